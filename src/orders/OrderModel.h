#pragma once
// The bill record: one sale as the server returns it. Reading is guarded: a value that cannot be read ends
// the reading at its key, two console lines are written and the record keeps what it read before.

#include "orders/BulkTableResponse.h"
#include "core/Json.h"
#include "orders/OrderCharges.h"
#include "orders/OrderCompanions.h"
#include "orders/OrderProduct.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class OrderModel
{
public:
    OrderModel(); // the placeholder record
    static OrderModel fromJson(const Json &json, bool fromCreate = false);
    Json toJson() const;

    static qint64 safeInt(const Json *value);
    static double safeDouble(const Json *value);
    static QString safeString(const Json *value);
    static QList<ExtraCharge> parseOtherCharges(const Json &value);

    // The selected store's name, for the staff name shown (empty when none).
    static void setSelectedStoreNameProvider(std::function<QString()> provider);

    // Fields
    std::optional<qint64> id;
    bool hasNewTotals = false;
    std::optional<double> grandTotal, discount, tax;
    std::optional<qint64> customerId;
    std::optional<QString> storeId;
    std::optional<double> totalTaxableValue, totalNonTaxableValue, itemTotalBeforeBillDiscount;
    std::optional<double> cgstAmount, sgstAmount, igstAmount;
    std::optional<double> taxableItemTotal, nonTaxableItemTotal;
    std::optional<QList<ExtraCharge>> otherCharges;
    std::optional<QString> customerType;
    std::optional<QString> discountType;
    std::optional<double> discountValue;
    Json paymentMethod; // raw
    std::optional<QString> forDate;
    std::optional<qint64> tableNo;
    std::optional<QString> customerGst = QString();
    std::optional<QString> createdByName, editedByName;
    std::optional<qint64> assignedStaffId;
    std::optional<QString> createdAt;
    std::optional<QString> billNoRaw;
    std::optional<QString> updatedAt;
    Json deletedAt;
    std::optional<QList<OrderProduct>> orderProducts;
    std::optional<QString> orderType;
    std::optional<double> amountCollected, previousDue;
    // Credits the bill was given beside what was collected: what a table's settlement wrote off, and the
    // advance a booking was paid before its bill (neither is owed).
    std::optional<double> waivedOff, advancePaid;
    std::optional<QString> customerName = QString(), customerPhone = QString();
    std::optional<QString> addressLine1 = QString(), addressLine2 = QString();
    std::optional<double> latitude, longitude;
    std::optional<WalkinCustomer> walkin_customer;
    std::optional<BulkTables> tableData;
    std::optional<ShippingAddress> shippingAddress;
    std::optional<StoreModel> store;
    std::optional<double> totalBeforeBillDiscount, totalTax;
    std::optional<bool> isB2B;
    // The cashier's round-off choice, when the order names it (a total already whole takes nothing off).
    std::optional<bool> roundOffEnabled;
    std::optional<QString> customerGSTIN;
    std::optional<QString> kotIds;
    std::optional<qint64> pax;
    Json diningArea;
    std::optional<qint64> servedByStaffId;
    std::optional<QString> servedByStaffName;
    std::optional<QString> billDateTime;
    std::optional<QString> invoiceId;
    QStringList kotNos;
    std::optional<QList<OrderStatusHistory>> orderStatusHistory;
    std::optional<Json> mergedTableContext;

    // Fields read through the derived values below.
    std::optional<double> m_itemTotal, m_tableCharges, m_tableChargesTax, m_tableChargesTaxRate;
    std::optional<double> m_totalOtherCharges, m_totalOtherChargesTax, m_taxableOtherCharges;
    std::optional<QString> m_paymentStatus, m_remarks, m_assignedStaffName, m_status;
    std::optional<double> m_roundedGrandTotal, m_roundOff;
    Json m_paymentSplit;

    // Derived values
    QString orderStatus() const { return m_status.value_or(QStringLiteral("PENDING")); }
    QString paymentStatus() const { return m_paymentStatus.value_or(QStringLiteral("PENDING")); }
    QString remarks() const { return m_remarks.value_or(QString()); }
    double itemTotal() const { return m_itemTotal.value_or(0); }
    double roundOff() const { return m_roundOff.value_or(0); }
    double tableCharges() const { return m_tableCharges.value_or(0); }
    double tableChargesTax() const { return m_tableChargesTax.value_or(0); }
    double tableChargesTaxRate() const { return m_tableChargesTaxRate.value_or(0); }
    double taxableOtherCharges() const { return m_taxableOtherCharges.value_or(0); }
    double totalOtherChargesTax() const { return m_totalOtherChargesTax.value_or(0); }
    double roundedGrandTotal() const { return m_roundedGrandTotal ? *m_roundedGrandTotal : grandTotal.value_or(0); }
    double dueAmount() const;
    QString billNo() const;
    QString kotNosString() const;
    QString tableName() const;
    QString assignedStaffName() const;
    QList<ExtraCharge> &getExtraCharges();
    double totalOtherChargesOld() const;
    double totalOtherChargesValue() const { return totalOtherChargesOld(); }
    double totalOtherCharges() const;
    QString getCGST() const { return getTaxString(QStringLiteral("CGST")); }
    QString getSGST() const { return getTaxString(QStringLiteral("SGST")); }
    QString getTaxString(const QString &label) const;
    QList<SplitPaymentMethod> splitPaymentMethod() const;
    // "CASH (100), UPI (93.20)"; `name` words each method for a screen ("নগদ (100), UPI (93.20)").
    QString paymentMethodsString(const std::function<QString(const QString &)> &name = {}) const;
    std::optional<qint64> mainTableId() const;
    QList<qint64> mergedTableIds() const;
    std::optional<OrderStatusHistory> lastOrderStatusValue() const;

    bool hasLines() const { return orderProducts && !orderProducts->isEmpty(); }

private:
    void readFields(const Json &json, bool fromCreate);
    mutable QList<ExtraCharge> m_emptyCharges;
};
