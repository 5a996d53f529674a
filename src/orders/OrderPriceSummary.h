#pragma once
// The amounts of one order's price summary, derived once from the totals the order carries, for every
// screen that shows them (the order details, the invoice's receipt summary, the printed receipt).
//
// The totals follow the order body the cart sends: "grandTotal" (and "roundedGrandTotal") is the bill's
// rounded total without the previous due, "roundOff" = the unrounded total − the rounded one (so 100.40
// rounded to 100 carries +0.40). The bill is "roundedGrandTotal" when the record carries one (not 0),
// else "grandTotal"; the amount to pay is the bill + "previousDue"; what is still due is that amount −
// the amount collected, never below 0.

#include "orders/OrderModel.h"

#include <QString>
#include <QVariantList>
#include <functional>

struct OrderPriceSummary
{
    double items = 0;          // item total before the bill discount
    double discount = 0;       // bill discount
    double other = 0;          // other charges
    double table = 0;          // table charges
    double itemsDiscount = 0;  // the bill discount's share of the items
    double otherDiscount = 0;  // and of the other charges
    bool newGst = false;       // the record carries the split GST fields
    double tableTax = 0, otherTax = 0, itemsCgst = 0, itemsSgst = 0, igst = 0;
    double totalTax = 0, itemsTax = 0;
    double taxableItems = 0, nonTaxableItems = 0, taxableOther = 0, taxableTable = 0;
    double itemsNet = 0, otherNet = 0, netTotal = 0;
    double roundOff = 0;        // as the order body carries it
    double beforeRoundOff = 0;  // the bill before rounding, previous due left out
    double grandTotal = 0;      // the bill's rounded total, previous due left out
    double previousDue = 0;
    double payable = 0;         // rounded total with the previous due: what the customer pays
    double paid = 0;
    double waivedOff = 0;       // written off at a table's settlement
    double advancePaid = 0;     // a booking's advance, paid before the bill
    double remainingDue = 0;    // the payable less what was paid and the credits above, never below 0
    double returnAmount = 0;

    static OrderPriceSummary of(const OrderModel &order);

    // The order details screen's rows, top to bottom: maps {kind: "row"|"divider"|"thickDivider"|"heading"
    // |"caption", label, value, bold, color, fontSize}. `fmt` writes an amount.
    QVariantList detailLines(const OrderModel &order, const std::function<QString(double)> &fmt) const;
};
