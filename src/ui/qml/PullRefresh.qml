import QtQuick
import QtQuick.Controls
import Kiravo

// Pull-to-refresh in its desktop form, over a scrolling area: dragging `flickable` down past its top by
// `threshold` and letting go, F5 while the screen is shown, or the round button at the top right; each
// emits `refresh()` unless `refreshing` (the spinner at the top centre shows while it is).
Item {
    id: root
    objectName: "pullRefresh"
    property Flickable flickable: null
    property bool refreshing: false
    property real threshold: 80
    property bool showButton: true
    signal refresh()

    // Give it the scrolling area as parent (parent: scrollView) to lie over the area.
    anchors.fill: parent
    z: 10

    function trigger() {
        if (!refreshing)
            root.refresh()
    }

    Connections {
        target: root.flickable
        function onDragEnded() {
            if (root.flickable.contentY - root.flickable.originY < -root.threshold)
                root.trigger()
        }
    }

    Shortcut {
        sequence: "F5"
        enabled: root.visible && root.enabled
        onActivated: root.trigger()
    }

    Spinner {
        objectName: "pullRefreshSpinner"
        visible: root.refreshing
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: 8
    }

    Rectangle {
        objectName: "pullRefreshButton"
        visible: root.showButton
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 8
        width: 34; height: 34; radius: 17
        color: "#E9ECEF"
        opacity: root.refreshing ? 0.5 : 1
        Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: "⟳"; font.pixelSize: 18; color: "#212529" }
        MouseArea { anchors.fill: parent; onClicked: root.trigger() }
    }
}
