/*
 * Answers batch and serial number requests by combining the server's API with the local tables
 * behind m_service. Reads ask the server and turn to the local table when the call or the parsing
 * throws. Creates write the local row first, send it through createOnce, and let settleLocalCreate
 * decide whether the row is marked, removed or kept, with the pending-operations queue for what
 * was not sent. Deleting a batch and changing a serial number look up the local row first, because
 * it tells which id the server knows. Methods use m_service after an await, so the repository must
 * outlive the tasks it returns.
 */
#include "stock/SerialBatchRepository.h"

#include "catalog/Batch.h"
#include "core/Registry.h"
#include "db/CreateOnce.h"
#include "db/DatabaseService.h"
#include "db/daos/PendingSyncOperationsDao.h"
#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/HttpTypes.h"
#include "net/NetworkErrors.h"
#include "net/RequestConduct.h"
#include "net/SessionManager.h"
#include "stock/SerialBatchService.h"

#include <QDebug>
#include <QVariantMap>

namespace {

using requestconduct::bodyMessage;

// Without a data argument the payload is JSON null, not an empty object. The HTTP status is left
// alone, so a caller that has one sets it on the returned response.
BaseResponse result(bool status, const QString &message, Json data = nullptr)
{
    BaseResponse r;
    r.status = status;
    r.message = message;
    r.data = std::move(data);
    return r;
}

// A creation the server could not be reached for: queued for the push, which sends it and records
// the server's id on the local row ("localId").
void queueCreation(const char *type, const char *entity, Json body, qint64 localId)
{
    // The body arrives by value, so "localId" is added to the queued copy only and the request the
    // caller built stays as it was. The same id also goes in the local_entity_id column.
    body["localId"] = localId;
    dao::Columns cols;
    cols.set("type", QString::fromLatin1(type))
        .set("entity_type", QString::fromLatin1(entity))
        .set("local_entity_id", localId)
        .set("payload_json", json::dumpText(body));
    PendingSyncOperationsDao(DatabaseService::database()).enqueue(cols);
}

// Only a boolean true counts. A body that is not an object, a missing "status", the number 1 and
// the text "true" are all taken as failure.
bool succeeded(const Json &body)
{
    if (!body.is_object())
        return false;
    auto it = body.find("status");
    return it != body.end() && it->is_boolean() && it->get<bool>();
}

// The reply body's "message" when a reply came with one, else the transport's description.
QString failureText(const HttpError &e)
{
    const RequestFailure &f = e.failure();
    if (f.hasResponse && f.bodyForm == RequestFailure::BodyForm::Json)
        if (auto m = bodyMessage(f.jsonBody))
            return *m;
    return f.description;
}

QString orUnknown(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("Unknown error") : text;
}

// Separates absent from wrong: a missing or null key gives nullopt, any other non-integer throws.
// So 5 is read as 5, while "5" and 5.0 throw.
std::optional<qint64> optIntStrict(const Json &obj, const char *key)
{
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null())
        return std::nullopt;
    if (!it->is_number_integer())
        throw JsonTypeError((QStringLiteral("%1 is not an integer").arg(QLatin1String(key))).toStdString());
    return it->get<qint64>();
}

// Same rule as optIntStrict, for text. An empty string is a present value and comes back as such,
// so a value_or default at the caller does not replace it.
std::optional<QString> optTextStrict(const Json &obj, const char *key)
{
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        throw JsonTypeError((QStringLiteral("%1 is not text").arg(QLatin1String(key))).toStdString());
    return json::qs(it->get<std::string>());
}

// Takes a JSON number or a number written as text: 12.5 and " 12.50 " both give 12.5. Text that
// does not parse as a whole, such as "" or "12,50", throws; missing or null gives nullopt.
std::optional<double> numberFromText(const Json &obj, const char *key)
{
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null())
        return std::nullopt;
    bool ok = false;
    const double v = json::textForm(*it).trimmed().toDouble(&ok);
    if (!ok || (!it->is_number() && !it->is_string()))
        throw JsonTypeError((QStringLiteral("%1 is not a number").arg(QLatin1String(key))).toStdString());
    return v;
}

// Lenient where the readers above are strict: a value that is not text, or that neither ISO format
// can parse, counts as no date and does not fail the whole record.
std::optional<QDateTime> dateOf(const Json &obj, const char *key)
{
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_string())
        return std::nullopt;
    QDateTime d = QDateTime::fromString(json::qs(it->get<std::string>()), Qt::ISODateWithMs);
    if (!d.isValid())
        d = QDateTime::fromString(json::qs(it->get<std::string>()), Qt::ISODate);
    return d.isValid() ? std::optional<QDateTime>(d) : std::nullopt;
}

