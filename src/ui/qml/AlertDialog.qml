import QtQuick
import QtQuick.Controls
import Kiravo

// Notice dialog: a white box of the given width and 45 % of the window height over black at 50 %;
// never dismissable; the content closes it.
ModalFrame {
    id: root
    property real panelWidth: 400
    dismissable: false
    width: panelWidth + 24
    height: windowHeight * 0.45 + 34
    x: (windowWidth - width) / 2
    y: (windowHeight - height) / 2
    background: Rectangle { radius: 15; color: "white" }
    contentItem: Item {
        Item {
            x: 12; y: 10
            width: root.panelWidth
            height: root.windowHeight * 0.45
            Loader {
                objectName: "dialogContent"
                anchors.fill: parent
                anchors.leftMargin: 4
                anchors.rightMargin: 4
                anchors.topMargin: 5
                sourceComponent: root.content
                onLoaded: root.attach(item)
            }
        }
    }
}
