import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// One add-on of the management list: image, name, category, price with its tax badge, stock and
// quantity tags; its menu edits or deletes it.
Rectangle {
    id: card
    property var addOn
    signal editRequested()
    signal deleteRequested()
    signal historyRequested()
    signal offlineHistoryRequested()
    objectName: "addOnCard_" + (addOn ? addOn.id : "")
    implicitHeight: 100
    radius: 10
    border.color: "#E0E0E0"
    RowLayout {
        anchors.fill: parent; anchors.margins: 10; spacing: 10
        Rectangle {
            Layout.preferredWidth: 80; Layout.preferredHeight: 80; radius: 8; color: "#F2F2F2"
            Image {
                anchors.fill: parent; fillMode: Image.PreserveAspectCrop
                visible: !!(card.addOn && card.addOn.addOnImage)
                source: card.addOn && card.addOn.addOnImage ? MediaUtils.resolveProductImageUrl(card.addOn.addOnImage) : ""
            }
            Label { textFormat: Text.PlainText; anchors.centerIn: parent; visible: !(card.addOn && card.addOn.addOnImage); text: "🚫"; color: "grey" }
        }
        ColumnLayout {
            Layout.fillWidth: true; spacing: 3
            Label { textFormat: Text.PlainText; objectName: "addOnName"; Layout.fillWidth: true; elide: Text.ElideRight; font.bold: true; text: card.addOn ? card.addOn.shownName : "" }
            Label { textFormat: Text.PlainText; visible: text !== ""; color: "grey"; text: card.addOn ? card.addOn.categoryName : "" }
            Row {
                spacing: 6
                Label { textFormat: Text.PlainText; objectName: "addOnPrice"; text: card.addOn ? card.addOn.displayPrice : ""; font.bold: true }
                Label { textFormat: Text.PlainText; visible: text !== ""; color: "green"; text: card.addOn ? card.addOn.taxBadge : "" }
            }
            Row {
                spacing: 6
                Label { textFormat: Text.PlainText; objectName: "addOnStock"; text: card.addOn ? card.addOn.stockTag : ""; color: card.addOn && card.addOn.stockPositive ? "#1565C0" : "#C62828" }
                Label { textFormat: Text.PlainText; visible: text !== ""; color: "#EF6C00"; text: card.addOn ? card.addOn.qtyTag : "" }
            }
        }
        ToolButton {
            objectName: "addOnMenuButton"
            text: "⋮"
            ToolTip.text: LocalString.tr("ao_show_options", LocalString.revision)
            onClicked: menu.popup()
            Menu {
                id: menu
                MenuItem { objectName: "editAddOn"; text: LocalString.tr("ao_edit_addon", LocalString.revision); onTriggered: card.editRequested() }
                MenuItem { objectName: "deleteAddOn"; text: LocalString.tr("del", LocalString.revision); onTriggered: card.deleteRequested() }
                MenuItem { objectName: "addOnStockHistory"; text: LocalString.tr("Stock History", LocalString.revision); onTriggered: card.historyRequested() }
                MenuItem { objectName: "addOnOfflineHistory"; text: LocalString.tr("ao_offline_history", LocalString.revision); onTriggered: card.offlineHistoryRequested() }
            }
        }
    }
}
