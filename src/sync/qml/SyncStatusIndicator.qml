import QtQuick
import QtQuick.Layouts
import Kiravo

// The one-line sync badge of the product list: pull state dot and age, pending and failed pills.
// Tapping it opens the sync sheet while there is something to show and no push runs.
Item {
    id: root
    objectName: "syncStatusIndicator"
    property var controller: Registry.get("SyncStatusController")
    readonly property var status: controller ? controller.syncStatus : ({})
    readonly property bool hasStatus: status && Object.keys(status).length > 0
    readonly property bool processing: controller ? controller.isProcessing : false
    readonly property int pending: controller ? controller.pendingCount : 0
    readonly property int failed: controller ? controller.failedCount : 0
    readonly property bool tappable: (pending >= 1 || failed >= 1) && !processing
    readonly property color dotColor: !hasStatus ? "red"
        : (status.isSyncing === true || processing) ? "orange"
        : status.syncNeeded === true ? "red" : "green"
    implicitWidth: controller && controller.isLoading ? 12 : row.implicitWidth
    implicitHeight: Math.max(12, row.implicitHeight)

    Spinner { visible: root.controller && root.controller.isLoading; width: 12; height: 12; strokeWidth: 2 }
    RowLayout {
        id: row
        visible: !(root.controller && root.controller.isLoading)
        spacing: 6
        Spinner { visible: root.processing; width: 10; height: 10; strokeWidth: 2 }
        Rectangle { objectName: "syncDot"; visible: !root.processing; width: 8; height: 8; radius: 4; color: root.dotColor }
        Text {
            textFormat: Text.PlainText
            objectName: "syncAge"
            visible: !root.hasStatus || (root.status.lastSyncFormatted !== undefined && root.status.lastSyncFormatted !== null)
            text: root.hasStatus ? String(root.status.lastSyncFormatted) : LocalString.tr("sync_never", LocalString.revision)
            color: "blue"; font.pixelSize: 12
        }
        Rectangle {
            objectName: "pendingPill"
            visible: root.hasStatus && root.pending > 0
            radius: 8; color: "#E65100"
            implicitWidth: pendingText.implicitWidth + 10; implicitHeight: pendingText.implicitHeight + 4
            Text { textFormat: Text.PlainText; id: pendingText; anchors.centerIn: parent; color: "white"; font.pixelSize: 11; text: root.pending + (" " + LocalString.tr("sync_pending", LocalString.revision)) }
        }
        Rectangle {
            objectName: "failedPill"
            visible: root.hasStatus && root.failed > 0
            radius: 8; color: "#B71C1C"
            implicitWidth: failedText.implicitWidth + 10; implicitHeight: failedText.implicitHeight + 4
            Text { textFormat: Text.PlainText; id: failedText; anchors.centerIn: parent; color: "white"; font.pixelSize: 11; text: root.failed + (" " + LocalString.tr("failed", LocalString.revision)) }
        }
    }
    MouseArea {
        anchors.fill: parent
        enabled: root.tappable
        onClicked: root.controller.showSyncStatusDialog()
    }
    SyncStatusSheet { id: sheet; controller: root.controller }
    // The controller's request opens the sheet (a tap here, or any other caller).
    Connections {
        target: root.controller
        ignoreUnknownSignals: true
        function onSheetRequested() { sheet.open() }
    }
}
