import QtQuick
import QtQuick.Controls
import Kiravo

// The tappable location mark beside an address field: a pin with two rings widening out of its point.
Item {
    id: mark
    signal clicked()
    property color tint: "#0E7CF4"
    implicitWidth: 60
    implicitHeight: 60
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: LocalString.tr("appt_map", LocalString.revision)
    Keys.onReturnPressed: mark.clicked()
    Keys.onSpacePressed: mark.clicked()

    // One clock for both rings and the pin: rings half a turn apart, the pin bobbing at the turn's start.
    // A few turns when the mark shows or the pointer comes over it, then still: a running animation
    // redraws the whole window every frame (software GL).
    property real turn: 0
    NumberAnimation on turn {
        id: clock
        running: false
        from: 0; to: 1
        duration: 1600
        loops: 3
        onStopped: mark.turn = 0
    }
    onVisibleChanged: if (visible) clock.restart()
    Component.onCompleted: if (visible) clock.restart()
    Repeater {
        model: 2
        Rectangle {
            required property int index
            readonly property real phase: (mark.turn + index * 0.5) % 1
            anchors.horizontalCenter: parent.horizontalCenter
            y: mark.height * 0.8 - height / 2
            width: mark.width * (0.2 + 0.75 * phase)
            height: width * 0.4
            radius: height / 2
            color: "transparent"
            border.color: mark.tint
            border.width: 2
            opacity: 1 - phase
        }
    }
    // The pin: a round head over a point, its point on the rings' centre.
    Item {
        id: pin
        readonly property real lift: mark.turn < 0.3 ? 6 * Math.sin(mark.turn / 0.3 * Math.PI) : 0
        width: mark.width * 0.36
        height: width * 1.4
        anchors.horizontalCenter: parent.horizontalCenter
        y: mark.height * 0.8 - height - lift
        Rectangle {
            width: parent.width * 0.72; height: width
            anchors.horizontalCenter: parent.horizontalCenter
            y: parent.height - width * 1.2
            rotation: 45
            color: "#E53935"
        }
        Rectangle {
            width: parent.width; height: width; radius: width / 2
            color: "#E53935"
            Rectangle { anchors.centerIn: parent; width: parent.width * 0.4; height: width; radius: width / 2; color: "white" }
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: 8
        color: "transparent"
        border.color: mark.activeFocus ? mark.tint : "transparent"
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: { mark.forceActiveFocus(); mark.clicked() }
    }
    ToolTip.text: LocalString.tr("appt_map", LocalString.revision)
    ToolTip.visible: hover.hovered
    HoverHandler { id: hover; onHoveredChanged: if (hovered && !clock.running) clock.restart() }
}
