import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The store's batches that expire within 30 days or have expired (the home screen's expiry alert).
Rectangle {
    id: root
    objectName: "expiringBatchesScreen"
    property var controller: Registry.get("BatchController")
    color: "white"
    Component.onCompleted: if (controller) controller.loadExpiringBatches()

    ColumnLayout {
        anchors.fill: parent
        spacing: 6
        TavoToolBar {
            Layout.fillWidth: true
            title: LocalString.tr("products_expiring_batches", LocalString.revision)
            showBackButton: false
            ToolButton { text: "⟳"; onClicked: root.controller.loadExpiringBatches() }
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            BusyIndicator { anchors.centerIn: parent; running: root.controller && root.controller.isLoadingExpiring; visible: running }
            Column {
                anchors.centerIn: parent
                spacing: 8
                visible: !(root.controller && root.controller.isLoadingExpiring) && root.controller && root.controller.expiringBatches.count === 0
                Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: "📦"; font.pixelSize: 48; color: "grey" }
                Text { textFormat: Text.PlainText; objectName: "noExpiringBatches"; anchors.horizontalCenter: parent.horizontalCenter; text: LocalString.tr(root.controller && root.controller.expiringLoadFailed ? "batches_load_failed" : "products_no_batches_expiring_soon", LocalString.revision) }
            }
            ListView {
                id: list
                anchors.fill: parent
                anchors.margins: 10
                clip: true; spacing: 8
                model: root.controller ? root.controller.expiringBatches : null
                delegate: Rectangle {
                    id: batch
                    required property var record
                    width: list.width
                    height: col.implicitHeight + 16
                    radius: 10; border.color: "#E0E0E0"
                    ColumnLayout {
                        id: col
                        x: 10; y: 8; width: parent.width - 20
                        RowLayout {
                            Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: batch.record.displayName + (batch.record.productName ? " · " + batch.record.productName : ""); font.bold: true }
                            ExpiryStatusIndicator { expiryDate: batch.record.expiryDate }
                        }
                        Text { textFormat: Text.PlainText; text: (LocalString.tr("chn_available", LocalString.revision) + " ") + Number(batch.record.availableQuantity || 0).toFixed(1) }
                    }
                }
            }
        }
    }
}
