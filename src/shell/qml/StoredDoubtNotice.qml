import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// What became of the sale or ticket an earlier run left in flight, on the first screen after the start:
// it stays until the cashier reads it and presses OK.
Popup {
    id: dialog
    DialogKeys.onReturnPressed: okButton.clicked()
    DialogKeys.onEscapePressed: okButton.clicked()
    objectName: "storedDoubtNotice"
    property var submission: Registry.get("OrderSubmission")
    readonly property string notice: submission ? submission.storedDoubtNotice : ""

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    closePolicy: Popup.NoAutoClose
    padding: 24
    width: Math.min(440, parent ? parent.width - 32 : 440)
    visible: notice !== ""
    onOpened: okButton.forceActiveFocus()

    background: Rectangle { radius: 12; color: "#FFFFFF" }

    contentItem: ColumnLayout {
        spacing: 16
        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            objectName: "storedDoubtNoticeTitle"
            text: LocalString.tr("order_doubt_title", LocalString.revision)
            wrapMode: Text.WordWrap
            font.pixelSize: 18
            font.bold: true
            color: "#212529"
        }
        Text {
            objectName: "storedDoubtNoticeText"
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: dialog.notice
            wrapMode: Text.WordWrap
            font.pixelSize: 14
            color: "#212529"
        }
        Button {
            id: okButton
            objectName: "storedDoubtNoticeOk"
            Layout.alignment: Qt.AlignRight
            text: LocalString.tr("ok", LocalString.revision)
            onClicked: dialog.submission.dismissStoredDoubtNotice()
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
        }
    }
}
