#pragma once
// The two tax look-ups of the catalogue screens: the GST rate choices and a paged HSN code search. Both look
// in the store database first and ask the server otherwise; what the server returns is stored locally.

#include "catalog/GSTValueModel.h"
#include "catalog/InventoryRepo.h"
#include "core/KeyedRecordModel.h"
#include "core/Property.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QVariantList>
#include <functional>

class HSNController : public QObject
{
    Q_OBJECT
    // The codes found, kept by code: a page loaded appends its rows and the list keeps its place.
    Q_PROPERTY(KeyedRecordModel *hsnList READ hsnRows CONSTANT)
    KV_PROPERTY_MEMBERS(QVariantList, hsnList, setHsnList, {})
    KV_READONLY_PROPERTY(bool, isLoading, setIsLoading, false)
    KV_READONLY_PROPERTY(bool, isLoadingMore, setIsLoadingMore, false)
    KV_READONLY_PROPERTY(int, currentPage, setCurrentPage, 1)
    KV_READONLY_PROPERTY(int, totalPages, setTotalPages, 1)
    KV_PROPERTY(int, pageSize, setPageSize, 20)
    Q_PROPERTY(KeyedRecordModel *gstList READ gstRows CONSTANT)

public:
    explicit HSNController(QObject *parent = nullptr);

    void onInit();

    QList<GSTValueModel> gstList() const { return m_gstList; }
    QVariantList gstListVariant() const;
    KeyedRecordModel *hsnRows() { return &m_hsnRows; }
    KeyedRecordModel *gstRows() { return &m_gstRows; }
    QString lastQuery() const { return m_lastQuery; }
    int lastLoadedPage() const { return m_lastLoadedPage; }

    QCoro::Task<> getAllGST(bool forceRefresh = false);
    QCoro::Task<> searchHSN(QString text);
    QCoro::Task<> _searchHsnLocal(QString text);
    Q_INVOKABLE void getAllHSN(const QString &text);
    Q_INVOKABLE void loadNextPage(const QString &text);
    Q_INVOKABLE void loadGst(bool forceRefresh = false);
    Q_INVOKABLE void search(const QString &text);

    // Whether the device is offline; tests replace it.
    void setOfflineCheck(std::function<QCoro::Task<bool>()> check) { m_isOffline = std::move(check); }

Q_SIGNALS:
    void gstListChanged();

private:
    void appendHsn(const QList<Json> &items, bool replace);
    void onServerPage(quint64 search, QString text, int page, const BaseResponse &response);

    KeyedRecordModel m_hsnRows;
    KeyedRecordModel m_gstRows;
    InventoryRepo m_inventoryRepo;
    QList<GSTValueModel> m_gstList;
    QString m_lastQuery;
    int m_lastLoadedPage = 0;
    quint64 m_searchSeq = 0; // the newest search; replies of older ones are dropped
    std::function<QCoro::Task<bool>()> m_isOffline;
};
