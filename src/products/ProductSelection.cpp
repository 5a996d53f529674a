#include "products/ProductSelection.h"

#include "catalog/CatalogListing.h"
#include "catalog/CatalogWrites.h"
#include "core/Registry.h"

ProductSelection::ProductSelection(CatalogListing &listing, CatalogWrites &writes, QObject *parent)
    : QObject(parent), m_listing(listing), m_writes(writes)
{
    // An emptied listing is no longer the whole store's.
    connect(&listing, &CatalogListing::cleared, this, [this] { m_selectAllChosen = false; });
}

ProductSelection *ProductSelection::find() { return Registry::instance().tryFind<ProductSelection>(); }

void ProductSelection::set(QVariantList ids, bool selectAllChosen)
{
    const bool chosen = selectAllChosen && !ids.isEmpty();
    // As the listing is now: a page loaded later does not make an earlier selection "all".
    const bool all = !ids.isEmpty() && ids.size() == m_listing.products().size();
    if (ids == m_ids && chosen == m_selectAllChosen && all == m_allSelected)
        return;
    m_selectAllChosen = chosen;
    m_allSelected = all;
    m_ids = std::move(ids);
    Q_EMIT changed();
}

void ProductSelection::toggle(qint64 id)
{
    QVariantList ids = m_ids;
    const QVariant v = QVariant::fromValue<qint64>(id);
    if (ids.contains(v))
        ids.removeAll(v);
    else
        ids.append(v);
    set(ids);
}

void ProductSelection::unselect(qint64 id)
{
    QVariantList ids = m_ids;
    ids.removeAll(QVariant::fromValue<qint64>(id));
    set(ids);
}

void ProductSelection::selectAll()
{
    QVariantList ids;
    for (const Product &p : m_listing.products())
        if (p.id)
            ids.append(QVariant::fromValue<qint64>(*p.id));
    set(ids, true);
}

void ProductSelection::clear() { set({}); }

bool ProductSelection::coversStore() const
{
    return m_selectAllChosen && m_listing.selectedCategoryId() == 0 && m_listing.selectedMenu() == 0 &&
           m_listing.searchQuery().trimmed().isEmpty() && m_listing.currentPage() >= m_listing.totalPages() &&
           m_ids.size() == m_listing.products().size();
}

QList<qint64> ProductSelection::idList() const
{
    QList<qint64> out;
    for (const QVariant &v : m_ids)
        out.append(v.toLongLong());
    return out;
}

void ProductSelection::setBusy(bool on)
{
    if (busy)
        busy(on);
}

QCoro::Task<bool> ProductSelection::bulkDelete()
{
    return bulkWrite([](CatalogWrites &writes, QList<qint64> ids, bool wholeStore) {
        return writes.bulkDelete(std::move(ids), wholeStore);
    });
}

QCoro::Task<bool> ProductSelection::bulkStock(double value, QString type, bool doNotManage)
{
    return bulkWrite([value, type, doNotManage](CatalogWrites &writes, QList<qint64> ids, bool wholeStore) {
        return writes.bulkStock(std::move(ids), wholeStore, value, type, !doNotManage);
    });
}

// One bulk request on the selection, busy while it waits; on success the listing's first page is read again
// and the selection emptied.
QCoro::Task<bool> ProductSelection::bulkWrite(
    std::function<QCoro::Task<bool>(CatalogWrites &, QList<qint64>, bool)> write)
{
    setBusy(true);
    QPointer<ProductSelection> self(this);
    QList<qint64> ids = idList();
    const bool wholeStore = coversStore();
    const bool ok = co_await write(m_writes, std::move(ids), wholeStore);
    if (!self)
        co_return ok;
    setBusy(false);
    if (!ok)
        co_return false;
    co_await m_listing.getProductList(true, 1);
    if (self)
        clear();
    co_return true;
}