// Reads the id of an embedded object: for the key "batch", {"batch": {"id": 7}} gives 7. No
// embedded object gives nullopt, but an id inside it that is not an integer still throws.
std::optional<qint64> nestedId(const Json &obj, const char *key)
{
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_object())
        return std::nullopt;
    return optIntStrict(*it, "id");
}

// A missing or null "data" means an empty list. Any other value that is not an array throws, so a
// malformed reply is not mistaken for a product with no entries.
Json listOf(const Json &body)
{
    auto it = body.find("data");
    if (it == body.end() || it->is_null())
        return Json::array();
    if (!it->is_array())
        throw JsonTypeError("data is not a list");
    return *it;
}

Json batchJson(const Batch &b)
{
    Json j = b.toJson();
    // Set on top of what toJson writes. Server and local batches both pass through here, so
    // callers find this key whichever source answered.
    j["availableQuantity"] = b.availableQty;
    return j;
}

QVariantMap productQuery(qint64 productId, const QString &store)
{
    QVariantMap q;
    q.insert(QStringLiteral("productId"), productId);
    q.insert(QStringLiteral("storeId"), store);
    return q;
}


// A screen's create of its local row, sent exactly once (db/CreateOnce): a lost or unreadable reply is looked
// up in the product's list before anything is sent again. Made or found: the server's record (its id on the
// local row); refused, or not made (the look-up found nothing on the server): the row is taken back, with the
// server's words when it gave some; not sent (the send never left, or the list could not be read first): for
// the queue; unchecked: the doubt is kept and nothing is sent, the local row stays.
struct LocalCreate
{
    // The default matters: createOnce leaves it untouched when sending throws or nothing was sent,
    // and both cases must reach the queue.
    enum class Then { Synced, Refused, Queue, InDoubt } then = Then::Queue;
    // Set only for Synced, and empty even then when the server's record has no integer id.
    std::optional<qint64> serverId;
    QString text;
};

// Sends the body through createonce::send and reduces its outcomes to the four that
// settleLocalCreate handles. The strings and the body are taken by value, so they live in the
// coroutine across the await; op stays a bare pointer and must outlive the task, as the string
// literals passed here do.
QCoro::Task<LocalCreate> createOnce(const char *op, QString path, Json body, QString failText)
{
    std::function<QCoro::Task<BaseResponse>()> post = [body, path, failText]() -> QCoro::Task<BaseResponse> {
        try {
            const Json reply = (co_await BaseService().postData(body, path, true)).body();
            co_return result(succeeded(reply), bodyMessage(reply).value_or(failText),
                             reply.is_object() ? reply.value("data", Json()) : Json());
        } catch (const HttpError &e) {
            // Without a response nobody knows whether the server made the record, so the error
            // goes on to createonce::send. With a response it is a real answer: a 422, for
            // example, becomes status false with httpStatus 422 and the server's message.
            if (!e.failure().hasResponse)
                throw;
            BaseResponse r = result(false, orUnknown(failureText(e)));
            r.httpStatus = e.statusCode();
            co_return r;
        }
    };
    LocalCreate out;
    createonce::Result once;
    try {
        once = co_await createonce::send(op, body, std::move(post));
    } catch (const std::exception &e) {
        // The outcome stays at Queue, and the exception's text becomes the reason shown to the
        // user.
        out.text = QString::fromUtf8(e.what());
        co_return out;
    }
    switch (once.outcome) {
    case createonce::Outcome::Made:
    case createonce::Outcome::Found: {
        out.then = LocalCreate::Then::Synced;
        // The default in value() makes a record without an "id" give null here instead of
        // throwing.
        const Json id = once.record.is_object() ? once.record.value("id", Json()) : Json();
        // The create still counts as synced when the id is not an integer; the server id is then
        // simply left empty.
        if (id.is_number_integer())
            out.serverId = id.get<qint64>();
        out.text = createonce::windowText(op, once, "");
        break;
    }
    case createonce::Outcome::Refused:
        out.then = LocalCreate::Then::Refused;
        out.text = once.answer.message.value_or(failText);
        break;
    // Handled like a refusal, so the local row is removed, but the text comes from windowText
    // because there may be no server message to show.
    case createonce::Outcome::NotMade:
        out.then = LocalCreate::Then::Refused;
        out.text = createonce::windowText(op, once, "");
        break;
    case createonce::Outcome::Unchecked:
        out.then = LocalCreate::Then::InDoubt;
        out.text = createonce::windowText(op, once, "");
        break;
    // The outcome is left at its default, Queue; only the reason is filled in.
    case createonce::Outcome::NotSent:
        out.text = createonce::windowText(op, once, "");
        break;
    }
    co_return out;
}

// What a screen's create leaves of its local row once sent: the server's id on it (Synced), the row taken back
// (Refused) or kept in doubt; nothing where the create goes to the queue. The texts name the record.
struct LocalCreateTexts
{
    QString synced, notRolledBack, inDoubt;
};

