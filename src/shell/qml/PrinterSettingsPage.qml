import QtQuick
import Kiravo

// "Printer Settings": the printer screen, centred; the toolbar's one action scans for printers.
Rectangle {
    objectName: "printerSettingsPage"
    color: "#F5F7FA"
    TavoToolBar {
        id: bar
        width: parent.width; toolbarHeight: 60; title: "USB Printer Settings"; showBackButton: false
        HeaderAction { action: "printerRefresh" }
    }
    PagePart {
        name: "PrinterScreen"
        anchors.top: bar.bottom; anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, Math.max(implicitWidth, parent.width * 0.6))
    }
}
