#pragma once
// How the sale in progress is paid and filed (a service): the customer type, the amount collected
// and what is due, the payment method and its split, the order's status, date and bill number, the staff
// member and the party size, what happens on payment, the checkout panel's open sections, and the loyalty
// schemes offered. The cart module registers it beside the sale; QML binds to it
// (`Registry.get("SalePayment")`).

#include "billing/DiscountModels.h"
#include "core/Property.h"
#include "orders/OrderCharges.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class SalePayment : public QObject
{
    Q_OBJECT
    KV_PROPERTY(QString, customerType, setCustomerType, QStringLiteral("DINE_IN"))
    KV_PROPERTY(QStringList, customerTypes, setCustomerTypes, {})
    KV_PROPERTY(QString, remarkController, setRemarkController, {})
    KV_PROPERTY(QString, amountCollectedController, setAmountCollectedController, {})
    KV_PROPERTY(double, amountCollected, setAmountCollected, 0)
    KV_PROPERTY(double, dueAmount, setDueAmount, 0)
    KV_PROPERTY(bool, isAmountCollected, setIsAmountCollected, true)
    KV_PROPERTY(QString, paymentMethod, setPaymentMethod, QStringLiteral("CASH"))
    KV_PROPERTY(QString, paymentStatus, setPaymentStatus, QStringLiteral("PAID"))
    KV_PROPERTY(QString, orderStatus, setOrderStatus, QStringLiteral("COMPLETED"))
    KV_PROPERTY(QDateTime, selectedDate, setSelectedDate, {})
    KV_PROPERTY(QDateTime, orderDate, setOrderDate, {})
    // The date an appointment summary's order date field starts from (the moment the cart is made).
    KV_PROPERTY(QDateTime, pickerDate, setPickerDate, {})
    KV_PROPERTY(QString, orderDateController, setOrderDateController, {})
    KV_PROPERTY(QString, orderTimeController, setOrderTimeController, {})
    // The bill number's prefix and serial as the store's settings give them when a summary opens.
    KV_PROPERTY(QString, billNoPrefixController, setBillNoPrefixController, {})
    KV_PROPERTY(QString, billSerialController, setBillSerialController, {})
    // The cashier picked the order's date or time; otherwise an order takes the time of the tap and an
    // edit keeps the order's own date.
    KV_PROPERTY(bool, orderDatePicked, setOrderDatePicked, false)
    KV_PROPERTY(qint64, assignedStaffId, setAssignedStaffId, 0)
    KV_PROPERTY(QString, assignedStaffName, setAssignedStaffName, {})
    KV_PROPERTY(QString, staffNameController, setStaffNameController, {})
    KV_PROPERTY(qint64, pax, setPax, 1)
    KV_PROPERTY(QString, paxController, setPaxController, QStringLiteral("1"))
    KV_PROPERTY(QString, pendingPaymentOption, setPendingPaymentOption, {})
    KV_PROPERTY(bool, printBillOnPayment, setPrintBillOnPayment, false)
    KV_PROPERTY(bool, deleteTempTableOnPayment, setDeleteTempTableOnPayment, true)
    // The checkout panel's sections kept with the sale.
    KV_PROPERTY(bool, showItems, setShowItems, false)
    KV_PROPERTY(bool, showCustomerSection, setShowCustomerSection, false)
    // A loyalty scheme is the bill discount; one is offered for the next visit.
    KV_PROPERTY(bool, isLoyaltyDiscountApplied, setIsLoyaltyDiscountApplied, false)
    KV_PROPERTY(bool, hasNextTimeDiscount, setHasNextTimeDiscount, false)
    // The payment methods the counter offers.
    Q_PROPERTY(QStringList paymentMethods READ paymentMethods CONSTANT)

public:
    explicit SalePayment(QObject *parent = nullptr) : QObject(parent) {}

    // The registered payment (nullptr before the cart module is up).
    static SalePayment *current();
    static QStringList paymentMethods();

    // What a payment keeps from one sale to the next: the customer type and the types offered, the
    // checkout panel's open sections, the table settlement's print and delete choices, the order date and
    // time texts and the bill number the store's settings gave, the moment the cart was made.
    static const QList<QByteArray> &keptAcrossSales();
    // The next sale's payment: every property as a payment just made holds it (cash, paid, the total
    // collected, no customer's due, no split, no loyalty scheme) but those kept; the order date is now.
    void startNewSale();

    // The amounts paid by each method of a split payment.
    const QList<SplitPaymentMethod> &paymentSplit() const { return m_paymentSplit; }
    void setPaymentSplit(QList<SplitPaymentMethod> split) { m_paymentSplit = std::move(split); }

    // The loyalty schemes: the one applied as the bill discount, the one offered next time.
    const DiscountData &appliedLoyaltyDiscount() const { return m_appliedLoyalty; }
    const DiscountData &nextTimeLoyaltyDiscount() const { return m_nextTimeLoyalty; }
    void setLoyaltyDiscounts(const DiscountData &applied, const DiscountData &nextTime);

Q_SIGNALS:
    // A loyalty scheme was applied, offered or dropped.
    void loyaltyChanged();

private:
    friend class SaleLoyalty;
    QList<SplitPaymentMethod> m_paymentSplit;
    DiscountData m_appliedLoyalty, m_nextTimeLoyalty;
};
