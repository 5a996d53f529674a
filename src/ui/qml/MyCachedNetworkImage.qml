import QtQuick
import Kiravo

// A local file (absolute path or "file://") when it exists, otherwise a network image with a
// shimmering placeholder while loading and a grey storefront box on error.
Item {
    id: root
    property var imageUrl: null
    property real radius: 0
    property bool isFill: false

    readonly property string url: imageUrl === null || imageUrl === undefined ? "" : String(imageUrl)
    readonly property bool local: MediaUtils.showsLocalFile(url)
    readonly property int status: picture.status

    clip: true

    Rectangle {
        id: mask
        anchors.fill: parent
        radius: root.radius
        color: "transparent"
        clip: true

        Image {
            id: picture
            objectName: "networkImage"
            anchors.fill: parent
            asynchronous: true
            cache: true
            fillMode: root.isFill ? Image.Stretch : Image.PreserveAspectFit
            source: root.local ? "file://" + MediaUtils.localPathOf(root.url) : root.url
        }

        // Loading: a box of #828282 with a soft shimmer moving across it every 500 ms.
        Rectangle {
            objectName: "imageLoading"
            anchors.fill: parent
            radius: root.radius
            color: "#828282"
            visible: picture.status === Image.Loading || (picture.status === Image.Null && root.url !== "" && !root.local)
            clip: true
            Rectangle {
                id: shimmer
                width: parent.width / 2
                height: parent.height
                opacity: 0.35
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0.0; color: "#33C4C4C4" }
                    GradientStop { position: 0.5; color: "#FFFFFF" }
                    GradientStop { position: 1.0; color: "#33C4C4C4" }
                }
                NumberAnimation on x {
                    from: -shimmer.width
                    to: root.width
                    duration: 500
                    loops: Animation.Infinite
                    running: shimmer.visible
                }
            }
        }

        // Error (or no address): light grey with a white storefront.
        Rectangle {
            objectName: "imageError"
            anchors.fill: parent
            radius: root.radius
            color: "#BDBDBD"
            visible: picture.status === Image.Error || root.url === ""
            KIcon {
                anchors.centerIn: parent
                name: "store"
                color: "#FFFFFF"
                size: 20
            }
        }
    }
}
