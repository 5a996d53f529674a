import QtQuick
import QtQuick.Controls
import Kiravo

// The batches that expire within the next 6 or 1 hours, with the hours left.
Page {
    id: page
    function tt(key) { return LocalString.tr(key, LocalString.revision) }
    objectName: "nearExpiryScreen"
    property var controller: MilkScreens.controller("initExpiryBindings", "ExpiryController")
    function ctl() { return controller ? controller : idle }
    MilkStockIdle { id: idle }
    readonly property var rows: controller ? controller.nearExpiry : null
    readonly property int shownCount: rows ? rows.count : 0
    function qty(v, unit) { return MilkScreens.realText(Number(v) || 0) + " " + MilkScreens.codeText(unit || "LITER", LocalString.revision) }

    header: Rectangle {
        height: 56; color: "#0E7CF4"
        Text { textFormat: Text.PlainText; x: 16; anchors.verticalCenter: parent.verticalCenter; text: tt("mst_expiry_alerts"); color: "white"; font.pixelSize: 18; font.bold: true }
        RoundButton { objectName: "refreshNearExpiry"; anchors.right: parent.right; anchors.rightMargin: 12; anchors.verticalCenter: parent.verticalCenter
                      text: "⟳"; onClicked: page.ctl().reloadNearExpiry() }
    }
    Row {
        id: windows
        x: 12; y: 12
        Repeater {
            model: [["6h", 6], ["1h", 1]]
            delegate: Rectangle {
                readonly property bool on: page.ctl().hours === modelData[1]
                objectName: "expiryWindow_" + modelData[0]
                width: 80; height: 34; color: on ? "#0E7CF4" : "white"; border.color: "#0E7CF4"
                Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: modelData[0]; color: parent.on ? "white" : "#0E7CF4" }
                MouseArea { anchors.fill: parent; onClicked: page.ctl().chooseHours(modelData[1]) }
            }
        }
    }
    BusyIndicator { anchors.centerIn: parent; running: !!page.controller && page.ctl().isLoading && page.shownCount === 0; visible: running }
    Text { textFormat: Text.PlainText; objectName: "noNearExpiry"; anchors.centerIn: parent; text: tt("mst_no_near_expiry_batches"); color: "grey"
           visible: page.shownCount === 0 && !(page.controller && page.ctl().isLoading) }
    ListView {
        id: view
        anchors.fill: parent; anchors.topMargin: windows.height + 24; anchors.margins: 12
        visible: page.shownCount > 0; clip: true; spacing: 8
        model: page.rows
        delegate: CustomContainer {
            required property var record
            readonly property var b: record
            objectName: "nearExpiry_" + (b.batchNumber || b.batchId)
            width: view.width; height: 80; radius: 10; elevation: 1; padding: 10
            Column {
                anchors.left: parent.left; anchors.verticalCenter: parent.verticalCenter
                Text { textFormat: Text.PlainText; text: (b.productName || tt("menu_product")) + (b.variantName ? " • " + b.variantName : ""); font.bold: true }
                Text { textFormat: Text.PlainText; text: tt("mst_batch_2") + (b.batchNumber || (b.batchId !== null && b.batchId !== undefined ? b.batchId : "-")); font.pixelSize: 12 }
                Text { textFormat: Text.PlainText; text: tt("mst_qty") + page.qty(b.availableQuantity, b.unit); font.pixelSize: 12 }
                Text { textFormat: Text.PlainText; text: tt("mst_expiry") + (b.expiryAt || b.expiryDate ? MilkScreens.dateTime(String(b.expiryAt || b.expiryDate), LocalString.revision) : "-"); font.pixelSize: 12 }
            }
            MilkChip { objectName: "nearExpiryHours_" + (b.batchNumber || b.batchId); anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; tone: "#FB8C00"
                       text: b.hoursUntilExpiry === null || b.hoursUntilExpiry === undefined ? tt("mst_expiring") : Number(b.hoursUntilExpiry).toFixed(1) + tt("mst_h_left") }
        }
    }
}
