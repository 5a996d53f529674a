#pragma once
// The offline queue's payload readers and the rewriting of temporary ids learnt during a run: shared by
// the queue (SyncQueueService.cpp) and its replays (SyncQueueReplay.cpp).

#include "catalog/PriceCategory.h"
#include "catalog/ProductCategory.h"
#include "catalog/Variants.h"
#include "core/Clock.h"
#include "db/AppDatabase.h"
#include "db/daos/AddonMasterDao.h"
#include "db/daos/PendingSyncOperationsDao.h"
#include "db/daos/ProductCategoryDao.h"
#include "db/daos/ProductDao.h"
#include "db/daos/SyncIdMappingDao.h"
#include "db/daos/UnitsDao.h"
#include "db/daos/VariantDao.h"
#include "catalog/LocalProductRepository.h"
#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/HttpTypes.h"
#include "net/NetworkErrors.h"
#include "sync/PullServices.h"
#include "sync/SyncAddOnsApi.h"
#include <QDebug>
#include <QSet>
#include <QUuid>
#include <algorithm>
#include <cmath>
#include "sync/SyncQueueService.h"

namespace syncqueue::detail {


// Puts an idempotency key on the next request to `path` (the replay's own request; an upload it makes
// first goes to another path) while it lives; withdrawn at its end, so a call that never sent leaves
// no key for an unrelated request.
class RequestKey
{
public:
    RequestKey(const QString &key, const QString &path) { BaseService::setNextIdempotencyKey(key.toUtf8(), path); }
    ~RequestKey() { BaseService::setNextIdempotencyKey({}); }
    RequestKey(const RequestKey &) = delete;
    RequestKey &operator=(const RequestKey &) = delete;
};

// ---- payload readers --------------------------------------------------------------------------

inline const Json *field(const Json &obj, const char *key)
{
    if (!obj.is_object())
        return nullptr;
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null())
        return nullptr;
    return &*it;
}

// "As text": a text's content, any other value its JSON text; none when absent or null.
inline std::optional<QString> textField(const Json &obj, const char *key)
{
    const Json *v = field(obj, key);
    if (!v)
        return std::nullopt;
    return v->is_string() ? json::qs(v->get<std::string>()) : json::dumpText(*v);
}

