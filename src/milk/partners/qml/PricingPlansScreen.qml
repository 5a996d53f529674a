import QtQuick
import QtQuick.Controls
import Kiravo

// The factory's pricing plans as cards (name, description, rule count, validity, status); a card opens the
// plan, "+" the plan form, the calculator button the price calculator.
Page {
    id: page
    objectName: "pricingPlansScreen"
    property var controller: MilkScreens.controller("initPricingBindings", "PricingController")
    readonly property var plans: controller ? controller.pricingPlans : null
    readonly property int planCount: plans ? plans.count : 0
    readonly property bool loading: !!controller && controller.isLoading
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    function day(text) {
        const d = text ? new Date(String(text).length === 10 ? text + "T00:00:00" : text) : null
        return d && !isNaN(d.getTime()) ? DateTimeUtils.shownDate(d, "dd MMM yyyy", LocalString.revision) : String(text || "")
    }
    function openCreate() { Navigator.toNamed("/milkDistribution/pricing/plans/create", undefined, false) }

    Component.onCompleted: Qt.callLater(() => { if (page.controller) page.controller.reload() })

    header: MilkAppBar {
        title: page.t("mpr_plans_title")
        showBack: false
        ToolButton { objectName: "pricingCalculatorButton"; text: "₹ " + page.t("mpr_calculator"); ToolTip.text: page.t("mpr_calculator")
                     onClicked: Navigator.toNamed("/milkDistribution/pricing/calculator", undefined, false) }
        MilkRefreshButton { onRefresh: if (page.controller) page.controller.reload() }
        RoundButton { objectName: "addPricingPlanButton"; text: "+"; font.pixelSize: 18; onClicked: page.openCreate() }
        Item { width: 15; height: 1 }
    }

    BusyIndicator { anchors.centerIn: parent; running: page.loading && page.planCount === 0; visible: running }
    Column {
        anchors.centerIn: parent
        spacing: 12
        visible: !page.loading && page.planCount === 0
        Text { textFormat: Text.PlainText; text: "₹"; font.pixelSize: 56; color: "#BDBDBD"; anchors.horizontalCenter: parent.horizontalCenter }
        Text { textFormat: Text.PlainText; objectName: "pricingPlansEmpty"; text: page.t("mpr_no_plans"); color: "grey"; font.pixelSize: 15
               anchors.horizontalCenter: parent.horizontalCenter }
        CustomButtons { objectName: "pricingPlansCreate"; label: page.t("mpr_create_plan"); buttonWidth: 200
                        anchors.horizontalCenter: parent.horizontalCenter; onTapped: page.openCreate() }
    }
    ListView {
        id: list
        // Pulled down past its top: refreshed.
        onDragEnded: if (contentY < originY - 80) if (page.controller) page.controller.reload()
        objectName: "pricingPlansList"
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8
        clip: true
        visible: page.planCount > 0
        model: page.plans
        footer: Item {
            width: list.width
            height: calcCard.height + 16
            Rectangle {
                id: calcCard
                y: 16
                width: parent.width; height: calcColumn.height + 24; radius: 8
                color: "#F1F8E9"; border.color: "#C5E1A5"
                Column {
                    id: calcColumn
                    x: 12; y: 12
                    width: parent.width - 24
                    spacing: 8
                    Text { textFormat: Text.PlainText; text: page.t("mpr_calculator_hint"); font.pixelSize: 13; color: "#33691E"
                           width: parent.width; wrapMode: Text.Wrap }
                    CustomButtons { objectName: "pricingCalculatorOpen"; label: page.t("mpr_calculator"); buttonWidth: 200
                                    onTapped: Navigator.toNamed("/milkDistribution/pricing/calculator", undefined, false) }
                }
            }
        }
        delegate: Rectangle {
            required property var record
            readonly property var p: record
            objectName: "pricingPlan_" + p.id
            width: list.width
            height: planColumn.height + 20
            radius: 8
            border.color: "#E0E0E0"
            Column {
                id: planColumn
                x: 12; y: 10
                width: parent.width - 130
                spacing: 3
                Text { textFormat: Text.PlainText; objectName: "pricingPlanName_" + p.id; text: p.planName || LocalString.tr("N/A", LocalString.revision); font.bold: true; font.pixelSize: 15
                       width: parent.width; elide: Text.ElideRight }
                Text { textFormat: Text.PlainText; visible: !!p.description; text: p.description || ""; color: "#616161"; font.pixelSize: 13
                       width: parent.width; wrapMode: Text.Wrap }
                Text { textFormat: Text.PlainText; objectName: "pricingPlanRules_" + p.id; text: page.t("mpr_rules_n").arg(p.rules ? p.rules.length : 0); font.pixelSize: 12 }
                Text { textFormat: Text.PlainText; visible: !!p.validFrom; text: page.t("mpr_valid_from_n").arg(page.day(p.validFrom)); font.pixelSize: 12; color: "grey" }
                Text { textFormat: Text.PlainText; visible: !!p.validTo; text: page.t("mpr_valid_to_n").arg(page.day(p.validTo)); font.pixelSize: 12; color: "grey" }
            }
            MilkChip { anchors.right: parent.right; anchors.rightMargin: 12; y: 10; text: p.status ? MilkScreens.codeText(p.status, LocalString.revision) : LocalString.tr("N/A", LocalString.revision)
                       tone: p.status === "ACTIVE" ? "#43A047" : "#9E9E9E" }
            MouseArea { anchors.fill: parent
                        onClicked: Navigator.toNamed("/milkDistribution/pricing/plans/detail", String(p.id), false) }
        }
    }
}
