#pragma once
// REST access of the billing configuration: the server's cart settings, the store's other charges and the
// loyalty lookups. None of them is queued: they work online only.

#include "billing/CartSettingModel.h"
#include "billing/DiscountModels.h"
#include "billing/OtherCharge.h"
#include "net/BaseResponse.h"
#include "shell/CartSettingsSource.h"

#include <QCoroTask>
#include <QString>

class CartSettingRepo : public CartSettingsRemote
{
public:
    // `data` carries the record (CartSettingModel::toJson); failures give status false with the defaults.
    // Never raises.
    QCoro::Task<BaseResponse> getCartSettings(QString storeId, CartSettingModel *out);
    // PUT of `body`; transport failures give status false; any other failure raises.
    QCoro::Task<BaseResponse> saveCartSettings(QString storeId, Json body);

    // The full server body of a record (the seven keys).
    static Json toPutBody(const CartSettingModel &model);
    // Only the keys the settings screen manages ("customerTypes" and "orderPageLayout"), so a save keeps
    // the server's own display options.
    static Json managedPutBody(const CartSettingModel &model);
    static Json defaultOrderPageLayoutMap();

    // The home controller's start-up refresh.
    QCoro::Task<std::optional<CartServerSettings>> getCartSettings(QString storeId) override;
};

class OtherChargeRepo
{
public:
    // Never raise.
    QCoro::Task<BaseResponse> getAllOtherCharges(QString storeId);
    QCoro::Task<BaseResponse> createOtherCharge(QString storeId, Json body);
    QCoro::Task<BaseResponse> updateOtherCharge(QString storeId, QString chargeId, Json body);
    QCoro::Task<BaseResponse> deleteOtherCharge(QString storeId, QString chargeId);
    QCoro::Task<BaseResponse> toggleOtherChargeStatus(QString storeId, QString chargeId, bool enabled);
};

class DiscountRepo
{
public:
    // Transport failures give status false; a reply of the wrong shape raises JsonTypeError.
    QCoro::Task<DiscountResponse> getAllDiscountData(QString storeId);
    QCoro::Task<GetDiscount> getDiscountData(QString storeId, QString mobile, double grandTotal);
};
