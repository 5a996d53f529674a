import QtQuick
import QtQuick.Controls
import Kiravo

// A filled button: white icon and label; while `loading` it is disabled and a ring replaces the icon.
Button {
    id: root
    property string iconName: ""
    property color fill: "#0E7CF4"
    property bool loading: false
    enabled: !loading
    implicitHeight: 38
    leftPadding: 14; rightPadding: 14
    background: Rectangle { radius: 8; color: root.fill; opacity: root.enabled ? 1 : 0.7 }
    contentItem: Row {
        spacing: 6
        BusyIndicator { visible: root.loading; running: visible; width: 16; height: 16; anchors.verticalCenter: parent.verticalCenter }
        KIcon { visible: !root.loading && root.iconName !== ""; name: root.iconName; size: 16; color: "white"
                anchors.verticalCenter: parent.verticalCenter }
        Text { textFormat: Text.PlainText; text: root.text; color: "white"; font.pixelSize: 13; font.bold: true; anchors.verticalCenter: parent.verticalCenter }
    }
}
