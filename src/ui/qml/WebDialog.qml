import QtQuick
import QtQuick.Controls
import Kiravo

// Large panel dialog (W × H, default 50 % × 80 % of the window) with a title header and the corner
// close button. Never closed by Escape or a click outside: only by its close button, `closeHandler`, or
// the content calling dialog.closeWith(value).
ModalFrame {
    id: root
    property string title: ""
    property Component titleChild: null
    property bool hideBack: false
    property real panelWidth: -1
    property real panelHeight: -1
    property bool barrier: false     // kept for callers; the dialog stays open either way
    property var closeHandler: null  // function(); replaces the close button's own pop

    readonly property real panelW: panelWidth > 0 ? panelWidth : windowWidth * 0.5
    readonly property real panelH: panelHeight > 0 ? panelHeight : windowHeight * 0.8

    dismissable: false
    width: panelW + 20
    height: panelH + 20
    x: (windowWidth - width) / 2
    y: (windowHeight - height) / 2

    contentItem: Item {
        Rectangle {
            id: panel
            objectName: "webDialogPanel"
            y: 20
            width: root.panelW
            height: root.panelH
            radius: 15
            color: "white"
            clip: true

            Item {
                id: header
                objectName: "webDialogHeader"
                width: parent.width
                height: headerContent.height + 12
                Text {
                    textFormat: Text.PlainText
                    id: titleText
                    visible: root.title !== ""
                    x: 6; y: 6
                    width: parent.width - 12
                    text: root.title
                    font.family: Theme.fontFamily
                    font.bold: true
                    font.pixelSize: Theme.sp(4)
                    color: "#212529"
                    elide: Text.ElideRight
                }
                Loader {
                    id: titleLoader
                    x: 6; y: 6
                    active: root.title === "" && root.titleChild !== null
                    sourceComponent: root.titleChild
                }
                Item {
                    id: headerContent
                    height: root.title !== "" ? titleText.height : titleLoader.item ? titleLoader.item.height : 0
                }
            }
            Loader {
                objectName: "dialogContent"
                anchors.top: header.bottom
                anchors.bottom: parent.bottom
                width: parent.width
                sourceComponent: root.content
                onLoaded: root.attach(item)
            }
        }
        CloseButton {
            objectName: "dialogClose"
            kind: "corner"
            visible: !root.hideBack
            x: root.panelW - 20
            y: 0
            onClicked: {
                if (typeof root.closeHandler === "function")
                    root.closeHandler()
                else
                    root.dismiss()
            }
        }
    }
}
