#pragma once
// The contacts supplier record, one page of the supplier list, and a supplier's due entries grouped
// under the server's headings. Reading is strict: a missing required member, a member of the wrong
// type or a date-time member that is not one raises JsonTypeError.

#include "core/Json.h"

#include <QString>
#include <QVariantMap>
#include <optional>
#include <utility>
#include <vector>

class Supplier
{
public:
    static Supplier fromJson(const Json &json);
    // The 16 keys of a new supplier (no id and none of the server's figures); absent values as null.
    Json toJson() const;
    QVariantMap toVariantMap() const;

    std::optional<QString> id;
    std::optional<double> dueAmount, purchaseAmount, openingBalance;
    std::optional<qint64> purchaseCount;
    QString name, mobile;
    std::optional<QString> storeId;
    QString email;
    std::optional<QString> remark, companyName, pan, billAddress, status, gst, addressLine1, addressLine2, pincode,
        city, state;
};

class SupplierResponse
{
public:
    static SupplierResponse fromJson(const Json &json);
    Json toJson() const;

    qint64 totalItems = 0;
    std::vector<Supplier> data;
    qint64 totalPages = 0;
    qint64 currentPage = 0;
    Json nextPage;
};

class SupplierDue
{
public:
    static SupplierDue fromJson(const Json &json);
    QVariantMap toVariantMap() const;

    qint64 id = 0;
    QString storeId;
    double amount = 0;
    QString type; // "CREDIT" or "DEBIT"
    std::optional<qint64> purchaseId;
    QString paymentMethod;
    std::optional<QString> remark, attachment;
};

class SupplierDueResponse
{
public:
    static SupplierDueResponse fromJson(const Json &json);

    std::vector<std::pair<QString, std::vector<SupplierDue>>> data; // headings in the server's order
};
