import QtQuick
import QtQuick.Controls
import Kiravo

// The demands of the user's scope as a grid of cards (3, 2 or 1 columns by width) under the status, shift
// and date filters and the filtered summary; a card opens the detail, its menu edits, moves or deletes it.
Page {
    id: page
    objectName: "demandsListScreen"
    property var controller: MilkScreens.controller("initDemandBindings", "DemandController")
    readonly property var access: MilkScreens.access()
    readonly property var list: controller ? controller.list : null
    readonly property var totals: controller ? controller.summaryTotals : ({})
    readonly property var summary: controller ? controller.summaryData : ({})
    readonly property bool hasSummary: summary && Object.keys(summary).length > 0
    // The access record decides: an agent holding canCreateDemands creates his own demands.
    readonly property bool canShowCreate: !!controller && controller.mayCreate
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
    }

    header: MilkAppBar {
        title: page.t("mdm_title")
        showBack: false
        MilkRefreshButton { busy: !!page.list && page.list.isLoading; onRefresh: if (page.controller) page.controller.reloadAll() }
        RoundButton { objectName: "addDemandButton"; visible: page.canShowCreate; text: "+"; font.pixelSize: 18; onClicked: page.openCreate(null) }
        Item { width: 15; height: 1 }
    }

    // "yyyy-MM-dd" of the local day `back` whole days before today.
    function dayBefore(back) {
        const d = new Date(Date.now() - back * 24 * 3600 * 1000)
        const pad = (n) => (n < 10 ? "0" : "") + n
        return d.getFullYear() + "-" + pad(d.getMonth() + 1) + "-" + pad(d.getDate())
    }
    function setRange(from, to, word) {
        if (!controller) return
        controller.dateFilter = word
        controller.dateFrom = from
        controller.dateTo = to
        controller.applyFilters()
    }
    function quickDate(chip) {
        if (chip === "Today") setRange(dayBefore(0), dayBefore(0), "")
        else if (chip === "Tomorrow") setRange("", "", "tomorrow")
        else if (chip === "7days") setRange(dayBefore(7), dayBefore(0), "")
        else if (chip === "ThisMonth") setRange(dayBefore(30), dayBefore(0), "")
        else setRange("", "", "")
    }
    property string pickingField: ""     // "from" or "to" while the picker is open
    function pickDate(which) {
        if (!controller) return
        controller.dateFilter = ""
        pickingField = which
        const now = new Date()
        picker.firstDate = new Date(now.getFullYear() - 1, 0, 1)
        picker.lastDate = new Date(now.getFullYear() + 1, 0, 1)
        picker.openAt(which === "from" ? controller.dateFrom : controller.dateTo)
    }
    function own(d) {
        const mine = controller ? controller.accessPartnerId() : null
        return mine !== null && mine !== undefined && d.partnerId !== null && d.partnerId !== undefined && Number(d.partnerId) === Number(mine)
    }
    function paidAtCreation(d) { return ["PAY_AT_CREATION", "CASH"].indexOf(String(d.paymentMode || "").toUpperCase()) >= 0 }
    function canEdit(d) { return !!controller && d.status === "CREATED" && (controller.mayViewAll || own(d)) }
    // A fulfilled demand is finished: nothing deletes it.
    function canDelete(d) {
        return !!controller && d.status !== "FULFILLED"
               && (controller.mayViewAll || ((d.status === "CREATED" || d.status === "CANCELLED") && own(d)))
    }
    readonly property var perStatus: controller ? controller.demandsSummary : null
    readonly property int columns: body.width - 24 > 900 ? 3 : body.width - 24 > 500 ? 2 : 1
    readonly property bool showSummary: (!!list && list.count > 0) || hasSummary

    MilkDatePicker {
        id: picker
        onPicked: (day) => {
            if (!page.controller) return
            if (page.pickingField === "from") page.controller.dateFrom = day
            else page.controller.dateTo = day
            page.controller.applyFilters()
        }
    }

    Column {
        id: top
        x: 12; y: 8
        width: parent.width - 24
        spacing: 8
        Row {
            width: parent.width
            spacing: 10
            MilkDropdown { width: (parent.width - 10) / 2; namePrefix: "demandStatusFilter"
                           choices: ["ALL", "CREATED", "READY_FOR_APPROVAL", "APPROVED", "DISPATCHED", "FULFILLED", "REJECTED", "CANCELLED"]; labels: (c) => page.code(c)
                           current: page.controller ? page.controller.statusFilter : "ALL"
                           onChosen: (v) => { page.controller.statusFilter = v; page.controller.applyFilters() } }
            MilkDropdown { width: (parent.width - 10) / 2; namePrefix: "demandShiftFilter"
                           choices: ["ALL", "MORNING", "EVENING"]; labels: (c) => page.code(c)
                           current: page.controller ? page.controller.shiftFilter : "ALL"
                           onChosen: (v) => { page.controller.shiftFilter = v; page.controller.applyFilters() } }
        }
        Flow {
            width: parent.width
            spacing: 8
            Repeater {
                model: [["from", "mdm_from_date"], ["to", "mdm_to_date"]]
                delegate: Rectangle {
                    readonly property string value: page.controller ? (modelData[0] === "from" ? page.controller.dateFrom : page.controller.dateTo) : ""
                    objectName: modelData[0] === "from" ? "demandDateFrom" : "demandDateTo"
                    width: 170; height: 40; radius: 6; border.color: "#BDBDBD"
                    Column {
                        x: 10; anchors.verticalCenter: parent.verticalCenter
                        Text { textFormat: Text.PlainText; text: page.t(modelData[1]); font.pixelSize: 10; color: "#616161" }
                        Text { textFormat: Text.PlainText; objectName: parent.parent.objectName + "Text"
                               text: value !== "" ? value : page.t("mdm_any"); color: value !== "" ? "#212529" : "grey"; font.pixelSize: 13 }
                    }
                    Text { textFormat: Text.PlainText; text: "📅"; anchors.right: parent.right; anchors.rightMargin: 8; anchors.verticalCenter: parent.verticalCenter }
                    MouseArea { anchors.fill: parent; onClicked: page.pickDate(modelData[0]) }
                }
            }
            MilkChoiceChips {
                namePrefix: "demandDateFilter_"
                choices: ["Today", "Tomorrow", "7days", "ThisMonth", "Clear"]
                labels: (c) => page.t({ Today: "mdm_today", Tomorrow: "mdm_tomorrow", "7days": "mdm_7_days", ThisMonth: "mdm_this_month", Clear: "mdm_clear" }[c])
                current: page.controller && page.controller.dateFilter === "tomorrow" ? "Tomorrow" : ""
                onChosen: (value) => page.quickDate(value)
            }
        }
        Column {
            objectName: "demandSummary"
            visible: page.showSummary
            width: parent.width
            spacing: 6
            Row {
                spacing: 8
                Text { textFormat: Text.PlainText; objectName: "demandSummaryTitle"; text: page.t("mdm_summary_filtered"); font.bold: true; font.pixelSize: 14 }
                BusyIndicator { objectName: "demandSummaryLoading"; width: 18; height: 18; running: !!page.controller && page.controller.isSummaryLoading; visible: running }
            }
            Flow {
                width: parent.width
                spacing: 6
                MilkChip { objectName: "summaryTotal"; text: page.t("mdm_total_n").arg(page.count(page.totals.count)); tone: "#424242" }
                MilkChip { text: page.t("mdm_requested_n").arg(page.fixed(page.totals.requested, 1)); tone: "#1E88E5" }
                MilkChip { text: page.t("mdm_approved_n").arg(page.fixed(page.totals.approved, 1)); tone: "#43A047" }
                MilkChip { text: page.t("mdm_est_req_n").arg(page.amount(page.totals.estimatedRequestedAmount)); tone: "#1E88E5" }
                MilkChip { text: page.t("mdm_est_app_n").arg(page.amount(page.totals.estimatedApprovedAmount)); tone: "#43A047" }
                MilkChip { visible: page.hasSummary && page.count(page.summary.pendingApprovalCount) > 0
                           text: page.t("mdm_pending_n").arg(page.count(page.summary.pendingApprovalCount)); tone: "#FB8C00" }
                MilkChip { objectName: "summaryApprovedCount"; visible: page.hasSummary; text: page.t("mdm_approved_count_n").arg(page.count(page.summary.approvedCount)); tone: "#43A047" }
                MilkChip { visible: page.hasSummary; text: page.t("mdm_created_n").arg(page.count(page.summary.createdCount)); tone: "#1E88E5" }
                MilkChip { visible: page.hasSummary && page.count(page.summary.rejectedCount) > 0
                           text: page.t("mdm_rejected_n").arg(page.count(page.summary.rejectedCount)); tone: "#E53935" }
                MilkChip { visible: page.hasSummary && page.count(page.summary.cancelledCount) > 0
                           text: page.t("mdm_cancelled_n").arg(page.count(page.summary.cancelledCount)); tone: "#9E9E9E" }
                Repeater {
                    model: page.byShift
                    MilkChip { objectName: "summaryByShift_" + (modelData.shift || ""); tone: "#757575"
                               text: page.t("mdm_shift_sums").arg(page.code(modelData.shift || "")).arg(page.count(modelData.count))
                                     .arg(page.fixed(modelData.requestedSum, 1)).arg(page.fixed(modelData.approvedSum, 1)) }
                }
            }
            Flow {
                width: parent.width
                spacing: 6
                Repeater {
                    model: page.perStatus
                    MilkChip { required property var record; readonly property var modelData: record; objectName: "summaryStatus_" + modelData.status; tone: MilkScreens.statusColor(modelData.status)
                               text: page.t("mdm_shift_sums").arg(page.code(modelData.status)).arg(modelData.count)
                                     .arg(page.fixed(modelData.requested, 1)).arg(page.fixed(modelData.approved, 1)) }
                }
            }
        }
    }

    MilkListBody {
        id: body
        anchors.top: top.bottom
        anchors.left: parent.left; anchors.right: parent.right; anchors.bottom: parent.bottom
        model: page.list
        // Rows of `columns` cards.
        rows: {
            const items = page.list ? page.list.items : []
            const out = []
            for (let i = 0; i < items.length; i += page.columns) out.push(items.slice(i, i + page.columns))
            return out
        }
        emptyText: page.t("mdm_none")
        emptyAction: page.canShowCreate ? page.t("mdm_create") : ""
        onEmptyActionTapped: page.openCreate(null)
        delegate: Row {
            id: cardRow
            readonly property real rowWidth: ListView.view ? ListView.view.width : 300
            spacing: 10
            Repeater {
                model: modelData
                delegate: CustomContainer {
                    id: card
                    readonly property var d: modelData
                    // Fixed for the delegate's life (a binding would rebuild the entries while the screen goes).
                    property var targets: []
                    Component.onCompleted: targets = page.controller ? page.controller.validTransitions(d.status || "CREATED") : []
                    readonly property bool hasMenu: page.canEdit(d) || page.canDelete(d) || targets.length > 0
                    objectName: "demand_" + d.id
                    width: (cardRow.rowWidth - (page.columns - 1) * 10) / page.columns
                    height: cardColumn.height + 24
                    radius: 10
                    elevation: 1
                    padding: 12
                    onTapped: page.openDetail(d.id)
                    // Inside the card's padding: the card is as high as its lines and that padding.
                    Column {
                        id: cardColumn
                        width: parent.width
                        spacing: 6
                        // The partner's name wraps to the lines it needs (a cut name leaves the reader unsure
                        // whose demand it is) and the head grows with it; the status and menu stay at its right.
                        Item {
                            width: parent.width; height: Math.max(40, headText.implicitHeight)
                            Column {
                                id: headText
                                width: parent.width - statusChip.width - menuButton.width - 16
                                Text { textFormat: Text.PlainText; objectName: "demandPartner_" + card.d.id
                                       text: "👤 " + (card.d.partnerName || page.t("mdm_na"))
                                       font.bold: true; font.pixelSize: 15; wrapMode: Text.WrapAtWordBoundaryOrAnywhere; width: parent.width }
                                Text { textFormat: Text.PlainText; objectName: "demandWhen_" + card.d.id; font.pixelSize: 12; color: "grey"
                                       width: parent.width; wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                                       text: "📅 " + (card.d.date ? MilkScreens.dateTime(card.d.date, LocalString.revision) : page.t("mdm_na")) + "   🕒 " + (card.d.shift ? page.code(card.d.shift) : page.t("mdm_na")) }
                            }
                            MilkStatusChip { id: statusChip; objectName: "demandStatus_" + card.d.id; anchors.right: menuButton.left; anchors.rightMargin: 4
                                             status: card.d.status || "CREATED" }
                            RoundButton {
                                id: menuButton
                                objectName: "demandMenu_" + card.d.id
                                anchors.right: parent.right
                                visible: card.hasMenu
                                width: visible ? 32 : 0; height: 32
                                text: "⋮"
                                onClicked: actions.open()
                                Menu {
                                    id: actions
                                    y: parent.height
                                    // As wide as its widest entry in the language in force ("অনুমোদনের জন্য প্রস্তুত-এ
                                    // পরিবর্তন করুন" was cut at 260), within the page.
                                    width: {
                                        let widest = 260
                                        for (let i = 0; i < count; ++i) {
                                            const entry = itemAt(i)
                                            if (entry && entry.visible)
                                                widest = Math.max(widest, Math.ceil(entry.implicitWidth) + leftPadding + rightPadding)
                                        }
                                        return Math.min(widest, page.width - 16)
                                    }
                                    MenuItem { objectName: "demandEdit_" + card.d.id; text: "✎ " + page.t("mdm_edit_short"); visible: page.canEdit(card.d)
                                               height: page.canEdit(card.d) ? implicitHeight : 0
                                               onTriggered: page.openCreate(card.d.id) }
                                    Repeater {
                                        model: card.targets
                                        MenuItem {
                                            objectName: "demandTarget_" + card.d.id + "_" + modelData
                                            text: (modelData === "APPROVED" ? "✔ " : modelData === "REJECTED" ? "✖ " : modelData === "CANCELLED" ? "⊘ " : "➤ ")
                                                  + page.t("mdm_change_to_n").arg(page.code(modelData).replace(/_/g, " "))
                                            onTriggered: {
                                                // A demand paid at creation is approved with the money it brought: its
                                                // approval form asks the amount, the bare status change would lose it.
                                                if (modelData === "APPROVED" && page.paidAtCreation(card.d)) {
                                                    Navigator.push("/milkDistribution/demands/approval", { demandId: String(card.d.id) })
                                                    return
                                                }
                                                page.pendingDemand = card.d; page.pendingTarget = modelData; confirmBar.ask("status")
                                            }
                                        }
                                    }
                                    MenuItem { objectName: "demandDelete_" + card.d.id; text: "🗑 " + page.t("mdm_delete"); visible: page.canDelete(card.d)
                                               height: page.canDelete(card.d) ? implicitHeight : 0
                                               palette.windowText: "#E53935"
                                               onTriggered: { page.pendingDemand = card.d; confirmBar.ask("delete") } }
                                }
                            }
                        }
                        Rectangle { width: parent.width; height: 1; color: "#EEEEEE" }
                        Row {
                            spacing: 8
                            Text { textFormat: Text.PlainText; objectName: "demandProducts_" + card.d.id; font.pixelSize: 13
                                   text: "📦 " + page.t("mdm_products_n").arg(Array.isArray(card.d.products) ? card.d.products.length : 0) }
                            Rectangle {
                                visible: !!card.d.sourceType
                                objectName: "demandSource_" + card.d.id
                                width: sourceText.implicitWidth + 12; height: 20; radius: 10; color: "white"; border.color: "#BDBDBD"
                                Text { textFormat: Text.PlainText; id: sourceText; anchors.centerIn: parent; font.pixelSize: 10
                                       text: card.d.sourceType ? page.code(card.d.sourceType) : "" }
                            }
                        }
                        Row {
                            width: parent.width
                            spacing: 8
                            Repeater {
                                model: [["requested", "mdm_box_requested"], ["approved", "mdm_box_approved"]]
                                Rectangle {
                                    readonly property bool approvedBox: modelData[0] === "approved"
                                    readonly property bool none: approvedBox && (card.d.totalApprovedQuantity === null || card.d.totalApprovedQuantity === undefined)
                                    width: (parent.width - 8) / 2; height: 44; radius: 6; color: "#F5F5F5"
                                    Column {
                                        x: 8; anchors.verticalCenter: parent.verticalCenter
                                        Text { textFormat: Text.PlainText; text: page.t(modelData[1]); font.pixelSize: 11; color: "#616161" }
                                        Text { textFormat: Text.PlainText; objectName: (approvedBox ? "demandApproved_" : "demandRequested_") + card.d.id
                                               font.pixelSize: 14; font.bold: true
                                               color: approvedBox ? (none ? "grey" : "#43A047") : "#212529"
                                               text: approvedBox ? (none ? page.t("mdm_na") : page.fixed(card.d.totalApprovedQuantity, 2))
                                                                 : page.fixed(card.d.totalQuantity, 2) }
                                    }
                                }
                            }
                        }
                        Text { textFormat: Text.PlainText; objectName: "demandAmount_" + card.d.id; font.pixelSize: 13; font.bold: true
                               // Once approved, what the approved quantities come to.
                               text: page.t("mdm_total_amount_n").arg(page.amount(card.d.approvedTotal !== null && card.d.approvedTotal !== undefined
                                                                                  ? card.d.approvedTotal : card.d.estimatedTotal)) }
                        Row {
                            visible: !!card.d.approval
                            width: parent.width
                            spacing: 8
                            Column {
                                width: parent.width - approvalBadge.width - 8
                                Text { textFormat: Text.PlainText; font.pixelSize: 12; color: "#424242"; width: parent.width; elide: Text.ElideRight
                                       objectName: "demandApprovedBy_" + card.d.id
                                       text: card.d.approval ? page.t("mdm_approved_by_n").arg((card.d.approval.approver && card.d.approval.approver.name) || card.d.approval.approvedBy || page.t("mdm_na")) : "" }
                                Text { textFormat: Text.PlainText; font.pixelSize: 11; color: "grey"; visible: !!card.d.approval && !!card.d.approval.approvedAt
                                       text: card.d.approval && card.d.approval.approvedAt ? MilkScreens.dateTime(String(card.d.approval.approvedAt), LocalString.revision) : "" }
                            }
                            MilkChip { id: approvalBadge; objectName: "demandApprovalBadge_" + card.d.id
                                       visible: !!card.d.approval && !!card.d.approval.status
                                       text: card.d.approval && card.d.approval.status ? page.code(card.d.approval.status) : ""
                                       tone: card.d.approval && card.d.approval.status === "APPROVED" ? "#43A047" : "#FB8C00" }
                        }
                        Text { textFormat: Text.PlainText; objectName: "demandNotes_" + card.d.id; visible: !!card.d.notes && String(card.d.notes) !== ""
                               text: card.d.notes ? String(card.d.notes) : ""; font.italic: true; font.pixelSize: 12; color: "#616161"
                               width: parent.width; wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight }
                    }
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
                         : page.pendingDemand ? page.t("mdm_status_q").arg(page.code(page.pendingDemand.status || "CREATED").replace(/_/g, " "))
                                                .arg(page.code(page.pendingTarget).replace(/_/g, " ")) : "" }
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
}
