import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The body shared by the sync sheet and the sync screen: the three tiles, "Sync Pending" and "Retry
// Failed", and the lists of pending and failed operations. The tiles follow the controller's live
// counts; the button labels count the lists given.
ColumnLayout {
    id: root
    property var pendingOperations: []
    property var failedOperations: []
    property var controller: null
    property bool compact: true
    signal refreshRequested()
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    // "Edit" of a failed product creation: the product editor in a dialog over this view, on the queued
    // payload (read as a JSON object, {} when none); a payload that cannot be read is reported instead.
    function editFailedProduct(operation) {
        let payload
        try {
            const raw = operation.payload
            payload = raw === undefined || raw === null || raw === "" ? {} : (typeof raw === "string" ? JSON.parse(raw) : raw)
            if (payload === null || typeof payload !== "object" || Array.isArray(payload))
                throw new Error(t("sync_payload_not_object"))
        } catch (e) {
            banner.show(t("Error"), t("Could not open product for editing: ") + (e && e.message ? e.message : String(e)), false)
            return
        }
        productEditorDialog.editorArgs = { syncPayload: JSON.stringify(payload), pendingOperationId: operation.id }
        productEditorDialog.open()
    }
    // "Send" of a row in doubt: queued again and the lists read again, which remakes the rows, this one's
    // too; so it runs here, not in the row.
    function sendAgain(id) {
        if (root.controller && root.controller.sendAgain(id)) {
            root.refreshRequested()
            banner.show(t("Queued"), t("It is sent again with the next sync."), true)
        }
    }
    readonly property bool processing: controller ? controller.isProcessing : false
    spacing: compact ? 8 : 12

    Connections {
        target: root.controller
        function onActionFinished() { root.refreshRequested() }
        function onNotificationRequested(title, message, success) { banner.show(title, message, success) }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        SyncSummaryCard { Layout.fillWidth: true; compact: root.compact; label: LocalString.tr("pai_st_pending", LocalString.revision); tint: "orange"; icon: "\u23F1"; count: root.controller ? root.controller.pendingCount : 0 }
        SyncSummaryCard { Layout.fillWidth: true; compact: root.compact; label: LocalString.tr("pai_st_failed", LocalString.revision); tint: "red"; icon: "\u26A0"; count: root.controller ? root.controller.failedCount : 0 }
        SyncSummaryCard {
            Layout.fillWidth: true; compact: root.compact; label: LocalString.tr("mpt_status", LocalString.revision); count: 0
            tint: root.processing ? "#1E88E5" : "#2E7D32"; icon: root.processing ? "\u21BB" : "\u2714"
            caption: root.processing ? LocalString.tr("sync_syncing", LocalString.revision) : LocalString.tr("promo_status_idle", LocalString.revision)
        }
    }

    Button {
        objectName: "syncPendingButton"
        Layout.fillWidth: true
        visible: root.pendingOperations.length > 0
        enabled: !root.processing
        text: root.processing ? LocalString.tr("sync_syncing", LocalString.revision) : (LocalString.tr("sync_sync_pending", LocalString.revision) + " (") + root.pendingOperations.length + ")"
        palette.button: "orange"; palette.buttonText: "white"
        onClicked: root.controller.startProcessPendingSync()
    }
    Button {
        objectName: "retryFailedButton"
        Layout.fillWidth: true
        visible: root.failedOperations.length > 0
        enabled: !root.processing
        text: (LocalString.tr("sync_retry_failed", LocalString.revision) + " (") + root.failedOperations.length + ")"
        onClicked: root.controller.startRetryFailedSync()
    }

    Text { textFormat: Text.PlainText; visible: root.pendingOperations.length > 0; text: LocalString.tr("sync_pending_operations", LocalString.revision); font.bold: true }
    Repeater {
        model: root.pendingOperations
        delegate: SyncOperationTile { Layout.fillWidth: true; compact: root.compact; operation: modelData }
    }
    Text { textFormat: Text.PlainText; visible: root.failedOperations.length > 0; text: LocalString.tr("sync_failed_operations", LocalString.revision); color: "#8B0000"; font.bold: true }
    Repeater {
        model: root.failedOperations
        delegate: SyncOperationTile {
            Layout.fillWidth: true; compact: root.compact; operation: modelData; isFailed: true
            canEdit: modelData.canEdit; canDelete: true
            onEditClicked: root.editFailedProduct(modelData)
            onDeleteClicked: { confirm.operationId = modelData.id; confirm.open() }
            onSendAgainClicked: root.sendAgain(modelData.id)
        }
    }
    ColumnLayout {
        objectName: "allSynced"
        visible: root.pendingOperations.length === 0 && root.failedOperations.length === 0
        Layout.alignment: Qt.AlignHCenter
        Text { textFormat: Text.PlainText; Layout.alignment: Qt.AlignHCenter; text: "\u2601"; color: "grey"; font.pixelSize: 40 }
        Text { textFormat: Text.PlainText; Layout.alignment: Qt.AlignHCenter; text: LocalString.tr("sync_all_synced", LocalString.revision); font.bold: true }
        Text { textFormat: Text.PlainText; Layout.alignment: Qt.AlignHCenter; text: LocalString.tr("sync_no_pending_or_failed_operations", LocalString.revision); color: "grey" }
    }

    Dialog {
        id: confirm
        DialogKeys.onReturnPressed: confirm.accept()
        DialogKeys.onEscapePressed: confirm.reject()
        objectName: "deleteConfirm"
        property var operationId: null
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        // Widths of its own, from the window's: sized by its parts, the button row's width and the dialog's
        // fed each other (a binding loop each time the language changed).
        width: Math.min(380, (parent ? parent.width : 380) - 32)
        title: LocalString.tr("sync_delete_failed_operation", LocalString.revision)
        Label {
            textFormat: Text.PlainText
            width: Math.min(320, (confirm.parent ? confirm.parent.width : 380) - 80); wrapMode: Text.Wrap
            text: LocalString.tr("sync_this_will_remove_the_conflicted", LocalString.revision)
        }
        footer: DialogButtonBox {
            Button { text: LocalString.tr("canc", LocalString.revision); DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
            Button { text: LocalString.tr("del", LocalString.revision); palette.buttonText: "red"; DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
        }
        onAccepted: {
            if (root.controller && root.controller.deleteFailedOperation(operationId)) {
                root.refreshRequested()
                banner.show(t("Removed"), t("Failed operation removed from sync queue."), true)
            }
        }
    }

    // The product editor over the view, 40 % of the window wide and 95 % high; closing it reloads the lists.
    Popup {
        id: productEditorDialog
        objectName: "failedProductEditorDialog"
        DialogFocus.firstField: true
        property var editorArgs: null
        parent: Overlay.overlay
        x: 0; y: 0
        width: parent ? parent.width : 1000
        height: parent ? parent.height : 800
        modal: true
        padding: 0
        closePolicy: Popup.NoAutoClose
        background: Item {}
        contentItem: Loader {
            active: productEditorDialog.visible
            sourceComponent: ProductEditorScreen {
                embedded: true
                embeddedArgs: productEditorDialog.editorArgs
                panelWidthShare: 0.40
                onFinished: productEditorDialog.close()
            }
        }
        onClosed: root.refreshRequested()
    }

    Popup {
        id: banner
        objectName: "syncBanner"
        property string title
        property string message
        property bool success: true
        function show(t, m, s) { title = t; message = m; success = s; open(); hideTimer.restart() }
        parent: Overlay.overlay
        x: parent ? (parent.width - width) / 2 : 0
        y: parent ? parent.height - height - 24 : 0
        background: Rectangle { radius: 8; color: banner.success ? "#C8E6C9" : "#FFCDD2" }
        contentItem: Column {
            Text { textFormat: Text.PlainText; text: banner.title; font.bold: true }
            Text { textFormat: Text.PlainText; text: banner.message }
        }
        Timer { id: hideTimer; interval: 3000; onTriggered: banner.close() }
    }
}
