import QtQuick
import Kiravo

// One image setting in a 100 × 100 box: the picked file, else the stored picture, else a grey
// placeholder with a caption. The delete button clears both; a tap asks for a new picture.
Item {
    id: root
    property string file: ""
    property string link: ""
    property string caption: ""
    signal tapped()
    signal deleteRequested()
    width: 100
    height: 100
    readonly property string state_: file !== "" ? "file" : (link !== "" ? "link" : "empty")

    MyCachedNetworkImage {
        anchors.fill: parent
        visible: root.state_ !== "empty"
        radius: 8
        isFill: true
        imageUrl: root.file !== "" ? "file://" + MediaUtils.localPathOf(root.file) : Utils.getImageUrl(root.link)
    }
    Rectangle {
        anchors.fill: parent
        visible: root.state_ === "empty"
        radius: 8
        color: "#EEEEEE"
        Column {
            anchors.centerIn: parent
            spacing: 4
            KIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "image"; size: 28; color: "grey" }
            Text { textFormat: Text.PlainText; objectName: "slotCaption"; width: 90; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap; text: root.caption; font.pixelSize: 11; color: "grey" }
        }
    }
    TapHandler { onTapped: root.tapped() }
    Rectangle {
        objectName: "slotDelete"
        visible: root.state_ !== "empty"
        x: parent.width - width / 2 - 4
        y: -height / 2 + 4
        width: 24; height: 24; radius: 12
        color: "#9E9E9E"
        KIcon { anchors.centerIn: parent; name: "delete"; size: 14; color: "white" }
        TapHandler { onTapped: root.deleteRequested() }
    }
}
