#pragma once
// A group of add-ons for filtering and display. An inactive category makes its add-ons unselectable.

#include "core/Json.h"

#include <QString>
#include <optional>

struct AddOnCategory
{
    std::optional<qint64> id; // negative while it exists only offline
    std::optional<QString> name;
    std::optional<QString> storeId;
    std::optional<qint64> displayOrder;
    std::optional<bool> isActive;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    Json deletedAt;

    // Raises JsonTypeError on a non-integer "id" or "displayOrder" or a non-text "name". "isActive": a
    // boolean as is, anything else true only when its text is "true" in any case.
    static AddOnCategory fromJson(const Json &json);
    Json toJson() const;
};
