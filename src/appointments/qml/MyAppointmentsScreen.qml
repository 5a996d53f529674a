import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The work list of a service business: the five status tabs of appointment cards, the money figures,
// the analytics panel, search, date range, refresh and "Create Appointment".
Page {
    id: screen
    objectName: "myAppointmentsScreen"
    property var appointments: AppointmentScreens.appointmentController()
    property var dashboard: AppointmentScreens.dashboardController()
    property int tabIndex: 0
    readonly property color accent: "#0E7CF4"
    readonly property var tabs: [
        { label: "appt_pending", status: "pending", color: "#FB8C00", list: "pendingAppointments", loading: "isPendingLoading", empty: "appt_no_pending", tabStatus: -1 },
        { label: "appt_scheduled", status: "scheduled", color: "#1E88E5", list: "scheduledAppointments", loading: "isScheduledLoading", empty: "appt_no_scheduled", tabStatus: 0 },
        { label: "appt_completed", status: "completed", color: "#43A047", list: "completedAppointments", loading: "isCompletedLoading", empty: "appt_no_completed", tabStatus: 1 },
        { label: "appt_cancelled", status: "canceled", color: "#E53935", list: "canceledAppointments", loading: "isCanceledLoading", empty: "appt_no_canceled", tabStatus: 2 },
        { label: "appt_missed", status: "missed", color: "#757575", list: "missedAppointments", loading: "isMissedLoading", empty: "appt_no_missed", tabStatus: 3 }
    ]
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    function listOf(i) { return appointments ? appointments[tabs[i].list] : null }

    // The side menu keeps the page once shown: each showing reads the lists and figures again.
    property bool shown: false
    function follow() {
        if (visible && !shown) {
            shown = true
            appointments.reloadAll()
            dashboard.refresh()
        } else if (!visible) {
            shown = false
        }
    }
    onVisibleChanged: follow()
    Component.onCompleted: follow()
    // A booking saved or billed, or a card's status changed: the figures follow.
    Connections {
        target: screen.appointments
        function onSaveFinished(ok) { if (ok) screen.dashboard.refresh() }
        function onBookingsChanged() { screen.dashboard.refresh() }
    }

    header: TavoToolBar {
        title: screen.t("appt_title")
        showBackButton: false
        MyTextField {
            id: searchField
            objectName: "appointmentSearchField"
            width: 260
            hintText: screen.t("appt_search_hint")
            text: screen.appointments.searchController
            contentVerticalPadding: 6
            prefixIcon: Component { Text { textFormat: Text.PlainText; text: "⌕"; font.pixelSize: 14 } }
            suffixIcon: Component {
                Text {
                    textFormat: Text.PlainText
                    objectName: "appointmentSearchClear"
                    visible: screen.appointments.searchQuery !== ""
                    text: "✕"; font.pixelSize: 14; color: "#6C757D"
                    MouseArea { anchors.fill: parent; anchors.margins: -6; onClicked: screen.appointments.clearSearch() }
                }
            }
            onEdited: v => screen.appointments.onSearchChanged(v)
        }
        Button {
            objectName: "appointmentDateRange"
            text: "🗓 " + (screen.appointments.dateRangeLabel !== "" ? screen.appointments.dateRangeLabel : screen.t("appt_date_range"))
            font.bold: screen.appointments.dateRangeLabel !== ""
            onClicked: rangeDialog.open()
        }
        ToolButton {
            objectName: "appointmentRefresh"
            text: "⟳"; font.pixelSize: 20
            ToolTip.text: screen.t("appt_refresh"); ToolTip.visible: hovered
            onClicked: { screen.appointments.reloadAll(); screen.dashboard.refresh() }
        }
    }

    RowLayout {
        anchors.fill: parent
        anchors.margins: 10
        spacing: 10

        // ---- appointment area: the stats band scrolls away, the tab bar stays pinned over the cards ----
        Item {
            id: area
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 8
            readonly property var tab: screen.tabs[screen.tabIndex]
            readonly property bool loading: screen.appointments[tab.loading]
            readonly property var rows: screen.listOf(screen.tabIndex)
            readonly property real statsHeight: 78
            readonly property real barHeight: 46

            GridView {
                id: cards
                objectName: "appointmentGrid"
                anchors.fill: parent
                clip: true
                cellWidth: width / 3
                cellHeight: (screen.Window.height > 0 ? screen.Window.height : 768) * 0.45 + 20
                model: area.loading ? null : area.rows
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                header: Column {
                    width: cards.width
                    // stats band
                    Rectangle {
                        width: parent.width
                        height: area.statsHeight - 8
                        color: "#F1F3F5"; radius: 10
                        RowLayout {
                            anchors.fill: parent; anchors.margins: 8; spacing: 8
                            Repeater {
                                model: [
                                    { label: "appt_gbv", field: "gbv", color: "#0E7CF4" },
                                    { label: "appt_collected", field: "collected", color: "#43A047" },
                                    { label: "appt_outstanding", field: "outstanding", color: "#FB8C00" },
                                    { label: "appt_tax", field: "tax", color: "#1E88E5" },
                                    { label: "appt_discounts", field: "discounts", color: "#8E24AA" }
                                ]
                                Rectangle {
                                    required property var modelData
                                    Layout.fillWidth: true; Layout.fillHeight: true
                                    Layout.preferredWidth: 1
                                    color: "white"; radius: 8
                                    Column {
                                        anchors.centerIn: parent
                                        width: parent.width - 12
                                        Text { textFormat: Text.PlainText; text: screen.t(modelData.label); color: "#6C757D"; font.pixelSize: 12 }
                                        Text {
                                            textFormat: Text.PlainText
                                            objectName: "stat_" + modelData.field
                                            visible: !screen.dashboard.isStatsLoading
                                            width: parent.width; elide: Text.ElideRight
                                            text: AppointmentScreens.money(screen.dashboard[modelData.field])
                                            color: modelData.color; font.bold: true; font.pixelSize: 16
                                        }
                                        BusyIndicator { visible: screen.dashboard.isStatsLoading; running: visible; height: 20; width: 20 }
                                    }
                                }
                            }
                        }
                    }
                    Item { width: 1; height: 8 }
                    // the tab bar's place; the bar itself stands over the grid
                    Item { width: 1; height: area.barHeight }
                }
                delegate: Item {
                    id: cell
                    required property var record
                    width: cards.cellWidth; height: cards.cellHeight
                    AppointmentCard {
                        anchors.fill: parent; anchors.margins: 10
                        appointment: cell.record
                        tabStatus: area.tab.tabStatus
                        isFromNotification: false
                    }
                }
            }
            // tab bar: follows the header, then stays at the top
            Rectangle {
                id: tabBar
                objectName: "appointmentTabBar"
                width: parent.width
                height: area.barHeight
                color: "white"
                y: cards.headerItem ? Math.max(0, cards.headerItem.y - cards.contentY + area.statsHeight) : area.statsHeight
                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6
                    Repeater {
                        model: screen.tabs.length
                        Rectangle {
                            required property int index
                            readonly property var tab: screen.tabs[index]
                            readonly property bool selected: screen.tabIndex === index
                            objectName: "appointmentTab_" + tab.status
                            width: tabRow.implicitWidth + 24; height: 36; radius: 18
                            color: selected ? screen.accent : "white"
                            border.color: selected ? screen.accent : "#DEE2E6"
                            Behavior on color { ColorAnimation { duration: 200 } }
                            Row {
                                id: tabRow
                                anchors.centerIn: parent; spacing: 6
                                Text { textFormat: Text.PlainText; text: screen.t(tab.label); color: selected ? "white" : "#212529"; font.bold: true; anchors.verticalCenter: parent.verticalCenter
                                       Behavior on color { ColorAnimation { duration: 200 } } }
                                Rectangle {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: Math.max(22, badgeText.implicitWidth + 10); height: 20; radius: 10
                                    color: selected ? "white" : Qt.rgba(Qt.color(tab.color).r, Qt.color(tab.color).g, Qt.color(tab.color).b, 0.15)
                                    Behavior on color { ColorAnimation { duration: 200 } }
                                    Text { textFormat: Text.PlainText; id: badgeText; objectName: "appointmentBadge_" + tab.status; anchors.centerIn: parent
                                           text: AppointmentScreens.badge(screen.listOf(index) ? screen.listOf(index).count : 0); color: selected ? screen.accent : tab.color; font.pixelSize: 11; font.bold: true }
                                }
                            }
                            MouseArea {
                                anchors.fill: parent
                                onClicked: { screen.tabIndex = index; screen.appointments.reloadStatus(tab.status) }
                            }
                        }
                    }
                }
            }
            // below the bar: the loading ring or the tab's empty text
            Item {
                anchors.left: parent.left; anchors.right: parent.right; anchors.bottom: parent.bottom
                anchors.top: tabBar.bottom
                BusyIndicator { objectName: "appointmentLoading"; anchors.centerIn: parent; visible: area.loading; running: visible }
                Text {
                    textFormat: Text.PlainText
                    objectName: "appointmentEmpty"
                    anchors.centerIn: parent
                    visible: !area.loading && (!area.rows || area.rows.count === 0)
                    text: screen.t(area.tab.empty); font.pixelSize: 20; font.bold: true; color: "#6C757D"
                }
            }
        }

        // ---- analytics panel -------------------------------------------------------------------
        Rectangle {
            objectName: "appointmentAnalytics"
            Layout.fillHeight: true
            Layout.fillWidth: true
            Layout.preferredWidth: 3
            color: "white"; radius: 12
            border.color: "#E9ECEF"
            BusyIndicator { anchors.centerIn: parent; visible: screen.dashboard.isAnalyticsLoading; running: visible }
            ScrollView {
                anchors.fill: parent; anchors.margins: 12
                visible: !screen.dashboard.isAnalyticsLoading
                clip: true
                contentWidth: availableWidth
                Column {
                    width: parent.width
                    spacing: 8
                    Text { textFormat: Text.PlainText; text: screen.t("appt_analytics"); font.bold: true; font.pixelSize: 18 }
                    Row {
                        visible: screen.dashboard.totalRevenue !== ""
                        width: parent.width; spacing: 8
                        Rectangle { width: (parent.width - 8) / 2; height: 56; radius: 8; color: "#E8F5E9"
                            Column { anchors.centerIn: parent
                                Text { textFormat: Text.PlainText; text: screen.t("appt_total_revenue"); font.pixelSize: 11; color: "#2E7D32" }
                                Text { textFormat: Text.PlainText; objectName: "analyticsRevenue"; text: AppointmentScreens.money(screen.dashboard.totalRevenue); font.bold: true; color: "#2E7D32" } } }
                        Rectangle { width: (parent.width - 8) / 2; height: 56; radius: 8; color: "#E3F2FD"
                            Column { anchors.centerIn: parent
                                Text { textFormat: Text.PlainText; text: screen.t("appt_total"); font.pixelSize: 11; color: "#1565C0" }
                                Text { textFormat: Text.PlainText; text: String(screen.dashboard.totalAppointments); font.bold: true; color: "#1565C0" } } }
                    }
                    Rectangle { visible: screen.dashboard.paymentDonutChart.count > 0; width: parent.width; height: 1; color: "#E9ECEF" }
                    Text { textFormat: Text.PlainText; visible: screen.dashboard.paymentDonutChart.count > 0; text: screen.t("appt_payment_methods"); font.bold: true }
                    Repeater {
                        model: screen.dashboard.paymentDonutChart
                        Rectangle {
                            id: method
                            required property var record
                            width: parent.width; height: 48; radius: 8; color: "#F8F9FA"
                            Text { textFormat: Text.PlainText; x: 8; y: 6; text: LocalString.codeText(method.record.paymentMethod || "", method.record.paymentMethod || "", LocalString.revision) }
                            Text { textFormat: Text.PlainText; anchors.right: parent.right; anchors.rightMargin: 8; y: 6; text: (method.record.percentage !== undefined ? method.record.percentage : 0) + "%"; color: "#0E7CF4" }
                            Text { textFormat: Text.PlainText; x: 8; y: 26; text: AppointmentScreens.money(method.record.amount); color: "#495057" }
                        }
                    }
                    Rectangle { visible: screen.dashboard.staffUtilization.count > 0; width: parent.width; height: 1; color: "#E9ECEF" }
                    Text { textFormat: Text.PlainText; visible: screen.dashboard.staffUtilization.count > 0; text: screen.t("appt_staff_utilization"); font.bold: true }
                    Repeater {
                        model: screen.dashboard.staffUtilization
                        Rectangle {
                            id: staffRow
                            required property var record
                            width: parent.width; height: 48; radius: 8; color: "#F8F9FA"
                            Text { textFormat: Text.PlainText; x: 8; y: 6; width: parent.width * 0.5; elide: Text.ElideRight; text: staffRow.record.staffName || screen.t("appt_unknown") }
                            Text { textFormat: Text.PlainText; anchors.right: parent.right; anchors.rightMargin: 8; y: 6; text: screen.t("appt_n_appointments").replace("%s", staffRow.record.appointmentCount || 0) }
                            Text { textFormat: Text.PlainText; x: 8; y: 26; text: AppointmentScreens.money(staffRow.record.totalValue); color: "#495057" }
                        }
                    }
                    Rectangle { width: parent.width; height: 1; color: "#E9ECEF" }
                    Text { textFormat: Text.PlainText; text: screen.t("appt_conversion_funnel"); font.bold: true }
                    Repeater {
                        model: [
                            { label: "appt_total", color: "#1E88E5", field: "totalAppointments" },
                            { label: "appt_scheduled", color: "#1E88E5", field: "scheduledCount" },
                            { label: "appt_completed", color: "#43A047", field: "completedCount" },
                            { label: "appt_canceled", color: "#E53935", field: "canceledCount" },
                            { label: "appt_pending", color: "#FB8C00", field: "pendingCount" },
                            { label: "appt_missed", color: "#757575", field: "missedCount" }
                        ]
                        Item {
                            required property var modelData
                            width: parent.width; height: 24
                            Rectangle { width: 10; height: 10; radius: 5; color: modelData.color; anchors.verticalCenter: parent.verticalCenter }
                            Text { textFormat: Text.PlainText; x: 18; anchors.verticalCenter: parent.verticalCenter; text: screen.t(modelData.label) }
                            Text { textFormat: Text.PlainText; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; text: String(screen.dashboard[modelData.field]); font.bold: true }
                        }
                    }
                    Rectangle {
                        width: parent.width; height: 40; radius: 8; color: "#E3F2FD"
                        Text { textFormat: Text.PlainText; x: 8; anchors.verticalCenter: parent.verticalCenter; text: screen.t("appt_completion_rate") }
                        Text { textFormat: Text.PlainText; anchors.right: parent.right; anchors.rightMargin: 8; anchors.verticalCenter: parent.verticalCenter
                               text: screen.dashboard.completionRate + "%"; color: "#0E7CF4"; font.bold: true }
                    }
                }
            }
        }
    }

    RoundButton {
        objectName: "createAppointmentButton"
        visible: Utils.hasPermission("appointment", "add", Utils.permissionRevision)
        anchors.right: parent.right; anchors.bottom: parent.bottom; anchors.margins: 20
        width: createLabel.implicitWidth + 40; height: 48; radius: 24
        palette.button: screen.accent
        contentItem: Text { textFormat: Text.PlainText; id: createLabel; text: "+ " + screen.t("appt_create"); color: "white"; font.bold: true; horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter }
        onClicked: screen.appointments.startBooking("create", {})
    }

    // Date range: a calendar from 1 January 2020 to today; the first tap takes the start, the second the end
    // (the earlier of the two starts), today to today when no range is chosen.
    Dialog {
        id: rangeDialog
        objectName: "appointmentRangeDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(450, screen.width - 40)
        height: Math.min(500, screen.height - 40)
        modal: true
        title: screen.t("appt_date_range")
        standardButtons: Dialog.Cancel | Dialog.Ok
        property date from: new Date()
        property date to: new Date()
        property bool pickingEnd: false
        function day(text) { const p = text.split("-"); return new Date(Number(p[0]), Number(p[1]) - 1, Number(p[2])) }
        onAboutToShow: {
            standardButton(Dialog.Ok).text = screen.t("ok_lbl")
            standardButton(Dialog.Cancel).text = screen.t("cancel")
            from = screen.appointments.startDate !== "" ? day(screen.appointments.startDate) : new Date()
            to = screen.appointments.endDate !== "" ? day(screen.appointments.endDate) : new Date()
            pickingEnd = false
            rangeCalendar.lastDate = new Date()
            rangeCalendar.selectedDate = from
            rangeCalendar.showMonth(from.getFullYear(), from.getMonth())
        }
        onAccepted: {
            screen.appointments.setDateRangeTexts(rangeCalendar.isoText(from), rangeCalendar.isoText(to))
            screen.dashboard.setDateRangeFilter(screen.appointments.startDate, screen.appointments.endDate)
            screen.appointments.reloadAll()
            screen.dashboard.refresh()
        }
        ColumnLayout {
            anchors.fill: parent
            RowLayout {
                Layout.fillWidth: true
                Text { textFormat: Text.PlainText; objectName: "appointmentRangeFrom"; Layout.fillWidth: true
                       text: screen.t("appt_from") + ": " + DateTimeUtils.shownDate(rangeDialog.from, "dd MMM yyyy", LocalString.revision); font.bold: !rangeDialog.pickingEnd }
                Text { textFormat: Text.PlainText; objectName: "appointmentRangeTo"; Layout.fillWidth: true
                       text: screen.t("appt_to") + ": " + DateTimeUtils.shownDate(rangeDialog.to, "dd MMM yyyy", LocalString.revision); font.bold: rangeDialog.pickingEnd }
            }
            CalendarPicker {
                id: rangeCalendar
                Layout.alignment: Qt.AlignHCenter
                firstDate: new Date(2020, 0, 1)
                accent: screen.accent
                onPicked: (d) => {
                    if (!rangeDialog.pickingEnd) {
                        rangeDialog.from = d
                        rangeDialog.to = d
                        rangeDialog.pickingEnd = true
                    } else {
                        if (d < rangeDialog.from) { rangeDialog.to = rangeDialog.from; rangeDialog.from = d }
                        else rangeDialog.to = d
                        rangeDialog.pickingEnd = false
                    }
                }
            }
        }
    }
}
