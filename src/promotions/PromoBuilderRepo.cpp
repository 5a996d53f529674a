/*
 * Each request runs the same way: the caller's values go into a query or JSON body, a BaseService
 * local to the coroutine sends it, and the outcome becomes a BaseResponse. A reply goes through
 * envelopeOf, an HttpError through failed and another std::exception through refused, so callers
 * test one status instead of catching request errors. The pure helpers optionsQuery, jobPath and
 * envelopeOf hold the rules that need no network. No state is shared between calls, so they may
 * overlap.
 */
#include "promotions/PromoBuilderRepo.h"

#include "i18n/LocalString.h"
#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/HttpTypes.h"

#include <QDebug>

using namespace json;

namespace {
QString localText(const char *key) { return LocalString::instance().tr(QString::fromLatin1(key)); }

// An envelope built on this side, with null data, so that a caller testing data for an object
// finds none.
BaseResponse refused(const QString &message)
{
    BaseResponse r;
    r.status = false;
    r.message = message;
    r.data = Json();
    return r;
}

// Keeps the message taken from the request error when there is one, and otherwise falls back to a
// general text so the user never sees a blank error. Status and data are overwritten last,
// whatever fromRequestError put there.
BaseResponse failed(const HttpError &e)
{
    BaseResponse r = BaseResponse::fromRequestError(e.failure());
    r.status = false;
    if (!r.message || r.message->isEmpty())
        r.message = localText("promo_request_failed");
    r.data = Json();
    return r;
}
} // namespace

// Only a boolean false in "status" refuses the reply: a missing "status", or one of another type,
// counts as success. For example {"status": false, "message": "Limit reached"} gives status false
// with that message and null data, while {"data": [1]} gives status true, message "OK" and data
// [1].
BaseResponse PromoBuilderRepo::envelopeOf(const Json &body)
{
    if (!body.is_object()) {
        qWarning().noquote() << "❌ Promotion builder: a reply that is no JSON object";
        return refused(localText("promo_bad_reply"));
    }
    const auto it = body.find("message");
    // The type is checked first because get<std::string>() throws on a number or null; such a
    // message is treated as empty.
    const QString message = it != body.end() && it->is_string() ? qs(it->get<std::string>()) : QString();
    const auto status = body.find("status");
    if (status != body.end() && status->is_boolean() && !status->get<bool>())
        return refused(message.isEmpty() ? localText("promo_refused") : message);
    BaseResponse r;
    r.status = true;
    r.message = message.isEmpty() ? QStringLiteral("OK") : message;
    const auto data = body.find("data");
    // Copied, because the body belongs to a reply that ends with the request's coroutine. Without
    // "data" the envelope still succeeds, carrying null, so callers must check its type before
    // reading it.
    r.data = data != body.end() ? *data : Json();
    return r;
}

// Every request awaits a named call on a service of its own frame (GCC 12 miscompiles temporaries that a
// co_await expression holds).
#define PROMO_REQUEST(call)                                                                                        \
    BaseService service;                                                                                           \
    try {                                                                                                          \
        HttpResponse reply = co_await service.call;                                                                \
        co_return envelopeOf(reply.body());                                                                        \
    } catch (const HttpError &e) {                                                                                 \
        co_return failed(e);                                                                                       \
    } catch (const std::exception &e) {                                                                            \
        co_return refused(QString::fromUtf8(e.what()));                                                           \
    }

// All five parameters are strings, so two swapped arguments still compile; keep the order in step
// with getOptions. The store id goes in as given, even when empty. A size of " ig_post " is sent
// as "ig_post", and a theme of "  " is left out.
QVariantMap PromoBuilderRepo::optionsQuery(const QString &productCategoryName, const QString &sizePresetId,
                                           const QString &storeCategory, const QString &storeId, const QString &theme)
{
    QVariantMap q;
    q.insert(QStringLiteral("storeId"), storeId);
    const std::pair<const char *, QString> optional[] = {{"theme", theme},
                                                        {"sizePresetId", sizePresetId},
                                                        {"storeCategory", storeCategory},
                                                        {"productCategoryName", productCategoryName}};
    for (const auto &[key, value] : optional)
        if (!value.trimmed().isEmpty())
            q.insert(QString::fromLatin1(key), value.trimmed());
    return q;
}

QString PromoBuilderRepo::jobPath(const QString &jobId)
{
    return ApiRoutes::appendId(ApiRoutes::promoGenerateBackground, jobId);
}

QCoro::Task<BaseResponse> PromoBuilderRepo::getOptions(QString productCategoryName, QString sizePresetId,
                                                       QString storeCategory, QString storeId, QString theme)
{
    // A named local lives in the coroutine frame until the reply arrives, as the request macro
    // requires of its arguments.
    const QVariantMap q = optionsQuery(productCategoryName, sizePresetId, storeCategory, storeId, theme);
    PROMO_REQUEST(getData(ApiRoutes::promoBuilderOptions, true, q))
}

QCoro::Task<BaseResponse> PromoBuilderRepo::getPromptSuggestions(Json selection)
{
    PROMO_REQUEST(postData(selection, ApiRoutes::promoPromptSuggestions, true))
}

QCoro::Task<BaseResponse> PromoBuilderRepo::generateBackground(Json selection, QString clientRequestId)
{
    // The key can be set only on an object; another kind of JSON value is posted unchanged. The
    // selection was taken by value, so the caller's copy does not gain the id.
    if (selection.is_object() && !clientRequestId.trimmed().isEmpty())
        selection["clientRequestId"] = ss(clientRequestId);
    PROMO_REQUEST(postData(selection, ApiRoutes::promoGenerateBackground, true))
}

QCoro::Task<BaseResponse> PromoBuilderRepo::getJobStatus(QString jobId)
{
    const QString path = jobPath(jobId);
    const QVariantMap noQuery;
    PROMO_REQUEST(getData(path, true, noQuery))
}

QCoro::Task<BaseResponse> PromoBuilderRepo::getDailySuggestions(QString storeId)
{
    QVariantMap q;
    q.insert(QStringLiteral("storeId"), storeId);
    // Sent on every call, so a caller cannot choose to leave the refresh out.
    q.insert(QStringLiteral("forceRefresh"), QStringLiteral("1"));
    PROMO_REQUEST(getData(ApiRoutes::promoDailySuggestions, true, q))
}
