/*
 * Turns order, KOT, booking and sales calls into HTTP requests through BaseService, and their
 * replies into result objects. A typical method fills a query map or a JSON body and awaits
 * send(), which makes a failed result of an HttpError and passes a reply to accepted(). The list
 * and sales methods that take a callback go through callbackGet() instead and return before the
 * answer is there. An OrderRepo holds no state of its own; the store id comes from two file-wide
 * providers or the session and is looked up anew for every call that needs it, so a provider must
 * be set before the first request that should use it.
 */
#include "orders/OrderRepo.h"
#include "core/Detached.h"
#include "core/Seam.h"

#include "core/Mask.h"
#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/HttpTypes.h"
#include "net/SessionManager.h"
#include "orders/OrderJson.h"
#include "ui/DateTimeUtils.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLoggingCategory>
#include <QThreadPool>

namespace {
// Shared by all OrderRepo objects. Left unset, selectedStoreId() falls back to the session.
Seam<std::optional<QString>()> g_storeIdProvider("OrderRepo.storeIdProvider", SeamBase::Optional);
Seam<std::optional<QString>()> &storeIdProvider() { return g_storeIdProvider; }
// Used by getReportTypes() alone, which falls back to selectedStoreId() while this is unset.
Seam<std::optional<QString>()> g_selectedStoreProvider("OrderRepo.selectedStoreProvider", SeamBase::Optional);
Seam<std::optional<QString>()> &selectedStoreProvider() { return g_selectedStoreProvider; }


// Leaves httpStatus and neverSent at their defaults; send() fills them in afterwards, and the
// other users of this helper return the result without them.
BaseResponse failed(const QString &message, Json data = nullptr)
{
    BaseResponse r;
    r.status = false;
    r.message = message;
    r.data = std::move(data);
    return r;
}

// status true, the body's "message" (text or absent) and "data".
BaseResponse accepted(const HttpResponse &reply)
{
    const Json body = reply.body();
    BaseResponse r;
    r.status = true;
    if (body.is_object()) {
        // A 2xx reply whose body says "status": false is a refusal.
        if (auto it = body.find("status"); it != body.end() && it->is_boolean() && !it->get<bool>()) {
            // Only a JSON false refuses: a missing "status", or one holding the text "false",
            // leaves the result accepted. The message and data of a refusal are still read below,
            // so the caller can show why.
            r.status = false;
            r.httpStatus = reply.statusCode;
        }
        r.message = orderjson::strictText(body, "message");
        r.data = orderjson::raw(body, "data");
    } else {
        // Thrown rather than returned as a failure, because the server did answer with success.
        // createOrder() relies on telling this case from a refused request.
        throw OrderReadError("the reply is not a JSON object");
    }
    return r;
}

// A request whose failure becomes a failed result; other errors reach the caller.
QCoro::Task<BaseResponse> send(QCoro::Task<HttpResponse> request)
{
    // Declared outside the try so that accepted() runs after it: this function handles the
    // transport's failures, and an unreadable body goes on to the caller as an OrderReadError.
    HttpResponse reply;
    try {
        // An exception inside the request's task comes out at this co_await, so the await itself
        // has to stand within the try.
        reply = co_await std::move(request);
    } catch (const HttpError &e) {
        BaseResponse r = failed(requestErrorMessage(e.failure()));
        // Without a response there is no status code to report, and httpStatus keeps its default.
        if (e.failure().hasResponse)
            r.httpStatus = e.failure().statusCode;
        // Passed on so that the caller can tell a request that never left from one whose outcome
        // is unknown.
        r.neverSent = e.failure().neverSent;
        co_return r;
    }
    co_return accepted(reply);
}

// As send, with every other error turned into a failed result carrying its text.
QCoro::Task<BaseResponse> sendCatching(QCoro::Task<HttpResponse> request, const char *what)
{
    // The co_await must stay inside this try: returning the inner task unawaited would let its
    // exception pass by the catch. An HttpError has already become a result in send(), so what
    // arrives here is mainly an OrderReadError from accepted(). `what` is kept as a bare pointer
    // across the wait, so pass a string literal.
    try {
        co_return co_await send(std::move(request));
    } catch (const std::exception &e) {
        qWarning().noquote() << QString::fromUtf8(what) + QStringLiteral(" error: ") + QString::fromUtf8(e.what());
        co_return failed(QString::fromUtf8(e.what()));
    }
}

// An absent value leaves its key out of the query altogether; a present but empty text is still
// inserted.
void putOptional(QVariantMap &q, const QString &key, const std::optional<QString> &value)
{
    if (value)
        q.insert(key, *value);
}

// Inserting replaces a key that is already there, so the order of calls matters: filters added
// last win. With "pageSize" set to "300" before, a filter "pageSize" of "50" sends 50.
void addFilters(QVariantMap &q, const QVariantMap &filters)
{
    for (auto it = filters.begin(); it != filters.end(); ++it)
        q.insert(it.key(), it.value());
}

// An absent list and an empty one both mean no restriction, and the key is left out. The list
// ["A", "B"] is sent as "A,B".
void addCustomerTypes(QVariantMap &q, const std::optional<QStringList> &types)
{
    if (types && !types->isEmpty())
        q.insert(QStringLiteral("customerType"), types->join(QLatin1Char(',')));
}

// Starts the GET and returns at once; the callback is called exactly once.
void callbackGet(QString path, QVariantMap query, OrderCallback callback, Json failedData)
{
    // The lambda takes everything as parameters and captures nothing: parameters are moved into
    // the coroutine's frame, while the lambda object itself is gone at the end of this statement,
    // before the reply arrives. Captures would dangle after the first wait.
    detached::start([](QString path, QVariantMap query, OrderCallback callback, Json failedData) -> QCoro::Task<> {
        BaseResponse result;
        try {
            const HttpResponse reply = co_await BaseService().getData(path, true, query);
            result = accepted(reply);
        } catch (const HttpError &e) {
            // failedData stands in for the data when the request fails or its reply cannot be
            // read. A refusal inside a 2xx reply comes through accepted() and keeps the data of
            // its own body.
            result = failed(requestErrorMessage(e.failure()), failedData);
        } catch (const std::exception &e) {
            qWarning().noquote() << path + QStringLiteral(" unreadable reply: ") + QString::fromUtf8(e.what());
            result = failed(QString::fromUtf8(e.what()), failedData);
        }
        // Called after the try, so an exception thrown by the callback is not taken for an
        // unreadable reply and cannot lead to a second call. The result lives in this coroutine: a
        // callback that needs it later must copy it.
        if (callback)
            callback(result);
    }(std::move(path), std::move(query), std::move(callback), std::move(failedData)));
}

QString idPath(const QString &path, const QString &id)
{
    return ApiRoutes::appendId(path, id);
}
} // namespace

