// The customer requests of CustomerRepo: list, search, one customer, add, edit, delete, export, the
// customer's orders and due ledger, due entries and the reminder text.

#include "auth/CustomerRepo.h"

#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/HttpTypes.h"
#include "net/SessionManager.h"
#include "ui/ExternalLauncher.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"

#include <QDebug>
#include <QUrl>
#include <QVariantMap>

namespace {

QVariant storeIdValue()
{
    const std::optional<QString> id = SessionManager().getSelectedStoreId();
    return id ? QVariant(*id) : QVariant();
}

QVariant orNull(const std::optional<qint64> &v) { return v ? QVariant(*v) : QVariant(); }

// A 2xx answer is a success unless its body says "status": false.
BaseResponse answerOf(const HttpResponse &reply)
{
    const Json body = reply.body();
    json::requireObject(body, "customer answer");
    BaseResponse r;
    r.status = json::optBool(body, "status").value_or(true);
    r.message = json::optString(body, "message");
    r.data = body.contains("data") ? body["data"] : Json();
    if (!r.ok())
        r.serverMessage = r.message; // a refusal in a 2xx body: the server's own text
    return r;
}

BaseResponse failedOf(const HttpError &e)
{
    BaseResponse r = BaseResponse::fromRequestError(e.failure());
    if (e.failure().hasResponse)
        r.httpStatus = e.failure().statusCode;
    return r;
}
QString idText(qint64 id) { return QString::number(id); }

// `send` starts the request; everything it refers to must live in the caller's frame (the service's
// coroutines keep references to their arguments).
template <class Send> QCoro::Task<BaseResponse> run(Send send)
{
    HttpResponse reply;
    try {
        reply = co_await send();
    } catch (const HttpError &e) {
        co_return failedOf(e);
    }
    co_return answerOf(reply);
}

QVariantMap ledgerQuery(qint64 customerId, int page)
{
    return {{QStringLiteral("storeId"), storeIdValue()},
            {QStringLiteral("page"), page},
            {QStringLiteral("pageSize"), CustomerRepo::kLedgerPageSize},
            {QStringLiteral("customerId"), customerId}};
}

} // namespace

QCoro::Task<BaseResponse> CustomerRepo::getCustomer(std::optional<qint64> dueLessThan,
                                                    std::optional<qint64> dueMoreThan, QString dueType,
                                                    QString endDate, QString keyword, int page, int pageSize,
                                                    std::optional<QString> period, int sortingId, QString startDate)
{
    const QVariantMap query{
        {QStringLiteral("storeId"), storeIdValue()},
        {QStringLiteral("startDate"), startDate},
        {QStringLiteral("endDate"), endDate},
        {QStringLiteral("page"), page},
        {QStringLiteral("pageSize"), pageSize},
        {QStringLiteral("dueMoreThan"), orNull(dueMoreThan)},
        {QStringLiteral("dueLessThan"), orNull(dueLessThan)},
        {QStringLiteral("sortingId"), sortingId},
        {QStringLiteral("period"), period ? QVariant(*period) : QVariant()},
        {QStringLiteral("dueType"), dueType},
        {QStringLiteral("keyword"), keyword},
    };
    BaseService service;
    co_return co_await run([&] { return service.getData(ApiRoutes::customers, true, query); });
}

QCoro::Task<BaseResponse> CustomerRepo::getCustomerById(qint64 id)
{
    const QString path = ApiRoutes::appendId(ApiRoutes::customerById, idText(id));
    const QVariantMap noQuery;
    BaseService service;
    co_return co_await run([&] { return service.getData(path, true, noQuery); });
}

QCoro::Task<BaseResponse> CustomerRepo::addCustomer(Json body)
{
    BaseService service;
    co_return co_await run([&] { return service.postData(body, ApiRoutes::customers, true); });
}

QCoro::Task<BaseResponse> CustomerRepo::editCustomer(Json body, qint64 id)
{
    qDebug().noquote() << "Body: " << json::dumpText(body);
    const QString path = ApiRoutes::appendId(ApiRoutes::customerById, idText(id));
    BaseService service;
    co_return co_await run([&] { return service.putData(body, path); });
}

