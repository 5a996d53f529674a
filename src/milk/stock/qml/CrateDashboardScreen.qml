import QtQuick
import QtQuick.Controls
import Kiravo

// A partner's own crates: the pending count and deposit, the breakdown and the last five movements.
// Only the signed-in partner's ledger is shown, never one loaded for another partner.
Page {
    id: page
    function tt(key) { return LocalString.tr(key, LocalString.revision) }
    objectName: "crateDashboardScreen"
    property var controller: MilkScreens.controller("initCrateBindings", "CrateController")
    function ctl() { return controller ? controller : idle }
    MilkStockIdle { id: idle }
    readonly property string partnerId: controller ? ctl().currentPartnerId : ""
    readonly property bool mine: partnerId !== "" && !!controller && ctl().ledgerPartnerId === partnerId && ctl().hasLedger
    readonly property var ledger: mine ? ctl().ledger : ({})
    readonly property var moves: ledger.transactions || []
    readonly property var labels: ({ ISSUE: tt("mst_issued"), RETURN: tt("mst_returned"), DAMAGE: tt("mst_damaged"), LOSS: tt("mst_lost"), CHARGE: tt("mst_auto_charge"), ADJUSTMENT: tt("mst_adjustment") })
    function n(v) { return Number(v) || 0 }
    // The day of a server's date or stamp, in the language in force.
    function day(t) {
        const m = /^\d{4}-\d{2}-\d{2}/.exec(String(t || ""))
        return m ? MilkScreens.dateTime(m[0], LocalString.revision) : tt("mst_unknown_date")
    }
    function history() { Navigator.toNamed("/milkDistribution/crates/ledger", { partnerId: partnerId === "" ? null : Number(partnerId) }, false) }
    Component.onCompleted: if (partnerId !== "") ctl().loadLedger(partnerId)

    header: MilkAppBar {
        title: tt("mst_my_crates")
        RoundButton { text: "⟳"; onClicked: if (page.partnerId !== "") page.ctl().loadLedger(page.partnerId) }
        Item { width: 15; height: 1 }
    }

    BusyIndicator { anchors.centerIn: parent; running: !!page.controller && page.ctl().isLedgerLoading && !page.mine; visible: running }
    Column {
        anchors.centerIn: parent; spacing: 8
        visible: !page.mine && !(page.controller && page.ctl().isLedgerLoading)
        Text { textFormat: Text.PlainText; text: page.controller && page.ctl().ledgerError !== "" ? page.ctl().ledgerError : tt("mst_no_crate_data_available") }
        CustomButtons { visible: !!page.controller && page.ctl().ledgerError !== ""; label: tt("retry"); buttonWidth: 140
                        onTapped: if (page.partnerId !== "") page.ctl().loadLedger(page.partnerId) }
    }
    Flickable {
        anchors.fill: parent; visible: page.mine
        contentHeight: col.height + 40; clip: true
        Column {
            id: col
            x: 12; y: 12; width: Math.min(page.width - 24, 760); spacing: 12
            CustomContainer {
                width: parent.width; height: 90; radius: 12; elevation: 1
                Text { textFormat: Text.PlainText; x: 12; y: 10; text: tt("mst_status_overview"); font.bold: true }
                Column { x: 12; y: 36
                    Text { textFormat: Text.PlainText; text: tt("mst_current_pending_crates"); color: "grey" }
                    Text { textFormat: Text.PlainText; objectName: "dashboardPending"; text: String(page.n(page.ledger.pending)); font.bold: true
                           color: page.n(page.ledger.pending) < 1 ? "#43A047" : "#FB8C00" } }
                Column { anchors.right: parent.right; anchors.rightMargin: 12; y: 36
                    Text { textFormat: Text.PlainText; text: tt("mst_outstanding_deposit"); color: "grey" }
                    Text { textFormat: Text.PlainText; text: "₹" + page.n(page.ledger.outstandingDeposit).toFixed(2); font.bold: true } }
            }
            CustomContainer {
                width: parent.width; height: breakdown.height + 24; radius: 12; elevation: 1
                Column {
                    id: breakdown
                    x: 12; y: 12; width: parent.width - 24; spacing: 4
                    Text { textFormat: Text.PlainText; text: tt("mst_balance_breakdown"); font.bold: true }
                    Repeater {
                        model: [[tt("mst_issued_crates"), page.ledger.issued, "#1E88E5"], [tt("mst_returned_crates"), page.ledger.returned, "#43A047"],
                                [tt("mst_damaged_lost_crates"), page.ledger.damaged, "#E53935"], [tt("mst_net_pending"), page.ledger.pending, "#FB8C00"]]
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
                        Text { textFormat: Text.PlainText; text: tt("mst_recent_activity"); font.bold: true; anchors.verticalCenter: parent.verticalCenter }
                        Button { visible: page.moves.length > 5; anchors.right: parent.right; text: tt("mst_view_all"); flat: true; onClicked: page.history() } }
                    Text { textFormat: Text.PlainText; visible: page.moves.length === 0; text: tt("mst_no_recent_transactions"); color: "grey" }
                    Repeater {
                        model: page.moves.slice(0, 5)
                        delegate: Item { width: recent.width; height: 36
                            Column {
                                Text { textFormat: Text.PlainText; text: modelData.transactionType ? (page.labels[modelData.transactionType] || modelData.transactionType) : tt("appt_unknown"); font.bold: true }
                                Text { textFormat: Text.PlainText; font.pixelSize: 11; color: "grey"
                                       text: tt("mst_qty") + page.n(modelData.quantity) + " • " + page.day(modelData.transactionDate || modelData.createdAt) }
                            }
                            Text { textFormat: Text.PlainText; anchors.right: parent.right
                                   readonly property bool has: modelData.depositImpact !== null && modelData.depositImpact !== undefined
                                   readonly property real v: page.n(modelData.depositImpact)
                                   text: has && v >= 0 ? "+₹" + v.toFixed(2) : "₹" + v.toFixed(2); color: has && v >= 0 ? "#43A047" : "#E53935" } }
                    }
                }
            }
            CustomButtons { visible: page.n(page.ledger.pending) >= 1; label: tt("mst_return_crates"); buttonWidth: parent.width
                            onTapped: Toasts.toastRequested(tt("mst_return_crates_functionality_coming_soon")) }
            CustomButtons { label: tt("mst_view_full_history"); buttonWidth: parent.width; onTapped: page.history() }
        }
    }
}
