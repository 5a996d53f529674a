import QtQuick
import QtQuick.Controls
import Kiravo

// One expense: name, remark and amount, with edit and delete.
Rectangle {
    id: row
    property var item: ({})
    property var expense: null
    signal editRequested(var item)
    height: 60
    color: "white"
    border.color: "#EEEEEE"
    Column { x: 12; anchors.verticalCenter: parent.verticalCenter
        Text { text: row.item.name || ""; font.bold: true; font.pixelSize: 15 }
        Text { text: row.item.note || ""; color: "grey"; font.pixelSize: 12 } }
    Row {
        anchors.right: parent.right; anchors.rightMargin: 8; anchors.verticalCenter: parent.verticalCenter; spacing: 4
        Text { anchors.verticalCenter: parent.verticalCenter; text: Utils.formatIndianCurrency(row.item.amount || 0); font.bold: true; color: "#D32F2F" }
        ToolButton { text: LocalString.tr("edit", LocalString.revision)
            onClicked: { if (!Utils.checkForPermission("expense", "edit")) { Navigator.toNamed("/permissionDenied"); return }
                row.editRequested(row.item) } }
        ToolButton { text: LocalString.tr("del", LocalString.revision)
            onClicked: { if (!Utils.checkForPermission("expense", "delete")) { Navigator.toNamed("/permissionDenied"); return }
                confirm.open() } }
    }
    Dialog {
        id: confirm
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: LocalString.tr("confirmation", LocalString.revision)
        Text { text: LocalString.tr("del_conf", LocalString.revision) }
        footer: DialogButtonBox {
            Button { text: LocalString.tr("no", LocalString.revision); DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
            Button { text: LocalString.tr("yes", LocalString.revision); DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
        }
        onAccepted: row.expense.removeExpense(row.item.id)
    }
}
