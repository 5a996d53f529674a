import QtQuick
import QtQuick.Controls
import QtMultimedia
import Kiravo

// The camera's preview with a scan line and a flash toggle; the frames go to a QrFrameScanner, which
// answers the first QR code it reads. Loaded only where the system has a camera.
Item {
    id: view
    objectName: "qrCameraView"
    signal decoded(string text)
    signal failed(string error)
    property alias scanner: reader
    property alias output: preview

    MediaDevices { id: devices }
    CaptureSession {
        camera: Camera {
            id: camera
            objectName: "qrCamera"
            cameraDevice: devices.defaultVideoInput
            active: view.visible
            torchMode: flash.checked ? Camera.TorchOn : Camera.TorchOff
            onErrorOccurred: (error, errorString) => { if (error !== Camera.NoError) view.failed(errorString) }
        }
        videoOutput: preview
    }
    VideoOutput { id: preview; anchors.fill: parent; fillMode: VideoOutput.PreserveAspectCrop }
    Rectangle {
        id: line
        objectName: "qrScanLine"
        x: 8; width: parent.width - 16; height: 2
        color: "#ff6666"
        SequentialAnimation on y {
            running: view.visible
            loops: Animation.Infinite
            NumberAnimation { from: 8; to: view.height - 10; duration: 1500 }
            NumberAnimation { from: view.height - 10; to: 8; duration: 1500 }
        }
    }
    Button {
        id: flash
        objectName: "qrFlash"
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 6
        checkable: true
        text: "⚡"
        highlighted: checked
    }
    QrFrameScanner {
        id: reader
        videoSink: preview.videoSink
        onDecoded: (text) => view.decoded(text)
    }
}
