import QtQuick

// A placeholder over which a light band sweeps while a card's data loads.
Rectangle {
    id: root
    property int sweepMs: 250
    property bool vertical: true
    color: "white"
    radius: 12
    clip: true
    Rectangle {
        width: root.vertical ? root.width : root.width / 3
        height: root.vertical ? root.height / 4 : root.height
        color: "#E5E7EB"
        opacity: 0.8
        NumberAnimation on y { running: root.vertical && root.visible; from: -root.height / 4; to: root.height; duration: root.sweepMs; loops: Animation.Infinite }
        NumberAnimation on x { running: !root.vertical && root.visible; from: -root.width / 3; to: root.width; duration: root.sweepMs; loops: Animation.Infinite }
    }
}
