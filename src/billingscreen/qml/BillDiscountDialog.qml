import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The bill discount, as a percentage or an amount. The field is the cart's own discount text.
// Enter submits, Esc closes; "%" or "r" in the field (or Tab to a type and Space) picks the type.
// A percentage is 0 to 100 and an amount 0 or more (empty: no discount); anything else is said under the
// field, naming it, and Submit keeps the dialog open and the bill as it was.
Popup {
    id: dialog
    objectName: "cartDiscountView"
    readonly property real windowWidth: Overlay.overlay ? Overlay.overlay.width : 1000
    readonly property real windowHeight: Overlay.overlay ? Overlay.overlay.height : 700
    parent: Overlay.overlay
    modal: true
    focus: true
    width: Math.max(320, windowWidth * 0.3)
    height: Math.max(240, windowHeight * 0.4)
    x: (windowWidth - width) / 2
    y: (windowHeight - height) / 2
    padding: 14
    BillDiscountModel { id: d }
    // The field's check shows once it has been typed in or submitted (cleared on each opening).
    property bool typed: false
    onOpened: { typed = false; d.start(); field.text = d.fieldText; field.forceActiveFocus(); field.selectAll() }

    contentItem: ColumnLayout {
        spacing: 10
        Keys.onEscapePressed: dialog.close()
        Label { textFormat: Text.PlainText; text: LocalString.tr("discount", LocalString.revision) + " *"; font.bold: true }
        RowLayout {
            Layout.fillWidth: true
            TextField {
                id: field
                objectName: "billDiscountField"
                Layout.fillWidth: true
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                readonly property string shownName: LocalString.tr("discount", LocalString.revision)
                readonly property string numberError: text.trim() === "" ? ""
                    : d.discountType === "percentage" ? (LocalString.revision, NumberRules.error(text, shownName, "percent"))
                                                      : (LocalString.revision, NumberRules.error(text, shownName, "amountOrZero"))
                readonly property string errorText: dialog.typed ? numberError : ""
                function validate() { dialog.typed = true; return numberError === "" }
                onTextEdited: { dialog.typed = true; d.type(text) }
                Keys.onReturnPressed: submitButton.clicked()
                Keys.onEnterPressed: submitButton.clicked()
                // "%" picks a percentage, "₹" or "r" an amount, without leaving the field.
                Keys.onPressed: (event) => {
                    if (event.text === "%") d.setType("percentage")
                    else if (event.text === "₹" || event.text === "r" || event.text === "R") d.setType("amount")
                    else return
                    event.accepted = true
                }
            }
            Repeater {
                model: [{ key: "percentage", text: "%" }, { key: "amount", text: "₹" }]
                Rectangle {
                    objectName: "billDiscountType_" + modelData.key
                    width: 36; height: 36; radius: 4
                    color: d.discountType === modelData.key ? "#E3F2FD" : "white"
                    border.color: activeFocus ? "#0E7CF4" : "#BDBDBD"
                    border.width: activeFocus ? 2 : 1
                    // Keyboard: Tab reaches the type, Space picks it, Enter submits.
                    activeFocusOnTab: true
                    Keys.onSpacePressed: d.setType(modelData.key)
                    Keys.onReturnPressed: submitButton.clicked()
                    Keys.onEnterPressed: submitButton.clicked()
                    Label { textFormat: Text.PlainText; anchors.centerIn: parent; text: modelData.text; font.bold: d.discountType === modelData.key }
                    MouseArea { anchors.fill: parent; onClicked: d.setType(modelData.key) }
                }
            }
        }
        Label { textFormat: Text.PlainText; objectName: "billDiscountError"; visible: text !== ""
                text: field.errorText
                color: "#E53935"; font.pixelSize: 11 }
        Label { textFormat: Text.PlainText; objectName: "billItemValue"; text: d.itemValueText }
        Label { textFormat: Text.PlainText; objectName: "billDiscountedValue"; text: d.discountedText; font.bold: true }
        Item { Layout.fillHeight: true }
        Button {
            id: submitButton
            objectName: "billDiscountSubmit"
            Layout.fillWidth: true
            highlighted: true
            text: LocalString.tr("submit", LocalString.revision).toUpperCase()
            onClicked: { if (field.validate() && d.submit()) dialog.close() }
        }
    }
}
