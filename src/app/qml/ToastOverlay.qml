import QtQuick
import Kiravo

// Short messages at the top centre of the window: each shows for `shownMs` with a 300 ms fade in and
// out, several stack one under the other, and each has its own close button.
Item {
    id: root
    property int shownMs: 1000
    property int fadeMs: 300

    // A text that is a key of the language tables shows in the language in force; an empty one is
    // refused with a warning (window tests fail on it). A text the app shows that is no key nor text of the
    // tables shows as it is, with a warning (the whole-app walk fails on it): it would show in English in every
    // language. A server's message shown as sent (`asSent`) is not asked; it shows in the language's words where the
    // tables hold it, as a key or as one of the English table's texts.
    function show(text, asSent) {
        const raw = text === undefined || text === null ? "" : String(text)
        const shown = asSent ? LocalString.sentText(raw, LocalString.revision) : LocalString.tr(raw, LocalString.revision)
        if (shown.trim() === "") {
            console.warn("Empty toast refused")
            return
        }
        if (!asSent && !LocalString.isTableText(raw))
            console.warn("Toast text is no key of the language tables: " + raw)
        messages.append({ "message": shown })
    }

    Connections {
        target: Toasts
        function onToastRequested(text) { root.show(text, Toasts.shownAsSent()) }
    }

    ListModel { id: messages }

    Column {
        id: stack
        objectName: "toastStack"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: 24
        spacing: 8

        Repeater {
            model: messages
            delegate: Rectangle {
                id: bubble
                objectName: "toastBubble"
                required property int index
                required property string message
                anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
                width: Math.min(label.implicitWidth + closeButton.width + 40, root.width - 40)
                height: Math.max(label.implicitHeight, closeButton.height) + 24
                radius: 12
                color: "#212121"
                opacity: 0
                visible: opacity > 0

                // The shadow: black at 30 %, 4 px down, about 10 px of blur.
                Rectangle {
                    z: -1
                    anchors.fill: parent
                    anchors.topMargin: 4
                    anchors.bottomMargin: -4
                    anchors.leftMargin: -2
                    anchors.rightMargin: -2
                    radius: 14
                    color: "#4D000000"
                }

                Text {
                    id: label
                    objectName: "toastText"
                    textFormat: Text.PlainText
                    text: bubble.message
                    anchors.left: parent.left
                    anchors.leftMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, root.width - 80 - closeButton.width)
                    color: "#FFFFFF"
                    font.pixelSize: 14
                    wrapMode: Text.WordWrap
                }

                Text {
                    textFormat: Text.PlainText
                    id: closeButton
                    objectName: "toastClose"
                    text: "×"
                    color: "#FFFFFF"
                    font.pixelSize: 16
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    MouseArea {
                        anchors.fill: parent
                        anchors.margins: -6
                        onClicked: bubble.dismiss()
                    }
                }

                function dismiss() {
                    if (!fadeOut.running)
                        fadeOut.start()
                }

                NumberAnimation on opacity { id: fadeIn; from: 0; to: 1; duration: root.fadeMs; running: true }
                NumberAnimation {
                    id: fadeOut
                    target: bubble; property: "opacity"; to: 0; duration: root.fadeMs
                    onFinished: messages.remove(bubble.index)
                }
                Timer {
                    interval: root.fadeMs + root.shownMs
                    running: true
                    onTriggered: bubble.dismiss()
                }
            }
        }
    }
}
