/*
 * Backs the bulk update screen: it lists products with their variants, keeps what is ticked, and
 * turns the inputs into a price or tax request. Rows come from the shared catalogue listing, or
 * from a page handed in, and are rebuilt when that data or the search text changes. The ticks live
 * in a list of product ids and a list of variant keys, both empty while select-all is on; the rows
 * ask for them through a callback. Requests run as detached coroutines through the controller, and
 * takeOutcome clears the form and reloads once the server has accepted an update.
 */
#include "bulk/BulkUpdatePage.h"

#include "catalog/CatalogCategories.h"
#include "catalog/CatalogListing.h"
#include "catalog/PriceTaxUtils.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "sync/SyncSupport.h"
#include "ui/NumberRules.h"

#include <QSet>
#include <cmath>

namespace {

// The language table's text of `key` (never `tr`, which is Qt's inside a Q_OBJECT class).
QString localText(const char *key) { return LocalString::instance().text(QString::fromLatin1(key)); }

// Product 12 with variant 34 gives "12:34". readKey, removeVariantKeysFor and
// effectiveSelectedProductIds take this form apart again, so a change of separator must reach all
// of them.
QString variantKey(qint64 productId, qint64 variantId)
{
    return QString::number(productId) + QLatin1Char(':') + QString::number(variantId);
}

// "<productId>:<variantId>" read back; nothing unless both parts are integers.
std::optional<std::pair<qint64, qint64>> readKey(const QString &key)
{
    const QStringList parts = key.split(QLatin1Char(':'));
    if (parts.size() != 2)
        return std::nullopt;
    bool a = false, b = false;
    const qint64 p = parts[0].toLongLong(&a);
    const qint64 v = parts[1].toLongLong(&b);
    if (!a || !b)
        return std::nullopt;
    return std::make_pair(p, v);
}

// A trimmed text read as a decimal number ("+10" reads 10); nothing when it is not one.
std::optional<double> number(const QString &text)
{
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('+')))
        t = t.mid(1);
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Whole numbers below 1e15 keep one decimal, others use the fewest digits that read back to the
// same value: 18 gives "18.0", 12.5 gives "12.5".
QString shortestDecimal(double v)
{
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(v, 'f', 1);
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

} // namespace

// ---- rows -----------------------------------------------------------------------------------------

QVariant BulkRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &r = m_rows[index.row()];
    switch (role) {
    case Kind: return r.variant ? QStringLiteral("variant") : QStringLiteral("product");
    case ProductId: return r.productId;
    case VariantId: return r.variantId;
    case Name: return r.name;
    case Price: return r.price;
    case Mrp: return r.mrp;
    case Tax: return r.tax;
    case Purchase: return r.purchase;
    case Selected: return isSelected ? isSelected(r) : false;
    case VariantCount: return r.variantCount;
    // Tells whether the product a row belongs to is selected, by asking about a copy of the row
    // turned into a product row. Under select-all no variant keys are held, so a variant row
    // answers false for Selected but true here.
    case Block: {
        if (!isSelected)
            return false;
        Row product = r;
        product.variant = false;
        return isSelected(product);
    }
    }
    return {};
}

QHash<int, QByteArray> BulkRowsModel::roleNames() const
{
    return {{Kind, "kind"},           {ProductId, "productId"}, {VariantId, "variantId"}, {Name, "name"},
            {Price, "price"},         {Mrp, "mrp"},             {Tax, "tax"},             {Purchase, "purchase"},
            {Selected, "selected"},   {VariantCount, "variantCount"}, {Block, "blockSelected"}};
}

void BulkRowsModel::setRows(QList<Row> rows)
{
    // The swap has to sit between the begin and end calls, as views drop their old indexes and
    // read the row count anew around it.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

// Ticks are not stored in the rows, so a change only needs the two selection roles read again. A
// full reset would make the view rebuild its rows. An empty model has no first or last index to
// name, hence the check.
void BulkRowsModel::selectionChanged()
{
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1), {Selected, Block});
}

