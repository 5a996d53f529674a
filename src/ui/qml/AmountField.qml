import QtQuick
import QtQuick.Controls

// A number field of an amount dialog: what it shows is selected when it takes the focus, and again when
// the dialog writes it while it has the focus (a dialog filling in "0.00" after opening), so the keys
// typed next replace the text instead of joining it. What the user types is never selected.
TextField {
    id: field
    property string _typed: ""
    function _selectShown() { if (activeFocus && text !== _typed) selectAll() }
    onActiveFocusChanged: if (activeFocus) { _typed = ""; selectAll() }
    onTextChanged: Qt.callLater(_selectShown)
    Component.onCompleted: textEdited.connect(() => { field._typed = field.text })
}
