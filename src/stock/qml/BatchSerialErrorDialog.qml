import QtQuick
import QtQuick.Controls
import Kiravo

// The titled alert of a failed batch or serial step: the title of its error code, the message, "Retry"
// for connection, time-out and server errors, and "OK". Closes with "retry" or "ok"; a tap outside does
// not close it.
Dialog {
    id: root
    property string code: "API_ERROR"
    property string message: ""
    property string answerValue: ""
    signal answered(string result)

    objectName: "batchSerialErrorDialog"
    modal: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: Overlay.overlay
    title: LocalString.tr(StockUi.errorTitle(code), LocalString.revision)

    function answer(value) {
        answerValue = value
        close()
        answered(value)
    }

    Column {
        spacing: 12
        Text { textFormat: Text.PlainText; objectName: "errorMessage"; text: LocalString.tr(root.message, LocalString.revision); wrapMode: Text.Wrap; width: Math.min(420, (Window.width || 480) * 0.8) }
        Row {
            spacing: 8
            CustomButtons {
                objectName: "retryButton"
                visible: StockUi.errorOffersRetry(root.code)
                label: LocalString.tr("Retry", LocalString.revision)
                onTapped: root.answer("retry")
            }
            CustomButtons { objectName: "okButton"; label: LocalString.tr("OK", LocalString.revision); onTapped: root.answer("ok") }
        }
    }
}
