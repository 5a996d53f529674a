import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The unit row of a product or a variant: the chosen unit (or "No unit selected") with a clear cross,
// and "Select Unit", which opens the grid of the store's units. `chosen(unit)` gives the picked unit, or
// an empty map when the choice is cleared.
RowLayout {
    id: root
    property ProductEditorForm form
    property var selected: ({})
    signal chosen(var unit)
    readonly property string selectedName: selected && selected.unit_name ? String(selected.unit_name) : ""
    spacing: 8

    Rectangle {
        objectName: "unitBox"
        Layout.fillWidth: true
        implicitHeight: 44; radius: 10; border.color: "#BDBDBD"
        Text {
            textFormat: Text.PlainText
            objectName: "unitName"
            anchors.verticalCenter: parent.verticalCenter; x: 14
            text: root.selectedName !== "" ? root.selectedName : LocalString.tr("No unit selected", LocalString.revision)
            color: root.selectedName !== "" ? "#212529" : "#9E9E9E"
        }
        MouseArea { anchors.fill: parent; onClicked: unitDialog.open() }
        Text {
            textFormat: Text.PlainText
            objectName: "clearUnit"
            anchors.right: parent.right; anchors.rightMargin: 12; anchors.verticalCenter: parent.verticalCenter
            text: root.selectedName !== "" ? "\u2715" : "\u25BE"
            color: root.selectedName !== "" ? "red" : "#616161"; font.pixelSize: 16
            MouseArea {
                anchors.fill: parent; anchors.margins: -6
                onClicked: root.selectedName !== "" ? root.chosen({}) : unitDialog.open()
            }
        }
    }
    Button {
        objectName: "selectUnit"
        text: LocalString.tr("Select Unit", LocalString.revision)
        palette.button: "#0E7CF4"; palette.buttonText: "white"
        onClicked: unitDialog.open()
    }

    Popup {
        id: unitDialog
        DialogKeys.onEscapePressed: unitDialog.close()
        objectName: "unitDialog"
        parent: Overlay.overlay
        modal: true
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width * 0.6 : 600, 720)
        height: Math.min(parent ? parent.height * 0.7 : 500, 560)
        background: Rectangle { radius: 12; color: "white" }
        readonly property var units: root.form && root.form.inventory ? root.form.inventory.unitList : null
        // The row of the unit with this id, -1 when none.
        function rowOf(id) {
            for (let i = 0; units && i < units.count; ++i) if (String(units.get(i).id) === id) return i
            return -1
        }
        readonly property real windowWidth: parent ? parent.width : 0
        readonly property int columns: windowWidth < 600 ? 2 : (windowWidth < 1024 ? 3 : 4)
        contentItem: ColumnLayout {
            spacing: 8
            Text { textFormat: Text.PlainText; text: LocalString.tr("Select Unit", LocalString.revision); font.bold: true; font.pixelSize: 18 }
            GridView {
                id: grid
                objectName: "unitGrid"
                Layout.fillWidth: true; Layout.fillHeight: true; clip: true
                cellWidth: width / unitDialog.columns; cellHeight: cellWidth / 1.5
                model: unitDialog.units
                delegate: Item {
                    width: grid.cellWidth; height: grid.cellHeight
                    readonly property bool own: root.form ? root.form.isOwnUnit(modelData) : false
                    Rectangle {
                        objectName: "unitTile_" + index
                        anchors.fill: parent; anchors.margins: 5; radius: 8; border.color: "#90CAF9"
                        MouseArea {
                            anchors.fill: parent
                            onClicked: { unitDialog.close(); root.chosen(modelData) }
                        }
                        Column {
                            anchors.centerIn: parent; width: parent.width - 16; spacing: 4
                            Text { textFormat: Text.PlainText; width: parent.width; elide: Text.ElideRight; horizontalAlignment: Text.AlignHCenter
                                   text: modelData.unit_name || ""; font.bold: true }
                            Text { textFormat: Text.PlainText; width: parent.width; elide: Text.ElideRight; horizontalAlignment: Text.AlignHCenter
                                   text: root.form ? root.form.baseUnitLabel(modelData) : ""; font.pixelSize: 11; color: "#616161" }
                        }
                        Row {
                            visible: parent.parent.own
                            anchors.right: parent.right; anchors.top: parent.top; anchors.margins: 4; spacing: 6
                            KIcon { name: "edit"; size: 16; MouseArea { anchors.fill: parent; onClicked: unitForm.openFor(modelData) } }
                            KIcon { name: "delete"; size: 16; color: "red"; MouseArea { anchors.fill: parent; onClicked: confirmDelete.openFor(modelData) } }
                        }
                    }
                }
            }
            Rectangle { Layout.fillWidth: true; height: 1; color: "#E0E0E0" }
            Button {
                objectName: "addNewUnit"; Layout.fillWidth: true; text: LocalString.tr("producteditor_add_new_unit", LocalString.revision)
                onClicked: unitForm.openFor(null)
            }
        }
    }

    Dialog {
        id: confirmDelete
        DialogKeys.onReturnPressed: confirmDelete.accept()
        DialogKeys.onEscapePressed: confirmDelete.reject()
        objectName: "deleteUnitDialog"
        property var unit: null
        parent: Overlay.overlay; modal: true; anchors.centerIn: parent
        title: LocalString.tr("producteditor_delete_unit", LocalString.revision)
        function openFor(u) { unit = u; open() }
        Text { textFormat: Text.PlainText; text: (LocalString.tr("del", LocalString.revision) + " ") + (confirmDelete.unit ? confirmDelete.unit.unit_name : "") + ("? " + LocalString.tr("producteditor_this_action_cannot_be_undone", LocalString.revision)) }
        footer: DialogButtonBox {
            Button { text: LocalString.tr("canc", LocalString.revision); DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
            Button { objectName: "confirmDeleteUnit"; text: LocalString.tr("del", LocalString.revision); palette.buttonText: "red"; DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
        }
        onAccepted: if (unitDialog.visible && root.form) root.form.deleteUnit(unit)
    }

    Dialog {
        id: unitForm
        objectName: "unitFormDialog"
        DialogFocus.firstField: true
        property var editing: null
        parent: Overlay.overlay; modal: true; anchors.centerIn: parent
        width: Math.min(parent ? parent.width * 0.4 : 400, 460)
        title: editing ? LocalString.tr("producteditor_edit_unit", LocalString.revision) : LocalString.tr("cr_new_unit", LocalString.revision)
        readonly property var categories: [["None", ""], ["Weight", "weight"], ["Volume", "volume"], ["Count", "count"],
                                           ["Length", "length"], ["Area", "area"], ["Time", "time"]]
        function openFor(u) {
            editing = u
            unitName.text = u ? (u.unit_name || "") : ""
            unitValue.text = u ? (Number(u.unit) > 0 ? String(u.unit) : "1") : ""
            const cat = u && u.category ? String(u.category) : ""
            categoryBox.currentIndex = Math.max(0, categories.findIndex(c => c[1] === cat))
            const base = u && u.base_unit_id !== null && u.base_unit_id !== undefined ? String(u.base_unit_id) : ""
            baseBox.currentIndex = base === "" ? 0 : Math.max(0, unitDialog.rowOf(base) + 1)
            nameError.text = ""; valueError.text = ""
            open()
            unitName.focusField()
        }
        function submit() {
            nameError.text = root.form.validateUnitName(unitName.text)
            valueError.text = root.form.validateUnitValue(unitValue.text)
            if (nameError.text !== "" || valueError.text !== "" || !root.form)
                return
            const cat = categories[categoryBox.currentIndex][1]
            const base = baseBox.currentIndex > 0 ? String(unitDialog.units.get(baseBox.currentIndex - 1).id) : ""
            if (editing)
                root.form.updateUnit(editing, unitName.text, unitValue.text, cat, base)
            else
                root.form.createUnit(unitName.text, unitValue.text, cat, base)
            close()
        }
        ColumnLayout {
            width: parent ? parent.width : 400
            spacing: 6
            MyTextField { id: unitName; objectName: "unitNameField"; Layout.fillWidth: true
                          name: LocalString.tr("unit_name", LocalString.revision); isRequired: true; onSubmitted: unitValue.focusField() }
            Text { textFormat: Text.PlainText; id: nameError; visible: text !== ""; color: "red"; font.pixelSize: 11 }
            MyTextField { id: unitValue; objectName: "unitValueField"; Layout.fillWidth: true; keyboardType: "decimal"; numberRule: "quantity"
                          name: LocalString.tr("unit_val", LocalString.revision); isRequired: true; onSubmitted: unitForm.submit() }
            Text { textFormat: Text.PlainText; id: valueError; visible: text !== ""; color: "red"; font.pixelSize: 11 }
            Text { textFormat: Text.PlainText; text: LocalString.tr("producteditor_category_optional", LocalString.revision); font.pixelSize: 12 }
            KComboBox { id: categoryBox; Layout.fillWidth: true; model: unitForm.categories.map(c => c[0] === "None" ? LocalString.tr("none_lbl", LocalString.revision) : c[0]) }
            Text { textFormat: Text.PlainText; text: LocalString.tr("producteditor_base_unit_optional", LocalString.revision); font.pixelSize: 12 }
            KComboBox { id: baseBox; Layout.fillWidth: true
                       // "None", then the units.
                       function choiceName(i) {
                           if (i === 0) return LocalString.tr("none_lbl", LocalString.revision)
                           const u = unitDialog.units.get(i - 1)
                           return u.unit_name || String(u.id)
                       }
                       model: (unitDialog.units ? unitDialog.units.count : 0) + 1
                       displayText: currentIndex < 0 ? "" : choiceName(currentIndex)
                       delegate: ItemDelegate { required property int index; width: ListView.view ? ListView.view.width : implicitWidth
                                                text: baseBox.choiceName(index); highlighted: baseBox.highlightedIndex === index } }
            Button { objectName: "submitUnit"; Layout.fillWidth: true; text: LocalString.tr("submit", LocalString.revision); onClicked: unitForm.submit() }
        }
    }
}
