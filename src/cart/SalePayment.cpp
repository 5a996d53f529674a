/*
 * Resets the payment for the next sale by taking over the state of a newly made one, except for
 * the properties listed as kept.
 */
#include "cart/SalePayment.h"

#include "cart/SaleState.h"
#include "core/Clock.h"
#include "core/Registry.h"

SalePayment *SalePayment::current() { return Registry::instance().tryFind<SalePayment>(); }

QStringList SalePayment::paymentMethods()
{
    return {QStringLiteral("CASH"),  QStringLiteral("CARD"),   QStringLiteral("UPI"),   QStringLiteral("CASH + UPI"),
            QStringLiteral("CREDIT"), QStringLiteral("CHEQUE"), QStringLiteral("OTHERS")};
}

void SalePayment::setLoyaltyDiscounts(const DiscountData &applied, const DiscountData &nextTime)
{
    m_appliedLoyalty = applied;
    m_nextTimeLoyalty = nextTime;
    Q_EMIT loyaltyChanged();
}

const QList<QByteArray> &SalePayment::keptAcrossSales()
{
    // These texts must match the property names exactly, so renaming a property means changing it
    // here too.
    static const QList<QByteArray> kept{"customerType",       "customerTypes",        "showItems",
                                        "showCustomerSection", "printBillOnPayment",   "deleteTempTableOnPayment",
                                        "selectedDate",        "orderDateController",  "orderTimeController",
                                        "billNoPrefixController", "billSerialController", "pickerDate"};
    return kept;
}

void SalePayment::startNewSale()
{
    const SalePayment fresh;
    salestate::takeFrom(fresh, *this, keptAcrossSales());
    // The split and the schemes are plain members, not properties, so they are reset by hand.
    m_paymentSplit.clear();
    setLoyaltyDiscounts({}, {});
    // A new payment has an empty order date, hence this comes after the takeover.
    setOrderDate(Clock::get().now());
}
