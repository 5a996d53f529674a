#include "catalog/StockHistory.h"

#include "catalog/CatalogJson.h"

using namespace catalogjson;

namespace {
qint64 idOf(const Json &json, const char *key)
{
    const Json *v = find(json, key);
    if (!v)
        return 0;
    if (v->is_number_integer())
        return v->get<qint64>();
    return parseInt(textOf(*v)).value_or(0);
}

double realOf(const Json &json, const char *key)
{
    if (auto t = anyText(json, key))
        return parseDouble(*t).value_or(0.0);
    return 0.0;
}

std::optional<qint64> optIdOf(const Json &json, const char *key)
{
    const Json *v = find(json, key);
    if (v && v->is_number_integer())
        return v->get<qint64>();
    return parseInt(v ? textOf(*v) : QString());
}
} // namespace

Products Products::fromJson(const Json &json)
{
    Products p;
    p.id = idOf(json, "id");
    p.name = anyText(json, "name").value_or(QString());
    return p;
}

Variant Variant::fromJson(const Json &json)
{
    Variant v;
    v.id = idOf(json, "id");
    v.name = anyText(json, "name").value_or(QString());
    return v;
}

StockHistoryItem StockHistoryItem::fromJson(const Json &json)
{
    json::requireObject(json, "stock history row");
    StockHistoryItem s;
    s.id = idOf(json, "id");
    s.currentStockCount = realOf(json, "currentStockCount");
    s.stockCount = realOf(json, "stockCount");
    s.type = anyText(json, "type").value_or(QString());
    s.stockAddedOn = anyText(json, "stockAddedOn");
    const Json *product = find(json, "product");
    const Json *addon = find(json, "addon");
    if (product && product->is_object())
        s.product = Products::fromJson(*product);
    else if (addon && addon->is_object())
        s.product = Products::fromJson(*addon);
    else
        s.product = Products{0, QStringLiteral("—")};
    s.orderId = optIdOf(json, "orderId");
    s.purchaseId = optIdOf(json, "purchaseId");
    if (const Json *v = json::optObject(json, "variant"))
        s.variant = Variant::fromJson(*v);
    return s;
}
