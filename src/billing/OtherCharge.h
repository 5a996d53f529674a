#pragma once
// The store's definition of an extra charge (a fixed amount or a percentage, optional GST, on/off,
// automatic, optionally limited to customer types). Read by the cart engine and the checkout panel.

#include "core/Json.h"

#include <QString>
#include <QStringList>
#include <optional>

struct OtherCharge
{
    std::optional<QString> id;
    std::optional<QString> storeId;
    QString name;
    double value = 0;               // rupees ("fixed") or percent ("percentage")
    QString type = QStringLiteral("fixed");
    bool enabled = true;
    bool autoApply = false;
    bool applyAccordingToCustomerType = false;
    QStringList customerTypes;
    double taxRate = 0; // "taxRate", else "gst"
    bool isTaxable = false;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    bool isPercentage() const { return type == QLatin1String("percentage"); }
    // The rate the cart carries: taxRate when taxable, else 0.
    double effectiveTaxRate() const { return isTaxable ? taxRate : 0.0; }
    // With the flag set and a non-empty list, only the listed types (upper case) fit.
    bool fitsCustomerType(const QString &customerType) const;

    // Strict: "name" and "value" required; any value of the wrong type raises JsonTypeError.
    static OtherCharge fromJson(const Json &json);
    Json toJson() const;
    // The create/update body: no id, store or timestamps; "taxRate"/"isTaxable" only when taxable.
    // `update`: the body of a stored charge's edit, which names an untaxed charge as such.
    Json toRequestBody(bool update = false) const;

private:
    void writeTerms(Json &j) const;
};
