#pragma once
// The store's server-side offers, their coupons and the discount simulation. Stateless: every call sends
// its own request and returns the envelope; a request failure, or a reply that is not an envelope,
// comes back as status false with a readable message.

#include "core/Json.h"
#include "net/BaseResponse.h"

#include <QCoroTask>
#include <QString>
#include <optional>

class DiscountCenterRepo
{
public:
    QCoro::Task<BaseResponse> getOffers(QString storeId, int page, int limit, QString search,
                                        std::optional<QString> type, std::optional<bool> isActive);
    QCoro::Task<BaseResponse> getOfferById(qint64 id);
    QCoro::Task<BaseResponse> createOffer(Json offer);
    QCoro::Task<BaseResponse> updateOffer(Json offer, qint64 id);
    QCoro::Task<BaseResponse> updateOfferConditions(Json conditions, qint64 id);
    QCoro::Task<BaseResponse> updateOfferRules(qint64 id, Json rules);
    QCoro::Task<BaseResponse> setOfferActive(bool active, qint64 id);
    QCoro::Task<BaseResponse> deleteOffer(qint64 id);
    QCoro::Task<BaseResponse> getCoupons(QString storeId, int page, int limit, std::optional<qint64> discountId,
                                         std::optional<QString> search);
    QCoro::Task<BaseResponse> createCouponForOffer(Json coupon, qint64 offerId);
    QCoro::Task<BaseResponse> updateCoupon(Json coupon, qint64 id);
    QCoro::Task<BaseResponse> deleteCoupon(qint64 id);
    QCoro::Task<BaseResponse> simulateDiscounts(Json payload);

    // The query of the offers list (also for tests of the request table).
    static QVariantMap offersQuery(const QString &storeId, int page, int limit, const QString &search,
                                   const std::optional<QString> &type, const std::optional<bool> &isActive);
    static QVariantMap couponsQuery(const QString &storeId, int page, int limit, const std::optional<qint64> &discountId,
                                    const std::optional<QString> &search);
};
