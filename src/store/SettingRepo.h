#pragma once
// REST calls of the store settings map and a few small store features: invoice formats, promotional
// card settings, the business-card gallery, help content, the contact form and reading a QR picture.
// Stateless: create one wherever needed.
//
// Answers: status false for a request failure, or when the body says "status": false.

#include "core/Json.h"
#include "net/BaseResponse.h"
#include "net/BaseService.h"

#include <QCoroTask>
#include <QString>
#include <optional>

class SettingRepo
{
public:
    static inline const QString kInvalidStoreId = QStringLiteral("Store ID is invalid");

    // An empty id takes the saved selected store id; no request without a usable id.
    QCoro::Task<BaseResponse> getStoreSetting(QString storeId);
    // "storeId" must be a text (JsonTypeError otherwise, before any request).
    QCoro::Task<BaseResponse> updateStoreSetting(Json settings, FormFiles imageBody = {});
    QCoro::Task<BaseResponse> getAllInvoiceFormats(std::optional<QString> orderId, QString storeId);
    QCoro::Task<BaseResponse> getPromotionalSetting(QString storeId);
    // The map under "files" (form name -> file path) is sent as file parts and as a text field.
    QCoro::Task<BaseResponse> updatePromotionalSetting(Json settings);
    QCoro::Task<BaseResponse> getBusinessCardGallery();
    QCoro::Task<BaseResponse> getHelpAndSupport(std::optional<QString> referencePage = std::nullopt);
    QCoro::Task<BaseResponse> requestContactUs(Json form);
    QCoro::Task<BaseResponse> getQrCode(QString imagePath);

    // The staff id sent with the settings fetch: the login id for a staff member or manager whose login
    // data says isStaff, otherwise none.
    static std::optional<qint64> staffIdForSettings();
};