// ---- page -----------------------------------------------------------------------------------------

BulkUpdatePage::BulkUpdatePage(QObject *parent) : QObject(parent)
{
    // First, so a reader woken by `listingChanged` finds the categories in step.
    connect(this, &BulkUpdatePage::listingChanged, this,
            [this] { m_categoryRows.setRecords(categories(), QStringLiteral("id")); });
    // The model keeps no copy of the selection: each read goes to the page's current lists, so
    // rows rebuilt by a search or a page change show the right ticks at once.
    m_rows.isSelected = [this](const BulkRowsModel::Row &r) {
        return r.variant ? isVariantSelected(r.productId, r.variantId) : isProductSelected(r.productId);
    };
    connect(this, &BulkUpdatePage::searchTextChanged, this, &BulkUpdatePage::rebuildRows);
    // A search also asks the store database, so products beyond the loaded page are found.
    connect(this, &BulkUpdatePage::searchTextChanged, this, [this] {
        if (m_listing && !m_ownPage && !searchText().trimmed().isEmpty())
            m_listing->searchCatalogue(searchText());
    });
    connect(this, &BulkUpdatePage::selectionChanged, this, [this] { m_rows.selectionChanged(); });
    // fieldsText is put together from these three ticks, so a change of one of them has to
    // announce the text as changed too.
    for (auto sig : {&BulkUpdatePage::updateSellingPriceChanged, &BulkUpdatePage::updateMrpChanged,
                     &BulkUpdatePage::updatePurchasePriceChanged})
        connect(this, sig, this, &BulkUpdatePage::fieldsTextChanged);
    BulkInventoryController::ensureRegistered();
    follow(CatalogListing::find(), CatalogCategories::find());
}

// May be called again with other objects. The old ones are disconnected first, otherwise their
// signals would still rebuild the rows, and following the same object twice would run each handler
// twice. Either argument may be null: without categories only the "all" entry is listed, without a
// listing nothing more is connected.
void BulkUpdatePage::follow(CatalogListing *listing, CatalogCategories *categories)
{
    if (m_categories)
        disconnect(m_categories, nullptr, this, nullptr);
    if (m_listing)
        disconnect(m_listing, nullptr, this, nullptr);
    m_categories = categories;
    m_listing = listing;
    if (m_categories)
        connect(m_categories, &CatalogCategories::changed, this, &BulkUpdatePage::listingChanged);
    m_categoryRows.setRecords(this->categories(), QStringLiteral("id"));
    if (!listing)
        return;
    // Rows are rebuilt before listingChanged goes out, so its readers find them in step with the
    // products. The page number, page count and loading state do not affect the rows and only emit
    // the signal.
    auto changed = [this] {
        rebuildRows();
        Q_EMIT listingChanged();
    };
    connect(listing, &CatalogListing::productListChanged, this, changed);
    connect(listing, &CatalogListing::catalogueMatchesChanged, this, &BulkUpdatePage::rebuildRows);
    connect(listing, &CatalogListing::currentPageChanged, this, &BulkUpdatePage::listingChanged);
    connect(listing, &CatalogListing::totalPagesChanged, this, &BulkUpdatePage::listingChanged);
    connect(listing, &CatalogListing::isLoadingChanged, this, &BulkUpdatePage::listingChanged);
    rebuildRows();
}

void BulkUpdatePage::setPageProducts(QList<Product> products)
{
    // From here on rebuildRows keeps this page instead of refilling it from the listing, and a
    // search filters it without asking the store database.
    m_ownPage = true;
    m_page = std::move(products);
    rebuildRows();
}

// The pointer is borrowed from one of the two lists and must not be held beyond a change to it;
// toggleProduct copies the product before acting on it.
const Product *BulkUpdatePage::productById(qint64 id) const
{
    for (const Product &p : m_page)
        if (p.id && *p.id == id)
            return &p;
    if (m_listing)
        for (const Product &p : m_listing->products())
            if (p.id && *p.id == id)
                return &p;
    return nullptr;
}

