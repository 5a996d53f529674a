import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Kiravo

// The picture sources of the image fields on the desktop. The gallery and the camera are file dialogs
// on the pictures folder (a desktop has no camera picker); cropImage(path, type) opens the crop dialog
// that cannot be dismissed by a click outside (1:1 for "LOGO", 5:3 otherwise). Each returns a Promise
// of a local path, or "" for none (cancelled, unreadable, failed). The permissions are always granted.
Item {
    id: root
    objectName: "imagePicker"
    property Item host: Overlay.overlay ? Overlay.overlay : root
    // The open file dialog or crop dialog, if any.
    property var activeDialog: null

    readonly property var imageFilters: ["Images (*.png *.jpg *.jpeg *.webp *.bmp *.gif)"]

    function requestStoragePermission() { return true }
    function requestCameraPermission() { return true }

    function pickImage() { return _choose("Select Picture") }
    function takePicture() { return _choose("Take Picture") }

    function _choose(title) {
        return new Promise((resolve) => {
            const dialog = fileDialogComp.createObject(root, { title: title })
            let done = false
            const finish = (path) => {
                if (done)
                    return
                done = true
                if (root.activeDialog === dialog)
                    root.activeDialog = null
                dialog.destroy()
                resolve(path)
            }
            dialog.accepted.connect(() => finish(MediaUtils.pathFromUrl(dialog.selectedFile)))
            dialog.rejected.connect(() => finish(""))
            root.activeDialog = dialog
            dialog.open()
        })
    }

    function cropImage(path, type) {
        const local = path ? MediaUtils.localPathOf(String(path)) : ""
        if (!MediaUtils.showsLocalFile(local)) {
            console.warn("Image cropping failed: cannot read", path)
            return Promise.resolve("")
        }
        return new Promise((resolve) => {
            const dialog = cropDialogComp.createObject(root.host, { source: local, type: type ? String(type) : "LOGO" })
            dialog.finished.connect((value) => {
                if (root.activeDialog === dialog)
                    root.activeDialog = null
                resolve(value ? String(value) : "")
            })
            root.activeDialog = dialog
            dialog.open()
        })
    }

    Component {
        id: fileDialogComp
        FileDialog {
            fileMode: FileDialog.OpenFile
            nameFilters: root.imageFilters
            currentFolder: MediaUtils.picturesFolder()
        }
    }

    Component {
        id: cropDialogComp
        ModalFrame {
            id: frame
            property string source
            property string type
            dismissable: false
            destroyOnClose: true
            width: windowWidth * 0.5
            height: windowHeight * 0.65
            x: (windowWidth - width) / 2
            y: (windowHeight - height) / 2
            contentItem: ImageCropView {
                source: frame.source
                type: frame.type
                dialog: frame
                implicitWidth: frame.width
                implicitHeight: frame.height
            }
        }
    }
}
