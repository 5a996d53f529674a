import QtQuick
import QtQuick.Controls
import Kiravo

// Full-width loading placeholder shown in place of a list: 60 % of the window height, centred spinner.
Item {
    id: root
    property real windowHeight: Window.height > 0 ? Window.height : 600
    implicitWidth: parent ? parent.width : 300
    implicitHeight: windowHeight * 0.6
    Spinner {
        objectName: "loadingSpinner"
        anchors.centerIn: parent
    }
}
