/*
 * Turns a bulk price or tax request into a JSON body and posts it. Each of the two coroutines
 * settles the store id, then calls its body builder, which gives back either the body or a
 * message; a message becomes a refusal and nothing is posted. Failures thrown while posting are
 * folded into the same reply type, so a caller reads status and message instead of catching.
 * Nothing is kept between calls.
 */
#include "bulk/BulkInventoryRepo.h"

#include "i18n/LocalString.h"
#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/HttpTypes.h"
#include "net/SessionManager.h"

#include <QHash>
#include <QSet>
#include <limits>

namespace {

// The language table's text of `key` (never `tr`, which is Qt's inside a Q_OBJECT class).
QString localText(const char *key) { return LocalString::instance().text(QString::fromLatin1(key)); }

BaseResponse refusal(const QString &message)
{
    BaseResponse r;
    r.status = false;
    r.message = message;
    return r;
}

// The failed reply's "message" when it has one, else the failure's own text.
BaseResponse fromFailure(const RequestFailure &f)
{
    // The body is searched only when it is a JSON object, since a list or a plain text has no
    // "message" to find. A null message counts as missing and falls through to the failure's own
    // description.
    if (f.hasResponse && f.bodyForm == RequestFailure::BodyForm::Json && f.jsonBody.is_object()) {
        auto it = f.jsonBody.find("message");
        if (it != f.jsonBody.end() && !it->is_null()) {
            BaseResponse r = refusal(json::textForm(*it));
            r.httpStatus = f.statusCode;
            return r;
        }
    }
    BaseResponse r = refusal(f.description.isEmpty() ? requestErrorMessage(f) : f.description);
    // With no response there is no status code to pass on, so 0 marks a request that got no
    // answer.
    r.httpStatus = f.hasResponse ? f.statusCode : 0;
    return r;
}

// Body and path are taken by value because a coroutine keeps its parameters in its own frame;
// references could dangle while the request is under way.
QCoro::Task<BaseResponse> post(Json body, QString path)
{
    try {
        const HttpResponse reply = co_await BaseService().postData(body, path, true);
        co_return BaseResponse::fromJson(reply.body());
    } catch (const HttpError &e) {
        // Only this handler has the failure's details, the status code and the reply body. Other
        // exceptions, including one thrown while the reply is read, keep just their what() text.
        co_return fromFailure(e.failure());
    } catch (const std::exception &e) {
        co_return refusal(QString::fromUtf8(e.what()));
    }
}

} // namespace

Json BulkPriceUpdateItem::toJson() const
{
    Json j = Json::object();
    j["productId"] = productId;
    // An unset value is left out of the line rather than sent as null, so a line for an adjustment
    // carries ids alone.
    if (variantId)
        j["variantId"] = *variantId;
    if (price)
        j["price"] = *price;
    if (mrp)
        j["mrp"] = *mrp;
    if (purchasePrice)
        j["purchasePrice"] = *purchasePrice;
    return j;
}

std::optional<QStringList> BulkInventoryRepo::normalizeAdjustFields(const std::optional<QStringList> &fields)
{
    if (!fields)
        return std::nullopt;
    static const QStringList known{QStringLiteral("price"), QStringLiteral("mrp"), QStringLiteral("purchasePrice")};
    QStringList out;
    for (const QString &f : *fields) {
        const QString name = f.trimmed();
        // The match is exact after trimming: " mrp " is kept as "mrp", "MRP" is dropped. The
        // result follows the caller's order, not that of the known list.
        if (known.contains(name) && !out.contains(name))
            out << name;
    }
    if (out.isEmpty())
        return std::nullopt;
    return out;
}

std::variant<QList<BulkPriceUpdateItem>, QString> BulkInventoryRepo::normalizeItems(const QList<BulkPriceUpdateItem> &items,
                                                                                     bool hasAdjust)
{
    QList<BulkPriceUpdateItem> out;
    out.reserve(items.size());
    // Keyed by product and variant (a product line has no variant id: the lowest value stands for it).
    QHash<QPair<qint64, qint64>, qsizetype> at;
    at.reserve(items.size());
    for (const BulkPriceUpdateItem &item : items) {
        if (!hasAdjust && !item.price && !item.mrp && !item.purchasePrice)
            return localText("bk_item_needs_price");
        const QPair<qint64, qint64> key{item.productId, item.variantId.value_or(std::numeric_limits<qint64>::min())};
        // The map holds positions in the output. Product 5 at 10, product 7, then product 5 at 12
        // gives 5 at 12 followed by 7. The later line replaces the earlier one whole, so an mrp
        // given only in the first is gone.
        if (auto it = at.constFind(key); it != at.constEnd()) {
            out[*it] = item;
        } else {
            at.insert(key, out.size());
            out << item;
        }
    }
    return out;
}

