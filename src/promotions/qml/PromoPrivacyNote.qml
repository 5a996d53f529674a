import QtQuick
import Kiravo

Rectangle {
    color: "#FAFAFA"
    border.color: "#EEEEEE"
    radius: 10
    implicitHeight: note.implicitHeight + 24
    height: implicitHeight
    Row {
        x: 12; y: 12
        spacing: 10
        Text { textFormat: Text.PlainText; text: "🔒"; font.pixelSize: 16; color: "#616161" }
        Text {
            id: note
            textFormat: Text.PlainText
            width: parent.parent.width - 60
            wrapMode: Text.Wrap
            text: "Private & secure — your data is used only to generate your poster. We don't store your images."
            font.pixelSize: 12; color: "#616161"; lineHeight: 1.3
        }
    }
}
