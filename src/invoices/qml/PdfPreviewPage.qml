import QtQuick
import QtQuick.Controls
import QtQuick.Pdf
import Kiravo

// The rendered invoice at the holder's invoiceUrl: downloaded, then shown page by page. A failed load
// sets the holder's pdfError (shown over the viewer area) until the next successful load.
Item {
    id: root
    objectName: "pdfPreviewPage"
    property var holder: Registry.get("InvoiceController")
    readonly property string url: holder ? holder.invoiceUrl : ""
    readonly property bool hasError: holder !== null && holder.pdfError !== null && holder.pdfError !== undefined

    InvoicePdfPreview {
        id: preview
        holder: root.holder
        url: root.url
    }

    // The preview's kept document holds its downloaded file (a document of its own would warn on each opening).
    Loader {
        anchors.fill: parent
        active: root.url !== "" && String(preview.localFile) !== "" && preview.document !== null
        sourceComponent: PdfMultiPageView { objectName: "pdfPages"; document: preview.document }
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: preview.loading
        visible: preview.loading
    }

    Text {
        textFormat: Text.PlainText
        objectName: "pdfErrorText"
        anchors.centerIn: parent
        width: parent.width - 32
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        visible: root.hasError
        color: "red"
        text: root.hasError ? LocalString.tr("Failed to load PDF: ", LocalString.revision) + root.holder.pdfError : ""
    }

    Text {
        textFormat: Text.PlainText
        objectName: "noInvoiceText"
        anchors.centerIn: parent
        visible: root.url === "" && !root.hasError
        color: "grey"
        text: LocalString.tr("inv_no_invoice", LocalString.revision)
    }
}
