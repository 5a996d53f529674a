import QtQuick
import QtQuick.Controls
import Kiravo

// Every partner with its on-time share, outstanding amount and credit use over the last 30 days, coloured
// by health: green at 95 % on time and under 70 % credit, red under 80 % on time or over 90 % credit.
Page {
    id: page
    objectName: "partnerPerformanceReportScreen"
    function tt(key) { return LocalString.tr(key, LocalString.revision) }
    property var controller: MilkScreens.controller("initPartnerPerformanceBindings", "PartnerPerformanceController")
    readonly property var c: controller
    readonly property var rows: c ? c.partners : null
    readonly property var colours: ({ green: "#4CAF50", yellow: "#FF9800", red: "#F44336" })

    header: MilkAppBar {
        title: page.tt("md_partner_performance")
        RoundButton { objectName: "performanceRefresh"; flat: true; text: "⟳"; ToolTip.visible: hovered; ToolTip.text: page.tt("md_refresh"); onClicked: if (page.c) page.c.fetchReport() }
        Item { width: 15; height: 1 }
    }
    MilkReportBody {
        anchors.fill: parent
        loading: page.c ? page.c.isLoading : false
        error: page.c ? page.c.errorMessage : ""
        hasData: !!page.rows && page.rows.count > 0
        emptyText: page.tt("md_no_partner_data_period")
        onRetry: page.c.fetchReport()
        ListView {
            anchors.fill: parent
            anchors.margins: 12
            spacing: 10
            clip: true
            model: page.rows
            delegate: PartnerCard {
                required property int index
                required property var record
                readonly property var modelData: record
                objectName: "partnerCard_" + index
                width: ListView.view.width
                item: modelData
                colour: page.colours[modelData.health] || "#FF9800"
                property string health: modelData.health
            }
        }
    }
}
