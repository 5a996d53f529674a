#pragma once
// The product list's selection for the bulk actions (a service; QML: `Registry.get("ProductSelection")`):
// the chosen product ids, whether select-all was chosen, and the bulk delete and bulk stock change on them.

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <functional>

class CatalogListing;
class CatalogWrites;

class ProductSelection : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList ids READ ids NOTIFY changed)
    Q_PROPERTY(bool isAllSelected READ isAllSelected NOTIFY changed)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY changed)

public:
    ProductSelection(CatalogListing &listing, CatalogWrites &writes, QObject *parent = nullptr);

    // The registered selection, or null before the inventory is composed.
    static ProductSelection *find();

    const QVariantList &ids() const { return m_ids; }
    // Every listed product chosen, as the listing was when the selection last changed.
    bool isAllSelected() const { return m_allSelected; }
    bool hasSelection() const { return !m_ids.isEmpty(); }

    // Adds the id, or takes it off when it is chosen already.
    Q_INVOKABLE void toggle(qint64 id);
    Q_INVOKABLE void unselect(qint64 id);
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void clear();
    // True only while select-all was chosen on the unfiltered listing with every page loaded: then a
    // bulk action may address the whole store; otherwise it names the selected ids.
    Q_INVOKABLE bool coversStore() const;

    // The bulk actions: on success the listing's first page is read from the server again and the
    // selection is emptied. `type` "change" or "reset".
    QCoro::Task<bool> bulkDelete();
    QCoro::Task<bool> bulkStock(double value, QString type, bool doNotManage);

    // Told while a bulk request waits on the server (the busy overlay); may be empty.
    std::function<void(bool)> busy;

Q_SIGNALS:
    void changed();

private:
    void set(QVariantList ids, bool selectAllChosen = false);
    QList<qint64> idList() const;
    void setBusy(bool on);
    QCoro::Task<bool> bulkWrite(std::function<QCoro::Task<bool>(CatalogWrites &, QList<qint64>, bool)> write);

    CatalogListing &m_listing;
    CatalogWrites &m_writes;
    QVariantList m_ids;
    bool m_selectAllChosen = false;
    bool m_allSelected = false;
};
