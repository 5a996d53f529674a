import QtQuick
import QtQuick.Controls
import Kiravo

// The legend of a milk chart: one item per series (a colour dot and the name); a tap hides or shows the
// series. `hidden` holds the names hidden; items scroll sideways when they do not fit (or wrap).
Flickable {
    id: legend
    property var names: []
    property var colours: []
    property var hidden: ({})
    property bool wrap: false
    property int fontSize: 10
    signal toggled(string name)
    implicitHeight: wrap ? flow.implicitHeight : 24
    contentWidth: wrap ? width : flow.childrenRect.width
    contentHeight: flow.implicitHeight
    flickableDirection: Flickable.HorizontalFlick
    interactive: !wrap && contentWidth > width
    clip: true
    Flow {
        id: flow
        width: legend.wrap ? legend.width : 100000
        x: !legend.wrap && childrenRect.width < legend.width ? (legend.width - childrenRect.width) / 2 : 0
        spacing: 12
        Repeater {
            model: legend.names
            delegate: Item {
                required property int index
                required property string modelData
                readonly property bool off: !!legend.hidden[modelData]
                objectName: "chartLegend_" + modelData
                width: row.implicitWidth; height: 22
                opacity: off ? 0.4 : 1
                Row {
                    id: row
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    Rectangle { width: 10; height: 10; radius: 5; anchors.verticalCenter: parent.verticalCenter
                                color: legend.colours[index] || "#9E9E9E" }
                    Text { textFormat: Text.PlainText; text: modelData; font.pixelSize: legend.fontSize
                           font.strikeout: parent.parent.off; color: "#424242" }
                }
                TapHandler { onTapped: legend.toggled(modelData) }
            }
        }
    }
}
