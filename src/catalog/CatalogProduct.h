#pragma once
// One item of the ready-made catalogue a store can search and copy into its own catalogue.

#include "core/Json.h"

#include <QString>
#include <optional>

struct CatalogProduct
{
    std::optional<QString> status;
    std::optional<QString> brand;
    std::optional<QString> product_name;
    std::optional<QString> product_description;
    std::optional<QString> product_quantity;
    std::optional<QString> uom;
    std::optional<QString> net_quantity;
    std::optional<qint64> pack_quantity;
    std::optional<qint64> pack_size;
    std::optional<double> mrp;   // a JSON number; text raises
    std::optional<double> price; // as mrp
    std::optional<QString> manufacturer;
    std::optional<QString> country_of_origin;
    std::optional<QString> images; // the main image
    std::optional<QString> images_video;
    std::optional<QString> images_3;
    std::optional<QString> images_4;
    std::optional<QString> images_5;
    std::optional<QString> images_6;
    std::optional<QString> l4_product_enum_code_name;
    std::optional<QString> l3_sub_category_name;
    std::optional<QString> l2_category_name;

    // Every key typed; another JSON type raises JsonTypeError.
    static CatalogProduct fromJson(const Json &json);
    // Every key in declaration order, absent as null.
    Json toJson() const;

    // The category name to fill the product form with: sub-category, else category, else product code name.
    std::optional<QString> categoryName() const;
};
