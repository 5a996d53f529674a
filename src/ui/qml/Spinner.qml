import QtQuick

// Circular progress indicator: a rotating arc in `color`.
Item {
    id: root
    property color color: "#0E7CF4"
    property real strokeWidth: 4
    property bool running: visible
    implicitWidth: 40
    implicitHeight: 40
    Canvas {
        id: arc
        anchors.fill: parent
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
        RotationAnimator on rotation { from: 0; to: 360; duration: 900; loops: Animation.Infinite; running: root.running }
    }
}
