import QtQuick
import QtQuick.Controls
import Kiravo

// Dialog with an optional title bar, a scrolling body and a button bar that always stays visible;
// inner red close button. Dismissable by a click outside unless `barrier` is false.
ModalFrame {
    id: root
    DialogKeys.onEscapePressed: if (root.dismissable) root.dismiss()
    property Component buttonBar: null
    property var title: undefined        // undefined: no title; "" counts as given (no bar, body starts 16 down)
    property bool centerTitle: false
    property bool barrier: true
    property real maxWidth: -1           // < 0: 60 % of the window width
    property real maxHeight: -1          // < 0: 70 % of the window height

    readonly property bool titleGiven: title !== undefined && title !== null
    readonly property bool titleShown: titleGiven && String(title) !== ""
    readonly property real maxW: Math.min(maxWidth > 0 ? maxWidth : windowWidth * 0.6, windowWidth - 40)
    readonly property real maxH: Math.min(maxHeight > 0 ? maxHeight : windowHeight * 0.7, windowHeight - 48)

    dismissable: barrier
    hidesKeyboard: false
    dimColor: "#52000000"
    width: Math.min(maxW, Math.max(280, (bodyLoader.item ? bodyLoader.item.implicitWidth : 0) + 40))
    height: Math.min(maxH, titleBar.height + bodyTop + (bodyLoader.item ? bodyLoader.item.implicitHeight : 0) + 80 + barBox.height)
    x: (windowWidth - width) / 2
    y: (windowHeight - height) / 2
    readonly property real bodyTop: titleGiven ? 16 : 20

    contentItem: Rectangle {
        radius: 15
        color: "white"
        clip: true
        Rectangle {
            id: titleBar
            objectName: "stickyTitleBar"
            visible: root.titleShown
            width: parent.width
            height: visible ? titleLabel.implicitHeight + 14 : 0
            color: "transparent"
            Text {
                textFormat: Text.PlainText
                id: titleLabel
                x: 20
                width: parent.width - 40
                anchors.verticalCenter: parent.verticalCenter
                horizontalAlignment: root.centerTitle ? Text.AlignHCenter : Text.AlignLeft
                text: root.titleShown ? String(root.title) : ""
                font.family: Theme.fontFamily
                font.weight: Font.DemiBold
                font.pixelSize: Theme.sp(5)
                color: "#212529"
                elide: Text.ElideRight
            }
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: "#34000000" }
        }
        Flickable {
            id: bodyScroll
            objectName: "stickyBody"
            anchors.top: titleBar.bottom
            anchors.bottom: barBox.top
            width: parent.width
            clip: true
            contentHeight: bodyLoader.height + root.bodyTop + 80
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            Loader {
                id: bodyLoader
                objectName: "dialogContent"
                x: 20
                y: root.bodyTop
                width: bodyScroll.width - 40
                sourceComponent: root.content
                onLoaded: root.attach(item)
            }
        }
        Rectangle {
            id: barBox
            objectName: "stickyButtonBar"
            anchors.bottom: parent.bottom
            width: parent.width
            height: (barLoader.item ? barLoader.item.implicitHeight : 0) + 12
            color: "transparent"
            Rectangle { width: parent.width; height: 1; color: "#34000000" }
            Loader {
                id: barLoader
                x: 6; y: 6
                width: parent.width - 12
                sourceComponent: root.buttonBar
                onLoaded: root.attach(item)
            }
        }
        CloseButton {
            objectName: "dialogClose"
            kind: "inner"
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 8
            onClicked: root.dismiss()
        }
    }
}
