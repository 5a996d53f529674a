import QtQuick
import Kiravo

// "Help & Support": the help sections and questions (three quarters), the help videos (one quarter).
Flickable {
    objectName: "helpPage"
    contentHeight: Math.max(height, Math.max(left.implicitHeight, video.height))
    clip: true
    Row {
        width: parent.width
        Column {
            id: left
            width: parent.width * 3 / 4
            PagePart { name: "OtherHelpSection"; width: parent.width; height: Math.max(implicitHeight, 300) }
            PagePart { name: "FaqQuestionSection"; width: parent.width; height: Math.max(implicitHeight, 300) }
        }
        PagePart { id: video; name: "FaqVideoSection"; width: parent.width / 4; height: Math.max(implicitHeight, 600) }
    }
}
