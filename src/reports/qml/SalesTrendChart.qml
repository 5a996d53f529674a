import QtQuick
import QtCharts
import Kiravo

// The sales trend: horizontal bars of the week-day series, or smooth lines of monthly series.
// points: [{month, value}] (GraphData); lines: [{name, color, points}] for several lines.
// Charts need the widgets application object; without one (some test harnesses) the card stays empty.
Item {
    id: root
    objectName: "salesTrendChart"
    property string mode: "bars" // "bars" | "lines"
    property var points: []
    property string seriesName: "Sales"
    property var lines: []

    Loader {
        anchors.fill: parent
        active: SalesFormat.chartsAvailable()
        sourceComponent: chart
    }

    Component {
        id: chart
        TrendChartView {
            mode: root.mode
            points: root.points
            seriesName: root.seriesName
            lines: root.lines
        }
    }

    component TrendChartView: ChartView {
        id: view
        property string mode: "bars"
        property var points: []
        property string seriesName: "Sales"
        property var lines: []

        antialiasing: true
        legend.visible: false
        backgroundColor: "transparent"
        margins { left: 4; right: 4; top: 4; bottom: 4 }
        animationOptions: ChartView.SeriesAnimations
        animationDuration: 1500

        function labelsOf(list) {
            const out = []
            for (let i = 0; i < list.length; ++i) out.push(String(list[i].month))
            return out
        }
        function maxOf(lists) {
            let m = 0
            for (const list of lists) for (let i = 0; i < list.length; ++i) m = Math.max(m, Number(list[i].value))
            return m > 0 ? m * 1.1 : 1
        }
        function minOf(lists) {
            let m = 0
            for (const list of lists) for (let i = 0; i < list.length; ++i) m = Math.min(m, Number(list[i].value))
            return m * 1.1
        }

        function rebuild() {
            view.removeAllSeries()
            if (mode === "bars") {
                const axisY = Qt.createQmlObject('import QtCharts; BarCategoryAxis { labelsFont.pixelSize: 10 }', view)
                axisY.categories = labelsOf(points)
                const axisX = Qt.createQmlObject('import QtCharts; ValueAxis { labelsFont.pixelSize: 10; gridLineColor: "#E5E7EB" }', view)
                axisX.min = 0
                axisX.max = maxOf([points])
                const series = view.createSeries(ChartView.SeriesTypeHorizontalBar, seriesName, axisX, axisY)
                series.barWidth = 0.3
                const values = []
                for (let i = 0; i < points.length; ++i) values.push(Number(points[i].value))
                const set = series.append(seriesName, values)
                set.color = Theme.primary
                set.borderColor = Theme.primary
                return
            }
            const all = lines.length > 0 ? lines : [{ name: seriesName, color: Theme.primary, points: points }]
            const lists = all.map(l => l.points)
            let longest = []
            for (const l of lists) if (l.length > longest.length) longest = l
            const axisX = Qt.createQmlObject('import QtCharts; BarCategoryAxis { labelsFont.pixelSize: 10; gridVisible: false }', view)
            axisX.categories = labelsOf(longest)
            const axisY = Qt.createQmlObject('import QtCharts; ValueAxis { labelsFont.pixelSize: 10; gridLineColor: "#E5E7EB"; lineVisible: false }', view)
            axisY.min = minOf(lists)
            axisY.max = maxOf(lists)
            for (const l of all) {
                const s = view.createSeries(ChartView.SeriesTypeSpline, l.name, axisX, axisY)
                s.color = l.color
                s.width = 2.5
                s.pointsVisible = lines.length > 0
                for (let i = 0; i < l.points.length; ++i) s.append(i, Number(l.points[i].value))
            }
        }

        onPointsChanged: rebuild()
        onLinesChanged: rebuild()
        onModeChanged: rebuild()
        Component.onCompleted: rebuild()
    }
}
