/*
 * Queues the changes made to local records and replays them against the server. Writers add rows
 * through enqueue or writeAndEnqueue; processQueue takes the pending rows in dependency order and
 * gives each to processOperation, which settles references to temporary (negative) ids, replays
 * the call and removes the row once it is done. Failures travel as exceptions: a step that has
 * already noted its verdict on the row throws ConflictHandledException or KeptWaiting, and
 * classifyFailure turns the rest into a closed row or a counted retry. The id maps are shared by
 * all operations of a run, while the stored payload carries what must outlive it, such as the
 * client key and the steps already tried.
 */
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
#include "sync/SyncQueueDetail.h"

using namespace syncqueue::detail;


// ---- the queue ----------------------------------------------------------------------------------

double SyncQueueService::s_backoffScale = 1.0;

// masterData, storeIdProvider and addOns may be null or empty. Without the first two, processQueue
// skips the master-data pull; without addOns, the look-up of an add-on or add-on category in doubt
// throws PassingFailure, so that creation stays queued.
SyncQueueService::SyncQueueService(AppDatabase &database, LocalProductRepository &products,
                                   MasterDataSyncService *masterData, StoreIdProvider storeIdProvider,
                                   std::shared_ptr<SyncAddOnsApi> addOns)
    : m_db(database), m_products(products), m_masterData(masterData), m_storeIdProvider(std::move(storeIdProvider)),
      m_addOns(std::move(addOns)), m_repo(std::make_shared<InventoryRepo>())
{
}

// Nothing here starts a run; the row is sent when processQueue is next called. The prefix of type
// decides the row's place in the run and the record it belongs to, so a type with an unknown
// prefix sorts last (99) and is never held behind an older change.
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

// The payload is turned into text before the DAO is called, and so before localWrite can run.
// Whatever localWrite produces, a new row id for instance, cannot appear in the queued payload.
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

// Deletes by id without looking at the row's status. If the row was a creation, later changes that
// still point at its temporary id find no row that creates it, and checkDependencies marks them
// Blocked unless the id was learnt already.
void SyncQueueService::deleteFailedOperation(qint64 id) { PendingSyncOperationsDao(m_db).deleteById(id); }

void SyncQueueService::sendAgain(qint64 id)
{
    // The cashier's answer to a creation in doubt: not on the server, send it (its look-up is skipped).
    patchPayload(id, [](Json &stored) { stored["_sendAgain"] = true; });
    // The flag is stored before the row becomes pending again, so a run that picks the row up
    // already sees it in findCreated.
    PendingSyncOperationsDao(m_db).resetToPending(id);
}

// Unlike sendAgain this sets no flag, so a creation in doubt goes through its look-up again before
// it is sent.
void SyncQueueService::retryFailedOperations()
{
    PendingSyncOperationsDao dao(m_db);
    for (const PendingSyncOperation &op : dao.getFailedOperations())
        dao.resetToPending(op.id);
}

// ---- the push run -------------------------------------------------------------------------------