// Applies the outcome to the local row and returns the response to hand to the caller. An empty
// result is returned for Queue and tells the caller to enqueue the create itself. The two
// callbacks are run before this function returns and are not stored, so they can refer to the
// caller's state.
std::optional<BaseResponse> settleLocalCreate(const LocalCreate &sent, qint64 localId, const Json &pending,
                                              const LocalCreateTexts &texts,
                                              const std::function<void(qint64, qint64)> &markSynced,
                                              const std::function<void(qint64)> &takeBack)
{
    switch (sent.then) {
    case LocalCreate::Then::Synced: {
        // For local row 12 and server id 340 this calls markSynced(12, 340) and returns
        // {"localId": 12, "serverId": 340}. Without a server id "serverId" is null and markSynced
        // is not called.
        Json data = Json::object();
        data["localId"] = localId;
        data["serverId"] = sent.serverId ? Json(*sent.serverId) : Json();
        if (sent.serverId)
            markSynced(localId, *sent.serverId);
        return result(true, texts.synced, data);
    }
    case LocalCreate::Then::Refused:
        // A refusal, or nothing on the server, takes the local row back.
        try {
            // A failed removal is only logged, so the caller still gets the refusal and its text.
            takeBack(localId);
        } catch (const std::exception &e) {
            qWarning().noquote() << texts.notRolledBack + QString::fromUtf8(e.what());
        }
        return result(false, sent.text);
    case LocalCreate::Then::InDoubt:
        // The server may hold it: the local row stays, nothing is queued (the doubt is looked up first).
        qWarning().noquote() << texts.inDoubt + sent.text;
        // The status is true because the row is kept locally. The text tells of the doubt, and the
        // pending payload lets the caller see that the row is not confirmed.
        return result(true, sent.text, pending);
    case LocalCreate::Then::Queue:
        break;
    }
    return std::nullopt;
}

} // namespace

// Reads the selected store from the registered session, or from a temporary SessionManager when
// none is registered. An empty id and an exception both come back as nullopt, which callers turn
// into "Store ID not found" before they write or send anything.
std::optional<QString> SerialBatchRepository::storeId()
{
    try {
        std::optional<QString> id;
        if (auto *session = Registry::instance().tryFind<SessionManager>())
            id = session->getSelectedStoreId();
        else
            id = SessionManager().getSelectedStoreId();
        if (id && !id->isEmpty())
            return id;
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Failed to get store ID: " + QString::fromUtf8(e.what());
    }
    return std::nullopt;
}

// Builds a row from the server's JSON. The server's ids fill both the plain and the server fields:
// a productId of 31 is stored in productId and in serverProductId. Ids, texts and prices of the
// wrong type throw, while unreadable dates are left empty.
SerialNumberRow SerialBatchRepository::serialNumberFromJson(const Json &json)
{
    json::requireObject(json, "serial number");
    SerialNumberRow r;
    // A record without an id gets 0 in both id fields instead of being rejected.
    r.id = optIntStrict(json, "id").value_or(0);
    r.serverId = r.id;
    r.serialNumber = optTextStrict(json, "serialNumber").value_or(QString());
    r.serverProductId = optIntStrict(json, "productId");
    r.productId = r.serverProductId.value_or(0);
    r.variantId = optIntStrict(json, "variantId");
    r.serverVariantId = r.variantId;
    r.batchId = optIntStrict(json, "batchId");
    // The flat "batchId" wins; the embedded "batch" object is consulted only when the flat key is
    // missing or null. The customer id further down follows the same order.
    if (!r.batchId)
        r.batchId = nestedId(json, "batch");
    r.serverBatchId = r.batchId;
    r.storeId = optTextStrict(json, "storeId").value_or(QString());
    // The default covers a missing or null status only; an empty text from the server is kept.
    r.status = optTextStrict(json, "status").value_or(QStringLiteral("AVAILABLE"));
    r.imei = optTextStrict(json, "imei");
    r.macAddress = optTextStrict(json, "macAddress");
    r.metadata = optTextStrict(json, "metadata");
    r.manufacturingDate = dateOf(json, "manufacturingDate");
    r.purchaseDate = dateOf(json, "purchaseDate");
    r.soldDate = dateOf(json, "soldDate");
    r.warrantyStartDate = dateOf(json, "warrantyStartDate");
    r.warrantyEndDate = dateOf(json, "warrantyEndDate");
    r.createdAt = dateOf(json, "createdAt");
    r.updatedAt = dateOf(json, "updatedAt");
    r.deletedAt = dateOf(json, "deletedAt");
    r.lastSyncedAt = dateOf(json, "lastSyncedAt");
    r.purchaseId = optIntStrict(json, "purchaseId");
    r.serverPurchaseId = r.purchaseId;
    r.purchasePrice = numberFromText(json, "purchasePrice");
    r.orderId = optIntStrict(json, "orderId");
    r.serverOrderId = r.orderId;
    r.orderProductId = optIntStrict(json, "orderProductId");
    r.serverOrderProductId = r.orderProductId;
    // A missing sold price becomes 0.0, whereas a missing purchase price stays empty, so code that
    // reads the row can tell an unknown purchase price from zero but not an unknown sold price.
    r.soldPrice = numberFromText(json, "soldPrice").value_or(0.0);
    r.customerId = optIntStrict(json, "customerId");
    if (!r.customerId)
        r.customerId = nestedId(json, "customer");
    r.serverCustomerId = r.customerId;
    r.warrantyPeriodMonths = optIntStrict(json, "warrantyPeriodMonths");
    r.syncStatus = optTextStrict(json, "syncStatus").value_or(QStringLiteral("synced"));
    // The moment of parsing, not a server value. The clock is read once, so both local timestamps
    // are equal.
    r.localCreatedAt = QDateTime::currentDateTime();
    r.localUpdatedAt = r.localCreatedAt;
    return r;
}

