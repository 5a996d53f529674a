#pragma once
// The expense screens' state: the date-grouped list of the selected period loaded in pages, the day and
// period totals, filters and sort, the categories with their totals, the insights, the expense form and
// the new-category dialog, and the receipt of a saved expense.

#include "core/KeyedRecordModel.h"
#include "core/Property.h"
#include "expenses/ExpenseModels.h"
#include "expenses/ExpenseRepository.h"
#include "db/daos/InDoubtDao.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class ExpenseController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("found in the registry")
    // Expense form
    KV_PROPERTY(QString, amountController, setAmountController, {})
    KV_PROPERTY(QString, dateController, setDateController, {})
    KV_PROPERTY(QString, expenseNameController, setExpenseNameController, {})
    KV_PROPERTY(QString, remarkController, setRemarkController, {})
    KV_PROPERTY(QDateTime, selectedDate, setSelectedDate, QDateTime::currentDateTime())
    KV_PROPERTY(QString, categoryNameController, setCategoryNameController, {})
    KV_PROPERTY(QString, searchController, setSearchController, {})
    KV_PROPERTY(QString, startDateController, setStartDateController, {})
    KV_PROPERTY(QString, endDateController, setEndDateController, {})
    KV_PROPERTY(QString, expenseLessThanController, setExpenseLessThanController, {})
    KV_PROPERTY(QString, expenseMoreThanController, setExpenseMoreThanController, {})
    KV_PROPERTY(int, selectedCategoryId, setSelectedCategoryId, 0)
    KV_READONLY_PROPERTY(double, todayTotalExpense, setTodayTotalExpense, 0.0)
    KV_READONLY_PROPERTY(double, lastDayExpense, setLastDayExpense, 0.0)
    KV_READONLY_PROPERTY(bool, isLoading, setIsLoading, false)
    KV_READONLY_PROPERTY(bool, isCategoryLoading, setIsCategoryLoading, false)
    KV_READONLY_PROPERTY(bool, isInsightsLoading, setIsInsightsLoading, false)
    KV_PROPERTY(QString, searchKeyword, setSearchKeyword, {})
    KV_PROPERTY(bool, isCustomRange, setIsCustomRange, false)
    KV_READONLY_PROPERTY(int, selectedSortId, setSelectedSortId, 1)
    KV_READONLY_PROPERTY(bool, isLoadingMore, setIsLoadingMore, false)
    KV_PROPERTY(int, currentPage, setCurrentPage, 1)
    KV_PROPERTY(int, totalPages, setTotalPages, 10)
    KV_PROPERTY(int, pageSize, setPageSize, 50)
    KV_READONLY_PROPERTY(double, totalExpenseForPeriod, setTotalExpenseForPeriod, 0.0)
    KV_PROPERTY(int, filterCategoryId, setFilterCategoryId, 0)
    // What the list and its totals are: "unread" (not asked yet), "known" (read now), "kept" (the last first page
    // read for the same query and store, kept with its time in listAt, shown while the server cannot be read),
    // "unknown" (not readable now and none kept: the screen shows no total and no "No data found").
    KV_READONLY_PROPERTY(QString, listState, setListState, QStringLiteral("unread"))
    KV_READONLY_PROPERTY(QDateTime, listAt, setListAt, QDateTime())
    // The same for the categories: the last list read for the store is the one offered while the server cannot
    // be read, so that an expense can still be given its category.
    KV_READONLY_PROPERTY(QString, categoriesState, setCategoriesState, QStringLiteral("unread"))
    // Expenses added while the server could not be reached, waiting in the offline queue (pending or failed).
    KV_READONLY_PROPERTY(int, queuedExpenses, setQueuedExpenses, 0)
    KV_READONLY_PROPERTY(QDateTime, categoriesAt, setCategoriesAt, QDateTime())
    // The saved-expense dialog
    KV_READONLY_PROPERTY(QString, successMessage, setSuccessMessage, {})
    KV_READONLY_PROPERTY(bool, successVisible, setSuccessVisible, false)
    // Rows {date, total, items: [expense maps]} keyed by date, in the server's date order: a page loaded or an
    // expense changed rebuilds only its day's row.
    Q_PROPERTY(KeyedRecordModel *dateWiseExpenses READ dateWiseModel CONSTANT)
    // The categories with their totals (category maps), keyed by id.
    Q_PROPERTY(KeyedRecordModel *expenseCategories READ categoryModel CONSTANT)
    Q_PROPERTY(QVariantList sortOptions READ sortOptions NOTIFY sortOptionsChanged)
    // The insights as their JSON form; an empty map when there are none.
    Q_PROPERTY(QVariantMap expenseInsights READ expenseInsightsModel NOTIFY expenseInsightsChanged)

