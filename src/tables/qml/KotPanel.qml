import QtQuick
import QtQuick.Controls
import Kiravo

// The running state of one table: its KOTs with their lines, the total and the table's actions.
Item {
    id: panel
    objectName: "kotPanel"
    property var board: TableScreens.board()
    readonly property var table: board ? board.kotTable : null
    readonly property var kots: table && table.pendingKots ? table.pendingKots : []
    readonly property bool pendingTable: table ? String(table.tableStatus).toLowerCase() === "pending" : false
    readonly property int rev: Utils.permissionRevision
    property real windowHeight: Overlay.overlay ? Overlay.overlay.height : 700
    signal changed()
    signal action(string what)

    function can(m, a) { return Utils.hasPermission(m, a, rev) }

    implicitWidth: 520
    implicitHeight: column.implicitHeight

    UtilsWidget { id: dialogs }
    // The saved printers, so that a KOT can be printed from here.
    Component.onCompleted: Qt.callLater(() => {
        const manager = Registry.get("PrinterManagerController")
        if (manager && typeof manager.fetchPrinters === "function") manager.fetchPrinters()
    })

    Column {
        id: column
        width: parent.width
        spacing: 8
        Flickable {
            width: parent.width
            height: panel.windowHeight * (panel.kots.length > 0 ? 0.45 : 0.38)
            contentHeight: kotColumn.height
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Column {
                id: kotColumn
                width: parent.width
                spacing: 8
                Repeater {
                    model: panel.kots.length
                    delegate: Rectangle {
                        id: entry
                        required property int index
                        readonly property var header: { panel.board.kotTable; return panel.board.kotHeader(index) }
                        readonly property var lines: { panel.board.kotTable; return panel.board.kotLines(index) }
                        width: kotColumn.width
                        height: entryColumn.height + 12
                        radius: 6
                        color: header.background || "white"
                        border.color: "#22000000"
                        Rectangle { visible: (entry.header.edge || "") !== ""; width: 4; height: parent.height; color: entry.header.edge || "transparent" }
                        Column {
                            id: entryColumn
                            x: 10; y: 6
                            width: parent.width - 20
                            spacing: 4
                            Item {
                                visible: entry.header.showHeader === true
                                width: parent.width; height: 44
                                Column {
                                    spacing: 2
                                    Row {
                                        spacing: 6
                                        Text { textFormat: Text.PlainText; text: LocalString.tr("created_by", LocalString.revision) + " : "; font.pixelSize: 12 }
                                        Text { textFormat: Text.PlainText; text: entry.header.createdBy || ""; font.pixelSize: 12; font.bold: true
                                            color: entry.header.status === "VOID" ? "#D32F2F" : "#0E7CF4" }
                                        Text { textFormat: Text.PlainText; objectName: "printKot"; text: "🖨 " + LocalString.tr("kot", LocalString.revision); color: "#0E7CF4"; font.pixelSize: 11
                                            MouseArea { anchors.fill: parent; onClicked: panel.board.printKot(entry.index) } }
                                    }
                                    Row {
                                        spacing: 6
                                        Rectangle { width: chip.implicitWidth + 12; height: 18; radius: 9; color: "transparent"; border.color: entry.header.colour || "orange"
                                            Text { textFormat: Text.PlainText; id: chip; anchors.centerIn: parent; text: entry.header.kotNo || ""; font.pixelSize: 10; color: entry.header.colour || "orange" } }
                                        Rectangle { visible: (entry.header.badge || "") !== ""; width: badge.implicitWidth + 10; height: 18; radius: 4
                                            color: entry.header.status === "VOID" ? "#F44336" : "#4CAF50"
                                            Text { textFormat: Text.PlainText; id: badge; anchors.centerIn: parent; text: entry.header.badge || ""; color: "white"; font.pixelSize: 10; font.bold: true } }
                                    }
                                }
                                Column {
                                    anchors.right: parent.right
                                    Text { textFormat: Text.PlainText; anchors.right: parent.right; text: entry.header.time || ""; font.pixelSize: 11; color: "#616161" }
                                    Text { textFormat: Text.PlainText; anchors.right: parent.right; visible: (entry.header.remarks || "") !== ""; text: entry.header.remarks || ""
                                        font.pixelSize: 11; font.italic: true; color: "#D32F2F" }
                                }
                            }
                            Repeater {
                                model: panel.can("kot", "view") ? entry.lines : []
                                delegate: Rectangle {
                                    id: line
                                    required property var modelData
                                    required property int index
                                    width: entryColumn.width
                                    height: lineColumn.height + 8
                                    color: modelData.voided ? "#0DF44336" : "transparent"
                                    Column {
                                        id: lineColumn
                                        y: 4
                                        width: parent.width
                                        spacing: 2
                                        Item {
                                            width: parent.width
                                            height: Math.max(titleText.height, 28)
                                            Text {
                                                textFormat: Text.PlainText
                                                id: titleText
                                                width: parent.width - right.width - 8
                                                text: (line.modelData.voided ? "✕ " : "") + line.modelData.title
                                                    + (line.modelData.measured !== "" ? "\n" + line.modelData.measured : "")
                                                wrapMode: Text.Wrap; maximumLineCount: 5
                                                font.pixelSize: 13; font.strikeout: line.modelData.voided
                                                color: line.modelData.voided ? "#B3D32F2F" : "#212529"
                                            }
                                            Row {
                                                id: right
                                                anchors.right: parent.right
                                                spacing: 6
                                                Text { textFormat: Text.PlainText; visible: line.modelData.totalRight; font.pixelSize: 15; font.bold: true
                                                    text: panel.can("order", "view") ? line.modelData.total : "🔒"
                                                    font.strikeout: line.modelData.voided }
                                                Row {
                                                    visible: !line.modelData.totalRight && line.modelData.showStepper
                                                    spacing: 4
                                                    Rectangle { objectName: "stepMinus"; width: 24; height: 24; radius: 12; color: "#E53935"
                                                        Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: "−"; color: "white"; font.bold: true }
                                                        MouseArea { anchors.fill: parent; onClicked: panel.board.stepQuantity(entry.index, line.index, -1) } }
                                                    Text { textFormat: Text.PlainText; objectName: "stepQuantity"; text: line.modelData.quantity; font.bold: true; font.pixelSize: 14
                                                        anchors.verticalCenter: parent.verticalCenter }
                                                    Rectangle { objectName: "stepPlus"; width: 24; height: 24; radius: 12; color: "#43A047"
                                                        Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: "+"; color: "white"; font.bold: true }
                                                        MouseArea { anchors.fill: parent; onClicked: panel.board.stepQuantity(entry.index, line.index, 1) } }
                                                }
                                                KIcon { objectName: "editKotLine_" + entry.index + "_" + line.index; visible: !line.modelData.totalRight && line.modelData.showEdit; name: "edit"; size: 20; color: "#0E7CF4"
                                                    MouseArea { anchors.fill: parent; onClicked: panel.openEdit(entry.index, line.index, line.modelData) } }
                                                KIcon { objectName: "deleteKotLine_" + entry.index + "_" + line.index
                                                    visible: !line.modelData.totalRight && line.modelData.showDelete; name: "delete"; size: 20; color: "#D32F2F"
                                                    MouseArea { anchors.fill: parent; onClicked: panel.confirmDelete(entry.index, line.index) } }
                                            }
                                        }
                                        Item {
                                            visible: line.modelData.hasPrice && panel.can("product", "view")
                                            width: parent.width; height: 18
                                            Text { textFormat: Text.PlainText; text: line.modelData.unitPrice; font.pixelSize: 12; color: "#616161" }
                                            Row {
                                                anchors.right: parent.right
                                                spacing: 6
                                                Rectangle { visible: line.modelData.itemCancelled; width: ic.implicitWidth + 8; height: 16; radius: 3; color: "#F44336"
                                                    Text { textFormat: Text.PlainText; id: ic; anchors.centerIn: parent; text: LocalString.tr("item_cancelled", LocalString.revision); color: "white"; font.pixelSize: 9 } }
                                                Text { textFormat: Text.PlainText; text: line.modelData.rowTotal; font.pixelSize: 12; font.bold: line.modelData.measured !== "" }
                                            }
                                        }
                                        Text { textFormat: Text.PlainText; visible: line.modelData.hasPrice && line.modelData.addOns !== ""; text: line.modelData.addOns
                                            width: parent.width; wrapMode: Text.Wrap; font.pixelSize: 11; color: "#616161" }
                                        Text { textFormat: Text.PlainText; visible: line.modelData.hasPrice && line.modelData.remark !== ""; text: LocalString.tr("line_remark", LocalString.revision) + " : " + line.modelData.remark
                                            width: parent.width; wrapMode: Text.Wrap; maximumLineCount: 3; font.pixelSize: 11; color: "#D32F2F" }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
        Item {
            visible: panel.can("order", "view")
            width: parent.width; height: 24
            // The tickets' line totals carry their tax: the label says no more than the figure.
            Text { textFormat: Text.PlainText; objectName: "kotTotalLabel"; text: LocalString.tr("tot_amt", LocalString.revision); font.pixelSize: 14; font.bold: true }
            Text { textFormat: Text.PlainText; objectName: "kotTotal"; anchors.right: parent.right; font.pixelSize: 14; font.bold: true
                text: { panel.board.kotTable; return "₹ " + panel.board.kotTotal().toFixed(2) } }
        }
        Rectangle { width: parent.width; height: 1; color: "#E0E0E0" }
        Button {
            objectName: "kotMakeAvailable"
            visible: panel.kots.length === 0
            width: parent.width
            text: LocalString.tr("make_available", LocalString.revision)
            onClicked: panel.board.makeKotTableAvailable()
        }
        Row {
            width: parent.width
            spacing: 8
            Button { objectName: "createKotButton"; visible: panel.can("kot", "add"); width: (parent.width - 8) / 2
                text: LocalString.tr("crt_kot", LocalString.revision); onClicked: panel.action(panel.board.createKot()) }
            Button { objectName: "createBillButton"; visible: panel.can("order", "add"); width: (parent.width - 8) / 2
                text: LocalString.tr("crt_bill", LocalString.revision); onClicked: panel.action("createBill") }
        }
        Row {
            width: parent.width
            spacing: 8
            Button {
                objectName: "staffButton"
                visible: panel.can("kot", "edit")
                width: (parent.width - 8) / 2
                readonly property bool assigned: panel.table && panel.table.assignedStaffId > 0
                text: assigned ? LocalString.tr("change_staff", LocalString.revision) : LocalString.tr("assign_staff", LocalString.revision)
                onClicked: panel.action(panel.board.staffAction())
            }
            Button {
                objectName: "changeTableButton"
                visible: panel.table && String(panel.table.tableStatus || "") !== "" && panel.can("kot", "view")
                width: (parent.width - 8) / 2
                text: LocalString.tr("change_table", LocalString.revision)
                onClicked: panel.action(panel.board.changeTableAction())
            }
        }
    }

    function confirmDelete(kotIndex, lineIndex) {
        if (!can("kot", "delete")) return
        dialogs.showConfirmationDialog((d) => d.closeWith(false), (d) => { d.closeWith(true); board.deleteLine(kotIndex, lineIndex); panel.changed() },
                                       { message: LocalString.tr("del_conf", LocalString.revision) })
    }

    property int editKot: -1
    property int editLine: -1
    // The line dialog's own prefill: the ticket line's quantity and remark (the sale's figures are left alone).
    property string editQuantity: ""
    property string editRemark: ""
    function openEdit(kotIndex, lineIndex, data) {
        if (!can("kot", "edit")) return
        editQuantity = data.quantity !== undefined && data.quantity !== null ? String(data.quantity) : ""
        editRemark = data.remark !== undefined && data.remark !== null ? String(data.remark) : ""
        editKot = kotIndex; editLine = lineIndex
        dialogs.showTavoDialog(editBody, { width: (Overlay.overlay ? Overlay.overlay.width : 1000) * 0.4 })
    }
    Component {
        id: editBody
        Column {
            property var dialog: null
            width: 360
            spacing: 10
            padding: 10
            MyTextField { id: qty; objectName: "kotEditQuantity"; width: 340; name: LocalString.tr("quantity_lbl", LocalString.revision); isRequired: true; keyboardType: "number"; autofocus: true
                numberRule: "wholeQuantity"
                text: panel.editQuantity }
            MyTextField { id: note; width: 340; name: LocalString.tr("special_instructions", LocalString.revision); maxLines: 3
                text: panel.editRemark }
            Button { objectName: "kotEditSubmit"; text: LocalString.tr("submit", LocalString.revision)
                onClicked: { if (panel.board.submitLineEdit(panel.editKot, panel.editLine, qty.text, note.text)) { panel.changed(); dialog.closeWith(true) } } }
        }
    }
}
