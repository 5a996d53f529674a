import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The purchases page: the period's count and amount, search, "Create Purchase" and the purchases grouped
// by date, each card with its menu (edit, delete, see the bill); a tap on a card shows its popup.
Page {
    id: screen
    objectName: "purchaseHomeScreen"
    property var purchase: PurchaseScreens.purchaseController()
    property var range: Registry.get("DateRangeController")
    readonly property color accent: "#0E7CF4"
    // A card's menu offers only what the user's rights let him do.

    UtilsWidget { id: dialogs }

    function periodLabel() {
        if (!range) return LocalString.tr("Today", LocalString.revision)
        return LocalString.tr(range.periodLabels[range.selectedPeriodIndex], LocalString.revision)
    }
    function openCreate() {
        if (!Utils.checkForPermission("purchase", "add")) { Navigator.toNamed("/permissionDenied"); return }
        purchase.startNewPurchase()
        entryDialog.open()
    }
    function deleteAsked(p) {
        if (!Utils.checkForPermission("purchase", "delete")) { Utils.showToast(LocalString.tr("Permission Denied", LocalString.revision)); return }
        dialogs.showConfirmationDialog((d) => d.closeWith(false), (d) => { d.closeWith(true); screen.purchase.deletePurchase(p.id) },
                                       { message: LocalString.tr("Are you sure you want to delete this purchase?", LocalString.revision) })
    }
    function seeBill(p) {
        const a = String(p.attachment || "")
        if (a === "") { Utils.showToast(LocalString.tr("No attached bill available", LocalString.revision)); return }
        // The shared preview: a PDF in the page viewer, anything else as an image.
        const url = (a.startsWith("http") ? a : Utils.getImageUrl(a)).replace("/api/", "/")
        const name = url.split("?")[0].split("/").pop()
        billPreview.show({ type: url.toLowerCase().split("?")[0].endsWith(".pdf") ? "pdf" : "image", fileName: name, file: url }, url)
    }
    // "₹" and two decimals, the whole part in groups of three: ₹12,345.50.
    function groupedAmount(v) {
        const n = Number(v) || 0
        return (n < 0 ? "-₹" : "₹") + Math.abs(n).toLocaleString(Qt.locale("en_US"), "f", 2)
    }
    function invoiceOf(p) {
        const po = String(p.purchaseInvoiceNumber || "")
        if (po !== "" && po !== "NA") return po
        const o = String(p.originalInvoiceNumber || "")
        return o !== "" && o !== "NA" ? o : LocalString.tr("NA", LocalString.revision)
    }

    // A summary card of the list's period.
    component SummaryCard: Rectangle {
        id: card
        property string label
        property string value
        property int slot
        Layout.fillWidth: true; Layout.fillHeight: true; radius: 12
        Column { anchors.centerIn: parent; spacing: 6
            Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: card.label; color: "#555"; font.pixelSize: 14 }
            Text { textFormat: Text.PlainText; objectName: "purchaseSummary_" + card.slot; anchors.horizontalCenter: parent.horizontalCenter
                text: card.value; font.pixelSize: 22; font.bold: true } }
    }

    Component.onCompleted: purchase.refresh()

    Connections {
        target: screen.purchase
        function onEditReady() { entryDialog.open() }
        function onEntryCloseRequested(saved) { if (entryDialog.opened) entryDialog.close() }
        function onSyncRequiredChanged() {
            if (!screen.purchase.syncRequired) return
            screen.purchase.syncRequired = false
            console.log(LocalString.tr("Sync Required after a purchase was saved", LocalString.revision))
            syncDialog.open()
        }
    }

    header: TavoToolBar {
        title: LocalString.tr("Purchase", LocalString.revision)
        showBackButton: false
        Rectangle {
            objectName: "purchasePeriodButton"
            visible: screen.range !== null
            width: periodText.implicitWidth + 40; height: 34; radius: 6
            border.color: screen.accent; color: "white"
            Row { anchors.centerIn: parent; spacing: 6
                KIcon { name: "calendar_month"; size: 15; color: screen.accent }
                Text { textFormat: Text.PlainText; id: periodText; text: screen.periodLabel(); font.pixelSize: 12; font.bold: true; color: screen.accent } }
            MouseArea { anchors.fill: parent; onClicked: periodMenu.popup() }
            Menu {
                id: periodMenu
                Repeater {
                    model: screen.range ? screen.range.periodKeys.length : 0
                    MenuItem { objectName: "purchasePeriod_" + screen.range.periodKeys[index]
                        text: LocalString.tr(screen.range.periodLabels[index], LocalString.revision)
                        onTriggered: { screen.range.setSelectedPeriod(index); screen.purchase.refresh() } }
                }
            }
        }
        Item { width: 20; height: 1 }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 10
        spacing: 10
        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: 120
            Layout.maximumHeight: 120
            Layout.fillHeight: false
            spacing: 10
            // Two fixed cards, not a Repeater: a new total or language made its delegates again under the layout,
            // which kept the old ones in its rows and laid them out once they were gone (a crash).
            SummaryCard { slot: 0; color: "#E3F2FD"; label: LocalString.tr("Total Amount", LocalString.revision)
                value: screen.groupedAmount(screen.purchase.totalPeriodAmount) }
            SummaryCard { slot: 1; color: "#E8F5E9"; label: LocalString.tr("Total Purchase", LocalString.revision)
                value: String(screen.purchase.totalPeriodCount) }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            MyTextField {
                id: searchField
                objectName: "purchaseSearch"
                Layout.fillWidth: true
                hintText: LocalString.tr("Search purchases...", LocalString.revision)
                onEdited: (t) => screen.purchase.onPurchaseSearchChanged(t)
            }
            Button { objectName: "purchaseSearchClear"; visible: screen.purchase.purchaseSearchQuery !== ""; text: "✕"
                onClicked: { searchField.text = ""; screen.purchase.clearPurchaseSearch() } }
            Button {
                objectName: "createPurchaseButton"
                visible: Utils.hasPermission("purchase", "add", Utils.permissionRevision)
                text: LocalString.tr("+ Create Purchase", LocalString.revision)
                palette.button: screen.accent
                palette.buttonText: "white"
                font.bold: true
                onClicked: screen.openCreate()
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            BusyIndicator { anchors.centerIn: parent; running: visible
                visible: screen.purchase.isFetchingPurchases && screen.purchase.purchaseDates.length === 0 }
            Text { textFormat: Text.PlainText; objectName: "noPurchases"; anchors.centerIn: parent; text: LocalString.tr("No purchases found", LocalString.revision); color: "grey"; font.pixelSize: 16
                visible: !screen.purchase.isFetchingPurchases && screen.purchase.purchaseDates.length === 0 }
            ListView {
                id: list
                objectName: "purchaseList"
                anchors.fill: parent
                clip: true
                spacing: 6
                boundsBehavior: Flickable.DragOverBounds
                flickableDirection: Flickable.VerticalFlick
                model: screen.purchase.groupedPurchases
                footer: Item { width: 1; height: screen.purchase.isLoadingMore ? 60 : 20
                    BusyIndicator { anchors.centerIn: parent; running: visible; visible: screen.purchase.isLoadingMore } }
                onContentYChanged: if (contentHeight > height && contentY + height >= contentHeight - 200) screen.purchase.loadMorePurchases()
                // Pulled down past its top and let go: the list starts over from its first page.
                onDragEnded: if (verticalOvershoot < -60 && !screen.purchase.isFetchingPurchases) screen.purchase.refresh()
                delegate: Column {
                    id: day
                    required property var record
                    width: ListView.view.width
                    spacing: 6
                    Rectangle { width: parent.width; height: 32; color: "#F0F0F0"; radius: 4
                        Text { textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter; x: 10; text: day.record.label; font.bold: true } }
                    Repeater {
                        model: day.record.purchases
                        Rectangle {
                            id: card
                            objectName: "purchaseCard_" + (modelData.id || 0)
                            width: parent.width; height: 78; radius: 8; color: "white"; border.color: "#E0E0E0"
                            Rectangle { width: 5; height: parent.height; radius: 2; color: "#43A047" }
                            MouseArea { anchors.fill: parent; onClicked: screen.purchase.showPurchaseSuccessPopup(modelData) }
                            RowLayout {
                                anchors.fill: parent; anchors.leftMargin: 14; anchors.rightMargin: 6; spacing: 10
                                Rectangle { width: 40; height: 40; radius: 8; color: "#E8F5E9"
                                    KIcon { anchors.centerIn: parent; name: "shopping_cart_outlined"; size: 20; color: "#2E7D32" } }
                                Column {
                                    Layout.fillWidth: true; spacing: 2
                                    Text { textFormat: Text.PlainText; width: parent.width; elide: Text.ElideRight; font.bold: true; font.pixelSize: 14
                                        text: modelData.supplier && modelData.supplier.name ? modelData.supplier.name : LocalString.tr("purchases_no_supplier", LocalString.revision) }
                                    Text { textFormat: Text.PlainText; text: modelData.id ? "ID: #" + modelData.id : LocalString.tr("Manual Purchase", LocalString.revision); color: "#555"; font.pixelSize: 12 }
                                    Text { textFormat: Text.PlainText; text: LocalString.tr("Inv: ", LocalString.revision) + screen.invoiceOf(modelData) + " • " + screen.purchase.formatDateTime(modelData.createdAt || "")
                                        color: "#555"; font.pixelSize: 12 }
                                    Text { textFormat: Text.PlainText; visible: String(modelData.remark || "") !== ""; width: parent.width; elide: Text.ElideRight
                                        text: modelData.remark || ""; color: "red"; font.italic: true; font.pixelSize: 12 }
                                }
                                Column {
                                    spacing: 2
                                    Text { textFormat: Text.PlainText; anchors.right: parent.right; objectName: "purchaseAmount_" + (modelData.id || 0)
                                        text: "₹" + Number(modelData.amount || 0).toFixed(2); font.bold: true; font.pixelSize: 15 }
                                    Text { textFormat: Text.PlainText; anchors.right: parent.right; text: (modelData.items ? modelData.items.length : 0) + LocalString.tr(" Items", LocalString.revision)
                                        color: "grey"; font.pixelSize: 11 }
                                }
                                ToolButton {
                                    objectName: "purchaseMenu_" + (modelData.id || 0)
                                    text: "⋮"
                                    // Below its button (not at the pointer: a key press has none), kept inside the window.
                                    onClicked: cardMenu.popup(0, height)
                                    Menu {
                                        id: cardMenu
                                        MenuItem { objectName: "purchaseEdit"; text: LocalString.tr("Edit", LocalString.revision); onTriggered: screen.purchase.editFromList(modelData)
                                            visible: Utils.hasPermission("purchase", "edit", Utils.permissionRevision); height: Utils.hasPermission("purchase", "edit", Utils.permissionRevision) ? implicitHeight : 0 }
                                        MenuItem { objectName: "purchaseDelete"; text: LocalString.tr("Delete", LocalString.revision); onTriggered: screen.deleteAsked(modelData)
                                            visible: Utils.hasPermission("purchase", "delete", Utils.permissionRevision); height: Utils.hasPermission("purchase", "delete", Utils.permissionRevision) ? implicitHeight : 0 }
                                        MenuItem { objectName: "purchaseSeeBill"
                                            text: modelData.attachment === undefined || modelData.attachment === null ? LocalString.tr("No Bill", LocalString.revision) : LocalString.tr("See Bill", LocalString.revision)
                                            onTriggered: screen.seeBill(modelData) }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // The purchase entry (new or edit), 90 % of the window high.
    Popup {
        id: entryDialog
        objectName: "purchaseEntryDialog"
        DialogFocus.firstField: true
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        // Only its own close marks and a save close it: the back key leaves a filled form as it is.
        closePolicy: Popup.NoAutoClose
        width: Math.min(parent ? parent.width * 0.9 : 900, 1000)
        height: parent ? parent.height * 0.9 : 700
        padding: 0
        onClosed: if (!screen.purchase.isSaving) screen.purchase.clearAllControllers()
        contentItem: Loader {
            active: entryDialog.visible
            sourceComponent: PurchaseCreateScreen {
                purchase: screen.purchase
                onCloseRequested: entryDialog.close()
            }
        }
    }

    // The stored purchase's popup: "Share" writes its invoice PDF, "Edit" opens it.
    Popup {
        id: successPopup
        DialogKeys.onReturnPressed: screen.purchase.dismissPopup()
        DialogKeys.onEscapePressed: screen.purchase.dismissPopup()
        objectName: "purchaseSuccessPopup"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        closePolicy: Popup.CloseOnEscape
        onClosed: screen.purchase.dismissPopup()
        Connections {
            target: screen.purchase
            function onPopupPurchaseChanged() {
                if (Object.keys(screen.purchase.popupPurchase).length > 0) successPopup.open()
                else successPopup.close()
            }
        }
        width: 400
        contentItem: Column {
            spacing: 10
            Row { anchors.right: parent.right
                ToolButton { objectName: "purchasePopupClose"; text: "✕"; onClicked: screen.purchase.dismissPopup() } }
            Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: "✔"; font.pixelSize: 50; color: "green" }
            Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: LocalString.tr("Purchase Saved! 🎉", LocalString.revision); color: "green"; font.pixelSize: 24; font.bold: true }
            Text { textFormat: Text.PlainText; width: parent.width - 16; x: 8; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.WordWrap
                text: successPopup.visible ? screen.purchase.popupMessage() : ""; font.pixelSize: 15 }
            Button { objectName: "purchaseShare"; width: parent.width; text: LocalString.tr("Share", LocalString.revision); palette.button: "#43A047"; palette.buttonText: "white"
                onClicked: screen.purchase.sharePurchase(screen.purchase.popupPurchase) }
            Button { objectName: "purchasePopupEdit"; width: parent.width; text: LocalString.tr("Edit", LocalString.revision); palette.button: "#FB8C00"; palette.buttonText: "white"
                onClicked: {
                    if (!Utils.checkForPermission("purchase", "edit")) return
                    const p = screen.purchase.popupPurchase
                    screen.purchase.dismissPopup()
                    screen.purchase.editFromList(p)
                } }
        }
    }

    FilePreviewDialog { id: billPreview; objectName: "purchaseBillPreview" }

    SyncRequiredDialog { id: syncDialog }
}
