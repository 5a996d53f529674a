import QtQuick

// A filter chip: filled blue when selected.
Rectangle {
    id: chip
    property string label: ""
    property bool selected: false
    signal clicked()
    height: 32
    width: chipText.implicitWidth + 24
    radius: 16
    color: selected ? "#0E7CF4" : "white"
    border.color: selected ? "#0E7CF4" : "#CED4DA"
    Text {
        textFormat: Text.PlainText
        id: chipText
        anchors.centerIn: parent
        text: chip.label
        color: chip.selected ? "white" : "#212529"
        font.pixelSize: 12
        font.bold: chip.selected
    }
    MouseArea { anchors.fill: parent; onClicked: chip.clicked() }
}
