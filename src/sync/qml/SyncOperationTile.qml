import QtQuick
import QtQuick.Controls
import Kiravo
import QtQuick.Layouts

// One queued operation: its type, entity group and creation time, the last error, and for failed ones
// the Edit (product creations) and Delete actions; a retry chip once it has failed for a passing reason.
Rectangle {
    id: root
    property var operation: ({})
    property bool isFailed: false
    property bool compact: true
    property bool canEdit: false
    property bool canDelete: false
    signal editClicked()
    signal deleteClicked()
    signal sendAgainClicked()
    // a creation the push could not find or rule out on the server
    readonly property bool inDoubt: isFailed && (operation.errorMessage || "").indexOf("In doubt") === 0
    radius: 8
    color: "white"
    border.color: "#E5E7EB"
    implicitHeight: row.implicitHeight + (compact ? 12 : 18)
    RowLayout {
        id: row
        anchors { fill: parent; margins: compact ? 6 : 9 }
        spacing: 8
        Rectangle {
            width: compact ? 30 : 38; height: width; radius: width / 2
            color: root.isFailed ? "#FDECEC" : "#FFF3E0"
            Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: root.isFailed ? "!" : "\u23F1"; color: root.isFailed ? "red" : "orange" }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text { textFormat: Text.PlainText; objectName: "operationTitle"; text: root.operation.title || ""; font.weight: Font.Medium; font.pixelSize: compact ? 13 : 15 }
            Text {
                textFormat: Text.PlainText
                text: (root.operation.entityLabel || "") + " \u2022 " + (root.operation.createdText || "")
                color: "#6B7280"; font.pixelSize: compact ? 11 : 13
            }
            Text {
                textFormat: Text.PlainText
                objectName: "operationError"
                visible: (root.operation.errorMessage || "") !== ""
                Layout.fillWidth: true
                text: root.operation.errorText || root.operation.errorMessage || ""
                color: "#8B0000"; maximumLineCount: 2; elide: Text.ElideRight; wrapMode: Text.Wrap
                font.pixelSize: compact ? 11 : 13
            }
        }
        Button {
            objectName: "editButton"; visible: root.canEdit; flat: true; text: LocalString.tr("edit", LocalString.revision)
            palette.buttonText: "#00008B"; onClicked: root.editClicked()
        }
        Button {
            objectName: "sendAgainButton"; visible: root.inDoubt; flat: true; text: LocalString.tr("sync_not_on_the_server_send", LocalString.revision)
            palette.buttonText: "#00008B"; onClicked: root.sendAgainClicked()
        }
        Button {
            objectName: "deleteButton"; visible: root.canDelete; flat: true; text: LocalString.tr("del", LocalString.revision)
            palette.buttonText: "#8B0000"; onClicked: root.deleteClicked()
        }
        Rectangle {
            objectName: "retryChip"
            visible: (root.operation.retryCount || 0) > 0
            radius: 10; color: "#FFF8E1"
            implicitWidth: chip.implicitWidth + 12; implicitHeight: chip.implicitHeight + 6
            Text { textFormat: Text.PlainText; id: chip; anchors.centerIn: parent; text: (LocalString.tr("retry", LocalString.revision) + " ") + (root.operation.retryCount || 0); font.pixelSize: 11 }
        }
    }
}
