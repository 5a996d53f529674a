import QtQuick
import Kiravo

// The help-video player hosted in a sheet that supplies the video and its own close.
Item {
    property int closes: 0
    Loader {
        id: sheet
        objectName: "sheet"
        anchors.fill: parent
        sourceComponent: KiravoPlayer {
            videoUrl: "https://youtu.be/dQw4w9WgXcQ"
            title: "Add your first product"
            leave: function() { closes += 1; sheet.active = false }
        }
    }
}
