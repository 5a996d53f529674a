import QtQuick
import QtQuick.Controls
import Kiravo

// The factory's quality check of an arrived return: checks on the whole return and, per line, the
// accepted and rejected quantities. A field holding a negative number or a word shows "Invalid" and
// nothing is sent.
Page {
    id: page
    function tt(key) { return LocalString.tr(key, LocalString.revision) }
    objectName: "returnQcScreen"
    readonly property var args: Navigator.arguments
    readonly property string returnId: args === undefined || args === null ? "" : (typeof args === "object" ? String(args.id || "") : String(args))
    property var controller: MilkScreens.controller("initReturnsBindings", "ReturnsController")
    function ctl() { return controller ? controller : idle }
    MilkStockIdle { id: idle }
    readonly property var slot: controller ? ctl().selected : null
    readonly property bool holds: !!slot && slot.recordId === returnId && slot.loaded
    readonly property var r: holds ? slot.record : ({})
    property string result: "PASS"
    property bool submitting: false

    function qty(v) { return MilkScreens.realText(Number(v) || 0) }
    function texts(prefix) {
        const out = []
        for (let i = 0; i < lines.count; ++i) out.push(lines.itemAt(i)[prefix].text)
        return out
    }
    function submit() {
        if (!holds || submitting) return
        // The rule's words under each field.
        let typedOk = temperature.validate()
        for (let i = 0; i < lines.count; ++i)
            if (lines.itemAt(i) && !(lines.itemAt(i).accepted.validate() && lines.itemAt(i).rejected.validate())) typedOk = false
        if (!typedOk) return
        for (let i = 0; i < lines.count; ++i) {
            const l = lines.itemAt(i)
            if (ctl().fieldError(l.accepted.text) !== "" || ctl().fieldError(l.rejected.text) !== "") return
        }
        submitting = true
        ctl().submitQc(returnId, { leakageCheck: leakage.checked, expiryVerified: expiry.checked,
                                        halfConsumedRejected: halfConsumed.checked, temperature: temperature.text,
                                        damageReasonCode: damageCode.text, qcNotes: notes.text, result: result },
                            texts("accepted"), texts("rejected"))
        submitting = false
    }

    Component.onCompleted: if (controller) ctl().open(returnId)
    Connections {
        target: page.controller
        function onActionFinished(action, ok) { if (action === "qc" && ok) Navigator.pop() }
    }

    header: MilkAppBar { title: tt("mst_qc_check") }

    BusyIndicator { anchors.centerIn: parent; running: !!page.slot && page.slot.isLoading && !page.holds; visible: running }
    Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: tt("mst_return_not_found"); color: "grey"
           visible: !page.holds && !(page.slot && page.slot.isLoading) }

    Flickable {
        anchors.fill: parent
        visible: page.holds
        contentHeight: form.height + 40
        clip: true
        Column {
            id: form
            x: 16; y: 16
            width: Math.min(page.width - 32, 760)
            spacing: 12
            CustomContainer {
                width: parent.width; height: checks.height + 24; radius: 12; elevation: 1
                Column {
                    id: checks
                    x: 12; y: 12; width: parent.width - 24; spacing: 6
                    Text { textFormat: Text.PlainText; text: tt("mst_return") + (page.r.id || "-"); font.bold: true; font.pixelSize: 16 }
                    Switch { id: leakage; objectName: "qcLeakage"; text: tt("mst_leakage_check") }
                    Switch { id: expiry; objectName: "qcExpiryVerified"; text: tt("mst_expiry_verified") }
                    Switch { id: halfConsumed; objectName: "qcHalfConsumed"; text: tt("mst_half_consumed_rejected") }
                    MyTextField { id: temperature; objectName: "qcTemperature"; numberRule: "signedAmount"; numberOptional: true; width: parent.width; name: tt("mst_temperature_c"); keyboardType: "decimal" }
                    MilkDropdown { width: parent.width; label: tt("mst_result"); namePrefix: "qcResult"; codes: true; choices: ["PASS", "FAIL", "PARTIAL"]
                                   current: page.result; onChosen: (v) => page.result = v || "PASS" }
                    MyTextField { id: damageCode; objectName: "qcDamageCode"; width: parent.width; name: tt("mst_damage_reason_code") }
                    MyTextField { id: notes; objectName: "qcNotes"; width: parent.width; name: tt("mst_qc_notes"); maxLines: 3; minLines: 3 }
                }
            }
            Text { textFormat: Text.PlainText; text: tt("mst_item_reconciliation"); font.bold: true; font.pixelSize: 15 }
            Repeater {
                id: lines
                model: page.holds ? page.r.items : []
                delegate: CustomContainer {
                    readonly property var it: modelData
                    property alias accepted: acc
                    property alias rejected: rej
                    width: form.width; height: line.height + 24; radius: 12; elevation: 1
                    Column {
                        id: line
                        x: 12; y: 12; width: parent.width - 24; spacing: 6
                        Text { textFormat: Text.PlainText; text: it.productName || tt("mst_item"); font.bold: true }
                        Text { textFormat: Text.PlainText; text: tt("mst_requested") + page.qty(it.quantityRequested) + " " + MilkScreens.codeText(it.unit || "LITER", LocalString.revision) }
                        Row {
                            width: parent.width; spacing: 12
                            Column {
                                width: (parent.width - 12) / 2
                                MyTextField { id: acc; objectName: "qcAccepted_" + index; numberRule: "amountOrZero"; numberOptional: true; width: parent.width; name: tt("mst_accepted"); text: "0"; keyboardType: "decimal" }
                                Text { textFormat: Text.PlainText; objectName: "qcAcceptedError_" + index; text: tt("mst_invalid"); color: "#E53935"
                                       visible: page.ctl().fieldError(acc.text) !== "" }
                            }
                            Column {
                                width: (parent.width - 12) / 2
                                MyTextField { id: rej; objectName: "qcRejected_" + index; numberRule: "amountOrZero"; numberOptional: true; width: parent.width; name: tt("mst_rejected"); text: "0"; keyboardType: "decimal" }
                                Text { textFormat: Text.PlainText; objectName: "qcRejectedError_" + index; text: tt("mst_invalid"); color: "#E53935"
                                       visible: page.ctl().fieldError(rej.text) !== "" }
                            }
                        }
                    }
                }
            }
            CustomButtons {
                objectName: "submitQc"
                label: page.controller && page.ctl().isLoading ? tt("mst_submitting") : tt("mst_submit_qc")
                color: page.controller && page.ctl().isLoading ? "#9E9E9E" : "#00897B"
                buttonWidth: parent.width
                onTapped: if (!page.ctl().isLoading) page.submit()
            }
        }
    }
}
