import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The sync status as a dialog: the title with the way to the full page, the shared content (compact) and
// "Close". Reads its lists when it opens and again after each action.
Popup {
    id: root
    DialogKeys.onReturnPressed: root.close()
    DialogKeys.onEscapePressed: root.close()
    objectName: "syncStatusSheet"
    property var controller: Registry.get("SyncStatusController")
    property var pendingOperations: []
    property var failedOperations: []
    property bool loading: true
    parent: Overlay.overlay
    modal: true
    width: 380
    height: Math.max(320, Math.min(440, (parent ? parent.height : 640) / 2))
    anchors.centerIn: parent

    function loadLists() {
        loading = true
        const lists = controller ? controller.loadOperations() : ({ pending: [], failed: [] })
        pendingOperations = lists.pending
        failedOperations = lists.failed
        if (controller)
            controller.refreshSyncStatus()
        loading = false
    }
    onOpened: loadLists()

    contentItem: ColumnLayout {
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            Text { textFormat: Text.PlainText; text: LocalString.tr("sync_status_title", LocalString.revision); font.bold: true; font.pixelSize: 18; Layout.fillWidth: true }
            // The same content on its own page ("/syncStatus").
            Button {
                objectName: "openSyncStatusPage"
                flat: true
                text: LocalString.tr("open_full_page", LocalString.revision)
                onClicked: { root.close(); Navigator.toNamed("/syncStatus") }
            }
        }
        Spinner { visible: root.loading; Layout.alignment: Qt.AlignHCenter }
        ScrollView {
            visible: !root.loading
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            SyncStatusContent {
                width: root.availableWidth
                pendingOperations: root.pendingOperations
                failedOperations: root.failedOperations
                controller: root.controller
                compact: true
                onRefreshRequested: root.loadLists()
            }
        }
        Button { objectName: "closeSheet"; Layout.alignment: Qt.AlignRight; flat: true; text: LocalString.tr("close", LocalString.revision); onClicked: root.close() }
    }
}
