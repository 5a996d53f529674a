import QtQuick
import QtQuick.Controls
import Kiravo

// Cash the closed trips of a period were expected to bring in against what they brought, trip by trip,
// and how many are settled. The period starts at the last 30 days; the report stays through a reload.
Page {
    id: page
    objectName: "cashReconciliationReportScreen"
    property var controller: MilkScreens.controller("initDispatchBindings", "DispatchController")
    readonly property bool held: !!controller && controller.hasCashReport
    readonly property var report: held ? controller.cashReport : ({})
    readonly property var trips: report.trips || []
    property string startDate: day(30)
    property string endDate: day(0)
    function t(k) { return LocalString.tr(k, LocalString.revision) }
    function has(v) { return v !== undefined && v !== null && v !== "" }
    function day(offset) { const d = new Date(); d.setTime(d.getTime() - offset * 24 * 3600 * 1000); return Qt.formatDate(d, "yyyy-MM-dd") }
    function load() { if (controller) controller.loadCashReport(startDate, endDate) }
    // Under ₹5 either way green, under ₹50 orange, from ₹50 red; none grey.
    function tone(v) {
        if (!has(v)) return "#9E9E9E"
        const a = Math.abs(Number(v))
        return a < 5 ? "#4CAF50" : a < 50 ? "#FF9800" : "#F44336"
    }

    Component.onCompleted: load()

    header: MilkAppBar {
        title: page.t("mpk_cash_reconciliation")
        ToolButton { objectName: "cashReportRefresh"; text: "⟳"; font.pixelSize: 18; onClicked: page.load() }
    }

    Row {
        id: range
        anchors.left: parent.left; anchors.top: parent.top; anchors.margins: 12
        spacing: 12
        Button { objectName: "cashReportStart"; text: page.t("mpk_start_date") + ": " + MilkScreens.dateTime(page.startDate, LocalString.revision); onClicked: startPick.openAt(page.startDate) }
        Button { objectName: "cashReportEnd"; text: page.t("mpk_end_date") + ": " + MilkScreens.dateTime(page.endDate, LocalString.revision); onClicked: endPick.openAt(page.endDate) }
    }

    BusyIndicator { anchors.centerIn: parent; running: !!page.controller && page.controller.isReportLoading && !page.held; visible: running }
    Column {
        anchors.centerIn: parent
        spacing: 8
        visible: !page.held && !!page.controller && !page.controller.isReportLoading && page.controller.reportError !== ""
        Text { textFormat: Text.PlainText; text: page.controller ? page.controller.reportError : ""; color: "#F44336"; anchors.horizontalCenter: parent.horizontalCenter }
        Button { objectName: "cashReportRetry"; text: page.t("mpk_retry"); anchors.horizontalCenter: parent.horizontalCenter; onClicked: page.load() }
    }
    Text { textFormat: Text.PlainText; anchors.centerIn: parent; color: "grey"; text: page.t("mpk_no_report")
           visible: !page.held && !!page.controller && !page.controller.isReportLoading && page.controller.reportError === "" }

    Flickable {
        id: body
        anchors.left: parent.left; anchors.right: parent.right; anchors.bottom: parent.bottom; anchors.top: range.bottom
        anchors.margins: 12
        visible: page.held
        contentHeight: column.height + 24
        clip: true
        Column {
            id: column
            width: body.width
            spacing: 12
            Repeater {
                model: [[["mpk_total_trips_closed", String(page.report.totalTripsClosed || 0)],
                         ["mpk_total_expected", MilkScreens.money(page.report.totalCashExpected)],
                         ["mpk_total_collected", MilkScreens.money(page.report.totalCashCollected)]],
                        [["mpk_total_discrepancies", String(page.report.totalDiscrepancies || 0)],
                         ["mpk_settlement_rate", Number(page.report.settlementCompletionRate || 0).toFixed(1) + "%"]]]
                delegate: Row {
                    readonly property var cards: modelData
                    readonly property int rowIndex: index
                    spacing: 12
                    Repeater {
                        model: parent.cards
                        delegate: CustomContainer {
                            width: (column.width - 12 * (parent.cards.length - 1)) / parent.cards.length
                            radius: 10
                            elevation: 1
                            padding: 12
                            Column {
                                spacing: 4
                                Text { textFormat: Text.PlainText; text: page.t(modelData[0]); color: "#616161"; font.pixelSize: 12 }
                                Text { textFormat: Text.PlainText; objectName: "cashCard_" + modelData[0].slice(4); text: modelData[1]; font.bold: true; font.pixelSize: 18 }
                            }
                        }
                    }
                }
            }
            Text { textFormat: Text.PlainText; visible: page.trips.length === 0; text: page.t("mpk_no_trips_period"); color: "grey" }
            Repeater {
                model: page.trips
                delegate: CustomContainer {
                    readonly property var r: modelData
                    objectName: "cashTrip_" + (r.dispatchId || index)
                    width: column.width
                    radius: 10
                    padding: 12
                    Item {
                        width: column.width - 24
                        height: tripInfo.height
                        Column {
                            id: tripInfo
                            width: parent.width - chip.width - 8
                            spacing: 3
                            Text { textFormat: Text.PlainText; text: r.routeName || page.t("mpk_unknown_route"); font.bold: true; font.pixelSize: 15 }
                            Text { textFormat: Text.PlainText; text: page.t("mpk_driver") + ": " + (r.driverName || page.t("mpk_unknown")) }
                            Text { textFormat: Text.PlainText; text: page.t("mpk_date") + ": " + (r.date ? MilkScreens.dateTime(r.date, LocalString.revision) : page.t("mpk_unknown")) }
                            Text { textFormat: Text.PlainText; objectName: "cashTripFigures_" + (r.dispatchId || index)
                                   text: page.t("mpk_expected") + ": " + MilkScreens.money(r.expectedCash) + " • " + page.t("mpk_collected") + ": " + MilkScreens.money(r.cashCollected) }
                            Text { textFormat: Text.PlainText; objectName: "cashTripDiscrepancy_" + (r.dispatchId || index); font.bold: true; color: page.tone(r.discrepancy)
                                   text: page.t("mpk_discrepancy") + ": " + MilkScreens.money(r.discrepancy) }
                        }
                        MilkChip { id: chip; objectName: "cashTripSettlement_" + (r.dispatchId || index); anchors.right: parent.right
                                   text: r.settlementStatus || page.t("mpk_unknown")
                                   tone: r.settlementStatus === "COMPLETED" ? "#4CAF50" : "#FF9800" }
                    }
                }
            }
        }
    }

    MilkDatePicker { id: startPick; firstDate: new Date(Date.now() - 365 * 24 * 3600 * 1000); lastDate: new Date(); onPicked: (day) => { page.startDate = day; page.load() } }
    MilkDatePicker { id: endPick; firstDate: new Date(Date.now() - 365 * 24 * 3600 * 1000); lastDate: new Date(); onPicked: (day) => { page.endDate = day; page.load() } }
}
