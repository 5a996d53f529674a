import QtQuick

// A chart's tap tooltip: shown at a point for three seconds.
Rectangle {
    id: tip
    objectName: "chartTooltip"
    property string text: ""
    function show(label, at) { text = label; x = Math.max(0, Math.min(parent.width - width, at.x - width / 2)); y = Math.max(0, at.y - height - 8); hideTimer.restart() }
    visible: text !== ""
    z: 10
    width: tipLabel.implicitWidth + 16
    height: tipLabel.implicitHeight + 10
    radius: 6
    color: "#111827"
    opacity: 0.9
    Text { textFormat: Text.PlainText; id: tipLabel; objectName: "chartTooltipText"; anchors.centerIn: parent; text: tip.text; color: "white"; font.pixelSize: 11 }
    Timer { id: hideTimer; interval: 3000; onTriggered: tip.text = "" }
}
