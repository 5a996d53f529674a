import QtQuick

// A small vector icon drawn by name: close, back, eye, eyeOff, help, speed, bulb, person, edit,
// camera, photo, pdf, heart, shield, check, backspace, shift, enter, bell, bellAlert, delete, play, stop,
// thermometer, search.
Canvas {
    id: root
    property string name: "close"
    property color color: "#212529"
    property real size: 20
    width: size
    height: size
    onNameChanged: requestPaint()
    onColorChanged: requestPaint()
    onSizeChanged: requestPaint()

    onPaint: {
        const c = getContext("2d")
        const s = width / 24
        c.reset()
        c.save()
        c.scale(s, s)
        c.strokeStyle = root.color
        c.fillStyle = root.color
        c.lineWidth = 2.2
        c.lineCap = "round"
        c.lineJoin = "round"
        const line = (pts) => { c.beginPath(); c.moveTo(pts[0], pts[1]); for (let i = 2; i < pts.length; i += 2) c.lineTo(pts[i], pts[i + 1]); c.stroke() }
        const circle = (x, y, r, fill) => { c.beginPath(); c.arc(x, y, r, 0, Math.PI * 2); fill ? c.fill() : c.stroke() }
        switch (root.name) {
        case "close": line([6, 6, 18, 18]); line([18, 6, 6, 18]); break
        case "back": line([20, 12, 4, 12]); line([11, 5, 4, 12, 11, 19]); break
        case "search":
            circle(10, 10, 6.5, false)
            line([15, 15, 21, 21])
            break
        case "eye":
        case "eyeOff":
            c.beginPath(); c.moveTo(2, 12); c.quadraticCurveTo(12, 2, 22, 12); c.quadraticCurveTo(12, 22, 2, 12); c.stroke()
            circle(12, 12, 3, true)
            if (root.name === "eyeOff") line([4, 3, 20, 21])
            break
        case "help":
            circle(12, 12, 10, false)
            c.beginPath(); c.arc(12, 9.5, 3, Math.PI, Math.PI * 2.4); c.lineTo(12, 14); c.stroke()
            circle(12, 17.5, 1.2, true)
            break
        case "speed":
            c.beginPath(); c.arc(12, 15, 9, Math.PI, 0); c.stroke()
            line([12, 15, 17, 9]); circle(12, 15, 1.6, true); break
        case "bulb":
            c.beginPath(); c.arc(12, 9, 6, Math.PI * 0.8, Math.PI * 2.2); c.lineTo(15, 17); c.lineTo(9, 17); c.closePath(); c.stroke()
            line([9.5, 20, 14.5, 20]); break
        case "person": circle(12, 8, 4, false); c.beginPath(); c.arc(12, 22, 8, Math.PI, 0); c.stroke(); break
        case "edit": line([4, 20, 5, 15, 16, 4, 20, 8, 9, 19, 4, 20]); break
        case "camera":
            c.beginPath(); c.rect(2, 7, 20, 13); c.stroke(); line([8, 7, 9.5, 4, 14.5, 4, 16, 7]); circle(12, 13.5, 3.5, false); break
        case "photo":
            c.beginPath(); c.rect(3, 4, 18, 16); c.stroke(); line([3, 17, 9, 11, 13, 15, 16, 12, 21, 17]); circle(16, 8, 1.5, true); break
        case "pdf":
            line([6, 2, 14, 2, 19, 7, 19, 22, 6, 22, 6, 2]); line([14, 2, 14, 7, 19, 7])
            c.font = "bold 6px sans-serif"; c.fillText("PDF", 6.8, 17); break
        case "thermometer":
            c.beginPath(); c.moveTo(9.5, 14.5); c.lineTo(9.5, 5); c.arc(12, 5, 2.5, Math.PI, 0); c.lineTo(14.5, 14.5); c.stroke()
            circle(12, 18, 4, false); circle(12, 18, 2, true); line([12, 8, 12, 16]); break
        case "heart":
            c.beginPath(); c.moveTo(12, 21); c.bezierCurveTo(-4, 10, 6, -2, 12, 6); c.bezierCurveTo(18, -2, 28, 10, 12, 21); c.fill(); break
        case "shield": line([12, 2, 20, 5, 20, 11]); c.beginPath(); c.moveTo(20, 11); c.quadraticCurveTo(19, 19, 12, 22); c.quadraticCurveTo(5, 19, 4, 11); c.lineTo(4, 5); c.lineTo(12, 2); c.stroke(); line([8, 12, 11, 15, 16, 9]); break
        case "check": circle(12, 12, 10, false); line([7, 12, 11, 16, 17, 8]); break
        case "backspace": line([8, 5, 21, 5, 21, 19, 8, 19, 2, 12, 8, 5]); line([11, 9, 17, 15]); line([17, 9, 11, 15]); break
        case "shift": line([12, 3, 21, 12, 16, 12, 16, 20, 8, 20, 8, 12, 3, 12, 12, 3]); break
        case "enter": line([20, 4, 20, 14, 5, 14]); line([10, 9, 5, 14, 10, 19]); break
        case "bell":
        case "bellAlert":
            c.beginPath(); c.moveTo(5, 17); c.lineTo(5, 11); c.bezierCurveTo(5, 6, 8, 4, 12, 4)
            c.bezierCurveTo(16, 4, 19, 6, 19, 11); c.lineTo(19, 17); c.lineTo(21, 19); c.lineTo(3, 19); c.lineTo(5, 17); c.stroke()
            line([10, 21.5, 14, 21.5]); line([12, 2, 12, 4])
            if (root.name === "bellAlert") { line([12, 8, 12, 13]); circle(12, 16, 1.1, true) }
            break
        case "delete":
            line([4, 6, 20, 6]); line([9, 6, 9, 3, 15, 3, 15, 6]); line([6, 6, 7, 21, 17, 21, 18, 6]); line([10, 10, 10, 17]); line([14, 10, 14, 17]); break
        case "play": c.beginPath(); c.moveTo(7, 4); c.lineTo(20, 12); c.lineTo(7, 20); c.closePath(); c.fill(); break
        case "stop": c.beginPath(); c.rect(6, 6, 12, 12); c.fill(); break
        }
        c.restore()
    }
}
