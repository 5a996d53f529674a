#pragma once
// The supplier side of the contact book, one instance for the whole run: the supplier page on show
// (paging, search with a 500 ms pause, the shared period), the supplier form, the selected supplier
// with its figures, and the due dialog's date, attachment upload and submit guard.

#include "contacts/Supplier.h"
#include "contacts/SupplierRepo.h"
#include "core/KeyedRecordModel.h"
#include "core/Property.h"
#include "db/daos/InDoubtDao.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <vector>

class DateRangeController;
class Timer;

class SupplierController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered in the controller registry")
    // The suppliers shown, keyed by id (an update rebuilds only the rows that changed).
    Q_PROPERTY(KeyedRecordModel *suppliers READ supplierModel CONSTANT)
    Q_PROPERTY(int responseTotalItems READ responseTotalItems NOTIFY supplierResponseChanged)
    Q_PROPERTY(QVariantMap selectedSupplier READ selectedSupplierVariant NOTIFY selectedSupplierChanged)
    Q_PROPERTY(bool hasSelectedSupplier READ hasSelectedSupplier NOTIFY selectedSupplierChanged)
    KV_PROPERTY(QString, nameController, setNameController, {})
    KV_PROPERTY(QString, mobileController, setMobileController, {})
    KV_PROPERTY(QString, emailController, setEmailController, {})
    KV_PROPERTY(QString, companyNameController, setCompanyNameController, {})
    KV_PROPERTY(QString, panController, setPanController, {})
    KV_PROPERTY(QString, billAddressController, setBillAddressController, {})
    KV_PROPERTY(QString, statusController, setStatusController, {})
    KV_PROPERTY(QString, gstController, setGstController, {})
    KV_PROPERTY(QString, addressLine1Controller, setAddressLine1Controller, {})
    KV_PROPERTY(QString, addressLine2Controller, setAddressLine2Controller, {})
    KV_PROPERTY(QString, pincodeController, setPincodeController, {})
    KV_PROPERTY(QString, cityController, setCityController, {})
    KV_PROPERTY(QString, stateController, setStateController, {})
    KV_PROPERTY(QString, remarkController, setRemarkController, {})
    KV_PROPERTY(QString, openingBalanceController, setOpeningBalanceController, {})
    KV_PROPERTY(QString, dueDateController, setDueDateController, {})
    KV_READONLY_PROPERTY(QString, searchQuery, setSearchQuery, {})
    KV_PROPERTY(QString, searchController, setSearchController, {})
    KV_READONLY_PROPERTY(bool, isAttachmentUploading, setIsAttachmentUploading, false)
    KV_READONLY_PROPERTY(QString, attachmentFile, setAttachmentFile, {})
    KV_PROPERTY(QString, attachmentUrl, setAttachmentUrl, {})
    KV_PROPERTY(QString, attachmentExtension, setAttachmentExtension, {})
    KV_READONLY_PROPERTY(bool, isLoading, setIsLoading, false)
    KV_READONLY_PROPERTY(bool, isLoadingMore, setIsLoadingMore, false)
    KV_READONLY_PROPERTY(double, purchaseAmount, setPurchaseAmount, 0)
    KV_READONLY_PROPERTY(int, purchaseCount, setPurchaseCount, 0)
    KV_READONLY_PROPERTY(double, dueAmount, setDueAmount, 0)
    KV_PROPERTY(int, currentPage, setCurrentPage, 1)
    KV_PROPERTY(int, pageSize, setPageSize, 10)
    KV_READONLY_PROPERTY(int, totalPages, setTotalPages, 1)
    KV_READONLY_PROPERTY(int, totalItems, setTotalItems, 0)
    KV_READONLY_PROPERTY(bool, isDueUpdating, setIsDueUpdating, false)
