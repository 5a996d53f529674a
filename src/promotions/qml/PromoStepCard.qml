import QtQuick
import QtQuick.Controls
import Kiravo

// A titled step of the form with an optional text button at the right of its title.
Rectangle {
    id: root
    property string title: ""
    property string subtitle: ""
    property string trailingText: ""
    property bool trailingEnabled: true
    property string trailingName: ""
    default property alias body: content.data
    signal trailingClicked()
    radius: 14
    border.color: "#E0E0E0"
    color: "white"
    height: head.height + content.height + 40
    Item {
        id: head
        x: 14; y: 14
        width: parent.width - 28
        height: Math.max(titles.height, trailing.height)
        Column {
            id: titles
            width: parent.width - trailing.width - 8
            spacing: 4
            Text { textFormat: Text.PlainText; text: root.title; font.pixelSize: 16; font.bold: true; color: "#212529" }
            Text { textFormat: Text.PlainText; visible: root.subtitle !== ""; text: root.subtitle; font.pixelSize: 11; color: "#828282"; width: parent.width; wrapMode: Text.Wrap }
        }
        Button {
            id: trailing
            objectName: root.trailingName
            anchors.right: parent.right
            visible: root.trailingText !== ""
            flat: true
            enabled: root.trailingEnabled
            text: root.trailingText
            onClicked: root.trailingClicked()
        }
    }
    Column {
        id: content
        anchors.top: head.bottom; anchors.topMargin: 12
        x: 14
        width: parent.width - 28
        spacing: 10
    }
}
