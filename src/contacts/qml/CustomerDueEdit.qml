import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// One entry of a customer's due ledger: a payment received (sent negative, the due goes down) or an
// amount added to the due (sent positive). Its fields are the customer controller's; closing resets them.
Item {
    id: root
    objectName: "customerDueEdit"
    property var customer: null         // the customer's record (id, dueAmount), fixed while the dialog is open
    property var transaction: null      // the entry being changed; null for a new entry
    property var dialog: null
    property var controller: ContactsBook.customers()
    readonly property bool isEdit: transaction !== null && transaction !== undefined
    readonly property real currentDue: customer && customer.dueAmount !== undefined ? Number(customer.dueAmount) : 0

    implicitWidth: 480
    implicitHeight: 520

    // A new entry always starts empty on "Payment In", whatever an earlier dialog left.
    Component.onCompleted: isEdit ? controller.initializeDueEditFormFrom(transaction) : controller.clearDueForm()
    // The form is emptied when this dialog closes, not when it is destroyed later: by then the next
    // dialog may already hold its own entry.
    Connections {
        target: root.dialog
        ignoreUnknownSignals: true
        function onFinished() { root.controller.clearDueForm() }
    }

    Connections {
        target: root.controller
        function onDueDialogCloseRequested() { if (root.dialog) root.dialog.closeWith(true) }
    }

    function remarkError(text) { return text.length >= 256 ? LocalString.tr("contacts_due_remark_long", LocalString.revision) : "" }

    function handleSubmit() {
        const ok = [amountField.validate(), remarkField.validate(), dateField.validate()].every(v => v)
        if (!ok)
            return
        const amount = controller.signedDueAmount(controller.dueAmountController, controller.isPayIn)
        if (isEdit)
            controller.editDue(transaction.id, transaction.customerId !== undefined && transaction.customerId !== null
                               ? transaction.customerId : 0, amount)
        else if (customer && customer.id !== undefined && customer.id !== null)
            controller.updateDue(customer.id, amount)
    }

    Flickable {
        anchors.fill: parent
        anchors.bottomMargin: footer.height
        contentHeight: form.implicitHeight + 24
        clip: true
        ColumnLayout {
            id: form
            x: 16; y: 12
            width: root.width - 32
            spacing: 12
            DirectionSwitch {
                Layout.fillWidth: true
                payIn: root.controller.isPayIn
                onChosen: v => root.controller.isPayIn = v
            }
            Rectangle {
                objectName: "dueHint"
                Layout.fillWidth: true
                implicitHeight: 40
                radius: 8
                color: root.controller.isPayIn ? "#E8F5E9" : "#FFEBEE"
                Text {
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    x: 12
                    text: (root.controller.isPayIn ? ("↙  " + LocalString.tr("contacts_customer_paid_you_due_will", LocalString.revision))
                                                   : ("↗  " + LocalString.tr("contacts_you_paid_the_customer_due", LocalString.revision)))
                    color: root.controller.isPayIn ? "#2E7D32" : "#C62828"
                    font.family: Theme.fontFamily; font.pixelSize: 13
                }
            }
            MyTextField {
                id: amountField
                objectName: "dueAmountField"
                Layout.fillWidth: true
                name: LocalString.tr("upd_due", LocalString.revision)
                isRequired: true
                hintText: "0.0"
                keyboardType: "decimal"
                numberRule: "amount"
                text: root.controller.dueAmountController
                onEdited: v => root.controller.dueAmountController = v
                validator: t => root.controller.dueAmountError(t)
                prefixIcon: Component { Text { textFormat: Text.PlainText; text: "₹"; font.pixelSize: 16; color: "#495057" } }
                suffixIcon: Component {
                    Rectangle {
                        objectName: "currentDueChip"
                        implicitWidth: dueText.implicitWidth + 16; implicitHeight: 26; radius: 6; color: "#E9ECEF"
                        Text {
                            textFormat: Text.PlainText
                            id: dueText
                            anchors.centerIn: parent
                            text: LocalString.tr("curr_due", LocalString.revision) + " : " + Utils.twoDecimals(root.currentDue)
                            font.pixelSize: 11; color: "#495057"
                        }
                    }
                }
            }
            MyTextField {
                id: remarkField
                objectName: "dueRemarkField"
                Layout.fillWidth: true
                name: LocalString.tr("any_remark", LocalString.revision)
                hintText: LocalString.tr("ent_remark", LocalString.revision)
                text: root.controller.dueNoteController
                onEdited: v => root.controller.dueNoteController = v
                validator: t => root.remarkError(t)
            }
            MyTextField {
                id: dateField
                objectName: "dueDateField"
                Layout.fillWidth: true
                name: LocalString.tr(root.controller.isPayIn ? "due_in_date" : "due_out_date", LocalString.revision)
                hintText: LocalString.tr("sel_date", LocalString.revision)
                readOnly: true
                text: root.controller.dueDateController
                validator: t => t === "" ? LocalString.tr("contacts_due_date_empty", LocalString.revision) : ""
                onTapped: datePopup.openOn(root.controller.dueDateController)
            }
        }
    }

    DatePopup {
        id: datePopup
        firstDate: new Date(2021, 0, 1)
        onPicked: text => root.controller.dueDateController = text
    }

    Rectangle {
        id: footer
        anchors.bottom: parent.bottom
        width: parent.width
        height: 64
        Rectangle { width: parent.width; height: 1; color: "#DEE2E6" }
        Row {
            anchors.centerIn: parent
            spacing: 12
            CustomButtons {
                objectName: "dueCancel"
                label: LocalString.tr("can_btn", LocalString.revision)
                color: "#6C757D"
                buttonWidth: (root.width - 60) / 2
                onTapped: if (root.dialog) root.dialog.closeWith(false)
            }
            CustomButtons {
                objectName: "dueSubmit"
                label: LocalString.tr("update", LocalString.revision)
                buttonWidth: (root.width - 60) / 2
                onTapped: root.handleSubmit()
            }
        }
    }
}
