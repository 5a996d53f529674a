import QtQuick

// The marketplace's mark, drawn (the build ships no picture of it): an orange tile with its initial and,
// when `withName` is set, its name beside it. Sized by `size`, the tile's side. Children (a MouseArea)
// cover the whole mark.
Item {
    id: logo
    property real size: 50
    property bool withName: false
    objectName: "marketplaceLogo"
    implicitWidth: mark.implicitWidth
    implicitHeight: mark.implicitHeight
    width: implicitWidth
    height: implicitHeight

    Row {
        id: mark
        spacing: logo.size / 5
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
}
