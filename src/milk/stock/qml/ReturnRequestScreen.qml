import QtQuick
import QtQuick.Controls
import Kiravo

// A partner's request to return milk, or the factory's return on a partner's behalf: the reason, the
// lines (product, batch, condition, quantity), evidence photos, pickup details and notes.
MilkFormShell {
    id: page
    function tt(key) { return LocalString.tr(key, LocalString.revision) }
    objectName: "returnRequestScreen"
    // The file picker and the viewer of attachments.
    UtilsWidget { id: dialogs }
    property var controller: MilkScreens.controller("initReturnsBindings", "ReturnsController")
    function ctl() { return controller ? controller : idle }
    MilkStockIdle { id: idle }
    property var partnerController: MilkScreens.controller("", "PartnerController")
    property var batches: MilkScreens.controller("", "milk::MilkBatchController")
    property var inventory: Registry.get("InventoryController")
    readonly property var access: MilkScreens.access()
    readonly property bool factory: !!controller && ctl().isFactory
    property var partner: null
    property string reason: "DAMAGE"
    property var lines: []
    property var picked: []
    property var urls: []
    property string pickupDayText: "" // the preferred pickup's day, "yyyy-MM-dd"
    property string pickupIso: "" // the preferred pickup's instant (ISO, UTC), or none
    property bool uploading: false
    title: factory ? tt("mst_create_return_for_partner") : tt("mst_request_return")
    saveLabel: controller && ctl().isLoading ? tt("mst_submitting") : tt("mst_submit_return_request")
    saveName: "submitReturn"

    readonly property var partnerChoices: partnerController && partnerController.list ? partnerController.list.items : []
    function partnerLabel(p) { return (p.name || LocalString.tr("N/A", LocalString.revision)) + " (" + (p.partnerType ? MilkScreens.codeText(p.partnerType, LocalString.revision) : "-") + ")" }
    function partnerIdNow() {
        if (factory) return partner ? partner.id : null
        const a = access ? access.userAccess : null
        return a && a.partnerId !== undefined && a.partnerId !== null ? a.partnerId : null
    }
    function qty(v) { return MilkScreens.realText(Number(v) || 0) }
    // The returning partner's stock, read for the item dialog: a return sends back only what the partner holds.
    readonly property var stockPartnerId: partnerIdNow()
    onStockPartnerIdChanged: loadStock()
    property string stockAskedFor: "" // the partner whose stock this form asked for ("" before any)
    function loadStock() {
        const id = "#" + String(stockPartnerId)
        if (!controller || id === stockAskedFor) return
        stockAskedFor = id
        ctl().loadPartnerStock(stockPartnerId)
    }
    function heldOf(productId) { const s = controller ? ctl().partnerStock : ({}); return Math.max(0, Number(s[String(productId)] || 0)) }
    function addItem() {
        const id = partnerIdNow()
        if (id === null) { Toasts.toastRequested(tt("mst_please_select_a_partner_first")); return }
        itemDialog.openFor(id)
    }
    function addPhoto() {
        const failed = (e) => Toasts.toastRequested(tt("mt_error_picking_photo") + (e && e.message ? e.message : String(e)))
        try {
            dialogs.pickFileDialog({}).then((path) => { if (path) photoPicked(path) }).catch(failed)
        } catch (e) {
            failed(e)
        }
    }
    // A chosen picture: shown at once, uploaded to the file service.
    function photoPicked(path) {
        picked = picked.concat([String(path)])
        uploading = true
        ctl().uploadPhoto(String(path))
    }
    function removePhoto(i) {
        const p = picked.slice(); p.splice(i, 1); picked = p
        if (i < urls.length) { const u = urls.slice(); u.splice(i, 1); urls = u }
    }

    Component.onCompleted: {
        if (inventory && inventory.productList.count === 0) inventory.refreshProducts(false)
        if (factory && partnerController && partnerController.list.count === 0) partnerController.loadFirstPage()
        loadStock()
    }
    Connections {
        target: page.controller
        function onPhotoUploaded(path, url) {
            page.uploading = false
            if (url !== "") { page.urls = page.urls.concat([url]); return }
            const i = page.picked.lastIndexOf(path)
            if (i >= 0) { const p = page.picked.slice(); p.splice(i, 1); page.picked = p }
        }
        function onRequestFinished(ok) { page.finished(ok) }
    }

    validate: () => {
        partnerError.visible = factory && !partner
        if (partnerError.visible) return false
        if (lines.length === 0) { Toasts.toastRequested(tt("mst_please_add_at_least_1_item")); return false }
        if ((reason === "DAMAGE" || reason === "QUALITY") && urls.length === 0) {
            Toasts.toastRequested(tt("mst_please_add_at_least_1_evidence_photo")); return false
        }
        if (factory && (!partner || partner.id === undefined || partner.id === null)) { Toasts.toastRequested(tt("mst_please_select_a_partner")); return false }
        return true
    }
    onSubmit: {
        const body = {}
        if (factory) body.partnerId = partner.id
        body.reason = reason
        body.items = lines.map((l) => ({ productId: l.productId, variantId: l.variantId, batchId: l.batchId,
                                        quantityRequested: l.quantityRequested, unit: l.unit || "LITER", condition: l.condition || "OTHER" }))
        if (urls.length > 0) body.evidencePhotos = urls
        const extra = { pickupPreferredAt: pickupIso, pickupContactName: contactName.text, pickupContactPhone: contactPhone.text, notes: notes.text }
        for (const k in extra) if (extra[k].trim() !== "") body[k] = extra[k].trim()
        ctl().request(body)
    }

    Column {
        width: parent.width; spacing: 4
        visible: page.factory
        Text { textFormat: Text.PlainText; text: tt("mst_partner_2"); font.bold: true }
        MilkDropdown { width: parent.width; label: tt("mst_select_partner"); namePrefix: "returnPartner"
                       choices: page.partnerChoices.map(page.partnerLabel)
                       current: page.partner ? page.partnerLabel(page.partner) : ""
                       onChosen: (v) => { page.partner = page.partnerChoices.find((p) => page.partnerLabel(p) === v) || null; partnerError.visible = false } }
        Text { textFormat: Text.PlainText; id: partnerError; objectName: "returnPartnerError"; visible: false; text: tt("mst_select_a_partner"); color: "#E53935" }
    }
    MilkDropdown { width: parent.width; label: tt("mst_reason_2"); namePrefix: "returnReason"
                   codes: true; choices: ["DAMAGE", "EXPIRY", "QUALITY", "OVER_SUPPLY"]; current: page.reason
                   onChosen: (v) => page.reason = v || "DAMAGE" }
    CustomContainer {
        width: parent.width; height: evidence.height + 24; radius: 12; elevation: 1
        Column {
            id: evidence
            x: 12; y: 12; width: parent.width - 24; spacing: 8
            Text { textFormat: Text.PlainText; text: tt("mst_evidence_photos"); font.bold: true }
            Text { textFormat: Text.PlainText; text: tt("mst_add_photos_as_evidence_recommended_for_damag"); color: "grey"; font.pixelSize: 12 }
            Row {
                visible: page.uploading; spacing: 8
                BusyIndicator { running: page.uploading; width: 24; height: 24 }
                Text { textFormat: Text.PlainText; text: tt("mst_uploading_photos"); anchors.verticalCenter: parent.verticalCenter }
            }
            CustomButtons { objectName: "addReturnPhoto"; visible: !page.uploading; label: tt("mst_add_photo"); buttonWidth: 160; onTapped: page.addPhoto() }
            Flow {
                width: parent.width; spacing: 8
                Repeater {
                    model: page.picked
                    delegate: Item {
                        objectName: "returnPhoto_" + index
                        width: 100; height: 100
                        Image { id: thumb; anchors.fill: parent; source: "file://" + modelData; fillMode: Image.PreserveAspectCrop; asynchronous: true }
                        Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: "🖼"; font.pixelSize: 36; visible: thumb.status !== Image.Ready }
                        RoundButton { width: 24; height: 24; anchors.right: parent.right; anchors.top: parent.top; text: "×"
                                      palette.button: "#E53935"; onClicked: page.removePhoto(index) }
                    }
                }
            }
            Repeater {
                model: page.picked.length === 0 ? page.urls : []
                delegate: Row {
                    spacing: 8
                    Text { textFormat: Text.PlainText; text: tt("mst_photo") + (index + 1) + "  " + (modelData.length > 50 ? modelData.slice(0, 50) + "..." : modelData) }
                    Button { text: tt("del"); flat: true; onClicked: { const u = page.urls.slice(); u.splice(index, 1); page.urls = u } }
                }
            }
        }
    }
    // The preferred pickup: a day from the calendar, then a time of that day; sent as the instant it names.
    MyTextField { id: pickupAt; objectName: "pickupPreferredAt"; width: parent.width; name: tt("mst_pickup_preferred_at"); readOnly: true
                  hintText: tt("mst_pick_date_and_time"); text: page.pickupIso === "" ? "" : MilkScreens.dateTime(page.pickupIso, LocalString.revision)
                  onTapped: pickupDay.openAt(page.pickupDayText) }
    Button { objectName: "clearPickupPreferredAt"; visible: page.pickupIso !== ""; flat: true; text: tt("mst_clear_pickup_time")
             onClicked: { page.pickupIso = ""; page.pickupDayText = "" } }
    MilkDatePicker { id: pickupDay; firstDate: new Date(); lastDate: new Date(Date.now() + 60 * 24 * 3600 * 1000)
                     onPicked: (day) => { page.pickupDayText = day; pickupTime.open() } }
    Dialog {
        id: pickupTime
        objectName: "pickupTimeDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: tt("mst_pickup_time")
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAboutToShow: pickupWheels.setTime(10, 0)
        onAccepted: {
            const p = page.pickupDayText.split("-")
            page.pickupIso = new Date(Number(p[0]), Number(p[1]) - 1, Number(p[2]), pickupWheels.hour, pickupWheels.minute).toISOString()
        }
        TimePicker { id: pickupWheels }
    }
    Row {
        width: parent.width; spacing: 12
        MyTextField { id: contactName; objectName: "pickupContactName"; width: (parent.width - 12) / 2; name: tt("mst_pickup_contact_name") }
        MyTextField { id: contactPhone; objectName: "pickupContactPhone"; width: (parent.width - 12) / 2; name: tt("mst_pickup_contact_phone"); keyboardType: "phone" }
    }
    Item {
        width: parent.width; height: 40
        Text { textFormat: Text.PlainText; text: tt("mst_items_2"); font.bold: true; anchors.verticalCenter: parent.verticalCenter }
        CustomButtons { objectName: "addReturnItem"; anchors.right: parent.right; label: tt("mst_add_item"); buttonWidth: 140; onTapped: page.addItem() }
    }
    Rectangle {
        visible: page.lines.length === 0
        width: parent.width; height: visible ? 48 : 0; radius: 8; border.color: "#BDBDBD"; color: "transparent"
        Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: tt("mst_no_items_added"); color: "grey" }
    }
    Repeater {
        model: page.lines
        delegate: CustomContainer {
            readonly property var l: modelData
            objectName: "returnLine_" + index
            width: page.width > 0 ? Math.min(page.width - 40, page.formWidth) : 0
            height: 56; radius: 10; elevation: 1; padding: 10
            Column {
                anchors.left: parent.left; anchors.verticalCenter: parent.verticalCenter
                Text { textFormat: Text.PlainText; text: l.productName || tt("menu_product"); font.bold: true }
                Text { textFormat: Text.PlainText; color: "grey"; font.pixelSize: 12
                       text: [l.variantName ? tt("mst_variant_2") + l.variantName : "", l.batchNumber ? tt("mst_batch_2") + l.batchNumber : "",
                              tt("mst_qty") + page.qty(l.quantityRequested) + " " + MilkScreens.codeText(l.unit || "LITER", LocalString.revision), tt("mst_condition") + MilkScreens.codeText(l.condition || "OTHER", LocalString.revision)]
                             .filter((x) => x !== "").join("  •  ") }
            }
            RoundButton { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; text: "🗑"
                          onClicked: { const c = page.lines.slice(); c.splice(index, 1); page.lines = c } }
        }
    }
    MyTextField { id: notes; objectName: "returnNotes"; width: parent.width; name: tt("mst_notes"); maxLines: 3; minLines: 3 }

    Dialog {
        id: itemDialog
        objectName: "addReturnItemDialog"
        DialogFocus.firstField: true
        title: tt("mst_add_return_item")
        modal: true
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: (Overlay.overlay ? Overlay.overlay.width : 800) * 0.8
        property var partnerId: null
        property bool loadingProducts: true
        property bool loadingBatches: false
        property var products: []
        property var product: null
        property var variant: null
        property var offered: []
        property var batch: null
        property string condition: "OTHER"
        property string refusal: ""
        property int token: 0
        readonly property var variants: product && product.haveVariant && product.variants ? product.variants : []
        function openFor(id) {
            partnerId = id; product = null; variant = null; batch = null; offered = []; condition = "OTHER"; quantity.text = ""; refusal = ""
            loadingProducts = true; products = []
            open()
            page.ctl().loadAssigned(id)
        }
        function loadBatches() {
            offered = []; batch = null
            if (!product) return
            loadingBatches = true
            token = page.batches.loadAvailable(product.id, variant ? variant.id : null)
        }
        Connections {
            target: page.controller
            function onAssignedLoaded(pid, assigned) {
                if (String(pid) !== String(itemDialog.partnerId)) return
                itemDialog.products = assigned
                itemDialog.loadingProducts = false
            }
        }
        Connections {
            target: page.batches
            function onBatchesFor(token, rows) {
                if (token !== itemDialog.token) return
                itemDialog.offered = rows
                itemDialog.batch = rows.length > 0 ? rows[0] : null
                itemDialog.loadingBatches = false
            }
        }
        Column {
            width: parent.width; spacing: 10
            Text { textFormat: Text.PlainText; text: tt("mst_only_products_assigned_to_this_partner_are_s"); color: "grey" }
            BusyIndicator { visible: itemDialog.loadingProducts; running: visible }
            MilkDropdown { visible: !itemDialog.loadingProducts && itemDialog.products.length > 0; width: parent.width
                           label: tt("mst_product"); namePrefix: "returnItemProduct"
                           choices: itemDialog.products.map((p) => p.name || LocalString.tr("N/A", LocalString.revision))
                           current: itemDialog.product ? (itemDialog.product.name || LocalString.tr("N/A", LocalString.revision)) : ""
                           onChosen: (v) => { itemDialog.product = itemDialog.products.find((p) => (p.name || LocalString.tr("N/A", LocalString.revision)) === v) || null
                                              itemDialog.variant = null; itemDialog.refusal = ""; itemDialog.loadBatches() } }
            Text { textFormat: Text.PlainText; objectName: "returnItemStock"; visible: !!itemDialog.product && !!page.controller && page.ctl().partnerStockKnown
                   text: visible ? tt("mst_in_stock_with_partner").arg(MilkScreens.quantity(page.heldOf(itemDialog.product.id), "L", LocalString.revision)) : ""
                   color: "#616161"; font.pixelSize: 12 }
            Text { textFormat: Text.PlainText; visible: !itemDialog.loadingProducts && itemDialog.products.length === 0; width: parent.width; wrapMode: Text.Wrap
                   text: tt("mst_no_products_assigned_to_this_partner_ask_fac") }
            MilkDropdown { visible: itemDialog.variants.length > 0; width: parent.width; label: tt("mst_variant_optional"); namePrefix: "returnItemVariant"
                           choices: itemDialog.variants.map((v) => v.name || LocalString.tr("N/A", LocalString.revision))
                           current: itemDialog.variant ? (itemDialog.variant.name || LocalString.tr("N/A", LocalString.revision)) : ""
                           onChosen: (v) => { itemDialog.variant = itemDialog.variants.find((x) => (x.name || LocalString.tr("N/A", LocalString.revision)) === v) || null; itemDialog.loadBatches() } }
            BusyIndicator { visible: !!itemDialog.product && itemDialog.loadingBatches; running: visible }
            MilkDropdown { visible: !!itemDialog.product && !itemDialog.loadingBatches; width: parent.width; namePrefix: "returnItemBatch"
                           label: page.reason === "EXPIRY" ? tt("mst_batch_required_for_expiry") : tt("mst_batch_recommended")
                           readonly property var texts: itemDialog.offered.map((b) => (b.batchNumber || String(b.id)) + " (" + (Number(b.availableQuantity) || 0) + " " + MilkScreens.unitWord("L", LocalString.revision) + ")")
                           choices: texts
                           current: itemDialog.batch ? texts[itemDialog.offered.indexOf(itemDialog.batch)] || "" : ""
                           onChosen: (v) => itemDialog.batch = itemDialog.offered[texts.indexOf(v)] || null }
            MilkDropdown { width: parent.width; label: tt("mst_condition_2"); namePrefix: "returnItemCondition"
                           codes: true; choices: ["DAMAGED", "EXPIRED", "SPOILED", "OTHER"]; current: itemDialog.condition
                           onChosen: (v) => itemDialog.condition = v || "OTHER" }
            MyTextField { id: quantity; objectName: "returnItemQuantity"; numberRule: "quantity"; validatesUntouched: false; width: parent.width; name: tt("mst_quantity_requested"); keyboardType: "decimal"
                          suffixIcon: Component { Text { textFormat: Text.PlainText; text: MilkScreens.codeText("LITER", LocalString.revision); color: "grey" } } }
            Text { textFormat: Text.PlainText; objectName: "returnItemStockRefusal"; visible: itemDialog.refusal !== ""; text: itemDialog.refusal
                   color: "#E53935"; wrapMode: Text.Wrap; width: parent.width }
        }
        footer: DialogButtonBox {
            Button { text: tt("cancel_lbl"); flat: true; onClicked: itemDialog.close() }
            Button {
                objectName: "confirmReturnItem"; text: tt("mst_add"); flat: true
                onClicked: {
                    const d = itemDialog
                    if (!d.product) { Toasts.toastRequested(tt("mst_please_select_a_product")); return }
                    if (!quantity.validate()) return // the rule's words, under the field
                    const q = Number(quantity.text.trim())
                    if (page.reason === "EXPIRY" && !d.batch) { Toasts.toastRequested(tt("mst_batch_is_required_for_expiry_reason")); return }
                    const line = { productId: d.product.id, productName: d.product.name,
                        variantId: d.variant ? d.variant.id : null, variantName: d.variant ? d.variant.name : null,
                        batchId: d.batch ? d.batch.id : null, batchNumber: d.batch ? d.batch.batchNumber : null,
                        quantityRequested: q, unit: "LITER", condition: d.condition }
                    // Beyond the partner's stock (with the lines already on the form): said here, nothing added.
                    d.refusal = page.ctl().stockRefusal(page.lines.concat([line]))
                    if (d.refusal !== "") return
                    page.lines = page.lines.concat([line])
                    d.close()
                }
            }
        }
    }
}
