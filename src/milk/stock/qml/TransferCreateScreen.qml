import QtQuick
import QtQuick.Controls
import Kiravo

// A transfer request: recipient (and, for the factory, the sender), pricing mode with its confirmation
// or justification, the lines and notes. The recipient's credit position warns before a priced
// transfer goes over the available credit; it asks, it never forbids.
MilkFormShell {
    id: page
    function tt(key) { return LocalString.tr(key, LocalString.revision) }
    objectName: "transferCreateScreen"
    property var controller: MilkScreens.controller("initTransferBindings", "TransferController")
    function ctl() { return controller ? controller : idle }
    MilkStockIdle { id: idle }
    property var batches: MilkScreens.controller("", "milk::MilkBatchController")
    property var inventory: Registry.get("InventoryController")
    readonly property bool factory: !!controller && ctl().isFactorySide
    property var senderPartnerId: null
    property var recipientPartnerId: null
    // The chosen recipient's record, read again as the partners arrive.
    function partnerOf(id) {
        if (id === null || !controller) return null
        const p = ctl().partner(id)
        return p.id !== undefined ? p : null
    }
    readonly property var recipient: controller ? (ctl().partners.count, partnerOf(recipientPartnerId)) : null
    property string pricingMode: "FREE"
    property bool freeConfirmed: false
    property var items: []
    property bool confirmedCredit: false
    title: tt("mst_create_transfer")
    saveLabel: tt("mst_create_transfer_request")
    saveName: "createTransfer"

    readonly property var excluded: factory ? senderPartnerId : (controller && ctl().ownPartnerId !== "" ? Number(ctl().ownPartnerId) : null)
    onExcludedChanged: if (controller) { ctl().excludeRecipient(excluded); ctl().loadSenderStock(excluded) }
    // A transfer moves the sender's own stock: read for the sender (the factory's pick, else the user's partner),
    // the lines are held to it before sending.
    function heldOf(productId) { const s = controller ? ctl().senderStock : ({}); return Math.max(0, Number(s[String(productId)] || 0)) }
    // The catalogue price of what is moved: the chosen variant's, else the product's.
    function factoryPrice(product, variant) {
        const v = variant && variant.price !== undefined && variant.price !== null ? Number(variant.price) : NaN
        return isFinite(v) ? v : (Number(product.price) || 0)
    }
    function label(p) { return (p.name || LocalString.tr("N/A", LocalString.revision)) + " (" + (p.partnerType ? MilkScreens.codeText(p.partnerType, LocalString.revision) : LocalString.tr("N/A", LocalString.revision)) + ")" }
    readonly property real total: items.reduce((s, i) => s + (Number(i.quantity) || 0) * (Number(i.unitPrice) || 0), 0)
    // Read again as the used credit arrives (the call alone does not follow it).
    readonly property var credit: controller ? (ctl().creditUsed, ctl().credit(recipient ? recipient.creditLimit : null, total, pricingMode, recipient !== null)) : ({})

    Component.onCompleted: {
        if (controller) { ctl().excludeRecipient(excluded); ctl().loadSenderStock(excluded); ctl().loadPartners() }
        if (inventory && inventory.productList.count === 0) inventory.refreshProducts(false)
        if (batches) batches.loadCatalogue()
    }
    Connections {
        target: page.controller
        function onCreateFinished(ok) { page.finished(ok) }
    }

    function setMode(m) {
        pricingMode = m
        if (m === "FREE") items = items.map((i) => Object.assign({}, i, { unitPrice: 0 }))
    }
    validate: () => {
        senderError.visible = factory && senderPartnerId === null
        recipientError.visible = recipientPartnerId === null
        if (senderError.visible || recipientError.visible) return false
        if (items.length === 0) { Toasts.toastRequested(tt("mst_please_add_at_least_one_item")); return false }
        if (pricingMode === "FREE") {
            if (!freeConfirmed) { Toasts.toastRequested(tt("mst_please_confirm_the_free_transfer")); return false }
            if (freeReason.text === "") { Toasts.toastRequested(tt("mst_please_provide_a_reason_for_the_free_transfe")); return false }
        }
        if (pricingMode === "CUSTOM" && justification.text === "") {
            Toasts.toastRequested(tt("mst_please_provide_a_price_justification_for_cus")); return false
        }
        const beyondStock = ctl().stockRefusal(items)
        if (beyondStock !== "") { Toasts.toastRequested(beyondStock); return false }
        if (credit.exceeds && !confirmedCredit) { creditDialog.open(); return false }
        return true
    }
    onSubmit: {
        confirmedCredit = false
        const body = { recipientPartnerId: recipientPartnerId }
        if (factory && senderPartnerId !== null) body.senderPartnerId = senderPartnerId
        body.pricingMode = pricingMode
        body.items = items.map((i) => {
            const line = { productId: i.productId, variantId: i.variantId, batchId: i.batchId, quantity: i.quantity, unit: i.unit || "LITER" }
            if (pricingMode === "CUSTOM" && i.unitPrice !== null && i.unitPrice !== undefined) line.unitPrice = i.unitPrice
            return line
        })
        if (notes.text !== "") body.notes = notes.text
        if (pricingMode === "FREE" && freeReason.text !== "") body.metadata = { freeTransferReason: freeReason.text }
        if (pricingMode === "CUSTOM" && justification.text !== "") body.metadata = { priceJustification: justification.text }
        ctl().create(body)
    }

    Column {
        visible: page.factory; width: parent.width; spacing: 4
        MilkRecordDropdown { width: parent.width; label: tt("mst_sender_partner"); namePrefix: "transferSender"
                             rows: page.controller ? page.ctl().partners : null; textOf: page.label
                             currentKey: page.senderPartnerId
                             onChosen: (p) => { page.senderPartnerId = p.id; senderError.visible = false } }
        Text { textFormat: Text.PlainText; text: tt("mst_select_the_partner_sending_the_stock"); color: "grey"; font.pixelSize: 12 }
        Text { textFormat: Text.PlainText; id: senderError; visible: false; text: tt("mst_please_select_a_sender_partner"); color: "#E53935" }
    }
    MilkRecordDropdown { width: parent.width; label: tt("mst_recipient_partner"); namePrefix: "transferRecipient"
                         rows: page.controller ? page.ctl().recipients : null; textOf: page.label
                         currentKey: page.recipient ? page.recipientPartnerId : null
                         onChosen: (p) => { page.recipientPartnerId = p.id; recipientError.visible = false
                                            page.ctl().chooseRecipient(page.recipientPartnerId) } }
    Text { textFormat: Text.PlainText; id: recipientError; visible: false; text: tt("mst_please_select_a_recipient_partner"); color: "#E53935" }

    Rectangle {
        objectName: "creditBlock"
        visible: !!page.credit.show
        width: parent.width; height: visible ? creditCol.height + 24 : 0; radius: 10
        color: page.credit.exceeds ? "#FFEBEE" : page.credit.warning ? "#FFF3E0" : "#E3F2FD"
        Column {
            id: creditCol
            x: 12; y: 12; width: parent.width - 24; spacing: 4
            Item {
                width: parent.width; height: 24
                Text { textFormat: Text.PlainText; text: tt("mst_credit_limit_status"); font.bold: true; anchors.verticalCenter: parent.verticalCenter }
                BusyIndicator { anchors.right: parent.right; width: 20; height: 20; running: !!page.controller && page.ctl().isLoadingCredit; visible: running }
                MilkChip { objectName: "creditChip"; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                           visible: !page.ctl().isLoadingCredit && !!(page.credit.exceeds || page.credit.warning)
                           text: MilkScreens.codeText(page.credit.exceeds ? "EXCEEDED" : "WARNING", LocalString.revision); tone: page.credit.exceeds ? "#E53935" : "#FB8C00" }
            }
            Text { textFormat: Text.PlainText; text: tt("mst_total_credit_limit") + Number(page.credit.limit || 0).toFixed(2) }
            Text { textFormat: Text.PlainText; objectName: "creditUsed"; text: tt("mst_credit_used") + Number(page.controller ? page.ctl().creditUsed : 0).toFixed(2) }
            Text { textFormat: Text.PlainText; objectName: "creditAvailable"; text: tt("mst_credit_available") + Number(page.credit.available || 0).toFixed(2) }
            Text { textFormat: Text.PlainText; visible: page.pricingMode !== "FREE"; text: tt("mst_transfer_amount") + page.total.toFixed(2); font.bold: true }
            Text { textFormat: Text.PlainText; visible: !!page.credit.exceeds; color: "#E53935"
                   text: tt("mst_this_transfer_will_exceed_the_credit_limit_b") + Number(page.credit.over || 0).toFixed(2) }
        }
    }

    Text { textFormat: Text.PlainText; text: tt("mst_pricing_mode"); font.bold: true }
    Row {
        spacing: 12
        Repeater {
            model: ["FREE", "FACTORY_PRICE", "CUSTOM"]
            delegate: RadioButton { objectName: "pricingMode_" + modelData; text: MilkScreens.codeText(modelData, LocalString.revision); checked: page.pricingMode === modelData
                                    onClicked: page.setMode(modelData) }
        }
    }
    Column {
        visible: page.pricingMode === "FREE"; width: parent.width; spacing: 6
        Text { textFormat: Text.PlainText; text: tt("mst_this_transfer_will_have_no_monetary_exchange"); color: "#FB8C00" }
        CheckBox { objectName: "confirmFreeTransfer"; text: tt("mst_i_confirm_this_is_a_free_transfer"); checked: page.freeConfirmed
                   onToggled: page.freeConfirmed = checked }
        MyTextField { id: freeReason; objectName: "freeTransferReason"; width: parent.width; name: tt("mst_why_is_this_transfer_free")
                      hintText: tt("mst_please_provide_a_reason_for_the_free_transfe_2"); fieldEnabled: page.freeConfirmed }
    }
    MyTextField { id: justification; objectName: "priceJustification"; visible: page.pricingMode === "CUSTOM"; width: parent.width
                  name: tt("mst_price_justification"); hintText: tt("mst_please_explain_why_this_custom_price_is_bein") }
    Item {
        width: parent.width; height: 40
        Text { textFormat: Text.PlainText; text: tt("mst_items_2"); font.bold: true; anchors.verticalCenter: parent.verticalCenter }
        CustomButtons { objectName: "addTransferItem"; anchors.right: parent.right; label: tt("mst_add_item"); buttonWidth: 140; onTapped: itemDialog.openFor(page.pricingMode) }
    }
    Text { textFormat: Text.PlainText; visible: page.items.length === 0; text: tt("mst_no_items_added_click_add_item_to_add_product"); color: "grey" }
    Repeater {
        model: page.items
        delegate: CustomContainer {
            readonly property var it: modelData
            objectName: "transferLine_" + index
            width: Math.min(page.width - 40, page.formWidth); height: 64; radius: 10; elevation: 1; padding: 10
            Column {
                anchors.left: parent.left; anchors.verticalCenter: parent.verticalCenter
                Text { textFormat: Text.PlainText; text: it.productName || LocalString.tr("N/A", LocalString.revision); font.bold: true }
                Text { textFormat: Text.PlainText; font.pixelSize: 12; color: "grey"
                       text: [it.variantName ? tt("mst_variant_2") + it.variantName : "", it.batchNumber ? tt("mst_batch_2") + it.batchNumber : "",
                              tt("mst_quantity_2") + MilkScreens.realText(Number(it.quantity) || 0) + " " + MilkScreens.codeText(it.unit || "LITER", LocalString.revision)].filter((x) => x !== "").join("  ") }
                Text { textFormat: Text.PlainText; objectName: "transferLinePrice_" + index; visible: page.pricingMode !== "FREE"; font.pixelSize: 12
                       text: tt("mst_price") + (Number(it.unitPrice) || 0).toFixed(2) + tt("mst_per_unit_total") + ((Number(it.quantity) || 0) * (Number(it.unitPrice) || 0)).toFixed(2) }
            }
            RoundButton { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; text: "🗑"
                          onClicked: { const c = page.items.slice(); c.splice(index, 1); page.items = c } }
        }
    }
    Rectangle {
        visible: page.pricingMode !== "FREE"
        width: parent.width; height: visible ? 44 : 0; radius: 8; color: "#F5F5F5"
        Text { textFormat: Text.PlainText; x: 12; anchors.verticalCenter: parent.verticalCenter; text: tt("mst_total_amount"); font.bold: true }
        Text { textFormat: Text.PlainText; objectName: "transferFormTotal"; anchors.right: parent.right; anchors.rightMargin: 12
               anchors.verticalCenter: parent.verticalCenter; text: "₹" + page.total.toFixed(2); font.bold: true }
    }
    MyTextField { id: notes; objectName: "transferNotes"; width: parent.width; name: tt("mst_notes_optional"); hintText: tt("mst_add_any_notes_about_this_transfer") }

    Dialog {
        id: creditDialog
        DialogKeys.onReturnPressed: creditDialog.close() // the limit's warning: Return keeps the transfer unsent
        DialogKeys.onEscapePressed: creditDialog.close()
        objectName: "creditExceededDialog"
        title: tt("mst_credit_limit_exceeded")
        modal: true
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: 440
        Text { textFormat: Text.PlainText; width: parent.width; wrapMode: Text.Wrap
               text: tt("mst_this_transfer_amount") + page.total.toFixed(2) + tt("mst_exceeds_the_available_credit_limit")
                     + Number(page.credit.available || 0).toFixed(2) + tt("mst_do_you_want_to_proceed_anyway") }
        footer: DialogButtonBox {
            Button { text: tt("cancel_lbl"); flat: true; onClicked: creditDialog.close() }
            Button { objectName: "proceedCredit"; text: tt("mst_proceed"); flat: true
                     onClicked: { creditDialog.close(); page.confirmedCredit = true; page.tapSave() } }
        }
    }

    Dialog {
        id: itemDialog
        objectName: "addTransferItemDialog"
        DialogFocus.firstField: true
        title: tt("mst_add_item")
        modal: true
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: 480
        property string mode: "FREE"
        property var product: null
        property var variant: null
        property var offered: []
        property var batch: null
        property bool loading: false
        property int token: 0
        readonly property var products: page.batches && page.batches.catalogue.count > 0 ? page.batches.catalogue
                                        : page.inventory ? page.inventory.productList : []
        readonly property var variants: product && product.haveVariant && product.variants ? product.variants : []
        property string refusal: ""
        function openFor(m) { mode = m; product = null; variant = null; batch = null; offered = []; refusal = ""; quantity.text = ""; price.text = ""; open() }
        function load() {
            offered = []; batch = null
            if (!product) return
            loading = true
            token = page.batches.loadAvailable(product.id, variant ? variant.id : null)
        }
        Connections {
            target: page.batches
            function onBatchesFor(token, rows) {
                if (token !== itemDialog.token) return
                itemDialog.offered = page.ctl().batchesFor(rows, itemDialog.product ? itemDialog.product.id : 0,
                                                                itemDialog.variant ? itemDialog.variant.id : null)
                if (itemDialog.offered.length > 0 && !itemDialog.batch) itemDialog.batch = itemDialog.offered[0]
                itemDialog.loading = false
            }
        }
        Column {
            width: parent.width; spacing: 8
            MilkProductPicker { width: parent.width; namePrefix: "transferItemProduct"; products: itemDialog.products; current: itemDialog.product
                                onPicked: (p) => { itemDialog.product = p; itemDialog.variant = null; itemDialog.refusal = ""; itemDialog.load() } }
            Text { textFormat: Text.PlainText; objectName: "transferItemStock"; visible: !!itemDialog.product && !!page.controller && page.ctl().senderStockKnown
                   text: visible ? tt("mst_in_stock_with_sender").arg(MilkScreens.quantity(page.heldOf(itemDialog.product.id), "L", LocalString.revision)) : ""
                   color: "#616161"; font.pixelSize: 12 }
            MilkDropdown { visible: itemDialog.variants.length > 0; width: parent.width; label: tt("mst_variant_optional_2"); namePrefix: "transferItemVariant"
                           choices: itemDialog.variants.map((v) => v.name || LocalString.tr("N/A", LocalString.revision))
                           current: itemDialog.variant ? (itemDialog.variant.name || LocalString.tr("N/A", LocalString.revision)) : ""
                           onChosen: (v) => { itemDialog.variant = itemDialog.variants.find((x) => (x.name || LocalString.tr("N/A", LocalString.revision)) === v) || null; itemDialog.load() } }
            Text { textFormat: Text.PlainText; visible: itemDialog.offered.length > 0; text: tt("mst_available_batches_fifo_order"); font.bold: true }
            Repeater {
                model: itemDialog.offered
                delegate: RadioButton {
                    id: batchChoice
                    objectName: "transferBatch_" + modelData.id
                    // Within the dialog: the line wraps instead of running past its edge.
                    width: parent ? parent.width : implicitWidth
                    checked: itemDialog.batch && itemDialog.batch.id === modelData.id
                    text: tt("mst_batch_2") + (modelData.batchNumber || LocalString.tr("N/A", LocalString.revision)) + tt("mst_available_2") + MilkScreens.realText(Number(modelData.availableQuantity) || 0)
                          + " " + MilkScreens.unitWord("L", LocalString.revision) + (modelData.expiryDate ? tt("mst_expiry_2") + MilkScreens.dateTime(String(modelData.expiryDate), LocalString.revision) : "")
                    contentItem: Text {
                        objectName: "transferBatchText"
                        textFormat: Text.PlainText; text: batchChoice.text; font: batchChoice.font; wrapMode: Text.Wrap
                        verticalAlignment: Text.AlignVCenter
                        leftPadding: batchChoice.indicator ? batchChoice.indicator.width + batchChoice.spacing : 0
                    }
                    onClicked: itemDialog.batch = modelData
                }
            }
            Text { textFormat: Text.PlainText; visible: !!itemDialog.product && !itemDialog.loading && itemDialog.offered.length === 0
                   text: tt("mst_no_available_batches_found_for_this_product"); color: "grey" }
            MyTextField { id: quantity; objectName: "transferItemQuantity"; numberRule: "quantity"; validatesUntouched: false; width: parent.width; name: tt("mst_quantity_3"); keyboardType: "decimal"
                          suffixIcon: Component { Text { textFormat: Text.PlainText; text: MilkScreens.codeText("LITER", LocalString.revision); color: "grey" } } }
            Text { textFormat: Text.PlainText; objectName: "transferItemStockRefusal"; visible: itemDialog.refusal !== ""; text: itemDialog.refusal
                   color: "#E53935"; wrapMode: Text.Wrap; width: parent.width }
            MyTextField { id: price; objectName: "transferItemPrice"; numberRule: itemDialog.mode === "CUSTOM" ? "amountOrZero" : ""; validatesUntouched: false; visible: itemDialog.mode === "CUSTOM"; width: parent.width
                          name: tt("mst_unit_price"); hintText: tt("mst_enter_price_per_unit"); keyboardType: "decimal" }
        }
        footer: DialogButtonBox {
            Button { text: tt("cancel_lbl"); flat: true; onClicked: itemDialog.close() }
            Button {
                objectName: "confirmTransferItem"; text: tt("mst_add"); flat: true
                onClicked: {
                    const d = itemDialog
                    if (!d.product) { Toasts.toastRequested(tt("mst_please_fill_all_required_fields")); return }
                    // The rule's words, under each field: a price that is no figure is never sent as 0.
                    if (![quantity].concat(d.mode === "CUSTOM" ? [price] : []).map((f) => f.validate()).every((ok) => ok)) return
                    const q = Number(quantity.text.trim())
                    const unitPrice = d.mode === "CUSTOM" ? Number(price.text.trim())
                                    : d.mode === "FACTORY_PRICE" ? page.factoryPrice(d.product, d.variant) : 0
                    const line = { productId: d.product.id, productName: d.product.name,
                        variantId: d.variant ? d.variant.id : null, variantName: d.variant ? d.variant.name : null,
                        batchId: d.batch ? d.batch.id : null, batchNumber: d.batch ? d.batch.batchNumber : null,
                        quantity: q, unit: "LITER", unitPrice: unitPrice }
                    // Beyond the sender's stock (with the lines already on the form): said here, nothing added.
                    d.refusal = page.ctl().stockRefusal(page.items.concat([line]))
                    if (d.refusal !== "") return
                    page.items = page.items.concat([line])
                    d.close()
                }
            }
        }
    }
}
