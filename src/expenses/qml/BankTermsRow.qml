import QtQuick
import QtQuick.Controls
import Kiravo

// The terms check box of the bank pages.
Row {
    id: root
    property var bank: null
    spacing: 8
    CheckBox { id: box; objectName: "termsBox"; checked: root.bank ? root.bank.isTermsAccepted : false
        onToggled: root.bank.isTermsAccepted = checked }
    Text { textFormat: Text.PlainText; width: root.width - box.width - 8; wrapMode: Text.WordWrap; anchors.verticalCenter: box.verticalCenter
        text: LocalString.tr("expenses_i_agree_to_all_the", LocalString.revision) }
}