void BulkUpdatePage::rebuildRows()
{
    // The listing's last page is rebuilt in the order of its ids: ids 7, 3 give product 7 and then
    // 3, wherever they stand among the loaded products. An id with no loaded product is skipped.
    if (!m_ownPage) {
        m_page.clear();
        if (m_listing) {
            QHash<qint64, const Product *> byId;
            for (const Product &p : m_listing->products())
                if (p.id)
                    byId.insert(*p.id, &p);
            for (qint64 id : m_listing->lastPageIds())
                if (const Product *p = byId.value(id))
                    m_page << *p;
        }
    }
    const QString query = searchText().toLower();
    QList<Product> shown = m_page;
    // The matches count only when they were fetched for the text now in the box. Those for "te"
    // are ignored once it says "tea", until the listing reports new ones and the rows are rebuilt.
    if (!query.trimmed().isEmpty() && !m_ownPage && m_listing
        && m_listing->catalogueMatchesQuery().toLower() == query.trimmed()) {
        // The store database's matches beyond the loaded page, in the chosen category.
        QSet<qint64> listed;
        for (const Product &p : std::as_const(m_page))
            if (p.id)
                listed.insert(*p.id);
        // Category 0 stands for all categories. A product without a category reads as -1 and so
        // appears under 0 only. Products already on the page are skipped, so none is listed twice.
        for (const Product &p : m_listing->catalogueMatchProducts())
            if (p.id && !listed.contains(*p.id)
                && (selectedCategoryId() == 0 || p.productCategoryId.value_or(-1) == selectedCategoryId()))
                shown << p;
    }
    QList<BulkRowsModel::Row> rows;
    for (const Product &p : std::as_const(shown)) {
        const QList<Variants> variants = p.variants.value_or(QList<Variants>{});
        if (!query.isEmpty()) {
            // One hit on the product's name or on a variant's name keeps the product with all its
            // variants, not just the variant that matched.
            bool match = p.name.value_or(QString()).toLower().contains(query);
            for (const Variants &v : variants)
                match = match || v.name.value_or(QString()).toLower().contains(query);
            if (!match)
                continue;
        }
        BulkRowsModel::Row r;
        r.productId = p.id.value_or(0);
        r.name = p.name && !p.name->isEmpty() ? *p.name : QStringLiteral("—");
        r.price = formatSellingDisplayPrice(p, p.price);
        r.mrp = formatSellingDisplayPrice(p, p.mrp);
        r.tax = formatTax(p.isIncludeTax.value_or(false), p.taxRate.value_or(0));
        // A missing purchase price falls back to the selling price and then to the mrp: none, 80
        // and 100 show "₹80.0". This affects the cell only, not what is sent.
        r.purchase = formatPrice(p.purchasePrice ? p.purchasePrice : p.price ? p.price : p.mrp);
        r.variantCount = int(variants.size());
        rows << r;
        for (const Variants &v : variants) {
            BulkRowsModel::Row vr;
            vr.variant = true;
            vr.productId = r.productId;
            vr.variantId = v.id.value_or(0);
            vr.name = v.name && !v.name->isEmpty() ? *v.name : QStringLiteral("—");
            // A variant's amounts are shown with the tax settings of its product, which is why p
            // is passed along with v's price; the tax cell is the product's as well.
            vr.price = formatSellingDisplayPrice(p, v.price);
            vr.mrp = formatSellingDisplayPrice(p, v.mrp);
            vr.tax = r.tax;
            vr.purchase = formatPrice(v.purchasePrice ? v.purchasePrice : v.price ? v.price : v.mrp);
            rows << vr;
        }
    }
    m_rows.setRows(std::move(rows));
}

QString BulkUpdatePage::badgeText() const
{
    return localText("bk_n_selected").arg(selectAll() ? localText("bk_all_caps") : QString::number(m_productIds.size()));
}