int SyncQueueService::typePriority(const QString &type)
{
    // Lower numbers are sent first, so that a record exists before another refers to it. The
    // longer prefixes must be tested before the shorter ones they start with:
    // product_category_create has to give 0 here and not reach the product_ test, which would give
    // 40. The same holds for addon_category_ and addon_.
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

// Type priority outranks age: a variant_create (50) queued before its product_create (40) still
// goes after it. Within one priority the older row goes first, and the stable sort keeps rows with
// equal times in the order the DAO returned them.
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

// Doubles the wait with each failure and stops growing at the fourth: a count of 1 gives 2000 ms,
// 3 gives 8000 ms, and 4 or more gives 16000 ms. The count must not be negative, since it is used
// as a shift width; processQueue calls this for counts above zero.
int SyncQueueService::backoffMs(qint64 retryCount)
{
    const qint64 exponent = std::min<qint64>(retryCount, 4);
    const qint64 seconds = std::clamp<qint64>(qint64(1) << exponent, 1, 60);
    return int(seconds * 1000);
}

// One run over the queue: pull master data, read and sort the pending rows, then replay them one
// after another. A failed operation does not end the run; it only holds back later changes of the
// same record. Errors derived from std::exception are logged here and not passed on, so a caller
// cannot tell from the task whether everything was sent.
QCoro::Task<> SyncQueueService::processQueue()
{
    // The run is suspended at each co_await, and a second call can arrive meanwhile. It returns at
    // once instead of sending the same rows twice.
    if (m_isProcessing)
        co_return;
    m_isProcessing = true;
    // Clears the flag on every way out, including an early co_return or an exception; otherwise no
    // later call would get past the check above.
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
        // Read only after the awaits above, so changes queued during the master-data pull are part
        // of this run. Rows added later wait for the next one.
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
            // An operation without a known record gives an empty list, so it is neither held back
            // nor holds back others.
            const QStringList records = recordKeys(*current);
            if (std::any_of(records.cbegin(), records.cend(), [&](const QString &k) { return held.contains(k); }))
                continue;
            // The wait happens inside the loop, so it also delays the operations behind this one.
            // s_backoffScale stretches or shortens it; a scale of 0 removes it.
            if (current->retryCount > 0)
                co_await Clock::sleep(int(backoffMs(current->retryCount) * s_backoffScale));
            if (m_db.cancelRequested())
                break; // the database is closing: the rest waits for the next run
            // Read a second time because the row may have been dropped or rewritten during the
            // sleep.
            current = fresh(listed.id);
            if (!current)
                continue;
            const PendingSyncOperation &op = *current;
            // The error is kept instead of leaving the loop, so the remaining operations still get
            // their turn after the held records have been updated.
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
                // Recording the failure writes to the database and can fail itself. That is only
                // logged, so it does not cost the other operations their turn.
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

// Names the record an operation acts on, as family and id, so that the changes of one record can
// be kept in order. A creation is known by its temporary id and a later change by its
// localEntityId, or by the payload when that is unset, so a product creation with temporary id -7
// and an edit of -7 both give "product:-7". Unknown types, missing ids and unreadable payloads
// give an empty key.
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
            // A product_change operation names its product under productId; the other types use
            // id.
            id = intField(p, type.startsWith(QLatin1String("product_change")) ? "productId" : "id");
        } catch (const std::exception &) {
        }
    }
    if (!id)
        return {};
    return QString::fromLatin1(family) + QLatin1Char(':') + QString::number(*id);
}

// Adds a second key for a creation whose stored payload already holds a learnt server id. A
// product creation with temporary id -7 and a stored id of 120 gives "product:-7" and
// "product:120", so changes written under either id wait for it.
QStringList SyncQueueService::recordKeys(const PendingSyncOperation &op)
{
    const QString key = recordKey(op);
    if (key.isEmpty())
        return {};
    QStringList keys{key};
    if (isCreation(op.type) && op.payloadJson) {
        try {
            // Only a positive id is a server id; zero or a temporary id adds no key.
            if (const auto id = intField(json::parse(*op.payloadJson), "id"); id && *id > 0)
                keys << key.section(QLatin1Char(':'), 0, 0) + QLatin1Char(':') + QString::number(*id);
        } catch (const std::exception &) {
        }
    }
    return keys;
}

// Seeds the held set of a run. The run lists pending rows only, so without this a newer pending
// change could overtake an older failed one of the same record.
QSet<QString> SyncQueueService::recordsWithFailedOperations()
{
    QSet<QString> out;
    for (const auto &row : dao::select(m_db, QStringLiteral("SELECT * FROM pending_sync_operations WHERE status = 'failed'")))
        for (const QString &key : recordKeys(dao::readRow<PendingSyncOperation>(row)))
            out.insert(key);
    return out;
}

