import QtQuick
import QtQuick.Controls
import Kiravo

// The discount center's confirmation: a title, a message, "Cancel" and the confirm label (red when
// destructive). `answered(true)` only for the confirm button; any other close answers false.
ModalFrame {
    id: root
    DialogKeys.onReturnPressed: confirmButton.clicked()
    DialogKeys.onEscapePressed: root.close()
    objectName: "discountConfirm"
    property string title: ""
    property string message: ""
    property string confirmLabel: "OK"
    property bool destructive: false
    property bool confirmed: false
    signal answered(bool yes)

    dismissable: true
    dimColor: "#52000000"
    width: Math.min(windowWidth - 40, 420)
    height: column.implicitHeight + 40
    x: (windowWidth - width) / 2
    y: (windowHeight - height) / 2
    background: Rectangle { radius: 12; color: "white" }
    onOpened: { confirmed = false; confirmButton.forceActiveFocus() }
    onClosed: answered(confirmed)

    contentItem: Item {
        Column {
            id: column
            x: 20; y: 20
            width: parent.width - 40
            spacing: 14
            Text { textFormat: Text.PlainText; objectName: "discountConfirmTitle"; text: root.title; font.pixelSize: 18; font.bold: true; color: "#212529" }
            Text { textFormat: Text.PlainText; objectName: "discountConfirmMessage"; width: parent.width; text: root.message; wrapMode: Text.Wrap
                   font.pixelSize: 14; color: "#212529" }
            Row {
                anchors.right: parent.right
                spacing: 8
                Button { objectName: "discountConfirmCancel"; text: LocalString.tr("Cancel", LocalString.revision); flat: true; onClicked: root.close() }
                Button {
                    id: confirmButton
                    objectName: "discountConfirmYes"
                    text: root.confirmLabel
                    flat: true
                    palette.buttonText: root.destructive ? "#E53935" : "#0E7CF4"
                    contentItem: Text { textFormat: Text.PlainText; text: confirmButton.text; font.bold: true; color: root.destructive ? "#E53935" : "#0E7CF4"
                                        horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter }
                    Keys.onReturnPressed: clicked()
                    onClicked: { root.confirmed = true; root.close() }
                }
            }
        }
    }
}
