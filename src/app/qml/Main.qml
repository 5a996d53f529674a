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
