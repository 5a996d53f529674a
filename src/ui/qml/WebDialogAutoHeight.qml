import QtQuick
import QtQuick.Controls
import Kiravo

// Panel dialog that takes its content's height, up to 80 % of the window height + 20; corner close
// button; dismissable by a click outside.
ModalFrame {
    id: root
    DialogKeys.onEscapePressed: root.dismiss()
    property real panelWidth: 400
    readonly property real maxH: windowHeight * 0.8 + 20
    dismissable: true
    dimColor: "transparent"
    width: panelWidth + 20
    height: Math.min(maxH, 20 + 24 + (body.item ? body.item.implicitHeight : 0) + 10)
    x: (windowWidth - width) / 2
    y: (windowHeight - height) / 2
    contentItem: Item {
        Rectangle {
            objectName: "autoHeightPanel"
            y: 20
            width: root.panelWidth
            height: parent.height - 20
            radius: 15
            color: "white"
            clip: true
            border.color: "#34000000"
            Loader {
                id: body
                objectName: "dialogContent"
                y: 24
                width: parent.width
                height: Math.min(item ? item.implicitHeight : 0, parent.height - 34)
                sourceComponent: root.content
                onLoaded: root.attach(item)
            }
        }
        CloseButton {
            objectName: "dialogClose"
            kind: "corner"
            x: root.panelWidth - 20
            onClicked: root.dismiss()
        }
    }
}
