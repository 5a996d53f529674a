import QtQuick
import QtQuick.Controls
import Kiravo

// Compact dialog: a white panel 70 below the frame's top with scrolling content and the red
// action close button above it. The close button returns false (typed: no value).
ModalFrame {
    id: root
    DialogKeys.onEscapePressed: if (root.dismissable) root.dismiss()
    property bool barrier: false
    property real panelWidth: -1     // < 0: the content's width
    property bool typed: false       // typed variant: never dismissable, close returns no value

    dismissable: barrier && !typed
    dimColor: "#52000000"
    readonly property real contentW: panelWidth > 0 ? panelWidth - 8 : (body.item ? body.item.implicitWidth : 200)
    readonly property real maxPanelH: windowHeight - 90
    width: contentW + 8
    height: 70 + Math.min(maxPanelH, (body.item ? body.item.implicitHeight : 0) + 16)
    x: (windowWidth - width) / 2
    y: (windowHeight - height) / 2

    contentItem: Item {
        CloseButton {
            objectName: "dialogClose"
            kind: "fab"
            anchors.right: parent.right
            y: 20
            onClicked: root.closeWith(root.typed ? undefined : false)
        }
        Rectangle {
            objectName: "tavoDialogPanel"
            y: 70
            width: parent.width
            height: parent.height - 70
            radius: 10
            color: "white"
            Flickable {
                anchors.fill: parent
                anchors.leftMargin: 4
                anchors.rightMargin: 4
                anchors.topMargin: 8
                anchors.bottomMargin: 8
                contentHeight: body.height
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                Loader {
                    id: body
                    objectName: "dialogContent"
                    width: root.contentW
                    sourceComponent: root.content
                    onLoaded: root.attach(item)
                }
            }
        }
    }
}
