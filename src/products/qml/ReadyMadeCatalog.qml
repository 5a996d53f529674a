import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The ready-made catalogue: search it by name, page through it, and take an item over into the product
// editor for a new product (nothing is saved until the editor saves).
Rectangle {
    id: root
    objectName: "readyMadeCatalog"
    property var dialog
    property var inventory: Registry.get("InventoryController")
    implicitWidth: 800
    implicitHeight: 640
    color: "white"

    CatalogSearch { id: catalog }
    Component.onCompleted: catalog.search("")

    ColumnLayout {
        anchors.fill: parent
        spacing: 6
        TavoToolBar {
            Layout.fillWidth: true
            title: LocalString.tr("rm_cat", LocalString.revision)
            toolbarHeight: 100
            onBackRequested: root.dialog ? root.dialog.closeWith(undefined) : Navigator.pop()
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 10
            TextField {
                id: search
                objectName: "catalogSearch"
                Layout.fillWidth: true
                focus: true
                placeholderText: "🔍 " + LocalString.tr("search_by_prod_name", LocalString.revision)
                onTextEdited: catalog.search(text)
            }
            ToolButton {
                visible: catalog.catalogSearchQuery !== ""
                text: "✕"
                onClicked: { search.text = ""; catalog.catalogPage = 1; catalog.catalogSearchQuery = "" }
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            LoadingPanel { anchors.centerIn: parent; visible: catalog.isCatalogLoading }
            EmptyState { anchors.centerIn: parent; visible: !catalog.isCatalogLoading && catalog.catalogProducts.count === 0 }
            ListView {
                id: list
                objectName: "catalogList"
                anchors.fill: parent
                anchors.margins: 10
                visible: !catalog.isCatalogLoading && catalog.catalogProducts.count > 0
                clip: true; spacing: 8
                model: catalog.catalogProducts
                onAtYEndChanged: if (atYEnd && contentHeight > height) catalog.loadMore(search.text)
                footer: BusyIndicator { running: catalog.isCatalogLoadingMore; visible: running; anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined }
                delegate: Rectangle {
                    id: cardItem
                    required property var record
                    readonly property var view: catalog.cardView(cardItem.record)
                    objectName: "catalogCard"
                    width: list.width
                    height: 100
                    radius: 10; border.color: "#E0E0E0"
                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            catalog.catalogAddProduct(cardItem.record)
                            Navigator.toNamed("/addProduct", { fromCatalog: true })
                        }
                    }
                    RowLayout {
                        anchors.fill: parent; anchors.margins: 10; spacing: 10
                        Rectangle {
                            Layout.preferredWidth: 80; Layout.preferredHeight: 80; radius: 10; color: "#F2F2F2"; clip: true
                            Image { anchors.fill: parent; fillMode: Image.PreserveAspectCrop; source: cardItem.view.image
                                    visible: cardItem.view.image !== "" }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: cardItem.view.name; font.bold: true; elide: Text.ElideRight }
                            Row { Text { textFormat: Text.PlainText; text: (LocalString.tr("products_mrp", LocalString.revision) + ": "); color: "grey" } Text { textFormat: Text.PlainText; text: cardItem.view.price; color: "#43A047" } }
                            Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: cardItem.view.description; color: "grey"; wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight }
                        }
                    }
                }
            }
        }
    }
}
