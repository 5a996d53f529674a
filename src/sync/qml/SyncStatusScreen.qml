import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The page of "/syncStatus": the sync content at the larger size, with a refresh button and
// pull-to-refresh.
Rectangle {
    id: root
    objectName: "syncStatusScreen"
    color: "white"
    property var controller: Registry.get("SyncStatusController")
    property var pendingOperations: []
    property var failedOperations: []
    property bool loading: true

    function loadData() {
        loading = true
        const lists = controller ? controller.loadOperations() : ({ pending: [], failed: [] })
        pendingOperations = lists.pending
        failedOperations = lists.failed
        if (controller)
            controller.refreshSyncStatus()
        loading = false
    }
    Component.onCompleted: loadData()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 12
            Text { textFormat: Text.PlainText; text: LocalString.tr("sync_status_title", LocalString.revision); font.pixelSize: 20; font.bold: true; color: "#111827"; Layout.fillWidth: true }
            Button { objectName: "refreshButton"; text: "\u21BB"; enabled: !root.loading; onClicked: root.loadData() }
        }
        Spinner { visible: root.loading; Layout.alignment: Qt.AlignCenter }
        Flickable {
            id: flick
            visible: !root.loading
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: content.implicitHeight + 24
            clip: true
            onDragEnded: if (contentY < -60) root.loadData()
            SyncStatusContent {
                id: content
                x: 12; y: 12
                width: flick.width - 24
                pendingOperations: root.pendingOperations
                failedOperations: root.failedOperations
                controller: root.controller
                compact: false
                onRefreshRequested: root.loadData()
            }
        }
    }
}
