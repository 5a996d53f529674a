import QtQuick

// Line icons of the start screens, drawn at any size.
//     StartIcon { name: "inventory"; color: Theme.primary; width: 36; height: 36 }
// Names: inventory, payment, expense, board, promotion, growth, back, forward, download, play, globe.
Canvas {
    id: icon
    property string name
    property color color: "#0E7CF4"
    property color fill: Qt.rgba(color.r, color.g, color.b, 0.16)

    implicitWidth: 24
    implicitHeight: 24
    antialiasing: true
    onNameChanged: requestPaint()
    onColorChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        const s = Math.min(width, height)
        if (s <= 0)
            return
        ctx.translate((width - s) / 2, (height - s) / 2)
        ctx.scale(s, s)
        ctx.strokeStyle = color
        ctx.fillStyle = fill
        ctx.lineWidth = name === "back" || name === "forward" ? 0.1 : 0.065
        ctx.lineCap = "round"
        ctx.lineJoin = "round"

        function path(points, close) {
            ctx.beginPath()
            ctx.moveTo(points[0][0], points[0][1])
            for (let i = 1; i < points.length; ++i)
                ctx.lineTo(points[i][0], points[i][1])
            if (close)
                ctx.closePath()
        }
        function box(x, y, w, h) {
            ctx.beginPath()
            ctx.rect(x, y, w, h)
            ctx.fill()
            ctx.stroke()
        }

        switch (name) {
        case "inventory":
            box(0.07, 0.52, 0.4, 0.36)
            box(0.53, 0.52, 0.4, 0.36)
            box(0.3, 0.12, 0.4, 0.36)
            for (const [x, y] of [[0.27, 0.52], [0.73, 0.52], [0.5, 0.12]]) {
                path([[x, y], [x, y + 0.12]])
                ctx.stroke()
            }
            break
        case "payment":
            path([[0.06, 0.2], [0.78, 0.2], [0.78, 0.68], [0.06, 0.68]], true)
            ctx.fill()
            ctx.stroke()
            path([[0.06, 0.34], [0.78, 0.34]])
            ctx.stroke()
            path([[0.16, 0.54], [0.36, 0.54]])
            ctx.stroke()
            ctx.beginPath()
            ctx.arc(0.74, 0.72, 0.19, 0, Math.PI * 2)
            ctx.fillStyle = "#FFFFFF"
            ctx.fill()
            ctx.stroke()
            ctx.beginPath()
            ctx.arc(0.74, 0.72, 0.08, 0, Math.PI * 2)
            ctx.stroke()
            break
        case "expense": {
            const zig = [[0.8, 0.9], [0.7, 0.84], [0.6, 0.9], [0.5, 0.84], [0.4, 0.9], [0.3, 0.84], [0.2, 0.9]]
            path([[0.2, 0.08], [0.8, 0.08]].concat(zig), true)
            ctx.fill()
            ctx.stroke()
            for (const y of [0.28, 0.44, 0.6]) {
                path([[0.33, y], [y === 0.6 ? 0.52 : 0.67, y]])
                ctx.stroke()
            }
            break
        }
        case "board":
            path([[0.08, 0.12], [0.92, 0.12], [0.92, 0.66], [0.08, 0.66]], true)
            ctx.fill()
            ctx.stroke()
            path([[0.5, 0.66], [0.3, 0.92]])
            ctx.stroke()
            path([[0.5, 0.66], [0.7, 0.92]])
            ctx.stroke()
            path([[0.2, 0.54], [0.38, 0.38], [0.52, 0.47], [0.78, 0.24]])
            ctx.stroke()
            break
        case "promotion":
            path([[0.12, 0.4], [0.3, 0.4], [0.72, 0.16], [0.72, 0.84], [0.3, 0.6], [0.12, 0.6]], true)
            ctx.fill()
            ctx.stroke()
            path([[0.26, 0.6], [0.34, 0.86], [0.44, 0.86], [0.4, 0.66]])
            ctx.stroke()
            ctx.beginPath()
            ctx.arc(0.72, 0.5, 0.18, -Math.PI / 4, Math.PI / 4)
            ctx.stroke()
            break
        case "growth":
            box(0.14, 0.62, 0.16, 0.26)
            box(0.42, 0.48, 0.16, 0.4)
            box(0.7, 0.32, 0.16, 0.56)
            path([[0.1, 0.44], [0.36, 0.24], [0.52, 0.33], [0.86, 0.08]])
            ctx.stroke()
            path([[0.7, 0.08], [0.86, 0.08], [0.86, 0.22]])
            ctx.stroke()
            break
        case "back":
            path([[0.82, 0.5], [0.2, 0.5]])
            ctx.stroke()
            path([[0.46, 0.22], [0.18, 0.5], [0.46, 0.78]])
            ctx.stroke()
            break
        case "forward":
            path([[0.38, 0.2], [0.66, 0.5], [0.38, 0.8]])
            ctx.stroke()
            break
        case "download":
            path([[0.5, 0.1], [0.5, 0.62]])
            ctx.stroke()
            path([[0.28, 0.42], [0.5, 0.64], [0.72, 0.42]])
            ctx.stroke()
            path([[0.14, 0.68], [0.14, 0.88], [0.86, 0.88], [0.86, 0.68]])
            ctx.stroke()
            break
        case "play":
            ctx.fillStyle = color
            path([[0.34, 0.22], [0.8, 0.5], [0.34, 0.78]], true)
            ctx.fill()
            break
        case "globe":
            ctx.beginPath()
            ctx.arc(0.5, 0.5, 0.4, 0, Math.PI * 2)
            ctx.fill()
            ctx.stroke()
            ctx.beginPath()
            ctx.ellipse(0.32, 0.1, 0.36, 0.8)
            ctx.stroke()
            path([[0.1, 0.5], [0.9, 0.5]])
            ctx.stroke()
            path([[0.5, 0.1], [0.5, 0.9]])
            ctx.stroke()
            break
        }
    }
}
