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
    function listOf(i) { return appointments ? appointments[tabs[i].list] : [] }

    Component.onCompleted: {
        appointments.reloadAll()
        dashboard.refresh()
    }

    header: TavoToolBar {
        title: screen.t("appt_title")
        showBackButton: false
        TextField {
            id: searchField
            objectName: "appointmentSearchField"
            width: 240
            placeholderText: screen.t("appt_search_hint")
            text: screen.appointments.searchController
            leftPadding: 28
            onTextEdited: screen.appointments.onSearchChanged(text)
            Label { textFormat: Text.PlainText; text: "🔍"; anchors.left: parent.left; anchors.leftMargin: 8; anchors.verticalCenter: parent.verticalCenter }
            ToolButton {
                objectName: "appointmentSearchClear"
                visible: screen.appointments.searchQuery !== ""
                anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                text: "✕"; onClicked: screen.appointments.clearSearch()
            }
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

        // ---- appointment area ------------------------------------------------------------------
        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 8
            spacing: 8
            // stats band
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 70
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
            // tab bar
            Row {
                Layout.fillWidth: true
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
                            Text { textFormat: Text.PlainText; text: screen.t(tab.label); color: selected ? "white" : "#212529"; font.bold: true; anchors.verticalCenter: parent.verticalCenter }
                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                width: Math.max(22, badgeText.implicitWidth + 10); height: 20; radius: 10
                                color: selected ? "white" : Qt.rgba(Qt.color(tab.color).r, Qt.color(tab.color).g, Qt.color(tab.color).b, 0.15)
                                Text { textFormat: Text.PlainText; id: badgeText; objectName: "appointmentBadge_" + tab.status; anchors.centerIn: parent
                                       text: AppointmentScreens.badge(screen.listOf(index).length); color: selected ? screen.accent : tab.color; font.pixelSize: 11; font.bold: true }
                            }
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: { screen.tabIndex = index; screen.appointments.reloadStatus(tab.status) }
                        }
                    }
                }
            }
            // tab page
            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true
                readonly property var tab: screen.tabs[screen.tabIndex]
                readonly property bool loading: screen.appointments[tab.loading]
                readonly property var rows: screen.listOf(screen.tabIndex)
                BusyIndicator { anchors.centerIn: parent; visible: parent.loading; running: visible }
                Text {
                    textFormat: Text.PlainText
                    objectName: "appointmentEmpty"
                    anchors.centerIn: parent
                    visible: !parent.loading && parent.rows.length === 0
                    text: screen.t(parent.tab.empty); font.pixelSize: 20; font.bold: true; color: "#6C757D"
                }
                GridView {
                    id: cards
                    objectName: "appointmentGrid"
                    anchors.fill: parent
                    visible: !parent.loading && parent.rows.length > 0
                    clip: true
                    cellWidth: width / 3
                    cellHeight: Math.max(300, screen.height * 0.45) + 20
                    model: parent.rows
                    delegate: Item {
                        required property var modelData
                        width: cards.cellWidth; height: cards.cellHeight
                        AppointmentCard {
                            anchors.fill: parent; anchors.margins: 10
                            appointment: modelData
                            tabStatus: screen.tabs[screen.tabIndex].tabStatus
                            isFromNotification: false
                        }
                    }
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
                    Rectangle { visible: screen.dashboard.paymentDonutChart.length > 0; width: parent.width; height: 1; color: "#E9ECEF" }
                    Text { textFormat: Text.PlainText; visible: screen.dashboard.paymentDonutChart.length > 0; text: screen.t("appt_payment_methods"); font.bold: true }
                    Repeater {
                        model: screen.dashboard.paymentDonutChart
                        Rectangle {
                            required property var modelData
                            width: parent.width; height: 48; radius: 8; color: "#F8F9FA"
                            Text { textFormat: Text.PlainText; x: 8; y: 6; text: modelData.paymentMethod || "" }
                            Text { textFormat: Text.PlainText; anchors.right: parent.right; anchors.rightMargin: 8; y: 6; text: (modelData.percentage !== undefined ? modelData.percentage : 0) + "%"; color: "#0E7CF4" }
                            Text { textFormat: Text.PlainText; x: 8; y: 26; text: AppointmentScreens.money(modelData.amount); color: "#495057" }
                        }
                    }
                    Rectangle { visible: screen.dashboard.staffUtilization.length > 0; width: parent.width; height: 1; color: "#E9ECEF" }
                    Text { textFormat: Text.PlainText; visible: screen.dashboard.staffUtilization.length > 0; text: screen.t("appt_staff_utilization"); font.bold: true }
                    Repeater {
                        model: screen.dashboard.staffUtilization
                        Rectangle {
                            required property var modelData
                            width: parent.width; height: 48; radius: 8; color: "#F8F9FA"
                            Text { textFormat: Text.PlainText; x: 8; y: 6; width: parent.width * 0.5; elide: Text.ElideRight; text: modelData.staffName || screen.t("appt_unknown") }
                            Text { textFormat: Text.PlainText; anchors.right: parent.right; anchors.rightMargin: 8; y: 6; text: screen.t("appt_n_appointments").replace("%s", modelData.appointmentCount || 0) }
                            Text { textFormat: Text.PlainText; x: 8; y: 26; text: AppointmentScreens.money(modelData.totalValue); color: "#495057" }
                        }
                    }
                    Rectangle { width: parent.width; height: 1; color: "#E9ECEF" }
                    Text { textFormat: Text.PlainText; text: screen.t("appt_conversion_funnel"); font.bold: true }
                    Repeater {
                        model: [
                            { label: "appt_total", color: "#1E88E5", field: "totalAppointments" },
                            { label: "appt_scheduled", color: "#1E88E5", field: "scheduledCount" },
                            { label: "appt_completed", color: "#43A047", field: "completedCount" },
                            { label: "appt_cancelled", color: "#E53935", field: "canceledCount" },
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
        visible: Utils.checkForPermission("appointment", "add")
        anchors.right: parent.right; anchors.bottom: parent.bottom; anchors.margins: 20
        width: createLabel.implicitWidth + 40; height: 48; radius: 24
        palette.button: screen.accent
        contentItem: Text { textFormat: Text.PlainText; id: createLabel; text: "+ " + screen.t("appt_create"); color: "white"; font.bold: true; horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter }
        onClicked: screen.appointments.startBooking("create", {})
    }

    // Date range: two day fields ("yyyy-MM-dd"), today to today at first.
    Dialog {
        id: rangeDialog
        objectName: "appointmentRangeDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(450, screen.width - 40)
        modal: true
        title: screen.t("appt_date_range")
        standardButtons: Dialog.Cancel | Dialog.Ok
        function today() { return new Date().toISOString().slice(0, 10) }
        onAboutToShow: {
            standardButton(Dialog.Ok).text = screen.t("ok_lbl")
            standardButton(Dialog.Cancel).text = screen.t("cancel")
        }
        onOpened: {
            fromField.text = screen.appointments.startDate !== "" ? screen.appointments.startDate : today()
            toField.text = screen.appointments.endDate !== "" ? screen.appointments.endDate : today()
            fromField.forceActiveFocus()
        }
        onAccepted: {
            const ok = (s) => /^\d{4}-\d{2}-\d{2}$/.test(s) && s >= "2020-01-01" && s <= today()
            if (!ok(fromField.text) || !ok(toField.text)) { Utils.showToast(screen.t("appt_range_bad")); return }
            screen.appointments.setDateRangeTexts(fromField.text, toField.text)
            screen.dashboard.setDateRangeFilter(screen.appointments.startDate, screen.appointments.endDate)
            screen.appointments.reloadAll()
            screen.dashboard.refresh()
        }
        ColumnLayout {
            anchors.fill: parent
            Label { textFormat: Text.PlainText; text: screen.t("appt_from") }
            TextField { id: fromField; objectName: "appointmentRangeFrom"; Layout.fillWidth: true }
            Label { textFormat: Text.PlainText; text: screen.t("appt_to") }
            TextField { id: toField; objectName: "appointmentRangeTo"; Layout.fillWidth: true }
        }
    }
}
