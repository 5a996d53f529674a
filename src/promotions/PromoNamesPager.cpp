/*
 * Collects category or product names page by page and publishes them without duplicates. loadPage
 * starts a fetch, which appends to m_all, and refilter derives the visible names from that.
 * Categories are searched locally among the loaded names, while a product search goes to the
 * server after a pause in typing. Each restart or stop raises m_generation, and an answer carrying
 * an older number is dropped.
 */
#include "promotions/PromoNamesPager.h"
#include "core/Detached.h"

#include "catalog/InventoryRepo.h"

#include <QDebug>
#include <QPointer>

namespace {
} // namespace

PromoNamesPager::PromoNamesPager(QObject *parent) : QObject(parent)
{
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(kSearchDelayMs);
    connect(&m_debounce, &QTimer::timeout, this, [this] {
        if (!m_stopped)
            loadPage(1);
    });
}

// Only the first selected category is used; with none selected the id is 0.
int PromoNamesPager::categoryId() const
{
    return m_categoryIds.isEmpty() ? 0 : m_categoryIds.first().toInt();
}

// Page 1 or lower starts over: the list is emptied and a new generation begins. Later pages keep
// the current generation, so a restart makes their answers stale. Either way a stopped pager
// becomes active again.
void PromoNamesPager::loadPage(int page)
{
    m_stopped = false;
    if (page <= 1) {
        if (isLoading())
            return;
        setIsLoading(true);
        m_all.clear();
        refilter();
        detached::start(fetch(1, ++m_generation));
        return;
    }
    if (isLoadingMore() || page > totalPages())
        return;
    setIsLoadingMore(true);
    detached::start(fetch(page, m_generation));
}

void PromoNamesPager::loadMore()
{
    if (!isLoading() && !isLoadingMore() && page() < totalPages())
        loadPage(page() + 1);
}

void PromoNamesPager::onSearchChanged(const QString &text)
{
    setSearchText(text);
    if (kind() == QLatin1String("categories"))
        return refilter();
    m_debounce.start();
}

// The flags are reset here because a fetch with an outdated generation returns without touching
// them.
void PromoNamesPager::stop()
{
    m_stopped = true;
    m_debounce.stop();
    ++m_generation;
    setIsLoading(false);
    setIsLoadingMore(false);
}

QCoro::Task<> PromoNamesPager::fetch(int page, quint64 generation)
{
    // Tested after each wait, before any member is read, since the pager may be gone by then.
    QPointer<PromoNamesPager> self(this);
    QStringList got;
    int pages = 1;
    try {
        InventoryRepo repo;
        if (kind() == QLatin1String("categories")) {
            const ProductCategoryResponse r = co_await repo.getProductCategory(page, kCategoryPageSize);
            if (!self)
                co_return;
            if (r.data) {
                for (const ProductCategory &c : r.data->data.value_or(QList<ProductCategory>()))
                    if (c.id && *c.id != 0 && c.name)
                        got << *c.name;
                pages = int(r.data->totalPages.value_or(1));
            }
        } else {
            ProductListOptions options;
            options.productCategoryId = QString::number(categoryId());
            const QString keyword = searchText().trimmed();
            if (!keyword.isEmpty())
                options.keyWord = keyword;
            const ProductResponse r = co_await repo.getProductList(storeId(), page, kProductPageSize, options);
            if (!self)
                co_return;
            // Handled before the common end, which would record the page as loaded; page() does
            // not advance here.
            if (r.cancelled && generation == m_generation) {
                // Another list load of the catalogue took the call: this page stays as it was.
                setIsLoading(false);
                setIsLoadingMore(false);
                co_return;
            }
            if (r.data) {
                for (const Product &p : r.data->data.value_or(QList<Product>()))
                    if (p.name)
                        got << *p.name;
                pages = int(r.data->totalPages.value_or(1));
            }
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ Poster sheet page failed:" << e.what();
        if (!self)
            co_return;
    }
    if (generation != m_generation)
        co_return; // the sheet closed or a newer search started over
    if (page <= 1) {
        m_all = got;
        setPage(1);
        // At least 1, even when the server reports 0 pages for an empty list.
        setTotalPages(std::max(1, pages));
        setIsLoading(false);
    } else {
        m_all += got;
        setPage(page);
        setIsLoadingMore(false);
    }
    refilter();
}

void PromoNamesPager::refilter()
{
    // Taken from the unfiltered list, so a search without matches still differs from having no
    // records.
    setHasRecords(!m_all.isEmpty());
    QStringList out;
    const QString q = searchText().trimmed().toLower();
    // The first occurrence keeps its place. Categories "Tea", "Coffee", "Tea" with the search "te"
    // give "Tea"; products skip the text test because the server has already applied the keyword.
    for (const QString &n : std::as_const(m_all))
        if (!out.contains(n) && (kind() != QLatin1String("categories") || q.isEmpty() || n.toLower().contains(q)))
            out << n;
    setNames(out);
}
