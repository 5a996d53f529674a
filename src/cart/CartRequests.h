#pragma once
// What the cart's order, KOT, table and loading files share: the table record's fields (from tables/), the
// text and payment helpers, and the one road its requests are sent by.

#include "cart/Cart.h"
#include "core/Json.h"
#include "i18n/LocalString.h"
#include "net/BaseResponse.h"
#include "net/HttpTypes.h"
#include "orders/OrderCharges.h"
#include "tables/TableFields.h"

#include <QCoroTask>
#include <stdexcept>

namespace cartrequests {

// The table record's fields (tables/TableFields.h).
using tablefields::billedKotsOf;
using tablefields::billedTablesOf;
using tablefields::lastOrderOf;
using tablefields::numberOf;
using tablefields::pendingKotsOf;
using tablefields::tableField;
using tablefields::tableId;
using tablefields::textNumber;

inline QString localText(const char *key)
{
    return LocalString::instance().text(QString::fromLatin1(key));
}

template <class T> void startDetached(QCoro::Task<T> task, QObject *context)
{
    QCoro::connect(std::move(task), context, [](auto &&...) {});
}

// The order and KOT requests of the cart: a transport failure is a failed envelope, and so is a 2xx answer
// whose body says "status": false (a refusal, not a created order or ticket).
inline QCoro::Task<BaseResponse> cartSend(QCoro::Task<HttpResponse> request)
{
    HttpResponse reply;
    try {
        reply = co_await std::move(request);
    } catch (const HttpError &e) {
        BaseResponse r = cartresp::failure(requestErrorMessage(e.failure()));
        if (e.failure().hasResponse)
            r.httpStatus = e.failure().statusCode;
        co_return r;
    }
    const Json body = reply.body();
    if (!body.is_object())
        throw std::runtime_error("the reply is not a JSON object");
    BaseResponse r;
    r.httpStatus = reply.statusCode;
    r.status = !(body.contains("status") && body["status"].is_boolean() && !body["status"].get<bool>());
    if (body.contains("message") && body["message"].is_string())
        r.message = json::qs(body["message"].get<std::string>());
    if (body.contains("data"))
        r.data = body["data"];
    co_return r;
}

} // namespace cartrequests
