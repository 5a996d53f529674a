import QtQuick
import QtQuick.Layouts
import Kiravo

// A rounded card: the title (with an optional icon) in bold blue, then "label: value" rows; a row whose
// value is absent or empty is left out. Labels are table keys, shown in the chosen language.
Rectangle {
    id: root
    property string title: ""
    property string icon: ""
    property var rows: []          // [[label, value], ...]
    Layout.fillWidth: true
    implicitHeight: column.implicitHeight + 24
    radius: 10
    color: "white"
    border.color: "#E9ECEF"
    ColumnLayout {
        id: column
        x: 12; y: 12
        width: parent.width - 24
        spacing: 6
        Text { textFormat: Text.PlainText; text: (root.icon ? root.icon + "  " : "") + root.title; font.bold: true; color: "#0E7CF4"; font.pixelSize: 14 }
        Repeater {
            model: root.rows.filter(r => r[1] !== undefined && r[1] !== null && String(r[1]) !== "")
            delegate: RowLayout {
                required property var modelData
                objectName: "infoRow_" + modelData[0]
                Layout.fillWidth: true
                Text { textFormat: Text.PlainText; Layout.preferredWidth: 120; text: LocalString.tr(parent.modelData[0], LocalString.revision) + ":"; font.bold: true; font.pixelSize: 12 }
                Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: String(parent.modelData[1]); wrapMode: Text.Wrap; font.pixelSize: 12 }
            }
        }
    }
}