// Decides what becomes of the row after a failed replay. Conflicts and most 4xx answers close it
// with a text for the cashier, as sending the same data again would not help; other errors count
// one retry, and the row is closed when the limit is reached.
void SyncQueueService::classifyFailure(const PendingSyncOperation &op, std::exception_ptr error)
{
    PendingSyncOperationsDao dao(m_db);
    QString text;
    try {
        // Rethrown so that the catch clauses can sort the error by type. The first two mean that
        // the row was already dealt with where they were thrown, so nothing may be overwritten or
        // counted here.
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
        // 401, 403, 5xx and anything else outside this range fall through to the retry count
        // below, as an unanswered call does.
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
    // op was read before the increment, so the count just stored is op.retryCount + 1. With
    // kMaxRetries standing for the limit, the failure that reaches it closes the row with the last
    // error text.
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


// Rewrites body's addons into the form to be sent, with temporary ids replaced. The first entry
// decides the form: objects become addonId plus an optional variantPrice, anything else a plain
// list of ids. With -4 mapped to 31, [{"id":-4,"variantPrice":10,"name":"x"}] becomes
// [{"addonId":31,"variantPrice":10}].
void SyncQueueService::normalizeAndResolveAddons(Json &body, const SyncIdMap &addonIdMap)
{
    if (!body.is_object())
        return;
    const Json list = body.contains("addons") ? body["addons"] : Json();
    // A missing or malformed list becomes an empty one, so an object body leaves here with an
    // addons array in every case.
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
            // An id still below 1 was not resolved and means nothing to the server, so the entry
            // is dropped.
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
            // A list that starts with a plain id may still hold objects; they are reduced to their
            // id.
            const Json value = e.is_object() ? (e.contains("id") ? e["id"] : Json()) : e;
            const std::optional<qint64> id = resolveOrInt(value, addonIdMap);
            if (id && *id > 0)
                out.push_back(*id);
        }
    }
    body["addons"] = std::move(out);
}

// Keeps the plain ids of the list, resolved, and leaves out object entries and ids that are still
// not positive.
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

// Unlike normalizeAndResolveAddons, this keeps each entry's own form and all its other fields;
// only the id is replaced. With -4 mapped to 31, [{"id":-4,"price":10}, 7] becomes
// [{"id":31,"price":10}, 7].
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

// Builds the text stored on a refused row: "Conflict: " or "Rejected: " followed by the first
// message that is not blank. A 409 or a message worded like a conflict gives the first prefix, so
// a 400 with such a message is a conflict too.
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

// Types whose refusal keeps the row waiting instead of closing it. Other records can refer to
// these, and checkDependencies makes an operation wait while the creation it needs is still
// queued.
bool SyncQueueService::refusalLeavesWaiting(const QString &type)
{
    return type.startsWith(QLatin1String("product_category_")) || type.startsWith(QLatin1String("price_category_")) ||
           type.startsWith(QLatin1String("addon_category_")) || type == QLatin1String("unit_create") ||
           type == QLatin1String("addon_create") || type == QLatin1String("addon_edit");
}

// The text is stored before the throw because classifyFailure leaves a row alone when it sees
// ConflictHandledException.
void SyncQueueService::checkResponseOrThrow(const PendingSyncOperation &op, const BaseResponse &response)
{
    if (response.ok())
        return;
    PendingSyncOperationsDao(m_db).updateStatus(op.id, refusalText(response));
    throw ConflictHandledException();
}

