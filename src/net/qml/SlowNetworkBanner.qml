import QtQuick
import Kiravo

// The app-wide slow-network pill. Place it over the pages, filling the window:
//     SlowNetworkBanner { anchors.fill: parent }
// It reads the registered NetworkBannerController unless `controller` (or the three state properties) are
// given. It takes no input, so the pages below stay usable.
Item {
    id: root

    property QtObject controller: Registry.get("NetworkBannerController")
    property bool shown: controller ? controller.isBannerVisible : false
    property bool verySlow: controller ? controller.isVerySlow : false
    property string message: controller ? controller.bannerMessage : ""
    // Top of the window's safe area.
    property real topInset: 0

    readonly property string fontFamily: Theme.fontFamily
    // Red 800 and orange 800.
    readonly property color pillColor: verySlow ? "#C62828" : "#EF6C00"

    component WifiOffIcon: Canvas {
        property color color: "#FFFFFF"
        onColorChanged: requestPaint()
        onAvailableChanged: requestPaint()
        onVisibleChanged: if (visible) requestPaint()
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const s = Math.min(width, height)
            const cx = width / 2
            const cy = height / 2 + s * 0.3
            ctx.strokeStyle = color
            ctx.fillStyle = color
            ctx.lineCap = "round"
            ctx.lineWidth = Math.max(1.5, s * 0.1)
            for (const r of [0.66, 0.44]) {
                ctx.beginPath()
                ctx.arc(cx, cy, s * r, Math.PI * 1.25, Math.PI * 1.75)
                ctx.stroke()
            }
            ctx.beginPath()
            ctx.arc(cx, cy - s * 0.02, s * 0.09, 0, Math.PI * 2)
            ctx.fill()
            // The slash, with a clear gap on each side.
            ctx.beginPath()
            ctx.moveTo(width / 2 - s * 0.4, height / 2 - s * 0.42)
            ctx.lineTo(width / 2 + s * 0.4, height / 2 + s * 0.42)
            ctx.globalCompositeOperation = "destination-out"
            ctx.lineWidth = Math.max(4, s * 0.26)
            ctx.stroke()
            ctx.globalCompositeOperation = "source-over"
            ctx.lineWidth = Math.max(1.5, s * 0.1)
            ctx.stroke()
        }
    }

    implicitWidth: 0
    implicitHeight: 0

    // Soft shadow under the pill: a few widening, fading layers.
    Repeater {
        model: [{ spread: 1, dy: 1, alpha: 0.14 }, { spread: 3, dy: 2, alpha: 0.08 }, { spread: 6, dy: 3, alpha: 0.04 }]
        Rectangle {
            required property var modelData
            visible: pill.visible
            x: pill.x - modelData.spread
            y: pill.y - modelData.spread + modelData.dy
            width: pill.width + 2 * modelData.spread
            height: pill.height + 2 * modelData.spread
            radius: pill.radius + modelData.spread
            color: Qt.rgba(0, 0, 0, modelData.alpha)
        }
    }

    Rectangle {
        id: pill
        objectName: "slowNetworkPill"
        visible: root.shown
        x: root.width * 0.35
        y: root.topInset + 10
        width: root.width * 0.30
        height: 44
        radius: 10
        color: root.pillColor

        Row {
            anchors.centerIn: parent
            width: Math.min(implicitWidth, pill.width - 24)
            spacing: 12

            WifiOffIcon {
                width: 20
                height: 20
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                textFormat: Text.PlainText
                objectName: "slowNetworkMessage"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, pill.width - 24 - 32)
                text: LocalString.tr(root.message, LocalString.revision)
                color: "#FFFFFF"
                font.family: root.fontFamily
                font.pixelSize: 14
                font.bold: true
                elide: Text.ElideRight
            }
        }
    }
}
