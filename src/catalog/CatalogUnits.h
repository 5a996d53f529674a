#pragma once
// The store's units of measure as every feature reads them (a service; no QML registration): the list
// last loaded (the store database first, else the server, else the built-in six), and the store it was
// loaded for. The inventory facade shows it to the screens as `unitList`.

#include "catalog/UnitModel.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class InventoryRepo;

class CatalogUnits : public QObject
{
    Q_OBJECT

public:
    explicit CatalogUnits(QObject *parent = nullptr);

    // The registered service: the registered inventory controller's, or null while none is registered.
    static CatalogUnits *find();

    // Until the first load: one placeholder unit (id "1").
    const QList<UnitModel> &units() const { return m_units; }
    // The store the list was loaded for; "" for the built-in units.
    QString storeId() const { return m_storeId; }
    // KG, GM, PCS, LTR, ML and DOZEN.
    static QList<UnitModel> fallbackUnits();

    // Loads the units of `store`: the store database unless `forceRefreshFromApi`, else the server when
    // `offline` says online; the built-in units when there is no store, or when nothing loaded and the
    // list holds at most one unit. Failures are logged and keep the list.
    QCoro::Task<> load(QString store, bool forceRefreshFromApi, std::function<QCoro::Task<bool>()> offline,
                       std::shared_ptr<InventoryRepo> repo);
    // Loads the units of the selected store the way its owner does (the store, the offline test and the
    // repository are the owner's, set with `setReload`); nothing without an owner.
    QCoro::Task<> reload(bool forceRefreshFromApi = false);
    void setReload(std::function<QCoro::Task<>(bool forceRefreshFromApi)> reload) { m_reload = std::move(reload); }

Q_SIGNALS:
    // The list or its store changed.
    void changed();

private:
    void set(const QList<UnitModel> &units, const QString &storeId);

    QList<UnitModel> m_units;
    QString m_storeId;
    std::function<QCoro::Task<>(bool)> m_reload;
};
