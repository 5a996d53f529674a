import QtQuick

// The marketplace's mark, drawn (the build ships no picture of it): an orange tile with its initial and,
// when `withName` is set, its name beside it. Sized by `size`, the tile's side.
Row {
    id: logo
    property real size: 50
    property bool withName: false
    objectName: "marketplaceLogo"
    spacing: size / 5

    Rectangle {
        width: logo.size; height: logo.size; radius: logo.size / 5
        color: "#FFF3E0"; border.color: "#FFB74D"
        Text {
            textFormat: Text.PlainText; anchors.centerIn: parent; text: "V"
            font.bold: true; font.pixelSize: logo.size * 0.52; color: "#E65100"
        }
    }
    Text {
        visible: logo.withName
        anchors.verticalCenter: parent.verticalCenter
        textFormat: Text.PlainText; text: "Vendalo"
        font.bold: true; font.pixelSize: logo.size * 0.45; color: "#E65100"
    }
}
