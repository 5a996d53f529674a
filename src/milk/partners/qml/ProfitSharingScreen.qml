import QtQuick
import QtQuick.Controls
import Kiravo

// Shares a profit pool among the chain's partners: the period, the range and the pool go to the server,
// which answers with the distribution per level and per partner and the earlier sharings. A pool that is
// not a number is refused; approving a distribution has no request and is shown as not available.
Page {
    id: page
    objectName: "profitSharingScreen"
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    property var controller: MilkScreens.controller("initChainBindings", "ChainController")
    readonly property var c: controller
    readonly property var r: c ? c.profitShareResult : undefined
    property string refusal: ""
    function n(v) { return (Number(v) || 0).toFixed(2) }
    function has(v) { return v !== undefined && v !== null }
    function calculate() {
        refusal = ""
        if (!pool.validate() || periodField.text === "" || !c)
            return
        c.calculateProfitSharing(periodField.text, pool.text, range.iso(range.startDate), range.iso(range.endDate))
    }
    Connections {
        target: page.c
        ignoreUnknownSignals: true
        function onProfitPoolRefused(message) { page.refusal = message }
    }

    header: MilkAppBar {
        title: page.t("chn_profit_title")
        RoundButton { objectName: "profitRefresh"; text: "⟳"; enabled: false
                      ToolTip.visible: hovered; ToolTip.text: page.t("chn_not_available") }
        Item { width: 12; height: 1 }
    }

    Flickable {
        anchors.fill: parent; contentHeight: col.height + 24; clip: true
        Column {
            id: col
            x: 12; y: 12; width: Math.min(parent.width - 24, 900); spacing: 12
            CustomContainer {
                width: parent.width; height: poolCard.height + 24; radius: 10; elevation: 1
                Column {
                    id: poolCard; x: 12; y: 12; width: parent.width - 24; spacing: 8
                    Text { textFormat: Text.PlainText; text: page.t("chn_pool_overview"); font.bold: true; font.pixelSize: 16 }
                    Row { spacing: 40
                        Column { Text { textFormat: Text.PlainText; objectName: "profitTotalPool"; text: "₹" + (pool.text === "" ? "0.00" : pool.text); font.bold: true; font.pixelSize: 18 }
                                 Text { textFormat: Text.PlainText; text: page.t("chn_total_pool"); color: "grey"; font.pixelSize: 12 } }
                        Column { Text { textFormat: Text.PlainText; objectName: "profitAvailable"; text: "₹" + page.n(page.r ? page.r.availableForDistribution : 0); font.bold: true; font.pixelSize: 18 }
                                 Text { textFormat: Text.PlainText; text: page.t("chn_available"); color: "grey"; font.pixelSize: 12 } } }
                }
            }
            CustomContainer {
                width: parent.width; height: calc.height + 24; radius: 10; elevation: 1
                Column {
                    id: calc; x: 12; y: 12; width: parent.width - 24; spacing: 8
                    Text { textFormat: Text.PlainText; text: page.t("chn_calculate_profit"); font.bold: true; font.pixelSize: 16 }
                    TextField { id: periodField; objectName: "profitPeriod"; width: parent.width; placeholderText: page.t("chn_period_label")
                                text: Qt.formatDate(new Date(), "yyyy-MM") }
                    MilkDateRange {
                        id: range
                        namePrefix: "profitRange"
                        startDate: { const d = new Date(); return new Date(d.getFullYear(), d.getMonth(), 1) }
                        endDate: new Date()
                    }
                    MyTextField { id: pool; objectName: "profitPool"; numberRule: "amountOrZero"; validatesUntouched: false; width: parent.width; name: page.t("chn_pool_label")
                                  keyboardType: "decimal"; onEdited: page.refusal = "" }
                    Text { textFormat: Text.PlainText; objectName: "profitPoolError"; visible: page.refusal !== ""; text: page.refusal; color: "#F44336"; font.pixelSize: 12 }
                    Button { objectName: "profitCalculate"; width: parent.width; text: page.t("chn_calculate_profit"); highlighted: true; onClicked: page.calculate() }
                }
            }
            CustomContainer {
                objectName: "profitPreview"
                visible: !!page.r && !!page.r.distributions && page.r.distributions.length > 0
                width: parent.width; height: visible ? preview.height + 24 : 0; radius: 10; elevation: 1
                Column {
                    id: preview; x: 12; y: 12; width: parent.width - 24; spacing: 6
                    Item { width: parent.width; height: 40
                        Text { textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter; text: page.t("chn_distribution_preview"); font.bold: true; font.pixelSize: 16 }
                        Row { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; spacing: 6
                            Text { textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter; text: page.t("chn_not_available"); color: "grey"; font.pixelSize: 11 }
                            Button { objectName: "profitApprove"; text: page.t("chn_approve"); enabled: false } } }
                    Text { textFormat: Text.PlainText; visible: !!page.r && !!page.r.distributionByLevel; text: page.t("chn_by_level_short"); font.bold: true }
                    Repeater {
                        model: page.r && page.r.distributionByLevel ? page.r.distributionByLevel : []
                        delegate: Item { width: preview.width; height: 18
                            Text { textFormat: Text.PlainText; text: modelData.key }
                            Text { textFormat: Text.PlainText; anchors.right: parent.right; text: "₹" + page.n(modelData.value) } }
                    }
                    Text { textFormat: Text.PlainText; text: page.t("chn_partner_distributions"); font.bold: true }
                    Repeater {
                        model: page.r && page.r.distributions ? page.r.distributions : []
                        delegate: Item {
                            objectName: "profitShare_" + index
                            width: preview.width; height: 44
                            Column { anchors.verticalCenter: parent.verticalCenter
                                Text { textFormat: Text.PlainText; text: modelData.partnerName || page.t("lkg_unknown"); font.bold: true }
                                Text { textFormat: Text.PlainText; font.pixelSize: 12; color: "grey"
                                       text: [page.t("chn_level_n").arg(modelData.level || page.t("lkg_unknown")),
                                              page.has(modelData.sharePercentage) ? page.t("chn_share_n").arg(page.n(modelData.sharePercentage)) : "",
                                              page.has(modelData.performanceMultiplier) ? page.t("chn_multiplier_n").arg(page.n(modelData.performanceMultiplier)) : ""]
                                             .filter(function (x) { return x !== "" }).join("  ") } }
                            Column { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                                Text { textFormat: Text.PlainText; anchors.right: parent.right; text: "₹" + page.n(modelData.shareAmount); color: "#4CAF50"; font.bold: true }
                                MilkChip { anchors.right: parent.right; visible: page.has(modelData.status); text: MilkScreens.codeText(modelData.status || "", LocalString.revision)
                                           tone: modelData.status === "APPROVED" ? "#4CAF50" : "#FF9800" } }
                        }
                    }
                }
            }
            CustomContainer {
                objectName: "profitHistory"
                visible: !!page.r && !!page.r.history && page.r.history.length > 0
                width: parent.width; height: visible ? hist.height + 24 : 0; radius: 10; elevation: 1
                Column {
                    id: hist; x: 12; y: 12; width: parent.width - 24; spacing: 6
                    Text { textFormat: Text.PlainText; text: page.t("chn_sharing_history"); font.bold: true; font.pixelSize: 16 }
                    Repeater {
                        model: page.r && page.r.history ? page.r.history : []
                        delegate: Item { width: hist.width; height: 44
                            Column { anchors.verticalCenter: parent.verticalCenter
                                Text { textFormat: Text.PlainText; text: page.t("chn_period_n").arg(modelData.period || page.t("lkg_unknown")); font.bold: true }
                                Text { textFormat: Text.PlainText; text: page.t("chn_n_partners").arg(Number(modelData.partnerCount) || 0); font.pixelSize: 12; color: "grey" } }
                            Column { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                                Text { textFormat: Text.PlainText; anchors.right: parent.right; text: "₹" + page.n(modelData.totalDistributed); color: "#4CAF50"; font.bold: true }
                                MilkChip { anchors.right: parent.right; visible: page.has(modelData.status); text: MilkScreens.codeText(modelData.status || "", LocalString.revision)
                                           tone: modelData.status === "PAID" ? "#4CAF50" : "#FF9800" } } }
                    }
                }
            }
        }
    }
}
