import QtQuick
import QtQuick.Controls
import Kiravo

// The pending-payment dialog of a table whose bill awaits payment. Its figures are the board's own
// (TableBoard: collectedText, paymentMethod, shortfallOption, printBill, deleteTempTable): the settlement is
// built from them, never from the counter's sale.
Column {
    id: body
    objectName: "pendingPaymentDialog"
    property var dialog: null
    property var board: TableScreens.board()
    readonly property var table: board.paymentTable
    readonly property var order: table && table.lastOrder ? table.lastOrder : null
    readonly property bool isTemp: table && String(table.tableType || "").toUpperCase() === "TEMP"
    readonly property int rev: Utils.permissionRevision
    signal outcome(string what)
    width: 460
    spacing: 10
    padding: 12

    // A payment method's name in the language in force ("CASH + UPI": each part on its own).
    function methodLabel(m) {
        return String(m).split(" + ").map(part => {
            const key = part.toLowerCase()
            const shown = LocalString.tr(key, LocalString.revision)
            return shown === key ? part : shown
        }).join(" + ")
    }
    Text { textFormat: Text.PlainText; text: LocalString.tr("tbl_no", LocalString.revision) + " : " + (body.table && body.table.tableNo !== null ? body.table.tableNo : ""); font.pixelSize: 16; font.bold: true }
    MyTextField {
        id: amount
        objectName: "amountCollectedField"
        width: body.width - 24
        name: LocalString.tr("amt_coll", LocalString.revision)
        isRequired: true
        keyboardType: "number"
        numberRule: "amountOrZero"
        // It opens at what the bill still owes, focused: the amount is selected, so the first key typed replaces
        // it (never appended to it, a figure and a hint the cashier did not mean).
        autofocus: true
        selectOnFocus: true
        text: body.board.collectedText
        validator: (t) => t === "" ? LocalString.tr("amt_coll_req", LocalString.revision) : ""
        onEdited: (t) => body.board.setAmountCollectedText(t)
    }
    // Enter settles from anywhere in the dialog.
    // Only while the dialog shows: a live shortcut takes Enter from every other control of the window.
    Shortcut { sequences: ["Return", "Enter"]; enabled: body.visible; onActivated: if (body.focusInside()) body.submit() }
    Rectangle {
        objectName: "paymentHint"
        visible: body.board.hintKey !== ""
        width: body.width - 24; height: 36; radius: 6; color: "#FFF8E1"
        Row { anchors.verticalCenter: parent.verticalCenter; x: 8; spacing: 6
            KIcon { name: "bulb"; size: 18; color: "#F9A825" }
            Text { textFormat: Text.PlainText; text: LocalString.tr(body.board.hintKey, LocalString.revision); font.pixelSize: 13 } }
        Text { textFormat: Text.PlainText; objectName: "paymentHintAmount"; anchors.right: parent.right; anchors.rightMargin: 8; anchors.verticalCenter: parent.verticalCenter
            text: "₹ " + body.board.hintAmount.toFixed(2); font.bold: true; font.pixelSize: 13 }
    }
    Rectangle {
        visible: body.order !== null && ((body.order.customerName || "") !== "" || (body.order.customerPhone || "") !== "")
        width: body.width - 24; height: custCol.implicitHeight + 12; radius: 6; border.color: "#E0E0E0"
        Column { id: custCol; x: 8; y: 6; spacing: 2
            Text { textFormat: Text.PlainText; text: LocalString.tr("cust_deets", LocalString.revision); font.underline: true; font.bold: true }
            Text { textFormat: Text.PlainText; text: LocalString.tr("cust_name", LocalString.revision) + ": " + (body.order ? body.order.customerName || "" : "") }
            Text { textFormat: Text.PlainText; text: LocalString.tr("cust_mobi", LocalString.revision) + ": " + (body.order ? body.order.customerPhone || "" : "") } }
    }
    Row {
        visible: body.board.paymentMethod.toUpperCase() === "CASH + UPI"
        spacing: 8
        MyTextField { objectName: "cashField"; width: (body.width - 32) / 2; name: LocalString.tr("cash", LocalString.revision).toUpperCase(); keyboardType: "number"; numberRule: "amountOrZero"; text: body.board.cashField
            onEdited: (t) => body.board.editCashField(t) }
        MyTextField { objectName: "upiField"; width: (body.width - 32) / 2; name: LocalString.tr("upi", LocalString.revision); keyboardType: "number"; numberRule: "amountOrZero"; text: body.board.upiField
            onEdited: (t) => body.board.editUpiField(t) }
    }
    Grid {
        columns: 4
        spacing: 6
        Repeater {
            model: body.board.paymentMethods
            delegate: Rectangle {
                required property var modelData
                readonly property bool chosen: body.board.paymentMethod === modelData
                objectName: "paymentMethod_" + modelData
                width: (body.width - 24 - 18) / 4; height: 34; radius: 6
                color: chosen ? "#B5CEE9" : "white"; border.color: chosen || activeFocus ? "#0E7CF4" : "#BDBDBD"
                border.width: activeFocus ? 3 : 1
                // Keyboard: Tab or the arrows move between the methods, Space picks one (Enter pays).
                activeFocusOnTab: true
                Keys.onPressed: event => {
                    if (event.key === Qt.Key_Space) body.board.paymentMethod = modelData
                    else if (event.key === Qt.Key_Right || event.key === Qt.Key_Down) nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                    else if (event.key === Qt.Key_Left || event.key === Qt.Key_Up) nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                    else return
                    event.accepted = true
                }
                Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: body.methodLabel(modelData); font.pixelSize: 12; elide: Text.ElideRight; width: Math.min(implicitWidth, parent.width - 6) }
                MouseArea { anchors.fill: parent; onClicked: body.board.paymentMethod = modelData }
            }
        }
    }
    Column {
        visible: body.board.showShortfallOptions
        Repeater {
            model: ["Udhaar", "Discount"]
            delegate: RadioButton {
                required property var modelData
                objectName: "shortfall_" + modelData
                text: LocalString.tr(modelData === "Udhaar" ? "udhaar_lbl" : "discount", LocalString.revision)
                checked: body.board.shortfallOption === modelData
                onClicked: body.board.shortfallOption = modelData
            }
        }
    }
    Row {
        spacing: 12
        CheckBox { objectName: "printBillCheck"; text: LocalString.tr("print_bill_lbl", LocalString.revision); checked: body.board.printBill
            onToggled: body.board.printBill = checked }
        CheckBox { visible: body.isTemp; text: LocalString.tr("del_temp_tbl", LocalString.revision); checked: body.board.deleteTempTable
            onToggled: body.board.deleteTempTable = checked }
    }
    Button {
        objectName: "markAsPaidButton"
        visible: Utils.hasPermission("order", "add", body.rev)
        width: body.width - 24
        text: LocalString.tr("mark_as_paid", LocalString.revision)
        onClicked: body.submit()
    }
    Button {
        objectName: "paymentMakeAvailable"
        visible: body.board.showMakeAvailable
        width: body.width - 24
        text: LocalString.tr("make_available", LocalString.revision)
        onClicked: body.board.makePaymentTableAvailable()
    }

    function submit() { outcome(board.markAsPaid()) }
    function focusInside() {
        for (let f = Window.activeFocusItem; f; f = f.parent)
            if (f === body) return true
        return false
    }
}
