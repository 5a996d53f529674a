import QtQuick
import QtQuick.Controls
import Kiravo

// The admin PIN prompt. showAdminPinValidationDialog(title) returns a Promise of true (the right PIN was
// entered), false, or undefined (closed with its close control); callers go on only with true.
//
//   if (AdminPinHelper.shouldRequireAdminPinForAction())
//       pinPrompt.showAdminPinValidationDialog().then(ok => { if (ok === true) doIt() })
Item {
    id: root
    UtilsWidget { id: dialogs }

    function showAdminPinValidationDialog(title) {
        const host = Overlay.overlay
        return dialogs.showWebDialog(entry, {
            title: title !== undefined && title !== null && title !== "" ? title : "Enter PIN",
            width: host ? host.width * 0.3 : 320,
            height: host ? host.height * 0.3 : 240
        }).then(value => value === true ? true : (value === false ? false : undefined))
    }

    Component {
        id: entry
        Item {
            id: pinEntry
            objectName: "adminPinEntry"
            property var dialog: null
            property string error: ""
            implicitHeight: column.implicitHeight
            Column {
                id: column
                anchors.centerIn: parent
                spacing: 10
                TextField {
                    id: field
                    objectName: "adminPinField"
                    width: 180
                    horizontalAlignment: TextInput.AlignHCenter
                    echoMode: TextInput.Password
                    maximumLength: 4
                    inputMethodHints: Qt.ImhDigitsOnly
                    validator: RegularExpressionValidator { regularExpression: /[0-9]{0,4}/ }
                    focus: true
                    placeholderText: "••••"
                    onTextChanged: {
                        if (text.length === 0)
                            return
                        pinEntry.error = ""
                        if (text.length < 4)
                            return
                        if (AdminPinHelper.validatePin(text)) {
                            if (pinEntry.dialog)
                                pinEntry.dialog.closeWith(true)
                        } else {
                            pinEntry.error = "Wrong PIN"
                            text = ""
                        }
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "adminPinError"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: pinEntry.error !== ""
                    text: pinEntry.error
                    color: "#E53935"
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                }
            }
        }
    }
}
