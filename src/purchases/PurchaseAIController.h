#pragma once
// The state of supplier-bill reading: the parsed bills with search, status filter and paging, the picked
// files and their upload, retry, delete, update and approval of a bill, and the lookups the bill editor
// uses (similar products and suppliers, AI suggestions, mapping feedback). One instance for the process,
// registered permanently on first use (PurchaseScreens.purchaseAIController()).

#include "core/KeyedRecordModel.h"
#include "core/Property.h"
#include "purchases/ParsedBill.h"
#include "purchases/PurchaseAIRepo.h"

#include <QCoroTask>
#include <QObject>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

class ParsedBillEditor;

class PurchaseAIController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("found in the registry")
    // The bills by id and the picked files by path: a bill whose status changed changes its own row.
    Q_PROPERTY(KeyedRecordModel *parsedBills READ billRows CONSTANT)
    Q_PROPERTY(KeyedRecordModel *selectedFiles READ fileRows CONSTANT)
    KV_READONLY_PROPERTY(QVariantMap, selectedBill, setSelectedBill, {})
    KV_READONLY_PROPERTY(bool, isLoading, setIsLoading, false)
    KV_READONLY_PROPERTY(bool, isLoadingMore, setIsLoadingMore, false)
    KV_READONLY_PROPERTY(bool, isUploading, setIsUploading, false)
    KV_READONLY_PROPERTY(QString, approvalError, setApprovalError, {})
    KV_READONLY_PROPERTY(QString, searchQuery, setSearchQuery, {})
    // The status filter's wire text; empty for all bills.
    KV_READONLY_PROPERTY(QString, statusFilter, setStatusFilter, {})
    KV_READONLY_PROPERTY(int, currentPage, setCurrentPage, 1)
    KV_READONLY_PROPERTY(int, totalPages, setTotalPages, 1)

public:
    static constexpr int kPageSize = 20;
    static constexpr int kSearchPauseMs = 500;

    explicit PurchaseAIController(QObject *parent = nullptr);

    const QList<purchaseai::ParsedBill> &bills() const { return m_bills; }
    const QList<purchaseai::FileModel> &files() const { return m_files; }
    QVariantList parsedBillsModel() const;
    QVariantList selectedFilesModel() const;
    KeyedRecordModel *billRows() { return &m_billRows; }
    KeyedRecordModel *fileRows() { return &m_fileRows; }

    // A reload of the first page (isRefresh) or of the next page. A newer reload supersedes an older one;
    // the flags follow the newest.
    QCoro::Task<> fetchParsedBills(bool isRefresh = false);
    Q_INVOKABLE void reload() { detachFetch(true); }
    // The list's end was reached: the next page, when there is one and nothing is loading.
    Q_INVOKABLE void loadMore();
    Q_INVOKABLE void onSearchChanged(const QString &text);
    Q_INVOKABLE void clearSearch();
    Q_INVOKABLE void setStatusFilterText(const QString &wire);
    Q_INVOKABLE void selectBill(const QString &id);

    Q_INVOKABLE void deleteBill(const QString &id);
    Q_INVOKABLE void retryProcessing(const QString &id);
    void updateBillStatus(const QString &id, const QString &wire);
    // False when the store is unknown, the server refuses or the request fails; updateError() then says why.
    QCoro::Task<bool> updateParsedBill(QString id, Json changes);
    QString updateError() const { return m_updateError; }
    QCoro::Task<bool> approveAndCreatePurchase(QString id, Json purchase);

    // Picked files by their local paths or file URLs: PDFs by extension, every other file an image.
    Q_INVOKABLE void addFiles(const QVariantList &urls);
    Q_INVOKABLE void removeFile(int index);
    Q_INVOKABLE void clearSelectedFiles();
    QCoro::Task<> uploadSelectedFiles();
    // The upload dialog's button: answered by uploadFinished(ok).
    Q_INVOKABLE void startUpload();

    QCoro::Task<Json> findSimilarProducts(QString itemName, int limit, QString storeId, QString supplierId);
    QCoro::Task<Json> findSimilarSuppliers(Json supplierData);
    QCoro::Task<QList<purchaseai::SmartSuggestion>> getSmartSuggestions(QString billId, QString itemName,
                                                                         std::optional<double> itemPrice,
                                                                         int itemQuantity, QString supplierId,
                                                                         bool includeAnalysis = true, int limit = 8);
    QCoro::Task<bool> recordMappingFeedback(purchaseai::MappingFeedback feedback);

    // The editor of a listed (or selected) bill, made new for each opening and owned by this controller.
    Q_INVOKABLE QObject *openEditor(const QString &billId);
    Q_INVOKABLE void closeEditor();
    ParsedBillEditor *editor() const { return m_editor; }

    static QString friendlyError(const QString &error, const QString &fallback);
    std::optional<QString> storeId() const;

Q_SIGNALS:
    void parsedBillsChanged();
    void selectedFilesChanged();
    void uploadFinished(bool ok);
    // After an approval: the editor and viewer close and the page shows "Sync Required".
    void purchaseCreated();

private:
    void detachFetch(bool isRefresh);
    QCoro::Task<> fetchBillById(QString id);
    void replaceBill(const purchaseai::ParsedBill &bill);

    PurchaseAIRepo m_repo;
    QList<purchaseai::ParsedBill> m_bills;
    KeyedRecordModel m_billRows;
    KeyedRecordModel m_fileRows;
    QList<purchaseai::FileModel> m_files;
    QTimer m_searchDebounce;
    quint64 m_generation = 0;
    ParsedBillEditor *m_editor = nullptr;
    QString m_updateError;
};
