#pragma once
// The bank directory and the store's bank accounts on the server.

#include "core/Json.h"
#include "net/BaseResponse.h"

#include <QCoroTask>
#include <QString>

class BankRepo
{
public:
    QCoro::Task<BaseResponse> getAllBanks();
    QCoro::Task<BaseResponse> getBanksByStoreId(QString storeId);
    QCoro::Task<BaseResponse> addBank(Json body);
    QCoro::Task<BaseResponse> editBank(Json body);
};
