#pragma once
// The customer's loyalty schemes on the sale (a service): the look-up for the typed mobile, the
// scheme offered now applied as the bill discount, the one offered for the next visit kept. What is
// applied is held by cart/SalePayment (`loyaltyChanged`); the engine (`CartController`) wires the store's
// setting and the server's look-up in.

#include "billing/DiscountModels.h"

#include <QCoroTask>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

class CustomerForm;
class Sale;
class SalePayment;

class SaleLoyalty : public QObject
{
    Q_OBJECT

public:
    SaleLoyalty(std::shared_ptr<Sale> sale, std::shared_ptr<SalePayment> payment,
                std::shared_ptr<CustomerForm> customer, QObject *parent = nullptr);

    // The registered loyalty (nullptr before the cart module is up).
    static SaleLoyalty *current();

    // Where the schemes come from: whether the store offers loyalty discounts, and the look-up of the
    // customer's schemes for a bill amount (none when the server gave none). Unset: no loyalty.
    struct Sources
    {
        std::function<bool()> enabled;
        std::function<QCoro::Task<std::optional<GetDiscount>>(QString mobile, double amount)> lookUp;
    };
    void setSources(Sources sources) { m_sources = std::move(sources); }

    // The customer's schemes for the typed mobile (store setting on); applies the one offered now.
    QCoro::Task<> fetchdiscountlist();
    // A scheme with a non-zero amount becomes the bill discount; amount 0 removes it.
    QCoro::Task<> applyDiscount(std::optional<DiscountData> scheme, double amount);
    void applyNextTimeDiscount(std::optional<DiscountData> scheme);

private:
    Sources m_sources;
    std::shared_ptr<Sale> m_sale;
    std::shared_ptr<SalePayment> m_payment;
    std::shared_ptr<CustomerForm> m_customer;
};
