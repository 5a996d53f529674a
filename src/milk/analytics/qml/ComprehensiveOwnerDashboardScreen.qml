import QtQuick
import QtQuick.Controls
import Kiravo

// The factory owner's one-page view: summary cards, today's schedule with activities and alerts, the
// charts and gauge, and the partner performance table, with the filter bar, the filter dialog and the
// Excel, CSV and PDF exports.
Page {
    id: page
    objectName: "comprehensiveOwnerDashboardScreen"
    function tt(key) { return LocalString.tr(key, LocalString.revision) }
    property var controller: MilkScreens.controller("initComprehensiveDashboardBindings", "ComprehensiveDashboardController")
    readonly property var c: controller
    readonly property bool has: c ? c.hasOwnerDashboard : false
    readonly property var dash: has ? c.ownerDashboard : ({})
    readonly property var charts: dash.charts || ({})
    readonly property bool desktop: (page.Window.window ? page.Window.window.width : width) >= 700
    readonly property real pad: desktop ? 24 : 12
    property string exportingFormat: ""
    property bool pulling: false

    function openFilters() { filters.openWith(c ? c.startDate : "", c ? c.endDate : "", c ? c.selectedShift : "ALL", c ? c.selectedPartnerType : "ALL") }
    function runExport(format) { if (!c) return; exportingFormat = format; exportDialog.open(); c.exportOwnerDashboard(format) }
    Connections { target: page.c; ignoreUnknownSignals: true
                  function onExportFinished() { exportDialog.close() }
                  function onIsLoadingChanged() { if (page.c && !page.c.isLoading) page.pulling = false } }
    Timer { id: firstLoad; interval: 0; onTriggered: if (page.c && page.visible) page.c.fetchOwnerDashboard() }
    Component.onCompleted: firstLoad.start()

    header: MilkAppBar {
        title: page.tt("md_owner_dashboard")
        subtitle: page.tt("md_date_filters_below")
        centerTitle: true
        RoundButton { objectName: "ownerExport"; flat: true; text: "⤓"; ToolTip.visible: hovered; ToolTip.text: page.tt("md_export"); onClicked: exportMenu.open()
            Menu {
                id: exportMenu
                objectName: "ownerExportMenu"
                MenuItem { objectName: "exportExcel"; text: page.tt("md_export_excel"); onTriggered: page.runExport("excel") }
                MenuItem { objectName: "exportCsv"; text: page.tt("md_export_csv"); onTriggered: page.runExport("csv") }
                MenuItem { objectName: "exportPdf"; text: page.tt("md_export_pdf"); onTriggered: page.runExport("pdf") }
            } }
        RoundButton { objectName: "ownerFilters"; flat: true; text: "⚲"; ToolTip.visible: hovered; ToolTip.text: page.tt("md_filters"); onClicked: page.openFilters() }
        RoundButton { objectName: "ownerRefresh"; flat: true; text: "⟳"; ToolTip.visible: hovered; ToolTip.text: page.tt("md_refresh"); onClicked: if (page.c) page.c.fetchOwnerDashboard() }
        Item { width: 15; height: 1 }
    }

    Rectangle {
        id: filterBar
        objectName: "ownerFilterBar"
        width: parent.width; height: 52; color: "white"
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: "#EEEEEE" }
        Flickable {
            anchors.fill: parent; anchors.leftMargin: page.pad; anchors.rightMargin: page.pad
            contentWidth: page.desktop ? width : barRow.implicitWidth
            interactive: !page.desktop; clip: true
            Row {
                id: barRow
                height: parent.height; spacing: 12
                Text { textFormat: Text.PlainText; text: "▦"; anchors.verticalCenter: parent.verticalCenter; font.pixelSize: 16 }
                Rectangle {
                    objectName: "ownerDateChip"
                    anchors.verticalCenter: parent.verticalCenter
                    width: page.desktop ? Math.max(chipText.implicitWidth + 20, filterBar.width - 2 * page.pad - 40 - shiftLabel.width - typeLabel.width - filtersButton.width - 48) : chipText.implicitWidth + 20
                    height: 32; radius: 16; color: "#E3F2FD"
                    Text { textFormat: Text.PlainText; id: chipText; objectName: "ownerDateText"; anchors.verticalCenter: parent.verticalCenter; x: 10
                           text: page.c && page.c.startDate !== "" && page.c.endDate !== "" ? MilkScreens.dateTime(page.c.startDate, LocalString.revision) + "  –  " + MilkScreens.dateTime(page.c.endDate, LocalString.revision) : page.tt("md_select_dates") }
                    TapHandler { onTapped: page.openFilters() }
                }
                Text { textFormat: Text.PlainText; id: shiftLabel; objectName: "ownerShiftLabel"; anchors.verticalCenter: parent.verticalCenter; text: page.tt("md_shift_n").arg(MilkScreens.codeText(page.c ? page.c.selectedShift : "ALL", LocalString.revision)) }
                Text { textFormat: Text.PlainText; id: typeLabel; objectName: "ownerTypeLabel"; anchors.verticalCenter: parent.verticalCenter; text: page.tt("md_type_n").arg(MilkScreens.codeText(page.c ? page.c.selectedPartnerType : "ALL", LocalString.revision)) }
                Button { id: filtersButton; objectName: "ownerDateFilters"; anchors.verticalCenter: parent.verticalCenter; text: "⚙ " + page.tt("md_date_and_filters").replace("&", "&&"); flat: true; onClicked: page.openFilters() }
            }
        }
    }

    Item {
        id: body
        anchors { left: parent.left; right: parent.right; top: filterBar.bottom; bottom: parent.bottom }
        readonly property string state_: !page.c ? "empty" : page.c.isLoading && !page.has ? "loading" : page.c.errorMessage !== "" && !page.has ? "error" : !page.has ? "empty" : "content"
        DashboardLoadingSkeleton { visible: body.state_ === "loading"; x: page.pad; y: 12; width: body.width - 2 * page.pad; height: body.height - 12; clip: true }
        Column {
            anchors.centerIn: parent; spacing: 12; visible: body.state_ === "error"; width: Math.min(body.width - 40, 420)
            Text { textFormat: Text.PlainText; objectName: "ownerError"; text: page.c ? page.c.errorMessage : ""; color: "#F44336"; width: parent.width; wrapMode: Text.Wrap; horizontalAlignment: Text.AlignHCenter }
            CustomButtons { objectName: "ownerRetry"; label: page.tt("retry"); buttonWidth: 140; anchors.horizontalCenter: parent.horizontalCenter; onTapped: page.c.fetchOwnerDashboard() }
        }
        Text { textFormat: Text.PlainText; objectName: "ownerEmpty"; anchors.centerIn: parent; visible: body.state_ === "empty"; text: page.tt("md_no_data_plain"); color: "#9E9E9E" }
        Flickable {
            id: scroller
            objectName: "ownerDashboardContent"
            anchors.fill: parent
            visible: body.state_ === "content"
            contentHeight: content.implicitHeight + 40; clip: true
            onDragEnded: if (contentY < -80 && page.c) { page.pulling = true; page.c.fetchOwnerDashboard() }
            BusyIndicator { visible: page.pulling; running: visible; anchors.horizontalCenter: parent.horizontalCenter; y: 4; z: 5 }
            Column {
                id: content
                x: page.pad; y: 12; width: scroller.width - 2 * page.pad; spacing: 16
                readonly property bool wide: width > 1024
                DashboardSectionHeader { title: page.tt("md_summary") }
                DashboardSummaryCards { width: parent.width; cards: page.has && page.c ? page.c.ownerCards : null }
                DashboardSectionHeader { title: page.tt("md_activity_schedule") }
                ActivityTimelineWidget { width: parent.width; timeline: page.dash.activities || ({}) }
                DashboardSectionHeader { title: page.tt("md_analytics") }
                RevenueTrendChartWidget { visible: !content.wide; width: parent.width; chart: page.charts.revenueTrend || ({}) }
                Item {
                    readonly property bool side: content.wide && parent.width > 560
                    width: parent.width
                    height: side ? 300 : 616
                    DemandByPartnerTypeChartWidget { width: parent.side ? (parent.width - 16) / 2 : parent.width; chart: page.charts.demandByPartnerType || ({}) }
                    CashCollectionGaugeWidget { x: parent.side ? (parent.width + 16) / 2 : 0; y: parent.side ? 0 : 316
                                                width: parent.side ? (parent.width - 16) / 2 : parent.width; gauge: page.charts.cashCollection || ({}) }
                }
                RevenueTrendChartWidget { visible: content.wide; width: parent.width; chart: page.charts.revenueTrend || ({}) }
                PartnerPerformanceTableWidget {
                    readonly property var t: page.has && page.c ? page.c.performanceTable : ({})
                    visible: t.data !== undefined
                    width: parent.width; table: t
                }
            }
        }
    }

    DashboardFilterSheet {
        id: filters
        parent: Overlay.overlay
        onApplied: (s, e, shift, type) => { if (page.c) page.c.applyOwnerFilters(s, e, shift, type) }
    }
    Popup {
        id: exportDialog
        objectName: "exportProgressDialog"
        parent: Overlay.overlay
        anchors.centerIn: Overlay.overlay
        modal: true
        closePolicy: Popup.NoAutoClose
        width: 280; padding: 20
        background: Rectangle { radius: 12; color: "white" }
        Column {
            width: parent.width; spacing: 10
            BusyIndicator { running: exportDialog.visible; anchors.horizontalCenter: parent.horizontalCenter }
            Text { textFormat: Text.PlainText; objectName: "exportingText"; anchors.horizontalCenter: parent.horizontalCenter; text: page.tt("md_exporting_to_n").arg(page.exportingFormat) }
            ProgressBar { visible: page.c && page.c.exportProgress > 0; width: parent.width; value: page.c ? page.c.exportProgress : 0 }
            Text { textFormat: Text.PlainText; objectName: "exportPercent"; visible: page.c && page.c.exportProgress > 0; anchors.horizontalCenter: parent.horizontalCenter
                   text: Math.round((page.c ? page.c.exportProgress : 0) * 100) + "%" }
        }
    }
}
