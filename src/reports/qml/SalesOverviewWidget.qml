import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The dashboard's sales overview: totals of the period, its range with a picker, the granularity chips and
// a scrolling bar chart of the orders per bucket, coloured by how busy the bucket was.
Rectangle {
    id: root
    objectName: "salesOverviewWidget"
    property var salesData: null
    property string selectedPeriod: "hourly"
    property real windowWidth: width * 2
    signal dateRangeChanged(date start, date end)
    signal periodChanged(string period)

    property int touchedIndex: -1
    property var selectedStart: salesData ? salesData.startDate : new Date()
    property var selectedEnd: salesData ? salesData.endDate : new Date()
    property bool hasScrolledToEnd: false

    readonly property var entries: salesData ? (salesData[selectedPeriod] || []) : []
    readonly property int maxCount: {
        let m = 0
        for (let i = 0; i < entries.length; ++i) m = Math.max(m, entries[i].count)
        return m
    }
    readonly property bool hasData: entries.length > 0 && maxCount > 0

    onSelectedPeriodChanged: hasScrolledToEnd = false

    radius: 12
    color: "white"
    border.color: "#E3ECF7"

    function formatDay(d) { return DateTimeUtils.shownDate(d, "d MMM", LocalString.revision) }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            ColumnLayout {
                spacing: 2
                Text {
                    textFormat: Text.PlainText
                    objectName: "overviewTotal"
                    text: SalesFormat.rupeesWhole(root.salesData ? root.salesData.totalSales : 0)
                    font.pixelSize: 22; font.bold: true; color: "#111827"
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "overviewOrders"
                    text: (root.salesData ? root.salesData.totalOrders : 0) + " " + LocalString.tr("orders", LocalString.revision)
                    font.pixelSize: 12; color: "#6B7280"
                }
            }
            Item { Layout.fillWidth: true }
            Rectangle {
                objectName: "overviewRangeButton"
                implicitWidth: rangeRow.implicitWidth + 16
                implicitHeight: 32
                radius: 8
                border.color: "#D1D5DB"
                Row {
                    id: rangeRow
                    anchors.centerIn: parent
                    spacing: 6
                    Text { textFormat: Text.PlainText; text: "📅"; font.pixelSize: 12 }
                    Text {
                        textFormat: Text.PlainText
                        text: root.formatDay(root.salesData ? root.salesData.startDate : new Date()) + " - "
                              + root.formatDay(root.salesData ? root.salesData.endDate : new Date())
                        font.pixelSize: 12; color: "#374151"
                    }
                }
                MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: rangePicker.open() }
            }
        }

        Flickable {
            Layout.fillWidth: true
            implicitHeight: 30
            contentWidth: chips.width
            clip: true
            Row {
                id: chips
                spacing: 6
                Repeater {
                    model: [["hourly", "Hourly"], ["daily", "Daily"], ["weekly", "Weekly"], ["monthly", "Monthly"]]
                    delegate: Rectangle {
                        required property var modelData
                        readonly property bool selected: root.selectedPeriod === modelData[0]
                        objectName: "periodChip_" + modelData[0]
                        width: chipText.implicitWidth + 20; height: 28; radius: 14
                        color: selected ? Theme.primary : "#F3F4F6"
                        border.color: selected ? Theme.primary : "#D1D5DB"
                        Text {
                            textFormat: Text.PlainText
                            id: chipText
                            anchors.centerIn: parent
                            text: LocalString.tr(modelData[0] + "_lbl", LocalString.revision)
                            font.pixelSize: 12
                            color: parent.selected ? "white" : "#4B5563"
                        }
                        MouseArea { anchors.fill: parent; onClicked: root.periodChanged(modelData[0]) }
                    }
                }
            }
        }

        // No buckets, or only empty ones.
        Rectangle {
            objectName: "overviewNoData"
            visible: !root.hasData
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 160
            radius: 12
            color: "#F3F4F6"
            Column {
                anchors.centerIn: parent
                spacing: 8
                Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: "📊"; font.pixelSize: 32; color: Theme.primary }
                Text { textFormat: Text.PlainText; text: LocalString.tr("md_no_data", LocalString.revision); color: "#6B7280"; font.pixelSize: 13 }
            }
        }

        Rectangle {
            visible: root.hasData
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 160
            radius: 12
            gradient: Gradient {
                GradientStop { position: 0; color: Theme.primary }
                GradientStop { position: 1; color: "#0A3D91" }
            }
            Flickable {
                id: scroller
                objectName: "overviewScroller"
                anchors.fill: parent
                anchors.topMargin: 12
                anchors.bottomMargin: 12
                contentWidth: chart.width
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                ScrollBar.horizontal: ScrollBar { policy: ScrollBar.AlwaysOn }
                onContentWidthChanged: scrollToEnd()
                Component.onCompleted: scrollToEnd()
                function scrollToEnd() {
                    if (root.hasScrolledToEnd || width <= 0) return
                    contentX = Math.max(0, contentWidth - width)
                    root.hasScrolledToEnd = true
                }

                Item {
                    id: chart
                    objectName: "overviewChart"
                    width: SalesFormat.chartWidth(root.entries.length, root.windowWidth)
                    height: scroller.height - 8
                    readonly property real axisTop: 24
                    readonly property real plotHeight: height - 32 - axisTop
                    readonly property real plotLeft: 24
                    readonly property real slot: (width - plotLeft - 4) / Math.max(1, root.entries.length)
                    readonly property real topValue: 1.15 * root.maxCount

                    // Dashed horizontal grid, one line every max / 4.
                    Repeater {
                        model: 5
                        delegate: Row {
                            required property int index
                            x: chart.plotLeft
                            y: chart.axisTop + chart.plotHeight - (index * root.maxCount / 4) / chart.topValue * chart.plotHeight
                            spacing: 5
                            Repeater {
                                model: Math.floor((chart.width - chart.plotLeft) / 10)
                                delegate: Rectangle { width: 5; height: 1; color: "#33FFFFFF" }
                            }
                        }
                    }

                    Repeater {
                        objectName: "overviewBars"
                        model: root.entries
                        delegate: Item {
                            id: bar
                            required property var modelData
                            required property int index
                            objectName: "bar_" + index
                            readonly property string band: SalesFormat.band(modelData.count)
                            x: chart.plotLeft + index * chart.slot
                            width: chart.slot
                            height: chart.height
                            // Track behind the bar.
                            Rectangle {
                                anchors.horizontalCenter: parent.horizontalCenter
                                y: chart.axisTop
                                width: 8; height: chart.plotHeight; radius: 4
                                color: "#33FFFFFF"
                            }
                            Rectangle {
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: 8; radius: 4
                                height: chart.topValue > 0 ? bar.modelData.count / chart.topValue * chart.plotHeight : 0
                                y: chart.axisTop + chart.plotHeight - height
                                gradient: Gradient {
                                    GradientStop { position: 0; color: SalesFormat.bandTop(bar.modelData.count) }
                                    GradientStop { position: 1; color: SalesFormat.bandBottom(bar.modelData.count) }
                                }
                                Behavior on height { NumberAnimation { duration: 150 } }
                            }
                            Text {
                                textFormat: Text.PlainText
                                anchors.horizontalCenter: parent.horizontalCenter
                                y: chart.axisTop + chart.plotHeight + 10
                                text: SalesFormat.chartLabel(root.selectedPeriod, bar.modelData.key)
                                font.pixelSize: 9; color: "white"
                            }
                            MouseArea {
                                anchors.fill: parent
                                anchors.margins: -4
                                hoverEnabled: true
                                cursorShape: Qt.PointingHandCursor
                                onEntered: root.touchedIndex = bar.index
                                onPressed: root.touchedIndex = bar.index
                            }
                            Rectangle {
                                objectName: "barTooltip"
                                visible: root.touchedIndex === bar.index
                                z: 5
                                width: Math.min(120, tip.implicitWidth + 32)
                                height: tip.implicitHeight + 16
                                radius: 10
                                color: "#1E293B"
                                anchors.horizontalCenter: parent.horizontalCenter
                                y: Math.max(0, chart.axisTop + chart.plotHeight
                                               - bar.modelData.count / Math.max(1, chart.topValue) * chart.plotHeight - height - 16)
                                Column {
                                    id: tip
                                    anchors.centerIn: parent
                                    Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: SalesFormat.tooltipHead(bar.modelData.key); color: "#CBD5E1"; font.pixelSize: 11 }
                                    Text { anchors.horizontalCenter: parent.horizontalCenter; text: "<b>" + bar.modelData.count + "</b> " + LocalString.tr("orders", LocalString.revision); textFormat: Text.StyledText; color: "white"; font.pixelSize: 11 }
                                    Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: SalesFormat.rupeesWhole(bar.modelData.total); color: "#86EFAC"; font.bold: true; font.pixelSize: 11 }
                                }
                            }
                        }
                    }
                }
            }
        }

        Row {
            visible: root.hasData
            Layout.alignment: Qt.AlignHCenter
            spacing: 14
            Repeater {
                model: [["Low", "#FB923C"], ["Medium", "#900E7CF4"], ["High", "#4ADE80"]]
                delegate: Row {
                    required property var modelData
                    spacing: 4
                    Rectangle { width: 10; height: 10; radius: 5; color: modelData[1]; anchors.verticalCenter: parent.verticalCenter }
                    Text { textFormat: Text.PlainText; text: LocalString.tr(("level_" + modelData[0].toLowerCase()), LocalString.revision); font.pixelSize: 11; font.bold: true; color: "#374151" }
                }
            }
        }
    }

    DateRangeDialog {
        id: rangePicker
        initialStart: root.selectedStart
        initialEnd: root.selectedEnd
        firstDate: new Date(2020, 0, 1)
        onAccepted: (start, end) => {
            if (start.toDateString() === root.selectedStart.toDateString()
                    && end.toDateString() === root.selectedEnd.toDateString())
                return
            root.selectedStart = start
            root.selectedEnd = end
            root.dateRangeChanged(start, end)
        }
    }
}
