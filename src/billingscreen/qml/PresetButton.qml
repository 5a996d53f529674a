import QtQuick
import QtQuick.Controls

// A preset of the weight dialog: minus zone, label, plus zone, and the count badge.
Rectangle {
    id: button
    property string label: ""
    property int badge: 0
    signal plus()
    signal minus()
    width: 150; height: 46; radius: 5
    color: "#F1F1F1"; border.color: "#555555"
    Row {
        anchors.fill: parent
        Rectangle {
            width: parent.width / 4; height: parent.height; color: "transparent"
            Label { anchors.centerIn: parent; text: "−"; color: "#E53935"; font.bold: true; font.pixelSize: 18 }
            MouseArea { objectName: "presetMinus"; anchors.fill: parent; onClicked: button.minus() }
        }
        Label { width: parent.width / 2; height: parent.height; text: button.label; font.bold: true; font.pixelSize: 15; horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter }
        Rectangle {
            width: parent.width / 4; height: parent.height; color: "transparent"
            Label { anchors.centerIn: parent; text: "+"; color: "#43A047"; font.bold: true; font.pixelSize: 18 }
            MouseArea { objectName: "presetPlus"; anchors.fill: parent; onClicked: button.plus() }
        }
    }
    Rectangle {
        visible: button.badge >= 1
        width: 24; height: 24; radius: 12; color: "#0E7CF4"
        x: parent.width - 16; y: -8
        Label { anchors.centerIn: parent; text: button.badge; color: "white"; font.pixelSize: 10 }
    }
}
