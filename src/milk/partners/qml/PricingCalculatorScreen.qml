import QtQuick
import QtQuick.Controls
import Kiravo

// What a partner pays for a product: partner, product (and variant), quantity in litres, shift and date go
// to the server, which answers the price with its source, the rule applied, the breakdown and the rules
// that applied. The last price calculated stays shown until another one succeeds.
Page {
    id: page
    objectName: "pricingCalculatorScreen"
    property var controller: MilkScreens.controller("initPricingBindings", "PricingController")
    property var partners: MilkScreens.controller("initPricingBindings", "PartnerController")
    property var inventory: Registry.get("InventoryController")
    readonly property var activePartners: partners && partners.list ? partners.list.items.filter((p) => p.status === "ACTIVE") : []
    // The matches of the typed text among the whole catalogue, read from the controller (never the whole list).
    property string productQuery: ""
    readonly property var products: controller && controller.catalogueSize >= 0 ? controller.productMatches(productQuery, 50) : []
    property var partnerId: null
    property var product: null
    property var variant: null
    property string shift: "MORNING"
    property string date: ""
    property var errors: ({})
    readonly property var variants: product && product.haveVariant === true ? (product.variants || []) : []
    readonly property bool calculating: !!controller && controller.isCalculating
    readonly property real price: controller ? controller.calculatedPrice : 0
    readonly property var metadata: controller ? controller.priceMetadata : ({})
    readonly property var breakdown: controller ? controller.priceBreakdown : null
    readonly property var ruleList: metadata && Array.isArray(metadata.ruleList) ? metadata.ruleList : []
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    function has(key) { return !!metadata && metadata[key] !== undefined }
    function shown(v) { return v === null || v === undefined ? "" : typeof v === "object" ? JSON.stringify(v) : String(v) }

    function check() {
        const e = {}
        if (partnerId === null) e.partner = t("mpr_err_partner")
        if (!product) e.product = t("mpr_err_product")
        const q = quantity.text
        if (q === "") e.quantity = t("mpr_err_quantity")
        else if (!MilkScreens.isNumber(q) || !(Number(q) > 0)) e.quantity = t("mpr_err_quantity_bad")
        errors = e
        return quantity.validate() && Object.keys(e).length === 0
    }
    function calculate() {
        if (!controller || calculating || !check()) return
        controller.run("calculate", "", { date: page.date, partnerId: page.partnerId, productId: page.product.id, shift: page.shift,
                                          variantId: page.variant ? page.variant.id : null, quantity: quantity.text })
    }

    Component.onCompleted: {
        date = Qt.formatDate(new Date(), "yyyy-MM-dd")
        Qt.callLater(() => {
            if (page.partners) page.partners.loadFirstPage()
            // The listing once, as it is now: the store database gives every other product.
            if (page.controller) page.controller.loadCatalogue(page.inventory ? page.inventory.productList : null)
            quantity.forceActiveFocus()
        })
    }

    header: MilkAppBar { title: page.t("mpr_calculator_title") }

    Flickable {
        anchors.fill: parent
        contentHeight: form.height + 40
        clip: true
        Column {
            id: form
            width: Math.min(page.width - 40, 640)
            x: (page.width - width) / 2; y: 20
            spacing: 10
            Text { textFormat: Text.PlainText; text: page.t("mpr_input_parameters"); font.bold: true; font.pixelSize: 16 }
            Text { textFormat: Text.PlainText; text: page.t("mpr_partner_req"); font.bold: true; font.pixelSize: 13 }
            KComboBox {
                objectName: "pricingCalcPartner"
                width: parent.width
                model: page.activePartners.map((p) => (p.name || LocalString.tr("N/A", LocalString.revision)) + " (" + (p.partnerType ? MilkScreens.codeText(p.partnerType, LocalString.revision) : LocalString.tr("N/A", LocalString.revision)) + ")")
                currentIndex: page.activePartners.findIndex((p) => Number(p.id) === Number(page.partnerId))
                displayText: currentIndex < 0 ? page.t("mpr_select") : currentText
                onActivated: (i) => page.partnerId = page.activePartners[i].id
            }
            Text { textFormat: Text.PlainText; objectName: "pricingCalcPartnerError"; visible: text !== ""; text: page.errors.partner || ""; color: "#E53935"; font.pixelSize: 12 }
            Text { textFormat: Text.PlainText; text: page.t("mpr_product_req"); font.bold: true; font.pixelSize: 13 }
            MyTextField {
                id: productSearch
                objectName: "pricingCalcProductSearch"
                width: parent.width
                hintText: page.t("mpr_search_product")
                onTextChanged: searchPause.restart()
                Timer { id: searchPause; interval: 250; onTriggered: page.productQuery = productSearch.text }
            }
            KComboBox {
                objectName: "pricingCalcProduct"
                width: parent.width
                model: page.products.map((p) => p.name || LocalString.tr("N/A", LocalString.revision))
                currentIndex: page.product ? page.products.findIndex((p) => Number(p.id) === Number(page.product.id)) : -1
                displayText: page.product ? (page.product.name || LocalString.tr("N/A", LocalString.revision)) : page.t("mpr_select")
                onActivated: (i) => { page.product = page.controller.catalogueProduct(page.products[i].id); page.variant = null }
            }
            Text { textFormat: Text.PlainText; objectName: "pricingCalcProductNone"; visible: !!page.controller && page.products.length === 0
                   text: page.t("mpr_no_products_found"); color: "grey"; font.pixelSize: 12 }
            Text { textFormat: Text.PlainText; objectName: "pricingCalcProductError"; visible: text !== ""; text: page.errors.product || ""; color: "#E53935"; font.pixelSize: 12 }
            Text { textFormat: Text.PlainText; visible: page.variants.length > 0; text: page.t("mpr_variant_opt"); font.bold: true; font.pixelSize: 13 }
            KComboBox {
                objectName: "pricingCalcVariant"
                visible: page.variants.length > 0
                width: parent.width
                model: page.variants.map((v) => v.name || LocalString.tr("N/A", LocalString.revision))
                currentIndex: page.variant ? page.variants.findIndex((v) => Number(v.id) === Number(page.variant.id)) : -1
                displayText: currentIndex < 0 ? page.t("mpr_select") : currentText
                onActivated: (i) => page.variant = page.variants[i]
            }
            Row {
                width: parent.width
                spacing: 8
                MyTextField { id: quantity; objectName: "pricingCalcQuantity"; numberRule: "quantity"; validatesUntouched: false; width: parent.width - litre.width - 8
                              name: page.t("mpr_quantity_req"); keyboardType: "decimal"; nextHandler: (text) => page.calculate() }
                Text { textFormat: Text.PlainText; id: litre; anchors.bottom: parent.bottom; anchors.bottomMargin: 12; text: page.t("mpr_liter"); color: "grey" }
            }
            Text { textFormat: Text.PlainText; objectName: "pricingCalcQuantityError"; visible: text !== ""; text: page.errors.quantity || ""; color: "#E53935"; font.pixelSize: 12 }
            Text { textFormat: Text.PlainText; text: page.t("mpr_shift_req"); font.bold: true; font.pixelSize: 13 }
            Row {
                spacing: 16
                Repeater {
                    model: ["MORNING", "EVENING"]
                    RadioButton { objectName: "pricingCalcShift_" + modelData; text: MilkScreens.codeText(modelData, LocalString.revision); checked: page.shift === modelData; onClicked: page.shift = modelData }
                }
            }
            PricingDateField { id: dateField; width: parent.width; label: page.t("mpr_date_req"); namePrefix: "pricingCalcDate"
                               text: page.date; onTextChanged: page.date = text; daysAhead: 365 }
            CustomButtons {
                objectName: "pricingCalculate"
                label: page.t("mpr_calculate_price")
                buttonWidth: form.width
                color: page.calculating ? "#9E9E9E" : "#0E7CF4"
                onTapped: page.calculate()
            }
            BusyIndicator { visible: page.calculating; running: visible; anchors.horizontalCenter: parent.horizontalCenter }
            Rectangle {
                objectName: "pricingResult"
                visible: !page.calculating && page.price > 0
                width: parent.width; height: resultColumn.height + 24; radius: 10
                color: "#E8F5E9"; border.color: "#A5D6A7"
                Column {
                    id: resultColumn
                    x: 12; y: 12
                    width: parent.width - 24
                    spacing: 6
                    Text { textFormat: Text.PlainText; text: page.t("mpr_calculated_price"); font.bold: true; font.pixelSize: 15 }
                    Text { textFormat: Text.PlainText; objectName: "pricingResultPrice"; anchors.horizontalCenter: parent.horizontalCenter
                           text: "₹" + page.price.toFixed(2); font.pixelSize: 32; font.bold: true; color: "#2E7D32" }
                    Rectangle { visible: Object.keys(page.metadata || {}).length > 0; width: parent.width; height: 1; color: "#A5D6A7" }
                    Text { textFormat: Text.PlainText; visible: Object.keys(page.metadata || {}).length > 0; text: page.t("mpr_pricing_details"); font.bold: true; font.pixelSize: 14 }
                    Repeater {
                        model: [["priceSource", "mpr_price_source"], ["appliedRuleId", "mpr_applied_rule"]]
                        Item {
                            visible: page.has(modelData[0])
                            width: resultColumn.width; height: visible ? metaValue.height : 0
                            Text { textFormat: Text.PlainText; text: page.t(modelData[1]); font.pixelSize: 13 }
                            Text { textFormat: Text.PlainText; id: metaValue; objectName: "pricingResult_" + modelData[0]; anchors.right: parent.right
                                   text: page.shown(page.metadata[modelData[0]]); font.pixelSize: 12 }
                        }
                    }
                    Text { textFormat: Text.PlainText; visible: page.has("calculation"); text: page.t("mpr_breakdown"); font.bold: true; font.pixelSize: 14 }
                    Repeater {
                        model: page.breakdown
                        Item {
                            required property var record
                            required property int index
                            readonly property var modelData: record
                            width: resultColumn.width; height: breakdownValue.height
                            Text { textFormat: Text.PlainText; objectName: "pricingBreakdownLabel_" + index; text: modelData.label; font.pixelSize: 13 }
                            Text { textFormat: Text.PlainText; id: breakdownValue; objectName: "pricingBreakdown_" + modelData.label; anchors.right: parent.right
                                   text: modelData.value; font.pixelSize: 12 }
                        }
                    }
                    Text { textFormat: Text.PlainText; visible: page.has("ruleList"); text: page.t("mpr_applicable_rules"); font.bold: true; font.pixelSize: 14 }
                    Repeater {
                        model: page.ruleList
                        Text { textFormat: Text.PlainText; objectName: "pricingApplicable_" + index; leftPadding: 12; width: resultColumn.width
                               wrapMode: Text.Wrap; text: "- " + page.shown(modelData); font.pixelSize: 12 }
                    }
                }
            }
        }
    }
}
