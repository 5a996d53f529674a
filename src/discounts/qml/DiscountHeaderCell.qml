import QtQuick

// A column heading: small bold letter-spaced text.
Text {
    textFormat: Text.PlainText
    font.pixelSize: 11
    font.bold: true
    font.letterSpacing: 0.6
    color: "#6B7280"
    elide: Text.ElideRight
}
