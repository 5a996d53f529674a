import QtQuick
import QtQuick.Controls
import Kiravo

// The factory's decision on a demand ("demandId" or "id"): approve, reject with a reason, or approve
// changed quantities, each at most the request; a pay-at-creation demand also takes the amount collected.
MilkFormShell {
    id: page
    objectName: "demandApprovalScreen"
    readonly property var args: Navigator.arguments
    readonly property string demandId: args && args.demandId !== undefined && args.demandId !== null ? String(args.demandId)
                                     : args && args.id !== undefined && args.id !== null ? String(args.id) : ""
    property var controller: MilkScreens.controller("initDemandBindings", "DemandController")
    readonly property var slot: controller ? controller.selected : null
    readonly property bool holds: !!slot && slot.recordId === demandId && slot.loaded
    // The record of this id, kept as it was while the screen goes (repeated rows are never rebuilt then).
    property var d: ({})
    readonly property var lines: d.products ? d.products : []
    function take() {
        if (!slot) return
        d = slot.recordId === demandId && slot.loaded ? slot.record : ({})
    }
    Connections {
        target: page.slot
        function onRecordChanged() { page.take() }
    }
    readonly property bool payAtCreation: holds && ["PAY_AT_CREATION", "CASH"].indexOf(String(d.paymentMode || "").toUpperCase()) >= 0
    readonly property bool hasTotal: holds && d.estimatedTotal !== null && d.estimatedTotal !== undefined
    property string decision: "APPROVED"
    property var entered: ({})          // "productId:variantId" -> text typed

    title: t("mdm_approve_title")
    saveLabel: t("mdm_submit_approval")
    saveName: "submitApproval"
    readonly property var rowKeys: ({ "Partner": "mdm_row_partner", "Date": "mdm_row_date", "Shift": "mdm_row_shift", "Status": "mdm_row_status",
                                      "Source": "mdm_row_source", "Requested": "mdm_row_requested", "Approved": "mdm_row_approved",
                                      "Estimated Total": "mdm_row_total", "Payment": "mdm_row_payment", "Notes": "mdm_row_notes" })
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    function code(c) { return MilkScreens.codeText(c, LocalString.revision) }

    function key(l) { return (l.productId === null ? 0 : l.productId) + ":" + (l.variantId === null || l.variantId === undefined ? 0 : l.variantId) }
    function qty(l) { const t = entered[key(l)]; const n = Number(t); return t === undefined || t === "" || !isFinite(n) ? 0 : n }
    function approvedValue() { let s = 0; for (const l of lines) s += qty(l) * (Number(l.unitPrice) || 0); return s }
    function choose(v) {
        decision = v
        const m = {}
        if (v === "MODIFIED")
            for (const l of lines) m[key(l)] = controller.plainNumber(Number(l.quantity) || 0)
        entered = m
    }

    Component.onCompleted: { if (controller) controller.open(demandId); take() }
    Connections {
        target: page.controller
        function onActionFinished(action, id, ok) { if (action === "approve" && id === page.demandId) page.finished(ok) }
    }

    // The field checks, each shown under its field.
    function amountNeeded() { return payAtCreation && decision !== "REJECTED" }
    function amountMessage(text) {
        if (!amountNeeded()) return ""
        const v = String(text).trim()
        if (v === "") return t("mdm_f_amount_required")
        const n = Number(v)
        if (!isFinite(n) || !(n > 0)) return t("mdm_f_positive")
        if (hasTotal && n > Number(d.estimatedTotal)) return t("mdm_f_amount_over")
        if (hasTotal && n < Number(d.estimatedTotal) - 0.01) return t("mdm_f_amount_full_n").arg(MilkScreens.money(d.estimatedTotal))
        return ""
    }
    function quantityMessage(l, text) {
        if (decision !== "MODIFIED") return ""
        const n = Number(String(text).trim())
        const q = String(text).trim() === "" || !isFinite(n) ? 0 : n
        if (!(q > 0)) return t("mdm_f_required")
        if (q > (Number(l.quantity) || 0)) return t("mdm_f_max_n").arg(controller ? controller.plainNumber(Number(l.quantity) || 0) : l.quantity)
        return ""
    }
    function fieldsValid() {
        let ok = true
        if (amount.visible && !amount.validate()) ok = false
        if (reason.visible && !reason.validate()) ok = false
        for (let i = 0; i < lineRepeater.count; ++i) {
            const row = lineRepeater.itemAt(i)
            if (row && row.field.visible && !row.field.validate()) ok = false
        }
        return ok
    }

    validate: () => {
        if (!page.holds) { page.missing(page.t("mdm_err_not_open")); return false }
        if (!page.controller || page.controller.isSaving) return false
        if (!page.fieldsValid()) return false
        if (page.decision === "REJECTED" && reason.text.trim() === "") { page.missing(page.t("mdm_err_reason")); return false }
        if (page.payAtCreation && page.decision !== "REJECTED") {
            const refusal = page.controller.amountCheck(page.hasTotal ? page.d.estimatedTotal : null, amount.text)
            if (refusal !== "") { page.missing(refusal); return false }
        }
        if (page.decision === "MODIFIED") {
            for (const l of page.lines) {
                const q = page.qty(l)
                if (!(q > 0)) { page.missing(page.t("mdm_err_quantities")); return false }
                if (q > (Number(l.quantity) || 0)) {
                    page.missing(page.t("mdm_err_exceeds").arg(page.controller.plainNumber(q))
                                 .arg(page.controller.plainNumber(Number(l.quantity) || 0)))
                    return false
                }
            }
        }
        return true
    }
    onSubmit: {
        const body = { status: page.decision }
        if (page.decision === "REJECTED") body.reason = reason.text.trim()
        if (page.decision === "MODIFIED")
            body.approvedQuantities = page.lines.map((l) => ({ productId: l.productId, variantId: l.variantId, quantity: page.qty(l), unit: l.unit }))
        if (page.payAtCreation && page.decision !== "REJECTED" && Number(amount.text.trim()) > 0)
            body.amountCollectedAtCreation = Number(amount.text.trim())
        page.controller.run("approve", page.demandId, body)
    }

    BusyIndicator { width: parent.width; height: 60; visible: !page.holds && !!page.slot && page.slot.isLoading; running: visible }
    Item {
        visible: !page.holds && !!page.slot && !page.slot.isLoading
        width: parent.width; height: Math.max(200, page.height * 0.5)
        Column {
            anchors.centerIn: parent
            spacing: 12
            Text { textFormat: Text.PlainText; objectName: "approvalMissing"; text: page.t("mdm_not_available"); color: "grey"; font.pixelSize: 14
                   anchors.horizontalCenter: parent.horizontalCenter }
            CustomButtons { objectName: "approvalRetry"; label: page.t("mdm_retry"); buttonWidth: 140; anchors.horizontalCenter: parent.horizontalCenter
                            onTapped: if (page.controller) page.controller.open(page.demandId) }
        }
    }

    CustomContainer {
        visible: page.holds
        width: parent.width; height: info.height + 28; radius: 12; elevation: 1
        Column {
            id: info
            x: 14; y: 14
            spacing: 4
            Text { textFormat: Text.PlainText; text: page.t("mdm_information"); font.bold: true; font.pixelSize: 15 }
            Repeater {
                model: ["Partner", "Date", "Shift", "Status", "Estimated Total", "Payment"]
                Row {
                    spacing: 8
                    visible: modelData === "Estimated Total" ? page.hasTotal : modelData === "Payment" ? page.payAtCreation : true
                    Text { textFormat: Text.PlainText; text: page.t(page.rowKeys[modelData]) + ":"; width: 100; color: "grey"; font.pixelSize: 13 }
                    Text { textFormat: Text.PlainText; objectName: "approvalField_" + modelData; font.pixelSize: 13
                           text: modelData === "Partner" ? page.d.partnerName || page.t("mdm_na") : modelData === "Date" ? (page.d.date ? MilkScreens.dateTime(page.d.date, LocalString.revision) : page.t("mdm_na"))
                                 : modelData === "Shift" ? (page.d.shift ? page.code(page.d.shift) : page.t("mdm_na")) : modelData === "Status" ? (page.d.status ? page.code(page.d.status) : page.t("mdm_na"))
                                 : modelData === "Estimated Total" ? MilkScreens.money(page.d.estimatedTotal) : page.t("mdm_pay_creation") }
                }
            }
        }
    }
    Column {
        visible: page.holds && page.payAtCreation
        width: parent.width
        spacing: 4
        Text { textFormat: Text.PlainText; text: page.t("mdm_amount_req"); font.bold: true }
        MyTextField { id: amount; objectName: "approvalAmount"; width: parent.width; name: page.t("mdm_amount_field"); keyboardType: "decimal"
                      // Its own words for what is missing or out of range; the rule's for a text that is no figure.
                      validator: (text) => page.amountNeeded() && String(text).trim() !== "" && NumberRules.error(text, shownName, "amountOrZero") !== ""
                                           ? NumberRules.error(text, shownName, "amountOrZero") : page.amountMessage(text)
                      hintText: page.hasTotal ? page.t("mdm_eg_n").arg(Number(page.d.estimatedTotal).toFixed(0)) : page.t("mdm_enter_amount") }
    }
    Text { textFormat: Text.PlainText; visible: page.lines.length > 0; text: page.t("mdm_products"); font.bold: true; font.pixelSize: 15 }
    Repeater {
        id: lineRepeater
        model: page.lines
        delegate: Rectangle {
            readonly property var l: modelData
            property alias field: quantityField
            objectName: "approvalLine_" + index
            width: parent ? parent.width : 300; height: Math.max(64, quantityField.height + 12); radius: 8; border.color: "#E0E0E0"
            Column {
                x: 10; anchors.verticalCenter: parent.verticalCenter
                Text { textFormat: Text.PlainText; text: (l.productName || LocalString.tr("N/A", LocalString.revision)) + (l.variantName ? "  " + page.t("mdm_variant_n").arg(l.variantName) : ""); font.bold: true; font.pixelSize: 13 }
                Text { textFormat: Text.PlainText; visible: Number(l.unitPrice) > 0; font.pixelSize: 11; color: "grey"
                       text: page.t("mdm_unit_price_n").arg(MilkScreens.money(l.unitPrice)) + (Number(l.lineTotal) > 0 ? page.t("mdm_line_total_n").arg(MilkScreens.money(l.lineTotal)) : "") }
                Text { textFormat: Text.PlainText; text: page.t("mdm_line_requested_n").arg(page.controller.plainNumber(Number(l.quantity) || 0)).arg((l.unit ? MilkScreens.unitWord(l.unit, LocalString.revision) : "")); font.pixelSize: 12 }
            }
            MyTextField {
                id: quantityField
                objectName: "approvalQuantity_" + index
                // A text that is no figure: the rule's words; a figure out of range: the approval's own.
                validator: (text) => page.decision === "MODIFIED" && String(text).trim() !== "" && NumberRules.error(text, shownName, "amountOrZero") !== ""
                                     ? NumberRules.error(text, shownName, "amountOrZero") : page.quantityMessage(l, text)
                visible: page.decision === "MODIFIED"
                anchors.right: parent.right; anchors.rightMargin: 8; anchors.verticalCenter: parent.verticalCenter
                width: 100; name: page.t("mdm_approved_field"); keyboardType: "decimal"
                text: page.entered[page.key(l)] !== undefined ? page.entered[page.key(l)] : ""
                onTextChanged: if (page.decision === "MODIFIED" && page.entered[page.key(l)] !== text) {
                    const m = Object.assign({}, page.entered); m[page.key(l)] = text; page.entered = m
                }
            }
        }
    }
    Text { textFormat: Text.PlainText; objectName: "approvalTotal"; visible: page.approvedValue() > 0; font.bold: true
           text: page.t("mdm_total_value_n").arg(MilkScreens.money(page.approvedValue())) }
    Text { textFormat: Text.PlainText; visible: page.holds; text: page.t("mdm_approval_status_req"); font.bold: true }
    MilkChoiceChips { visible: page.holds; width: parent.width; namePrefix: "approvalDecision_"; choices: ["APPROVED", "REJECTED", "MODIFIED"]
                      labels: (c) => page.code(c); current: page.decision; onChosen: (v) => page.choose(v) }
    MyTextField { id: reason; objectName: "approvalReason"; visible: page.decision === "REJECTED"; width: parent.width; name: page.t("mdm_reason_req")
                  validator: (text) => page.decision === "REJECTED" && String(text).trim() === "" ? page.t("mdm_f_reason") : ""
                  maxLines: 3; minLines: 3; hintText: page.t("mdm_reason_hint") }
    Rectangle {
        visible: page.holds
        width: parent.width; height: infoText.height + 20; radius: 8; color: "#E3F2FD"
        Text { textFormat: Text.PlainText; id: infoText; x: 10; y: 10; width: parent.width - 20; wrapMode: Text.Wrap; font.pixelSize: 13; color: "#1565C0"
               text: page.decision === "APPROVED" ? page.t("mdm_info_approved")
                     : page.decision === "REJECTED" ? page.t("mdm_info_rejected")
                     : page.t("mdm_info_modified") }
    }
}
