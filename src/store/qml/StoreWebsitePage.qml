import QtQuick
import QtQuick.Layouts
import Kiravo

// The desktop shell's "Store Website" page: the online-store panel beside the menu QR poster.
Rectangle {
    id: page
    objectName: "storeWebsitePage"
    color: "#F5F5F5"
    RowLayout {
        anchors.fill: parent
        anchors.margins: 10
        spacing: 10
        CatalogWebView { Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1 }
        QrCatalogView { Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1 }
    }
}
