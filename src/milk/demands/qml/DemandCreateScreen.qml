import QtQuick
import QtQuick.Controls
import Kiravo

// Raises a partner's demand for a date and a shift from the partner's assigned products, or edits a
// CREATED demand (the "demandId" argument). The credit standing decides whether a payment mode is required.
MilkFormShell {
    id: page
    objectName: "demandCreateScreen"
    readonly property var args: Navigator.arguments
    readonly property string demandId: args && args.demandId !== undefined && args.demandId !== null ? String(args.demandId)
                                     : args && args.id !== undefined && args.id !== null ? String(args.id) : ""
    readonly property bool editing: demandId !== ""
    property var controller: MilkScreens.controller("initDemandBindings", "DemandController")
    property var partners: MilkScreens.controller("initDemandBindings", "PartnerController")
    readonly property var access: MilkScreens.access()
    readonly property var partnerRows: partners && partners.list ? partners.list.items : []

    property var partnerId: null
    property string date: Qt.formatDate(new Date(), "yyyy-MM-dd")
    property string shift: "MORNING"
    property string sourceType: "MANUAL"
    property string paymentMode: ""
    property var lines: []
    property bool filled: false          // edit mode: the form holds the demand of demandId
    property bool catalogueAwaited: false // edit mode: the loaded demand's partner catalogue is still loading
    property bool sheetAwaited: false     // Add Product read the partner's catalogue again: the sheet opens when it answers
    readonly property bool loadFailed: editing && !filled && controller && !controller.selected.isLoading
                                       && controller.selected.recordId === demandId && !controller.selected.loaded
    // The controller's catalogue is this partner's: its rows (keyed "<product>_<variant>") are the sheet's.
    readonly property bool catalogueOurs: !!controller && partnerId !== null && controller.cataloguePartner === Number(partnerId)
    readonly property int catalogueCount: catalogueOurs ? controller.catalogue.count : 0
    readonly property bool catalogueLoading: !!controller && controller.catalogueLoading
    readonly property var credit: controller ? controller.credit : ({})
    readonly property bool creditShown: !!credit.available && credit.partnerId === Number(partnerId)
    readonly property bool paymentRequired: !creditShown || credit.isCreditLimitExceeded || Number(credit.creditLimit) === 0
    // The payment block asks for a mode in amber only once the chosen partner's credit figures are in and say
    // so: no partner yet, or figures still on their way, is no exceeded limit.
    readonly property bool paymentAsked: creditShown && paymentRequired
    // (read from the controller itself: a reload of the same partner's catalogue prices the lines again)
    readonly property var estimate: controller && partnerId !== null && controller.cataloguePartner === Number(partnerId)
                                    ? controller.estimate(lines) : null

    title: editing ? t("mdm_edit") : t("mdm_create")
    saveLabel: editing ? t("mdm_update") : t("mdm_create")
    saveName: "saveDemand"
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    function code(c) { return MilkScreens.codeText(c, LocalString.revision) }

    function payIsCash() { const m = paymentMode.toUpperCase(); return m === "PAY_AT_CREATION" || m === "CASH" }
    function displayName(e) {
        const base = e.productName ? e.productName : t("mdm_product_n").arg(e.productId)
        return e.variantName ? base + " • " + e.variantName : base
    }
    function sameVariant(a, b) { return (a === null || a === undefined ? null : Number(a)) === (b === null || b === undefined ? null : Number(b)) }
    function entryOf(line) {
        const e = catalogueOurs ? controller.catalogueEntry(line.productId, line.variantId) : null
        return e && e.key ? e : null
    }
    function quantityText(q) { return q === null || q === undefined ? "0" : controller.plainNumber(Number(q)) }

    function choosePartner(id) {
        partnerId = id
        paymentMode = ""
        if (id !== null) {
            controller.openCatalogue(Number(id))
            controller.loadCredit(Number(id))
        }
    }
    function fill() {
        const d = controller ? controller.selected.record : null
        if (!d || d.id !== demandId) return
        partnerId = d.partnerId
        if (d.date) date = d.date
        if (d.shift) shift = d.shift
        notes.text = d.notes || ""
        // The payment choice starts at the demand's own mode; the source stays manual.
        paymentMode = d.paymentMode ? String(d.paymentMode) : ""
        lines = d.products ? d.products.slice() : []
        filled = true
        if (partnerId !== null) {
            catalogueAwaited = true
            controller.openCatalogue(Number(partnerId))
            catalogueAwaited = controller.catalogueLoading
            // The edit's payment choice follows this partner's own credit figures.
            controller.loadCredit(Number(partnerId))
        }
    }
    // Each Add Product reads the partner's assigned products again, so one assigned since the form opened is
    // offered; the sheet opens once they answer.
    function addProduct() {
        if (partnerId === null) { missing(t("mdm_err_partner_first")); return }
        if (catalogueLoading) { notify(t("mdm_wait_title"), t("mdm_loading_products"), "#323232"); return }
        sheetAwaited = true
        controller.openCatalogue(Number(partnerId))
        if (!controller.catalogueLoading) openSheetWhenRead()
    }
    function openSheetWhenRead() {
        if (!sheetAwaited || catalogueLoading) return
        sheetAwaited = false
        if (catalogueOurs && controller.catalogueFailed) { notify(t("mdm_catalogue_failed_title"), t("mdm_catalogue_failed"), "#E53935"); return }
        if (catalogueCount === 0) { notify(t("mdm_no_assigned_title"), t("mdm_no_assigned"), "#323232"); return }
        sheet.openFor(null, null, "", -1)
    }
    function editProduct(i) {
        if (partnerId === null || catalogueCount === 0) return
        const l = lines[i]
        const e = entryOf(l)
        sheet.openFor(e, Number(l.quantity) || 0, l.unit || (e && e.unit) || "KG", i)
    }
    function chosen(entry, quantity, unit, index) {
        const list = lines.slice()
        const pid = entry.productId
        const vid = entry.variantId
        const fresh = { productId: pid, productName: entry.productName || null, variantId: vid,
                        variantName: entry.variantName || null, quantity: quantity, unit: unit,
                        unitPrice: entry.price, requestedQuantity: null, approvedQuantity: null, lineTotal: null }
        if (index < 0) {
            const at = list.findIndex((l) => Number(l.productId) === Number(pid) && sameVariant(l.variantId, vid))
            if (at >= 0) {
                const old = list[at]
                list[at] = Object.assign({}, old, { quantity: (Number(old.quantity) || 0) + quantity, requestedQuantity: null })
            } else {
                list.push(fresh)
            }
        } else {
            list[index] = fresh
        }
        lines = list
        sheet.close()
    }

    Component.onCompleted: {
        if (!controller) return
        controller.forgetCredit()
        if (!controller.canViewAll() && controller.accessPartnerId() !== undefined) partnerId = controller.accessPartnerId()
        if (controller.canViewAll() && partners) partners.loadFirstPage()
        if (editing) {
            controller.open(demandId)
        } else if (partnerId !== null) {
            controller.openCatalogue(Number(partnerId))
            controller.loadCredit(Number(partnerId))
        }
    }
    Connections {
        target: page.controller ? page.controller.selected : null
        function onRecordChanged() { if (page.editing && !page.filled && page.controller.selected.loaded) page.fill() }
    }
    Connections {
        target: page.controller
        function onCatalogueChanged() {
            if (page.catalogueAwaited && !page.controller.catalogueLoading) page.catalogueAwaited = false
            if (page.sheetAwaited && !page.controller.catalogueLoading) Qt.callLater(page.openSheetWhenRead)
        }
        function onActionFinished(action, id, ok) { if ((action === "create" || action === "update") && id === (page.editing ? page.demandId : "")) page.finished(ok) }
        function onPaymentRequired() {
            page.finished(false)
            page.notify(page.t("mdm_pay_needed_title"), page.t("mdm_pay_needed_msg"), "#FFC107")
        }
    }

    validate: () => {
        if (page.editing && !page.filled) { page.missing(page.t("mdm_not_loaded")); return false }
        if (page.partnerId === null) { page.missing(page.t("mdm_err_partner")); return false }
        if (page.lines.length === 0) { page.missing(page.t("mdm_err_no_lines")); return false }
        if (!page.controller || page.controller.isSaving) return false
        return true
    }
    onSubmit: {
        const body = { partnerId: Number(page.partnerId), date: page.date, shift: page.shift, sourceType: page.sourceType,
                       notes: notes.text.trim() === "" ? null : notes.text.trim(), products: page.controller.lineBodies(page.lines) }
        // An edit always names its mode (null: credit), so a paid demand stays paid.
        if (page.paymentMode !== "") body.paymentMode = page.paymentMode
        else if (page.editing) body.paymentMode = null
        console.log("Demand body: " + JSON.stringify(body))
        page.controller.run(page.editing ? "update" : "create", page.editing ? page.demandId : "", body)
    }

    BusyIndicator { objectName: "demandFormLoading"; width: parent.width; height: 60; visible: page.editing && (!page.filled || page.catalogueAwaited) && !page.loadFailed; running: visible }
    Text { textFormat: Text.PlainText; objectName: "demandLoadFailed"; visible: page.loadFailed; width: parent.width; wrapMode: Text.Wrap
           text: page.t("mdm_not_loaded"); color: "#E53935"; font.pixelSize: 14 }

    CustomContainer {
        width: parent.width
        height: fields.height + 32
        radius: 12
        elevation: 1
        visible: !page.editing || (page.filled && !page.catalogueAwaited)
        Column {
            id: fields
            x: 16; y: 16
            width: parent.width - 32
            spacing: 12
            Text { textFormat: Text.PlainText; text: page.t("mdm_partner_req"); font.bold: true; font.pixelSize: 13 }
            KComboBox {
                id: partnerBox
                objectName: "demandPartner"
                width: parent.width
                // The partners read so far, and an entry that reads the next page while there is one.
                readonly property bool more: !!page.partners && !!page.partners.list && page.partners.list.hasMore
                model: page.partnerRows.concat(more ? [{ id: "__more", name: page.t("md_load_more_partners") }] : [])
                textRole: "name"
                delegate: ItemDelegate { required property var modelData; width: partnerBox.width
                                         objectName: "demandPartnerOption_" + modelData.id
                                         text: modelData.name || page.t("mdm_na"); font.italic: modelData.id === "__more" }
                function held() { return page.partnerRows.findIndex((p) => Number(p.id) === Number(page.partnerId)) }
                currentIndex: held()
                // A partner the list does not hold (a partner user's own, the list unread) shows by its name.
                displayText: currentIndex >= 0 && currentIndex < page.partnerRows.length ? (page.partnerRows[currentIndex].name || page.t("mdm_na"))
                           : page.partnerId === null ? page.t("mdm_select")
                           : (page.access && page.access.userAccess.partnerName) || page.t("mdm_partner_n").arg(page.partnerId)
                onActivated: (i) => {
                    if (i >= page.partnerRows.length) {
                        page.partners.list.fetchMore()
                        currentIndex = Qt.binding(() => held())
                        return
                    }
                    page.choosePartner(page.partnerRows[i].id)
                }
            }

            Text { textFormat: Text.PlainText; text: page.t("mdm_date_req"); font.bold: true; font.pixelSize: 13 }
            Row {
                spacing: 8
                Button { objectName: "demandDate"; text: "📅 " + MilkScreens.dateTime(page.date, LocalString.revision); onClicked: datePicker.open() }
                Button { objectName: "demandDateToday"; text: page.t("mdm_today"); onClicked: page.date = Qt.formatDate(new Date(), "yyyy-MM-dd") }
                Button { objectName: "demandDateTomorrow"; text: page.t("mdm_tomorrow")
                         onClicked: page.date = Qt.formatDate(new Date(Date.now() + 86400000), "yyyy-MM-dd") }
            }
            Text { textFormat: Text.PlainText; text: page.t("mdm_shift_req"); font.bold: true; font.pixelSize: 13 }
            MilkChoiceChips { width: parent.width; namePrefix: "demandShift_"; choices: ["MORNING", "EVENING"]; current: page.shift; labels: (c) => page.code(c)
                              onChosen: (v) => page.shift = v }

            Rectangle {
                objectName: "demandCredit"
                width: parent.width
                height: creditColumn.height + 20
                radius: 8
                readonly property color tone: !page.creditShown ? "#757575" : page.credit.isCreditLimitExceeded ? "#E53935"
                                             : page.credit.isNearCreditLimit ? "#FB8C00" : "#43A047"
                color: Qt.rgba(tone.r, tone.g, tone.b, 0.08)
                border.color: tone
                // Hidden until this partner's figures are in, and for a limit of 0.
                visible: page.creditShown && Number(page.credit.creditLimit) > 0
                Column {
                    id: creditColumn
                    x: 10; y: 10
                    width: parent.width - 20
                    spacing: 4
                    Text { textFormat: Text.PlainText; text: (page.creditShown ? (page.credit.isCreditLimitExceeded ? "⛔ " : page.credit.isNearCreditLimit ? "⚠ " : "✔ ") : "")
                                                           + page.t("mdm_credit_limit"); font.bold: true; color: parent.parent.tone }
                    Text { textFormat: Text.PlainText; objectName: "demandCreditUsed"; font.pixelSize: 13
                           text: page.creditShown ? page.t("mdm_used_n").arg(MilkScreens.money(page.credit.currentBalance)).arg(MilkScreens.money(page.credit.creditLimit)) : "" }
                    ProgressBar { visible: page.creditShown; width: parent.width; from: 0; to: 1
                                  value: page.creditShown ? Math.min(1, Number(page.credit.creditUsedPercentage) / 100) : 0 }
                    Text { textFormat: Text.PlainText; visible: page.creditShown; font.pixelSize: 12
                           text: page.creditShown ? Number(page.credit.creditUsedPercentage).toFixed(1) + "%" : "" }
                }
            }

            // A read of this partner's credit that brought no figures: said, with a retry (never a 0 limit).
            Row {
                objectName: "demandCreditFailed"
                width: parent.width
                spacing: 8
                visible: !page.creditShown && !!page.credit.failed && page.partnerId !== null
                         && page.credit.partnerId === Number(page.partnerId)
                Text { textFormat: Text.PlainText; objectName: "demandCreditFailedText"; anchors.verticalCenter: parent.verticalCenter
                       text: "⚠ " + page.t("mdm_credit_unavailable"); color: "#C62828"; font.pixelSize: 13 }
                Button { objectName: "demandCreditRetry"; text: page.t("retry"); onClicked: page.controller.loadCredit(Number(page.partnerId)) }
            }

            Rectangle {
                objectName: "demandPayment"
                width: parent.width
                height: payColumn.height + 20
                radius: 8
                color: page.paymentAsked ? "#FFF8E1" : "#F5F5F5"
                border.color: page.paymentAsked ? "#FFB300" : "#E0E0E0"
                Column {
                    id: payColumn
                    x: 10; y: 10
                    width: parent.width - 20
                    spacing: 6
                    Text { textFormat: Text.PlainText; text: page.t("mdm_partner_pays"); font.bold: true; font.pixelSize: 13 }
                    Text { textFormat: Text.PlainText; objectName: "demandPaymentNote"; width: parent.width; wrapMode: Text.Wrap; font.pixelSize: 12; color: "#616161"
                           text: page.paymentAsked ? page.t("mdm_pay_required")
                                                      : page.t("mdm_pay_optional") }
                    MilkChoiceChips {
                        width: parent.width
                        namePrefix: "demandPay_"
                        choices: ["CREDIT", "PAY_AT_CREATION", "PAY_AT_DISPATCH"]
                        labels: (c) => c === "CREDIT" ? page.t("mdm_pay_credit") : c === "PAY_AT_CREATION" ? page.t("mdm_pay_creation") : page.t("mdm_pay_dispatch")
                        current: page.payIsCash() ? "PAY_AT_CREATION" : page.paymentMode.toUpperCase() === "PAY_AT_DISPATCH" ? "PAY_AT_DISPATCH" : "CREDIT"
                        onChosen: (v) => {
                            if (v === "CREDIT") page.paymentMode = ""
                            else if (current === v) page.paymentMode = ""
                            else page.paymentMode = v
                        }
                    }
                }
            }

            Item {
                width: parent.width; height: 40
                Text { textFormat: Text.PlainText; text: page.t("mdm_products"); font.bold: true; font.pixelSize: 15; anchors.verticalCenter: parent.verticalCenter }
                CustomButtons { objectName: "demandAddProduct"; label: page.t("mdm_add_product"); buttonWidth: 160; anchors.right: parent.right
                                onTapped: page.addProduct() }
            }
            Rectangle {
                visible: page.lines.length > 0
                width: parent.width; height: totalsColumn.height + 16; radius: 8; color: "#E3F2FD"
                Column {
                    id: totalsColumn
                    x: 10; y: 8
                    Text { textFormat: Text.PlainText; objectName: "demandTotalQuantity"; text: LocalString.trFill("mdm_total_quantity_n", MilkScreens.load(page.lines, LocalString.revision), LocalString.revision); font.pixelSize: 13 }
                    Text { textFormat: Text.PlainText; objectName: "demandEstimatedTotal"; visible: page.estimate !== null && page.estimate !== undefined
                           text: page.t("mdm_estimated_n").arg(MilkScreens.money(page.estimate)); font.pixelSize: 13; font.bold: true }
                }
            }
            Repeater {
                model: page.lines
                delegate: Rectangle {
                    readonly property var l: modelData
                    objectName: "demandLine_" + index
                    width: fields.width; height: 56; radius: 8; border.color: "#E0E0E0"
                    Column {
                        x: 10; anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 110
                        Text { textFormat: Text.PlainText; text: l.productName || page.t("mdm_product_n").arg(l.productId); font.bold: true; font.pixelSize: 13
                               elide: Text.ElideRight; width: parent.width }
                        Text { textFormat: Text.PlainText; visible: !!l.variantName; text: page.t("mdm_variant_n").arg(l.variantName || ""); font.pixelSize: 11; color: "grey" }
                        Text { textFormat: Text.PlainText; font.pixelSize: 12
                               text: page.t("mdm_qty_line").arg(page.quantityText(l.quantity)).arg((l.unit ? MilkScreens.unitWord(l.unit, LocalString.revision) : ""))
                                     .arg(l.unitPrice === null || l.unitPrice === undefined ? "" : MilkScreens.money(l.unitPrice))
                                     .arg(MilkScreens.money((Number(l.unitPrice) || 0) * (Number(l.quantity) || 0))) }
                    }
                    Row {
                        anchors.right: parent.right; anchors.rightMargin: 6; anchors.verticalCenter: parent.verticalCenter
                        ToolButton { objectName: "demandLineEdit_" + index; text: "✎"; ToolTip.text: page.t("mdm_edit_short"); onClicked: page.editProduct(index) }
                        ToolButton { objectName: "demandLineRemove_" + index; text: "🗑"; ToolTip.text: page.t("remove"); palette.buttonText: "#E53935"
                                     onClicked: { const list = page.lines.slice(); list.splice(index, 1); page.lines = list } }
                    }
                }
            }
            MyTextField { id: notes; objectName: "demandNotes"; width: parent.width; name: page.t("mdm_notes"); maxLines: 3; minLines: 3 }
        }
    }

    Dialog {
        id: datePicker
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        CalendarPicker {
            firstDate: new Date(); lastDate: new Date(Date.now() + 30 * 86400000)
            selectedDate: new Date()
            onPicked: (d) => { page.date = Qt.formatDate(d, "yyyy-MM-dd"); datePicker.close() }
        }
    }

    Popup {
        id: sheet
        objectName: "demandCatalogueSheet"
        DialogFocus.firstField: true
        parent: Overlay.overlay
        modal: true
        width: parent ? parent.width : 600
        height: parent ? parent.height * 0.85 : 500
        y: parent ? parent.height - height : 0
        padding: 0
        property var selectedEntry: null
        property int editIndex: -1
        property string quantityError: ""
        property string unitError: ""
        // A new line's unit is the picked product's own until one is typed.
        property bool unitFollowsEntry: false
        background: Rectangle { color: "white"; radius: 16 }
        function openFor(entry, quantity, unit, index) {
            unitFollowsEntry = !unit
            selectedEntry = entry
            editIndex = index
            search.text = ""
            page.controller.catalogueSearch = ""
            quantity_.text = quantity === null || quantity === undefined ? "" : page.controller.plainNumber(quantity)
            unit_.text = unit || (entry && entry.unit) || "KG"
            quantityError = ""; unitError = ""
            open()
        }
        onSelectedEntryChanged: if (unitFollowsEntry && selectedEntry) unit_.text = selectedEntry.unit || "KG"
        readonly property var matches: page.catalogueOurs ? page.controller.catalogueMatches : null
        function submit() {
            if (!selectedEntry) { page.missing(page.t("mdm_err_product")); return }
            const t = quantity_.text.trim()
            // A text that is no figure: the rule's words under the field; empty or 0: the sheet's own.
            const quantityOk = quantity_.validate()
            quantityError = !quantityOk ? "" : t === "" ? page.t("mdm_err_qty_req") : Number(t) <= 0 ? page.t("mdm_err_qty_bad") : ""
            unitError = unit_.text.trim() === "" ? page.t("mdm_err_unit") : ""
            if (!quantityOk || quantityError !== "" || unitError !== "") return
            page.chosen(selectedEntry, Number(t), unit_.text.trim(), editIndex)
        }
        Column {
            anchors.fill: parent
            anchors.margins: 16
            spacing: 10
            Item {
                width: parent.width; height: 32
                Text { textFormat: Text.PlainText; text: sheet.editIndex >= 0 ? page.t("mdm_edit_product") : page.t("mdm_pick_product"); font.bold: true; font.pixelSize: 17 }
                ToolButton { objectName: "demandSheetClose"; anchors.right: parent.right; text: "✕"; onClicked: sheet.close() }
            }
            MyTextField { id: search; objectName: "demandSheetSearch"; width: parent.width; name: page.t("mdm_search"); hintText: page.t("mdm_search")
                          onTextChanged: if (page.controller) page.controller.catalogueSearch = text }
            Row {
                width: parent.width
                height: parent.height - 100
                spacing: 12
                Item {
                    width: sheet.selectedEntry ? (parent.width - 12) / 2 : parent.width
                    height: parent.height
                    Text { textFormat: Text.PlainText; visible: !sheet.matches || sheet.matches.count === 0; text: page.t("mdm_no_assigned_found"); color: "grey" }
                    ListView {
                        anchors.fill: parent
                        clip: true
                        spacing: 6
                        model: sheet.opened ? sheet.matches : null
                        delegate: Rectangle {
                            required property var record
                            readonly property var e: record
                            readonly property bool picked: !!sheet.selectedEntry && sheet.selectedEntry.key === e.key
                            objectName: "catalogueItem_" + e.key
                            width: ListView.view.width; height: 52; radius: 8
                            color: picked ? "#E3F2FD" : "white"; border.color: "#E0E0E0"
                            Column {
                                x: 10; anchors.verticalCenter: parent.verticalCenter
                                Text { textFormat: Text.PlainText; text: (picked ? "✔ " : "") + page.displayName(e); font.bold: picked; color: picked ? "#0E7CF4" : "#212529" }
                                Text {
                                    textFormat: Text.PlainText; font.pixelSize: 11; color: "grey"
                                    text: page.t("mdm_stock_received_n").arg(Number(e.stockQuantity).toFixed(2))
                                          + (e.haveVariant ? page.t("mdm_variants_n").arg(e.variantCount)
                                             : page.t("mdm_price_n").arg(e.price === null || e.price === undefined ? "—" : MilkScreens.money(e.price)))
                                }
                            }
                            MouseArea { anchors.fill: parent; onClicked: sheet.selectedEntry = e }
                        }
                    }
                }
                Column {
                    visible: !!sheet.selectedEntry
                    width: (parent.width - 12) / 2
                    spacing: 10
                    Text { textFormat: Text.PlainText; text: page.t("mdm_selected"); font.bold: true }
                    Text { textFormat: Text.PlainText; text: sheet.selectedEntry ? page.displayName(sheet.selectedEntry) : ""; width: parent.width; wrapMode: Text.Wrap }
                    MyTextField { id: quantity_; objectName: "demandSheetQuantity"; validatesUntouched: false
                                  validator: (t) => String(t).trim() === "" ? "" : NumberRules.error(t, shownName, "amountOrZero"); width: parent.width; name: page.t("mdm_quantity_req"); keyboardType: "decimal" }
                    Text { textFormat: Text.PlainText; visible: sheet.quantityError !== ""; text: sheet.quantityError; color: "#E53935"; font.pixelSize: 11 }
                    MyTextField { id: unit_; objectName: "demandSheetUnit"; width: parent.width; name: page.t("mdm_unit_req"); hintText: page.t("mdm_unit_hint")
                                  onEdited: sheet.unitFollowsEntry = false }
                    Text { textFormat: Text.PlainText; visible: sheet.unitError !== ""; text: sheet.unitError; color: "#E53935"; font.pixelSize: 11 }
                    CustomButtons { objectName: "demandSheetSubmit"; label: sheet.editIndex >= 0 ? page.t("mdm_update_line") : page.t("mdm_add_to_demand"); buttonWidth: parent.width
                                    onTapped: sheet.submit() }
                }
            }
        }
    }
}
