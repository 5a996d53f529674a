/*
 * Reads and writes a page envelope in two layers: the outer `fromJson` takes status and message
 * and hands the nested `data` value to `Data::fromJson`, which passes each element to the record
 * type's own parser. `toJson` walks the same path back. The template bodies live in this source
 * file, so the instantiations at its end supply the code that users of the header link against.
 */
#include "catalog/PagedResponses.h"

#include "catalog/CatalogJson.h"

using namespace catalogjson;

template <class Record, bool Lenient>
typename PagedResponse<Record, Lenient>::Data PagedResponse<Record, Lenient>::Data::fromJson(const Json &json)
{
    json::requireObject(json, "page");
    Data d;
    d.totalItems = json::optInt(json, "totalItems");
    // An absent list leaves `data` unset, while an empty array gives a set but empty list;
    // `toJson` then writes no key for the first and `[]` for the second.
    if (const Json *list = json::optArray(json, "data")) {
        QList<Record> records;
        records.reserve(qsizetype(list->size()));
        for (const Json &item : *list) {
            json::requireObject(item, "page element");
            records.append(Record::fromJson(item));
        }
        d.data = records;
    }
    d.totalPages = json::optInt(json, "totalPages");
    if constexpr (Lenient)
        d.currentPage = intText(json, "currentPage");
    else
        d.currentPage = json::optInt(json, "currentPage");
    return d;
}

template <class Record, bool Lenient> Json PagedResponse<Record, Lenient>::Data::toJson() const
{
    Json j = Json::object();
    j["totalItems"] = orNull(totalItems);
    if (data) {
        Json list = Json::array();
        for (const Record &r : *data)
            list.push_back(r.toJson());
        j["data"] = list;
    }
    j["totalPages"] = orNull(totalPages);
    j["currentPage"] = orNull(currentPage);
    return j;
}

template <class Record, bool Lenient>
PagedResponse<Record, Lenient> PagedResponse<Record, Lenient>::fromJson(const Json &json)
{
    json::requireObject(json, "page envelope");
    PagedResponse r;
    r.status = json::optBool(json, "status");
    r.message = json::optString(json, "message");
    if (const Json *d = find(json, "data"))
        r.data = Data::fromJson(*d);
    return r;
}

template <class Record, bool Lenient> Json PagedResponse<Record, Lenient>::toJson() const
{
    Json j = Json::object();
    j["status"] = orNull(status);
    j["message"] = orNull(message);
    if (data)
        j["data"] = data->toJson();
    return j;
}

template <class Record, bool Lenient>
PagedResponse<Record, Lenient> PagedResponse<Record, Lenient>::failed(const std::optional<QString> &message)
{
    PagedResponse r;
    r.status = false;
    r.message = message;
    return r;
}

// Another record type or flag needs its own line here, or its users fail to link.
template struct PagedResponse<Product, true>;
template struct PagedResponse<ProductCategory, false>;
template struct PagedResponse<CatalogProduct, false>;
