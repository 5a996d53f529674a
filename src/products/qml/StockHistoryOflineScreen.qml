import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The stock movements this device recorded for a product, its variants or an add-on, live from the
// store database: totals, the action filter, the cards and the clearing of the local history.
Rectangle {
    id: root
    objectName: "offlineStockHistoryScreen"
    property var dialog
    property int productId: 0
    property int addonId: 0
    property var dialogs: Window.window && Window.window.utilsWidget ? Window.window.utilsWidget : ownDialogs
    property var openOrderId: null
    implicitWidth: 600
    implicitHeight: 640
    color: "#F6F5F2"

    UtilsWidget { id: ownDialogs }
    OfflineStockHistory { id: history; productId: root.productId; addonId: root.addonId }
    Component.onCompleted: history.start()

    readonly property var styles: ({
        add: { bg: "#EAF3DE", border: "#C0DD97", accent: "#3B6D11", badgeBg: "#C0DD97", badgeText: "#27500A", icon: "⊕", label: "Add" },
        deduct: { bg: "#FCEBEB", border: "#F7C1C1", accent: "#A32D2D", badgeBg: "#F7C1C1", badgeText: "#791F1F", icon: "⊖", label: "Deduct" },
        update: { bg: "#EEEDFE", border: "#CECBF6", accent: "#534AB7", badgeBg: "#CECBF6", badgeText: "#3C3489", icon: "⟲", label: "Update" },
        other: { bg: "#F1EFE8", border: "#D3D1C7", accent: "#5F5E5A", badgeBg: "#D3D1C7", badgeText: "#2C2C2A", icon: "ⓘ", label: "Other" }
    })

    function confirmClear() {
        if (!history.mayClear()) { Navigator.toNamed("/permissionDenied"); return }
        dialogs.showConfirmationDialog2(LocalString.tr("products_clear_offline_history_ask", LocalString.revision),
                                        null, () => history.clearAll())
    }

    Text { textFormat: Text.PlainText; anchors.centerIn: parent; visible: !history.databaseOpen; text: LocalString.tr("products_database_not_initialized", LocalString.revision) }
    BusyIndicator { anchors.centerIn: parent; visible: history.databaseOpen && !history.resolved; running: visible }

    ColumnLayout {
        anchors.fill: parent
        visible: history.databaseOpen && history.resolved
        spacing: 8
        TavoToolBar {
            Layout.fillWidth: true
            title: history.title
            showBackButton: false
            showNetworkSpeed: false
            ToolButton {
                objectName: "clearLocalHistory"
                text: "🗑"
                ToolTip.visible: hovered; ToolTip.text: LocalString.tr("products_clear_local_history", LocalString.revision)
                onClicked: root.confirmClear()
            }
        }
        EmptyState {
            Layout.alignment: Qt.AlignHCenter
            visible: history.itemType === "" || history.itemIds.length === 0
            message: LocalString.tr("products_no_offline_stock_history_found", LocalString.revision)
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: 10
            visible: history.itemType !== "" && history.itemIds.length > 0
            Row {
                id: summary
                objectName: "offlineSummary"
                Layout.fillWidth: true
                spacing: 8
                Repeater {
                    model: [
                        { caption: "ENTRIES", value: String(history.entries), bg: "#F1EFE8", fg: "#2C2C2A", cap: "#5F5E5A" },
                        { caption: "ADDED", value: history.added, bg: "#EAF3DE", fg: "#27500A", cap: "#3B6D11" },
                        { caption: "DEDUCTED", value: history.deducted, bg: "#FCEBEB", fg: "#791F1F", cap: "#A32D2D" }
                    ]
                    Rectangle {
                        width: (summary.width - 16) / 3
                        height: 64; radius: 10; color: modelData.bg
                        Column {
                            anchors.centerIn: parent
                            Text { textFormat: Text.PlainText; text: modelData.caption; color: modelData.cap; font.pixelSize: 11; anchors.horizontalCenter: parent.horizontalCenter }
                            Text { textFormat: Text.PlainText; text: modelData.value; color: modelData.fg; font.pixelSize: 22; font.bold: true; anchors.horizontalCenter: parent.horizontalCenter }
                        }
                    }
                }
            }
            Row {
                spacing: 6
                Repeater {
                    model: [["all", "All"], ["add", "Add"], ["deduct", "Deduct"], ["update", "Update"]]
                    Rectangle {
                        objectName: "offlineFilter_" + modelData[0]
                        readonly property bool chosen: history.filter === modelData[0]
                        radius: 14; height: 28; width: ft.implicitWidth + 24
                        color: chosen ? "#1A1A1A" : "#F1EFE8"; border.color: chosen ? "#1A1A1A" : "#D3D1C7"
                        Text { textFormat: Text.PlainText; id: ft; anchors.centerIn: parent; text: modelData[1]; color: parent.chosen ? "white" : "#5F5E5A" }
                        MouseArea { anchors.fill: parent; onClicked: history.filter = modelData[0] }
                    }
                }
            }
            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true
                BusyIndicator { anchors.centerIn: parent; visible: !history.delivered; running: visible }
                EmptyState {
                    anchors.centerIn: parent
                    visible: history.delivered && history.rows.count === 0
                    message: LocalString.tr("products_no_offline_stock_history_found", LocalString.revision)
                }
                ListView {
                    id: list
                    anchors.fill: parent
                    visible: history.rows.count > 0
                    clip: true
                    spacing: 10
                    model: history.rows
                    delegate: Rectangle {
                        id: entry
                        required property var record
                        readonly property var st: root.styles[entry.record.style]
                        objectName: "offlineCard"
                        width: list.width
                        height: card.implicitHeight + 16
                        radius: 10; color: st.bg; border.color: st.border
                        MouseArea {
                            anchors.fill: parent
                            enabled: entry.record.orderOpens
                            onClicked: { root.openOrderId = Number(entry.record.orderId); root.dialogs.showDialogPage(orderDetails, { width: root.width, height: root.height }) }
                        }
                        ColumnLayout {
                            id: card
                            x: 10; y: 8; width: parent.width - 20
                            RowLayout {
                                Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: entry.record.name; font.bold: true; elide: Text.ElideRight }
                                Text { textFormat: Text.PlainText; text: entry.record.change; color: st.accent; font.bold: true; font.family: "monospace" }
                            }
                            RowLayout {
                                Rectangle {
                                    radius: 10; color: st.badgeBg
                                    implicitWidth: badge.implicitWidth + 12; implicitHeight: badge.implicitHeight + 4
                                    Text { textFormat: Text.PlainText; id: badge; anchors.centerIn: parent; text: st.icon + " " + st.label; color: st.badgeText; font.pixelSize: 11 }
                                }
                                Text { textFormat: Text.PlainText; text: entry.record.previous; color: "grey" }
                                Text { textFormat: Text.PlainText; text: "→" }
                                Text { textFormat: Text.PlainText; text: entry.record.next; color: st.accent }
                            }
                            RowLayout {
                                Rectangle {
                                    radius: 10; color: "white"; border.color: "#D3D1C7"
                                    implicitWidth: src.implicitWidth + 12; implicitHeight: src.implicitHeight + 4
                                    Text { textFormat: Text.PlainText; id: src; anchors.centerIn: parent; text: entry.record.source; font.pixelSize: 11 }
                                }
                                Text { textFormat: Text.PlainText; visible: entry.record.orderId !== ""; text: (LocalString.tr("order", LocalString.revision) + " #") + entry.record.orderId; color: st.accent }
                                Item { Layout.fillWidth: true }
                                Text { textFormat: Text.PlainText; text: entry.record.time; color: "grey"; font.pixelSize: 11 }
                            }
                        }
                    }
                }
            }
            Text { textFormat: Text.PlainText; Layout.alignment: Qt.AlignHCenter; text: history.footer; color: "grey"; objectName: "offlineFooter" }
        }
    }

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
}
