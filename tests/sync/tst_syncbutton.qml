import QtQuick
import QtQuick.Controls
import QtTest
import Kiravo

// The sync button's failure dialog says what went wrong, not only that something did.
Item {
    id: root
    width: 1366
    height: 768

    ProductSyncButton { id: button; x: 20; y: 20 }

    TestCase {
        name: "SyncFailure"
        when: windowShown

        function failureDialog() {
            for (let i = 0; i < button.data.length; ++i)
                if (button.data[i] && button.data[i].objectName === "syncFailedDialog")
                    return button.data[i]
            return null
        }

        function test_failureShowsTheReason() {
            const dialog = failureDialog()
            verify(dialog)
            // No store database is open here: the run fails before any request and says why.
            mouseClick(button)
            tryVerify(() => dialog.opened, 10000)
            const reason = findChild(dialog.contentItem, "syncFailedMessage")
            verify(reason)
            verify(reason.visible)
            verify(reason.text.length > 0)
            compare(reason.text, dialog.message)
            dialog.close()
            tryVerify(() => !button.state_.isSyncing, 5000)
        }
    }
}
