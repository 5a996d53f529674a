import QtQuick

// One line of content that scrolls to its end and back while it is wider than the view:
// wait 800 ms, scroll over `animationDuration`, wait 800 ms, scroll back over 800 ms, repeat.
Item {
    id: root
    default property alias content: row.data
    property int animationDuration: 6000
    property real lead: 50                 // blank space before the content
    readonly property bool overflowing: row.implicitWidth + lead > width
    readonly property alias offset: flick.contentX
    // While it sweeps, every part of the content from 0 to `sweptWidth` comes into view in turn.
    readonly property bool sweeping: sweep.running
    readonly property alias sweptWidth: flick.contentWidth

    implicitHeight: row.implicitHeight
    clip: true

    Flickable {
        id: flick
        anchors.fill: parent
        interactive: false
        contentWidth: row.implicitWidth + root.lead
        contentHeight: height
        Row { id: row; x: root.lead; anchors.verticalCenter: parent.verticalCenter }
    }

    SequentialAnimation {
        id: sweep
        running: root.overflowing && root.visible && root.width > 0
        loops: Animation.Infinite
        onRunningChanged: if (!running) flick.contentX = 0
        PauseAnimation { duration: 800 }
        NumberAnimation { target: flick; property: "contentX"; from: 0; to: Math.max(0, flick.contentWidth - root.width); duration: root.animationDuration; easing.type: Easing.InOutQuad }
        PauseAnimation { duration: 800 }
        NumberAnimation { target: flick; property: "contentX"; to: 0; duration: 800; easing.type: Easing.OutQuad }
    }
}
