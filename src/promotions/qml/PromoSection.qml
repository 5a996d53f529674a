import QtQuick
import Kiravo

Column {
    property string title: ""
    property string subtitle: ""
    spacing: 4
    Text { textFormat: Text.PlainText; text: parent.title; font.pixelSize: 14; font.weight: Font.ExtraBold; color: "#212529" }
    Text { textFormat: Text.PlainText; visible: parent.subtitle !== ""; text: parent.subtitle; font.pixelSize: 10; color: "#828282" }
}
