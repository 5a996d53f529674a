import QtQuick
import QtQuick.Controls
import Kiravo

// The map of the pickers: our own tile layer under a fixed centre pin, dragged with the mouse, zoomed
// with the wheel and the buttons; the "© OpenStreetMap contributors" notice always shows.
Item {
    id: view
    objectName: "tileMapView"
    property alias map: tiles
    property real pinHeight: 45
    signal cameraMoved(double latitude, double longitude, bool hasGesture)
    signal ready()
    clip: true

    TileMap {
        id: tiles
        viewWidth: view.width
        viewHeight: view.height
        onCameraMoved: (lat, lon, gesture) => view.cameraMoved(lat, lon, gesture)
        onMapReady: view.ready()
    }

    Rectangle { anchors.fill: parent; color: "#EEEEEE" }
    Repeater {
        model: tiles.tiles
        TileImage {
            id: tile
            required property var record
            objectName: "mapTile"
            key: tile.record.key
            x: tile.record.x; y: tile.record.y
            width: 256; height: 256
        }
    }
    MouseArea {
        id: drag
        objectName: "mapDragArea"
        anchors.fill: parent
        property point last
        onPressed: (mouse) => last = Qt.point(mouse.x, mouse.y)
        onPositionChanged: (mouse) => {
            tiles.panBy(mouse.x - last.x, mouse.y - last.y)
            last = Qt.point(mouse.x, mouse.y)
        }
        onWheel: (wheel) => tiles.wheel(wheel.angleDelta.y)
    }
    // The pin's point marks the centre.
    Text {
        textFormat: Text.PlainText
        objectName: "mapPin"
        text: "⌖"
        font.pixelSize: view.pinHeight
        color: "#E53935"
        x: (view.width - width) / 2
        y: view.height / 2 - height
    }
    Column {
        // On the left: the my-location button holds the right-hand edge.
        anchors.left: parent.left; anchors.top: parent.top; anchors.margins: 10; anchors.topMargin: 70
        spacing: 4
        RoundButton { objectName: "mapZoomIn"; text: "+"; width: 34; height: 34; onClicked: tiles.zoomIn() 
                     ToolTip.text: LocalString.tr("appt_zoom_in", LocalString.revision); ToolTip.visible: hovered }
        RoundButton { objectName: "mapZoomOut"; text: "−"; width: 34; height: 34; onClicked: tiles.zoomOut() 
                     ToolTip.text: LocalString.tr("appt_zoom_out", LocalString.revision); ToolTip.visible: hovered }
    }
    Rectangle {
        anchors.right: parent.right; anchors.bottom: parent.bottom
        color: "#CCFFFFFF"
        width: notice.implicitWidth + 8; height: notice.implicitHeight + 4
        Text { textFormat: Text.PlainText; id: notice; objectName: "mapAttribution"; anchors.centerIn: parent; text: tiles.attribution; font.pixelSize: 10; color: "#333333" }
    }
}
