#include "cart/SalePayment.h"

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