public:
    static constexpr int kSearchPauseMs = 500;

    // The upload of a due attachment (the shared upload in the app; replaced in tests).
    using Uploader = std::function<QCoro::Task<QString>(QString)>;
    static Uploader &uploader();

    explicit SupplierController(QObject *parent = nullptr);
    ~SupplierController() override;

    void onInit();
    void onClose();

    // --- supplier page ------------------------------------------------------------------------
    // The loaded page, or none when the load failed.
    QCoro::Task<std::optional<SupplierResponse>> getAllSuppliers(bool isCreatePurchase = false,
                                                                 bool isPagination = false);
    Q_INVOKABLE void loadSuppliers(bool isCreatePurchase = false, bool isPagination = false);
    Q_INVOKABLE void onSearchChanged(const QString &text, bool isCreatePurchase);
    Q_INVOKABLE void clearSearch();
    // Empties the search box and text without loading (the suggestion field opening and closing).
    Q_INVOKABLE void clearSearchText();
    const SupplierResponse &supplierResponse() const { return m_supplierResponse; }
    // The page last loaded (the purchase-bill screens look suppliers up by name here).
    const std::vector<Supplier> &supplierList() const { return m_supplierList; }
    QVariantList suppliersVariant() const;
    KeyedRecordModel *supplierModel() { return &m_supplierModel; }
    int responseTotalItems() const { return int(m_supplierResponse.totalItems); }

    // --- selected supplier --------------------------------------------------------------------
    void setSelectedSupplier(const std::optional<Supplier> &supplier);
    Q_INVOKABLE void selectSupplierAt(int index);
    const std::optional<Supplier> &selectedSupplierRecord() const { return m_selectedSupplier; }
    QVariantMap selectedSupplierVariant() const;
    bool hasSelectedSupplier() const { return m_selectedSupplier.has_value(); }
    // Reads the supplier and makes it the selected one; false when the answer was refused.
    QCoro::Task<bool> getSupplierById(QString supplierId);
    // getSupplierById, answered by supplierRefreshed.
    Q_INVOKABLE void refreshSupplier(const QString &supplierId);

    // --- supplier form ------------------------------------------------------------------------
    void fetchSupplierAndFillControllers(const Supplier &supplier);
    Q_INVOKABLE void fillFormFromSelected();
    Q_INVOKABLE void fillFormFromIndex(int index);
    Supplier formSupplier() const;
    Json editBody() const;
    QCoro::Task<bool> createSupplier();
    QCoro::Task<bool> editSupplier(QString supplierId);
    QCoro::Task<bool> deleteSupplier(QString supplierId);
    Q_INVOKABLE void createSupplierAsync();
    Q_INVOKABLE void editSupplierAsync(const QString &supplierId);
    Q_INVOKABLE void deleteSupplierAsync(const QString &supplierId);
    Q_INVOKABLE void clearAllFields();
    // The supplier page's field checks; empty text when the value passes.
    Q_INVOKABLE static QString fieldError(const QString &field, const QString &text);

    // --- due entries --------------------------------------------------------------------------
    QCoro::Task<std::optional<SupplierDueResponse>> getSupplierDue(QString supplierId);
    // getSupplierDue, answered by supplierDueReady (the groups, or null).
    Q_INVOKABLE void loadSupplierDue(const QString &supplierId);
    QCoro::Task<> createSupplierDue(double amount, QString dueDate, QString paymentMethod, QString remark,
                                    QString supplierId);
    QCoro::Task<> editSupplierDue(QString dueId, QString dueDate, QString paymentMethod, QString remark, double amount);
    QCoro::Task<> deleteSupplierDue(QString dueId);
    // Answered by dueWriteFinished / dueDeleteFinished.
    Q_INVOKABLE void submitNewDue(double amount, const QString &dueDate, const QString &paymentMethod,
                                  const QString &remark, const QString &supplierId);
    Q_INVOKABLE void submitEditedDue(const QString &dueId, const QString &dueDate, const QString &paymentMethod,
                                     const QString &remark, double amount);
    Q_INVOKABLE void removeDue(const QString &dueId);
    QCoro::Task<> handleAttachmentPicked(QString filePath);
    Q_INVOKABLE void attachmentPicked(const QString &filePath);
    // The signed amount the supplier due dialog sends (paid by the supplier: positive).
    Q_INVOKABLE static double signedDueAmount(const QString &text, bool payIn);
    // false, said naming the field, when a due amount may not be sent.
    static bool refuseDueAmount(double amount);
    // The edited entry's amount as the dialog shows it: the shortest text, ".0" for whole numbers.
    Q_INVOKABLE static QString amountFieldText(double amount);

Q_SIGNALS:
    void supplierResponseChanged();
    void selectedSupplierChanged();
    void supplierRefreshed(bool ok);
    void supplierSaved(bool ok, bool created);
    void supplierDeleted(bool ok);
    // A supplier was created: the supplier page closes.
    void pageCloseRequested();
    void supplierDueReady(const QString &supplierId, const QVariant &groups);
    void dueWriteFinished();
    void dueDeleteFinished();

private:
    KeyedRecordModel m_supplierModel;
    static QString today();
    // Every due entry of the supplier; none when the list could not be read.
    QCoro::Task<std::optional<std::vector<Json>>> readDues(QString supplierId);
    // Entries on the server that are the payment `sent` (those in `known` left out); none when unread.
    QCoro::Task<std::optional<int>> lookUpDue(Json sent, QSet<qint64> known);
    void setSupplierResponse(SupplierResponse response);

    std::vector<Supplier> m_supplierList;
    QPointer<Timer> m_searchDebounce;
    QPointer<DateRangeController> m_dateRangeController;
    SupplierResponse m_supplierResponse;
    SupplierRepo m_supplierRepo;
    std::optional<Supplier> m_selectedSupplier;
    std::optional<InDoubtCreate> m_dueDoubt; // a payment whose reply was lost, until a look-up decides it
};
