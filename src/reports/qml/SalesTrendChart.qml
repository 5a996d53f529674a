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
        // Drawn at once: a series animation drew every frame for 1.5 s after each page opened.
        animationOptions: ChartView.NoAnimation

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

        // The tooltip: the category and the value under the pointer (or the last tap).
        property string tipText: ""
        property point tipAt: Qt.point(0, 0)
        function showTip(label, value, at) {
            tipText = label + ": ₹" + Utils.twoDecimals(Number(value) || 0)
            tipAt = at
        }
        function hideTip() { tipText = "" }
        Rectangle {
            objectName: "chartTooltip"
            visible: view.tipText !== ""
            z: 10
            x: Math.max(0, Math.min(view.width - width, view.tipAt.x - width / 2))
            y: Math.max(0, view.tipAt.y - height - 8)
            width: tipLabel.implicitWidth + 16
            height: tipLabel.implicitHeight + 10
            radius: 6
            color: "#111827"
            opacity: 0.9
            Text { textFormat: Text.PlainText; id: tipLabel; objectName: "chartTooltipText"; anchors.centerIn: parent; text: view.tipText; color: "white"; font.pixelSize: 11 }
        }

        // Category labels that would not fit side by side are turned and thinned out.
        function fitLabels(axis, count) {
            const room = Math.max(1, view.plotArea.width > 0 ? view.plotArea.width : view.width - 60)
            const perLabel = room / Math.max(1, count)
            axis.labelsAngle = perLabel < 56 ? -45 : 0
        }

        // One pair of axes per mode, made once and shared by every series: a rebuild (each list of the lines
        // arrives on its own) never stacks another pair over the last.
        property var barAxes: null
        property var lineAxes: null
        function axesFor(barMode) {
            if (barMode && !barAxes)
                barAxes = { y: Qt.createQmlObject('import QtCharts; BarCategoryAxis { labelsFont.pixelSize: 10 }', view),
                            x: Qt.createQmlObject('import QtCharts; ValueAxis { labelsFont.pixelSize: 10; gridLineColor: "#E5E7EB" }', view) }
            if (!barMode && !lineAxes)
                lineAxes = { x: Qt.createQmlObject('import QtCharts; BarCategoryAxis { labelsFont.pixelSize: 10; gridVisible: false }', view),
                             y: Qt.createQmlObject('import QtCharts; ValueAxis { labelsFont.pixelSize: 10; gridLineColor: "#E5E7EB"; lineVisible: false; tickCount: 5; labelFormat: "%.0f" }', view) }
            return barMode ? barAxes : lineAxes
        }
        // Only the axes of the series shown are drawn.
        function showOnly(pair) {
            const axes = view.axes
            for (let i = 0; i < axes.length; ++i)
                axes[i].visible = axes[i] === pair.x || axes[i] === pair.y
        }

        function rebuild() {
            view.removeAllSeries()
            hideTip()
            if (mode === "bars") {
                const pair = axesFor(true)
                const axisY = pair.y
                axisY.categories = labelsOf(points)
                const axisX = pair.x
                axisX.min = 0
                axisX.max = maxOf([points])
                const series = view.createSeries(ChartView.SeriesTypeHorizontalBar, seriesName, axisX, axisY)
                series.barWidth = 0.3
                const values = []
                for (let i = 0; i < points.length; ++i) values.push(Number(points[i].value))
                const set = series.append(seriesName, values)
                set.color = Theme.primary
                set.borderColor = Theme.primary
                const labels = axisY.categories
                const tip = (status, index) => {
                    if (!status || index < 0 || index >= values.length) { view.hideTip(); return }
                    const at = view.mapToPosition(Qt.point(values[index], index), series)
                    view.showTip(String(labels[index]), values[index], at)
                }
                series.hovered.connect((status, index, barset) => tip(status, index))
                series.clicked.connect((index, barset) => tip(true, index))
                showOnly(pair)
                return
            }
            const all = lines.length > 0 ? lines : [{ name: seriesName, color: Theme.primary, points: points }]
            const lists = all.map(l => l.points)
            let longest = []
            for (const l of lists) if (l.length > longest.length) longest = l
            const pair = axesFor(false)
            const axisX = pair.x
            axisX.categories = labelsOf(longest)
            fitLabels(axisX, longest.length)
            const axisY = pair.y
            axisY.min = minOf(lists)
            axisY.max = maxOf(lists)
            for (const l of all) {
                const s = view.createSeries(ChartView.SeriesTypeSpline, l.name, axisX, axisY)
                s.color = l.color
                s.width = 2.5
                s.pointsVisible = lines.length > 0
                for (let i = 0; i < l.points.length; ++i) s.append(i, Number(l.points[i].value))
                const name = l.name
                const pts = l.points
                const tip = (p, on) => {
                    const i = Math.round(p.x)
                    if (!on || i < 0 || i >= pts.length) { view.hideTip(); return }
                    view.showTip(name + " · " + String(pts[i].month), pts[i].value, view.mapToPosition(Qt.point(i, Number(pts[i].value)), s))
                }
                s.hovered.connect((p, on) => tip(p, on))
                s.clicked.connect((p) => tip(p, true))
            }
            showOnly(pair)
        }

        onPlotAreaChanged: {
            const axes = view.axes
            for (let i = 0; i < axes.length; ++i)
                if (axes[i].categories !== undefined && mode === "lines")
                    fitLabels(axes[i], axes[i].categories.length)
        }
        onPointsChanged: rebuild()
        onLinesChanged: rebuild()
        onModeChanged: rebuild()
        Component.onCompleted: rebuild()
    }
}
