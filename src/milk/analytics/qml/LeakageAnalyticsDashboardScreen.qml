import QtQuick
import QtQuick.Controls
import Kiravo

// The leakage overview for a chosen period: four key figures, the entities with the highest risk and
// the latest alerts, as the server computed them.
Page {
    id: page
    objectName: "leakageAnalyticsDashboardScreen"
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    property var controller: MilkScreens.controller("initLeakageReportBindings", "LeakageReportController")
    readonly property var c: controller
    readonly property var d: c ? c.analyticsDashboard : undefined
    property string period: "30d"
    function n(v, p) { return (Number(v) || 0).toFixed(p) }
    function tone(rule, v) { return c ? c.colour(rule, v || "") : "#9E9E9E" }
    function load(p) { period = p; if (c) c.getAnalyticsDashboard(p) }
    Component.onCompleted: Qt.callLater(function () { if (page.visible) page.load(page.period) })

    header: MilkAppBar {
        branded: true
        title: page.t("lkg_dashboard_title")
        RoundButton { objectName: "leakagePeriodMenu"; text: "⋮"; onClicked: periods.open()
            Menu {
                id: periods
                y: parent.height
                Repeater {
                    model: [["lkg_last_7", "7d"], ["lkg_last_30", "30d"], ["lkg_last_90", "90d"]]
                    delegate: MenuItem { objectName: "leakagePeriod_" + modelData[1]; text: page.t(modelData[0]); onTriggered: page.load(modelData[1]) }
                }
            }
        }
        RoundButton { objectName: "leakageDashboardRefresh"; text: "⟳"; onClicked: page.load(page.period) }
        Item { width: 12; height: 1 }
    }

    MilkReportBody {
        anchors.fill: parent
        loading: page.c ? page.c.isLoadingAnalytics : false
        error: page.c ? page.c.analyticsError : ""
        hasData: page.d !== undefined && page.d !== null
        emptyText: page.t("lkg_no_analytics")
        onRetry: page.load(page.period)
        Flickable {
            anchors.fill: parent; contentHeight: col.height + 24; clip: true
            Column {
                id: col
                x: 12; y: 12; width: Math.min(parent.width - 24, 900); spacing: 12
                Grid {
                    id: figures
                    columns: 2; spacing: 12; width: parent.width
                    Repeater {
                        // Caption, value, colour, icon.
                        model: page.d ? [[page.t("lkg_total_value"), "₹" + page.n(page.d.totalLeakageValue, 2), "#F44336", "💰"],
                                         [page.t("lkg_rate"), page.n(page.d.leakageRate, 2) + "%", "#FF9800", "📉"],
                                         [page.t("lkg_active_alerts"), String(Number(page.d.activeAlerts) || 0), "#9C27B0", "🔔"],
                                         [page.t("lkg_predicted_risk"), page.d.predictedRisk ? MilkScreens.codeText(String(page.d.predictedRisk), LocalString.revision) : page.t("lkg_unknown"),
                                          page.tone("risk", page.d.predictedRisk), "📊"]] : []
                        delegate: Rectangle {
                            objectName: "leakageFigure_" + index
                            width: (figures.width - 12) / 2; height: 70; radius: 10
                            color: Qt.rgba(Qt.color(modelData[2]).r, Qt.color(modelData[2]).g, Qt.color(modelData[2]).b, 0.1)
                            Column { x: 12; anchors.verticalCenter: parent.verticalCenter; spacing: 2
                                Row { spacing: 6
                                    Text { textFormat: Text.PlainText; objectName: "leakageFigureIcon_" + index; text: modelData[3]; color: modelData[2]; font.pixelSize: 18
                                           anchors.verticalCenter: parent.verticalCenter }
                                    Text { textFormat: Text.PlainText; text: modelData[1]; color: modelData[2]; font.bold: true; font.pixelSize: 20 } }
                                Text { textFormat: Text.PlainText; text: modelData[0]; color: "grey"; font.pixelSize: 12 } }
                        }
                    }
                }
                CustomContainer {
                    width: parent.width; height: risks.height + 24; radius: 10; elevation: 1
                    Column {
                        id: risks; x: 12; y: 12; width: parent.width - 24; spacing: 6
                        readonly property var list: page.d && page.d.topRiskFactors ? page.d.topRiskFactors : []
                        Text { textFormat: Text.PlainText; text: risks.list.length ? page.t("lkg_top_risks") : page.t("lkg_no_risks")
                               font.bold: risks.list.length > 0; font.pixelSize: risks.list.length ? 16 : 14 }
                        Repeater {
                            model: risks.list
                            delegate: Item {
                                width: risks.width; height: 44
                                Rectangle { id: riskBadge; width: 32; height: 32; radius: 16; anchors.verticalCenter: parent.verticalCenter
                                            color: Qt.rgba(0.96, 0.26, 0.21, 0.1)
                                            Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: "⚠"; color: "#F44336"; font.pixelSize: 16 } }
                                Column { anchors.left: riskBadge.right; anchors.leftMargin: 10; anchors.verticalCenter: parent.verticalCenter
                                    Text { textFormat: Text.PlainText; text: modelData.entityName || page.t("lkg_unknown"); font.bold: true }
                                    Text { textFormat: Text.PlainText; font.pixelSize: 12; color: "#616161"
                                           text: MilkScreens.codeText(modelData.type || "", LocalString.revision) + " • " + page.t("lkg_n_incidents").arg(Number(modelData.incidentCount) || 0) } }
                                Column { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                                    Text { textFormat: Text.PlainText; anchors.right: parent.right; text: "₹" + page.n(modelData.leakageValue, 2); color: "#F44336"; font.bold: true }
                                    Text { textFormat: Text.PlainText; anchors.right: parent.right; text: page.n(modelData.leakageRate, 2) + "%"; font.pixelSize: 11 } }
                            }
                        }
                    }
                }
                CustomContainer {
                    width: parent.width; height: alerts.height + 24; radius: 10; elevation: 1
                    Column {
                        id: alerts; x: 12; y: 12; width: parent.width - 24; spacing: 6
                        readonly property var list: page.d && page.d.recentAlerts ? page.d.recentAlerts : []
                        Item {
                            width: alerts.width; height: Math.max(alertsTitle.height, viewAll.visible ? viewAll.height : 0)
                            Text { textFormat: Text.PlainText; id: alertsTitle; anchors.verticalCenter: parent.verticalCenter
                                   text: alerts.list.length ? page.t("lkg_recent_alerts") : page.t("lkg_no_alerts")
                                   font.bold: alerts.list.length > 0; font.pixelSize: alerts.list.length ? 16 : 14 }
                            // Accepted; there is no list of every alert to open.
                            Button { id: viewAll; objectName: "leakageViewAllAlerts"; visible: alerts.list.length > 0; flat: true
                                     anchors.right: parent.right; text: page.t("lkg_view_all") }
                        }
                        Repeater {
                            model: alerts.list
                            delegate: Rectangle {
                                readonly property color tone: page.tone("priority", modelData.priority)
                                objectName: "leakageAlert_" + index
                                width: alerts.width; height: 48; radius: 8; color: Qt.rgba(tone.r, tone.g, tone.b, 0.1)
                                Text { textFormat: Text.PlainText; id: bell; x: 10; anchors.verticalCenter: parent.verticalCenter; text: "🔔"; color: parent.tone; font.pixelSize: 16 }
                                Column { anchors.left: bell.right; anchors.leftMargin: 8; anchors.verticalCenter: parent.verticalCenter
                                    Text { textFormat: Text.PlainText; text: modelData.title || page.t("lkg_alert"); font.bold: true }
                                    Text { textFormat: Text.PlainText; text: modelData.description || ""; font.pixelSize: 12; color: "#616161" } }
                                MilkChip { anchors.right: parent.right; anchors.rightMargin: 10; anchors.verticalCenter: parent.verticalCenter
                                           tone: parent.tone; text: modelData.priority ? MilkScreens.codeText(String(modelData.priority), LocalString.revision) : page.t("lkg_unknown") }
                            }
                        }
                    }
                }
            }
        }
    }
}
