import QtQuick
import QtQuick.Controls
import Kiravo

// The store's invoice templates (a keyed model of their maps), five at a time, with back and forward
// arrows. A template whose status is not true is shown in grey and cannot be chosen.
Column {
    id: root
    objectName: "templatePager"
    property var formats: null
    property string selectedSlug: ""
    property int pageStart: 0
    readonly property int count: formats ? formats.count : 0
    readonly property int pageEnd: Math.min(pageStart + 5, count)
    signal chosen(int index)
    spacing: 12

    function back() { pageStart = Math.max(0, Math.min(count, pageStart - 5)) }
    function forward() { pageStart = Math.max(0, Math.min(count - 1, pageStart + 5)) }

    Flow {
        width: root.width
        height: Math.max(implicitHeight, (Window.height > 0 ? Window.height : 800) * 0.22)
        spacing: 8
        Repeater {
            model: root.formats
            // Only the page's chips are shown (the Flow leaves hidden ones out).
            delegate: Rectangle {
                required property var record
                required property int index
                readonly property var modelData: record
                visible: index >= root.pageStart && index < root.pageEnd
                objectName: "templateChip" + index
                readonly property bool chosen: (modelData.slug || "") === root.selectedSlug
                readonly property bool usable: modelData.status === true
                width: chipRow.implicitWidth + 24; height: 34; radius: 17
                color: chosen ? "#0E7CF4" : "#EEEEEE"
                Row {
                    id: chipRow
                    anchors.centerIn: parent
                    spacing: 4
                    KIcon { visible: parent.parent.chosen; name: "check"; size: 16; color: "white"; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        textFormat: Text.PlainText
                        text: modelData.name || ""
                        color: parent.parent.chosen ? "white" : (parent.parent.usable ? "#212529" : "grey")
                        font.bold: parent.parent.chosen
                    }
                }
                TapHandler {
                    enabled: parent.usable
                    onTapped: root.chosen(index)
                }
            }
        }
    }
    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 100
        Button { objectName: "pagerBack"; text: "‹"; enabled: root.pageStart >= 1; onClicked: root.back() }
        Button { objectName: "pagerForward"; text: "›"; enabled: root.pageEnd < root.count; onClicked: root.forward() }
    }
}
