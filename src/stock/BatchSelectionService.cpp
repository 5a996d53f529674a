/*
 * Fetches sellable batches and serial numbers for the selected store, and posts serial checks and
 * unlinks. The read calls and the serial check share one path: store id first, then the request,
 * with transport failures turned into readable errors and successData unpacking the reply. Batch
 * lists also pass through m_cache, which getAvailableBatches reads and fetchBatches fills. Serial
 * lists are fetched anew on each call, and unlinking reports failure as false instead of a
 * message.
 */
#include "stock/BatchSelectionService.h"

#include "core/Clock.h"
#include "core/Registry.h"
#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/HttpTypes.h"
#include "net/SessionManager.h"

#include <QDebug>
#include <QVariantMap>

// The base text carries the "Exception: " prefix, while message() returns the words without it.
BatchSelectionError::BatchSelectionError(const QString &message)
    : std::runtime_error((QStringLiteral("Exception: ") + message).toStdString()), m_message(message)
{
}

namespace {

// Uses the registered session when there is one, otherwise a temporary SessionManager. An empty id
// is treated like a missing one, so callers get a non-empty id or an exception.
QString storeIdOrFail()
{
    std::optional<QString> id;
    if (auto *session = Registry::instance().tryFind<SessionManager>())
        id = session->getSelectedStoreId();
    else
        id = SessionManager().getSelectedStoreId();
    if (!id || id->isEmpty())
        throw BatchSelectionError(QStringLiteral("Store ID not found"));
    return *id;
}

// Looks at text bodies only and skips leading white space; the two openings are compared
// case-sensitively.
bool isErrorPage(const HttpResponse &reply)
{
    if (reply.bodyForm != RequestFailure::BodyForm::Text)
        return false;
    const QString t = reply.text.trimmed();
    return t.startsWith(QLatin1String("<!DOCTYPE")) || t.startsWith(QLatin1String("<html"));
}

// The "data" of a successful JSON reply; raises the reply's message, the default text, or a shape error.
Json successData(const HttpResponse &reply, const QString &errorPage, const QString &defaultFailure)
{
    // Tested before the JSON check, so that an HTML page yields the caller's readable sentence and
    // not a shape error.
    if (isErrorPage(reply))
        throw BatchSelectionError(errorPage);
    const Json body = reply.body();
    if (!reply.isJson() || !body.is_object())
        throw BatchSelectionShapeError("unexpected reply");
    auto status = body.find("status");
    // Success needs the boolean true; 1 or "true" counts as failure. A success without "data"
    // returns null, which the callers reject when they check for a list or an object.
    if (status != body.end() && status->is_boolean() && status->get<bool>())
        return body.value("data", Json());
    auto message = body.find("message");
    if (message != body.end() && !message->is_null())
        throw BatchSelectionError(json::textForm(*message));
    throw BatchSelectionError(defaultFailure);
}

// Returns none for a body that is not a JSON object or has no message or a null one, so the caller
// can pick its next choice of text.
std::optional<QString> failureMessage(const RequestFailure &f)
{
    if (f.bodyForm == RequestFailure::BodyForm::Json && f.jsonBody.is_object()) {
        auto it = f.jsonBody.find("message");
        if (it != f.jsonBody.end() && !it->is_null())
            return json::textForm(*it);
    }
    return std::nullopt;
}

// Transport failure text: the body's message, the text body, "HTTP <code>"; without a reply the
// transport's description or the fallback.
BatchSelectionError transportError(const HttpError &e, bool productForm)
{
    const RequestFailure &f = e.failure();
    // The product form skips the text body and the status code: after the body's message comes the
    // transport description. In the other form a 502 with neither a message nor a text body reads
    // "HTTP 502".
    if (productForm) {
        if (f.hasResponse)
            if (auto m = failureMessage(f))
                return BatchSelectionError(*m);
        return BatchSelectionError(f.description.isEmpty() ? QStringLiteral("Network error") : f.description);
    }
    if (f.hasResponse) {
        if (auto m = failureMessage(f))
            return BatchSelectionError(*m);
        if (f.bodyForm == RequestFailure::BodyForm::Text)
            return BatchSelectionError(f.textBody);
        return BatchSelectionError(QStringLiteral("HTTP ") + QString::number(f.statusCode));
    }
    return BatchSelectionError(f.description.isEmpty() ? QStringLiteral("Network error occurred") : f.description);
}

// One malformed item fails the whole list, so a caller never receives a shortened list that looks
// complete.
QList<SerialAvailability> serialItems(const Json &data)
{
    if (!data.is_array())
        throw BatchSelectionShapeError("serial numbers are not a list");
    QList<SerialAvailability> out;
    for (const Json &item : data) {
        if (!item.is_object() || !item.contains("id") || !item["id"].is_number_integer() ||
            !item.contains("serialNumber") || !item["serialNumber"].is_string())
            throw BatchSelectionShapeError("serial number without id or number");
        out.append({item["id"].get<qint64>(), json::qs(item["serialNumber"].get<std::string>())});
    }
    return out;
}

// Plain functions: braced lists inside coroutines trip the compiler.
QVariantMap storeQuery(const QString &store)
{
    QVariantMap q;
    q.insert(QStringLiteral("storeId"), store);
    return q;
}

} // namespace

