#pragma once
// The store's operations other features call (a service; no QML registration): the store chosen from the
// related list made the default, a related store deleted, a KOT moved to another table (kept with the
// store's requests until the tables own their requests), and the store list reloaded. `StoreController`
// owns it and registers it beside `CurrentStore`; the store list stays the controller's, which gives the
// service its reload step.

#include "store/StoreModels.h"
#include "store/StoreRepo.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class CurrentStore;

class StoreWrites : public QObject
{
    Q_OBJECT

public:
    explicit StoreWrites(std::shared_ptr<CurrentStore> current, QObject *parent = nullptr);

    // The registered service: the registered store controller's, or null while none is registered.
    static StoreWrites *find();

    // The chosen store is the selected one at once (storeSwitched); the server is told, and the tokens it
    // answers are saved. False (the server's message shown) on a refusal.
    QCoro::Task<bool> setDefaultStore(Store store);
    // Deletes a store of the related list; the server's message or "sto_del" is shown.
    QCoro::Task<> deleteStoreByRelated(QString storeId);
    // Moves the open KOT of one table of the selected store to another; the server's message is shown.
    QCoro::Task<bool> moveTable(qint64 newTableNo, QString newTableId, qint64 tableNo, QString tableId);

    // The store list loaded and applied (false when none loaded; raises as the list's load does).
    QCoro::Task<bool> reloadStores();
    // The owner's reload step.
    void setStoreListLoader(std::function<QCoro::Task<bool>()> loader) { m_loadStores = std::move(loader); }

Q_SIGNALS:
    // setDefaultStore made another store the selected one.
    void storeSwitched();

private:
    std::shared_ptr<CurrentStore> m_current;
    StoreRepo m_repo;
    std::function<QCoro::Task<bool>()> m_loadStores;
};
