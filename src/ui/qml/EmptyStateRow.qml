import QtQuick
import Kiravo

// One-line empty state for cards: a small empty-box picture and "No data found" in light grey.
Item {
    implicitWidth: row.implicitWidth + 40
    implicitHeight: row.implicitHeight + 40
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 5
        EmptyBoxPicture { size: 20; anchors.verticalCenter: parent.verticalCenter }
        Text {
            textFormat: Text.PlainText
            objectName: "emptyRowMessage"
            text: LocalString.tr("no_data_found", LocalString.revision)
            font.pixelSize: 15
            color: "#34000000"
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
