import QtQuick
import QtQuick.Controls
import Kiravo

// A partner's own crates: the pending count and deposit, the breakdown and the last five movements.
// Only the signed-in partner's ledger is shown, never one loaded for another partner.
Page {
    id: page
    objectName: "crateDashboardScreen"
    property var controller: MilkScreens.controller("initCrateBindings", "CrateController")
    readonly property string partnerId: controller ? controller.currentPartnerId : ""
    readonly property bool mine: partnerId !== "" && !!controller && controller.ledgerPartnerId === partnerId && controller.hasLedger
    readonly property var ledger: mine ? controller.ledger : ({})
    readonly property var moves: ledger.transactions || []
    readonly property var labels: ({ ISSUE: "Issued", RETURN: "Returned", DAMAGE: "Damaged", LOSS: "Lost", CHARGE: "Auto-Charge", ADJUSTMENT: "Adjustment" })
    function n(v) { return Number(v) || 0 }
    function day(t) {
        const m = /^(\d{4})-(\d{2})-(\d{2})/.exec(String(t || ""))
        if (!m) return "Unknown date"
        const months = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]
        return m[3] + " " + months[Number(m[2]) - 1] + " " + m[1]
    }
    function history() { Navigator.toNamed("/milkDistribution/crates/ledger", { partnerId: partnerId === "" ? null : Number(partnerId) }, false) }
    Component.onCompleted: if (partnerId !== "") controller.loadLedger(partnerId)

    header: MilkAppBar {
        title: "My Crates"
        RoundButton { text: "⟳"; onClicked: if (page.partnerId !== "") page.controller.loadLedger(page.partnerId) }
        Item { width: 15; height: 1 }
    }

    BusyIndicator { anchors.centerIn: parent; running: !!page.controller && page.controller.isLedgerLoading && !page.mine; visible: running }
    Column {
        anchors.centerIn: parent; spacing: 8
        visible: !page.mine && !(page.controller && page.controller.isLedgerLoading)
        Text { textFormat: Text.PlainText; text: page.controller && page.controller.ledgerError !== "" ? page.controller.ledgerError : "No crate data available" }
        CustomButtons { visible: !!page.controller && page.controller.ledgerError !== ""; label: "Retry"; buttonWidth: 140
                        onTapped: if (page.partnerId !== "") page.controller.loadLedger(page.partnerId) }
    }
    Flickable {
        anchors.fill: parent; visible: page.mine
        contentHeight: col.height + 40; clip: true
        Column {
            id: col
            x: 12; y: 12; width: Math.min(page.width - 24, 760); spacing: 12
            CustomContainer {
                width: parent.width; height: 90; radius: 12; elevation: 1
                Text { textFormat: Text.PlainText; x: 12; y: 10; text: "Status Overview"; font.bold: true }
                Column { x: 12; y: 36
                    Text { textFormat: Text.PlainText; text: "Current Pending Crates"; color: "grey" }
                    Text { textFormat: Text.PlainText; objectName: "dashboardPending"; text: String(page.n(page.ledger.pending)); font.bold: true
                           color: page.n(page.ledger.pending) < 1 ? "#43A047" : "#FB8C00" } }
                Column { anchors.right: parent.right; anchors.rightMargin: 12; y: 36
                    Text { textFormat: Text.PlainText; text: "Outstanding Deposit"; color: "grey" }
                    Text { textFormat: Text.PlainText; text: "₹" + page.n(page.ledger.outstandingDeposit).toFixed(2); font.bold: true } }
            }
            CustomContainer {
                width: parent.width; height: breakdown.height + 24; radius: 12; elevation: 1
                Column {
                    id: breakdown
                    x: 12; y: 12; width: parent.width - 24; spacing: 4
                    Text { textFormat: Text.PlainText; text: "Balance Breakdown"; font.bold: true }
                    Repeater {
                        model: [["Issued Crates", page.ledger.issued, "#1E88E5"], ["Returned Crates", page.ledger.returned, "#43A047"],
                                ["Damaged/Lost Crates", page.ledger.damaged, "#E53935"], ["Net Pending", page.ledger.pending, "#FB8C00"]]
                        delegate: Item { width: breakdown.width; height: 20
                            Text { textFormat: Text.PlainText; text: modelData[0] }
                            Text { textFormat: Text.PlainText; anchors.right: parent.right; text: String(page.n(modelData[1])); color: modelData[2]; font.bold: true } }
                    }
                }
            }
            CustomContainer {
                width: parent.width; height: recent.height + 24; radius: 12; elevation: 1
                Column {
                    id: recent
                    x: 12; y: 12; width: parent.width - 24; spacing: 6
                    Item { width: parent.width; height: 28
                        Text { textFormat: Text.PlainText; text: "Recent Activity"; font.bold: true; anchors.verticalCenter: parent.verticalCenter }
                        Button { visible: page.moves.length > 5; anchors.right: parent.right; text: "View All"; flat: true; onClicked: page.history() } }
                    Text { textFormat: Text.PlainText; visible: page.moves.length === 0; text: "No recent transactions"; color: "grey" }
                    Repeater {
                        model: page.moves.slice(0, 5)
                        delegate: Item { width: recent.width; height: 36
                            Column {
                                Text { textFormat: Text.PlainText; text: modelData.transactionType ? (page.labels[modelData.transactionType] || modelData.transactionType) : "Unknown"; font.bold: true }
                                Text { textFormat: Text.PlainText; font.pixelSize: 11; color: "grey"
                                       text: "Qty: " + page.n(modelData.quantity) + " • " + page.day(modelData.transactionDate || modelData.createdAt) }
                            }
                            Text { textFormat: Text.PlainText; anchors.right: parent.right
                                   readonly property bool has: modelData.depositImpact !== null && modelData.depositImpact !== undefined
                                   readonly property real v: page.n(modelData.depositImpact)
                                   text: has && v >= 0 ? "+₹" + v.toFixed(2) : "₹" + v.toFixed(2); color: has && v >= 0 ? "#43A047" : "#E53935" } }
                    }
                }
            }
            CustomButtons { visible: page.n(page.ledger.pending) >= 1; label: "Return Crates"; buttonWidth: parent.width
                            onTapped: Toasts.toastRequested("Return crates functionality coming soon") }
            CustomButtons { label: "View Full History"; buttonWidth: parent.width; onTapped: page.history() }
        }
    }
}
