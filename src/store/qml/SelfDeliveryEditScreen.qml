import QtQuick
import QtQuick.Controls
import Kiravo

// The self-delivery charges form: free delivery above, delivery charge, extra charge above a distance.
Page {
    id: screen
    objectName: "selfDeliveryEditScreen"
    property var delivery: Registry.get("DeliveryController")
    // Shown in a dialog (the website card): a save closes the dialog, not the page below.
    property bool inDialog: false
    signal closed()
    header: TavoToolBar { title: "Self Delivery Details" }

    component Card: Rectangle {
        property string heading: ""
        default property alias content: inner.data
        width: body.width; height: inner.implicitHeight + 24; radius: 10; border.color: "#22000000"
        Column { id: inner; x: 12; y: 12; width: parent.width - 24; spacing: 8
            Text { textFormat: Text.PlainText; text: heading; font.bold: true; font.pixelSize: 16 } }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: body.height + 20
        Column {
            id: body
            x: 12; y: 12; width: parent.width - 24; spacing: 12
            Card { heading: "Free Delivery"
                MyTextField { objectName: "freeAboveField"; width: parent.width; name: "From Above The Order Value"; hintText: "Enter Charge"
                    keyboardType: "number"; isRequired: true; text: screen.delivery.freeDeliveryAbove
                    onTextChanged: screen.delivery.freeDeliveryAbove = (text === "" ? "0" : text) } }
            Card { heading: "Self Delivery Charges"
                MyTextField { width: parent.width; name: "Delivery Charges"; hintText: "Enter Charge"; keyboardType: "number"; isRequired: true
                    text: screen.delivery.selfDeliveryCharge; onTextChanged: screen.delivery.selfDeliveryCharge = (text === "" ? "0" : text) } }
            Card { heading: "Extra Charges Above"
                MyTextField { width: parent.width; name: "Distance(in kms)"; hintText: "Enter Distance"; keyboardType: "number"; isRequired: true
                    text: screen.delivery.extraChargesAboveKM; onTextChanged: screen.delivery.extraChargesAboveKM = (text === "" ? "0" : text) }
                MyTextField { width: parent.width; name: "Charges"; hintText: "Enter Charge"; keyboardType: "number"; isRequired: true
                    text: screen.delivery.extraChargesAboveValue; onTextChanged: screen.delivery.extraChargesAboveValue = (text === "" ? "0" : text) }
                Text { textFormat: Text.PlainText; width: parent.width; wrapMode: Text.WordWrap; color: "#828282"
                    text: "Total delivery charges of ₹ " + screen.delivery.extraChargesAboveValue + " above\n" + screen.delivery.extraChargesAboveKM + " km will be applied" }
            }
            CustomButtons { objectName: "saveDelivery"; anchors.horizontalCenter: parent.horizontalCenter; label: "Save"
                onTapped: screen.delivery.save() }
        }
    }
    Connections { target: screen.delivery; function onSaveFinished() { if (screen.inDialog) screen.closed(); else Navigator.pop() } }
}
