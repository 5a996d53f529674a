import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// Label printing of the product (`row` -1) or a variant row: copies and printer language.
Popup {
    id: root
    objectName: "barcodeLabelDialog"
    DialogFocus.firstField: true
    property ProductEditorForm form
    property int row: -1
    property string mode: "CPCL"
    parent: Overlay.overlay; modal: true; anchors.centerIn: parent
    width: Math.max(280, (parent ? parent.width : 1000) * 0.25)
    background: Rectangle { radius: 12; color: "white" }
    function openFor(r) { row = r; mode = "CPCL"; copies.text = "1"; open() }
    contentItem: ColumnLayout {
        MyTextField { id: copies; objectName: "labelCopies"; Layout.fillWidth: true; name: LocalString.tr("No. of Copies", LocalString.revision); isRequired: true
                      keyboardType: "number"; numberRule: "wholeQuantity"; text: "1" }
        RowLayout {
            RadioButton { objectName: "modeCpcl"; checked: root.mode === "CPCL"; text: "CPCL"; onClicked: root.mode = "CPCL" }
            Text { textFormat: Text.PlainText; text: LocalString.tr("Mode", LocalString.revision) + ": "; font.bold: true }
            RadioButton { objectName: "modeTspl"; checked: root.mode === "TSPL"; text: "TSPL"; onClicked: root.mode = "TSPL" }
        }
        Button {
            objectName: "printLabels"; Layout.fillWidth: true
            text: LocalString.tr("print_n_barcodes", LocalString.revision).arg(copies.text).arg(root.mode).toUpperCase()
            onClicked: if (copies.text !== "" && root.form.printLabels(root.row, root.mode, copies.text)) root.close()
        }
    }
}
