/*
 * Builds the request for each supplier operation, sends it through a BaseService local to the
 * call, and turns the outcome into a BaseResponse. Most operations go through `standard`, which
 * takes the answer's own envelope as it is and folds errors into failed ones. The dues calls that
 * read an answer's fields themselves use `manual`, which counts a call as successful only on an
 * explicit true. The selected store is read from the session at call time, so a change of store
 * takes effect with the next call.
 */
#include "contacts/SupplierRepo.h"

#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/HttpTypes.h"
#include "net/SessionManager.h"

#include <QUrl>
#include <QVariantMap>
#include <cmath>

namespace {

// Gives a JSON null when no store is selected; createSupplierDue then still sends the "storeId"
// key, holding null.
Json storeIdJson()
{
    const std::optional<QString> id = SessionManager().getSelectedStoreId();
    return id ? Json(json::ss(*id)) : Json();
}

// The query counterpart of storeIdJson: an invalid QVariant stands for no selected store, and the
// key stays in the query map either way.
QVariant storeIdValue()
{
    const std::optional<QString> id = SessionManager().getSelectedStoreId();
    return id ? QVariant(*id) : QVariant();
}

// Finds the server's own explanation of a failure. A body that is not a JSON object, or a missing
// or null "message", gives nullopt, so that each caller can fall back to its own text.
std::optional<QString> failureMessage(const RequestFailure &f)
{
    if (f.bodyForm == RequestFailure::BodyForm::Json && f.jsonBody.is_object() && f.jsonBody.contains("message")
        && !f.jsonBody["message"].is_null())
        return json::textForm(f.jsonBody["message"]);
    return std::nullopt;
}

// The data is an empty array rather than null, so code that lists the result needs no special
// case. httpStatus is left unset here; callers that know it add it afterwards.
BaseResponse failed(const QString &message)
{
    BaseResponse r;
    r.status = false;
    r.message = message;
    r.data = Json::array();
    return r;
}

QString describe(const HttpError &e)
{
    return e.failure().description.isEmpty() ? QString::fromUtf8(e.what()) : e.failure().description;
}

// Standard handling: the answer's own envelope; failures as failed envelopes with an empty list.
// What `send` refers to must live in the caller's frame (the service keeps references to its arguments).
template <class Send> QCoro::Task<BaseResponse> standard(Send send)
{
    try {
        // `send` runs inside the try, and so does the reading of the body, so a std::exception
        // from either one ends as a failed envelope instead of reaching the caller.
        const HttpResponse reply = co_await send();
        co_return BaseResponse::fromJson(reply.body());
    } catch (const HttpError &e) {
        // The server's message wins; the error's description, or its what() when that is empty, is
        // used only without one.
        co_return failed(failureMessage(e.failure()).value_or(describe(e)));
    } catch (const std::exception &e) {
        co_return failed(QString::fromUtf8(e.what()));
    }
}

// Manual handling: status true only for an answer whose "status" is true.
BaseResponse manual(const Json &body, const std::optional<QString> &fallback)
{
    json::requireObject(body, "supplier answer");
    BaseResponse r;
    // Strict on purpose of the type: the string "true" or the number 1 counts as a failure, just
    // like a missing "status".
    const bool ok = body.contains("status") && body["status"].is_boolean() && body["status"].get<bool>();
    r.status = ok;
    r.message = json::optString(body, "message");
    // Data is copied only on success, and is null when the answer has none. The fallback fills in
    // only for a failure without a message; a successful answer without one keeps its message
    // empty.
    if (ok)
        r.data = body.contains("data") ? body["data"] : Json();
    else if (!r.message && fallback)
        r.message = fallback;
    return r;
}

const QString kSomethingWrong = QStringLiteral("Something went wrong");

} // namespace

QString SupplierRepo::dueTypeOf(double amount)
{
    // signbit also sees the sign of minus zero, which `amount < 0` would miss: -250 and -0.0 give
    // DEBIT, 0 and 250 give CREDIT.
    return std::signbit(amount) ? QStringLiteral("DEBIT") : QStringLiteral("CREDIT");
}

QCoro::Task<BaseResponse> SupplierRepo::getAllSuppliersByStoreId(QString endDate, QString keyword, int page,
                                                                 int pageSize, QString period, QString startDate)
{
    QVariantMap query{{QStringLiteral("storeId"), storeIdValue()},
                      {QStringLiteral("page"), page},
                      {QStringLiteral("pageSize"), pageSize}};
    if (!keyword.isEmpty())
        query.insert(QStringLiteral("keyword"), keyword);
    if (!period.isEmpty())
        query.insert(QStringLiteral("period"), period);
    if (!startDate.isEmpty())
        query.insert(QStringLiteral("startDate"), startDate);
    if (!endDate.isEmpty())
        query.insert(QStringLiteral("endDate"), endDate);
    BaseService service;
    co_return co_await standard([&] { return service.getData(ApiRoutes::getSuppliersByStoreId, true, query); });
}

QCoro::Task<BaseResponse> SupplierRepo::getSupplierById(QString supplierId)
{
    const QVariantMap query{{QStringLiteral("supplierId"), supplierId}};
    BaseService service;
    co_return co_await standard([&] { return service.getData(ApiRoutes::getSupplierById, true, query); });
}

