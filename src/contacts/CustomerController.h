#pragma once
// The store's customer book, shared by every screen that shows customers: one page of the customer
// table with its sort, keyword, period and due filters and totals; suggestions while a customer is
// typed; the customer form; one customer's history (orders and due ledger by day, the flat ledger);
// and the due entry form. Everything lives on the server; nothing is kept on the device.

#include "core/Seam.h"
#include "auth/CustomerRepo.h"
#include "contacts/CustomerModel.h"
#include "core/KeyedRecordModel.h"
#include "core/Property.h"
#include "db/daos/InDoubtDao.h"
#include "orders/OrderModel.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class CustomerController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered in the controller registry")
    // The screens' lists as keyed models (customers by id, the history's days by date): an update rebuilds
    // only the rows that changed.
    Q_PROPERTY(KeyedRecordModel *customerList READ customerModel CONSTANT)
    Q_PROPERTY(int customerCount READ customerCount NOTIFY customerListChanged)
    Q_PROPERTY(KeyedRecordModel *customerSuggestions READ suggestionModel CONSTANT)
    Q_PROPERTY(QVariantList sortOptions READ sortOptions NOTIFY sortOptionsChanged)
    Q_PROPERTY(KeyedRecordModel *orderDays READ orderDayModel CONSTANT)
    Q_PROPERTY(KeyedRecordModel *dueDays READ dueDayModel CONSTANT)
    // customer form
    KV_PROPERTY(QString, nameController, setNameController, {})
    KV_PROPERTY(QString, mobileController, setMobileController, {})
    KV_PROPERTY(QString, addressController, setAddressController, {})
    KV_PROPERTY(QString, emailController, setEmailController, {})
    // due entry form: the amount is always written without sign
    KV_PROPERTY(QString, dueAmountController, setDueAmountController, {})
    KV_PROPERTY(QString, dueNoteController, setDueNoteController, {})
    KV_PROPERTY(QString, birthdayController, setBirthdayController, {})
    KV_PROPERTY(QString, genderController, setGenderController, {})
    KV_PROPERTY(QString, anniversaryController, setAnniversaryController, {})
    KV_PROPERTY(QString, dueDateController, setDueDateController, {})
    KV_READONLY_PROPERTY(bool, isLoading, setIsLoading, false)
    KV_READONLY_PROPERTY(bool, isLoadingMore, setIsLoadingMore, false)
    KV_PROPERTY(bool, isPayIn, setIsPayIn, true)
    KV_PROPERTY(QString, searchKeyword, setSearchKeyword, {})
    KV_READONLY_PROPERTY(int, sortingId, setSortingId, 1)
    KV_READONLY_PROPERTY(bool, isOrderLoading, setIsOrderLoading, false)
    KV_READONLY_PROPERTY(bool, isOrderFetching, setIsOrderFetching, false)
    KV_PROPERTY(int, orderPage, setOrderPage, 1)
    KV_READONLY_PROPERTY(int, orderTotalPages, setOrderTotalPages, 1)
    KV_PROPERTY(int, orderPageSize, setOrderPageSize, 10)
    KV_READONLY_PROPERTY(bool, isDueLoading, setIsDueLoading, false)
    KV_PROPERTY(double, totalSales, setTotalSales, 0)
    KV_PROPERTY(double, totalDuePayments, setTotalDuePayments, 0)
    KV_READONLY_PROPERTY(double, totalDueTransactions, setTotalDueTransactions, 0)
    KV_READONLY_PROPERTY(double, totalDueAmount, setTotalDueAmount, 0)
    KV_READONLY_PROPERTY(double, totalAmountToPay, setTotalAmountToPay, 0)
    KV_PROPERTY(QString, dueMoreThanController, setDueMoreThanController, {})
    KV_PROPERTY(QString, dueLessThanController, setDueLessThanController, {})
    KV_PROPERTY(QString, startDateController, setStartDateController, {})
    KV_PROPERTY(QString, endDateController, setEndDateController, {})
    KV_PROPERTY(QString, gstController, setGstController, {})
    KV_PROPERTY(int, currentPage, setCurrentPage, 1)
    KV_PROPERTY(int, pageSize, setPageSize, 20)
    KV_READONLY_PROPERTY(int, totalPages, setTotalPages, 10)
    KV_READONLY_PROPERTY(int, totalItems, setTotalItems, 0)
    KV_PROPERTY(QString, dueType, setDueType, QStringLiteral("all"))
    KV_PROPERTY(int, dueFilterIndex, setDueFilterIndex, 0)
    KV_READONLY_PROPERTY(bool, isSuggestionLoading, setIsSuggestionLoading, false)
    KV_READONLY_PROPERTY(bool, isDueUpdating, setIsDueUpdating, false)