// Each batch is parsed and written out again through batchJson, so the server's list and the local
// one have the same form. The message tells the caller which source was used.
QCoro::Task<BaseResponse> SerialBatchRepository::getBatchesForProduct(qint64 productId)
{
    const auto store = storeId();
    if (!store)
        co_return result(false, QStringLiteral("Store ID not found"));
    try {
        const QVariantMap query = productQuery(productId, *store);
        const HttpResponse reply = co_await BaseService().getData(ApiRoutes::batchesByProduct, true, query);
        const Json body = reply.body();
        // A reply whose status is not true is an answer, so it is passed on as a failure and the
        // local table is not read in its place.
        if (!succeeded(body))
            co_return result(false, bodyMessage(body).value_or(QStringLiteral("Failed to get batches")));
        Json list = Json::array();
        for (const Json &item : listOf(body))
            list.push_back(batchJson(Batch::fromJson(item)));
        co_return result(true, QStringLiteral("Batches retrieved successfully"), list);
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ Batches from the server failed, reading the local table: " +
                                    QString::fromUtf8(e.what());
    }
    // Reached only after an exception, since both outcomes of a reply have returned above. That
    // includes a server list in which one item failed to parse: the partly built list is dropped
    // and the local one is returned whole.
    try {
        Json list = Json::array();
        for (const Batch &b : m_service.getBatchesForProduct(productId))
            list.push_back(batchJson(b));
        co_return result(true, QStringLiteral("Batches retrieved from local cache"), list);
    } catch (const std::exception &e) {
        co_return result(false, QStringLiteral("Failed to get batches: ") + QString::fromUtf8(e.what()));
    }
}

// Follows the same steps as getBatchesForProduct: a false status from the server is returned as a
// failure, and only an exception leads to the local table.
QCoro::Task<BaseResponse> SerialBatchRepository::getSerialNumbersForProduct(qint64 productId)
{
    const auto store = storeId();
    if (!store)
        co_return result(false, QStringLiteral("Store ID not found"));
    try {
        const QVariantMap query = productQuery(productId, *store);
        const HttpResponse reply = co_await BaseService().getData(ApiRoutes::serialNumbersByProduct, true, query);
        const Json body = reply.body();
        if (!succeeded(body))
            co_return result(false, bodyMessage(body).value_or(QStringLiteral("Failed to get serial numbers")));
        Json list = Json::array();
        // Parsing to a row and back gives server entries the same form and defaults as local ones.
        // An item that throws gives up the server's list as a whole, not just that entry.
        for (const Json &item : listOf(body))
            list.push_back(serialNumberFromJson(item).toJson());
        co_return result(true, QStringLiteral("Serial numbers retrieved successfully"), list);
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ Serial numbers from the server failed, reading the local table: " +
                                    QString::fromUtf8(e.what());
    }
    try {
        Json list = Json::array();
        for (const SerialNumberRow &r : m_service.getSerialNumbersForProduct(productId))
            list.push_back(r.toJson());
        co_return result(true, QStringLiteral("Serial numbers retrieved from local cache"), list);
    } catch (const std::exception &e) {
        co_return result(false, QStringLiteral("Failed to get serial numbers: ") + QString::fromUtf8(e.what()));
    }
}

