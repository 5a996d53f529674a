import QtQuick
import QtQuick.Controls
import Kiravo

// A partner's day sheet: closing stock, today's sales and revenue, what customers owe, the batches that
// expire tomorrow and the partner's shortcuts. The factory side picks the partner first.
Page {
    id: page
    objectName: "partnerDashboardScreen"
    function tt(key) { return LocalString.tr(key, LocalString.revision) }
    property var controller: MilkScreens.controller("initPartnerDashboardBindings", "PartnerDashboardController")
    readonly property var c: controller
    readonly property var partnerCtl: controller ? MilkScreens.controller("", "PartnerController") : null
    readonly property bool owner: c ? c.isFactorySide : false
    readonly property bool has: c ? c.hasSummary : false
    readonly property var s: has ? c.summary : ({})
    readonly property var candidates: {
        const list = partnerCtl && partnerCtl.list ? partnerCtl.list.items : []
        return list.filter(p => p.status === "ACTIVE")
    }
    readonly property string chosenName: {
        const id = c ? c.selectedPartnerId : ""
        const p = (partnerCtl && partnerCtl.list ? partnerCtl.list.items : []).find(x => String(x.id) === id)
        return p && p.name ? String(p.name) : ""
    }
    Timer { id: firstLoad; interval: 0
            onTriggered: if (page.visible && page.owner && page.partnerCtl && page.partnerCtl.list && page.partnerCtl.list.count === 0) page.partnerCtl.loadFirstPage() }
    Component.onCompleted: firstLoad.start()

    header: MilkAppBar {
        title: !page.owner || !page.c || page.c.selectedPartnerId === "" ? page.tt("md_my_milk_dashboard")
               : page.chosenName !== "" ? page.chosenName : page.tt("md_partner_dashboard")
        RoundButton { objectName: "partnerDashRefresh"; flat: true; text: "⟳"; ToolTip.visible: hovered; ToolTip.text: page.tt("md_refresh"); onClicked: if (page.c) page.c.fetchDashboard() }
        Item { width: 15; height: 1 }
    }
    BusyIndicator { anchors.centerIn: parent; running: !!page.c && page.c.isLoading && !page.has; visible: running }
    // A failed load says so with Retry; the factory side keeps its partner selector above it, so another
    // partner can still be picked.
    Column {
        z: 1
        x: (parent.width - width) / 2
        y: page.owner ? 150 : (parent.height - height) / 2
        spacing: 12
        visible: !!page.c && !page.c.isLoading && page.c.errorMessage !== "" && !page.has
        Text { textFormat: Text.PlainText; objectName: "partnerDashError"; text: page.c ? page.c.errorMessage : ""; color: "#F44336" }
        CustomButtons { objectName: "partnerDashRetry"; label: page.tt("retry"); buttonWidth: 140; anchors.horizontalCenter: parent.horizontalCenter; onTapped: page.c.fetchDashboard() }
    }
    Flickable {
        anchors.fill: parent
        visible: !!page.c && (page.owner || (!(page.c.isLoading && !page.has) && !(page.c.errorMessage !== "" && !page.has)))
        contentHeight: col.implicitHeight + 32; clip: true
        Column {
            id: col
            x: 12; y: 12; width: Math.min(parent.width - 24, 900); spacing: 12
            CustomContainer {
                visible: page.owner
                width: parent.width; height: visible ? selCol.implicitHeight + 24 : 0; radius: 10; elevation: 1
                Column {
                    id: selCol
                    x: 12; y: 12; width: parent.width - 24; spacing: 8
                    Text { textFormat: Text.PlainText; text: page.tt("md_select_partner_title"); font.bold: true }
                    BusyIndicator { visible: page.candidates.length === 0 && !!page.partnerCtl && page.partnerCtl.list.isLoading; running: visible }
                    KComboBox {
                        id: dayPicker
                        objectName: "partnerDashPicker"
                        width: parent.width
                        textRole: "label"
                        // The partners read so far, and an entry that reads the next page while there is one.
                        readonly property bool more: !!page.partnerCtl && !!page.partnerCtl.list && page.partnerCtl.list.hasMore
                        delegate: ItemDelegate { required property var modelData; objectName: "dayPartnerOption_" + modelData.id; text: modelData.label; width: ListView.view ? ListView.view.width : 300
                                                 font.italic: modelData.id === "__more" }
                        model: [{ id: "", label: page.tt("md_select_partner_none") }].concat(page.candidates.map(p => ({ id: String(p.id), label: (p.name || LocalString.tr("N/A", LocalString.revision)) + " (" + MilkScreens.codeText(p.partnerType || "", LocalString.revision) + ")" })))
                                   .concat(more ? [{ id: "__more", label: page.tt("md_load_more_partners") }] : [])
                        function held() { const id = page.c ? page.c.selectedPartnerId : ""; if (id === "") return 0; const i = page.candidates.findIndex(p => String(p.id) === id); return i < 0 ? 0 : i + 1 }
                        currentIndex: held()
                        onActivated: i => {
                            if (i > page.candidates.length) {
                                page.partnerCtl.list.fetchMore()
                                currentIndex = Qt.binding(() => held())
                                return
                            }
                            page.c.setSelectedPartner(i <= 0 ? "" : String(page.candidates[i - 1].id))
                        }
                    }
                }
            }
            Item {
                visible: page.owner && !!page.c && page.c.selectedPartnerId === ""
                width: parent.width; height: visible ? Math.max(200, page.height * 0.5) : 0
                Column {
                    anchors.centerIn: parent; spacing: 8
                    Text { textFormat: Text.PlainText; text: "☺"; font.pixelSize: 44; color: "#BDBDBD"; anchors.horizontalCenter: parent.horizontalCenter }
                    Text { textFormat: Text.PlainText; objectName: "partnerDashPrompt"; text: page.tt("md_select_partner_prompt"); color: "#757575"; font.pixelSize: 15 }
                }
            }
            Text { textFormat: Text.PlainText; visible: !(page.owner && page.c && page.c.selectedPartnerId === "") && !page.has && !page.c.isLoading && page.c.errorMessage === ""; text: page.tt("md_no_data_available"); color: "#757575" }
            Grid {
                visible: page.has
                columns: 2; spacing: 10; width: parent.width
                Repeater {
                    model: [{ label: "md_closing_stock", value: MilkScreens.litres(page.s.totalClosingStock, LocalString.revision) },
                            { label: "md_sales_today", value: MilkScreens.litres(page.s.salesTodayQuantity, LocalString.revision) + "\n" + page.tt("md_n_orders").arg(Number(page.s.totalOrders) || 0) },
                            { label: "md_revenue_today", value: MilkScreens.money(page.s.revenue) },
                            { label: "md_outstanding", value: MilkScreens.money(page.s.customerDues) }]
                    delegate: CustomContainer {
                        id: kpi
                        required property var modelData
                        width: (col.width - 10) / 2; height: 84; radius: 10; elevation: 1
                        Column { x: 12; anchors.verticalCenter: parent.verticalCenter; spacing: 4
                            Text { textFormat: Text.PlainText; text: page.tt(kpi.modelData.label); font.pixelSize: 12; color: "#616161" }
                            Text { textFormat: Text.PlainText; objectName: "partnerKpiValue"; text: kpi.modelData.value; font.pixelSize: 17; font.bold: true } }
                    }
                }
            }
            Repeater {
                model: page.has ? [{ title: "md_current_stock", rows: page.c.closingStock, empty: "md_no_closing_stock", kind: "stock" },
                                   { title: "md_expiring_tomorrow", rows: page.c.expiringTomorrow, empty: "md_no_batches_tomorrow", kind: "expiry" }] : []
                delegate: CustomContainer {
                    id: section
                    required property var modelData
                    width: col.width; height: secCol.implicitHeight + 24; radius: 10; elevation: 1
                    Column {
                        id: secCol
                        x: 12; y: 12; width: parent.width - 24; spacing: 6
                        Text { textFormat: Text.PlainText; text: page.tt(section.modelData.title); font.bold: true; font.pixelSize: 15 }
                        Text { textFormat: Text.PlainText; visible: !section.modelData.rows || section.modelData.rows.count === 0; text: page.tt(section.modelData.empty); color: "#757575" }
                        Repeater {
                            model: section.modelData.rows
                            delegate: Item {
                                required property var record
                                readonly property var modelData: record
                                width: secCol.width; height: section.modelData.kind === "stock" ? 28 : 56
                                Column { anchors.verticalCenter: parent.verticalCenter
                                    Text { textFormat: Text.PlainText; text: String(parent.parent.modelData.productName); font.pixelSize: 13 }
                                    Text { textFormat: Text.PlainText; visible: section.modelData.kind === "expiry"; font.pixelSize: 11; color: "#757575"
                                           text: page.tt("md_batch_n").arg(String(parent.parent.modelData.batchNumber)) + "\n" + page.tt("md_expiry_n").arg(String(parent.parent.modelData.expiryAt)) } }
                                Text { textFormat: Text.PlainText; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; font.bold: true
                                       text: MilkScreens.litres(section.modelData.kind === "stock" ? parent.modelData.totalStock : parent.modelData.quantity, LocalString.revision) }
                            }
                        }
                    }
                }
            }
            CustomContainer {
                visible: !page.owner
                width: parent.width; height: visible ? qaCol.implicitHeight + 24 : 0; radius: 10; elevation: 1
                Column {
                    id: qaCol
                    x: 12; y: 12; width: parent.width - 24; spacing: 8
                    Text { textFormat: Text.PlainText; text: page.tt("md_quick_actions"); font.bold: true; font.pixelSize: 15 }
                    Flow {
                        width: parent.width; spacing: 8
                        Button { objectName: "qaCreateDemand"; text: "+ " + page.tt("md_create_demand"); onClicked: Navigator.toNamed("/milkDistribution/demands/create", {}, false) }
                        Button { objectName: "qaTransfer"; text: "⇄ " + page.tt("md_transfer_stock"); onClicked: Navigator.toNamed("/milkDistribution/transfers/list", {}, false) }
                        Button { objectName: "qaReturn"; text: "↩ " + page.tt("md_request_return"); onClicked: Navigator.toNamed("/milkDistribution/returns/request", {}, false) }
                    }
                }
            }
        }
    }
}
