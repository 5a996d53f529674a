#include "auth/CustomerRepo.h"

#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/HttpTypes.h"

#include <QDebug>
#include <QVariantMap>

namespace {

// status true with the answer's message and data (an explicit "status": false stays a failure).
BaseResponse envelopeOf(const HttpResponse &reply)
{
    const Json body = reply.body();
    json::requireObject(body, "staff answer");
    BaseResponse r;
    r.status = json::optBool(body, "status").value_or(true);
    r.message = json::optString(body, "message");
    r.data = body.contains("data") ? body["data"] : Json();
    return r;
}

bool blank(const QString &id) { return id.trimmed().isEmpty(); }

} // namespace

BaseResponse CustomerRepo::refusedId()
{
    BaseResponse r;
    r.status = false;
    r.message = QStringLiteral("Staff member not found");
    return r;
}

QCoro::Task<BaseResponse> CustomerRepo::getStaffData(QString endDate, QString keyword, QString page, QString period,
                                                     QString startDate, StaffListFilters filters)
{
    const QVariantMap query{
        {QStringLiteral("storeId"), filters.storeId},
        {QStringLiteral("page"), page},
        {QStringLiteral("startDate"), startDate},
        {QStringLiteral("endDate"), endDate},
        {QStringLiteral("period"), period},
        {QStringLiteral("sortingId"), QString::number(filters.sortingId)},
        {QStringLiteral("orderLessThen"), filters.orderLessThen},
        {QStringLiteral("orderMoreThen"), filters.orderMoreThen},
        {QStringLiteral("keyword"), keyword},
    };
    BaseService service;
    HttpResponse reply;
    try {
        reply = co_await service.getData(ApiRoutes::getAllStaffData, true, query);
    } catch (const HttpError &e) {
        co_return BaseResponse::fromRequestError(e.failure());
    }
    co_return envelopeOf(reply);
}

QCoro::Task<BaseResponse> CustomerRepo::addStaffs(Json body)
{
    BaseService service;
    HttpResponse reply;
    try {
        reply = co_await service.postData(body, ApiRoutes::staff, true);
    } catch (const HttpError &e) {
        qWarning().noquote() << "Error in adding staff: " << e.what();
        BaseResponse r = BaseResponse::fromRequestError(e.failure());
        if (e.statusCode())
            r.httpStatus = e.statusCode(); // a refusal is told from a lost reply
        co_return r;
    }
    co_return envelopeOf(reply);
}

QCoro::Task<BaseResponse> CustomerRepo::editStaffs(Json body, QString id)
{
    if (blank(id))
        co_return refusedId();
    BaseService service;
    HttpResponse reply;
    try {
        const QString staffPath = ApiRoutes::appendId(ApiRoutes::staff, id);
        reply = co_await service.putData(body, staffPath);
    } catch (const HttpError &e) {
        co_return BaseResponse::fromRequestError(e.failure());
    }
    co_return envelopeOf(reply);
}

namespace {
QCoro::Task<BaseResponse> deleteAt(QString path, QString id)
{
    if (blank(id))
        co_return CustomerRepo::refusedId();
    BaseService service;
    HttpResponse reply;
    try {
        const QString idPath = ApiRoutes::appendId(path, id);
        reply = co_await service.deleteData(idPath);
    } catch (const HttpError &e) {
        co_return BaseResponse::fromRequestError(e.failure());
    }
    co_return envelopeOf(reply);
}
} // namespace

QCoro::Task<BaseResponse> CustomerRepo::blockStaff(QString id) { return deleteAt(ApiRoutes::blockStaff, id); }
QCoro::Task<BaseResponse> CustomerRepo::unBlockStaff(QString id) { return deleteAt(ApiRoutes::unblockStaff, id); }
QCoro::Task<BaseResponse> CustomerRepo::deleteStaffs(QString id) { return deleteAt(ApiRoutes::staff, id); }

QCoro::Task<StaffOrdersResponse> CustomerRepo::getUserOrderData(QString endDate, QString staffId, QString page,
                                                                QString period, QString startDate)
{
    const QVariantMap query{
        {QStringLiteral("staffId"), staffId},   {QStringLiteral("startDate"), startDate},
        {QStringLiteral("endDate"), endDate},   {QStringLiteral("period"), period},
        {QStringLiteral("page"), page},
    };
    BaseService service;
    HttpResponse reply;
    try {
        reply = co_await service.getData(ApiRoutes::getOrdersByAssignStaffId, true, query);
    } catch (const HttpError &e) {
        StaffOrdersResponse failed;
        failed.message = BaseResponse::fromRequestError(e.failure()).message.value_or(QString());
        co_return failed;
    }
    co_return StaffOrdersResponse::fromJson(reply.body());
}
