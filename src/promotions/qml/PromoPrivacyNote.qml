import QtQuick
import Kiravo

Rectangle {
    id: root
    function t(key) { return LocalString.tr(key, LocalString.revision) }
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
            text: root.t("promo_privacy")
            font.pixelSize: 12; color: "#616161"; lineHeight: 1.3
        }
    }
}
