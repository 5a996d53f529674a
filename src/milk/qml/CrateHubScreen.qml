import QtQuick
import QtQuick.Controls
import Kiravo

// The Crates page of the milk menu. The factory side sees its crate stock, the aging overview, the
// crate screens and the partners with overdue crates (one partner's ledger when picked); a partner sees
// its own crates. Neither face shows before the access record has loaded.
Page {
    id: page
    objectName: "crateHubScreen"
    property var controller: MilkScreens.controller("initCrateBindings", "CrateController")
    property var partners: MilkScreens.controller("", "PartnerController")
    readonly property string face: controller ? controller.hubFace : ""
    property var selected: null
    readonly property bool showsSelected: selected !== null && !!controller && controller.ledgerPartnerId === String(selected)
    readonly property var ledger: controller && controller.hasLedger ? controller.ledger : ({})
    readonly property var aging: controller && controller.hasAging ? controller.agingReport : null
    readonly property var statusTones: ({ WARNING: "#FB8C00", OVERDUE: "#E53935", AUTO_CHARGE_PENDING: "#8E24AA" })
    readonly property var typeLabels: ({ ISSUE: "Issued", RETURN: "Returned", DAMAGE: "Damaged", LOSS: "Lost", CHARGE: "Auto-charge", ADJUSTMENT: "Adjustment" })
    property bool started: false

    function n(v) { return Number(v) || 0 }
    function start() {
        if (started || face === "") return
        started = true
        if (face === "owner") {
            controller.loadPolicy(); controller.loadAging(); controller.loadInventory()
            if (partners) partners.loadFirstPage()
        } else if (controller.currentPartnerId !== "") {
            controller.loadLedger(controller.currentPartnerId)
        }
    }
    function pick(id) { selected = id; if (id !== null) controller.loadLedger(id) }
    function day(t) {
        const m = /^(\d{4})-(\d{2})-(\d{2})/.exec(String(t || ""))
        if (!m) return "—"
        const months = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]
        return m[3] + " " + months[Number(m[2]) - 1] + " " + m[1]
    }
    onFaceChanged: start()
    Component.onCompleted: start()

    header: MilkAppBar {
        title: page.face === "owner" ? "Crate Management" : "My Crates"
        showBack: false
        RoundButton { objectName: "refreshCrates"; text: "⟳"; visible: page.face !== "" && !(page.face === "partner" && page.controller.currentPartnerId === "")
                      ToolTip.text: "Refresh"; ToolTip.visible: hovered
                      onClicked: {
                          if (page.face === "owner") { page.controller.loadPolicy(); page.controller.loadAging(); page.controller.loadInventory()
                                                       if (page.selected !== null) page.controller.loadLedger(page.selected) }
                          else page.controller.loadLedger(page.controller.currentPartnerId)
                      } }
        Item { width: 15; height: 1 }
    }

    BusyIndicator { anchors.centerIn: parent; running: page.face === ""; visible: running }

    // ---- owner face
    Item {
        anchors.fill: parent
        visible: page.face === "owner"
        Row {
            id: filterBar
            x: 12; y: 12; spacing: 8
            readonly property var choices: (page.partners && page.partners.list ? page.partners.list.items : [])
                                           .filter((p) => !!p.partnerType && p.partnerType !== "AGENT")
            MilkDropdown { width: Math.min(page.width - 80, 420); label: "Partner"; namePrefix: "cratePartner"
                           choices: ["All partners (overview)"].concat(filterBar.choices.map((p) => (p.name || "Partner") + " (" + p.partnerType + ")"))
                           current: page.selected === null ? "All partners (overview)"
                                    : (filterBar.choices.filter((p) => p.id === page.selected).map((p) => (p.name || "Partner") + " (" + p.partnerType + ")")[0] || "")
                           onChosen: (v) => { const i = choices.indexOf(v); page.pick(i <= 0 ? null : filterBar.choices[i - 1].id) } }
            RoundButton { objectName: "crateOverview"; visible: page.selected !== null; text: "×"; ToolTip.text: "Back to overview"; ToolTip.visible: hovered
                          anchors.bottom: parent.bottom; onClicked: page.selected = null }
        }
        Flickable {
            anchors.fill: parent; anchors.topMargin: filterBar.height + 20
            contentHeight: owner.height + 40; clip: true
            Column {
                id: owner
                x: 12; width: Math.min(page.width - 24, 900); spacing: 12
                // the overview
                Column {
                    visible: page.selected === null; width: parent.width; spacing: 12
                    Column {
                        visible: page.controller.agingError !== "" && page.aging === null; width: parent.width; spacing: 8
                        readonly property bool noPolicy: page.controller.agingError.toLowerCase().indexOf("policy not configured") >= 0
                        Text { textFormat: Text.PlainText; text: page.controller.agingError; color: "#E53935"; width: parent.width; wrapMode: Text.Wrap }
                        CustomButtons { visible: parent.noPolicy; label: "Configure Crate Policy"; buttonWidth: 260
                                        onTapped: Navigator.toNamed("/milkDistribution/crates/policy", undefined, false) }
                        Text { textFormat: Text.PlainText; visible: parent.noPolicy; text: "Set deposit amount, aging days, and auto-charge rules."; color: "grey" }
                        CustomButtons { visible: !parent.noPolicy; label: "Retry"; buttonWidth: 140
                                        onTapped: { page.controller.loadPolicy(); page.controller.loadAging() } }
                    }
                    CustomContainer {
                        width: parent.width; height: 110; radius: 12; elevation: 1
                        Text { textFormat: Text.PlainText; x: 12; y: 12; text: "Factory crate stock"; font.bold: true }
                        CustomButtons { objectName: "addCrateStock"; anchors.right: parent.right; anchors.rightMargin: 12; y: 6; label: "Add stock"; buttonWidth: 120
                                        color: page.controller.isInventoryLoading ? "#9E9E9E" : "#0E7CF4"
                                        onTapped: if (!page.controller.isInventoryLoading) stockDialog.open() }
                        Row {
                            x: 12; y: 48; spacing: 48
                            Repeater {
                                model: [["At factory", page.controller.availableQuantity, "crateAtFactory"], ["With partners", page.controller.distributed, "crateWithPartners"],
                                        ["Total", page.controller.totalInCirculation, "crateTotal"]]
                                delegate: Column {
                                    Text { textFormat: Text.PlainText; objectName: modelData[2]; text: String(modelData[1]); font.pixelSize: 20; font.bold: true }
                                    Text { textFormat: Text.PlainText; text: modelData[0]; color: "grey" }
                                }
                            }
                        }
                    }
                    CustomContainer {
                        visible: page.aging !== null
                        width: parent.width; height: visible ? 120 : 0; radius: 12; elevation: 1
                        Text { textFormat: Text.PlainText; x: 12; y: 12; text: "Overview"; font.bold: true }
                        Grid {
                            x: 12; y: 40; columns: 2; columnSpacing: 80; rowSpacing: 8
                            Repeater {
                                model: page.aging ? [["Overdue Partners", page.n(page.aging.totalOverduePartners), "#FB8C00"],
                                                     ["Overdue Crates", page.n(page.aging.totalOverdueCrates), "#E53935"],
                                                     ["Overdue Amount", "₹" + page.n(page.aging.totalOverdueAmount).toFixed(0), "#8E24AA"],
                                                     ["Auto-charge eligible", page.n(page.aging.autoChargeEligibleCount), "#B71C1C"]] : []
                                delegate: Column {
                                    Text { textFormat: Text.PlainText; text: modelData[0]; color: "grey"; font.pixelSize: 12 }
                                    Text { textFormat: Text.PlainText; text: String(modelData[1]); color: modelData[2]; font.bold: true }
                                }
                            }
                        }
                    }
                    Text { textFormat: Text.PlainText; text: "Actions"; font.bold: true }
                    Row {
                        spacing: 8
                        CustomButtons { objectName: "crateAgingAction"; label: "Aging Report"; buttonWidth: 160
                                        onTapped: Navigator.toNamed("/milkDistribution/crates/aging", undefined, false) }
                        CustomButtons { objectName: "cratePolicyAction"; label: "Policy"; buttonWidth: 120
                                        onTapped: Navigator.toNamed("/milkDistribution/crates/policy", undefined, false) }
                        CustomButtons { objectName: "crateRecordAction"; label: "Record Transaction"; buttonWidth: 200
                                        onTapped: Navigator.toNamed("/milkDistribution/crates/transaction", undefined, false) }
                    }
                    Text { textFormat: Text.PlainText; visible: !!page.aging && (page.aging.partners || []).length > 0; text: "Partners with overdue crates"; font.bold: true }
                    Repeater {
                        model: page.aging ? (page.aging.partners || []) : []
                        delegate: CustomContainer {
                            readonly property var a: modelData
                            objectName: "crateOverdue_" + a.partnerId
                            width: owner.width; height: 56; radius: 10; elevation: 1; padding: 10
                            onTapped: if (a.partnerId !== null && a.partnerId !== undefined) page.pick(a.partnerId)
                            Column {
                                anchors.left: parent.left; anchors.verticalCenter: parent.verticalCenter
                                Text { textFormat: Text.PlainText; text: a.partnerName || "Unknown"; font.bold: true }
                                Text { textFormat: Text.PlainText; color: "grey"; font.pixelSize: 12
                                       text: (a.partnerType || "") + " • Pending: " + page.n(a.totalPendingCrates) + " • ₹" + page.n(a.overdueAmount).toFixed(0) }
                            }
                            MilkChip { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; text: a.status || "—"
                                       tone: page.statusTones[String(a.status || "").toUpperCase()] || "#9E9E9E" }
                        }
                    }
                }
                // one partner
                Column {
                    visible: page.selected !== null; width: parent.width; spacing: 12
                    BusyIndicator { visible: page.controller.isLedgerLoading && !page.showsSelected; running: visible }
                    Column {
                        visible: !page.controller.isLedgerLoading && !page.showsSelected; spacing: 8
                        Text { textFormat: Text.PlainText; text: page.controller.ledgerError; visible: text !== ""; color: "#E53935" }
                        CustomButtons { label: "Retry"; buttonWidth: 140; onTapped: page.controller.loadLedger(page.selected) }
                    }
                    CustomContainer {
                        visible: page.showsSelected
                        width: parent.width; height: visible ? 130 : 0; radius: 12; elevation: 1
                        Column {
                            x: 12; y: 12; spacing: 6
                            Text { textFormat: Text.PlainText; text: page.ledger.partnerName || "Partner"; font.bold: true; font.pixelSize: 15 }
                            Text { textFormat: Text.PlainText; visible: !!page.ledger.partnerType || !!page.ledger.partnerPhone
                                   text: (page.ledger.partnerType || "") + " • " + (page.ledger.partnerPhone || ""); color: "grey" }
                            Grid {
                                columns: 4; columnSpacing: 40
                                Repeater {
                                    model: [["Pending", page.n(page.ledger.pending), "#FB8C00", "hubPending"],
                                            ["Outstanding", "₹" + page.n(page.ledger.outstandingDeposit).toFixed(0), "#8E24AA", "hubOutstanding"],
                                            ["Issued", page.n(page.ledger.issued), "#1E88E5", "hubIssued"], ["Returned", page.n(page.ledger.returned), "#43A047", "hubReturned"]]
                                    delegate: Column {
                                        Text { textFormat: Text.PlainText; text: modelData[0]; color: "grey"; font.pixelSize: 12 }
                                        Text { textFormat: Text.PlainText; objectName: modelData[3]; text: String(modelData[1]); color: modelData[2]; font.bold: true }
                                    }
                                }
                            }
                        }
                    }
                    Row {
                        visible: page.showsSelected; spacing: 8
                        CustomButtons { objectName: "hubFullLedger"; label: "Full ledger"; buttonWidth: 160
                                        onTapped: Navigator.toNamed("/milkDistribution/crates/ledger", { partnerId: page.selected }, false) }
                        CustomButtons { objectName: "hubRecordTransaction"; label: "Record transaction"; buttonWidth: 200
                                        onTapped: Navigator.toNamed("/milkDistribution/crates/transaction", { partnerId: page.selected }, false) }
                    }
                }
            }
        }
    }

    // ---- partner face
    Item {
        anchors.fill: parent
        visible: page.face === "partner"
        readonly property bool mine: !!page.controller && page.controller.currentPartnerId !== "" && page.controller.ledgerPartnerId === page.controller.currentPartnerId
        Text { textFormat: Text.PlainText; objectName: "noPartnerLinked"; anchors.centerIn: parent; visible: page.controller.currentPartnerId === ""
               text: "No partner linked to your account." }
        BusyIndicator { anchors.centerIn: parent; running: parent.visible && page.controller.currentPartnerId !== "" && page.controller.isLedgerLoading && !parent.mine; visible: running }
        Column {
            anchors.centerIn: parent; spacing: 8
            visible: page.controller.currentPartnerId !== "" && !page.controller.isLedgerLoading && !parent.mine
            Text { textFormat: Text.PlainText; text: page.controller.ledgerError !== "" ? page.controller.ledgerError : "No crate data available" }
            CustomButtons { visible: page.controller.ledgerError !== ""; label: "Retry"; buttonWidth: 140
                            onTapped: page.controller.loadLedger(page.controller.currentPartnerId) }
        }
        Flickable {
            anchors.fill: parent; visible: parent.mine
            contentHeight: mineCol.height + 40; clip: true
            Column {
                id: mineCol
                x: 12; y: 12; width: Math.min(page.width - 24, 760); spacing: 12
                CustomContainer {
                    width: parent.width; height: 90; radius: 12; elevation: 1
                    Text { textFormat: Text.PlainText; x: 12; y: 10; text: "Status"; font.bold: true }
                    Column { x: 12; y: 36
                        Text { textFormat: Text.PlainText; text: "Pending crates"; color: "grey" }
                        Text { textFormat: Text.PlainText; objectName: "myPendingCrates"; text: String(page.n(page.ledger.pending)); font.bold: true
                               color: page.n(page.ledger.pending) < 1 ? "#43A047" : "#FB8C00" } }
                    Column { anchors.right: parent.right; anchors.rightMargin: 12; y: 36
                        Text { textFormat: Text.PlainText; text: "Outstanding deposit"; color: "grey" }
                        Text { textFormat: Text.PlainText; text: "₹" + page.n(page.ledger.outstandingDeposit).toFixed(2); font.bold: true } }
                }
                CustomContainer {
                    width: parent.width; height: breakdown.height + 24; radius: 12; elevation: 1
                    Column {
                        id: breakdown
                        x: 12; y: 12; width: parent.width - 24; spacing: 4
                        Text { textFormat: Text.PlainText; text: "Balance breakdown"; font.bold: true }
                        Repeater {
                            model: [["Issued", page.ledger.issued, "#1E88E5"], ["Returned", page.ledger.returned, "#43A047"],
                                    ["Damaged / lost", page.ledger.damaged, "#E53935"], ["Net pending", page.ledger.pending, "#FB8C00"]]
                            delegate: Item { width: breakdown.width; height: 20
                                Text { textFormat: Text.PlainText; text: modelData[0] }
                                Text { textFormat: Text.PlainText; anchors.right: parent.right; text: String(page.n(modelData[1])); color: modelData[2]; font.bold: true } }
                        }
                    }
                }
                CustomContainer {
                    width: parent.width; height: recent.height + 24; radius: 12; elevation: 1
                    readonly property var moves: page.ledger.transactions || []
                    Column {
                        id: recent
                        x: 12; y: 12; width: parent.width - 24; spacing: 6
                        Item { width: parent.width; height: 28
                            Text { textFormat: Text.PlainText; text: "Recent activity"; font.bold: true; anchors.verticalCenter: parent.verticalCenter }
                            Button { visible: parent.parent.parent.moves.length > 5; anchors.right: parent.right; text: "View all"; flat: true
                                     onClicked: Navigator.toNamed("/milkDistribution/crates/ledger", { partnerId: Number(page.controller.currentPartnerId) }, false) } }
                        Text { textFormat: Text.PlainText; visible: parent.parent.moves.length === 0; text: "No recent transactions"; color: "grey" }
                        Repeater {
                            model: parent.parent.moves.slice(0, 5)
                            delegate: Item { width: recent.width; height: 36
                                Column {
                                    Text { textFormat: Text.PlainText; text: modelData.transactionType ? (page.typeLabels[modelData.transactionType] || modelData.transactionType) : "Unknown"; font.bold: true }
                                    Text { textFormat: Text.PlainText; font.pixelSize: 11; color: "grey"
                                           text: "Qty: " + page.n(modelData.quantity) + " • " + page.day(modelData.transactionDate || modelData.createdAt) }
                                }
                                Text { textFormat: Text.PlainText; anchors.right: parent.right
                                       readonly property real v: page.n(modelData.depositImpact)
                                       text: v >= 0 ? "+₹" + v.toFixed(2) : "₹" + v.toFixed(2); color: v >= 0 ? "#43A047" : "#E53935" } }
                        }
                    }
                }
                CustomButtons { objectName: "viewCrateHistory"; label: "View full history"; buttonWidth: parent.width
                                onTapped: Navigator.toNamed("/milkDistribution/crates/ledger", { partnerId: Number(page.controller.currentPartnerId) }, false) }
            }
        }
    }

    Dialog {
        id: stockDialog
        objectName: "addCrateStockDialog"
        title: "Add crate stock"
        modal: true
        anchors.centerIn: Overlay.overlay
        width: 400
        onOpened: { stockQty.text = "0"; stockReason.text = "" }
        Column {
            width: parent.width; spacing: 8
            Text { textFormat: Text.PlainText; text: "Crates received at factory (e.g. from HQ):" }
            MyTextField { id: stockQty; objectName: "crateStockQuantity"; width: parent.width; name: "Quantity"; hintText: "0"; keyboardType: "number" }
            MyTextField { id: stockReason; objectName: "crateStockReason"; width: parent.width; name: "Reason (optional)"; hintText: "e.g. Received from HQ" }
        }
        footer: DialogButtonBox {
            Button { text: "Cancel"; flat: true; onClicked: stockDialog.close() }
            Button { objectName: "confirmCrateStock"; text: "Add"; flat: true
                     onClicked: { const q = stockQty.text.trim(); if (!/^\d+$/.test(q) || Number(q) <= 0) return
                                  stockDialog.close(); page.controller.addStock(q, stockReason.text) } }
        }
    }
}
