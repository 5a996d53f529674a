import QtQuick
import QtQuick.Controls
import Kiravo

// The partner disputes a received AUTO GRN (the navigation argument is its id): the type, a description
// and evidence photos, each uploaded as it is added and kept with its own address. The badge counts the
// dispute window down; it only informs, the server decides.
Page {
    id: page
    objectName: "disputeRaiseScreen"
    // The file picker and the viewer of attachments.
    UtilsWidget { id: dialogs }
    readonly property var args: Navigator.arguments
    readonly property string grnId: typeof args === "string" ? args : args && args.id !== undefined ? String(args.id) : ""
    property var grns: MilkScreens.controller("initGrnBindings", "GrnController")
    property var controller: MilkScreens.controller("initGrnBindings", "GrnDisputeController")
    readonly property var slot: grns ? grns.selected : null
    readonly property var g: slot && slot.recordId === grnId && slot.loaded ? slot.record : ({})
    // No badge for a receipt time that does not read as one.
    readonly property bool windowKnown: g.mode === "AUTO" && !!g.receivedAt && !!grns && grns.readsAsTime(String(g.receivedAt))
    readonly property bool busy: !!controller && controller.isBusy
    property string disputeType: ""
    property string windowLeft: ""
    readonly property var types: ["QUANTITY_MISMATCH", "QUALITY_ISSUE", "DAMAGE", "OTHER"]
    function t(k) { return LocalString.tr(k, LocalString.revision) }
    function tick() {
        const hours = page.g.disputeWindowHours === undefined || page.g.disputeWindowHours === null ? 4 : page.g.disputeWindowHours
        windowLeft = grns && windowKnown ? grns.windowText(g.receivedAt, hours) : ""
    }
    function addPhoto() {
        dialogs.pickFileDialog({}).then((path) => { if (path) page.photoPicked(path) },
                                        (e) => Toasts.toastRequested(page.t("mt_error_picking_photo") + e))
    }
    // A picked file: shown at once, uploaded to the file service.
    function photoPicked(path) {
        const p = String(path)
        controller.addPhoto(p.indexOf("file://") === 0 ? decodeURIComponent(p.substring(7)) : p)
    }

    Component.onCompleted: {
        if (controller) controller.clearPhotos()
        if (grns && grnId !== "") grns.open(grnId)
    }
    Timer { interval: 1000; repeat: true; running: page.visible && page.windowKnown; triggeredOnStart: true; onTriggered: page.tick() }
    Connections {
        target: page.controller
        // The GRN shows its new dispute when the form closes.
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
            CustomContainer {
                width: parent.width; radius: 10; elevation: 1; padding: 12
                Column {
                    width: form.width - 24
                    spacing: 8
                    Item {
                        width: parent.width; height: 28
                        Text { textFormat: Text.PlainText; text: page.t("mt_dispute_type_title"); font.bold: true; font.pixelSize: 16; anchors.verticalCenter: parent.verticalCenter }
                        Rectangle {
                            objectName: "disputeWindow"
                            visible: page.windowKnown
                            anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                            radius: 10; height: 22; width: badge.implicitWidth + 16
                            color: page.windowLeft !== "" ? "#FF9800" : "#F44336"
                            Text { id: badge; objectName: "disputeWindowText"; textFormat: Text.PlainText; anchors.centerIn: parent; color: "white"; font.bold: true; font.pixelSize: 11
                                   text: page.windowLeft !== "" ? LocalString.tr("mt_window_left_n", LocalString.revision).arg(page.windowLeft) : page.t("mt_window_closed") }
                        }
                    }
                    MilkDropdown { width: parent.width; label: page.t("mt_select_dispute_type"); namePrefix: "disputeType"
                                   choices: page.types; current: page.disputeType; onChosen: (v) => page.disputeType = v
                                   labels: (c) => c.split("_").join(" ") }
                }
            }
            CustomContainer {
                width: parent.width; radius: 10; elevation: 1; padding: 12
                Column {
                    width: form.width - 24
                    spacing: 8
                    Text { textFormat: Text.PlainText; text: page.t("mt_description_title"); font.bold: true; font.pixelSize: 16 }
                    MyTextField { id: description; objectName: "disputeDescription"; width: parent.width; name: page.t("mt_describe_issue")
                                  hintText: page.t("mt_describe_issue_hint"); maxLines: 5; minLines: 5 }
                }
            }
            CustomContainer {
                width: parent.width; radius: 10; elevation: 1; padding: 12
                Column {
                    width: form.width - 24
                    spacing: 8
                    Text { textFormat: Text.PlainText; text: page.t("mt_evidence_photos_title"); font.bold: true; font.pixelSize: 16 }
                    Text { textFormat: Text.PlainText; text: page.t("mt_evidence_optional"); color: "grey" }
                    Column {
                        visible: !!page.controller && page.controller.isUploading
                        anchors.horizontalCenter: parent.horizontalCenter
                        BusyIndicator { running: parent.visible; anchors.horizontalCenter: parent.horizontalCenter }
                        Text { textFormat: Text.PlainText; objectName: "disputeUploading"; text: page.t("mt_uploading_photos") }
                    }
                    Button { objectName: "addDisputePhoto"; visible: !(page.controller && page.controller.isUploading)
                             text: "📷 " + page.t("mt_add_photo"); onClicked: page.addPhoto() }
                    Flow {
                        width: parent.width
                        spacing: 8
                        Repeater {
                            model: page.controller ? page.controller.photos : null
                            delegate: Rectangle {
                                required property var record
                                required property int index
                                readonly property var modelData: record
                                objectName: "disputePhoto_" + index
                                width: 100; height: 100; radius: 6; color: "#EEEEEE"; clip: true
                                Image { id: thumb; anchors.fill: parent; fillMode: Image.PreserveAspectCrop; asynchronous: true
                                        source: "file://" + modelData.path; sourceSize.width: 200 }
                                Text { textFormat: Text.PlainText; anchors.centerIn: parent; visible: thumb.status !== Image.Ready; text: "🖼"; font.pixelSize: 32 }
                                BusyIndicator { anchors.centerIn: parent; running: modelData.uploading; visible: running; width: 32; height: 32 }
                                Rectangle {
                                    objectName: "removeDisputePhoto_" + index
                                    width: 22; height: 22; radius: 11; color: "#F44336"
                                    anchors.top: parent.top; anchors.right: parent.right; anchors.margins: 3
                                    Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: "✕"; color: "white"; font.pixelSize: 12 }
                                    MouseArea { anchors.fill: parent; onClicked: page.controller.removePhoto(modelData.path) }
                                }
                            }
                        }
                    }
                }
            }
            CustomButtons {
                objectName: "submitDispute"
                width: parent.width
                readonly property bool ready: page.disputeType !== "" && description.text !== "" && !page.busy
                label: (page.busy ? "⏳ " : "➤ ") + page.t("mt_raise_dispute")
                color: ready ? "#FF9800" : "#BDBDBD"
                enabled: ready
                onTapped: if (ready) page.controller.run("raise", page.grnId, { disputeType: page.disputeType, description: description.text })
            }
        }
    }
}
