import QtQuick
import QtQuick.Controls
import Kiravo

// Adds the store's bank account for online payments.
Page {
    id: page
    objectName: "bankDetailsPage"
    property var bank: ExpenseScreens.bankController()
    header: TavoToolBar { title: LocalString.tr("Add Bank Details", LocalString.revision) }

    Flickable {
        anchors.fill: parent
        contentHeight: form.height + 40
        Column {
            id: form
            width: page.width * 0.7
            x: (page.width - width) / 2; y: 20
            spacing: 14
            BankChooser { bank: page.bank; width: parent.width }
            MyTextField { id: account; objectName: "accountField"; width: parent.width; name: LocalString.tr("acc_number_lbl", LocalString.revision)
                hintText: LocalString.tr("enter_acc_number", LocalString.revision); isRequired: true; keyboardType: "number"; maxLength: 20
                text: page.bank.accountNumberController; onEdited: (t) => page.bank.accountNumberController = t
                validator: (t) => page.bank.accountNumberError(t) }
            MyTextField { id: confirm; objectName: "confirmField"; width: parent.width; name: LocalString.tr("confirm_acc_number_lbl", LocalString.revision)
                hintText: LocalString.tr("enter_confirm_acc_number", LocalString.revision); isRequired: true; keyboardType: "number"; maxLength: 20
                text: page.bank.confirmAccountNumberController; onEdited: (t) => page.bank.confirmAccountNumberController = t
                validator: (t) => page.bank.confirmAccountNumberError(account.text, t) }
            MyTextField { id: ifsc; objectName: "ifscField"; width: parent.width; name: LocalString.tr("ifsc_code_lbl", LocalString.revision); hintText: LocalString.tr("enter_ifsc_code", LocalString.revision)
                isRequired: true; maxLength: 100
                text: page.bank.ifscController; onEdited: (t) => page.bank.ifscController = t
                validator: (t) => page.bank.ifscError(t) }
            BankTermsRow { bank: page.bank; width: parent.width }
            CustomButtons { objectName: "addBankButton"; label: LocalString.tr("expenses_add_bank", LocalString.revision); buttonWidth: page.width * 0.3
                anchors.horizontalCenter: parent.horizontalCenter
                onTapped: {
                    if (!page.bank.isTermsAccepted) { page.bank.submitAdd(); return }
                    const okA = account.validate(), okC = confirm.validate(), okI = ifsc.validate()
                    if (okA && okC && okI) page.bank.submitAdd()
                } }
        }
    }
}
