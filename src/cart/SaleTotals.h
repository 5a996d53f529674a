#pragma once
// The bill's totals worked out from the sale's lines and its bill-level fields (pure functions; no QML):
// line and bill discounts, the other charges, tax with its CGST/SGST halves, the table charge, the previous
// due, the round-off, and the amount collected that follows them. The engine gathers a `SaleTotalsInput`
// once per change (`Sale::computeTotals`) and shows the figures.

#include "cart/SaleCharges.h"

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

// One line as the totals read it.
struct SaleTotalsLine
{
    double price = 0;    // one count (or the whole measure) before tax
    double quantity = 0; // the money quantity: the count, or the measure
    double discountValue = 0;
    QString discountType;
    double taxRate = 0;
    bool billDiscountApplies = true;
    QList<QPair<double, double>> addOns; // each add-on's amount on the line and its tax rate
};

struct SaleTotalsInput
{
    QList<SaleTotalsLine> lines;
    // A ticket is being made: no line or bill discount, no other charges.
    bool creatingKot = false;
    QString discountType;
    double discountValue = 0;
    // The other charges at the sale's item total (rebased) and their rules for the tax; none for a ticket.
    double charges = 0;
    const SaleCharges *chargeRules = nullptr;
    double tableCharges = 0, tableChargesTaxRate = 0, dueAmount = 0;
    bool roundOff = false;
};

// Totals of one calculation.
struct CartTotals
{
    double itemTotal = 0, productDiscount = 0, discount = 0, totalOtherCharges = 0, tax = 0, cgst = 0, sgst = 0,
           netItemTotal = 0, grandTotal = 0, roundOffAmount = 0, amountCollected = 0, tableChargesTax = 0;
    QString amountCollectedText;
    // The unrounded tax of the lines, their add-ons and the charges (the summary's rows).
    double baseItemTax = 0, addOnTax = 0, chargeTax = 0;
};

namespace saletotals {

// Every figure but the amount collected.
CartTotals compute(const SaleTotalsInput &in);
// The amount collected and its field's text: 0 when none is collected, the total is not positive or the
// sale is on credit; else `typed` (the grand total when none), whole rupees with the round-off on.
QPair<double, QString> collected(double grandTotal, bool isAmountCollected, const QString &paymentMethod,
                                 bool roundOff, std::optional<double> typed);

} // namespace saletotals
