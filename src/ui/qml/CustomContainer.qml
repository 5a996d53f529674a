import QtQuick
import QtQuick.Controls

// Rounded card: margin, background, optional border and shadow, tap/long-press target, padding
// around its children. No border without `borderColor`; `disableTap` removes the tap target.
Item {
    id: root
    default property alias content: body.data
    property real padding: 0
    property real leftPadding: padding
    property real rightPadding: padding
    property real topPadding: padding
    property real bottomPadding: padding
    property real margin: 0
    property real leftMargin: margin
    property real rightMargin: margin
    property real topMargin: margin
    property real bottomMargin: margin
    property color color: "white"
    property real radius: 0
    property var borderColor: undefined
    property real borderWidth: 1
    property real elevation: 0
    property color shadowColor: "#40000000"
    property bool disableTap: false
    readonly property bool hasBorder: borderColor !== undefined && borderColor !== null && borderColor !== ""
    readonly property alias card: card
    readonly property bool pressed: tapArea.pressed

    signal tapped()
    signal longPressed()

    implicitWidth: body.childrenRect.width + leftPadding + rightPadding + leftMargin + rightMargin
    implicitHeight: body.childrenRect.height + topPadding + bottomPadding + topMargin + bottomMargin

    Rectangle {
        visible: root.elevation > 0
        x: card.x
        y: card.y + Math.min(root.elevation, 8) * 0.5
        width: card.width
        height: card.height
        radius: root.radius
        color: root.shadowColor
        opacity: Math.min(1, 0.25 + root.elevation * 0.1)
    }
    Rectangle {
        id: card
        objectName: "containerCard"
        x: root.leftMargin
        y: root.topMargin
        width: root.width - root.leftMargin - root.rightMargin
        height: root.height - root.topMargin - root.bottomMargin
        radius: root.radius
        color: root.color
        border.width: root.hasBorder ? root.borderWidth : 0
        border.color: root.hasBorder ? root.borderColor : "transparent"
        clip: true
        Rectangle {
            anchors.fill: parent
            radius: root.radius
            color: "#14000000"
            visible: tapArea.pressed
        }
        Item {
            id: body
            x: root.leftPadding
            y: root.topPadding
            width: card.width - root.leftPadding - root.rightPadding
            height: card.height - root.topPadding - root.bottomPadding
        }
        MouseArea {
            id: tapArea
            objectName: "containerTap"
            anchors.fill: parent
            enabled: !root.disableTap
            z: -1
            onClicked: root.tapped()
            onPressAndHold: root.longPressed()
        }
    }
}
