#include "discounts/DiscountCenterRepo.h"

#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/HttpTypes.h"

#include <QDebug>

using namespace json;

namespace {
QString idPath(const QString &base, qint64 id, const QString &suffix = {})
{
    return base + QLatin1Char('/') + QString::number(id) + suffix;
}

BaseResponse envelopeOf(const HttpResponse &reply)
{
    try {
        return BaseResponse::fromJson(reply.body());
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Discount center: unreadable reply:" << e.what();
        BaseResponse r;
        r.status = false;
        r.message = QStringLiteral("Unexpected reply from the server");
        return r;
    }
}

BaseResponse failed(const HttpError &e)
{
    BaseResponse r = BaseResponse::fromRequestError(e.failure());
    r.status = false;
    if (!r.message || r.message->isEmpty())
        r.message = QStringLiteral("Request failed");
    r.data = Json();
    if (e.statusCode())
        r.httpStatus = e.statusCode(); // a refusal is told from a lost reply
    return r;
}

BaseResponse otherFailure(const std::exception &e)
{
    BaseResponse r;
    r.status = false;
    r.message = QString::fromUtf8(e.what());
    return r;
}
} // namespace

// Every request awaits a named call on a service of its own frame (GCC 12 miscompiles temporaries that a
// co_await expression holds), and turns a failure or an unreadable reply into a failed envelope.
#define DISCOUNT_REQUEST(call)                                                                                  \
    BaseService service;                                                                                           \
    try {                                                                                                          \
        HttpResponse reply = co_await service.call;                                                                \
        co_return envelopeOf(reply);                                                                               \
    } catch (const HttpError &e) {                                                                                 \
        co_return failed(e);                                                                                       \
    } catch (const std::exception &e) {                                                                            \
        co_return otherFailure(e);                                                                                 \
    }


QVariantMap DiscountCenterRepo::offersQuery(const QString &storeId, int page, int limit, const QString &search,
                                            const std::optional<QString> &type, const std::optional<bool> &isActive)
{
    QVariantMap q;
    q.insert(QStringLiteral("store_id"), storeId);
    q.insert(QStringLiteral("page"), QString::number(page));
    q.insert(QStringLiteral("limit"), QString::number(limit));
    if (!search.trimmed().isEmpty())
        q.insert(QStringLiteral("search"), search.trimmed());
    if (type && !type->trimmed().isEmpty())
        q.insert(QStringLiteral("type"), type->trimmed());
    if (isActive)
        q.insert(QStringLiteral("is_active"), *isActive ? QStringLiteral("true") : QStringLiteral("false"));
    return q;
}

QVariantMap DiscountCenterRepo::couponsQuery(const QString &storeId, int page, int limit,
                                             const std::optional<qint64> &discountId, const std::optional<QString> &search)
{
    QVariantMap q;
    q.insert(QStringLiteral("store_id"), storeId);
    q.insert(QStringLiteral("page"), QString::number(page));
    q.insert(QStringLiteral("limit"), QString::number(limit));
    if (discountId)
        q.insert(QStringLiteral("discount_id"), QString::number(*discountId));
    if (search && !search->trimmed().isEmpty())
        q.insert(QStringLiteral("search"), search->trimmed());
    return q;
}

QCoro::Task<BaseResponse> DiscountCenterRepo::getOffers(QString storeId, int page, int limit, QString search,
                                                        std::optional<QString> type, std::optional<bool> isActive)
{
    const QVariantMap q = offersQuery(storeId, page, limit, search, type, isActive);
    DISCOUNT_REQUEST(getData(ApiRoutes::discountOffers, true, q))
}

QCoro::Task<BaseResponse> DiscountCenterRepo::getOfferById(qint64 id)
{
    const QString path = idPath(ApiRoutes::discountOffers, id);
    const QVariantMap noQuery;
    DISCOUNT_REQUEST(getData(path, true, noQuery))
}

QCoro::Task<BaseResponse> DiscountCenterRepo::createOffer(Json offer)
{
    DISCOUNT_REQUEST(postData(offer, ApiRoutes::discountOffers, true))
}

QCoro::Task<BaseResponse> DiscountCenterRepo::updateOffer(Json offer, qint64 id)
{
    const QString path = idPath(ApiRoutes::discountOffers, id);
    DISCOUNT_REQUEST(putData(offer, path))
}

QCoro::Task<BaseResponse> DiscountCenterRepo::updateOfferConditions(Json conditions, qint64 id)
{
    const QString path = idPath(ApiRoutes::discountOffers, id, QStringLiteral("/conditions"));
    Json body = Json::object();
    body["conditions"] = conditions;
    DISCOUNT_REQUEST(putData(body, path))
}

QCoro::Task<BaseResponse> DiscountCenterRepo::updateOfferRules(qint64 id, Json rules)
{
    const QString path = idPath(ApiRoutes::discountOffers, id, QStringLiteral("/rules"));
    Json body = Json::object();
    body["rules"] = rules;
    DISCOUNT_REQUEST(putData(body, path))
}

QCoro::Task<BaseResponse> DiscountCenterRepo::setOfferActive(bool active, qint64 id)
{
    const QString path = idPath(ApiRoutes::discountOffers, id,
                                active ? QStringLiteral("/activate") : QStringLiteral("/deactivate"));
    const std::optional<Json> body = Json::object();
    DISCOUNT_REQUEST(patchData(path, body))
}

QCoro::Task<BaseResponse> DiscountCenterRepo::deleteOffer(qint64 id)
{
    const QString path = idPath(ApiRoutes::discountOffers, id);
    const std::optional<Json> noBody;
    const QVariantMap noQuery;
    DISCOUNT_REQUEST(deleteData(path, noBody, noQuery))
}

QCoro::Task<BaseResponse> DiscountCenterRepo::getCoupons(QString storeId, int page, int limit,
                                                         std::optional<qint64> discountId, std::optional<QString> search)
{
    const QVariantMap q = couponsQuery(storeId, page, limit, discountId, search);
    DISCOUNT_REQUEST(getData(ApiRoutes::discountCoupons, true, q))
}

QCoro::Task<BaseResponse> DiscountCenterRepo::createCouponForOffer(Json coupon, qint64 offerId)
{
    const QString path = idPath(ApiRoutes::discountOffers, offerId, QStringLiteral("/coupons"));
    DISCOUNT_REQUEST(postData(coupon, path, true))
}

QCoro::Task<BaseResponse> DiscountCenterRepo::updateCoupon(Json coupon, qint64 id)
{
    const QString path = idPath(ApiRoutes::discountCoupons, id);
    DISCOUNT_REQUEST(putData(coupon, path))
}

QCoro::Task<BaseResponse> DiscountCenterRepo::deleteCoupon(qint64 id)
{
    const QString path = idPath(ApiRoutes::discountCoupons, id);
    const std::optional<Json> noBody;
    const QVariantMap noQuery;
    DISCOUNT_REQUEST(deleteData(path, noBody, noQuery))
}

QCoro::Task<BaseResponse> DiscountCenterRepo::simulateDiscounts(Json payload)
{
    DISCOUNT_REQUEST(postData(payload, ApiRoutes::applyDiscountOffer, true))
}
