import QtQuick
import QtQuick.Controls
import Kiravo

// The partners holding crates overdue for return, with the server's totals; the filter limits it to
// partners eligible for the automatic charge.
Page {
    id: page
    objectName: "crateAgingReportScreen"
    property var controller: MilkScreens.controller("initCrateBindings", "CrateController")
    readonly property var report: controller && controller.hasAging ? controller.agingReport : null
    readonly property var tones: ({ WARNING: "#FB8C00", OVERDUE: "#E53935", AUTO_CHARGE_PENDING: "#8E24AA" })
    function n(v) { return Number(v) || 0 }
    Component.onCompleted: if (controller) controller.loadAging()

    header: MilkAppBar {
        title: "Crate Aging Report"
        RoundButton { text: "⟳"; onClicked: page.controller.loadAging() }
        CheckBox { objectName: "autoChargeOnly"; text: "Show only auto-charge eligible"; checked: page.controller.autoChargeEligibleOnly
                   onToggled: { page.controller.autoChargeEligibleOnly = checked; page.controller.loadAging() } }
        Item { width: 15; height: 1 }
    }

    BusyIndicator { anchors.centerIn: parent; running: page.controller.isAgingLoading && page.report === null; visible: running }
    Column {
        anchors.centerIn: parent; spacing: 8
        visible: page.report === null && !page.controller.isAgingLoading
        Text { textFormat: Text.PlainText; text: page.controller.agingError !== "" ? page.controller.agingError : "No aging data available" }
        CustomButtons { visible: page.controller.agingError !== ""; label: "Retry"; buttonWidth: 140; onTapped: page.controller.loadAging() }
    }
    Grid {
        id: totals
        visible: page.report !== null
        x: 12; y: 12; columns: 2; columnSpacing: 12; rowSpacing: 12
        width: Math.min(page.width - 24, 900)
        Repeater {
            model: page.report ? [["Total Overdue Partners", page.n(page.report.totalOverduePartners), "#FB8C00"],
                                  ["Total Overdue Crates", page.n(page.report.totalOverdueCrates), "#E53935"],
                                  ["Total Overdue Amount", "₹" + page.n(page.report.totalOverdueAmount).toFixed(2), "#8E24AA"],
                                  ["Auto-Charge Eligible", page.n(page.report.autoChargeEligibleCount), "#B71C1C"]] : []
            delegate: CustomContainer { width: (totals.width - 12) / 2; height: 60; radius: 10; elevation: 1
                Column { x: 10; y: 8
                    Text { textFormat: Text.PlainText; text: modelData[0]; color: "grey" }
                    Text { textFormat: Text.PlainText; text: String(modelData[1]); color: modelData[2]; font.bold: true; font.pixelSize: 18 } } }
        }
    }
    Text { textFormat: Text.PlainText; visible: page.report !== null && (page.report.partners || []).length === 0
           text: "No partners with overdue crates"; color: "grey"; x: 12; y: totals.y + totals.height + 16 }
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
                Text { textFormat: Text.PlainText; text: a.partnerName || "Unknown"; font.bold: true }
                Text { textFormat: Text.PlainText; text: (a.partnerType || "") + " • " + (a.partnerPhone || ""); color: "grey" }
                Text { textFormat: Text.PlainText; objectName: "agingPending_" + a.partnerId; text: "Pending: " + page.n(a.totalPendingCrates) + " crates" }
                Text { textFormat: Text.PlainText; text: "Days Overdue: " + page.n(a.daysOverdue) + " days" }
                Text { textFormat: Text.PlainText; text: "Amount: ₹" + page.n(a.overdueAmount).toFixed(2) }
                Text { textFormat: Text.PlainText; visible: !!a.lastIssueDate; text: "Last Issue: " + (a.lastIssueDate || "") }
            }
            MilkChip { anchors.right: parent.right; anchors.rightMargin: 10; y: 10; text: a.status || "Unknown"
                       tone: page.tones[String(a.status || "").toUpperCase()] || "#9E9E9E" }
        }
    }
}