// Returns only when the server accepted the call; every other answer leaves by exception. The
// tests run from the most passing cause to the most final: no answer, a login or server error, a
// refusal that may wait, then a refusal that closes the row. A response without any HTTP status is
// treated as a refusal.
void SyncQueueService::accept(const PendingSyncOperation &op, const BaseResponse &response)
{
    if (response.ok())
        return;
    if (response.httpStatus && *response.httpStatus == 0) {
        // No answer (a dropped connection, a time-out): no refusal. The change waits as it was, its retries not
        // counted, however long the link stays down.
        PendingSyncOperationsDao(m_db).noteWaiting(op.id, response.message.value_or(QStringLiteral("No answer from the server")));
        throw KeptWaiting();
    }
    // These say nothing about the change itself, so they count as a retry and are not stored as a
    // refusal.
    if (const auto code = response.httpStatus; code && (*code == 401 || *code == 403 || *code >= 500))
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

// Gives the operation one key that stays the same over all its attempts. A new key goes into the
// run's copy, for later steps of this replay, and into the stored row, so that a replay after a
// restart finds it instead of making another.
QString SyncQueueService::ensureClientKey(const PendingSyncOperation &op, Json &payload)
{
    if (auto key = textField(payload, "_clientKey"); key && !key->isEmpty())
        return *key;
    const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
    payload["_clientKey"] = json::ss(key);
    patchPayload(op.id, [&](Json &stored) { stored["_clientKey"] = json::ss(key); });
    return key;
}

// Tells whether a step was marked in an earlier attempt. A missing or malformed _tried list means
// no.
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

// Marking a step twice adds it once. A payload that the run parsed earlier does not change, so
// tried() on that copy still answers as it did at the start of the replay.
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

// Reads all server records among which a creation in doubt could be found, or throws; a partial
// list is never returned, since a record missing from it would look as if it had not been created.
// op and sent are references and must stay alive until the task has finished.
QCoro::Task<QList<Json>> SyncQueueService::readWholeList(const PendingSyncOperation &op, createreconcile::Kind kind,
                                                         const Json &sent, QString storeId, std::optional<qint64> productId)
{
    using createreconcile::Kind;
    QString path;
    QVariantMap query{{QStringLiteral("storeId"), storeId}};
    int pageSize = 500;
    switch (kind) {
    case Kind::Category:
        path = ApiRoutes::productCategory;
        query.insert(QStringLiteral("selectedMenu"), QStringLiteral("0"));
        break;
    case Kind::Unit:
        path = ApiRoutes::storeUnits;
        break;
    case Kind::Product:
        path = ApiRoutes::createProduct;
        pageSize = 100;
        // The search is narrowed to the product's name, so the pages hold possible matches and not
        // the whole catalogue.
        query.insert(QStringLiteral("keyword"), textField(sent, "name").value_or(QString()).trimmed());
        break;
    case Kind::Variant:
        if (!productId || *productId < 1)
            co_return {}; // its product is not on the server: neither is the variant
        path = ApiRoutes::getProductById + QLatin1Char('/') + QString::number(*productId);
        // The product's own address already says what is wanted, so the store id is not sent with
        // it.
        query.clear();
        break;
    case Kind::PriceCategory:
        path = ApiRoutes::getAllPriceCategories;
        break;
    case Kind::AddonCategory:
        if (!m_addOns)
            throw PassingFailure("addon_category_create: no add-on service to look the record up");
        break;
    case Kind::Addon:
        if (!m_addOns)
            throw PassingFailure("addon_create: no add-on service to look the record up");
        break;
    case Kind::Batch:
    case Kind::Serial:
        if (!productId || *productId < 1)
            co_return {}; // its product is not on the server: neither is the record
        path = kind == Kind::Batch ? ApiRoutes::batchesByProduct : ApiRoutes::serialNumbersByProduct;
        query.insert(QStringLiteral("productId"), *productId);
        if (kind == Kind::Batch)
            query.insert(QStringLiteral("includeEmpty"), QStringLiteral("true")); // sold out since, still the one made
        break;
    case Kind::Expense: {
        // The expenses of the day it was added on, the newest first.
        const QString day = textField(sent, "expenseAddedOn").value_or(QString()).left(10);
        path = ApiRoutes::expense + QStringLiteral("/getExpenseDateWise");
        pageSize = 100;
        query.insert(QStringLiteral("startDate"), day);
        query.insert(QStringLiteral("endDate"), day);
        query.insert(QStringLiteral("sortingId"), QStringLiteral("1"));
        break;
    }
    }
    // Every page of the list; a page that cannot be read leaves the creation in doubt, tried again. An
    // expense waits for the link however long: a look-up the server did not answer counts no failure.
    auto couldNotCheck = [&](const QString &why) {
        const QString text = op.type + QStringLiteral(": ") + createreconcile::couldNotCheckText(why);
        PendingSyncOperationsDao(m_db).noteWaiting(op.id, text);
        return PassingFailure(text.toStdString());
    };
    createreconcile::PageReader reader(kind);
    const bool paged = createreconcile::pagingOf(kind) != createreconcile::Paging::Whole;
    // The loop has no page limit of its own: it ends when the reader reports Done or when
    // something throws.
    for (int page = 1;; ++page) {
        if (paged) {
            query.insert(QStringLiteral("page"), page);
            query.insert(QStringLiteral("pageSize"), pageSize);
        }
        Json answer;
        std::optional<QString> error;
        bool unanswered = false;
        try {
            if (kind == Kind::Addon || kind == Kind::AddonCategory) { // the add-ons' own reads
                BaseResponse r;
                if (kind == Kind::Addon)
                    r = co_await m_addOns->getAllAddOns(storeId);
                else
                    r = co_await m_addOns->getAllAddOnCategories(storeId);
                // A status that is unset counts as a failed read, the same as false.
                if (r.status != true)
                    error = r.message.value_or(QStringLiteral("the list could not be read"));
                // Wrapped in the status and data shape of a server answer, so the reader below
                // handles add-ons like the other kinds.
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
            unanswered = isNetworkError(e.failure());
            error = QStringLiteral("page %1: %2").arg(page).arg(QString::fromUtf8(e.what()));
        } catch (const std::exception &e) {
            error = QStringLiteral("page %1: %2").arg(page).arg(QString::fromUtf8(e.what()));
        }
        // KeptWaiting counts no retry, so an expense is not closed for having been offline too
        // long. An error the server did answer with takes the counted way below.
        if (error && unanswered && kind == Kind::Expense) {
            PendingSyncOperationsDao(m_db).noteWaiting(op.id, op.type + QStringLiteral(": ") +
                                                                  createreconcile::couldNotCheckText(*error));
            throw KeptWaiting();
        }
        if (error)
            throw couldNotCheck(*error);
        const auto step = reader.take(page, answer);
        if (step == createreconcile::PageReader::Step::Failed)
            throw couldNotCheck(reader.problem());
        if (step == createreconcile::PageReader::Step::Done)
            break;
    }
    co_return reader.records();
}

// Looks for the record that an earlier, unanswered attempt may have made. An empty result means
// that none was found and the creation can be sent; a record means that it exists and its id can
// be taken over. When the candidates do not settle it, the row is closed for the cashier to
// decide.
QCoro::Task<std::optional<Json>> SyncQueueService::findCreated(const PendingSyncOperation &op,
                                                               createreconcile::Kind kind, const Json &sent,
                                                               QString storeId, std::optional<qint64> productId)
{
    using createreconcile::Kind;
    // The presence of the key in the payload text is enough; its value is not read.
    if (op.payloadJson && op.payloadJson->contains(QLatin1String("\"_sendAgain\"")))
        co_return std::nullopt;
    if ((kind == Kind::Variant || kind == Kind::Batch || kind == Kind::Serial) && (!productId || *productId < 1))
        co_return std::nullopt; // its product is not on the server: neither is the record
    const char *table = nullptr; // the store file's table whose server ids belong to other records
    switch (kind) {
    case Kind::Category:
        table = "product_categories";
        break;
    case Kind::Product:
        table = "products";
        break;
    case Kind::Variant:
        table = "product_variants";
        break;
    case Kind::Addon:
        table = "addons";
        break;
    case Kind::Batch:
        table = "batches";
        break;
    case Kind::Serial:
        table = "serial_numbers";
        break;
    case Kind::Unit:          // the store file's built-in units share ids with the server's: names decide
    case Kind::PriceCategory: // the push's master-data pull stores the server's price categories first
    case Kind::AddonCategory: // pulled by the push's master-data pull as well
    case Kind::Expense:       // not kept in the store file: the ids listed before the first send are left out
        break;
    }
    const QList<Json> records = co_await readWholeList(op, kind, sent, storeId, productId);
    // A table name cannot be bound as a parameter, so it is put into the text from the fixed names
    // above; the id is bound.
    const QString sql = table ? QStringLiteral("SELECT 1 FROM %1 WHERE server_id = ? LIMIT 1").arg(QLatin1String(table))
                              : QString();
    // For an expense, the ids stored under _known stand in for the table look-up: an expense that
    // was already listed before the first send cannot be the one that send made.
    QSet<qint64> listedBefore;
    if (op.payloadJson && kind == Kind::Expense)
        if (const Json p = json::parse(*op.payloadJson); p.is_object() && p.contains("_known") && p["_known"].is_array())
            for (const Json &id : p["_known"])
                if (const auto n = asInt(&id))
                    listedBefore.insert(*n);
    // Tells whether a listed record already belongs to something else. For a product with server
    // id 57 the answer is yes when the products table has a row with server_id 57. Kinds without a
    // table always answer no.
    auto knownElsewhere = [&](const Json &id) {
        const auto n = asInt(&id);
        if (kind == Kind::Expense)
            return n && listedBefore.contains(*n);
        return !sql.isEmpty() && n && !dao::select(m_db, sql, {*n}).empty();
    };
    const createreconcile::Result found =
        createreconcile::find(kind, sent, records, knownElsewhere);
    qDebug().noquote() << QStringLiteral("[Sync] %1 #%2 in doubt: %3 candidate(s) on the server")
                              .arg(op.type)
                              .arg(op.id)
                              .arg(found.candidates);
    // Stored before the throw, as classifyFailure adds nothing for this exception. The cashier can
    // answer with sendAgain, which skips this look-up next time.
    if (found.match == createreconcile::Match::Undecided) {
        PendingSyncOperationsDao(m_db).updateStatus(op.id, createreconcile::undecidedText());
        throw ConflictHandledException();
    }
    if (found.match == createreconcile::Match::NotFound)
        co_return std::nullopt;
    co_return found.record;
}

// Tells whether the server has any stock movement for the product, or for the one variant when
// given. One row is enough for that, hence the page size of 1. A failed or unreadable answer
// throws and never counts as "no entry", which could lead to the opening stock being entered
// twice.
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
    // The rows may sit directly in data or one level deeper: {"data":[...]} and
    // {"data":{"data":[...]}} are both read.
    const Json *rows = data.is_object() && data.contains("data") ? &data["data"] : &data;
    if (!rows->is_array())
        throw PassingFailure("the look-up of an opening stock could not be read");
    co_return !rows->empty();
}

// Works on a copy because p is read-only here; a new key therefore reaches the stored row but not
// p.
QString SyncQueueService::requestKey(const PendingSyncOperation &op, const Json &p)
{
    Json copy = p;
    return ensureClientKey(op, copy);
}

// Reads, changes and writes the stored payload in one transaction, so no other write falls
// between. A row that is gone is skipped silently, and a payload that is missing or not an object
// starts as an empty object. The patch must change only its own keys, as the whole text is written
// back.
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
    // The sort puts a pending row ahead of a failed one, so the first row is the answer even when
    // several carry the id.
    if (rows.empty())
        return std::nullopt;
    return rows.front().toText(QStringLiteral("status"));
}

