#pragma once
// What the cart's order, KOT, table and loading files share: the table record's fields, the tables a bill
// covers, number readers, and the one road its requests are sent by.

#include "cart/CartController.h"
#include "i18n/LocalString.h"
#include "net/BaseResponse.h"
#include "net/HttpTypes.h"

#include <QCoroTask>
#include <stdexcept>

namespace cartrequests {

// The tables a bill on `t` covers: `t` and, when it belongs to a merge group, the group's other tables as
// the board last loaded them (merged tables are served and billed as one).
QList<BulkTables> billedTablesOf(const BulkTables &t);

inline std::optional<qint64> tableId(const BulkTables &t)
{
    return t.id;
}

inline Json tableField(const BulkTables &t, const char *key)
{
    return t.raw.is_object() && t.raw.contains(key) ? t.raw[key] : Json(nullptr);
}

inline std::optional<OrderModel> lastOrderOf(const BulkTables &t)
{
    const Json o = tableField(t, "lastOrder");
    if (!o.is_object())
        return std::nullopt;
    return OrderModel::fromJson(o);
}

// The table's tickets as held now: a line deleted or changed since the table was read is gone from
// them (the record's text is what the server sent).
inline QList<KOT> pendingKotsOf(const BulkTables &t)
{
    return t.pendingKots;
}

// The running tickets of every table the bill covers.
inline QList<KOT> billedKotsOf(const BulkTables &t)
{
    QList<KOT> out;
    for (const BulkTables &member : billedTablesOf(t))
        out << pendingKotsOf(member);
    return out;
}

inline double numberOf(const Json &v)
{
    if (v.is_number())
        return v.get<double>();
    if (v.is_string()) {
        bool ok = false;
        const double d = json::qs(v.get<std::string>()).trimmed().toDouble(&ok);
        return ok ? d : 0.0;
    }
    return 0.0;
}

inline double textNumber(const std::optional<QString> &t)
{
    if (!t)
        return 0.0;
    bool ok = false;
    const double d = t->trimmed().toDouble(&ok);
    return ok ? d : 0.0;
}

inline QString localText(const char *key)
{
    return LocalString::instance().text(QString::fromLatin1(key));
}

inline Json splitList(const QString &method, const QList<SplitPaymentMethod> &split)
{
    Json list = Json::array();
    if (method.toUpper() == QLatin1String("CASH + UPI"))
        for (const SplitPaymentMethod &s : split)
            list.push_back(s.toJson());
    return list;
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
