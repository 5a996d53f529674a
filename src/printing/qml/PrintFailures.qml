import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The print jobs that failed, one row per printer with its message, Retry and Dismiss. Hidden when
// nothing failed.
Frame {
    id: bar
    objectName: "printFailures"
    property var dispatcher: Registry.get("PaperSizePrintController")
    readonly property var failures: dispatcher ? dispatcher.failedPrints : null
    visible: !!failures && failures.count > 0
    padding: 8
    background: Rectangle { color: "#fdecea"; border.color: "#e57373"; radius: 6 }

    ColumnLayout {
        anchors.fill: parent
        spacing: 4
        Repeater {
            model: bar.failures
            delegate: RowLayout {
                id: failure
                required property var record
                required property int index
                Layout.fillWidth: true
                spacing: 8
                Label {
                    textFormat: Text.PlainText
                    objectName: "failedPrinter" + index
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: LocalString.trFill("printing_failed_on", failure.record.printer, LocalString.revision) + ": " + failure.record.message
                }
                Button {
                    objectName: "retryPrint" + index
                    text: LocalString.tr("retry", LocalString.revision)
                    onClicked: bar.dispatcher.retryFailed(index)
                }
                Button {
                    objectName: "dismissPrint" + index
                    text: LocalString.tr("dismiss", LocalString.revision)
                    flat: true
                    onClicked: bar.dispatcher.dismissFailed(index)
                }
            }
        }
    }
}
