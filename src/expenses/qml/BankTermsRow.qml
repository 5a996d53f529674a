import QtQuick
import QtQuick.Controls

// The terms check box of the bank pages.
Row {
    id: root
    property var bank: null
    spacing: 8
    CheckBox { id: box; objectName: "termsBox"; checked: root.bank ? root.bank.isTermsAccepted : false
        onToggled: root.bank.isTermsAccepted = checked }
    Text { textFormat: Text.PlainText; width: root.width - box.width - 8; wrapMode: Text.WordWrap; anchors.verticalCenter: box.verticalCenter
        text: "I agree to all the terms & conditions & privacy policy of Kiravo. We will verify your bank details by sending Rs.1 to your account" }
}
