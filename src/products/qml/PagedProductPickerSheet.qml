import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// A sheet to pick one product of the store from its own listing (ProductPicker: the shared listing is
// left as it was): pages load as the list scrolls, a name search runs 350 ms after typing stops, an
// optional "All Products" row picks none. Put it in a bottom sheet (`dialog`); it closes with the chosen
// product map, or undefined.
Rectangle {
    id: root
    objectName: "pagedProductPickerSheet"
    property var dialog
    property bool showAllOption: false
    property var selectedProduct: null
    function tr(key) { return LocalString.tr(key, LocalString.revision) }
    property string title: tr("ppk_title")
    property string allProductsLabel: tr("ppk_all")
    ProductPicker { id: picker }
    implicitWidth: Window.window ? Window.window.width : 600
    implicitHeight: (Window.window ? Window.window.height : 800) * 0.85
    radius: 20
    color: "white"

    Component.onCompleted: Qt.callLater(() => picker.open())
    Component.onDestruction: delay.stop()

    function choose(product) {
        if (dialog) dialog.closeWith(product)
    }
    Timer {
        id: delay
        interval: 350
        onTriggered: picker.search(field.text)
    }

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
            BusyIndicator { anchors.centerIn: parent; running: picker.rows.count === 0 && picker.loading; visible: running }
            Text {
                textFormat: Text.PlainText
                anchors.centerIn: parent
                visible: !picker.loading && picker.rows.count === 0 && !root.showAllOption
                text: root.tr("ppk_none"); color: "grey"
            }
            ListView {
                id: list
                anchors.fill: parent
                clip: true
                model: picker.rows
                header: ItemDelegate {
                    visible: root.showAllOption
                    height: visible ? implicitHeight : 0
                    width: list.width
                    text: "📥 " + root.allProductsLabel
                    onClicked: root.choose(undefined)
                }
                footer: BusyIndicator { running: picker.loadingMore; visible: running }
                onContentYChanged: if (contentY >= contentHeight - height - 240) picker.nextPage()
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
