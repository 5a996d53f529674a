import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The carts parked on this device: search, sort, preview, rename, restore and delete (one, several,
// all). Keyboard: the search field first, Down into the list, Enter restores, Delete deletes, Esc closes.
Popup {
    id: dialog
    objectName: "heldCartsDialog"
    DialogFocus.firstField: true
    property var screenModel: null
    property string search: ""
    property string sortKey: "date"
    property bool ascending: false
    property bool selectionMode: false
    property var selectedIds: []
    property var rows: []
    function t(k) { return LocalString.tr(k, LocalString.revision) }
    function tf(k, v) { return LocalString.trFill(k, String(v), LocalString.revision) }
    readonly property real windowWidth: Overlay.overlay ? Overlay.overlay.width : 1000
    readonly property real windowHeight: Overlay.overlay ? Overlay.overlay.height : 700
    parent: Overlay.overlay
    modal: true
    focus: true
    width: Math.max(420, windowWidth * 0.5)
    height: windowHeight * 0.75
    x: (windowWidth - width) / 2
    y: (windowHeight - height) / 2
    padding: 14

    function openList() {
        if (!screenModel) return
        screenModel.cleanupExpiredCarts()
        search = ""; sortKey = "date"; ascending = false; selectionMode = false; selectedIds = []
        refresh()
        if (rows.length === 0) {
            Utils.showToast(dialog.t("hc_no_item"))
            return
        }
        open()
        searchField.text = ""
        searchField.forceActiveFocus()
    }
    function refresh() {
        rows = screenModel ? screenModel.heldCartRows(search, sortKey, ascending) : []
        if (opened && rows.length === 0 && search === "")
            Qt.callLater(dialog.close)
    }
    function chooseSort(key) {
        if (key === sortKey) ascending = !ascending
        else { sortKey = key; ascending = false }
        refresh()
    }
    function toggle(id, on) {
        const ids = selectedIds.filter(x => x !== id)
        if (on) ids.push(id)
        selectedIds = ids
    }
    function ask(message, action) { confirm.message = message; confirm.action = action; confirm.open() }
    // A held cart replaces the sale in progress: with lines on the counter the cashier is asked first.
    function restore(id) {
        const go = () => { dialog.screenModel.restoreHeldCart(id); dialog.close() }
        const sale = Registry.get("Sale")
        if (sale && sale.lineCount > 0)
            ask(LocalString.tr("restore_replaces_cart", LocalString.revision), go)
        else
            go()
    }
    Connections {
        target: dialog.screenModel
        function onHeldCartsChanged() { if (dialog.opened) dialog.refresh() }
        function onHoldCountChanged() { if (dialog.opened) dialog.refresh() }
    }

    contentItem: ColumnLayout {
        spacing: 8
        Keys.onEscapePressed: dialog.close()
        RowLayout {
            Layout.fillWidth: true
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                Label { textFormat: Text.PlainText; text: dialog.t("hc_title"); font.bold: true; font.pixelSize: 18 }
                Label { textFormat: Text.PlainText; objectName: "heldCount"; text: dialog.tf(dialog.rows.length === 1 ? "hc_one_cart" : "hc_n_carts", dialog.rows.length); color: "grey" }
            }
            RoundButton {
                objectName: "deleteAllHeld"
                visible: dialog.rows.length > 0
                text: "🗑"; palette.button: "#E53935"; focusPolicy: Qt.NoFocus
                onClicked: dialog.ask(dialog.t("hc_delete_all_q"), () => dialog.screenModel.deleteAllHeldCarts())
            }
            ToolButton { text: "✕"; focusPolicy: Qt.NoFocus; onClicked: dialog.close() }
        }
        RowLayout {
            Layout.fillWidth: true
            TextField {
                id: searchField
                objectName: "heldSearchField"
                Layout.fillWidth: true
                placeholderText: dialog.t("hc_search")
                onTextEdited: { dialog.search = text; dialog.refresh() }
                Keys.onDownPressed: { cards.forceActiveFocus(); cards.currentIndex = 0 }
                Keys.onReturnPressed: if (dialog.rows.length > 0) { cards.forceActiveFocus(); cards.currentIndex = 0 }
            }
            Repeater {
                model: [{ key: "date", text: dialog.t("hc_sort_date") }, { key: "name", text: dialog.t("hc_name") }, { key: "total", text: dialog.t("hc_total") }]
                Button {
                    objectName: "heldSort_" + modelData.key
                    focusPolicy: Qt.NoFocus
                    flat: dialog.sortKey !== modelData.key
                    text: modelData.text + (dialog.sortKey === modelData.key ? (dialog.ascending ? " ↑" : " ↓") : "")
                    onClicked: dialog.chooseSort(modelData.key)
                }
            }
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: "#E0E0E0" }
        RowLayout {
            visible: dialog.selectionMode
            Layout.fillWidth: true
            Label { textFormat: Text.PlainText; text: dialog.tf("hc_n_selected", dialog.selectedIds.length); Layout.fillWidth: true }
            Button {
                objectName: "deleteSelectedHeld"
                text: dialog.t("hc_delete_selected"); enabled: dialog.selectedIds.length > 0; focusPolicy: Qt.NoFocus
                onClicked: dialog.ask(dialog.tf("hc_delete_selected_q", dialog.selectedIds.length), () => {
                    dialog.screenModel.deleteHeldCarts(dialog.selectedIds)
                    dialog.selectedIds = []; dialog.selectionMode = false
                })
            }
            Button { text: dialog.t("cancel"); focusPolicy: Qt.NoFocus; onClicked: { dialog.selectionMode = false; dialog.selectedIds = [] } }
        }
        Label {
            textFormat: Text.PlainText
            visible: dialog.rows.length === 0 && dialog.search !== ""
            text: dialog.t("hc_no_match"); color: "grey"
            Layout.alignment: Qt.AlignHCenter
        }
        ListView {
            id: cards
            objectName: "heldCartList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true; spacing: 8
            model: dialog.rows
            keyNavigationEnabled: true
            Keys.onReturnPressed: if (currentIndex >= 0) dialog.restore(dialog.rows[currentIndex].id)
            Keys.onDeletePressed: if (currentIndex >= 0) { const id = dialog.rows[currentIndex].id; dialog.ask(dialog.t("hc_delete_q"), () => dialog.screenModel.deleteHeldCart(id)) }
            Keys.onUpPressed: event => { if (currentIndex <= 0) searchField.forceActiveFocus(); else event.accepted = false }
            delegate: Rectangle {
                objectName: "heldCard_" + index
                readonly property bool selected: dialog.selectedIds.indexOf(modelData.id) >= 0
                width: cards.width
                height: cardColumn.implicitHeight + 16
                radius: 8
                color: selected ? "#E3F2FD" : "white"
                border.width: selected || (cards.activeFocus && ListView.isCurrentItem) ? 2 : 1
                border.color: selected || (cards.activeFocus && ListView.isCurrentItem) ? "#0E7CF4" : modelData.expired ? "#E53935" : "#DDDDDD"
                MouseArea {
                    anchors.fill: parent
                    onClicked: dialog.selectionMode ? dialog.toggle(modelData.id, !parent.selected) : preview.openFor(modelData.id)
                }
                ColumnLayout {
                    id: cardColumn
                    anchors.left: parent.left; anchors.right: parent.right; anchors.top: parent.top
                    anchors.margins: 8
                    spacing: 4
                    RowLayout {
                        Layout.fillWidth: true
                        CheckBox { visible: dialog.selectionMode; checked: parent.parent.parent.selected; onToggled: dialog.toggle(modelData.id, checked); focusPolicy: Qt.NoFocus }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 0
                            RowLayout {
                                Label { textFormat: Text.PlainText; text: modelData.title; font.bold: true; elide: Text.ElideRight }
                                Label { textFormat: Text.PlainText; visible: modelData.badge !== ""; text: modelData.badge; color: modelData.expired ? "#E53935" : "#FB8C00"; font.pixelSize: 11; font.bold: true }
                            }
                            Label { textFormat: Text.PlainText; text: modelData.items; color: "grey"; font.pixelSize: 11 }
                        }
                        ToolButton { objectName: "previewHeld"; text: "👁"; ToolTip.text: dialog.t("hc_preview"); ToolTip.visible: hovered; focusPolicy: Qt.NoFocus; onClicked: preview.openFor(modelData.id) }
                        ToolButton { text: "✎"; ToolTip.text: dialog.t("hc_rename"); ToolTip.visible: hovered; focusPolicy: Qt.NoFocus; onClicked: rename.openFor(modelData.id, modelData.name) }
                        ToolButton { objectName: "restoreHeld"; text: "↺"; ToolTip.text: dialog.t("hc_restore_tip"); ToolTip.visible: hovered; focusPolicy: Qt.NoFocus; onClicked: dialog.restore(modelData.id) }
                        ToolButton { text: "🗑"; ToolTip.text: dialog.t("hc_delete"); ToolTip.visible: hovered; focusPolicy: Qt.NoFocus; onClicked: dialog.ask(dialog.t("hc_delete_q"), () => dialog.screenModel.deleteHeldCart(modelData.id)) }
                    }
                    Flow {
                        Layout.fillWidth: true
                        spacing: 4
                        Repeater {
                            model: modelData.chips
                            Rectangle {
                                radius: 8; color: Qt.lighter(modelData.colour, 1.8)
                                width: chipLabel.implicitWidth + 12; height: chipLabel.implicitHeight + 4
                                Label { textFormat: Text.PlainText; id: chipLabel; anchors.centerIn: parent; text: modelData.text; color: modelData.colour; font.pixelSize: 11 }
                            }
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Label { textFormat: Text.PlainText; text: modelData.day; color: "grey"; font.pixelSize: 11; Layout.fillWidth: true }
                        Label { textFormat: Text.PlainText; text: modelData.total; font.bold: true }
                    }
                }
            }
        }
        Button {
            visible: !dialog.selectionMode && dialog.rows.length > 0
            text: "☑ " + dialog.t("hc_select_multiple"); flat: true; focusPolicy: Qt.NoFocus
            onClicked: dialog.selectionMode = true
        }
    }

    Dialog {
        id: confirm
        objectName: "heldConfirm"
        property string message: ""
        property var action: null
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: LocalString.tr("confirmation", LocalString.revision)
        Label { textFormat: Text.PlainText; text: confirm.message }
        standardButtons: Dialog.No | Dialog.Yes
        onAccepted: if (action) action()
        onAboutToShow: {
            standardButton(Dialog.Yes).text = LocalString.tr("yes", LocalString.revision)
            standardButton(Dialog.No).text = LocalString.tr("no", LocalString.revision)
            footer.buttonLayout = DialogButtonBox.GnomeLayout // No on the left, Yes on the right, as every question
        }
        onOpened: standardButton(Dialog.Yes).forceActiveFocus()
        // Enter presses the focused answer (Yes unless Tab moved to No); Escape is No.
        Shortcut {
            sequences: ["Return", "Enter"]
            enabled: confirm.visible
            onActivated: confirm.standardButton(Dialog.No).activeFocus ? confirm.reject() : confirm.accept()
        }
    }

    Popup {
        id: preview
        DialogKeys.onReturnPressed: preview.close()
        DialogKeys.onEscapePressed: preview.close()
        objectName: "heldCartPreview"
        property var cartData: ({})
        parent: Overlay.overlay
        modal: true
        width: dialog.windowWidth * 0.5
        height: dialog.windowHeight * 0.7
        x: (dialog.windowWidth - width) / 2
        y: (dialog.windowHeight - height) / 2
        padding: 14
        function openFor(id) { cartData = dialog.screenModel.heldCartPreview(id); open() }
        contentItem: ColumnLayout {
            Keys.onEscapePressed: preview.close()
            RowLayout {
                Label { textFormat: Text.PlainText; text: dialog.t("hc_details"); font.bold: true; font.pixelSize: 16; Layout.fillWidth: true }
                ToolButton { text: "✕"; onClicked: preview.close() }
            }
            Rectangle { Layout.fillWidth: true; height: 1; color: "#E0E0E0" }
            ScrollView {
                Layout.fillWidth: true; Layout.fillHeight: true; clip: true
                ColumnLayout {
                    width: preview.availableWidth
                    spacing: 10
                    Repeater {
                        model: preview.cartData.sections || []
                        ColumnLayout {
                            Layout.fillWidth: true
                            Label { textFormat: Text.PlainText; text: modelData.title; font.bold: true }
                            Rectangle {
                                Layout.fillWidth: true
                                radius: 6; color: "#F5F5F5"
                                implicitHeight: rowsColumn.implicitHeight + 12
                                ColumnLayout {
                                    id: rowsColumn
                                    anchors.fill: parent; anchors.margins: 6
                                    Repeater {
                                        model: modelData.rows
                                        RowLayout {
                                            Layout.fillWidth: true
                                            Label { textFormat: Text.PlainText; text: modelData.label; color: "grey"; Layout.fillWidth: true; font.italic: modelData.label === "" }
                                            Label { textFormat: Text.PlainText; text: modelData.value; font.bold: true }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
            Button {
                Layout.fillWidth: true; highlighted: true; text: dialog.t("hc_restore")
                onClicked: { preview.close(); dialog.restore(preview.cartData.id) }
            }
        }
    }

    Popup {
        id: rename
        DialogFocus.firstField: true
        property string cartId: ""
        parent: Overlay.overlay
        modal: true
        width: Math.max(300, dialog.windowWidth * 0.3)
        x: (dialog.windowWidth - width) / 2
        y: (dialog.windowHeight - height) / 2
        padding: 14
        function openFor(id, name) { cartId = id; nameField.text = name; open(); nameField.forceActiveFocus() }
        contentItem: ColumnLayout {
            Label { textFormat: Text.PlainText; text: dialog.t("hc_rename"); font.bold: true }
            TextField {
                id: nameField
                objectName: "renameHeldField"
                Layout.fillWidth: true
                placeholderText: dialog.t("hc_cart_name")
                Keys.onReturnPressed: saveButton.clicked()
                Keys.onEscapePressed: rename.close()
            }
            Button { id: saveButton; Layout.fillWidth: true; text: dialog.t("hc_save"); highlighted: true; onClicked: if (dialog.screenModel.renameHeldCart(rename.cartId, nameField.text)) rename.close() }
        }
    }
}
