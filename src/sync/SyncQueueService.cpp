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
#include "net/HttpTypes.h"
#include "net/NetworkErrors.h"
#include "sync/PullServices.h"
#include "sync/SyncAddOnsApi.h"

#include <QDebug>
#include <algorithm>
#include <cmath>

namespace {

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

bool replaceIn(Json &obj, const char *key, qint64 from, qint64 to)
{
    if (!obj.is_object() || !obj.contains(key))
        return false;
    if (auto v = asInt(&obj[key]); v && *v == from) {
        obj[key] = to;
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
            changed |= replaceIn(p, "unitId", from, to);
            if (p.is_object() && p.contains("variants") && p["variants"].is_array())
                for (Json &v : p["variants"])
                    changed |= replaceIn(v, "unitId", from, to);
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

} // namespace

// ---- the queue ----------------------------------------------------------------------------------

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
    try {
        QString storeId;
        if (m_storeIdProvider)
            storeId = co_await m_storeIdProvider();
        if (!storeId.isEmpty() && m_masterData)
            co_await m_masterData->syncMasterData(storeId);
        const QList<PendingSyncOperation> operations = sortByDependencyOrder(getPendingOperations());
        SyncIdMaps maps;
        for (const PendingSyncOperation &op : operations) {
            if (op.retryCount > 0)
                co_await Clock::sleep(backoffMs(op.retryCount));
            std::exception_ptr error;
            try {
                co_await processOperation(op, storeId, maps);
            } catch (...) {
                error = std::current_exception();
            }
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

void SyncQueueService::classifyFailure(const PendingSyncOperation &op, std::exception_ptr error)
{
    PendingSyncOperationsDao dao(m_db);
    QString text;
    try {
        std::rethrow_exception(error);
    } catch (const ConflictHandledException &) {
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

void SyncQueueService::checkResponseOrThrow(const PendingSyncOperation &op, const BaseResponse &response)
{
    if (response.ok())
        return;
    const QString message = response.message && !response.message->isEmpty() ? *response.message
                                                                             : QStringLiteral("Operation failed");
    PendingSyncOperationsDao(m_db).updateStatus(
        op.id, (isConflictMessage(message) ? QStringLiteral("Conflict") : QStringLiteral("Rejected")) +
                   QStringLiteral(": ") + message);
    throw ConflictHandledException();
}

QCoro::Task<> SyncQueueService::processOperation(PendingSyncOperation operation, QString storeId, SyncIdMaps &maps)
{
    Json p = Json::object();
    if (operation.payloadJson) {
        p = json::parse(*operation.payloadJson);
        if (!p.is_object())
            throw std::runtime_error("payload is not a JSON object");
    }
    const Outcome outcome = co_await replay(operation, p, storeId, maps);
    if (outcome == Outcome::Done)
        PendingSyncOperationsDao(m_db).deleteById(operation.id);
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
        ProductCategory category;
        category.id = temp;
        category.name = textField(p, "name");
        category.storeId = storeId;
        const BaseResponse r = co_await repo.addProductCategory(category);
        if (!r.ok() || r.data.is_null())
            co_return Outcome::Left;
        const ProductCategory created = ProductCategory::fromJson(r.data);
        if (!created.id || !temp)
            throw std::runtime_error("product_category_create: the server id or the temporary id is missing");
        maps.category[*temp] = *created.id;
        ProductCategoryDao(m_db).updateServerId(*temp, *created.id);
        ProductDao(m_db).updateProductCategoryId(*temp, *created.id);
        persistLearntId(m_db, IdKind::Category, *temp, *created.id);
        co_return Outcome::Done;
    }
    if (type == QLatin1String("product_category_edit")) {
        const Json *raw = field(p, "id");
        const auto id = raw ? resolveId(*raw, maps.category) : std::nullopt;
        const auto name = textField(p, "name");
        if (!id || !name)
            co_return Outcome::Left;
        const BaseResponse r = co_await repo.editCategory(*id, *name);
        co_return r.ok() ? Outcome::Done : Outcome::Left;
    }
    if (type == QLatin1String("product_category_delete")) {
        const Json *raw = field(p, "id");
        const auto id = raw ? resolveId(*raw, maps.category) : std::nullopt;
        if (!id)
            co_return Outcome::Left;
        const BaseResponse r = co_await repo.deleteCategory(*id);
        co_return r.ok() ? Outcome::Done : Outcome::Left;
    }

    // Price categories.
    if (type == QLatin1String("price_category_add")) {
        const BaseResponse r = co_await repo.addPriceCategory(textField(p, "discription").value_or(QString()),
                                                              textField(p, "name").value_or(QString()));
        if (!r.ok() || r.data.is_null() || !temp)
            co_return Outcome::Left;
        const auto id = intField(r.data, "id");
        if (!id)
            co_return Outcome::Left;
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
        } else if (type == QLatin1String("price_category_enable_disable")) {
            const QString status = textField(p, "status").value_or(QStringLiteral("ACTIVE"));
            r = co_await repo.enableDisablePriceCategory(QString::number(*id), status == QLatin1String("ACTIVE"));
        } else {
            co_return Outcome::Left;
        }
        co_return r.ok() ? Outcome::Done : Outcome::Left;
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
            const BaseResponse r = co_await m_addOns->addAddOnCategory(name, storeId, displayOrder, active);
            if (!r.ok() || r.data.is_null())
                co_return Outcome::Left;
            const auto id = intField(r.data, "id");
            if (id && temp) {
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
            co_return r.ok() ? Outcome::Done : Outcome::Left;
        }
        if (type == QLatin1String("addon_category_delete")) {
            const Json rawValue = op.localEntityId ? Json(*op.localEntityId) : (field(p, "id") ? p["id"] : Json());
            const auto id = resolveOrInt(rawValue, maps.addonCategory);
            if (!id)
                co_return Outcome::Left;
            if (*id < 1)
                co_return Outcome::Done;
            const BaseResponse r = co_await m_addOns->deleteAddOnCategory(QString::number(*id));
            if (!r.ok())
                co_return Outcome::Left;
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
        const BaseResponse r = co_await repo.addUnit(name, unit, store, baseUnit, category);
        if (!r.ok() || r.data.is_null() || !temp)
            co_return Outcome::Left;
        const Json *returned = field(r.data, "id");
        if (!returned)
            returned = field(r.data, "serverId");
        const QString text = returned ? (returned->is_string() ? json::qs(returned->get<std::string>())
                                                               : json::dumpText(*returned))
                                      : QString();
        if (text.isEmpty())
            co_return Outcome::Left;
        if (text.contains(QLatin1Char('-'))) {
            UnitsDao(m_db).updateUnitUuid(*temp, text);
        } else if (auto id = asInt(returned)) {
            maps.unit[*temp] = *id;
            UnitsDao(m_db).updateServerId(*temp, *id);
            persistLearntId(m_db, IdKind::Unit, *temp, *id);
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
            const BaseResponse r = co_await m_addOns->addAddonsWithPayload(body);
            if (!r.ok() || r.data.is_null())
                co_return Outcome::Left;
            auto id = intField(r.data, "id");
            if (!id)
                id = intField(r.data, "addonId");
            if (id && temp) {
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
            co_return r.ok() ? Outcome::Done : Outcome::Left;
        }
        if (type == QLatin1String("addon_delete")) {
            const Json rawValue = op.localEntityId ? Json(*op.localEntityId) : (field(p, "id") ? p["id"] : Json());
            const auto id = resolveOrInt(rawValue, maps.addon);
            if (!id || *id < 1)
                co_return Outcome::Left;
            const BaseResponse r = co_await m_addOns->deleteAddOn(QString::number(*id));
            checkResponseOrThrow(op, r);
            AddonMasterDao(m_db).deleteByServerId(*id);
            co_return Outcome::Done;
        }
        co_return Outcome::Left;
    }

    // Products.
    if (type == QLatin1String("product_create"))
        co_return co_await replayProductCreate(op, p, maps);
    if (type == QLatin1String("product_edit"))
        co_return co_await replayProductEdit(op, p, maps);
    if (type == QLatin1String("product_delete")) {
        const auto id = op.localEntityId ? op.localEntityId : intField(p, "id");
        if (!id || *id <= 0)
            co_return Outcome::Left;
        const BaseResponse r = co_await repo.deleteProductById(*id);
        checkResponseOrThrow(op, r);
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
        checkResponseOrThrow(op, r);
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
        mapKey(body, "unitId", maps.unit);
        normalizeAndResolveAddons(body, maps.addon);
        const BaseResponse r = co_await repo.addVariantWithPayload(body);
        if (r.status == false)
            checkResponseOrThrow(op, r);
        if (!r.ok() || r.data.is_null())
            co_return Outcome::Left;
        const auto v = intField(r.data, "id");
        if (v && temp) {
            maps.variant[*temp] = *v;
            VariantDao(m_db).updateServerId(*temp, *v);
            persistLearntId(m_db, IdKind::Variant, *temp, *v);
            const auto rawInt = asInt(&rawValue);
            if (rawInt && resolved && *rawInt != *resolved)
                VariantDao(m_db).updateVariantProductId(*rawInt, *resolved);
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
        mapKey(body, "unitId", maps.unit);
        normalizeAndResolveAddons(body, maps.addon);
        const BaseResponse r = co_await repo.editVariantWithPayload(*id, body);
        checkResponseOrThrow(op, r);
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
            checkResponseOrThrow(op, r);
        }
        VariantDao(m_db).deleteVariantByServerId(id);
        co_return Outcome::Done;
    }

    co_return Outcome::Left;
}

QCoro::Task<SyncQueueService::Outcome> SyncQueueService::replayProductEdit(const PendingSyncOperation &op,
                                                                           const Json &p, SyncIdMaps &maps)
{
    const auto raw = op.localEntityId ? op.localEntityId : intField(p, "id");
    const auto id = resolveOr(raw, maps.product);
    if (!id || *id <= 0)
        co_return Outcome::Left;
    Json body = p;
    mapKey(body, "productCategoryId", maps.category);
    mapKey(body, "unitId", maps.unit);
    if (body.contains("addons") && body["addons"].is_array())
        body["addons"] = productAddons(body["addons"], maps.addon);
    if (body.contains("variants") && body["variants"].is_array()) {
        for (Json &v : body["variants"]) {
            if (!v.is_object())
                continue;
            mapKey(v, "productId", maps.product);
            mapKey(v, "unitId", maps.unit);
            if (v.contains("addons") && v["addons"].is_array())
                v["addons"] = editedVariantAddons(v["addons"], maps.addon);
        }
    }
    const BaseResponse r = co_await m_repo->editProductWithPayload(*id, body);
    checkResponseOrThrow(op, r);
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
                                                                             const Json &p, SyncIdMaps &maps)
{
    QList<Json> variants;
    if (const Json *list = field(p, "variants"); list && list->is_array())
        for (const Json &v : *list)
            variants.append(v.is_object() ? v : Json::object());
    Json body = p;
    body.erase("variants");
    mapKey(body, "productCategoryId", maps.category);
    mapKey(body, "unitId", maps.unit);
    if (body.contains("addons") && body["addons"].is_array())
        body["addons"] = productAddons(body["addons"], maps.addon);

    const BaseResponse r = co_await m_repo->addProductWithPayload(body);
    if (r.status == false)
        checkResponseOrThrow(op, r);
    if (!r.ok() || r.data.is_null())
        co_return Outcome::Left;
    const auto id = intField(r.data, "id");
    const auto temp = op.tempServerId;
    if (!id || !temp)
        co_return Outcome::Left;

    maps.product[*temp] = *id;
    ProductDao(m_db).updateServerId(*temp, *id);
    VariantDao(m_db).updateVariantProductId(*temp, *id);
    persistLearntId(m_db, IdKind::Product, *temp, *id);
    if (p.contains("_productImagePath"))
        if (auto image = textField(r.data, "productImage"); image && !image->isEmpty())
            ProductDao(m_db).updateProductImage(*id, *image);
    if (const Json *gallery = field(r.data, "gallery"))
        replaceGallery(*id, *gallery);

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

    for (const Json &g : variants) {
        if (g.empty())
            continue;
        Json copy = g;
        copy["productId"] = *id;
        mapKey(copy, "unitId", maps.unit);
        normalizeAndResolveAddons(copy, maps.addon);
        if (copy.contains("id") && copy["id"].is_number_integer() && copy["id"].get<qint64>() < 0)
            copy.erase("id");
        const BaseResponse vr = co_await m_repo->addVariantWithPayload(copy);
        if (vr.status == false)
            checkResponseOrThrow(op, vr);
        if (!vr.ok() || vr.data.is_null())
            continue;
        const auto v = intField(vr.data, "id");
        const auto gid = intField(g, "id");
        if (v && gid) {
            maps.variant[*gid] = *v;
            VariantDao(m_db).updateServerId(*gid, *v);
            persistLearntId(m_db, IdKind::Variant, *gid, *v);
        }
        if (v && isTrue(copy, "wantToManageStock"))
            if (auto q = quantityOf(copy); q && *q != 0)
                co_await m_repo->updateStockValue(*id, Clock::get().now(), *q, *v);
    }
    if (variants.isEmpty() && isTrue(p, "wantToManageStock"))
        if (auto q = quantityOf(p); q && *q != 0)
            co_await m_repo->updateStockValue(*id, Clock::get().now(), *q);
    co_return Outcome::Done;
}
