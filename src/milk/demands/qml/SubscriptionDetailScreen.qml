import QtQuick
import QtQuick.Controls
import Kiravo

// One subscription ("subscriptionId"): its details with the actions of its status, the generated demands
// and the history. Only the subscription of this id and its own history show.
Page {
    id: page
    objectName: "subscriptionDetailScreen"
    readonly property var args: Navigator.arguments
    readonly property string subscriptionId: args && args.subscriptionId !== undefined && args.subscriptionId !== null
                                             ? String(args.subscriptionId) : ""
    property var controller: MilkScreens.controller("initSubscriptionBindings", "SubscriptionController")
    readonly property var slot: controller ? controller.selected : null
    readonly property bool holds: !!slot && slot.recordId === subscriptionId && slot.loaded
    property var s: ({})
    readonly property bool saving: !!controller && controller.isSaving
    readonly property var history: controller && controller.historyId === subscriptionId ? controller.history : null
    readonly property int historyCount: history ? history.count : 0
    readonly property bool historyLoading: !!controller && controller.historyId === subscriptionId && controller.isLoadingHistory
    property int tab: 0
    // The shared confirmation while a deletion it asked for runs: closed on success, left open on a refusal.
    property var deleteDialog: null
    UtilsWidget { id: dialogs }
    function askDelete() {
        dialogs.showConfirmationDialog((dlg) => dlg.close(), (dlg) => { page.deleteDialog = dlg; page.act("delete") },
                                       { message: page.t("msub_delete_q") })
    }
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    function code(c) { return MilkScreens.codeText(c, LocalString.revision) }
    readonly property var rows: ["Customer", "Customer Type", "Product", "Quantity", "Frequency", "Status",
                                 "Start Date", "End Date", "Preferred Time", "Day of Week", "Day of Month"]
    readonly property var rowKeys: ({ "Customer": "msub_row_customer", "Customer Type": "msub_customer_type", "Product": "msub_row_product",
                                      "Quantity": "msub_row_quantity", "Frequency": "msub_frequency", "Status": "msub_status",
                                      "Start Date": "msub_row_start", "End Date": "msub_row_end", "Preferred Time": "msub_row_time",
                                      "Day of Week": "msub_row_dow", "Day of Month": "msub_row_dom" })

    function take() {
        if (!slot) return
        s = slot.recordId === subscriptionId && slot.loaded ? slot.record : ({})
    }
    function shows(label) {
        switch (label) {
        case "Preferred Time": return !!s.preferredDeliveryTime
        case "Day of Week": return s.frequency === "WEEKLY" && !!s.dayOfWeek
        case "Day of Month": return s.frequency === "MONTHLY" && !!s.dayOfMonth
        default: return true
        }
    }
    function value(label) {
        switch (label) {
        case "Customer": return s.customerName || LocalString.tr("N/A", LocalString.revision)
        case "Customer Type": return s.customerType ? code(s.customerType) : LocalString.tr("N/A", LocalString.revision)
        case "Product": return s.productName || LocalString.tr("N/A", LocalString.revision)
        case "Quantity": { const n = Number(s.quantity); return s.quantity === null || s.quantity === undefined || !isFinite(n) ? LocalString.tr("N/A", LocalString.revision) : n.toFixed(2) }
        case "Frequency": return s.frequency ? code(s.frequency) : LocalString.tr("N/A", LocalString.revision)
        case "Status": return s.status ? code(s.status) : LocalString.tr("N/A", LocalString.revision)
        case "Start Date": return s.startDate ? MilkScreens.dateTime(String(s.startDate), LocalString.revision) : LocalString.tr("N/A", LocalString.revision)
        case "End Date": return s.endDate ? MilkScreens.dateTime(String(s.endDate), LocalString.revision) : t("msub_no_end")
        case "Preferred Time": return s.preferredDeliveryTime || ""
        case "Day of Week": return MilkScreens.weekday(s.dayOfWeek || 0, LocalString.revision)
        default: return String(s.dayOfMonth || "")
        }
    }
    function act(action) { if (controller && !saving) controller.run(action, subscriptionId) }

    Connections {
        target: page.slot
        function onRecordChanged() { page.take() }
    }
    Connections {
        target: page.controller
        function onActionFinished(action, id, ok) {
            if (action === "delete" && id === page.subscriptionId && ok && page.deleteDialog) {
                page.deleteDialog.close()
                page.deleteDialog = null
            }
        }
    }
    Component.onCompleted: { if (controller) controller.open(subscriptionId); take() }
    onTabChanged: if (tab === 2 && controller && !historyLoading) controller.loadHistory(subscriptionId)

    header: MilkAppBar { title: page.holds && page.s.customerName ? page.s.customerName : page.t("msub_details") }

    BusyIndicator { anchors.centerIn: parent; running: !page.holds && !!page.slot && page.slot.isLoading; visible: running }
    Column {
        anchors.centerIn: parent
        spacing: 12
        visible: !page.holds && !!page.slot && !page.slot.isLoading
        Text { textFormat: Text.PlainText; objectName: "subscriptionMissing"; text: page.t("msub_missing"); color: "grey"; font.pixelSize: 15
               anchors.horizontalCenter: parent.horizontalCenter }
        CustomButtons { objectName: "subscriptionRetry"; label: page.t("msub_retry"); buttonWidth: 140; anchors.horizontalCenter: parent.horizontalCenter
                        onTapped: if (page.controller) page.controller.open(page.subscriptionId) }
    }

    Column {
        id: body
        anchors.fill: parent
        anchors.margins: 12
        spacing: 10
        visible: page.holds
        TabBar {
            id: tabs
            width: parent.width
            currentIndex: page.tab
            onCurrentIndexChanged: page.tab = currentIndex
            TabButton { objectName: "subscriptionTab_details"; text: page.t("msub_tab_details") }
            TabButton { objectName: "subscriptionTab_demands"; text: page.t("msub_tab_demands") }
            TabButton { objectName: "subscriptionTab_history"; text: page.t("msub_tab_history") }
        }
        Flickable {
            width: parent.width
            height: body.height - tabs.height - body.spacing
            contentHeight: tabColumn.height
            clip: true
            Column {
                id: tabColumn
                width: parent.width
                spacing: 8
                // Two cards: the subscription, then its schedule.
                Repeater {
                    model: [{ title: "msub_card_subscription", rows: page.rows.slice(0, 6) },
                            { title: "msub_card_schedule", rows: page.rows.slice(6) }]
                    delegate: Rectangle {
                        readonly property var card: modelData
                        objectName: "subscriptionCard_" + index
                        visible: page.tab === 0
                        width: tabColumn.width
                        height: cardColumn.height + 24
                        radius: 10
                        border.color: "#E0E0E0"
                        Column {
                            id: cardColumn
                            x: 12; y: 12
                            width: parent.width - 24
                            spacing: 8
                            Text { textFormat: Text.PlainText; objectName: "subscriptionCardTitle_" + index; text: page.t(card.title); font.bold: true; font.pixelSize: 15 }
                            Repeater {
                                model: card.rows
                                Row {
                                    visible: page.shows(modelData)
                                    spacing: 10
                                    Text { textFormat: Text.PlainText; text: page.t(page.rowKeys[modelData]) + ":"; width: 140; color: "grey"; font.pixelSize: 13 }
                                    Text { textFormat: Text.PlainText; objectName: "subscriptionField_" + modelData; text: page.value(modelData); font.pixelSize: 13
                                           color: modelData === "Status" ? (page.s.status === "ACTIVE" ? "#43A047" : "#E53935") : "#212529"
                                           font.bold: modelData === "Status" }
                                }
                            }
                        }
                    }
                }
                Row {
                    visible: page.tab === 0
                    spacing: 10
                    CustomButtons { objectName: "subscriptionSuspend"; visible: page.s.status === "ACTIVE"; label: page.t("msub_suspend"); buttonWidth: 150
                                    color: page.saving ? "#9E9E9E" : "#FFA000"; onTapped: page.act("suspend") }
                    CustomButtons { objectName: "subscriptionActivate"; visible: page.s.status === "SUSPENDED"; label: page.t("msub_activate"); buttonWidth: 150
                                    color: page.saving ? "#9E9E9E" : "#43A047"; onTapped: page.act("activate") }
                    CustomButtons { objectName: "subscriptionDelete"; label: page.t("msub_delete"); buttonWidth: 150
                                    color: page.saving ? "#9E9E9E" : "#E53935"; onTapped: page.askDelete() }
                }
                Text { textFormat: Text.PlainText; visible: page.tab === 1; text: page.t("msub_demands_here"); color: "grey"
                       font.pixelSize: 14; width: parent.width; horizontalAlignment: Text.AlignHCenter; topPadding: 40 }
                BusyIndicator { visible: page.tab === 2 && page.historyLoading && page.historyCount === 0; running: visible }
                Text { textFormat: Text.PlainText; objectName: "subscriptionHistoryEmpty"; visible: page.tab === 2 && !page.historyLoading && page.historyCount === 0
                       text: page.t("msub_no_history"); color: "grey"; font.pixelSize: 14 }
                Repeater {
                    model: page.history
                    delegate: Rectangle {
                        required property var record
                        required property int index
                        readonly property var h: record
                        visible: page.tab === 2
                        objectName: "subscriptionHistory_" + index
                        width: tabColumn.width; height: historyColumn.height + 16; radius: 8; border.color: "#E0E0E0"
                        readonly property var dm: h.demand && typeof h.demand === "object" ? h.demand : null
                        readonly property string st: dm && dm.status ? String(dm.status) : ""
                        Column {
                            id: historyColumn
                            x: 10; y: 8
                            width: parent.width - statusBadge.width - 30
                            spacing: 2
                            Text { textFormat: Text.PlainText; objectName: "subscriptionHistoryTitle_" + index; font.bold: true; font.pixelSize: 13
                                   text: (h.generatedDate || (dm && dm.date)) ? MilkScreens.dateTime(String(h.generatedDate || dm.date).substring(0, 10), LocalString.revision) : "" }
                            Text { textFormat: Text.PlainText; objectName: "subscriptionHistoryLine_" + index; font.pixelSize: 12; color: "grey"
                                   text: (dm && dm.shift ? page.code(dm.shift) : "") + page.t("msub_qty_n")
                                         .arg(dm && dm.totalQuantity !== null && dm.totalQuantity !== undefined ? String(dm.totalQuantity) : "—") }
                        }
                        MilkChip {
                            id: statusBadge
                            objectName: "subscriptionHistoryStatus_" + index
                            anchors.right: parent.right; anchors.rightMargin: 10; anchors.verticalCenter: parent.verticalCenter
                            text: parent.st !== "" ? page.code(parent.st) : "—"
                            tone: parent.st === "APPROVED" ? "#43A047" : parent.st === "DISPATCHED" ? "#009688"
                                  : parent.st === "FULFILLED" ? "#2E7D32" : parent.st === "REJECTED" ? "#E53935" : "#9E9E9E"
                        }
                    }
                }
            }
        }
    }
}
