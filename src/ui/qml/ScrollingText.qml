import QtQuick

// One line of text that scrolls to the left without end when it does not fit its width: `velocity` pixels a
// second, `blankSpace` pixels between one copy and the next, a `pauseAfterRound` rest after each round. Text
// that fits stands still, and so does a hidden line (nothing is drawn that nobody sees).
Item {
    id: root
    property string text
    property color color: "black"
    property alias font: first.font
    property real velocity: 40
    property real blankSpace: 20
    property int pauseAfterRound: 1000
    // How far the line has moved in the current round (0 at rest).
    readonly property real offset: -strip.x
    readonly property real roundLength: first.implicitWidth + blankSpace
    readonly property int roundMs: velocity > 0 ? Math.round(roundLength / velocity * 1000) : 0
    readonly property bool scrolling: ticker.running

    implicitWidth: first.implicitWidth
    implicitHeight: first.implicitHeight
    clip: true

    Row {
        id: strip
        anchors.verticalCenter: parent.verticalCenter
        spacing: root.blankSpace
        Text { id: first; textFormat: Text.PlainText; text: root.text; color: root.color }
        Text { textFormat: Text.PlainText; text: root.text; color: root.color; font: first.font }
    }

    SequentialAnimation {
        id: ticker
        running: root.visible && root.width > 0 && first.implicitWidth > root.width && root.text !== "" && root.roundMs > 0
        loops: Animation.Infinite
        onRunningChanged: if (!running) strip.x = 0
        NumberAnimation { target: strip; property: "x"; from: 0; to: -root.roundLength; duration: root.roundMs }
        PauseAnimation { duration: root.pauseAfterRound }
    }
}
