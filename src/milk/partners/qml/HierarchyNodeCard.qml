import QtQuick
import QtQuick.Controls
import Kiravo

// One partner of the distributor tree: level and status chips, the parent, rates and revenue; expanded,
// the details and the partners under it (indented 16 per level).
Column {
    id: card
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    property var node: ({})
    property int depth: 0
    property var controller: null
    property bool expanded: false
    readonly property color levelTone: controller ? controller.levelColour(node.level || "") : "#9E9E9E"
    readonly property color statusTone: controller ? controller.statusColour(node.status || "") : "#9E9E9E"
    function has(v) { return v !== undefined && v !== null }
    function n(v, d) { return (Number(v) || 0).toFixed(d) }
    spacing: 6

    CustomContainer {
        objectName: "hierarchyNode_" + (card.has(card.node.partnerId) ? card.node.partnerId : "x")
        x: card.depth * 16
        width: card.width - x; height: head.height + 20; radius: 10; elevation: 1
        onTapped: card.expanded = !card.expanded
        Row {
            id: head; x: 10; y: 10; spacing: 10
            Rectangle { width: 36; height: 36; radius: 18; color: Qt.rgba(card.levelTone.r, card.levelTone.g, card.levelTone.b, 0.1)
                        Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: (card.node.partnerName || "?").charAt(0); color: card.levelTone; font.bold: true } }
            Column {
                spacing: 3
                Text { textFormat: Text.PlainText; text: card.node.partnerName || card.t("lkg_unknown"); font.bold: true }
                Row { spacing: 6
                    Rectangle { width: lv.implicitWidth + 12; height: 18; radius: 9; color: card.levelTone
                                Text { id: lv; textFormat: Text.PlainText; anchors.centerIn: parent; text: MilkScreens.codeText(card.node.level || "UNKNOWN", LocalString.revision); color: "white"; font.pixelSize: 10 } }
                    Rectangle { width: st.implicitWidth + 12; height: 18; radius: 9; color: card.statusTone
                                Text { id: st; textFormat: Text.PlainText; anchors.centerIn: parent; text: MilkScreens.codeText(card.node.status || "UNKNOWN", LocalString.revision); color: "white"; font.pixelSize: 10 } } }
                Text { textFormat: Text.PlainText; visible: card.has(card.node.parentPartnerName); text: card.t("chn_parent_n").arg(card.node.parentPartnerName || "")
                       font.pixelSize: 12; color: "grey" }
            }
        }
        Column {
            anchors.right: parent.right; anchors.rightMargin: 10; anchors.verticalCenter: parent.verticalCenter
            Text { textFormat: Text.PlainText; anchors.right: parent.right; visible: card.has(card.node.commissionRate); text: card.n(card.node.commissionRate, 1) + "%" }
            Text { textFormat: Text.PlainText; anchors.right: parent.right; visible: card.has(card.node.currentMonthRevenue); text: "₹" + card.n(card.node.currentMonthRevenue, 0) }
        }
    }
    Column {
        visible: card.expanded
        x: card.depth * 16 + 12
        width: card.width - x - 12
        spacing: 4
        Repeater {
            model: [["chn_commission_rate", card.node.commissionRate, "%"], ["chn_profit_share", card.node.profitShareRate, "%"],
                    ["chn_monthly_target", card.node.monthlyTarget, "₹"], ["chn_month_revenue", card.node.currentMonthRevenue, "₹"]]
                   .filter(function (r) { return card.has(r[1]) })
            delegate: Item { width: parent.width; height: 18
                Text { textFormat: Text.PlainText; text: card.t(modelData[0]); color: "#616161" }
                Text { textFormat: Text.PlainText; anchors.right: parent.right
                       text: modelData[2] === "₹" ? "₹" + card.n(modelData[1], 2) : card.n(modelData[1], 2) + "%" } }
        }
        Row {
            spacing: 8
            Button { objectName: "hierarchyViewDetails"; text: card.t("chn_view_details"); enabled: false
                     ToolTip.visible: hovered; ToolTip.text: card.t("chn_not_available") }
            Button { objectName: "hierarchyEdit"; text: card.t("chn_edit"); enabled: false
                     ToolTip.visible: hovered; ToolTip.text: card.t("chn_not_available") }
            Text { textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter; text: card.t("chn_not_available"); color: "grey"; font.pixelSize: 11 }
        }
    }
    Repeater {
        model: card.expanded && card.node.children ? card.node.children : []
        delegate: Loader {
            width: card.width
            source: Qt.resolvedUrl("HierarchyNodeCard.qml")
            onLoaded: { item.width = Qt.binding(function () { return width }); item.node = modelData; item.depth = card.depth + 1; item.controller = card.controller }
        }
    }
}
