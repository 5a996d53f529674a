import QtQuick
import QtQuick.Controls
import Kiravo

// The returns: the factory's queue one status at a time, or a partner's own returns with status and
// reason filters; a card opens the detail, the add button the request form.
Page {
    id: page
    function tt(key) { return LocalString.tr(key, LocalString.revision) }
    objectName: "returnsListScreen"
    property var controller: MilkScreens.controller("initReturnsBindings", "ReturnsController")
    function ctl() { return controller ? controller : idle }
    MilkStockIdle { id: idle }
    readonly property var list: controller ? ctl().list : null
    readonly property bool factory: !!controller && ctl().isFactory
    readonly property string requestTitle: factory ? tt("mst_create_return_for_partner") : tt("mst_request_return")
    readonly property var tabs: ["REQUESTED", "FACTORY_APPROVAL", "IN_TRANSIT", "ARRIVED", "LEDGER_ADJUST", "CLOSED", "REJECTED"]
    readonly property var tones: ({ REQUESTED: "#FFCC80", IN_TRANSIT: "#90CAF9", ARRIVED: "#CE93D8", LEDGER_ADJUST: "#80CBC4",
                                    CLOSED: "#A5D6A7", REJECTED: "#EF9A9A" })

    // Opened again, the list asks afresh: rows held since another screen changed them are not shown.
    Component.onCompleted: if (controller) ctl().reload()
    function spaced(s) { return String(s).replace(/_/g, " ") }
    function openRequest() { Navigator.toNamed("/milkDistribution/returns/request", undefined, false) }
    // A server's stamp as the local time in the language in force.
    function stamp(t) {
        const m = /^\d{4}-\d{2}-\d{2}/.exec(String(t || ""))
        return m ? MilkScreens.dateTime(String(t), LocalString.revision) : ""
    }
    function subtitle(r) {
        const parts = []
        if (factory) parts.push(tt("mst_partner_3") + (r.partnerName || (r.partnerId !== null && r.partnerId !== undefined ? r.partnerId : LocalString.tr("N/A", LocalString.revision))))
        const at = stamp(r.requestedAt)
        if (at !== "") parts.push(tt("mst_requested") + at)
        return parts.join("  •  ")
    }

    header: MilkAppBar {
        title: page.factory ? tt("mst_returns_factory_queue") : tt("mst_returns")
        showBack: false
        RoundButton { objectName: "refreshReturns"; text: "⟳"; onClicked: page.ctl().reload() }
        RoundButton { objectName: "addReturnButton"; text: "+"; font.pixelSize: 18; ToolTip.text: page.factory ? tt("mst_create_return_for_partner") : tt("mst_request_return_2")
                      ToolTip.visible: hovered; onClicked: page.openRequest() }
        Item { width: 15; height: 1 }
    }

    Column {
        id: filters
        x: 12; y: 12
        width: parent.width - 24
        spacing: 8
        MilkChoiceChips {
            visible: page.factory
            width: parent.width
            height: visible ? implicitHeight : 0
            namePrefix: "returnTab_"
            choices: page.tabs
            labels: (c) => page.spaced(MilkScreens.codeText(c, LocalString.revision))
            current: page.controller ? page.ctl().factoryStatusTab : ""
            onChosen: (v) => { page.ctl().factoryStatusTab = v; page.ctl().reload() }
        }
        Row {
            visible: !page.factory
            width: parent.width; spacing: 12
            height: visible ? implicitHeight : 0
            MilkDropdown { width: (parent.width - 12) / 2; label: tt("mst_status"); namePrefix: "returnStatusFilter"
                           labels: (c) => page.spaced(MilkScreens.codeText(c, LocalString.revision))
                           choices: ["ALL", "REQUESTED", "FACTORY_APPROVAL", "IN_TRANSIT", "ARRIVED", "QC_CHECK", "LEDGER_ADJUST", "CLOSED", "REJECTED"]
                           current: page.controller ? page.ctl().statusFilter : "ALL"
                           onChosen: (v) => { page.ctl().statusFilter = v; page.ctl().reload() } }
            MilkDropdown { width: (parent.width - 12) / 2; label: tt("mst_reason_3"); namePrefix: "returnReasonFilter"
                           labels: (c) => page.spaced(MilkScreens.codeText(c, LocalString.revision))
                           choices: ["ALL", "DAMAGE", "EXPIRY", "QUALITY", "OVER_SUPPLY"]
                           current: page.controller ? page.ctl().reasonFilter : "ALL"
                           onChosen: (v) => { page.ctl().reasonFilter = v; page.ctl().reload() } }
        }
    }

    MilkListBody {
        anchors.fill: parent
        anchors.topMargin: filters.height + 16
        model: page.list
        emptyText: tt("mst_no_returns_found")
        emptyAction: page.requestTitle
        onEmptyActionTapped: page.openRequest()
        delegate: CustomContainer {
            required property var record
            readonly property var r: record
            objectName: "return_" + r.id
            width: ListView.view ? ListView.view.width : 0
            height: 64; radius: 10; elevation: 1; padding: 10
            onTapped: Navigator.toNamed("/milkDistribution/returns/detail", String(r.id), false)
            Row {
                anchors.left: parent.left; anchors.verticalCenter: parent.verticalCenter; spacing: 12
                Text { textFormat: Text.PlainText; text: "↩"; font.pixelSize: 22; anchors.verticalCenter: parent.verticalCenter }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    Text { textFormat: Text.PlainText; text: tt("mst_return") + (r.id || "-"); font.bold: true; font.pixelSize: 15 }
                    Text { textFormat: Text.PlainText; text: page.subtitle(r); visible: text !== ""; color: "grey"; font.pixelSize: 12 }
                }
            }
            MilkChip { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                       objectName: "returnStatus_" + r.id
                       text: page.spaced(MilkScreens.codeText(r.status || "UNKNOWN", LocalString.revision)); tone: page.tones[r.status] || "#E0E0E0" }
        }
    }
}
