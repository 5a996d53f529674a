import QtQuick
import QtQuick.Controls
import Kiravo

// The one loading overlay of the window: shown while Utils.loadingCount > 0 (nested showLoading /
// hideLoading calls only change the count). Dims the window, shows a spinner and swallows input; it
// opens and closes only itself.
Popup {
    id: root
    DialogKeys.onReturnPressed: {} // the work under way ends it
    DialogKeys.onEscapePressed: {} // the work under way ends it
    objectName: "loadingOverlay"

    readonly property int count: Utils.loadingCount

    parent: Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    z: 10000
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.NoAutoClose
    visible: Utils.loadingVisible
    enter: null
    exit: null
    background: Rectangle { color: "#80000000" }
    Overlay.modal: Item {}

    contentItem: Item {
        objectName: "loadingOverlayContent"
        // Pointer input stops here; keys are taken by the popup's focus.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
            preventStealing: true
            onWheel: (wheel) => wheel.accepted = true
        }
        Keys.onPressed: (event) => event.accepted = true
        Spinner {
            objectName: "loadingSpinner"
            anchors.centerIn: parent
            width: 44
            height: 44
            color: "#0E7CF4"
            running: root.visible
        }
    }
}
