import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// Adds a found printer or edits a saved one: nickname, paper width, assigned operations, categories.
Dialog {
    id: dialog
    objectName: "printerTypeDialog"
    DialogFocus.firstField: true
    property var manager: null
    property bool isEdit: false
    property int savedIndex: -1
    property int foundIndex: -1
    property string nickName: ""
    property int paperChoice: 1
    property var operations: []
    property var categories: []
    property var inventory: Registry.get("InventoryController")
    readonly property var offeredCategories: inventory ? inventory.filteredCategoryList : null

    modal: true
    closePolicy: Popup.NoAutoClose
    // Sized to the window, not to the page that opens it (a settings pane or a dialog page of its own): the
    // fields scroll inside and the buttons stay in sight at 1366 x 768 and at the compact width alike.
    parent: Overlay.overlay
    readonly property real windowWidth: Overlay.overlay ? Overlay.overlay.width : 1000
    readonly property real windowHeight: Overlay.overlay ? Overlay.overlay.height : 700
    width: Math.min(windowWidth - 24, Math.max(560, windowWidth * 0.55))
    height: Math.min(windowHeight - 24, Math.max(480, windowHeight * 0.8))
    x: (windowWidth - width) / 2
    y: (windowHeight - height) / 2
    title: isEdit ? LocalString.tr("edit_printer", LocalString.revision) : LocalString.tr("add_new_printer", LocalString.revision)

    function load() {
        const v = manager.dialogValues(savedIndex, foundIndex)
        nickName = v.nickName
        paperChoice = v.paperChoice
        operations = v.operations.slice()
        categories = v.categories.slice()
    }
    // The table key of a job's shown name ("LEDGERDATA" -> "print_op_ledgerdata").
    function jobKey(job) { return "print_op_" + job.toLowerCase() }
    function toggled(list, value, on) {
        const copy = list.filter(x => x !== value)
        if (on) copy.push(value)
        return copy
    }

    Connections {
        target: dialog.manager
        function onDialogSaved() { dialog.close() }
    }
    // The first session after sign-in may not have read the store's categories yet (the billing screen
    // reads them): read them now so the list is not empty.
    onAboutToShow: if (inventory && offeredCategories.count === 0) inventory.loadCategories(false)

    ScrollView {
        id: scroll
        anchors.fill: parent
        clip: true
        // Up and down only: the ticks wrap to the dialog's width.
        contentWidth: availableWidth
        ColumnLayout {
            width: scroll.availableWidth
            spacing: 10
            // The labelled nickname field (not required).
            MyTextField {
                objectName: "nickNameField"
                Layout.fillWidth: true
                name: LocalString.tr("printer_nickname", LocalString.revision)
                text: dialog.nickName
                onEdited: (t) => dialog.nickName = t
            }
            Label { textFormat: Text.PlainText; text: LocalString.tr("paper_size_lbl", LocalString.revision); font.bold: true
                    Layout.fillWidth: true; wrapMode: Text.Wrap }
            Flow {
                Layout.fillWidth: true
                RadioButton { objectName: "paper58"; text: LocalString.tr("paper_58mm", LocalString.revision); checked: dialog.paperChoice === 0; onClicked: dialog.paperChoice = 0 }
                RadioButton { objectName: "paper80"; text: LocalString.tr("paper_80mm", LocalString.revision); checked: dialog.paperChoice === 1; onClicked: dialog.paperChoice = 1 }
            }
            RowLayout {
                Layout.fillWidth: true
                Label { textFormat: Text.PlainText; text: LocalString.tr("assigned_operations", LocalString.revision); font.bold: true; Layout.fillWidth: true; wrapMode: Text.Wrap }
                Button { objectName: "opsSelectAll"; text: LocalString.tr("select_all_lbl", LocalString.revision); onClicked: dialog.operations = dialog.manager.operationNames() }
                Button { objectName: "opsClear"; text: LocalString.tr("clear_lbl", LocalString.revision); onClicked: dialog.operations = [] }
            }
            Flow {
                Layout.fillWidth: true
                spacing: 4
                Repeater {
                    model: dialog.manager ? dialog.manager.operationNames() : []
                    CheckBox {
                        required property string modelData
                        objectName: "op_" + modelData
                        // The job's name in the session's language; the record keeps the name itself.
                        text: LocalString.tr(dialog.jobKey(modelData), LocalString.revision)
                        checked: dialog.operations.indexOf(modelData) >= 0
                        onClicked: dialog.operations = dialog.toggled(dialog.operations, modelData, checked)
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Label { textFormat: Text.PlainText; text: LocalString.tr("selected_category", LocalString.revision); font.bold: true; Layout.fillWidth: true; wrapMode: Text.Wrap }
                Button { text: LocalString.tr("select_all_lbl", LocalString.revision); onClicked: { const ids = []; for (let i = 0; dialog.offeredCategories && i < dialog.offeredCategories.count; ++i) ids.push(dialog.offeredCategories.get(i).id); dialog.categories = ids } }
                Button { text: LocalString.tr("clear_lbl", LocalString.revision); onClicked: dialog.categories = [] }
            }
            Flow {
                Layout.fillWidth: true
                spacing: 4
                Repeater {
                    model: dialog.offeredCategories
                    CheckBox {
                        required property var record
                        objectName: "printerCategory_" + record.id
                        text: (record.name || "").toUpperCase()
                        checked: dialog.categories.indexOf(record.id) >= 0
                        onClicked: dialog.categories = dialog.toggled(dialog.categories, record.id, checked)
                    }
                }
            }
        }
    }

    footer: DialogButtonBox {
        Button { text: LocalString.tr("cancel_caps", LocalString.revision); onClicked: dialog.close() }
        Button {
            objectName: "saveButton"
            text: LocalString.tr("save_caps", LocalString.revision)
            onClicked: dialog.manager.saveDialog(dialog.savedIndex, dialog.foundIndex, dialog.nickName,
                                                 dialog.paperChoice, dialog.operations, dialog.categories)
        }
    }
}
