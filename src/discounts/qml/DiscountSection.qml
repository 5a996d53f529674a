import QtQuick
import QtQuick.Controls
import Kiravo

// A white card with a header line and its body; an expandable one has a count badge, "+" and an arrow,
// and shows its body only while `expanded` (the owner flips it in `toggle`).
Rectangle {
    id: root
    property string title: ""
    property bool expandable: false
    property bool expanded: true
    property int count: 0
    default property alias body: holder.data
    signal toggle()
    signal add()
    radius: 10
    border.color: "#E5E7EB"
    color: "white"
    height: headerRow.height + (bodyShown ? holder.childrenRect.height + 24 : 0) + 1
    readonly property bool bodyShown: !expandable || expanded

    Item {
        id: headerRow
        width: parent.width; height: 42
        Text { textFormat: Text.PlainText; x: 12; anchors.verticalCenter: parent.verticalCenter; text: root.title; font.bold: true; font.pixelSize: 14; color: "#212529" }
        Rectangle {
            visible: root.expandable && root.count > 0
            objectName: root.objectName + "Badge"
            x: 120; anchors.verticalCenter: parent.verticalCenter
            width: 22; height: 18; radius: 9; color: "#0E7CF4"
            Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: root.count; color: "white"; font.pixelSize: 11; font.bold: true }
        }
        MouseArea { anchors.fill: parent; enabled: root.expandable; onClicked: root.toggle() }
        Row {
            visible: root.expandable
            anchors.right: parent.right; anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            ToolButton { objectName: root.objectName + "Add"; text: "+"; font.pixelSize: 18; ToolTip.visible: hovered; ToolTip.text: LocalString.tr("Add", LocalString.revision); onClicked: root.add() }
            ToolButton { objectName: root.objectName + "Arrow"; text: root.expanded ? "▴" : "▾"; onClicked: root.toggle() }
        }
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: "#F0F0F0"; visible: root.bodyShown }
    }
    Item {
        id: holder
        visible: root.bodyShown
        opacity: visible ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
        x: 12; y: headerRow.height + 12
        width: parent.width - 24
        height: childrenRect.height
    }
}
