import QtQuick
import QtQuick.Controls
import Kiravo

// The partner disputes a received AUTO GRN (the navigation argument is its id) within its window: the
// type, a description and evidence photos, each uploaded and kept with its own address.
Page {
    id: page
    objectName: "disputeRaiseScreen"
    readonly property var args: Navigator.arguments
    readonly property string grnId: typeof args === "string" ? args : args && args.id !== undefined ? String(args.id) : ""
    property var grns: MilkScreens.controller("initGrnBindings", "GrnController")
    property var controller: MilkScreens.controller("initGrnBindings", "GrnDisputeController")
    readonly property var slot: grns ? grns.selected : null
    readonly property var g: slot && slot.recordId === grnId && slot.loaded ? slot.record : ({})
    property string disputeType: "QUANTITY_MISMATCH"
    property string windowLeft: ""
    function t(k) { return LocalString.tr(k, LocalString.revision) }
    function tick() { windowLeft = grns && g.receivedAt ? grns.windowText(g.receivedAt, g.disputeWindowHours || 0) : "" }

    Component.onCompleted: {
        if (controller) controller.clearPhotos()
        if (grns && grnId !== "" && !(slot.recordId === grnId && slot.loaded)) grns.open(grnId)
    }
    Timer { interval: 1000; repeat: true; running: page.visible && !!page.g.receivedAt; triggeredOnStart: true; onTriggered: page.tick() }
    Connections {
        target: page.controller
        function onActionFinished(action, ok) { if (action === "raise" && ok) { page.grns.open(page.grnId); Navigator.pop() } }
    }

    header: MilkAppBar { title: page.t("mt_raise_dispute") }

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
            MilkChip { objectName: "disputeWindow"; text: page.windowLeft !== "" ? page.t("mt_dispute_window") + ": " + page.windowLeft : page.t("mt_dispute_window_passed")
                       tone: page.windowLeft !== "" ? "#43A047" : "#F44336" }
            MilkDropdown { width: parent.width; label: page.t("mt_dispute_type"); namePrefix: "disputeType"
                           choices: ["QUANTITY_MISMATCH", "QUALITY_ISSUE", "DAMAGE", "OTHER"]; current: page.disputeType; onChosen: (v) => page.disputeType = v }
            MyTextField { id: description; objectName: "disputeDescription"; width: parent.width; name: page.t("mt_description") + " *"; maxLines: 4; minLines: 3 }
            Text { textFormat: Text.PlainText; text: page.t("mt_evidence"); font.bold: true }
            Row {
                spacing: 8
                MyTextField { id: photoPath; objectName: "disputePhotoPath"; width: 380; hintText: page.t("mt_photo_file") }
                Button { objectName: "addDisputePhoto"; text: page.t("mt_add_photo"); onClicked: { page.controller.addPhoto(photoPath.text.trim()); photoPath.text = "" } }
            }
            Repeater {
                model: page.controller ? page.controller.photos : []
                delegate: Row {
                    spacing: 8
                    Text { textFormat: Text.PlainText; objectName: "disputePhoto_" + index; text: (modelData.uploading ? "⏳ " : "✔ ") + modelData.path; width: 380; elide: Text.ElideMiddle }
                    Button { text: "✖"; onClicked: page.controller.removePhoto(modelData.path) }
                }
            }
            CustomButtons {
                objectName: "submitDispute"
                width: parent.width
                label: page.t("mt_raise_dispute")
                color: page.controller && (page.controller.isBusy || page.controller.isUploading) ? "#BDBDBD" : "#F44336"
                onTapped: {
                    if (description.text.trim() === "") { Toasts.toastRequested(page.t("mt_enter_description")); return }
                    page.controller.run("raise", page.grnId, { disputeType: page.disputeType, description: description.text.trim() })
                }
            }
        }
    }
}
