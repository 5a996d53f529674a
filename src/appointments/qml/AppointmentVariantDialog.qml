import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The variants of one product in the appointment picker, last variant first: name with an edit button,
// price, stock line; "−" quantity "+" or, for a loose unit, "<n> units Added" and "+ Add". A tap on a row
// adds one. Up/Down choose a row, Enter or + adds, - takes one off, Esc or a tap outside closes.
Popup {
    id: dialog
    DialogKeys.onReturnPressed: if (list.current) dialog.add(list.current.id)
    DialogKeys.onEscapePressed: dialog.close()
    objectName: "apptVariantDialog"
    property var screenModel: null          // the picker's grid model: the add flow
    required property AppointmentItemDialogs items
    readonly property real windowWidth: Overlay.overlay && Overlay.overlay.Window.width > 0 ? Overlay.overlay.Window.width : 1000
    readonly property real windowHeight: Overlay.overlay && Overlay.overlay.Window.height > 0 ? Overlay.overlay.Window.height : 700
    parent: Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: Math.max(340, windowWidth * 0.3)
    height: windowHeight * items.variantDialogHeightShare(items.variantRows.count)
    x: (windowWidth - width) / 2
    y: (windowHeight - height) / 2
    padding: 12

    function t(key) { return LocalString.tr(key, LocalString.revision) }
    function openFor(r) { items.row = r; list.currentIndex = 0; open(); list.forceActiveFocus() }
    function add(id) { if (screenModel) screenModel.addVariant(items.row, id) }

    // The lines added of one loose-unit variant; it closes itself once the last one is deleted.
    Popup {
        id: added
        DialogKeys.onEscapePressed: added.close()
        objectName: "apptAddedItems"
        property var variantId: null
        property string variantName: ""
        property var entries: []
        parent: Overlay.overlay
        modal: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        width: Math.max(320, dialog.windowWidth * 0.4)
        height: Math.min(dialog.windowHeight * 0.9, Math.max(1, entries.length) * 100 + 60)
        x: (dialog.windowWidth - width) / 2
        y: (dialog.windowHeight - height) / 2
        padding: 12
        function openFor(id, name) { variantId = id; variantName = name; refresh(); open() }
        function refresh() {
            entries = dialog.items.addedEntries(variantId)
            if (opened && entries.length === 0)
                Qt.callLater(() => { if (added.opened) added.close() })
        }
        Connections {
            target: dialog.items
            function onRowsChanged() { if (added.opened) added.refresh() }
        }
        contentItem: ColumnLayout {
            Label { textFormat: Text.PlainText; objectName: "apptAddedTitle"; text: dialog.t("appt_added_items").replace("%s", added.variantName); font.bold: true }
            ListView {
                Layout.fillWidth: true; Layout.fillHeight: true; clip: true; spacing: 4
                model: added.entries
                delegate: Rectangle {
                    id: entry
                    required property var modelData
                    required property int index
                    property bool expanded: false
                    objectName: "apptAddedEntry_" + index
                    width: ListView.view.width
                    height: entryColumn.implicitHeight + 12
                    radius: 6; border.color: "#E0E0E0"
                    ColumnLayout {
                        id: entryColumn
                        x: 6; y: 6; width: parent.width - 12
                        RowLayout {
                            Layout.fillWidth: true
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 1
                                Label { textFormat: Text.PlainText; text: entry.modelData.title; font.bold: true }
                                Label { textFormat: Text.PlainText; text: entry.modelData.quantity; color: "grey" }
                                Label { textFormat: Text.PlainText; visible: entry.modelData.addonCount > 0; color: "grey"; font.pixelSize: 11
                                        text: dialog.t("appt_addons_added").replace("%s", entry.modelData.addonCount) }
                            }
                            Item { Layout.fillWidth: true }
                            Button {
                                visible: entry.modelData.addonCount > 0
                                flat: true; focusPolicy: Qt.NoFocus
                                text: "+" + entry.modelData.addonCount + (entry.expanded ? " ▴" : " ▾")
                                onClicked: entry.expanded = !entry.expanded
                            }
                            ToolButton {
                                objectName: "apptAddedDelete"
                                text: "🗑"; palette.buttonText: "#E53935"; focusPolicy: Qt.NoFocus
                                onClicked: { removeConfirm.key = entry.modelData.key; removeConfirm.open() }
                            }
                        }
                        ColumnLayout {
                            visible: entry.expanded && entry.modelData.addonCount > 0
                            Layout.fillWidth: true
                            Label { textFormat: Text.PlainText; text: dialog.t("appt_selected_addons"); font.bold: true; font.pixelSize: 12 }
                            Repeater {
                                model: entry.modelData.addons
                                RowLayout {
                                    required property var modelData
                                    Layout.fillWidth: true
                                    Label { textFormat: Text.PlainText; text: "• " + modelData.text; Layout.fillWidth: true; font.pixelSize: 12 }
                                    Label { textFormat: Text.PlainText; text: modelData.price; font.pixelSize: 12 }
                                }
                            }
                        }
                    }
                }
            }
        }
        Dialog {
            id: removeConfirm
            objectName: "apptAddedDeleteConfirm"
            property string key: ""
            parent: Overlay.overlay
            width: 340
            x: (dialog.windowWidth - width) / 2
            y: (dialog.windowHeight - height) / 2
            modal: true
            title: dialog.t("confirmation")
            Label { textFormat: Text.PlainText; text: dialog.t("del_conf"); wrapMode: Text.Wrap; width: 300 }
            standardButtons: Dialog.No | Dialog.Yes
            onAboutToShow: {
                standardButton(Dialog.Yes).text = dialog.t("yes")
                standardButton(Dialog.No).text = dialog.t("no")
                footer.buttonLayout = DialogButtonBox.GnomeLayout // No on the left, Yes on the right, as every question
            }
            onAccepted: if (dialog.screenModel) dialog.screenModel.removeLine(key)
        }
    }

    contentItem: ColumnLayout {
        spacing: 6
        RowLayout {
            Label { textFormat: Text.PlainText; text: dialog.items.productName; font.bold: true; font.pixelSize: 16; Layout.fillWidth: true; elide: Text.ElideRight }
            ToolButton { objectName: "apptVariantClose"; text: "✕"; focusPolicy: Qt.NoFocus; onClicked: dialog.close() }
        }
        ListView {
            id: list
            objectName: "apptVariantList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 2
            // Keyed rows: they stay (and keep a click or the current row) while the cart changes.
            model: dialog.items.variantRows
            keyNavigationEnabled: true
            readonly property var current: currentItem ? currentItem.modelData : null
            Keys.onReturnPressed: if (current) dialog.add(current.id)
            Keys.onEnterPressed: if (current) dialog.add(current.id)
            Keys.onPressed: event => {
                if (!current) return
                if (event.text === "+" || event.text === "=") { dialog.add(current.id); event.accepted = true }
                else if (event.text === "-") { dialog.items.takeOne(current.id); event.accepted = true }
            }
            delegate: Rectangle {
                id: rowItem
                required property int index
                required property var record
                readonly property var modelData: record || ({})
                objectName: "apptVariantRow_" + index
                width: list.width
                height: 66
                color: ListView.isCurrentItem && list.activeFocus ? "#E3F2FD" : "white"
                border.color: "#EEEEEE"
                MouseArea { anchors.fill: parent; onClicked: dialog.add(rowItem.modelData.id) }
                RowLayout {
                    anchors.fill: parent; anchors.margins: 6
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 1
                        RowLayout {
                            Layout.fillWidth: true
                            Label { textFormat: Text.PlainText; objectName: "apptVariantName"; text: rowItem.modelData.name; font.bold: true
                                    elide: Text.ElideRight; maximumLineCount: 2; wrapMode: Text.Wrap; Layout.maximumWidth: list.width * 0.5 }
                            Rectangle {
                                objectName: "apptVariantEdit"
                                width: 20; height: 20; radius: 10; color: "#0E7CF4"
                                Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: "✎"; color: "white"; font.pixelSize: 11 }
                                MouseArea { anchors.fill: parent; onClicked: dialog.items.editVariant(rowItem.modelData.id) }
                            }
                        }
                        Label { textFormat: Text.PlainText; objectName: "apptVariantPrice"; text: rowItem.modelData.priceText; color: "#0E7CF4"; font.bold: true }
                        Label { textFormat: Text.PlainText; objectName: "apptVariantStock"; text: rowItem.modelData.stock; color: rowItem.modelData.stockColor; font.pixelSize: 11 }
                    }
                    RowLayout {
                        Layout.fillWidth: false
                        visible: !rowItem.modelData.loose
                        Button { objectName: "apptVariantMinus"; text: "−"; focusPolicy: Qt.NoFocus; implicitWidth: 34; palette.buttonText: "#E53935"; onClicked: dialog.items.takeOne(rowItem.modelData.id) }
                        Label { textFormat: Text.PlainText; objectName: "apptVariantQty"; text: rowItem.modelData.quantity; font.bold: true; horizontalAlignment: Text.AlignHCenter; Layout.preferredWidth: 28 }
                        Button { objectName: "apptVariantPlus"; text: "+"; focusPolicy: Qt.NoFocus; implicitWidth: 34; palette.buttonText: "#43A047"; onClicked: dialog.add(rowItem.modelData.id) }
                    }
                    RowLayout {
                        Layout.fillWidth: false
                        visible: rowItem.modelData.loose
                        Button {
                            objectName: "apptVariantAddedLines"
                            visible: rowItem.modelData.lines > 0
                            flat: true; focusPolicy: Qt.NoFocus; font.pixelSize: 11
                            text: dialog.t("appt_units_added").replace("%s", rowItem.modelData.lines) + " ▾"
                            onClicked: added.openFor(rowItem.modelData.id, rowItem.modelData.name)
                        }
                        Button { objectName: "apptVariantAdd"; text: dialog.t("appt_add"); focusPolicy: Qt.NoFocus; palette.buttonText: "#43A047"; onClicked: dialog.add(rowItem.modelData.id) }
                    }
                }
            }
        }
    }
}
