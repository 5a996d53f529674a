import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The server's stock movements of one product or add-on for the shared period, grouped by day and
// loaded page by page; a row of an order opens that order.
Rectangle {
    id: root
    objectName: "stockHistoryScreen"
    property var dialog
    property int productId: 0
    property int addonId: 0
    property var controller: Registry.get("StockController")
    property var dateRange: Registry.get("DateRangeController")
    property var dialogs: Window.window && Window.window.utilsWidget ? Window.window.utilsWidget : ownDialogs
    readonly property string periodKey: dateRange ? dateRange.periodKeys[dateRange.selectedPeriodIndex] : "today"
    readonly property bool wide: width > 600
    implicitWidth: 600
    implicitHeight: 640
    color: "white"

    UtilsWidget { id: ownDialogs }
    property var openOrderId: null
    Component {
        id: orderDetails
        Loader {
            source: "qrc:/Kiravo/orders/qml/OrderDetailsScreen.qml"
            onStatusChanged: if (status === Loader.Error) Utils.showToast("Order details are not available")
            onLoaded: {
                if (item && ("asDialog" in item)) item.asDialog = true
                if (item && ("orderId" in item)) item.orderId = root.openOrderId
            }
        }
    }

    Component.onCompleted: {
        if (!controller) return
        controller.reset()
        controller.fetch(periodKey, productId, addonId)
    }
    Component.onDestruction: if (controller) controller.clearItem()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        TavoToolBar {
            Layout.fillWidth: true
            title: LocalString.tr("Stock History", LocalString.revision)
            onBackRequested: if (root.dialog) root.dialog.closeWith(undefined)
            Rectangle {
                objectName: "periodChip"
                radius: 8; color: "white"; border.color: "#0E7CF4"
                implicitWidth: period.implicitWidth + 16; implicitHeight: 30
                Text {
                    textFormat: Text.PlainText
                    id: period; anchors.centerIn: parent; color: "#0E7CF4"
                    text: "📅 " + (root.dateRange ? LocalString.tr(root.dateRange.periodLabels[root.dateRange.selectedPeriodIndex], LocalString.revision) : "")
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: root.dialogs.showTavoDialog(periodPicker, { width: root.width, barrier: true })
                }
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            BusyIndicator { anchors.centerIn: parent; running: root.controller && root.controller.count === 0 && root.controller.isLoading; visible: running }
            EmptyState {
                objectName: "stockHistoryEmpty"
                anchors.centerIn: parent
                visible: root.controller && root.controller.count === 0 && !root.controller.isLoading
                message: LocalString.tr("products_no_stock_history_found", LocalString.revision)
            }
            ListView {
                id: list
                objectName: "stockHistoryList"
                anchors.fill: parent
                anchors.margins: 8
                visible: root.controller && root.controller.count > 0
                clip: true
                model: root.controller ? root.controller.groupedStockByDate : null
                onAtYEndChanged: {
                    if (atYEnd && root.controller && !root.controller.isLoading && root.controller.hasMore)
                        root.controller.fetch(root.periodKey, root.productId, root.addonId)
                }
                footer: BusyIndicator { running: root.controller && root.controller.hasMore && root.controller.isLoadingMore; visible: running }
                delegate: Column {
                    id: day
                    required property var record
                    width: list.width
                    spacing: 4
                    Rectangle {
                        width: parent.width; height: 30; color: "#EEEEEE"
                        Text { textFormat: Text.PlainText; x: 8; anchors.verticalCenter: parent.verticalCenter; text: day.record.header; font.bold: true }
                    }
                    Repeater {
                        model: day.record.rows
                        Rectangle {
                            objectName: "stockHistoryRow"
                            width: parent.width
                            height: rowLayout.implicitHeight + 14
                            radius: 8
                            color: Qt.rgba(Qt.color(modelData.color).r, Qt.color(modelData.color).g, Qt.color(modelData.color).b, 0.05)
                            border.color: Qt.rgba(Qt.color(modelData.color).r, Qt.color(modelData.color).g, Qt.color(modelData.color).b, 0.3)
                            MouseArea {
                                anchors.fill: parent
                                enabled: modelData.orderId !== undefined && modelData.orderId !== null
                                onClicked: root.dialogs.showDialogPage(orderDetails, { width: root.width, height: root.height }).then(() => {})
                                onPressed: root.openOrderId = modelData.orderId
                            }
                            RowLayout {
                                id: rowLayout
                                x: 8; y: 7; width: parent.width - 16
                                Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: modelData.name; font.bold: true; elide: Text.ElideRight }
                                Text { textFormat: Text.PlainText; visible: root.wide; text: modelData.readable; color: modelData.color }
                                Column {
                                    Text { textFormat: Text.PlainText; text: root.wide ? modelData.change : modelData.readable + "\n" + modelData.change; color: modelData.color }
                                    Text { textFormat: Text.PlainText; visible: root.wide && modelData.orderId !== undefined && modelData.orderId !== null
                                           text: (LocalString.tr("oc_order_id", LocalString.revision) + " #") + modelData.orderId; color: modelData.color }
                                }
                                Column {
                                    Text { textFormat: Text.PlainText; text: (LocalString.tr("stock", LocalString.revision) + ": ") + (root.wide ? modelData.stockWide : modelData.stockNarrow); font.bold: true }
                                    Text { textFormat: Text.PlainText; text: modelData.date; color: "grey"; font.pixelSize: 11 }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: periodPicker
        PeriodPickerSheet {
            width: root.width
            picker: PeriodPicker { dateRange: root.dateRange }
            onSelected: (result) => {
                root.controller.reset()
                root.controller.fetch(result.periodKey, 0, 0, result.startDate || "", result.endDate || "")
            }
        }
    }
}
