import QtQuick
import QtQuick.Controls
import Kiravo

// A labelled dropdown over texts: shows `current` (no selection when it is not a choice) and reports the
// picked text; `labels` (a function of a choice) gives the shown texts.
Column {
    id: box
    property string label: ""
    property var choices: []
    property string current: ""
    property string namePrefix: ""
    property var labels: null
    property bool codes: false
    readonly property var shown: box.labels ? box.labels : box.codes ? (c) => MilkScreens.codeText(c, LocalString.revision) : null
    signal chosen(string value)
    spacing: 4
    Text { textFormat: Text.PlainText; visible: box.label !== ""; text: box.label; font.bold: true; font.pixelSize: 13 }
    KComboBox {
        id: combo
        objectName: box.namePrefix
        width: box.width
        model: box.shown ? box.choices.map((c) => box.shown(c)) : box.choices
        currentIndex: box.choices.indexOf(box.current)
        // From the choice held: a combo box takes its first entry by itself once its list fills.
        displayText: box.current !== "" ? (box.shown ? box.shown(box.current) : box.current) : LocalString.tr("mt_select", LocalString.revision)
        onActivated: (i) => box.chosen(box.choices[i])
    }
}
