import QtQuick
import QtQuick.Controls
import Kiravo

// Side panel dialog at the window's bottom-right corner (20 from the right); corner close button;
// dismissable by a click outside.
ModalFrame {
    id: root
    DialogKeys.onEscapePressed: root.dismiss()
    property real panelWidth: 300
    property real panelHeight: 400
    dismissable: true
    dimColor: "transparent"
    width: panelWidth + 20
    height: panelHeight + 20
    x: windowWidth - width - 20
    y: windowHeight - height
    contentItem: Item {
        Rectangle {
            objectName: "alignPanel"
            y: 20
            width: root.panelWidth
            height: root.panelHeight
            radius: 10
            color: "white"
            border.color: "#34000000"
            clip: true
            Loader {
                objectName: "dialogContent"
                y: 24
                width: parent.width
                height: parent.height - 24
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
