/*
 * Sends the batch requests and turns each outcome, good or bad, into a response envelope. Calls
 * that depend on a store read the selected one first and end before any request when there is
 * none. A reply then goes through the readers in Batch, and two catch blocks turn exceptions into
 * failed envelopes: HttpError first, to use the server's own message, then std::exception for the
 * rest, such as a reply of the wrong shape. Creation differs in that it is sent through
 * createonce, which has to tell a refusal from a lost reply.
 */
#include "catalog/BatchRepo.h"

#include "core/Json.h"
#include "db/CreateOnce.h"
#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/SessionManager.h"

#include <QDebug>

namespace {
// No selected store and an empty store id both come out as an empty string, so callers need a
// single isEmpty check.
QString storeId()
{
    return SessionManager().getSelectedStoreId().value_or(QString());
}

// The error reply's "message" when it has one, else the failure's own text.
QString failureMessage(const RequestFailure &f)
{
    // jsonBody is looked at only once the failure is known to hold a JSON response. A message that
    // is missing or null falls through to the description, but an empty text is returned as it is.
    if (f.hasResponse && f.bodyForm == RequestFailure::BodyForm::Json && f.jsonBody.is_object()) {
        auto it = f.jsonBody.find("message");
        if (it != f.jsonBody.end() && !it->is_null())
            return json::textForm(*it);
    }
    return f.description;
}

BaseResponse failed(const QString &message, Json data = nullptr)
{
    BaseResponse r;
    r.status = false;
    r.message = message;
    r.data = std::move(data);
    return r;
}

// data is set to an empty list, not left unset, so a caller that reads the list after a failure
// finds one.
BatchResponse failedList(const QString &message)
{
    BatchResponse r;
    r.status = false;
    r.message = message;
    r.data = QList<Batch>{};
    return r;
}

// Uses the local calendar day, as Batch::toJson does, so the day sent is the one shown to the user
// and not the UTC day.
QString day(const QDateTime &d)
{
    return d.toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString optText(const std::optional<qint64> &v)
{
    return v ? QString::number(*v) : QStringLiteral("null");
}
} // namespace

// The batch is taken by value because the coroutine suspends: a reference to the caller's object
// could be gone when it resumes.
QCoro::Task<BaseResponse> BatchRepo::createBatch(NewBatch batch)
{
    const QString store = storeId();
    if (store.isEmpty())
        co_return failed(QStringLiteral("Store ID not found"));
    // The three fixed keys are always sent and the optional ones only when set; an empty batch
    // number counts as not set. The same body is also given to sendAsReply, so it describes the
    // creation as well as being the request.
    Json body = Json::object();
    body["productId"] = batch.productId;
    body["initialQuantity"] = batch.initialQuantity;
    body["storeId"] = store.toStdString();
    if (batch.variantId)
        body["variantId"] = *batch.variantId;
    if (batch.batchNumber && !batch.batchNumber->isEmpty())
        body["batchNumber"] = batch.batchNumber->toStdString();
    if (batch.expiryDate)
        body["expiryDate"] = day(*batch.expiryDate).toStdString();
    if (batch.manufacturingDate)
        body["manufacturingDate"] = day(*batch.manufacturingDate).toStdString();
    if (batch.purchasePrice)
        body["purchasePrice"] = *batch.purchasePrice;
    qDebug().noquote() << "➕ Creating batch: " + json::dumpText(body);
    // The reply as the server gave it: the envelope, or a refusal with its HTTP status (a drop raises).
    std::function<QCoro::Task<BaseResponse>()> post = [body]() -> QCoro::Task<BaseResponse> {
        try {
            co_return BaseResponse::fromJson((co_await BaseService().postData(body, ApiRoutes::createBatch, true)).body());
        } catch (const HttpError &e) {
            // A drop has to leave as an exception. Returned as a failed envelope, it would look
            // like a refusal, and the lookup for a lost reply would not start.
            if (!e.failure().hasResponse)
                throw;
            BaseResponse r = failed(failureMessage(e.failure()));
            // The status code marks the envelope as an answer the server really gave.
            r.httpStatus = e.statusCode();
            co_return r;
        }
    };
    try {
        // Made exactly once: a lost or unreadable reply is looked up in the product's batches (those made
        // after the send) before anything is sent again.
        const BaseResponse r = co_await createonce::sendAsReply("createBatch", body, std::move(post));
        // The created record is read tolerantly and written again by Batch::toJson, so callers get
        // its fixed keys and no others. A refusal, or a success without an object, is passed on
        // unchanged below.
        if (r.ok() && r.data.is_object()) {
            BaseResponse out;
            out.status = true;
            out.message = r.message.value_or(QStringLiteral("Batch created successfully"));
            out.data = Batch::fromJson(r.data).toJson();
            co_return out;
        }
        co_return r;
    } catch (const HttpError &e) {
        const QString m = failureMessage(e.failure());
        qDebug().noquote() << "❌ Create Batch Error: " + m;
        co_return failed(m);
    } catch (const std::exception &e) {
        co_return failed(QString::fromUtf8(e.what()));
    }
}

// Empty batches are left to the server through "includeEmpty"; the reply is not filtered again
// here.
QCoro::Task<BatchResponse> BatchRepo::getBatchesByProduct(qint64 productId, std::optional<qint64> variantId)
{
    const QString store = storeId();
    if (store.isEmpty())
        co_return failedList(QStringLiteral("Store ID not found"));
    QVariantMap q;
    q.insert(QStringLiteral("productId"), QString::number(productId));
    q.insert(QStringLiteral("storeId"), store);
    q.insert(QStringLiteral("includeEmpty"), QStringLiteral("false"));
    if (variantId)
        q.insert(QStringLiteral("variantId"), QString::number(*variantId));
    qDebug().noquote() << "📦 Fetching batches: productId=" + QString::number(productId) +
                              ", variantId=" + optText(variantId) + ", storeId=" + store;
    try {
        const HttpResponse reply = co_await BaseService().getData(ApiRoutes::batchesByProduct, true, q);
        qDebug().noquote() << "📦 Batch API Response: " + json::dumpText(reply.body());
        co_return BatchResponse::fromJson(reply.body());
    } catch (const HttpError &e) {
        const RequestFailure &f = e.failure();
        QString m = failureMessage(f);
        qDebug().noquote() << "❌ Batch API Error: " + m;
        // A 404 replaces even a message the server sent: "Not found" becomes the text below. For
        // other failures only an empty message is replaced.
        if (f.hasResponse && f.statusCode == 404)
            m = QStringLiteral("Batch tracking feature not available yet");
        else if (m.isEmpty())
            m = QStringLiteral("Network error");
        co_return failedList(m);
    } catch (const std::exception &e) {
        qDebug().noquote() << "❌ Batch Error: " + QString::fromUtf8(e.what());
        co_return failedList(QString::fromUtf8(e.what()));
    }
}

// Needs no selected store, since the batch id alone names the history.
QCoro::Task<BaseResponse> BatchRepo::getBatchHistory(qint64 batchId)
{
    qDebug().noquote() << "📜 Fetching batch history: batchId=" + QString::number(batchId);
    try {
        // The path built before the await: GCC 12 mishandles temporaries inside a co_await expression.
        const QString path = ApiRoutes::appendId(ApiRoutes::batch, QString::number(batchId), QStringLiteral("/history"));
        const HttpResponse reply = co_await BaseService().getData(path, true);
        const Json r = reply.body();
        // The order of these tests matters: value() throws on a non-object, and reading a missing
        // key of a const object is undefined, so contains() comes before the index. Only a real
        // boolean true passes; "true" or 1 does not.
        if (r.is_object() && r.value("status", Json()) == Json(true) && r.contains("data") && !r["data"].is_null()) {
            // Each item is read and written again, which keeps id, type, quantity, orderId and
            // createdAt and drops other keys such as notes. Data that is present but not a list
            // gives a success with no items, and one malformed item fails the whole call.
            Json items = Json::array();
            if (r["data"].is_array())
                for (const Json &item : r["data"])
                    items.push_back(BatchHistoryItem::fromJson(item).toJson());
            BaseResponse out;
            out.status = true;
            out.message = json::optString(r, "message");
            out.data = items;
            co_return out;
        }
        // A status other than true, or data that is missing or null, is handed over as a plain
        // envelope.
        co_return BaseResponse::fromJson(r);
    } catch (const HttpError &e) {
        const QString m = failureMessage(e.failure());
        qDebug().noquote() << "❌ Batch History Error: " + m;
        co_return failed(m);
    } catch (const std::exception &e) {
        co_return failed(QString::fromUtf8(e.what()));
    }
}

QCoro::Task<BatchResponse> BatchRepo::getExpiringBatches()
{
    const QString store = storeId();
    if (store.isEmpty())
        co_return failedList(QStringLiteral("Store ID not found"));
    qDebug().noquote() << "⏰ Fetching expiring batches: storeId=" + store + ", days=30";
    QVariantMap q;
    q.insert(QStringLiteral("storeId"), store);
    // The same span as the 30 days in Batch::isExpiringSoon. If one changes, the list and the
    // status shown for a batch no longer agree.
    q.insert(QStringLiteral("days"), QStringLiteral("30"));
    try {
        const HttpResponse reply = co_await BaseService().getData(ApiRoutes::expiringBatches, true, q);
        co_return BatchResponse::fromJson(reply.body());
    } catch (const HttpError &e) {
        const QString m = failureMessage(e.failure());
        qDebug().noquote() << "❌ Expiring Batches Error: " + m;
        co_return failedList(m);
    } catch (const std::exception &e) {
        co_return failedList(QString::fromUtf8(e.what()));
    }
}
