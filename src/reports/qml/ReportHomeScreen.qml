import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The reports home: period figures, the Excel report request, the P & L trend, and the daily schedule tab.
Rectangle {
    id: root
    objectName: "reportHomeScreen"
    color: "#F4F7FB"
    readonly property var orders: Registry.get("OrderController")
    function tr(key) { return LocalString.tr(key, LocalString.revision) }

    ReportHomeState { id: reportHome }
    Component.onCompleted: reportHome.start()

    Connections {
        target: root.orders
        function onReportRequestAccepted(message, supportNumber) {
            const box = notice.popup()
            box.message = message
            box.supportNumber = supportNumber
            box.open()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        TavoToolBar {
            Layout.fillWidth: true
            title: root.tr("reports")
            showBackButton: false
            Button {
                objectName: "zReportPrintButton"
                text: "🖨"
                flat: true
                onClicked: { reportHome.prepareZReport(); zReportDialog.open() }
            }
        }
        TabBar {
            id: tabs
            objectName: "reportTabs"
            Layout.fillWidth: true
            implicitHeight: 55
            TabButton { text: root.tr("Report Screen"); font.bold: true; font.pixelSize: 20; onClicked: reportHome.firstTabTapped() }
            TabButton { objectName: "reportSettingTab"; text: root.tr("Report Setting"); font.bold: true; font.pixelSize: 20; onClicked: reportHome.secondTabTapped() }
            onCurrentIndexChanged: if (currentIndex === 1) settingsPage.opened = true
            // The tab row's list resizes its highlight to the current tab at once: at the style's 400 px a second
            // it grew over the 1.5 s after the page opened, and the window drew every frame meanwhile.
            Binding { target: tabs.contentItem; property: "highlightResizeDuration"; value: 0 }
        }
        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: tabs.currentIndex
            PermissionAwareWidget { permission: "report"; fill: true; wholeTag: true; child: reportTab }
            // Made when its tab is first chosen, then kept.
            PermissionAwareWidget {
                id: settingsPage
                property bool opened: false
                permission: "report"; fill: true; wholeTag: true
                child: opened ? settingsScreen : null
                Component { id: settingsScreen; DailyReportSettingsScreen { } }
            }
        }
    }

    Component {
        id: reportTab
        ScrollView {
            contentWidth: availableWidth
            clip: true
            ColumnLayout {
                width: parent.width
                spacing: 12
                RowLayout {
                    Layout.fillWidth: true
                    Layout.margins: 12
                    spacing: 12
                    Rectangle {
                        Layout.fillWidth: true; Layout.preferredWidth: 1
                        Layout.preferredHeight: root.height * 0.55
                        radius: 12; color: "white"; border.color: "#E3ECF7"
                        ColumnLayout {
                            anchors.fill: parent; anchors.margins: 12
                            Row {
                                spacing: 6
                                Text { textFormat: Text.PlainText; text: "📅" }
                                Text {
                                    textFormat: Text.PlainText; objectName: "reportPeriodHeader"; font.bold: true
                                    text: { LocalString.revision; return reportHome.periodHeader }
                                }
                                Text { textFormat: Text.PlainText; text: "▾" }
                                // The whole line (icon, period, arrow) opens the picker.
                                TapHandler { onTapped: periodPicker.open() }
                            }
                            GridLayout {
                                Layout.fillWidth: true; Layout.fillHeight: true
                                columns: 2; rowSpacing: 10; columnSpacing: 10
                                // A constant model: rebuilt by a binding (the language) it recreates the tiles
                                // inside a running layout pass, which Qt 6.4's layouts do not survive.
                                Repeater {
                                    model: [
                                        { titleKey: "sales", amount: "periodSale", count: "periodSaleCount", unit: "Sales", accent: "#0E7CF4" },
                                        { titleKey: "expense", amount: "periodExpense", count: "periodExpenseCount", unit: "Expenses", accent: "#E53935" },
                                        { titleKey: "Purchase", amount: "periodPurchase", count: "periodPurchaseCount", unit: "Purchases", accent: "#04419E" },
                                        { titleKey: "", amount: "periodProfit", count: "", unit: "", accent: "#43A047", lossAccent: "#E53935" }
                                    ]
                                    delegate: Rectangle {
                                        id: tile
                                        required property var modelData
                                        readonly property string title: root.tr(modelData.titleKey === "" ? "Profit" : modelData.titleKey)
                                        Layout.fillWidth: true; Layout.fillHeight: true
                                        radius: 10; color: "#FAFCFF"; border.color: "#E3ECF7"
                                        LoadingCard { anchors.fill: parent; visible: root.orders && root.orders.isPeriodDataLoading; vertical: false; sweepMs: 800 }
                                        Column {
                                            visible: !(root.orders && root.orders.isPeriodDataLoading)
                                            anchors.fill: parent; anchors.margins: 10; spacing: 4
                                            RowLayout {
                                                width: parent.width
                                                Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: tile.title; font.bold: true }
                                                Rectangle { width: 28; height: 28; radius: 6; color: Qt.rgba(0.05, 0.49, 0.96, 0.1); Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: reportHome.statIcon(tile.title) } }
                                            }
                                            Text {
                                                textFormat: Text.PlainText
                                                objectName: "stat_" + modelData.amount + "Amount"
                                                readonly property real value: root.orders ? root.orders[modelData.amount] : 0
                                                text: Utils.formatCurrency(value); font.bold: true; font.pixelSize: 18
                                                // A loss reads as one: in red, with its sign.
                                                color: modelData.lossAccent !== undefined && value < 0 ? modelData.lossAccent : modelData.accent
                                            }
                                            Text { textFormat: Text.PlainText; visible: modelData.count !== ""; text: modelData.count === "" ? "" : Math.trunc(root.orders ? root.orders[modelData.count] : 0) + " " + root.tr(modelData.unit); color: "#6B7280" }
                                        }
                                    }
                                }
                            }
                        }
                    }
                    Rectangle {
                        Layout.fillWidth: true; Layout.preferredWidth: 1
                        Layout.preferredHeight: root.height * 0.55
                        radius: 12; color: "white"; border.color: "#E3ECF7"
                        ColumnLayout {
                            anchors.fill: parent; anchors.margins: 12
                            RowLayout {
                                Layout.fillWidth: true
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    Text { textFormat: Text.PlainText; text: root.tr("down_rep"); font.bold: true; font.pixelSize: 16 }
                                    Text { textFormat: Text.PlainText; text: root.tr("overall_rep"); color: "#6B7280" }
                                }
                                Button {
                                    objectName: "reportRangeButton"
                                    text: reportHome.reportRangeText + "  📅"
                                    onClicked: {
                                        const r = reportHome.reportRangeStart()
                                        const picker = reportRange.popup()
                                        picker.initialStart = r.start
                                        picker.initialEnd = r.end
                                        picker.open()
                                    }
                                }
                            }
                            Text { textFormat: Text.PlainText; text: root.tr("sel_at_lest_one_opti") }
                            Item {
                                Layout.fillWidth: true; Layout.fillHeight: true
                                BusyIndicator { anchors.centerIn: parent; visible: root.orders && root.orders.isReportTypesLoading && root.orders.reportTypes.count === 0; running: visible }
                                Text { textFormat: Text.PlainText; anchors.centerIn: parent; visible: root.orders && !root.orders.isReportTypesLoading && root.orders.reportTypes.count === 0; text: LocalString.tr("No report types available.", LocalString.revision) }
                                GridView {
                                    id: typeGrid
                                    anchors.fill: parent
                                    clip: true
                                    cellWidth: width / 4
                                    cellHeight: cellWidth / 3.5 + 10
                                    model: root.orders ? root.orders.reportTypes : null
                                    delegate: Item {
                                        id: typeTile
                                        required property var record
                                        readonly property bool selected: reportHome.selectedReportType === (typeTile.record.value || "")
                                        width: typeGrid.cellWidth; height: typeGrid.cellHeight
                                        Rectangle {
                                            anchors.fill: parent; anchors.margins: 5; radius: 8
                                            color: parent.selected ? Qt.rgba(0.05, 0.49, 0.96, 0.12) : "white"
                                            border.color: parent.selected ? "#0E7CF4" : "#E0E0E0"
                                            border.width: parent.selected ? 1.3 : 1
                                            Behavior on color { ColorAnimation { duration: 200 } }
                                            Text {
                                                textFormat: Text.PlainText
                                                anchors.fill: parent; anchors.margins: 4
                                                text: (parent.parent.selected ? "✔ " : "") + root.tr(String(typeTile.record.name || "")).toUpperCase()
                                                font.bold: true; font.pixelSize: 11; elide: Text.ElideRight
                                                color: parent.parent.selected ? "#0E7CF4" : "#111827"
                                                verticalAlignment: Text.AlignVCenter; horizontalAlignment: Text.AlignHCenter
                                            }
                                            MouseArea { anchors.fill: parent; onClicked: reportHome.selectReportType(typeTile.record.value || "") }
                                        }
                                    }
                                }
                            }
                            Button { objectName: "downloadReport"; Layout.fillWidth: true; text: root.tr("Download"); highlighted: true; onClicked: reportHome.download() }
                            Rectangle { Layout.fillWidth: true; height: 1; color: "#E5E7EB" }
                            Text { textFormat: Text.PlainText; Layout.fillWidth: true; wrapMode: Text.Wrap; color: "#6B7280"; text: "💡 " + root.tr("pl_ent_start_end_date") + root.tr("downl_sales_exp_inv_rep") }
                        }
                    }
                }
                // The trend, mostly below the figures, is made over the frames after the page's first.
                Loader {
                    Layout.fillWidth: true
                    Layout.margins: 12
                    Layout.preferredHeight: 400
                    asynchronous: true
                    sourceComponent: Rectangle {
                        radius: 12; color: "white"; border.color: "#E3ECF7"
                        ColumnLayout {
                            anchors.fill: parent; anchors.margins: 12
                            RowLayout {
                                Layout.fillWidth: true
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    Text { textFormat: Text.PlainText; text: root.tr("pl_trend"); font.bold: true; font.pixelSize: 16 }
                                    Text { textFormat: Text.PlainText; text: root.tr("as_on_year").arg(DateTimeUtils.getCurrentYear()); color: "#6B7280" }
                                }
                                Repeater {
                                    model: [["Sale", "#0E7CF4"], ["Expense", "#E53935"], ["Profit", "#43A047"]]
                                    delegate: Row {
                                        required property var modelData
                                        spacing: 4
                                        Rectangle { width: 10; height: 10; radius: 5; color: modelData[1]; anchors.verticalCenter: parent.verticalCenter }
                                        Text { textFormat: Text.PlainText; text: root.tr(modelData[0]) }
                                    }
                                }
                            }
                            Rectangle { Layout.fillWidth: true; height: 1; color: "#E5E7EB" }
                            SalesTrendChart {
                                Layout.fillWidth: true
                                Layout.preferredHeight: 320
                                mode: "lines"
                                lines: root.orders && LocalString.revision >= 0 ? [
                                    { name: "Sale", color: "#0E7CF4", points: SalesFormat.points(root.orders.monthWiseSaleData) },
                                    { name: "Expense", color: "#E53935", points: SalesFormat.points(root.orders.monthWiseExpenseData) },
                                    { name: "Profit", color: "#43A047", points: SalesFormat.points(root.orders.monthWiseProfitData) }
                                ] : []
                            }
                        }
                    }
                }
            }
        }
    }

    // The dialogs are made the first time they open.
    LazyPopup {
        id: periodPicker
        sourceComponent: PeriodPickerDialog {
            parent: root
            periods: root.orders ? root.orders.reportPeriods : []
            selectedIndex: root.orders ? root.orders.selectedReportPeriod : 1
            customStart: root.orders ? root.orders.startDate : ""
            customEnd: root.orders ? root.orders.endDate : ""
            keysFromLabels: true
            useSharedRange: true
            onChosenWithLabel: (index, label, start, end) => reportHome.choosePeriod(index, label, start, end)
        }
    }

    LazyPopup {
        id: reportRange
        sourceComponent: DateRangeDialog {
            parent: root
            startsSelected: false
            firstDate: new Date(2023, 0, 1)
            lastDate: new Date(2101, 0, 1)
            onAccepted: (s, e) => reportHome.setReportRange(s, e)
        }
    }

    LazyPopup {
        id: zReportDialog
        sourceComponent: Popup {
            id: zReportBox
            anchors.centerIn: Overlay.overlay
            width: root.width * 0.45
            height: root.height * 0.95
            modal: true
            padding: 0
            contentItem: Loader { active: zReportBox.visible; source: "ZReportSalesScreen.qml" }
        }
    }

    LazyPopup {
        id: notice
        sourceComponent: Popup {
            id: noticeBox
            DialogKeys.onReturnPressed: noticeBox.close()
            DialogKeys.onEscapePressed: noticeBox.close()
            property string message
            property string supportNumber
            anchors.centerIn: Overlay.overlay
            modal: true
            padding: 18
            background: Rectangle { radius: 12; color: "white" }
            contentItem: ColumnLayout {
                Text { textFormat: Text.PlainText; text: noticeBox.message; font.bold: true; horizontalAlignment: Text.AlignHCenter; Layout.alignment: Qt.AlignHCenter }
                Text { textFormat: Text.PlainText; text: root.tr("Please check your registered Email Inbox or Whatsapp Mobile Number"); Layout.alignment: Qt.AlignHCenter }
                RowLayout {
                    Layout.alignment: Qt.AlignHCenter
                    Button { text: root.tr("Need Help ?"); onClicked: { Utils.launchWhatsapp(noticeBox.supportNumber, "I am facing issue while downloading the reports"); noticeBox.close() } }
                    Button { text: root.tr("OK"); highlighted: true; onClicked: noticeBox.close() }
                }
            }
        }
    }
}
