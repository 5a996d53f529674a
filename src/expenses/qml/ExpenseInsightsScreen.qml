import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The server's figures for the period in six cards: summary, trend bars, category breakdown, top
// expenses, spending patterns and the comparison with the previous period. Pulling down reloads them.
Flickable {
    id: root
    objectName: "expenseInsights"
    property var expense: null
    readonly property var insights: expense && expense.expenseInsights ? expense.expenseInsights : ({})
    readonly property bool loading: expense ? expense.isInsightsLoading : false
    readonly property var summary: insights.summary ? insights.summary : null
    readonly property var trends: insights.trends ? insights.trends : []
    readonly property var breakdown: insights.categoryBreakdown ? insights.categoryBreakdown : []
    readonly property var topExpenses: insights.topExpenses ? insights.topExpenses : []
    readonly property var patterns: insights.spendingPatterns ? insights.spendingPatterns : null
    readonly property bool hasPatterns: patterns !== null && (present(patterns.mostActiveDay) || present(patterns.mostActiveTime))
    readonly property var comparison: insights.comparison ? insights.comparison : null
    // The card height: 300 design units of an 812 high window.
    readonly property real unitH: Math.max(240, 300 * (Window.height > 0 ? Window.height / 812 : 1))

    contentHeight: body.implicitHeight + 110
    boundsBehavior: Flickable.DragAndOvershootBounds
    clip: true
    onDragEnded: if (contentY < -60 && expense) expense.requestInsights()

    // The controller's text rules (static invokables reach QML through the instance).
    readonly property var kit: expense
    function t(key) { return LocalString.tr(key, LocalString.revision) }
    function present(v) { return v !== undefined && v !== null && String(v) !== "" }
    function money(v) { return kit ? kit.insightMoney(v) : "" }
    function pct(v) { return kit ? kit.insightPercent(v) : "" }
    function count(v) { return present(v) ? String(Math.trunc(Number(v))) : "0" }

    component Card: Rectangle {
        id: card
        property string title
        property string icon
        property color tint: "#0E7CF4"
        property bool divider: true
        default property alias content: holder.data
        radius: 12
        color: "white"
        border.color: "#E5E7EB"
        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 12
            spacing: 8
            RowLayout {
                spacing: 8
                KIcon { name: card.icon; size: 20; color: card.tint }
                Text { textFormat: Text.PlainText; objectName: "cardTitle"; text: card.title; font.bold: true; font.pixelSize: 18 }
            }
            Rectangle { visible: card.divider; Layout.fillWidth: true; height: 1; color: card.tint; opacity: 0.4 }
            Item { id: holder; Layout.fillWidth: true; Layout.fillHeight: true }
        }
    }
    component EmptyCard: Rectangle {
        property string text
        radius: 12
        color: "white"
        border.color: "#E5E7EB"
        Column {
            anchors.centerIn: parent
            spacing: 8
            KIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "insights"; size: 48; color: "#D1D5DB" }
            Text { textFormat: Text.PlainText; objectName: "emptyText"; anchors.horizontalCenter: parent.horizontalCenter; text: parent.parent.text; color: "#9CA3AF" }
        }
    }
    component Tile: Rectangle {
        property string label
        property string value
        property string icon
        property color tint
        radius: 8
        color: Qt.rgba(tint.r, tint.g, tint.b, 0.08)
        Column {
            anchors.fill: parent
            anchors.margins: 8
            spacing: 4
            Row {
                spacing: 4
                KIcon { name: parent.parent.parent.icon; size: 14; color: parent.parent.parent.tint }
                Text { textFormat: Text.PlainText; text: parent.parent.parent.label; color: "#6B7280"; font.pixelSize: 11 }
            }
            Text { textFormat: Text.PlainText; objectName: "tileValue"; width: parent.width; elide: Text.ElideRight; text: parent.parent.value
                   font.bold: true; font.pixelSize: 15; color: parent.parent.tint }
        }
    }

    GridLayout {
        id: body
        x: 12
        y: 10
        width: root.width - 24
        columns: 2
        columnSpacing: 12
        rowSpacing: 12

        // ---- row 1 ----
        Item {
            objectName: "summarySlot"
            Layout.fillWidth: true; Layout.preferredWidth: 1; Layout.preferredHeight: root.unitH
            BusyIndicator { anchors.centerIn: parent; running: root.loading; visible: root.loading }
            EmptyCard { anchors.fill: parent; visible: !root.loading && !root.summary; text: root.t("ei_no_summary") }
            Card {
                objectName: "summaryCard"
                anchors.fill: parent
                visible: !root.loading && root.summary !== null
                title: root.t("ei_summary"); icon: "summarize"; tint: "#0E7CF4"
                GridLayout {
                    anchors.fill: parent
                    columns: 3; rowSpacing: 8; columnSpacing: 8
                    Repeater {
                        model: root.summary ? [
                            [root.t("ei_total_transactions"), root.count(root.summary.totalTransactions), "receipt", "#0E7CF4"],
                            [root.t("ei_total_amount"), root.money(root.summary.totalAmount), "payments", "#43A047"],
                            [root.t("ei_average_expense"), root.money(root.summary.averageExpense), "analytics", "#FFB500"],
                            [root.t("ei_highest"), root.money(root.summary.highestExpense), "trending_up", "#E53935"],
                            [root.t("ei_lowest"), root.money(root.summary.lowestExpense), "trending_down", "#2196F3"],
                            [root.t("ei_median"), root.money(root.summary.medianExpense), "equalizer", "#7C3AED"]] : []
                        delegate: Tile {
                            required property var modelData
                            objectName: "summaryTile_" + modelData[0]
                            Layout.fillWidth: true; Layout.fillHeight: true
                            label: modelData[0]; value: modelData[1]; icon: modelData[2]; tint: modelData[3]
                        }
                    }
                }
            }
        }
        Item {
            objectName: "trendSlot"
            Layout.fillWidth: true; Layout.preferredWidth: 1; Layout.preferredHeight: root.unitH
            EmptyCard { anchors.fill: parent; visible: root.trends.length === 0; text: root.t("ei_no_trends") }
            Card {
                anchors.fill: parent
                visible: root.trends.length > 0
                title: root.t("ei_trends"); icon: "bar_chart"; tint: "#0E7CF4"; divider: false
                Item {
                    id: chart
                    anchors.fill: parent
                    readonly property real barArea: Math.max(0, height - 60)
                    readonly property var bars: root.kit ? root.kit.trendBars(root.trends, barArea) : []
                    readonly property bool scrolls: bars.length * 50 > width
                    Flickable {
                        anchors.fill: parent
                        contentWidth: chart.scrolls ? chart.bars.length * 50 : width
                        interactive: chart.scrolls
                        boundsBehavior: Flickable.DragAndOvershootBounds
                        clip: true
                        Row {
                            height: parent.height
                            Repeater {
                                model: chart.bars
                                delegate: Item {
                                    id: bar
                                    required property var modelData
                                    required property int index
                                    objectName: "trendBar"
                                    property bool hovered: area.containsMouse
                                    property bool pressed: area.pressed
                                    readonly property bool lit: hovered || pressed
                                    width: chart.scrolls ? 50 : chart.width / Math.max(1, chart.bars.length)
                                    height: chart.height
                                    Rectangle {
                                        objectName: "barBubble"
                                        visible: bar.lit
                                        z: 2
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        y: Math.max(0, pillar.y - height - 2)
                                        width: bubbleText.implicitWidth + 8; height: bubbleText.implicitHeight + 4; radius: 4
                                        color: bar.modelData.color
                                        Text { textFormat: Text.PlainText; id: bubbleText; anchors.centerIn: parent; color: "white"; font.bold: true; font.pixelSize: 9
                                               text: "₹" + Number(bar.modelData.amount).toFixed(0) }
                                    }
                                    Rectangle {
                                        id: pillar
                                        objectName: "barPillar"
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        width: bar.lit ? 28 : 20
                                        height: Math.min(chart.barArea, bar.lit ? bar.modelData.height * 1.05 : bar.modelData.height)
                                        y: chart.barArea - height
                                        radius: 6
                                        gradient: Gradient {
                                            GradientStop { position: 0; color: Qt.rgba(Qt.color(bar.modelData.color).r, Qt.color(bar.modelData.color).g, Qt.color(bar.modelData.color).b, 0.7) }
                                            GradientStop { position: 1; color: bar.modelData.color }
                                        }
                                        Behavior on width { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
                                        Behavior on height { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
                                    }
                                    Column {
                                        y: chart.barArea + 4
                                        width: parent.width
                                        spacing: 2
                                        Text { textFormat: Text.PlainText; visible: !bar.lit; width: parent.width; horizontalAlignment: Text.AlignHCenter; font.pixelSize: 8; font.weight: Font.DemiBold
                                               text: "₹" + root.kit.compactAmount(bar.modelData.amount) }
                                        Text { textFormat: Text.PlainText; objectName: "barDate"; width: parent.width; horizontalAlignment: Text.AlignHCenter; font.pixelSize: 8
                                               font.bold: bar.lit; color: bar.lit ? bar.modelData.color : "#6B7280"; elide: Text.ElideRight
                                               text: root.kit.trendDateLabel(bar.modelData.date) }
                                    }
                                    MouseArea {
                                        id: area
                                        anchors.fill: parent
                                        hoverEnabled: true
                                        onClicked: detail.show(bar.modelData)
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }

        // ---- row 2 ----
        Item {
            objectName: "breakdownSlot"
            Layout.fillWidth: true; Layout.preferredWidth: 1
            Layout.preferredHeight: root.breakdown.length > 0 || root.topExpenses.length > 0 ? root.unitH + 50 : root.unitH
            EmptyCard { anchors.fill: parent; visible: root.breakdown.length === 0; text: root.t("ei_no_breakdown") }
            Card {
                anchors.fill: parent
                visible: root.breakdown.length > 0
                title: root.t("ei_breakdown"); icon: "pie_chart"; tint: "#43A047"
                ListView {
                    anchors.fill: parent
                    clip: true
                    spacing: 12
                    model: root.breakdown.slice(0, 10)
                    delegate: Column {
                        required property var modelData
                        objectName: "breakdownRow"
                        readonly property color rowColor: root.kit.categoryColor(modelData.categoryId)
                        width: ListView.view.width
                        spacing: 4
                        RowLayout {
                            width: parent.width
                            Text { textFormat: Text.PlainText; objectName: "insightName"; Layout.fillWidth: true; elide: Text.ElideRight; font.bold: true
                                   text: (root.present(parent.parent.modelData.categoryName) ? String(parent.parent.modelData.categoryName) : root.t("ei_unknown")).toUpperCase() }
                            Text { textFormat: Text.PlainText; text: root.pct(parent.parent.modelData.percentage); color: parent.parent.rowColor; font.bold: true }
                            Text { textFormat: Text.PlainText; text: root.money(parent.parent.modelData.totalAmount) }
                        }
                        Rectangle {
                            width: parent.width; height: 6; radius: 3; color: "#E5E7EB"
                            Rectangle { height: parent.height; radius: 3; color: parent.parent.rowColor
                                        width: parent.width * Math.max(0, Math.min(1, Number(parent.parent.modelData.percentage || 0) / 100)) }
                        }
                        Text { textFormat: Text.PlainText; objectName: "breakdownCount"; font.pixelSize: 11; color: "#6B7280"
                               text: root.count(parent.modelData.transactionCount) + " " + root.t("ei_transactions_avg") + " " + root.money(parent.modelData.averageAmount) }
                    }
                }
            }
        }
        Item {
            objectName: "topExpensesSlot"
            Layout.fillWidth: true; Layout.preferredWidth: 1
            Layout.preferredHeight: root.breakdown.length > 0 || root.topExpenses.length > 0 ? root.unitH + 50 : root.unitH
            EmptyCard { anchors.fill: parent; visible: root.topExpenses.length === 0; text: root.t("ei_no_top") }
            Card {
                anchors.fill: parent
                visible: root.topExpenses.length > 0
                title: root.t("ei_top"); icon: "receipt_long"; tint: "#E53935"
                ListView {
                    anchors.fill: parent
                    clip: true
                    spacing: 12
                    model: root.topExpenses.slice(0, 10)
                    delegate: RowLayout {
                        required property var modelData
                        objectName: "topExpenseRow"
                        width: ListView.view.width
                        spacing: 10
                        Rectangle { width: 36; height: 36; radius: 8; color: "#FDECEA"
                                    KIcon { anchors.centerIn: parent; name: "receipt"; size: 18; color: "#E53935" } }
                        Column {
                            Layout.fillWidth: true
                            Text { textFormat: Text.PlainText; objectName: "insightName"; width: parent.width; elide: Text.ElideRight; font.bold: true
                                   text: root.present(parent.parent.modelData.name) ? parent.parent.modelData.name : root.t("ei_unknown") }
                            Text { textFormat: Text.PlainText; objectName: "insightName"; visible: root.present(parent.parent.modelData.categoryName); text: parent.parent.modelData.categoryName || ""; color: "#6B7280"; font.pixelSize: 12 }
                            Text { textFormat: Text.PlainText; visible: root.present(parent.parent.modelData.date); text: DateTimeUtils.shownText(String(parent.parent.modelData.date || ""), "d MMM yyyy", LocalString.revision); color: "#9CA3AF"; font.pixelSize: 10 }
                        }
                        Text { textFormat: Text.PlainText; text: root.money(parent.modelData.amount); color: "#E53935"; font.bold: true }
                    }
                }
            }
        }

        // ---- row 3 ----
        Item {
            objectName: "patternsSlot"
            Layout.fillWidth: true; Layout.preferredWidth: 1; Layout.preferredHeight: root.unitH
            EmptyCard { anchors.fill: parent; visible: !root.hasPatterns; text: root.t("ei_no_patterns") }
            Card {
                anchors.fill: parent
                visible: root.hasPatterns
                title: root.t("ei_patterns"); icon: "schedule"; tint: "#FFB500"
                RowLayout {
                    anchors.left: parent.left; anchors.right: parent.right
                    spacing: 12
                    Tile {
                        objectName: "mostActiveDay"
                        visible: root.hasPatterns && root.present(root.patterns.mostActiveDay)
                        Layout.fillWidth: true; Layout.preferredHeight: 64
                        label: root.t("ei_active_day"); value: root.patterns && root.present(root.patterns.mostActiveDay) ? root.patterns.mostActiveDay : ""
                        icon: "calendar_today"; tint: "#FFB500"
                    }
                    Tile {
                        objectName: "mostActiveTime"
                        visible: root.hasPatterns && root.present(root.patterns.mostActiveTime)
                        Layout.fillWidth: true; Layout.preferredHeight: 64
                        label: root.t("ei_active_time"); value: root.patterns && root.present(root.patterns.mostActiveTime) ? root.patterns.mostActiveTime : ""
                        icon: "access_time"; tint: "#FFB500"
                    }
                }
            }
        }
        Item {
            objectName: "comparisonSlot"
            Layout.fillWidth: true; Layout.preferredWidth: 1; Layout.preferredHeight: root.unitH
            EmptyCard { anchors.fill: parent; visible: root.comparison === null; text: root.t("ei_no_comparison") }
            Card {
                anchors.fill: parent
                visible: root.comparison !== null
                title: root.t("ei_comparison"); icon: "compare_arrows"; tint: "#0E7CF4"
                ColumnLayout {
                    anchors.left: parent.left; anchors.right: parent.right
                    spacing: 10
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 10
                        Repeater {
                            model: root.comparison ? [[root.t("ei_current_period"), root.comparison.currentPeriod, "#0E7CF4"],
                                                      [root.t("ei_previous_period"), root.comparison.previousPeriod, "#6B7280"]] : []
                            delegate: Rectangle {
                                required property var modelData
                                objectName: "periodBox"
                                Layout.fillWidth: true; Layout.preferredWidth: 1; implicitHeight: 76; radius: 8
                                color: Qt.rgba(Qt.color(modelData[2]).r, Qt.color(modelData[2]).g, Qt.color(modelData[2]).b, 0.08)
                                Column {
                                    anchors.centerIn: parent
                                    spacing: 2
                                    Text { textFormat: Text.PlainText; text: parent.parent.modelData[0]; color: "#6B7280"; font.pixelSize: 11 }
                                    Text { textFormat: Text.PlainText; objectName: "periodTotal"; font.bold: true; font.pixelSize: 16; color: parent.parent.modelData[2]
                                           text: root.money(parent.parent.modelData[1] ? parent.parent.modelData[1].total : 0) }
                                    Text { textFormat: Text.PlainText; font.pixelSize: 11
                                           text: root.count(parent.parent.modelData[1] ? parent.parent.modelData[1].count : 0) + " " + root.t("ei_transactions") }
                                }
                            }
                        }
                    }
                    Rectangle {
                        objectName: "changeBox"
                        readonly property var change: root.comparison ? root.comparison.change : null
                        readonly property bool up: change !== null && change !== undefined && change.trend === "up"
                        visible: change !== null && change !== undefined
                        Layout.fillWidth: true; implicitHeight: 44; radius: 8
                        color: up ? "#FDECEA" : "#E8F5E9"
                        RowLayout {
                            anchors.fill: parent; anchors.margins: 10
                            KIcon { name: parent.parent.up ? "trending_up" : "trending_down"; size: 18; color: parent.parent.up ? "#E53935" : "#43A047" }
                            Text { textFormat: Text.PlainText; objectName: "changePercent"; Layout.fillWidth: true; color: parent.parent.up ? "#E53935" : "#43A047"; font.bold: true
                                   text: root.t("ei_change") + " " + root.pct(parent.parent.change ? parent.parent.change.percentage : 0) }
                            Text { textFormat: Text.PlainText; objectName: "changeAmount"; color: parent.parent.up ? "#E53935" : "#43A047"; font.bold: true
                                   text: (parent.parent.up ? "+" : "") + root.money(parent.parent.change ? parent.parent.change.amount : 0) }
                        }
                    }
                }
            }
        }
    }

    // A tapped trend bar: its date and amount.
    Popup {
        id: detail
        DialogKeys.onReturnPressed: detail.close()
        DialogKeys.onEscapePressed: detail.close()
        objectName: "expenseDetailDialog"
        property var bar: null
        function show(b) { bar = b; open() }
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: Math.min(400, (parent ? parent.width : 400) - 40)
        height: Math.min(implicitHeight, (parent ? parent.height : 600) * 0.6)
        padding: 16
        background: Rectangle { radius: 16; color: "white" }
        readonly property color tint: bar ? bar.color : "#0E7CF4"
        contentItem: Column {
            spacing: 12
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 64; height: 64; radius: 32
                color: Qt.rgba(detail.tint.r, detail.tint.g, detail.tint.b, 0.12)
                KIcon { anchors.centerIn: parent; name: "receipt_long"; size: 32; color: detail.tint }
            }
            Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: root.t("ei_details"); font.bold: true; font.pixelSize: 18 }
            Repeater {
                model: detail.bar ? [[root.t("ei_date"), "calendar_today", root.kit.trendDateLabel(detail.bar.date)],
                                     [root.t("ei_amount"), "account_balance_wallet", "₹" + Number(detail.bar.amount).toFixed(2)]] : []
                delegate: Rectangle {
                    required property var modelData
                    objectName: "detailRow_" + modelData[0]
                    width: parent.width; height: 44; radius: 8; color: "#F3F4F6"
                    RowLayout {
                        anchors.fill: parent; anchors.margins: 10
                        KIcon { name: parent.parent.modelData[1]; size: 18; color: detail.tint }
                        Text { textFormat: Text.PlainText; text: parent.parent.modelData[0] + ":"; color: "#6B7280" }
                        Text { textFormat: Text.PlainText; objectName: "detailValue"; Layout.fillWidth: true; horizontalAlignment: Text.AlignRight; elide: Text.ElideRight
                               font.bold: true; text: parent.parent.modelData[2] }
                    }
                }
            }
            Button {
                objectName: "detailClose"
                width: parent.width
                text: root.t("ei_close")
                palette.button: detail.tint
                palette.buttonText: "white"
                onClicked: detail.close()
            }
        }
    }
}
