import QtQuick

// The empty-box picture of the empty states, drawn at `size`.
Canvas {
    id: root
    property real size: 100
    width: size
    height: size
    onSizeChanged: requestPaint()
    onPaint: {
        const c = getContext("2d")
        const s = width / 100
        c.reset()
        c.scale(s, s)
        c.lineJoin = "round"
        c.fillStyle = "#E3EEFB"
        c.strokeStyle = "#0E7CF4"
        c.lineWidth = 3
        c.beginPath(); c.moveTo(15, 40); c.lineTo(50, 55); c.lineTo(85, 40); c.lineTo(85, 78); c.lineTo(50, 93); c.lineTo(15, 78); c.closePath(); c.fill(); c.stroke()
        c.beginPath(); c.moveTo(50, 55); c.lineTo(50, 93); c.stroke()
        c.fillStyle = "#C7DDF8"
        c.beginPath(); c.moveTo(15, 40); c.lineTo(50, 26); c.lineTo(85, 40); c.lineTo(50, 55); c.closePath(); c.fill(); c.stroke()
        c.beginPath(); c.moveTo(15, 40); c.lineTo(5, 52); c.lineTo(40, 67); c.lineTo(50, 55); c.stroke()
        c.beginPath(); c.moveTo(85, 40); c.lineTo(95, 52); c.lineTo(60, 67); c.lineTo(50, 55); c.stroke()
        c.strokeStyle = "#BDBDBD"
        c.lineWidth = 2
        c.beginPath(); c.moveTo(40, 18); c.lineTo(36, 8); c.moveTo(50, 16); c.lineTo(50, 5); c.moveTo(60, 18); c.lineTo(64, 8); c.stroke()
    }
}
