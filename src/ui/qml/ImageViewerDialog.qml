import QtQuick
import QtQuick.Controls
import Kiravo

// Zoomable, pannable image viewer inset 20 from the window; a click on the image closes it.
ModalFrame {
    id: root
    DialogKeys.onReturnPressed: root.dismiss()
    DialogKeys.onEscapePressed: root.dismiss()
    property url source
    dismissable: true
    x: 20
    y: 20
    width: windowWidth - 40
    height: windowHeight - 40
    contentItem: Item {
        Flickable {
            id: flick
            anchors.fill: parent
            contentWidth: Math.max(width, image.width * image.scale)
            contentHeight: Math.max(height, image.height * image.scale)
            clip: true
            Image {
                id: image
                objectName: "viewerImage"
                width: flick.width
                height: flick.height
                fillMode: Image.PreserveAspectFit
                source: root.source
                asynchronous: true
                transformOrigin: Item.TopLeft
                TapHandler { onTapped: root.dismiss() }
                PinchHandler { target: image; minimumScale: 1; maximumScale: 5 }
                WheelHandler {
                    onWheel: (e) => image.scale = Math.min(5, Math.max(1, image.scale * (e.angleDelta.y > 0 ? 1.1 : 0.9)))
                }
            }
        }
        Rectangle {
            visible: image.status === Image.Loading
            anchors.centerIn: parent
            width: 200; height: 200
            color: "transparent"
            Spinner { anchors.centerIn: parent }
        }
        Text {
            textFormat: Text.PlainText
            objectName: "viewerError"
            visible: image.status === Image.Error
            anchors.centerIn: parent
            text: LocalString.tr("pai_image_load_failed", LocalString.revision)
            color: "white"
            font.pixelSize: 16
        }
    }
}
