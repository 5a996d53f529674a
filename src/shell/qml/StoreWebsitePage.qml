import QtQuick
import Kiravo

// "Store Website": the catalogue's web view and its QR poster side by side.
Rectangle {
    objectName: "storeWebsitePage"
    color: "#F5F7FA"
    TavoToolBar { id: bar; width: parent.width; toolbarHeight: 60; title: "Store Website"; showBackButton: false }
    Flickable {
        anchors.top: bar.bottom; anchors.bottom: parent.bottom
        width: parent.width
        contentHeight: Math.max(height, parts.implicitHeight)
        clip: true
        Row {
            id: parts
            width: parent.width
            PagePart { name: "CatalogWebView"; width: parts.width / 2; height: Math.max(implicitHeight, 600) }
            PagePart { name: "QrCatalogView"; width: parts.width / 2; height: Math.max(implicitHeight, 600) }
        }
    }
}
