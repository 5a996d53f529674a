import QtQuick
import QtQuick.Controls
import Kiravo

// The wastage records with their source and, when present, the policy action and ledger amount.
Page {
    id: page
    objectName: "wastageScreen"
    property var controller: MilkScreens.controller("initExpiryBindings", "ExpiryController")
    readonly property var rows: controller ? controller.wastage : []
    function lines(w) {
        const m = w.metadata || null
        const out = []
        if (w.processedAt) out.push("At: " + w.processedAt)
        out.push("Batch: " + (w.batchNumber || (w.batchId !== null && w.batchId !== undefined ? w.batchId : "-")))
        out.push("Qty: " + MilkScreens.realText(Number(w.quantity) || 0) + " " + (w.unit || "LITER"))
        out.push("Source: " + (m && m.source !== undefined && m.source !== null ? String(m.source) : "-"))
        if (m && m.policyAction !== undefined && m.policyAction !== null) out.push("Policy: " + String(m.policyAction))
        if (m && m.ledgerAmount !== undefined && m.ledgerAmount !== null) out.push("Ledger: " + String(m.ledgerAmount))
        return out.join("\n")
    }
    Component.onCompleted: if (controller) controller.reloadWastage()

    header: Rectangle {
        height: 56; color: "#0E7CF4"
        Text { textFormat: Text.PlainText; x: 16; anchors.verticalCenter: parent.verticalCenter; text: "Wastage"; color: "white"; font.pixelSize: 18; font.bold: true }
        RoundButton { anchors.right: parent.right; anchors.rightMargin: 12; anchors.verticalCenter: parent.verticalCenter
                      text: "⟳"; onClicked: page.controller.reloadWastage() }
    }
    BusyIndicator { anchors.centerIn: parent; running: !!page.controller && page.controller.isLoading && page.rows.length === 0; visible: running }
    Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: "No wastage records"; color: "grey"
           visible: page.rows.length === 0 && !(page.controller && page.controller.isLoading) }
    ListView {
        id: view
        anchors.fill: parent; anchors.margins: 12
        visible: page.rows.length > 0; clip: true; spacing: 8
        model: page.rows
        delegate: CustomContainer {
            readonly property var w: modelData
            objectName: "wastage_" + (w.batchNumber || w.id)
            width: view.width; height: col.height + 20; radius: 10; elevation: 1
            Column {
                id: col
                x: 10; y: 10
                Text { textFormat: Text.PlainText; text: (w.productName || "Product") + (w.variantName ? " • " + w.variantName : ""); font.bold: true }
                Text { textFormat: Text.PlainText; text: page.lines(w); font.pixelSize: 12; color: "grey" }
            }
        }
    }
}
