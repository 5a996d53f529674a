#pragma once
// Milk batches: the list, the batch opened, its form and the store's catalogue for the product choice.

#include "core/Json.h"
#include "core/KeyedRecordModel.h"
#include "core/Property.h"
#include "milk/core/MilkMasterController.h"
#include "milk/stock/MilkStock.h"
#include "milk/core/UserAccess.h"

#include <QDateTime>
#include <QMap>
#include <QStringList>

namespace milk {

class MilkBatchController : public MilkMasterController
{
    Q_OBJECT
    Q_PROPERTY(QObject *list READ list CONSTANT)
    Q_PROPERTY(QObject *selected READ selected CONSTANT)
    KV_PROPERTY(QString, selectedStatus, setSelectedStatus, QStringLiteral("ALL"))
    KV_PROPERTY(qint64, selectedProductId, setSelectedProductId, 0)
    // The store's whole local catalogue, for the product choices of the batch and transfer forms
    // (the inventory's list holds one page only), by id; empty until loadCatalogue answers.
    Q_PROPERTY(KeyedRecordModel *catalogue READ catalogueModel CONSTANT)
public:
    explicit MilkBatchController(QObject *parent = nullptr);
    explicit MilkBatchController(std::shared_ptr<MilkDistributionRepo> repo);
    void onInit();
    KeyedRecordModel *catalogueModel() { return &m_catalogueRows; }

    PagedListModel *list() const { return m_list; }
    MilkRecordSlot *selected() const { return m_selected; }

    // A refresh supersedes every load before it; a plain load appends without doubles.
    QCoro::Task<> getBatches(bool refresh = false, std::optional<QString> storeId = std::nullopt,
                             std::optional<qint64> variantId = std::nullopt);
    QCoro::Task<bool> getBatchById(qint64 id);
    QCoro::Task<bool> createBatch(Json body);
    QCoro::Task<bool> updateBatch(qint64 id, Json body);
    QCoro::Task<bool> deleteBatch(qint64 id);

    Q_INVOKABLE void applyFilters();
    Q_INVOKABLE void open(const QString &id);
    Q_INVOKABLE void save(const QString &id, const QVariantMap &body);
    Q_INVOKABLE void remove(const QString &id);
    // The available batches of a product (and variant) for an item dialog; the answer comes as
    // batchesFor(token, rows) and an older token's answer is dropped by the dialog.
    Q_INVOKABLE int loadAvailable(qint64 productId, const QVariant &variantId);
    Q_INVOKABLE bool expired(const QVariant &expiry) const;
    Q_INVOKABLE bool expiringSoon(const QVariant &expiry) const;
    Q_INVOKABLE void loadCatalogue();

Q_SIGNALS:
    void saveFinished(bool ok);
    void removeFinished(bool ok);
    void batchesFor(int token, const QVariantList &rows);

private:
    KeyedRecordModel m_catalogueRows;
    QCoro::Task<std::optional<Json>> fetchBatch(QString id);
    QCoro::Task<ListPage> fetchBatches();
    PagedListModel *m_list;
    MilkRecordSlot *m_selected;
    std::optional<QString> m_storeArg;
    std::optional<qint64> m_variantArg;
    int m_token = 0;
};

} // namespace milk
