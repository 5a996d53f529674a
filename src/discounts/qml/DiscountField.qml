import QtQuick
import QtQuick.Controls
import Kiravo

// An outlined one-line field with its label above; `text` follows the holder, edits go to `edited`.
// A read-only field opens its picker on a click instead. A figure's field names its rule (`numberRule`, NumberRules:
// "amount", "count", ...): every key is taken, so the field shows what was typed, and the rule's words, naming the
// field by its label (or `numberName`), show under it. `numberOptional`: an empty field is no refusal.
Column {
    id: root
    property string label: ""
    property string hint: ""
    property string text: ""
    property bool numeric: false
    property string numberRule: ""
    property bool numberOptional: false
    property string numberName: ""
    readonly property string shownName: numberName !== "" ? numberName : label.endsWith(" *") ? label.slice(0, -2) : label
    readonly property string numberError: numberRule === "" || (numberOptional && String(text).trim() === "") ? ""
                                          : (LocalString.revision, NumberRules.error(text, shownName, numberRule))
    // The rule's words show once the field is typed in (an empty required field is not red on opening; its save says it).
    property bool typed: false
    readonly property string errorText: typed ? numberError : ""
    // The figure keyboard where a figure is typed.
    readonly property int hints: numeric || numberRule !== "" ? Qt.ImhFormattedNumbersOnly : Qt.ImhNone
    property bool readOnly: false
    property string pickIcon: ""
    property alias input: field
    signal edited(string text)
    signal pickRequested()
    spacing: 4
    Text { textFormat: Text.PlainText; text: root.label; font.pixelSize: 12; font.bold: true; color: "#374151" }
    Row {
        width: root.width
        spacing: 4
        TextField {
            id: field
            objectName: root.objectName + "Input"
            width: root.width - (pick.visible ? pick.width + 4 : 0)
            text: root.text
            placeholderText: root.hint
            readOnly: root.readOnly
            inputMethodHints: root.hints
            onTextEdited: { root.typed = true; root.edited(text) }
            TapHandler { enabled: root.readOnly; onTapped: root.pickRequested() }
        }
        ToolButton {
            id: pick
            objectName: root.objectName + "Pick"
            visible: root.pickIcon !== ""
            text: root.pickIcon
            height: field.height
            onClicked: root.pickRequested()
        }
    }
    Text {
        textFormat: Text.PlainText
        objectName: root.objectName + "Error"
        visible: text !== ""
        width: root.width
        wrapMode: Text.Wrap
        text: root.errorText
        color: "#E53935"; font.pixelSize: 11
    }
}
