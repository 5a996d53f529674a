/*
 * Turns one OrderModel into plain amounts, then lays those amounts out as screen rows. of() runs
 * first and fills the struct: the bill discount is shared out, the tax is divided between items,
 * other charges and table, and the amount still due or to be returned follows from the totals.
 * Later steps read fields set by earlier ones, so their order matters. detailLines() works on the
 * filled struct and takes little more than two tax labels from the order, so it should be given
 * the same order that of() was given.
 */
#include "orders/OrderPriceSummary.h"

#include <QVariantMap>
#include <algorithm>
#include <cmath>

namespace {
double round2(double v)
{
    return std::round(v * 100.0) / 100.0;
}
// Amounts below half a paisa count as none.
bool some(double v)
{
    // A negative amount also counts as none, so a caller that wants to show one has to pass its
    // absolute value.
    return v >= 0.005;
}
} // namespace

OrderPriceSummary OrderPriceSummary::of(const OrderModel &o)
{
    OrderPriceSummary s;
    // A stored 0 is treated like a missing value here, and the plain item total stands in for it.
    s.items = o.itemTotalBeforeBillDiscount.value_or(0) > 0 ? *o.itemTotalBeforeBillDiscount : o.itemTotal();
    s.discount = o.discount.value_or(0);
    s.other = o.totalOtherCharges();
    s.table = o.tableCharges();
    // One base for the split: the items before the bill discount and the other charges.
    const double base = s.items + s.other;
    // Table charges are outside the base and bear no part of the discount. With items 900, other
    // charges 100 and a discount of 50, the shares are 45 and 5. A base of 0 would mean dividing
    // by zero, so both shares then stay 0.
    if (base > 0) {
        s.itemsDiscount = round2(s.discount * s.items / base);
        s.otherDiscount = round2(s.discount * s.other / base);
    }
    // One non-zero split amount is enough to set this. For itemTotalBeforeBillDiscount mere
    // presence counts, even when it holds 0.
    s.newGst = o.cgstAmount.value_or(0) != 0 || o.sgstAmount.value_or(0) != 0 || o.igstAmount.value_or(0) != 0
               || o.tableChargesTax() != 0 || o.totalOtherChargesTax() != 0 || o.taxableItemTotal.value_or(0) != 0
               || o.itemTotalBeforeBillDiscount.has_value();
    s.totalTax = o.tax.value_or(0);
    if (s.newGst) {
        s.tableTax = o.tableChargesTax();
        s.otherTax = o.totalOtherChargesTax();
        // The order's CGST and SGST cover the whole bill, so half of the table tax and half of the
        // other charges' tax come off each. CGST 25 with table tax 10 and other tax 4 leaves 25 -
        // 5 - 2 = 18 for the items.
        s.itemsCgst = std::max(0.0, o.cgstAmount.value_or(0) - s.tableTax / 2 - s.otherTax / 2);
        s.itemsSgst = std::max(0.0, o.sgstAmount.value_or(0) - s.tableTax / 2 - s.otherTax / 2);
        s.igst = o.igstAmount.value_or(0);
    } else {
        // Without split fields the whole tax is put on the items, half to each side: 36 becomes 18
        // and 18. tableTax and otherTax keep their 0, which the next subtraction relies on.
        s.itemsCgst = s.itemsSgst = s.totalTax / 2;
    }
    s.itemsTax = s.totalTax - s.tableTax - s.otherTax;
    s.taxableItems = std::max(0.0, o.taxableItemTotal.value_or(0));
    const double nonTaxable = o.nonTaxableItemTotal.value_or(0);
    // A positive stored value wins. Otherwise it is what the taxable part leaves of the item
    // total: 500 with 300 taxable gives 200.
    s.nonTaxableItems = nonTaxable > 0 ? nonTaxable : std::max(0.0, round2(o.itemTotal() - s.taxableItems));
    if (s.taxableItems <= 0 && nonTaxable <= 0)
        s.nonTaxableItems = 0; // nothing says which part is taxed
    s.otherNet = s.other - s.otherDiscount;
    // The stored taxable value comes first. Failing that, a tax on the other charges means their
    // whole net amount was taxed, and no tax means none of it was.
    s.taxableOther = o.taxableOtherCharges() > 0 ? o.taxableOtherCharges() : (s.otherTax > 0 ? s.otherNet : 0);
    // The rate decides here, not the tax amount, and the full table charge is used because no
    // discount was shared to it.
    s.taxableTable = o.tableChargesTaxRate() > 0 ? s.table : 0;
    s.itemsNet = s.items - s.itemsDiscount;
    s.netTotal = s.itemsNet + s.otherNet + s.table;

    s.roundOff = o.roundOff();
    s.previousDue = o.previousDue.value_or(0);
    // A rounded total of 0 falls through to grandTotal, whereas OrderModel::roundedGrandTotal()
    // would return that 0.
    s.grandTotal = round2(o.m_roundedGrandTotal.value_or(0) != 0 ? *o.m_roundedGrandTotal : o.grandTotal.value_or(0));
    // A negative previousDue is a credit and can push this below 0: a bill of 300 with -500 gives
    // -200. Nothing is then due, and the return is limited to the cash paid.
    s.payable = round2(s.grandTotal + s.previousDue);
    // Adding the stored round-off undoes the rounding: 99.60 rounded up to 100 carries -0.40, and
    // 100 - 0.40 is 99.60 again.
    s.beforeRoundOff = round2(s.grandTotal + s.roundOff);
    s.paid = o.amountCollected.value_or(0);
    // Negative credits are cut to 0 so that they cannot raise the amount due. A payable of 500
    // with 300 paid, 50 waived and 100 in advance leaves 50.
    s.waivedOff = std::max(0.0, o.waivedOff.value_or(0));
    s.advancePaid = std::max(0.0, o.advancePaid.value_or(0));
    // What the bill was let off or paid ahead is no longer owed: it is never asked for again.
    s.remainingDue = std::max(0.0, round2(s.payable - s.paid - s.waivedOff - s.advancePaid));
    // An advance that covers the bill stays the customer's (the payable below 0): only cash paid is returned.
    s.returnAmount = std::max(0.0, round2(s.paid - std::max(0.0, s.payable)));
    return s;
}

