import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Kiravo

// Picks bill photos and PDFs, shows them as thumbnails (a tap previews one, the cross removes it) and
// uploads them for reading. The picked files are the controller's: closing with ✕ keeps them, Cancel
// empties them; a successful upload closes the dialog.
Popup {
    id: root
    DialogKeys.onReturnPressed: if (uploadBillsButton.enabled) uploadBillsButton.clicked()
    DialogKeys.onEscapePressed: root.close()
    objectName: "uploadBillDialog"
    property var ai: null
    readonly property var files: ai ? ai.selectedFiles : null
    function t(s) { return LocalString.tr(s, LocalString.revision) }
    // The file dialog's answer (also what a test hands in): local paths or file URLs. PDFs are taken as
    // picked; each picture goes through the square crop in turn and is taken as the cropped PNG (a
    // cancelled crop skips that picture).
    function filesChosen(urls) {
        const pdfs = [], images = []
        for (let i = 0; i < urls.length; ++i) {
            const s = String(urls[i])
            if (s === "") continue
            if (s.toLowerCase().split("?")[0].endsWith(".pdf")) pdfs.push(s)
            else images.push(s)
        }
        if (pdfs.length > 0) ai.addFiles(pdfs)
        cropInTurn(images, 0)
    }
    // Pictures need the storage permission (granted on a desktop); refused, nothing opens.
    function pickImages() {
        Promise.resolve(dialogs.imagePicker.requestStoragePermission()).then((granted) => {
            if (granted) imagePicker.open()
            else Toasts.toastRequested("permission_denied")
        })
    }
    function cropInTurn(images, i) {
        if (i >= images.length) return
        const url = images[i]
        const path = url.startsWith("file:") ? MediaUtils.pathFromUrl(url) : url
        Promise.resolve(dialogs.imagePicker.cropImage(path)).then((cropped) => {
            if (cropped && root.ai) root.ai.addFiles([String(cropped)])
            else console.log("Image crop cancelled or failed:", path)
            root.cropInTurn(images, i + 1)
        })
    }
    function shortName(n) { return n.length <= 15 ? n : n.slice(0, 15) + "..." }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    closePolicy: Popup.CloseOnEscape
    padding: 0
    readonly property bool narrow: (parent ? parent.width : 1000) < 600
    width: Math.min((parent ? parent.width : 1000) * (narrow ? 0.9 : 0.5), 800)
    height: Math.min(column.implicitHeight, (parent ? parent.height : 800) * 0.8)
    background: Rectangle { radius: 12; color: "white" }

    Connections {
        target: root.ai
        function onUploadFinished(ok) { if (ok) root.close() }
    }

    FileDialog {
        id: imagePicker
        title: root.t("pai_select_images")
        fileMode: FileDialog.OpenFiles
        nameFilters: ["Images (*.png *.jpg *.jpeg *.webp)"]
        onAccepted: root.filesChosen(selectedFiles)
    }
    FileDialog {
        id: pdfPicker
        title: root.t("pai_select_pdfs")
        fileMode: FileDialog.OpenFiles
        nameFilters: ["PDF (*.pdf)"]
        onAccepted: root.filesChosen(selectedFiles)
    }
    FilePreviewDialog { id: preview }
    UtilsWidget { id: dialogs }

    component PickerOption: Rectangle {
        id: option
        property string label: ""
        property string icon: ""
        property color tint: "#0E7CF4"
        signal picked()
        Layout.fillWidth: true
        height: 52; radius: 8; border.color: "#E0E0E0"; color: "white"
        RowLayout {
            anchors.fill: parent; anchors.margins: 12; spacing: 12
            KIcon { name: option.icon; size: 24; color: option.tint }
            Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: root.t(option.label); font.pixelSize: 15 }
            Text { textFormat: Text.PlainText; text: "›"; font.pixelSize: 20; color: "grey" }
        }
        MouseArea { anchors.fill: parent; onClicked: option.picked() }
    }

    contentItem: ColumnLayout {
        id: column
        spacing: 0
        Rectangle {
            Layout.fillWidth: true; height: 52; color: "#0E7CF4"; radius: 12
            Text { textFormat: Text.PlainText; x: 16; anchors.verticalCenter: parent.verticalCenter; text: root.t("pai_upload_bills"); color: "white"; font.bold: true; font.pixelSize: 17 }
            ToolButton { objectName: "uploadDialogClose"; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                text: "✕"; palette.buttonText: "white"; onClicked: root.close() }
        }
        ColumnLayout {
            Layout.fillWidth: true; Layout.margins: 16; spacing: 10
            PickerOption { objectName: "selectImages"; label: root.t("pai_select_images"); icon: "photo"; onPicked: root.pickImages() }
            PickerOption { objectName: "selectPdfs"; label: root.t("pai_select_pdfs"); icon: "pdf"; tint: "red"; onPicked: pdfPicker.open() }
            Text { textFormat: Text.PlainText; objectName: "selectedFilesHeading"; visible: (root.files ? root.files.count : 0) > 0
                text: root.t("pai_selected_files").arg((root.files ? root.files.count : 0)); font.bold: true }
            ListView {
                Layout.fillWidth: true; Layout.preferredHeight: 120
                visible: (root.files ? root.files.count : 0) > 0
                orientation: ListView.Horizontal
                spacing: 12
                clip: true
                model: root.files
                delegate: Rectangle {
                    id: thumb
                    required property var record
                    required property int index
                    objectName: "billThumb_" + thumb.index
                    width: 100; height: 100; y: 10; border.color: "#E0E0E0"; radius: 6
                    color: thumb.record.type === "pdf" ? "#FFEBEE" : "white"
                    clip: true
                    Image { anchors.fill: parent; anchors.margins: 1; visible: thumb.record.type !== "pdf"; fillMode: Image.PreserveAspectCrop
                        source: thumb.record.type !== "pdf" ? MediaUtils.fileUrl(thumb.record.previewPath || thumb.record.file) : "" }
                    Column { anchors.centerIn: parent; visible: thumb.record.type === "pdf"
                        KIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "pdf"; size: 30; color: "red" }
                        Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: "PDF"; color: "red"; font.bold: true } }
                    MouseArea { anchors.fill: parent; onClicked: preview.show(thumb.record, "") }
                    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 18; color: Qt.rgba(0, 0, 0, 0.7)
                        Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: root.shortName(thumb.record.fileName); color: "white"; font.pixelSize: 10 } }
                    Rectangle { objectName: "removeBillFile_" + thumb.index; anchors.top: parent.top; anchors.right: parent.right; anchors.margins: 3
                        width: 20; height: 20; radius: 10; color: "red"
                        Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: "✕"; color: "white"; font.pixelSize: 11 }
                        MouseArea { anchors.fill: parent; onClicked: root.ai.removeFile(thumb.index) } }
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true; Layout.margins: 16; spacing: 10
            Item { Layout.fillWidth: true }
            Button { objectName: "uploadCancel"; text: root.t("cancel"); onClicked: { root.ai.clearSelectedFiles(); root.close() } }
            Button {
                id: uploadBillsButton
                objectName: "uploadBillsButton"
                enabled: (root.files ? root.files.count : 0) > 0 && !root.ai.isUploading
                palette.button: "#0E7CF4"; palette.buttonText: "white"
                text: root.ai.isUploading ? "" : root.t("pai_upload_n_files").arg((root.files ? root.files.count : 0))
                BusyIndicator { anchors.centerIn: parent; width: 20; height: 20; running: visible; visible: root.ai.isUploading }
                onClicked: root.ai.startUpload()
            }
        }
    }
}
