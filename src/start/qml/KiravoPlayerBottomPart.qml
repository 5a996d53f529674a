import QtQuick
import QtQuick.Controls.Basic
import Kiravo

// The player above its title and channel link, left-aligned and scrollable.
Flickable {
    id: part
    objectName: "kiravoPlayerBottomPart"
    property string videoUrl
    property string title
    property var leave: function() { Navigator.pop() }

    clip: true
    contentWidth: width
    contentHeight: column.implicitHeight
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    Column {
        id: column
        width: part.width
        topPadding: 16

        KiravoYoutubePlayerView {
            objectName: "youtubePlayerView"
            x: 16
            width: Math.min(part.width - 32, 960)
            videoUrl: part.videoUrl
        }
        PlayerBottom {
            width: Math.min(part.width, 992)
            title: part.title
            leave: part.leave
        }
    }
}
