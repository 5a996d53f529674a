/*
 * Fetches a customer's loyalty schemes through functions supplied from outside and turns the
 * current one into the bill discount. The discount goes into the sale, whose engine recomputes the
 * totals, while the schemes and their flags are kept in the payment, which announces changes with
 * loyaltyChanged. The sources must be set before a look-up, which otherwise ends quietly.
 */
#include "cart/SaleLoyalty.h"

#include "cart/Cart.h"
#include "cart/Sale.h"
#include "cart/SaleActions.h"
#include "cart/SalePayment.h"
#include "checkout/CustomerForm.h"
#include "core/Registry.h"

#include <QDebug>
#include <stdexcept>

SaleLoyalty::SaleLoyalty(std::shared_ptr<Sale> sale, std::shared_ptr<SalePayment> payment,
                         std::shared_ptr<CustomerForm> customer, QObject *parent)
    : QObject(parent), m_sale(std::move(sale)), m_payment(std::move(payment)), m_customer(std::move(customer))
{
}

SaleLoyalty *SaleLoyalty::current() { return Registry::instance().tryFind<SaleLoyalty>(); }

QCoro::Task<> SaleLoyalty::fetchdiscountlist()
{
    // Both functions are tested before use, since calling an empty std::function throws.
    if (!m_sources.enabled || !m_sources.enabled() || !m_sources.lookUp)
        co_return;
    try {
        SaleActions *engine = m_sale->actions();
        if (!engine)
            throw std::runtime_error("the sale's engine is gone");
        QString mobile = m_customer->mobile().trimmed();
        const std::optional<GetDiscount> found =
            co_await m_sources.lookUp(std::move(mobile), engine->preTaxItemTotal());
        if (!found)
            co_return;
        // An empty list leaves the present discount alone, whereas a scheme with a calculated
        // discount of 0 removes it through applyDiscount.
        if (!found->data.isEmpty())
            co_await applyDiscount(found->data.first(), found->calculatedDiscount);
        if (!found->nextTimeDiscount.isEmpty())
            applyNextTimeDiscount(found->nextTimeDiscount.first());
    } catch (const std::exception &e) {
        // A failed look-up, or the missing engine thrown above, is logged and goes no further.
        qWarning().noquote() << "❌ Loyalty lookup failed: " << e.what();
    }
}

QCoro::Task<> SaleLoyalty::applyDiscount(std::optional<DiscountData> scheme, double amount)
{
    SaleActions *engine = m_sale->actions();
    if (!engine)
        throw std::runtime_error("the sale's engine is gone");
    Sale &sale = *m_sale;
    SalePayment &payment = *m_payment;
    if (amount != 0) {
        // The type is set to "amount" so that 50 means 50 off and not a percentage. The discount
        // fields are written before the engine recomputes.
        sale.setDiscountType(QStringLiteral("amount"));
        sale.setDiscountValue(amount);
        sale.setDiscountController(cartmath::numText(amount));
        sale.setDiscount(amount);
        co_await engine->recomputeTotals(std::nullopt);
        payment.setIsLoyaltyDiscountApplied(true);
        payment.m_appliedLoyalty = scheme.value_or(DiscountData{});
    } else {
        sale.setDiscountController({});
        sale.setDiscountValue(0);
        sale.setDiscount(0);
        payment.setIsLoyaltyDiscountApplied(false);
        payment.m_appliedLoyalty = {};
        co_await engine->recomputeTotals(std::nullopt);
    }
    Q_EMIT payment.loyaltyChanged();
}

void SaleLoyalty::applyNextTimeDiscount(std::optional<DiscountData> scheme)
{
    // With no scheme an empty one is stored and the flag turns false, which withdraws an earlier
    // offer.
    m_payment->m_nextTimeLoyalty = scheme.value_or(DiscountData{});
    m_payment->setHasNextTimeDiscount(scheme.has_value());
    Q_EMIT m_payment->loyaltyChanged();
}
