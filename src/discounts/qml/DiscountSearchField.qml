import QtQuick
import QtQuick.Controls
import Kiravo

// A one-line search box: Enter submits, the × always clears; typing alone only reports the text.
Rectangle {
    id: root
    property string hint: ""
    property string text: ""
    signal edited(string text)
    signal submitted(string text)
    signal cleared()
    implicitHeight: 40
    radius: 8
    border.color: input.activeFocus ? "#0E7CF4" : "#D1D5DB"
    Text { textFormat: Text.PlainText; id: glass; x: 10; anchors.verticalCenter: parent.verticalCenter; text: "⌕"; font.pixelSize: 16; color: "#828282" }
    TextField {
        id: input
        objectName: root.objectName + "Input"
        anchors.left: glass.right; anchors.right: clear.left
        anchors.verticalCenter: parent.verticalCenter
        background: null
        placeholderText: root.hint
        text: root.text
        onTextEdited: root.edited(text)
        onAccepted: root.submitted(text)
    }
    ToolButton {
        id: clear
        objectName: root.objectName + "Clear"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: "×"
        onClicked: root.cleared()
    }
}
