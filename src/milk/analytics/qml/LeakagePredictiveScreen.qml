import QtQuick
import QtQuick.Controls
import Kiravo

// The server's leakage forecast: the risk level, score and confidence, the predicted value per day, the
// actionable insights and the risk factors.
Page {
    id: page
    objectName: "leakagePredictiveScreen"
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    property var controller: MilkScreens.controller("initLeakageReportBindings", "LeakageReportController")
    readonly property var c: controller
    readonly property var p: c ? c.predictiveInsights : undefined
    readonly property color risk: tone("risk", p ? p.currentRiskLevel : "")
    function tone(rule, v) { return c ? c.colour(rule, v || "") : "#9E9E9E" }
    function load() { if (c) c.getPredictiveInsights() }
    readonly property var bars: {
        const list = p && p.predictions ? p.predictions : []
        const heights = c ? c.barHeights(list.map(function (x) { return x.predictedValue })) : []
        return list.map(function (x, i) { return { height: heights[i], colour: "#2196F3", label: x.date ? MilkScreens.dateTime(x.date, LocalString.revision) : "",
                                                   caption: "₹" + (Number(x.predictedValue) || 0).toFixed(0), barWidth: 40,
                                                   tip: (x.date || "") + "\n" + MilkDraw.rupees(Number(x.predictedValue) || 0) } })
    }
    Component.onCompleted: Qt.callLater(function () { if (page.visible) page.load() })

    header: MilkAppBar {
        branded: true
        title: page.t("lkg_predictive_title")
        RoundButton { objectName: "leakagePredictiveRefresh"; text: "⟳"; onClicked: page.load() }
        Item { width: 12; height: 1 }
    }

    MilkReportBody {
        anchors.fill: parent
        loading: page.c ? page.c.isLoadingPredictive : false
        error: page.c ? page.c.predictiveError : ""
        hasData: page.p !== undefined && page.p !== null
        emptyText: page.t("lkg_no_predictive")
        onRetry: page.load()
        Flickable {
            anchors.fill: parent; contentHeight: col.height + 24; clip: true
            Column {
                id: col
                x: 12; y: 12; width: Math.min(parent.width - 24, 900); spacing: 12
                Row {
                    id: overview
                    spacing: 12; width: parent.width
                    Repeater {
                        model: page.p ? [[page.t("lkg_current_risk"), (page.p.currentRiskLevel ? MilkScreens.codeText(page.p.currentRiskLevel, LocalString.revision) : page.t("lkg_unknown")), page.risk, true],
                                         [page.t("lkg_risk_score"), String(Number(page.p.riskScore) || 0), page.risk, false],
                                         [page.t("lkg_confidence"), ((Number(page.p.confidenceLevel) || 0) * 100).toFixed(0) + "%", "#2196F3", false]] : []
                        delegate: Rectangle {
                            objectName: "leakageOverview_" + index
                            width: (overview.width - 24) / 3; height: 84; radius: 10; border.color: "#E0E0E0"
                            color: modelData[3] ? Qt.rgba(page.risk.r, page.risk.g, page.risk.b, 0.1) : "white"
                            Column { anchors.centerIn: parent; spacing: 2
                                Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: modelData[0]; color: "#757575"; font.pixelSize: 12 }
                                Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: modelData[1]; color: modelData[2]
                                       font.bold: true; font.pixelSize: modelData[3] ? 20 : 28 } }
                        }
                    }
                }
                CustomContainer {
                    width: parent.width; height: chart.height + 24; radius: 10; elevation: 1
                    Column {
                        id: chart; x: 12; y: 12; width: parent.width - 24; spacing: 8
                        Text { textFormat: Text.PlainText; text: page.bars.length ? page.t("lkg_7day_predictions") : page.t("lkg_no_predictions")
                               font.bold: page.bars.length > 0; font.pixelSize: page.bars.length ? 18 : 14 }
                        MilkBarStrip { visible: page.bars.length > 0; width: parent.width; bars: page.bars; barWidth: 40; namePrefix: "predictionBar_" }
                    }
                }
                CustomContainer {
                    visible: !!page.p && !!page.p.actionableInsights && page.p.actionableInsights.length > 0
                    width: parent.width; height: visible ? ins.height + 24 : 0; radius: 10; elevation: 1
                    Column {
                        id: ins; x: 12; y: 12; width: parent.width - 24; spacing: 8
                        Text { textFormat: Text.PlainText; text: page.t("lkg_actionable_insights"); font.bold: true; font.pixelSize: 18 }
                        Repeater {
                            model: page.p && page.p.actionableInsights ? page.p.actionableInsights : []
                            delegate: Rectangle {
                                id: insight
                                readonly property color tone: page.tone("priority", modelData.priority)
                                width: ins.width; height: insCol.height + 16; radius: 8; color: Qt.rgba(tone.r, tone.g, tone.b, 0.1)
                                Column {
                                    id: insCol; x: 8; y: 8; width: parent.width - 16; spacing: 4
                                    Row { spacing: 8
                                        Text { textFormat: Text.PlainText; text: modelData.title !== undefined ? modelData.title : page.t("lkg_insight"); font.bold: true; color: insight.tone }
                                        MilkChip { text: MilkScreens.codeText(modelData.priority || "UNKNOWN", LocalString.revision); tone: insight.tone } }
                                    Text { textFormat: Text.PlainText; visible: modelData.description !== undefined; text: modelData.description || ""; width: parent.width; wrapMode: Text.Wrap }
                                    Repeater { model: modelData.recommendations || []
                                               delegate: Text { textFormat: Text.PlainText; x: 12; text: "• " + modelData; font.pixelSize: 12 } }
                                }
                            }
                        }
                    }
                }
                CustomContainer {
                    visible: !!page.p && !!page.p.riskFactors && page.p.riskFactors.length > 0
                    width: parent.width; height: visible ? rf.height + 24 : 0; radius: 10; elevation: 1
                    Column {
                        id: rf; x: 12; y: 12; width: parent.width - 24; spacing: 8
                        Text { textFormat: Text.PlainText; text: page.t("lkg_risk_factors"); font.bold: true; font.pixelSize: 18 }
                        Repeater {
                            model: page.p && page.p.riskFactors ? page.p.riskFactors : []
                            delegate: Column {
                                width: rf.width; spacing: 4
                                Item { width: parent.width; height: 18
                                    Text { textFormat: Text.PlainText; text: modelData.factor ? MilkScreens.codeText(String(modelData.factor), LocalString.revision) : page.t("lkg_unknown"); font.weight: Font.Medium }
                                    Text { textFormat: Text.PlainText; anchors.right: parent.right; objectName: "riskContribution_" + index
                                           text: ((Number(modelData.contribution) || 0) * 100).toFixed(1) + "%"; color: "#F44336"; font.bold: true } }
                                Text { textFormat: Text.PlainText; visible: modelData.description !== undefined; text: modelData.description || ""; color: "grey"; font.pixelSize: 12 }
                                Rectangle { width: parent.width; height: 4; color: "#EEEEEE"
                                    Rectangle { height: 4; color: "#F44336"; width: parent.width * Math.min(1, Math.max(0, Number(modelData.contribution) || 0)) } }
                            }
                        }
                    }
                }
            }
        }
    }
}