QString BulkUpdatePage::fieldsText() const
{
    QStringList f;
    if (updateSellingPrice())
        f << localText("bk_col_price");
    if (updateMrp())
        f << localText("bk_mrp");
    if (updatePurchasePrice())
        f << localText("bk_col_purchase");
    return f.isEmpty() ? localText("none_lbl") : f.join(QStringLiteral(", "));
}

// Without a listing the screen stands on page 1 of 1, which leaves nextPage and prevPage with
// nothing to load.
int BulkUpdatePage::currentPage() const { return m_listing ? m_listing->currentPage() : 1; }
int BulkUpdatePage::totalPages() const { return m_listing ? m_listing->totalPages() : 1; }
int BulkUpdatePage::loadedCount() const { return m_ownPage || !m_listing ? int(m_page.size()) : int(m_listing->products().size()); }
bool BulkUpdatePage::loading() const { return m_listing && m_listing->isLoading(); }

QVariantList BulkUpdatePage::categories() const
{
    QVariantList out{QVariantMap{{QStringLiteral("id"), 0}, {QStringLiteral("name"), localText("all_categories")}}};
    if (!m_categories)
        return out;
    for (const ProductCategory &c : m_categories->categories()) {
        // Id 0 is taken by the "all categories" entry at the top, so a category with no id, or
        // with 0, is left out; choosing it would mean no filter.
        const qint64 id = c.id.value_or(0);
        if (id == 0)
            continue;
        const QString name = c.name.value_or(QString());
        out << QVariantMap{{QStringLiteral("id"), id}, {QStringLiteral("name"), name.isEmpty() ? localText("bk_unnamed") : name}};
    }
    return out;
}

// ---- selection ------------------------------------------------------------------------------------

bool BulkUpdatePage::isProductSelected(qint64 productId) const { return selectAll() || m_productIds.contains(productId); }

bool BulkUpdatePage::isVariantSelected(qint64 productId, qint64 variantId) const
{
    return m_variantKeys.contains(variantKey(productId, variantId));
}

void BulkUpdatePage::removeVariantKeysFor(qint64 productId)
{
    // The colon belongs to the prefix: "1:" removes "1:4" but leaves "12:4", which a bare "1"
    // would take as well.
    const QString prefix = QString::number(productId) + QLatin1Char(':');
    m_variantKeys.removeIf([&](const QString &k) { return k.startsWith(prefix); });
}

void BulkUpdatePage::applyProductSelection(const Product &product, bool selected)
{
    // Under select-all single ticks have no meaning, and both lists must stay empty. A product
    // without an id could not be named in a request.
    if (!product.id || selectAll())
        return;
    const qint64 id = *product.id;
    if (selected) {
        if (!m_productIds.contains(id))
            m_productIds << id;
        // Ticking a product ticks its variants too, skipping keys already held, so a variant
        // ticked earlier does not end up in the list twice.
        for (const Variants &v : product.variants.value_or(QList<Variants>{}))
            if (v.id && !m_variantKeys.contains(variantKey(id, *v.id)))
                m_variantKeys << variantKey(id, *v.id);
    } else {
        m_productIds.removeAll(id);
        removeVariantKeysFor(id);
    }
    Q_EMIT selectionChanged();
}

void BulkUpdatePage::toggleProduct(qint64 productId)
{
    if (selectAll())
        return;
    if (const Product *p = productById(productId))
        applyProductSelection(Product(*p), !m_productIds.contains(productId));
}

void BulkUpdatePage::toggleVariant(qint64 productId, qint64 variantId)
{
    if (selectAll())
        return;
    const QString key = variantKey(productId, variantId);
    if (m_variantKeys.contains(key)) {
        m_variantKeys.removeAll(key);
        // A product with a variant taken out is no longer selected as a whole. With 5, "5:1" and
        // "5:2" ticked, dropping "5:2" leaves only "5:1". If 5 stayed and its last key went,
        // buildItemsForSelectedRows would send a line for the product itself.
        m_productIds.removeAll(productId);
    } else {
        m_variantKeys << key;
    }
    Q_EMIT selectionChanged();
}

