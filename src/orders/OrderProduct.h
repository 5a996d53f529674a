#pragma once
// One line of an order as the server (or the local order mirror) reports it. Read leniently: numbers from
// their text form, lists from a JSON list or a JSON text holding one. A text field given another JSON type
// ends the reading there (the later fields stay absent); reading never raises to the caller.

#include "catalog/AddOn.h"
#include "core/Json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct OrderProduct
{
    std::optional<qint64> id;
    std::optional<qint64> orderId;
    std::optional<QString> productNameRaw;
    std::optional<qint64> productId;
    std::optional<qint64> productCategoryId;
    std::optional<qint64> variantId;
    std::optional<QString> description;
    std::optional<QString> variantName;
    std::optional<double> unit;
    std::optional<QString> unitName;
    std::optional<QString> unitId;
    std::optional<double> stockValue;
    std::optional<QString> hsn;
    std::optional<QString> remark;
    std::optional<QList<AddOn>> addOnItems;
    std::optional<QList<Json>> extraFieldsRaw; // {"name", "value"} maps
    std::optional<qint64> batchId;
    std::optional<QString> batchNumber;
    std::optional<QStringList> serialNumbers;
    std::optional<double> taxRate;
    std::optional<double> tax;
    std::optional<double> discount;
    std::optional<QString> discountTypeRaw;
    std::optional<QString> taxId;
    std::optional<double> igst;
    std::optional<double> cgst;
    std::optional<double> sgst;
    std::optional<double> totalAfterTax;
    std::optional<double> taxableValue;
    std::optional<double> taxValue;
    std::optional<double> itemLevelDiscount;
    std::optional<double> price;
    std::optional<double> pricePerUnit;
    std::optional<double> mrpRaw;
    std::optional<qint64> quantity;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    Json deletedAt; // as received
    std::optional<QDateTime> expiryDate;
    std::optional<QDateTime> manufacturingDate;

    static OrderProduct fromJson(const Json &json);
    Json toJson() const;

    QString productName() const;
    QString productFullName() const;
    std::optional<double> mrp() const;
    std::optional<QString> discountType() const;
    QList<Json> extraFields() const;
    QString extraFieldNames() const;
    double addOnTotal() const;
    double displayTotalAfterTax() const;
};
