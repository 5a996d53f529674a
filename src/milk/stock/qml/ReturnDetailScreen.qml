import QtQuick
import QtQuick.Controls
import Kiravo

// One return: header, lines, evidence and the ledger impact; factory users get the actions its status
// allows. The screen shows only the return it was opened for.
Page {
    id: page
    function tt(key) { return LocalString.tr(key, LocalString.revision) }
    objectName: "returnDetailScreen"
    readonly property var args: Navigator.arguments
    readonly property string returnId: args === undefined || args === null ? ""
                                       : (typeof args === "object" ? (args.id !== undefined && args.id !== null ? String(args.id) : "") : String(args))
    property var controller: MilkScreens.controller("initReturnsBindings", "ReturnsController")
    function ctl() { return controller ? controller : idle }
    MilkStockIdle { id: idle }
    readonly property var slot: controller ? ctl().selected : null
    readonly property bool holds: !!slot && slot.recordId === returnId && slot.loaded
    readonly property var r: holds ? slot.record : ({})
    readonly property bool factory: !!controller && ctl().isFactory
    readonly property var summary: r.metadata && r.metadata.ledgerSummary && typeof r.metadata.ledgerSummary === "object" ? r.metadata.ledgerSummary : null

    function amount(v) { const n = Number(v); return "₹" + (isFinite(n) && v !== null && v !== undefined && v !== "" ? n : 0).toFixed(2) }
    function qty(v) { return MilkScreens.realText(Number(v) || 0) }

    Component.onCompleted: if (controller) ctl().open(returnId)

    header: MilkAppBar {
        title: tt("mst_return_detail")
        RoundButton { objectName: "refreshReturn"; text: "⟳"; onClicked: page.ctl().open(page.returnId) }
        Item { width: 15; height: 1 }
    }

    BusyIndicator { anchors.centerIn: parent; running: !!page.slot && page.slot.isLoading && !page.holds; visible: running }
    Text { textFormat: Text.PlainText; objectName: "returnNotFound"; anchors.centerIn: parent; text: tt("mst_return_not_found"); color: "grey"
           visible: !page.holds && !(page.slot && page.slot.isLoading) }

    Flickable {
        anchors.fill: parent
        visible: page.holds
        contentHeight: body.height + 40
        clip: true
        Column {
            id: body
            x: 16; y: 16
            width: Math.min(page.width - 32, 760)
            spacing: 12
            CustomContainer {
                width: parent.width; height: head.height + 24; radius: 12; elevation: 1
                Column {
                    id: head
                    x: 12; y: 12; width: parent.width - 24; spacing: 6
                    Text { textFormat: Text.PlainText; objectName: "returnTitle"; text: tt("mst_return") + (page.r.id || "-"); font.bold: true; font.pixelSize: 16 }
                    Text { textFormat: Text.PlainText; objectName: "returnReason"
                           text: tt("mst_reason") + (page.r.reason ? MilkScreens.codeText(page.r.reason, LocalString.revision) : LocalString.tr("N/A", LocalString.revision)) }
                    Text { textFormat: Text.PlainText; objectName: "returnDetailStatus"; text: tt("mst_status_2") + (page.r.status ? MilkScreens.codeText(page.r.status, LocalString.revision) : LocalString.tr("N/A", LocalString.revision)) }
                    Text { textFormat: Text.PlainText; visible: !!page.r.partnerName || (page.r.partnerId !== null && page.r.partnerId !== undefined)
                           text: tt("mst_partner_3") + (page.r.partnerName || page.r.partnerId) }
                    Text { textFormat: Text.PlainText; visible: !!page.r.requestedAt; text: tt("mst_requested_at") + (page.r.requestedAt ? MilkScreens.dateTime(String(page.r.requestedAt), LocalString.revision) : "") }
                    Text { textFormat: Text.PlainText; objectName: "returnUpdatedAt"; visible: !!page.r.updatedAt
                           text: tt("mst_updated_at") + (page.r.updatedAt ? MilkScreens.dateTime(String(page.r.updatedAt), LocalString.revision) : "") }
                    Text { textFormat: Text.PlainText; visible: !!page.r.notes; text: tt("mst_notes"); font.bold: true }
                    Text { textFormat: Text.PlainText; visible: !!page.r.notes; text: page.r.notes || ""; width: parent.width; wrapMode: Text.Wrap }
                }
            }
            CustomContainer {
                visible: (page.r.items || []).length > 0
                width: parent.width; height: visible ? lines.height + 24 : 0; radius: 12; elevation: 1
                Column {
                    id: lines
                    x: 12; y: 12; width: parent.width - 24; spacing: 8
                    Text { textFormat: Text.PlainText; text: tt("mst_items"); font.bold: true; font.pixelSize: 15 }
                    Repeater {
                        model: page.r.items || []
                        delegate: Item {
                            readonly property var it: modelData
                            width: lines.width; height: Math.max(left.height, right.height)
                            Column {
                                id: left
                                Text { textFormat: Text.PlainText; text: it.productName || tt("menu_product"); font.bold: true }
                                Text { textFormat: Text.PlainText; objectName: "returnVariant_" + index; visible: !!it.variantName; text: it.variantName || "" }
                                Text { textFormat: Text.PlainText; visible: !!it.batchNumber; text: tt("mst_batch_2") + (it.batchNumber || ""); color: "grey" }
                                Text { textFormat: Text.PlainText; visible: !!it.expiryDate; text: tt("mst_expiry") + (it.expiryDate ? MilkScreens.dateTime(String(it.expiryDate), LocalString.revision) : ""); color: "grey" }
                            }
                            Column {
                                id: right
                                anchors.right: parent.right
                                Text { textFormat: Text.PlainText; text: tt("mst_req") + page.qty(it.quantityRequested) + " " + MilkScreens.codeText(it.unit || "LITER", LocalString.revision) }
                                Text { textFormat: Text.PlainText; objectName: "returnAccepted_" + index; visible: it.quantityAccepted !== null && it.quantityAccepted !== undefined
                                       text: tt("mst_acc") + page.qty(it.quantityAccepted) }
                                Text { textFormat: Text.PlainText; objectName: "returnRejected_" + index; visible: it.quantityRejected !== null && it.quantityRejected !== undefined
                                       text: tt("mst_rej") + page.qty(it.quantityRejected) }
                            }
                        }
                    }
                }
            }
            CustomContainer {
                visible: (page.r.evidencePhotos || []).length > 0
                width: parent.width; height: visible ? photos.height + 24 : 0; radius: 12; elevation: 1
                Column {
                    id: photos
                    x: 12; y: 12; width: parent.width - 24; spacing: 4
                    Text { textFormat: Text.PlainText; text: tt("mst_evidence"); font.bold: true; font.pixelSize: 15 }
                    Repeater {
                        model: page.r.evidencePhotos || []
                        delegate: TextEdit { objectName: "evidenceUrl_" + index; text: modelData; readOnly: true; selectByMouse: true
                                             font.pixelSize: 11; width: photos.width; wrapMode: TextEdit.WrapAnywhere; textFormat: TextEdit.PlainText }
                    }
                }
            }
            Rectangle {
                objectName: "ledgerImpact"
                visible: page.summary !== null
                width: parent.width; height: visible ? ledger.height + 24 : 0; radius: 12; color: "#E3F2FD"
                Column {
                    id: ledger
                    x: 12; y: 12; width: parent.width - 24; spacing: 4
                    Text { textFormat: Text.PlainText; text: tt("mst_ledger_impact"); font.bold: true; font.pixelSize: 15 }
                    Text { textFormat: Text.PlainText; objectName: "ledgerAction"
                           text: tt("mst_action") + (page.summary && page.summary.action ? MilkScreens.codeText(page.summary.action, LocalString.revision) : "-") }
                    Text { textFormat: Text.PlainText; objectName: "ledgerCredit"; text: tt("mst_credit") + page.amount(page.summary ? page.summary.credit : 0) }
                    Text { textFormat: Text.PlainText; objectName: "ledgerDebit"; text: tt("mst_debit") + page.amount(page.summary ? page.summary.debit : 0) }
                }
            }
            Column {
                visible: page.factory && page.returnId !== ""
                width: parent.width; spacing: 8
                CustomButtons { objectName: "approveReturn"; visible: page.r.status === "REQUESTED"; label: tt("mst_approve"); color: "#43A047"
                                buttonWidth: parent.width; onTapped: page.ctl().act("approve", page.returnId) }
                CustomButtons { objectName: "rejectReturn"; visible: page.r.status === "REQUESTED"; label: tt("mst_reject"); color: "#E53935"
                                buttonWidth: parent.width; onTapped: rejectDialog.open() }
                CustomButtons { objectName: "markInTransit"; visible: page.r.status === "FACTORY_APPROVAL"; label: tt("mst_mark_in_transit"); color: "#0E7CF4"
                                buttonWidth: parent.width; onTapped: page.ctl().act("transit", page.returnId) }
                CustomButtons { objectName: "markArrived"; visible: page.r.status === "IN_TRANSIT"; label: tt("mst_mark_arrived"); color: "#8E24AA"
                                buttonWidth: parent.width; onTapped: page.ctl().act("arrive", page.returnId) }
                CustomButtons { objectName: "startQc"; visible: page.r.status === "ARRIVED"; label: tt("mst_start_qc"); color: "#00897B"
                                buttonWidth: parent.width; onTapped: Navigator.toNamed("/milkDistribution/returns/qc", page.returnId, false) }
                CustomButtons { objectName: "closeReturn"; visible: page.r.status === "LEDGER_ADJUST"; label: tt("mst_close_return"); color: "#1B5E20"
                                buttonWidth: parent.width; onTapped: page.ctl().act("close", page.returnId) }
            }
        }
    }

    Dialog {
        id: rejectDialog
        objectName: "rejectReturnDialog"
        DialogFocus.firstField: true
        title: tt("mst_reject_return")
        modal: true
        anchors.centerIn: Overlay.overlay
        width: 420
        onOpened: reason.text = ""
        MyTextField { id: reason; objectName: "rejectReason"; width: parent.width; name: tt("mst_reject_reason"); maxLines: 2; minLines: 2 }
        footer: DialogButtonBox {
            Button { text: tt("cancel_lbl"); flat: true; onClicked: rejectDialog.close() }
            Button { objectName: "confirmRejectReturn"; text: tt("mst_reject"); flat: true
                     onClicked: { const t = reason.text; rejectDialog.close(); page.ctl().act("reject", page.returnId, t) } }
        }
    }
}
