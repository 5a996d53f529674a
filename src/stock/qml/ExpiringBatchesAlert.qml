import QtQuick
import Kiravo

// The home screen's alert over the store's expired and soon-expiring batches (maps with "expiryDate").
Rectangle {
    id: root
    property var batches: []
    signal view()

    objectName: "expiringBatchesAlert"
    visible: batches.length > 0
    width: parent ? parent.width : 400
    implicitHeight: visible ? 56 : 0
    radius: 10
    color: "#FFF3E0"
    border.color: "#FFB74D"

    Row {
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10
        KIcon { name: "warning"; color: "#F57C00"; size: 22; anchors.verticalCenter: parent.verticalCenter }
        Column {
            Text { textFormat: Text.PlainText; text: LocalString.tr("Batch Expiry Alert", LocalString.revision); font.bold: true }
            Text { textFormat: Text.PlainText; objectName: "alertCounts"; text: StockUi.expiringAlertText(root.batches); color: "#E65100" }
        }
    }
    Text {
        textFormat: Text.PlainText
        objectName: "alertView"
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: LocalString.tr("View", LocalString.revision)
        color: "#F57C00"
        font.bold: true
        MouseArea { anchors.fill: parent; onClicked: root.view() }
    }
}
