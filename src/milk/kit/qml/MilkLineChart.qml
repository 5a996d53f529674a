import QtQuick
import QtCharts
import Kiravo

// A line chart over dates: `series` is [{name, color, width, points: [{date, value}]}]; a point's x is
// its date (ISO-8601; another text places it at the current time), labelled "MMM dd" and turned −45°;
// y labels are rupees ("money") or compact numbers ("compact"). Markers 8 × 8; a tap on a point shows
// its series, date and value for three seconds; the legend (when shown) hides or shows a series.
Item {
    id: root
    objectName: "milkLineChart"
    property var series: []
    property bool showLegend: true
    property bool wrapLegend: false
    property int labelSize: 10
    property string valueFormat: "money"
    property var hidden: ({})
    implicitHeight: 220
    function fmt(v) { return valueFormat === "compact" ? MilkDraw.compact(v) : MilkDraw.rupees(v) }

    MilkChartLegend {
        id: legend
        visible: root.showLegend && root.series.length > 0
        width: parent.width
        height: visible ? implicitHeight : 0
        wrap: root.wrapLegend
        fontSize: root.labelSize
        names: root.series.map(s => s.name)
        colours: root.series.map(s => s.color)
        hidden: root.hidden
        onToggled: name => { const h = Object.assign({}, root.hidden); h[name] = !h[name]; root.hidden = h }
    }
    Loader {
        id: loader
        anchors { left: parent.left; right: parent.right; top: legend.bottom; bottom: parent.bottom }
        active: MilkDraw.chartsAvailable()
        sourceComponent: view
    }
    Component {
        id: view
        ChartView {
            id: chart
            antialiasing: true
            legend.visible: false
            backgroundColor: "transparent"
            plotAreaColor: "transparent"
            // The dates' month names in the language in force.
            locale: Qt.locale(LocalString.locale)
            margins { left: 70; right: 8; top: 6; bottom: 4 }
            // Axes are made with the first series (axes declared inside a ChartView and shared with created
            // series crash when the view goes).
            property var axisX: null
            property var axisY: null
            property real yMin: 0
            property real yMax: 1
            property var lines: []
            // Rebuilt after the change that asked for it, never while the view is being taken down.
            property bool alive: true
            Component.onDestruction: alive = false
            function rebuildLater() { if (alive) Qt.callLater(rebuild) }
            function rebuild() {
                if (!alive) return
                chart.removeAllSeries()
                tip.text = ""
                // One pair of axes for the view's life: removing the series leaves their axes in the chart,
                // so new ones each time would stack a second row of date labels under the first.
                if (!chart.axisX) {
                    chart.axisX = Qt.createQmlObject('import QtCharts; DateTimeAxis { format: "MMM dd"; labelsAngle: -45; gridVisible: false }', chart)
                    chart.axisY = Qt.createQmlObject('import QtCharts; ValueAxis { labelsVisible: false; tickCount: 5; gridLineColor: "#EEEEEE" }', chart)
                }
                const axisX = chart.axisX
                const axisY = chart.axisY
                axisX.labelsFont.pixelSize = root.labelSize
                const made = []
                let minX = Number.POSITIVE_INFINITY, maxX = Number.NEGATIVE_INFINITY, maxY = 0, minY = 0
                for (const s of root.series) {
                    const line = chart.createSeries(ChartView.SeriesTypeLine, s.name, axisX, axisY)
                    line.color = s.color
                    line.width = s.width || 2
                    line.pointsVisible = true
                    line.markerSize = 8
                    line.visible = !root.hidden[s.name]
                    for (const p of (s.points || [])) {
                        const x = MilkDraw.dateMs(String(p.date || ""))
                        const y = Number(p.value) || 0
                        line.append(x, y)
                        minX = Math.min(minX, x); maxX = Math.max(maxX, x)
                        maxY = Math.max(maxY, y); minY = Math.min(minY, y)
                    }
                    const name = s.name
                    line.clicked.connect(pt => tip.show(name + "\n" + new Date(pt.x).toLocaleDateString(Qt.locale(LocalString.locale), "MMM dd") + ": " + root.fmt(pt.y),
                                                        chart.mapToPosition(pt, line)))
                    made.push(line)
                }
                lines = made
                if (minX === Number.POSITIVE_INFINITY) { minX = Date.now() - 86400000; maxX = Date.now() }
                if (minX === maxX) { minX -= 43200000; maxX += 43200000 }
                axisX.min = new Date(minX); axisX.max = new Date(maxX)
                axisX.tickCount = Math.max(2, Math.min(8, root.series.length ? (root.series[0].points || []).length : 2))
                axisY.min = minY < 0 ? minY * 1.1 : 0
                axisY.max = maxY > 0 ? maxY * 1.1 : 1
                chart.yMin = axisY.min
                chart.yMax = axisY.max
            }
            Component.onCompleted: rebuildLater()
            Connections { target: root; enabled: chart.alive; function onSeriesChanged() { chart.rebuildLater() }
                          function onHiddenChanged() { for (const l of chart.lines) l.visible = !root.hidden[l.name] } }
            // The value axis labels, drawn here so they can be rupees with grouped digits.
            Repeater {
                model: 5
                delegate: Text {
                    required property int index
                    textFormat: Text.PlainText
                    readonly property real v: chart.yMin + (chart.yMax - chart.yMin) * index / 4
                    text: root.fmt(v)
                    font.pixelSize: root.labelSize
                    color: "#616161"
                    x: chart.plotArea.x - width - 4
                    y: chart.plotArea.y + chart.plotArea.height * (1 - index / 4) - height / 2
                }
            }
            MilkChartTip { id: tip }
        }
    }
}
