#pragma once
// Staff requests of the customers repository: list, add, edit, block, unblock, delete and a member's
// order history. Failed requests come back as failed envelopes; a malformed answer raises.

#include "auth/UserModel.h"
#include "net/BaseResponse.h"

#include <QCoroTask>
#include <QString>
#include <optional>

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

    // --- customers and their dues (src/contacts/CustomerRepoCustomers.cpp) ----------------------
    // Every answer counts as a success whatever its own "status"; a failed request gives status false
    // with the server's message, else the client's text. An answer that is not an object, or whose
    // "message" is not text, raises JsonTypeError.
    QCoro::Task<BaseResponse> getCustomer(std::optional<qint64> dueLessThan, std::optional<qint64> dueMoreThan,
                                          QString dueType, QString endDate, QString keyword, int page, int pageSize,
                                          std::optional<QString> period, int sortingId, QString startDate);
    QCoro::Task<BaseResponse> getCustomerById(qint64 id);
    QCoro::Task<BaseResponse> addCustomer(Json body);
    QCoro::Task<BaseResponse> editCustomer(Json body, qint64 id);
    QCoro::Task<BaseResponse> deleteCustomer(qint64 id);
    QCoro::Task<BaseResponse> searchCustomer(QString text);
    // Opens the export file's address; nothing on success, the failed envelope otherwise.
    QCoro::Task<std::optional<BaseResponse>> downloadCustomerFile();
    // One page of a customer's due ledger: the flat list, or the entries grouped by day.
    static constexpr int kLedgerPageSize = 300;
    QCoro::Task<BaseResponse> getCustomerDueTransaction(qint64 customerId, int page = 1);
    QCoro::Task<BaseResponse> getDueTransactions(qint64 customerId, int page = 1);
    QCoro::Task<BaseResponse> getCustomerOrder(int page, qint64 customerId, int pageSize);
    QCoro::Task<BaseResponse> updateDue(Json body);
    QCoro::Task<BaseResponse> editDue(Json body, qint64 id);
    QCoro::Task<BaseResponse> deleteDue(qint64 id);
    // status: the answer's own "status" when it has one, else true.
    QCoro::Task<BaseResponse> getDueReminderMessage(qint64 customerId);
};
