/*
 * Works out a bill's figures from its lines: each line is discounted first, the bill discount is
 * then spread over the discountable lines and the other charges as one factor, and tax is taken on
 * what remains. Add-ons have their own tax rate but share their line's factor. The collected
 * amount is a separate step that takes a grand total.
 */
#include "cart/SaleTotals.h"

#include "cart/Cart.h"

#include <algorithm>
#include <cmath>

using namespace cartmath;

CartTotals saletotals::compute(const SaleTotalsInput &in)
{
    const bool K = in.creatingKot;
    struct LineFig
    {
        double base, net, rate;
        const QList<QPair<double, double>> *addOns;
        bool discountable;
    };
    QList<LineFig> figs;
    figs.reserve(in.lines.size());
    double sumNet = 0, sumDiscount = 0;
    for (const SaleTotalsLine &l : in.lines) {
        const double p = l.price;
        const double dUnit = isPercentage(l.discountType) ? p * l.discountValue / 100.0 : l.discountValue;
        // The unit price stops at 0, so a discount of 50 on a price of 40 gives a base of 0 and a
        // product discount of 40 per unit, not 50.
        const double base = std::max(0.0, p - dUnit) * l.quantity;
        LineFig f{base, base, l.taxRate, &l.addOns, l.billDiscountApplies};
        for (const auto &a : l.addOns)
            f.net += a.first;
        sumNet += f.net;
        sumDiscount += p * l.quantity - base;
        figs << f;
    }
    CartTotals t;
    const double item = round2(sumNet);
    t.itemTotal = item;
    t.productDiscount = K ? 0 : round2(sumDiscount);

    double D = 0;
    if (!K) {
        D = isPercentage(in.discountType) ? in.discountValue / 100.0 * item : in.discountValue;
        D = std::clamp(D, 0.0, std::max(0.0, item));
    }
    const double charges = K ? 0 : in.charges;
    t.totalOtherCharges = charges;

    double S = 0;
    for (const LineFig &f : figs)
        if (f.discountable)
            S += f.net;
    if (!K)
        S += charges;
    const double Dp = round2(std::min(D, S));
    t.discount = Dp;
    // With a discountable 100 and an exempt 100, a discount of 150 is cut to 100 above; a discount
    // of 20 gives a share of 0.8. An S of 0 would divide by zero, so the share stays 1.
    const double share = S > 0 ? 1.0 - Dp / S : 1.0;
    double itemTax = 0, addOnTax = 0, chargeTax = 0;
    for (const LineFig &f : figs) {
        const double ff = f.discountable ? share : 1.0;
        itemTax += f.rate / 100.0 * f.base * ff;
        for (const auto &a : *f.addOns)
            addOnTax += a.second / 100.0 * a.first * ff;
    }
    if (!K && in.chargeRules)
        chargeTax = in.chargeRules->tax(share);
    t.baseItemTax = itemTax;
    t.addOnTax = addOnTax;
    t.chargeTax = chargeTax;

    t.tableChargesTax = in.tableChargesTaxRate > 0 ? round2(in.tableCharges * in.tableChargesTaxRate / 100.0) : 0.0;
    const double totalTax = round2(itemTax + addOnTax + chargeTax + t.tableChargesTax);
    t.tax = totalTax;
    const qint64 paise = qint64(std::llround(totalTax * 100.0));
    // Halving in whole paise keeps cgst and sgst adding up to the tax: 5 paise give 2 and 3, and
    // -5 give -3 and -2.
    const qint64 half = paise >= 0 ? paise / 2 : -((-paise + 1) / 2);
    t.cgst = double(half) / 100.0;
    t.sgst = double(paise - half) / 100.0;

    const double net = round2(item - (K ? 0 : Dp) + (K ? 0 : charges) + in.tableCharges);
    t.netItemTotal = net;
    // The due is added after the tax, so it bears none.
    const double N = net + totalTax + in.dueAmount;
    if (in.roundOff) {
        t.grandTotal = roundWhole(N);
        t.roundOffAmount = round2(N - t.grandTotal);
    } else {
        t.grandTotal = round2(N);
        t.roundOffAmount = 0;
    }
    return t;
}

QPair<double, QString> saletotals::collected(double grandTotal, bool isAmountCollected, const QString &paymentMethod,
                                             bool roundOff, std::optional<double> typed)
{
    if (!isAmountCollected || grandTotal <= 0 || paymentMethod.toUpper() == QLatin1String("CREDIT"))
        return {0, QStringLiteral("0")};
    double a = typed ? *typed : grandTotal;
    if (roundOff)
        a = roundWhole(a);
    return {a, roundOff ? QString::number(qint64(a)) : QString::number(a, 'f', 2)};
}