// Flag and scope move together, and picks are dropped both ways: switching the chip off gives an
// empty selection, not the earlier one.
void BulkUpdatePage::setSelectAllChip(bool on)
{
    setSelectAllFlag(on);
    setScopeValue(on ? AllProducts : Selected);
    m_productIds.clear();
    m_variantKeys.clear();
    Q_EMIT selectionChanged();
}

void BulkUpdatePage::clearSelection()
{
    m_productIds.clear();
    m_variantKeys.clear();
    setSelectAllFlag(false);
    Q_EMIT selectionChanged();
}

void BulkUpdatePage::chooseScope(int scope)
{
    // Values outside the range from Selected to AllCatalog are ignored, leaving scope and picks as
    // they were.
    if (scope < Selected || scope > AllCatalog)
        return;
    setScopeValue(scope);
    // Every scope but Selected counts as select-all and drops the single picks, so coming back to
    // Selected from one of them starts empty.
    setSelectAllFlag(scope != Selected);
    if (selectAll()) {
        m_productIds.clear();
        m_variantKeys.clear();
    }
    Q_EMIT selectionChanged();
}

void BulkUpdatePage::setIsIncludeTax(bool on)
{
    setIsIncludeTaxValue(on);
    // Converting to exclusive goes with tax-inclusive prices only, so it is switched off along
    // with them; taxRequest checks the pair once more.
    if (!on)
        setConvertToExclusive(false);
}

// Tax is set per product, so a ticked variant stands for its product. Product 5 with keys "5:1"
// and "7:2" gives 5, 7: ticked products first, then those known only through a variant, each once.
QList<qint64> BulkUpdatePage::effectiveSelectedProductIds() const
{
    QList<qint64> out;
    for (qint64 id : m_productIds)
        if (!out.contains(id))
            out << id;
    for (const QString &key : m_variantKeys) {
        const QStringList parts = key.split(QLatin1Char(':'));
        bool ok = false;
        const qint64 id = parts.size() == 2 ? parts[0].toLongLong(&ok) : 0;
        if (ok && !out.contains(id))
            out << id;
    }
    return out;
}

// The parameters run mrp, price, purchase price, while the item is filled as price, mrp, purchase
// price; all are doubles, so a swap would compile. With products 5 and 8 and keys "5:1" and "5:2"
// ticked, the lines are 8, 5:1, 5:2.
QList<BulkPriceUpdateItem> BulkUpdatePage::buildItemsForSelectedRows(std::optional<double> mrp, std::optional<double> price,
                                                                     std::optional<double> purchasePrice) const
{
    QSet<qint64> withVariants;
    for (const QString &key : m_variantKeys)
        if (auto k = readKey(key))
            withVariants.insert(k->first);
    QList<BulkPriceUpdateItem> out;
    out.reserve(m_productIds.size() + m_variantKeys.size());
    // A product with a selected variant is covered by its variant lines.
    for (qint64 id : m_productIds)
        if (!withVariants.contains(id))
            out << BulkPriceUpdateItem{id, std::nullopt, price, mrp, purchasePrice};
    for (const QString &key : m_variantKeys)
        if (auto k = readKey(key))
            out << BulkPriceUpdateItem{k->first, k->second, price, mrp, purchasePrice};
    return out;
}

// ---- listing --------------------------------------------------------------------------------------

void BulkUpdatePage::loadPage(int page)
{
    if (!m_listing)
        return;
    QPointer<CatalogListing> listing = m_listing;
    // The lambda captures nothing and gets all it needs as parameters. It is destroyed when
    // loadPage returns, and captures would go with it, while parameters live on in the coroutine's
    // frame.
    auto load = [](QPointer<CatalogListing> listing, int page) -> QCoro::Task<> {
        if (listing)
            co_await listing->getProductList(false, page);
    };
    kvsync::startDetached(load(listing, page), QStringLiteral("Bulk update page"));
}

