import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// Dialog body "Pick Delivery Address": the address and the position as latitude and longitude, filled
// from what is handed in. Confirming closes the dialog with {"address", "latlng": {"latitude",
// "longitude"}}; the close button gives no value. A position outside the globe is refused.
Item {
    id: root
    objectName: "storeLocationPicker"
    property var dialog: null
    property string address: ""
    property var position: null      // {latitude, longitude} or null
    property string error: ""

    function numberText(v) { return v === undefined || v === null || isNaN(Number(v)) || Number(v) === 0 ? "" : String(v) }
    function confirm() {
        const lat = Number(latField.text.trim()), lng = Number(lngField.text.trim())
        if (latField.text.trim() === "" || lngField.text.trim() === "" || isNaN(lat) || isNaN(lng)
                || Math.abs(lat) > 90 || Math.abs(lng) > 180) {
            error = "Enter a latitude between -90 and 90 and a longitude between -180 and 180"
            return
        }
        if (dialog)
            dialog.closeWith({ address: addressField.text.trim(), latlng: { latitude: lat, longitude: lng } })
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12
        MyTextField { id: addressField; objectName: "locationAddress"; Layout.fillWidth: true; name: "Address"; maxLines: 3
                      text: root.address }
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            MyTextField { id: latField; objectName: "locationLatitude"; Layout.fillWidth: true; name: "Latitude"
                          keyboardType: "number"; text: root.position ? root.numberText(root.position.latitude) : "" }
            MyTextField { id: lngField; objectName: "locationLongitude"; Layout.fillWidth: true; name: "Longitude"
                          keyboardType: "number"; text: root.position ? root.numberText(root.position.longitude) : "" }
        }
        Text { textFormat: Text.PlainText; visible: root.error !== ""; text: root.error; color: "red"; wrapMode: Text.WordWrap; Layout.fillWidth: true }
        Item { Layout.fillHeight: true }
        CustomButtons { objectName: "locationConfirm"; Layout.alignment: Qt.AlignHCenter; label: "Confirm"; onTapped: root.confirm() }
    }
}
