import QtQuick
import QtCharts
import Kiravo

// A bar chart over categories: `series` is [{name, color, values: [..]}] (one value per category).
// `horizontal` lays categories down the side; `stacked` stacks the series of a slot, otherwise they stand
// side by side. Bars fill 0.7 of a slot; value labels are compact numbers (1.5K); category labels are
// turned −45°. A tap on a bar shows its series, category and value for three seconds; the legend hides or
// shows a series.
Item {
    id: root
    objectName: "milkBarChart"
    property var categories: []
    property var series: []
    property bool horizontal: false
    property bool stacked: false
    property bool wrapLegend: false
    property int labelSize: 10
    property var hidden: ({})
    implicitHeight: 220

    MilkChartLegend {
        id: legend
        visible: root.series.length > 0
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
            margins { left: root.horizontal ? 4 : 44; right: 8; top: 4; bottom: root.horizontal ? 22 : 4 }
            // Axes are made with their series (axes declared inside a ChartView and shared with created
            // series crash when the view goes).
            property real vMax: 1
            property var axisC: null
            property var axisV: null
            // Rebuilt after the change that asked for it, never while the view is being taken down.
            property bool alive: true
            Component.onDestruction: alive = false
            function rebuildLater() { if (alive) Qt.callLater(rebuild) }
            function rebuild() {
                if (!alive) return
                chart.removeAllSeries()
                tip.text = ""
                // One pair of axes for the view's life: removing the series leaves their axes in the chart,
                // so new ones each time would stack a second row of labels under the first.
                if (!chart.axisC) {
                    chart.axisC = Qt.createQmlObject('import QtCharts; BarCategoryAxis { labelsAngle: -45; gridVisible: false }', chart)
                    chart.axisV = Qt.createQmlObject('import QtCharts; ValueAxis { labelsVisible: false; tickCount: 5; gridLineColor: "#EEEEEE" }', chart)
                }
                const axisC = chart.axisC
                const axisV = chart.axisV
                axisC.labelsFont.pixelSize = root.labelSize
                axisC.categories = root.categories.map(c => String(c))
                const shown = root.series.filter(s => !root.hidden[s.name])
                let max = 0
                const sums = root.categories.map(() => 0)
                for (const s of shown)
                    for (let i = 0; i < root.categories.length; ++i) {
                        const v = Number((s.values || [])[i]) || 0
                        sums[i] += v
                        max = Math.max(max, v)
                    }
                if (root.stacked) max = Math.max(0, ...sums)
                axisV.min = 0
                axisV.max = max > 0 ? max * 1.1 : 1
                chart.vMax = axisV.max
                if (shown.length === 0) return
                const type = root.horizontal ? (root.stacked ? ChartView.SeriesTypeHorizontalStackedBar : ChartView.SeriesTypeHorizontalBar)
                                             : (root.stacked ? ChartView.SeriesTypeStackedBar : ChartView.SeriesTypeBar)
                const bars = root.horizontal ? chart.createSeries(type, "bars", axisV, axisC)
                                             : chart.createSeries(type, "bars", axisC, axisV)
                bars.barWidth = 0.7
                for (const s of shown) {
                    const values = root.categories.map((c, i) => Number((s.values || [])[i]) || 0)
                    const set = bars.append(s.name, values)
                    set.color = s.color
                    set.borderColor = s.color
                }
                bars.clicked.connect((index, set) => {
                    const v = set.at(index)
                    const at = root.horizontal ? chart.mapToPosition(Qt.point(v, index), bars) : chart.mapToPosition(Qt.point(index, v), bars)
                    tip.show(set.label + "\n" + axisC.categories[index] + ": " + MilkDraw.compact(v), at)
                })
            }
            Component.onCompleted: rebuildLater()
            Connections { target: root; enabled: chart.alive; function onSeriesChanged() { chart.rebuildLater() } function onCategoriesChanged() { chart.rebuildLater() }
                          function onHiddenChanged() { chart.rebuildLater() } }
            // The value axis labels as compact numbers.
            Repeater {
                model: 5
                delegate: Text {
                    required property int index
                    textFormat: Text.PlainText
                    readonly property real v: chart.vMax * index / 4
                    readonly property real f: index / 4
                    text: MilkDraw.compact(v)
                    font.pixelSize: root.labelSize
                    color: "#616161"
                    x: root.horizontal ? chart.plotArea.x + chart.plotArea.width * f - width / 2 : chart.plotArea.x - width - 4
                    y: root.horizontal ? chart.plotArea.y + chart.plotArea.height + 2 : chart.plotArea.y + chart.plotArea.height * (1 - f) - height / 2
                }
            }
            MilkChartTip { id: tip }
        }
    }
}
