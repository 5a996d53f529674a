import QtQuick
import QtCharts

// The category share and the spending trend of the insights.
Column {
    id: root
    property var breakdown: []
    property var trends: []
    spacing: 16
    ChartView {
        width: root.width; height: 320
        title: LocalString.tr("Category Breakdown", LocalString.revision)
        antialiasing: true
        legend.alignment: Qt.AlignRight
        PieSeries { id: pie }
    }
    ChartView {
        width: root.width; height: 280
        title: LocalString.tr("Spending Trend", LocalString.revision)
        antialiasing: true
        legend.visible: false
        BarSeries {
            id: bars
            axisX: BarCategoryAxis { id: trendAxis }
            axisY: ValueAxis { id: trendValues; min: 0 }
        }
    }
    function fill() {
        pie.clear()
        for (const c of breakdown)
            if (c.totalAmount > 0) pie.append(c.categoryName || "", c.totalAmount)
        bars.clear()
        const labels = [], values = []
        let top = 0
        for (const t of trends) { labels.push(t.date || ""); values.push(t.amount); top = Math.max(top, t.amount) }
        trendAxis.categories = labels
        trendValues.max = top > 0 ? top * 1.1 : 1
        if (values.length > 0) bars.append("Amount", values)
    }
    onBreakdownChanged: fill()
    onTrendsChanged: fill()
    Component.onCompleted: fill()
}