void OrderRepo::setSelectedStoreIdProvider(std::function<std::optional<QString>()> provider)
{
    storeIdProvider() = std::move(provider);
}

void OrderRepo::setSelectedStoreProvider(std::function<std::optional<QString>()> provider)
{
    selectedStoreProvider() = std::move(provider);
}

std::optional<QString> OrderRepo::selectedStoreId()
{
    // A provider that is set has the last word: when it returns no id, the session is not asked,
    // and the requests go out without "storeId".
    if (storeIdProvider())
        return storeIdProvider()();
    return SessionManager().getSelectedStoreId();
}

QCoro::Task<BaseResponse> OrderRepo::getOrderById(qint64 orderId)
{
    try {
        // The path built before the await: GCC 12 mishandles temporaries inside a co_await expression.
        const QString path = idPath(ApiRoutes::getOrderById, QString::number(orderId));
        const HttpResponse reply = co_await BaseService().getData(path, true);
        const Json body = reply.body();
        if (!body.is_object())
            throw OrderReadError("the reply is not a JSON object");
        BaseResponse r;
        // Stricter than accepted(): a body without "status" counts as failed here, whereas there
        // it counts as accepted. That is why this method reads the reply itself instead of using
        // send().
        r.status = orderjson::strictFlag(body, "status").value_or(false);
        r.message = orderjson::strictText(body, "message");
        r.data = orderjson::raw(body, "data");
        co_return r;
    } catch (const HttpError &e) {
        qWarning().noquote() << QStringLiteral("getOrderById error: ") + QString::fromUtf8(e.what());
        co_return failed(requestErrorMessage(e.failure()));
    } catch (const std::exception &e) {
        qWarning().noquote() << QStringLiteral("getOrderById error: ") + QString::fromUtf8(e.what());
        co_return failed(QString::fromUtf8(e.what()));
    }
}

