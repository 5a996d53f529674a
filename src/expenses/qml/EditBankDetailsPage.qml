import QtQuick
import QtQuick.Controls
import Kiravo

// Replaces the details of the store's bank account given as the route argument.
Page {
    id: page
    objectName: "editBankDetailsPage"
    property var bank: ExpenseScreens.bankController()
    property var argument: null
    Component.onCompleted: if (argument === null) argument = Navigator.arguments
    readonly property var account: argument || ({})
    readonly property string savedAccountNo: account.accountNo !== undefined ? String(account.accountNo) : ""
    header: TavoToolBar { title: LocalString.tr("Edit Bank Details", LocalString.revision) }

    Column {
        id: form
        width: page.width * 0.7
        x: (page.width - width) / 2; y: 20
        spacing: 14
        BankChooser { bank: page.bank; width: parent.width }
        MyTextField { id: accountField; objectName: "accountField"; width: parent.width; name: LocalString.tr("acc_number_lbl", LocalString.revision)
            hintText: LocalString.tr("enter_acc_number", LocalString.revision); isRequired: true; keyboardType: "number"; maxLength: 100
            text: page.bank.accountNumberController
            onEdited: (t) => { const v = page.bank.editedAccountText(t, page.savedAccountNo); page.bank.accountNumberController = v; if (text !== v) text = v }
            validator: (t) => page.bank.accountNumberError(t) }
        MyTextField { id: confirm; objectName: "confirmField"; width: parent.width; name: LocalString.tr("confirm_acc_number_lbl", LocalString.revision)
            hintText: LocalString.tr("enter_confirm_acc_number", LocalString.revision); isRequired: true; keyboardType: "number"; maxLength: 20
            text: page.bank.confirmAccountNumberController
            onEdited: (t) => { const v = page.bank.editedAccountText(t, page.savedAccountNo); page.bank.confirmAccountNumberController = v; if (text !== v) text = v }
            validator: (t) => page.bank.editConfirmAccountNumberError(accountField.text, t, page.savedAccountNo) }
        MyTextField { id: ifsc; objectName: "ifscField"; width: parent.width; name: LocalString.tr("ifsc_code_lbl", LocalString.revision); hintText: LocalString.tr("enter_ifsc_code", LocalString.revision)
            isRequired: true; maxLength: 100
            text: page.bank.ifscController; onEdited: (t) => page.bank.ifscController = t
            validator: (t) => page.bank.ifscError(t) }
        BankTermsRow { bank: page.bank; width: parent.width }
        CustomButtons { objectName: "editBankButton"; label: LocalString.tr("edit", LocalString.revision); anchors.horizontalCenter: parent.horizontalCenter
            onTapped: {
                if (!page.bank.hasSelectedBank || page.bank.selectedBankName === "" || !page.bank.isTermsAccepted) {
                    page.bank.submitEdit(page.account.id || 0, page.savedAccountNo); return
                }
                const okA = accountField.validate(), okC = confirm.validate(), okI = ifsc.validate()
                if (okA && okC && okI) page.bank.submitEdit(page.account.id || 0, page.savedAccountNo)
            } }
    }
}
