import QtQuick
import Kiravo

// "Invoice Settings": the receipt preview (five eighths) and the settings form (three eighths); the
// toolbar's one action reloads the settings.
Rectangle {
    objectName: "invoiceSettingsPage"
    color: "#F5F7FA"
    TavoToolBar {
        id: bar
        width: parent.width; toolbarHeight: 60; title: "Invoice Settings"; showBackButton: false
        HeaderAction { action: "invoiceRefresh" }
    }
    Row {
        anchors.top: bar.bottom; anchors.bottom: parent.bottom
        width: parent.width
        PagePart { name: "InvoiceBottomPart"; width: parent.width * 5 / 8; height: parent.height }
        PagePart { name: "EditInvoiceSettings"; width: parent.width * 3 / 8; height: parent.height }
    }
}