void OrderRepo::getOrder(std::optional<QString> customerType, std::optional<QString> endDate, bool includeOnline,
                         OrderCallback callback, int page, int pageSize, std::optional<QString> startDate,
                         std::optional<QString> orderStatus, std::optional<QString> paymentMethod)
{
    QVariantMap q;
    putOptional(q, QStringLiteral("storeId"), selectedStoreId());
    // Page 0 is sent as 1; other numbers go out unchanged.
    q.insert(QStringLiteral("page"), page == 0 ? 1 : page);
    q.insert(QStringLiteral("pageSize"), pageSize);
    putOptional(q, QStringLiteral("startDate"), startDate);
    putOptional(q, QStringLiteral("endDate"), endDate);
    putOptional(q, QStringLiteral("customerType"), customerType);
    q.insert(QStringLiteral("includeOnline"), includeOnline);
    putOptional(q, QStringLiteral("status"), orderStatus);
    putOptional(q, QStringLiteral("paymentMethod"), paymentMethod);
    callbackGet(ApiRoutes::getOrderDateWise, q, std::move(callback), nullptr);
}

QCoro::Task<BaseResponse> OrderRepo::getSalesDataByMonthsNumber(QVariantMap extraFilters)
{
    QVariantMap q;
    putOptional(q, QStringLiteral("storeId"), selectedStoreId());
    // Asks for a single page of 300 and never fetches a second one; a caller wanting something
    // else overrides these through extraFilters.
    q.insert(QStringLiteral("page"), QStringLiteral("1"));
    q.insert(QStringLiteral("pageSize"), QStringLiteral("300"));
    // Added last so that the caller's filters can replace the store id and paging set above.
    addFilters(q, extraFilters);
    co_return co_await send(BaseService().getData(ApiRoutes::getSalesDataByMonthsNumber, true, q));
}

QCoro::Task<BaseResponse> OrderRepo::getOrdersDateWiseBillingAndOnlineTotal(QString endDate, QString startDate)
{
    QVariantMap q;
    putOptional(q, QStringLiteral("storeId"), selectedStoreId());
    q.insert(QStringLiteral("startDate"), startDate);
    q.insert(QStringLiteral("endDate"), endDate);
    // sendCatching() instead of send(): an unreadable reply also comes back as a failed result, so
    // the caller needs no try of its own for it.
    co_return co_await sendCatching(BaseService().getData(ApiRoutes::getOrdersDateWiseBillingAndOnlineTotal, true, q),
                                    "getOrdersDateWiseBillingAndOnlineTotal");
}

QCoro::Task<BaseResponse> OrderRepo::getReportTypes()
{
    QVariantMap q;
    // Three sources in turn: this method's own provider, then the store id provider, then the
    // session. As soon as a provider is set its answer is final, even when it holds no id.
    putOptional(q, QStringLiteral("storeId"),
                selectedStoreProvider() ? selectedStoreProvider()() : selectedStoreId());
    co_return co_await send(BaseService().getData(ApiRoutes::getAllReportTypes, true, q));
}

QCoro::Task<KotResponse> OrderRepo::getKOTList(QString storeId)
{
    // The store is the caller's storeId, placed in the path; the selected store plays no part
    // here. The failure handling of send() is repeated below because the result is a KotResponse.
    QVariantMap q;
    q.insert(QStringLiteral("pageSize"), 100);
    HttpResponse reply;
    try {
        const QString path = ApiRoutes::getKotList + ApiRoutes::encodeId(storeId);
        reply = co_await BaseService().getData(path, true, q);
    } catch (const HttpError &e) {
        qWarning().noquote() << QStringLiteral("getKOTList error reply: ") + json::dumpText(mask::secrets(e.failure().jsonBody));
        KotResponse r;
        r.status = false;
        r.message = requestErrorMessage(e.failure());
        co_return r;
    }
    // Outside the try, so an error while reading the body reaches the caller. The "status" rule of
    // accepted() is not applied on this path.
    co_return KotResponse::fromJson(reply.body());
}

