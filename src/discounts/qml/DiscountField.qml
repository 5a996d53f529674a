import QtQuick
import QtQuick.Controls
import Kiravo

// An outlined one-line field with its label above; `text` follows the holder, edits go to `edited`.
// A read-only field opens its picker on a click instead.
Column {
    id: root
    property string label: ""
    property string hint: ""
    property string text: ""
    property bool numeric: false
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
            inputMethodHints: root.numeric ? Qt.ImhFormattedNumbersOnly : Qt.ImhNone
            onTextEdited: root.edited(text)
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
}
