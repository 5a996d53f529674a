import QtQuick
import QtQuick.Layouts
import Kiravo

// One entry of a customer's due ledger: received amounts (negative) in green, the others in red.
Rectangle {
    id: root
    objectName: "ledgerRow"
    required property var modelData
    property string date: ""
    readonly property real amount: Number(modelData.amount) || 0
    readonly property bool received: amount < 0
    signal opened(var entry)
    signal deleteRequested(var entry)

    function detail() {
        const m = modelData
        if (m.billNo !== undefined && m.billNo !== null)
            return m.billNo
        const note = m.note === undefined || m.note === null ? "" : String(m.note)
        return note.trim() !== "" ? note : ""
    }

    implicitHeight: 66
    color: "white"
    TapHandler { onTapped: root.opened(root.modelData) }
    RowLayout {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 10
        Rectangle {
            width: 50; height: 50; radius: 10
            color: root.received ? "#E8F5E9" : "#FFEBEE"
            Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: root.received ? "↘" : "↖"; font.pixelSize: 20; color: root.received ? "#2E7D32" : "#C62828" }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text { textFormat: Text.PlainText; text: LocalString.tr("contacts_txn_id_n", LocalString.revision).arg(root.modelData.id); font.bold: true; font.pixelSize: 13 }
            Text { textFormat: Text.PlainText; objectName: "ledgerDetail"; visible: text !== ""; text: root.detail(); font.pixelSize: 11; color: "#495057" }
            Text { textFormat: Text.PlainText; text: DateTimeUtils.formattedDateInEnglish(root.date); font.pixelSize: 10; color: "#868E96" }
        }
        ColumnLayout {
            Text {
                textFormat: Text.PlainText
                objectName: "ledgerAmount"
                Layout.alignment: Qt.AlignRight
                text: (root.received ? "" : "-") + " ₹ " + Utils.twoDecimals(Math.abs(root.amount))
                color: root.received ? "#2E7D32" : "#C62828"
                font.bold: true
            }
            Row {
                Layout.alignment: Qt.AlignRight
                spacing: 6
                Text { textFormat: Text.PlainText; objectName: "ledgerEdit"; text: "✎"; color: "#0E7CF4"; font.pixelSize: 16
                       TapHandler { onTapped: root.opened(root.modelData) } }
                Text { textFormat: Text.PlainText; objectName: "ledgerDelete"; text: "✖"; color: "#D32F2F"; font.pixelSize: 16
                       TapHandler { onTapped: root.deleteRequested(root.modelData) } }
            }
        }
    }
    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: "#F1F3F5" }
}
