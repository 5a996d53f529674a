// The bill's totals: the debounce, the one calculation per change (its figures: cart/SaleTotals), the bill
// discount.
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
    SaleTotalsInput in;
    in.lines.reserve(m_cartItems.size());
    const bool gst = Product::storeGstEnabled();
    for (Cart &l : m_cartItems) {
        fillLineFigures(l);
        const double m = l.isMeasured() ? 1.0 : double(l.quantity);
        SaleTotalsLine t{l.priceWithOutTax, l.effQty, l.discountValue, l.discountType, l.taxRate,
                         l.product.canOverallDiscountApply.value_or(true), {}};
        for (const AddOn &a : l.lineAddons())
            t.addOns << qMakePair(addOnPrice(a, l.variant.has_value()) * double(a.selectedQuantity) * m,
                                  gst ? a.taxRate.value_or(0) : 0.0);
        in.lines << std::move(t);
    }
    in.creatingKot = K;
    in.discountType = discountType();
    in.discountValue = discountValue();
    if (!K) {
        in.charges = m_charges.rebase(itemTotalWithoutTax());
        in.chargeRules = &m_charges;
    }
    in.tableCharges = tableCharges();
    in.tableChargesTaxRate = tableChargesTaxRate();
    in.dueAmount = dueAmount();
    in.roundOff = isRoundOffEnabled();
    const CartTotals t = saletotals::compute(in);

    setItemTotal(t.itemTotal);
    setProductDiscount(t.productDiscount);
    setTotalOtherCharges(t.totalOtherCharges);
    setDiscount(t.discount);
    m_latestBaseItemTax = t.baseItemTax;
    m_latestAddonTax = t.addOnTax;
    m_latestChargeTax = t.chargeTax;
    setTableChargesTax(t.tableChargesTax);
    setTax(t.tax);
    setCgstAmount(t.cgst);
    setSgstAmount(t.sgst);
    setNetItemTotal(t.netItemTotal);
    setGrandTotal(t.grandTotal);
    setRoundOffAmount(t.roundOffAmount);

    const auto [amount, text] =
        saletotals::collected(grandTotal(), isAmountCollected(), paymentMethod(), isRoundOffEnabled(), collected);
    setAmountCollected(amount);
    setAmountCollectedController(text);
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