// "As integer": an integer stays, anything else is parsed from its text.
inline std::optional<qint64> asInt(const Json *v)
{
    if (!v || v->is_null())
        return std::nullopt;
    if (v->is_number_integer())
        return v->get<qint64>();
    if (v->is_number_float()) {
        const double d = v->get<double>();
        if (std::floor(d) == d)
            return qint64(d);
        return std::nullopt;
    }
    const QString text = (v->is_string() ? json::qs(v->get<std::string>()) : json::dumpText(*v)).trimmed();
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

inline std::optional<qint64> intField(const Json &obj, const char *key) { return asInt(field(obj, key)); }

inline bool isCreation(const QString &type)
{
    return type.endsWith(QLatin1String("_create")) || type == QLatin1String("price_category_add");
}

inline bool isTrue(const Json &obj, const char *key)
{
    const Json *v = field(obj, key);
    return v && v->is_boolean() && v->get<bool>();
}

// Maps body[key] through `map` when it resolves to an integer.
inline void mapKey(Json &body, const char *key, const SyncIdMap &map)
{
    if (!body.is_object() || !body.contains(key))
        return;
    if (auto id = SyncQueueService::resolveId(body[key], map))
        body[key] = *id;
}

// A unit is named by its id's text, as the unit records give it: a learnt server id goes in as text.
inline void mapUnit(Json &body, const SyncIdMap &map)
{
    if (!body.is_object() || !body.contains("unitId"))
        return;
    if (auto id = SyncQueueService::resolveId(body["unitId"], map))
        body["unitId"] = json::ss(QString::number(*id));
}

inline std::optional<qint64> resolveOr(const std::optional<qint64> &raw, const SyncIdMap &map)
{
    if (!raw)
        return std::nullopt;
    return map.value(*raw, *raw);
}

inline QString messageOf(const BaseResponse &r)
{
    return r.message.value_or(QString());
}

// ---- temporary ids learnt during a run, written into the queued payloads --------------------------

enum class IdKind { Category, PriceCategory, AddonCategory, Unit, Addon, Product, Variant };

// `asText`: the id goes in as its text (a unit's id).
inline bool replaceIn(Json &obj, const char *key, qint64 from, qint64 to, bool asText = false)
{
    if (!obj.is_object() || !obj.contains(key))
        return false;
    if (auto v = asInt(&obj[key]); v && *v == from) {
        obj[key] = asText ? Json(json::ss(QString::number(to))) : Json(to);
        return true;
    }
    return false;
}

inline bool replaceInAddons(Json &obj, qint64 from, qint64 to)
{
    if (!obj.is_object() || !obj.contains("addons") || !obj["addons"].is_array())
        return false;
    bool changed = false;
    for (Json &a : obj["addons"]) {
        if (a.is_object()) {
            changed |= replaceIn(a, "id", from, to);
            changed |= replaceIn(a, "addonId", from, to);
        } else if (auto v = asInt(&a); v && *v == from) {
            a = to;
            changed = true;
        }
    }
    return changed;
}

// Rewrites references to `from` in one queued operation; true when anything changed.
inline bool rewriteReferences(const QString &type, Json &p, std::optional<qint64> &localId, IdKind kind, qint64 from,
                       qint64 to)
{
    bool changed = false;
    auto ownId = [&](const char *prefix) {
        if (!type.startsWith(QLatin1String(prefix)))
            return;
        changed |= replaceIn(p, "id", from, to);
        if (localId && *localId == from) {
            localId = to;
            changed = true;
        }
    };
    const bool productOrVariant = type.startsWith(QLatin1String("product_")) && !type.startsWith(QLatin1String("product_category_"));
    const bool variant = type.startsWith(QLatin1String("variant_"));
    switch (kind) {
    case IdKind::Category:
        ownId("product_category_");
        if (productOrVariant)
            changed |= replaceIn(p, "productCategoryId", from, to);
        break;
    case IdKind::PriceCategory:
        ownId("price_category_");
        break;
    case IdKind::AddonCategory:
        ownId("addon_category_");
        if (type.startsWith(QLatin1String("addon_")) && !type.startsWith(QLatin1String("addon_category_")))
            changed |= replaceIn(p, "addOnCategoryId", from, to);
        break;
    case IdKind::Unit:
        if (productOrVariant || variant) {
            changed |= replaceIn(p, "unitId", from, to, true);
            if (p.is_object() && p.contains("variants") && p["variants"].is_array())
                for (Json &v : p["variants"])
                    changed |= replaceIn(v, "unitId", from, to, true);
        }
        break;
    case IdKind::Addon:
        if (type.startsWith(QLatin1String("addon_")) && !type.startsWith(QLatin1String("addon_category_")))
            ownId("addon_");
        if (productOrVariant || variant) {
            changed |= replaceInAddons(p, from, to);
            if (p.is_object() && p.contains("variants") && p["variants"].is_array())
                for (Json &v : p["variants"])
                    changed |= replaceInAddons(v, from, to);
        }
        break;
    case IdKind::Product:
        if (productOrVariant) {
            ownId("product_");
            changed |= replaceIn(p, "productId", from, to);
            if (p.is_object() && p.contains("variants") && p["variants"].is_array())
                for (Json &v : p["variants"])
                    changed |= replaceIn(v, "productId", from, to);
        }
        if (variant)
            changed |= replaceIn(p, "productId", from, to);
        break;
    case IdKind::Variant:
        if (variant)
            ownId("variant_");
        break;
    }
    return changed;
}

// Operations written before the push still name the temporary id; once the server id is known they
// are rewritten, so a later run (whose id maps start empty) sends the server id.
inline void persistLearntId(AppDatabase &database, IdKind kind, qint64 from, qint64 to)
{
    if (from == to)
        return;
    static const char *const kKindNames[] = {"category", "price_category", "addon_category", "unit",
                                             "addon",    "product",        "variant"};
    SyncIdMappingDao(database).record(QString::fromLatin1(kKindNames[int(kind)]), from, to);
    const auto rows = dao::select(database, QStringLiteral("SELECT id, type, local_entity_id, payload_json FROM "
                                                     "pending_sync_operations"));
    for (const auto &row : rows) {
        const QString type = row.toText(QStringLiteral("type"));
        std::optional<qint64> localId = row.optInt(QStringLiteral("local_entity_id"));
        const std::optional<QString> text = row.optText(QStringLiteral("payload_json"));
        Json p = Json::object();
        if (text) {
            try {
                p = json::parse(*text);
            } catch (const std::exception &) {
                continue; // an unreadable payload fails at its own replay
            }
        }
        if (!p.is_object())
            continue;
        if (!rewriteReferences(type, p, localId, kind, from, to))
            continue;
        database.customStatement(QStringLiteral("UPDATE pending_sync_operations SET payload_json = ?, "
                                                "local_entity_id = ? WHERE id = ?"),
                           {json::dumpText(p), localId ? db::SqlValue(*localId) : db::SqlValue(),
                            row.toInt(QStringLiteral("id"))});
    }
}

// A unit the server answered with a text id (a UUID): the queued products and variants that name its
// temporary id name that text from now on.
inline void persistLearntUnitUuid(AppDatabase &database, qint64 from, const QString &uuid)
{
    const auto rows = dao::select(database, QStringLiteral("SELECT id, type, payload_json FROM pending_sync_operations"));
    for (const auto &row : rows) {
        const QString type = row.toText(QStringLiteral("type"));
        const bool productOrVariant = (type.startsWith(QLatin1String("product_")) &&
                                       !type.startsWith(QLatin1String("product_category_"))) ||
                                      type.startsWith(QLatin1String("variant_"));
        const std::optional<QString> text = row.optText(QStringLiteral("payload_json"));
        if (!productOrVariant || !text)
            continue;
        Json p;
        try {
            p = json::parse(*text);
        } catch (const std::exception &) {
            continue; // an unreadable payload fails at its own replay
        }
        bool changed = false;
        auto replace = [&](Json &obj) {
            if (!obj.is_object() || !obj.contains("unitId"))
                return;
            if (auto v = asInt(&obj["unitId"]); v && *v == from) {
                obj["unitId"] = json::ss(uuid);
                changed = true;
            }
        };
        replace(p);
        if (p.is_object() && p.contains("variants") && p["variants"].is_array())
            for (Json &v : p["variants"])
                replace(v);
        if (changed)
            database.customStatement(QStringLiteral("UPDATE pending_sync_operations SET payload_json = ? WHERE id = ?"),
                                     {json::dumpText(p), row.toInt(QStringLiteral("id"))});
    }
}

inline std::optional<qint64> resolveOrInt(const Json &value, const SyncIdMap &map)
{
    if (auto r = SyncQueueService::resolveId(value, map))
        return r;
    return asInt(&value);
}

} // namespace syncqueue::detail