QCoro::Task<BaseResponse> SupplierRepo::createSupplier(Json body)
{
    BaseService service;
    // Does not use `standard`, because it has more fallbacks and reports the HTTP status. The
    // message is chosen in this order: the JSON "message", a non-empty text body, the error's
    // description, a fixed text. A 409 with {"message": "Phone in use"} gives that message and
    // httpStatus 409.
    try {
        const HttpResponse reply = co_await service.postData(body, ApiRoutes::addSupplier, true);
        co_return BaseResponse::fromJson(reply.body());
    } catch (const HttpError &e) {
        const RequestFailure &f = e.failure();
        BaseResponse r;
        if (std::optional<QString> m = failureMessage(f))
            r = failed(*m);
        else if (f.bodyForm == RequestFailure::BodyForm::Text && !f.textBody.isEmpty())
            r = failed(f.textBody);
        else {
            const QString d = describe(e);
            r = failed(d.isEmpty() ? QStringLiteral("Unknown error occurred") : d);
        }
        if (e.statusCode())
            r.httpStatus = e.statusCode(); // a refusal is told from a lost reply
        co_return r;
    } catch (const std::exception &) {
        // Errors other than HttpError get a fixed text; their own wording is dropped.
        co_return failed(QStringLiteral("Something went wrong. Please try again."));
    }
}

QCoro::Task<BaseResponse> SupplierRepo::editSupplier(QString supplierId, Json body)
{
    // The id is joined into the path by hand, so it must be encoded here: "a&b" becomes "a%26b",
    // where a bare & would end the parameter early.
    const QString path = ApiRoutes::suppliers + QStringLiteral("/editSupplier?supplierId=")
                         + QString::fromUtf8(QUrl::toPercentEncoding(supplierId));
    BaseService service;
    co_return co_await standard([&] { return service.putData(body, path); });
}

QCoro::Task<BaseResponse> SupplierRepo::deleteSupplier(QString supplierId)
{
    const QVariantMap query{{QStringLiteral("supplierId"), supplierId}};
    BaseService service;
    // A named local, not a temporary, since the lambda passes it by reference and it must outlive
    // the awaited call.
    const std::optional<Json> noBody;
    co_return co_await standard([&] { return service.deleteData(deleteSupplierPath, noBody, query); });
}

QCoro::Task<BaseResponse> SupplierRepo::getSupplierDues(QString supplierId)
{
    const QVariantMap query{{QStringLiteral("supplierId"), supplierId}};
    BaseService service;
    // Every error, HTTP or not, ends in the same text, so a server message sent with an error
    // status is not passed on. One inside a normal answer is kept by `manual`.
    try {
        const HttpResponse reply = co_await service.getData(ApiRoutes::getSupplierDues, true, query);
        co_return manual(reply.body(), std::nullopt);
    } catch (const std::exception &) {
        co_return failed(QStringLiteral("Error occurred"));
    }
}

QCoro::Task<BaseResponse> SupplierRepo::createSupplierDue(double amount, QString attachment, QString dueDate,
                                                          QString paymentMethod, QString remark, QString supplierId)
{
    // All keys are sent, empty strings included. No "type" is sent here, unlike in
    // editSupplierDue; the amount goes out with its sign.
    Json body = Json::object();
    body["supplierId"] = json::ss(supplierId);
    body["storeId"] = storeIdJson();
    body["amount"] = amount;
    body["paymentMethod"] = json::ss(paymentMethod);
    body["dueDate"] = json::ss(dueDate);
    body["remark"] = json::ss(remark);
    body["attachment"] = json::ss(attachment);
    BaseService service;
    try {
        const HttpResponse reply = co_await service.postData(body, ApiRoutes::createSupplierDue, true);
        co_return manual(reply.body(), kSomethingWrong);
    } catch (const HttpError &e) {
        // The status tells a refusal (4xx) from a payment the server may hold (no answer, 5xx).
        BaseResponse r = failed(QStringLiteral("Error occurred"));
        if (e.failure().hasResponse)
            r.httpStatus = e.failure().statusCode;
        co_return r;
    } catch (const std::exception &) {
        // An answer that arrived but could not be read lands here too. Like a lost reply it leaves
        // httpStatus unset, so an unset status means the due may have been stored.
        co_return failed(QStringLiteral("Error occurred"));
    }
}

QCoro::Task<BaseResponse> SupplierRepo::editSupplierDue(QString attachment, QString dueId, QString dueDate,
                                                        QString paymentMethod, QString remark, double amount)
{
    Json body = Json::object();
    body["amount"] = amount;
    body["paymentMethod"] = json::ss(paymentMethod);
    // Derived from the amount so that the two cannot disagree: -250 is sent as -250 together with
    // "DEBIT".
    body["type"] = json::ss(dueTypeOf(amount));
    body["dueDate"] = json::ss(dueDate);
    body["remark"] = json::ss(remark);
    body["attachment"] = json::ss(attachment);
    BaseService service;
    // Declared outside the try so that `manual` runs after it. Only HttpError is handled here;
    // anything else, from the call or from reading the answer, goes on to the caller.
    HttpResponse reply;
    try {
        const QString path = ApiRoutes::appendId(ApiRoutes::updateSupplierDue, dueId);
        reply = co_await service.putData(body, path);
    } catch (const HttpError &e) {
        co_return failed(failureMessage(e.failure()).value_or(describe(e)));
    }
    co_return manual(reply.body(), kSomethingWrong);
}

QCoro::Task<BaseResponse> SupplierRepo::deleteSupplierDue(QString dueId)
{
    const QString path = ApiRoutes::appendId(ApiRoutes::deleteSupplierDue, dueId);
    BaseService service;
    co_return co_await standard([&] { return service.deleteData(path); });
}
