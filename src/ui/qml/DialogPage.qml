import QtQuick
import QtQuick.Controls
import Kiravo

// Plain white dialog box of W × H (default 45 % × 95 % of the window), no dimming, no close button.
ModalFrame {
    id: root
    property bool isbarrier: true
    property real panelWidth: -1
    property real panelHeight: -1
    dismissable: isbarrier
    dimColor: "transparent"
    width: panelWidth > 0 ? panelWidth : windowWidth * 0.45
    height: panelHeight > 0 ? panelHeight : windowHeight * 0.95
    x: (windowWidth - width) / 2
    y: (windowHeight - height) / 2
    background: Rectangle { color: "white"; radius: 4; border.color: "#34000000" }
    contentItem: Loader {
        objectName: "dialogContent"
        sourceComponent: root.content
        onLoaded: root.attach(item)
    }
}
