import QtQuick
import QtQuick.Controls
import Kiravo

// The form that links the store with the marketplace: the seller id and Submit.
Column {
    id: form
    objectName: "vendaloDetails"
    property var dialog: null
    readonly property var vendalo: Registry.get("VendaloController")
    // The bare seller id of what is typed (the request carries the text as typed).
    property string bareId: ""
    padding: 20
    spacing: 16
    width: 420

    function handleSubmit() {
        if (!vendalo)
            return
        vendalo.submitConnect(function() {
            if (form.dialog) form.dialog.closeWith(undefined)
            Navigator.toNamed("/splashScreen")
        })
    }

    MarketplaceLogo { size: 32; withName: true; anchors.horizontalCenter: parent.horizontalCenter }
    MyTextField {
        objectName: "vendaloIdField"
        width: form.width - 40
        name: LocalString.tr("vnd_id", LocalString.revision)
        isRequired: true
        keyboardType: "url"
        textInputAction: "next"
        text: form.vendalo ? form.vendalo.connectionIdController : ""
        onTextChanged: {
            if (form.vendalo && form.vendalo.connectionIdController !== text)
                form.vendalo.connectionIdController = text
            form.bareId = form.vendalo ? form.vendalo.bareVendaloId(text) : text
        }
    }
    CustomButtons {
        objectName: "vendaloSubmit"
        label: LocalString.tr("submit", LocalString.revision)
        color: "#0E7CF4"
        anchors.horizontalCenter: parent.horizontalCenter
        onTapped: form.handleSubmit()
    }
}
