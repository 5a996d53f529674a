import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The purchase entry: date, time and invoice number, the supplier, the product search and lines, the
// totals with discount and other charges, amount paid and mode, PO fields, notes and the bill. The form
// lives in the purchase controller; "SAVE PURCHASE" / "EDIT PURCHASE" runs its save.
Item {
    id: root
    objectName: "purchaseCreateScreen"
    property var purchase: PurchaseScreens.purchaseController()
    property var inventory: Registry.get("InventoryController")
    readonly property var catalogListing: Registry.get("CatalogListing")
    readonly property var fields: Registry.get("ProductFormState")
    readonly property bool isEdit: purchase.isEdit
    readonly property var modes: ["CASH", "CARD", "UPI", "CASH + UPI", "CHEQUE", "OTHERS"]
    signal closeRequested()

    UtilsWidget { id: dialogs }

    Connections {
        target: root.purchase
        function onEntryCloseRequested(saved) { root.closeRequested() }
        function onSaveRefusedAt(field) {
            const item = ({amountPaid: amountPaid, itemTotal: itemTotalField, totalTax: totalTaxField})[field]
            if (item) { item.validate(); item.focusField() }
        }
    }

    function searchProducts(t) {
        if (!inventory) return
        catalogListing.searchQuery = t.trim()
        if (catalogListing.searchQuery !== "") inventory.loadProducts(false, 1)
    }
    // Every shown text field of the form checks itself at once (each shows its own message).
    function checkFields(item) {
        let ok = true
        for (let i = 0; i < item.children.length; ++i) {
            const c = item.children[i]
            if (!c.visible) continue
            if (typeof c.validate === "function" && typeof c.securityValidator === "function") ok = c.validate() && ok
            else ok = checkFields(c) && ok
        }
        return ok
    }
    function money(v) { return "₹" + Number(v || 0).toFixed(2) }
    function serialText(list) {
        if (!list || list.length === 0) return ""
        let t = LocalString.tr("Serials: ", LocalString.revision) + list.slice(0, 3).join(", ")
        if (list.length > 3) t += " (+" + (list.length - 3) + LocalString.tr(" more)", LocalString.revision)
        return t
    }
    // A product the store does not have yet: the product editor over the entry; the list reloads however it closes.
    function addProduct() {
        if (!Utils.checkForPermission("product", "add")) { Utils.showToast(LocalString.tr("Permission Denied", LocalString.revision)); return }
        if (!inventory) return
        fields.clearProductControllers()
        fields.clearVariantControllerList()
        productSearch.text = ""
        newProductDialog.open()
    }
    function productEditorClosed() {
        newProductDialog.close()
        if (!inventory) return
        inventory.clearProductList()
        inventory.loadCategories(false)
        inventory.loadProducts(false, 1)
    }
    function pickBill() {
        // A bill is a PDF or a picture: nothing else is offered (the upload takes no other kind).
        dialogs.pickFileDialog({ nameFilters: ["Bills (*.pdf *.jpg *.jpeg *.png)"] })
            .then(function(path) { if (path) root.purchase.handleBillFilePicked(path) })
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        TavoToolBar {
            Layout.fillWidth: true
            title: root.isEdit ? LocalString.tr("Edit Purchase", LocalString.revision) : LocalString.tr("Create Purchase", LocalString.revision)
            showBackButton: false
            showNetworkSpeed: false
            ToolButton { objectName: "purchaseEntryClose"; text: "✕"; font.pixelSize: 18; palette.buttonText: "red"
                onClicked: root.closeRequested() }
            Item { width: 10; height: 1 }
        }
        Flickable {
            id: scroller
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: form.implicitHeight + 16
            clip: true
            ColumnLayout {
                id: form
                x: 8; y: 8
                width: scroller.width - 16
                spacing: 10
                RowLayout {
                    Layout.fillWidth: true; spacing: 10
                    MyTextField { objectName: "purchaseDateField"; Layout.fillWidth: true; name: LocalString.tr("Date", LocalString.revision); isRequired: true; readOnly: true
                        text: DateTimeUtils.shownText(root.purchase.purchaseDateController, "dd MMM yyyy", LocalString.revision); onTapped: datePopup.openFor(root.purchase.purchaseDateController)
                        validator: (t) => t === "" ? LocalString.tr("Date is required", LocalString.revision) : "" }
                    MyTextField { objectName: "purchaseTimeField"; Layout.fillWidth: true; name: LocalString.tr("Time", LocalString.revision); isRequired: true; readOnly: true
                        text: root.purchase.purchaseTimeController; onTapped: timePopup.openFor(root.purchase.purchaseTimeController)
                        validator: (t) => t === "" ? LocalString.tr("Time is required", LocalString.revision) : "" }
                }
                MyTextField { objectName: "invoiceNumberField"; Layout.fillWidth: true; name: LocalString.tr("Invoice Number", LocalString.revision)
                    text: root.purchase.originalInvoiceNumberController; onEdited: (t) => root.purchase.originalInvoiceNumberController = t }
                // The supplier chooser needs the shared supplier list.
                Loader {
                    Layout.fillWidth: true
                    active: ContactsBook.suppliers() !== null
                    sourceComponent: SupplierSuggestionField { purchase: root.purchase }
                }
                RowLayout {
                    Layout.fillWidth: true; spacing: 10
                    MyTextField {
                        id: productSearch
                        objectName: "purchaseProductSearch"
                        Layout.fillWidth: true
                        name: LocalString.tr("Search Product Name", LocalString.revision)
                        hintText: LocalString.tr("search_by_prod_name", LocalString.revision)
                        keyHandler: (e) => results.key(e)
                        onEdited: (t) => root.searchProducts(t)
                    }
                    // While a search is on: the red clear mark empties it and shows the first page again.
                    Rectangle {
                        objectName: "purchaseSearchClear"
                        visible: !!root.catalogListing && root.catalogListing.searchQuery !== ""
                        width: 26; height: 26; radius: 13; color: "#E53935"
                        KIcon { anchors.centerIn: parent; name: "close"; size: 14; color: "white" }
                        TapHandler { onTapped: { productSearch.text = ""; root.purchase.clearSearch() } }
                    }
                    PermissionAwareWidget {
                        Layout.preferredWidth: implicitWidth
                        permission: "product"
                        child: Component {
                            Button {
                                objectName: "purchaseAddProduct"
                                text: "+ " + LocalString.tr("add_product", LocalString.revision)
                                onClicked: root.addProduct()
                            }
                        }
                    }
                }
                PurchaseProductResults {
                    id: results
                    objectName: "purchaseProductResults"
                    inventory: root.inventory
                    visible: !!root.catalogListing && root.catalogListing.searchQuery !== ""
                    onPicked: (product) => lineDialog.openForProduct(product)
                }
                // Lines
                Rectangle {
                    Layout.fillWidth: true
                    visible: root.purchase.products.count > 0
                    implicitHeight: linesColumn.implicitHeight
                    radius: 8; border.color: "#E0E0E0"
                    Column {
                        id: linesColumn
                        width: parent.width
                        Rectangle { width: parent.width; height: 32; color: "#EEEEEE"; radius: 8
                            Row { anchors.fill: parent; anchors.leftMargin: 8
                                Repeater { model: [[LocalString.tr("Item Name", LocalString.revision), 6], [LocalString.tr("Qty.", LocalString.revision), 3], [LocalString.tr("P. Price", LocalString.revision), 3], [LocalString.tr("Tax %", LocalString.revision), 2], [LocalString.tr("Total", LocalString.revision), 3]]
                                    Text { textFormat: Text.PlainText; width: (linesColumn.width - 48) * modelData[1] / 17; height: 32; verticalAlignment: Text.AlignVCenter
                                        text: modelData[0]; font.bold: true } } } }
                        ListView {
                            width: parent.width
                            height: root.purchase.products.count >= 5 ? 210 : contentHeight
                            interactive: root.purchase.products.count >= 5
                            clip: true
                            model: root.purchase.products
                            delegate: Item {
                                id: line
                                required property var record
                                required property int index
                                objectName: "purchaseLine_" + line.index
                                width: ListView.view.width; height: lineRow.implicitHeight + 10
                                Row {
                                    id: lineRow
                                    x: 8; y: 5
                                    readonly property real unit: (parent.width - 56) / 17
                                    Column { width: lineRow.unit * 6
                                        Row { spacing: 4
                                            Text { textFormat: Text.PlainText; width: Math.min(implicitWidth, lineRow.unit * 6 - 24); elide: Text.ElideRight; text: line.record.productName }
                                            Text { textFormat: Text.PlainText; objectName: "purchaseLineEdit_" + line.index; text: "✎"; color: "#1565C0"
                                                MouseArea { anchors.fill: parent; anchors.margins: -6; onClicked: lineDialog.openForLine(line.index) } } }
                                        Text { textFormat: Text.PlainText; visible: line.record.batchNumber !== ""; text: LocalString.tr("Batch: ", LocalString.revision) + line.record.batchNumber; color: "grey"; font.pixelSize: 11 }
                                        Text { textFormat: Text.PlainText; visible: line.record.serialNumbers.length > 0; text: root.serialText(line.record.serialNumbers); color: "green"; font.pixelSize: 11 }
                                    }
                                    Text { textFormat: Text.PlainText; width: lineRow.unit * 3; text: String(line.record.quantity) }
                                    Text { textFormat: Text.PlainText; objectName: "purchaseLinePrice_" + line.index; width: lineRow.unit * 3; text: line.record.purchasePrice === null ? "-" : "₹" + Number(line.record.purchasePrice).toFixed(2) }
                                    Text { textFormat: Text.PlainText; width: lineRow.unit * 2; text: line.record.taxRate ? line.record.taxRate + "%" : "-" }
                                    Text { textFormat: Text.PlainText; width: lineRow.unit * 3; font.weight: Font.DemiBold
                                        text: line.record.totalPrice === null ? "-" : "₹" + Number(line.record.totalPrice).toFixed(2) }
                                    Text { textFormat: Text.PlainText; objectName: "purchaseLineDelete_" + line.index; width: 30; text: "✕"; color: "red"
                                        MouseArea { anchors.fill: parent; onClicked: { root.purchase.removeProduct(line.index); root.purchase.calculateTotal() } } }
                                }
                                Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: "#EEEEEE" }
                            }
                        }
                    }
                }
                Text { textFormat: Text.PlainText; objectName: "purchaseLinesMissingDetails"; visible: root.purchase.linesMissingDetails; Layout.fillWidth: true; wrapMode: Text.Wrap; color: "#E65100"
                    text: LocalString.tr("Some lines were stored without batch or serial details; check them before saving.", LocalString.revision) }
                // Totals card
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: totals.implicitHeight + 20
                    radius: 10; color: "white"; border.color: "#E0E0E0"
                    ColumnLayout {
                        id: totals
                        x: 10; y: 10; width: parent.width - 20
                        spacing: 8
                        RowLayout { Layout.fillWidth: true
                            Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: LocalString.tr("Item Total (WithOut Tax):", LocalString.revision) }
                            MyTextField { id: itemTotalField; objectName: "itemTotalField"; Layout.preferredWidth: 160; keyboardType: "decimal"
                                numberRule: "amountOrZero"; numberOptional: true; numberName: LocalString.tr("ps_item_total_excl_tax", LocalString.revision)
                                readOnly: root.purchase.products.count > 0
                                text: root.purchase.itemTotalController; onEdited: (t) => root.purchase.itemTotalTyped(t)
                                validator: (t) => t.trim() === "" ? LocalString.tr("This field is required", LocalString.revision) : "" } }
                        RowLayout { Layout.fillWidth: true
                            Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: LocalString.tr("Total Tax:", LocalString.revision) }
                            MyTextField { id: totalTaxField; objectName: "totalTaxField"; Layout.preferredWidth: 160; keyboardType: "decimal"
                                numberRule: "amountOrZero"; numberOptional: true; numberName: LocalString.tr("Total Tax", LocalString.revision)
                                readOnly: root.purchase.products.count > 0
                                text: root.purchase.totalTaxController
                                onEdited: (t) => { root.purchase.totalTaxController = t; root.purchase.calculateTotal() }
                                validator: (t) => t.trim() === "" ? LocalString.tr("This field is required", LocalString.revision) : "" } }
                        Rectangle {
                            objectName: "discountRow"
                            Layout.fillWidth: true; height: 32; color: "transparent"
                            Text { textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter
                                text: LocalString.tr("Discount ", LocalString.revision) + (root.purchase.discountType.toLowerCase() === "percentage"
                                                     ? "(" + Utils.shortestNumber(root.purchase.discountValue) + "%)" : "") + ": ✎" }
                            Text { textFormat: Text.PlainText; objectName: "discountAmount"; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                                text: root.money(root.purchase.discount); color: "green"; font.bold: true }
                            MouseArea { anchors.fill: parent; onClicked: discountView.openView() }
                        }
                        Rectangle { Layout.fillWidth: true; height: 1; color: "#E0E0E0" }
                        RowLayout { Layout.fillWidth: true
                            Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: LocalString.tr("Other Charges", LocalString.revision); font.bold: true }
                            RoundButton { objectName: "addOtherCharge"; text: "+"; ToolTip.text: LocalString.tr("Add Other Charge", LocalString.revision); ToolTip.visible: hovered
                                onClicked: chargeDialog.openDialog() } }
                        Text { textFormat: Text.PlainText; visible: root.purchase.otherCharges.count === 0; text: LocalString.tr("No extra charges added.", LocalString.revision); color: "grey" }
                        Repeater {
                            model: root.purchase.otherCharges
                            RowLayout { id: charge; Layout.fillWidth: true
                                required property var record
                                required property int index
                                Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: charge.record.name }
                                Text { textFormat: Text.PlainText; text: root.money(charge.record.amount) }
                                Text { textFormat: Text.PlainText; objectName: "removeCharge_" + charge.index; text: "✕"; color: "red"
                                    MouseArea { anchors.fill: parent; onClicked: root.purchase.removeOtherCharge(charge.index) } } }
                        }
                        Rectangle { Layout.fillWidth: true; height: 1; color: "#E0E0E0" }
                        Rectangle { Layout.fillWidth: true; height: 44; radius: 6; color: Qt.rgba(14 / 255, 124 / 255, 244 / 255, 0.1)
                            Text { textFormat: Text.PlainText; x: 10; anchors.verticalCenter: parent.verticalCenter; text: LocalString.tr("Grand Total:", LocalString.revision); font.bold: true; font.pixelSize: 18; color: "#0E7CF4" }
                            Text { textFormat: Text.PlainText; objectName: "grandTotal"; anchors.right: parent.right; anchors.rightMargin: 10; anchors.verticalCenter: parent.verticalCenter
                                text: "₹ " + Number(root.purchase.totalAmount).toFixed(2); font.bold: true; font.pixelSize: 18; color: "#0E7CF4" } }
                        MyTextField { id: amountPaid; objectName: "amountPaidField"; Layout.fillWidth: true; name: LocalString.tr("Amount Paid", LocalString.revision); isRequired: true; keyboardType: "decimal"
                            numberRule: "amountOrZero"; numberOptional: true
                            text: root.purchase.amountPaidController; onEdited: (t) => root.purchase.amountPaidController = t
                            validator: (t) => t.trim() === "" ? LocalString.tr("Amount Paid is required", LocalString.revision) : "" }
                        Flow {
                            Layout.fillWidth: true; spacing: 5
                            Repeater {
                                model: root.modes
                                Rectangle {
                                    objectName: "paymentChip_" + index
                                    readonly property bool chosen: root.purchase.paymentMode === modelData
                                    width: chipText.implicitWidth + 24; height: 30; radius: 15
                                    color: chosen ? "#BBDEFB" : "#EEEEEE"
                                    Text { textFormat: Text.PlainText; id: chipText; anchors.centerIn: parent; text: LocalString.codeText(modelData, modelData, LocalString.revision); font.bold: parent.chosen; color: parent.chosen ? "#0D47A1" : "black" }
                                    MouseArea { anchors.fill: parent; onClicked: root.purchase.paymentMode = modelData }
                                }
                            }
                        }
                    }
                }
                RowLayout {
                    Layout.fillWidth: true; spacing: 10
                    MyTextField { objectName: "poInvoiceNumberField"; Layout.fillWidth: true; name: LocalString.tr("PO Invoice Number", LocalString.revision)
                        text: root.purchase.purchaseInvoiceNumberController; onEdited: (t) => root.purchase.purchaseInvoiceNumberController = t }
                    MyTextField { objectName: "poDateField"; Layout.fillWidth: true; name: LocalString.tr("PO Date", LocalString.revision); isRequired: true; readOnly: true
                        text: DateTimeUtils.shownText(root.purchase.purchaseDateController, "dd MMM yyyy", LocalString.revision); onTapped: datePopup.openFor(root.purchase.purchaseDateController)
                        validator: (t) => t === "" ? LocalString.tr("Purchase Date is required", LocalString.revision) : "" }
                }
                MyTextField { objectName: "purchaseNotesField"; Layout.fillWidth: true; name: LocalString.tr("Enter Notes / Details", LocalString.revision); hintText: name; maxLines: 2; minLines: 2
                    text: root.purchase.remarkController; onEdited: (t) => root.purchase.remarkController = t }
                // Bill
                Rectangle {
                    objectName: "billBar"
                    Layout.fillWidth: true; height: 44; radius: 6; color: Qt.rgba(236 / 255, 113 / 255, 56 / 255, 0.82)
                    readonly property string shown: root.purchase.attachmentUrl === "" ? "" :
                        (root.purchase.attachmentUrl.startsWith("http") ? root.purchase.attachmentUrl : Utils.getImageUrl(root.purchase.attachmentUrl))
                    Row { anchors.centerIn: parent; spacing: 8
                        BusyIndicator { visible: root.purchase.isUploadingBill; running: visible; width: 24; height: 24 }
                        Text { textFormat: Text.PlainText; objectName: "billBarText"; color: "white"; font.bold: true
                            text: root.purchase.isUploadingBill ? LocalString.tr("Uploading...", LocalString.revision) : (root.purchase.attachmentUrl === "" ? LocalString.tr("Attach Bills", LocalString.revision)
                                  : (parent.parent.shown.endsWith(".pdf") ? LocalString.tr("Open PDF", LocalString.revision) : LocalString.tr("See Bill", LocalString.revision))) } }
                    MouseArea { anchors.fill: parent; enabled: !root.purchase.isUploadingBill
                        onClicked: {
                            if (root.purchase.attachmentUrl === "") root.pickBill()
                            else {
                                const url = parent.shown.replace("/api/", "/")
                                billPreview.show({ type: url.toLowerCase().split("?")[0].endsWith(".pdf") ? "pdf" : "image",
                                                   fileName: url.split("?")[0].split("/").pop(), file: url }, url)
                            }
                        } }
                }
                RowLayout {
                    visible: root.purchase.attachmentUrl !== ""
                    Button { objectName: "editBill"; text: LocalString.tr("Edit Bill", LocalString.revision); palette.buttonText: "#1565C0"; onClicked: root.pickBill() }
                    Button { objectName: "deleteBill"; text: LocalString.tr("Delete Bill", LocalString.revision); palette.buttonText: "red"
                        onClicked: { root.purchase.attachmentUrl = ""; root.purchase.attachmentType = "" } }
                }
            }
        }
        // A save whose reply was lost: the server may hold the purchase; the next save looks it up first.
        Label {
            objectName: "purchaseInDoubtNotice"
            Layout.fillWidth: true
            visible: root.purchase.purchaseInDoubt
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            color: "#E65100"; font.pixelSize: 12; font.bold: true
            text: LocalString.tr(root.purchase.doubtIsEarlier ? "purchase_earlier_unconfirmed" : "purchase_unconfirmed",
                                 LocalString.revision)
        }
        Item {
            Layout.fillWidth: true; Layout.preferredHeight: 64
            CustomButtons {
                objectName: "savePurchase"
                anchors.centerIn: parent
                label: root.isEdit ? LocalString.tr("EDIT PURCHASE", LocalString.revision) : LocalString.tr("SAVE PURCHASE", LocalString.revision)
                enabled: !root.purchase.isSaving && !root.purchase.isUploadingBill
                opacity: enabled ? 1 : 0.5
                onTapped: root.purchase.save(() => root.checkFields(form))
            }
        }
    }

    PurchaseLineDialog { id: lineDialog; purchase: root.purchase
        onAdded: { productSearch.text = ""; if (root.catalogListing) root.catalogListing.searchQuery = "" } }
    PurchaseDiscountView { id: discountView; purchase: root.purchase }

    // Other charge: a name (typed or from the list) and an amount above 0.
    Popup {
        id: chargeDialog
        objectName: "otherChargeDialog"
        DialogFocus.firstField: true
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: Math.max(320, (parent ? parent.width : 1000) * 0.3)
        function openDialog() { chargeName.text = ""; chargeAmount.text = ""; open(); chargeName.forceActiveFocus() }
        contentItem: Column {
            spacing: 10
            Row { spacing: 6; width: parent.width
                MyTextField { id: chargeName; objectName: "chargeNameField"; width: parent.width - 46; name: LocalString.tr("Name", LocalString.revision); hintText: LocalString.tr("Or enter new charge type", LocalString.revision) }
                Button { objectName: "chargeTypeList"; width: 40; text: "▾"; onClicked: chargeTypes.popup() }
                Menu { id: chargeTypes
                    Repeater { model: root.purchase.chargeTypes
                        MenuItem { text: modelData; onTriggered: chargeName.text = modelData } } } }
            MyTextField { id: chargeAmount; objectName: "chargeAmountField"; width: parent.width; name: LocalString.tr("Amount", LocalString.revision); hintText: LocalString.tr("Amount", LocalString.revision); keyboardType: "decimal"
                          numberRule: "amount" }
            CustomButtons { objectName: "chargeAdd"; anchors.horizontalCenter: parent.horizontalCenter; label: LocalString.tr("Add", LocalString.revision)
                onTapped: { chargeAmount.validate(); if (root.purchase.addOtherChargeText(chargeName.text.trim(), chargeAmount.text)) chargeDialog.close() } }
        }
    }

    // The time of the purchase: wheels starting at the field's "HH:mm" (now when it holds none).
    Popup {
        id: timePopup
        DialogKeys.onReturnPressed: { root.purchase.selectCreatedAtTime(timeWheels.timeText); timePopup.close() }
        DialogKeys.onEscapePressed: timePopup.close()
        objectName: "purchaseTimePopup"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        padding: 12
        function openFor(text) {
            const m = /^\s*(\d{1,2}):(\d{1,2})\s*$/.exec(String(text))
            const now = new Date()
            timeWheels.setTime(m ? Number(m[1]) : now.getHours(), m ? Number(m[2]) : now.getMinutes())
            open()
        }
        contentItem: Column {
            spacing: 10
            TimePicker { id: timeWheels; width: 200; height: 160 }
            Row { anchors.horizontalCenter: parent.horizontalCenter; spacing: 8
                Button { objectName: "purchaseTimeCancel"; text: LocalString.tr("canc", LocalString.revision); onClicked: timePopup.close() }
                Button { objectName: "purchaseTimeOk"; text: LocalString.tr("ok_lbl", LocalString.revision)
                    onClicked: { root.purchase.selectCreatedAtTime(timeWheels.timeText); timePopup.close() } } }
        }
    }
    Popup {
        id: datePopup
        objectName: "purchaseDatePopup"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        padding: 8
        function openFor(text) {
            let d = new Date(String(text) + "T00:00:00")
            if (isNaN(d.getTime())) d = new Date()
            calendar.selectedDate = d
            calendar.showMonth(d.getFullYear(), d.getMonth())
            open()
        }
        CalendarPicker {
            id: calendar
            firstDate: new Date(2000, 0, 1)
            lastDate: new Date(2100, 0, 1)
            onPicked: (d) => {
                const pad = (n) => (n < 10 ? "0" : "") + n
                root.purchase.purchaseDateController = d.getFullYear() + "-" + pad(d.getMonth() + 1) + "-" + pad(d.getDate())
                datePopup.close()
            }
        }
    }

    FilePreviewDialog { id: billPreview; objectName: "purchaseBillPreview" }
    Popup {
        id: newProductDialog
        objectName: "purchaseNewProductDialog"
        DialogFocus.firstField: true
        parent: Overlay.overlay
        x: 0; y: 0
        width: parent ? parent.width : 1000
        height: parent ? parent.height : 800
        modal: true
        padding: 0
        closePolicy: Popup.NoAutoClose
        background: Item {}
        contentItem: Loader {
            active: newProductDialog.visible
            sourceComponent: ProductEditorScreen {
                embedded: true
                onFinished: (saved) => root.productEditorClosed()
            }
        }
    }
}
