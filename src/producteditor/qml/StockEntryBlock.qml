import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// Stock entry of a product or a variant: In Stock / Out Stock (edit), Main / Base unit choice (when the
// unit has a base unit), the quantity with the current stock beside it.
ColumnLayout {
    id: root
    property ProductEditorForm form
    property bool isEdit: false
    property bool stockIn: true
    property bool inBase: false
    property var unit: ({})
    property string stockText: ""
    property string currentText: "0"
    property string fieldName: "stockField"
    signal stockInSet(bool value)
    signal inBaseSet(bool value)
    signal stockEdited(string text)
    readonly property string baseName: form ? form.baseUnitName(unit) : ""
    spacing: 6

    RowLayout {
        visible: root.isEdit
        Layout.fillWidth: true; spacing: 0
        Rectangle {
            objectName: root.fieldName + "_in"
            Layout.fillWidth: true; height: 36; color: root.stockIn ? "#2E7D32" : "white"; border.color: "#BDBDBD"
            Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: LocalString.tr("In Stock", LocalString.revision); color: root.stockIn ? "white" : "black" }
            MouseArea { anchors.fill: parent; onClicked: root.stockInSet(true) }
        }
        Rectangle {
            objectName: root.fieldName + "_out"
            Layout.fillWidth: true; height: 36; color: !root.stockIn ? "#C62828" : "white"; border.color: "#BDBDBD"
            Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: LocalString.tr("Out Stock", LocalString.revision); color: !root.stockIn ? "white" : "black" }
            MouseArea { anchors.fill: parent; onClicked: root.stockInSet(false) }
        }
    }
    RowLayout {
        visible: root.baseName !== ""
        Layout.fillWidth: true
        Text { textFormat: Text.PlainText; text: LocalString.tr("Enter stock in: ", LocalString.revision) }
        Rectangle {
            objectName: root.fieldName + "_main"
            Layout.fillWidth: true; height: 32; radius: 6; border.color: "#BDBDBD"; color: !root.inBase ? "#BBDEFB" : "white"
            Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: (LocalString.tr("main_tag", LocalString.revision) + " (") + (root.unit && root.unit.unit_name ? root.unit.unit_name : "") + ")" }
            MouseArea { anchors.fill: parent; onClicked: root.inBaseSet(false) }
        }
        Rectangle {
            objectName: root.fieldName + "_base"
            Layout.fillWidth: true; height: 32; radius: 6; border.color: "#BDBDBD"; color: root.inBase ? "#BBDEFB" : "white"
            Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: (LocalString.tr("mpr_type_base", LocalString.revision) + " (") + root.baseName + ")" }
            MouseArea { anchors.fill: parent; onClicked: root.inBaseSet(true) }
        }
    }
    MyTextField {
        objectName: root.fieldName
        Layout.fillWidth: true
        name: LocalString.tr(root.isEdit ? "upd_st" : "stock", LocalString.revision)
        hintText: "0.0"; keyboardType: "decimal"; numberRule: "stock"; numberOptional: true
        text: root.stockText
        validator: (t) => root.form.validateStock(t)
        onEdited: (t) => root.stockEdited(t)
        suffixIcon: Component {
            Rectangle {
                color: "#EEEEEE"; radius: 4; implicitWidth: cur.implicitWidth + 10; implicitHeight: cur.implicitHeight + 6
                Text {
                    id: cur; objectName: "currentStockText"; anchors.centerIn: parent; font.pixelSize: 11
                    textFormat: Text.StyledText
                    text: (" " + LocalString.tr("curr_stock", LocalString.revision) + " : ").toUpperCase() + "<b>" + root.currentText + "</b>"
                }
            }
        }
    }
}