public:
    using OrderDay = std::pair<QString, std::vector<OrderModel>>;
    using DueDay = std::pair<QString, std::vector<DueTransactions>>;

    // Prints a customer's due ledger on the printers assigned to ledger printing; set by the printing
    // side (none: a console line only).
    using LedgerPrinter = Seam<void(const CustomerModel &, const std::vector<DueTransactions> &)>;
    static LedgerPrinter &ledgerPrinter();

    explicit CustomerController(QObject *parent = nullptr);

    // Registry hook: empties the history days and the filter fields, then loads page 1.
    void onInit();

    // --- customer table -------------------------------------------------------------------------
    // Loads `currentPage`; every successful answer replaces the rows. A period, or a due bound, is
    // sent only when given.
    QCoro::Task<> loadCustomerList(std::optional<QString> period = std::nullopt,
                                   std::optional<qint64> duemax = std::nullopt,
                                   std::optional<qint64> duemin = std::nullopt);
    // As loadCustomerList, started at once; empty or non-numeric arguments count as not given.
    Q_INVOKABLE void getCustomerList(const QVariant &period = {}, const QVariant &duemax = {},
                                     const QVariant &duemin = {});
    Q_INVOKABLE void searchByContact(const QString &text);
    Q_INVOKABLE void setFilterOption(int id);
    QCoro::Task<> loadCustomerSuggestions(QString text);
    Q_INVOKABLE void getCustomerSuggestions(const QString &text);
    // Empties the list at once; a search still in flight is dropped when it answers.
    void clearCustomerSuggestions();

    const std::vector<CustomerModel> &customers() const { return m_customerList; }
    const std::vector<CustomerModel> &suggestions() const { return m_customerSuggestions; }
    QVariantList customerListVariant() const;
    int customerCount() const { return int(m_customerList.size()); }
    QVariantList customerSuggestionsVariant() const;
    QVariantList sortOptions() const { return m_sortOptions; }
    KeyedRecordModel *customerModel() { return &m_customerModel; }
    KeyedRecordModel *suggestionModel() { return &m_suggestionModel; }
    KeyedRecordModel *orderDayModel() { return &m_orderDayModel; }
    KeyedRecordModel *dueDayModel() { return &m_dueDayModel; }
    Q_INVOKABLE QVariantMap customerAt(int index) const;

    // --- customer form ------------------------------------------------------------------------
    // The form's body: name, mobile, addressLine1, email, storeId, gstNumber, birthday, gender, anniversary.
    Json customerBody() const;
    QCoro::Task<bool> saveCustomer(std::optional<qint64> id);
    Q_INVOKABLE void addCustomer();
    Q_INVOKABLE void editCustomer(qint64 id);
    QCoro::Task<bool> removeCustomer(qint64 id);
    Q_INVOKABLE void deleteCustomer(qint64 id);
    // Fills the form from a customer record (dates as "dd-MM-yyyy" when they read as dates).
    Q_INVOKABLE void fillFormFrom(const QVariantMap &customer);
    // A stored date as the form shows it: "dd-MM-yyyy" when it reads as a date, else as stored.
    Q_INVOKABLE static QString formDateOf(const QString &stored);

    // The customer with that id from the table, else from the server (appended to the table); an
    // empty record when it cannot be read.
    QCoro::Task<CustomerModel> getCustomerDetails(qint64 id);
    // getCustomerDetails, answered by customerDetailsReady.
    Q_INVOKABLE void loadCustomerDetails(qint64 id);

    // --- history ------------------------------------------------------------------------------
    QCoro::Task<> getCustomerOrderList(qint64 customerId);
    QCoro::Task<> getCustomerDuePayments(qint64 customerId);
    QCoro::Task<> loadCustomerDueTransaction(qint64 customerId);
    Q_INVOKABLE void startCustomerOrderList(qint64 customerId);
    Q_INVOKABLE void getCustomerDueTransaction(qint64 customerId);
    const std::vector<OrderDay> &customerOrdersByDate() const { return m_customerOrdersByDate; }
    const std::vector<std::pair<QString, double>> &orderTotalsByDate() const { return m_orderTotalsByDate; }
    const std::vector<DueDay> &duePaymentsByDate() const { return m_duePaymentsByDate; }
    const std::vector<std::pair<QString, double>> &dueTotalsByDate() const { return m_dueTotalsByDate; }
    const std::vector<DueTransactions> &dueTransactions() const { return m_dueTransactions; }
    QVariantList orderDays() const;
    QVariantList dueDays() const;
    QVariantList dueTransactionList() const;
    // Deletes a bill through the order controller (when one is registered); answered by orderDeleted.
    Q_INVOKABLE void deleteOrder(qint64 orderId);

    // --- due entries --------------------------------------------------------------------------
    QCoro::Task<> sendNewDue(qint64 customerId, double amount);
    QCoro::Task<> sendEditedDue(qint64 entryId, qint64 customerId, double amount);
    QCoro::Task<> sendDeleteDue(qint64 entryId, qint64 customerId);
    Q_INVOKABLE void updateDue(qint64 customerId, double amount);
    Q_INVOKABLE void editDue(qint64 entryId, qint64 customerId, double amount);
    Q_INVOKABLE void deleteDue(qint64 entryId, qint64 customerId);
    void initializeDueEditForm(const DueTransactions &entry);
    // From an entry of dueDays (its "amount", "note" and "createdAt").
    Q_INVOKABLE void initializeDueEditFormFrom(const QVariantMap &entry);
    Q_INVOKABLE void clearDueForm();
    // The due dialog's checks and the signed amount it sends (received: negative).
    Q_INVOKABLE static QString dueAmountError(const QString &text);
    Q_INVOKABLE static double signedDueAmount(const QString &text, bool payIn);
    // The due amount's name, and the words that refuse an amount already read that may not be sent ("" when it may):
    // what the due writes ask of the figure they send, whatever screen gave it.
    static QString dueAmountName();
    static QString dueAmountRefusal(double amount);

    // The server's reminder text for the customer's dues, or none.
    QCoro::Task<std::optional<QString>> fetchDueReminderMessage(qint64 customerId);
    // fetchDueReminderMessage, answered by dueReminderReady (text, or null).
    Q_INVOKABLE void requestDueReminder(qint64 customerId);
    void generateLedgerData(const std::vector<DueTransactions> &entries, const CustomerModel &customer);
    // Every due entry of that customer, page by page; none when a page could not be read.
    QCoro::Task<std::optional<std::vector<DueTransactions>>> readDueTransactions(qint64 customerId);
    // The ledger of the customer with that id (as last loaded) with the flat due list.
    Q_INVOKABLE void printLedger(qint64 customerId);
    Q_INVOKABLE void exportCustomerList();

    CustomerRepo &repo() { return m_customerRepo; }

