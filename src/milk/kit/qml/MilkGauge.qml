import QtQuick
import QtQuick.Shapes
import Kiravo

// A half-circle dial: a grey track over the upper half, the value arc in `color` from the left end
// (value / fullScale of a half turn, not clamped: above the scale it runs on past the right end, below 0
// it turns back) and an orange dot at the target. The dial fills the item: radius = min(w, h) / 2 − inset.
Item {
    id: gauge
    property real value: 0
    property real fullScale: 100
    property real target: 0
    property color color: "#0E7CF4"
    property real strokeWidth: 8
    property real inset: 12
    property real markerRadius: 4

    readonly property real radius: Math.max(0, Math.min(width, height) / 2 - inset)
    readonly property point centre: Qt.point(width / 2, height / 2)
    // Degrees, clockwise on screen from 9 o'clock.
    readonly property real sweepDegrees: MilkDraw.gaugeSweep(value, fullScale) * 180 / Math.PI
    readonly property point marker: MilkDraw.gaugeMarker(target, fullScale, centre, radius)

    Shape {
        anchors.fill: parent
        antialiasing: true
        layer.enabled: true
        layer.samples: 4
        ShapePath {
            objectName: "gaugeTrack"
            fillColor: "transparent"
            strokeColor: "#E0E0E0"
            strokeWidth: gauge.strokeWidth
            capStyle: ShapePath.FlatCap
            PathAngleArc {
                centerX: gauge.centre.x; centerY: gauge.centre.y
                radiusX: gauge.radius; radiusY: gauge.radius
                startAngle: 180; sweepAngle: 180
            }
        }
        ShapePath {
            objectName: "gaugeValue"
            fillColor: "transparent"
            strokeColor: gauge.sweepDegrees === 0 ? "transparent" : gauge.color
            strokeWidth: gauge.strokeWidth
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: gauge.centre.x; centerY: gauge.centre.y
                radiusX: gauge.radius; radiusY: gauge.radius
                startAngle: 180; sweepAngle: gauge.sweepDegrees
            }
        }
    }
    Rectangle {
        objectName: "gaugeTarget"
        width: gauge.markerRadius * 2; height: width; radius: width / 2
        color: "#FF9800"
        x: gauge.marker.x - gauge.markerRadius
        y: gauge.marker.y - gauge.markerRadius
    }
}
