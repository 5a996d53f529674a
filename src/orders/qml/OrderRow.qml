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
    // A list's row is given its model (`rows`, an OrderRows) and index instead of the record: its pictures
    // read the row's values themselves, and the record is made for an action only.
    property var rows: null
    property int row: -1
    // The derived values of a row given its record (or handed in as they are).
    property var view: rows ? ({}) : OrderScreens.viewOf(order || {}).view
    function record() { return rows ? rows.orderAt(row) : order }
    function orderId() { return Number(rows ? record().id : (view && view.raw ? view.raw.id : (order || {}).id)) || 0 }
    height: 78
    // Drawn as two pictures, the details and the figures, on the row's white: a list scrolls by reusing its
    // rows, and a row of separate texts and boxes cost each frame a node apiece.
    Rectangle { anchors.fill: parent; color: "white" }
    OrderRowFace {
        objectName: "orderRowDetails"
        width: Math.min(440, line.width - figures.width); height: parent.height
        rows: line.rows; row: line.row; view: line.view; online: line.online
        Accessible.role: Accessible.StaticText
        Accessible.name: spoken
    }
    OrderRowFace {
        id: figures
        objectName: "orderRowFigures"
        figures: true
        anchors.right: parent.right
        width: 240; height: parent.height
        rightInset: menuBox.width + 4 + 6
        rows: line.rows; row: line.row; view: line.view; online: line.online
        Accessible.role: Accessible.StaticText
        Accessible.name: spoken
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
                        MenuItem { objectName: "orderDeleteItem"; text: LocalString.tr("del", LocalString.revision); onTriggered: line.actions.deleteOrder(line.orderId()) }
                    }
                }
            }
        }
    }
    MouseArea { anchors.fill: parent; z: -1; onClicked: line.actions.openDetails(line.record(), line.orderId()) }
}
