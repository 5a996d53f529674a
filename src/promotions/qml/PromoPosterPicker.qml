import QtQuick
import QtQuick.Controls
import Kiravo

// "Select a generated poster": one tile per generated poster; a tap makes it the current poster.
ModalFrame {
    id: root
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    objectName: "posterPicker"
    property var builder
    property var keys: []
    dismissable: false
    width: Math.min(520, windowWidth - 40)
    height: Math.min(740, windowHeight - 40)
    x: (windowWidth - width) / 2
    y: (windowHeight - height) / 2
    background: Rectangle { radius: 14; color: "white" }
    readonly property real ratio: Math.min(1.5, Math.max(0.4, builder ? builder.aspectRatio : 1))

    function show(list) {
        if (!list || list.length === 0) return
        keys = list
        open()
    }

    contentItem: Item {
        Column {
            id: head
            x: 16; y: 14
            width: parent.width - 32
            spacing: 4
            Item {
                width: parent.width; height: 32
                Text { textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter; text: root.t("promo_select_poster"); font.bold: true; font.pixelSize: 16 }
                ToolButton { objectName: "posterPickerClose"; anchors.right: parent.right; text: "×"; onClicked: root.close() }
            }
            Text { textFormat: Text.PlainText; text: root.t("promo_tap_one"); color: "#828282"; font.pixelSize: 12 }
        }
        GridView {
            id: grid
            anchors { top: head.bottom; topMargin: 12; bottom: parent.bottom; bottomMargin: 12; left: parent.left; leftMargin: 16; right: parent.right; rightMargin: 16 }
            clip: true
            cellWidth: width / 2
            cellHeight: cellWidth / root.ratio
            model: root.keys
            delegate: Item {
                width: grid.cellWidth; height: grid.cellHeight
                Rectangle {
                    objectName: "posterTile_" + index
                    anchors.fill: parent; anchors.margins: 5
                    radius: 10; clip: true
                    color: "#EEEEEE"
                    Image {
                        id: tile
                        anchors.fill: parent
                        source: root.builder.assetUrlFromKey(modelData)
                        fillMode: Image.PreserveAspectCrop
                        asynchronous: true
                    }
                    BusyIndicator { anchors.centerIn: parent; width: 24; height: 24; running: tile.status === Image.Loading; visible: running }
                    Text { textFormat: Text.PlainText; anchors.centerIn: parent; visible: tile.status === Image.Error; text: "⊘"; font.pixelSize: 28; color: "#828282" }
                    MouseArea { anchors.fill: parent; onClicked: { root.builder.choosePoster(modelData); root.close() } }
                }
            }
        }
    }
}