void BulkUpdatePage::open()
{
    if (!m_listing)
        return;
    QPointer<CatalogCategories> categories = m_categories;
    QPointer<CatalogListing> listing = m_listing;
    auto load = [](QPointer<CatalogCategories> categories, QPointer<CatalogListing> listing) -> QCoro::Task<> {
        if (!listing)
            co_return;
        listing->setCurrentPage(1);
        listing->clearProductList();
        if (categories)
            co_await categories->load(false);
        // The listing may have been destroyed while the categories were loading, so the guarded
        // pointer is checked again after the wait.
        if (listing)
            co_await listing->getProductList(false, 1);
    };
    kvsync::startDetached(load(categories, listing), QStringLiteral("Bulk update listing"));
}

void BulkUpdatePage::chooseCategory(qint64 categoryId)
{
    setSelectedCategoryIdValue(categoryId);
    // Picks made under the old category are dropped and the scope goes back to Selected, so no
    // product that is out of sight stays ticked.
    m_productIds.clear();
    m_variantKeys.clear();
    setSelectAllFlag(false);
    setScopeValue(Selected);
    Q_EMIT selectionChanged();
    if (!m_listing)
        return;
    m_listing->setSelectedCategoryId(categoryId);
    m_listing->setCurrentPage(1);
    m_listing->clearProductList();
    loadPage(1);
}

void BulkUpdatePage::nextPage()
{
    // The loading check keeps a second quick press from starting another load of the same page, as
    // the page number is read from the listing.
    if (currentPage() < totalPages() && !loading())
        loadPage(currentPage() + 1);
}

void BulkUpdatePage::prevPage()
{
    if (currentPage() > 1 && !loading())
        loadPage(currentPage() - 1);
}

// ---- cards ----------------------------------------------------------------------------------------

std::variant<BulkPriceRequest, QString> BulkUpdatePage::priceRequest() const
{
    const bool scoped = scope() != Selected;
    const bool fixed = mode() == Absolute;
    struct Field
    {
        bool on;
        QString text;
        const char *required;
        const char *invalid;
    };
    // The order price, mrp, purchase price is also that of values[], which is read by index
    // further down; a reordering has to change both.
    const Field fields[] = {
        {updateSellingPrice(), sellingPriceText(), "bk_sp_required", "bk_sp_invalid"},
        {updateMrp(), mrpText(), "bk_mrp_required", "bk_mrp_invalid"},
        {updatePurchasePrice(), purchasePriceText(), "bk_pp_required", "bk_pp_invalid"},
    };
    std::optional<double> values[3];
    if (fixed) {
        // Empty fields are looked for in all three before any text is read: with "12O" as the
        // price and the mrp left blank, the message is the one for the missing mrp.
        for (int i = 0; i < 3; ++i)
            if (fields[i].on && fields[i].text.trimmed().isEmpty())
                return localText(fields[i].required);
        // A ticked price that does not read ("12O") is refused, never silently left out.
        for (int i = 0; i < 3; ++i)
            if (fields[i].on) {
                values[i] = number(fields[i].text);
                // Zero is a valid fixed price, a negative one is not. Fields not ticked keep no
                // value and are left out of the request.
                if (!values[i] || *values[i] < 0)
                    return localText(fields[i].invalid);
            }
    }
    // Read in every mode but demanded only in the relative ones. The sign is kept, so "-5" lowers
    // the prices.
    const std::optional<double> adjustment = number(adjustmentText());
    if (!fixed && !adjustment)
        return localText("bk_enter_adjustment");
    if (!scoped && m_productIds.isEmpty() && m_variantKeys.isEmpty())
        return localText("bk_select_one");
    QStringList adjustFields;
    if (updateSellingPrice())
        adjustFields << QStringLiteral("price");
    if (updateMrp())
        adjustFields << QStringLiteral("mrp");
    if (updatePurchasePrice())
        adjustFields << QStringLiteral("purchasePrice");
    if (!fixed && adjustFields.isEmpty())
        return localText("bk_select_field");
    BulkPriceRequest r;
    r.applyToAll = scope() == AllCatalog;
    r.isSelectAll = scope() == AllProducts;
    r.isSelectAllVariants = scope() == AllVariants;
    // In the relative modes the lines carry ids alone and the adjustment stands once in the
    // request; the repo accepts lines without a price only then.
    if (!scoped)
        r.items = fixed ? buildItemsForSelectedRows(values[1], values[0], values[2])
                        : buildItemsForSelectedRows(std::nullopt, std::nullopt, std::nullopt);
    if (mode() == RelativePercent)
        r.adjustPercent = adjustment;
    if (mode() == RelativeAmount)
        r.adjustAmount = adjustment;
    if (!fixed)
        r.adjustFields = adjustFields;
    // With no field ticked all three stay unset. That case is not refused here but by the repo,
    // with one message for lines and another for a scope.
    if (fixed) {
        r.price = values[0];
        r.mrp = values[1];
        r.purchasePrice = values[2];
    }
    return r;
}