// A single instance means that all callers share one batch cache.
BatchSelectionService &BatchSelectionService::instance()
{
    static BatchSelectionService service;
    return service;
}

// The word "null" stands for no variant: product 42 gives "42-null", and with variant 7 "42-7".
// The separator keeps 4 and 27 apart from 42 and 7.
QString BatchSelectionService::cacheKey(qint64 productId, std::optional<qint64> variantId)
{
    return QString::number(productId) + QLatin1Char('-') +
           (variantId ? QString::number(*variantId) : QStringLiteral("null"));
}

QCoro::Task<QList<Batch>> BatchSelectionService::getAvailableBatches(qint64 productId, std::optional<qint64> variantId)
{
    const QString key = cacheKey(productId, variantId);
    const QDateTime now = Clock::get().now();
    // A list is served while its age is below the limit: at 119999 ms it is reused, at 120000 ms
    // the server is asked.
    if (m_cache.contains(key) && m_cache.value(key).timestamp.msecsTo(now) < kCacheMs)
        co_return m_cache.value(key).data;
    try {
        co_return co_await fetchBatches(productId, variantId);
    } catch (...) {
        // Without a kept list the error goes on to the caller; with one, any failure is logged and
        // the list is used whatever its age.
        if (!m_cache.contains(key))
            throw;
        qWarning().noquote() << "⚠️ Batch list from the server failed; using the kept list for " + key;
    }
    // The entry keeps its old timestamp, so the next call tries the server again instead of
    // waiting two minutes.
    co_return m_cache.value(key).data;
}

QCoro::Task<QList<Batch>> BatchSelectionService::fetchBatches(qint64 productId, std::optional<qint64> variantId)
{
    const QString store = storeIdOrFail();
    QString path = ApiRoutes::availableBatches + QString::number(productId);
    // Product 42 with variant 7 ends the path in "42/7"; without a variant it ends in "42".
    if (variantId)
        path += QLatin1Char('/') + QString::number(*variantId);
    HttpResponse reply;
    try {
        const QVariantMap query = storeQuery(store);
        reply = co_await BaseService().getData(path, true, query);
    } catch (const HttpError &e) {
        // Timeouts get their own type so that the batch list can show a separate text for them.
        if (e.isTimeout())
            throw BatchSelectionTimeout(QString::fromUtf8(e.what()));
        throw transportError(e, false);
    }
    const Json data = successData(
        reply, QStringLiteral("Server returned an error page. The batch selection endpoint may not be available."),
        QStringLiteral("Failed to load batches"));
    if (!data.is_array())
        throw BatchSelectionShapeError("batches are not a list");
    QList<Batch> list;
    for (const Json &item : data)
        list.append(Batch::fromJson(item));
    // Reached after each item has been parsed, so a failed fetch leaves the previous entry intact.
    // An empty list is kept as well, and its age counts from the reply, not from the request.
    CacheEntry entry;
    entry.data = list;
    entry.timestamp = Clock::get().now();
    m_cache.insert(cacheKey(productId, variantId), entry);
    co_return list;
}

