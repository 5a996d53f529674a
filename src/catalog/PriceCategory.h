#pragma once
// A price category: an extra price list of the store whose prices products and variants carry.

#include "core/Json.h"

#include <QString>
#include <optional>

struct PriceCategory
{
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<QString> discription; // spelt so on the wire, in both directions
    std::optional<QString> status;      // "ACTIVE" or "INACTIVE"
    std::optional<QString> storeId;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<QString> deletedAt;

    // Every key typed; another JSON type raises JsonTypeError.
    static PriceCategory fromJson(const Json &json);
    Json toJson() const;

    // Exactly "ACTIVE" (case-sensitive).
    bool isActive() const { return status && *status == QLatin1String("ACTIVE"); }
};
