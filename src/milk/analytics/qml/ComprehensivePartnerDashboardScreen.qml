import QtQuick
import QtQuick.Controls
import Kiravo

// One partner's comprehensive dashboard: summary cards, activities, the delivery gauge, stock levels and
// commission earnings. A user who manages partners picks the partner first; any other user sees their own.
Page {
    id: page
    objectName: "comprehensivePartnerDashboardScreen"
    function tt(key) { return LocalString.tr(key, LocalString.revision) }
    property var controller: MilkScreens.controller("initComprehensiveDashboardBindings", "ComprehensiveDashboardController")
    readonly property var c: controller
    property var partnerCtl: null
    readonly property bool manages: c ? c.managesPartners : false
    readonly property bool has: c ? c.hasPartnerDashboard : false
    readonly property var dash: has ? c.partnerDashboard : ({})
    readonly property var charts: dash.charts || ({})
    readonly property var timeline: has && c ? c.partnerTimeline : ({})
    readonly property bool desktop: (page.Window.window ? page.Window.window.width : width) >= 700
    readonly property real pad: desktop ? 24 : 12
    property bool pulling: false
    // The listed partners: with an id, the first of each id, "Partner #<id>" when unnamed.
    readonly property var partnerItems: {
        const list = partnerCtl && partnerCtl.list ? partnerCtl.list.items : []
        const seen = {}
        const out = []
        for (const p of list) {
            if (p.id === undefined || p.id === null || seen[p.id]) continue
            seen[p.id] = true
            out.push({ id: String(p.id), name: p.name ? String(p.name) : LocalString.trFill("md_partner_n", String(p.id), LocalString.revision) })
        }
        return out
    }
    // The selector's entries: "Select partner", the listed partners, and "Load more partners" while the
    // partner list has further pages.
    readonly property bool morePartners: !!partnerCtl && !!partnerCtl.list && partnerCtl.list.hasMore
    readonly property var pickerModel: [{ id: "", name: tt("md_select_partner") }].concat(partnerItems)
                                       .concat(morePartners ? [{ id: "__more", name: tt("md_load_more_partners") }] : [])
    function openFilters() { filters.openWith(c ? c.startDate : "", c ? c.endDate : "", c ? c.selectedShift : "ALL", "ALL") }
    function choose(id) { if (!c) return; c.setSelectedPartnerForDashboard(id); c.fetchPartnerDashboard() }
    Connections { target: page.c; ignoreUnknownSignals: true
                  function onIsLoadingChanged() { if (page.c && !page.c.isLoading) page.pulling = false } }
    Timer {
        id: firstLoad; interval: 0
        onTriggered: {
            if (!page.c || !page.visible) return
            if (page.manages) {
                page.partnerCtl = MilkScreens.controller("initPartnerBindings", "PartnerController")
                if (page.partnerCtl) page.partnerCtl.loadFirstPage()
            } else {
                page.c.fetchPartnerDashboard()
            }
        }
    }
    Component.onCompleted: firstLoad.start()

    header: MilkAppBar {
        title: page.tt("md_partner_dashboard")
        centerTitle: true
        RoundButton { objectName: "partnerFilters"; flat: true; text: "⚲"; ToolTip.visible: hovered; ToolTip.text: page.tt("md_filters"); onClicked: page.openFilters() }
        RoundButton { objectName: "partnerRefresh"; flat: true; text: "⟳"; ToolTip.visible: hovered; ToolTip.text: page.tt("md_refresh"); onClicked: if (page.c) page.c.fetchPartnerDashboard() }
        Item { width: 15; height: 1 }
    }

    Rectangle {
        id: partnerBar
        objectName: "partnerBar"
        visible: page.manages
        width: parent.width; height: visible ? 56 : 0; color: "white"
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: "#EEEEEE" }
        Flickable {
            id: barFlick
            anchors.fill: parent; anchors.leftMargin: page.pad; anchors.rightMargin: page.pad
            contentWidth: Math.max(width, barRow.implicitWidth); clip: true
            interactive: barRow.implicitWidth > width
            Row {
                id: barRow
                height: parent.height; spacing: 12
                // What the row's other shown parts and the gaps take: the selector has the rest.
                readonly property real others: {
                    let w = 0
                    for (let i = 0; i < children.length; ++i)
                        if (children[i] !== picker && children[i].visible)
                            w += children[i].width + spacing
                    return w
                }
                Text { textFormat: Text.PlainText; visible: page.desktop; text: "☺ " + page.tt("md_partner"); anchors.verticalCenter: parent.verticalCenter }
                Text { textFormat: Text.PlainText; visible: !page.partnerCtl; text: page.tt("md_loading_partners"); anchors.verticalCenter: parent.verticalCenter; color: "#757575" }
                KComboBox {
                    id: picker
                    objectName: "partnerPicker"
                    visible: !!page.partnerCtl
                    anchors.verticalCenter: parent.verticalCenter
                    // The selector takes the free width (at least 260: below that the row scrolls); on the
                    // compact bar (below 700) the width the tune button leaves.
                    width: page.desktop ? Math.max(260, barFlick.width - barRow.others)
                                        : partnerBar.width - 2 * page.pad - tune.width - barRow.spacing
                    textRole: "name"
                    model: page.pickerModel
                    delegate: ItemDelegate { required property var modelData; objectName: "partnerOption_" + modelData.id; text: modelData.name; width: picker.width
                                             font.italic: modelData.id === "__more" }
                    currentIndex: { const id = page.c ? page.c.selectedPartnerId : ""; const i = page.partnerItems.findIndex(p => p.id === id); return id === "" ? 0 : i < 0 ? -1 : i + 1 }
                    displayText: currentIndex < 0 ? page.tt("md_select_partner") : currentText
                    onActivated: i => {
                        if (page.pickerModel[i] && page.pickerModel[i].id === "__more") {
                            page.partnerCtl.list.fetchMore()
                            picker.currentIndex = Qt.binding(() => { const id = page.c ? page.c.selectedPartnerId : ""; const j = page.partnerItems.findIndex(p => p.id === id); return id === "" ? 0 : j < 0 ? -1 : j + 1 })
                            return
                        }
                        page.choose(i <= 0 ? "" : page.partnerItems[i - 1].id)
                    }
                }
                RoundButton { id: tune; objectName: "partnerTune"; visible: !page.desktop; flat: true; text: "☰"; anchors.verticalCenter: parent.verticalCenter
                              width: visible ? implicitWidth : 0; onClicked: page.openFilters() }
                Rectangle {
                    objectName: "partnerDateChip"
                    visible: page.desktop
                    anchors.verticalCenter: parent.verticalCenter
                    width: dateText.implicitWidth + 20; height: 32; radius: 16; color: "#E3F2FD"
                    Text { textFormat: Text.PlainText; id: dateText; anchors.centerIn: parent
                           text: page.c && page.c.startDate !== "" && page.c.endDate !== "" ? MilkScreens.dateTime(page.c.startDate, LocalString.revision) + "  –  " + MilkScreens.dateTime(page.c.endDate, LocalString.revision) : page.tt("md_select_dates") }
                    TapHandler { onTapped: page.openFilters() }
                }
                Text { textFormat: Text.PlainText; visible: page.desktop; anchors.verticalCenter: parent.verticalCenter; text: page.tt("md_shift_n").arg(MilkScreens.codeText(page.c ? page.c.selectedShift : "ALL", LocalString.revision)) }
                Button { objectName: "partnerDateFilters"; visible: page.desktop; anchors.verticalCenter: parent.verticalCenter; flat: true; text: "⚙ " + page.tt("md_date_and_filters").replace("&", "&&"); onClicked: page.openFilters() }
            }
        }
    }

    Item {
        id: body
        anchors { left: parent.left; right: parent.right; top: partnerBar.bottom; bottom: parent.bottom }
        readonly property string state_: !page.c ? "empty" : page.c.isLoading && !page.has ? "loading" : page.c.errorMessage !== "" && !page.has ? "error" : !page.has ? "empty" : "content"
        DashboardLoadingSkeleton { visible: body.state_ === "loading"; x: page.pad; y: 12; width: body.width - 2 * page.pad; height: body.height - 12; clip: true }
        Column {
            anchors.centerIn: parent; spacing: 12; visible: body.state_ === "error"; width: Math.min(body.width - 40, 420)
            Text { textFormat: Text.PlainText; objectName: "partnerError"; text: page.c ? page.c.errorMessage : ""; color: "#F44336"; width: parent.width; wrapMode: Text.Wrap; horizontalAlignment: Text.AlignHCenter }
            CustomButtons { objectName: "partnerRetry"; label: page.tt("retry"); buttonWidth: 140; anchors.horizontalCenter: parent.horizontalCenter; onTapped: page.c.fetchPartnerDashboard() }
        }
        Column {
            anchors.centerIn: parent; visible: body.state_ === "empty"; spacing: 8
            Text { textFormat: Text.PlainText; text: "▦"; font.pixelSize: 40; color: "#BDBDBD"; anchors.horizontalCenter: parent.horizontalCenter }
            Text { textFormat: Text.PlainText; objectName: "partnerEmpty"; text: page.tt("md_no_data_plain"); color: "#9E9E9E"; anchors.horizontalCenter: parent.horizontalCenter }
        }
        Flickable {
            id: scroller
            objectName: "partnerDashboardContent"
            anchors.fill: parent
            visible: body.state_ === "content"
            contentHeight: content.implicitHeight + 40; clip: true
            onDragEnded: if (contentY < -80 && page.c) { page.pulling = true; page.c.fetchPartnerDashboard() }
            BusyIndicator { visible: page.pulling; running: visible; anchors.horizontalCenter: parent.horizontalCenter; y: 4; z: 5 }
            Column {
                id: content
                x: page.pad; y: 12; width: scroller.width - 2 * page.pad; spacing: 16
                DashboardSectionHeader { title: page.tt("md_summary") }
                DashboardSummaryCards { width: parent.width; cards: page.has && page.c ? page.c.partnerCards : null }
                DashboardSectionHeader { visible: page.timeline.pastActivities !== undefined; title: page.tt("md_activity") }
                ActivityTimelineWidget { visible: page.timeline.pastActivities !== undefined; width: parent.width; timeline: page.timeline }
                DashboardSectionHeader { title: page.tt("md_analytics") }
                Item {
                    readonly property bool side: page.desktop && parent.width >= 500
                    width: parent.width
                    height: side ? Math.max(gauge.height, stock.height) : gauge.height + 16 + stock.height
                    DeliveryPerformanceGaugeWidget { id: gauge; width: parent.side ? (parent.width - 16) / 2 : parent.width
                                                     gauge: page.charts.deliveryPerformance || ({}); shares: page.has && page.c ? page.c.deliveryShares : ({}) }
                    PartnerStockLevelsChartWidget { id: stock; x: parent.side ? (parent.width + 16) / 2 : 0; y: parent.side ? 0 : gauge.height + 16
                                                    width: parent.side ? (parent.width - 16) / 2 : parent.width; chart: page.charts.stockLevels || ({}) }
                }
                CommissionEarningsChartWidget { width: parent.width; chart: page.charts.commissionEarnings || ({}) }
            }
        }
    }

    DashboardFilterSheet {
        id: filters
        parent: Overlay.overlay
        showPartnerType: false
        onApplied: (s, e, shift, type) => { if (page.c) page.c.applyPartnerFilters(s, e, shift) }
    }
}
