import QtQuick
import QtQuick.Controls
import Kiravo

// The transfers the user may see: direction tabs for partners, filters, a search over the loaded rows
// (transfer number and partner names) and one card per transfer.
Page {
    id: page
    function tt(key) { return LocalString.tr(key, LocalString.revision) }
    objectName: "transfersListScreen"
    property var controller: MilkScreens.controller("initTransferBindings", "TransferController")
    function ctl() { return controller ? controller : idle }
    MilkStockIdle { id: idle }
    readonly property var list: controller ? ctl().list : null
    // The rows the search leaves.
    readonly property var shown: controller ? controller.transfers : null
    readonly property int shownCount: shown ? shown.count : 0
    readonly property var labels: ({ REQUESTED: tt("mst_requested_2"), APPROVED_BY_SENDER: tt("mst_approved"), TRANSFERRED: tt("mst_transferred"),
                                     REJECTED: tt("mst_rejected"), CANCELLED: tt("mst_cancelled") })
    readonly property var tones: ({ REQUESTED: "#FB8C00", APPROVED_BY_SENDER: "#1E88E5", TRANSFERRED: "#43A047",
                                    REJECTED: "#E53935", CANCELLED: "#9E9E9E" })
    readonly property var modeTones: ({ FREE: "#43A047", CUSTOM: "#1E88E5", FACTORY_PRICE: "#FB8C00" })

    // A server's stamp as the local time in the language in force.
    function stamp(t) {
        const m = /^\d{4}-\d{2}-\d{2}/.exec(String(t || ""))
        return m ? MilkScreens.dateTime(String(t), LocalString.revision) : ""
    }
    function openCreate() { Navigator.toNamed("/milkDistribution/transfers/create", undefined, false) }
    Component.onCompleted: if (controller) ctl().reload()

    header: MilkAppBar {
        title: tt("mst_transfers")
        showBack: false
        RoundButton { objectName: "addTransferButton"; text: "+"; font.pixelSize: 18; onClicked: page.openCreate() }
        RoundButton { objectName: "transferFilters"; text: "⚲"; onClicked: filterDialog.open() }
        RoundButton { objectName: "refreshTransfers"; text: "⟳"; onClicked: page.ctl().reload() }
        Item { width: 15; height: 1 }
    }

    Column {
        id: topBlock
        x: 12; y: 12; width: parent.width - 24; spacing: 8
        Row {
            visible: !!page.controller && !page.ctl().isFactorySide
            width: parent.width; height: visible ? 36 : 0
            Repeater {
                model: [[tt("mst_all_transfers"), "ALL"], [tt("mst_sent"), "SENT"], [tt("mst_received"), "RECEIVED"]]
                delegate: Rectangle {
                    readonly property bool on: page.ctl().directionFilter === modelData[1]
                    objectName: "transferTab_" + modelData[1]
                    width: topBlock.width / 3; height: 36
                    color: on ? "#0E7CF4" : "white"; border.color: "#BDBDBD"
                    Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: modelData[0]; color: parent.on ? "white" : "#212529" }
                    MouseArea { anchors.fill: parent; onClicked: { page.ctl().directionFilter = modelData[1]; page.ctl().reload() } }
                }
            }
        }
        MyTextField { objectName: "transferSearch"; width: parent.width; hintText: tt("mst_search_transfers")
                      onTextChanged: page.ctl().searchQuery = text }
    }

    BusyIndicator { anchors.centerIn: parent; running: !!page.list && page.list.isLoading && page.shownCount === 0; visible: running }
    Column {
        anchors.centerIn: parent; spacing: 12
        visible: page.shownCount === 0 && !(page.list && page.list.isLoading)
        // A refused or failed load says so; it is never shown as an empty list.
        Text { textFormat: Text.PlainText; objectName: "noTransfers"; font.pixelSize: 16
               readonly property bool failed: !!page.list && page.list.error !== ""
               text: failed ? page.list.error : tt("mst_no_transfers_found"); color: failed ? "#E53935" : "grey"
               anchors.horizontalCenter: parent.horizontalCenter }
        CustomButtons { objectName: "createTransferEmpty"; label: tt("mst_create_transfer"); buttonWidth: 200
                        anchors.horizontalCenter: parent.horizontalCenter; onTapped: page.openCreate() }
    }
    ListView {
        id: view
        objectName: "transferList"
        anchors.fill: parent; anchors.topMargin: topBlock.height + 20; anchors.margins: 12
        visible: page.shownCount > 0
        clip: true; spacing: 8
        model: page.shown
        delegate: CustomContainer {
            required property var record
            readonly property var t: record
            readonly property bool recipient: page.ctl().ownPartnerId !== "" && String(t.recipientPartnerId) === page.ctl().ownPartnerId
            objectName: "transfer_" + t.id
            width: view.width; height: 76; radius: 10; elevation: 1; padding: 10
            onTapped: Navigator.toNamed("/milkDistribution/transfers/detail", String(t.id), false)
            Column {
                anchors.left: parent.left; anchors.verticalCenter: parent.verticalCenter
                Row {
                    spacing: 8
                    Text { textFormat: Text.PlainText; text: tt("mst_transfer") + (t.transferNumber || t.id); font.bold: true; font.pixelSize: 15 }
                    MilkChip { visible: recipient && t.status === "REQUESTED"; text: tt("mst_new"); tone: "#E53935" }
                }
                Text { textFormat: Text.PlainText; text: recipient ? tt("mst_from") + (t.senderPartnerName || LocalString.tr("N/A", LocalString.revision)) : tt("mst_to") + (t.recipientPartnerName || LocalString.tr("N/A", LocalString.revision)) }
                Text { textFormat: Text.PlainText; color: "grey"; font.pixelSize: 12
                       readonly property string items: t.items && t.items.length > 0 ? tt("mst_items_3") + t.items.length + tt("mst_item_s") : ""
                       readonly property string at: page.stamp(t.requestedAt) !== "" ? tt("mst_requested") + page.stamp(t.requestedAt) : ""
                       text: [items, at].filter((x) => x !== "").join("  •  "); visible: text !== "" }
            }
            Column {
                anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; spacing: 4
                Text { textFormat: Text.PlainText; visible: Number(t.totalAmount) > 0; text: "₹" + Number(t.totalAmount).toFixed(2); font.bold: true
                       anchors.right: parent.right }
                Row {
                    spacing: 6; anchors.right: parent.right
                    MilkChip { objectName: "transferStatus_" + t.id; text: t.status ? (page.labels[t.status] || t.status) : tt("appt_unknown")
                               tone: page.tones[t.status] || "#9E9E9E" }
                    MilkChip { text: t.pricingMode ? MilkScreens.codeText(t.pricingMode, LocalString.revision) : LocalString.tr("N/A", LocalString.revision); tone: page.modeTones[t.pricingMode] || "#9E9E9E" }
                }
            }
        }
    }

    Dialog {
        id: filterDialog
        DialogKeys.onReturnPressed: { filterDialog.close(); page.ctl().reload() }
        DialogKeys.onEscapePressed: filterDialog.close()
        objectName: "transferFilterDialog"
        title: tt("mst_filters")
        modal: true
        anchors.centerIn: Overlay.overlay
        width: 380
        Column {
            width: parent.width; spacing: 10
            MilkDropdown { width: parent.width; label: tt("mst_status"); namePrefix: "transferStatusFilter"
                           labels: (c) => MilkScreens.codeText(c, LocalString.revision).replace(/_/g, " ")
                           choices: ["ALL", "REQUESTED", "APPROVED_BY_SENDER", "TRANSFERRED", "CANCELLED", "REJECTED"]
                           current: page.controller ? page.ctl().statusFilter : "ALL"
                           onChosen: (v) => page.ctl().statusFilter = v || "ALL" }
            MilkDropdown { width: parent.width; label: tt("mst_pricing_mode_2"); namePrefix: "transferModeFilter"
                           codes: true; choices: ["ALL", "FREE", "CUSTOM", "FACTORY_PRICE"]
                           current: page.controller ? page.ctl().pricingModeFilter : "ALL"
                           onChosen: (v) => page.ctl().pricingModeFilter = v || "ALL" }
        }
        footer: DialogButtonBox {
            Button { text: tt("mst_reset"); flat: true
                     onClicked: { page.ctl().statusFilter = "ALL"; page.ctl().pricingModeFilter = "ALL"; page.ctl().reload(); filterDialog.close() } }
            Button { objectName: "applyTransferFilters"; text: tt("mst_apply"); flat: true; onClicked: { filterDialog.close(); page.ctl().reload() } }
        }
    }
}
