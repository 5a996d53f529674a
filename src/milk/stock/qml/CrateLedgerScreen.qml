import QtQuick
import QtQuick.Controls
import Kiravo

// One partner's crate ledger: the counts, the deposit and every movement. The screen shows the ledger
// of the partner it was opened for, never one loaded for another partner.
Page {
    id: page
    function tt(key) { return LocalString.tr(key, LocalString.revision) }
    objectName: "crateLedgerScreen"
    readonly property var args: Navigator.arguments
    property var controller: MilkScreens.controller("initCrateBindings", "CrateController")
    function ctl() { return controller ? controller : idle }
    MilkStockIdle { id: idle }
    readonly property string partnerId: args && typeof args === "object" && args.partnerId !== undefined && args.partnerId !== null && args.partnerId !== ""
                                        ? String(args.partnerId) : (controller ? ctl().currentPartnerId : "")
    readonly property bool mine: partnerId !== "" && !!controller && ctl().ledgerPartnerId === partnerId && ctl().hasLedger
    readonly property var ledger: mine ? ctl().ledger : ({})
    readonly property var types: ({ ISSUE: [tt("mst_issued"), "#1E88E5"], RETURN: [tt("mst_returned"), "#43A047"], DAMAGE: [tt("mst_damaged"), "#E53935"],
                                    LOSS: [tt("mst_lost"), "#E53935"], CHARGE: [tt("mst_auto_charge"), "#8E24AA"], ADJUSTMENT: [tt("mst_adjustment"), "#FB8C00"] })
    function n(v) { return Number(v) || 0 }
    // A server's stamp as the local time in the language in force.
    function stamp(t) {
        const m = /^\d{4}-\d{2}-\d{2}/.exec(String(t || ""))
        return m ? MilkScreens.dateTime(String(t), LocalString.revision) : tt("mst_unknown_date")
    }
    Component.onCompleted: if (partnerId !== "") ctl().loadLedger(partnerId)

    header: MilkAppBar {
        title: page.controller && page.ctl().isFactorySide ? tt("mst_partner_crate_ledger") : tt("mst_my_crate_ledger")
        RoundButton { text: "⟳"; onClicked: if (page.partnerId !== "") page.ctl().loadLedger(page.partnerId) }
        RoundButton { objectName: "ledgerAddTransaction"; visible: !!page.controller && page.ctl().isFactorySide; text: "+"; font.pixelSize: 18
                      onClicked: Navigator.toNamed("/milkDistribution/crates/transaction", { partnerId: page.partnerId === "" ? null : Number(page.partnerId) }, false) }
        Item { width: 15; height: 1 }
    }

    BusyIndicator { anchors.centerIn: parent; running: !!page.controller && page.ctl().isLedgerLoading && !page.mine; visible: running }
    Column {
        anchors.centerIn: parent; spacing: 8
        visible: !page.mine && !(page.controller && page.ctl().isLedgerLoading)
        Text { textFormat: Text.PlainText; text: page.controller && page.ctl().ledgerError !== "" ? page.ctl().ledgerError : tt("mst_no_ledger_data_available") }
        CustomButtons { visible: !!page.controller && page.ctl().ledgerError !== ""; label: tt("retry"); buttonWidth: 140
                        onTapped: if (page.partnerId !== "") page.ctl().loadLedger(page.partnerId) }
    }
    Column {
        id: topBlock
        visible: page.mine
        x: 12; y: 12; width: Math.min(page.width - 24, 900); spacing: 10
        Text { textFormat: Text.PlainText; objectName: "ledgerPartnerName"; text: page.ledger.partnerName || tt("mst_unknown_partner"); font.bold: true; font.pixelSize: 16 }
        Text { textFormat: Text.PlainText; text: MilkScreens.codeText(page.ledger.partnerType || "", LocalString.revision) + " • " + (page.ledger.partnerPhone || ""); color: "grey" }
        Grid {
            columns: 4; columnSpacing: 12; width: parent.width
            Repeater {
                model: [[tt("mst_issued"), page.ledger.issued, "#1E88E5", "ledgerIssued"], [tt("mst_returned"), page.ledger.returned, "#43A047", "ledgerReturned"],
                        [tt("mst_damaged"), page.ledger.damaged, "#E53935", "ledgerDamaged"], [tt("mst_pending_2"), page.ledger.pending, "#FB8C00", "ledgerPending"]]
                delegate: CustomContainer { width: (topBlock.width - 36) / 4; height: 60; radius: 10; elevation: 1
                    Column { x: 10; y: 8
                        Text { textFormat: Text.PlainText; text: modelData[0]; color: "grey" }
                        Text { textFormat: Text.PlainText; objectName: modelData[3]; text: String(page.n(modelData[1])); color: modelData[2]; font.bold: true; font.pixelSize: 18 } } }
            }
        }
        CustomContainer { width: parent.width; height: 44; radius: 10; elevation: 1
            Text { textFormat: Text.PlainText; x: 10; anchors.verticalCenter: parent.verticalCenter; text: tt("mst_outstanding_deposit") }
            Text { textFormat: Text.PlainText; objectName: "ledgerDeposit"; anchors.right: parent.right; anchors.rightMargin: 10; anchors.verticalCenter: parent.verticalCenter
                   text: "₹" + page.n(page.ledger.outstandingDeposit).toFixed(2); font.bold: true } }
    }
    Text { textFormat: Text.PlainText; visible: page.mine && (page.ledger.transactions || []).length === 0; text: tt("mst_no_transactions_found"); color: "grey"
           x: 12; y: topBlock.y + topBlock.height + 16 }
    ListView {
        id: history
        visible: page.mine
        x: 12; y: topBlock.y + topBlock.height + 12; width: topBlock.width; height: page.height - y - 12
        clip: true; spacing: 8
        model: page.mine ? (page.ledger.transactions || []) : []
        delegate: CustomContainer {
            readonly property var t: modelData
            readonly property var kind: t.transactionType ? (page.types[t.transactionType] || [t.transactionType, "#9E9E9E"]) : [tt("appt_unknown"), "#9E9E9E"]
            objectName: "crateMove_" + index
            width: history.width; height: lines.height + 20; radius: 10; elevation: 1
            Rectangle { x: 10; y: 10; width: 32; height: 32; radius: 16; color: kind[1]
                        Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: "▣"; color: "white" } }
            Column {
                id: lines
                x: 52; y: 10
                Text { textFormat: Text.PlainText; text: kind[0]; font.bold: true }
                Text { textFormat: Text.PlainText; text: tt("mst_quantity_2") + page.n(t.quantity) }
                Text { textFormat: Text.PlainText; visible: !!t.reason; text: tt("mst_reason") + (t.reason || "") }
                Text { textFormat: Text.PlainText; visible: !!t.referenceId; text: tt("mst_reference") + (t.referenceId || "") }
                Text { textFormat: Text.PlainText; text: tt("mst_date") + page.stamp(t.transactionDate || t.createdAt) }
                Text { textFormat: Text.PlainText; visible: !!t.recordedBy; text: tt("mst_recorded_by") + (t.recordedBy || "") }
            }
            Text { textFormat: Text.PlainText; anchors.right: parent.right; anchors.rightMargin: 10; y: 10
                   readonly property bool has: t.depositImpact !== null && t.depositImpact !== undefined
                   readonly property real v: page.n(t.depositImpact)
                   text: has && v >= 0 ? "+₹" + v.toFixed(2) : "₹" + v.toFixed(2); color: has && v >= 0 ? "#43A047" : "#E53935" }
        }
    }
}
