import QtQuick
import Kiravo

// Short messages at the bottom of the window, one at a time, newest replacing the shown one.
Item {
    id: root
    property int shownMs: 2500

    function show(text) {
        label.text = text
        bubble.opacity = 1
        hideTimer.restart()
    }

    Connections {
        target: Toasts
        function onToastRequested(text) { root.show(text) }
    }

    Rectangle {
        id: bubble
        objectName: "toastBubble"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 48
        width: Math.min(label.implicitWidth + 40, root.width - 40)
        height: label.implicitHeight + 20
        radius: 8
        color: "#212529"
        opacity: 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 150 } }

        Text {
            textFormat: Text.PlainText
            id: label
            objectName: "toastText"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, root.width - 80)
            color: "#FFFFFF"
            font.pixelSize: 14
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
        }
    }

    Timer {
        id: hideTimer
        interval: root.shownMs
        onTriggered: bubble.opacity = 0
    }
}
