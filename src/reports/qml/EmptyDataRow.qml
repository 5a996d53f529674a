import QtQuick
import Kiravo

// The empty-list placeholder.
Row {
    objectName: "emptyDataRow"
    padding: 20
    spacing: 8
    Text { text: "🗒"; font.pixelSize: 18 }
    Text { text: LocalString.tr("no_data_found", LocalString.revision); color: "#6B7280"; font.pixelSize: 13; anchors.verticalCenter: parent.verticalCenter }
}
