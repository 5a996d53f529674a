import QtQuick
import QtQuick.Controls
import Kiravo

// The Crates page of the milk menu. The factory side sees its crate stock, the aging overview, the
// crate screens and the partners with overdue crates (one partner's ledger when picked); a partner sees
// its own crates. Neither face shows before the access record has loaded.
Page {
    id: page
    function tt(key) { return LocalString.tr(key, LocalString.revision) }
    objectName: "crateHubScreen"
    property var controller: MilkScreens.controller("initCrateBindings", "CrateController")
    function ctl() { return controller ? controller : idle }
    MilkStockIdle { id: idle }
    property var partners: MilkScreens.controller("", "PartnerController")
    readonly property string face: controller ? ctl().hubFace : ""
    property var selected: null
    readonly property bool showsSelected: selected !== null && !!controller && ctl().ledgerPartnerId === String(selected)
    readonly property var ledger: controller && ctl().hasLedger ? ctl().ledger : ({})
    readonly property var aging: controller && ctl().hasAging ? ctl().agingReport : null
    readonly property var statusTones: ({ WARNING: "#FB8C00", OVERDUE: "#E53935", AUTO_CHARGE_PENDING: "#8E24AA" })
    readonly property var typeLabels: ({ ISSUE: tt("mst_issued"), RETURN: tt("mst_returned"), DAMAGE: tt("mst_damaged"), LOSS: tt("mst_lost"), CHARGE: tt("mst_auto_charge"), ADJUSTMENT: tt("mst_adjustment") })
    property bool started: false

    function n(v) { return Number(v) || 0 }
    function start() {
        if (started || face === "") return
        started = true
        if (face === "owner") {
            ctl().loadOwnerHub(true, null)
        } else if (ctl().currentPartnerId !== "") {
            ctl().loadLedger(ctl().currentPartnerId)
        }
    }
    // "Configure Crate Policy": the policy screen, and once it has closed the policy and the aging report again.
    property int policyDepth: -1
    function configurePolicy() {
        const depth = Navigator.depth
        if (Navigator.toNamed("/milkDistribution/crates/policy", undefined, false)) policyDepth = depth
    }
    Connections {
        target: Navigator
        function onStackChanged() {
            if (page.policyDepth < 0 || Navigator.depth > page.policyDepth) return
            page.policyDepth = -1
            page.ctl().reloadAfterPolicy()
        }
    }
    function pick(id) { selected = id; if (id !== null) ctl().loadLedger(id) }
    // The day of a server's date or stamp, in the language in force.
    function day(t) {
        const m = /^\d{4}-\d{2}-\d{2}/.exec(String(t || ""))
        return m ? MilkScreens.dateTime(m[0], LocalString.revision) : "—"
    }
    onFaceChanged: start()
    Component.onCompleted: start()

    header: MilkAppBar {
        title: page.face === "owner" ? tt("mst_crate_management") : tt("mst_my_crates")
        showBack: false
        RoundButton { objectName: "refreshCrates"; text: "⟳"; visible: page.face !== "" && !(page.face === "partner" && page.ctl().currentPartnerId === "")
                      ToolTip.text: tt("mst_refresh"); ToolTip.visible: hovered
                      onClicked: {
                          if (page.face === "owner") page.ctl().loadOwnerHub(false, page.selected)
                          else page.ctl().loadLedger(page.ctl().currentPartnerId)
                      } }
        // A partner's own crate dashboard (its holding, deposit, breakdown and last movements).
        RoundButton { objectName: "openCrateDashboard"; text: "▦"; visible: page.face === "partner" && page.ctl().currentPartnerId !== ""
                      ToolTip.text: tt("mst_crate_dashboard"); ToolTip.visible: hovered
                      onClicked: Navigator.push("/milkDistribution/crates/dashboard") }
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
            MilkDropdown { width: Math.min(page.width - 80, 420); label: tt("mst_partner"); namePrefix: "cratePartner"
                           choices: [tt("mst_all_partners_overview")].concat(filterBar.choices.map((p) => (p.name || tt("mst_partner")) + " (" + MilkScreens.codeText(p.partnerType || "", LocalString.revision) + ")"))
                           current: page.selected === null ? tt("mst_all_partners_overview")
                                    : (filterBar.choices.filter((p) => p.id === page.selected).map((p) => (p.name || tt("mst_partner")) + " (" + MilkScreens.codeText(p.partnerType || "", LocalString.revision) + ")")[0] || "")
                           onChosen: (v) => { const i = choices.indexOf(v); page.pick(i <= 0 ? null : filterBar.choices[i - 1].id) } }
            RoundButton { objectName: "crateOverview"; visible: page.selected !== null; text: "×"; ToolTip.text: tt("mst_back_to_overview"); ToolTip.visible: hovered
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
                        visible: page.ctl().agingError !== "" && page.aging === null; width: parent.width; spacing: 8
                        readonly property bool noPolicy: page.ctl().agingError.toLowerCase().indexOf("policy not configured") >= 0
                        Text { textFormat: Text.PlainText; text: page.ctl().agingError; color: "#E53935"; width: parent.width; wrapMode: Text.Wrap }
                        CustomButtons { objectName: "configureCratePolicy"; visible: parent.noPolicy; label: tt("mst_configure_crate_policy"); buttonWidth: 260
                                        onTapped: page.configurePolicy() }
                        Text { textFormat: Text.PlainText; visible: parent.noPolicy; text: tt("mst_set_deposit_amount_aging_days_and_auto_charg"); color: "grey" }
                        CustomButtons { objectName: "retryCrateAging"; visible: !parent.noPolicy; label: tt("retry"); buttonWidth: 140
                                        onTapped: { page.ctl().loadPolicy(); page.ctl().loadAging() } }
                    }
                    CustomContainer {
                        width: parent.width; height: 110; radius: 12; elevation: 1
                        Text { textFormat: Text.PlainText; x: 12; y: 12; text: tt("mst_factory_crate_stock"); font.bold: true }
                        CustomButtons { objectName: "addCrateStock"; anchors.right: parent.right; anchors.rightMargin: 12; y: 6; label: tt("mst_add_stock"); buttonWidth: 120
                                        color: page.ctl().isInventoryLoading ? "#9E9E9E" : "#0E7CF4"
                                        onTapped: if (!page.ctl().isInventoryLoading) stockDialog.open() }
                        Row {
                            x: 12; y: 48; spacing: 48
                            Repeater {
                                model: [[tt("mst_at_factory"), page.ctl().availableQuantity, "crateAtFactory"], [tt("mst_with_partners"), page.ctl().distributed, "crateWithPartners"],
                                        [tt("mst_total"), page.ctl().totalInCirculation, "crateTotal"]]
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
                        Text { textFormat: Text.PlainText; x: 12; y: 12; text: tt("mst_overview"); font.bold: true }
                        Grid {
                            x: 12; y: 40; columns: 2; columnSpacing: 80; rowSpacing: 8
                            Repeater {
                                model: page.aging ? [[tt("mst_overdue_partners"), page.n(page.aging.totalOverduePartners), "#FB8C00"],
                                                     [tt("mst_overdue_crates"), page.n(page.aging.totalOverdueCrates), "#E53935"],
                                                     [tt("mst_overdue_amount"), "₹" + page.n(page.aging.totalOverdueAmount).toFixed(0), "#8E24AA"],
                                                     [tt("mst_auto_charge_eligible"), page.n(page.aging.autoChargeEligibleCount), "#B71C1C"]] : []
                                delegate: Column {
                                    Text { textFormat: Text.PlainText; text: modelData[0]; color: "grey"; font.pixelSize: 12 }
                                    Text { textFormat: Text.PlainText; text: String(modelData[1]); color: modelData[2]; font.bold: true }
                                }
                            }
                        }
                    }
                    Text { textFormat: Text.PlainText; text: tt("mst_actions"); font.bold: true }
                    Row {
                        spacing: 8
                        CustomButtons { objectName: "crateAgingAction"; label: tt("mst_aging_report"); buttonWidth: 160
                                        onTapped: Navigator.toNamed("/milkDistribution/crates/aging", undefined, false) }
                        CustomButtons { objectName: "cratePolicyAction"; label: tt("mst_policy"); buttonWidth: 120
                                        onTapped: Navigator.toNamed("/milkDistribution/crates/policy", undefined, false) }
                        CustomButtons { objectName: "crateRecordAction"; label: tt("mst_record_transaction"); buttonWidth: 200
                                        onTapped: Navigator.toNamed("/milkDistribution/crates/transaction", undefined, false) }
                    }
                    Text { textFormat: Text.PlainText; visible: !!page.aging && (page.aging.partners || []).length > 0; text: tt("mst_partners_with_overdue_crates"); font.bold: true }
                    Repeater {
                        model: page.aging ? (page.aging.partners || []) : []
                        delegate: CustomContainer {
                            readonly property var a: modelData
                            objectName: "crateOverdue_" + a.partnerId
                            width: owner.width; height: 56; radius: 10; elevation: 1; padding: 10
                            onTapped: if (a.partnerId !== null && a.partnerId !== undefined) page.pick(a.partnerId)
                            Column {
                                anchors.left: parent.left; anchors.verticalCenter: parent.verticalCenter
                                Text { textFormat: Text.PlainText; text: a.partnerName || tt("appt_unknown"); font.bold: true }
                                Text { textFormat: Text.PlainText; color: "grey"; font.pixelSize: 12
                                       text: MilkScreens.codeText(a.partnerType || "", LocalString.revision) + tt("mst_pending") + page.n(a.totalPendingCrates) + " • ₹" + page.n(a.overdueAmount).toFixed(0) }
                            }
                            MilkChip { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; text: a.status ? MilkScreens.codeText(a.status, LocalString.revision) : "—"
                                       tone: page.statusTones[String(a.status || "").toUpperCase()] || "#9E9E9E" }
                        }
                    }
                }
                // one partner
                Column {
                    visible: page.selected !== null; width: parent.width; spacing: 12
                    BusyIndicator { visible: page.ctl().isLedgerLoading && !page.showsSelected; running: visible }
                    Column {
                        visible: !page.ctl().isLedgerLoading && !page.showsSelected; spacing: 8
                        Text { textFormat: Text.PlainText; text: page.ctl().ledgerError; visible: text !== ""; color: "#E53935" }
                        CustomButtons { label: tt("retry"); buttonWidth: 140; onTapped: page.ctl().loadLedger(page.selected) }
                    }
                    CustomContainer {
                        visible: page.showsSelected
                        width: parent.width; height: visible ? 130 : 0; radius: 12; elevation: 1
                        Column {
                            x: 12; y: 12; spacing: 6
                            Text { textFormat: Text.PlainText; text: page.ledger.partnerName || tt("mst_partner"); font.bold: true; font.pixelSize: 15 }
                            Text { textFormat: Text.PlainText; visible: !!page.ledger.partnerType || !!page.ledger.partnerPhone
                                   text: MilkScreens.codeText(page.ledger.partnerType || "", LocalString.revision) + " • " + (page.ledger.partnerPhone || ""); color: "grey" }
                            Grid {
                                columns: 4; columnSpacing: 40
                                Repeater {
                                    model: [[tt("mst_pending_2"), page.n(page.ledger.pending), "#FB8C00", "hubPending"],
                                            [tt("mst_outstanding"), "₹" + page.n(page.ledger.outstandingDeposit).toFixed(0), "#8E24AA", "hubOutstanding"],
                                            [tt("mst_issued"), page.n(page.ledger.issued), "#1E88E5", "hubIssued"], [tt("mst_returned"), page.n(page.ledger.returned), "#43A047", "hubReturned"]]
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
                        CustomButtons { objectName: "hubFullLedger"; label: tt("mst_full_ledger"); buttonWidth: 160
                                        onTapped: Navigator.toNamed("/milkDistribution/crates/ledger", { partnerId: page.selected }, false) }
                        CustomButtons { objectName: "hubRecordTransaction"; label: tt("mst_record_transaction"); buttonWidth: 200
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
        readonly property bool mine: !!page.controller && page.ctl().currentPartnerId !== "" && page.ctl().ledgerPartnerId === page.ctl().currentPartnerId
        Text { textFormat: Text.PlainText; objectName: "noPartnerLinked"; anchors.centerIn: parent; visible: page.ctl().currentPartnerId === ""
               text: tt("mst_no_partner_linked_to_your_account") }
        BusyIndicator { anchors.centerIn: parent; running: parent.visible && page.ctl().currentPartnerId !== "" && page.ctl().isLedgerLoading && !parent.mine; visible: running }
        Column {
            anchors.centerIn: parent; spacing: 8
            visible: page.ctl().currentPartnerId !== "" && !page.ctl().isLedgerLoading && !parent.mine
            Text { textFormat: Text.PlainText; text: page.ctl().ledgerError !== "" ? page.ctl().ledgerError : tt("mst_no_crate_data_available") }
            CustomButtons { visible: page.ctl().ledgerError !== ""; label: tt("retry"); buttonWidth: 140
                            onTapped: page.ctl().loadLedger(page.ctl().currentPartnerId) }
        }
        Flickable {
            anchors.fill: parent; visible: parent.mine
            contentHeight: mineCol.height + 40; clip: true
            Column {
                id: mineCol
                x: 12; y: 12; width: Math.min(page.width - 24, 760); spacing: 12
                CustomContainer {
                    width: parent.width; height: 90; radius: 12; elevation: 1
                    Text { textFormat: Text.PlainText; x: 12; y: 10; text: tt("mst_status"); font.bold: true }
                    Column { x: 12; y: 36
                        Text { textFormat: Text.PlainText; text: tt("mst_pending_crates"); color: "grey" }
                        Text { textFormat: Text.PlainText; objectName: "myPendingCrates"; text: String(page.n(page.ledger.pending)); font.bold: true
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
                            model: [[tt("mst_issued"), page.ledger.issued, "#1E88E5"], [tt("mst_returned"), page.ledger.returned, "#43A047"],
                                    [tt("mst_damaged_lost"), page.ledger.damaged, "#E53935"], [tt("mst_net_pending"), page.ledger.pending, "#FB8C00"]]
                            delegate: Item { width: breakdown.width; height: 20
                                Text { textFormat: Text.PlainText; text: modelData[0] }
                                Text { textFormat: Text.PlainText; anchors.right: parent.right; text: String(page.n(modelData[1])); color: modelData[2]; font.bold: true } }
                        }
                    }
                }
                CustomContainer {
                    width: parent.width; height: recent.height + 24; radius: 12; elevation: 1
                    id: recentBox
                    readonly property var moves: page.ledger.transactions || []
                    Column {
                        id: recent
                        x: 12; y: 12; width: parent.width - 24; spacing: 6
                        Item { width: parent.width; height: 28
                            Text { textFormat: Text.PlainText; text: tt("mst_recent_activity"); font.bold: true; anchors.verticalCenter: parent.verticalCenter }
                            Button { visible: recentBox.moves.length > 5; anchors.right: parent.right; text: tt("mst_view_all"); flat: true
                                     onClicked: Navigator.toNamed("/milkDistribution/crates/ledger", { partnerId: Number(page.ctl().currentPartnerId) }, false) } }
                        Text { textFormat: Text.PlainText; visible: recentBox.moves.length === 0; text: tt("mst_no_recent_transactions"); color: "grey" }
                        Repeater {
                            model: recentBox.moves.slice(0, 5)
                            delegate: Item { width: recent.width; height: 36
                                Column {
                                    Text { textFormat: Text.PlainText; text: modelData.transactionType ? (page.typeLabels[modelData.transactionType] || modelData.transactionType) : tt("appt_unknown"); font.bold: true }
                                    Text { textFormat: Text.PlainText; font.pixelSize: 11; color: "grey"
                                           text: tt("mst_qty") + page.n(modelData.quantity) + " • " + page.day(modelData.transactionDate || modelData.createdAt) }
                                }
                                Text { textFormat: Text.PlainText; anchors.right: parent.right
                                       readonly property real v: page.n(modelData.depositImpact)
                                       text: v >= 0 ? "+₹" + v.toFixed(2) : "₹" + v.toFixed(2); color: v >= 0 ? "#43A047" : "#E53935" } }
                        }
                    }
                }
                CustomButtons { objectName: "viewCrateHistory"; label: tt("mst_view_full_history"); buttonWidth: parent.width
                                onTapped: Navigator.toNamed("/milkDistribution/crates/ledger", { partnerId: Number(page.ctl().currentPartnerId) }, false) }
            }
        }
    }

    Dialog {
        id: stockDialog
        DialogFocus.mainButton: confirmCrateStockButton
        objectName: "addCrateStockDialog"
        DialogFocus.firstField: true
        title: tt("mst_add_crate_stock")
        modal: true
        anchors.centerIn: Overlay.overlay
        width: 400
        onOpened: { stockQty.text = "0"; stockReason.text = "" }
        Column {
            width: parent.width; spacing: 8
            Text { textFormat: Text.PlainText; text: tt("mst_crates_received_at_factory_e_g_from_hq") }
            MyTextField { id: stockQty; objectName: "crateStockQuantity"; numberRule: "wholeQuantity"; validatesUntouched: false; width: parent.width; name: tt("mst_quantity"); hintText: "0"; keyboardType: "number" }
            MyTextField { id: stockReason; objectName: "crateStockReason"; width: parent.width; name: tt("mst_reason_optional"); hintText: tt("mst_e_g_received_from_hq") }
        }
        footer: DialogButtonBox {
            Button { text: tt("cancel_lbl"); flat: true; onClicked: stockDialog.close() }
            Button { id: confirmCrateStockButton; objectName: "confirmCrateStock"; text: tt("mst_add"); flat: true
                     onClicked: { if (!stockQty.validate()) return
                                  stockDialog.close(); page.ctl().addStock(stockQty.text.trim(), stockReason.text) } }
        }
    }
}
