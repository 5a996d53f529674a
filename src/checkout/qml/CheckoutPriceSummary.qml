import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiravo

// The checkout's price summary: one row per figure of the bill, as the panel gives them (`summaryRows`), with
// dividers between the groups; the charges and discount rows open their dialogs.
Column {
    id: summary
    required property var checkout
    objectName: "priceSummary"
    spacing: 2
    // One row per position: new totals re-read the changed rows' values instead of rebuilding the rows.
    Repeater {
        model: summary.checkout.summaryRows
        delegate: Loader {
            width: parent ? parent.width : 0
            property var rowData: model.record
            sourceComponent: rowData.kind === "divider" ? dividerRow : summaryRow
        }
    }
    Component { id: dividerRow; Rectangle { height: 1; color: "#E0E0E0" } }
    Component {
        id: summaryRow
        Rectangle {
            readonly property var d: parent ? parent.rowData : ({})
            // The figure keeps its width; a label longer than the room beside it wraps (a narrow panel in
            // Bengali), the row as tall as its lines, never under the figure.
            height: Math.max(d.kind === "grand" ? 36 : 24, summaryLine.implicitHeight + 6)
            radius: 6
            color: d.kind === "grand" ? "#E3F2FD" : d.kind === "due" ? "#FFF3E0" : "transparent"
            RowLayout {
                id: summaryLine
                anchors.fill: parent; anchors.leftMargin: 6; anchors.rightMargin: 6
                Label {
                    textFormat: Text.PlainText
                    objectName: "summaryLabel_" + (d.label || "")
                    text: (d.label || "") + (d.kind === "charges" || d.kind === "discount" ? "  ✎" : "")
                    font.bold: d.bold || false; Layout.fillWidth: true
                    wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                    font.pixelSize: d.kind === "grand" ? 16 : 13
                    color: d.kind === "grand" ? "#1565C0" : "#212121"
                }
                Label {
                    textFormat: Text.PlainText
                    objectName: "summaryValue_" + (d.label || "")
                    Layout.minimumWidth: implicitWidth
                    text: d.value || ""; font.bold: d.bold || false
                    color: d.color ? d.color : "#212121"; font.pixelSize: d.kind === "grand" ? 16 : 13
                }
            }
            MouseArea {
                anchors.fill: parent
                enabled: d.kind === "charges" || d.kind === "discount"
                onClicked: summary.checkout.tapQuickAction(d.kind === "charges" ? "charges" : "discount")
            }
        }
    }
}
