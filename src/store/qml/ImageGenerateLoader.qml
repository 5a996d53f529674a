import QtQuick
import QtQuick.Controls
import Kiravo

// Covers the screen while an AI image is generated: a looping animation, the status typed out letter by
// letter (80 ms a letter, held 1 s, typed again), and a failure card once the generation runs past its
// time limit, with "Retry" (the same kind again; only the typing restarts when no store name and
// category were given) and "Back" (closes the screen under the overlay; the generation goes on).
Rectangle {
    id: root
    objectName: "imageGenerateLoader"

    property var ai: Registry.get("AiController")
    property string storeName: ""
    property string storeCategory: ""
    property string productId: ""

    property string displayedText: ""
    property string lastTypedMessage: ""
    property int typedCount: 0
    readonly property string status: ai ? ai.statusMessage : ""

    anchors.fill: parent
    color: Qt.rgba(0.5, 0.5, 0.5, 50 / 255)
    MouseArea { anchors.fill: parent; hoverEnabled: true } // the screen below takes no input

    // The status is typed only while the overlay shows (hidden, it draws and wakes nothing).
    function startTyping() {
        if (status === lastTypedMessage && typing.running)
            return
        lastTypedMessage = status
        typing.stop()
        hold.stop()
        typedCount = 0
        displayedText = ""
        if (status === "" || !visible)
            return
        typing.start()
    }
    function retry() {
        if (storeName !== "" && storeCategory !== "" && ai)
            ai.retry()
        lastTypedMessage = ""
        startTyping()
    }

    onStatusChanged: startTyping()
    onVisibleChanged: {
        lastTypedMessage = ""
        startTyping()
    }
    Component.onCompleted: startTyping()

    Timer {
        id: typing
        interval: 80
        repeat: true
        onTriggered: {
            root.typedCount = Math.min(root.typedCount + 1, root.lastTypedMessage.length)
            root.displayedText = root.lastTypedMessage.substring(0, root.typedCount)
            if (root.typedCount >= root.lastTypedMessage.length) {
                stop()
                hold.start()
            }
        }
    }
    Timer {
        id: hold
        interval: 1000
        onTriggered: {
            if (!root.visible)
                return
            root.typedCount = 0
            root.displayedText = ""
            typing.start()
        }
    }

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width * 0.8, 420)
        spacing: 16

        // Two rings turning against each other stand in for the vector animation.
        Item {
            id: spinner
            anchors.horizontalCenter: parent.horizontalCenter
            width: 160; height: 160
            Repeater {
                model: 2
                Rectangle {
                    anchors.centerIn: parent
                    width: index === 0 ? 150 : 100; height: width; radius: width / 2
                    color: "transparent"
                    border.width: 6
                    border.color: index === 0 ? "#0E7CF4" : "#9C27B0"
                    Rectangle { width: 18; height: 18; radius: 9; color: parent.border.color; x: parent.width / 2 - 9; y: -6 }
                    RotationAnimation on rotation {
                        running: root.visible
                        from: index === 0 ? 0 : 360; to: index === 0 ? 360 : 0
                        duration: 1400; loops: Animation.Infinite
                    }
                    SequentialAnimation on scale {
                        running: root.visible; loops: Animation.Infinite
                        NumberAnimation { from: 1; to: 0.9; duration: 700 }
                        NumberAnimation { from: 0.9; to: 1; duration: 700 }
                    }
                }
            }
        }

        Text {
            textFormat: Text.PlainText
            objectName: "generationStatus"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            font.bold: true
            font.pixelSize: 16
            text: root.displayedText
        }

        Rectangle {
            id: failure
            objectName: "generationFailureCard"
            readonly property bool shown: root.ai ? root.ai.generationTimedOut : false
            width: parent.width
            height: shown ? failureColumn.implicitHeight + 32 : 0
            opacity: shown ? 1 : 0
            visible: opacity > 0
            clip: true
            radius: 12
            color: "white"
            Behavior on opacity { NumberAnimation { duration: 400 } }
            Behavior on height { NumberAnimation { duration: 300 } }

            Column {
                id: failureColumn
                x: 16; y: 16; width: parent.width - 32; spacing: 10
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 56; height: 56; radius: 28; color: "#1AF44336"
                    scale: failure.shown ? 1 : 0
                    Behavior on scale { SpringAnimation { spring: 3; damping: 0.25; duration: 600 } }
                    KIcon { anchors.centerIn: parent; name: "error"; color: "#F44336"; size: 32 }
                }
                Text { textFormat: Text.PlainText; width: parent.width; horizontalAlignment: Text.AlignHCenter; font.bold: true; font.pixelSize: 16
                       text: LocalString.tr("store_something_went_wrong", LocalString.revision) }
                Text { textFormat: Text.PlainText; width: parent.width; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.WordWrap; color: "#828282"
                       text: LocalString.tr("store_ai_image_generation_failed_please", LocalString.revision) }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 12
                    CustomButtons { objectName: "generationRetry"; label: LocalString.tr("retry", LocalString.revision); icon: "refresh"; onTapped: root.retry() }
                    CustomButtons { objectName: "generationBack"; label: LocalString.tr("Back", LocalString.revision); icon: "arrow_back"; onTapped: Navigator.pop() }
                }
            }
        }
    }
}
