import QtQuick
import QtQuick.Controls
import Kiravo

// The factory owner's figures for the last 30 days: litres dispatched, delivered, missing and wasted,
// leakage and payment outstanding, and the routes, partners and drivers ranked by the server.
Page {
    id: page
    objectName: "factoryDashboardScreen"
    function tt(key) { return LocalString.tr(key, LocalString.revision) }
    property var controller: MilkScreens.controller("initFactoryDashboardBindings", "FactoryDashboardController")
    readonly property var c: controller
    readonly property bool has: c ? c.hasSummary : false
    readonly property var s: has ? c.summary : ({})
    function n(v) { return Number(v) || 0 }
    function driverColour(stops) { return stops === 0 ? "#4CAF50" : stops > 3 ? "#F44336" : "#FF9800" }

    header: MilkAppBar {
        title: page.tt("md_factory_dashboard")
        RoundButton { objectName: "factoryRefresh"; flat: true; text: "⟳"; ToolTip.visible: hovered; ToolTip.text: page.tt("md_refresh"); onClicked: if (page.c) page.c.fetchDashboard() }
        Item { width: 15; height: 1 }
    }
    MilkReportBody {
        anchors.fill: parent
        loading: page.c ? page.c.isLoading : false
        error: page.c ? page.c.errorMessage : ""
        hasData: page.has
        emptyText: page.tt("md_no_dispatches_period")
        onRetry: page.c.fetchDashboard()
        Flickable {
            anchors.fill: parent
            contentHeight: col.implicitHeight + 32; clip: true
            Column {
                id: col
                x: 12; y: 12; width: Math.min(parent.width - 24, 900); spacing: 12
                Item { width: parent.width; height: 22
                    Text { textFormat: Text.PlainText; text: page.tt("md_date_range"); font.bold: true }
                    Text { textFormat: Text.PlainText; objectName: "factoryRange"; anchors.right: parent.right; text: (page.c ? MilkScreens.dateTime(page.c.startDate, LocalString.revision) : "") + " → " + (page.c ? MilkScreens.dateTime(page.c.endDate, LocalString.revision) : "") } }
                Grid {
                    columns: 2; spacing: 10; width: parent.width
                    Repeater {
                        model: [{ label: "md_total_dispatched", value: MilkScreens.litres(page.s.totalLitresDispatched, LocalString.revision), colour: "white" },
                                { label: "md_total_delivered", value: MilkScreens.litres(page.s.totalLitresDelivered, LocalString.revision), colour: "white" },
                                { label: "md_missing_leakage", value: MilkScreens.litres(page.s.totalLitresMissing, LocalString.revision), colour: "white" },
                                { label: "md_wasted_expired", value: MilkScreens.litres(page.s.totalLitresWasted, LocalString.revision), colour: "white" },
                                { label: "md_leakage_pct", value: page.n(page.s.leakagePercentage).toFixed(2) + "%", colour: page.n(page.s.leakagePercentage) > 5 ? "#FFEBEE" : "#E8F5E9", key: "leakage" },
                                { label: "md_payment_outstanding", value: MilkScreens.money(page.s.paymentOutstanding), colour: "#FFF3E0" }]
                        delegate: CustomContainer {
                            id: kpi
                            required property var modelData
                            objectName: "factoryKpi_" + modelData.label
                            width: (col.width - 10) / 2; height: 72; radius: 10; elevation: 1; color: modelData.colour
                            Column { x: 12; anchors.verticalCenter: parent.verticalCenter; spacing: 4
                                Text { textFormat: Text.PlainText; text: page.tt(kpi.modelData.label); font.pixelSize: 12; color: "#616161" }
                                Text { textFormat: Text.PlainText; objectName: "factoryKpiValue"; text: kpi.modelData.value; font.pixelSize: 20; font.bold: true } }
                        }
                    }
                }
                Repeater {
                    model: [{ title: "md_route_profitability", rows: page.has ? page.c.routeProfitability : null, empty: "md_no_data_selected_period", kind: "route" },
                            { title: "md_partner_ranking", rows: page.has ? page.c.partnerRanking : null, empty: "md_no_partner_data_period", kind: "partner" },
                            { title: "md_driver_accountability", rows: page.has ? page.c.driverAccountability : null, empty: "md_no_driver_delays", kind: "driver" }]
                    delegate: CustomContainer {
                        id: section
                        required property var modelData
                        objectName: "factorySection_" + modelData.kind
                        width: col.width; height: secCol.implicitHeight + 24; radius: 10; elevation: 1
                        Column {
                            id: secCol
                            x: 12; y: 12; width: parent.width - 24; spacing: 6
                            Text { textFormat: Text.PlainText; text: page.tt(section.modelData.title); font.bold: true; font.pixelSize: 15 }
                            Text { textFormat: Text.PlainText; visible: !section.modelData.rows || section.modelData.rows.count === 0; text: page.tt(section.modelData.empty); color: "#757575" }
                            Repeater {
                                model: section.modelData.rows
                                delegate: Item {
                                    required property int index
                                    required property var record
                                    readonly property var modelData: record
                                    objectName: "factoryRow_" + section.modelData.kind
                                    width: secCol.width; height: section.modelData.kind === "route" ? 28 : 40
                                    Rectangle { visible: section.modelData.kind === "partner"; width: 28; height: 28; radius: 14; color: "#0E7CF4"; anchors.verticalCenter: parent.verticalCenter
                                        Text { textFormat: Text.PlainText; objectName: "rankBadge"; anchors.centerIn: parent; text: "#" + (parent.parent.index + 1); color: "white"; font.pixelSize: 11; font.bold: true } }
                                    Column {
                                        x: section.modelData.kind === "partner" ? 36 : 0; anchors.verticalCenter: parent.verticalCenter
                                        Text { textFormat: Text.PlainText; font.pixelSize: 13
                                               text: String(section.modelData.kind === "route" ? parent.parent.modelData.routeName : section.modelData.kind === "partner" ? parent.parent.modelData.partnerName : parent.parent.modelData.driverName) }
                                        Text { textFormat: Text.PlainText; visible: section.modelData.kind !== "route"; font.pixelSize: 11; color: "#757575"
                                               text: section.modelData.kind === "partner" ? MilkScreens.codeText(String(parent.parent.modelData.partnerType || ""), LocalString.revision) : String(parent.parent.modelData.phone) }
                                    }
                                    Text { textFormat: Text.PlainText; visible: section.modelData.kind !== "driver"; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; font.bold: true
                                           text: MilkScreens.litres(section.modelData.kind === "route" ? parent.modelData.totalQuantity : parent.modelData.totalReceived, LocalString.revision) }
                                    Rectangle {
                                        visible: section.modelData.kind === "driver"
                                        readonly property int stops: Number(parent.modelData.delayedStops) || 0
                                        anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                                        width: chip.implicitWidth + 14; height: 22; radius: 11; color: MilkDraw.withAlpha(page.driverColour(stops), 0.1)
                                        Text { textFormat: Text.PlainText; id: chip; objectName: "delayChip"; anchors.centerIn: parent; color: page.driverColour(parent.stops); font.pixelSize: 12
                                               text: page.tt("md_n_delayed").arg(parent.stops) }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
