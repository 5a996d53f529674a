import QtQuick
import QtTest
import Kiravo

Item {
    id: root
    width: 900
    height: 700

    Component { id: errorComp; BatchSerialErrorDialog {} }
    UtilsWidget { id: utils; anchors.fill: parent }
    BatchSelectionDialogLauncher { id: launcher; utils: utils }
    SignalSpy { id: completed; target: BatchSelectionDialogHost; signalName: "dialogCompleted" }
    Component {
        id: dialogComp
        CombinedBatchSerialDialog { width: 800; height: 640 }
    }

    TestCase {
        name: "CombinedBatchSerialDialog"
        when: windowShown

        function findChild(item, name) {
            if (!item)
                return null
            if (item.objectName === name)
                return item
            const kids = item.children || []
            for (let i = 0; i < kids.length; ++i) {
                const hit = findChild(kids[i], name)
                if (hit)
                    return hit
            }
            if (item.contentItem && item.contentItem !== item)
                return findChild(item.contentItem, name)
            return null
        }

        function test_batchThenSerialThenChecklist() {
            let closedWith = null
            const frame = { closeWith: (v) => closedWith = v }
            const dialog = createTemporaryObject(dialogComp, root, { dialog: frame, productId: 9, quantity: 1,
                                                                     allowBatchSelection: true, requiresSerialNumber: true,
                                                                     productName: "Phone" })
            const st = dialog.selection
            compare(findChild(dialog, "dialogTitle").text, "Select Batch & Serial Numbers")
            verify(findChild(dialog, "serialLock").visible)
            compare(findChild(dialog, "selectionHint").text, "Please select a batch")

            st.onBatchSelected({ batchId: 3, batchNumber: "B3" })
            verify(!findChild(dialog, "serialLock").visible)
            compare(findChild(dialog, "selectionHint").text, "Please select 1 serial numbers")
            st.onSerialSelected({ batchId: 3, batchNumber: "B3", serialNumbers: ["S1"] })
            verify(st.canConfirm)
            mouseClick(findChild(dialog, "nextButton"))
            verify(findChild(dialog, "verificationStep").visible)
            compare(findChild(dialog, "dialogTitle").text, "Product Verification")
            compare(st.checks.count, 3)

            mouseClick(findChild(dialog, "verifiedButton"))
            compare(st.isProcessing, false)
            for (const key of ["batch_number_matches", "serial_numbers_match", "product_condition_ok"])
                st.toggleCheck(key)
            verify(st.isVerificationComplete)
            mouseClick(findChild(dialog, "verifiedButton"))
            verify(st.isProcessing)
            tryVerify(() => closedWith !== null, 3000)
            compare(closedWith.batchNumber, "B3")
            compare(closedWith.serialNumbers, ["S1"])
        }

        function test_errorDialogOffersRetryByCode_data() {
            return [{ tag: "network", code: "NETWORK_ERROR", title: "Connection Error", retry: true },
                    { tag: "batch", code: "BATCH_NOT_FOUND", title: "Batch Not Available", retry: false },
                    { tag: "unknown", code: "SOMETHING", title: "Error", retry: false }]
        }
        function test_errorDialogOffersRetryByCode(data) {
            const d = createTemporaryObject(errorComp, root, { code: data.code, message: "m" })
            d.open()
            compare(d.title, data.title)
            compare(findChild(d.contentItem, "retryButton").visible, data.retry)
            d.answer("ok")
            compare(d.answerValue, "ok")
        }

        function test_launcherOpensTheDialogAndAnswers() {
            let shown = null
            const conn = (dialog) => shown = dialog
            utils.opened.connect(conn)
            completed.clear()
            BatchSelectionDialogHost.dialogRequested(41, { productId: 9, variantId: null, quantity: 1,
                                                          allowBatchSelection: false, requiresSerialNumber: true,
                                                          productName: "Phone" })
            tryVerify(() => shown !== null)
            utils.opened.disconnect(conn)
            shown.closeWith({ serialNumbers: ["S1"] })
            tryCompare(completed, "count", 1)
            compare(completed.signalArguments[0][0], 41)
        }

        function test_serialOnlyNeedsNoBatch() {
            const dialog = createTemporaryObject(dialogComp, root, { productId: 9, quantity: 0, requiresSerialNumber: true })
            compare(findChild(dialog, "dialogTitle").text, "Select Serial Numbers")
            verify(!findChild(dialog, "batchPanel").parent.visible)
            verify(!findChild(dialog, "selectionHint").visible)
            verify(dialog.selection.canConfirm)
        }
    }
}
