import QtQuick
import QtQuick.Controls

// Round close control of the dialogs: "corner" (40, red), "fab" (small action button, red),
// "sheet" (small action button, dark), "inner" (32, red).
AbstractButton {
    id: root
    property string kind: "corner"
    readonly property real diameter: kind === "corner" ? 40 : kind === "inner" ? 32 : 40
    width: diameter
    height: diameter
    focusPolicy: Qt.NoFocus
    hoverEnabled: true
    HoverHandler { cursorShape: Qt.PointingHandCursor }
    background: Item {
        Rectangle {
            anchors.fill: parent
            anchors.margins: -1
            anchors.topMargin: root.kind === "inner" ? 1 : -1
            radius: width / 2
            color: "#33000000"
        }
        Rectangle {
            anchors.fill: parent
            radius: root.kind === "fab" || root.kind === "sheet" ? 12 : width / 2
            color: root.kind === "sheet" ? "#212529" : root.pressed ? "#C62828" : "#F44336"
        }
    }
    contentItem: Item {
        KIcon {
            anchors.centerIn: parent
            size: root.kind === "inner" ? 16 : root.kind === "corner" ? 18 : 22
            name: "close"
            color: "white"
        }
    }
}
