#pragma once
// REST calls of the marketplace link, all under "external/" with the bearer token. Stateless.
//
// Queries (connections, one order): status from the body's boolean "status" (missing: false); any
// failure gives status false with its message. Commands: any answer that arrives counts as success with
// the body's message; a transport failure gives status false; an unreadable answer raises JsonTypeError.
// Order lists: every failure gives an empty page.

#include "marketplace/VendaloModels.h"
#include "net/BaseResponse.h"

#include <QCoroTask>
#include <QString>
#include <optional>

class VendaloRepo
{
public:
    static constexpr int kDefaultPrepTime = 15;

    QCoro::Task<BaseResponse> getAllConnection(QString storeId);
    QCoro::Task<VendaloResponse> getAllVendaloOrder(QString status, QString storeId);
    QCoro::Task<BaseResponse> getOrderById(QString orderId);
    QCoro::Task<BaseResponse> changeStatus(QString status, QString orderId, std::optional<int> prepTime = std::nullopt);
    QCoro::Task<BaseResponse> deleteVendaloOrder(QString orderId);
    QCoro::Task<BaseResponse> toggleVendalo(QString connectionId, bool enableDisable, QString storeId);
    QCoro::Task<BaseResponse> disconnectVendalo(QString storeId);
    QCoro::Task<BaseResponse> connectWithVendalo(QString vendaloId, QString storeId);

    // The two reading rules, for a decoded body.
    static BaseResponse readQuery(const Json &body);
    static BaseResponse readCommand(const Json &body);
};
