import QtQuick
import QtQuick.Shapes
import Kiravo

// Text painted with a left-to-right gradient from #0E7CF4 to #04419E over its own bounds.
Item {
    id: root
    property string text: ""
    property font font: Qt.font({ family: Theme.fontFamily, pixelSize: 20, bold: true })
    implicitWidth: metrics.advanceWidth
    implicitHeight: metrics.height

    TextMetrics { id: metrics; font: root.font; text: root.text }

    Shape {
        anchors.fill: parent
        ShapePath {
            strokeWidth: -1
            strokeColor: "transparent"
            fillGradient: LinearGradient {
                x1: 0; y1: 0; x2: root.width; y2: 0
                GradientStop { position: 0; color: "#0E7CF4" }
                GradientStop { position: 1; color: "#04419E" }
            }
            PathText { x: 0; y: 0; font: root.font; text: root.text }
        }
    }
}
