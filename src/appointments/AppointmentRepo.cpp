/*
 * Sends the appointment requests through BaseService and turns their outcome into a BaseResponse.
 * A public method builds the query or body and passes the request task to read or write, which
 * awaits it and interprets the reply through readEnvelope or readWrite. Reads count as successful
 * only when the body says so, while writes count as accepted unless the body refuses. An HttpError
 * becomes a failed response on both paths; how other exceptions end depends on the method.
 */
#include "appointments/AppointmentRepo.h"

#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/HttpTypes.h"

#include <QDebug>
#include <QVariantMap>

using namespace json;

namespace {
BaseResponse failure(const QString &message)
{
    BaseResponse r;
    r.status = false;
    r.message = message;
    return r;
}

// The server's own "message" from a JSON error body wins. When the body is no object, or the
// message is missing or not text, the exception's text is used.
QString errorMessage(const HttpError &e)
{
    const RequestFailure &f = e.failure();
    if (f.bodyForm == RequestFailure::BodyForm::Json && f.jsonBody.is_object()) {
        auto it = f.jsonBody.find("message");
        if (it != f.jsonBody.end() && it->is_string())
            return qs(it->get<std::string>());
    }
    return QString::fromUtf8(e.what());
}

// A message that is not text yields none instead of an exception, so it cannot turn an answered
// write into an error.
std::optional<QString> textMessage(const Json &body)
{
    if (body.is_object() && body.contains("message") && body["message"].is_string())
        return qs(body["message"].get<std::string>());
    return std::nullopt;
}

// Request and label are taken by value, so the coroutine frame owns them while it is suspended.
QCoro::Task<BaseResponse> read(QCoro::Task<HttpResponse> request, QString what, bool catchAll)
{
    try {
        const HttpResponse reply = co_await std::move(request);
        co_return AppointmentRepo::readEnvelope(reply.body());
    } catch (const HttpError &e) {
        co_return failure(errorMessage(e));
    } catch (const std::exception &e) {
        // Without catchAll an unexpected reply stays an exception: for a JSON array, readEnvelope
        // raises JsonTypeError and whoever awaits getBookingByRefId receives it.
        if (!catchAll)
            throw;
        qWarning().noquote() << what + QStringLiteral(": ") + QString::fromUtf8(e.what());
        co_return failure(QString::fromUtf8(e.what()));
    }
}

// Only HttpError is turned into a failed response here; other exceptions pass on to the awaiting
// caller.
QCoro::Task<BaseResponse> write(QCoro::Task<HttpResponse> request, bool logBody)
{
    try {
        const HttpResponse reply = co_await std::move(request);
        const Json body = reply.body();
        if (logBody)
            qDebug().noquote() << "response " + json::dumpText(body);
        co_return AppointmentRepo::readWrite(body);
    } catch (const HttpError &e) {
        co_return failure(errorMessage(e));
    }
}
} // namespace

BaseResponse AppointmentRepo::readEnvelope(const Json &body)
{
    if (!body.is_object())
        throw JsonTypeError("the reply is not a JSON object");
    BaseResponse r;
    r.status = optBool(body, "status").value_or(false);
    r.message = optString(body, "message");
    r.data = body.contains("data") ? body["data"] : Json();
    return r;
}

// Only a boolean false overturns the initial true. An empty object, an array or the text "false"
// as status all count as accepted, whereas readEnvelope reports an empty object as status false.
BaseResponse AppointmentRepo::readWrite(const Json &body)
{
    BaseResponse r;
    r.status = true;
    if (body.is_object()) {
        if (body.contains("status") && body["status"].is_boolean() && !body["status"].get<bool>())
            r.status = false;
        r.message = textMessage(body);
        r.data = body.contains("data") ? body["data"] : Json();
    }
    return r;
}

QCoro::Task<BaseResponse> AppointmentRepo::getBookingByRefId(QString referenceId)
{
    const QVariantMap query{{"referenceId", referenceId}};
    // The temporary BaseService lives until the end of this full expression, so through the whole
    // await. Moving the call into a statement of its own would destroy the service before the
    // request has finished.
    co_return co_await read(BaseService().getData(ApiRoutes::getAppointmentDetails, true, query),
                            QStringLiteral("getBookingByRefId"), false);
}

// A date or keyword that was not given still goes into the query, as an empty text, so the six
// keys are the same for each call.
QCoro::Task<BaseResponse> AppointmentRepo::getAllBooking(std::optional<QString> endDate, std::optional<QString> keyword,
                                                         std::optional<QString> startDate, QString status,
                                                         QString storeId)
{
    const QVariantMap query{{"storeId", storeId},
                            {"startDate", startDate.value_or(QString())},
                            {"endDate", endDate.value_or(QString())},
                            {"myAppointment", QString()},
                            {"status", status},
                            {"keyword", keyword.value_or(QString())}};
    co_return co_await read(BaseService().getData(ApiRoutes::getAllAppointments, true, query), QStringLiteral("getAllBooking"), true);
}

// As catchAll is true, a reply of the wrong shape reaches the dashboard as a failed response with
// a message, and a warning is logged under this method's name.
QCoro::Task<BaseResponse> AppointmentRepo::getAppointmentStats(std::optional<QString> endDate,
                                                               std::optional<QString> startDate, QString storeId)
{
    const QVariantMap query{{"storeId", storeId}, {"startDate", startDate.value_or(QString())},
                            {"endDate", endDate.value_or(QString())}};
    co_return co_await read(BaseService().getData(ApiRoutes::appointmentDashboardStats, true, query),
                            QStringLiteral("getAppointmentStats"), true);
}

QCoro::Task<BaseResponse> AppointmentRepo::getAppointmentAnalytics(std::optional<QString> endDate,
                                                                   std::optional<QString> startDate, QString storeId)
{
    const QVariantMap query{{"storeId", storeId}, {"startDate", startDate.value_or(QString())},
                            {"endDate", endDate.value_or(QString())}};
    co_return co_await read(BaseService().getData(ApiRoutes::appointmentDashboardAnalytics, true, query),
                            QStringLiteral("getAppointmentAnalytics"), true);
}

// The id becomes part of the path and only the new status travels in the body. This is the one
// write that logs the reply.
QCoro::Task<BaseResponse> AppointmentRepo::changeStatus(QString status, QString appointmentId)
{
    Json body = Json::object();
    body["status"] = ss(status);
    const QString path = ApiRoutes::appendId(ApiRoutes::changeAppointmentStatus, appointmentId);
    co_return co_await write(BaseService().putData(body, path), true);
}

QCoro::Task<BaseResponse> AppointmentRepo::editBooking(Json body, QString identifier)
{
    const QString path = ApiRoutes::appendId(ApiRoutes::editAppointment, identifier);
    co_return co_await write(BaseService().putData(body, path), false);
}

QCoro::Task<BaseResponse> AppointmentRepo::deleteBooking(QString appointmentId)
{
    const QString path = ApiRoutes::appendId(ApiRoutes::deleteAppointment, appointmentId);
    co_return co_await write(BaseService().deleteData(path), false);
}
