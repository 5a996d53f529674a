import QtQuick
import QtQuick.Controls
import Kiravo

// One order as a compact row of the order lists: bill number, type, date and time, table or order type,
// status chip, total, items and staff, and the edit/delete menu.
Item {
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
    // Drawn as two pictures, the details and the figures, on the row's white: a list scrolls by reusing its
    // rows, and a row of separate texts and boxes cost each frame a node apiece.
    Rectangle { anchors.fill: parent; color: "white" }
    OrderRowFace {
        objectName: "orderRowDetails"
        width: Math.min(440, line.width - figures.width); height: parent.height
        billNo: line.online ? line.text(line.raw.billNo)
                            : (line.text(line.raw.billNo) === "" ? LocalString.tr("oc_order_id", LocalString.revision) + " #" + line.text(line.raw.id) : line.raw.billNo)
        orderType: !line.online && line.text(line.raw.orderType) !== "" && line.raw.orderType !== "ORDER" ? line.code(line.raw.orderType, line.text(line.raw.orderType)) : ""
        dateLine: line.online ? line.text(line.view.listOnlineDateText) : line.text(line.view.listDateText)
        place: line.online ? "" : (line.view.tableName !== "" && line.view.tableName !== "0" ? LocalString.tr("od_table_no", LocalString.revision) + " " + line.view.tableName : line.code(line.raw.customerType, line.text(line.view.customerTypeText)))
        status: line.code(line.view.status, line.view.status)
        statusColor: line.view.listStatusColor
        Accessible.role: Accessible.StaticText
        Accessible.name: texts.join(", ")
    }
    OrderRowFace {
        id: figures
        objectName: "orderRowFigures"
        figures: true
        anchors.right: parent.right
        width: 240; height: parent.height
        rightInset: menuBox.width + 4 + 6
        total: "₹ " + (Number(line.view.grandTotal) || 0).toFixed(2)
        items: line.view.itemCount + " " + LocalString.tr("items", LocalString.revision)
        staff: line.online ? "" : line.text(line.view.assignedStaffName)
        Accessible.role: Accessible.StaticText
        Accessible.name: texts.join(", ")
    }
    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: "#EEEEEE" }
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
