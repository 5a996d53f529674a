import QtQuick
import Kiravo

// Round bell button with a count badge that shakes sideways while `isVibrating` is true.
// Stopping the shake leaves the button where it was at that moment.
Item {
    id: root
    property bool isVibrating: false
    property var onTap: null                 // function called on a tap
    property int count: 0
    property var backgroundColor: undefined  // colour, or undefined for light grey
    readonly property bool shaking: shake.running
    readonly property real offset: body.x

    signal tapped()

    implicitWidth: 40
    implicitHeight: 40

    function _syncShake() {
        if (isVibrating && !shake.running)
            shake.start()
        else if (!isVibrating && shake.running)
            shake.stop()
    }
    onIsVibratingChanged: _syncShake()
    Component.onCompleted: _syncShake()

    Item {
        id: body
        width: root.width
        height: root.height

        Rectangle {
            id: circle
            objectName: "bellCircle"
            width: 40
            height: 40
            radius: 20
            anchors.verticalCenter: parent.verticalCenter
            color: root.backgroundColor !== undefined && root.backgroundColor !== null && root.backgroundColor !== ""
                   ? root.backgroundColor : "#EEEEEE"
            KIcon {
                anchors.centerIn: parent
                name: "bellAlert"
                size: 22
                color: "#0E7CF4"
            }
            MouseArea {
                objectName: "bellTap"
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: {
                    root.tapped()
                    if (typeof root.onTap === "function")
                        root.onTap()
                }
            }
        }

        Rectangle {
            objectName: "bellBadge"
            visible: root.count > 0
            width: 16
            height: 16
            radius: 8
            color: "red"
            y: 0
            x: circle.width - 5 - width
            Text {
                textFormat: Text.PlainText
                objectName: "bellCount"
                anchors.centerIn: parent
                text: root.count
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: 8
            }
        }
    }

    // -4 → +4 over 500 ms, forwards and backwards while it runs.
    SequentialAnimation {
        id: shake
        loops: Animation.Infinite
        NumberAnimation { target: body; property: "x"; from: -4; to: 4; duration: 500; easing.type: Easing.Linear }
        NumberAnimation { target: body; property: "x"; from: 4; to: -4; duration: 500; easing.type: Easing.Linear }
    }
}
