import QtQuick
import QtQuick.Controls

// The kit's column chart: a strip of bars that scrolls sideways, one column per entry of `bars`
// ({height, colour, label, caption, tip}), standing on a common base line. Heights come from the
// controller's scaling (a floor when every value is 0). A tap on a column shows its `tip` (else its label)
// for three seconds.
Flickable {
    id: strip
    property var bars: []
    property real barWidth: 30
    property string namePrefix: "bar_"
    height: 200
    contentWidth: row.width
    contentHeight: height
    clip: true
    flickableDirection: Flickable.HorizontalFlick
    Row {
        id: row
        spacing: 8
        height: strip.height
        Repeater {
            model: strip.bars
            delegate: Item {
                id: column
                width: Math.max(strip.barWidth, labelText.implicitWidth)
                height: row.height
                Rectangle {
                    id: bar
                    objectName: strip.namePrefix + index
                    width: strip.barWidth; height: modelData.height; radius: 4
                    color: modelData.colour || "#2196F3"
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.bottom: labelText.top; anchors.bottomMargin: 4
                }
                Text { id: labelText; textFormat: Text.PlainText; text: modelData.label || ""; font.pixelSize: 10
                       anchors.horizontalCenter: parent.horizontalCenter
                       anchors.bottom: captionText.visible ? captionText.top : parent.bottom }
                Text { id: captionText; textFormat: Text.PlainText; visible: !!modelData.caption; text: modelData.caption || ""; font.pixelSize: 9
                       anchors.horizontalCenter: parent.horizontalCenter; anchors.bottom: parent.bottom }
                TapHandler {
                    onTapped: tip.show(modelData.tip || modelData.label || "",
                                       column.mapToItem(strip.contentItem, column.width / 2, bar.y))
                }
            }
        }
    }
    MilkChartTip { id: tip }
}
