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
    // As typed: an emptied field stays empty (a "0" put back under the cursor made "5" read "05").
    function assign(name, text) { if (hasDelivery && delivery[name] !== text) delivery[name] = text }
    // Shown in a dialog (the website card): a save closes the dialog, not the page below.
    property bool inDialog: false
    signal closed()
    header: TavoToolBar { title: LocalString.tr("Self Delivery Details", LocalString.revision) }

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
            Card { heading: LocalString.tr("Free Delivery", LocalString.revision)
                MyTextField { objectName: "freeAboveField"; width: parent.width; name: LocalString.tr("From Above The Order Value", LocalString.revision); hintText: LocalString.tr("Enter Charge", LocalString.revision)
                    keyboardType: "decimal"; isRequired: true; text: screen.value("freeDeliveryAbove")
                    numberRule: "amountOrZero"; numberOptional: true
                    onTextChanged: screen.assign("freeDeliveryAbove", text) } }
            Card { heading: LocalString.tr("Self Delivery Charges", LocalString.revision)
                MyTextField { width: parent.width; name: LocalString.tr("Delivery Charges", LocalString.revision); hintText: LocalString.tr("Enter Charge", LocalString.revision); keyboardType: "decimal"; isRequired: true
                    objectName: "deliveryChargeField"; numberRule: "amountOrZero"; numberOptional: true
                    text: screen.value("selfDeliveryCharge"); onTextChanged: screen.assign("selfDeliveryCharge", text) } }
            Card { heading: LocalString.tr("Extra Charges Above", LocalString.revision)
                MyTextField { width: parent.width; name: LocalString.tr("Distance(in kms)", LocalString.revision); hintText: LocalString.tr("Enter Distance", LocalString.revision); keyboardType: "decimal"; isRequired: true
                    objectName: "extraDistanceField"; numberRule: "distance"; numberOptional: true
                    text: screen.value("extraChargesAboveKM"); onTextChanged: screen.assign("extraChargesAboveKM", text) }
                MyTextField { width: parent.width; name: LocalString.tr("charges", LocalString.revision); hintText: LocalString.tr("Enter Charge", LocalString.revision); keyboardType: "decimal"; isRequired: true
                    objectName: "extraChargeField"; numberRule: "amountOrZero"; numberOptional: true
                    text: screen.value("extraChargesAboveValue"); onTextChanged: screen.assign("extraChargesAboveValue", text) }
                Text { textFormat: Text.PlainText; width: parent.width; wrapMode: Text.WordWrap; color: "#828282"
                    text: LocalString.trFill("dl_total_above", String(screen.value("extraChargesAboveValue")), LocalString.revision) + "\n"
                          + LocalString.trFill("dl_km_applied", String(screen.value("extraChargesAboveKM")), LocalString.revision) }
            }
            CustomButtons { objectName: "saveDelivery"; anchors.horizontalCenter: parent.horizontalCenter; label: LocalString.tr("save", LocalString.revision)
                enabled: screen.hasDelivery; onTapped: if (screen.hasDelivery) screen.delivery.save() }
        }
    }
    Connections { target: screen.hasDelivery ? screen.delivery : null; function onSaveFinished() { if (screen.inDialog) screen.closed(); else Navigator.pop() } }
}