std::variant<BulkTaxRequest, QString> BulkUpdatePage::taxRequest() const
{
    const QList<qint64> ids = effectiveSelectedProductIds();
    const bool scoped = scope() != Selected;
    if (taxRateText().trimmed().isEmpty())
        return localText("bk_rate_required");
    // The shared rule's words, naming the field: "1e1", "0x10" or "inf" is no rate.
    if (const QString said = NumberRules::error(taxRateText(), localText("bk_f_tax_rate"), QStringLiteral("percent")); !said.isEmpty())
        return said;
    const std::optional<double> rate = NumberRules::value(taxRateText(), QStringLiteral("percent"));
    if (!scoped && ids.isEmpty())
        return localText("bk_select_product");
    BulkTaxRequest r;
    r.isSelectAll = scoped;
    // Ids go along even when a scope is chosen; taxBody drops them when isSelectAll is set.
    r.productIds = ids;
    r.taxStatus = taxStatus();
    // The dereference relies on NumberRules::error having accepted the same text just above.
    r.taxRate = *rate;
    r.isIncludeTax = isIncludeTax();
    r.convertMrpPriceToExclusive = isIncludeTax() && convertToExclusive();
    return r;
}

// The fields are cleared one by one and selectionChanged goes out once, at the end. The chosen
// category, the mode and the ticked price fields are kept.
void BulkUpdatePage::resetAfterSuccessfulBulkUpdate()
{
    m_productIds.clear();
    m_variantKeys.clear();
    setSelectAllFlag(false);
    setScopeValue(Selected);
    setSearchText({});
    setSellingPriceText({});
    setMrpText({});
    setPurchasePriceText({});
    setTaxRateText({});
    setAdjustmentText({});
    setIsIncludeTax(false);
    setConvertToExclusive(false);
    Q_EMIT selectionChanged();
}

void BulkUpdatePage::takeOutcome(const BulkOutcome &outcome)
{
    setBusy(false);
    const QString message = outcome.reply.message.value_or(QString());
    setLastMessage(message);
    ToastBus::show(message);
    // Applied on the server (whether or not the pull followed): the inputs go, so a second press does
    // not apply the change twice.
    if (outcome.applied) {
        resetAfterSuccessfulBulkUpdate();
        // The pull lists the catalogue again from its first page: the chosen category is applied to it
        // again, so the table shows what the category box says.
        if (m_listing && !m_ownPage) {
            m_listing->setSelectedCategoryId(selectedCategoryId());
            m_listing->setCurrentPage(1);
            m_listing->clearProductList();
            loadPage(1);
        }
    }
    // Set even when the form was cleared: an update that was applied but whose pull failed leaves
    // an empty form with this flag on, and syncAgain can then repeat the pull alone. The finished
    // signal comes last, when the page's state is settled.
    setSyncFailed(outcome.syncFailed);
    Q_EMIT finished(outcome.ok(), message);
}

