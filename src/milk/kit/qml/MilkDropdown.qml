import QtQuick
import QtQuick.Controls
import Kiravo

// A labelled dropdown over texts: shows `current` (no selection when it is not a choice) and reports the
// picked text.
Column {
    id: box
    property string label: ""
    property var choices: []
    property string current: ""
    property string namePrefix: ""
    signal chosen(string value)
    spacing: 4
    Text { textFormat: Text.PlainText; visible: box.label !== ""; text: box.label; font.bold: true; font.pixelSize: 13 }
    ComboBox {
        id: combo
        objectName: box.namePrefix
        width: box.width
        model: box.choices
        currentIndex: box.choices.indexOf(box.current)
        displayText: currentIndex < 0 ? (box.current !== "" ? box.current : "Select") : currentText
        onActivated: (i) => box.chosen(box.choices[i])
    }
}
