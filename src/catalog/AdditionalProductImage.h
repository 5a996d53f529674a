#pragma once
// One image of a product's gallery.

#include "core/Json.h"

#include <QString>
#include <optional>

struct AdditionalProductImage
{
    std::optional<QString> id;
    std::optional<qint64> productId;
    std::optional<QString> imageUrl;
    std::optional<qint64> position;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    // Every key typed; another JSON type raises JsonTypeError.
    static AdditionalProductImage fromJson(const Json &json);
    // "id", "productId", "imageUrl", "position", "createdAt", "updatedAt": reads back every field.
    Json toJson() const;
};
