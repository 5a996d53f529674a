import QtQuick
import QtQuick.Controls
import Kiravo

// The receipt's price summary of one order with its foldable detailed breakdown. The lines come from the
// order's InvoiceOrder (or InvoiceDocuments.summaryLinesOf of an order map) and follow the holder's
// receipt settings as they change.
Column {
    id: root
    objectName: "gstPriceSummary"
    property var order: ({})
    property var invoice: null
    property var holder: Registry.get("InvoiceController")
    property bool isExpanded: false
    spacing: 0

    readonly property var settings: holder ? {
        "hideCgstSgst": holder.hideCgstSgst, "hideAmountPaid": holder.hideAmountPaid,
        "showPaymentMethod": holder.showPaymentMethod, "showPaymentStatus": holder.showPaymentStatus,
        "showBillStatus": holder.showBillStatus, "hideAmountReturned": holder.hideAmountReturned,
        "hideRupeeSymbol": holder.hideRupeeSymbol
    } : ({})
    // Worded in the window's language: read again when the language changes.
    readonly property var lines: LocalString.revision < 0 ? []
                               : invoice ? invoice.summaryLines(settings, isExpanded)
                               : InvoiceDocuments.summaryLinesOf(order || {}, settings, isExpanded)

    function colorOf(name) {
        return name === "" ? "#212529" : name
    }

    Repeater {
        model: root.lines
        delegate: Loader {
            required property var modelData
            required property int index
            width: root.width
            sourceComponent: modelData.kind === "row" ? rowLine
                           : modelData.kind === "divider" ? divider
                           : modelData.kind === "thickDivider" ? thickDivider
                           : index === 0 ? header : heading
            property var line: modelData
        }
    }

    Component {
        id: header
        Item {
            width: root.width
            height: 36
            Text { textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter; text: LocalString.tr("ps_price_summary", LocalString.revision); font.bold: true; font.pixelSize: 14 }
            Button {
                objectName: "detailsToggle"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                flat: true
                text: LocalString.tr(root.isExpanded ? "ps_hide_details" : "ps_show_details", LocalString.revision)
                icon.name: root.isExpanded ? "visibility_off" : "visibility"
                onClicked: root.isExpanded = !root.isExpanded
            }
        }
    }
    Component {
        id: heading
        Text {
            textFormat: Text.PlainText
            width: root.width
            topPadding: 6
            bottomPadding: 2
            text: parent && parent.line ? parent.line.label : ""
            font.bold: parent && parent.line ? parent.line.kind === "heading" : false
            color: parent && parent.line && parent.line.kind === "caption" ? "grey" : "#212529"
            font.pixelSize: 13
        }
    }
    Component {
        id: rowLine
        Item {
            readonly property var line: parent ? parent.line : null
            width: root.width
            height: Math.max(labelText.implicitHeight, valueText.implicitHeight) + 4
            Text {
                textFormat: Text.PlainText
                id: labelText
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width * 0.6
                wrapMode: Text.Wrap
                text: line ? line.label : ""
                font.pixelSize: line ? line.fontSize : 13
                font.weight: line && line.bold ? Font.Bold : Font.Normal
            }
            Text {
                textFormat: Text.PlainText
                id: valueText
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                horizontalAlignment: Text.AlignRight
                text: line ? line.value : ""
                color: root.colorOf(line ? line.color : "")
                font.pixelSize: line ? line.fontSize : 13
                font.weight: line && line.bold ? Font.Bold : Font.Normal
            }
        }
    }
    Component {
        id: divider
        Rectangle { width: root.width; height: 1; color: "#E0E0E0" }
    }
    Component {
        id: thickDivider
        Rectangle { width: root.width; height: 2; color: "#BDBDBD" }
    }
}
