import QtQuick
import QtQuick.Controls
import Kiravo

// One partner's crate ledger: the counts, the deposit and every movement. The screen shows the ledger
// of the partner it was opened for, never one loaded for another partner.
Page {
    id: page
    objectName: "crateLedgerScreen"
    readonly property var args: Navigator.arguments
    property var controller: MilkScreens.controller("initCrateBindings", "CrateController")
    readonly property string partnerId: args && typeof args === "object" && args.partnerId !== undefined && args.partnerId !== null && args.partnerId !== ""
                                        ? String(args.partnerId) : (controller ? controller.currentPartnerId : "")
    readonly property bool mine: partnerId !== "" && !!controller && controller.ledgerPartnerId === partnerId && controller.hasLedger
    readonly property var ledger: mine ? controller.ledger : ({})
    readonly property var types: ({ ISSUE: ["Issued", "#1E88E5"], RETURN: ["Returned", "#43A047"], DAMAGE: ["Damaged", "#E53935"],
                                    LOSS: ["Lost", "#E53935"], CHARGE: ["Auto-Charge", "#8E24AA"], ADJUSTMENT: ["Adjustment", "#FB8C00"] })
    function n(v) { return Number(v) || 0 }
    function stamp(t) {
        const m = /^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2}))?/.exec(String(t || ""))
        if (!m) return "Unknown date"
        const months = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]
        const h = Number(m[4] || 0), mm = m[5] || "00"
        const h12 = h % 12 === 0 ? 12 : h % 12
        return m[3] + " " + months[Number(m[2]) - 1] + " " + m[1] + ", " + (h12 < 10 ? "0" : "") + h12 + ":" + mm + " " + (h < 12 ? "AM" : "PM")
    }
    Component.onCompleted: if (partnerId !== "") controller.loadLedger(partnerId)

    header: MilkAppBar {
        title: page.controller && page.controller.isFactoryOwner ? "Partner Crate Ledger" : "My Crate Ledger"
        RoundButton { text: "⟳"; onClicked: if (page.partnerId !== "") page.controller.loadLedger(page.partnerId) }
        RoundButton { objectName: "ledgerAddTransaction"; visible: !!page.controller && page.controller.isFactoryOwner; text: "+"; font.pixelSize: 18
                      onClicked: Navigator.toNamed("/milkDistribution/crates/transaction", { partnerId: page.partnerId === "" ? null : Number(page.partnerId) }, false) }
        Item { width: 15; height: 1 }
    }

    BusyIndicator { anchors.centerIn: parent; running: !!page.controller && page.controller.isLedgerLoading && !page.mine; visible: running }
    Column {
        anchors.centerIn: parent; spacing: 8
        visible: !page.mine && !(page.controller && page.controller.isLedgerLoading)
        Text { textFormat: Text.PlainText; text: page.controller && page.controller.ledgerError !== "" ? page.controller.ledgerError : "No ledger data available" }
        CustomButtons { visible: !!page.controller && page.controller.ledgerError !== ""; label: "Retry"; buttonWidth: 140
                        onTapped: if (page.partnerId !== "") page.controller.loadLedger(page.partnerId) }
    }
    Column {
        id: top
        visible: page.mine
        x: 12; y: 12; width: Math.min(page.width - 24, 900); spacing: 10
        Text { textFormat: Text.PlainText; objectName: "ledgerPartnerName"; text: page.ledger.partnerName || "Unknown Partner"; font.bold: true; font.pixelSize: 16 }
        Text { textFormat: Text.PlainText; text: (page.ledger.partnerType || "") + " • " + (page.ledger.partnerPhone || ""); color: "grey" }
        Grid {
            columns: 4; columnSpacing: 12; width: parent.width
            Repeater {
                model: [["Issued", page.ledger.issued, "#1E88E5", "ledgerIssued"], ["Returned", page.ledger.returned, "#43A047", "ledgerReturned"],
                        ["Damaged", page.ledger.damaged, "#E53935", "ledgerDamaged"], ["Pending", page.ledger.pending, "#FB8C00", "ledgerPending"]]
                delegate: CustomContainer { width: (top.width - 36) / 4; height: 60; radius: 10; elevation: 1
                    Column { x: 10; y: 8
                        Text { textFormat: Text.PlainText; text: modelData[0]; color: "grey" }
                        Text { textFormat: Text.PlainText; objectName: modelData[3]; text: String(page.n(modelData[1])); color: modelData[2]; font.bold: true; font.pixelSize: 18 } } }
            }
        }
        CustomContainer { width: parent.width; height: 44; radius: 10; elevation: 1
            Text { textFormat: Text.PlainText; x: 10; anchors.verticalCenter: parent.verticalCenter; text: "Outstanding Deposit" }
            Text { textFormat: Text.PlainText; objectName: "ledgerDeposit"; anchors.right: parent.right; anchors.rightMargin: 10; anchors.verticalCenter: parent.verticalCenter
                   text: "₹" + page.n(page.ledger.outstandingDeposit).toFixed(2); font.bold: true } }
    }
    Text { textFormat: Text.PlainText; visible: page.mine && (page.ledger.transactions || []).length === 0; text: "No transactions found"; color: "grey"
           x: 12; y: top.y + top.height + 16 }
    ListView {
        id: history
        visible: page.mine
        x: 12; y: top.y + top.height + 12; width: top.width; height: page.height - y - 12
        clip: true; spacing: 8
        model: page.mine ? (page.ledger.transactions || []) : []
        delegate: CustomContainer {
            readonly property var t: modelData
            readonly property var kind: t.transactionType ? (page.types[t.transactionType] || [t.transactionType, "#9E9E9E"]) : ["Unknown", "#9E9E9E"]
            objectName: "crateMove_" + index
            width: history.width; height: lines.height + 20; radius: 10; elevation: 1
            Rectangle { x: 10; y: 10; width: 32; height: 32; radius: 16; color: parent.kind[1]
                        Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: "▣"; color: "white" } }
            Column {
                id: lines
                x: 52; y: 10
                Text { textFormat: Text.PlainText; text: kind[0]; font.bold: true }
                Text { textFormat: Text.PlainText; text: "Quantity: " + page.n(t.quantity) }
                Text { textFormat: Text.PlainText; visible: !!t.reason; text: "Reason: " + (t.reason || "") }
                Text { textFormat: Text.PlainText; visible: !!t.referenceId; text: "Reference: " + (t.referenceId || "") }
                Text { textFormat: Text.PlainText; text: "Date: " + page.stamp(t.transactionDate || t.createdAt) }
                Text { textFormat: Text.PlainText; visible: !!t.recordedBy; text: "Recorded by: " + (t.recordedBy || "") }
            }
            Text { textFormat: Text.PlainText; anchors.right: parent.right; anchors.rightMargin: 10; y: 10
                   readonly property bool has: t.depositImpact !== null && t.depositImpact !== undefined
                   readonly property real v: page.n(t.depositImpact)
                   text: has && v >= 0 ? "+₹" + v.toFixed(2) : "₹" + v.toFixed(2); color: has && v >= 0 ? "#43A047" : "#E53935" }
        }
    }
}
