#pragma once
// One saved printer's share of a kitchen ticket as the server splits it: the lines for that printer and
// the ticket header. Missing keys are accepted everywhere; a present value of the wrong kind raises.

#include "core/Json.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct KotDetails
{
    std::optional<qint64> kotId;
    std::optional<QString> kotNo, billNo, tableNo;
    std::optional<qint64> tableId;
    std::optional<QString> remarks, tableName, createdAt, createdBy, createdByName;
    std::optional<QList<qint64>> kotIds;
    std::optional<QStringList> kotNos, createdByNames;

    static KotDetails fromJson(const Json &json);
    Json toJson() const;
    QString displayKotNos() const;
    QString displayCreatedBy() const;
};

struct PrinterItem
{
    qint64 productId = 0;
    std::optional<QString> productName;
    qint64 variantId = 0;
    std::optional<QString> variantName;
    std::optional<qint64> quantity;
    std::optional<double> unit;
    std::optional<QString> unitName;
    std::optional<Json> addons; // as received (a list)
    std::optional<double> addOnTotal;
    std::optional<QString> remark, description;
    qint64 productCategoryId = 0;

    static PrinterItem fromJson(const Json &json);
    Json toJson() const;
    QString productFullName() const;
    QString productFullNameKotPrint() const;
};

struct PrinterWiseItem
{
    std::optional<qint64> printerId;
    std::optional<QString> name, type, address, paperSize;
    std::optional<QList<PrinterItem>> items;
    std::optional<KotDetails> kotDetails;

    static PrinterWiseItem fromJson(const Json &json);
    Json toJson() const;
};

namespace printing {
// Any JSON value as a whole number: null 0, decimals truncated, numeric text parsed, anything else 0.
qint64 safeParse(const Json &value);
} // namespace printing
