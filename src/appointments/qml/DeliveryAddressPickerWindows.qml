import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// "Pick Delivery Address": a place for the store's delivery location. "Confirm Address" gives
// {address, latlng} once the chosen position's own address is there; nothing is written here.
Item {
    id: dialog
    objectName: "deliveryAddressPickerWindows"
    // The web dialog that shows this body (closeWith(value) closes it); null in a bare view.
    property var dialog: null
    property string initialAddress: ""
    property var initialLocation: null   // {latitude, longitude} or null
    readonly property var picker: AppointmentScreens.addressPicker()
    readonly property bool opened: true
    signal picked(var result)
    implicitWidth: 600
    implicitHeight: 520
    Component.onCompleted: {
        const l = initialLocation
        if (l && isFinite(Number(l.latitude)) && isFinite(Number(l.longitude)) && !(Number(l.latitude) === 0 && Number(l.longitude) === 0))
            picker.startAt(Number(l.latitude), Number(l.longitude), initialAddress)
        else
            picker.startWithAddress(initialAddress)
    }
    Connections {
        target: dialog.picker
        function onDeliveryConfirmed(address, lat, lon) {
            const result = { address: address, latlng: { latitude: lat, longitude: lon } }
            dialog.picked(result)
            if (dialog.dialog) dialog.dialog.closeWith(result)
        }
    }
    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        Rectangle {
            Layout.fillWidth: true; Layout.preferredHeight: 44; color: "white"; radius: 12
            Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: LocalString.tr("appt_pick_delivery_address", LocalString.revision); color: "#212529"; font.bold: true; font.pixelSize: 16 }
        }
        Loader {
            Layout.fillWidth: true; Layout.fillHeight: true
            sourceComponent: AddressMapArea { pinHeight: 50; locationBottom: 180 }
        }
        Rectangle {
            Layout.fillWidth: true; Layout.preferredHeight: 130
            color: "white"
            ColumnLayout {
                anchors.fill: parent; anchors.margins: 10
                Text { textFormat: Text.PlainText; text: LocalString.tr("appt_selected_location", LocalString.revision); font.pixelSize: 11; color: "#6C757D"; font.bold: true }
                Row {
                    visible: dialog.picker.isLoading
                    spacing: 6
                    BusyIndicator { width: 18; height: 18; running: parent.visible }
                    Text { textFormat: Text.PlainText; text: LocalString.tr("appt_fetching_address", LocalString.revision) }
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "deliveryPickerAddress"
                    visible: !dialog.picker.isLoading
                    Layout.fillWidth: true
                    text: dialog.picker.address; wrapMode: Text.Wrap; maximumLineCount: 3; elide: Text.ElideRight
                }
                Button {
                    objectName: "confirmAddressButton"
                    Layout.fillWidth: true
                    text: "✔ " + LocalString.tr("appt_confirm_address", LocalString.revision); highlighted: true
                    onClicked: dialog.picker.confirmDelivery()
                }
            }
        }
    }
}