public:
    using DateGroup = std::pair<QString, QList<ExpenseItem>>;

    explicit ExpenseController(QObject *parent = nullptr);

    // Where the selected store comes from (its JSON-like map: id, name, address, mobile, gstNumber,
    // fssaiNumber, logo); the store controller by default.
    static void setStoreProvider(std::function<QVariantMap()> provider);
    // The invoice setting "signatureImage"; none by default.
    static void setSignatureProvider(std::function<QString()> provider);
    // Hands a written receipt and its text to the system's share facility.
    static void setShareHandler(std::function<void(const QString &path, const QString &text)> handler);
    static void shareFile(const QString &path, const QString &text);

    void onInit();
    void onClose();

    // The period key of the shared period state ("today" without one).
    QString periodKey() const;

    QCoro::Task<> getExpenseItems(QString period);
    Q_INVOKABLE void reloadExpenses();
    Q_INVOKABLE void loadMoreData();
    Q_INVOKABLE void searchByCategory(const QString &text);
    Q_INVOKABLE void setFilterOption(int id);
    // The sort dialog's "Apply Filter": the option, then the list from page 0 (the server answers its first
    // page and the page it answered is kept), the list emptied and the loading mark up meanwhile.
    Q_INVOKABLE void applySortOption(int id);
    QCoro::Task<> applySort(int id);
    QCoro::Task<> getExpenseCategory();
    QCoro::Task<> addExpenseCategory(QString name);
    QCoro::Task<> editExpenseCategoryName(qint64 id, QString name);
    QCoro::Task<> deleteExpenseCategory(qint64 id);
    QCoro::Task<> addExpenseItem();
    QCoro::Task<> editExpenseItem(qint64 id, qint64 categoryId);
    QCoro::Task<> deleteExpense(qint64 id);
    QCoro::Task<> getExpenseInsights();
    Q_INVOKABLE void clearExpenseField();
    Q_INVOKABLE void clearExpenseCategoryField();

    // The screens' entry points (they start the operations above).
    Q_INVOKABLE void requestCategories();
    Q_INVOKABLE void requestInsights();
    Q_INVOKABLE void submitExpense();
    // Why the typed amount cannot be saved ("" when it can): a plain number above 0.
    Q_INVOKABLE QString amountError() const;
    Q_INVOKABLE void submitEdit(qint64 id, qint64 categoryId);
    Q_INVOKABLE void removeExpense(qint64 id);
    Q_INVOKABLE void submitCategory(const QString &name);
    Q_INVOKABLE void renameCategory(qint64 id, const QString &name);
    Q_INVOKABLE void removeCategory(qint64 id);
    // Fills the form for editing an expense (a map from dateWiseExpenses).
    Q_INVOKABLE void editFrom(const QVariantMap &expense);
    // The date field's text ("dd-MM-yyyy"): always kept as typed; the expense's date follows only a
    // real day from 1 January 2021 to today (false otherwise).
    Q_INVOKABLE bool setSelectedDateText(const QString &text);
    // The field's message for a date text: empty when it is a day the form accepts.
    Q_INVOKABLE static QString dateError(const QString &text);
    static QDate readDate(const QString &text); // "dd-MM-yyyy" (or "yyyy-MM-dd"); invalid otherwise
    static QDate firstDate() { return QDate(2021, 1, 1); }

    // --- insights texts ----------------------------------------------------------------------------
    // "₹" and two decimals, no grouping ("₹-40.50"); an absent value is ₹0.00.
    Q_INVOKABLE static QString insightMoney(const QVariant &value);
    // One decimal and "%" (absent: 0.0%).
    Q_INVOKABLE static QString insightPercent(const QVariant &value);
    // The trend bar's short amount: 250K, 1.5K, 999.
    Q_INVOKABLE static QString compactAmount(double amount);
    // "d MMM yyyy" of an ISO date or date-time; empty when absent or unreadable.
    Q_INVOKABLE static QString trendDateLabel(const QVariant &text);
    // The trend bars for a bar area `area` high: [{amount, date, height, color}], in the order given.
    Q_INVOKABLE static QVariantList trendBars(const QVariantList &trends, double area);
    // The row colour of a category (stable for one id).
    Q_INVOKABLE static QString categoryColor(const QVariant &categoryId);
    // The success dialog's "Share".
    Q_INVOKABLE void share();
    // The receipt of a listed expense (its list entry), shown in the success dialog to be shared.
    Q_INVOKABLE void shareExpense(const QVariantMap &expense);
    // A category total as the list shows it: the shortest exact decimal, ".0" for whole numbers.
    Q_INVOKABLE static QString categoryTotal(const QVariant &total);
    Q_INVOKABLE void dismissSuccess() { setSuccessVisible(false); }

    // Receipt flow
    QCoro::Task<> createSharePrint(ExpenseItem item);
    QCoro::Task<std::optional<QByteArray>> fetchStoreLogoBytes(QVariantMap store);
    QCoro::Task<std::optional<QByteArray>> fetchStoreSignatureBytes(QString signaturePath);
    void showExpenseSuccessPopup(const ExpenseData &data);
    // Writes the receipt and hands it to the share facility; the written file's path, empty on failure.
    QString generateAndSharePDFReceipt(const ExpenseData &data);
    // The receipt data of a saved expense and store; none when a date of the expense is unreadable.
    static std::optional<ExpenseData> receiptData(const ExpenseItem &item, const QVariantMap &store,
                                                  std::optional<QByteArray> logo,
                                                  std::optional<QByteArray> signature);
    static QString successText(const ExpenseData &data);
    static QString shareText(const ExpenseData &data);
    static QString receiptFileName(const QString &storeName, qint64 msecs);
    // The rows of the receipt's table.
    static QList<QStringList> receiptRows(const ExpenseData &data);

    const std::vector<DateGroup> &dateWiseExpenses() const { return m_dateWiseExpenses; }
    const std::vector<std::pair<QString, double>> &dateWiseTotals() const { return m_dateWiseTotals; }
    const QList<ExpenseCategory> &expenseCategoryList() const { return m_expenseCategories; }
    const std::optional<ExpenseInsights> &expenseInsights() const { return m_expenseInsights; }
    const std::optional<ExpenseData> &pendingReceipt() const { return m_pendingReceipt; }
    bool isSubmitting() const { return m_isSubmitting; }

    // The rows the two models hold, as built from the lists.
    QVariantList dateWiseExpensesModel() const;
    QVariantList expenseCategoriesModel() const;
    KeyedRecordModel *dateWiseModel() { return &m_dateWiseModel; }
    KeyedRecordModel *categoryModel() { return &m_categoryModel; }
    QVariantList sortOptions() const { return m_sortOptions; }
    QVariantMap expenseInsightsModel() const;