QCoro::Task<BaseResponse> OrderRepo::deleteOrder(QString orderId)
{
    co_return co_await send(BaseService().deleteData(idPath(ApiRoutes::deleteOrder, orderId)));
}

QCoro::Task<BaseResponse> OrderRepo::updateOrder(QString orderId, Json body)
{
    // Uses the same route as changeOrderStatus(), but with a body the caller has already built,
    // such as those from orderrequests.
    co_return co_await send(BaseService().postData(body, idPath(ApiRoutes::changeOrderStatus, orderId), true));
}

QCoro::Task<BaseResponse> OrderRepo::getSalesData(QString endDate, QVariantMap extraFilters, QString startDate,
                                                  QString type)
{
    QVariantMap q;
    putOptional(q, QStringLiteral("storeId"), selectedStoreId());
    q.insert(QStringLiteral("type"), type);
    q.insert(QStringLiteral("startDate"), startDate);
    q.insert(QStringLiteral("endDate"), endDate);
    q.insert(QStringLiteral("page"), QStringLiteral("1"));
    q.insert(QStringLiteral("pageSize"), QStringLiteral("300"));
    addFilters(q, extraFilters);
    BaseResponse r = co_await send(BaseService().getData(ApiRoutes::getSalesData, true, q));
    qDebug().noquote() << QStringLiteral("Response Data: ") + json::dumpText(r.data);
    co_return r;
}

QCoro::Task<BaseResponse> OrderRepo::getSalesDataByWeekDays(QVariantMap extraFilters)
{
    QVariantMap q;
    putOptional(q, QStringLiteral("storeId"), selectedStoreId());
    q.insert(QStringLiteral("page"), QStringLiteral("1"));
    q.insert(QStringLiteral("pageSize"), QStringLiteral("300"));
    addFilters(q, extraFilters);
    co_return co_await send(BaseService().getData(ApiRoutes::getSalesDataByWeekDays, true, q));
}

QCoro::Task<BaseResponse> OrderRepo::getReportByDate(QString endDate, QString reportTypes, QString startDate)
{
    qDebug().noquote() << QStringLiteral("startDate ") + startDate;
    qDebug().noquote() << QStringLiteral("endDate ") + endDate;
    // Both dates are rewritten before the request is made, so a text that is no ISO date ends the
    // call with an OrderReadError and nothing is sent. The caller meets that error when awaiting
    // the task.
    auto rewrite = [](const QString &text) {
        const auto dt = orderjson::parseIsoDateTime(text);
        if (!dt)
            throw OrderReadError("not a date: " + text.toStdString());
        return DateTimeUtils::formatDDMMYY(*dt);
    };
    QVariantMap q;
    putOptional(q, QStringLiteral("storeId"), selectedStoreId());
    q.insert(QStringLiteral("startDate"), rewrite(startDate));
    q.insert(QStringLiteral("endDate"), rewrite(endDate));
    q.insert(QStringLiteral("reportTypes"), reportTypes);
    co_return co_await send(BaseService().getData(ApiRoutes::getExcelReports, true, q));
}

void OrderRepo::categoryWiseSale(std::optional<QStringList> customerTypes, QString endDate, QVariantMap extraFilters,
                                 OrderCallback callback, QString startDate)
{
    QVariantMap q;
    putOptional(q, QStringLiteral("storeId"), selectedStoreId());
    q.insert(QStringLiteral("startDate"), startDate);
    q.insert(QStringLiteral("endDate"), endDate);
    addCustomerTypes(q, customerTypes);
    addFilters(q, extraFilters);
    // A failure delivers an empty list as data instead of null, so a callback that walks the
    // categories needs no special case for it.
    callbackGet(ApiRoutes::getSalesByCategory, q, std::move(callback), Json::array());
}

