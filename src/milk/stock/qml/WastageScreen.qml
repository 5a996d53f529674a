import QtQuick
import QtQuick.Controls
import Kiravo

// The wastage records with their source and, when present, the policy action and ledger amount.
Page {
    id: page
    function tt(key) { return LocalString.tr(key, LocalString.revision) }
    objectName: "wastageScreen"
    property var controller: MilkScreens.controller("initExpiryBindings", "ExpiryController")
    function ctl() { return controller ? controller : idle }
    MilkStockIdle { id: idle }
    readonly property var rows: controller ? controller.wastage : null
    readonly property int shownCount: rows ? rows.count : 0
    function lines(w) {
        const m = w.metadata || null
        const out = []
        if (w.processedAt) out.push(tt("mst_at") + MilkScreens.dateTime(String(w.processedAt), LocalString.revision))
        out.push(tt("mst_batch_2") + (w.batchNumber || (w.batchId !== null && w.batchId !== undefined ? w.batchId : "-")))
        out.push(tt("mst_qty") + MilkScreens.realText(Number(w.quantity) || 0) + " " + MilkScreens.codeText(w.unit || "LITER", LocalString.revision))
        out.push(tt("mst_source") + (m && m.source !== undefined && m.source !== null ? MilkScreens.codeText(String(m.source), LocalString.revision) : "-"))
        if (m && m.policyAction !== undefined && m.policyAction !== null) out.push(tt("mst_policy_2") + MilkScreens.codeText(String(m.policyAction), LocalString.revision))
        if (m && m.ledgerAmount !== undefined && m.ledgerAmount !== null) out.push(tt("mst_ledger") + MilkScreens.money(m.ledgerAmount))
        return out.join("\n")
    }
    Component.onCompleted: if (controller) ctl().reloadWastage()
    readonly property real litres: controller ? controller.wastageLitres : 0
    footer: Rectangle {
        visible: page.shownCount > 0
        height: visible ? 44 : 0; color: "#F5F5F5"
        Text { textFormat: Text.PlainText; objectName: "wastageTotal"; x: 16; anchors.verticalCenter: parent.verticalCenter; font.bold: true
               text: tt(page.shownCount === 1 ? "mst_wastage_total_one" : "mst_wastage_total").arg(page.shownCount).arg(MilkScreens.litres(page.litres, LocalString.revision)) }
    }

    header: Rectangle {
        height: 56; color: "#0E7CF4"
        Text { textFormat: Text.PlainText; x: 16; anchors.verticalCenter: parent.verticalCenter; text: tt("mst_wastage"); color: "white"; font.pixelSize: 18; font.bold: true }
        RoundButton { anchors.right: parent.right; anchors.rightMargin: 12; anchors.verticalCenter: parent.verticalCenter
                      text: "⟳"; onClicked: page.ctl().reloadWastage() }
    }
    BusyIndicator { anchors.centerIn: parent; running: !!page.controller && page.ctl().isLoading && page.shownCount === 0; visible: running }
    Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: tt("mst_no_wastage_records"); color: "grey"
           visible: page.shownCount === 0 && !(page.controller && page.ctl().isLoading) }
    ListView {
        id: view
        anchors.fill: parent; anchors.margins: 12
        visible: page.shownCount > 0; clip: true; spacing: 8
        model: page.rows
        delegate: CustomContainer {
            required property var record
            readonly property var w: record
            objectName: "wastage_" + (w.batchNumber || w.id)
            width: view.width; height: col.height + 20; radius: 10; elevation: 1
            Column {
                id: col
                x: 10; y: 10
                Text { textFormat: Text.PlainText; text: (w.productName || tt("menu_product")) + (w.variantName ? " • " + w.variantName : ""); font.bold: true }
                Text { textFormat: Text.PlainText; text: page.lines(w); font.pixelSize: 12; color: "grey" }
            }
        }
    }
}
