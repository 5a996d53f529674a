import QtQuick
import QtQuick.Shapes
import Kiravo

// Chip with a dashed rounded outline: icon at size − 3 and the label at size − 5 in `color`.
Item {
    id: root
    property color color: "#0E7CF4"
    property string icon: "person"     // KIcon name
    property string label: ""
    property real size: 12
    readonly property real iconSize: size - 3
    readonly property real labelSize: size - 5
    property real maximumWidth: 10000

    implicitWidth: Math.min(maximumWidth, row.implicitWidth + 10)
    implicitHeight: row.implicitHeight + 6

    Shape {
        anchors.fill: parent
        ShapePath {
            id: outline
            strokeColor: root.color
            strokeWidth: 1.2
            strokeStyle: ShapePath.DashLine
            dashPattern: [4 / 1.2, 3 / 1.2]
            fillColor: "transparent"
            readonly property real r: Math.min(20, root.height / 2)
            startX: r; startY: 0
            PathLine { x: root.width - outline.r; y: 0 }
            PathArc { x: root.width; y: outline.r; radiusX: outline.r; radiusY: outline.r }
            PathLine { x: root.width; y: root.height - outline.r }
            PathArc { x: root.width - outline.r; y: root.height; radiusX: outline.r; radiusY: outline.r }
            PathLine { x: outline.r; y: root.height }
            PathArc { x: 0; y: root.height - outline.r; radiusX: outline.r; radiusY: outline.r }
            PathLine { x: 0; y: outline.r }
            PathArc { x: outline.r; y: 0; radiusX: outline.r; radiusY: outline.r }
        }
    }
    Row {
        id: row
        x: 5; y: 3
        spacing: 4
        KIcon { objectName: "chipIcon"; name: root.icon; size: root.iconSize; color: root.color; anchors.verticalCenter: parent.verticalCenter }
        Text {
            textFormat: Text.PlainText
            objectName: "chipLabel"
            text: root.label
            color: Qt.rgba(root.color.r, root.color.g, root.color.b, 0.9)
            font.family: Theme.fontFamily
            font.weight: Font.DemiBold
            font.pixelSize: root.labelSize
            elide: Text.ElideRight
            width: Math.min(implicitWidth, root.maximumWidth - root.iconSize - 14)
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
