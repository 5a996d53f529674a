import QtQuick
import QtQuick.Controls
import Kiravo

// One pricing plan (the plan id as the argument): its information and its rules by priority, each with its
// price and an edit button. Only the plan of this id shows; while it loads, or when its load failed, no
// other plan takes its place.
Page {
    id: page
    objectName: "pricingPlanDetailScreen"
    property string planId: ""
    property var controller: MilkScreens.controller("initPricingBindings", "PricingController")
    readonly property var slot: controller ? controller.selected : null
    readonly property bool holds: !!slot && slot.recordId === planId && planId !== "" && slot.loaded
    readonly property var plan: holds ? slot.record : ({})
    // Re-read whenever the held record changes (a reload after a rule save).
    readonly property var rules: holds && controller && plan ? controller.pricingRules : null
    readonly property int ruleCount: rules ? rules.count : 0
    readonly property bool loading: !!slot && slot.isLoading
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    function day(text) {
        const d = text ? new Date(String(text).length === 10 ? text + "T00:00:00" : text) : null
        return d && !isNaN(d.getTime()) ? DateTimeUtils.shownDate(d, "dd MMM yyyy", LocalString.revision) : String(text || "")
    }
    readonly property var typeKeys: ({ "PARTNER_SPECIFIC": "mpr_type_partner_specific", "PARTNER_TYPE": "mpr_type_partner_type",
                                       "SHIFT": "mpr_type_shift", "VOLUME": "mpr_type_volume", "BASE": "mpr_type_base" })
    function realText(v) { return MilkScreens.realText(Number(v)) }
    function addRule() { Navigator.toNamed("/milkDistribution/pricing/rules/create", page.planId, false) }
    readonly property var infoRows: [
        ["Plan Name", "mpr_row_plan_name", true],
        ["Description", "mpr_row_description", !!plan.description],
        ["Status", "mpr_row_status", true],
        ["Valid From", "mpr_row_valid_from", !!plan.validFrom],
        ["Valid To", "mpr_row_valid_to", !!plan.validTo],
        ["Rules Count", "mpr_row_rules_count", true]
    ]
    function infoValue(label) {
        switch (label) {
        case "Plan Name": return plan.planName || LocalString.tr("N/A", LocalString.revision)
        case "Description": return plan.description || ""
        case "Status": return plan.status || LocalString.tr("N/A", LocalString.revision)
        case "Valid From": return day(plan.validFrom)
        case "Valid To": return day(plan.validTo)
        default: return String(plan.rules ? plan.rules.length : 0)
        }
    }

    Component.onCompleted: {
        const a = Navigator.arguments
        planId = a === undefined || a === null || typeof a === "object" ? "" : String(a)
        Qt.callLater(() => { if (page.controller) page.controller.openPlan(page.planId) })
    }

    header: MilkAppBar {
        title: page.t("mpr_detail_title")
        ToolButton { objectName: "pricingPlanEdit"; text: "✎"; font.pixelSize: 18; readonly property string tip: page.t("mpr_edit_plan_tip"); ToolTip.visible: hovered; ToolTip.text: tip
                     onClicked: Navigator.toNamed("/milkDistribution/pricing/plans/create", page.planId, false) }
        ToolButton { objectName: "pricingPlanAddRule"; text: "+"; font.pixelSize: 20; ToolTip.visible: hovered; ToolTip.text: page.t("mpr_add_rule")
                     onClicked: page.addRule() }
        Item { width: 15; height: 1 }
    }

    BusyIndicator { anchors.centerIn: parent; running: page.loading && !page.holds; visible: running }
    // A read that brought no plan says so, with a Retry that reads it again.
    Column {
        anchors.centerIn: parent
        spacing: 12
        visible: !page.loading && !page.holds
        Text { textFormat: Text.PlainText; objectName: "pricingPlanMissing"; anchors.horizontalCenter: parent.horizontalCenter
               text: page.t("mpr_plan_not_found"); color: "grey"; font.pixelSize: 15 }
        Button { objectName: "pricingPlanRetry"; anchors.horizontalCenter: parent.horizontalCenter; visible: page.planId !== ""
                 text: page.t("retry"); onClicked: if (page.controller) page.controller.openPlan(page.planId) }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: body.height + 24
        clip: true
        visible: page.holds
        Column {
            id: body
            x: 12; y: 12
            width: parent.width - 24
            spacing: 12
            Rectangle {
                width: parent.width; height: infoColumn.height + 24; radius: 8; border.color: "#E0E0E0"
                Column {
                    id: infoColumn
                    x: 12; y: 12
                    width: parent.width - 24
                    spacing: 6
                    Text { textFormat: Text.PlainText; text: page.t("mpr_plan_information"); font.bold: true; font.pixelSize: 16 }
                    Repeater {
                        model: page.infoRows
                        Item {
                            visible: modelData[2]
                            width: infoColumn.width; height: visible ? rowValue.height : 0
                            Text { textFormat: Text.PlainText; text: page.t(modelData[1]); color: "grey"; font.pixelSize: 13 }
                            Text { textFormat: Text.PlainText; id: rowValue; objectName: "pricingPlanField_" + modelData[0]; anchors.right: parent.right
                                   width: parent.width * 0.6; horizontalAlignment: Text.AlignRight; wrapMode: Text.Wrap
                                   text: page.infoValue(modelData[0]); font.pixelSize: 13; font.bold: true }
                        }
                    }
                }
            }
            Rectangle {
                width: parent.width; height: rulesColumn.height + 24; radius: 8; border.color: "#E0E0E0"
                Column {
                    id: rulesColumn
                    x: 12; y: 12
                    width: parent.width - 24
                    spacing: 8
                    Item {
                        visible: page.ruleCount > 0
                        width: parent.width; height: visible ? 24 : 0
                        Text { textFormat: Text.PlainText; text: page.t("mpr_pricing_rules"); font.bold: true; font.pixelSize: 16 }
                        Text { textFormat: Text.PlainText; anchors.right: parent.right; text: page.t("mpr_priority_note"); color: "grey"; font.pixelSize: 11 }
                    }
                    Column {
                        visible: page.ruleCount === 0
                        width: parent.width
                        spacing: 10
                        Text { textFormat: Text.PlainText; objectName: "pricingRulesEmpty"; text: page.t("mpr_no_rules"); color: "grey"
                               font.pixelSize: 14; anchors.horizontalCenter: parent.horizontalCenter }
                        CustomButtons { objectName: "pricingRulesAdd"; label: page.t("mpr_add_rule"); buttonWidth: 160
                                        anchors.horizontalCenter: parent.horizontalCenter; onTapped: page.addRule() }
                    }
                    Repeater {
                        model: page.rules
                        delegate: Rectangle {
                            required property var record
                            required property int index
                            readonly property var r: record
                            objectName: "pricingRule_" + index
                            width: rulesColumn.width; height: Math.max(ruleLeft.height, ruleRight.height) + 24 + editButton.height
                            radius: 8; color: "#FAFAFA"; border.color: "#EEEEEE"
                            Column {
                                id: ruleLeft
                                x: 10; y: 10
                                width: parent.width * 0.6
                                spacing: 2
                                Text { textFormat: Text.PlainText; objectName: "pricingRuleType_" + index; font.bold: true; font.pixelSize: 14
                                       text: page.typeKeys[r.ruleType] ? page.t(page.typeKeys[r.ruleType]) : (r.ruleType || LocalString.tr("N/A", LocalString.revision)) }
                                Text { textFormat: Text.PlainText; text: page.t("mpr_priority_n").arg(r.priority === null || r.priority === undefined ? 0 : r.priority); font.pixelSize: 12 }
                                Text { textFormat: Text.PlainText; objectName: "pricingRuleProduct_" + index; visible: !!r.productName; text: page.t("mpr_product_n").arg((r.productName || "") + (r.variantName ? " • " + r.variantName : "")); font.pixelSize: 12 }
                                Text { textFormat: Text.PlainText; objectName: "pricingRulePartner_" + index; visible: !!r.partnerName; text: page.t("mpr_partner_n").arg(r.partnerName || ""); font.pixelSize: 12 }
                                Text { textFormat: Text.PlainText; visible: !!r.partnerType; text: page.t("mpr_partner_type_n").arg(MilkScreens.codeText(r.partnerType || "", LocalString.revision)); font.pixelSize: 12 }
                                Text { textFormat: Text.PlainText; visible: !!r.shift; text: page.t("mpr_shift_n").arg(MilkScreens.codeText(r.shift || "", LocalString.revision)); font.pixelSize: 12 }
                                Text { textFormat: Text.PlainText; objectName: "pricingRuleMin_" + index; visible: r.minQuantity !== null && r.minQuantity !== undefined
                                       text: page.t("mpr_min_quantity_n").arg(page.realText(r.minQuantity)); font.pixelSize: 12 }
                            }
                            Column {
                                id: ruleRight
                                anchors.right: parent.right; anchors.rightMargin: 10; y: 10
                                spacing: 4
                                MilkChip { anchors.right: parent.right; text: r.status ? MilkScreens.codeText(r.status, LocalString.revision) : LocalString.tr("N/A", LocalString.revision); tone: r.status === "ACTIVE" ? "#43A047" : "#9E9E9E" }
                                Text { textFormat: Text.PlainText; objectName: "pricingRulePrice_" + index; anchors.right: parent.right
                                       text: "₹" + (Number(r.price) || 0).toFixed(2); font.pixelSize: 20; font.bold: true; color: "#2E7D32" }
                                Text { textFormat: Text.PlainText; anchors.right: parent.right; visible: !!r.priceType; font.pixelSize: 11; color: "grey"
                                       text: r.priceType === "ABSOLUTE" ? page.t("mpr_absolute") : page.t("mpr_percentage") }
                            }
                            Button {
                                id: editButton
                                objectName: "pricingRuleEdit_" + index
                                anchors.right: parent.right; anchors.rightMargin: 6; anchors.bottom: parent.bottom; anchors.bottomMargin: 4
                                flat: true; text: page.t("mpr_edit")
                                onClicked: Navigator.toNamed("/milkDistribution/pricing/rules/edit", { ruleId: String(r.id), planId: page.planId }, false)
                            }
                        }
                    }
                }
            }
        }
    }
}
