import QtQuick

// A small bordered pager button; faded and deaf while not `active`.
Rectangle {
    id: root
    property string label: ""
    property bool active: true
    signal tapped()
    width: t.implicitWidth + 20
    height: 28
    radius: 6
    border.color: "#D1D5DB"
    color: "white"
    opacity: active ? 1 : 0.35
    Behavior on opacity { NumberAnimation { duration: 150 } }
    Text { textFormat: Text.PlainText; id: t; anchors.centerIn: parent; text: root.label; font.pixelSize: 13; color: "#212529" }
    MouseArea { anchors.fill: parent; enabled: root.active; onClicked: root.tapped() }
}
