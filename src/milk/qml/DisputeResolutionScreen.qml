import QtQuick
import QtQuick.Controls
import Kiravo

// The factory resolves a GRN's dispute (the navigation argument is the GRN id): accept or reject, the
// adjusted accepted and rejected quantities per item, notes, and whether the resolution is locked.
Page {
    id: page
    objectName: "disputeResolutionScreen"
    readonly property var args: Navigator.arguments
    readonly property string grnId: typeof args === "string" ? args : args && args.id !== undefined ? String(args.id) : ""
    property var grns: MilkScreens.controller("initGrnBindings", "GrnController")
    property var controller: MilkScreens.controller("initGrnBindings", "GrnDisputeController")
    readonly property var slot: grns ? grns.selected : null
    readonly property var g: slot && slot.recordId === grnId && slot.loaded ? slot.record : ({})
    property string resolution: "ACCEPT"
    property bool lock: false
    property var adjusted: ({})
    function t(k) { return LocalString.tr(k, LocalString.revision) }

    Component.onCompleted: if (grns && grnId !== "") grns.open(grnId)
    Connections {
        target: page.controller
        function onActionFinished(action, ok) { if (action === "resolve" && ok) { page.grns.open(page.grnId); Navigator.pop() } }
    }

    header: MilkAppBar { title: page.t("mt_resolve_dispute") }

    Flickable {
        anchors.fill: parent
        anchors.margins: 12
        contentHeight: form.height + 24
        clip: true
        Column {
            id: form
            width: Math.min(parent.width, 640)
            spacing: 12
            Text { textFormat: Text.PlainText; text: "GRN #" + (page.g.grnNumber || page.grnId); font.bold: true; font.pixelSize: 16 }
            Text { textFormat: Text.PlainText; visible: !!page.g.dispute; wrapMode: Text.Wrap; width: parent.width
                   text: page.g.dispute ? (page.g.dispute.disputeType || "") + " — " + (page.g.dispute.description || "") : "" }
            MilkDropdown { width: parent.width; label: page.t("mt_resolution"); namePrefix: "disputeResolution"; choices: ["ACCEPT", "REJECT"]
                           current: page.resolution; onChosen: (v) => page.resolution = v }
            Repeater {
                model: page.g.items || []
                delegate: Row {
                    spacing: 8
                    Text { textFormat: Text.PlainText; text: modelData.productName || page.t("mt_item"); width: 180; anchors.verticalCenter: parent.verticalCenter }
                    MyTextField { objectName: "adjustAccepted_" + modelData.id; width: 140; name: page.t("mt_accepted"); keyboardType: "decimal"
                                  text: MilkScreens.realText(Number(modelData.quantityAccepted !== null && modelData.quantityAccepted !== undefined ? modelData.quantityAccepted : modelData.quantityDispatched || 0))
                                  onTextChanged: { const a = Object.assign({}, page.adjusted); a[modelData.id] = Object.assign({}, a[modelData.id] || {}, { quantityAccepted: text }); page.adjusted = a } }
                    MyTextField { objectName: "adjustRejected_" + modelData.id; width: 140; name: page.t("mt_rejected"); keyboardType: "decimal"
                                  text: MilkScreens.realText(Number(modelData.quantityRejected || 0))
                                  onTextChanged: { const a = Object.assign({}, page.adjusted); a[modelData.id] = Object.assign({}, a[modelData.id] || {}, { quantityRejected: text }); page.adjusted = a } }
                }
            }
            MyTextField { id: notes; objectName: "resolutionNotes"; width: parent.width; name: page.t("mt_resolution_notes"); maxLines: 3; minLines: 2 }
            CheckBox { objectName: "lockResolution"; text: page.t("mt_lock_resolution"); checked: page.lock; onToggled: page.lock = checked }
            CustomButtons {
                objectName: "submitResolution"
                width: parent.width
                label: page.t("mt_resolve")
                onTapped: {
                    const adjustments = Object.keys(page.adjusted).map((id) => {
                        const e = page.adjusted[id]
                        const out = { grnItemId: id }
                        if (e.quantityAccepted !== undefined && !isNaN(parseFloat(e.quantityAccepted))) out.quantityAccepted = parseFloat(e.quantityAccepted)
                        if (e.quantityRejected !== undefined && !isNaN(parseFloat(e.quantityRejected))) out.quantityRejected = parseFloat(e.quantityRejected)
                        return out
                    })
                    page.controller.run("resolve", page.grnId, { resolution: page.resolution, resolutionNotes: notes.text, adjustments: adjustments, lock: page.lock })
                }
            }
        }
    }
}
