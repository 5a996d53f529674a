import QtQuick
import QtQuick.Controls
import Kiravo

// The order's status history as a sideways strip, opened at its latest change; the wheel and a mouse
// drag scroll it.
Item {
    id: root
    objectName: "orderTrackingTimeline"
    property var statusHistory: []
    implicitHeight: statusHistory && statusHistory.length > 0 ? 60 : 0
    visible: implicitHeight > 0

    Flickable {
        id: strip
        anchors.fill: parent
        contentWidth: row.width
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Component.onCompleted: Qt.callLater(() => strip.contentX = Math.max(0, strip.contentWidth - strip.width))
        WheelHandler {
            onWheel: (e) => strip.contentX = Math.max(0, Math.min(strip.contentWidth - strip.width,
                                                                  strip.contentX - e.angleDelta.y / 2))
        }
        Row {
            id: row
            height: strip.height
            Repeater {
                model: root.statusHistory || []
                delegate: Row {
                    required property var modelData
                    required property int index
                    height: row.height
                    spacing: 10
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 2
                        Rectangle {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 18; height: 18; radius: 9
                            color: OrderScreens.timelineColor(modelData.status || "")
                            Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: OrderScreens.timelineIcon(modelData.status || ""); color: "white"; font.pixelSize: 9 }
                        }
                        Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: modelData.status || ""; font.weight: Font.DemiBold; font.pixelSize: 12 }
                        Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: OrderScreens.timeText(modelData.createdAt || ""); color: "#757575"; font.pixelSize: 10 }
                    }
                    Rectangle {
                        visible: index < (root.statusHistory || []).length - 1
                        anchors.verticalCenter: parent.verticalCenter
                        width: 25; height: 2; color: "#E0E0E0"
                    }
                    Item { width: 1; height: 1; visible: index < (root.statusHistory || []).length - 1 }
                }
            }
        }
    }
}
