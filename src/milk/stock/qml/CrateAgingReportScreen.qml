import QtQuick
import QtQuick.Controls
import Kiravo

// The partners holding crates overdue for return, with the server's totals; the filter limits it to
// partners eligible for the automatic charge.
Page {
    id: page
    function tt(key) { return LocalString.tr(key, LocalString.revision) }
    objectName: "crateAgingReportScreen"
    property var controller: MilkScreens.controller("initCrateBindings", "CrateController")
    function ctl() { return controller ? controller : idle }
    MilkStockIdle { id: idle }
    readonly property var report: controller && ctl().hasAging ? ctl().agingReport : null
    readonly property var tones: ({ WARNING: "#FB8C00", OVERDUE: "#E53935", AUTO_CHARGE_PENDING: "#8E24AA" })
    function n(v) { return Number(v) || 0 }
    Component.onCompleted: if (controller) ctl().loadAging()

    header: MilkAppBar {
        title: tt("mst_crate_aging_report")
        RoundButton { text: "⟳"; onClicked: page.ctl().loadAging() }
        CheckBox { objectName: "autoChargeOnly"; text: tt("mst_show_only_auto_charge_eligible"); checked: page.ctl().autoChargeEligibleOnly
                   onToggled: { page.ctl().autoChargeEligibleOnly = checked; page.ctl().loadAging() } }
        Item { width: 15; height: 1 }
    }

    BusyIndicator { anchors.centerIn: parent; running: page.ctl().isAgingLoading && page.report === null; visible: running }
    Column {
        anchors.centerIn: parent; spacing: 8
        visible: page.report === null && !page.ctl().isAgingLoading
        Text { textFormat: Text.PlainText; text: page.ctl().agingError !== "" ? page.ctl().agingError : tt("mst_no_aging_data_available") }
        CustomButtons { visible: page.ctl().agingError !== ""; label: tt("retry"); buttonWidth: 140; onTapped: page.ctl().loadAging() }
    }
    Grid {
        id: totals
        visible: page.report !== null
        x: 12; y: 12; columns: 2; columnSpacing: 12; rowSpacing: 12
        width: Math.min(page.width - 24, 900)
        Repeater {
            model: page.report ? [[tt("mst_total_overdue_partners"), page.n(page.report.totalOverduePartners), "#FB8C00"],
                                  [tt("mst_total_overdue_crates"), page.n(page.report.totalOverdueCrates), "#E53935"],
                                  [tt("mst_total_overdue_amount"), "₹" + page.n(page.report.totalOverdueAmount).toFixed(2), "#8E24AA"],
                                  [tt("mst_auto_charge_eligible"), page.n(page.report.autoChargeEligibleCount), "#B71C1C"]] : []
            delegate: CustomContainer { width: (totals.width - 12) / 2; height: 60; radius: 10; elevation: 1
                Column { x: 10; y: 8
                    Text { textFormat: Text.PlainText; text: modelData[0]; color: "grey" }
                    Text { textFormat: Text.PlainText; text: String(modelData[1]); color: modelData[2]; font.bold: true; font.pixelSize: 18 } } }
        }
    }
    Text { textFormat: Text.PlainText; visible: page.report !== null && (page.report.partners || []).length === 0
           text: tt("mst_no_partners_with_overdue_crates"); color: "grey"; x: 12; y: totals.y + totals.height + 16 }
    ListView {
        id: rows
        visible: page.report !== null
        x: 12; y: totals.y + totals.height + 12; width: totals.width; height: page.height - y - 12
        clip: true; spacing: 8
        model: page.report ? (page.report.partners || []) : []
        delegate: CustomContainer {
            readonly property var a: modelData
            objectName: "agingPartner_" + a.partnerId
            width: rows.width; height: col.height + 20; radius: 10; elevation: 1
            onTapped: Navigator.toNamed("/milkDistribution/crates/ledger", { partnerId: a.partnerId }, false)
            Column {
                id: col
                x: 10; y: 10
                Text { textFormat: Text.PlainText; text: a.partnerName || tt("appt_unknown"); font.bold: true }
                Text { textFormat: Text.PlainText; text: MilkScreens.codeText(a.partnerType || "", LocalString.revision) + " • " + (a.partnerPhone || ""); color: "grey" }
                Text { textFormat: Text.PlainText; objectName: "agingPending_" + a.partnerId; text: tt("mst_pending_n_crates").arg(page.n(a.totalPendingCrates)) }
                Text { textFormat: Text.PlainText; text: tt("mst_days_overdue") + page.n(a.daysOverdue) + tt("mst_days") }
                Text { textFormat: Text.PlainText; text: tt("mst_amount") + page.n(a.overdueAmount).toFixed(2) }
                Text { textFormat: Text.PlainText; visible: !!a.lastIssueDate; text: tt("mst_last_issue") + MilkScreens.dateTime(String(a.lastIssueDate || ""), LocalString.revision) }
            }
            MilkChip { anchors.right: parent.right; anchors.rightMargin: 10; y: 10; text: a.status ? MilkScreens.codeText(a.status, LocalString.revision) : tt("appt_unknown")
                       tone: page.tones[String(a.status || "").toUpperCase()] || "#9E9E9E" }
        }
    }
}
