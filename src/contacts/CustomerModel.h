#pragma once
// A customer of the store's contact book and one entry of a customer's due ledger, as the server sends
// them. Reading is strict: a value of the wrong kind under a typed key raises JsonTypeError; the due
// balance and the coordinates accept numbers and numeric text alike.

#include "core/Json.h"
#include "orders/OrderModel.h"

#include <QString>
#include <QVariantMap>
#include <optional>

// The value with two decimals, read back (12.345 -> 12.35).
double roundTwoDecimals(double value);

class CustomerModel
{
public:
    CustomerModel(); // every field absent except addressLine1 (empty text)
    static CustomerModel fromJson(const Json &json);
    // 23 keys; the order count, the due and the two by-names are the server's own and are not written.
    Json toJson() const;

    QString nameText() const { return name.value_or(QString()); }
    QString addressText() const { return addressLine1.value_or(QString()); }
    double due() const { return dueAmount.value_or(0); }
    // Every field for the screens (absent values as empty variants).
    QVariantMap toVariantMap() const;

    std::optional<qint64> id;
    std::optional<QString> name, email, mobile, storeId, createdAt, createdByName, editedByName, updatedAt;
    Json deletedAt;
    std::optional<qint64> orderCount;
    std::optional<double> dueAmount;
    std::optional<QString> addressLine1, addressLine2, gstNumber;
    std::optional<bool> isRepeated;
    std::optional<QString> lastOrderTimeAgo, birthday, deviceToken, type;
    std::optional<double> latitude, longitude;
    std::optional<qint64> createdById, editedById;
    std::optional<QString> tags, gender, anniversary;
};

class DueTransactions
{
public:
    static DueTransactions fromJson(const Json &json);
    Json toJson() const;
    QVariantMap toVariantMap() const;

    std::optional<qint64> id, customerId, orderId;
    std::optional<OrderModel> orderModel;
    std::optional<QString> paymentId, paymentMethod;
    std::optional<double> amount; // negative: received from the customer; positive: added to the due
    bool amountIsInteger = false; // how the amount was written on the wire
    std::optional<QString> type, note, createdAt, updatedAt;
    Json deletedAt;
    std::optional<QString> billNo;
};
