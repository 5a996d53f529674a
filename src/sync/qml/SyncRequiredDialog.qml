import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// After purchases that changed stock: the inventory should be synced. "Sync Now" runs the pull; its
// "Done" closes this dialog as well. Return is "Sync Now", Escape "Later".
Popup {
    id: root
    objectName: "syncRequiredDialog"
    parent: Overlay.overlay
    modal: true
    DialogKeys.onReturnPressed: syncNow.press()
    DialogKeys.onEscapePressed: root.close()
    width: (parent ? parent.width : 800) * 0.4
    anchors.centerIn: parent
    contentItem: ColumnLayout {
        spacing: 10
        Rectangle {
            Layout.alignment: Qt.AlignHCenter; width: 56; height: 56; radius: 28; color: "#E3F2FD"
            Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: "\u2601"; color: "#1565C0"; font.pixelSize: 26 }
        }
        Text { textFormat: Text.PlainText; Layout.alignment: Qt.AlignHCenter; text: LocalString.tr("sync_required_title", LocalString.revision); font.bold: true; font.pixelSize: 18 }
        Text { textFormat: Text.PlainText; Layout.fillWidth: true; wrapMode: Text.Wrap; horizontalAlignment: Text.AlignHCenter; text: LocalString.tr("sync_required_body", LocalString.revision) }
        RowLayout {
            Layout.fillWidth: true
            Button { objectName: "laterButton"; Layout.fillWidth: true; text: LocalString.tr("sync_later", LocalString.revision); palette.buttonText: "red"; onClicked: root.close() }
            ProductSyncButton { id: syncNow; Layout.fillWidth: true; label: LocalString.tr("sync_now", LocalString.revision); onOkPressed: root.close() }
        }
    }
}
