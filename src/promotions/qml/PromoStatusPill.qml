import QtQuick
import QtQuick.Controls
import Kiravo

// The generation status: "Generating" (with a spinner), "Failed", "Ready" or "Idle".
Rectangle {
    id: root
    objectName: "promoStatusPill"
    property string text: ""
    property bool busy: false
    property bool failed: false
    property bool ready: false
    readonly property color tone: busy ? "#0E7CF4" : failed ? "#E53935" : ready ? "#43A047" : "#616161"
    implicitWidth: row.implicitWidth + 20
    implicitHeight: 28
    radius: height / 2
    color: busy ? "#330E7CF4" : failed ? "#26E53935" : ready ? "#3343A047" : "#EEEEEE"
    border.width: 1
    border.color: busy || failed || ready ? tone : "#BDBDBD"
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        BusyIndicator { visible: root.busy; running: visible; width: 12; height: 12; anchors.verticalCenter: parent.verticalCenter }
        Text { textFormat: Text.PlainText; objectName: "promoStatusText"; text: root.text; color: root.tone; font.bold: true; font.pixelSize: 12 }
    }
}
