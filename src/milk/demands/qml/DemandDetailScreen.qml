import QtQuick
import QtQuick.Controls
import Kiravo

// One demand ("demandId" or "id"): its details with the lines, its approval and its timeline in tabs, and
// the actions or the note its status offers. Only the demand of this id shows; while another or none is held, nothing of it is drawn.
Page {
    id: page
    objectName: "demandDetailScreen"
    readonly property var args: Navigator.arguments
    readonly property string demandId: args && args.demandId !== undefined && args.demandId !== null ? String(args.demandId)
                                     : args && args.id !== undefined && args.id !== null ? String(args.id) : ""
    property var controller: MilkScreens.controller("initDemandBindings", "DemandController")
    readonly property var slot: controller ? controller.selected : null
    readonly property bool holds: !!slot && slot.recordId === demandId && slot.loaded
    // The record of this id, kept as it was while the screen goes (repeated rows are never rebuilt then).
    property var d: ({})
    readonly property var approval: d.approval ? d.approval : null
    readonly property bool payAtCreation: ["PAY_AT_CREATION", "CASH"].indexOf(String(d.paymentMode || "").toUpperCase()) >= 0
    readonly property var overviewRows: {
        const rows = ["Partner", "Date", "Shift", "Status", "Source Type"]
        if (d.totalQuantity !== null && d.totalQuantity !== undefined) rows.push("Total Quantity")
        rows.push("Estimated Total")
        // Once approved, what the approved litres come at: the figure the demand's card shows.
        if (d.approvedTotal !== null && d.approvedTotal !== undefined) rows.push("Approved Total")
        rows.push("Payment")
        if (payAtCreation && Number(d.amountCollectedAtCreation) > 0) rows.push("Amount collected")
        return rows
    }
    property int tab: 0
    readonly property var rowKeys: ({ "Partner": "mdm_row_partner", "Date": "mdm_row_date", "Shift": "mdm_row_shift", "Status": "mdm_row_status",
                                      "Source": "mdm_row_source", "Requested": "mdm_row_requested", "Approved": "mdm_row_approved",
                                      "Estimated Total": "mdm_row_total", "Payment": "mdm_row_payment", "Notes": "mdm_row_notes",
                                      "Source Type": "mdm_row_source_type", "Total Quantity": "mdm_row_total_quantity",
                                      "Amount collected": "mdm_row_amount_collected", "Approved Total": "mdm_row_approved_total" })
    function paymentLabel(mode) {
        const m = String(mode || "").toUpperCase()
        if (m === "") return t("mdm_pay_credit")
        if (m === "CASH") return t("mdm_pay_cash")
        if (m === "PAY_AT_CREATION") return t("mdm_pay_creation")
        if (m === "PAY_AT_DISPATCH") return t("mdm_pay_dispatch")
        return String(mode)
    }

    function take() {
        if (!slot) return
        if (slot.recordId === demandId && slot.loaded) d = slot.record
        else if (slot.recordId !== demandId || !slot.loaded) d = ({})
    }
    function overview(label) {
        switch (label) {
        case "Partner": return d.partnerName || t("mdm_na")
        case "Date": return d.date ? MilkScreens.dateTime(d.date, LocalString.revision) : t("mdm_na")
        case "Shift": return d.shift ? code(d.shift) : t("mdm_na")
        case "Status": return d.status ? code(d.status) : t("mdm_na")
        case "Source Type": return d.sourceType ? code(d.sourceType) : t("mdm_na")
        case "Total Quantity": return fixed(d.totalQuantity)
        case "Estimated Total": return MilkScreens.money(Number(d.estimatedTotal) || 0)
        case "Approved Total": return MilkScreens.money(Number(d.approvedTotal) || 0)
        case "Payment": return paymentLabel(d.paymentMode)
        default: return MilkScreens.money(Number(d.amountCollectedAtCreation) || 0)
        }
    }
    Connections {
        target: page.slot
        function onRecordChanged() { page.take() }
    }

    // An approved entry's product with its variant, named from the demand's own line when the entry has no names.
    readonly property var approvedEntries: approval && Array.isArray(approval.approvedQuantities) ? approval.approvedQuantities : []
    // An approved entry's line of the demand (its names when the entry has none).
    function approvedLine(e) {
        const same = (a, b) => (a === null || a === undefined ? null : String(a)) === (b === null || b === undefined ? null : String(b))
        return (d.products || []).find((x) => same(x.productId, e.productId) && same(x.variantId, e.variantId)) || {}
    }
    function approvedProduct(e) { return e.productName || approvedLine(e).productName || t("mdm_na") }
    function approvedVariant(e) { const v = e.variantName || approvedLine(e).variantName || ""; return String(v).trim() === "" ? "" : String(v) }
    function fixed(v) { const n = Number(v); return (v === null || v === undefined || !isFinite(n) ? 0 : n).toFixed(2) }
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    function code(c) { return MilkScreens.codeText(c, LocalString.revision) }
    Component.onCompleted: { if (controller) controller.open(demandId); take() }
    Connections {
        target: page.controller
        function onActionFinished(action, id, ok) {
            if (id !== page.demandId || !ok) return
            if (action === "cancel") Navigator.pop()
        }
    }

    header: MilkAppBar {
        title: page.t("mdm_details")
        ToolButton { objectName: "demandRefresh"; text: page.t("mdm_refresh"); onClicked: page.controller.open(page.demandId) }
        Item { width: 15; height: 1 }
    }

    BusyIndicator { objectName: "demandDetailLoading"; anchors.centerIn: parent; running: !page.holds && !!page.slot && page.slot.isLoading; visible: running }
    Column {
        anchors.centerIn: parent
        spacing: 12
        visible: !page.holds && !!page.slot && !page.slot.isLoading
        Text { textFormat: Text.PlainText; objectName: "demandMissing"; text: page.t("mdm_not_available"); color: "grey"; font.pixelSize: 15
               anchors.horizontalCenter: parent.horizontalCenter }
        CustomButtons { objectName: "demandRetry"; label: page.t("mdm_retry"); buttonWidth: 140; anchors.horizontalCenter: parent.horizontalCenter
                        onTapped: page.controller.open(page.demandId) }
    }

    Column {
        id: body
        anchors.fill: parent
        anchors.margins: 12
        spacing: 10
        visible: page.holds
        CustomContainer {
            id: headerCard
            width: parent.width; height: 64; radius: 10; elevation: 1
            Column {
                x: 14; anchors.verticalCenter: parent.verticalCenter
                Text { textFormat: Text.PlainText; objectName: "demandDetailTitle"; text: LocalString.trFill("mdm_demand_n", page.d.id || "", LocalString.revision); font.bold: true; font.pixelSize: 16 }
                Text { textFormat: Text.PlainText; text: (page.d.partnerName || LocalString.tr("N/A", LocalString.revision)) + "  ·  " + (page.d.date ? MilkScreens.dateTime(page.d.date, LocalString.revision) : LocalString.tr("N/A", LocalString.revision)) + "  ·  " + (page.d.shift ? page.code(page.d.shift) : LocalString.tr("N/A", LocalString.revision))
                       color: "grey"; font.pixelSize: 12 }
            }
            MilkStatusChip { objectName: "demandDetailStatus"; anchors.right: parent.right; anchors.rightMargin: 14; anchors.verticalCenter: parent.verticalCenter
                             status: page.d.status || "" }
        }
        TabBar {
            id: tabs
            width: parent.width
            currentIndex: page.tab
            onCurrentIndexChanged: page.tab = currentIndex
            TabButton { objectName: "demandTab_details"; text: page.t("mdm_tab_details") }
            TabButton { objectName: "demandTab_approval"; text: page.t("mdm_tab_approval") }
            TabButton { objectName: "demandTab_timeline"; text: page.t("mdm_tab_timeline") }
        }
        Flickable {
            width: parent.width
            height: body.height - headerCard.height - tabs.height - (actions.visible ? actions.height + body.spacing : 0)
                    - (statusNote.visible ? statusNote.height + body.spacing : 0) - 3 * body.spacing
            contentHeight: tabColumn.height
            clip: true
            Column {
                id: tabColumn
                width: parent.width
                spacing: 8
                // Details: the rows, the lines, the notes
                Column {
                    visible: page.tab === 0
                    width: parent.width
                    spacing: 6
                    Repeater {
                        model: page.overviewRows
                        Row {
                            spacing: 10
                            Text { textFormat: Text.PlainText; text: page.t(page.rowKeys[modelData]) + ":"; width: 120; color: "grey"; font.pixelSize: 13 }
                            Text { textFormat: Text.PlainText; objectName: "demandField_" + modelData; text: page.overview(modelData); font.pixelSize: 13 }
                        }
                    }
                }
                Text { textFormat: Text.PlainText; visible: page.tab === 0 && !!page.d.products && page.d.products.length > 0
                       text: page.t("mdm_products"); font.bold: true; font.pixelSize: 15 }
                Repeater {
                    model: page.d.products ? page.d.products : []
                    delegate: Rectangle {
                        readonly property var l: modelData
                        visible: page.tab === 0
                        readonly property real requested: Number(l.requestedQuantity !== null && l.requestedQuantity !== undefined ? l.requestedQuantity : l.quantity) || 0
                        readonly property bool hasApproved: l.approvedQuantity !== null && l.approvedQuantity !== undefined
                        objectName: "demandDetailLine_" + index
                        width: tabColumn.width; height: lineColumn.height + 16; radius: 8; border.color: "#E0E0E0"
                        Column {
                            id: lineColumn
                            x: 10; y: 8
                            spacing: 2
                            Text { textFormat: Text.PlainText; text: l.productName || page.t("mdm_na"); font.bold: true; font.pixelSize: 13 }
                            Text { textFormat: Text.PlainText; visible: !!l.variantName; text: l.variantName ? page.t("mdm_variant_n").arg(l.variantName) : ""; font.pixelSize: 12; color: "#616161" }
                            Text { textFormat: Text.PlainText; text: page.t("mdm_line_requested_n").arg(page.fixed(requested)).arg((l.unit ? MilkScreens.unitWord(l.unit, LocalString.revision) : "")); font.pixelSize: 12 }
                            Text { textFormat: Text.PlainText; objectName: "demandLineApproved_" + index; visible: hasApproved; color: "#43A047"; font.pixelSize: 12
                                   text: page.t("mdm_line_approved_n").arg(page.fixed(l.approvedQuantity)).arg((l.unit ? MilkScreens.unitWord(l.unit, LocalString.revision) : "")) }
                            Text { textFormat: Text.PlainText; visible: hasApproved && Number(l.approvedQuantity) < requested; color: "#FB8C00"; font.italic: true; font.pixelSize: 12
                                   text: page.t("mdm_reduced_n").arg((requested - Number(l.approvedQuantity)).toFixed(2)).arg((l.unit ? MilkScreens.unitWord(l.unit, LocalString.revision) : "")) }
                            Text { textFormat: Text.PlainText; visible: Number(l.unitPrice) > 0; font.pixelSize: 12; color: "grey"
                                   text: page.t("mdm_unit_price_n").arg(MilkScreens.money(l.unitPrice)) + (Number(l.lineTotal) > 0 ? page.t("mdm_line_total_n").arg(MilkScreens.money(l.lineTotal)) : "") }
                        }
                    }
                }
                Text { textFormat: Text.PlainText; visible: page.tab === 0 && !!page.d.notes; text: page.t("mdm_notes"); font.bold: true; font.pixelSize: 15 }
                Rectangle {
                    visible: page.tab === 0 && !!page.d.notes
                    width: parent.width; height: notesText.height + 16; radius: 8; border.color: "#E0E0E0"
                    Text { textFormat: Text.PlainText; id: notesText; objectName: "demandNotes"; x: 10; y: 8; width: parent.width - 20; wrapMode: Text.Wrap
                           text: page.d.notes ? String(page.d.notes) : ""; font.pixelSize: 13 }
                }
                // Approval
                Text { textFormat: Text.PlainText; objectName: "demandNoApproval"; visible: page.tab === 1 && !page.approval; text: page.t("mdm_no_approval_info"); color: "grey"; font.pixelSize: 14 }
                Column {
                    visible: page.tab === 1 && !!page.approval
                    width: parent.width
                    spacing: 6
                    Text { textFormat: Text.PlainText; text: page.t("mdm_approval_details"); font.bold: true }
                    Text { textFormat: Text.PlainText; text: page.t("mdm_id_n").arg(page.approval && page.approval.id !== null ? page.approval.id : page.t("mdm_na")); font.pixelSize: 13 }
                    Text { textFormat: Text.PlainText; objectName: "demandApprovalStatus"; text: page.t("mpt_status") + ": " + (page.approval && page.approval.status ? page.code(page.approval.status) : page.t("mdm_na")); font.pixelSize: 13 }
                    Text { textFormat: Text.PlainText; visible: !!(page.approval && page.approval.reason); text: page.t("mdm_reason_n").arg(page.approval ? page.approval.reason || "" : ""); font.pixelSize: 13 }
                    Text { textFormat: Text.PlainText; visible: !!(page.approval && page.approval.approvedAt); text: page.t("mdm_approved_at_n").arg(page.approval ? MilkScreens.dateTime(page.approval.approvedAt || "", LocalString.revision) : ""); font.pixelSize: 13 }
                    Text { textFormat: Text.PlainText; visible: !!(page.approval && page.approval.approver); text: page.t("mdm_approver_info"); font.bold: true }
                    Text { textFormat: Text.PlainText; visible: !!(page.approval && page.approval.approver); font.pixelSize: 13
                           text: page.t("mdm_name_n").arg(page.approval && page.approval.approver ? page.approval.approver.name || page.t("mdm_na") : "") }
                    Text { textFormat: Text.PlainText; visible: !!(page.approval && !page.approval.approver && page.approval.approvedBy); font.pixelSize: 13
                           text: page.t("mdm_approved_by_field_n").arg(page.approval ? page.approval.approvedBy || "" : "") }
                    // The approved quantities: a heading and one bordered box per entry.
                    Text { textFormat: Text.PlainText; objectName: "demandApprovedHeading"; visible: page.approvedEntries.length > 0
                           text: "📦 " + page.t("mdm_approved_quantities"); font.bold: true; topPadding: 6 }
                    Repeater {
                        model: page.approvedEntries
                        delegate: Rectangle {
                            objectName: "demandApprovedBox_" + index
                            width: parent.width
                            height: boxColumn.height + 16
                            radius: 6
                            color: "transparent"
                            border.color: "#E0E0E0"
                            Column {
                                id: boxColumn
                                x: 8; y: 8
                                width: parent.width - 16
                                spacing: 2
                                Text { textFormat: Text.PlainText; objectName: "demandApprovedName_" + index; text: page.approvedProduct(modelData); font.bold: true; font.pixelSize: 13 }
                                Text { textFormat: Text.PlainText; objectName: "demandApprovedVariant_" + index; visible: page.approvedVariant(modelData) !== ""
                                       text: page.t("mdm_variant_n").arg(page.approvedVariant(modelData)); font.pixelSize: 12; color: "#616161" }
                                Row {
                                    spacing: 6
                                    Text { textFormat: Text.PlainText; text: page.t("mdm_approved_qty_label"); font.pixelSize: 13 }
                                    Text { textFormat: Text.PlainText; objectName: "demandApprovedLine_" + index; font.pixelSize: 13; color: "#43A047"
                                           text: page.fixed(modelData.approvedQuantity !== null && modelData.approvedQuantity !== undefined ? modelData.approvedQuantity : modelData.quantity)
                                                 + " " + (modelData.unit ? MilkScreens.unitWord(modelData.unit, LocalString.revision) : "") }
                                }
                            }
                        }
                    }
                }
                // Timeline
                Text { textFormat: Text.PlainText; objectName: "demandTimeline"; visible: page.tab === 2; text: page.t("mdm_timeline_note"); color: "grey"; font.pixelSize: 14 }
            }
        }
        Text { textFormat: Text.PlainText; id: statusNote; objectName: "demandStatusNote"; visible: page.d.status === "DISPATCHED" || page.d.status === "FULFILLED"
               text: page.d.status === "DISPATCHED" ? "🚚 " + page.t("mdm_note_dispatched") : "✔ " + page.t("mdm_note_fulfilled")
               color: page.d.status === "DISPATCHED" ? "#009688" : "#2E7D32"; font.bold: true; font.pixelSize: 15 }
        Row {
            id: actions
            objectName: "demandActions"
            spacing: 10
            visible: page.d.status === "CREATED" || (page.d.status === "READY_FOR_APPROVAL" && !!page.controller && page.controller.mayApprove)
            CustomButtons { objectName: "demandSubmit"; visible: page.d.status === "CREATED"; label: page.t("mdm_submit"); buttonWidth: 160
                            color: page.controller && page.controller.isSaving ? "#9E9E9E" : "#0E7CF4"; onTapped: page.controller.run("submit", page.demandId) }
            CustomButtons { objectName: "demandCancel"; visible: page.d.status === "CREATED"; label: page.t("mdm_cancel"); buttonWidth: 160
                            color: page.controller && page.controller.isSaving ? "#9E9E9E" : "#E53935"; onTapped: page.controller.run("cancel", page.demandId) }
            CustomButtons { objectName: "demandApprove"; visible: page.d.status === "READY_FOR_APPROVAL" && !!page.controller && page.controller.mayApprove
                            label: page.t("mdm_approve_reject"); buttonWidth: 200
                            onTapped: Navigator.push("/milkDistribution/demands/approval", { demandId: page.demandId }) }
        }
    }
}