void OrderRepo::calculateProductWiseQuantitySoldToday(std::optional<QStringList> customerTypes, QString endDate,
                                                      QVariantMap extraFilters, OrderCallback callback,
                                                      QString startDate)
{
    QVariantMap q;
    putOptional(q, QStringLiteral("storeId"), selectedStoreId());
    q.insert(QStringLiteral("startDate"), startDate);
    q.insert(QStringLiteral("endDate"), endDate);
    q.insert(QStringLiteral("page"), QStringLiteral("1"));
    q.insert(QStringLiteral("pageSize"), QStringLiteral("300"));
    addCustomerTypes(q, customerTypes);
    addFilters(q, extraFilters);
    callbackGet(ApiRoutes::calculateProductWiseQuantitySoldToday, q, std::move(callback), nullptr);
}

QCoro::Task<BaseResponse> OrderRepo::deleteBulkOrder(QString orderIds)
{
    Json body = Json::object();
    // The ids travel as one JSON text, exactly as the caller joined them, not as a JSON list.
    body["orders"] = orderIds.toStdString();
    co_return co_await send(BaseService().postData(body, ApiRoutes::deleteBulkOrders, true));
}

QCoro::Task<BaseResponse> OrderRepo::markTablePaid(Json body)
{
    co_return co_await send(BaseService().postData(body, ApiRoutes::markTablePaid, true));
}

QCoro::Task<BaseResponse> OrderRepo::searchOrder(QString billNumber)
{
    QVariantMap q;
    q.insert(QStringLiteral("billNumber"), billNumber);
    putOptional(q, QStringLiteral("storeId"), selectedStoreId());
    co_return co_await send(BaseService().getData(ApiRoutes::searchOrderByBillNumber, true, q));
}

QCoro::Task<BaseResponse> OrderRepo::createBooking(Json body)
{
    BaseResponse r = co_await send(BaseService().postData(body, ApiRoutes::bookAppointment, true));
    // The message is optional even in a failed result, hence the empty text as a fallback for the
    // log.
    if (!r.ok())
        qWarning().noquote() << QStringLiteral("API Error JSON: ") + r.message.value_or(QString());
    co_return r;
}

QCoro::Task<BaseResponse> OrderRepo::createKot(Json body)
{
    co_return co_await send(BaseService().postData(body, ApiRoutes::createKot, true));
}

QCoro::Task<BaseResponse> OrderRepo::createAppointmentOrder(Json body)
{
    BaseResponse r = co_await send(BaseService().postData(body, ApiRoutes::createOrderFromAppointment, true));
    if (!r.ok())
        qWarning().noquote() << QStringLiteral("message ") + r.message.value_or(QString());
    co_return r;
}

QCoro::Task<BaseResponse> OrderRepo::deleteKotItems(qint64 kotId, std::optional<qint64> variantId, qint64 productId,
                                                    qint64 quantity)
{
    Json body = Json::object();
    // The key is written even when the line has no variant, so the body has the same three keys
    // for every item.
    body["variantId"] = orderjson::orNull(variantId);
    body["productId"] = productId;
    body["quantity"] = quantity;
    const QString path = idPath(ApiRoutes::deleteItemFromKot, QString::number(kotId));
    co_return co_await send(BaseService().deleteData(path, body));
}

QCoro::Task<BaseResponse> OrderRepo::updateKot(qint64 kotId, Json body)
{
    const QString path = idPath(ApiRoutes::updateKot, QString::number(kotId));
    co_return co_await send(BaseService().putData(body, path));
}

namespace {

// The whole answer of a create (150-190 KB for a bill of 1,000 lines): off unless asked for
// ("QT_LOGGING_RULES=kiravo.orders.answers.debug=true"), and then written and masked off the window's thread.
Q_LOGGING_CATEGORY(lcOrderAnswers, "kiravo.orders.answers", QtInfoMsg)

void logCreateAnswer(const BaseResponse &r)
{
    // The checks run in this order for a reason: data may be null or another type, and indexing a
    // const object needs a key that exists. Anything but a list counts as 0 lines.
    const qsizetype lines = r.data.is_object() && r.data.contains("orderProducts") && r.data["orderProducts"].is_array()
                                ? qsizetype(r.data["orderProducts"].size())
                                : 0;
    // value() may only be called on an object, so other data is logged with a null id and bill
    // number. This is the normal path after an unreadable reply, where createOrder() sets data to
    // null.
    qDebug().noquote() << QStringLiteral("createOrder answered: %1, order %2 (%3), %4 lines")
                              .arg(r.ok() ? QStringLiteral("made") : QStringLiteral("not made"),
                                   json::textForm(r.data.is_object() ? r.data.value("id", Json()) : Json()),
                                   json::textForm(r.data.is_object() ? r.data.value("billNo", Json()) : Json()))
                              .arg(lines);
    // Tested before r.toJson(), so that with the category off the large answer is not even copied.
    if (!lcOrderAnswers().isDebugEnabled())
        return;
    // The answer is captured by value because `r` belongs to createOrder(), which may have
    // finished before the pool's thread gets to run this.
    QThreadPool::globalInstance()->start([answer = r.toJson()] {
        qCDebug(lcOrderAnswers).noquote() << QStringLiteral("Full API Response (createOrder): ") +
                                                 mask::secretsInText(json::dumpText(answer));
    });
}

} // namespace

