import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The editor's images: the main image tile (the stored image beside its replacement when editing), the
// "Add More Images" link and the row of up to five extra images.
ColumnLayout {
    id: root
    property ProductEditorForm form
    readonly property var fields: form ? form.fields : null
    readonly property string stored: form && form.isEdit && form.product.productImage ? String(form.product.productImage) : ""
    readonly property string picked: fields ? fields.productImageFile : ""
    readonly property string knownPath: fields ? fields.productImagePath : ""
    readonly property bool hasMain: picked !== "" || (stored === "" && knownPath !== "")
    // An edited product with uploaded extra images keeps its row open.
    readonly property bool uploadedForm: form !== null && form.isEdit && fields !== null
                                         && (fields.galleryUrls.length > 0 || fields.editAdditionalImageFiles.length > 0)
    readonly property var uploaded: fields ? fields.galleryUrls : []
    readonly property var files: fields ? (uploadedForm ? fields.editAdditionalImageFiles : fields.additionalImageFiles) : []
    readonly property bool rowShown: uploadedForm || (fields && fields.showAdditionalImages)
    spacing: 6

    function fileUrl(path) { return path.startsWith("/") ? "file://" + path : path }
    function imageUrl(path) { return path.startsWith("/") || path.startsWith("file:") ? fileUrl(path) : Utils.getImageUrl(path) }

    ImagePickDialog {
        id: mainPick
        offerAi: true
        onPicked: (path) => root.fields.setPickedProductImage(path)
        onAiRequested: root.form.generateImage(false)
    }
    ImagePickDialog {
        id: extraPick
        keepUncropped: true
        offerAi: root.form ? root.form.canGenerateImage() : false
        onPicked: (path) => root.fields.addPickedAdditionalImage(path, root.uploadedForm)
        onAiRequested: root.form.generateImage(true)
    }

    // A generated picture is offered for cropping: the main image takes the crop (it holds the
    // generated picture meanwhile), an extra image the crop or, cancelled, the picture itself.
    Connections {
        target: root.form
        function onAiImageGenerated(path, additional) {
            const pick = additional ? extraPick : mainPick
            pick.cropHost = root.Window.window ? root.Window.window.contentItem : null
            pick.offerForCropping(path)
        }
    }

    RowLayout {
        spacing: 8
        Image {
            objectName: "storedImage"
            visible: root.stored !== ""
            Layout.preferredWidth: 100; Layout.preferredHeight: 100
            fillMode: Image.PreserveAspectFit
            source: root.stored !== "" ? root.imageUrl(root.stored) : ""
        }
        Text { textFormat: Text.PlainText; visible: root.stored !== ""; text: " ==> " }
        Rectangle {
            objectName: "mainImageTile"
            Layout.preferredWidth: 120; Layout.preferredHeight: 120
            radius: 10; border.color: "#BDBDBD"; color: "#FAFAFA"
            Column {
                visible: !root.hasMain
                anchors.centerIn: parent; spacing: 6
                Text { textFormat: Text.PlainText; text: LocalString.tr("sel_img", LocalString.revision); anchors.horizontalCenter: parent.horizontalCenter }
                KIcon { name: "photo"; size: 36; color: "#9E9E9E"; anchors.horizontalCenter: parent.horizontalCenter }
            }
            Image {
                visible: root.hasMain
                anchors.fill: parent; anchors.margins: 4
                fillMode: Image.PreserveAspectFit
                source: root.picked !== "" ? root.fileUrl(root.picked) : (root.knownPath !== "" ? root.imageUrl(root.knownPath) : "")
            }
            MouseArea { anchors.fill: parent; onClicked: mainPick.open() }
            Text {
                textFormat: Text.PlainText
                objectName: "removeMainImage"
                visible: root.hasMain
                anchors.right: parent.right; anchors.top: parent.top; anchors.margins: 4
                text: "\u2715"; color: "red"; font.bold: true
                MouseArea {
                    anchors.fill: parent; anchors.margins: -4
                    onClicked: { root.fields.productImageFile = ""; if (root.stored === "") root.fields.productImagePath = "" }
                }
            }
        }
    }
    Text {
        textFormat: Text.PlainText
        objectName: "addMoreImages"
        visible: root.hasMain && !root.uploadedForm && root.fields && root.fields.additionalImageFiles.length === 0 && !root.fields.showAdditionalImages
        Layout.alignment: Qt.AlignRight
        text: LocalString.tr("producteditor_add_more_images", LocalString.revision); color: "#0E7CF4"; font.bold: true
        MouseArea { anchors.fill: parent; onClicked: root.fields.showAdditionalImages = true }
    }
    Flickable {
        objectName: "extraImages"
        visible: root.rowShown
        Layout.fillWidth: true; Layout.preferredHeight: 90
        contentWidth: extraRow.implicitWidth; clip: true
        Row {
            id: extraRow
            spacing: 8
            Repeater {
                model: root.uploadedForm ? root.uploaded : []
                delegate: Rectangle {
                    width: 84; height: 84; radius: 8; border.color: "#BDBDBD"
                    Image { anchors.fill: parent; anchors.margins: 3; fillMode: Image.PreserveAspectFit; source: root.imageUrl(String(modelData)) }
                    Text { textFormat: Text.PlainText; anchors.right: parent.right; anchors.top: parent.top; text: "\u2715"; color: "red"
                           MouseArea { anchors.fill: parent; anchors.margins: -4; onClicked: root.form.removeAdditionalImage(index, true) } }
                }
            }
            Repeater {
                model: root.files
                delegate: Rectangle {
                    width: 84; height: 84; radius: 8; border.color: "#BDBDBD"
                    Image { anchors.fill: parent; anchors.margins: 3; fillMode: Image.PreserveAspectFit; source: root.fileUrl(String(modelData)) }
                    Text { textFormat: Text.PlainText; anchors.right: parent.right; anchors.top: parent.top; text: "\u2715"; color: "red"
                           MouseArea { anchors.fill: parent; anchors.margins: -4; onClicked: root.form.removeAdditionalImage(index, false) } }
                }
            }
            Rectangle {
                objectName: "addExtraImage"
                visible: (root.uploadedForm ? root.uploaded.length : 0) + root.files.length < 5
                width: 84; height: 84; radius: 8; border.color: "#90CAF9"
                Column { anchors.centerIn: parent; Text { textFormat: Text.PlainText; text: "+"; font.pixelSize: 22; anchors.horizontalCenter: parent.horizontalCenter }
                         Text { textFormat: Text.PlainText; text: LocalString.tr("producteditor_add_image", LocalString.revision); font.pixelSize: 11 } }
                MouseArea { anchors.fill: parent; onClicked: extraPick.open() }
            }
        }
    }
}
