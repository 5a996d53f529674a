import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// Modal: a tap outside does not close it and Escape is refused; only "Login" leaves it.
Popup {
    id: dialog
    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    closePolicy: Popup.NoAutoClose
    padding: 24
    width: 360
    visible: SessionExpiry.dialogOpen

    background: Rectangle { radius: 12; color: "#FFFFFF" }

    contentItem: ColumnLayout {
        spacing: 16
        Text {
            textFormat: Text.PlainText
            text: "Session Expired"
            font.pixelSize: 18
            font.bold: true
            color: "#212529"
        }
        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: "Your session has expired. Please login again."
            wrapMode: Text.WordWrap
            font.pixelSize: 14
            color: "#212529"
        }
        Button {
            objectName: "sessionExpiredLogin"
            Layout.alignment: Qt.AlignRight
            text: "Login"
            onClicked: SessionExpiry.login()
        }
    }
}
