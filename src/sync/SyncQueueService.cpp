#include "sync/SyncQueueService.h"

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
#include "db/repositories/LocalProductRepository.h"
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

namespace {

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

const Json *field(const Json &obj, const char *key)
{
    if (!obj.is_object())
        return nullptr;
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null())
        return nullptr;
    return &*it;
}

// "As text": a text's content, any other value its JSON text; none when absent or null.
std::optional<QString> textField(const Json &obj, const char *key)
{
    const Json *v = field(obj, key);
    if (!v)
        return std::nullopt;
    return v->is_string() ? json::qs(v->get<std::string>()) : json::dumpText(*v);
}

// "As integer": an integer stays, anything else is parsed from its text.
std::optional<qint64> asInt(const Json *v)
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

std::optional<qint64> intField(const Json &obj, const char *key) { return asInt(field(obj, key)); }

bool isCreation(const QString &type)
{
    return type.endsWith(QLatin1String("_create")) || type == QLatin1String("price_category_add");
}

bool isTrue(const Json &obj, const char *key)
{
    const Json *v = field(obj, key);
    return v && v->is_boolean() && v->get<bool>();
}

// Maps body[key] through `map` when it resolves to an integer.
void mapKey(Json &body, const char *key, const SyncIdMap &map)
{
    if (!body.is_object() || !body.contains(key))
        return;
    if (auto id = SyncQueueService::resolveId(body[key], map))
        body[key] = *id;
}

// A unit is named by its id's text, as the unit records give it: a learnt server id goes in as text.
void mapUnit(Json &body, const SyncIdMap &map)
{
    if (!body.is_object() || !body.contains("unitId"))
        return;
    if (auto id = SyncQueueService::resolveId(body["unitId"], map))
        body["unitId"] = json::ss(QString::number(*id));
}

std::optional<qint64> resolveOr(const std::optional<qint64> &raw, const SyncIdMap &map)
{
    if (!raw)
        return std::nullopt;
    return map.value(*raw, *raw);
}

QString messageOf(const BaseResponse &r)
{
    return r.message.value_or(QString());
}

// ---- temporary ids learnt during a run, written into the queued payloads --------------------------

enum class IdKind { Category, PriceCategory, AddonCategory, Unit, Addon, Product, Variant };

// `asText`: the id goes in as its text (a unit's id).
bool replaceIn(Json &obj, const char *key, qint64 from, qint64 to, bool asText = false)
{
    if (!obj.is_object() || !obj.contains(key))
        return false;
    if (auto v = asInt(&obj[key]); v && *v == from) {
        obj[key] = asText ? Json(json::ss(QString::number(to))) : Json(to);
        return true;
    }
    return false;
}

bool replaceInAddons(Json &obj, qint64 from, qint64 to)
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
bool rewriteReferences(const QString &type, Json &p, std::optional<qint64> &localId, IdKind kind, qint64 from,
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
void persistLearntId(AppDatabase &database, IdKind kind, qint64 from, qint64 to)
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
void persistLearntUnitUuid(AppDatabase &database, qint64 from, const QString &uuid)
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

} // namespace

// ---- the queue ----------------------------------------------------------------------------------

double SyncQueueService::s_backoffScale = 1.0;

SyncQueueService::SyncQueueService(AppDatabase &database, LocalProductRepository &products,
                                   MasterDataSyncService *masterData, StoreIdProvider storeIdProvider,
                                   std::shared_ptr<SyncAddOnsApi> addOns)
    : m_db(database), m_products(products), m_masterData(masterData), m_storeIdProvider(std::move(storeIdProvider)),
      m_addOns(std::move(addOns)), m_repo(std::make_shared<InventoryRepo>())
{
}

qint64 SyncQueueService::enqueue(const QString &entityType, const std::optional<QString> &payloadJson,
                                 const QString &type, std::optional<qint64> localEntityId,
                                 std::optional<qint64> tempServerId)
{
    dao::Columns cols;
    cols.set("type", type)
        .set("entity_type", entityType)
        .set("local_entity_id", localEntityId)
        .set("temp_server_id", tempServerId)
        .set("payload_json", payloadJson);
    return PendingSyncOperationsDao(m_db).enqueue(cols);
}

qint64 SyncQueueService::writeAndEnqueue(const std::function<void()> &localWrite, const QString &entityType,
                                         const Json &payload, const QString &type,
                                         std::optional<qint64> localEntityId, std::optional<qint64> tempServerId)
{
    return PendingSyncOperationsDao(m_db).writeAndEnqueue(localWrite, entityType, json::dumpText(payload), type,
                                                          localEntityId, tempServerId);
}

qint64 SyncQueueService::getPendingCount() { return PendingSyncOperationsDao(m_db).getPendingCount(); }
qint64 SyncQueueService::getFailedCount() { return PendingSyncOperationsDao(m_db).getFailedCount(); }

QList<PendingSyncOperation> SyncQueueService::getPendingOperations()
{
    return PendingSyncOperationsDao(m_db).getPendingOperations();
}

QList<PendingSyncOperation> SyncQueueService::getFailedOperations()
{
    return PendingSyncOperationsDao(m_db).getFailedOperations();
}

void SyncQueueService::deleteFailedOperation(qint64 id) { PendingSyncOperationsDao(m_db).deleteById(id); }

void SyncQueueService::sendAgain(qint64 id)
{
    // The cashier's answer to a creation in doubt: not on the server, send it (its look-up is skipped).
    patchPayload(id, [](Json &stored) { stored["_sendAgain"] = true; });
    PendingSyncOperationsDao(m_db).resetToPending(id);
}

void SyncQueueService::retryFailedOperations()
{
    PendingSyncOperationsDao dao(m_db);
    for (const PendingSyncOperation &op : dao.getFailedOperations())
        dao.resetToPending(op.id);
}

// ---- the push run -------------------------------------------------------------------------------

int SyncQueueService::typePriority(const QString &type)
{
    if (type.startsWith(QLatin1String("product_category_")))
        return 0;
    if (type.startsWith(QLatin1String("price_category_")))
        return 5;
    if (type.startsWith(QLatin1String("addon_category_")))
        return 10;
    if (type == QLatin1String("unit_create"))
        return 20;
    if (type.startsWith(QLatin1String("addon_")))
        return 30;
    if (type.startsWith(QLatin1String("product_")))
        return 40;
    if (type.startsWith(QLatin1String("variant_")))
        return 50;
    return 99;
}

QList<PendingSyncOperation> SyncQueueService::sortByDependencyOrder(QList<PendingSyncOperation> list)
{
    std::stable_sort(list.begin(), list.end(), [](const PendingSyncOperation &a, const PendingSyncOperation &b) {
        const int pa = typePriority(a.type), pb = typePriority(b.type);
        if (pa != pb)
            return pa < pb;
        return a.createdAt < b.createdAt;
    });
    return list;
}

int SyncQueueService::backoffMs(qint64 retryCount)
{
    const qint64 exponent = std::min<qint64>(retryCount, 4);
    const qint64 seconds = std::clamp<qint64>(qint64(1) << exponent, 1, 60);
    return int(seconds * 1000);
}

