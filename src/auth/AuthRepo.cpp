#include "auth/AuthRepo.h"

#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/HttpTypes.h"

QCoro::Task<BaseResponse> AuthRepo::post(Json body, QString path)
{
    BaseService service;
    HttpResponse reply;
    try {
        reply = co_await service.postData(body, path, false);
    } catch (const HttpError &e) {
        co_return BaseResponse::fromRequestError(e.failure());
    }
    co_return BaseResponse::fromJson(reply.body());
}

QCoro::Task<BaseResponse> AuthRepo::sendOTP(QString mobile)
{
    Json body = Json::object();
    body["mobile"] = json::ss(mobile);
    body["signature_id"] = "";
    co_return co_await post(std::move(body), ApiRoutes::sendOtp);
}

QCoro::Task<BaseResponse> AuthRepo::validateOtp(QString deviceToken, QString mobile, QString otp)
{
    Json body = Json::object();
    body["mobile"] = json::ss(mobile);
    body["otp"] = json::ss(otp);
    body["deviceToken"] = json::ss(deviceToken);
    co_return co_await post(std::move(body), ApiRoutes::validateOtp);
}

QCoro::Task<BaseResponse> AuthRepo::getRelatedStore(QString mobile)
{
    if (mobile.trimmed().isEmpty()) {
        BaseResponse refused;
        refused.status = false;
        refused.message = kMobileRequired;
        co_return refused;
    }
    Json body = Json::object();
    body["mobile"] = json::ss(mobile);
    co_return co_await post(std::move(body), ApiRoutes::getRelatedStores);
}
