#pragma once
// The catalogue's master lists as every feature reads them (services; no QML registration): the product
// categories of the selected price menu and the price categories, each with its loader (the store
// database first, else the server) and its offline-first writes through catalog/CatalogWrites. The
// inventory facade shows them to the screens (`categoryPickerList`, `priceCategories`).

#include "catalog/CatalogWrites.h"
#include "catalog/PriceCategory.h"
#include "catalog/ProductCategory.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class CatalogCategories : public QObject
{
    Q_OBJECT

public:
    explicit CatalogCategories(CatalogWrites &writes, QObject *parent = nullptr);

    // The registered service: the registered inventory controller's, or null while none is registered.
    static CatalogCategories *find();

    const QList<ProductCategory> &categories() const { return m_categories; }
    bool isLoading() const { return m_loading; }
    // The price menu the list is read for (the owner's selected menu); "0" when empty.
    std::function<QString()> menu;
    // Starts the categories' sync behind a list read from the store database (the owner's; may be empty).
    std::function<void(const QString &menu)> syncInBackground;

    // Without a store the list empties; the store database's list is kept unless `forceUpdate` (a sync
    // runs behind it when online); else the server's, saved. Failures are logged and keep the list.
    QCoro::Task<> load(bool forceUpdate = false);
    // A name already listed (case and spaces aside) is chosen, not created again; an empty name is "Others".
    QCoro::Task<CatalogWriteResult> add(QString name);
    QCoro::Task<CatalogWriteResult> edit(qint64 categoryId, QString name);
    QCoro::Task<CatalogWriteResult> remove(qint64 categoryId);

Q_SIGNALS:
    // The list was set (also when it did not change).
    void changed();
    void loadingChanged();

private:
    void set(const QList<ProductCategory> &list);
    void setLoading(bool loading);
    QString menuId() const;

    CatalogWrites &m_writes;
    QList<ProductCategory> m_categories;
    bool m_loading = false;
};

class CatalogPriceCategories : public QObject
{
    Q_OBJECT

public:
    explicit CatalogPriceCategories(CatalogWrites &writes, QObject *parent = nullptr);

    static CatalogPriceCategories *find();

    const QList<PriceCategory> &priceCategories() const { return m_list; }
    bool isLoading() const { return m_loading; }

    // A list already held is kept unless `forceRefresh`; else the store database's, else the server's.
    QCoro::Task<> load(bool forceRefresh = false);
    QCoro::Task<CatalogWriteResult> add(QString name, QString description);
    QCoro::Task<CatalogWriteResult> edit(PriceCategory priceCategory);
    QCoro::Task<CatalogWriteResult> remove(qint64 id);
    QCoro::Task<CatalogWriteResult> setActive(qint64 id, bool active);

Q_SIGNALS:
    void changed();
    void loadingChanged();

private:
    QCoro::Task<> reloadLocally();
    void set(const QList<PriceCategory> &list);
    void setLoading(bool loading);

    CatalogWrites &m_writes;
    QList<PriceCategory> m_list;
    QString m_listStore; // the store `m_list` was read for
    bool m_loading = false;
};
