#pragma once
// The charge and split-payment parts an order carries (the cart builds the same records for a sale).

#include "core/Json.h"

#include <QList>
#include <QString>
#include <optional>

struct ExtraCharge
{
    QString name;
    double amount = 0;
    double taxRate = 0;
    bool isTaxable = false;
    double value = 0;
    QString type = QStringLiteral("fixed"); // held in lower case

    ExtraCharge() = default;
    ExtraCharge(QString name, double amount, double taxRate, bool isTaxable, double value, const QString &type)
        : name(std::move(name)), amount(amount), taxRate(taxRate), isTaxable(isTaxable), value(value),
          type(type.toLower())
    {
    }
    // {"name", "amount", "taxRate", "isTaxable", "value", "type"}
    Json toJson() const;
    bool operator==(const ExtraCharge &) const = default;
};

struct SplitPaymentMethod
{
    std::optional<QString> paymentMethod;
    std::optional<double> amount;
    std::optional<QString> remarks;

    // "paymentMethod" and "remarks" texts, "amount" any number; another type raises OrderReadError.
    static SplitPaymentMethod fromJson(const Json &json);
    Json toJson() const;
};

// The "paymentSplit" list a bill, an edit, a settlement or a payment update sends: the parts of a
// "CASH + UPI" payment, an empty list for any other method.
Json paymentSplitList(const QString &method, const QList<SplitPaymentMethod> &parts);
