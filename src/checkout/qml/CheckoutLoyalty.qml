import QtQuick
import QtQuick.Controls
import Kiravo

// The checkout's loyalty section: the scheme applied as the bill discount, and the one offered for the
// customer's next visit (each shown only when there is one).
Column {
    id: loyalty
    required property var checkout
    spacing: 4
    Rectangle {
        objectName: "loyaltyApplied"
        visible: loyalty.checkout.loyaltyAppliedText !== ""
        width: parent.width; height: visible ? 34 : 0; radius: 8; border.color: "#2E7D32"
        Label { textFormat: Text.PlainText; objectName: "loyaltyAppliedText"; anchors.centerIn: parent; text: loyalty.checkout.loyaltyAppliedText; color: "#2E7D32"; font.bold: true }
    }
    Rectangle {
        objectName: "loyaltyNextTime"
        visible: loyalty.checkout.nextTimeText !== ""
        width: parent.width; height: visible ? 46 : 0; radius: 8; border.color: "#FFA000"
        Column {
            anchors.centerIn: parent
            Label { textFormat: Text.PlainText; objectName: "loyaltyNextTimeTitle"; text: LocalString.tr("appt_next_discount", LocalString.revision); color: "#FFA000" }
            Label { textFormat: Text.PlainText; objectName: "loyaltyNextTimeText"; text: loyalty.checkout.nextTimeText }
        }
    }
}
