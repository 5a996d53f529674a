/*
 * Carries out the server requests for cart settings, other charges and loyalty discounts, and
 * turns each outcome into a record for the caller. An HttpError becomes a status of false with a
 * text chosen by failureText. Cart settings and other charges end in a BaseResponse built by
 * envelope, while loyalty replies are parsed into their own models. The repositories keep no state
 * between calls, so no call depends on an earlier one. They differ on a malformed reply: some
 * methods fold it into the response, others let the exception reach the caller.
 */
#include "billing/BillingRepos.h"

#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/HttpTypes.h"
#include "net/RequestConduct.h"

#include <QDebug>
#include <QVariantMap>

namespace {

using requestconduct::bodyMessage;

// The message in the server's reply wins, then the failure's own description, then the caller's
// fallback, so the most specific text available is the one returned.
QString failureText(const RequestFailure &f, const char *fallback)
{
    if (auto m = requestconduct::replyMessage(f))
        return *m;
    if (!f.description.isEmpty())
        return f.description;
    return QString::fromUtf8(fallback);
}

BaseResponse envelope(bool status, std::optional<QString> message, Json data = nullptr)
{
    BaseResponse r;
    r.status = status;
    r.message = std::move(message);
    r.data = std::move(data);
    return r;
}

QString cartPath(const QString &storeId) { return ApiRoutes::getCartSettings + QLatin1Char('/') + storeId; }
QString chargesPath(const QString &storeId)
{
    return ApiRoutes::otherCharges + QLatin1Char('/') + storeId + QStringLiteral("/other-charges");
}

// {status (false when absent), message ("Success" when absent), data} of a reply object.
BaseResponse chargeEnvelope(const Json &body)
{
    json::requireObject(body, "reply");
    bool status = false;
    // Only a real boolean counts: {"status": "true"} and {"status": 1} both leave status false, so
    // an unclear reply is not reported as a saved change.
    if (auto it = body.find("status"); it != body.end() && it->is_boolean())
        status = it->get<bool>();
    return envelope(status, bodyMessage(body).value_or(QStringLiteral("Success")),
                    body.contains("data") ? body["data"] : Json(nullptr));
}

Json textList(const QStringList &list)
{
    Json a = Json::array();
    for (const QString &s : list)
        a.push_back(json::ss(s));
    return a;
}

} // namespace

// ---- cart settings ------------------------------------------------------------------------------

Json CartSettingRepo::defaultOrderPageLayoutMap() { return OrderPageLayout::defaults().toJson(); }

Json CartSettingRepo::toPutBody(const CartSettingModel &m)
{
    Json j = Json::object();
    // Unset values are not treated alike: showDiscount and enableGST go out as null, showItemImage
    // as false, and a missing layout as the default positions 1 to 10.
    j["showDiscount"] = m.showDiscount ? Json(*m.showDiscount) : Json(nullptr);
    j["enableGST"] = m.enableGST ? Json(*m.enableGST) : Json(nullptr);
    j["showItemImage"] = m.showItemImage.value_or(false);
    j["customerTypes"] = textList(m.customerTypes);
    j["defaultCustomerType"] = m.defaultCustomerType ? Json(json::ss(*m.defaultCustomerType)) : Json(nullptr);
    j["customerTypeDynamic"] = textList(m.customerTypeDynamic);
    j["orderPageLayout"] = m.orderPageLayout ? m.orderPageLayout->toJson() : defaultOrderPageLayoutMap();
    return j;
}

Json CartSettingRepo::managedPutBody(const CartSettingModel &m)
{
    // Both keys are copied from the full body so that the two bodies encode them identically. They
    // must remain in toPutBody, because [] on a const Json cannot add a missing key and requires
    // it to exist.
    const Json full = toPutBody(m);
    Json j = Json::object();
    j["customerTypes"] = full["customerTypes"];
    j["orderPageLayout"] = full["orderPageLayout"];
    return j;
}

// The store id is taken by value because the coroutine still needs it after suspending. `out` may
// be null; otherwise it is written only once the request has ended, so it must outlive the task.
QCoro::Task<BaseResponse> CartSettingRepo::getCartSettings(QString storeId, CartSettingModel *out)
{
    CartSettingModel model = CartSettingModel::defaults();
    BaseResponse r;
    try {
        const HttpResponse reply = co_await BaseService().getData(cartPath(storeId), true);
        const Json body = reply.body();
        // A JSON null reply is a success without a record: the model keeps the defaults it started
        // with and status is true.
        if (reply.isJson() && body.is_null()) {
            r = envelope(true, QStringLiteral("No data"));
        } else {
            json::requireObject(body, "cart settings");
            model = CartSettingModel::fromJson(body);
            r = envelope(true, bodyMessage(body).value_or(QStringLiteral("Success")));
        }
    } catch (const HttpError &e) {
        r = envelope(false, failureText(e.failure(), "Failed to fetch cart settings"));
        model = CartSettingModel::defaults();
    } catch (const std::exception &e) {
        r = envelope(false, QString::fromUtf8(e.what()));
        // Reset because the exception may come after the model was filled, for example while the
        // message is read; status false would then travel with server values.
        model = CartSettingModel::defaults();
    }
    r.data = model.toJson();
    if (out)
        *out = model;
    co_return r;
}

QCoro::Task<BaseResponse> CartSettingRepo::saveCartSettings(QString storeId, Json body)
{
    try {
        const HttpResponse reply = co_await BaseService().putData(body, cartPath(storeId));
        const Json b = reply.body();
        json::requireObject(b, "reply");
        // Starts at true, the opposite of chargeEnvelope: a reply of {} reads as saved, and only a
        // boolean false in the body turns it into a refusal.
        bool status = true;
        if (auto it = b.find("status"); it != b.end() && it->is_boolean())
            status = it->get<bool>();
        co_return envelope(status, bodyMessage(b).value_or(QStringLiteral("Settings saved successfully")), b);
    } catch (const HttpError &e) {
        co_return envelope(false, failureText(e.failure(), "Failed to save cart settings"));
    }
}

