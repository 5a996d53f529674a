import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// A sheet to pick one product of the store from the shared listing: pages load as the list scrolls,
// a name search runs 350 ms after typing stops, an optional "All Products" row picks none. Closing it
// after a search puts the listing back on its first page. Put it in a bottom sheet (`dialog`); it
// closes with the chosen product map, or undefined.
Rectangle {
    id: root
    objectName: "pagedProductPickerSheet"
    property var dialog
    property var inventoryController: Registry.get("InventoryController")
    property bool showAllOption: false
    property var selectedProduct: null
    function tr(key) { return LocalString.tr(key, LocalString.revision) }
    property string title: tr("ppk_title")
    property string allProductsLabel: tr("ppk_all")
    property bool searched: false
    ProductListModel { id: listing }
    implicitWidth: Window.window ? Window.window.width : 600
    implicitHeight: (Window.window ? Window.window.height : 800) * 0.85
    radius: 20
    color: "white"

    Component.onCompleted: Qt.callLater(() => {
        if (!inventoryController) return
        inventoryController.searchQuery = ""
        inventoryController.loadProducts(false, 1)
    })
    Component.onDestruction: {
        delay.stop()
        if (searched && inventoryController) {
            inventoryController.searchQuery = ""
            inventoryController.loadProducts(false, 1)
        }
    }

    function choose(product) {
        if (inventoryController) inventoryController.searchQuery = ""
        if (dialog) dialog.closeWith(product)
    }
    Timer {
        id: delay
        interval: 350
        onTriggered: {
            const text = field.text.trim()
            if (text !== "") {
                root.searched = true
                pickerActions.search(text)
            } else {
                root.inventoryController.searchQuery = ""
                root.inventoryController.loadProducts(false, 1)
            }
        }
    }
    ProductActions { id: pickerActions }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        RowLayout {
            Layout.fillWidth: true
            Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: root.title; font.bold: true; font.pixelSize: 17 }
            ToolButton { objectName: "pickerClose"; text: "✕"; onClicked: if (root.dialog) root.dialog.closeWith(undefined) }
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: "#E0E0E0" }
        RowLayout {
            Layout.fillWidth: true
            TextField {
                id: field
                objectName: "pickerSearch"
                Layout.fillWidth: true
                focus: true
                placeholderText: "🔍 " + root.tr("ppk_search")
                onTextChanged: delay.restart()
            }
            ToolButton { visible: field.text.trim() !== ""; text: "✕"; onClicked: field.text = "" }
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            BusyIndicator { anchors.centerIn: parent; running: listing.count === 0 && root.inventoryController && root.inventoryController.isLoading; visible: running }
            Text {
                textFormat: Text.PlainText
                anchors.centerIn: parent
                visible: !(root.inventoryController && root.inventoryController.isLoading) && listing.count === 0 && !root.showAllOption
                text: root.tr("ppk_none"); color: "grey"
            }
            ListView {
                id: list
                anchors.fill: parent
                clip: true
                model: listing
                header: ItemDelegate {
                    visible: root.showAllOption
                    height: visible ? implicitHeight : 0
                    width: list.width
                    text: "📥 " + root.allProductsLabel
                    onClicked: root.choose(undefined)
                }
                footer: BusyIndicator { running: root.inventoryController && root.inventoryController.isLoadingMore; visible: running }
                onContentYChanged: {
                    if (field.text.trim() !== "" || !root.inventoryController) return
                    const inv = root.inventoryController
                    if (inv.isLoading || inv.isLoadingMore) return
                    if (inv.totalPages > 0 && inv.currentPage >= inv.totalPages) return
                    if (contentY >= contentHeight - height - 240)
                        inv.loadProducts(false, inv.currentPage + 1)
                }
                delegate: ItemDelegate {
                    readonly property var row: model.product
                    width: list.width
                    contentItem: RowLayout {
                        ColumnLayout {
                            Layout.fillWidth: true
                            Text { textFormat: Text.PlainText; text: row.name ? row.name : "N/A"; font.pixelSize: 14 }
                            Text { textFormat: Text.PlainText; visible: !!(row.productCategory && row.productCategory.name); text: row.productCategory ? (row.productCategory.name || "") : ""; color: "grey"; font.pixelSize: 11 }
                        }
                        Text { textFormat: Text.PlainText; visible: root.selectedProduct && Number(root.selectedProduct.id) === Number(row.id); text: "✔"; color: "#0E7CF4"; font.pixelSize: 18 }
                    }
                    onClicked: root.choose(row)
                }
            }
        }
    }
}
