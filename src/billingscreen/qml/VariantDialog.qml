import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The variants of one product: price, stock, a stepper (or "+ Add" for loose units and add-ons).
// Keyboard: Up/Down choose a row, Enter or + adds one, - takes one off, Esc closes.
Popup {
    id: dialog
    objectName: "variantDialog"
    property var screenModel: null
    property int row: -1
    property var rows: []
    readonly property real windowWidth: Overlay.overlay ? Overlay.overlay.width : 1000
    readonly property real windowHeight: Overlay.overlay ? Overlay.overlay.height : 700
    parent: Overlay.overlay
    modal: true
    focus: true
    width: Math.max(340, windowWidth * 0.3)
    height: Math.max(220, windowHeight * Math.min(0.15 * Math.max(1, rows.length), 0.65) + 60)
    x: (windowWidth - width) / 2
    y: (windowHeight - height) / 2
    padding: 12

    function openFor(r) { row = r; refresh(); list.currentIndex = 0; open(); list.forceActiveFocus() }
    function refresh() { if (screenModel) rows = screenModel.variantRows(row) }
    Connections {
        target: Registry.get("Sale")
        function onLinesChanged() { if (dialog.opened) dialog.refresh() }
    }

    // The lines already added for one variant, each with its add-ons and a delete button.
    Popup {
        id: added
        DialogKeys.onEscapePressed: added.close()
        objectName: "variantAddedItems"
        property var variantId: null
        property string title: ""
        property var entries: []
        parent: Overlay.overlay
        modal: true
        width: Math.max(320, dialog.windowWidth * 0.4)
        height: Math.min(dialog.windowHeight * 0.8, Math.max(1, entries.length) * 100 + 70)
        x: (dialog.windowWidth - width) / 2
        y: (dialog.windowHeight - height) / 2
        padding: 12
        function openFor(id, name) { variantId = id; title = LocalString.trFill("appt_added_items", name, LocalString.revision); refresh(); open() }
        function refresh() {
            entries = dialog.screenModel.variantLineEntries(dialog.row, variantId)
            if (opened && entries.length === 0)
                Qt.callLater(added.close)
        }
        Connections {
            target: Registry.get("Sale")
            function onLinesChanged() { if (added.opened) added.refresh() }
        }
        contentItem: ColumnLayout {
            Keys.onEscapePressed: added.close()
            Label { textFormat: Text.PlainText; text: added.title; font.bold: true }
            ListView {
                Layout.fillWidth: true; Layout.fillHeight: true; clip: true
                model: added.entries
                delegate: RowLayout {
                    width: ListView.view.width
                    ColumnLayout {
                        Layout.fillWidth: true
                        Label { textFormat: Text.PlainText; text: modelData.title; font.bold: true }
                        Label { textFormat: Text.PlainText; text: LocalString.trFill("appt_quantity_n", String(modelData.quantity), LocalString.revision) + (modelData.addons.length > 0 ? "  " + LocalString.trFill("appt_addons_added", String(modelData.addons.length), LocalString.revision) : ""); color: "grey" }
                        Label { textFormat: Text.PlainText; objectName: "addedAddonsHeading"; visible: modelData.addons.length > 0; text: LocalString.tr("selected_addons", LocalString.revision); font.bold: true; font.pixelSize: 11 }
                        Repeater {
                            model: modelData.addons
                            Label { textFormat: Text.PlainText; objectName: "addedAddon_" + index; text: modelData; font.pixelSize: 11; wrapMode: Text.Wrap; Layout.fillWidth: true }
                        }
                    }
                    ToolButton { text: "🗑"; onClicked: { removeConfirm.key = modelData.key; removeConfirm.open() } }
                }
            }
        }
        Dialog {
            id: removeConfirm
            property string key: ""
            parent: Overlay.overlay
            width: 320
            x: (dialog.windowWidth - width) / 2
            y: (dialog.windowHeight - height) / 2
            modal: true
            title: LocalString.tr("confirmation", LocalString.revision)
            Label { textFormat: Text.PlainText; text: LocalString.tr("del_conf", LocalString.revision) }
            standardButtons: Dialog.No | Dialog.Yes
            onAccepted: dialog.screenModel.removeLine(key)
        }
    }

    contentItem: ColumnLayout {
        spacing: 6
        RowLayout {
            Label { textFormat: Text.PlainText; text: dialog.screenModel ? dialog.screenModel.productName(dialog.row) : ""; font.bold: true; font.pixelSize: 16; Layout.fillWidth: true; elide: Text.ElideRight }
            ToolButton { objectName: "variantDialogClose"; text: "✕"; focusPolicy: Qt.NoFocus; onClicked: dialog.close() }
        }
        ListView {
            id: list
            objectName: "variantList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: dialog.rows
            keyNavigationEnabled: true
            Keys.onReturnPressed: dialog.screenModel.addVariant(dialog.row, dialog.rows[currentIndex].id)
            Keys.onEnterPressed: dialog.screenModel.addVariant(dialog.row, dialog.rows[currentIndex].id)
            Keys.onEscapePressed: dialog.close()
            Keys.onPressed: event => {
                if (currentIndex < 0) return
                if (event.text === "+" || event.text === "=") { dialog.screenModel.addVariant(dialog.row, dialog.rows[currentIndex].id); event.accepted = true }
                else if (event.text === "-") { dialog.screenModel.removeVariant(dialog.row, dialog.rows[currentIndex].id); event.accepted = true }
            }
            delegate: Rectangle {
                objectName: "variantRow_" + index
                width: list.width
                height: 64
                color: ListView.isCurrentItem && list.activeFocus ? "#E3F2FD" : "white"
                border.color: "#EEEEEE"
                MouseArea { anchors.fill: parent; onClicked: dialog.screenModel.addVariant(dialog.row, modelData.id) }
                RowLayout {
                    anchors.fill: parent; anchors.margins: 6
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 1
                        RowLayout {
                            Layout.fillWidth: true
                            Label { textFormat: Text.PlainText; text: modelData.name; font.bold: true; elide: Text.ElideRight; Layout.fillWidth: true }
                            ToolButton { objectName: "variantPencil_" + index; text: "✎"; focusPolicy: Qt.NoFocus; implicitWidth: 28; implicitHeight: 24
                                         onClicked: dialog.screenModel.pencilVariant(dialog.row, modelData.id) }
                        }
                        Label { textFormat: Text.PlainText; text: modelData.priceText; color: "#0E7CF4"; font.bold: true }
                        Label { textFormat: Text.PlainText; text: modelData.stock; color: modelData.stockColor; font.pixelSize: 11 }
                    }
                    RowLayout {
                        visible: !modelData.loose
                        Button { objectName: "variantMinus"; text: "−"; focusPolicy: Qt.NoFocus; implicitWidth: 34; palette.buttonText: "#E53935"; onClicked: dialog.screenModel.removeVariant(dialog.row, modelData.id) }
                        Label { textFormat: Text.PlainText; objectName: "variantQty"; text: modelData.quantity; font.bold: true; horizontalAlignment: Text.AlignHCenter; Layout.preferredWidth: 28 }
                        Button { objectName: "variantPlus"; text: "+"; focusPolicy: Qt.NoFocus; implicitWidth: 34; palette.buttonText: "#43A047"; onClicked: dialog.screenModel.addVariant(dialog.row, modelData.id) }
                    }
                    RowLayout {
                        visible: modelData.loose
                        Button {
                            objectName: "variantAddedLines"
                            visible: modelData.lines > 0
                            flat: true; focusPolicy: Qt.NoFocus
                            text: LocalString.trFill("appt_units_added", String(modelData.lines), LocalString.revision) + " ▾"; font.pixelSize: 11
                            onClicked: added.openFor(modelData.id, modelData.name)
                        }
                        Button { text: LocalString.tr("+ Add", LocalString.revision); focusPolicy: Qt.NoFocus; palette.buttonText: "#43A047"; onClicked: dialog.screenModel.addVariant(dialog.row, modelData.id) }
                    }
                }
            }
        }
    }
}
