// The bill's totals: the debounce, the one calculation per change (its figures: cart/SaleTotals), the bill
// discount; the other charges as the sale changes them (the list and its rules: cart/SaleCharges).
#include "cart/Sale.h"
#include "cart/HoldCart.h"
#include "cart/SalePayment.h"
#include "cart/SaleTable.h"
#include "cart/SaleTotals.h"

#include "core/Clock.h"
#include "net/SessionManager.h"
#include "ui/Utils.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QDebug>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

using namespace cartmath;

// ---- totals -------------------------------------------------------------------------------------------

QPair<qsizetype, double> Sale::linesSignature() const
{
    return {m_cartItems.size(), cartTotal()};
}

void Sale::scheduleGrandTotal(std::optional<double> collected)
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

QCoro::Task<> Sale::calculateGrandTotal(std::optional<double> collected)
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

void Sale::computeTotals(std::optional<double> collected)
{
    const bool K = m_table->isCreatingKot();
    m_latestAddonTax = m_latestBaseItemTax = m_latestChargeTax = 0;
    setGrandTotal(0);
    if (m_cartItems.isEmpty()) {
        setNetItemTotal(0);
        setTax(0);
        setCgstAmount(0);
        setSgstAmount(0);
        setProductDiscount(0);
        setDiscount(0);
        m_table->setTableChargesTax(0);
        setRoundOffAmount(0);
        setItemTotal(0);
        if (m_payment->isAmountCollected()) {
            m_payment->setAmountCollected(0);
            m_payment->setAmountCollectedController(QStringLiteral("0"));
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
    in.tableCharges = m_table->tableCharges();
    in.tableChargesTaxRate = m_table->tableChargesTaxRate();
    in.dueAmount = m_payment->dueAmount();
    in.roundOff = isRoundOffEnabled();
    const CartTotals t = saletotals::compute(in);

    setItemTotal(t.itemTotal);
    setProductDiscount(t.productDiscount);
    setTotalOtherCharges(t.totalOtherCharges);
    setDiscount(t.discount);
    m_latestBaseItemTax = t.baseItemTax;
    m_latestAddonTax = t.addOnTax;
    m_latestChargeTax = t.chargeTax;
    m_table->setTableChargesTax(t.tableChargesTax);
    setTax(t.tax);
    setCgstAmount(t.cgst);
    setSgstAmount(t.sgst);
    setNetItemTotal(t.netItemTotal);
    setGrandTotal(t.grandTotal);
    setRoundOffAmount(t.roundOffAmount);

    const auto [amount, text] =
        saletotals::collected(grandTotal(), m_payment->isAmountCollected(), m_payment->paymentMethod(), isRoundOffEnabled(), collected);
    m_payment->setAmountCollected(amount);
    m_payment->setAmountCollectedController(text);
    setHasCharges(!m_charges.isEmpty());
    Q_EMIT totalsCalculated();
}

void Sale::updateDiscount(double amount)
{
    if (amount < 0)
        return;
    setDiscount(amount);
    if (discountType() != QLatin1String("percentage"))
        setDiscountValue(amount);
    scheduleGrandTotal();
}

void Sale::reapplyBillDiscount()
{
    const QString total = QString::number(itemTotal(), 'f', 2);
    const double discounted = Utils::calculateTotalPrice(total, discountController(), discountType(), 1).toDouble();
    updateDiscount(itemTotal() - discounted);
}

// ---- charges -----------------------------------------------------------------------------------------

void Sale::addExtraCharge(QString name, std::optional<bool> isTaxable, QString type, double amount,
                                    double value, double taxRate)
{
    m_charges.put(std::move(name), isTaxable, type, amount, value, taxRate);
    setHasCharges(true);
    Q_EMIT chargesChanged();
    scheduleGrandTotal();
}

void Sale::updateExtraCharge(QString name, std::optional<bool> isTaxable, double amount, double taxRate)
{
    if (m_charges.update(name, isTaxable, amount, taxRate)) {
        qDebug().noquote() << "Extra charge updated:" << name << amount << taxRate;
        setTotalOtherCharges(totalExtraCharges());
        Q_EMIT chargesChanged();
    }
    scheduleGrandTotal();
}

void Sale::removeExtraChargeByName(QString name)
{
    const QString wanted = name.toLower().trimmed();
    m_charges.remove(name);
    setHasCharges(!m_charges.isEmpty());
    Q_EMIT chargesChanged();
    scheduleGrandTotal();
    qDebug().noquote() << "Removed extra charge: " + wanted;
}

QCoro::Task<> Sale::applyAutoChargesBasedOnCustomerType(Json definitions, QString customerType)
{
    auto present = [this](const QString &name) { return m_charges.has(name); };
    const auto [fits, misfits] = SaleCharges::autoFits(definitions, customerType);
    for (const Json &d : misfits) {
        const QString name = json::lenient::toString(d, "name");
        if (present(name))
            removeExtraChargeByName(name);
    }
    for (const Json &d : fits) {
        const QString name = json::lenient::toString(d, "name");
        if (present(name))
            continue;
        const double value = json::lenient::toDouble(d, "value");
        const QString ctype = json::lenient::toString(d, "type", QStringLiteral("fixed")).toLower();
        const double amount = ctype == QLatin1String("percentage") ? itemTotalWithoutTax() * value / 100.0 : value;
        const bool taxable = json::lenient::toBool(d, "isTaxable");
        addExtraCharge(name, taxable, ctype, amount, value, taxable ? json::lenient::toDouble(d, "taxRate") : 0.0);
    }
    scheduleGrandTotal();
    co_return;
}

// ---- charges from the session and the store ---------------------------------------------------------------

QCoro::Task<> Sale::getOtherCharges()
{
    const Json saved = SessionManager().getOtherChargesJson();
    QList<ExtraCharge> list;
    if (saved.is_array())
        for (const Json &e : saved)
            list << extraChargeFromJson(e);
    if (!list.isEmpty())
        m_charges.setAvailable(list);
    co_return;
}

QCoro::Task<> Sale::applyAutoChargesOnInit()
{
    try {
        // The store's definitions read again each time: a charge changed elsewhere applies with its new
        // value (a failed read keeps the ones held).
        if (!m_storeCharges)
            co_return;
        QPointer<Sale> self(this);
        ++m_autoChargeReads;
        const auto ended = qScopeGuard([self] {
            if (self && --self->m_autoChargeReads == 0)
                Q_EMIT self->autoChargeReadsEnded();
        });
        const quint64 loaded = m_chargesLoaded;
        // The argument built before the await: GCC 12 mishandles temporaries inside a co_await expression.
        QString store = SessionManager().getSelectedStoreId().value_or(QString());
        const Json definitions = co_await m_storeCharges(std::move(store));
        // An order loaded for an edit, or a parked cart restored, meanwhile keeps the charges it came with.
        if (!self || isEditMode() || loaded != m_chargesLoaded)
            co_return;
        co_await applyAutoChargesBasedOnCustomerType(definitions, m_payment->customerType());
        qDebug().noquote() << "✅ Auto-charges applied on initialization";
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Error applying auto-charges on init: " << e.what();
    }
}

QCoro::Task<> Sale::autoChargesSettled()
{
    QPointer<Sale> self(this);
    while (self && m_autoChargeReads > 0)
        co_await qCoro(this, &Sale::autoChargeReadsEnded);
}

void Sale::replaceExtraCharges(const QList<ExtraCharge> &charges)
{
    ++m_chargesLoaded;
    m_charges.clear();
    for (const ExtraCharge &e : charges)
        m_charges.append(e);
    setTotalOtherCharges(totalExtraCharges());
    Q_EMIT chargesChanged();
}