void BulkUpdatePage::applyPrices()
{
    auto req = priceRequest();
    // A refused request returns before busy is set, so the inputs stay as they are and can be
    // corrected.
    if (auto *message = std::get_if<QString>(&req)) {
        setLastMessage(*message);
        ToastBus::show(*message);
        return;
    }
    auto *controller = BulkInventoryController::ensureRegistered();
    setBusy(true);
    auto run = [](QPointer<BulkUpdatePage> self, QPointer<BulkInventoryController> c, BulkPriceRequest r) -> QCoro::Task<> {
        const BulkOutcome out = co_await c->bulkUpdatePrices(std::move(r));
        // The page may be closed before the reply comes. The update still runs to its end and only
        // its outcome is dropped.
        if (self)
            self->takeOutcome(out);
    };
    kvsync::startDetached(run(QPointer<BulkUpdatePage>(this), controller, std::get<BulkPriceRequest>(req)),
                          QStringLiteral("Bulk price update"));
}

void BulkUpdatePage::applyTax()
{
    auto req = taxRequest();
    if (auto *message = std::get_if<QString>(&req)) {
        setLastMessage(*message);
        ToastBus::show(*message);
        return;
    }
    auto *controller = BulkInventoryController::ensureRegistered();
    setBusy(true);
    auto run = [](QPointer<BulkUpdatePage> self, QPointer<BulkInventoryController> c, BulkTaxRequest r) -> QCoro::Task<> {
        const BulkOutcome out = co_await c->bulkTaxStatusUpdate(std::move(r));
        if (self)
            self->takeOutcome(out);
    };
    kvsync::startDetached(run(QPointer<BulkUpdatePage>(this), controller, std::get<BulkTaxRequest>(req)),
                          QStringLiteral("Bulk tax update"));
}

// Repeats only the catalogue pull and sends no price or tax change, so it can be pressed again
// without applying an update twice.
void BulkUpdatePage::syncAgain()
{
    auto *controller = BulkInventoryController::ensureRegistered();
    setBusy(true);
    auto run = [](QPointer<BulkUpdatePage> self, QPointer<BulkInventoryController> c) -> QCoro::Task<> {
        const BaseResponse r = co_await c->syncInventoryMandatory();
        if (!self)
            co_return;
        self->setBusy(false);
        // A pull that fails again leaves the flag on; one that succeeds clears it.
        self->setSyncFailed(!r.ok());
        const QString message = r.ok() ? localText("bk_synced")
                                       : r.message.value_or(localText("bk_sync_failed"));
        self->setLastMessage(message);
        ToastBus::show(message);
    };
    kvsync::startDetached(run(QPointer<BulkUpdatePage>(this), controller), QStringLiteral("Bulk update sync"));
}

// ---- cell texts -----------------------------------------------------------------------------------

QString BulkUpdatePage::formatSellingDisplayPrice(const Product &p, std::optional<double> amount)
{
    if (!amount)
        return QStringLiteral("-");
    // The stored amount is converted with the product's own tax settings, a missing flag or rate
    // reading as exclusive and 0, and shown with two decimals.
    const double shown = PriceTaxUtils::displayPriceFromBase(p.isIncludeTax.value_or(false), p.taxRate.value_or(0), *amount);
    return QStringLiteral("₹") + QString::number(shown, 'f', 2);
}

QString BulkUpdatePage::formatTax(bool inclusive, double rate)
{
    if (rate == 0)
        return QStringLiteral("-");
    return shortestDecimal(rate) + QLatin1Char(' ') + (inclusive ? localText("bk_incl_short") : QString());
}

// No tax conversion here, unlike the selling price, and the shortest digits instead of two
// decimals: 80 gives "₹80.0", 79.25 gives "₹79.25".
QString BulkUpdatePage::formatPrice(std::optional<double> amount)
{
    if (!amount)
        return QStringLiteral("-");
    return QStringLiteral("₹") + shortestDecimal(*amount);
}