// Writes the local row, sends the create, then settles the row by the outcome. The local write
// comes first because its id is needed to mark the row synced, take it back or link it to a queued
// create. The optional dates are put in the request only when given.
QCoro::Task<BaseResponse> SerialBatchRepository::addBatch(QString batchNumber, qint64 productId, double initialQuantity,
                                                          double purchasePrice, std::optional<QDateTime> expiryDate,
                                                          std::optional<QDateTime> manufacturingDate)
{
    const auto store = storeId();
    if (!store)
        co_return result(false, QStringLiteral("Store ID not found"));
    qint64 localId = 0;
    try {
        // A failure here ends the call before anything is sent, so the server is not asked for a
        // batch that has no local row.
        localId =
            m_service.addBatch(batchNumber, productId, initialQuantity, purchasePrice, expiryDate, manufacturingDate);
    } catch (const std::exception &e) {
        co_return result(false, QStringLiteral("Failed to add batch: ") + QString::fromUtf8(e.what()));
    }
    // The payload for answers where the server has not confirmed the batch: in doubt, or queued
    // for later.
    Json pending = Json::object();
    pending["localId"] = localId;
    pending["syncStatus"] = "pending";
    Json body = Json::object();
    body["batchNumber"] = json::ss(batchNumber);
    body["productId"] = productId;
    body["storeId"] = json::ss(*store);
    body["initialQuantity"] = initialQuantity;
    if (manufacturingDate)
        body["manufacturingDate"] = json::ss(manufacturingDate->toString(Qt::ISODateWithMs));
    if (expiryDate)
        body["expiryDate"] = json::ss(expiryDate->toString(Qt::ISODateWithMs));
    body["purchasePrice"] = purchasePrice;
    const LocalCreate sent = co_await createOnce("createBatch", ApiRoutes::createBatch, body, QStringLiteral("Failed to add batch"));
    // An empty result means Queue, and only then does control go on to the enqueue below. Removing
    // this early return would queue a batch that is already synced, refused or in doubt.
    if (auto settled = settleLocalCreate(
            sent, localId, pending,
            {QStringLiteral("Batch added and synced successfully"), QStringLiteral("❌ Refused batch not rolled back: "),
             QStringLiteral("⚠️ Batch kept locally, in doubt: ")},
            [this](qint64 local, qint64 server) { m_service.markBatchSynced(local, server); },
            [this](qint64 local) { m_service.deleteBatch(local); }))
        co_return *settled;
    // The queued payload is the same body that was just tried, plus the local id, so a later push
    // can tie the server's record to this row.
    try {
        queueCreation("batch_create", "batch", body, localId);
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Batch not queued: " + QString::fromUtf8(e.what());
    }
    qWarning().noquote() << "⚠️ Batch kept locally and queued, not on the server: " + sent.text;
    // The status is true although the server has nothing yet, because the local row was saved. The
    // reason for the failed send is in the text, and "syncStatus" is "pending".
    co_return result(true, QStringLiteral("Batch saved locally. Server sync failed: ") + sent.text, pending);
}

// Accepts a local id or one that has no local row. A row known only locally is deleted here
// without a request; otherwise the server is asked first, and the local row goes only after its
// agreement.
QCoro::Task<BaseResponse> SerialBatchRepository::deleteBatch(qint64 batchId)
{
    try {
        const auto ref = m_service.findBatch(batchId);
        // A row the server never acknowledged has nothing to delete there.
        if (ref && ref->localOnly()) {
            if (!m_service.deleteBatch(ref->localId))
                co_return result(false, QStringLiteral("Failed to delete batch locally"));
            co_return result(true, QStringLiteral("Batch deleted successfully"));
        }
        // The server decides first; the local row goes only after it agreed, so a refused or unsent
        // delete leaves the batch where it was.
        const qint64 serverId = ref ? ref->serverId : batchId;
        try {
            // For a local row 12 with server id 340 the path ends in /340. When no local row is
            // found the given id is taken as the server's own and sent unchanged.
            const QString path = ApiRoutes::deleteBatch + QLatin1Char('/') + QString::number(serverId);
            const Json reply = (co_await BaseService().deleteData(path))
                                   .body();
            if (!succeeded(reply))
                co_return result(false, bodyMessage(reply).value_or(QStringLiteral("Failed to delete batch")));
        } catch (const HttpError &e) {
            // The check only selects the wording. Both branches return before the local delete, so
            // the row stays after any HttpError.
            if (isNetworkError(e.failure()))
                co_return result(false, QStringLiteral("Batch not deleted. Server unreachable: ") + failureText(e));
            co_return result(false, failureText(e));
        }
        // Without a local row there is nothing left to remove, and the server's agreement alone
        // makes the call a success.
        if (ref && !m_service.deleteBatch(ref->localId))
            co_return result(false, QStringLiteral("Failed to delete batch locally"));
        co_return result(true, QStringLiteral("Batch deleted and synced successfully"));
    } catch (const std::exception &e) {
        co_return result(false, QStringLiteral("Failed to delete batch: ") + QString::fromUtf8(e.what()));
    }
}

