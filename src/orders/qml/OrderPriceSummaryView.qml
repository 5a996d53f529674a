import QtQuick
import Kiravo

// The order details' price summary: the rows the shared summary derives from the order.
Column {
    id: root
    objectName: "orderPriceSummary"
    property var order: ({})
    readonly property var lines: OrderScreens.priceSummaryLines(order || {})
    spacing: 2
    // The rows' English labels (the summary's own words) shown in the language in force.
    readonly property var keys: ({
        "PRICE SUMMARY": "ps_price_summary",
        "Item Total (Before Discount)": "ps_item_total_before_discount",
        "Other Charges": "ps_other_charges",
        "Table Charges": "ps_table_charges",
        "Subtotal": "ps_subtotal",
        "DISCOUNT BREAKDOWN": "ps_discount_breakdown",
        "Total Discount": "ps_total_discount",
        "Items Discount": "ps_items_discount",
        "Other Charges Discount": "ps_other_charges_discount",
        "NET AMOUNTS (After Discount)": "ps_net_amounts_after_discount",
        "Items Net": "ps_items_net",
        "Other Charges Net": "ps_other_charges_net",
        "Table Charges Net": "ps_table_charges_net",
        "Total Net Amount": "ps_total_net_amount",
        "TAXABLE VALUES": "ps_taxable_values",
        "Taxable Items": "ps_taxable_items",
        "Non-Taxable Items": "ps_non_taxable_items",
        "Taxable Other Charges": "ps_taxable_other_charges",
        "Taxable Table Charges": "ps_taxable_table_charges",
        "TAX BREAKDOWN": "ps_tax_breakdown",
        "Items Tax": "ps_items_tax",
        "Other Charges Tax": "ps_other_charges_tax",
        "Table Charges Tax": "ps_table_charges_tax",
        "Total Tax": "ps_total_tax",
        "Subtotal (Before Round Off)": "ps_subtotal_before_round_off",
        "Round Off": "ps_round_off",
        "Grand Total": "ps_grand_total",
        "PAYMENT DETAILS": "ps_payment_details",
        "Previous Due": "ps_previous_due",
        "Total Payable": "ps_total_payable",
        "Advance Paid": "ps_advance_paid",
        "Paid": "ps_paid",
        "Waived Off": "ps_waived_off",
        "Remaining Due": "ps_remaining_due",
        "Status": "ps_status",
        "FULLY PAID": "ps_fully_paid",
        "PAID": "ps_paid",
        "Return Amount": "ps_return_amount"
    })
    function shown(t) {
        const m = String(t).match(/^([^A-Za-z]*)(.*?)(:?)$/)
        const key = m ? root.keys[m[2]] : undefined
        return key ? m[1] + LocalString.tr(key, LocalString.revision) + m[3] : t
    }
    Repeater {
        model: root.lines
        delegate: Item {
            required property var modelData
            width: root.width
            height: modelData.kind === "divider" ? 9 : modelData.kind === "thickDivider" ? 12
                  : Math.max(label.implicitHeight, value.implicitHeight) + 4
            Rectangle {
                visible: modelData.kind === "divider" || modelData.kind === "thickDivider"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                height: modelData.kind === "thickDivider" ? 2 : 1
                color: modelData.kind === "thickDivider" ? "#BDBDBD" : "#E0E0E0"
            }
            Text {
                textFormat: Text.PlainText
                id: label
                visible: modelData.kind !== "divider" && modelData.kind !== "thickDivider"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width * 0.62
                wrapMode: Text.Wrap
                text: root.shown(modelData.label)
                font.pixelSize: modelData.fontSize
                font.bold: modelData.bold
                color: modelData.kind === "row" ? "#212529" : (modelData.color !== "" ? modelData.color : "#212529")
            }
            Text {
                textFormat: Text.PlainText
                id: value
                visible: modelData.kind === "row"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: root.shown(modelData.value)
                font.pixelSize: modelData.fontSize
                font.bold: modelData.bold
                color: modelData.color !== "" ? modelData.color : "#212529"
            }
        }
    }
}