QCoro::Task<BaseResponse> OrderRepo::createOrder(Json body)
{
    // Declared outside the try so that a readable and an unreadable reply both end in the same log
    // line and return.
    BaseResponse r;
    try {
        r = co_await send(BaseService().postData(body, ApiRoutes::createOrder, true));
    } catch (const OrderReadError &e) {
        // A 2xx the client cannot read (empty, a proxy's page, cut short): the server may hold the order, so
        // it is an accepted reply without a readable order, which leaves the create in doubt.
        qWarning().noquote() << QStringLiteral("createOrder: unreadable 2xx reply: ") + QString::fromUtf8(e.what());
        // Callers must therefore look at data as well as status: true with null data means the
        // order may or may not exist, and sending it again could create it twice.
        r.status = true;
        r.data = nullptr;
    }
    logCreateAnswer(r);
    co_return r;
}

QCoro::Task<BaseResponse> OrderRepo::editOrder(Json body)
{
    qDebug().noquote() << QStringLiteral("editOrder() → Sending body: ") + mask::secretsInText(json::dumpText(body));
    try {
        const HttpResponse reply = co_await BaseService().postData(body, ApiRoutes::editOrder, true);
        co_return accepted(reply);
    } catch (const HttpError &e) {
        // jsonBody is used only when the failure says its body was JSON; otherwise null is logged
        // and returned. Unlike send(), this method hands the server's error body to the caller as
        // data.
        const Json errorBody = e.failure().bodyForm == RequestFailure::BodyForm::Json ? e.failure().jsonBody : Json(nullptr);
        qWarning().noquote() << QStringLiteral("editOrder() Error Raw: ") + json::dumpText(mask::secrets(errorBody));
        co_return failed(requestErrorMessage(e.failure()), errorBody);
    } catch (const std::exception &e) {
        qWarning().noquote() << QStringLiteral("editOrder() Unknown Error: ") + QString::fromUtf8(e.what());
        co_return failed(QString::fromUtf8(e.what()));
    }
}

QCoro::Task<BaseResponse> OrderRepo::changeOrderStatus(QString orderId, QString status, std::optional<QString> comments,
                                                       std::optional<QString> reason)
{
    Json body = Json::object();
    body["status"] = status.toStdString();
    // Both optional texts keep their keys in the body when absent, so the server receives the same
    // three fields on each call.
    body["reason"] = orderjson::orNull(reason);
    body["comments"] = orderjson::orNull(comments);
    co_return co_await send(BaseService().postData(body, idPath(ApiRoutes::changeOrderStatus, orderId), true));
}

QCoro::Task<BaseResponse> OrderRepo::switchOrderToTableDineIn(Json body)
{
    try {
        const HttpResponse reply = co_await BaseService().postData(body, ApiRoutes::switchOrderToTableDineIn, true);
        co_return accepted(reply);
    } catch (const HttpError &e) {
        const RequestFailure &f = e.failure();
        // Shows the server's own message where there is one: a message that is not text is turned
        // into text, and a JSON object without one gives an empty message. Without a JSON object
        // the transport's description is used. An unreadable 2xx reply is not caught here and
        // reaches the caller.
        if (f.hasResponse && f.jsonBody.is_object()) {
            const Json *m = orderjson::find(f.jsonBody, "message");
            co_return failed(m ? orderjson::textForm(*m) : QString());
        }
        co_return failed(f.description);
    }
}
