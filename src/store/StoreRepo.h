#pragma once
// REST calls of the store profile: the signed-in user's stores, store creation and editing, default store,
// status and opening hours, business categories, service types, deletions, sign-out, and a few calls
// other features borrow (home figures, payment categories, banners, table moves and charges).
//
// Only the HTTP service's request failure is caught (turned into a status-false answer); a reply of an
// unexpected shape raises to the caller. Stateless: create one wherever needed.

#include "core/Json.h"
#include "net/BaseResponse.h"
#include "net/BaseService.h"
#include "store/StoreModels.h"

#include <QCoroTask>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

struct RequestFailure;

// The table-charge answer of "tables/calculateTableCharges".
struct TableChargesData
{
    QString storeId;
    QString tableCharges;
    std::optional<QString> tableChargesTaxRate;
    QString tableNo;
    QString tableChargesType;
    std::optional<QString> inTime, outTime;
};

struct TableChargesResponse
{
    bool status = false;
    QString message;
    TableChargesData data;

    // "status" boolean, "message" text, "data" object with "tableNo", "storeId", "tableChargesType" and
    // "tableCharges" as texts; raises JsonTypeError otherwise.
    static TableChargesResponse fromJson(const Json &json);
};

namespace storewire {
// The failed reply's "message" when there is one, else the failure's own description (may be empty).
std::optional<QString> failureMessage(const RequestFailure &failure);
BaseResponse failureEnvelope(const RequestFailure &failure);
// status true unless the body says "status": false; message and data from the body.
BaseResponse envelopeUnlessRefused(const Json &body, const QString &defaultMessage = {});
} // namespace storewire

class StoreRepo
{
public:
    static inline const QString kSessionTimeOut = QStringLiteral("Session Time Out! ");
    static inline const QString kNoStoreSelected = QStringLiteral("No store selected");

    // None when the request failed in transport; raises when a store cannot be read. A list read whole is
    // kept in the settings (`storedStores`) for a start while the server is out of reach. `unreachable`, when
    // given, is set when no answer came or the server answered 5xx.
    QCoro::Task<std::optional<std::vector<Store>>> getAllStores(bool *unreachable = nullptr);
    // The last store list read for the saved mobile number; none when there is none or it cannot be read.
    static std::optional<std::vector<Store>> storedStores();
    static void forgetStoredStores();
    QCoro::Task<CreateStoreResponse> createNewOwnerAndStore(Json fields, FormFiles files);
    // Refused without a request when no store is selected.
    QCoro::Task<CreateStoreResponse> editOwnerAndStore(Json fields, FormFiles files);
    QCoro::Task<BaseResponse> setDefaultStore(QString storeId);
    QCoro::Task<BaseResponse> updateStoreStatus(QString status, QString storeId);
    QCoro::Task<BaseResponse> updateOpenCloseTime(QString closeTime, QString openTime, QString storeId);
    QCoro::Task<BaseResponse> getShopSettingsByStoreId();
    QCoro::Task<BaseResponse> updateShopSetting(qint64 id);
    QCoro::Task<BaseResponse> getParentStoreCategories();
    QCoro::Task<StoreCategoryResponse> getStoreCategories(std::optional<QString> parentId);
    QCoro::Task<BaseResponse> deleteOwnerData(QString ownerId);
    QCoro::Task<BaseResponse> deleteStoreData(QString storeId);
    QCoro::Task<BaseResponse> bulkSoftDeleteStoreData(QString storeId, QString startDate, QString endDate,
                                                      QStringList types, bool resetKotAndBillSerial);
    QCoro::Task<BaseResponse> authLogout();
    QCoro::Task<BaseResponse> getHomeData(QVariantMap filter = {});
    QCoro::Task<BaseResponse> getPaymentByCategory(QVariantMap query, QVariantMap extra = {});
    QCoro::Task<BaseResponse> getBanner();
    QCoro::Task<BaseResponse> moveTable(QString storeId, qint64 newTableNo, qint64 tableNo, QString tableId,
                                        QString newTableId);
    QCoro::Task<TableChargesResponse> calculateTableCharges(QString storeId, qint64 tableNo, QString tableId);
};
