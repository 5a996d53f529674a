import QtQuick
import QtQuick.Controls
import Kiravo

// A dense switch row: bold title, small grey subtitle.
Item {
    id: root
    property bool value: false
    property string title: ""
    property string subtitle: ""
    property color activeColor: "#0E7CF4"
    signal changed(bool value)
    height: 48
    Column {
        anchors.verticalCenter: parent.verticalCenter
        Text { textFormat: Text.PlainText; text: root.title; font.bold: true; font.pixelSize: 13; color: "#212529" }
        Text { textFormat: Text.PlainText; text: root.subtitle; font.pixelSize: 11; color: "#828282" }
    }
    Switch {
        objectName: root.objectName + "Switch"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        checked: root.value
        onToggled: { const v = checked; checked = Qt.binding(() => root.value); root.changed(v) }
    }
}