Q_SIGNALS:
    void dateWiseExpensesChanged();
    void expenseCategoriesChanged();
    void sortOptionsChanged();
    void expenseInsightsChanged();
    // The open expense form is to close.
    void closeDialogRequested();

private:
    QString storeId() const;
    QVariantMap store() const;
    void clearLists();
    void handleListReply(const BaseResponse &reply);
    void afterSave(const Json &data);

    // Every expense of the day `day` ("yyyy-MM-dd"; nullopt when the list could not be read whole).
    QCoro::Task<std::optional<std::vector<Json>>> expensesOfDay(QString day);
    // The number of expenses past `known` that are the one sent; nullopt when the list could not be read.
    // `found`: the first of them.
    QCoro::Task<std::optional<int>> lookUpExpense(Json sent, QSet<qint64> known, Json *found);
    void keepExpenseDoubt(const Json &body, const QSet<qint64> &known);
    void dropExpenseDoubt();
    // An expense the server could not be reached for, kept in the store file's offline queue: false when
    // there is no store file open (or it cannot be written).
    bool queueExpense(const Json &body);
    void refreshQueuedExpenses();

    ExpenseRepository m_repository;
    // The expense whose reply was lost, as the store file keeps it (its row id 0 without a store file).
    std::optional<InDoubtCreate> m_expenseDoubt;
    std::vector<DateGroup> m_dateWiseExpenses;
    std::vector<std::pair<QString, double>> m_dateWiseTotals;
    QList<ExpenseCategory> m_expenseCategories;
    std::optional<ExpenseInsights> m_expenseInsights;
    std::optional<ExpenseData> m_pendingReceipt;
    QVariantList m_sortOptions;
    KeyedRecordModel m_dateWiseModel;
    KeyedRecordModel m_categoryModel;
    bool m_isSubmitting = false;
    quint64 m_listGeneration = 0;
};
