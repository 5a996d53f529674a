import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// "Select Other Charges": the store's enabled charges as cards to pick, added to the sale together.
Dialog {
    id: chargesDialog
    DialogKeys.onReturnPressed: if (chargesDialog.vm.addSelectedCharges()) chargesDialog.close()
    DialogKeys.onEscapePressed: chargesDialog.close()
    // The checkout panel engine whose cart takes the charges.
    required property var vm
    objectName: "otherChargesSelectionDialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.max(360, (chargesDialog.parent ? chargesDialog.parent.width : 1000) * 0.4); height: Math.max(400, (chargesDialog.parent ? chargesDialog.parent.height : 700) * 0.75)
    modal: true
    readonly property var charges: Registry.get("OtherChargesController")
    header: RowLayout {
        Label { textFormat: Text.PlainText; text: LocalString.tr("oc_select_title", LocalString.revision); font.bold: true; Layout.fillWidth: true; padding: 12 }
        Label { textFormat: Text.PlainText; text: LocalString.trFill("oc_n_selected", String(chargesDialog.vm.selectedChargeCount), LocalString.revision); color: "#1565C0"; padding: 12 }
    }
    Item {
        anchors.fill: parent
        BusyIndicator { anchors.centerIn: parent; running: chargesDialog.charges && chargesDialog.charges.isLoading; visible: running }
        Label {
            textFormat: Text.PlainText
            anchors.centerIn: parent; color: "grey"; text: LocalString.tr("oc_none_enabled", LocalString.revision); horizontalAlignment: Text.AlignHCenter
            visible: !(chargesDialog.charges && chargesDialog.charges.isLoading) && chargesDialog.vm.chargeCards.count === 0
        }
        ListView {
            anchors.fill: parent; clip: true; spacing: 6
            visible: !(chargesDialog.charges && chargesDialog.charges.isLoading)
            model: chargesDialog.vm.chargeCards
            delegate: Rectangle {
                readonly property var card: model.record
                objectName: "chargeCard_" + card.name
                width: ListView.view.width; height: 64; radius: 8
                color: card.selected ? "#FFFDE7" : "white"
                border.color: card.selected ? "#1565C0" : "#E0E0E0"; border.width: card.selected ? 2 : 1
                RowLayout {
                    anchors.fill: parent; anchors.margins: 8
                    Label { textFormat: Text.PlainText; text: card.selected ? "●" : "○"; color: card.selected ? "#1565C0" : "grey"; font.pixelSize: 18 }
                    Column {
                        Layout.fillWidth: true
                        Row { spacing: 6
                            Label { textFormat: Text.PlainText; text: card.name; font.bold: true }
                            Label { textFormat: Text.PlainText; text: card.type; color: "#1565C0"; font.pixelSize: 10 }
                            Label { textFormat: Text.PlainText; visible: card.inCart; text: LocalString.tr("oc_in_cart", LocalString.revision); color: "#2E7D32"; font.pixelSize: 10 } }
                        Row { spacing: 8
                            Label { textFormat: Text.PlainText; text: LocalString.trFill("oc_value_n", card.valueText, LocalString.revision) }
                            Label { textFormat: Text.PlainText; text: card.taxText; color: card.noTax ? "grey" : "#FFA000" }
                            Label { textFormat: Text.PlainText; text: card.estimated; color: "#2E7D32" } }
                    }
                }
                MouseArea { anchors.fill: parent; onClicked: chargesDialog.vm.toggleChargeSelection(card.id) }
            }
        }
    }
    footer: RowLayout {
        Button { text: LocalString.tr("cancel", LocalString.revision); Layout.fillWidth: true; Layout.preferredWidth: 1; Layout.margins: 8; onClicked: chargesDialog.close() }
        Button {
            objectName: "addSelectedCharges"
            text: LocalString.tr("oc_add_selected", LocalString.revision); Layout.fillWidth: true; Layout.preferredWidth: 2; Layout.margins: 8
            highlighted: chargesDialog.vm.selectedChargeCount > 0; opacity: chargesDialog.vm.selectedChargeCount > 0 ? 1 : 0.5
            onClicked: if (chargesDialog.vm.addSelectedCharges()) chargesDialog.close()
        }
    }
}
