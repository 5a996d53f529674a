import QtQuick
import QtQuick.Controls
import Kiravo

// One transfer with its lines and total, and the actions its status allows, each confirmed first. Only
// the transfer the screen was opened for is shown.
Page {
    id: page
    function tt(key) { return LocalString.tr(key, LocalString.revision) }
    objectName: "transferDetailScreen"
    readonly property var args: Navigator.arguments
    readonly property string transferId: args === undefined || args === null ? "" : (typeof args === "object" ? String(args.id || "") : String(args))
    property var controller: MilkScreens.controller("initTransferBindings", "TransferController")
    function ctl() { return controller ? controller : idle }
    MilkStockIdle { id: idle }
    readonly property var slot: controller ? ctl().selected : null
    readonly property bool holds: !!slot && slot.recordId === transferId && slot.loaded
    readonly property var t: holds ? slot.record : ({})
    property string pending: ""
    readonly property bool decides: holds && !!controller && (ctl().isFactorySide, ctl().ownPartnerId, ctl().decides(t))

    // A server's stamp as the local time in the language in force.
    function stamp(v) { return MilkScreens.dateTime(String(v || ""), LocalString.revision) }
    function ask(action) { pending = action; reasonField.text = ""; confirm.open() }
    readonly property var dialogs_: ({
        approve: [tt("mst_approve_transfer"), tt("mst_are_you_sure_you_want_to_approve_this_transf"), "", tt("mst_approve")],
        execute: [tt("mst_execute_transfer"), tt("mst_this_will_transfer_stock_ownership_are_you_s"), "", tt("mst_execute")],
        reject: [tt("mst_reject_transfer"), tt("mst_are_you_sure_you_want_to_reject_this_transfe"), tt("mst_reason_optional_2"), tt("mst_reject")],
        cancel: [tt("mst_cancel_transfer"), tt("mst_are_you_sure_you_want_to_cancel_this_transfe"), tt("mst_cancel_reason_optional"), tt("mst_confirm_cancel")] })

    Component.onCompleted: if (controller) ctl().open(transferId)

    header: MilkAppBar { title: tt("mst_transfer_details") }

    BusyIndicator { anchors.centerIn: parent; running: !!page.slot && page.slot.isLoading && !page.holds; visible: running }
    Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: tt("mst_transfer_not_found"); color: "grey"
           visible: !page.holds && !(page.slot && page.slot.isLoading) }

    Flickable {
        anchors.fill: parent; visible: page.holds
        contentHeight: body.height + 40; clip: true
        Column {
            id: body
            x: 16; y: 16; width: Math.min(page.width - 32, 760); spacing: 12
            CustomContainer {
                width: parent.width; height: info.height + 24; radius: 12; elevation: 1
                Column {
                    id: info
                    x: 12; y: 12; width: parent.width - 24; spacing: 6
                    Text { textFormat: Text.PlainText; text: tt("mst_transfer_information"); font.bold: true; font.pixelSize: 15 }
                    Repeater {
                        model: [[tt("mst_transfer_number"), page.t.transferNumber || LocalString.tr("N/A", LocalString.revision), true], [tt("mst_status"), page.t.status ? MilkScreens.codeText(page.t.status, LocalString.revision) : LocalString.tr("N/A", LocalString.revision), true],
                                [tt("mst_pricing_mode_2"), page.t.pricingMode ? MilkScreens.codeText(page.t.pricingMode, LocalString.revision) : LocalString.tr("N/A", LocalString.revision), true], [tt("mst_sender"), page.t.senderPartnerName || LocalString.tr("N/A", LocalString.revision), true],
                                [tt("mst_recipient"), page.t.recipientPartnerName || LocalString.tr("N/A", LocalString.revision), true], [tt("mst_requested_2"), page.stamp(page.t.requestedAt), !!page.t.requestedAt],
                                [tt("mst_approved"), page.stamp(page.t.approvedAt), !!page.t.approvedAt], [tt("mst_transferred"), page.stamp(page.t.transferredAt), !!page.t.transferredAt]]
                        delegate: Item {
                            visible: modelData[2]; width: info.width; height: visible ? 20 : 0
                            Text { textFormat: Text.PlainText; text: modelData[0]; color: "grey" }
                            Text { textFormat: Text.PlainText; objectName: "transferInfo_" + modelData[0]; anchors.right: parent.right; text: modelData[1] }
                        }
                    }
                    Text { textFormat: Text.PlainText; visible: !!page.t.notes; text: tt("mst_notes_2"); font.bold: true }
                    Text { textFormat: Text.PlainText; visible: !!page.t.notes; text: page.t.notes || ""; width: parent.width; wrapMode: Text.Wrap }
                }
            }
            CustomContainer {
                visible: (page.t.items || []).length > 0
                width: parent.width; height: visible ? items.height + 24 : 0; radius: 12; elevation: 1
                Column {
                    id: items
                    x: 12; y: 12; width: parent.width - 24; spacing: 8
                    Text { textFormat: Text.PlainText; text: tt("mst_items"); font.bold: true; font.pixelSize: 15 }
                    Repeater {
                        model: page.t.items || []
                        delegate: Item {
                            readonly property var it: modelData
                            width: items.width; height: Math.max(l.height, r.height)
                            Column {
                                id: l
                                Text { textFormat: Text.PlainText; text: it.productName || LocalString.tr("N/A", LocalString.revision); font.bold: true }
                                Text { textFormat: Text.PlainText; visible: !!it.variantName; text: it.variantName || ""; font.pixelSize: 11 }
                                Text { textFormat: Text.PlainText; visible: !!it.batchNumber; text: tt("mst_batch_2") + (it.batchNumber || ""); font.pixelSize: 11 }
                            }
                            Column {
                                id: r
                                anchors.right: parent.right
                                Text { textFormat: Text.PlainText; text: MilkScreens.realText(Number(it.quantity) || 0) + " " + MilkScreens.codeText(it.unit || "LITER", LocalString.revision); anchors.right: parent.right }
                                Text { textFormat: Text.PlainText; visible: Number(it.unitPrice) > 0; text: "₹" + Number(it.unitPrice).toFixed(2) + tt("mst_per_unit"); anchors.right: parent.right }
                                Text { textFormat: Text.PlainText; visible: Number(it.totalPrice) > 0; text: "₹" + Number(it.totalPrice).toFixed(2); font.bold: true; anchors.right: parent.right }
                            }
                        }
                    }
                }
            }
            CustomContainer {
                visible: Number(page.t.totalAmount) > 0
                width: parent.width; height: visible ? 48 : 0; radius: 12; elevation: 1
                Text { textFormat: Text.PlainText; anchors.left: parent.left; anchors.leftMargin: 12; anchors.verticalCenter: parent.verticalCenter; text: tt("mst_total_amount"); font.bold: true }
                Text { textFormat: Text.PlainText; objectName: "transferTotal"; anchors.right: parent.right; anchors.rightMargin: 12; anchors.verticalCenter: parent.verticalCenter
                       text: "₹" + (Number(page.t.totalAmount) || 0).toFixed(2); font.bold: true }
            }
            // Approval and rejection are the sending side's; the recipient may execute an approved transfer or cancel.
            CustomButtons { objectName: "approveTransfer"; visible: page.t.status === "REQUESTED" && page.decides; label: tt("mst_approve_transfer"); color: "#43A047"
                            buttonWidth: parent.width; onTapped: page.ask("approve") }
            CustomButtons { objectName: "rejectTransfer"; visible: page.t.status === "REQUESTED" && page.decides; label: tt("mst_reject_transfer"); color: "#E53935"
                            buttonWidth: parent.width; onTapped: page.ask("reject") }
            CustomButtons { objectName: "executeTransfer"; visible: page.t.status === "APPROVED_BY_SENDER"; label: tt("mst_execute_transfer"); color: "#1E88E5"
                            buttonWidth: parent.width; onTapped: page.ask("execute") }
            CustomButtons { objectName: "cancelTransfer"; visible: page.t.status === "REQUESTED" || page.t.status === "APPROVED_BY_SENDER"
                            label: tt("mst_cancel_transfer"); color: "#FB8C00"; buttonWidth: parent.width; onTapped: page.ask("cancel") }
        }
    }

    Dialog {
        id: confirm
        objectName: "transferConfirmDialog"
        DialogFocus.firstField: true
        readonly property var texts: page.dialogs_[page.pending] || ["", "", "", ""]
        title: texts[0]
        modal: true
        anchors.centerIn: Overlay.overlay
        width: 420
        Column {
            width: parent.width; spacing: 8
            Text { textFormat: Text.PlainText; text: confirm.texts[1]; width: parent.width; wrapMode: Text.Wrap }
            MyTextField { id: reasonField; visible: confirm.texts[2] !== ""; width: parent.width; name: confirm.texts[2]; maxLines: 2; minLines: 2 }
        }
        footer: DialogButtonBox {
            Button { text: tt("cancel_lbl"); flat: true; onClicked: confirm.close() }
            Button { objectName: "confirmTransferAction"; text: confirm.texts[3]; flat: true
                     onClicked: { const a = page.pending, r = reasonField.text; confirm.close(); page.ctl().act(a, page.transferId, r) } }
        }
    }
}