// fmt is called without a check, so it must hold a function; an empty std::function throws when
// called.
QVariantList OrderPriceSummary::detailLines(const OrderModel &o, const std::function<QString(double)> &fmt) const
{
    QVariantList out;
    auto row = [&](const QString &label, const QString &value, bool bold = false, const QString &color = {},
                   int size = 13) {
        out.append(QVariantMap{{"kind", "row"}, {"label", label}, {"value", value}, {"bold", bold},
                               {"color", color}, {"fontSize", size}});
    };
    auto line = [&](const char *kind, const QString &label = {}, const QString &color = {}, int size = 13) {
        // Carries the same keys as a row, with an empty value, so each map in the list has one
        // shape. The QByteArray makes the comparison go by content instead of by pointer.
        out.append(QVariantMap{{"kind", QString::fromLatin1(kind)}, {"label", label}, {"value", QString()},
                               {"bold", QByteArray(kind) == "heading"}, {"color", color}, {"fontSize", size}});
    };
    const QString minus = QStringLiteral("-");

    line("heading", QStringLiteral("PRICE SUMMARY"), {}, 14);
    line("thickDivider");
    row(QStringLiteral("Item Total (Before Discount)"), fmt(items), true);
    if (some(other))
        row(QStringLiteral("Other Charges"), fmt(other));
    if (some(table))
        row(QStringLiteral("Table Charges"), fmt(table));
    if (some(discount)) {
        row(QStringLiteral("Subtotal"), fmt(items + other + table));
        line("divider");
        line("heading", QStringLiteral("💰 DISCOUNT BREAKDOWN"), QStringLiteral("green"));
        row(QStringLiteral("Total Discount"), minus + fmt(discount), true, QStringLiteral("green"));
        if (some(itemsDiscount))
            row(QStringLiteral("  • Items Discount"), minus + fmt(itemsDiscount));
        if (some(otherDiscount))
            row(QStringLiteral("  • Other Charges Discount"), minus + fmt(otherDiscount));
    }
    line("divider");
    line("heading", QStringLiteral("📊 NET AMOUNTS (After Discount)"), QStringLiteral("#1565C0"));
    row(QStringLiteral("Items Net"), fmt(itemsNet));
    if (some(otherNet))
        row(QStringLiteral("Other Charges Net"), fmt(otherNet));
    if (some(table))
        row(QStringLiteral("Table Charges Net"), fmt(table));
    row(QStringLiteral("Total Net Amount"), fmt(netTotal), true);
    line("divider");
    if (some(taxableItems) || some(nonTaxableItems) || some(taxableOther) || some(taxableTable)) {
        line("heading", QStringLiteral("📈 TAXABLE VALUES"), QStringLiteral("#EF6C00"));
        if (some(taxableItems))
            row(QStringLiteral("  • Taxable Items"), fmt(taxableItems));
        if (some(nonTaxableItems))
            row(QStringLiteral("  • Non-Taxable Items"), fmt(nonTaxableItems));
        if (some(taxableOther))
            row(QStringLiteral("  • Taxable Other Charges"), fmt(taxableOther));
        if (some(taxableTable))
            row(QStringLiteral("  • Taxable Table Charges"), fmt(taxableTable));
        line("divider");
    }
    if (some(totalTax) || some(itemsTax)) {
        line("heading", QStringLiteral("🧾 TAX BREAKDOWN"), QStringLiteral("#1565C0"));
        // The second branch serves a record that has an items tax but no CGST, SGST or IGST
        // amount. It halves the tax and takes the labels from the order.
        if (some(igst) || some(itemsCgst) || some(itemsSgst)) {
            line("caption", QStringLiteral("  Items Tax:"), QStringLiteral("grey"), 11);
            if (some(itemsCgst))
                row(QStringLiteral("    • CGST"), fmt(itemsCgst));
            if (some(itemsSgst))
                row(QStringLiteral("    • SGST"), fmt(itemsSgst));
            if (some(igst))
                row(QStringLiteral("    • IGST"), fmt(igst));
        } else if (some(itemsTax)) {
            line("caption", QStringLiteral("  Items Tax:"), QStringLiteral("grey"), 11);
            row(QStringLiteral("    • ") + o.getCGST(), fmt(itemsTax / 2));
            row(QStringLiteral("    • ") + o.getSGST(), fmt(itemsTax / 2));
        }
        // Nothing is added for an amount below half a paisa, not even the caption. A tax of 10
        // shows as 5 and 5.
        auto halves = [&](const QString &caption, double amount) {
            if (!some(amount))
                return;
            line("caption", caption, QStringLiteral("grey"), 11);
            row(QStringLiteral("    • CGST"), fmt(amount / 2));
            row(QStringLiteral("    • SGST"), fmt(amount / 2));
        };
        halves(QStringLiteral("  Other Charges Tax:"), otherTax);
        halves(QStringLiteral("  Table Charges Tax:"), tableTax);
        row(QStringLiteral("Total Tax"), QStringLiteral("+") + fmt(totalTax), true, QStringLiteral("#0D47A1"));
    }
    line("divider");
    row(QStringLiteral("Subtotal (Before Round Off)"), fmt(beforeRoundOff));
    // What rounding added to reach the grand total, as the paper prints it (the order keeps the opposite).
    if (const double added = round2(-roundOff); added != 0)
        row(QStringLiteral("Round Off"), (added > 0 ? QStringLiteral("+") : QString()) + fmt(added), false,
            QStringLiteral("purple"));
    row(QStringLiteral("Grand Total"), fmt(grandTotal), true, QStringLiteral("#212529"), 15);
    line("thickDivider");
    line("heading", QStringLiteral("💳 PAYMENT DETAILS"), QStringLiteral("#E64A19"));
    // The absolute value lets a credit of -50 show as well, since some() alone would hide it.
    if (some(std::abs(previousDue)))
        row(QStringLiteral("Previous Due"), fmt(previousDue), true, QStringLiteral("orange"));
    row(QStringLiteral("Total Payable"), fmt(payable), true, QStringLiteral("#E64A19"), 15);
    line("divider");
    if (some(advancePaid))
        row(QStringLiteral("Advance Paid"), fmt(advancePaid), true);
    row(QStringLiteral("Paid"), fmt(paid), true);
    if (some(waivedOff))
        row(QStringLiteral("Waived Off"), fmt(waivedOff), true);
    // A status row appears just when nothing is due and there is no credit from before. With a
    // negative previousDue neither row is written.
    if (some(remainingDue))
        row(QStringLiteral("Remaining Due"), fmt(remainingDue), true, QStringLiteral("red"), 14);
    else if (previousDue >= 0)
        row(QStringLiteral("Status"), some(previousDue) ? QStringLiteral("FULLY PAID") : QStringLiteral("PAID"), true,
            QStringLiteral("green"));
    if (some(returnAmount))
        row(QStringLiteral("Return Amount"), fmt(returnAmount), true, QStringLiteral("teal"), 14);
    return out;
}
