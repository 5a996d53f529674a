#include "shell/HomeRepo.h"

#include "core/Registry.h"
#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/HttpTypes.h"
#include "net/SessionManager.h"

namespace {
BaseResponse failed(const QString &message)
{
    BaseResponse r;
    r.status = false;
    r.message = message;
    return r;
}
} // namespace

QString RestHomeRepo::selectedStoreId()
{
    SessionManager *session = Registry::instance().tryFind<SessionManager>();
    SessionManager local;
    return (session ? session : &local)->getSelectedStoreId().value_or(QString());
}

QCoro::Task<BaseResponse> RestHomeRepo::getHomeData(QVariantMap filter)
{
    try {
        QVariantMap query{{QStringLiteral("storeId"), selectedStoreId()}};
        for (auto it = filter.cbegin(); it != filter.cend(); ++it)
            query.insert(it.key(), it.value());
        BaseService service;
        HttpResponse reply = co_await service.getData(ApiRoutes::getHomeData, true, query);
        const Json body = reply.body();
        BaseResponse r;
        r.status = true;
        if (body.is_object() && body.contains("data"))
            r.data = body["data"];
        co_return r;
    } catch (const HttpError &e) {
        co_return BaseResponse::fromRequestError(e.failure());
    } catch (const std::exception &e) {
        co_return failed(QString::fromUtf8(e.what()));
    }
}

QCoro::Task<BaseResponse> RestHomeRepo::getBanner()
{
    try {
        BaseService service;
        HttpResponse reply = co_await service.getData(ApiRoutes::banner, true);
        co_return BaseResponse::fromJson(reply.body());
    } catch (const HttpError &e) {
        co_return BaseResponse::fromRequestError(e.failure());
    } catch (const std::exception &e) {
        co_return failed(QString::fromUtf8(e.what()));
    }
}

QCoro::Task<BaseResponse> RestHomeRepo::getPaymentByCategory(QVariantMap query)
{
    try {
        BaseService service;
        HttpResponse reply = co_await service.getData(ApiRoutes::getPaymentCategory, true, query);
        BaseResponse r;
        r.status = true;
        r.data = reply.body();
        co_return r;
    } catch (const HttpError &e) {
        co_return BaseResponse::fromRequestError(e.failure());
    } catch (const std::exception &e) {
        co_return failed(QString::fromUtf8(e.what()));
    }
}
