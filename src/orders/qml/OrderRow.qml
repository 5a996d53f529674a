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
    // Drawn as two pictures, the details and the figures, each on its own white, with the white between them:
    // a list scrolls by reusing and moving its rows, and each item of a row costs every frame a node or two.
    Rectangle { x: details.width; width: line.width - details.width - figures.width; height: parent.height; color: "white" }
    OrderRowFace {
        id: details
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
        rightInset: (line.mayChange ? menuButton.width : refused.width) + 4 + 6
        menuMark: line.mayChange
        rows: line.rows; row: line.row; view: line.view; online: line.online
        Accessible.role: Accessible.StaticText
        Accessible.name: spoken
    }
    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: "#EEEEEE" }
    // The edit/delete menu's button for a user who holds the orders' right, and the refusal's tag for one who
    // does not. A plain square with its own tap, focus and keys, its mark drawn by the figures beneath it: a
    // style's button with a permission widget's tag and animation made in every row cost the list a third of
    // its opening.
    readonly property bool mayChange: AdminPinHelper.holdsRight("order", Utils.permissionRevision)
    Rectangle {
        id: menuButton
        anchors.right: parent.right; anchors.rightMargin: 4; anchors.verticalCenter: parent.verticalCenter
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
        radius: 4
        color: tap.pressed ? "#1F000000" : "transparent"
        border.width: activeFocus ? 1 : 0
        border.color: "#0E7CF4"
        // Takes the press for itself, so the row's own tap beneath does not open the order as well.
        TapHandler { id: tap; gesturePolicy: TapHandler.ReleaseWithinBounds; onTapped: menuButton.open() }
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
        anchors.right: parent.right; anchors.rightMargin: 4; anchors.verticalCenter: parent.verticalCenter
        active: !line.mayChange
        sourceComponent: Component { PermissionAwareWidget { permission: "order" } }
    }
    // A tap anywhere else on the row opens the order (a handler, not an item: a row is made and moved often).
    TapHandler { onTapped: line.actions.openDetails(line.record(), line.orderId()) }
}
