import QtQuick
import QtQuick.Controls
import Kiravo

// The self-delivery charges form: free delivery above, delivery charge, extra charge above a distance.
Page {
    id: screen
    objectName: "selfDeliveryEditScreen"
    // The controller of the route or of the cards that opened the form. It may close before the form does
    // (its route is disposed while the page is still on its way out): every read and write checks it.
    property var delivery: Registry.get("DeliveryController")
    readonly property bool hasDelivery: delivery !== null && delivery !== undefined
    function value(name) { return hasDelivery ? delivery[name] : "" }
    function assign(name, text) { if (hasDelivery) delivery[name] = (text === "" ? "0" : text) }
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
                    keyboardType: "number"; isRequired: true; text: screen.value("freeDeliveryAbove")
                    onTextChanged: screen.assign("freeDeliveryAbove", text) } }
            Card { heading: "Self Delivery Charges"
                MyTextField { width: parent.width; name: "Delivery Charges"; hintText: "Enter Charge"; keyboardType: "number"; isRequired: true
                    text: screen.value("selfDeliveryCharge"); onTextChanged: screen.assign("selfDeliveryCharge", text) } }
            Card { heading: "Extra Charges Above"
                MyTextField { width: parent.width; name: "Distance(in kms)"; hintText: "Enter Distance"; keyboardType: "number"; isRequired: true
                    text: screen.value("extraChargesAboveKM"); onTextChanged: screen.assign("extraChargesAboveKM", text) }
                MyTextField { width: parent.width; name: "Charges"; hintText: "Enter Charge"; keyboardType: "number"; isRequired: true
                    text: screen.value("extraChargesAboveValue"); onTextChanged: screen.assign("extraChargesAboveValue", text) }
                Text { textFormat: Text.PlainText; width: parent.width; wrapMode: Text.WordWrap; color: "#828282"
                    text: "Total delivery charges of ₹ " + screen.value("extraChargesAboveValue") + " above\n" + screen.value("extraChargesAboveKM") + " km will be applied" }
            }
            CustomButtons { objectName: "saveDelivery"; anchors.horizontalCenter: parent.horizontalCenter; label: "Save"
                enabled: screen.hasDelivery; onTapped: if (screen.hasDelivery) screen.delivery.save() }
        }
    }
    Connections { target: screen.hasDelivery ? screen.delivery : null; function onSaveFinished() { if (screen.inDialog) screen.closed(); else Navigator.pop() } }
}
