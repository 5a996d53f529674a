/*
 * Builds the update in two levels: the lines are collected in a JSON array of their own, which is
 * then dumped to text and stored as one string beside the ticket's own fields.
 */
#include "tables/KotBodies.h"

#include "catalog/AddOn.h"

namespace {
Json kotText(const std::optional<QString> &t)
{
    // An absent text goes out as an explicit null, neither left out nor sent as an empty string.
    return t ? Json(json::ss(*t)) : Json(nullptr);
}
} // namespace

Json KotBodies::update(const KOT &kot, const QString &storeId)
{
    Json items = Json::array();
    for (const KotItem &i : kot.kotItems.value_or(QList<KotItem>{})) {
        Json j = Json::object();
        j["name"] = json::ss(i.name);
        j["quantity"] = json::ss(i.quantity);
        j["productId"] = json::ss(i.productId);
        bool ok = false;
        const qint64 vid = i.variantId ? i.variantId->toLongLong(&ok) : 0;
        // The id is held as text but sent as a number: "42" goes as 42, while an absent, empty or
        // non-numeric one goes as null, so it is not taken for variant 0.
        j["variantId"] = ok ? Json(vid) : Json(nullptr);
        j["pricePerUnit"] = kotText(i.pricePerUnit);
        j["price"] = kotText(i.price);
        j["remark"] = json::ss(i.remark);
        Json addOns = Json::array();
        for (const AddOn &a : i.addOns)
            addOns.push_back(a.toJson());
        j["addOns"] = addOns;
        j["unit"] = i.unit ? Json(*i.unit) : Json(nullptr);
        j["unitName"] = kotText(i.unitName);
        j["totalAmount"] = kotText(i.totalAmount);
        items.push_back(j);
    }
    Json b = Json::object();
    b["storeId"] = json::ss(storeId);
    b["kotNo"] = kotText(kot.kotNo);
    b["tableNo"] = kot.tableNo ? Json(*kot.tableNo) : Json(nullptr);
    b["remarks"] = kotText(kot.remarks);
    b["kotItems"] = json::ss(json::dumpText(items));
    return b;
}
