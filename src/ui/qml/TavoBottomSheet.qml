import QtQuick
import QtQuick.Controls
import Kiravo

// Bottom sheet: white body 70 below its top with rounded top corners and the dark close button
// centred above it; takes its content's height up to the maximum. `scroll` false places the content
// directly (maximum 90 % of the window height, or `sheetMaxHeight`).
ModalFrame {
    id: root
    DialogKeys.onEscapePressed: root.dismiss()
    property bool scroll: true
    property real sheetMaxHeight: -1
    readonly property real maxH: sheetMaxHeight > 0 ? sheetMaxHeight : windowHeight * (scroll ? 0.8 : 0.9)
    readonly property real topPad: scroll ? 20 : 5
    dismissable: true
    hidesKeyboard: false
    dimColor: "#52000000"
    width: windowWidth
    height: Math.min(maxH, 70 + topPad + (body.item ? body.item.implicitHeight : 0))
    x: 0
    y: windowHeight - height
    enter: Transition { NumberAnimation { property: "y"; from: root.windowHeight; to: root.windowHeight - root.height; duration: 180; easing.type: Easing.OutCubic } }

    contentItem: Item {
        CloseButton {
            objectName: "dialogClose"
            kind: "sheet"
            y: 10
            anchors.horizontalCenter: parent.horizontalCenter
            onClicked: root.dismiss()
        }
        Rectangle {
            objectName: "sheetBody"
            y: 70
            width: parent.width
            height: parent.height - 70
            radius: 15
            color: "white"
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 15; color: "white" }
            Flickable {
                id: sheetFlick
                anchors.fill: parent
                anchors.leftMargin: 4
                anchors.rightMargin: 4
                anchors.topMargin: root.topPad
                interactive: root.scroll
                contentHeight: body.height
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                Loader {
                    id: body
                    objectName: "dialogContent"
                    width: sheetFlick.width
                    sourceComponent: root.content
                    onLoaded: root.attach(item)
                }
            }
        }
    }
}
