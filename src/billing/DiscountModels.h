#pragma once
// Loyalty schemes as the server defines them, a customer's lookup (what applies now, what is offered
// for the next visit, the amount to take off) and the list of all schemes.

#include "core/Json.h"

#include <QList>
#include <QString>
#include <optional>

struct DiscountData
{
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<double> discountValue;
    std::optional<QString> discountType; // "PERCENT", else a flat amount
    std::optional<double> maximumDiscountAmount;
    std::optional<double> minimumAmountForDiscount;
    std::optional<QString> storeId;
    std::optional<QString> type; // "REPEAT" or "ALL"
    std::optional<QString> expiryDate;
    std::optional<qint64> repeatCycle;
    std::optional<QString> discountTC;
    std::optional<QString> status; // "ACTIVE"
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<QString> deletedAt;

    bool isEmpty() const { return !id && !name && !discountValue && !discountType && !status; }
    // Numbers read through their text; a mistyped text or integer field raises JsonTypeError.
    static DiscountData fromJson(const Json &json);
    Json toJson() const;
    // "10.0%" for a percentage, else "₹50.0".
    QString discountValueText() const;
};

struct GetDiscount
{
    bool status = false;
    QString message;
    QList<DiscountData> data;
    QList<DiscountData> nextTimeDiscount;
    double calculatedDiscount = 0;

    // Required keys: status, message, data, nextTimeDiscount; raises JsonTypeError otherwise.
    static GetDiscount fromJson(const Json &json);
    Json toJson() const;
};

struct DiscountListData
{
    QList<DiscountData> discounts;
    static DiscountListData fromJson(const Json &json);
    Json toJson() const;
};

struct DiscountResponse
{
    bool status = false;
    QString message;
    DiscountListData data;
    static DiscountResponse fromJson(const Json &json);
};
