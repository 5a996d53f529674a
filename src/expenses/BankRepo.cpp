/*
 * Sends the bank requests and reduces each outcome to a BaseResponse, so callers need not catch
 * HttpError. The two reads keep the status found in the body, while the two saves set it
 * themselves. Other exception types pass through to the awaiting caller.
 */
#include "expenses/BankRepo.h"

#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/HttpTypes.h"

using namespace json;

namespace {
// Gives null for a body that is no object as well as for an absent key, so callers can test the
// type straight away.
Json keyOf(const Json &body, const char *key)
{
    if (!body.is_object())
        return Json();
    auto it = body.find(key);
    return it == body.end() ? Json() : *it;
}

// The body's status, message and data as they are.
BaseResponse bodyEnvelope(const Json &body)
{
    BaseResponse r;
    const Json s = keyOf(body, "status");
    if (s.is_boolean())
        r.status = s.get<bool>();
    const Json m = keyOf(body, "message");
    if (m.is_string())
        r.message = qs(m.get<std::string>());
    r.data = keyOf(body, "data");
    return r;
}

BaseResponse savedEnvelope(const Json &body)
{
    BaseResponse r = bodyEnvelope(body);
    // A reply that did not raise HttpError counts as saved, even when its body carries no status
    // or a false one.
    r.status = true;
    return r;
}

BaseResponse failed(const HttpError &e)
{
    BaseResponse r;
    r.status = false;
    // The message comes from a JSON body if it holds one, then from the failure's description,
    // then from what().
    const Json m = e.failure().bodyForm == RequestFailure::BodyForm::Json ? keyOf(e.failure().jsonBody, "message") : Json();
    r.message = m.is_string() ? qs(m.get<std::string>())
                              : (e.failure().description.isEmpty() ? QString::fromUtf8(e.what()) : e.failure().description);
    if (e.statusCode())
        r.httpStatus = e.statusCode(); // a refusal is told from a lost reply
    return r;
}
} // namespace

QCoro::Task<BaseResponse> BankRepo::getAllBanks()
{
    try {
        HttpResponse reply = co_await BaseService().getData(ApiRoutes::getAllBanks, false);
        co_return bodyEnvelope(reply.body());
    } catch (const HttpError &e) {
        co_return failed(e);
    }
}

QCoro::Task<BaseResponse> BankRepo::getBanksByStoreId(QString storeId)
{
    QVariantMap query;
    query.insert(QString::fromLatin1("storeId"), storeId);
    try {
        HttpResponse reply = co_await BaseService().getData(ApiRoutes::getBanksByStoreId, true, query);
        co_return bodyEnvelope(reply.body());
    } catch (const HttpError &e) {
        co_return failed(e);
    }
}

QCoro::Task<BaseResponse> BankRepo::addBank(Json body)
{
    try {
        HttpResponse reply = co_await BaseService().postData(body, ApiRoutes::addBank, true);
        co_return savedEnvelope(reply.body());
    } catch (const HttpError &e) {
        co_return failed(e);
    }
}

QCoro::Task<BaseResponse> BankRepo::editBank(Json body)
{
    try {
        HttpResponse reply = co_await BaseService().putData(body, ApiRoutes::editBank);
        co_return savedEnvelope(reply.body());
    } catch (const HttpError &e) {
        co_return failed(e);
    }
}
