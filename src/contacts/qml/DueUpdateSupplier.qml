import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// One entry of a supplier's due ledger: paid by the supplier or a purchase (sent positive, the due goes
// up) or paid to the supplier (sent negative), with the date of payment, method, remark and a bill.
Item {
    id: root
    objectName: "dueUpdateSupplier"
    property string supplierId: "0"
    property real currentDue: 0
    property var dueId: null
    property var amount: null
    property var remark: null
    property var paymentMethod: null
    property var isPayIn: null
    // The dialog's own direction (true = paid by the supplier / a purchase); the customer dialog's is apart.
    property bool payIn: true
    property var attachment: null
    property var dialog: null
    property var suppliers: ContactsBook.suppliers()
    readonly property bool isEditMode: dueId !== null && dueId !== undefined
    readonly property var paymentMethods: ["CASH", "CARD", "UPI", "CHEQUE", "BANK_TRANSFER", "OTHERS"]
    property string selectedPaymentMethod: "CASH"
    property bool sent: false

    implicitWidth: 480
    implicitHeight: 620

    UtilsWidget { id: dialogs }

    Component.onCompleted: {
        if (!isEditMode) {
            // A new entry never carries a bill left from an earlier dialog that was not saved.
            suppliers.attachmentUrl = ""
            suppliers.attachmentExtension = ""
            return
        }
        amountField.text = amount === null || amount === undefined ? "" : suppliers.amountFieldText(Number(amount))
        remarkField.text = remark === null || remark === undefined ? "" : String(remark)
        selectedPaymentMethod = paymentMethods.indexOf(String(paymentMethod)) >= 0 ? String(paymentMethod) : "CASH"
        if (isPayIn !== null && isPayIn !== undefined)
            payIn = isPayIn
        suppliers.attachmentUrl = attachment === null || attachment === undefined ? "" : String(attachment)
    }

    Connections {
        target: root.suppliers
        function onDueWriteFinished() { if (root.sent && root.dialog) root.dialog.closeWith(true) }
    }

    function handleSubmit() {
        const ok = [amountField.validate(), dateField.validate(), remarkField.validate()].every(v => v)
        if (!ok || suppliers.isDueUpdating)
            return
        const value = suppliers.signedDueAmount(amountField.text, payIn)
        sent = true
        if (isEditMode)
            suppliers.submitEditedDue(String(dueId), suppliers.dueDateController, selectedPaymentMethod, remarkField.text, value)
        else
            suppliers.submitNewDue(value, suppliers.dueDateController, selectedPaymentMethod, remarkField.text, supplierId)
    }

    function pickFile() {
        dialogs.pickFileDialog().then(file => {
            if (!file) {
                Utils.showToast("No file selected")
                return
            }
            root.suppliers.attachmentPicked(String(file.path !== undefined ? file.path : file))
        })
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
                payIn: root.payIn
                onChosen: v => root.payIn = v
            }
            Rectangle {
                objectName: "supplierDueHint"
                Layout.fillWidth: true
                implicitHeight: 40
                radius: 8
                color: root.payIn ? "#E8F5E9" : "#FFEBEE"
                Text {
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    x: 12
                    text: root.payIn ? ("↙  " + LocalString.tr("contacts_supplier_paid_any_purchase_due", LocalString.revision))
                                                 : ("↗  " + LocalString.tr("contacts_you_paid_the_supplier_due", LocalString.revision))
                    color: root.payIn ? "#2E7D32" : "#C62828"
                    font.pixelSize: 13
                }
            }
            MyTextField {
                id: amountField
                objectName: "supplierDueAmount"
                Layout.fillWidth: true
                name: LocalString.tr("upd_due", LocalString.revision)
                isRequired: true
                hintText: "0.0"
                keyboardType: "decimal"
                numberRule: "amount"
                validator: t => ContactsBook.customers().dueAmountError(t)
                prefixIcon: Component { Text { textFormat: Text.PlainText; text: "₹"; font.pixelSize: 16; color: "#495057" } }
                suffixIcon: Component {
                    Rectangle {
                        implicitWidth: dueChip.implicitWidth + 16; implicitHeight: 26; radius: 6; color: "#E9ECEF"
                        Text { textFormat: Text.PlainText; id: dueChip; anchors.centerIn: parent; font.pixelSize: 11
                               text: LocalString.tr("curr_due", LocalString.revision) + " : " + Utils.twoDecimals(root.currentDue) }
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                MyTextField {
                    id: dateField
                    objectName: "supplierDueDate"
                    Layout.fillWidth: true
                    name: LocalString.tr("Date of Payment", LocalString.revision)
                    hintText: LocalString.tr("sel_date", LocalString.revision)
                    isRequired: true
                    readOnly: true
                    text: root.suppliers.dueDateController
                    validator: t => t === "" ? LocalString.tr("contacts_due_select_date", LocalString.revision) : ""
                    onTapped: datePopup.openOn(root.suppliers.dueDateController)
                }
                KComboBox {
                    objectName: "supplierDueMethod"
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignBottom
                    model: root.paymentMethods
                    currentIndex: Math.max(0, root.paymentMethods.indexOf(root.selectedPaymentMethod))
                    onActivated: i => root.selectedPaymentMethod = root.paymentMethods[i]
                }
            }
            MyTextField {
                id: remarkField
                objectName: "supplierDueRemark"
                Layout.fillWidth: true
                name: LocalString.tr("any_remark", LocalString.revision)
                hintText: LocalString.tr("ent_remark", LocalString.revision)
                validator: t => t.length > 255 ? LocalString.tr("contacts_due_remark_long", LocalString.revision) : ""
            }
            // attachment
            CustomButtons {
                objectName: "attachmentButton"
                Layout.fillWidth: true
                color: "#FD7E14"
                buttonWidth: form.width - 20
                label: root.suppliers.isAttachmentUploading ? LocalString.tr("Uploading...", LocalString.revision)
                       : root.suppliers.attachmentUrl !== "" ? (root.suppliers.attachmentExtension === "pdf" ? "Open PDF" : "See Bill")
                       : "Attach Bills"
                onTapped: {
                    if (root.suppliers.isAttachmentUploading)
                        return
                    if (root.suppliers.attachmentUrl !== "")
                        dialogs.openFileViewer(root.suppliers.attachmentUrl)
                    else
                        root.pickFile()
                }
            }
            RowLayout {
                visible: root.suppliers.attachmentUrl !== ""
                Layout.fillWidth: true
                Text { textFormat: Text.PlainText; objectName: "editBill"; text: LocalString.tr("Edit Bill", LocalString.revision); color: "#0E7CF4"; TapHandler { onTapped: root.pickFile() } }
                Item { Layout.fillWidth: true }
                Text {
                    textFormat: Text.PlainText
                    objectName: "deleteBill"; text: LocalString.tr("Delete Bill", LocalString.revision); color: "#D32F2F"
                    TapHandler { onTapped: { root.suppliers.attachmentUrl = ""; root.suppliers.attachmentExtension = "" } }
                }
            }
        }
    }

    DatePopup {
        id: datePopup
        firstDate: new Date(2021, 0, 1)
        onPicked: text => root.suppliers.dueDateController = text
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
                objectName: "supplierDueCancel"
                label: LocalString.tr("can_btn", LocalString.revision)
                color: "#6C757D"
                buttonWidth: (root.width - 60) / 2
                onTapped: if (root.dialog) root.dialog.closeWith(false)
            }
            CustomButtons {
                objectName: "supplierDueSubmit"
                label: LocalString.tr(root.isEditMode ? "edit" : "update", LocalString.revision)
                buttonWidth: (root.width - 60) / 2
                onTapped: root.handleSubmit()
            }
        }
    }
}