QCoro::Task<std::optional<CartServerSettings>> CartSettingRepo::getCartSettings(QString storeId)
{
    CartSettingModel model;
    const BaseResponse r = co_await getCartSettings(storeId, &model);
    // On failure the other overload fills the model with defaults. Returning nullopt keeps those
    // from being passed on as the server's settings.
    if (!r.ok())
        co_return std::nullopt;
    CartServerSettings s;
    s.layoutOrder = OrderPageLayout::toLayoutOrderList(model.orderPageLayout);
    s.customerTypes = model.customerTypes;
    co_return s;
}

// ---- other charges ------------------------------------------------------------------------------

namespace {
// The request is started inside the try, so an exception thrown while it is being built is handled
// too. The closure lives in this coroutine's frame, but what it captures by reference stays in the
// caller's, so callers must await the result at once, as the methods below do.
template <class Call> QCoro::Task<BaseResponse> chargeCall(Call call, const char *fallback)
{
    try {
        const HttpResponse reply = co_await call();
        co_return chargeEnvelope(reply.body());
    } catch (const HttpError &e) {
        // The refusal keeps its HTTP status: only a 4xx is a refusal, anything else may have been saved.
        BaseResponse r = envelope(false, failureText(e.failure(), fallback));
        r.httpStatus = e.statusCode();
        co_return r;
    } catch (const std::exception &e) {
        // Reached, for example, when the reply is not an object. httpStatus is left untouched
        // here, and the server may already have carried out the request.
        co_return envelope(false, QString::fromUtf8(e.what()));
    }
}
} // namespace

QCoro::Task<BaseResponse> OtherChargeRepo::getAllOtherCharges(QString storeId)
{
    co_return co_await chargeCall([&] { return BaseService().getData(chargesPath(storeId), true); },
                                  "Failed to fetch other charges");
}

QCoro::Task<BaseResponse> OtherChargeRepo::createOtherCharge(QString storeId, Json body)
{
    co_return co_await chargeCall([&] { return BaseService().postData(body, chargesPath(storeId), true); },
                                  "Failed to create other charge");
}

QCoro::Task<BaseResponse> OtherChargeRepo::updateOtherCharge(QString storeId, QString chargeId, Json body)
{
    co_return co_await chargeCall(
        [&] { return BaseService().putData(body, chargesPath(storeId) + QLatin1Char('/') + chargeId); },
        "Failed to update other charge");
}

QCoro::Task<BaseResponse> OtherChargeRepo::deleteOtherCharge(QString storeId, QString chargeId)
{
    co_return co_await chargeCall(
        [&] { return BaseService().deleteData(chargesPath(storeId) + QLatin1Char('/') + chargeId); },
        "Failed to delete other charge");
}

QCoro::Task<BaseResponse> OtherChargeRepo::toggleOtherChargeStatus(QString storeId, QString chargeId, bool enabled)
{
    // The body is a local of this coroutine and is captured by reference; it lasts through the
    // request because the coroutine stays suspended on it. For store S1 and charge 7 the path ends
    // in /S1/other-charges/7/status.
    Json body = Json::object();
    body["enabled"] = enabled;
    co_return co_await chargeCall(
        [&] {
            return BaseService().patchData(chargesPath(storeId) + QLatin1Char('/') + chargeId +
                                               QStringLiteral("/status"),
                                           body);
        },
        "Failed to update status");
}

// ---- loyalty ------------------------------------------------------------------------------------

namespace {
QString loyaltyFailure(const HttpError &e)
{
    qWarning().noquote() << "❌ Loyalty request failed: " + QString::fromUtf8(e.what());
    return failureText(e.failure(), "");
}
} // namespace

QCoro::Task<DiscountResponse> DiscountRepo::getAllDiscountData(QString storeId)
{
    HttpResponse reply;
    std::optional<QString> failure;
    try {
        QVariantMap query{{QStringLiteral("storeId"), storeId}};
        reply = co_await BaseService().getData(ApiRoutes::getAllLoyaltyDiscounts, true, query);
    } catch (const HttpError &e) {
        failure = loyaltyFailure(e);
    }
    // The test is whether a failure was recorded, not whether its text has content. The response
    // keeps its default status of false and an empty scheme list.
    if (failure) {
        DiscountResponse r;
        r.message = *failure;
        co_return r;
    }
    co_return DiscountResponse::fromJson(reply.body());
}

QCoro::Task<GetDiscount> DiscountRepo::getDiscountData(QString storeId, QString mobile, double grandTotal)
{
    HttpResponse reply;
    std::optional<QString> failure;
    try {
        QVariantMap query{{QStringLiteral("storeId"), storeId},
                          {QStringLiteral("mobile"), mobile},
                          {QStringLiteral("grandTotal"), grandTotal}};
        reply = co_await BaseService().getData(ApiRoutes::getLoyaltyDiscount, true, query);
    } catch (const HttpError &e) {
        failure = loyaltyFailure(e);
    }
    if (failure) {
        // Besides status false, the defaults leave both scheme lists empty and calculatedDiscount
        // at 0, so a failed lookup takes nothing off the total.
        GetDiscount g;
        g.message = *failure;
        co_return g;
    }
    // Parsed outside the try, so a reply of the wrong shape raises to the caller instead of
    // looking like a transport failure.
    co_return GetDiscount::fromJson(reply.body());
}
