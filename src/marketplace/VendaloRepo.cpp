/*
 * Sends the marketplace link's REST requests as coroutines and folds the replies into a common
 * result. Queries pass through runQuery and commands through runCommand; the two differ in what a
 * missing "status" means and in where an unreadable body ends up. The order list goes its own way,
 * because it yields a page of records rather than a BaseResponse. Methods take their texts by
 * value, so the coroutine frame holds its own copies while a request is out.
 */
#include "marketplace/VendaloRepo.h"

#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/HttpTypes.h"
#include "store/StoreRepo.h"

#include <QDebug>

using namespace json;

namespace {
BaseResponse transportFailure(const RequestFailure &failure)
{
    BaseResponse r;
    r.status = false;
    r.message = storewire::failureMessage(failure);
    return r;
}

BaseResponse failed(const QString &message)
{
    BaseResponse r;
    r.status = false;
    r.message = message;
    return r;
}

// HttpError is caught first, as its failure record supplies the message; other exceptions, such as
// the one requireObject raises for a body that is no object, supply their what() text. The caller
// gets status false in both cases.
QCoro::Task<BaseResponse> runQuery(QCoro::Task<HttpResponse> request)
{
    try {
        HttpResponse reply = co_await std::move(request);
        co_return VendaloRepo::readQuery(reply.body());
    } catch (const HttpError &e) {
        co_return transportFailure(e.failure());
    } catch (const std::exception &e) {
        co_return failed(QString::fromUtf8(e.what()));
    }
}

QCoro::Task<BaseResponse> runCommand(QCoro::Task<HttpResponse> request)
{
    HttpResponse reply;
    try {
        reply = co_await std::move(request);
    } catch (const HttpError &e) {
        co_return transportFailure(e.failure());
    }
    // Read outside the try, so a body of the wrong shape raises to the awaiting caller instead of
    // passing for a transport failure.
    co_return VendaloRepo::readCommand(reply.body());
}
} // namespace

BaseResponse VendaloRepo::readQuery(const Json &body)
{
    requireObject(body, "answer");
    BaseResponse r;
    // An empty object gives false here but true in readCommand: a query has to be confirmed, a
    // command stands unless it is refused.
    r.status = optBool(body, "status").value_or(false);
    r.message = optString(body, "message");
    r.data = body.contains("data") ? body["data"] : Json(nullptr);
    return r;
}

BaseResponse VendaloRepo::readCommand(const Json &body)
{
    requireObject(body, "answer");
    BaseResponse r;
    // A 2xx answer saying "status": false is a refusal.
    r.status = optBool(body, "status").value_or(true);
    r.message = optString(body, "message");
    r.data = body.contains("data") ? body["data"] : Json(nullptr);
    return r;
}

QCoro::Task<BaseResponse> VendaloRepo::getAllConnection(QString storeId)
{
    const QString path = ApiRoutes::appendId(ApiRoutes::getAllConnections, storeId);
    // The temporary BaseService lives to the end of the full expression, so it still exists while
    // the request is awaited.
    co_return co_await runQuery(BaseService().getData(path, true));
}

QCoro::Task<VendaloResponse> VendaloRepo::getAllVendaloOrder(QString status, QString storeId)
{
    QVariantMap query;
    query.insert(QStringLiteral("storeId"), storeId);
    query.insert(QStringLiteral("status"), status);
    // Declared outside the try so that the handler can log the body; it is still null when the
    // request itself fails.
    Json raw;
    try {
        HttpResponse reply = co_await BaseService().getData(ApiRoutes::getAllExternalOrders, true, query);
        raw = reply.body();
        // A null body counts as no orders and gives an empty page without a warning.
        if (raw.is_null())
            co_return VendaloResponse{};
        requireObject(raw, "answer");
        co_return VendaloResponse::fromJson(raw.contains("data") ? raw["data"] : Json(nullptr));
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Marketplace orders (" + status + ") not read:" << e.what()
                             << "answer:" << dumpText(raw).left(500);
        co_return VendaloResponse{};
    }
}

QCoro::Task<BaseResponse> VendaloRepo::getOrderById(QString orderId)
{
    QVariantMap query;
    query.insert(QStringLiteral("orderId"), orderId);
    co_return co_await runQuery(BaseService().getData(ApiRoutes::getExternalOrderDetails, true, query));
}

QCoro::Task<BaseResponse> VendaloRepo::changeStatus(QString status, QString orderId, std::optional<int> prepTime)
{
    Json body = Json::object();
    body["orderId"] = ss(orderId);
    body["status"] = ss(status);
    // Without a preparation time the body carries 15, whatever the new status is.
    body["preparationTime"] = prepTime.value_or(kDefaultPrepTime);
    co_return co_await runCommand(BaseService().postData(body, ApiRoutes::changeExternalOrderStatus, true));
}

QCoro::Task<BaseResponse> VendaloRepo::deleteVendaloOrder(QString orderId)
{
    QVariantMap query;
    query.insert(QStringLiteral("orderId"), orderId);
    const QString path = ApiRoutes::appendId(ApiRoutes::deleteExternalOrder, orderId);
    co_return co_await runCommand(BaseService().deleteData(path, std::nullopt, query));
}

QCoro::Task<BaseResponse> VendaloRepo::toggleVendalo(QString connectionId, bool enableDisable, QString storeId)
{
    Json body = Json::object();
    body["storeId"] = ss(storeId);
    body["connectionId"] = ss(connectionId);
    body["enableDisable"] = enableDisable;
    co_return co_await runCommand(BaseService().postData(body, ApiRoutes::enableDisableVendalo, true));
}

QCoro::Task<BaseResponse> VendaloRepo::disconnectVendalo(QString storeId)
{
    Json body = Json::object();
    body["storeId"] = ss(storeId);
    co_return co_await runCommand(BaseService().postData(body, ApiRoutes::disconnectVendaloIntegration, true));
}

QCoro::Task<BaseResponse> VendaloRepo::connectWithVendalo(QString vendaloId, QString storeId)
{
    Json body = Json::object();
    body["storeId"] = ss(storeId);
    body["vendaloId"] = ss(vendaloId);
    body["status"] = true;
    co_return co_await runCommand(BaseService().postData(body, ApiRoutes::connectWithVendalo, true));
}
