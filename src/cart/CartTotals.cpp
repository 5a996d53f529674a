// The bill's totals: the debounce and the one calculation per change, the bill discount.
#include "cart/CartController.h"
#include "net/SessionManager.h"

#include "catalog/UnitHelper.h"
#include "core/Clock.h"
#include "core/Modules.h"
#include "core/Registry.h"
#include "i18n/LocalString.h"
#include "core/Toast.h"
#include "stock/BatchSelectionOrchestrator.h"
#include "stock/StockManager.h"
#include "cart/CartStockState.h"
#include "ui/Utils.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QTimer>
#include <QVarLengthArray>
#include <QDebug>
#include <algorithm>
#include <cmath>

using namespace cartmath;

// ---- totals -------------------------------------------------------------------------------------------

QPair<qsizetype, double> CartController::linesSignature() const
{
    return {m_cartItems.size(), cartTotal()};
}

void CartController::scheduleGrandTotal(std::optional<double> collected)
{
    if (!m_totalsTimer) {
        m_totalsTimer = Clock::get().createTimer(this);
        m_totalsTimer->setSingleShot(true);
        connect(m_totalsTimer, &Timer::timeout, this, [this] {
            computeTotals(m_pendingLines == linesSignature() ? m_pendingCollected : std::nullopt);
        });
    }
    m_totalsTimer->stop();
    m_pendingCollected = collected;
    m_pendingLines = linesSignature();
    m_totalsTimer->start(120);
}

QCoro::Task<> CartController::calculateGrandTotal(std::optional<double> collected)
{
    // After the current event; every step below is synchronous, so two calculations never interleave.
    QTimer tick;
    tick.setSingleShot(true);
    tick.start(0);
    co_await tick;
    // This calculation takes in every change so far: a scheduled one still waiting would only repeat it, and
    // without an amount of its own would put the amount collected back to the whole total. Its amount to
    // keep holds only for the lines it was asked for: a line added or changed since (a scan while a
    // customer field has the focus) collects the new grand total.
    if (m_totalsTimer && m_totalsTimer->isActive()) {
        m_totalsTimer->stop();
        if (!collected && m_pendingLines == linesSignature())
            collected = m_pendingCollected;
    }
    computeTotals(collected);
}

void CartController::computeTotals(std::optional<double> collected)
{
    const bool K = isCreatingKot();
    m_latestAddonTax = m_latestBaseItemTax = m_latestChargeTax = 0;
    setGrandTotal(0);
    if (m_cartItems.isEmpty()) {
        setNetItemTotal(0);
        setTax(0);
        setCgstAmount(0);
        setSgstAmount(0);
        setProductDiscount(0);
        setDiscount(0);
        setTableChargesTax(0);
        setRoundOffAmount(0);
        setItemTotal(0);
        if (isAmountCollected()) {
            setAmountCollected(0);
            setAmountCollectedController(QStringLiteral("0"));
        }
        Q_EMIT totalsCalculated();
        return;
    }
    struct LineFig
    {
        double base, net, rate;
        QList<QPair<double, double>> addOns; // amount, rate
        bool discountable;
    };
    QList<LineFig> figs;
    figs.reserve(m_cartItems.size());
    double sumNet = 0, sumDiscount = 0;
    const bool gst = Product::storeGstEnabled();
    for (Cart &l : m_cartItems) {
        fillLineFigures(l);
        const double p = l.priceWithOutTax;
        const double dUnit = isPercentage(l.discountType) ? p * l.discountValue / 100.0 : l.discountValue;
        const double base = std::max(0.0, p - dUnit) * l.effQty;
        const double m = l.isMeasured() ? 1.0 : double(l.quantity);
        LineFig f{base, base, l.taxRate, {}, l.product.canOverallDiscountApply.value_or(true)};
        for (const AddOn &a : l.lineAddons()) {
            const double amount = addOnPrice(a, l.variant.has_value()) * double(a.selectedQuantity) * m;
            f.net += amount;
            f.addOns << qMakePair(amount, gst ? a.taxRate.value_or(0) : 0.0);
        }
        sumNet += f.net;
        sumDiscount += p * l.effQty - base;
        figs << f;
    }
    const double item = round2(sumNet);
    setItemTotal(item);
    setProductDiscount(K ? 0 : round2(sumDiscount));

    double D = 0;
    if (!K) {
        D = isPercentage(discountType()) ? discountValue() / 100.0 * item : discountValue();
        D = std::clamp(D, 0.0, std::max(0.0, item));
    }

    double charges = 0;
    if (!K) {
        charges = m_charges.rebase(itemTotalWithoutTax());
    }
    setTotalOtherCharges(K ? 0 : charges);

    double S = 0;
    for (const LineFig &f : figs)
        if (f.discountable)
            S += f.net;
    if (!K)
        S += charges;
    const double Dp = round2(std::min(D, S));
    setDiscount(Dp);
    const double share = S > 0 ? 1.0 - Dp / S : 1.0;
    double itemTax = 0, addOnTax = 0, chargeTax = 0;
    for (const LineFig &f : figs) {
        const double ff = f.discountable ? share : 1.0;
        itemTax += f.rate / 100.0 * f.base * ff;
        for (const auto &a : f.addOns)
            addOnTax += a.second / 100.0 * a.first * ff;
    }
    if (!K)
        chargeTax = m_charges.tax(share);
    m_latestBaseItemTax = itemTax;
    m_latestAddonTax = addOnTax;
    m_latestChargeTax = chargeTax;

    setTableChargesTax(tableChargesTaxRate() > 0 ? round2(tableCharges() * tableChargesTaxRate() / 100.0) : 0.0);
    const double totalTax = round2(itemTax + addOnTax + chargeTax + tableChargesTax());
    setTax(totalTax);
    const qint64 paise = qint64(std::llround(totalTax * 100.0));
    const qint64 half = paise >= 0 ? paise / 2 : -((-paise + 1) / 2);
    setCgstAmount(double(half) / 100.0);
    setSgstAmount(double(paise - half) / 100.0);

    const double net = round2(item - (K ? 0 : Dp) + (K ? 0 : charges) + tableCharges());
    setNetItemTotal(net);
    const double N = net + totalTax + dueAmount();
    if (isRoundOffEnabled()) {
        const double g = roundWhole(N);
        setGrandTotal(g);
        setRoundOffAmount(round2(N - g));
    } else {
        setGrandTotal(round2(N));
        setRoundOffAmount(0);
    }

    if (!isAmountCollected() || grandTotal() <= 0 || paymentMethod().toUpper() == QLatin1String("CREDIT")) {
        setAmountCollected(0);
        setAmountCollectedController(QStringLiteral("0"));
    } else {
        double a = collected ? *collected : grandTotal();
        if (isRoundOffEnabled())
            a = roundWhole(a);
        setAmountCollected(a);
        setAmountCollectedController(isRoundOffEnabled() ? QString::number(qint64(a)) : QString::number(a, 'f', 2));
    }
    setHasCharges(!m_charges.isEmpty());
    Q_EMIT totalsCalculated();
}

void CartController::updateDiscount(double amount)
{
    if (amount < 0)
        return;
    setDiscount(amount);
    if (discountType() != QLatin1String("percentage"))
        setDiscountValue(amount);
    scheduleGrandTotal();
}

void CartController::reapplyBillDiscount()
{
    const QString total = QString::number(itemTotal(), 'f', 2);
    const double discounted = Utils::calculateTotalPrice(total, discountController(), discountType(), 1).toDouble();
    updateDiscount(itemTotal() - discounted);
}
