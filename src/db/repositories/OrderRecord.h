#pragma once
// The order fields the local order mirror stores and reads back. A stand-in for the order record
// of the orders subsystem, which replaces it: same names, same JSON keys.

#include "core/Json.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace mirror {

struct OrderProduct
{
    std::optional<qint64> id, productId, variantId, batchId;
    qint64 quantity = 0; // whole units
    std::optional<double> price, discount, tax, taxRate;
    double unit = 1.0;
    std::optional<QString> name, discountType, taxId, description, remark, hsn, unitName, unitId, batchNumber;
    QList<Json> addOnItems;  // add-on JSON objects
    QList<Json> extraFields; // extra field objects
    QStringList serialNumbers;

    static OrderProduct fromJson(const Json &json);
    // The line under the keys fromJson reads; absent fields are left out.
    Json toJson() const;
    // The product name with its first character capitalised, or an empty text.
    QString productName() const;
};

struct OrderModel
{
    std::optional<qint64> id, customerId, tableNo, tableId, assignedStaffId;
    std::optional<double> grandTotal, discount, tax, itemTotal, amountCollected, previousDue, discountValue,
        tableCharges, tableChargesTax, tableChargesTaxRate, cgstAmount, sgstAmount, igstAmount;
    std::optional<QString> storeId, customerName, customerPhone, customerType, status, paymentStatus, forDate,
        createdAt, updatedAt, orderType, remarks, invoiceId, kotIds, discountType, createdByName, editedByName,
        storedBillNo, storedStaffName;
    Json paymentMethod;     // as received
    Json deletedAt;         // as received
    Json paymentSplit;      // as received (null when absent)
    QList<Json> otherCharges; // extra charges as JSON objects
    QList<OrderProduct> orderProducts;

    static OrderModel fromJson(const Json &json, bool fromCreate = false);
    // The order under the keys fromJson reads (the order id as "id"); absent fields are left out.
    Json toJson() const;
    QString billNo() const;
    QString assignedStaffName() const;
    QList<Json> getExtraCharges() const { return otherCharges; }
};

} // namespace mirror
