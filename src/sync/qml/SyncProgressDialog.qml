import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The progress of an inventory pull. Neither the barrier nor the back action closes it: a running pull
// offers "Cancel" (the run stops at once and keeps the catalogue it had), a successful run "Done", a
// failed one "Close".
Popup {
    id: root
    objectName: "syncProgressDialog"
    property var progress: null
    signal okPressed()
    parent: Overlay.overlay
    modal: true
    closePolicy: Popup.NoAutoClose
    // Return: Done or Close once the run ended; Escape: Cancel while it runs, else the same.
    DialogKeys.onReturnPressed: root.finish()
    DialogKeys.onEscapePressed: { if (root.progress && !root.succeeded && !root.failed) { root.progress.cancel(); root.close() } else root.finish() }
    function finish() {
        if (root.succeeded) { root.close(); root.okPressed() }
        else if (root.failed) root.close()
    }
    width: (parent ? parent.width : 800) * 0.4
    height: Math.max(260, (parent ? parent.height : 600) * 0.4)
    anchors.centerIn: parent
    readonly property bool failed: progress ? progress.failed : false
    readonly property bool succeeded: progress ? progress.succeeded : false

    contentItem: ColumnLayout {
        spacing: 10
        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            visible: root.succeeded || root.failed
            width: 56; height: 56; radius: 28
            color: root.succeeded ? "#E8F5E9" : "#FFEBEE"
            Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: root.succeeded ? "\u2714" : "\u2716"; color: root.succeeded ? "green" : "red"; font.pixelSize: 26 }
        }
        Spinner { Layout.alignment: Qt.AlignHCenter; visible: !root.succeeded && !root.failed; width: 48; height: 48 }
        Text { textFormat: Text.PlainText; objectName: "progressTitle"; Layout.fillWidth: true; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap; text: root.progress ? root.progress.title : ""; font.bold: true; font.pixelSize: 18 }
        Text {
            textFormat: Text.PlainText
            objectName: "progressError"; visible: root.failed; Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap; color: "red"
            text: root.progress ? root.progress.errorMessage : ""
        }
        Text { textFormat: Text.PlainText; objectName: "progressBatch"; visible: !root.failed; Layout.fillWidth: true; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap; text: root.progress ? root.progress.batchText : "" }
        ProgressBar {
            visible: !root.failed && root.progress && root.progress.totalBatches > 0
            Layout.fillWidth: true; implicitHeight: 6; from: 0; to: 1
            value: root.progress ? root.progress.fraction : 0
        }
        Text { textFormat: Text.PlainText; objectName: "progressDetail"; visible: !root.failed; Layout.fillWidth: true; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap; text: root.progress ? root.progress.detailText : "" }
        Button {
            objectName: "doneButton"; visible: root.succeeded; Layout.fillWidth: true; text: LocalString.tr("done", LocalString.revision)
            palette.button: "green"; palette.buttonText: "white"
            onClicked: root.finish()
        }
        Button {
            objectName: "cancelSync"; visible: !root.succeeded && !root.failed && root.progress !== null
            Layout.fillWidth: true; text: LocalString.tr("cancel", LocalString.revision)
            onClicked: { if (root.progress) root.progress.cancel(); root.close() }
        }
        Button { objectName: "closeFailed"; visible: root.failed; Layout.fillWidth: true; text: LocalString.tr("close", LocalString.revision); onClicked: root.close() }
    }
}
