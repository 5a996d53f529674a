import QtQuick
import QtQuick.Controls
import Kiravo

// The demands of the user's scope as cards with the status, shift and tomorrow filters and the summary
// figures; a card opens the detail, a CREATED one also the edit form; the status menu moves a demand.
Page {
    id: page
    objectName: "demandsListScreen"
    property var controller: MilkScreens.controller("initDemandBindings", "DemandController")
    readonly property var access: MilkScreens.access()
    readonly property var list: controller ? controller.list : null
    readonly property var totals: controller ? controller.summaryTotals : ({})
    readonly property var summary: controller ? controller.summaryData : ({})
    readonly property bool hasSummary: summary && Object.keys(summary).length > 0
    readonly property bool canShowCreate: !!controller && controller.mayCreate
                                          && !(access && String(access.userAccess.accessLevel || "").toUpperCase() === "AGENT")
    property var byShift: []            // set on each summary, never while the screen goes
    property var pendingDemand: null
    property string pendingTarget: ""

    function openCreate(id) {
        Navigator.push("/milkDistribution/demands/create", id ? { demandId: String(id) } : {})
    }
    function openDetail(id) { Navigator.push("/milkDistribution/demands/detail", { demandId: String(id) }) }
    function amount(v) { const n = Number(v); return MilkScreens.money(isFinite(n) ? n : 0) }
    function fixed(v, d) { const n = Number(v); return (v === null || v === undefined || !isFinite(n) ? 0 : n).toFixed(d) }
    function count(v) { const n = Number(v); return Number.isInteger(n) ? n : (parseInt(String(v)) || 0) }
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    function code(c) { return MilkScreens.codeText(c, LocalString.revision) }

    Component.onCompleted: if (controller) controller.reloadAll()
    Connections {
        target: page.controller
        function onSummaryChanged() {
            const s = page.controller.summaryData
            page.byShift = s && Array.isArray(s.byShift) ? s.byShift : []
        }
        function onActionFinished(action, id, ok) {
            if (!ok) return
            if (action === "status") snack.show(page.t("mdm_status_updated"))
            else if (action === "delete") snack.show(page.t("mdm_deleted"))
        }
    }

    header: MilkAppBar {
        title: page.t("mdm_title")
        showBack: false
        MilkRefreshButton { busy: !!page.list && page.list.isLoading; onRefresh: if (page.controller) page.controller.reloadAll() }
        RoundButton { objectName: "addDemandButton"; visible: page.canShowCreate; text: "+"; font.pixelSize: 18; onClicked: page.openCreate(null) }
        Item { width: 15; height: 1 }
    }

    Column {
        id: top
        x: 12; y: 8
        width: parent.width - 24
        spacing: 8
        Row {
            width: parent.width
            spacing: 10
            MilkDropdown { width: (parent.width - 130) / 2; namePrefix: "demandStatusFilter"
                           choices: ["ALL", "CREATED", "READY_FOR_APPROVAL", "APPROVED", "REJECTED", "DISPATCHED", "FULFILLED", "CANCELLED"]; labels: (c) => page.code(c)
                           current: page.controller ? page.controller.statusFilter : "ALL"
                           onChosen: (v) => { page.controller.statusFilter = v; page.controller.applyFilters() } }
            MilkDropdown { width: (parent.width - 130) / 2; namePrefix: "demandShiftFilter"
                           choices: ["ALL", "MORNING", "EVENING"]; labels: (c) => page.code(c)
                           current: page.controller ? page.controller.shiftFilter : "ALL"
                           onChosen: (v) => { page.controller.shiftFilter = v; page.controller.applyFilters() } }
            MilkChoiceChips {
                width: 110
                namePrefix: "demandDateFilter_"
                choices: ["Tomorrow"]
                labels: (c) => page.t("mdm_tomorrow")
                multi: true
                picked: page.controller && page.controller.dateFilter === "tomorrow" ? ["Tomorrow"] : []
                onToggled: (values) => { page.controller.dateFilter = values.length ? "tomorrow" : ""; page.controller.applyFilters() }
            }
        }
        Flow {
            objectName: "demandSummary"
            width: parent.width
            spacing: 6
            MilkChip { objectName: "summaryTotal"; text: page.t("mdm_total_n").arg(page.count(page.totals.count)); tone: "#424242" }
            MilkChip { text: page.t("mdm_requested_n").arg(page.fixed(page.totals.requested, 1)); tone: "#1E88E5" }
            MilkChip { text: page.t("mdm_approved_n").arg(page.fixed(page.totals.approved, 1)); tone: "#43A047" }
            MilkChip { text: page.t("mdm_est_req_n").arg(page.amount(page.totals.estimatedRequestedAmount)); tone: "#1E88E5" }
            MilkChip { text: page.t("mdm_est_app_n").arg(page.amount(page.totals.estimatedApprovedAmount)); tone: "#43A047" }
            MilkChip { visible: page.hasSummary && page.count(page.summary.pendingApprovalCount) > 0
                       text: page.t("mdm_pending_n").arg(page.count(page.summary.pendingApprovalCount)); tone: "#FB8C00" }
            MilkChip { visible: page.hasSummary; text: page.t("mdm_approved_count_n").arg(page.count(page.summary.approvedCount)); tone: "#43A047" }
            MilkChip { visible: page.hasSummary; text: page.t("mdm_created_n").arg(page.count(page.summary.createdCount)); tone: "#1E88E5" }
            MilkChip { visible: page.hasSummary && page.count(page.summary.rejectedCount) > 0
                       text: page.t("mdm_rejected_n").arg(page.count(page.summary.rejectedCount)); tone: "#E53935" }
            MilkChip { visible: page.hasSummary && page.count(page.summary.cancelledCount) > 0
                       text: page.t("mdm_cancelled_n").arg(page.count(page.summary.cancelledCount)); tone: "#9E9E9E" }
            MilkChip { objectName: "summaryByShift"; visible: page.byShift.length > 0; tone: "#757575"
                       text: page.byShift.map((b) => page.t("mdm_shift_sums").arg(page.code(b.shift || "")).arg(page.count(b.count))
                                                     .arg(page.fixed(b.requestedSum, 1)).arg(page.fixed(b.approvedSum, 1))).join("   ") }
        }
    }

    MilkListBody {
        id: body
        anchors.top: top.bottom
        anchors.left: parent.left; anchors.right: parent.right; anchors.bottom: parent.bottom
        model: page.list
        emptyText: page.t("mdm_none")
        emptyAction: page.canShowCreate ? page.t("mdm_create") : ""
        onEmptyActionTapped: page.openCreate(null)
        delegate: CustomContainer {
            id: card
            readonly property var d: modelData
            // Fixed for the delegate's life (a binding would rebuild the buttons while the screen goes).
            property var targets: []
            Component.onCompleted: targets = page.controller ? page.controller.validTransitions(d.status || "CREATED") : []
            objectName: "demand_" + d.id
            width: ListView.view ? ListView.view.width : 300
            height: cardColumn.height + 24
            radius: 10
            elevation: 1
            padding: 12
            onTapped: page.openDetail(d.id)
            Column {
                id: cardColumn
                x: 12; y: 12
                width: parent.width - 24
                spacing: 6
                Item {
                    width: parent.width; height: 24
                    Text { textFormat: Text.PlainText; text: d.partnerName || page.t("mdm_partner_n").arg(d.partnerId === null ? page.t("mdm_na") : d.partnerId)
                           font.bold: true; font.pixelSize: 15; elide: Text.ElideRight; width: parent.width - statusChip.width - 10 }
                    MilkStatusChip { id: statusChip; objectName: "demandStatus_" + card.d.id; anchors.right: parent.right; status: card.d.status || "CREATED" }
                }
                Text { textFormat: Text.PlainText; text: (d.date || page.t("mdm_na")) + "  ·  " + (d.shift ? page.code(d.shift) : page.t("mdm_na")) + (d.sourceType ? "  ·  " + page.code(d.sourceType) : "")
                       color: "grey"; font.pixelSize: 12 }
                Row {
                    spacing: 24
                    Text { textFormat: Text.PlainText; objectName: "demandRequested_" + card.d.id; text: page.t("mdm_requested_n").arg(page.fixed(card.d.totalQuantity, 2)); font.pixelSize: 13 }
                    Text { textFormat: Text.PlainText; objectName: "demandApproved_" + card.d.id
                           text: page.t("mdm_approved_n").arg(card.d.totalApprovedQuantity === null || card.d.totalApprovedQuantity === undefined ? page.t("mdm_na") : page.fixed(card.d.totalApprovedQuantity, 2))
                           color: card.d.totalApprovedQuantity ? "#43A047" : "grey"; font.pixelSize: 13 }
                }
                Text { textFormat: Text.PlainText; visible: !!card.d.approval; font.pixelSize: 12; color: "#424242"
                       text: card.d.approval ? page.t("mdm_approved_by_n").arg((card.d.approval.approver && card.d.approval.approver.name) || card.d.approval.approvedBy || page.t("mdm_na"))
                                               + (card.d.approval.approvedAt ? "  ·  " + card.d.approval.approvedAt : "") : "" }
                Row {
                    spacing: 8
                    Button { objectName: "demandView_" + card.d.id; text: page.t("mdm_view"); onClicked: page.openDetail(card.d.id) }
                    Button { objectName: "demandEdit_" + card.d.id; text: page.t("mdm_edit_short"); visible: card.d.status === "CREATED"; onClicked: page.openCreate(card.d.id) }
                    Repeater {
                        // A constant model: each target shows when the demand's status offers it.
                        model: ["READY_FOR_APPROVAL", "APPROVED", "REJECTED", "CANCELLED"]
                        Button { objectName: "demandTarget_" + card.d.id + "_" + modelData; text: "→ " + modelData.replace(/_/g, " ")
                                 visible: card.targets.indexOf(modelData) >= 0
                                 onClicked: { page.pendingDemand = card.d; page.pendingTarget = modelData; confirmBar.ask("status") } }
                    }
                    Button { objectName: "demandDelete_" + card.d.id; text: page.t("mdm_delete")
                             visible: page.controller && card.d.status !== "FULFILLED" && (page.controller.mayViewAll || card.d.status === "CREATED" || card.d.status === "CANCELLED")
                             onClicked: { page.pendingDemand = card.d; confirmBar.ask("delete") } }
                }
            }
        }
    }

    // The confirmation of a status change or a deletion, over the bottom of the list.
    Rectangle {
        id: confirmBar
        objectName: "demandConfirm"
        property string mode: ""          // "status" or "delete"
        visible: mode !== ""
        anchors.left: parent.left; anchors.right: parent.right; anchors.bottom: parent.bottom
        height: 96
        color: "white"
        border.color: "#BDBDBD"
        function ask(kind) { mode = kind }
        Column {
            x: 16; y: 10
            width: parent.width - 32
            spacing: 8
            Text { textFormat: Text.PlainText; font.bold: true; font.pixelSize: 14
                   text: confirmBar.mode === "delete" ? page.t("mdm_delete_title") : page.t("mdm_status_title") }
            Text { textFormat: Text.PlainText; width: parent.width; wrapMode: Text.Wrap; font.pixelSize: 13
                   text: confirmBar.mode === "delete" ? page.t("mdm_delete_q")
                         : page.pendingDemand ? page.t("mdm_status_q").arg(page.pendingDemand.status || "CREATED")
                                                .arg(page.pendingTarget.replace(/_/g, " ")) : "" }
        }
        Row {
            anchors.right: parent.right; anchors.rightMargin: 16; anchors.bottom: parent.bottom; anchors.bottomMargin: 10
            spacing: 8
            Button { objectName: "demandConfirmCancel"; text: page.t("mdm_cancel"); onClicked: confirmBar.mode = "" }
            Button {
                objectName: confirmBar.mode === "delete" ? "demandDeleteConfirm" : "demandStatusConfirm"
                text: confirmBar.mode === "delete" ? page.t("mdm_delete") : page.t("mdm_confirm")
                onClicked: {
                    const kind = confirmBar.mode
                    confirmBar.mode = ""
                    if (kind === "delete") page.controller.run("delete", String(page.pendingDemand.id))
                    else page.controller.run("status", String(page.pendingDemand.id), page.pendingTarget)
                }
            }
        }
    }

    Rectangle {
        id: snack
        objectName: "demandSnackbar"
        visible: false
        anchors.bottom: parent.bottom; anchors.bottomMargin: 16; anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 32, 420); height: 52; radius: 8; color: "#323232"
        function show(text) { snackText.text = text; visible = true; snackTimer.restart() }
        Column {
            x: 14; anchors.verticalCenter: parent.verticalCenter
            Text { textFormat: Text.PlainText; text: page.t("mdm_success"); color: "white"; font.bold: true; font.pixelSize: 14 }
            Text { textFormat: Text.PlainText; id: snackText; color: "white"; font.pixelSize: 13 }
        }
        Timer { id: snackTimer; interval: 3000; onTriggered: snack.visible = false }
    }
}
