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

    StackView {
        id: pages
        objectName: "pageStack"
        anchors.fill: parent

        function build(screen, routeId, name) {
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
            const page = pages.build(screen, routeId, name)
            const props = {}
            if (clearFirst)
                pages.clear(StackView.Immediate)
            if (replaceTop)
                pages.replace(page, props, StackView.Immediate)
            else
                pages.push(page, props, pages.depth === 0 ? StackView.Immediate : StackView.PushTransition)
        }
        function onPopRequested(count) {
            for (let i = 0; i < count && pages.depth > 1; ++i)
                pages.pop()
        }
    }
}
