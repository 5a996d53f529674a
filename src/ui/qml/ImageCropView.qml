import QtQuick
import QtQuick.Controls
import Kiravo

// Crop dialog content: header "Crop Image" with a close icon, the picture with a movable and resizable
// crop frame of the fixed ratio MediaUtils.cropAspectRatio(type) (1:1 for "LOGO", 5:3 otherwise), and
// "Cancel" / "Crop". crop() hands the frame, in image pixels, to MediaUtils.cropImageFile and reports
// the new file in `cropped` (and closes `dialog` with it); a failure reports `failed` and closes with
// no result; "Cancel" and the close icon close with no result.
Rectangle {
    id: root
    objectName: "imageCropView"

    property string source: ""        // local path or file:// address
    property string type: "LOGO"
    property var dialog: null

    readonly property real ratio: MediaUtils.cropAspectRatio(type)
    readonly property string localPath: MediaUtils.isLocalPath(source) ? MediaUtils.localPathOf(source) : source
    // The frame in image pixels.
    readonly property rect cropRect: image.paintedWidth > 0
        ? Qt.rect((frame.x - image.offsetX) / image.scaleFactor, (frame.y - image.offsetY) / image.scaleFactor,
                  frame.width / image.scaleFactor, frame.height / image.scaleFactor)
        : Qt.rect(0, 0, 0, 0)
    readonly property alias frame: frame

    signal cropped(string path)
    signal failed()
    signal canceled()

    color: "white"
    radius: 16
    clip: true
    implicitWidth: Window.window ? Window.window.width * 0.5 : 600
    implicitHeight: Window.window ? Window.window.height * 0.65 : 500

    function crop() {
        const r = cropRect
        const path = MediaUtils.cropImageFile(localPath, type, r.x, r.y, r.width, r.height)
        if (path === "") {
            failed()
            if (dialog) dialog.closeWith(undefined)
            return ""
        }
        cropped(path)
        if (dialog) dialog.closeWith(path)
        return path
    }
    function cancel() {
        canceled()
        if (dialog) dialog.closeWith(undefined)
    }
    // The largest centred frame of the ratio inside the painted picture.
    function resetFrame() {
        const w = image.paintedWidth, h = image.paintedHeight
        if (w <= 0 || h <= 0)
            return
        let fw = w, fh = w / ratio
        if (fh > h) { fh = h; fw = h * ratio }
        frame.width = fw
        frame.height = fh
        frame.x = (image.width - w) / 2 + (w - fw) / 2
        frame.y = (image.height - h) / 2 + (h - fh) / 2
    }
    function clampFrame() {
        const minW = Math.min(40, image.paintedWidth)
        let fw = Math.max(minW, Math.min(frame.width, image.paintedWidth, image.paintedHeight * ratio))
        frame.width = fw
        frame.height = fw / ratio
        frame.x = Math.max(image.offsetX, Math.min(frame.x, image.offsetX + image.paintedWidth - frame.width))
        frame.y = Math.max(image.offsetY, Math.min(frame.y, image.offsetY + image.paintedHeight - frame.height))
    }

    Rectangle {
        id: header
        width: parent.width
        height: 48
        color: "transparent"
        // Diagonal gradient, primary to primary at 80 %, rounded at the top.
        Canvas {
            anchors.fill: parent
            onPaint: {
                const c = getContext("2d")
                const r = root.radius
                c.reset()
                const g = c.createLinearGradient(0, 0, width, height)
                g.addColorStop(0, Theme.primary)
                g.addColorStop(1, Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.8))
                c.fillStyle = g
                c.beginPath()
                c.moveTo(0, height); c.lineTo(0, r); c.arcTo(0, 0, r, 0, r); c.lineTo(width - r, 0)
                c.arcTo(width, 0, width, r, r); c.lineTo(width, height); c.closePath()
                c.fill()
            }
            onWidthChanged: requestPaint()
        }
        Text {
            textFormat: Text.PlainText
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: LocalString.tr("ui_crop_image", LocalString.revision)
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: 16
            font.weight: Font.DemiBold
        }
        AbstractButton {
            objectName: "cropClose"
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 28; height: 28
            focusPolicy: Qt.NoFocus
            onClicked: root.cancel()
            contentItem: Item { KIcon { anchors.centerIn: parent; name: "close"; color: "white"; size: 20 } }
            background: null
        }
    }

    Item {
        id: area
        anchors.top: header.bottom
        anchors.bottom: buttons.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 8
        clip: true

        Image {
            id: image
            objectName: "cropImage"
            anchors.fill: parent
            source: root.localPath === "" ? "" : (root.localPath.startsWith("/") ? "file://" + root.localPath : root.localPath)
            fillMode: Image.PreserveAspectFit
            asynchronous: false
            readonly property real offsetX: (width - paintedWidth) / 2
            readonly property real offsetY: (height - paintedHeight) / 2
            readonly property real scaleFactor: sourceSize.width > 0 ? paintedWidth / sourceSize.width : 1
            // The picture moves when the view resizes, even when its painted size stays.
            // Deferred so that every size of the picture is settled first.
            onPaintedWidthChanged: Qt.callLater(root.resetFrame)
            onPaintedHeightChanged: Qt.callLater(root.resetFrame)
            onWidthChanged: Qt.callLater(root.resetFrame)
            onHeightChanged: Qt.callLater(root.resetFrame)
        }

        // Dimmed surroundings of the frame.
        Item {
            anchors.fill: parent
            visible: frame.visible
            Rectangle { color: "#80000000"; x: 0; y: 0; width: parent.width; height: frame.y }
            Rectangle { color: "#80000000"; x: 0; y: frame.y + frame.height; width: parent.width; height: parent.height - y }
            Rectangle { color: "#80000000"; x: 0; y: frame.y; width: frame.x; height: frame.height }
            Rectangle { color: "#80000000"; x: frame.x + frame.width; y: frame.y; width: parent.width - x; height: frame.height }
        }

        Rectangle {
            id: frame
            objectName: "cropFrame"
            color: "transparent"
            border.color: "white"
            border.width: 2
            visible: image.status === Image.Ready

            DragHandler {
                id: moveDrag
                target: frame
                xAxis.minimum: image.offsetX
                xAxis.maximum: image.offsetX + image.paintedWidth - frame.width
                yAxis.minimum: image.offsetY
                yAxis.maximum: image.offsetY + image.paintedHeight - frame.height
            }
            // Bottom-right handle: resizes, keeping the ratio.
            Rectangle {
                id: handle
                objectName: "cropHandle"
                width: 18; height: 18; radius: 9
                x: parent.width - width / 2 - 2
                y: parent.height - height / 2 - 2
                color: "white"
                border.color: Theme.primary
                border.width: 2
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -6
                    preventStealing: true
                    property real startX: 0
                    property real startW: 0
                    onPressed: (mouse) => { startX = mapToItem(area, mouse.x, mouse.y).x; startW = frame.width }
                    onPositionChanged: (mouse) => {
                        frame.width = startW + mapToItem(area, mouse.x, mouse.y).x - startX
                        root.clampFrame()
                    }
                }
            }
        }
    }

    Row {
        id: buttons
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        rightPadding: 16
        topPadding: 10
        bottomPadding: 10
        spacing: 8
        AbstractButton {
            objectName: "cropCancel"
            anchors.verticalCenter: parent.verticalCenter
            focusPolicy: Qt.NoFocus
            padding: 10
            onClicked: root.cancel()
            contentItem: Text { textFormat: Text.PlainText; text: LocalString.tr("canc", LocalString.revision); color: "#616161"; font.family: Theme.fontFamily; font.pixelSize: 14 }
            background: null
        }
        AbstractButton {
            id: cropButton
            objectName: "cropConfirm"
            enabled: image.status === Image.Ready
            opacity: enabled ? 1 : 0.5
            focusPolicy: Qt.NoFocus
            leftPadding: 20; rightPadding: 20; topPadding: 12; bottomPadding: 12
            onClicked: root.crop()
            contentItem: Row {
                spacing: 6
                Canvas {
                    width: 16; height: 16
                    anchors.verticalCenter: parent.verticalCenter
                    onPaint: {
                        const c = getContext("2d")
                        c.reset(); c.strokeStyle = "white"; c.lineWidth = 1.8
                        c.beginPath(); c.moveTo(4, 1); c.lineTo(4, 12); c.lineTo(15, 12); c.moveTo(1, 4); c.lineTo(12, 4); c.lineTo(12, 15); c.stroke()
                    }
                }
                Text { textFormat: Text.PlainText; text: LocalString.tr("ui_crop", LocalString.revision); color: "white"; font.family: Theme.fontFamily; font.pixelSize: 14; font.weight: Font.DemiBold }
            }
            background: Rectangle { radius: 8; color: cropButton.pressed ? Qt.darker(Theme.primary, 1.15) : Theme.primary }
        }
    }
}
