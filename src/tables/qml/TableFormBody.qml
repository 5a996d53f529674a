import QtQuick
import QtQuick.Controls
import Kiravo

// The add/edit form of one table, bound to the table writes' form.
Column {
    id: form
    objectName: "tableForm"
    property var dialog: null
    property bool adding: true
    property var writes: Registry.get("TableWrites")
    property var categories: null
    readonly property bool mobile: Window.width > 0 && Window.width < 600
    readonly property real fieldW: (width - 30) / 2
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    // A table or charge type's name in the language ("tbl_type_vip"), the code itself where none is written.
    function codeName(prefix, code) {
        const key = prefix + String(code).toLowerCase()
        const shown = LocalString.tr(key, LocalString.revision)
        return shown === key ? String(code) : shown
    }
    function categoryLabel() {
        const id = writes ? writes.tableCategoryId : null
        const rows = categories ? categories.tableCategories : null
        const n = rows ? rows.count : 0
        if (id === null || id === undefined || id === "") return chosenNone ? LocalString.tr("no_category", LocalString.revision) : LocalString.tr("sel_cat", LocalString.revision)
        for (let i = 0; i < n; ++i) if (String(rows.get(i).id) === String(id)) return rows.get(i).name
        return n > 0 ? rows.get(0).name : LocalString.tr("sel_cat", LocalString.revision)
    }
    property bool chosenNone: false
    width: 560
    spacing: 10
    padding: 10

    MyTextField {
        objectName: "tableNoField"
        visible: form.adding
        width: form.width - 20
        name: form.t("tbl_no")
        isRequired: true
        keyboardType: "number"
        numberRule: "count"
        autofocus: form.adding
        text: form.writes ? form.writes.tableNoController : ""
        onEdited: (v) => form.writes.tableNoController = v
        validator: (v) => v === "" ? form.t("enr_tbl_no") : (isNaN(Number(v)) ? form.t("enr_vld_tble_no") : "")
    }
    MyTextField {
        objectName: "tableNameField"
        width: form.width - 20
        name: LocalString.tr("tbl_name_or_note", LocalString.revision)
        autofocus: !form.adding
        text: form.writes ? form.writes.tableNameController : ""
        onEdited: (v) => form.writes.tableNameController = v
    }
    Row {
        spacing: 10
        MyTextField { objectName: "tableChargeField"; width: form.fieldW; name: form.t(form.adding ? "tbl_charge" : "tbl_charges"); keyboardType: "number"
            numberRule: "amountOrZero"; numberOptional: true
            text: form.writes ? form.writes.tableChargesController : ""; onEdited: (v) => form.writes.tableChargesController = v }
        MyTextField { objectName: "tableTaxField"; width: form.fieldW; name: LocalString.tr("tbl_charge_tax_rate", LocalString.revision); keyboardType: "number"
            numberRule: "percent"; numberOptional: true
            text: form.writes ? form.writes.tableChargesTaxRateController : ""; onEdited: (v) => form.writes.tableChargesTaxRateController = v }
    }
    Row {
        spacing: 10
        MyTextField { objectName: "tableCapacityField"; width: form.fieldW; name: form.t("tbl_capacity"); keyboardType: "number"
            numberRule: "count"; numberOptional: true
            text: form.writes ? form.writes.tableCapacityController : ""; onEdited: (v) => form.writes.tableCapacityController = v }
        Rectangle {
            objectName: "tableCategoryField"
            width: form.fieldW; height: 44; radius: 10; border.color: "#BDBDBD"
            anchors.bottom: parent.bottom
            Text { textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter; x: 12; text: { form.writes ? form.writes.tableCategoryId : null; return form.categoryLabel() } }
            Text { textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter; anchors.right: parent.right; anchors.rightMargin: 10; text: "▾" }
            MouseArea { anchors.fill: parent; onClicked: categoryMenu.popup(0, parent.height) }
            Menu {
                id: categoryMenu
                width: parent.width
                MenuItem { text: LocalString.tr("no_category", LocalString.revision); onTriggered: { form.chosenNone = true; form.writes.tableCategoryId = null } }
                Repeater {
                    model: form.categories ? form.categories.tableCategories : []
                    delegate: MenuItem { required property var record; text: record.name; onTriggered: form.writes.tableCategoryId = record.id }
                }
            }
        }
    }
    Text { textFormat: Text.PlainText; text: form.t("tbl_charge_type"); font.bold: true }
    Grid {
        columns: 4
        spacing: 8
        Repeater {
            model: form.writes ? form.writes.tableChargesTypes : []
            delegate: Rectangle {
                required property var modelData
                readonly property bool on: form.writes.tableChargesType === modelData
                objectName: "chargeType_" + modelData
                width: (form.width - 20 - 24) / 4; height: 34; radius: 6
                color: on ? "#B5CEE9" : "white"; border.color: on ? "#0E7CF4" : "#BDBDBD"
                Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: form.codeName("tbl_charge_", modelData) }
                MouseArea { anchors.fill: parent; onClicked: form.writes.tableChargesType = modelData }
            }
        }
    }
    Text { textFormat: Text.PlainText; text: form.t("tbl_type"); font.bold: true }
    Grid {
        columns: form.mobile ? 3 : 4
        spacing: 8
        Repeater {
            model: form.writes ? form.writes.tableTypes : []
            delegate: Rectangle {
                required property var modelData
                readonly property bool on: form.writes.tableType === modelData
                objectName: "tableType_" + modelData
                width: (form.width - 20 - 24) / 4; height: 34; radius: 6
                color: on ? "#B5CEE9" : "white"; border.color: on ? "#0E7CF4" : "#BDBDBD"
                Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: form.codeName("tbl_type_", modelData) }
                MouseArea { anchors.fill: parent; onClicked: form.writes.tableType = modelData }
            }
        }
    }
}
