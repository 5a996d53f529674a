import QtQuick
import QtQuick.Controls
import Kiravo

// The add-on picker for a line being added; "ADD" hands the choice to whoever asked.
Popup {
    id: dialog
    objectName: "addOnPickerDialog"
    property var target: null
    readonly property real windowWidth: Overlay.overlay ? Overlay.overlay.width : 1000
    readonly property real windowHeight: Overlay.overlay ? Overlay.overlay.height : 700
    parent: Overlay.overlay
    modal: true
    width: Math.max(360, windowWidth * 0.4)
    height: Math.max(300, windowHeight * 0.6)
    x: (windowWidth - width) / 2
    y: (windowHeight - height) / 2
    padding: 0
    function openWith(picker, who) {
        target = who
        loader.active = false
        loader.picker = picker
        loader.active = true
        open()
    }
    onClosed: loader.active = false
    contentItem: Loader {
        id: loader
        property var picker: null
        active: false
        sourceComponent: AddOnsScreen {
            picker: loader.picker
            onAccepted: { const who = dialog.target; dialog.close(); if (who) who.addOnsAccepted() }
            onDone: dialog.close()
        }
        onLoaded: if (picker) picker.open()
    }
}
