import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// Where a picture comes from: "Camera" and "Gallery" (file dialogs on the desktop, offscreen too) and,
// when offered, "Generate with AI". The chosen picture is offered for cropping (1:1); `picked` gives the
// cropped file, or the uncropped one when `keepUncropped` is set and the crop is cancelled.
Popup {
    id: root
    DialogKeys.onEscapePressed: root.close()
    objectName: "imagePickDialog"
    property bool offerAi: false
    property bool keepUncropped: false
    property alias picker: sources
    // Where a picture offered later (a generated one) opens its crop dialog: this popup is closed then.
    property Item cropHost: null
    signal picked(string path)
    signal aiRequested()
    parent: Overlay.overlay
    modal: true
    anchors.centerIn: parent
    padding: 16
    background: Rectangle { radius: 12; color: "white" }

    function _fromSource(promise) {
        promise.then((path) => {
            if (!path) {
                Utils.showToast(LocalString.tr("no_img_sel", LocalString.revision))
                return
            }
            sources.cropImage(path, "LOGO").then((cropped) => {
                if (cropped)
                    root.picked(String(cropped))
                else if (root.keepUncropped)
                    root.picked(String(path))
            })
        })
    }
    // A picture that came from elsewhere (a generated one) is offered for cropping the same way.
    function offerForCropping(path) {
        if (cropHost)
            sources.host = cropHost
        sources.cropImage(path, "LOGO").then((cropped) => {
            if (cropped)
                root.picked(String(cropped))
            else if (root.keepUncropped)
                root.picked(String(path))
        })
    }
    function chooseCamera() { close(); _fromSource(sources.takePicture()) }
    function chooseGallery() {
        close()
        if (!sources.requestStoragePermission()) {
            Utils.showToast(LocalString.tr("perm_den", LocalString.revision))
            return
        }
        _fromSource(sources.pickImage())
    }

    ImagePicker { id: sources }

    contentItem: ColumnLayout {
        spacing: 12
        RowLayout {
            spacing: 12
            Button {
                objectName: "pickCamera"; text: LocalString.tr("cam", LocalString.revision)
                Layout.preferredWidth: 140; onClicked: root.chooseCamera()
            }
            Button {
                objectName: "pickGallery"; text: LocalString.tr("gall", LocalString.revision)
                Layout.preferredWidth: 140; onClicked: root.chooseGallery()
            }
        }
        Button {
            objectName: "pickAi"; visible: root.offerAi; text: LocalString.tr("pe_gen_ai", LocalString.revision)
            Layout.fillWidth: true; onClicked: { root.close(); root.aiRequested() }
        }
    }
}
