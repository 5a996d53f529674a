import QtQuick

// A stand-in in-app web view for tests: follows the web-view backend contract without a browser engine.
Rectangle {
    id: page
    objectName: "fakeWebPage"
    color: "#F1F8FF"
    property var controller: null
    property string shown

    // What the engine does for a link the page starts.
    function follow(link) {
        if (controller.allowNavigation(link)) {
            controller.onLoadStart(link)
            shown = link
            controller.onProgressChanged(100)
        }
    }

    onControllerChanged: {
        if (!controller)
            return
        controller.onLoadStart(controller.url)
        shown = controller.url
        controller.onProgressChanged(100)
    }

    Text {
        anchors.centerIn: parent
        text: page.shown
        font.pixelSize: 16
        color: "#0E7CF4"
    }
}
