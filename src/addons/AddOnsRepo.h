#pragma once
// REST access to add-ons and add-on categories, one request per call. Also the sync engine's way to
// replay queued add-on changes (installed behind SyncAddOnsApi).

#include "core/Json.h"
#include "net/BaseResponse.h"
#include "sync/SyncAddOnsApi.h"

#include <QCoroTask>
#include <QString>
#include <optional>

// The add-on form's values as the add and edit requests send them (all text but the flags).
struct AddOnForm
{
    QString name;
    QString price;
    QString storeId;
    QString taxRate;
    QString stockQty;
    QString lowStockAlertQty;
    QString hsnCode;
    QString minQty;
    QString maxQty;
    bool isIncludeTax = false;
    bool wantToManageStock = false;
    std::optional<qint64> addOnCategoryId;
    Json additionalPriceCategory; // object or null
};

class AddOnsRepo : public SyncAddOnsApi
{
public:
    // Reads: every failure comes back as status false.
    QCoro::Task<BaseResponse> getAllAddOns(QString storeId) override;
    QCoro::Task<BaseResponse> getAllAddOnCategories(QString storeId) override;
    // Network failures are raised; other HTTP failures give status false; a 2xx reply whose "status" is
    // false is a refusal.
    QCoro::Task<BaseResponse> addAddons(AddOnForm form, QString imagePath);
    QCoro::Task<BaseResponse> editAddons(QString id, AddOnForm form, QString imagePath);
    QCoro::Task<BaseResponse> addAddonsWithPayload(Json body) override;
    QCoro::Task<BaseResponse> editAddonsWithPayload(qint64 id, Json body) override;
    // Every failure, a lost connection included, comes back as status false.
    QCoro::Task<BaseResponse> deleteAddOn(QString id) override;
    QCoro::Task<BaseResponse> addAddOnCategory(QString name, QString storeId, qint64 displayOrder,
                                               bool active) override;
    QCoro::Task<BaseResponse> editAddOnCategory(QString id, QString name, qint64 displayOrder, bool active) override;
    QCoro::Task<BaseResponse> deleteAddOnCategory(QString id) override;

    // The multipart fields of an add or edit (edit: with the id first).
    static Json formFields(const AddOnForm &form, const std::optional<QString> &id);
    // The payload replays' bodies: temporary (negative integer) ids removed; the edit's "id" as text.
    static Json createPayloadBody(Json body);
    static Json editPayloadBody(qint64 id, Json body);
};
