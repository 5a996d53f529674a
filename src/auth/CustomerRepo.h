#pragma once
// Staff requests of the customers repository: list, add, edit, block, unblock, delete and a member's
// order history. Failed requests come back as failed envelopes; a malformed answer raises.

#include "auth/UserModel.h"
#include "net/BaseResponse.h"

#include <QCoroTask>
#include <QString>

// The list filters that travel with every staff list request.
struct StaffListFilters
{
    QString storeId;
    int sortingId = 1;
    QString orderLessThen;
    QString orderMoreThen;
};

class CustomerRepo
{
public:
    // GET "staff/getAllStaffData" with storeId, page, startDate, endDate, period, sortingId,
    // orderLessThen, orderMoreThen, keyword.
    QCoro::Task<BaseResponse> getStaffData(QString endDate, QString keyword, QString page, QString period,
                                           QString startDate, StaffListFilters filters);
    QCoro::Task<BaseResponse> addStaffs(Json body);
    QCoro::Task<BaseResponse> editStaffs(Json body, QString id);
    QCoro::Task<BaseResponse> blockStaff(QString id);
    QCoro::Task<BaseResponse> unBlockStaff(QString id);
    QCoro::Task<BaseResponse> deleteStaffs(QString id);
    // GET "staff/getOrdersByAssignStaffId" with staffId, startDate, endDate, period, page.
    QCoro::Task<StaffOrdersResponse> getUserOrderData(QString endDate, QString staffId, QString page,
                                                      QString period, QString startDate);

    // An id that cannot name a member (empty or blank) is refused before any request.
    static BaseResponse refusedId();
};