// Shared by the batch and product lookups; productForm selects the wording of errors and has no
// effect on the request.
QCoro::Task<QList<SerialAvailability>> BatchSelectionService::fetchSerials(QString path, QVariantMap query,
                                                                           bool productForm)
{
    HttpResponse reply;
    try {
        reply = co_await BaseService().getData(path, true, query);
    } catch (const HttpError &e) {
        throw transportError(e, productForm);
    }
    const Json data = successData(
        reply,
        productForm
            ? QStringLiteral("Server returned an error page.")
            : QStringLiteral("Server returned an error page. The serial numbers endpoint may not be available."),
        QStringLiteral("Failed to load serial numbers"));
    co_return serialItems(data);
}

QCoro::Task<QList<SerialAvailability>> BatchSelectionService::getAvailableSerialNumbersForBatch(qint64 batchId)
{
    const QString store = storeIdOrFail();
    // The arguments built before the await: GCC 12 mishandles temporaries inside a co_await expression.
    QString path = ApiRoutes::availableSerialsByBatch + QString::number(batchId);
    auto query = storeQuery(store);
    co_return co_await fetchSerials(std::move(path), std::move(query), false);
}

QCoro::Task<QList<SerialAvailability>>
BatchSelectionService::getAvailableSerialNumbersForProduct(qint64 productId, std::optional<qint64> variantId,
                                                           std::optional<qint64> batchId)
{
    const QString store = storeIdOrFail();
    // A given batch decides the lookup alone: product and variant are then not sent.
    if (batchId)
        co_return co_await getAvailableSerialNumbersForBatch(*batchId);
    QVariantMap query = storeQuery(store);
    if (variantId)
        query.insert(QStringLiteral("variantId"), *variantId);
    QString path = ApiRoutes::availableSerialsByProduct + QString::number(productId);
    co_return co_await fetchSerials(std::move(path), query, true);
}

QCoro::Task<Json> BatchSelectionService::validateSerialNumber(qint64 productId, QString serialNumber,
                                                              std::optional<qint64> variantId,
                                                              std::optional<qint64> batchId)
{
    // The id is not part of the body; looking it up makes a missing store fail before the request
    // goes out.
    const QString store = storeIdOrFail();
    Q_UNUSED(store);
    Json body = Json::object();
    body["serialNumber"] = json::ss(serialNumber.trimmed());
    if (batchId)
        body["batchId"] = *batchId;
    body["productId"] = productId;
    if (variantId)
        body["variantId"] = *variantId;
    HttpResponse reply;
    try {
        reply = co_await BaseService().postData(body, ApiRoutes::validateSerialNumber, true);
    } catch (const HttpError &e) {
        throw transportError(e, false);
    }
    const Json data = successData(
        reply,
        QStringLiteral("Server returned an error page. The serial number validation endpoint may not be available."),
        QStringLiteral("Validation failed"));
    if (!data.is_object())
        throw BatchSelectionShapeError("validation data is not an object");
    // A successful reply may still say that the number is invalid; judging its fields is left to
    // the caller.
    co_return data;
}

QCoro::Task<bool> BatchSelectionService::unlinkSerialFromBatch(qint64 serialId)
{
    Json body = Json::object();
    body["serialId"] = serialId;
    try {
        const HttpResponse reply = co_await BaseService().postData(body, ApiRoutes::unlinkSerialBatch, true);
        const Json b = reply.body();
        // Only the boolean true counts as done; a missing status is a refusal.
        co_return b.is_object() && b.value("status", Json()) == Json(true);
    } catch (const HttpError &) {
        // Other exception types are not caught here and reach the caller.
        co_return false;
    }
}
