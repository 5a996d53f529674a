import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// "Sync Inventory": runs the whole inventory pull behind the progress dialog; a failed run offers
// "Retry".
Rectangle {
    id: root
    objectName: "productSyncButton"
    property string label: LocalString.tr("sync_inventory", LocalString.revision)
    signal okPressed()
    readonly property alias state_: runner
    radius: 8
    color: "#0E7CF4"
    implicitWidth: row.implicitWidth + 20
    implicitHeight: 36
    ToolTip.visible: area.containsMouse
    ToolTip.text: runner.tooltip

    // A press from the keys: the same as a tap, refused while a run is on.
    function press() { if (!runner.isSyncing) runner.tap() }
    ProductSyncButtonState {
        id: runner
        onOpenProgressRequested: (progress) => { dialog.progress = progress; dialog.open() }
        onCloseProgressRequested: dialog.close()
        onFailureRequested: (message) => { failure.message = message; failure.open() }
    }
    RowLayout {
        id: row
        anchors.centerIn: parent
        spacing: 6
        Spinner { visible: runner.isSyncing; width: 16; height: 16; strokeWidth: 2; color: "white" }
        Text { textFormat: Text.PlainText; visible: !runner.isSyncing; text: "\u21BB"; color: "white" }
        Text { textFormat: Text.PlainText; visible: !runner.isSyncing; text: root.label; color: "white"; font.bold: true }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        enabled: !runner.isSyncing
        onClicked: root.press()
    }
    SyncProgressDialog { id: dialog; onOkPressed: root.okPressed() }
    Dialog {
        id: failure
        objectName: "syncFailedDialog"
        DialogKeys.onReturnPressed: retry.clicked()
        DialogKeys.onEscapePressed: failure.close()
        property string message: ""
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: 420
        contentItem: ColumnLayout {
            Text { textFormat: Text.PlainText; Layout.alignment: Qt.AlignHCenter; text: "\u26A0"; color: "red"; font.pixelSize: 32 }
            Text { textFormat: Text.PlainText; Layout.alignment: Qt.AlignHCenter; text: LocalString.tr("sync_failed", LocalString.revision); font.bold: true; font.pixelSize: 18 }
            Text { textFormat: Text.PlainText; Layout.fillWidth: true; wrapMode: Text.Wrap; horizontalAlignment: Text.AlignHCenter; text: LocalString.tr("sync_unable_to_sync_data_please", LocalString.revision) }
            // What the server or the run said went wrong.
            Text { textFormat: Text.PlainText; objectName: "syncFailedMessage"; Layout.fillWidth: true; wrapMode: Text.Wrap; horizontalAlignment: Text.AlignHCenter
                   visible: failure.message.length > 0; text: failure.message; color: "#C62828" }
            RowLayout {
                Layout.fillWidth: true
                Button { Layout.fillWidth: true; text: LocalString.tr("close", LocalString.revision); onClicked: failure.close() }
                Button {
                    id: retry
                    objectName: "retryButton"; Layout.fillWidth: true; text: "\u21BB " + LocalString.tr("retry", LocalString.revision)
                    palette.button: "red"; palette.buttonText: "white"
                    onClicked: { failure.close(); retryWhenIdle.start() }
                }
            }
        }
    }
    // "Retry" starts a new run once the failed one has cleared its flag.
    Timer { id: retryWhenIdle; interval: 50; repeat: true; onTriggered: if (!runner.isSyncing) { stop(); runner.tap() } }
}
