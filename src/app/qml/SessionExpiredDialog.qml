import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// Modal: a tap outside does not close it and Escape is refused; only "Login" leaves it.
Popup {
    id: dialog
    DialogKeys.onReturnPressed: SessionExpiry.login()
    DialogKeys.onEscapePressed: {} // refused: only "Login" leaves it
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
            text: LocalString.tr("app_session_expired", LocalString.revision)
            font.pixelSize: 18
            font.bold: true
            color: "#212529"
        }
        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: LocalString.tr("app_your_session_has_expired_please", LocalString.revision)
            wrapMode: Text.WordWrap
            font.pixelSize: 14
            color: "#212529"
        }
        Button {
            objectName: "sessionExpiredLogin"
            Layout.alignment: Qt.AlignRight
            text: LocalString.tr("app_login", LocalString.revision)
            onClicked: SessionExpiry.login()
        }
    }
}
