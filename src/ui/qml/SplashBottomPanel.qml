import QtQuick
import Kiravo

// Footer of the start screens: "100% SECURE" / "EASY TO USE", the made-in-India line and badges.
Item {
    id: root
    implicitWidth: 400
    implicitHeight: column.implicitHeight
    Column {
        id: column
        x: 20
        width: root.width - 40
        spacing: 20
        Item {
            width: parent.width
            height: 25
            Row {
                spacing: 5
                KIcon { name: "shield"; size: 25; color: "#0E7CF4" }
                Text { textFormat: Text.PlainText; text: ("100% " + LocalString.tr("ui_secure", LocalString.revision)); font.family: Theme.fontFamily; font.weight: Font.Medium; font.pixelSize: 14; color: "#212529"; anchors.verticalCenter: parent.verticalCenter }
            }
            Row {
                anchors.right: parent.right
                spacing: 5
                KIcon { name: "check"; size: 25; color: "#0E7CF4" }
                Text { textFormat: Text.PlainText; text: LocalString.tr("ui_easy_to_use", LocalString.revision).toUpperCase(); font.family: Theme.fontFamily; font.weight: Font.Medium; font.pixelSize: 14; color: "#212529"; anchors.verticalCenter: parent.verticalCenter }
            }
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 5
            Text { textFormat: Text.PlainText; text: LocalString.tr("perm_made_with", LocalString.revision); font.family: Theme.fontFamily; font.weight: Font.Medium; font.pixelSize: 12; color: "#0E7CF4"; anchors.verticalCenter: parent.verticalCenter }
            KIcon { name: "heart"; size: 15; color: "red"; anchors.verticalCenter: parent.verticalCenter }
            Text { textFormat: Text.PlainText; text: LocalString.tr("perm_in_india_for", LocalString.revision); font.family: Theme.fontFamily; font.weight: Font.Medium; font.pixelSize: 12; color: "#0E7CF4"; anchors.verticalCenter: parent.verticalCenter }
            Text { textFormat: Text.PlainText; text: "आत्मनिर्भर भारत"; font.bold: true; font.pixelSize: 12; color: "#0E7CF4"; anchors.verticalCenter: parent.verticalCenter }
        }
        Row {
            width: parent.width
            readonly property real gap: (width - 140) / 3
            spacing: gap
            leftPadding: gap
            Badge { size: 60; lines: ["MAKE", "IN INDIA"]; tone: "#F57C00" }
            Badge { size: 80; lines: ["STARTUP", "INDIA"]; tone: "#0E7CF4" }
        }
    }

    component Badge: Rectangle {
        id: badge
        property real size
        property var lines
        property color tone
        width: size; height: size; radius: size / 2
        color: "white"
        border.color: tone
        border.width: 2
        Column {
            anchors.centerIn: parent
            Repeater {
                model: badge.lines
                Text { textFormat: Text.PlainText; required property string modelData; anchors.horizontalCenter: parent.horizontalCenter; text: modelData; font.bold: true; font.pixelSize: 9; color: badge.tone }
            }
        }
    }
}
