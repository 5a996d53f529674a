import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A labelled switch row: the label at the left, the switch (green when on) at the right.
RowLayout {
    id: root
    property string label: ""
    property bool value: false
    signal toggled(bool value)
    Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: root.label; font.bold: true; font.pixelSize: 16; color: "#212529"; wrapMode: Text.Wrap }
    Switch {
        objectName: root.objectName + "_switch"
        checked: root.value
        palette.highlight: "#2E7D32"
        onToggled: { root.toggled(checked); checked = Qt.binding(() => root.value) }
    }
}
