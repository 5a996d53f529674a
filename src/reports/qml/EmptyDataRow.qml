import QtQuick
import Kiravo

// The empty-list placeholder.
Row {
    objectName: "emptyDataRow"
    padding: 20
    spacing: 8
    Text { textFormat: Text.PlainText; text: "🗒"; font.pixelSize: 18 }
    Text { textFormat: Text.PlainText; text: LocalString.tr("no_data_found", LocalString.revision); color: "#6B7280"; font.pixelSize: 13; anchors.verticalCenter: parent.verticalCenter }
}