std::variant<Json, QString> BulkInventoryRepo::priceBody(const BulkPriceRequest &r, const std::optional<QString> &storeId)
{
    // One flag is enough to make the request scoped; a scoped request must carry no lines, an
    // unscoped one at least one.
    const bool scoped = r.applyToAll || r.isSelectAll || r.isSelectAllVariants;
    const bool hasAbsolute = r.price || r.mrp || r.purchasePrice;
    const bool hasAdjust = r.adjustPercent || r.adjustAmount;
    if (r.adjustPercent && r.adjustAmount)
        return localText("bk_one_adjustment");
    if (scoped && !r.items.isEmpty())
        return localText("bk_no_items_with_scope");
    if (!scoped && r.items.isEmpty())
        return QStringLiteral("items[] cannot be empty");
    // Lines are counted as given, before duplicates are merged: 501 lines for the same product are
    // refused.
    if (!scoped && r.items.size() > kMaxItems)
        return localText("bk_max_items");
    if (hasAdjust && hasAbsolute)
        return localText("bk_no_mix");
    const std::optional<QStringList> fields = normalizeAdjustFields(r.adjustFields);
    QList<BulkPriceUpdateItem> items;
    if (!r.items.isEmpty()) {
        auto normal = normalizeItems(r.items, hasAdjust);
        if (auto *message = std::get_if<QString>(&normal))
            return *message;
        items = std::get<QList<BulkPriceUpdateItem>>(normal);
    }
    // Fixed prices for a whole scope need a price to set (the variant-wide scopes carry none of their own).
    if (scoped && !hasAdjust && !hasAbsolute)
        return localText("bk_scope_needs_price");
    if (!hasAdjust && !hasAbsolute && items.isEmpty())
        return localText("bk_one_value");
    Json body = Json::object();
    if (r.applyToAll)
        body["applyToAll"] = true;
    if (r.isSelectAll)
        body["isSelectAll"] = true;
    if (r.isSelectAllVariants)
        body["isSelectAllVariants"] = true;
    if (!items.isEmpty()) {
        Json list = Json::array();
        for (const BulkPriceUpdateItem &i : items)
            list.push_back(i.toJson());
        body["items"] = list;
    }
    if (r.price)
        body["price"] = *r.price;
    if (r.mrp)
        body["mrp"] = *r.mrp;
    if (r.purchasePrice)
        body["purchasePrice"] = *r.purchasePrice;
    if (r.adjustPercent)
        body["adjustPercent"] = *r.adjustPercent;
    if (r.adjustAmount)
        body["adjustAmount"] = *r.adjustAmount;
    // The key is absent when no known field is left, so the body never holds an empty list here.
    if (fields) {
        Json list = Json::array();
        for (const QString &f : *fields)
            list.push_back(f.toStdString());
        body["adjustFields"] = list;
    }
    if (storeId && !storeId->isEmpty())
        body["storeId"] = storeId->toStdString();
    return body;
}

std::variant<Json, QString> BulkInventoryRepo::taxBody(const BulkTaxRequest &r, const std::optional<QString> &storeId)
{
    // Repeats are dropped before the limit is checked, and first places are kept: 5001 ids with
    // one repeat count as 5000 and pass.
    QList<qint64> ids;
    QSet<qint64> seen;
    for (qint64 id : r.productIds)
        if (!seen.contains(id)) {
            seen.insert(id);
            ids << id;
        }
    if (!r.isSelectAll && ids.isEmpty())
        return QStringLiteral("productIds are required when isSelectAll is false");
    if (!r.isSelectAll && ids.size() > kMaxProductIds)
        return localText("bk_max_ids");
    Json body = Json::object();
    body["isSelectAll"] = r.isSelectAll;
    if (storeId && !storeId->isEmpty())
        body["storeId"] = storeId->toStdString();
    // With isSelectAll on, ids in the request are left out of the body, however many there are;
    // the limit above does not apply to them either.
    if (!r.isSelectAll) {
        Json list = Json::array();
        for (qint64 id : ids)
            list.push_back(id);
        body["productIds"] = list;
    }
    body["taxStatus"] = r.taxStatus;
    body["taxRate"] = r.taxRate;
    body["isIncludeTax"] = r.isIncludeTax;
    body["convertMrpPriceToExclusive"] = r.convertMrpPriceToExclusive;
    return body;
}

// A session that throws counts as having no store. The body builders then leave storeId out
// instead of failing the update.
std::optional<QString> BulkInventoryRepo::resolveStoreId()
{
    try {
        return SessionManager().getSelectedStoreId();
    } catch (...) {
        return std::nullopt;
    }
}

QCoro::Task<BaseResponse> BulkInventoryRepo::bulkUpdatePrices(BulkPriceRequest request, std::optional<QString> storeId)
{
    // Only an absent id is looked up in the session; one handed in by the caller stands as given.
    if (!storeId)
        storeId = resolveStoreId();
    auto body = priceBody(request, storeId);
    if (auto *message = std::get_if<QString>(&body))
        co_return refusal(*message);
    co_return co_await post(std::get<Json>(body), ApiRoutes::bulkUpdatePrices);
}

QCoro::Task<BaseResponse> BulkInventoryRepo::bulkTaxStatusUpdate(BulkTaxRequest request, std::optional<QString> storeId)
{
    if (!storeId)
        storeId = resolveStoreId();
    auto body = taxBody(request, storeId);
    if (auto *message = std::get_if<QString>(&body))
        co_return refusal(*message);
    co_return co_await post(std::get<Json>(body), ApiRoutes::bulkTaxUpdate);
}