// The id mapping's kind of a creation whose whole work ends with its learnt id (a product creation
// goes on with its variants and stock after it).
const char *learntKindOf(const QString &type)
{
    // The right-hand names must equal the kinds checkDependencies uses for the persisted mapping;
    // with another spelling a learnt id would not be found and the creation would be sent again.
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


// Makes sure that every temporary id the operation uses has a server id before it is replayed. It
// gathers the negative ids, fills the run's maps with those learnt earlier, and then gives one of
// three results: nothing when the replay can go on, Wait when a creation is still queued, or a
// Blocked row and an exception when nothing will create the record.
std::optional<SyncQueueService::Outcome> SyncQueueService::checkDependencies(const PendingSyncOperation &op,
                                                                            const Json &p, SyncIdMaps &maps)
{
    struct Ref
    {
        qint64 id;
        SyncIdMap *map;
        const char *kind; // of the persisted id mapping
        // True for the operation's own record, as opposed to one it merely refers to; a delete
        // treats the two differently.
        bool own = false;
    };
    QList<Ref> refs;
    auto refIn = [&](const Json &obj, const char *key, SyncIdMap &map, const char *kind) {
        // Only negative ids are temporary. A positive one is a server id already and needs no
        // check.
        if (auto v = intField(obj, key); v && *v < 0)
            refs.append({*v, &map, kind});
    };
    auto addonRefs = [&](const Json &obj) {
        const Json *list = field(obj, "addons");
        if (!list || !list->is_array())
            return;
        for (const Json &a : *list) {
            // addonId is preferred over id when an entry has both, as in
            // normalizeAndResolveAddons.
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
    // A product creation does not depend on a productId. If it held the creation's own temporary
    // id, creationStatus would find this very row and the operation would wait for itself.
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
        // Longer prefixes come first here as well, or a change to an add-on category would be
        // looked up among the add-ons. Types that match none of them are taken as product
        // operations.
        const Own own = type.startsWith(QLatin1String("product_category_")) ? Own{&maps.category, "category"}
                        : type.startsWith(QLatin1String("price_category_")) ? Own{&maps.priceCategory, "price_category"}
                        : type.startsWith(QLatin1String("addon_category_")) ? Own{&maps.addonCategory, "addon_category"}
                        : type.startsWith(QLatin1String("addon_"))          ? Own{&maps.addon, "addon"}
                        : type.startsWith(QLatin1String("variant_"))        ? Own{&maps.variant, "variant"}
                        : type.startsWith(QLatin1String("unit_"))           ? Own{&maps.unit, "unit"}
                                                                            : Own{&maps.product, "product"};
        std::optional<qint64> id;
        // A negative localEntityId wins over the payload; the payload is used when that is unset
        // or already a server id.
        if (op.localEntityId && *op.localEntityId < 0)
            id = op.localEntityId;
        else if (auto v = intField(p, type.startsWith(QLatin1String("product_change")) ? "productId" : "id"); v && *v < 0)
            id = v;
        if (id)
            refs.append({*id, own.map, own.kind, true});
    }
    bool wait = false;
    for (const Ref &r : refs) {
        // Learnt earlier in this run, or loaded by the lines below for a previous reference.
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
            // The loop goes on, so that a hopeless reference still blocks the row. With -3 pending
            // and -8 created by no row, the operation is Blocked because of -8 instead of waiting
            // for -3 first.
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

// Replays one row and removes it when its work is done. operation and storeId are taken by value,
// so they live in the coroutine across its suspensions; maps is a reference to the run's own and
// stays valid because processQueue awaits this task.
QCoro::Task<> SyncQueueService::processOperation(PendingSyncOperation operation, QString storeId, SyncIdMaps &maps)
{
    Json p = Json::object();
    if (operation.payloadJson) {
        p = json::parse(*operation.payloadJson);
        // classifyFailure counts this as a retry, so a row with such a payload is closed once the
        // limit is reached.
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
    // The row stays in the queue with no retry counted. processQueue finds it still there and
    // holds back later changes of the same record.
    if (checkDependencies(operation, p, maps) == Outcome::Wait)
        co_return;
    // Done removes the row, Left becomes a counted retry through PassingFailure, and any other
    // outcome leaves the row for a later run without counting.
    const Outcome outcome = co_await replay(operation, p, storeId, maps);
    if (outcome == Outcome::Done)
        PendingSyncOperationsDao(m_db).deleteById(operation.id);
    else if (outcome == Outcome::Left)
        throw PassingFailure(("not accepted: " + operation.type).toStdString());
}

// Replaces the local images of a product, found by its server id, with the given list. Order is
// taken from the position, starting at 0. An entry may be a plain address or an object, where
// image is preferred over imageUrl.
void SyncQueueService::replaceGallery(qint64 productServerId, const Json &gallery)
{
    // An empty or missing gallery leaves the stored images as they are, so this method cannot be
    // used to clear them.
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
        // The row refers to the local id, not to the server id that was passed in.
        c.set("product_id", local->id).set("image_url", address).set("display_order", order++);
        images.push_back(std::move(c));
    }
    ImageDao(m_db).replaceImagesForProduct(local->id, images);
}
