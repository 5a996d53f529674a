import QtQuick
import QtQuick.Controls
import Kiravo

// The screen lock's password prompt: the signed-in account's password, checked by the system.
// Enter submits, Escape or Cancel gives up (the app stays locked). The typed text is cleared after
// every answer and never kept.
Popup {
    id: root
    objectName: "deviceUnlockDialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(420, (parent ? parent.width : 420) - 40)
    modal: true
    closePolicy: Popup.NoAutoClose
    padding: 24
    visible: DeviceAuth.prompting
    background: Rectangle { radius: 16; color: "#FFFFFF" }
    property bool wrongPassword: false

    Component.onCompleted: DeviceAuth.attachPrompt()
    Component.onDestruction: DeviceAuth.detachPrompt()
    onOpened: { wrongPassword = false; password.text = ""; password.forceActiveFocus() }

    Connections {
        target: DeviceAuth
        function onRejected() { root.wrongPassword = true; password.text = ""; password.forceActiveFocus() }
    }

    function submit() {
        const text = password.text
        password.text = ""
        DeviceAuth.submitPassword(text)
    }

    contentItem: Column {
        spacing: 14
        Text {
            textFormat: Text.PlainText
            width: parent.width
            text: DeviceAuth.reason
            wrapMode: Text.WordWrap
            font.pixelSize: 16; font.weight: Font.DemiBold; color: "#212529"
        }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            text: LocalString.trFill("password_for", DeviceAuth.userName, LocalString.revision)
            font.pixelSize: 13; color: "#6C757D"
        }
        TextField {
            id: password
            objectName: "deviceUnlockPassword"
            width: parent.width
            echoMode: TextInput.Password
            focus: true
            Keys.onReturnPressed: root.submit()
            Keys.onEnterPressed: root.submit()
            Keys.onEscapePressed: DeviceAuth.cancel()
        }
        Text {
            textFormat: Text.PlainText
            objectName: "deviceUnlockError"
            visible: root.wrongPassword
            text: LocalString.tr("incorrect_password", LocalString.revision)
            color: "#DC3545"; font.pixelSize: 13
        }
        Row {
            anchors.right: parent.right
            spacing: 10
            Button { objectName: "deviceUnlockCancel"; text: LocalString.tr("cancel", LocalString.revision); onClicked: DeviceAuth.cancel() }
            Button { objectName: "deviceUnlockSubmit"; text: LocalString.tr("unlock", LocalString.revision); highlighted: true; onClicked: root.submit() }
        }
    }
}