Q_SIGNALS:
    void customerListChanged();
    void customerSuggestionsChanged();
    void sortOptionsChanged();
    void customerOrdersChanged();
    void duePaymentsChanged();
    void dueTransactionsChanged();
    void customerDetailsReady(qint64 id, const QVariantMap &customer);
    void dueReminderReady(qint64 id, const QVariant &text);
    void orderDeleted(qint64 orderId);
    // A due entry was sent: the due dialog closes.
    void dueDialogCloseRequested();
    // A due deletion failed: the topmost dialog or screen closes.
    void topmostCloseRequested();

private:
    static QString today();
    void clearCustomerForm();
    void setCustomerList(std::vector<CustomerModel> list);
    std::optional<QString> requestPeriod(const std::optional<QString> &period) const;

    std::vector<CustomerModel> m_customerList;
    std::vector<CustomerModel> m_customerSuggestions;
    quint64 m_suggestionRound = 0;
    // Every entry of the customer's ledger (nullopt when it could not be read whole).
    QCoro::Task<std::optional<std::vector<Json>>> readWholeLedger(qint64 customerId);
    // The number of entries past `known` that are the payment `sent` (the first in `found`); nullopt when
    // the ledger could not be read.
    QCoro::Task<std::optional<int>> lookUpDue(Json sent, QSet<qint64> known, Json *found);
    void keepDueDoubt(const Json &body, const QSet<qint64> &known);
    void dropDueDoubt();

    CustomerRepo m_customerRepo;
    // The payment whose reply was lost, as the store file keeps it (its row id 0 without a store file).
    std::optional<InDoubtCreate> m_dueDoubt;
    QVariantList m_sortOptions;
    KeyedRecordModel m_customerModel;
    KeyedRecordModel m_suggestionModel;
    KeyedRecordModel m_orderDayModel;
    KeyedRecordModel m_dueDayModel;
    std::vector<OrderDay> m_customerOrdersByDate;
    std::vector<DueDay> m_duePaymentsByDate;
    std::vector<DueTransactions> m_dueTransactions;
    std::optional<qint64> m_dueTransactionsOf; // whose entries m_dueTransactions holds
    quint64 m_dueLoads = 0;
    std::vector<std::pair<QString, double>> m_orderTotalsByDate;
    std::vector<std::pair<QString, double>> m_dueTotalsByDate;
    std::vector<CustomerModel> m_detailsSeen; // records handed to the history, for the ledger print
};