QCoro::Task<BaseResponse> CustomerRepo::deleteCustomer(qint64 id)
{
    const QString path = ApiRoutes::appendId(ApiRoutes::customerById, idText(id));
    BaseService service;
    co_return co_await run([&] { return service.deleteData(path); });
}

QCoro::Task<BaseResponse> CustomerRepo::searchCustomer(QString text)
{
    const QVariantMap query{{QStringLiteral("storeId"), storeIdValue()}, {QStringLiteral("keyWord"), text}};
    BaseService service;
    co_return co_await run([&] { return service.getData(ApiRoutes::searchCustomer, true, query); });
}

QCoro::Task<std::optional<BaseResponse>> CustomerRepo::downloadCustomerFile()
{
    const QVariantMap query{{QStringLiteral("storeId"), storeIdValue()}};
    BaseService service;
    const BaseResponse r = co_await run([&] { return service.getData(ApiRoutes::exportCustomerData, true, query); });
    if (!r.ok())
        co_return r;
    if (r.data.is_null()) {
        BaseResponse none;
        none.status = false;
        none.message = r.message;
        co_return none;
    }
    // The export path is relative to the web root: the host without the API prefix.
    const QString address = ApiRoutes::hostUrl() + json::textForm(r.data);
    qDebug().noquote() << "download file" << address;
    const QUrl url(address);
    if (!ExternalLauncher::isWebAddress(url) || !ExternalLauncher::openUrl(url)) {
        qWarning().noquote() << "Could not launch " + address;
        co_return std::nullopt;
    }
    qDebug() << "file downloaded";
    ToastBus::show(LocalString::instance().tr(QStringLiteral("file_downloaded")));
    co_return std::nullopt;
}

QCoro::Task<BaseResponse> CustomerRepo::getCustomerDueTransaction(qint64 customerId, int page)
{
    const QVariantMap query = ledgerQuery(customerId, page);
    BaseService service;
    co_return co_await run([&] { return service.getData(ApiRoutes::dueTransactionsByCustomerId, true, query); });
}

QCoro::Task<BaseResponse> CustomerRepo::getDueTransactions(qint64 customerId, int page)
{
    const QVariantMap query = ledgerQuery(customerId, page);
    BaseService service;
    co_return co_await run([&] { return service.getData(ApiRoutes::getDueTransactions, true, query); });
}

QCoro::Task<BaseResponse> CustomerRepo::getCustomerOrder(int page, qint64 customerId, int pageSize)
{
    const QVariantMap query{
        {QStringLiteral("storeId"), storeIdValue()}, {QStringLiteral("page"), page},
        {QStringLiteral("pageSize"), pageSize},      {QStringLiteral("endDate"), QVariant()},
        {QStringLiteral("startDate"), QVariant()},   {QStringLiteral("customerId"), customerId},
    };
    BaseService service;
    co_return co_await run([&] { return service.getData(ApiRoutes::getOrderDateWise, true, query); });
}

QCoro::Task<BaseResponse> CustomerRepo::updateDue(Json body)
{
    BaseService service;
    co_return co_await run([&] { return service.postData(body, ApiRoutes::updateCustomerDue, true); });
}

QCoro::Task<BaseResponse> CustomerRepo::editDue(Json body, qint64 id)
{
    const QString path = ApiRoutes::appendId(ApiRoutes::updateCustomerDue, idText(id));
    const std::optional<Json> payload = body;
    BaseService service;
    co_return co_await run([&] { return service.patchData(path, payload); });
}

QCoro::Task<BaseResponse> CustomerRepo::deleteDue(qint64 id)
{
    const QString path = ApiRoutes::appendId(ApiRoutes::deleteCustomerDue, idText(id));
    BaseService service;
    co_return co_await run([&] { return service.deleteData(path); });
}

QCoro::Task<BaseResponse> CustomerRepo::getDueReminderMessage(qint64 customerId)
{
    const QVariantMap query{{QStringLiteral("storeId"), storeIdValue()}, {QStringLiteral("customerId"), customerId}};
    BaseService service;
    co_return co_await run([&] { return service.getData(ApiRoutes::dueReminderMessage, true, query); });
}
