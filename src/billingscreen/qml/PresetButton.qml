import QtQuick
import QtQuick.Controls

// A preset of the weight dialog: minus zone, label, plus zone, and the count badge. Tab reaches it;
// Enter, Space or + adds it, - takes it off.
Rectangle {
    id: button
    property string label: ""
    property int badge: 0
    // A custom button: one tappable box without the minus and plus zones and without a badge (plus opens it).
    property bool isCustom: false
    signal plus()
    signal minus()
    width: 150; height: 46; radius: 5
    color: "#F1F1F1"; border.color: activeFocus ? "#0E7CF4" : "#555555"; border.width: activeFocus ? 3 : 1
    activeFocusOnTab: true
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space
                || event.text === "+" || event.text === "=") {
            button.plus(); event.accepted = true
        } else if (event.text === "-" && !button.isCustom) {
            button.minus(); event.accepted = true
        }
    }
    Label { textFormat: Text.PlainText; visible: button.isCustom; anchors.fill: parent; text: button.label; font.bold: true; font.pixelSize: 15; horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter; elide: Text.ElideRight }
    MouseArea { objectName: "presetCustom"; visible: button.isCustom; anchors.fill: parent; onClicked: button.plus() }
    Row {
        visible: !button.isCustom
        anchors.fill: parent
        Rectangle {
            width: parent.width / 4; height: parent.height; color: "transparent"
            Label { textFormat: Text.PlainText; anchors.centerIn: parent; text: "−"; color: "#E53935"; font.bold: true; font.pixelSize: 18 }
            MouseArea { objectName: "presetMinus"; anchors.fill: parent; onClicked: button.minus() }
        }
        Label { textFormat: Text.PlainText; width: parent.width / 2; height: parent.height; text: button.label; font.bold: true; font.pixelSize: 15; horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter }
        Rectangle {
            width: parent.width / 4; height: parent.height; color: "transparent"
            Label { textFormat: Text.PlainText; anchors.centerIn: parent; text: "+"; color: "#43A047"; font.bold: true; font.pixelSize: 18 }
            MouseArea { objectName: "presetPlus"; anchors.fill: parent; onClicked: button.plus() }
        }
    }
    Rectangle {
        visible: button.badge >= 1 && !button.isCustom
        width: 24; height: 24; radius: 12; color: "#0E7CF4"
        x: parent.width - 16; y: -8
        Label { textFormat: Text.PlainText; anchors.centerIn: parent; text: button.badge; color: "white"; font.pixelSize: 10 }
    }
}
