import QtQuick

// Card with a left-to-right two-colour gradient (`gradientStart`/`gradientEnd`, else `color`),
// per-corner radii, margin and padding.
Item {
    id: root
    default property alias content: body.data
    property real padding: 0
    property real margin: 0
    property var borderColor: undefined
    property color color: "white"
    property real radius: -1
    property real topLeftRadius: 0
    property real topRightRadius: 0
    property real bottomLeftRadius: 0
    property real bottomRightRadius: 0
    property var gradientStart: undefined
    property var gradientEnd: undefined
    readonly property color startColor: gradientStart !== undefined && gradientStart !== null ? gradientStart : color
    readonly property color endColor: gradientEnd !== undefined && gradientEnd !== null ? gradientEnd : color
    readonly property real r: radius >= 0 ? radius : Math.max(topLeftRadius, topRightRadius, bottomLeftRadius, bottomRightRadius)

    implicitWidth: body.childrenRect.width + 2 * (padding + margin)
    implicitHeight: body.childrenRect.height + 2 * (padding + margin)

    Rectangle {
        id: card
        objectName: "gradientCard"
        x: root.margin
        y: root.margin
        width: root.width - 2 * root.margin
        height: root.height - 2 * root.margin
        radius: root.r
        border.width: 0
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: root.startColor }
            GradientStop { position: 1; color: root.endColor }
        }
        // Square corners where only some radii are given.
        Rectangle { visible: root.radius < 0 && root.topLeftRadius === 0; width: root.r; height: root.r; color: root.startColor }
        Rectangle { visible: root.radius < 0 && root.topRightRadius === 0; x: parent.width - width; width: root.r; height: root.r; color: root.endColor }
        Rectangle { visible: root.radius < 0 && root.bottomLeftRadius === 0; y: parent.height - height; width: root.r; height: root.r; color: root.startColor }
        Rectangle { visible: root.radius < 0 && root.bottomRightRadius === 0; x: parent.width - width; y: parent.height - height; width: root.r; height: root.r; color: root.endColor }
        Item {
            id: body
            anchors.fill: parent
            anchors.margins: root.padding
        }
    }
}
