#pragma once
// The purchase endpoints: create, edit, delete, one by id and the paged list. Stateless; every call carries
// the bearer token and answers an envelope (status false with an empty array on any failure).

#include "core/Json.h"
#include "net/BaseResponse.h"

#include <QCoroTask>
#include <QString>
#include <optional>

class PurchaseRepo
{
public:
    QCoro::Task<BaseResponse> createPurchase(Json body);
    // Adds "purchaseId" (the id text) to the body, then PUT "purchase/edit".
    QCoro::Task<BaseResponse> editPurchase(QString purchaseId, Json body);
    QCoro::Task<BaseResponse> deletePurchase(QString purchaseId);
    QCoro::Task<BaseResponse> getPurchaseById(qint64 purchaseId);
    QCoro::Task<BaseResponse> getAllPurchaseByStoreId(std::optional<QString> keyword, int page,
                                                      std::optional<QString> period);
};
