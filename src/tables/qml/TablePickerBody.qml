import QtQuick
import QtQuick.Controls
import Kiravo

// Picks a free table: only available tables are offered; Confirm hands the choice back.
Column {
    id: picker
    objectName: "tablePicker"
    property var dialog: null
    property var board: TableScreens.board()
    property var chosen: null
    property real maxWidth: (Overlay.overlay ? Overlay.overlay.width : 1000) * 0.5
    property real maxHeight: (Overlay.overlay ? Overlay.overlay.height : 700) * 0.75
    width: maxWidth - 16
    spacing: 10
    padding: 10

    Text { textFormat: Text.PlainText; text: LocalString.tr("sel_tbl", LocalString.revision); font.bold: true; font.pixelSize: 16 }
    Text { textFormat: Text.PlainText; text: LocalString.tr("choose_avail_tbl", LocalString.revision); color: "#D32F2F"; font.pixelSize: 11
        width: picker.width - 20; wrapMode: Text.Wrap }
    Item {
        width: picker.width - 20
        height: Math.min(picker.maxHeight - 160, Math.max(120, flow.implicitHeight))
        Column {
            visible: picker.board.availableTables.count === 0
            anchors.centerIn: parent
            spacing: 6
            Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: "▦"; font.pixelSize: 28; color: "#9E9E9E" }
            Text { textFormat: Text.PlainText; text: LocalString.tr("no_avail_tbl", LocalString.revision); color: "#757575" }
        }
        Flickable {
            anchors.fill: parent
            contentHeight: flow.implicitHeight
            clip: true
            Flow {
                id: flow
                width: parent.width
                spacing: 12
                Repeater {
                    model: picker.board.availableTables
                    delegate: Rectangle {
                        required property var record
                        readonly property bool isChosen: picker.chosen !== null && picker.chosen.id === record.id
                        objectName: "pickTable_" + record.text
                        width: 170; height: 85; radius: 10
                        color: isChosen ? "#E3F2FD" : "white"
                        border.color: isChosen ? "#0E7CF4" : "#E0E0E0"; border.width: isChosen ? 2 : 1
                        Behavior on color { ColorAnimation { duration: 200 } }
                        Row {
                            anchors.verticalCenter: parent.verticalCenter; x: 10; spacing: 8
                            Rectangle { width: 48; height: 48; radius: 24; color: isChosen ? "#BBDEFB" : "#EEEEEE"
                                Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: record.number; font.bold: true; color: isChosen ? "#0E7CF4" : "#2E7D32" } }
                            Column { spacing: 4; width: 80
                                Text { textFormat: Text.PlainText; text: record.text; font.bold: true; elide: Text.ElideRight; width: parent.width; color: isChosen ? "#0E7CF4" : "#212529" }
                                Row { spacing: 4; Rectangle { width: 6; height: 6; radius: 3; color: "#43A047"; anchors.verticalCenter: parent.verticalCenter }
                                    Text { textFormat: Text.PlainText; text: LocalString.tr("tbl_available", LocalString.revision); color: "#757575"; font.pixelSize: 11 } } }
                        }
                        KIcon { visible: isChosen; name: "check"; size: 16; color: "#0E7CF4"; anchors.right: parent.right; anchors.rightMargin: 6; anchors.verticalCenter: parent.verticalCenter }
                        MouseArea { anchors.fill: parent; onClicked: picker.chosen = record }
                    }
                }
            }
        }
    }
    Rectangle { width: picker.width - 20; height: 1; color: "#E0E0E0" }
    Button {
        objectName: "confirmTableSelection"
        width: picker.width - 20
        enabled: picker.chosen !== null
        text: LocalString.tr("confirm_selection", LocalString.revision)
        onClicked: picker.dialog.closeWith(picker.chosen.table)
    }
}
