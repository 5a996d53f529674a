import QtQuick
import QtQuick.Controls
import Kiravo

// The factory decides a GRN's dispute (the navigation argument is the GRN id): accept or reject, under
// accept optionally adjust the stock item by item (rejected per item, the rest accepted) and lock the
// dispute against reopening, with notes. The typed quantities and reasons live while the screen does.
Page {
    id: page
    objectName: "disputeResolutionScreen"
    readonly property var args: Navigator.arguments
    readonly property string grnId: typeof args === "string" ? args : args && args.id !== undefined ? String(args.id) : ""
    property var grns: MilkScreens.controller("initGrnBindings", "GrnController")
    property var controller: MilkScreens.controller("initGrnBindings", "GrnDisputeController")
    readonly property var slot: grns ? grns.selected : null
    readonly property bool grnLoaded: !!slot && slot.recordId === grnId && slot.loaded
    readonly property var g: grnLoaded ? slot.record : ({})
    readonly property var items: g.items || []
    readonly property var disputeSlot: controller ? controller.dispute : null
    readonly property var dispute: disputeSlot && disputeSlot.recordId === grnId && disputeSlot.loaded ? disputeSlot.record : null
    readonly property bool busy: !!controller && controller.isBusy
    property string resolution: ""
    property bool adjustStock: false
    property bool lockDispute: false
    property var rejected: ({})
    property var reasons: ({})
    // Items whose typed reject quantity is no number from 0 to the received quantity: nothing is sent for them.
    property var badQty: ({})
    readonly property bool anyBadQty: adjustStock && Object.keys(badQty).some((k) => badQty[k])
    readonly property var entries: adjustStock && grnLoaded && items.length > 0 && controller ? controller.adjustmentItems(items, rejected, reasons) : []
    function t(k) { return LocalString.tr(k, LocalString.revision) }
    function two(v) { return Number(v || 0).toFixed(2) }
    function received(item) { return controller ? controller.receivedOf(item) : 0 }
    function shownRejected(item) {
        const key = item.id !== undefined && item.id !== null ? String(item.id) : ""
        const r = rejected[key] !== undefined ? Number(rejected[key]) : 0
        return Math.max(0, Math.min(r, received(item)))
    }
    // The GRN's own rejections seed the maps once; a reload never undoes what was typed.
    function seed() {
        const r = Object.assign({}, rejected), why = Object.assign({}, reasons)
        let changed = false
        for (const i of items) {
            if (i.id === undefined || i.id === null || String(i.id) === "" || r[String(i.id)] !== undefined) continue
            r[String(i.id)] = Number(i.quantityRejected || 0)
            why[String(i.id)] = i.rejectionReason || ""
            changed = true
        }
        if (changed) { rejected = r; reasons = why }
    }
    // One evidence entry in the file preview, a PDF or a picture by its name; an entry with no address
    // to show leaves a note in the log and the "Preview Unavailable" bar.
    function previewEvidence(entry) {
        try {
            if (!grns) throw new Error("no GRN controller")
            const p = grns.evidencePreview(String(entry === undefined || entry === null ? "" : entry))
            if (p.error) throw new Error(p.error)
            preview.show({ file: p.fileName, fileName: p.fileName, type: p.type, previewPath: "" }, p.url)
        } catch (e) {
            console.log("Error showing evidence preview: " + e)
            previewFailed.visible = true
            previewFailedTimer.restart()
        }
    }

    Component.onCompleted: {
        if (controller && grnId !== "") controller.open(grnId)
        if (grns && grnId !== "") grns.open(grnId)
    }
    onAdjustStockChanged: if (adjustStock) seed()
    onItemsChanged: if (adjustStock) seed()
    Connections {
        target: page.controller
        function onActionFinished(action, ok) { if (action === "resolve" && ok) { page.grns.open(page.grnId); Navigator.pop() } }
    }

    header: MilkAppBar { title: page.t("mt_resolve_dispute") }

    BusyIndicator { anchors.centerIn: parent; running: page.busy || (!!page.disputeSlot && page.disputeSlot.isLoading); visible: running }
    Text { textFormat: Text.PlainText; objectName: "disputeNotFound"; anchors.centerIn: parent; color: "grey"; text: page.t("mt_dispute_not_found")
           visible: !page.busy && !page.dispute && !(page.disputeSlot && page.disputeSlot.isLoading) }

    Flickable {
        anchors.fill: parent
        anchors.margins: 12
        contentHeight: form.height + 24
        clip: true
        visible: !page.busy && !!page.dispute
        Column {
            id: form
            width: Math.min(parent.width, 680)
            spacing: 12
            CustomContainer {
                width: parent.width; radius: 10; elevation: 1; padding: 12
                Column {
                    width: form.width - 24
                    spacing: 6
                    Text { textFormat: Text.PlainText; text: page.t("mt_dispute_details"); font.bold: true; font.pixelSize: 16 }
                    Row { width: parent.width
                          Text { textFormat: Text.PlainText; text: page.t("mt_type"); color: "grey"; width: parent.width / 2 }
                          Text { textFormat: Text.PlainText; objectName: "resolveDisputeType"; text: page.dispute ? page.dispute.disputeType || LocalString.tr("N/A", LocalString.revision) : ""; width: parent.width / 2; horizontalAlignment: Text.AlignRight } }
                    Row { width: parent.width
                          Text { textFormat: Text.PlainText; text: page.t("mt_status"); color: "grey"; width: parent.width / 2 }
                          Text { textFormat: Text.PlainText; text: page.dispute ? (page.dispute.status ? MilkScreens.codeText(page.dispute.status, LocalString.revision) : LocalString.tr("N/A", LocalString.revision)) : ""; width: parent.width / 2; horizontalAlignment: Text.AlignRight } }
                    Text { textFormat: Text.PlainText; visible: !!page.dispute && !!page.dispute.description; wrapMode: Text.Wrap; width: parent.width
                           text: page.t("mt_description") + ": " + (page.dispute ? page.dispute.description || "" : "") }
                    Text { textFormat: Text.PlainText; visible: evidence.count > 0; text: page.t("mt_evidence_photos_label"); font.bold: true }
                    Repeater {
                        id: evidence
                        model: page.dispute && page.dispute.evidencePhotos ? page.dispute.evidencePhotos : []
                        delegate: Text {
                            objectName: "evidenceLink_" + index
                            textFormat: Text.PlainText
                            text: "🖼 " + modelData
                            color: "#0E7CF4"; font.underline: true; elide: Text.ElideMiddle; width: form.width - 24
                            MouseArea { anchors.fill: parent; onClicked: page.previewEvidence(modelData) }
                        }
                    }
                }
            }
            CustomContainer {
                width: parent.width; radius: 10; elevation: 1; padding: 12
                Column {
                    width: form.width - 24
                    spacing: 4
                    Text { textFormat: Text.PlainText; text: page.t("mt_resolution"); font.bold: true; font.pixelSize: 16 }
                    RadioButton { objectName: "resolutionAccept"; text: page.t("mt_accept"); checked: page.resolution === "ACCEPT"; onClicked: page.resolution = "ACCEPT" }
                    RadioButton { objectName: "resolutionReject"; text: page.t("mt_reject"); checked: page.resolution === "REJECT"; onClicked: page.resolution = "REJECT" }
                    CheckBox { objectName: "adjustStock"; visible: page.resolution === "ACCEPT"; text: page.t("mt_adjust_stock"); checked: page.adjustStock
                               onToggled: page.adjustStock = checked }
                    CheckBox { objectName: "lockResolution"; visible: page.resolution === "ACCEPT"; text: page.t("mt_lock_dispute"); checked: page.lockDispute
                               onToggled: page.lockDispute = checked }
                    Text { textFormat: Text.PlainText; visible: page.resolution === "ACCEPT"; leftPadding: 40; text: page.t("mt_lock_dispute_note"); color: "grey"; font.pixelSize: 11 }
                    Text { textFormat: Text.PlainText; objectName: "loadingGrnItems"; visible: page.resolution === "ACCEPT" && page.adjustStock && !page.grnLoaded
                           text: page.t("mt_loading_grn_items"); color: "#EF6C00"; font.pixelSize: 12 }
                }
            }
            CustomContainer {
                objectName: "stockAdjustmentCard"
                visible: page.adjustStock && page.grnLoaded
                width: parent.width; radius: 10; elevation: 1; padding: 12
                Column {
                    width: form.width - 24
                    spacing: 8
                    Text { textFormat: Text.PlainText; visible: page.items.length === 0; text: page.t("mt_no_grn_items"); color: "#EF6C00" }
                    Text { textFormat: Text.PlainText; visible: page.items.length > 0; text: page.t("mt_stock_adjustment_title"); font.bold: true; font.pixelSize: 16 }
                    Text { textFormat: Text.PlainText; visible: page.items.length > 0; text: page.t("mt_stock_adjustment_note"); color: "grey"; font.pixelSize: 12; wrapMode: Text.Wrap; width: parent.width }
                    Repeater {
                        model: page.items
                        delegate: Rectangle {
                            readonly property string key: modelData.id !== undefined && modelData.id !== null ? String(modelData.id) : ""
                            width: form.width - 24; height: box.height + 16; radius: 8; border.color: "#E0E0E0"; color: "transparent"
                            Column {
                                id: box
                                x: 8; y: 8; width: parent.width - 16
                                spacing: 6
                                Text { textFormat: Text.PlainText; text: modelData.productName || page.t("mt_item"); font.bold: true }
                                Text { textFormat: Text.PlainText; text: page.t("mt_received") + ": " + page.two(page.received(modelData)) }
                                Row {
                                    spacing: 12
                                    MyTextField { objectName: "rejectQty_" + key; numberRule: "amountOrZero"; numberOptional: true; width: 160; name: page.t("mt_reject_qty"); keyboardType: "decimal"
                                                  Component.onCompleted: text = page.two(page.shownRejected(modelData))
                                                  onTextChanged: {
                                                      const typed = text.trim(), v = Number(typed), most = page.received(modelData)
                                                      const ok = typed === "" || (NumberRules.error(typed, name, "amountOrZero") === "" && v <= most + 1e-9)
                                                      const b = Object.assign({}, page.badQty); b[key] = !ok; page.badQty = b
                                                      if (!ok) return
                                                      const r = Object.assign({}, page.rejected); r[key] = typed === "" ? 0 : v; page.rejected = r } }
                                    Text { textFormat: Text.PlainText; objectName: "acceptedQty_" + key; anchors.verticalCenter: parent.verticalCenter; color: "#43A047"
                                           visible: !page.badQty[key]
                                           text: page.t("mt_accepted") + ": " + page.two(page.received(modelData) - page.shownRejected(modelData)) }
                                }
                                Text { textFormat: Text.PlainText; objectName: "rejectQtyError_" + key; visible: !!page.badQty[key]; color: "#D32F2F"; font.pixelSize: 12
                                       text: page.t("mt_reject_qty_range") + " (0 – " + page.two(page.received(modelData)) + ")" }
                                MyTextField { objectName: "rejectReason_" + key; width: parent.width; name: page.t("mt_rejection_reason_optional")
                                              Component.onCompleted: text = page.reasons[key] || ""
                                              onTextChanged: { const r = Object.assign({}, page.reasons); r[key] = text; page.reasons = r } }
                            }
                        }
                    }
                }
            }
            CustomContainer {
                width: parent.width; radius: 10; elevation: 1; padding: 12
                Column {
                    width: form.width - 24
                    spacing: 8
                    Text { textFormat: Text.PlainText; text: page.t("mt_resolution_notes_title"); font.bold: true; font.pixelSize: 16 }
                    MyTextField { id: notes; objectName: "resolutionNotes"; width: parent.width; name: page.t("mt_enter_resolution_notes")
                                  hintText: page.t("mt_resolution_notes_hint"); maxLines: 5; minLines: 5 }
                }
            }
            CustomButtons {
                objectName: "submitResolution"
                width: parent.width
                height: 48
                readonly property bool ready: page.resolution !== "" && notes.text !== "" && (!page.adjustStock || page.entries.length > 0) && !page.busy
                label: "✔ " + page.t("mt_resolve_dispute")
                color: ready ? "#43A047" : "#BDBDBD"
                enabled: ready
                onTapped: if (ready && page.anyBadQty) Toasts.toastRequested(page.t("mt_reject_qty_range"))
                          else if (ready) page.controller.run("resolve", page.grnId, { resolution: page.resolution, resolutionNotes: notes.text, adjustStock: page.adjustStock,
                                                                                reopenDisabled: page.lockDispute, items: page.entries })
            }
        }
    }

    FilePreviewDialog { id: preview; objectName: "evidencePreviewDialog" }
    Rectangle {
        id: previewFailed
        objectName: "evidencePreviewUnavailable"
        visible: false
        z: 10
        anchors.bottom: parent.bottom; anchors.bottomMargin: 16; anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 32, 520); height: failedColumn.height + 20; radius: 8
        color: "#FFE0B2"; border.color: "#FB8C00"
        Column {
            id: failedColumn
            x: 12; y: 10; width: parent.width - 24; spacing: 2
            Text { textFormat: Text.PlainText; text: page.t("pai_preview_unavailable"); font.bold: true; color: "#E65100" }
            Text { textFormat: Text.PlainText; objectName: "evidencePreviewUnavailableText"; text: page.t("mt_could_not_open_file"); color: "#212529"; width: parent.width; wrapMode: Text.Wrap }
        }
        Timer { id: previewFailedTimer; interval: 4000; onTriggered: previewFailed.visible = false }
    }
}
