import QtQuick
import Kiravo

// Circular progress indicator: an arc in `color`, turned by the shared `SpinnerClock` while it runs.
Item {
    id: root
    property color color: "#0E7CF4"
    property real strokeWidth: 4
    property bool running: visible
    implicitWidth: 40
    implicitHeight: 40
    // Whether this spinner holds the clock (once, however often `running` changes).
    property bool _holding: false
    function _hold(on) {
        if (on === _holding)
            return
        _holding = on
        if (on)
            SpinnerClock.hold()
        else
            SpinnerClock.release()
    }
    onRunningChanged: _hold(running)
    Component.onCompleted: _hold(running)
    Component.onDestruction: _hold(false)
    Canvas {
        id: arc
        anchors.fill: parent
        rotation: root._holding ? SpinnerClock.angle : 0
        onPaint: {
            const c = getContext("2d")
            c.reset()
            c.strokeStyle = root.color
            c.lineWidth = root.strokeWidth
            c.lineCap = "round"
            c.beginPath()
            c.arc(width / 2, height / 2, Math.min(width, height) / 2 - root.strokeWidth, 0, Math.PI * 1.5)
            c.stroke()
        }
        Connections { target: root; function onColorChanged() { arc.requestPaint() } }
    }
}
