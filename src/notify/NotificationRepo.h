#pragma once
// Loads and saves the per-category notification settings on the server.

#include "core/Json.h"
#include "net/BaseResponse.h"

#include <QCoroTask>
#include <QString>

class NotificationRepo
{
public:
    virtual ~NotificationRepo() = default;
    // GET with "userId" and "type".
    virtual QCoro::Task<BaseResponse> getNotificationSettings(QString type, QString userId) = 0;
    // POST {"userId": <integer>, "type", "settings": [change records]}.
    virtual QCoro::Task<BaseResponse> saveNotificationSettings(Json settings, QString type, qint64 userId) = 0;
};

// The REST implementation (bearer token on both calls). Never raises: failures become envelopes
// with status false.
class RestNotificationRepo : public NotificationRepo
{
public:
    QCoro::Task<BaseResponse> getNotificationSettings(QString type, QString userId) override;
    QCoro::Task<BaseResponse> saveNotificationSettings(Json settings, QString type, qint64 userId) override;

    // The envelope of a reply body: "status" true when absent, `defaultMessage` when "message" is absent.
    static BaseResponse envelopeOf(const Json &body, const QString &defaultMessage);
    // The envelope of a transport failure: the reply's "message", the failure's text, or `fallback`.
    static BaseResponse failureEnvelope(const RequestFailure &failure, const QString &fallback);
};
