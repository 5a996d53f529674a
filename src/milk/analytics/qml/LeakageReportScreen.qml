import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The leakage report of the selected store for the controller's range: totals, then the routes and the
// partners with the litres lost. The controller's start loads it; the menu leads to the leakage analyses.
Page {
    id: page
    objectName: "leakageReportScreen"
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    property var controller: MilkScreens.controller("initLeakageReportBindings", "LeakageReportController")
    readonly property var c: controller
    readonly property var summary: c ? c.summary : undefined
    function n(v, d) { return (Number(v) || 0).toFixed(d) }
    function rateColour(v) { return (Number(v) || 0) > 5 ? "#F44336" : "#FF9800" }

    header: MilkAppBar {
        branded: true
        title: page.t("lkg_report_title")
        RoundButton { objectName: "leakageAnalysesMenu"; text: "⋮"; onClicked: analyses.open()
            Menu {
                id: analyses
                y: parent.height
                width: 280
                Repeater {
                    model: [["lkg_dashboard_title", "/milkDistribution/analytics/leakage/dashboard"],
                            ["lkg_events_title", "/milkDistribution/analytics/leakage/events"],
                            ["lkg_trends_title", "/milkDistribution/analytics/leakage/trends"],
                            ["lkg_predictive_title", "/milkDistribution/analytics/leakage/predictive"],
                            ["lkg_root_cause_title", "/milkDistribution/analytics/leakage/root-cause"],
                            ["lkg_reports_title", "/milkDistribution/analytics/leakage/reports"]]
                    delegate: MenuItem { objectName: "leakageOpen_" + modelData[1].split("/").pop(); text: page.t(modelData[0])
                                         onTriggered: Navigator.push(modelData[1]) }
                }
            }
        }
        RoundButton { objectName: "leakageReportRefresh"; text: "⟳"; onClicked: if (page.c) page.c.fetchReport() }
        Item { width: 12; height: 1 }
    }

    MilkReportBody {
        anchors.fill: parent
        loading: page.c ? page.c.isLoading : false
        error: page.c ? page.c.errorMessage : ""
        hasData: page.summary !== undefined && page.summary !== null
        emptyText: page.t("lkg_no_report")
        onRetry: if (page.c) page.c.fetchReport()

        TabBar {
            id: tabs
            width: parent.width
            TabButton { objectName: "leakageTabRoute"; text: page.t("lkg_by_route") }
            TabButton { objectName: "leakageTabPartner"; text: page.t("lkg_by_partner") }
        }
        Flickable {
            anchors.fill: parent; anchors.topMargin: tabs.height
            contentHeight: body.height + 24; clip: true
            Column {
                id: body
                x: 12; y: 12; width: Math.min(parent.width - 24, 900); spacing: 12
                CustomContainer {
                    objectName: "leakageSummary"
                    visible: !!page.summary
                    width: parent.width; height: sumCol.height + 24; radius: 10; elevation: 1
                    Column {
                        id: sumCol; x: 12; y: 12; spacing: 4
                        Text { textFormat: Text.PlainText; text: page.t("lkg_summary"); font.bold: true; font.pixelSize: 16 }
                        Repeater {
                            model: page.summary ? [[page.t("lkg_dispatched_n"), page.n(page.summary.totalDispatched, 1) + " " + MilkScreens.unitWord("L", LocalString.revision)],
                                                   [page.t("lkg_delivered_n"), page.n(page.summary.totalDelivered, 1) + " " + MilkScreens.unitWord("L", LocalString.revision)],
                                                   [page.t("lkg_returned_n"), page.n(page.summary.totalReturned, 1) + " " + MilkScreens.unitWord("L", LocalString.revision)],
                                                   [page.t("lkg_leakage_n"), page.n(page.summary.totalLeakage, 1) + " " + MilkScreens.unitWord("L", LocalString.revision)],
                                                   [page.t("lkg_leakage_pct_n"), page.n(page.summary.leakagePercentage, 2) + "%"]] : []
                            delegate: Text { textFormat: Text.PlainText; text: modelData[0].arg(modelData[1]) }
                        }
                    }
                }
                Text { textFormat: Text.PlainText; objectName: "leakageNoRoutes"; color: "grey"
                       visible: tabs.currentIndex === 0 && page.c && page.c.byRoute.count === 0; text: page.t("lkg_no_route_rows") }
                Text { textFormat: Text.PlainText; objectName: "leakageNoPartners"; color: "grey"
                       visible: tabs.currentIndex === 1 && page.c && page.c.byPartner.count === 0; text: page.t("lkg_no_partner_rows") }
                Repeater {
                    model: page.c ? (tabs.currentIndex === 0 ? page.c.byRoute : page.c.byPartner) : null
                    delegate: CustomContainer {
                        required property var record
                        required property int index
                        readonly property var r: record
                        readonly property bool route: tabs.currentIndex === 0
                        objectName: "leakageRow_" + index
                        width: body.width; height: 60; radius: 8; elevation: 1
                        Column {
                            x: 12; anchors.verticalCenter: parent.verticalCenter; spacing: 2
                            Text { textFormat: Text.PlainText; text: route ? r.routeName : r.partnerName; font.bold: true }
                            Text { textFormat: Text.PlainText; font.pixelSize: 12; color: "#616161"
                                   text: route ? page.t("lkg_route_sub").arg(page.n(r.dispatched, 1)).arg(page.n(r.delivered, 1)).arg(page.n(r.returned, 1))
                                               : (r.partnerType || "") }
                        }
                        Column {
                            anchors.right: parent.right; anchors.rightMargin: 12; anchors.verticalCenter: parent.verticalCenter
                            Text { textFormat: Text.PlainText; anchors.right: parent.right; text: page.t("lkg_leak_n").arg(page.n(r.leakage, 1)) }
                            Text { textFormat: Text.PlainText; anchors.right: parent.right; objectName: "leakageRate_" + index
                                   text: page.n(r.leakagePercentage, 2) + "%"; color: page.rateColour(r.leakagePercentage); font.bold: true }
                        }
                    }
                }
            }
        }
    }
}
