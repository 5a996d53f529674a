/*
 * Turns a catalogue product into JSON and back by walking one shared list of key and member pairs.
 * `forEachField` hands each pair to a functor: `Reader` fills the member from the object, `Writer`
 * puts the member into one. A member left out of that list is neither read nor written, so a new
 * field needs its line there.
 */
#include "catalog/CatalogProduct.h"

#include "catalog/CatalogJson.h"

using namespace catalogjson;

namespace {
// Declaration order of the text fields and their keys, shared by the reader and the writer.
template <class F> void forEachField(F &&f, CatalogProduct &p)
{
    f("status", p.status);
    f("brand", p.brand);
    f("product_name", p.product_name);
    f("product_description", p.product_description);
    f("product_quantity", p.product_quantity);
    f("uom", p.uom);
    f("net_quantity", p.net_quantity);
    f("pack_quantity", p.pack_quantity);
    f("pack_size", p.pack_size);
    f("mrp", p.mrp);
    f("price", p.price);
    f("manufacturer", p.manufacturer);
    f("country_of_origin", p.country_of_origin);
    f("images", p.images);
    f("images_video", p.images_video);
    f("images_3", p.images_3);
    f("images_4", p.images_4);
    f("images_5", p.images_5);
    f("images_6", p.images_6);
    f("l4_product_enum_code_name", p.l4_product_enum_code_name);
    f("l3_sub_category_name", p.l3_sub_category_name);
    f("l2_category_name", p.l2_category_name);
}

// The member's declared type picks the overload, so changing it in the struct also changes which
// JSON type its key accepts.
struct Reader
{
    const Json &json;
    void operator()(const char *key, std::optional<QString> &field) const { field = json::optString(json, key); }
    void operator()(const char *key, std::optional<qint64> &field) const { field = json::optInt(json, key); }
    void operator()(const char *key, std::optional<double> &field) const { field = json::optDouble(json, key); }
};

struct Writer
{
    Json &json;
    template <class T> void operator()(const char *key, const std::optional<T> &field) const
    {
        json[key] = orNull(field);
    }
};
} // namespace

CatalogProduct CatalogProduct::fromJson(const Json &json)
{
    json::requireObject(json, "catalogProduct");
    CatalogProduct p;
    forEachField(Reader{json}, p);
    return p;
}

Json CatalogProduct::toJson() const
{
    Json j = Json::object();
    // The cast is needed because `forEachField` takes a mutable product for the reader's sake;
    // `Writer` takes each field as const, so nothing is modified.
    forEachField(Writer{j}, const_cast<CatalogProduct &>(*this));
    return j;
}

std::optional<QString> CatalogProduct::categoryName() const
{
    // Only an absent name falls through: a present but empty sub-category is returned as it is,
    // even when a category name exists.
    if (l3_sub_category_name)
        return l3_sub_category_name;
    if (l2_category_name)
        return l2_category_name;
    return l4_product_enum_code_name;
}
