/*
 * Sends the two settings requests and turns each outcome into a BaseResponse. A reply goes through
 * envelopeOf(), an HttpError through failureEnvelope(), and other standard exceptions are wrapped
 * with their own text. Callers therefore check status instead of catching these errors.
 */
#include "notify/NotificationRepo.h"

#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/HttpTypes.h"

#include <QDebug>

BaseResponse RestNotificationRepo::envelopeOf(const Json &body, const QString &defaultMessage)
{
    BaseResponse r;
    // Success is the starting point, since a reply that reaches this method did not end as an
    // HttpError. Only a boolean "status" changes it: {"status":false,"message":"Denied"} gives
    // false and "Denied", while a body that is not an object gives true and the default message.
    r.status = true;
    r.message = defaultMessage;
    if (body.is_object()) {
        if (body.contains("status") && body["status"].is_boolean())
            r.status = body["status"].get<bool>();
        if (body.contains("message") && body["message"].is_string())
            r.message = json::qs(body["message"].get<std::string>());
        if (body.contains("data"))
            r.data = body["data"];
    }
    return r;
}

BaseResponse RestNotificationRepo::failureEnvelope(const RequestFailure &failure, const QString &fallback)
{
    BaseResponse r;
    r.status = false;
    // The server's own message comes first, as it says most about the refusal; then the
    // transport's description, then the fallback. The form is checked before jsonBody is read.
    if (failure.bodyForm == RequestFailure::BodyForm::Json && failure.jsonBody.is_object()
        && failure.jsonBody.contains("message") && failure.jsonBody["message"].is_string())
        r.message = json::qs(failure.jsonBody["message"].get<std::string>());
    else if (!failure.description.isEmpty())
        r.message = failure.description;
    else
        r.message = fallback;
    return r;
}

QCoro::Task<BaseResponse> RestNotificationRepo::getNotificationSettings(QString type, QString userId)
{
    try {
        // The service lives in the coroutine frame and so outlasts the wait. The same holds for
        // type and userId, which are taken by value.
        BaseService service;
        const QVariantMap query{{QStringLiteral("userId"), userId}, {QStringLiteral("type"), type}};
        HttpResponse reply = co_await service.getData(ApiRoutes::getNotificationSettings, true, query);
        co_return envelopeOf(reply.body(), QStringLiteral("Settings fetched successfully"));
    } catch (const HttpError &e) {
        qWarning().noquote() << "===== Notification Settings API Error =====" << e.what();
        co_return failureEnvelope(e.failure(), QStringLiteral("Failed to fetch settings"));
    } catch (const std::exception &e) {
        BaseResponse r;
        r.status = false;
        r.message = QStringLiteral("Error fetching notification settings: ") + QString::fromUtf8(e.what());
        co_return r;
    }
}

QCoro::Task<BaseResponse> RestNotificationRepo::saveNotificationSettings(Json settings, QString type, qint64 userId)
{
    try {
        Json body = Json::object();
        // Written as a JSON number, unlike the query of getNotificationSettings(), which carries
        // the user id as text.
        body["userId"] = userId;
        body["type"] = json::ss(type);
        body["settings"] = std::move(settings);
        qDebug().noquote() << "===== Notification Settings API Body =====\n" << QString::fromStdString(body.dump(2));
        BaseService service;
        HttpResponse reply = co_await service.postData(body, ApiRoutes::saveNotificationSettings, true);
        qDebug().noquote() << "===== Notification Settings API Response =====\n"
                           << QString::fromStdString(reply.body().dump(2));
        co_return envelopeOf(reply.body(), QStringLiteral("Settings saved successfully"));
    } catch (const HttpError &e) {
        qWarning().noquote() << "===== Notification Settings API Error =====" << e.what();
        co_return failureEnvelope(e.failure(), QStringLiteral("Failed to save settings"));
    } catch (const std::exception &e) {
        qWarning().noquote() << "===== Unexpected Error =====" << e.what();
        BaseResponse r;
        r.status = false;
        r.message = QStringLiteral("Error saving notification settings: ") + QString::fromUtf8(e.what());
        co_return r;
    }
}
