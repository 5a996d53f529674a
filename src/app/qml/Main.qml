import QtQuick
import QtQuick.Controls
import Kiravo

ApplicationWindow {
    id: window
    objectName: "mainWindow"
    title: "Kiravo"
    width: 1280
    height: 800
    visible: false
    color: "#FFFFFF"

    // Layer stack: pages, then the overlays every page shares.
    StackView {
        id: pages
        objectName: "pageStack"
        anchors.fill: parent

        function build(screen) {
            const url = screen.toString()
            return url === "" ? placeholder : url
        }
    }

    // A screen that has no component yet, or fails to build, shows as nothing.
    Component {
        id: placeholder
        Item { width: 0; height: 0 }
    }

    Connections {
        target: Navigator
        function onPageRequested(routeId, name, screen, clearFirst, replaceTop) {
            const page = pages.build(screen)
            if (clearFirst)
                pages.clear(StackView.Immediate)
            if (replaceTop)
                pages.replace(page, {}, StackView.Immediate)
            else
                pages.push(page, {}, pages.depth === 0 ? StackView.Immediate : StackView.PushTransition)
        }
        function onPopRequested(count) {
            for (let i = 0; i < count && pages.depth > 1; ++i)
                pages.pop()
        }
    }

    // The on-screen keyboard's state; text fields and dialogs find it through the window.
    property var keyboardController: KeyboardController {
        store: KeyValueStore {}
    }

    // The shared dialog opener; each open dialog owns the controllers created while it is shown.
    UtilsWidget {
        id: utilsWidget
        objectName: "utilsWidget"
        keyboard: window.keyboardController
        property var routes: new Map()
        onOpened: dialog => routes.set(dialog, Navigator.openDialogRoute("dialog"))
        onClosed: (dialog, value) => {
            if (routes.has(dialog)) {
                Navigator.closeDialogRoute(routes.get(dialog))
                routes.delete(dialog)
            }
        }
    }

    DraggableResizableKeyboard {
        objectName: "onScreenKeyboard"
        anchors.fill: parent
        controller: window.keyboardController
        z: 800
    }

    UpdateDownloadOverlay {
        anchors.fill: parent
        z: 950
    }

    ToastOverlay {
        id: toasts
        objectName: "toastOverlay"
        anchors.fill: parent
        z: 900
    }

    SessionExpiredDialog {
        objectName: "sessionExpiredDialog"
        z: 1000
    }
}
