/*
 * Searches the catalogue page by page through InventoryRepo and collects the items in one growing
 * list, from which the row model is rebuilt. search() resets the page to 1 and loadMore() raises
 * it; both then start the same coroutine, which reads the page number to tell a new search from a
 * further page. A generation counter ties each reply to its search, so a late one is dropped. A
 * found item can be shaped for a card or copied into the product form.
 */
#include "products/CatalogSearch.h"

#include "catalog/InventoryRepo.h"
#include "catalog/PagedResponses.h"
#include "core/QmlJson.h"
#include "core/Registry.h"
#include "producteditor/ProductFormState.h"
#include "products/ProductCardRules.h"
#include "sync/SyncSupport.h"

#include <QDebug>
#include <QPointer>

namespace {

// Splitting on single spaces keeps the empty parts, so double spaces survive the join. "BASMATI
// rice" becomes "Basmati Rice".
QString capitalizeWords(const QString &text)
{
    QStringList words = text.split(QLatin1Char(' '));
    for (QString &w : words)
        if (!w.isEmpty())
            w = w.left(1).toUpper() + w.mid(1).toLower();
    return words.join(QLatin1Char(' '));
}

QString textOf(const QVariantMap &m, const char *key)
{
    const QVariant v = m.value(QString::fromLatin1(key));
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

bool present(const QVariantMap &m, const char *key)
{
    const QVariant v = m.value(QString::fromLatin1(key));
    return v.isValid() && !v.isNull();
}

} // namespace

CatalogSearch::CatalogSearch(QObject *parent) : QObject(parent)
{
    m_catalogRows.follow(
        this, &CatalogSearch::catalogProductsChanged,
        [this] {
            QVariantList rows = catalogProducts();
            for (QVariant &v : rows) {
                QVariantMap item = v.toMap();
                // Joins three fields into one key, such as "Rice|Farm|5 kg", so packs of different
                // size get rows of their own.
                item.insert(QStringLiteral("rowKey"), item.value(QStringLiteral("product_name")).toString() + u'|' +
                                                          item.value(QStringLiteral("brand")).toString() + u'|' +
                                                          item.value(QStringLiteral("net_quantity")).toString());
                v = item;
            }
            return rows;
        },
        QStringLiteral("rowKey"));
}

void CatalogSearch::search(const QString &text)
{
    setCatalogSearchQuery(text);
    // Must be set before the coroutine starts, since page 1 is what makes it clear the list and
    // begin a new generation.
    setCatalogPage(1);
    kvsync::startDetached(searchCatalogProductByName(text), QStringLiteral("Catalogue search"));
}

void CatalogSearch::loadMore(const QString &text)
{
    // With 3 pages in all, a call on page 3 does nothing. The loading checks allow one request at
    // a time; otherwise two pages could arrive in the wrong order and be appended so.
    if (catalogPage() >= catalogTotalPages() || isCatalogLoading() || isCatalogLoadingMore())
        return;
    setCatalogPage(catalogPage() + 1);
    kvsync::startDetached(searchCatalogProductByName(text), QStringLiteral("Catalogue page"));
}

// The text is taken by value, so it stays valid while the coroutine waits.
QCoro::Task<> CatalogSearch::searchCatalogProductByName(QString text)
{
    QPointer<CatalogSearch> self(this);
    const int page = catalogPage();
    // A first page starts a new search: replies of older searches are dropped.
    if (page == 1) {
        ++m_generation;
        setIsCatalogLoading(true);
        setCatalogProducts({});
    } else {
        setIsCatalogLoadingMore(true);
    }
    // Kept from before the await. If a newer search raises the counter from 4 to 5, the older
    // reply still holds 4 and is dropped, leaving the flags to the newer search.
    const int generation = m_generation;
    CatalogProductResponse r;
    bool ok = false;
    try {
        r = co_await InventoryRepo().getSearchCatalogProduct(text, page, kPageSize);
        ok = r.status.value_or(false);
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ Catalogue search failed: " + QString::fromUtf8(e.what());
    }
    if (!self || generation != self->m_generation)
        co_return;
    if (ok && r.data) {
        // A first page emptied the list before the request, so appending serves both a new search
        // and a further page.
        QVariantList list = self->catalogProducts();
        for (const CatalogProduct &p : r.data->data.value_or(QList<CatalogProduct>{}))
            list << json::toVariant(p.toJson());
        self->setCatalogProducts(list);
        // An answer without a page count is taken as the only page, which stops loadMore().
        self->setCatalogTotalPages(int(r.data->totalPages.value_or(1)));
    }
    // Both flags are cleared whichever page this was: a new search may have overtaken a further
    // page, whose dropped reply never resets its own flag.
    self->setIsCatalogLoading(false);
    self->setIsCatalogLoadingMore(false);
}

QVariantMap CatalogSearch::cardView(const QVariantMap &item)
{
    QString image;
    for (const char *key : {"images", "images_3", "images_4", "images_5", "images_6"})
        if (present(item, key)) {
            image = textOf(item, key);
            break;
        }
    // The price wins over the mrp, each with two decimals, so 45 is shown as "₹45.00". With
    // neither, the card shows "₹0.0".
    QString price = QStringLiteral("0.0");
    if (present(item, "price"))
        price = QString::number(item.value(QStringLiteral("price")).toDouble(), 'f', 2);
    else if (present(item, "mrp"))
        price = QString::number(item.value(QStringLiteral("mrp")).toDouble(), 'f', 2);
    return {{QStringLiteral("name"), capitalizeWords(textOf(item, "product_name"))},
            {QStringLiteral("price"), QStringLiteral("₹") + price},
            {QStringLiteral("description"), capitalizeWords(textOf(item, "product_description"))},
            {QStringLiteral("image"), image}};
}

void CatalogSearch::catalogAddProduct(const QVariantMap &item)
{
    ProductFormState *inv = ProductFormState::find();
    if (!inv)
        return;
    CatalogProduct p;
    try {
        p = CatalogProduct::fromJson(json::fromQml(item));
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ Catalogue item unreadable: " + QString::fromUtf8(e.what());
    }
    // Clearing comes before the setters, or it would wipe the values just taken over. Fields the
    // item lacks are set to empty text.
    inv->clearProductControllers();
    inv->setProductNameController(p.product_name.value_or(QString()));
    inv->setCategoryNameController(p.categoryName().value_or(QString()));
    inv->setSellingPriceController(p.price ? QString::number(*p.price) : QString());
    inv->setMrpController(p.mrp ? QString::number(*p.mrp) : QString());
    inv->setProductImagePath(p.images.value_or(QString()));
    inv->setWantToManageStock(false);
}
