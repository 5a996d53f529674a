import QtQuick
import QtQuick.Controls
import Kiravo

// One chip per choice; `multi` ticks several (in the order ticked), otherwise one is chosen.
Flow {
    id: flow
    property var choices: []
    property var labels: null          // function(choice) -> text
    property string current: ""
    property var picked: []
    property bool multi: false
    property bool locked: false
    property string namePrefix: "chip_"
    signal chosen(string value)
    signal toggled(var values)
    spacing: 8
    Repeater {
        model: flow.choices
        delegate: Rectangle {
            readonly property bool on: flow.multi ? flow.picked.indexOf(modelData) >= 0 : flow.current === modelData
            objectName: flow.namePrefix + modelData
            radius: 14
            height: 30
            width: chipText.implicitWidth + 24
            color: on ? "#0E7CF4" : "white"
            border.color: on ? "#0E7CF4" : "#BDBDBD"
            opacity: flow.locked ? 0.6 : 1
            Text {
                textFormat: Text.PlainText
                id: chipText
                anchors.centerIn: parent
                text: flow.labels ? flow.labels(modelData) : modelData
                color: parent.on ? "white" : "#212529"
                font.pixelSize: 12
                font.bold: parent.on
            }
            MouseArea {
                anchors.fill: parent
                enabled: !flow.locked
                onClicked: {
                    if (!flow.multi) { flow.chosen(modelData); return }
                    const list = flow.picked.slice()
                    const at = list.indexOf(modelData)
                    if (at >= 0) list.splice(at, 1); else list.push(modelData)
                    flow.toggled(list)
                }
            }
        }
    }
}