// Same course as addBatch: local row, exactly-once send, then settling or queueing. The difference
// is in how a failed local write is worded, since a duplicate is something the user can correct.
QCoro::Task<BaseResponse> SerialBatchRepository::addSerialNumber(QString serialNumber, qint64 productId,
                                                                 double purchasePrice, std::optional<QString> imei,
                                                                 std::optional<QString> macAddress)
{
    const auto store = storeId();
    if (!store)
        co_return result(false, QStringLiteral("Store ID not found"));
    qint64 localId = 0;
    try {
        localId = m_service.addSerialNumber(serialNumber, productId, purchasePrice, imei, macAddress);
    } catch (const std::exception &e) {
        // The prefix is cut so the user sees plain text: "Exception: A1 already exists" becomes
        // "A1 already exists" and is returned alone. Any other error gets the "Failed to add
        // serial number: " lead-in. The test depends on the wording of the service's message, so
        // the two must change together.
        QString text = QString::fromUtf8(e.what()).remove(QStringLiteral("Exception: "));
        if (text.contains(QLatin1String("already exists")))
            co_return result(false, text);
        co_return result(false, QStringLiteral("Failed to add serial number: ") + text);
    }
    Json pending = Json::object();
    pending["localId"] = localId;
    pending["syncStatus"] = "pending";
    Json body = Json::object();
    body["serialNumber"] = json::ss(serialNumber);
    body["productId"] = productId;
    body["storeId"] = json::ss(*store);
    // Absent identifiers are left out of the request instead of being sent as null or empty text.
    if (imei)
        body["imei"] = json::ss(*imei);
    if (macAddress)
        body["macAddress"] = json::ss(*macAddress);
    body["purchasePrice"] = purchasePrice;
    qDebug().noquote() << "➕ Serial number request: " + json::dumpText(body);
    const LocalCreate sent = co_await createOnce("addSerialNumber", ApiRoutes::createManualSerialNumber, body,
                                                 QStringLiteral("Failed to add serial number"));
    // As for a batch, only the Queue outcome gives an empty result and continues to the enqueue.
    if (auto settled = settleLocalCreate(
            sent, localId, pending,
            {QStringLiteral("Serial number added and synced successfully"),
             QStringLiteral("❌ Refused serial number not rolled back: "),
             QStringLiteral("⚠️ Serial number kept locally, in doubt: ")},
            [this](qint64 local, qint64 server) { m_service.markSerialNumberSynced(local, server); },
            [this](qint64 local) { m_service.deleteSerialNumber(local); }))
        co_return *settled;
    // The type and entity names given here, "serial_create" and "serial_number", are stored with
    // the operation, so whatever processes the queue must know them.
    try {
        queueCreation("serial_create", "serial_number", body, localId);
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Serial number not queued: " + QString::fromUtf8(e.what());
    }
    co_return result(true, QStringLiteral("Serial number saved locally. Server sync failed: ") + sent.text, pending);
}

