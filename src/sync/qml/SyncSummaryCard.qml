import QtQuick
import QtQuick.Layouts

// One summary tile: the colour at 15 % as background with a 30 % border, the icon, the caption (or the
// label) and the count.
Rectangle {
    id: root
    property string label
    property int count: 0
    property color tint: "orange"
    property string icon: ""
    property string caption: ""
    property bool compact: true
    radius: 10
    color: Qt.rgba(tint.r, tint.g, tint.b, 0.15)
    border.color: Qt.rgba(tint.r, tint.g, tint.b, 0.30)
    implicitHeight: column.implicitHeight + (compact ? 16 : 24)
    ColumnLayout {
        id: column
        anchors.centerIn: parent
        spacing: compact ? 2 : 4
        Text { textFormat: Text.PlainText; Layout.alignment: Qt.AlignHCenter; text: root.icon; color: root.tint; font.pixelSize: compact ? 18 : 24 }
        Text {
            textFormat: Text.PlainText
            Layout.alignment: Qt.AlignHCenter
            text: root.caption !== "" ? root.caption : root.label
            color: root.tint; font.weight: Font.Medium; font.pixelSize: compact ? 12 : 14
        }
        Text {
            textFormat: Text.PlainText
            objectName: "summaryCount"
            Layout.alignment: Qt.AlignHCenter
            text: String(root.count); color: root.tint; font.bold: true; font.pixelSize: compact ? 16 : 20
        }
    }
}
