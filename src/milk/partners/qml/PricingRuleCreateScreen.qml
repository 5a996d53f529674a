import QtQuick
import QtQuick.Controls
import Kiravo

// Creates a rule in a plan (the plan id as the argument) or edits one ({planId, ruleId}): the rule type with
// the partner, partner type, shift or minimum quantity it asks for, the product (all products when none) and
// variant, priority, price, price type, status and validity. A rule whose product the listing does not hold
// keeps its product until the user picks another. An edit saves only once its rule has loaded.
MilkFormShell {
    id: page
    objectName: "pricingRuleCreateScreen"
    property var controller: MilkScreens.controller("initPricingBindings", "PricingController")
    property var partners: MilkScreens.controller("initPricingBindings", "PartnerController")
    property var inventory: Registry.get("InventoryController")
    readonly property var activePartners: partners && partners.list ? partners.list.items.filter((p) => p.status === "ACTIVE") : []
    property string planId: ""
    property string ruleId: ""
    readonly property bool editing: ruleId !== ""
    property bool loaded: false
    property string ruleType: "BASE"
    property string priceType: "ABSOLUTE"
    property string status: "ACTIVE"
    property var partnerId: null
    property string partnerType: ""
    property string shift: ""
    // The product: the picked record when the listing holds it, else only its id and name (a loaded rule's).
    property var product: null
    property var productId: null
    property string productName: ""
    property var variantId: null
    property var errors: ({})
    property var sheet: null
    readonly property var ruleTypes: ["PARTNER_SPECIFIC", "PARTNER_TYPE", "SHIFT", "VOLUME", "BASE"]
    readonly property var variants: product && product.haveVariant === true ? (product.variants || []) : []
    function t(key) { return LocalString.tr(key, LocalString.revision) }

    title: editing ? t("mpr_edit_rule") : t("mpr_create_rule")
    saveLabel: editing ? t("mpr_update_rule_button") : t("mpr_create_rule_button")
    saveName: "savePricingRule"
    firstField: priority

    function whole(text) { return /^\s*[0-9]+\s*$/.test(text) ? parseInt(text, 10) : NaN }
    function chooseType(v) {
        ruleType = v || "BASE"
        partnerId = null; partnerType = ""; shift = ""; minQuantity.text = ""
    }
    function productById(id) {
        const list = inventory ? inventory.productList : null
        for (let i = 0; list && i < list.count; ++i) if (Number(list.get(i).id) === Number(id)) return list.get(i)
        return null
    }
    function fill(rule) {
        const p = rule.productId !== null && rule.productId !== undefined ? productById(rule.productId) : null
        ruleType = rule.ruleType || "BASE"
        priceType = rule.priceType || "ABSOLUTE"
        status = rule.status || "ACTIVE"
        priority.text = String(rule.priority === null || rule.priority === undefined ? 5 : rule.priority)
        price.text = MilkScreens.realText(rule.price === null || rule.price === undefined ? 0 : Number(rule.price))
        product = p
        productId = rule.productId === undefined ? null : rule.productId
        productName = p ? (p.name || LocalString.tr("N/A", LocalString.revision)) : (rule.productName || (productId !== null ? "#" + productId : ""))
        variantId = null
        if (p && p.haveVariant === true && rule.variantId !== null && rule.variantId !== undefined)
            for (const v of (p.variants || [])) if (Number(v.id) === Number(rule.variantId)) variantId = v.id
        if (!p && rule.variantId !== null && rule.variantId !== undefined) variantId = rule.variantId
        partnerId = rule.partnerId === undefined ? null : rule.partnerId
        partnerType = rule.partnerType || ""
        shift = rule.shift || ""
        minQuantity.text = rule.minQuantity === null || rule.minQuantity === undefined ? "" : MilkScreens.realText(Number(rule.minQuantity))
        if (rule.validFrom) validFrom.text = rule.validFrom
        validTo.text = rule.validTo || ""
        loaded = true
    }
    function pickProduct() {
        dialogs.showTavoBottomSheetWithOutScroll(pickerSheet, {}).then((p) => {
            page.sheet = null
            page.product = p || null
            page.productId = p ? p.id : null
            page.productName = p ? (p.name || LocalString.tr("N/A", LocalString.revision)) : ""
            page.variantId = null
        })
        sheet = dialogs.lastOpened
    }
    function check() {
        const e = {}
        const pr = priority.text
        if (pr === "") e.priority = t("mpr_err_priority")
        else if (isNaN(whole(pr)) || whole(pr) < 1) e.priority = t("mpr_err_priority_bad")
        if (ruleType === "PARTNER_SPECIFIC" && (partnerId === null || partnerId === undefined)) e.partner = t("mpr_err_partner")
        if (ruleType === "PARTNER_TYPE" && partnerType === "") e.partnerType = t("mpr_err_partner_type")
        if (ruleType === "VOLUME") {
            const q = minQuantity.text
            if (q === "") e.minQuantity = t("mpr_err_min_quantity")
            else if (!MilkScreens.isNumber(q) || !(Number(q) > 0)) e.minQuantity = t("mpr_err_quantity_bad")
        }
        const v = price.text
        if (v === "") e.price = t("mpr_err_price")
        else if (!MilkScreens.isNumber(v) || Number(v) < 0) e.price = t("mpr_err_price_bad")
        validFrom.error = validFrom.text === "" ? t("mpr_err_valid_from") : ""
        errors = e
        const figures = [priority, price].concat(ruleType === "VOLUME" ? [minQuantity] : []).map((f) => f.validate()).every((ok) => ok)
        return Object.keys(e).length === 0 && validFrom.error === "" && figures
    }

    UtilsWidget { id: dialogs }
    Component {
        id: pickerSheet
        PagedProductPickerSheet { showAllOption: true; selectedProduct: page.product }
    }
    Connections {
        target: page.controller
        function onActionFinished(action, id, ok) { if (action === (page.editing ? "updateRule" : "createRule")) page.finished(ok) }
        function onRuleLoaded(planId, ruleId, rule) { if (planId === page.planId && ruleId === page.ruleId) page.fill(rule) }
    }
    Component.onCompleted: {
        const a = Navigator.arguments
        if (a !== null && typeof a === "object") {
            planId = a.planId === undefined || a.planId === null ? "" : String(a.planId)
            ruleId = a.ruleId === undefined || a.ruleId === null ? "" : String(a.ruleId)
        } else {
            planId = a === undefined || a === null ? "" : String(a)
        }
        validFrom.text = Qt.formatDate(new Date(), "yyyy-MM-dd")
        priority.text = "5"
        Qt.callLater(() => {
            if (page.partners) page.partners.loadFirstPage()
            if (page.inventory && page.inventory.productList.count === 0) page.inventory.refreshProducts(false)
            if (page.editing && page.controller) page.controller.loadRule(page.planId, page.ruleId)
        })
    }
    Component.onDestruction: if (sheet) sheet.closeWith(undefined)

    validate: () => {
        if (!page.controller || page.controller.isSaving) return false
        if (!page.check()) return false
        if (page.editing && !page.loaded) { page.missing(page.t("mpr_err_rule_not_loaded")); return false }
        return true
    }
    onSubmit: {
        const form = { planId: page.planId, ruleType: page.ruleType, priority: priority.text, price: price.text,
                       priceType: page.priceType, status: page.status, validFrom: validFrom.text, validTo: validTo.text,
                       productId: page.productId, variantId: page.variantId, partnerId: page.partnerId,
                       partnerType: page.partnerType, shift: page.shift, minQuantity: minQuantity.text }
        page.controller.run(page.editing ? "updateRule" : "createRule", page.ruleId, form)
    }

    Text { textFormat: Text.PlainText; text: page.t("mpr_rule_type_req"); font.bold: true; font.pixelSize: 13 }
    KComboBox {
        objectName: "pricingRuleType"
        width: parent.width
        model: page.ruleTypes.map((c) => MilkScreens.codeText(c, LocalString.revision).replace(/_/g, " "))
        currentIndex: page.ruleTypes.indexOf(page.ruleType)
        onActivated: (i) => page.chooseType(page.ruleTypes[i])
    }
    MyTextField { id: priority; objectName: "pricingRulePriority"; numberRule: "wholeQuantity"; validatesUntouched: false; width: parent.width; name: page.t("mpr_priority_req")
                  hintText: "1-10"; keyboardType: "number" }
    Text { textFormat: Text.PlainText; objectName: "pricingRulePriorityError"; visible: text !== ""; text: page.errors.priority || ""; color: "#E53935"; font.pixelSize: 12 }
    Text { textFormat: Text.PlainText; text: page.t("mpr_product_opt"); font.bold: true; font.pixelSize: 13 }
    Button {
        objectName: "pricingRuleProduct"
        width: parent.width
        text: page.t("mpr_product") + ":  " + (page.productId !== null && page.productId !== undefined ? page.productName : page.t("mpr_all_products"))
        onClicked: page.pickProduct()
    }
    Text { textFormat: Text.PlainText; visible: page.variants.length > 0; text: page.t("mpr_variant_opt"); font.bold: true; font.pixelSize: 13 }
    KComboBox {
        objectName: "pricingRuleVariant"
        visible: page.variants.length > 0
        width: parent.width
        model: [page.t("mpr_all_variants")].concat(page.variants.map((v) => v.name || LocalString.tr("N/A", LocalString.revision)))
        currentIndex: page.variantId === null ? 0 : page.variants.findIndex((v) => Number(v.id) === Number(page.variantId)) + 1
        onActivated: (i) => page.variantId = i === 0 ? null : page.variants[i - 1].id
    }
    Text { textFormat: Text.PlainText; visible: page.ruleType === "PARTNER_SPECIFIC"; text: page.t("mpr_partner_req"); font.bold: true; font.pixelSize: 13 }
    KComboBox {
        objectName: "pricingRulePartner"
        visible: page.ruleType === "PARTNER_SPECIFIC"
        width: parent.width
        model: page.activePartners.map((p) => (p.name || LocalString.tr("N/A", LocalString.revision)) + " (" + (p.partnerType ? MilkScreens.codeText(p.partnerType, LocalString.revision) : LocalString.tr("N/A", LocalString.revision)) + ")")
        currentIndex: page.activePartners.findIndex((p) => Number(p.id) === Number(page.partnerId))
        displayText: currentIndex < 0 ? page.t("mpr_select") : currentText
        onActivated: (i) => page.partnerId = page.activePartners[i].id
    }
    Text { textFormat: Text.PlainText; objectName: "pricingRulePartnerError"; visible: text !== ""; text: page.errors.partner || ""; color: "#E53935"; font.pixelSize: 12 }
    MilkDropdown { visible: page.ruleType === "PARTNER_TYPE"; width: parent.width; label: page.t("mpr_partner_type_req"); namePrefix: "pricingRulePartnerType"
                   codes: true; choices: ["DISTRIBUTOR", "BOOTH", "AGENT"]; current: page.partnerType; onChosen: (v) => page.partnerType = v }
    Text { textFormat: Text.PlainText; objectName: "pricingRulePartnerTypeError"; visible: text !== ""; text: page.errors.partnerType || ""; color: "#E53935"; font.pixelSize: 12 }
    Text { textFormat: Text.PlainText; visible: page.ruleType === "SHIFT"; text: page.t("mpr_shift_req"); font.bold: true; font.pixelSize: 13 }
    Row {
        visible: page.ruleType === "SHIFT"
        spacing: 16
        Repeater {
            model: ["MORNING", "EVENING"]
            RadioButton { objectName: "pricingRuleShift_" + modelData; text: modelData; checked: page.shift === modelData; onClicked: page.shift = modelData }
        }
    }
    MyTextField { id: minQuantity; objectName: "pricingRuleMinQuantity"; numberRule: "quantity"; validatesUntouched: false; visible: page.ruleType === "VOLUME"; width: parent.width
                  name: page.t("mpr_min_quantity_req"); keyboardType: "decimal" }
    Text { textFormat: Text.PlainText; objectName: "pricingRuleMinQuantityError"; visible: text !== ""; text: page.errors.minQuantity || ""; color: "#E53935"; font.pixelSize: 12 }
    MyTextField { id: price; objectName: "pricingRulePrice"; numberRule: "amountOrZero"; validatesUntouched: false; width: parent.width; name: page.t("mpr_price_req")
                  hintText: page.t("mpr_price_hint"); keyboardType: "decimal" }
    Text { textFormat: Text.PlainText; objectName: "pricingRulePriceError"; visible: text !== ""; text: page.errors.price || ""; color: "#E53935"; font.pixelSize: 12 }
    Text { textFormat: Text.PlainText; text: page.t("mpr_price_type_req"); font.bold: true; font.pixelSize: 13 }
    Row {
        spacing: 24
        Repeater {
            model: [["ABSOLUTE", "mpr_fixed_price"], ["PERCENTAGE", "mpr_discount_percent"]]
            Row {
                spacing: 2
                RadioButton { objectName: "pricingRulePriceType_" + modelData[0]; text: MilkScreens.codeText(modelData[0], LocalString.revision)
                              checked: page.priceType === modelData[0]; onClicked: page.priceType = modelData[0] }
                Text { textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter; text: page.t(modelData[1]); color: "grey"; font.pixelSize: 12 }
            }
        }
    }
    MilkDropdown { width: parent.width; label: page.t("mpr_status_req"); namePrefix: "pricingRuleStatus"
                   codes: true; choices: ["ACTIVE", "INACTIVE"]; current: page.status; onChosen: (v) => page.status = v || "ACTIVE" }
    PricingDateField { id: validFrom; width: parent.width; label: page.t("mpr_valid_from_req"); namePrefix: "pricingRuleValidFrom" }
    PricingDateField { id: validTo; width: parent.width; label: page.t("mpr_valid_to_opt"); namePrefix: "pricingRuleValidTo"
                       placeholder: page.t("mpr_select_date"); openAt: validFrom.text }
}
