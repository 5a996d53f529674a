import QtQuick
import QtQuick.Controls
import Kiravo

// One order as a compact row of the order lists: bill number, type, date and time, table or order type,
// status chip, total, items and staff, and the edit/delete menu.
Rectangle {
    id: line
    objectName: "orderRow"
    property var order: ({})
    property bool online: false
    property var actions: null
    // The derived values; a list that already holds them (OrderRows' "view") hands them in, with
    // `rows` and `row` instead of the record (made for an action only).
    property var view: OrderScreens.viewOf(order || {}).view
    property var rows: null
    property int row: -1
    readonly property var raw: view && view.raw ? view.raw : (order || {})
    function record() { return rows ? rows.orderAt(row) : order }
    function text(v) { return v === undefined || v === null ? "" : String(v) }
    function code(c, english) { return LocalString.codeText(text(c), english, LocalString.revision) }
    height: 78
    color: "white"
    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: "#EEEEEE" }
    Rectangle {
        x: 8; anchors.verticalCenter: parent.verticalCenter
        width: 50; height: 50; radius: 8; color: "#1A43A047"
        Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: "↘"; color: "#43A047"; font.pixelSize: 24 }
    }
    Column {
        x: 70; anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Row {
            spacing: 6
            Text {
                textFormat: Text.PlainText
                font.bold: true
                text: line.online ? line.text(line.raw.billNo)
                                  : (line.text(line.raw.billNo) === "" ? LocalString.tr("oc_order_id", LocalString.revision) + " #" + line.text(line.raw.id) : line.raw.billNo)
            }
            Rectangle {
                visible: !line.online && line.text(line.raw.orderType) !== "" && line.raw.orderType !== "ORDER"
                width: typeText.implicitWidth + 10; height: 18; radius: 4; color: "#1A0E7CF4"
                Text { textFormat: Text.PlainText; id: typeText; anchors.centerIn: parent; text: line.code(line.raw.orderType, line.text(line.raw.orderType)); color: "#0E7CF4"; font.pixelSize: 10 }
            }
        }
        Text {
            textFormat: Text.PlainText
            font.pixelSize: 11; color: "#6C757D"
            text: line.online ? line.view.listOnlineDateText : line.view.listDateText
        }
        Text {
            textFormat: Text.PlainText
            visible: !line.online
            font.pixelSize: 11
            text: line.view.tableName !== "" && line.view.tableName !== "0" ? LocalString.tr("od_table_no", LocalString.revision) + " " + line.view.tableName : line.code(line.raw.customerType, line.text(line.view.customerTypeText))
        }
        Rectangle {
            width: chipText.implicitWidth + 12; height: 18; radius: 6
            color: line.view.listStatusColor
            Text { textFormat: Text.PlainText; id: chipText; anchors.centerIn: parent; text: line.code(line.view.status, line.view.status); color: "white"; font.pixelSize: 10; font.bold: true }
        }
    }
    Column {
        anchors.right: menuBox.left; anchors.rightMargin: 6; anchors.verticalCenter: parent.verticalCenter
        Text { textFormat: Text.PlainText; anchors.right: parent.right; color: "#43A047"; font.bold: true
               text: "₹ " + (Number(line.view.grandTotal) || 0).toFixed(2) }
        Text { textFormat: Text.PlainText; anchors.right: parent.right; text: line.view.itemCount + " " + LocalString.tr("items", LocalString.revision); font.pixelSize: 11 }
        Text { textFormat: Text.PlainText; anchors.right: parent.right; visible: !line.online && text !== ""; text: line.view.assignedStaffName; font.pixelSize: 10 }
    }
    PermissionAwareWidget {
        id: menuBox
        anchors.right: parent.right; anchors.rightMargin: 4; anchors.verticalCenter: parent.verticalCenter
        permission: "order"
        child: Component {
            ToolButton {
                objectName: "orderRowMenu"
                text: "⋮"
                // The menu is made when asked for: a menu in every row made each row slow to build.
                onClicked: rowMenu.createObject(this).popup()
                Component {
                    id: rowMenu
                    Menu {
                        onClosed: destroy()
                        MenuItem { objectName: "orderEditItem"; visible: !line.online; height: !line.online ? implicitHeight : 0
                                   text: LocalString.tr("edit", LocalString.revision); onTriggered: line.actions.editOrder(line.record()) }
                        MenuItem { objectName: "orderDeleteItem"; text: LocalString.tr("del", LocalString.revision); onTriggered: line.actions.deleteOrder(Number(line.raw.id) || 0) }
                    }
                }
            }
        }
    }
    MouseArea { anchors.fill: parent; z: -1; onClicked: line.actions.openDetails(line.record(), Number(line.raw.id) || 0) }
}