// The one path behind delete, link and unlink. It finds the local row, asks the server unless the
// row was never synced, and then changes the row. A server reply decides the result; if the call
// throws, the change is made locally and reported with the reason. batchId is read only for Link.
QCoro::Task<BaseResponse> SerialBatchRepository::serialChange(SerialOp op, qint64 serialId, qint64 batchId)
{
    // Chosen up front because the exits below share them. localText ends in a colon and a space,
    // as the failure text is appended to it.
    QString successText, localText, failText;
    switch (op) {
    case SerialOp::Delete:
        successText = QStringLiteral("Serial number deleted successfully");
        localText = QStringLiteral("Serial number deleted locally. Server sync failed: ");
        failText = QStringLiteral("Failed to delete serial number");
        break;
    case SerialOp::Link:
        successText = QStringLiteral("Serial number linked to batch successfully");
        localText = QStringLiteral("Serial number linked locally. Server sync failed: ");
        failText = QStringLiteral("Failed to link serial to batch");
        break;
    case SerialOp::Unlink:
        successText = QStringLiteral("Serial number unlinked from batch successfully");
        localText = QStringLiteral("Serial number unlinked locally. Server sync failed: ");
        failText = QStringLiteral("Failed to unlink serial from batch");
        break;
    }
    std::optional<SerialBatchService::LocalRef> ref;
    // The lookup comes before any request, so if it throws, neither the server nor the local table
    // has been changed.
    try {
        ref = m_service.findSerialNumber(serialId);
    } catch (const std::exception &e) {
        co_return result(false, failText + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
    // The local change, on the row the id names (none: nothing stored locally, nothing to change).
    auto applyLocal = [&]() {
        // True lets the fallback at the end report success when there is no row to change.
        if (!ref)
            return true;
        // These calls use the local id from the lookup, not serialId, which may be the server's
        // id. The lambda captures by reference, which holds across the awaits because the locals
        // live in the coroutine's frame.
        switch (op) {
        case SerialOp::Delete:
            return m_service.deleteSerialNumber(ref->localId);
        case SerialOp::Link:
            return m_service.linkSerialToBatch(ref->localId, batchId);
        case SerialOp::Unlink:
            return m_service.unlinkSerialFromBatch(ref->localId);
        }
        // Reached only with a value outside the three operations, as each case above returns.
        return false;
    };
    QString failure;
    // The server has no record to change, so no request is made. The text becomes the reason in
    // the answer, as a network error would.
    if (ref && ref->localOnly()) {
        failure = QStringLiteral("the serial number was never synced");
    } else {
        try {
            // A known row gives its server id; without one, serialId itself is sent as the
            // server's id.
            const qint64 serverId = ref ? ref->serverId : serialId;
            HttpResponse reply;
            if (op == SerialOp::Delete) {
                const QString path = ApiRoutes::deleteSerialNumber + QLatin1Char('/') + QString::number(serverId);
                reply = co_await BaseService().deleteData(path);
            } else {
                Json body = Json::object();
                // Link and unlink are posts that name the serial number in the body, whereas
                // delete names it in the path. "batchId" is added for a link only.
                body["serialId"] = serverId;
                if (op == SerialOp::Link)
                    body["batchId"] = batchId;
                // Computed before the await: GCC 12 mishandles ?: inside a co_await expression.
                const auto route = op == SerialOp::Link ? ApiRoutes::linkSerialBatch : ApiRoutes::unlinkSerialBatch;
                reply = co_await BaseService().postData(body, route, true);
            }
            const Json body = reply.body();
            // With status true the local row follows the server. With any other reply the server's
            // message is returned and the row is left alone, because it declined the change.
            if (succeeded(body)) {
                applyLocal();
                co_return result(true, successText);
            }
            co_return result(false, bodyMessage(body).value_or(failText));
        } catch (const HttpError &e) {
            // Both handlers only record the reason. Control then leaves the try block and reaches
            // the local change below.
            failure = failureText(e);
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        }
    }
    // Reached when the row was never synced or the call threw. For a link to an unsynced serial
    // number the answer reads "Serial number linked locally. Server sync failed: the serial number
    // was never synced", with status true.
    try {
        if (applyLocal())
            co_return result(true, localText + failure);
        co_return result(false, failText);
    } catch (const std::exception &e) {
        co_return result(false, failText + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<BaseResponse> SerialBatchRepository::deleteSerialNumber(qint64 serialId)
{
    // The 0 only fills the parameter; serialChange does not read the batch id for a delete, nor
    // for an unlink.
    co_return co_await serialChange(SerialOp::Delete, serialId, 0);
}

QCoro::Task<BaseResponse> SerialBatchRepository::linkSerialToBatch(qint64 serialId, qint64 batchId)
{
    co_return co_await serialChange(SerialOp::Link, serialId, batchId);
}

QCoro::Task<BaseResponse> SerialBatchRepository::unlinkSerialFromBatch(qint64 serialId)
{
    co_return co_await serialChange(SerialOp::Unlink, serialId, 0);
}

// Links one serial number after another, each with its own request. A link made only locally
// counts as a success here, because linkSerialToBatch answers true for it.
QCoro::Task<BaseResponse> SerialBatchRepository::linkSerialsToBatch(QList<qint64> serialIds, qint64 batchId)
{
    if (serialIds.isEmpty())
        co_return result(false, QStringLiteral("No serial IDs provided"));
    try {
        for (qint64 id : serialIds) {
            const BaseResponse r = co_await linkSerialToBatch(id, batchId);
            // Stops at the first failure without undoing earlier links: for ids 4, 5 and 6 with 5
            // failing, 4 stays linked, 6 is not tried, and the answer carries the message for 5.
            if (r.status != true)
                co_return result(false, r.message.value_or(QStringLiteral("Failed to link serial ") +
                                                           QString::number(id) + QStringLiteral(" to batch")));
        }
        co_return result(true, QStringLiteral("Serial numbers linked to batch successfully"));
    } catch (const std::exception &e) {
        co_return result(false, QStringLiteral("Failed to link serials to batch: ") + QString::fromUtf8(e.what()));
    }
}

// Asks the server to generate the numbers and returns its list. Unlike addSerialNumber it writes
// no local row and queues nothing, so if the request can't be sent, nothing remains to be sent
// later.
QCoro::Task<BaseResponse> SerialBatchRepository::autoGenerateSerialNumbers(qint64 productId, QString prefix,
                                                                           qint64 count)
{
    const auto store = storeId();
    if (!store)
        co_return result(false, QStringLiteral("Store ID not found"));
    Json body = Json::object();
    body["prefix"] = json::ss(prefix);
    body["count"] = count;
    body["productId"] = productId;
    body["storeId"] = json::ss(*store);
    qDebug().noquote() << "🔄 Bulk serial numbers request: " + json::dumpText(body);
    // The reply as the server gave it: the envelope, or a refusal with its HTTP status (a drop raises).
    std::function<QCoro::Task<BaseResponse>()> post = [body]() -> QCoro::Task<BaseResponse> {
        try {
            const Json reply = (co_await BaseService().postData(body, ApiRoutes::bulkGenerateSerialNumbers, true)).body();
            qDebug().noquote() << "🔄 Bulk serial numbers reply: " + json::dumpText(reply);
            BaseResponse r = result(succeeded(reply),
                                    bodyMessage(reply).value_or(QStringLiteral("Failed to generate serial numbers")),
                                    reply.is_object() ? reply.value("data", Json()) : Json());
            co_return r;
        } catch (const HttpError &e) {
            // A lost connection must stay an exception, so that createonce::send can look the
            // numbers up before sending again. Turned into a failed response, it would pass for a
            // refusal by the server.
            if (!e.failure().hasResponse)
                throw;
            const RequestFailure &f = e.failure();
            qWarning().noquote() << "❌ Bulk serial numbers failed: " + failureText(e);
            // The body of the refusal is kept as data for the caller: parsed when it was JSON,
            // otherwise as plain text.
            BaseResponse r = result(false, QStringLiteral("Failed to generate serial numbers: ") + orUnknown(failureText(e)),
                                    f.bodyForm == RequestFailure::BodyForm::Json ? f.jsonBody : Json(json::ss(f.textBody)));
            r.httpStatus = e.statusCode();
            co_return r;
        }
    };
    createonce::Result once;
    try {
        // Generated exactly once: a lost or unreadable reply is looked up in the product's serial numbers
        // (those beginning with the prefix, made after the send) before anything is sent again.
        once = co_await createonce::send("autoGenerateSerialNumbers", body, std::move(post));
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Bulk serial numbers failed: " + QString::fromUtf8(e.what());
        co_return result(false, QStringLiteral("Failed to generate serial numbers: ") + QString::fromUtf8(e.what()));
    }
    // The post lambda has already put the message, data and HTTP status in this answer, so it is
    // returned unchanged.
    if (once.outcome == createonce::Outcome::Refused)
        co_return once.answer;
    // The outcomes left are Found, NotMade, Unchecked and NotSent. None goes on to the list
    // handling below, so the data is null; once.saved() gives the status and windowText the
    // explanation.
    if (once.outcome != createonce::Outcome::Made)
        co_return result(once.saved(), createonce::windowText("autoGenerateSerialNumbers", once, ""), Json());
    // Anything but an object is replaced by an empty one, so the lookups below find no keys and
    // use their defaults instead of throwing.
    const Json data = once.answer.data.is_object() ? once.answer.data : Json::object();
    const Json created = data.contains("created") && data["created"].is_array() ? data["created"] : Json::array();
    // The server's own count wins. If it is missing, the length of the list is used: three created
    // entries and no "createdCount" give 3. A missing "failedCount" means 0.
    const qint64 createdCount = json::lenient::toOptInt(data, "createdCount").value_or(qint64(created.size()));
    const qint64 failedCount = json::lenient::toOptInt(data, "failedCount").value_or(0);
    Json serials = Json::array();
    for (const Json &item : created) {
        // Only entries with a text "serialNumber" get into this list, so it can be shorter than
        // createdCount.
        if (item.is_object() && item.contains("serialNumber") && item["serialNumber"].is_string())
            serials.push_back(item["serialNumber"]);
        // The parsed row is discarded; parsing serves only to log an entry that can't be read.
        // Such an entry stays in "createdSerials", and one bad entry does not fail the call, since
        // the server has already made the numbers.
        try {
            serialNumberFromJson(item);
        } catch (const std::exception &e) {
            qWarning().noquote() << "⚠️ Generated serial number not readable: " + QString::fromUtf8(e.what());
        }
    }
    // With 8 created and 2 failed the text is "Generated 8 serial numbers. 2 failed.", and the
    // response status is still true.
    const QString message =
        failedCount != 0
            ? QStringLiteral("Generated %1 serial numbers. %2 failed.").arg(createdCount).arg(failedCount)
            : QStringLiteral("Generated %1 serial numbers successfully").arg(createdCount);
    Json out = Json::object();
    out["serialNumbers"] = serials;
    out["createdCount"] = createdCount;
    out["failedCount"] = failedCount;
    // Null when the server gave no array of errors, so a caller must check for that before
    // iterating.
    out["errors"] = data.contains("errors") && data["errors"].is_array() ? data["errors"] : Json();
    // The server's entries whole and unfiltered, next to the bare texts in "serialNumbers".
    out["createdSerials"] = created;
    co_return result(true, message, out);
}
