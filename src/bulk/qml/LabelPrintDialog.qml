import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The copies (or quantity) and the mode of a label print. `runPrint(mode, copies)` runs when the button is
// pressed with a count; the dialog then closes.
ColumnLayout {
    id: box
    property var dialog
    property string countLabel: "bk_no_copies"
    property bool designerButton: true
    property var runPrint: function(mode, copies) {}
    property string copies: "1"
    property string mode: "CPCL"
    property string problem: ""
    spacing: 10
    function t(text) { return LocalString.tr(text, LocalString.revision) }

    Text { textFormat: Text.PlainText; text: box.t(box.countLabel) + " *"; font.bold: true }
    TextField {
        objectName: "labelCopies"
        Layout.fillWidth: true
        placeholderText: box.t("bk_enter_quantity")
        text: box.copies
        onTextEdited: { box.copies = text; box.problem = "" }
    }
    RowLayout {
        Layout.alignment: Qt.AlignHCenter
        Text { textFormat: Text.PlainText; text: box.t("bk_mode"); visible: box.designerButton }
        RadioButton { objectName: "labelModeCPCL"; text: "CPCL"; checked: box.mode === "CPCL"; onClicked: box.mode = "CPCL" }
        RadioButton { objectName: "labelModeTSPL"; text: "TSPL"; checked: box.mode === "TSPL"; onClicked: box.mode = "TSPL" }
    }
    Text { textFormat: Text.PlainText; objectName: "labelCopiesProblem"; visible: box.problem !== ""; text: box.problem; color: "red" }
    Button {
        objectName: "labelPrintButton"
        Layout.fillWidth: true
        text: box.designerButton ? box.t("print") + " " + box.copies + " " + box.t("bk_f_barcode") + " (" + box.mode + ")" : box.t("print")
        onClicked: {
            const typed = box.copies.trim()
            if (typed === "" && box.designerButton)
                return
            // Letters print one label; a number below 1 prints none.
            if (/^[-+]?\d+$/.test(typed) && parseInt(typed) < 1) {
                box.problem = box.t("bk_copies_min")
                return
            }
            if (box.runPrint(box.mode, box.copies) === false)
                return
            if (box.dialog)
                box.dialog.closeWith(true)
        }
    }
}
