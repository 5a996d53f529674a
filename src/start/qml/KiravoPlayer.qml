import QtQuick
import Kiravo

// "Video Tutorial": one help video, its title, the channel link and the help badge.
// As a route it reads {"videoUrl", "title"} from the navigation argument; a sheet sets the two properties.
Rectangle {
    id: root
    objectName: "kiravoPlayer"
    color: "#FFFFFF"

    // Left undefined to take them from the navigation argument; a missing value is an empty text.
    property var videoUrl
    property var title
    // One step back: closes the screen (a sheet host may put its own close here).
    property var leave: function() { Navigator.pop() }

    readonly property string shownUrl: body.resolvedUrl
    readonly property string shownTitle: body.resolvedTitle

    // The translation of `key` in the chosen language; `fallback` when no table has it.
    function t(key, fallback) {
        const text = LocalString.tr(key, LocalString.revision)
        return text === key ? fallback : text
    }

    StartToolBar {
        id: toolbar
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        title: root.t("Video Tutorial", "Video Tutorial")
        backObjectName: "playerBack"
        helpObjectName: "playerHelpBadge"
        backAction: function() { root.leave() }
        // The player goes first, so going back from the contacts does not return to the video.
        helpAction: function() {
            root.leave()
            Navigator.toNamed("/contacts")
        }
    }

    Loader {
        id: body
        property string resolvedUrl
        property string resolvedTitle
        anchors.top: toolbar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        active: false
        sourceComponent: KiravoPlayerBottomPart {
            videoUrl: body.resolvedUrl
            title: body.resolvedTitle
            leave: root.leave
        }
    }

    function text(value) { return value === undefined || value === null ? "" : String(value) }

    Component.onCompleted: {
        const args = Navigator.arguments
        const fromRoute = (key) => args && typeof args === "object" ? args[key] : undefined
        body.resolvedUrl = text(root.videoUrl !== undefined ? root.videoUrl : fromRoute("videoUrl"))
        body.resolvedTitle = text(root.title !== undefined ? root.title : fromRoute("title"))
        body.active = true
    }
}
