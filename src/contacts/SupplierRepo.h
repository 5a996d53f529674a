#pragma once
// One REST call per supplier operation. Every operation returns an envelope; only editSupplierDue lets
// an unexpected error (an unreadable answer) reach its caller.

#include "core/Json.h"
#include "net/BaseResponse.h"

#include <QCoroTask>
#include <QString>

class SupplierRepo
{
public:
    // "keyword", "period", "startDate" and "endDate" are sent only when given and not empty.
    QCoro::Task<BaseResponse> getAllSuppliersByStoreId(QString endDate, QString keyword, int page, int pageSize,
                                                       QString period, QString startDate);
    QCoro::Task<BaseResponse> getSupplierById(QString supplierId);
    QCoro::Task<BaseResponse> createSupplier(Json body);
    QCoro::Task<BaseResponse> editSupplier(QString supplierId, Json body);
    QCoro::Task<BaseResponse> deleteSupplier(QString supplierId);
    QCoro::Task<BaseResponse> getSupplierDues(QString supplierId);
    QCoro::Task<BaseResponse> createSupplierDue(double amount, QString attachment, QString dueDate,
                                                QString paymentMethod, QString remark, QString supplierId);
    QCoro::Task<BaseResponse> editSupplierDue(QString attachment, QString dueId, QString dueDate,
                                              QString paymentMethod, QString remark, double amount);
    QCoro::Task<BaseResponse> deleteSupplierDue(QString dueId);

    // "DEBIT" for a negative amount (minus zero included), else "CREDIT".
    static QString dueTypeOf(double amount);

    static inline const QString deleteSupplierPath = QStringLiteral("suppliers/deleteSupplier");
};
