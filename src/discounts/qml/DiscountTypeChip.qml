import QtQuick
import Kiravo

// An offer type as a small rounded label in its colours.
Rectangle {
    id: root
    property string type: ""
    readonly property var colours: ({ "ITEM": ["#04419E", "#C5E3FC"], "BILL": ["#43A047", "#C6E7C3"],
                                      "BOGO": ["#FFB500", "#F8E7BC"], "COUPON": ["#7C3AED", "#EDE9FE"] })
    readonly property var pair: colours[type] !== undefined ? colours[type] : ["#212529", "#B5CEE9"]
    radius: 10
    color: pair[1]
    width: label.implicitWidth + 16
    height: 22
    Text { textFormat: Text.PlainText; id: label; anchors.centerIn: parent; text: LocalString.tr(root.type, LocalString.revision); font.pixelSize: 11; font.bold: true; color: root.pair[0] }
}
