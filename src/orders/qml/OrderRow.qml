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
    // The edit/delete menu's button for a user who holds the orders' right, and the refusal's tag for one who
    // does not. A plain mark with its own tap, focus and keys: a style's button with a permission widget's
    // tag and animation made in every row cost the list a third of its opening.
    readonly property bool mayChange: AdminPinHelper.holdsRight("order", Utils.permissionRevision)
    Item {
        id: menuBox
        anchors.right: parent.right; anchors.rightMargin: 4; anchors.verticalCenter: parent.verticalCenter
        width: line.mayChange ? menuButton.width : refused.width
        height: line.mayChange ? menuButton.height : refused.height
        Item {
            id: menuButton
            objectName: "orderRowMenu"
            visible: line.mayChange
            width: 40; height: 40
            activeFocusOnTab: visible
            Accessible.role: Accessible.Button
            Accessible.name: "⋮"
            Accessible.onPressAction: open()
            Keys.onSpacePressed: open()
            Keys.onReturnPressed: open()
            Keys.onEnterPressed: open()
            // The menu is made when asked for: a menu in every row made each row slow to build.
            function open() { rowMenu.createObject(menuButton).popup() }
            Rectangle {
                anchors.fill: parent
                radius: 4
                color: tap.pressed ? "#1F000000" : "transparent"
                border.width: menuButton.activeFocus ? 1 : 0
                border.color: "#0E7CF4"
            }
            Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: "⋮"; font.pixelSize: 18 }
            MouseArea { id: tap; anchors.fill: parent; onClicked: menuButton.open() }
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
        Loader {
            id: refused
            anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
            active: !line.mayChange
            sourceComponent: Component { PermissionAwareWidget { permission: "order" } }
        }
    }
    MouseArea { anchors.fill: parent; z: -1; onClicked: line.actions.openDetails(line.record(), line.orderId()) }
}
