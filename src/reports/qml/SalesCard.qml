import QtQuick
import QtQuick.Layouts

// The frame of the dashboard's grid cards: a white card with a thin blue border, a header, a divider and a body.
Rectangle {
    id: root
    property alias header: headerSlot.data
    default property alias body: bodySlot.data
    radius: 10
    color: "white"
    border.color: "#CFE3FB"
    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 6
        Item { id: headerSlot; Layout.fillWidth: true; implicitHeight: childrenRect.height }
        Rectangle { Layout.fillWidth: true; height: 1; color: "#E5E7EB" }
        Item { id: bodySlot; Layout.fillWidth: true; Layout.fillHeight: true; clip: true }
    }
}
