import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// Turns one parsed bill into a purchase: the date and invoice number, the bill's seller linked to one of
// the store's suppliers, the lines mapped to catalogue products (automatically, from the candidates under a
// line or in the mapping dialog), extra catalogue products, totals, payment and notes; "Save & Approve
// Purchase" saves the lines into the bill and approves it. The editor (ParsedBillEditor) holds the review;
// the figures are the shared purchase form's.
Popup {
    id: root
    objectName: "parsedBillEditor"
    DialogFocus.firstField: true
    property var ai: null
    property var editor: null
    readonly property var purchase: PurchaseScreens.purchaseController()
    property var inventory: Registry.get("InventoryController")
    readonly property var catalogListing: Registry.get("CatalogListing")
    readonly property var modes: ["CASH", "CARD", "UPI", "CASH + UPI", "CHEQUE", "OTHERS"]
    readonly property bool linked: !!editor && !!editor.linkedSupplier && editor.linkedSupplier.id !== undefined
                                   && String(editor.linkedSupplier.id) !== ""
    function t(s) { return LocalString.tr(s, LocalString.revision) }
    readonly property var modeKeys: ({ "CASH": "cash", "CARD": "card", "UPI": "upi", "CASH + UPI": "pai_cash_upi", "CHEQUE": "cheque", "OTHERS": "ct_others" })
    function modeText(m) { return modeKeys[m] ? t(modeKeys[m]) : m }
    function money(v) { return "₹" + Number(v || 0).toFixed(2) }
    function openFor(billId) {
        editor = ai.openEditor(billId)
        if (editor) open()
    }
    // The product editor over the review, filled from the line's parsed item; a save maps the line to it.
    function newProduct(index) {
        if (!editor.prefillNewProduct(index)) return
        newProductDialog.lineIndex = index
        newProductDialog.open()
    }
    function searchProducts(text) {
        if (!inventory) return
        catalogListing.searchQuery = text.trim()
        if (catalogListing.searchQuery !== "") inventory.loadProducts(false, 1)
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    closePolicy: Popup.CloseOnEscape
    padding: 0
    width: (parent ? parent.width : 1000) * 0.8
    height: (parent ? parent.height : 800) * 0.95
    background: Rectangle { radius: 12; color: "white" }
    onClosed: {
        if (catalogListing) catalogListing.searchQuery = ""
        editor = null
        ai.closeEditor()
    }

    UtilsWidget { id: dialogs }
    Connections {
        target: root.editor
        function onApproved() { root.close() }
        function onMappingDone() { mappingDialog.close() }
    }
    Component { id: addSupplierPage; AddSupplierPage { isEdit: false } }

    contentItem: ColumnLayout {
        spacing: 0
        Rectangle {
            Layout.fillWidth: true; height: 48; color: "#0E7CF4"; radius: 12
            Text { textFormat: Text.PlainText; x: 16; anchors.verticalCenter: parent.verticalCenter; color: "white"; font.bold: true; font.pixelSize: 17
                text: root.t("pai_review_bill") + (root.editor ? " · " + (root.editor.bill.fileName || "") : "") }
            ToolButton { objectName: "editorClose"; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                text: "✕"; palette.buttonText: "white"; onClicked: root.close() }
        }
        Flickable {
            id: scroller
            Layout.fillWidth: true; Layout.fillHeight: true
            contentHeight: form.implicitHeight + 100
            clip: true
            ColumnLayout {
                id: form
                visible: !!root.editor
                x: 12; y: 12; width: scroller.width - 24
                spacing: 10
                RowLayout {
                    Layout.fillWidth: true; spacing: 10
                    MyTextField { objectName: "billDateField"; Layout.fillWidth: true; name: root.t("pai_date"); isRequired: true; readOnly: true
                        text: root.purchase ? root.purchase.purchaseDateController : ""; onTapped: datePopup.openFor(text) }
                    MyTextField { objectName: "billTimeField"; Layout.fillWidth: true; name: root.t("pai_time"); isRequired: true; readOnly: true
                        text: root.purchase ? root.purchase.purchaseTimeController : ""; onTapped: timePopup.openFor(text) }
                }
                MyTextField { objectName: "billInvoiceNumber"; Layout.fillWidth: true; name: root.t("pai_invoice_number")
                    text: root.purchase ? root.purchase.originalInvoiceNumberController : ""
                    onEdited: (t) => root.purchase.originalInvoiceNumberController = t }

                // The seller as read from the bill, or the supplier it is linked to.
                Rectangle {
                    objectName: "sellerCard"
                    visible: !!root.editor && Object.keys(root.editor.seller).length > 0
                    Layout.fillWidth: true; implicitHeight: sellerColumn.implicitHeight + 20; radius: 10
                    color: root.linked ? "#F1F8E9" : "#FFF8E1"; border.color: root.linked ? "#A5D6A7" : "#FFCC80"
                    readonly property var s: root.linked ? root.editor.linkedSupplier : (root.editor ? root.editor.seller : ({}))
                    RowLayout {
                        anchors.fill: parent; anchors.margins: 10; spacing: 10
                        Rectangle { width: 40; height: 40; radius: 20; color: "#E3F2FD"; Layout.alignment: Qt.AlignTop
                            Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: "⌂"; font.pixelSize: 18; color: "#1565C0" } }
                        ColumnLayout {
                            id: sellerColumn
                            Layout.fillWidth: true; spacing: 2
                            RowLayout { spacing: 8
                                Text { textFormat: Text.PlainText; text: root.t(root.linked ? "pai_linked_supplier" : "pai_parsed_supplier"); color: "#555"; font.pixelSize: 12 }
                                Rectangle { objectName: "sellerBadge"; width: badgeText.implicitWidth + 14; height: 20; radius: 10; color: root.linked ? "#43A047" : "#FB8C00"
                                    Text { textFormat: Text.PlainText; id: badgeText; anchors.centerIn: parent; color: "white"; font.pixelSize: 11
                                        text: root.linked ? "✔ " + root.t("pai_linked") : root.t("pai_from_bill") } } }
                            Text { textFormat: Text.PlainText; objectName: "sellerName"; Layout.fillWidth: true; font.bold: true; font.pixelSize: 15; elide: Text.ElideRight
                                text: parent.parent.parent.s.name || root.t("pai_unknown_supplier") }
                            Text { textFormat: Text.PlainText; readonly property string v: root.linked ? (root.editor.linkedSupplier.mobile || "") : (root.editor ? root.editor.seller.phone || "" : "")
                                visible: v !== ""; text: "☎ " + v; font.pixelSize: 12 }
                            Text { textFormat: Text.PlainText; readonly property string v: root.linked ? (root.editor.linkedSupplier.gst || "") : (root.editor ? root.editor.seller.gst || "" : "")
                                visible: v !== ""; text: root.t("pai_gst_no").arg(v); font.pixelSize: 12 }
                            Text { textFormat: Text.PlainText; readonly property string v: root.linked ? (root.editor.linkedSupplier.addressLine1 || root.editor.linkedSupplier.billAddress || "")
                                                                               : (root.editor ? root.editor.seller.address || "" : "")
                                visible: v !== ""; Layout.fillWidth: true; text: v; maximumLineCount: 2; wrapMode: Text.Wrap; elide: Text.ElideRight; font.pixelSize: 12; color: "#555" }
                            RowLayout { visible: root.linked; spacing: 16
                                Text { textFormat: Text.PlainText; font.pixelSize: 12; readonly property real due: root.linked ? Number(root.editor.linkedSupplier.dueAmount || 0) : 0
                                    text: root.t("due_amt") + ": " + Utils.formatCurrency(Math.abs(due)); color: due > 0 ? "#D32F2F" : "#2E7D32" }
                                Text { textFormat: Text.PlainText; font.pixelSize: 12; visible: root.linked && root.editor.linkedSupplier.purchaseCount !== undefined
                                    text: root.t("purchases_lbl") + ": " + (root.linked ? root.editor.linkedSupplier.purchaseCount : "") } }
                        }
                        ColumnLayout {
                            Layout.alignment: Qt.AlignTop
                            ToolButton { objectName: "mapToExistingSupplier"; text: "🔗"; ToolTip.text: root.t("pai_map_existing_supplier"); ToolTip.visible: hovered
                                onClicked: {
                                    const name = root.editor.seller.name || ""
                                    if (name !== "") { const s = ContactsBook.suppliers(); s.searchController = name; s.onSearchChanged(name, true) }
                                } }
                            ToolButton { objectName: "addNewSupplier"; text: "+"; ToolTip.text: root.t("pai_add_new_supplier"); ToolTip.visible: hovered
                                onClicked: {
                                    root.editor.prefillSupplierForm()
                                    dialogs.showWebDialog(addSupplierPage, { height: root.Window.height * 0.9 })
                                        .then((created) => { if (created === true && root.editor) root.editor.linkCreatedSupplier() })
                                } }
                        }
                    }
                }
                Loader {
                    Layout.fillWidth: true
                    active: !!root.editor
                    sourceComponent: SupplierSuggestionField { purchase: root.editor }
                }
                Rectangle {
                    objectName: "suggestedSuppliers"
                    visible: !!root.editor && root.editor.supplierSuggestions.count > 0
                    Layout.fillWidth: true; implicitHeight: suggested.implicitHeight + 16; radius: 8; color: "#E3F2FD"
                    ColumnLayout {
                        id: suggested
                        x: 8; y: 8; width: parent.width - 16
                        Text { textFormat: Text.PlainText; text: root.t("pai_suggested_suppliers"); font.bold: true; color: "#1565C0" }
                        Repeater {
                            model: root.editor ? root.editor.supplierSuggestions : null
                            RowLayout {
                                id: supplierRow
                                required property var record
                                required property int index
                                Layout.fillWidth: true
                                ColumnLayout { Layout.fillWidth: true; spacing: 0
                                    Text { textFormat: Text.PlainText; text: supplierRow.record.name; font.bold: true }
                                    Text { textFormat: Text.PlainText; font.pixelSize: 11; color: "#555"
                                        text: (supplierRow.record.nameMatch ? "✔ " + root.t("pai_name_match") + "  " : "") + (supplierRow.record.gstMatch ? "✔ " + root.t("pai_gst_match") + "  " : "")
                                              + root.t("pai_pct_match").arg(supplierRow.record.percent) } }
                                Button { objectName: "selectSupplierSuggestion_" + supplierRow.index; text: root.t("pai_select"); onClicked: root.editor.selectSupplierSuggestion(supplierRow.index) }
                            }
                        }
                    }
                }
                // Catalogue products added to the purchase.
                MyTextField {
                    id: productSearch
                    objectName: "billProductSearch"
                    Layout.fillWidth: true
                    name: root.t("pai_search_product_name")
                    onEdited: (t) => root.searchProducts(t)
                }
                // What the name search loaded (the inventory's next page keeps to it while a search is on).
                PurchaseProductResults {
                    id: results
                    objectName: "billProductResults"
                    inventory: root.inventory
                    namePrefix: "billProductResult_"
                    emptyText: root.t("pai_no_products")
                    visible: !!root.catalogListing && root.catalogListing.searchQuery !== "" && productSearch.text !== ""
                    onPicked: (product) => lineDialog.openForProduct(product)
                }
                // Lines
                Rectangle {
                    Layout.fillWidth: true
                    visible: !!root.editor && root.editor.lines.count > 0
                    implicitHeight: linesColumn.implicitHeight
                    radius: 8; border.color: "#E0E0E0"; color: "white"
                    ColumnLayout {
                        id: linesColumn
                        width: parent.width; spacing: 0
                        Rectangle { Layout.fillWidth: true; height: 34; color: "#F1F3F5"; radius: 8
                            RowLayout { anchors.fill: parent; anchors.leftMargin: 10; anchors.rightMargin: 40
                                Repeater { model: [["pai_col_item_name", 6], ["pai_col_qty", 3], ["pai_col_price", 3], ["pai_col_tax", 2], ["pai_col_total", 3]]
                                    Text { textFormat: Text.PlainText; Layout.fillWidth: true; Layout.preferredWidth: modelData[1]; text: root.t(modelData[0]); font.bold: true } } } }
                        Repeater {
                            model: root.editor ? root.editor.lines : null
                            ColumnLayout {
                                id: line
                                required property var record
                                required property int index
                                objectName: "billLine_" + line.index
                                Layout.fillWidth: true; spacing: 2
                                RowLayout {
                                    Layout.fillWidth: true; Layout.leftMargin: 10; Layout.rightMargin: 6; Layout.topMargin: 6
                                    ColumnLayout { Layout.fillWidth: true; Layout.preferredWidth: 6; spacing: 1
                                        RowLayout { spacing: 4
                                            Text { textFormat: Text.PlainText; objectName: "lineName_" + line.index; text: line.record.shownName; font.weight: line.record.fromName !== "" ? Font.DemiBold : Font.Normal
                                                Layout.maximumWidth: 260; elide: Text.ElideRight }
                                            Text { textFormat: Text.PlainText; objectName: "mapLine_" + line.index; text: line.record.mapped ? "🔗" : "⛓"; color: line.record.mapped ? "green" : "#FB8C00"
                                                ToolTip.text: root.t(line.record.mapped ? "pai_change_mapping" : "pai_map_product")
                                                MouseArea { anchors.fill: parent; onClicked: mappingDialog.openFor(line.index) } }
                                            Text { textFormat: Text.PlainText; objectName: "editLine_" + line.index; text: "✎"; color: "#1565C0"
                                                MouseArea { anchors.fill: parent; onClicked: lineDialog.openForLine(line.index) } } }
                                        Text { textFormat: Text.PlainText; visible: line.record.fromName !== ""; text: root.t("pai_from").arg(line.record.fromName); font.italic: true; font.pixelSize: 11; color: "grey" }
                                        Text { textFormat: Text.PlainText; visible: line.record.variantName !== ""; text: root.t("pai_variant").arg(line.record.variantName); font.pixelSize: 11; color: "#1565C0" }
                                        Rectangle { visible: line.record.chip !== ""; width: chip.implicitWidth + 12; height: 18; radius: 9
                                            color: line.record.autoChip ? "#E8F5E9" : "#E3F2FD"
                                            Text { textFormat: Text.PlainText; id: chip; objectName: "mappingChip_" + line.index; anchors.centerIn: parent; text: line.record.chip; font.pixelSize: 10; color: line.record.autoChip ? "#2E7D32" : "#1565C0" } }
                                        Text { textFormat: Text.PlainText; visible: line.record.fractionalQuantity; objectName: "fractionNote_" + line.index; font.pixelSize: 11; color: "#C62828"
                                            text: root.t("pai_fraction_qty") } }
                                    Text { textFormat: Text.PlainText; Layout.fillWidth: true; Layout.preferredWidth: 3; text: String(line.record.quantity) }
                                    Text { textFormat: Text.PlainText; Layout.fillWidth: true; Layout.preferredWidth: 3
                                        text: line.record.purchasePrice === null || line.record.purchasePrice === undefined ? "-" : "₹" + Number(line.record.purchasePrice).toFixed(2) }
                                    Text { textFormat: Text.PlainText; Layout.fillWidth: true; Layout.preferredWidth: 2; text: line.record.taxRate ? line.record.taxRate + "%" : "-" }
                                    Text { textFormat: Text.PlainText; objectName: "lineTotal_" + line.index; Layout.fillWidth: true; Layout.preferredWidth: 3; font.weight: Font.DemiBold
                                        text: line.record.totalPrice === null || line.record.totalPrice === undefined ? "-" : root.money(line.record.totalPrice) }
                                    Text { textFormat: Text.PlainText; objectName: "deleteLine_" + line.index; text: "🗑"; color: "red"
                                        MouseArea { anchors.fill: parent; onClicked: root.editor.removeLine(line.index) } }
                                }
                                Row { visible: line.record.panel === "checking"; Layout.leftMargin: 10; spacing: 6
                                    Spinner { width: 14; height: 14 }
                                    Text { textFormat: Text.PlainText; text: root.t("pai_checking_suggestions"); font.pixelSize: 11; color: "grey" } }
                                Rectangle { visible: line.record.panel === "suggestions"; Layout.fillWidth: true; Layout.leftMargin: 10; Layout.rightMargin: 10
                                    implicitHeight: cands.implicitHeight + 10; radius: 6; color: "#E8F5E9"
                                    readonly property int lineIndex: line.index
                                    ColumnLayout { id: cands; x: 6; y: 5; width: parent.width - 12; spacing: 2
                                        Text { textFormat: Text.PlainText; text: "💡 " + root.t("pai_prev_suggestions"); font.pixelSize: 11; color: "#2E7D32" }
                                        Repeater { model: line.record.candidates
                                            RowLayout { Layout.fillWidth: true
                                                objectName: "useCandidate_" + parent.parent.lineIndex + "_" + index
                                                Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: modelData.label; font.pixelSize: 12 }
                                                Text { textFormat: Text.PlainText; text: root.t("pai_use"); color: "#1565C0"; font.bold: true }
                                                TapHandler { onTapped: root.editor.useCandidate(parent.parent.parent.lineIndex, index) } } } } }
                                Rectangle { visible: line.record.panel === "none"; Layout.fillWidth: true; Layout.leftMargin: 10; Layout.rightMargin: 10
                                    implicitHeight: 28; radius: 6; color: "#F5F5F5"
                                    Text { textFormat: Text.PlainText; x: 6; anchors.verticalCenter: parent.verticalCenter; text: root.t("pai_no_suggestions"); font.pixelSize: 11; color: "grey" }
                                    Button { objectName: "addProductFor_" + line.index; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                                        height: 26; text: "+ " + root.t("Add Product"); onClicked: root.newProduct(line.index) } }
                                Rectangle { Layout.fillWidth: true; Layout.topMargin: 4; height: 1; color: "#EEEEEE" }
                            }
                        }
                    }
                }
                // Totals
                Rectangle {
                    Layout.fillWidth: true
                    visible: !!root.purchase
                    implicitHeight: totals.implicitHeight + 20
                    radius: 10; color: "white"; border.color: "#E0E0E0"
                    ColumnLayout {
                        id: totals
                        x: 10; y: 10; width: parent.width - 20
                        spacing: 8
                        RowLayout { Layout.fillWidth: true
                            Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: root.t("pai_item_total_wo_tax") }
                            MyTextField { objectName: "billItemTotal"; Layout.preferredWidth: 160; keyboardType: "decimal"
                                numberRule: "amountOrZero"; numberName: root.t("ps_item_total_excl_tax")
                                readOnly: root.purchase && root.purchase.products.count > 0
                                text: root.purchase ? root.purchase.itemTotalController : ""
                                onEdited: (t) => { root.purchase.itemTotalController = t; root.purchase.handleDiscount(); root.purchase.calculateTotal() } } }
                        RowLayout { Layout.fillWidth: true
                            Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: root.t("pai_total_tax") }
                            MyTextField { objectName: "billTotalTax"; Layout.preferredWidth: 160; keyboardType: "decimal"
                                numberRule: "amountOrZero"; numberName: root.t("Total Tax")
                                readOnly: root.purchase && root.purchase.products.count > 0
                                text: root.purchase ? root.purchase.totalTaxController : ""
                                onEdited: (t) => { root.purchase.totalTaxController = t; root.purchase.calculateTotal() } } }
                        Rectangle {
                            objectName: "billDiscountRow"
                            Layout.fillWidth: true; height: 32; color: "transparent"
                            Text { textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter
                                text: root.t("discount") + " " + (root.purchase && root.purchase.discountType.toLowerCase() === "percentage"
                                                     ? "(" + Utils.shortestNumber(root.purchase.discountValue) + "%)" : "") + ": ✎" }
                            Text { textFormat: Text.PlainText; objectName: "billDiscountAmount"; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                                text: root.money(root.purchase ? root.purchase.discount : 0); color: "green"; font.bold: true }
                            MouseArea { anchors.fill: parent; onClicked: discountView.openView() }
                        }
                        Rectangle { Layout.fillWidth: true; height: 1; color: "#E0E0E0" }
                        RowLayout { Layout.fillWidth: true
                            Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: root.t("other_charges"); font.bold: true }
                            RoundButton { objectName: "billAddOtherCharge"; text: "+"; ToolTip.text: root.t("pai_add_other_charge"); ToolTip.visible: hovered
                                onClicked: chargeDialog.openDialog() } }
                        Text { textFormat: Text.PlainText; visible: !!root.purchase && root.purchase.otherCharges.count === 0; text: root.t("pai_no_extra_charges"); color: "grey" }
                        Repeater {
                            model: root.purchase ? root.purchase.otherCharges : null
                            RowLayout { id: charge; Layout.fillWidth: true
                                required property var record
                                required property int index
                                Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: charge.record.name }
                                Text { textFormat: Text.PlainText; text: root.money(charge.record.amount) }
                                Text { textFormat: Text.PlainText; objectName: "billRemoveCharge_" + charge.index; text: "✕"; color: "red"
                                    MouseArea { anchors.fill: parent; onClicked: root.purchase.removeOtherCharge(charge.index) } } }
                        }
                        Rectangle { Layout.fillWidth: true; height: 1; color: "#E0E0E0" }
                        Rectangle { Layout.fillWidth: true; height: 44; radius: 6; color: Qt.rgba(14 / 255, 124 / 255, 244 / 255, 0.1)
                            Text { textFormat: Text.PlainText; x: 10; anchors.verticalCenter: parent.verticalCenter; text: root.t("pai_grand_total_colon"); font.bold: true; font.pixelSize: 18; color: "#0E7CF4" }
                            Text { textFormat: Text.PlainText; objectName: "billGrandTotal"; anchors.right: parent.right; anchors.rightMargin: 10; anchors.verticalCenter: parent.verticalCenter
                                text: "₹ " + Number(root.purchase ? root.purchase.totalAmount : 0).toFixed(2); font.bold: true; font.pixelSize: 18; color: "#0E7CF4" } }
                        MyTextField { objectName: "billAmountPaid"; Layout.fillWidth: true; name: root.t("amt_paid"); isRequired: true; keyboardType: "decimal"
                            numberRule: "amountOrZero"; numberOptional: true
                            text: root.purchase ? root.purchase.amountPaidController : ""; onEdited: (t) => root.purchase.amountPaidController = t
                            validator: (t) => t.trim() === "" ? root.t("pai_amount_paid_required") : "" }
                        Flow {
                            Layout.fillWidth: true; spacing: 5
                            Repeater {
                                model: root.modes
                                Rectangle {
                                    objectName: "billPaymentChip_" + index
                                    readonly property bool chosen: !!root.purchase && root.purchase.paymentMode === modelData
                                    width: chipLabel.implicitWidth + 24; height: 30; radius: 15
                                    color: chosen ? "#BBDEFB" : "#EEEEEE"
                                    Text { textFormat: Text.PlainText; id: chipLabel; anchors.centerIn: parent; text: root.modeText(modelData); font.bold: parent.chosen; color: parent.chosen ? "#0D47A1" : "black" }
                                    MouseArea { anchors.fill: parent; onClicked: root.purchase.paymentMode = modelData }
                                }
                            }
                        }
                    }
                }
                RowLayout {
                    Layout.fillWidth: true; spacing: 10
                    MyTextField { objectName: "billPoNumber"; Layout.fillWidth: true; name: root.t("pai_po_number")
                        text: root.purchase ? root.purchase.purchaseInvoiceNumberController : ""; onEdited: (t) => root.purchase.purchaseInvoiceNumberController = t }
                    MyTextField { objectName: "billPoDate"; Layout.fillWidth: true; name: root.t("pai_po_date"); isRequired: true; readOnly: true
                        text: root.purchase ? root.purchase.purchaseDateController : ""; onTapped: datePopup.openFor(text) }
                }
                MyTextField { objectName: "billNotes"; Layout.fillWidth: true; name: root.t("pai_notes"); maxLines: 2; minLines: 2
                    text: root.purchase ? root.purchase.remarkController : ""; onEdited: (t) => root.purchase.remarkController = t }
            }
        }
        Rectangle {
            objectName: "submitErrorBox"
            visible: !!root.editor && root.editor.submitError.trim() !== ""
            Layout.fillWidth: true; Layout.margins: 8; implicitHeight: submitText.implicitHeight + 16; radius: 6; color: "#FFEBEE"; border.color: "#EF9A9A"
            Text { textFormat: Text.PlainText; id: submitText; objectName: "submitError"; x: 8; y: 8; width: parent.width - 16; wrapMode: Text.Wrap
                text: root.editor ? "⚠ " + root.editor.submitError : ""; color: "#C62828" }
        }
        RowLayout {
            Layout.fillWidth: true; Layout.margins: 10; spacing: 10
            Item { Layout.fillWidth: true }
            Button { objectName: "editorCancel"; text: root.t("cancel"); onClicked: root.close() }
            Button { objectName: "saveAndApprove"; text: root.t("pai_save_approve").split("&").join("&&"); palette.button: "#0E7CF4"; palette.buttonText: "white"
                enabled: !!root.editor && !root.editor.isSubmitting
                onClicked: root.editor.approve() }
        }
    }

    PurchaseLineDialog { id: lineDialog; purchase: root.purchase
        onAdded: {
            if (editIndex >= 0) root.editor.markEdited(editIndex)
            productSearch.text = ""
            if (root.catalogListing) root.catalogListing.searchQuery = ""
        } }
    PurchaseDiscountView { id: discountView; purchase: root.purchase }

    Popup {
        id: chargeDialog
        objectName: "billChargeDialog"
        DialogFocus.firstField: true
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: Math.max(320, (parent ? parent.width : 1000) * 0.3)
        function openDialog() { chargeName.text = ""; chargeAmount.text = ""; open(); chargeName.forceActiveFocus() }
        contentItem: Column {
            spacing: 10
            Text { textFormat: Text.PlainText; text: root.t("pai_add_other_charge"); font.bold: true }
            MyTextField { id: chargeName; objectName: "billChargeName"; width: parent.width; name: root.t("pai_charge_type"); isRequired: true }
            MyTextField { id: chargeAmount; objectName: "billChargeAmount"; width: parent.width; name: root.t("amt"); isRequired: true; keyboardType: "decimal"; numberRule: "amount" }
            Row { anchors.right: parent.right; spacing: 8
                Button { text: root.t("cancel"); onClicked: chargeDialog.close() }
                Button { objectName: "billChargeAdd"; text: root.t("add_lbl")
                    onClicked: { chargeAmount.validate()
                        if (chargeName.text.trim() !== "" && root.purchase.addOtherChargeText(chargeName.text.trim(), chargeAmount.text)) chargeDialog.close() } } }
        }
    }

    Popup {
        id: datePopup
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

    // The time: wheels starting at the field's "HH:mm" (now when it holds none); OK writes "HH:mm".
    Popup {
        id: timePopup
        DialogKeys.onReturnPressed: { root.purchase.selectCreatedAtTime(timeWheels.timeText); timePopup.close() }
        DialogKeys.onEscapePressed: timePopup.close()
        objectName: "billTimePopup"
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
                Button { objectName: "billTimeCancel"; text: LocalString.tr("canc", LocalString.revision); onClicked: timePopup.close() }
                Button { objectName: "billTimeOk"; text: LocalString.tr("ok_lbl", LocalString.revision)
                    onClicked: { root.purchase.selectCreatedAtTime(timeWheels.timeText); timePopup.close() } } }
        }
    }

    Popup {
        id: newProductDialog
        objectName: "billNewProductDialog"
        DialogFocus.firstField: true
        property int lineIndex: -1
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
                onFinished: (saved) => {
                    const id = savedProductId, name = savedProductName, index = newProductDialog.lineIndex
                    newProductDialog.close()
                    mappingDialog.close()
                    if (saved && root.editor) root.editor.mapToNewProduct(index, id, name)
                }
            }
        }
    }

    // Maps one line: an AI suggestion, a product or a variant from the search.
    Popup {
        id: mappingDialog
        objectName: "productMappingDialog"
        DialogFocus.firstField: true
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        readonly property bool narrow: (parent ? parent.width : 1000) < 600
        width: narrow ? (parent ? parent.width : 1000) * 0.9 : 600
        height: (parent ? parent.height : 800) * (narrow ? 0.75 : 0.8)
        property var variantsOf: null
        function openFor(index) {
            mappingSearch.text = ""
            variantsOf = null
            if (root.catalogListing) root.catalogListing.searchQuery = ""
            root.editor.searchMappingProducts("")
            root.editor.openMapping(index)
            open()
        }
        onClosed: if (root.catalogListing) root.catalogListing.searchQuery = ""
        contentItem: ColumnLayout {
            spacing: 8
            RowLayout { Layout.fillWidth: true
                Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: "🔗 " + root.t("pai_map_product_variant"); font.bold: true; font.pixelSize: 17 }
                ToolButton { objectName: "mappingClose"; text: "✕"; onClicked: mappingDialog.close() } }
            Text { textFormat: Text.PlainText; visible: !!root.editor && root.editor.mappingFrom !== ""; text: root.t("pai_from").arg(root.editor ? root.editor.mappingFrom : ""); color: "grey"; font.pixelSize: 12 }
            Rectangle { visible: !!root.editor && root.editor.isLoadingSuggestions; Layout.fillWidth: true; height: 34; radius: 6; color: "#E3F2FD"
                Row { anchors.centerIn: parent; spacing: 6; Spinner { width: 16; height: 16 }
                    Text { textFormat: Text.PlainText; text: root.t("pai_loading_ai") } } }
            Rectangle { visible: !!root.editor && !root.editor.isLoadingSuggestions && root.editor.suggestionsError !== ""; Layout.fillWidth: true; height: 34; radius: 6; color: "#FFEBEE"
                Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: root.editor ? root.editor.suggestionsError : ""; color: "#C62828" } }
            Rectangle {
                objectName: "aiSuggestions"
                visible: !!root.editor && !root.editor.isLoadingSuggestions && root.editor.suggestionsError === "" && root.editor.smartSuggestions.count > 0
                Layout.fillWidth: true; implicitHeight: aiColumn.implicitHeight + 12; radius: 8; border.color: "#BBDEFB"
                ColumnLayout { id: aiColumn; x: 6; y: 6; width: parent.width - 12; spacing: 4
                    RowLayout { Layout.fillWidth: true
                        Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: "✦ " + root.t("pai_ai_suggestions"); font.bold: true; color: "#1565C0" }
                        Text { textFormat: Text.PlainText; readonly property int n: root.editor ? root.editor.smartSuggestions.count : 0
                            text: root.t(n === 1 ? "pai_n_suggestion" : "pai_n_suggestions").arg(n); color: "grey" } }
                    Repeater {
                        model: root.editor ? root.editor.smartSuggestions : null
                        Rectangle {
                            id: suggestion
                            required property var record
                            required property int index
                            objectName: "aiSuggestion_" + suggestion.index
                            readonly property color tint: suggestion.record.confidence >= 85 ? "#2E7D32" : suggestion.record.confidence >= 70 ? "#1565C0" : suggestion.record.confidence >= 50 ? "#EF6C00" : "#C62828"
                            Layout.fillWidth: true; implicitHeight: tile.implicitHeight + 8; color: "transparent"
                            ColumnLayout { id: tile; x: 4; y: 4; width: parent.width - 8; spacing: 2
                                RowLayout { Layout.fillWidth: true
                                    Rectangle { width: tierText.implicitWidth + 12; height: 20; radius: 10; color: parent.parent.parent.tint
                                        Text { textFormat: Text.PlainText; id: tierText; anchors.centerIn: parent; color: "white"; font.pixelSize: 11
                                            text: suggestion.record.confidence + "% " + suggestion.record.tier } }
                                    Item { Layout.fillWidth: true }
                                    Button { objectName: "acceptSuggestion_" + suggestion.index; text: root.t("pai_accept"); palette.buttonText: parent.parent.parent.tint
                                        onClicked: root.editor.acceptSuggestion(suggestion.index) } }
                                Text { textFormat: Text.PlainText; text: suggestion.record.productName; font.weight: Font.DemiBold }
                                Text { textFormat: Text.PlainText; visible: !!suggestion.record.variantName; text: root.t("pai_variant").arg(suggestion.record.variantName || ""); font.pixelSize: 11 }
                                Row { spacing: 4
                                    Repeater { model: suggestion.record.shownReasons
                                        Rectangle { width: reason.implicitWidth + 10; height: 18; radius: 9; color: "#EEEEEE"
                                            Text { textFormat: Text.PlainText; id: reason; anchors.centerIn: parent; text: modelData; font.pixelSize: 10; color: "#555" } } } }
                            }
                            TapHandler { onTapped: root.editor.acceptSuggestion(suggestion.index) }
                        }
                    }
                }
            }
            RowLayout { Layout.fillWidth: true
                MyTextField { id: mappingSearch; objectName: "mappingSearch"; Layout.fillWidth: true; name: root.t("pai_search_product")
                    onEdited: (t) => root.editor.searchMappingProducts(t) }
                Button { objectName: "mappingNewProduct"; text: "+ " + root.t("pai_new"); palette.button: "#0E7CF4"; palette.buttonText: "white"
                    onClicked: root.newProduct(root.editor.mappingLineIndex) } }
            Item {
                Layout.fillWidth: true; Layout.fillHeight: true
                Text { textFormat: Text.PlainText; anchors.centerIn: parent; visible: mappingSearch.text.trim() === ""; text: root.t("pai_start_typing"); color: "grey" }
                ListView {
                    id: mappingResults
                    objectName: "mappingResults"
                    anchors.fill: parent
                    clip: true
                    visible: mappingSearch.text.trim() !== "" && mappingDialog.variantsOf === null
                    model: visible && root.editor ? root.editor.mappingResults : null
                    // Within three rows of the end, at most once per 150 ms: the next page.
                    onContentYChanged: if (contentHeight > height && contentY + height >= contentHeight - 3 * 44) nextPage.restart()
                    Timer { id: nextPage; interval: 150; onTriggered: if (root.editor) root.editor.loadMoreMappingProducts() }
                    Rectangle { anchors.fill: parent; color: "#B3FFFFFF"; visible: !!root.editor && root.editor.isMappingSearching; z: 2
                        Spinner { objectName: "mappingSearching"; anchors.centerIn: parent; width: 28; height: 28 } }
                    delegate: RowLayout {
                        id: result
                        required property var record
                        width: ListView.view.width
                        readonly property bool hasVariants: !!result.record.haveVariant && !!result.record.variants && result.record.variants.length > 0
                        ColumnLayout { Layout.fillWidth: true; spacing: 0
                            Text { textFormat: Text.PlainText; text: result.record.name || root.t("pai_unnamed_product"); font.bold: true }
                            Text { textFormat: Text.PlainText; font.pixelSize: 11; color: "grey"
                                text: parent.parent.hasVariants ? root.t("pai_n_variants").arg(result.record.variants.length) : root.t("pai_no_variants") } }
                        Button { objectName: "mapResult_" + result.record.id; text: root.t(parent.hasVariants ? "pai_select_variant" : "pai_map_product")
                            onClicked: parent.hasVariants ? (mappingDialog.variantsOf = result.record) : root.editor.mapToProduct(result.record) }
                    }
                    Text { textFormat: Text.PlainText; anchors.centerIn: parent; visible: mappingResults.count === 0 && !(root.editor && root.editor.isMappingSearching); text: root.t("pai_no_products"); color: "grey" }
                }
                ListView {
                    anchors.fill: parent
                    clip: true
                    visible: mappingDialog.variantsOf !== null
                    header: RowLayout { width: ListView.view ? ListView.view.width : 0
                        Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: root.t("pai_select_variant"); font.bold: true }
                        ToolButton { text: "✕"; onClicked: mappingDialog.variantsOf = null } }
                    model: mappingDialog.variantsOf ? mappingDialog.variantsOf.variants : []
                    delegate: RowLayout {
                        width: ListView.view.width
                        ColumnLayout { Layout.fillWidth: true; spacing: 0
                            Text { textFormat: Text.PlainText; text: modelData.name ? String(modelData.name).charAt(0).toUpperCase() + String(modelData.name).slice(1) : root.t("pai_unnamed"); font.bold: true }
                            Text { textFormat: Text.PlainText; font.pixelSize: 11; color: "grey"
                                text: root.t("pai_price_stock").arg(Number(modelData.price || modelData.mrp || 0).toFixed(2)).arg(Number(modelData.currentStockCount || 0).toFixed(1)) } }
                        Button { objectName: "mapVariant_" + modelData.id; text: root.t("pai_map"); onClicked: root.editor.mapToVariant(mappingDialog.variantsOf, modelData) }
                    }
                }
            }
        }
    }
}
