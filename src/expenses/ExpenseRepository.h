#pragma once
// The expense endpoints: the date-wise list, categories with their totals, insights, and the changes.
// Stateless; every call carries the bearer token.

#include "core/Json.h"
#include "net/BaseResponse.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <optional>

class ExpenseRepository
{
public:
    QCoro::Task<BaseResponse> getExpense(QString storeId, int page, QString endDate,
                                         std::optional<qint64> expenseCategoryId, QString expenseLowerThan,
                                         QString expenseMoreThan, int pageSize, QString period, QString keyword,
                                         QString sortingId, QString startDate);
    QCoro::Task<BaseResponse> getExpenseCategories(QString storeId);
    // An amount text that is not a number raises std::invalid_argument before any request.
    QCoro::Task<BaseResponse> addExpense(qint64 expenseCategoryId, QString amountText, QString note, QString name,
                                         QDateTime expenseDate, QString storeId);
    QCoro::Task<BaseResponse> editExpense(qint64 expenseCategoryId, QString amountText, QString note, qint64 id,
                                          QString name, QDateTime expenseDate, QString storeId);
    QCoro::Task<BaseResponse> getExpenseInsights(std::optional<QString> endDate, QString period,
                                                 std::optional<QString> startDate, QString storeId);
    QCoro::Task<BaseResponse> deleteExpense(qint64 id);
    // No envelope when the call fails other than by a refused or unanswered request.
    QCoro::Task<std::optional<BaseResponse>> addExpenseCategory(QString name, QString storeId);
    // Whether the server took the change; failures are logged, never raised.
    QCoro::Task<bool> editExpenseCategory(qint64 id, QString name);
    QCoro::Task<bool> deleteExpenseCategory(qint64 id);

    // The body of an add or an edit; raises std::invalid_argument for an amount that is not a number.
    static Json expenseBody(qint64 expenseCategoryId, const QString &amountText, const QString &note,
                            const QString &name, const QDateTime &expenseDate, const QString &storeId);
};
