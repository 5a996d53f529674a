#pragma once
// The three home requests: sales summary, banners and the sales of a day by payment category (an
// interface so the controller can be tested without a server).

#include "net/BaseResponse.h"

#include <QCoroTask>
#include <QVariantMap>

class HomeRepo
{
public:
    virtual ~HomeRepo() = default;
    // GET "sales/getHomeData" with "storeId" and the filter; data is the body's "data".
    virtual QCoro::Task<BaseResponse> getHomeData(QVariantMap filter) = 0;
    // GET "banner"; the body's envelope.
    virtual QCoro::Task<BaseResponse> getBanner() = 0;
    // GET "sales/getPaymentCategory" with the query; data is the whole body. A failed request
    // carries no body (data null).
    virtual QCoro::Task<BaseResponse> getPaymentByCategory(QVariantMap query) = 0;
};

class RestHomeRepo : public HomeRepo
{
public:
    QCoro::Task<BaseResponse> getHomeData(QVariantMap filter) override;
    QCoro::Task<BaseResponse> getBanner() override;
    QCoro::Task<BaseResponse> getPaymentByCategory(QVariantMap query) override;
    // The selected store id, empty when none.
    static QString selectedStoreId();
};
