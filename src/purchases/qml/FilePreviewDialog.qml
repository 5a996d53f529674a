import QtQuick
import QtQuick.Controls
import QtQuick.Pdf
import Kiravo

// A large preview of one PDF or image, from an address or a local file. `fileModel` is
// {file, type ("image" | "pdf"), previewPath, fileName}; an image is taken from previewPath when set.
Popup {
    id: root
    DialogKeys.onReturnPressed: root.close()
    DialogKeys.onEscapePressed: root.close()
    objectName: "filePreviewDialog"
    property var fileModel: ({})
    property string url: ""
    readonly property bool isPdf: fileModel && fileModel.type === "pdf"
    readonly property string source: url !== "" ? url
        : (fileModel && fileModel.previewPath ? MediaUtils.fileUrl(fileModel.previewPath) : (fileModel && fileModel.file ? MediaUtils.fileUrl(fileModel.file) : ""))
    function show(model, address) { fileModel = model; url = address || ""; open() }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    padding: 0
    readonly property real share: (parent && parent.width < 600) ? 0.95 : 0.9
    width: Math.min((parent ? parent.width : 1000) * share, 1200)
    height: Math.min((parent ? parent.height : 800) * share, 900)
    background: Rectangle { radius: 12; color: "white" }
    contentItem: Item {
        Rectangle {
            id: bar
            width: parent.width; height: 44; color: "#0E7CF4"; radius: 12
            Text { textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter; x: 14; width: parent.width - 70; elide: Text.ElideRight
                text: root.fileModel ? (root.fileModel.fileName || "") : ""; color: "white"; font.bold: true }
            ToolButton { objectName: "filePreviewClose"; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                text: "✕"; palette.buttonText: "white"; onClicked: root.close() }
        }
        Rectangle {
            anchors.top: bar.bottom; anchors.left: parent.left; anchors.right: parent.right; anchors.bottom: parent.bottom
            color: root.isPdf ? "#424242" : "black"
            clip: true
            Loader {
                anchors.fill: parent
                active: root.visible && root.isPdf
                sourceComponent: Item {
                    // The PDF viewer reads local files only: an address is fetched into a temporary copy first.
                    LocalCopy { id: copy; source: root.source
                        onStatusChanged: if (status === LocalCopy.Error) { console.log("PDF load failed: " + error); pdfError.visible = true } }
                    BusyIndicator { anchors.centerIn: parent; running: visible; visible: copy.status === LocalCopy.Loading }
                    PdfDocument { id: pdf; source: copy.status === LocalCopy.Ready ? copy.localSource : ""
                        onStatusChanged: {
                            if (status === PdfDocument.Error) { console.log("PDF load failed: " + error); pdfError.visible = true }
                            else if (status === PdfDocument.Ready) console.log("PDF pages: " + pageCount)
                        } }
                    PdfMultiPageView { objectName: "filePreviewPages"; anchors.fill: parent; document: pdf; visible: pdf.status === PdfDocument.Ready
                        Component.onCompleted: renderScale = root.url !== "" ? 0.5 : 1 }
                    Column {
                        id: pdfError
                        objectName: "filePreviewPdfError"
                        visible: false
                        anchors.centerIn: parent
                        spacing: 10
                        Text { textFormat: Text.PlainText; text: LocalString.tr("pai_pdf_load_error", LocalString.revision); color: "white"; font.bold: true; font.pixelSize: 18 }
                        Text { textFormat: Text.PlainText; text: copy.status === LocalCopy.Error ? copy.error : pdf.error; color: "white" }
                        Button { objectName: "pdfErrorClose"; text: LocalString.tr("close", LocalString.revision); onClicked: root.close() }
                    }
                }
            }
            Image {
                id: image
                objectName: "filePreviewImage"
                visible: !root.isPdf
                anchors.fill: parent
                anchors.margins: 8
                fillMode: Image.PreserveAspectFit
                source: root.visible && !root.isPdf ? root.source : ""
                PinchHandler { minimumScale: 0.5; maximumScale: 4 }
            }
            BusyIndicator { anchors.centerIn: parent; running: visible; visible: !root.isPdf && image.status === Image.Loading }
            Column {
                anchors.centerIn: parent
                visible: !root.isPdf && image.status === Image.Error
                Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: "⚠"; font.pixelSize: 36; color: "white" }
                Text { textFormat: Text.PlainText; objectName: "imageLoadFailed"; text: LocalString.tr("pai_image_load_failed", LocalString.revision); color: "white" }
            }
        }
    }
}
