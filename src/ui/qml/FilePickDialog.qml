import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Kiravo

// Attachment chooser: Camera, Gallery or a PDF / Excel file. Closes with the chosen file's local
// path; a click outside closes it with no value. Failed or cancelled steps show a toast and keep it open.
// `media` provides takePicture(), pickImage(), cropImage(path) (each a path, "" when none, or a
// Promise of one) and requestStoragePermission() (bool or Promise of bool). Without it the camera
// and the gallery give no image.
ModalFrame {
    id: root
    DialogKeys.onEscapePressed: root.dismiss()
    property var media: null
    // What "Select File" offers: documents unless the opener names its own kinds.
    property var nameFilters: ["Documents (*.pdf *.xlsx)"]
    dismissable: true
    hidesKeyboard: false
    dimColor: "#52000000"
    width: column.implicitWidth + 40
    height: column.implicitHeight + 40
    x: (windowWidth - width) / 2
    y: (windowHeight - height) / 2
    background: Rectangle { radius: 12; color: "white" }

    function _call(name, arg) {
        if (!media || typeof media[name] !== "function")
            return Promise.resolve(name === "requestStoragePermission" ? true : "")
        return Promise.resolve(media[name](arg))
    }
    function _cropAndClose(path) {
        if (!path) {
            Toasts.toastRequested("No image selected")
            return
        }
        _call("cropImage", path).then((cropped) => {
            if (!cropped)
                Toasts.toastRequested("Image cropping cancelled")
            else
                root.closeWith(String(cropped))
        })
    }
    function chooseCamera() { _call("takePicture").then(_cropAndClose) }
    function chooseGallery() {
        _call("requestStoragePermission").then((granted) => {
            if (!granted) {
                Toasts.toastRequested("Permission denied")
                return
            }
            _call("pickImage").then(_cropAndClose)
        })
    }
    function chooseFile() { fileDialog.open() }
    function fileChosen(url) {
        const s = String(url)
        if (s === "") {
            Toasts.toastRequested("No file selected")
            return
        }
        closeWith(s.startsWith("file://") ? decodeURIComponent(s.slice(7)) : s)
    }

    FileDialog {
        id: fileDialog
        title: LocalString.tr("select_file", LocalString.revision)
        nameFilters: root.nameFilters
        fileMode: FileDialog.OpenFile
        onAccepted: root.fileChosen(selectedFile)
        onRejected: root.fileChosen("")
    }

    component OptionBox: Rectangle {
        id: box
        property string label
        property string icon
        property color iconColor: "#212529"
        property bool horizontal: false
        signal activated()
        radius: 10
        border.color: "#BDBDBD"
        border.width: 1
        color: area.pressed ? "#F0F0F0" : "white"
        implicitWidth: (horizontal ? rowContent.implicitWidth : colContent.implicitWidth) + 20
        implicitHeight: (horizontal ? rowContent.implicitHeight : colContent.implicitHeight) + 20
        Column {
            id: colContent
            visible: !box.horizontal
            anchors.centerIn: parent
            spacing: 6
            KIcon { anchors.horizontalCenter: parent.horizontalCenter; name: box.icon; size: 32; color: box.iconColor }
            Text { textFormat: Text.PlainText; text: box.label; font.family: Theme.fontFamily; font.pixelSize: 14; color: "#212529" }
        }
        Row {
            id: rowContent
            visible: box.horizontal
            anchors.centerIn: parent
            spacing: 15
            KIcon { name: box.icon; size: 28; color: box.iconColor; anchors.verticalCenter: parent.verticalCenter }
            Text { textFormat: Text.PlainText; text: box.label; font.family: Theme.fontFamily; font.pixelSize: 14; color: "#212529"; anchors.verticalCenter: parent.verticalCenter }
        }
        MouseArea { id: area; anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: box.activated() }
    }

    contentItem: Item {
        Column {
            id: column
            x: 20; y: 20
            spacing: 20
            Row {
                spacing: 40
                anchors.horizontalCenter: parent.horizontalCenter
                OptionBox { objectName: "pickCamera"; label: LocalString.tr("cam", LocalString.revision); icon: "camera"; width: 110; onActivated: root.chooseCamera() }
                OptionBox { objectName: "pickGallery"; label: LocalString.tr("gall", LocalString.revision); icon: "photo"; width: 110; onActivated: root.chooseGallery() }
            }
            OptionBox {
                objectName: "pickFile"
                x: 5
                width: 260 - 10
                label: LocalString.tr("select_file", LocalString.revision)
                icon: "pdf"
                iconColor: "#E53935"
                horizontal: true
                onActivated: root.chooseFile()
            }
        }
    }
}
