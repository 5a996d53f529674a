#pragma once
// The bank directory's entries and the store's own bank accounts.

#include "core/Json.h"

#include <QString>
#include <QVariantMap>
#include <optional>

struct BankModel
{
    qint64 id = 0;
    std::optional<QString> bankName;
    std::optional<QString> logoUrl;

    // Raises JsonTypeError for a missing or non-integer "id" and wrongly typed texts.
    static BankModel fromJson(const Json &json);
    Json toJson() const;
    QVariantMap toVariant() const;
};

struct BankModelOwner
{
    qint64 id = 0;
    QString accountNo;
    QString ifsc;
    QString storeId;

    // Every key is checked against its type, kept or not; raises JsonTypeError for an invalid entry.
    static BankModelOwner fromJson(const Json &json);
    QVariantMap toVariant() const;
};
