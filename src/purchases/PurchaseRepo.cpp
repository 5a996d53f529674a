/*
 * Sends the purchase requests and folds nearly every outcome into a BaseResponse. A reply goes
 * through envelopeOf, an HttpError through failed and other standard exceptions through refusal,
 * so a caller mainly tests the status. JsonTypeError is the exception: it passes through to
 * whoever awaits the task. The code here sets httpStatus only for a readable refusal or an error
 * that carried a response.
 */
#include "purchases/PurchaseRepo.h"

#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/HttpTypes.h"
#include "net/SessionManager.h"

#include <QDebug>
#include <QUrl>

using namespace json;

namespace {
// Leaves httpStatus untouched, so a caller that knows the code has to add it afterwards, as failed
// does.
BaseResponse refusal(std::optional<QString> message)
{
    BaseResponse r;
    r.status = false;
    r.message = std::move(message);
    r.data = Json::array();
    return r;
}

// The error body's "message"; a present message that is not text raises (the callers catch it).
std::optional<QString> failureMessage(const RequestFailure &f)
{
    if (f.bodyForm == RequestFailure::BodyForm::Json && f.jsonBody.is_object()) {
        auto it = f.jsonBody.find("message");
        if (it != f.jsonBody.end() && !it->is_null()) {
            // Raised while an HttpError handler is running, so the other handlers of that same try
            // do not see it and it leaves through the awaited task.
            if (!it->is_string())
                throw JsonTypeError("error message is not text");
            return qs(it->get<std::string>());
        }
    }
    return std::nullopt;
}

// A 2xx answer as an envelope; a body that is not an object is a failure, "status": false a refusal.
BaseResponse envelopeOf(const HttpResponse &reply)
{
    const Json body = reply.body();
    if (!body.is_object())
        return refusal(QStringLiteral("Unexpected answer from the server"));
    BaseResponse r;
    try {
        // A malformed envelope ends here as a refusal, unlike the type errors that the request
        // methods pass on.
        r = BaseResponse::fromJson(body);
    } catch (const JsonTypeError &e) {
        return refusal(QString::fromUtf8(e.what()));
    }
    // The status has three states. Absent counts as success, because the request itself did not
    // raise: {"data": []} becomes true. An explicit false stays false and gains the HTTP code.
    // Presence must be tested before the value is read.
    if (!r.status)
        r.status = true;
    else if (!*r.status)
        r.httpStatus = reply.statusCode; // a readable refusal
    return r;
}

BaseResponse failed(const HttpError &e)
{
    const auto message = failureMessage(e.failure());
    // The server's text wins over the exception's own whenever it is present, even if it is empty.
    BaseResponse r = refusal(message ? message : std::optional<QString>(QString::fromUtf8(e.what())));
    if (e.failure().hasResponse)
        r.httpStatus = e.failure().statusCode;
    return r;
}
} // namespace


QCoro::Task<BaseResponse> PurchaseRepo::createPurchase(Json body)
{
    try {
        const HttpResponse reply = co_await BaseService().postData(body, ApiRoutes::purchases, true);
        co_return envelopeOf(reply);
    } catch (const HttpError &e) {
        co_return failed(e);
    } catch (const JsonTypeError &) {
        // Listed ahead of the general handler so that a type error reaches the caller instead of
        // becoming a refusal.
        throw;
    } catch (const std::exception &e) {
        co_return refusal(QString::fromUtf8(e.what()));
    }
}

QCoro::Task<BaseResponse> PurchaseRepo::editPurchase(QString purchaseId, Json body)
{
    // The body is this coroutine's own copy, so the caller's object does not change. An existing
    // "purchaseId" is overwritten.
    body["purchaseId"] = ss(purchaseId);
    try {
        const HttpResponse reply = co_await BaseService().putData(body, ApiRoutes::editPurchase);
        BaseResponse r = envelopeOf(reply);
        qDebug().noquote() << "Edit purchase answer:" << r.message.value_or(QString());
        co_return r;
    } catch (const HttpError &e) {
        qDebug().noquote() << "Edit purchase failed:" << e.what();
        co_return failed(e);
    } catch (const JsonTypeError &) {
        throw;
    } catch (const std::exception &e) {
        co_return refusal(QString::fromUtf8(e.what()));
    }
}

QCoro::Task<BaseResponse> PurchaseRepo::deletePurchase(QString purchaseId)
{
    // The id is text here, and a raw slash or question mark would change the path, hence the
    // encoding. The numeric id of getPurchaseById needs none.
    const QString path = ApiRoutes::purchaseById + "/" + ApiRoutes::encodeId(purchaseId);
    try {
        const HttpResponse reply = co_await BaseService().deleteData(path);
        co_return envelopeOf(reply);
    } catch (const HttpError &e) {
        co_return failed(e);
    } catch (const JsonTypeError &) {
        throw;
    } catch (const std::exception &e) {
        co_return refusal(QString::fromUtf8(e.what()));
    }
}

QCoro::Task<BaseResponse> PurchaseRepo::getPurchaseById(qint64 purchaseId)
{
    const QString path = ApiRoutes::purchaseById + "/" + QString::number(purchaseId);
    try {
        const HttpResponse reply = co_await BaseService().getData(path, true);
        co_return envelopeOf(reply);
    } catch (const HttpError &e) {
        co_return failed(e);
    } catch (const JsonTypeError &) {
        throw;
    } catch (const std::exception &e) {
        co_return refusal(QString::fromUtf8(e.what()));
    }
}

QCoro::Task<BaseResponse> PurchaseRepo::getAllPurchaseByStoreId(std::optional<QString> keyword, int page,
                                                                std::optional<QString> period)
{
    QVariantMap query;
    query.insert(QStringLiteral("storeId"), SessionManager().getSelectedStoreId().value_or(QString()));
    query.insert(QStringLiteral("page"), page);
    // Code that recognises the last page by its length, as readPage does for a flat list, must be
    // given this same 20: 20 records may have a successor, 19 may not.
    query.insert(QStringLiteral("pageSize"), 20);
    // A missing and an empty filter are treated alike: the key is left out of the query.
    if (keyword && !keyword->isEmpty())
        query.insert(QStringLiteral("keyword"), *keyword);
    if (period && !period->isEmpty())
        query.insert(QStringLiteral("period"), *period);
    try {
        const HttpResponse reply = co_await BaseService().getData(ApiRoutes::purchases, true, query);
        co_return envelopeOf(reply);
    } catch (const HttpError &e) {
        co_return failed(e);
    } catch (const JsonTypeError &) {
        throw;
    } catch (const std::exception &e) {
        co_return refusal(QString::fromUtf8(e.what()));
    }
}
