#pragma once
// The add-on REST calls the sync engine needs (pulls and replays of queued add-on changes). The add-on
// module installs its repository behind this interface; without one, add-on pulls report nothing and
// queued add-on changes wait in the queue.

#include "core/Json.h"
#include "net/BaseResponse.h"

#include <QCoroTask>
#include <QString>
#include <memory>

class SyncAddOnsApi
{
public:
    virtual ~SyncAddOnsApi() = default;

    // Network failures are raised (as the catalogue repository does), other failures give status false,
    // except `deleteAddOn`, which reports every failure as status false.
    virtual QCoro::Task<BaseResponse> getAllAddOns(QString storeId) = 0;
    virtual QCoro::Task<BaseResponse> getAllAddOnCategories(QString storeId) = 0;
    virtual QCoro::Task<BaseResponse> addAddOnCategory(QString name, QString storeId, qint64 displayOrder,
                                                       bool active) = 0;
    virtual QCoro::Task<BaseResponse> editAddOnCategory(QString id, QString name, qint64 displayOrder,
                                                        bool active) = 0;
    virtual QCoro::Task<BaseResponse> deleteAddOnCategory(QString id) = 0;
    virtual QCoro::Task<BaseResponse> addAddonsWithPayload(Json body) = 0;
    virtual QCoro::Task<BaseResponse> editAddonsWithPayload(qint64 id, Json body) = 0;
    virtual QCoro::Task<BaseResponse> deleteAddOn(QString id) = 0;

    static void install(std::shared_ptr<SyncAddOnsApi> api);
    static std::shared_ptr<SyncAddOnsApi> installed();
};
