import QtQuick
import QtQuick.Controls
import QtTest
import Kiravo

// The sync body with failed and pending rows, its delete question opened and answered, the lists emptied
// again: no binding loop or other warning on the way (the whole-app walk fails on any).
Item {
    id: root
    width: 1366
    height: 768

    SyncStatusContent {
        id: content
        width: 600
        compact: false
    }

    SyncStatusSheet { id: sheet }

    TestCase {
        name: "SyncStatusContent"
        when: windowShown

        function test_theSheetWithRows() {
            failOnWarning(/./)
            sheet.open()
            tryVerify(() => sheet.opened, 5000)
            sheet.failedOperations = [{ id: 7, operationType: "CREATE", entityType: "product", createdAt: "2027-01-01 10:00:00",
                                        errorMessage: "In doubt: HTTP 0: Connection error", canEdit: true, retryCount: 5 }]
            sheet.pendingOperations = [{ id: 8, operationType: "UPDATE", entityType: "product", createdAt: "2027-01-01 10:01:00" }]
            wait(50)
            sheet.failedOperations = []
            sheet.pendingOperations = []
            wait(50)
            sheet.close()
            tryVerify(() => !sheet.visible, 5000)
        }

        function confirmDialog() {
            for (let i = 0; i < content.data.length; ++i)
                if (content.data[i] && content.data[i].objectName === "deleteConfirm")
                    return content.data[i]
            return null
        }

        function test_rowsAndTheDeleteQuestion() {
            failOnWarning(/./)
            const op = { id: 7, operationType: "CREATE", entityType: "product", createdAt: "2027-01-01 10:00:00",
                         errorMessage: "HTTP 500: Server error", canEdit: false, retryCount: 5 }
            content.failedOperations = [op]
            content.pendingOperations = [{ id: 8, operationType: "UPDATE", entityType: "product", createdAt: "2027-01-01 10:01:00" }]
            wait(0)
            const dialog = confirmDialog()
            verify(dialog)
            dialog.operationId = 7
            dialog.open()
            tryVerify(() => dialog.opened, 5000)
            dialog.reject()
            tryVerify(() => !dialog.visible, 5000)
            content.failedOperations = []
            content.pendingOperations = []
            tryVerify(() => findChild(content, "allSynced").visible, 5000)
        }
    }
}