QCoro::Task<> SyncQueueService::processQueue()
{
    if (m_isProcessing)
        co_return;
    m_isProcessing = true;
    struct Guard
    {
        bool &flag;
        ~Guard() { flag = false; }
    } guard{m_isProcessing};
    const AppDatabase::Use use(m_db); // a close waits for the run and stops it between operations
    try {
        QString storeId;
        if (m_storeIdProvider)
            storeId = co_await m_storeIdProvider();
        if (!storeId.isEmpty() && m_masterData)
            co_await m_masterData->syncMasterData(storeId);
        const QList<PendingSyncOperation> operations = sortByDependencyOrder(getPendingOperations());
        SyncIdMaps maps;
        // The changes of one record go in the order they were made: while an older one still waits
        // (failed, or not accepted in this run), the later ones wait too, so none overtakes it.
        QSet<QString> held = recordsWithFailedOperations();
        auto fresh = [this](qint64 id) -> std::optional<PendingSyncOperation> {
            // The row as it is now: a screen may have dropped it, or an earlier replay of this run
            // written a learnt server id into it, since the list was read.
            auto row = PendingSyncOperationsDao(m_db).getById(id);
            if (!row || row->status != QLatin1String("pending"))
                return std::nullopt;
            return row;
        };
        for (const PendingSyncOperation &listed : operations) {
            std::optional<PendingSyncOperation> current = fresh(listed.id);
            if (!current)
                continue;
            const QStringList records = recordKeys(*current);
            if (std::any_of(records.cbegin(), records.cend(), [&](const QString &k) { return held.contains(k); }))
                continue;
            if (current->retryCount > 0)
                co_await Clock::sleep(int(backoffMs(current->retryCount) * s_backoffScale));
            if (m_db.cancelRequested())
                break; // the database is closing: the rest waits for the next run
            current = fresh(listed.id);
            if (!current)
                continue;
            const PendingSyncOperation &op = *current;
            std::exception_ptr error;
            try {
                co_await processOperation(op, storeId, maps);
            } catch (...) {
                error = std::current_exception();
            }
            // Still queued (a step unsent, or failed): later changes of the record wait, under the server id
            // it may have learnt meanwhile too (a delete must not overtake the creation's last steps).
            if (const auto left = PendingSyncOperationsDao(m_db).getById(op.id))
                for (const QString &k : recordKeys(*left))
                    held.insert(k);
            if (error) {
                try {
                    classifyFailure(op, error);
                } catch (const std::exception &e) {
                    qWarning().noquote() << "SyncQueueService: could not record the failure of " + op.type + ": " +
                                                QString::fromUtf8(e.what());
                }
            }
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "SyncQueueService.processQueue error: " + QString::fromUtf8(e.what());
        qWarning().noquote() << "SyncQueueService.processQueue stack: " + QString::fromUtf8(typeid(e).name());
    }
}

QString SyncQueueService::recordKey(const PendingSyncOperation &op)
{
    const QString &type = op.type;
    const char *family = type.startsWith(QLatin1String("product_category_"))  ? "category"
                         : type.startsWith(QLatin1String("price_category_"))  ? "price_category"
                         : type.startsWith(QLatin1String("addon_category_"))  ? "addon_category"
                         : type.startsWith(QLatin1String("addon_"))           ? "addon"
                         : type.startsWith(QLatin1String("unit_"))            ? "unit"
                         : type.startsWith(QLatin1String("variant_"))         ? "variant"
                         : type.startsWith(QLatin1String("product_"))         ? "product"
                                                                              : nullptr;
    if (!family)
        return {};
    std::optional<qint64> id;
    if (isCreation(type)) {
        id = op.tempServerId;
    } else if (op.localEntityId) {
        id = op.localEntityId;
    } else if (op.payloadJson) {
        try {
            const Json p = json::parse(*op.payloadJson);
            id = intField(p, type.startsWith(QLatin1String("product_change")) ? "productId" : "id");
        } catch (const std::exception &) {
        }
    }
    if (!id)
        return {};
    return QString::fromLatin1(family) + QLatin1Char(':') + QString::number(*id);
}

QStringList SyncQueueService::recordKeys(const PendingSyncOperation &op)
{
    const QString key = recordKey(op);
    if (key.isEmpty())
        return {};
    QStringList keys{key};
    if (isCreation(op.type) && op.payloadJson) {
        try {
            if (const auto id = intField(json::parse(*op.payloadJson), "id"); id && *id > 0)
                keys << key.section(QLatin1Char(':'), 0, 0) + QLatin1Char(':') + QString::number(*id);
        } catch (const std::exception &) {
        }
    }
    return keys;
}

QSet<QString> SyncQueueService::recordsWithFailedOperations()
{
    QSet<QString> out;
    for (const auto &row : dao::select(m_db, QStringLiteral("SELECT * FROM pending_sync_operations WHERE status = 'failed'")))
        for (const QString &key : recordKeys(dao::readRow<PendingSyncOperation>(row)))
            out.insert(key);
    return out;
}

void SyncQueueService::classifyFailure(const PendingSyncOperation &op, std::exception_ptr error)
{
    PendingSyncOperationsDao dao(m_db);
    QString text;
    try {
        std::rethrow_exception(error);
    } catch (const ConflictHandledException &) {
        return;
    } catch (const KeptWaiting &) {
        return;
    } catch (const HttpError &e) {
        text = QString::fromUtf8(e.what());
        const int code = e.statusCode();
        if (code == 409) {
            dao.updateStatus(op.id, getClientErrorMessage(e).value_or(QStringLiteral("Conflict: ") + text));
            return;
        }
        if (code >= 400 && code <= 499 && code != 401 && code != 403) {
            if (auto m = getClientErrorMessage(e))
                dao.updateStatus(op.id, (isConflictMessage(*m) ? QStringLiteral("Conflict") : QStringLiteral("Rejected")) +
                                            QStringLiteral(": ") + *m);
            else
                dao.updateStatus(op.id, text);
            return;
        }
    } catch (const std::exception &e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
        text = QStringLiteral("Unknown error");
    }
    qWarning().noquote() << "SyncQueueService: failed to process " + op.type + ": " + text;
    dao.incrementRetryCount(op.id);
    if (op.retryCount + 1 >= kMaxRetries)
        dao.updateStatus(op.id, text);
}

// ---- one replay ---------------------------------------------------------------------------------

std::optional<qint64> SyncQueueService::resolveId(const Json &value, const SyncIdMap &map)
{
    if (value.is_null())
        return std::nullopt;
    std::optional<qint64> v;
    if (value.is_number_integer()) {
        v = value.get<qint64>();
    } else {
        const QString text = (value.is_string() ? json::qs(value.get<std::string>()) : json::dumpText(value)).trimmed();
        if (text.isEmpty() || text == QLatin1String("null"))
            return std::nullopt;
        bool ok = false;
        const qint64 n = text.toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        v = n;
    }
    return map.value(*v, *v);
}

namespace {
std::optional<qint64> resolveOrInt(const Json &value, const SyncIdMap &map)
{
    if (auto r = SyncQueueService::resolveId(value, map))
        return r;
    return asInt(&value);
}
} // namespace

void SyncQueueService::normalizeAndResolveAddons(Json &body, const SyncIdMap &addonIdMap)
{
    if (!body.is_object())
        return;
    const Json list = body.contains("addons") ? body["addons"] : Json();
    if (!list.is_array()) {
        body["addons"] = Json::array();
        return;
    }
    Json out = Json::array();
    if (!list.empty() && list.front().is_object()) {
        for (const Json &e : list) {
            if (!e.is_object())
                continue;
            const Json *raw = field(e, "addonId");
            if (!raw)
                raw = field(e, "id");
            const std::optional<qint64> id = raw ? resolveOrInt(*raw, addonIdMap) : std::nullopt;
            if (!id || *id < 1)
                continue;
            Json item = Json::object();
            item["addonId"] = *id;
            if (e.contains("variantPrice"))
                item["variantPrice"] = e["variantPrice"];
            out.push_back(std::move(item));
        }
    } else {
        for (const Json &e : list) {
            const Json value = e.is_object() ? (e.contains("id") ? e["id"] : Json()) : e;
            const std::optional<qint64> id = resolveOrInt(value, addonIdMap);
            if (id && *id > 0)
                out.push_back(*id);
        }
    }
    body["addons"] = std::move(out);
}

Json SyncQueueService::productAddons(const Json &list, const SyncIdMap &addonIdMap)
{
    Json out = Json::array();
    for (const Json &e : list) {
        if (e.is_object())
            continue;
        const std::optional<qint64> id = resolveOrInt(e, addonIdMap);
        if (id && *id > 0)
            out.push_back(*id);
    }
    return out;
}

Json SyncQueueService::editedVariantAddons(const Json &list, const SyncIdMap &addonIdMap)
{
    Json out = Json::array();
    for (const Json &e : list) {
        const Json value = e.is_object() ? (e.contains("id") ? e["id"] : Json()) : e;
        const std::optional<qint64> id = resolveOrInt(value, addonIdMap);
        if (!id || *id < 1)
            continue;
        if (e.is_object()) {
            Json copy = e;
            copy["id"] = *id;
            out.push_back(std::move(copy));
        } else {
            out.push_back(*id);
        }
    }
    return out;
}

QString SyncQueueService::refusalText(const BaseResponse &response)
{
    // The server's own message first: a repository may have put the HTTP client's text in `message`.
    QString message = response.serverMessage.value_or(QString()).trimmed();
    if (message.isEmpty())
        message = response.message.value_or(QString()).trimmed();
    if (message.isEmpty())
        message = QStringLiteral("Operation failed");
    // A message that already carries the word ("Conflict: ...") is not given it twice.
    for (const QLatin1String word : {QLatin1String("Conflict: "), QLatin1String("Rejected: ")})
        if (message.startsWith(word))
            return message;
    const bool conflict = response.httpStatus == 409 || isConflictMessage(message);
    return (conflict ? QStringLiteral("Conflict") : QStringLiteral("Rejected")) + QStringLiteral(": ") + message;
}

bool SyncQueueService::refusalLeavesWaiting(const QString &type)
{
    return type.startsWith(QLatin1String("product_category_")) || type.startsWith(QLatin1String("price_category_")) ||
           type.startsWith(QLatin1String("addon_category_")) || type == QLatin1String("unit_create") ||
           type == QLatin1String("addon_create") || type == QLatin1String("addon_edit");
}

void SyncQueueService::checkResponseOrThrow(const PendingSyncOperation &op, const BaseResponse &response)
{
    if (response.ok())
        return;
    PendingSyncOperationsDao(m_db).updateStatus(op.id, refusalText(response));
    throw ConflictHandledException();
}

void SyncQueueService::accept(const PendingSyncOperation &op, const BaseResponse &response)
{
    if (response.ok())
        return;
    if (const auto code = response.httpStatus; code && (*code == 0 || *code == 401 || *code == 403 || *code >= 500))
        throw PassingFailure(QStringLiteral("HTTP %1: %2")
                                 .arg(*code)
                                 .arg(response.message.value_or(QStringLiteral("Request failed")))
                                 .toStdString());
    if (refusalLeavesWaiting(op.type)) {
        PendingSyncOperationsDao(m_db).noteWaiting(op.id, refusalText(response));
        throw KeptWaiting();
    }
    checkResponseOrThrow(op, response);
}

QString SyncQueueService::ensureClientKey(const PendingSyncOperation &op, Json &payload)
{
    if (auto key = textField(payload, "_clientKey"); key && !key->isEmpty())
        return *key;
    const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
    payload["_clientKey"] = json::ss(key);
    patchPayload(op.id, [&](Json &stored) { stored["_clientKey"] = json::ss(key); });
    return key;
}

bool SyncQueueService::tried(const Json &payload, const QString &step)
{
    const Json *list = field(payload, "_tried");
    if (!list || !list->is_array())
        return false;
    for (const Json &s : *list)
        if (s.is_string() && json::qs(s.get<std::string>()) == step)
            return true;
    return false;
}

void SyncQueueService::markTried(qint64 operationId, const QString &step)
{
    // The stored payload only: the run's copy holds references into its lists.
    patchPayload(operationId, [&](Json &stored) {
        if (tried(stored, step))
            return;
        if (!stored.contains("_tried") || !stored["_tried"].is_array())
            stored["_tried"] = Json::array();
        stored["_tried"].push_back(json::ss(step));
    });
}

QCoro::Task<std::optional<Json>> SyncQueueService::findCreated(const PendingSyncOperation &op,
                                                               createreconcile::Kind kind, const Json &sent,
                                                               QString storeId, std::optional<qint64> productId)
{
    using createreconcile::Kind;
    if (op.payloadJson && op.payloadJson->contains(QLatin1String("\"_sendAgain\"")))
        co_return std::nullopt;
    QString path;
    QVariantMap query{{QStringLiteral("storeId"), storeId}};
    int pageSize = 500;
    const char *table = "products";
    switch (kind) {
    case Kind::Category:
        path = ApiRoutes::productCategory;
        query.insert(QStringLiteral("selectedMenu"), QStringLiteral("0"));
        table = "product_categories";
        break;
    case Kind::Unit:
        path = ApiRoutes::storeUnits;
        table = nullptr; // the store file's built-in units share ids with the server's: names decide
        break;
    case Kind::Product:
        path = ApiRoutes::createProduct;
        pageSize = 100;
        query.insert(QStringLiteral("keyword"), textField(sent, "name").value_or(QString()).trimmed());
        break;
    case Kind::Variant:
        if (!productId || *productId < 1)
            co_return std::nullopt; // its product is not on the server: neither is the variant
        path = ApiRoutes::getProductById + QLatin1Char('/') + QString::number(*productId);
        query.clear();
        table = "product_variants";
        break;
    case Kind::PriceCategory:
        path = ApiRoutes::getAllPriceCategories;
        table = nullptr; // the push's master-data pull stores the server's price categories first: names decide
        break;
    case Kind::AddonCategory:
        if (!m_addOns)
            throw PassingFailure("addon_category_create: no add-on service to look the record up");
        table = nullptr; // pulled by the push's master-data pull as well: names decide
        break;
    case Kind::Addon:
        if (!m_addOns)
            throw PassingFailure("addon_create: no add-on service to look the record up");
        table = "addons";
        break;
    }
    // Every page of the list; a page that cannot be read leaves the creation in doubt, tried again.
    auto couldNotCheck = [&](const QString &why) {
        const QString text = op.type + QStringLiteral(": ") + createreconcile::couldNotCheckText(why);
        PendingSyncOperationsDao(m_db).noteWaiting(op.id, text);
        return PassingFailure(text.toStdString());
    };
    createreconcile::PageReader reader(kind);
    const bool paged = createreconcile::pagingOf(kind) != createreconcile::Paging::Whole;
    for (int page = 1;; ++page) {
        if (paged) {
            query.insert(QStringLiteral("page"), page);
            query.insert(QStringLiteral("pageSize"), pageSize);
        }
        Json answer;
        std::optional<QString> error;
        try {
            if (kind == Kind::Addon || kind == Kind::AddonCategory) { // the add-ons' own reads
                BaseResponse r;
                if (kind == Kind::Addon)
                    r = co_await m_addOns->getAllAddOns(storeId);
                else
                    r = co_await m_addOns->getAllAddOnCategories(storeId);
                if (r.status != true)
                    error = r.message.value_or(QStringLiteral("the list could not be read"));
                answer = Json::object();
                answer["status"] = r.status == true;
                answer["data"] = r.data;
            } else {
                const HttpResponse reply = co_await BaseService().getData(path, true, query);
                answer = reply.body();
            }
        } catch (const HttpError &e) {
            // The product this creation made is gone from the server (deleted since, here or at another
            // counter): none of its variants can be there, and none can be added.
            if (kind == Kind::Variant && e.statusCode() == 404)
                throw ProductGone();
            error = QStringLiteral("page %1: %2").arg(page).arg(QString::fromUtf8(e.what()));
        } catch (const std::exception &e) {
            error = QStringLiteral("page %1: %2").arg(page).arg(QString::fromUtf8(e.what()));
        }
        if (error)
            throw couldNotCheck(*error);
        const auto step = reader.take(page, answer);
        if (step == createreconcile::PageReader::Step::Failed)
            throw couldNotCheck(reader.problem());
        if (step == createreconcile::PageReader::Step::Done)
            break;
    }
    const QString sql = table ? QStringLiteral("SELECT 1 FROM %1 WHERE server_id = ? LIMIT 1").arg(QLatin1String(table))
                              : QString();
    auto knownElsewhere = [&](const Json &id) {
        const auto n = asInt(&id);
        return !sql.isEmpty() && n && !dao::select(m_db, sql, {*n}).empty();
    };
    const createreconcile::Result found =
        createreconcile::find(kind, sent, reader.records(), knownElsewhere);
    qDebug().noquote() << QStringLiteral("[Sync] %1 #%2 in doubt: %3 candidate(s) on the server")
                              .arg(op.type)
                              .arg(op.id)
                              .arg(found.candidates);
    if (found.match == createreconcile::Match::Undecided) {
        PendingSyncOperationsDao(m_db).updateStatus(op.id, createreconcile::undecidedText());
        throw ConflictHandledException();
    }
    if (found.match == createreconcile::Match::NotFound)
        co_return std::nullopt;
    co_return found.record;
}

QCoro::Task<bool> SyncQueueService::stockEntryExists(qint64 productId, std::optional<qint64> variantId)
{
    // Every movement of the product, whenever it was made.
    QVariantMap query{{QStringLiteral("productId"), productId},
                      {QStringLiteral("period"), QStringLiteral("overall")},
                      {QStringLiteral("page"), 1},
                      {QStringLiteral("pageSize"), 1}};
    if (variantId)
        query.insert(QStringLiteral("variantId"), *variantId);
    Json answer;
    try {
        const HttpResponse reply = co_await BaseService().getData(ApiRoutes::getStockHistory, true, query);
        answer = reply.body();
    } catch (const HttpError &e) {
        // The product (or its variant) was deleted on the server since, by another counter: its stock is moot.
        if (e.statusCode() == 404)
            co_return true;
        throw PassingFailure(QStringLiteral("the look-up of an opening stock that may have been sent failed (%1)")
                                 .arg(QString::fromUtf8(e.what()))
                                 .toStdString());
    } catch (const std::exception &e) {
        throw PassingFailure(QStringLiteral("the look-up of an opening stock that may have been sent failed (%1)")
                                 .arg(QString::fromUtf8(e.what()))
                                 .toStdString());
    }
    if (!answer.is_object() || !answer.contains("data") || (answer.contains("status") && answer["status"] == false))
        throw PassingFailure("the look-up of an opening stock could not be read");
    const Json &data = answer["data"];
    const Json *rows = data.is_object() && data.contains("data") ? &data["data"] : &data;
    if (!rows->is_array())
        throw PassingFailure("the look-up of an opening stock could not be read");
    co_return !rows->empty();
}

QString SyncQueueService::requestKey(const PendingSyncOperation &op, const Json &p)
{
    Json copy = p;
    return ensureClientKey(op, copy);
}

void SyncQueueService::patchPayload(qint64 operationId, const std::function<void(Json &)> &patch)
{
    // The stored payload, not the run's copy: ids learnt during the run were written into it.
    m_db.transaction([&] {
        const auto rows = dao::select(m_db, QStringLiteral("SELECT payload_json FROM pending_sync_operations WHERE id = ?"),
                                      {operationId});
        if (rows.empty())
            return;
        Json stored = Json::object();
        if (auto text = rows.front().optText(QStringLiteral("payload_json")))
            stored = json::parse(*text);
        if (!stored.is_object())
            stored = Json::object();
        patch(stored);
        m_db.customStatement(QStringLiteral("UPDATE pending_sync_operations SET payload_json = ? WHERE id = ?"),
                             {json::dumpText(stored), operationId});
    });
}

namespace {

// The queue's creation of a temporary id: its status, none when no row creates it.
std::optional<QString> creationStatus(AppDatabase &db, qint64 tempId)
{
    // Its own row, or a product creation that carries it as one of its variants.
    const auto rows = dao::select(
        db,
        QStringLiteral("SELECT status FROM (SELECT status FROM pending_sync_operations WHERE temp_server_id = ? "
                       "UNION ALL SELECT o.status FROM pending_sync_operations o, json_each(o.payload_json, '$.variants') v "
                       "WHERE o.type = 'product_create' AND json_valid(o.payload_json) "
                       "AND json_type(o.payload_json, '$.variants') = 'array' AND v.type = 'object' "
                       "AND CAST(json_extract(v.value, '$.id') AS INTEGER) = ?) "
                       "ORDER BY status = 'pending' DESC LIMIT 1"),
        {tempId, tempId});
    if (rows.empty())
        return std::nullopt;
    return rows.front().toText(QStringLiteral("status"));
}

// The id mapping's kind of a creation whose whole work ends with its learnt id (a product creation
// goes on with its variants and stock after it).
const char *learntKindOf(const QString &type)
{
    static const std::pair<const char *, const char *> kinds[] = {
        {"product_category_create", "category"}, {"price_category_add", "price_category"},
        {"addon_category_create", "addon_category"}, {"unit_create", "unit"},
        {"addon_create", "addon"}, {"variant_create", "variant"}};
    for (const auto &[creation, kind] : kinds)
        if (type == QLatin1String(creation))
            return kind;
    return nullptr;
}

} // namespace

// A repeated delete of a record that is gone already (the first one's answer was lost) is done.
bool SyncQueueService::alreadyGone(const BaseResponse &r) { return !r.ok() && r.httpStatus == 404; }


std::optional<SyncQueueService::Outcome> SyncQueueService::checkDependencies(const PendingSyncOperation &op,
                                                                            const Json &p, SyncIdMaps &maps)
{
    struct Ref
    {
        qint64 id;
        SyncIdMap *map;
        const char *kind; // of the persisted id mapping
        bool own = false;
    };
    QList<Ref> refs;
    auto refIn = [&](const Json &obj, const char *key, SyncIdMap &map, const char *kind) {
        if (auto v = intField(obj, key); v && *v < 0)
            refs.append({*v, &map, kind});
    };
    auto addonRefs = [&](const Json &obj) {
        const Json *list = field(obj, "addons");
        if (!list || !list->is_array())
            return;
        for (const Json &a : *list) {
            std::optional<qint64> v = a.is_object() ? (field(a, "addonId") ? intField(a, "addonId") : intField(a, "id"))
                                                    : asInt(&a);
            if (v && *v < 0)
                refs.append({*v, &maps.addon, "addon"});
        }
    };
    const QString &type = op.type;
    const bool creation = isCreation(type);
    const bool deletion = type.endsWith(QLatin1String("_delete"));
    refIn(p, "productCategoryId", maps.category, "category");
    refIn(p, "unitId", maps.unit, "unit");
    refIn(p, "addOnCategoryId", maps.addonCategory, "addon_category");
    if (type != QLatin1String("product_create"))
        refIn(p, "productId", maps.product, "product");
    addonRefs(p);
    if (const Json *list = field(p, "variants"); list && list->is_array())
        for (const Json &v : *list) {
            refIn(v, "unitId", maps.unit, "unit");
            addonRefs(v);
        }
    // Its own id, for a change or delete of a record created offline.
    if (!creation) {
        struct Own
        {
            SyncIdMap *map;
            const char *kind;
        };
        const Own own = type.startsWith(QLatin1String("product_category_")) ? Own{&maps.category, "category"}
                        : type.startsWith(QLatin1String("price_category_")) ? Own{&maps.priceCategory, "price_category"}
                        : type.startsWith(QLatin1String("addon_category_")) ? Own{&maps.addonCategory, "addon_category"}
                        : type.startsWith(QLatin1String("addon_"))          ? Own{&maps.addon, "addon"}
                        : type.startsWith(QLatin1String("variant_"))        ? Own{&maps.variant, "variant"}
                        : type.startsWith(QLatin1String("unit_"))           ? Own{&maps.unit, "unit"}
                                                                            : Own{&maps.product, "product"};
        std::optional<qint64> id;
        if (op.localEntityId && *op.localEntityId < 0)
            id = op.localEntityId;
        else if (auto v = intField(p, type.startsWith(QLatin1String("product_change")) ? "productId" : "id"); v && *v < 0)
            id = v;
        if (id)
            refs.append({*id, own.map, own.kind, true});
    }
    bool wait = false;
    for (const Ref &r : refs) {
        if (r.map->contains(r.id))
            continue;
        // Learnt in an earlier run, after this operation was written under the temporary id.
        if (const auto learnt = SyncIdMappingDao(m_db).serverIdFor(QString::fromLatin1(r.kind), r.id)) {
            r.map->insert(r.id, *learnt);
            continue;
        }
        // A creation still queued, pending or failed (the cashier retries or discards it), is waited for:
        // "Blocked" only when no row creates the record any more.
        const std::optional<QString> status = creationStatus(m_db, r.id);
        if (status == QLatin1String("pending") || status == QLatin1String("failed")) {
            wait = true;
            continue;
        }
        if (r.own && deletion && !status)
            continue; // the record never reached the server: its replay makes no call
        PendingSyncOperationsDao(m_db).updateStatus(
            op.id, QStringLiteral("Blocked: it depends on a record that was not created (%1)").arg(r.id));
        throw ConflictHandledException();
    }
    if (wait)
        return Outcome::Wait;
    return std::nullopt;
}

QCoro::Task<> SyncQueueService::processOperation(PendingSyncOperation operation, QString storeId, SyncIdMaps &maps)
{
    Json p = Json::object();
    if (operation.payloadJson) {
        p = json::parse(*operation.payloadJson);
        if (!p.is_object())
            throw std::runtime_error("payload is not a JSON object");
    }
    // A creation whose id was learnt before this row could be removed (the process stopped in between)
    // is done: sent again, it would make a second record.
    if (const char *kind = learntKindOf(operation.type); kind && operation.tempServerId)
        if (SyncIdMappingDao(m_db).serverIdFor(QString::fromLatin1(kind), *operation.tempServerId)) {
            PendingSyncOperationsDao(m_db).deleteById(operation.id);
            co_return;
        }
    if (checkDependencies(operation, p, maps) == Outcome::Wait)
        co_return;
    const Outcome outcome = co_await replay(operation, p, storeId, maps);
    if (outcome == Outcome::Done)
        PendingSyncOperationsDao(m_db).deleteById(operation.id);
    else if (outcome == Outcome::Left)
        throw PassingFailure(("not accepted: " + operation.type).toStdString());
}

void SyncQueueService::replaceGallery(qint64 productServerId, const Json &gallery)
{
    if (!gallery.is_array() || gallery.empty())
        return;
    const auto local = ProductDao(m_db).getProductByServerId(productServerId);
    if (!local)
        return;
    std::vector<dao::Columns> images;
    qint64 order = 0;
    for (const Json &entry : gallery) {
        QString address;
        if (entry.is_object())
            address = textField(entry, "image").value_or(textField(entry, "imageUrl").value_or(QString()));
        else if (!entry.is_null())
            address = entry.is_string() ? json::qs(entry.get<std::string>()) : json::dumpText(entry);
        dao::Columns c;
        c.set("product_id", local->id).set("image_url", address).set("display_order", order++);
        images.push_back(std::move(c));
    }
    ImageDao(m_db).replaceImagesForProduct(local->id, images);
}

QCoro::Task<SyncQueueService::Outcome> SyncQueueService::replay(const PendingSyncOperation &op, const Json &p,
                                                                const QString &storeId, SyncIdMaps &maps)
{
    const QString &type = op.type;
    InventoryRepo &repo = *m_repo;
    const auto temp = op.tempServerId;

    // Product categories.
    if (type == QLatin1String("product_category_create")) {
        ProductCategory category; // no id: the temporary one never leaves
        category.name = textField(p, "name");
        category.storeId = storeId;
        BaseResponse r;
        Json sent = Json::object();
        sent["name"] = json::ss(category.name.value_or(QString()));
        std::optional<Json> made;
        if (PendingSyncOperationsDao::wasSent(op))
            made = co_await findCreated(op, createreconcile::Kind::Category, sent, storeId);
        if (made) {
            r.status = true;
            r.data = *made;
        } else {
            const RequestKey key(requestKey(op, p), ApiRoutes::productCategory);
            r = co_await repo.addProductCategory(category);
        }
        accept(op, r);
        if (r.data.is_null())
            co_return Outcome::Left;
        const ProductCategory created = ProductCategory::fromJson(r.data);
        if (!created.id || !temp)
            throw std::runtime_error("product_category_create: the server id or the temporary id is missing");
        maps.category[*temp] = *created.id;
        m_db.transaction([&] {
            ProductCategoryDao(m_db).updateServerId(*temp, *created.id);
            ProductDao(m_db).updateProductCategoryId(*temp, *created.id);
            persistLearntId(m_db, IdKind::Category, *temp, *created.id);
        });
        co_return Outcome::Done;
    }
    if (type == QLatin1String("product_category_edit")) {
        const Json *raw = field(p, "id");
        const auto id = raw ? resolveId(*raw, maps.category) : std::nullopt;
        const auto name = textField(p, "name");
        if (!id || !name)
            co_return Outcome::Left;
        const BaseResponse r = co_await repo.editCategory(*id, *name);
        accept(op, r);
        co_return Outcome::Done;
    }
    if (type == QLatin1String("product_category_delete")) {
        const Json *raw = field(p, "id");
        const auto id = raw ? resolveId(*raw, maps.category) : std::nullopt;
        if (!id)
            co_return Outcome::Left;
        if (*id < 0) { // never reached the server
            ProductCategoryDao(m_db).deleteCategoryByServerId(*id);
            co_return Outcome::Done;
        }
        const BaseResponse r = co_await repo.deleteCategory(*id);
        if (!alreadyGone(r))
            accept(op, r);
        co_return Outcome::Done;
    }

    // Price categories.
    if (type == QLatin1String("price_category_add")) {
        BaseResponse r;
        std::optional<Json> made;
        if (PendingSyncOperationsDao::wasSent(op)) {
            Json sent = Json::object();
            sent["name"] = json::ss(textField(p, "name").value_or(QString()));
            made = co_await findCreated(op, createreconcile::Kind::PriceCategory, sent, storeId);
        }
        if (made) {
            r.status = true;
            r.data = *made;
        } else {
            const RequestKey key(requestKey(op, p), ApiRoutes::addPriceCategory);
            r = co_await repo.addPriceCategory(textField(p, "discription").value_or(QString()),
                                               textField(p, "name").value_or(QString()));
        }
        accept(op, r);
        if (r.data.is_null() || !temp)
            co_return Outcome::Left;
        const auto id = intField(r.data, "id");
        if (!id)
            throw PassingFailure("price_category_add: the reply carries no id"); // in doubt: looked up next time
        maps.priceCategory[*temp] = *id;
        PriceCategoriesDao(m_db).updateServerId(*temp, *id);
        persistLearntId(m_db, IdKind::PriceCategory, *temp, *id);
        co_return Outcome::Done;
    }
    if (type.startsWith(QLatin1String("price_category_"))) {
        const Json *raw = field(p, "id");
        const auto id = raw ? resolveId(*raw, maps.priceCategory) : std::nullopt;
        if (!id)
            co_return Outcome::Left;
        if (*id < 0 && type == QLatin1String("price_category_delete")) { // never reached the server
            PriceCategoriesDao(m_db).deleteByServerId(*id);
            co_return Outcome::Done;
        }
        BaseResponse r;
        if (type == QLatin1String("price_category_edit")) {
            PriceCategory pc;
            pc.id = *id;
            pc.name = textField(p, "name");
            pc.discription = textField(p, "discription");
            pc.status = textField(p, "status");
            pc.storeId = storeId;
            r = co_await repo.editPriceCategory(pc);
        } else if (type == QLatin1String("price_category_delete")) {
            r = co_await repo.deletePriceCategory(*id);
            if (alreadyGone(r))
                co_return Outcome::Done;
        } else if (type == QLatin1String("price_category_enable_disable")) {
            const QString status = textField(p, "status").value_or(QStringLiteral("ACTIVE"));
            r = co_await repo.enableDisablePriceCategory(QString::number(*id), status == QLatin1String("ACTIVE"));
        } else {
            co_return Outcome::Left;
        }
        accept(op, r);
        co_return Outcome::Done;
    }

    // Add-on categories.
    if (type.startsWith(QLatin1String("addon_category_"))) {
        if (!m_addOns)
            co_return Outcome::Left;
        const QString name = textField(p, "name").value_or(QString());
        const Json *order = field(p, "displayOrder");
        const qint64 displayOrder = order && order->is_number_integer() ? order->get<qint64>() : 0;
        const bool active = isTrue(p, "isActive");
        if (type == QLatin1String("addon_category_create")) {
            BaseResponse r;
            std::optional<Json> made;
            if (PendingSyncOperationsDao::wasSent(op)) {
                Json sent = Json::object();
                sent["name"] = json::ss(name);
                made = co_await findCreated(op, createreconcile::Kind::AddonCategory, sent, storeId);
            }
            if (made) {
                r.status = true;
                r.data = *made;
            } else {
                const RequestKey key(requestKey(op, p), QString());
                r = co_await m_addOns->addAddOnCategory(name, storeId, displayOrder, active);
            }
            accept(op, r);
            if (r.data.is_null())
                co_return Outcome::Left;
            const auto id = intField(r.data, "id");
            if (!id)
                throw PassingFailure("addon_category_create: the reply carries no id"); // in doubt: looked up next time
            if (temp) {
                maps.addonCategory[*temp] = *id;
                AddonCategoryDao(m_db).updateServerId(*temp, *id);
                persistLearntId(m_db, IdKind::AddonCategory, *temp, *id);
            }
            co_return Outcome::Done;
        }
        if (type == QLatin1String("addon_category_edit")) {
            const Json *raw = field(p, "id");
            const auto id = raw ? resolveId(*raw, maps.addonCategory) : std::nullopt;
            if (!id)
                co_return Outcome::Left;
            const BaseResponse r = co_await m_addOns->editAddOnCategory(QString::number(*id), name, displayOrder, active);
            accept(op, r);
        co_return Outcome::Done;
        }
        if (type == QLatin1String("addon_category_delete")) {
            const Json rawValue = op.localEntityId ? Json(*op.localEntityId) : (field(p, "id") ? p["id"] : Json());
            const auto id = resolveOrInt(rawValue, maps.addonCategory);
            if (!id)
                co_return Outcome::Left;
            if (*id < 1)
                co_return Outcome::Done;
            const BaseResponse r = co_await m_addOns->deleteAddOnCategory(QString::number(*id));
            if (!alreadyGone(r))
                accept(op, r);
            AddonCategoryDao(m_db).deleteByServerId(*id);
            co_return Outcome::Done;
        }
        co_return Outcome::Left;
    }

    // Units.
    if (type == QLatin1String("unit_create")) {
        const QString name = textField(p, "unit_name").value_or(QString());
        const QString unit = textField(p, "unit").value_or(QStringLiteral("1"));
        const QString store = textField(p, "storeId").value_or(storeId);
        const QString category = textField(p, "category").value_or(QString());
        const QString baseUnit = textField(p, "base_unit_id").value_or(QString());
        if (name.isEmpty())
            co_return Outcome::Left;
        BaseResponse r;
        Json sent = Json::object();
        sent["unit_name"] = json::ss(name);
        std::optional<Json> made;
        if (PendingSyncOperationsDao::wasSent(op))
            made = co_await findCreated(op, createreconcile::Kind::Unit, sent, storeId);
        if (made) {
            r.status = true;
            r.data = *made;
        } else {
            const RequestKey key(requestKey(op, p), ApiRoutes::unit);
            r = co_await repo.addUnit(name, unit, store, baseUnit, category);
        }
        accept(op, r);
        if (r.data.is_null() || !temp)
            co_return Outcome::Left;
        const Json *returned = field(r.data, "id");
        if (!returned)
            returned = field(r.data, "serverId");
        const QString text = returned ? (returned->is_string() ? json::qs(returned->get<std::string>())
                                                               : json::dumpText(*returned))
                                      : QString();
        // A 2xx without a readable id made the unit, most likely: the row stays in doubt and the next
        // try looks it up (done here, its dependants would wait for ever on an id never learnt).
        const bool uuid = !QUuid::fromString(text).isNull();
        if (!uuid && !asInt(returned))
            throw PassingFailure("unit_create: the reply carries no id");
        if (uuid) {
            m_db.transaction([&] {
                UnitsDao(m_db).updateUnitUuid(*temp, text);
                persistLearntUnitUuid(m_db, *temp, text);
            });
        } else if (auto id = asInt(returned)) {
            maps.unit[*temp] = *id;
            m_db.transaction([&] {
                UnitsDao(m_db).updateServerId(*temp, *id);
                persistLearntId(m_db, IdKind::Unit, *temp, *id);
            });
        }
        co_return Outcome::Done;
    }

    // Add-ons.
    if (type.startsWith(QLatin1String("addon_"))) {
        if (!m_addOns)
            co_return Outcome::Left;
        if (type == QLatin1String("addon_create")) {
            Json body = p;
            mapKey(body, "addOnCategoryId", maps.addonCategory);
            body.erase("_clientKey");
            BaseResponse r;
            std::optional<Json> made;
            if (PendingSyncOperationsDao::wasSent(op))
                made = co_await findCreated(op, createreconcile::Kind::Addon, body, storeId);
            if (made) {
                r.status = true;
                r.data = *made;
            } else {
                const RequestKey key(requestKey(op, p), QString());
                r = co_await m_addOns->addAddonsWithPayload(body);
            }
            accept(op, r);
            if (r.data.is_null())
                co_return Outcome::Left;
            auto id = intField(r.data, "id");
            if (!id)
                id = intField(r.data, "addonId");
            if (!id)
                throw PassingFailure("addon_create: the reply carries no id"); // in doubt: looked up next time
            if (temp) {
                maps.addon[*temp] = *id;
                AddonMasterDao(m_db).updateServerId(*temp, *id);
                AddonDao(m_db).updateAddonIdInProductAddons(*temp, *id);
                persistLearntId(m_db, IdKind::Addon, *temp, *id);
            }
            co_return Outcome::Done;
        }
        if (type == QLatin1String("addon_edit")) {
            const Json rawValue = field(p, "id") ? p["id"] : (op.localEntityId ? Json(*op.localEntityId) : Json());
            const auto id = resolveId(rawValue, maps.addon);
            if (!id)
                co_return Outcome::Left;
            Json body = p;
            body.erase("id");
            mapKey(body, "addOnCategoryId", maps.addonCategory);
            const BaseResponse r = co_await m_addOns->editAddonsWithPayload(*id, body);
            accept(op, r);
        co_return Outcome::Done;
        }
        if (type == QLatin1String("addon_delete")) {
            const Json rawValue = op.localEntityId ? Json(*op.localEntityId) : (field(p, "id") ? p["id"] : Json());
            const auto id = resolveOrInt(rawValue, maps.addon);
            if (id && *id < 0) { // never reached the server
                AddonMasterDao(m_db).deleteByServerId(*id);
                co_return Outcome::Done;
            }
            if (!id || *id < 1)
                co_return Outcome::Left;
            const BaseResponse r = co_await m_addOns->deleteAddOn(QString::number(*id));
            if (!alreadyGone(r))
                accept(op, r);
            AddonMasterDao(m_db).deleteByServerId(*id);
            co_return Outcome::Done;
        }
        co_return Outcome::Left;
    }

    // Products.
    if (type == QLatin1String("product_create"))
        co_return co_await replayProductCreate(op, p, storeId, maps);
    if (type == QLatin1String("product_edit"))
        co_return co_await replayProductEdit(op, p, storeId, maps);
    if (type == QLatin1String("product_delete")) {
        const auto id = resolveOr(op.localEntityId ? op.localEntityId : intField(p, "id"), maps.product);
        if (id && *id < 0) { // never reached the server
            m_products.deleteProductByServerId(*id);
            co_return Outcome::Done;
        }
        if (!id || *id == 0)
            co_return Outcome::Left;
        const BaseResponse r = co_await repo.deleteProductById(*id);
        if (!alreadyGone(r))
            accept(op, r);
        m_products.deleteProductByServerId(*id);
        co_return Outcome::Done;
    }
    if (type == QLatin1String("product_change_fav") || type == QLatin1String("product_change_out_of_stock")) {
        const bool fav = type == QLatin1String("product_change_fav");
        const Json rawValue = op.localEntityId ? Json(*op.localEntityId)
                                               : (field(p, "productId") ? p["productId"] : Json());
        const auto id = resolveOrInt(rawValue, maps.product);
        const bool flag = isTrue(p, fav ? "isFavorite" : "isOutOfStock");
        if (!id || *id < 1)
            co_return Outcome::Left;
        BaseResponse r;
        if (fav)
            r = co_await repo.changeFavoriteById(*id, flag);
        else
            r = co_await repo.updateStockStatus(flag, *id);
        accept(op, r);
        if (fav)
            m_products.updateProductFavorite(*id, flag);
        else
            m_products.updateProductStockStatus(*id, flag);
        co_return Outcome::Done;
    }

    // Variants.
    if (type == QLatin1String("variant_create")) {
        Json body = p;
        const Json rawValue = field(body, "productId") ? body["productId"] : Json();
        const auto resolved = resolveId(rawValue, maps.product);
        if (resolved)
            body["productId"] = *resolved;
        mapUnit(body, maps.unit);
        normalizeAndResolveAddons(body, maps.addon);
        body.erase("_clientKey");
        body.erase("_sendAgain");
        if (auto own = intField(body, "id"); own && *own < 0)
            body.erase("id");
        BaseResponse r;
        const auto product = asInt(field(body, "productId"));
        std::optional<Json> made;
        if (PendingSyncOperationsDao::wasSent(op))
            made = co_await findCreated(op, createreconcile::Kind::Variant, body, storeId, product);
        if (made) {
            r.status = true;
            r.data = *made;
        } else {
            const RequestKey key(requestKey(op, p), ApiRoutes::variant);
            r = co_await repo.addVariantWithPayload(body);
        }
        accept(op, r);
        if (r.data.is_null())
            co_return Outcome::Left;
        const auto v = intField(r.data, "id");
        if (!v)
            throw PassingFailure("variant_create: the reply carries no id"); // in doubt: looked up next time
        if (temp) {
            maps.variant[*temp] = *v;
            m_db.transaction([&] {
                VariantDao(m_db).updateServerId(*temp, *v);
                persistLearntId(m_db, IdKind::Variant, *temp, *v);
                const auto rawInt = asInt(&rawValue);
                if (rawInt && resolved && *rawInt != *resolved)
                    VariantDao(m_db).updateVariantProductId(*rawInt, *resolved);
            });
        }
        co_return Outcome::Done;
    }
    if (type == QLatin1String("variant_edit")) {
        const Json rawValue = field(p, "id") ? p["id"] : (op.localEntityId ? Json(*op.localEntityId) : Json());
        const auto id = resolveId(rawValue, maps.variant);
        if (!id)
            co_return Outcome::Left;
        Json body = p;
        body.erase("id");
        mapUnit(body, maps.unit);
        normalizeAndResolveAddons(body, maps.addon);
        const BaseResponse r = co_await repo.editVariantWithPayload(*id, body);
        accept(op, r);
        co_return Outcome::Done;
    }
    if (type == QLatin1String("variant_delete")) {
        const Json rawValue = field(p, "id") ? p["id"] : (op.localEntityId ? Json(*op.localEntityId) : Json());
        const auto raw = asInt(&rawValue);
        if (!raw)
            co_return Outcome::Left;
        const qint64 id = maps.variant.value(*raw, *raw);
        if (id >= 0) {
            Variants v;
            v.id = id;
            const BaseResponse r = co_await repo.deleteVariant(v);
            if (!alreadyGone(r))
                accept(op, r);
        }
        VariantDao(m_db).deleteVariantByServerId(id);
        co_return Outcome::Done;
    }

    // A batch or serial number made while the server was unreachable: sent now, and the server's id
    // recorded on its local row.
    if (type == QLatin1String("batch_create") || type == QLatin1String("serial_create")) {
        const bool batch = type == QLatin1String("batch_create");
        Json body = p;
        const auto localId = intField(p, "localId");
        body.erase("localId");
        mapKey(body, "productId", maps.product);
        if (const auto pid = intField(body, "productId"); pid && *pid < 0) {
            const auto known = SyncIdMappingDao(m_db).serverIdFor(QStringLiteral("product"), *pid);
            if (!known)
                co_return Outcome::Left; // its product is not created yet
            body["productId"] = *known;
        }
        const QString path = batch ? ApiRoutes::createBatch : ApiRoutes::createManualSerialNumber;
        const RequestKey key(requestKey(op, p), path);
        BaseResponse r;
        try {
            const Json reply = (co_await BaseService().postData(body, path, true)).body();
            r = BaseResponse::fromJson(reply);
        } catch (const HttpError &e) {
            if (isNetworkError(e.failure()))
                throw;
            r = BaseResponse::fromRequestError(e.failure());
            r.httpStatus = e.failure().statusCode;
        }
        accept(op, r);
        const auto serverId = r.data.is_object() ? intField(r.data, "id") : std::nullopt;
        if (localId && serverId)
            dao::exec(m_db,
                      QStringLiteral("UPDATE %1 SET server_id = ?, sync_status = 'synced' WHERE id = ? AND NOT EXISTS "
                                     "(SELECT 1 FROM %1 WHERE server_id = ?)")
                          .arg(batch ? QStringLiteral("batches") : QStringLiteral("serial_numbers")),
                      {*serverId, *localId, *serverId});
        co_return Outcome::Done;
    }

    // Stock added to variants ("<product id>-<variant id>" -> entry); temporary ids go out as the
    // server's ids, and a record not created yet leaves the operation for a later run.
    if (type == QLatin1String("stock_bulk_update")) {
        const Json *entries = field(p, "stockDataMap");
        if (!entries || !entries->is_object())
            co_return Outcome::Left;
        auto resolved = [&](qint64 id, const SyncIdMap &map, const char *kind) -> std::optional<qint64> {
            if (id >= 0)
                return id;
            if (auto it = map.find(id); it != map.end())
                return *it;
            return SyncIdMappingDao(m_db).serverIdFor(QString::fromLatin1(kind), id);
        };
        Json body = p;
        Json mapped = Json::object();
        QSet<qint64> products;
        for (auto it = entries->begin(); it != entries->end(); ++it) {
            const QString key = json::qs(it.key());
            // Keys are "<pid>-<vid>"; a negative id adds a leading "-" to its part.
            const int split = key.indexOf(QLatin1Char('-'), 1);
            bool okP = false, okV = false;
            const qint64 pid = split > 0 ? key.left(split).toLongLong(&okP) : 0;
            const qint64 vid = split > 0 ? key.mid(split + 1).toLongLong(&okV) : 0;
            if (!okP || !okV)
                continue;
            const auto p2 = resolved(pid, maps.product, "product");
            const auto v2 = resolved(vid, maps.variant, "variant");
            if (!p2 || !v2)
                co_return Outcome::Left;
            mapped[(QString::number(*p2) + QLatin1Char('-') + QString::number(*v2)).toStdString()] = it.value();
            products.insert(*p2);
        }
        body["stockDataMap"] = std::move(mapped);
        const RequestKey key(requestKey(op, p), ApiRoutes::updateStockBulk);
        const BaseResponse r = co_await repo.updateBulkStockValue(body);
        accept(op, r);
        for (qint64 pid : std::as_const(products))
            ProductDao(m_db).updateSyncStatus(pid, QStringLiteral("synced"));
        co_return Outcome::Done;
    }

    co_return Outcome::Left;
}

QCoro::Task<SyncQueueService::Outcome> SyncQueueService::replayProductEdit(const PendingSyncOperation &op,
                                                                           const Json &p, QString storeId,
                                                                           SyncIdMaps &maps)
{
    const auto raw = op.localEntityId ? op.localEntityId : intField(p, "id");
    const auto id = resolveOr(raw, maps.product);
    if (!id || *id <= 0)
        co_return Outcome::Left;
    Json body = p;
    body.erase("_clientKey");
    if (body.contains("id"))
        body["id"] = *id;
    // An edit names the product's store; one queued without it goes with the run's.
    const Json *store = field(body, "storeId");
    const bool named = store && store->is_string() && !store->get<std::string>().empty();
    if (!named && !storeId.isEmpty())
        body["storeId"] = json::ss(storeId);
    mapKey(body, "productCategoryId", maps.category);
    mapUnit(body, maps.unit);
    if (body.contains("addons") && body["addons"].is_array())
        body["addons"] = productAddons(body["addons"], maps.addon);
    if (body.contains("variants") && body["variants"].is_array()) {
        for (Json &v : body["variants"]) {
            if (!v.is_object())
                continue;
            mapKey(v, "productId", maps.product);
            mapUnit(v, maps.unit);
            if (v.contains("addons") && v["addons"].is_array())
                v["addons"] = editedVariantAddons(v["addons"], maps.addon);
        }
    }
    const BaseResponse r = co_await m_repo->editProductWithPayload(*id, body);
    accept(op, r);
    ProductDao(m_db).updateSyncStatus(*id, QStringLiteral("synced"), Clock::get().now());
    if (r.data.is_object()) {
        if (auto image = textField(r.data, "productImage"); image && !image->isEmpty())
            ProductDao(m_db).updateProductImage(*id, *image);
        if (const Json *gallery = field(r.data, "gallery"))
            replaceGallery(*id, *gallery);
    }
    co_return Outcome::Done;
}

QCoro::Task<SyncQueueService::Outcome> SyncQueueService::replayProductCreate(const PendingSyncOperation &op,
                                                                             const Json &p, QString storeId,
                                                                             SyncIdMaps &maps)
{
    // Each step's server id is written into the queued payload as soon as it is known (the product's
    // "id", each variant's "id", "_stockSent" once its stock went out), so a retry after a partial
    // success or a lost reply resumes where it stopped. A step sent before ("_clientKey" for the product,
    // "_tried" for a variant or a stock entry) is looked up on the server before it is sent again; the
    // client keys still let a server that knows them answer a repeat with the first record.
    Json state = p;
    const QString key = ensureClientKey(op, state);
    const auto temp = op.tempServerId;
    if (!temp)
        throw std::runtime_error("product_create: the temporary id is missing");
    std::optional<qint64> id;
    if (const auto known = intField(state, "id"); known && *known > 0)
        id = known;
    if (!id)
        if (auto learnt = maps.product.find(*temp); learnt != maps.product.end())
            id = *learnt;

    auto quantityOf = [](const Json &obj) -> std::optional<double> {
        const Json *q = field(obj, "currentStockCount");
        if (!q)
            return std::nullopt;
        if (q->is_number())
            return q->get<double>();
        bool ok = false;
        const double d = (q->is_string() ? json::qs(q->get<std::string>()) : json::dumpText(*q)).toDouble(&ok);
        return ok ? std::optional<double>(d) : std::nullopt;
    };
    // The opening stock goes out once, as the stock entry that follows each creation (so the server
    // records it); the creation itself carries none, or the replay would count it twice.
    auto stockFollows = [&](const Json &obj) {
        const auto q = quantityOf(obj);
        return isTrue(obj, "wantToManageStock") && q && *q != 0;
    };
    const bool productHasVariants =
        state.contains("variants") && state["variants"].is_array() && !state["variants"].empty();

    if (!id) {
        Json body = state;
        body.erase("variants");
        body.erase("_stockSent");
        body.erase("_clientKey");
        body.erase("_tried");
        body.erase("_sendAgain");
        mapKey(body, "productCategoryId", maps.category);
        mapUnit(body, maps.unit);
        if (body.contains("addons") && body["addons"].is_array())
            body["addons"] = productAddons(body["addons"], maps.addon);
        if (!productHasVariants && stockFollows(state))
            body["currentStockCount"] = 0;
        BaseResponse r;
        std::optional<Json> made;
        if (PendingSyncOperationsDao::wasSent(op))
            made = co_await findCreated(op, createreconcile::Kind::Product, body, storeId);
        if (made) {
            r.status = true;
            r.data = *made;
        } else {
            const RequestKey requestKey(key, ApiRoutes::createProduct);
            r = co_await m_repo->addProductWithPayload(body);
        }
        accept(op, r);
        if (r.data.is_null())
            throw PassingFailure("product_create: the reply carries no product");
        id = intField(r.data, "id");
        if (!id)
            throw PassingFailure("product_create: the reply carries no id");
        m_db.transaction([&] {
            patchPayload(op.id, [&](Json &stored) { stored["id"] = *id; });
            ProductDao(m_db).updateServerId(*temp, *id);
            VariantDao(m_db).updateVariantProductId(*temp, *id);
            persistLearntId(m_db, IdKind::Product, *temp, *id);
            if (p.contains("_productImagePath"))
                if (auto image = textField(r.data, "productImage"); image && !image->isEmpty())
                    ProductDao(m_db).updateProductImage(*id, *image);
        });
        if (const Json *gallery = field(r.data, "gallery"))
            replaceGallery(*id, *gallery);
        state["id"] = *id;
    }
    maps.product[*temp] = *id;


    if (state.contains("variants") && state["variants"].is_array()) {
        Json &list = state["variants"];
        for (size_t i = 0; i < list.size(); ++i) {
            Json &g = list[i];
            if (!g.is_object() || g.empty())
                continue;
            const auto gid = intField(g, "id");
            // A variant's steps are keyed by its temporary id, kept as "_tempId" once the server's id
            // replaced it (its place in the list moves when a screen drops an unsent variant); by its
            // place only when it never had one.
            const std::optional<qint64> tempId = gid && *gid < 0 ? gid : intField(g, "_tempId");
            const QString step = tempId ? QString::number(-*tempId) : QStringLiteral("@") + QString::number(i);
            std::optional<qint64> v = gid && *gid > 0 ? gid : std::nullopt;
            if (!v && gid)
                if (auto learnt = maps.variant.find(*gid); learnt != maps.variant.end())
                    v = *learnt;
            if (!v) {
                Json copy = g;
                copy["productId"] = *id;
                copy.erase("_stockSent");
                copy.erase("_tempId");
                mapUnit(copy, maps.unit);
                normalizeAndResolveAddons(copy, maps.addon);
                if (copy.contains("id") && copy["id"].is_number_integer() && copy["id"].get<qint64>() < 0)
                    copy.erase("id");
                if (stockFollows(g))
                    copy["currentStockCount"] = 0;
                BaseResponse vr;
                const QString variantStep = QStringLiteral("v") + step;
                std::optional<Json> made;
                if (tried(p, variantStep)) {
                    bool gone = false;
                    try {
                        made = co_await findCreated(op, createreconcile::Kind::Variant, copy, storeId, id);
                    } catch (const ProductGone &) {
                        gone = true;
                    }
                    if (gone) {
                        qInfo().noquote() << QStringLiteral("[Sync] %1 #%2: product %3 is gone from the server; its "
                                                            "remaining steps are moot")
                                                 .arg(op.type)
                                                 .arg(op.id)
                                                 .arg(*id);
                        co_return Outcome::Done;
                    }
                }
                if (made) {
                    vr.status = true;
                    vr.data = *made;
                } else {
                    markTried(op.id, variantStep);
                    const RequestKey requestKey(key + QStringLiteral(":v") + step, ApiRoutes::variant);
                    vr = co_await m_repo->addVariantWithPayload(copy);
                }
                accept(op, vr);
                v = vr.data.is_null() ? std::nullopt : intField(vr.data, "id");
                if (!v)
                    throw PassingFailure("product_create: a variant reply carries no id");
                m_db.transaction([&] {
                    patchPayload(op.id, [&](Json &stored) {
                        if (stored.contains("variants") && stored["variants"].is_array() && i < stored["variants"].size()) {
                            stored["variants"][i]["id"] = *v;
                            if (tempId)
                                stored["variants"][i]["_tempId"] = *tempId;
                        }
                    });
                    if (gid) {
                        VariantDao(m_db).updateServerId(*gid, *v);
                        persistLearntId(m_db, IdKind::Variant, *gid, *v);
                    }
                });
                if (gid)
                    maps.variant[*gid] = *v;
                g["id"] = *v;
            }
            if (isTrue(g, "wantToManageStock") && !isTrue(g, "_stockSent"))
                if (auto q = quantityOf(g); q && *q != 0) {
                    const QString stockStep = QStringLiteral("s") + step;
                    bool sent = false;
                    if (tried(p, stockStep))
                        sent = co_await stockEntryExists(*id, *v);
                    if (!sent) {
                        markTried(op.id, stockStep);
                        const RequestKey requestKey(key + QStringLiteral(":s") + step, ApiRoutes::stock);
                        const BaseResponse sr = co_await m_repo->updateStockValue(*id, Clock::get().now(), *q, *v);
                        if (!alreadyGone(sr)) // a variant deleted since: its stock is moot
                            accept(op, sr);
                    }
                    g["_stockSent"] = true;
                    patchPayload(op.id, [&](Json &stored) {
                        if (stored.contains("variants") && stored["variants"].is_array() && i < stored["variants"].size())
                            stored["variants"][i]["_stockSent"] = true;
                    });
                }
        }
    }
    const bool hasVariants = state.contains("variants") && state["variants"].is_array() && !state["variants"].empty();
    if (!hasVariants && isTrue(state, "wantToManageStock") && !isTrue(state, "_stockSent"))
        if (auto q = quantityOf(state); q && *q != 0) {
            bool sent = false;
            if (tried(p, QStringLiteral("s")))
                sent = co_await stockEntryExists(*id, std::nullopt);
            if (!sent) {
                markTried(op.id, QStringLiteral("s"));
                const RequestKey requestKey(key + QStringLiteral(":s"), ApiRoutes::stock);
                const BaseResponse sr = co_await m_repo->updateStockValue(*id, Clock::get().now(), *q);
                accept(op, sr);
            }
            state["_stockSent"] = true;
            patchPayload(op.id, [&](Json &stored) { stored["_stockSent"] = true; });
        }
    if (isTrue(state, "isOutOfStock")) {
        const BaseResponse fr = co_await m_repo->updateStockStatus(true, *id);
        accept(op, fr);
    }
    co_return Outcome::Done;
}
