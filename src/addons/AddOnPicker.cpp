#include "addons/AddOnPicker.h"

#include "addons/AddOnSelection.h"
#include "addons/AddOnsController.h"
#include "cart/CartStockState.h"
#include "catalog/CatalogListing.h"
#include "catalog/InventoryRepo.h"
#include "core/QmlJson.h"
#include "core/Registry.h"
#include "i18n/LocalString.h"
#include "sync/SyncSupport.h"
#include "ui/Utils.h"

#include <QDebug>
#include <QSet>
#include <cmath>
#include <limits>

namespace {

void toast(const QString &text) { Utils::showToast(text); }

QSet<qint64> idSet(const QList<AddOn> &list)
{
    QSet<qint64> ids;
    for (const AddOn &a : list)
        if (a.id)
            ids.insert(*a.id);
    return ids;
}

const AddOn *findId(const QList<AddOn> &list, qint64 id)
{
    for (const AddOn &a : list)
        if (a.id == id)
            return &a;
    return nullptr;
}

QString nameOf(const AddOn &a) { return a.name.value_or(QString()); }

QString lang(const char *key) { return LocalString::instance().tr(QString::fromLatin1(key)); }
QString inactiveText() { return lang("ao_cat_inactive"); }
QString outOfStockText(const AddOn &a) { return lang("ao_n_out_of_stock").arg(nameOf(a)); }

} // namespace

AddOnPicker::AddOnPicker(QObject *parent) : QObject(parent)
{
    // The cart's lines and the selected table's pending KOTs count in every mode (the product editor's
    // too); a caller may give its own cart.
    cartState = [] { return stockCheckCartOfSale(); };
    productList = [] {
        auto *listing = CatalogListing::find();
        return listing ? listing->products() : QList<Product>{};
    };
    if (AddOnsController *c = controller()) {
        connect(c, &AddOnsController::addOnsChanged, this, &AddOnPicker::shownChanged);
        connect(c, &AddOnsController::addOnCategoriesChanged, this, &AddOnPicker::shownChanged);
    }
    // The cards follow what decides them: the loaded add-ons, the filter and the picker's mode.
    connect(this, &AddOnPicker::shownChanged, this, &AddOnPicker::syncShown);
    connect(this, &AddOnPicker::modeChanged, this, &AddOnPicker::syncShown);
}

AddOnsController *AddOnPicker::controller() const { return Registry::instance().tryFind<AddOnsController>(); }

AddOn AddOnPicker::fromVariant(const QVariantMap &m) const
{
    const qint64 id = m.value(QStringLiteral("id")).toLongLong();
    for (const AddOn &a : shownAddOns())
        if (a.id == id)
            return a;
    return AddOn::fromJson(json::fromQml(m));
}

// ---- opening ------------------------------------------------------------------------------------

void AddOnPicker::open()
{
    if (auto *selection = AddOnSelection::find()) {
        QList<AddOn> list;
        for (const QVariant &v : selection->addOns())
            list.append(AddOn::fromJson(json::fromQml(v)));
        m_selected = list;
    }
    if (AddOnsController *c = controller()) {
        if (cartMode() && productAddons && !productAddons->isEmpty()) {
            QList<qint64> ids;
            for (const AddOn &a : *productAddons)
                if (a.id)
                    ids.append(*a.id);
            if (!ids.isEmpty())
                kvsync::startDetached(c->refreshAddonsStockFromDb(ids), QStringLiteral("Add-on stock refresh"));
        } else {
            if ((m_isAdd || cartMode()) && c->addOnList().isEmpty() && !c->isLoading())
                kvsync::startDetached(c->fetchAddOns(InventoryRepo::selectedStoreId().value_or(QString())),
                                      QStringLiteral("Add-ons load"));
            if (c->categoryList().isEmpty() && !c->isCategoryLoading())
                kvsync::startDetached(c->fetchAllAddOnCategories(), QStringLiteral("Add-on categories load"));
        }
    }
    // Starting quantities, then the id list rebuilt from the selection.
    m_quantities.clear();
    for (const AddOn &a : m_selected)
        if (a.id)
            m_quantities.insert(*a.id, a.selectedQuantity);
    for (const QList<AddOn> &list : m_variantAddOns)
        for (const AddOn &a : list)
            if (a.id)
                m_quantities.insert(*a.id, a.selectedQuantity);
    m_selectedIds.clear();
    for (const AddOn &a : m_selected)
        m_selectedIds.append(a.id.value_or(-1));
    m_contextFixed = false;
    m_context = currentItemContext();
    m_contextFixed = true;
    initAddonStockLimits();
    syncShown();
    publish();
}

void AddOnPicker::syncShown() { m_shownRows.setRecords(shownAddOnsVariant(), QStringLiteral("id")); }

void AddOnPicker::setSelection(QList<AddOn> addOns)
{
    m_selected = std::move(addOns);
    m_selectedIds.clear();
    for (const AddOn &a : m_selected)
        m_selectedIds.append(a.id.value_or(-1));
    publish();
}

void AddOnPicker::setVariantSelection(int index, QList<AddOn> addOns)
{
    while (m_variantAddOns.size() <= index) {
        m_variantAddOns.append(QList<AddOn>());
        m_variantIds.append(QList<qint64>());
    }
    QList<qint64> ids;
    for (const AddOn &a : addOns)
        ids.append(a.id.value_or(0));
    m_variantAddOns[index] = std::move(addOns);
    m_variantIds[index] = ids;
    Q_EMIT selectionChanged();
}

void AddOnPicker::setVariantAddOns(int index, const QVariantList &addOns)
{
    if (index < 0)
        return;
    QList<AddOn> list;
    for (const QVariant &a : addOns)
        list.append(AddOn::fromJson(json::fromQml(a)));
    setVariantSelection(index, std::move(list));
}

void AddOnPicker::publish()
{
    if (auto *selection = AddOnSelection::find()) {
        QVariantList list, ids;
        for (const AddOn &a : m_selected)
            list.append(json::toVariant(a.toJson()));
        for (qint64 id : m_selectedIds)
            ids.append(id);
        selection->setAddOns(list);
        selection->setIds(ids);
    }
    if (usesVariantLists()) {
        QVariantList list;
        if (variantIndex >= 0 && variantIndex < m_variantAddOns.size())
            for (const AddOn &a : m_variantAddOns[variantIndex])
                list.append(json::toVariant(a.toJson()));
        Q_EMIT variantAddOnsChanged(variantIndex, list);
    }
    Q_EMIT selectionChanged();
}

// ---- what is shown ------------------------------------------------------------------------------

QList<AddOn> AddOnPicker::filteredAddOns() const
{
    QList<AddOn> source;
    if (cartMode() && productAddons && !productAddons->isEmpty())
        source = enrich(*productAddons);
    else if (AddOnsController *c = controller())
        source = c->addOnList();
    if (m_categoryFilter == 0)
        return source;
    QList<AddOn> out;
    for (const AddOn &a : source)
        if (a.addOnCategoryId == m_categoryFilter)
            out.append(a);
    return out;
}

QList<AddOn> AddOnPicker::shownAddOns() const
{
    const QList<AddOn> list = filteredAddOns();
    if (cartMode() && productAddons)
        return list;
    QList<AddOn> out;
    QSet<qint64> seen;
    for (const AddOn &a : list) {
        if (a.id) {
            if (seen.contains(*a.id))
                continue;
            seen.insert(*a.id);
        }
        out.append(a);
    }
    return out;
}

QVariantList AddOnPicker::shownAddOnsVariant() const
{
    QVariantList out;
    for (const AddOn &a : shownAddOns()) {
        QVariantMap m = json::toVariant(a.toJson()).toMap();
        const std::optional<qint64> menu = [] () -> std::optional<qint64> {
            if (auto *listing = CatalogListing::find())
                if (listing->selectedMenu() != 0)
                    return listing->selectedMenu();
            return std::nullopt;
        }();
        m.insert(QStringLiteral("displayPrice"),
                 a.getDisplayPrice(a.getPriceForCategory(menu), &a, variant ? &*variant : nullptr));
        m.insert(QStringLiteral("outOfStock"), a.isOutOfStock());
        m.insert(QStringLiteral("categoryInactive"), isCategoryInactive(a));
        m.insert(QStringLiteral("lowStock"), a.stockFigure() > 0 && a.stockFigure() <= a.lowStockAlertQty.value_or(0));
        m.insert(QStringLiteral("stockText"), stockStatusText(a));
        m.insert(QStringLiteral("minimum"), a.effectiveMinQty());
        m.insert(QStringLiteral("maximum"), a.effectiveMaxQty());
        out.append(m);
    }
    return out;
}

void AddOnPicker::setSelectedCategoryFilter(int v)
{
    if (v == m_categoryFilter)
        return;
    m_categoryFilter = v;
    Q_EMIT shownChanged();
}

bool AddOnPicker::isCategoryInactive(const AddOn &a) const
{
    AddOnsController *c = controller();
    if (!c)
        return false;
    const auto category = c->getCategory(a.addOnCategoryId);
    return category && category->isActive && !*category->isActive;
}

bool AddOnPicker::isCategoryInactive(const QVariantMap &addOn) const { return isCategoryInactive(fromVariant(addOn)); }

bool AddOnPicker::isSelected(const AddOn &a) const
{
    const qint64 id = a.id.value_or(0);
    if (cartMode())
        return m_selectedIds.contains(id);
    if (!m_isAdd)
        return false;
    if (variantFlag)
        return variantIndex < m_variantIds.size() && m_variantIds[variantIndex].contains(id);
    return m_selectedIds.contains(id);
}

bool AddOnPicker::isSelectedId(qint64 id) const
{
    AddOn a;
    a.id = id;
    return isSelected(a);
}

QString AddOnPicker::stockStatusText(const AddOn &a)
{
    if (!a.wantToManageStock)
        return QString();
    if (a.stockQty.value_or(0) <= 0)
        return lang("out_of_stock");
    if (a.stockFigure() > 0)
        return Utils::shortestNumber(a.stockFigure());
    return lang("out_of_stock");
}

QString AddOnPicker::stockStatusTextOf(const QVariantMap &addOn) const { return stockStatusText(fromVariant(addOn)); }

QList<AddOn> AddOnPicker::enrich(const QList<AddOn> &offered) const
{
    QList<AddOn> out;
    const QList<AddOn> masters = controller() ? controller()->addOnList() : QList<AddOn>();
    for (const AddOn &o : offered) {
        if (!o.id)
            continue;
        const AddOn *master = findId(masters, *o.id);
        std::optional<double> stock;
        if (cartMode() && master)
            stock = master->currentStockCount;
        const std::optional<double> latest = latestStockFromInventory(*o.id);
        if (!stock)
            stock = latest;
        if (!stock)
            stock = o.currentStockCount;
        AddOn e = master ? *master : o;
        e.stockQty = *stock;
        e.currentStockCount = *stock;
        e.selectedQuantity = o.selectedQuantity;
        e.variantPrice = o.variantPrice ? o.variantPrice : variantPriceFromController(*o.id);
        if (!e.variantPrice && master)
            e.variantPrice = master->variantPrice;
        out.append(e);
    }
    return out;
}

std::optional<double> AddOnPicker::latestStockFromInventory(qint64 id) const
{
    if (!cartMode() || !productList)
        return std::nullopt;
    const QList<Product> products = productList();
    const auto inList = [id](const std::optional<QList<AddOn>> &list) -> std::optional<double> {
        if (list)
            if (const AddOn *a = findId(*list, id))
                return a->stockFigure();
        return std::nullopt;
    };
    if (product && product->id) {
        for (const Product &p : products) {
            if (p.id != product->id)
                continue;
            if (variant && variant->id) {
                if (p.variants)
                    for (const Variants &v : *p.variants)
                        if (v.id == variant->id)
                            if (auto s = inList(v.addons))
                                return s;
            } else if (auto s = inList(p.addons)) {
                return s;
            }
        }
    }
    const auto variantsFirst = [&]() -> std::optional<double> {
        for (const Product &p : products)
            if (p.variants)
                for (const Variants &v : *p.variants)
                    if (auto s = inList(v.addons))
                        return s;
        return std::nullopt;
    };
    const auto productsFirst = [&]() -> std::optional<double> {
        for (const Product &p : products)
            if (auto s = inList(p.addons))
                return s;
        return std::nullopt;
    };
    if (variantFlag) {
        if (auto s = variantsFirst())
            return s;
        return productsFirst();
    }
    if (auto s = productsFirst())
        return s;
    return variantsFirst();
}

std::optional<double> AddOnPicker::variantPriceFromController(qint64 id) const
{
    if (!variantFlag || variantIndex < 0 || variantIndex >= m_variantAddOns.size())
        return std::nullopt;
    if (const AddOn *a = findId(m_variantAddOns[variantIndex], id))
        return a->variantPrice;
    return std::nullopt;
}

// ---- stock --------------------------------------------------------------------------------------

std::optional<AddOnPicker::ItemContext> AddOnPicker::currentItemContext() const
{
    if (m_contextFixed)
        return m_context;
    if (!m_isCartEdit)
        return std::nullopt;
    ItemContext ctx;
    // The line being edited is the one whose add-ons are those selected at opening (the caller fills
    // the selection with the line's add-ons), else those offered.
    const QList<AddOn> wanted = !m_selected.isEmpty() ? m_selected : productAddons.value_or(QList<AddOn>());
    const QSet<qint64> ids = idSet(wanted);
    for (const AddOn &a : wanted)
        if (a.id)
            ctx.addonQuantities.insert(*a.id, a.selectedQuantity);
    if (!cartState)
        return ctx;
    const StockCheckCart cart = cartState();
    const auto search = [&](const QList<QPair<QString, qint64>> &items,
                            const QList<QPair<QString, QList<AddOn>>> &addons) -> bool {
        for (const auto &item : items) {
            for (const auto &entry : addons) {
                if (entry.first != item.first || idSet(entry.second) != ids)
                    continue;
                ctx.productQty = double(item.second);
                ctx.addonQuantities.clear();
                for (const AddOn &a : entry.second)
                    if (a.id)
                        ctx.addonQuantities.insert(*a.id, a.selectedQuantity);
                return true;
            }
        }
        return false;
    };
    if (!search(cart.cartProductItem, cart.cartProductAddons))
        search(cart.cartVariantItem, cart.cartVariantAddons);
    return ctx;
}

double AddOnPicker::remainingStock(const AddOn &addOn, const QHash<qint64, qint64> *lineQuantities,
                                   double productQty) const
{
    if (!addOn.wantToManageStock)
        return std::numeric_limits<double>::infinity();
    const double stock = addOn.stockFigure();
    double used = 0;
    if (cartState && addOn.id) {
        const AddonUsage usage = StockManager::calculateExistingAddonUsage(cartState());
        used = usage.value(*addOn.id);
    }
    if (lineQuantities && addOn.id)
        used = std::max(0.0, used - double(lineQuantities->value(*addOn.id, 0)) * productQty);
    const double remaining = stock - used;
    return remaining > 0 ? remaining : 0;
}

bool AddOnPicker::canSelect(const AddOn &addOn) const
{
    if (isCategoryInactive(addOn)) {
        toast(inactiveText());
        return false;
    }
    if (!addOn.wantToManageStock)
        return true;
    const auto ctx = currentItemContext();
    const double productQty = ctx ? std::max(1.0, ctx->productQty) : 1.0;
    const double remaining = remainingStock(addOn, ctx ? &ctx->addonQuantities : nullptr, productQty);
    if (remaining <= 0) {
        toast(outOfStockText(addOn));
        return false;
    }
    // Each unit of the line takes the minimum.
    if (remaining / productQty < double(addOn.effectiveMinQty())) {
        toast(lang("ao_below_minimum")
                  .arg(Utils::shortestNumber(remaining))
                  .arg(addOn.effectiveMinQty())
                  .arg(nameOf(addOn)));
        return false;
    }
    return true;
}

void AddOnPicker::initAddonStockLimits()
{
    m_locked.clear();
    const auto ctx = currentItemContext();
    const double productQty = ctx ? std::max(1.0, ctx->productQty) : 1.0;
    const QList<AddOn> masters = controller() ? controller()->addOnList() : QList<AddOn>();
    for (auto it = m_quantities.begin(); it != m_quantities.end(); ++it) {
        const qint64 id = it.key();
        const AddOn *a = productAddons && !productAddons->isEmpty() ? findId(*productAddons, id) : nullptr;
        if (!a)
            a = findId(m_selected, id);
        if (!a)
            a = findId(masters, id);
        if (!a || !a->id) {
            qInfo().noquote() << QStringLiteral("Add-on %1 not found while fixing limits").arg(id);
            continue;
        }
        if (a->wantToManageStock) {
            // What the cart leaves (this line excluded), shared by the line's units.
            const double remaining = remainingStock(*a, ctx ? &ctx->addonQuantities : nullptr, productQty);
            m_locked.insert(id, qint64(std::floor(remaining / productQty)));
        } else {
            m_locked.insert(id, a->maxQty.value_or(999));
        }
    }
}

// ---- the rules ----------------------------------------------------------------------------------

bool AddOnPicker::handleSelectionToggle(bool select, const AddOn &addOn)
{
    const qint64 id = addOn.id.value_or(0);
    if (select) {
        if (!canSelect(addOn))
            return false;
        const qint64 q = addOn.effectiveMinQty();
        m_quantities.insert(id, q);
        const AddOn copy = addOn.copyWithQuantity(q);
        if (!usesVariantLists()) {
            if (!m_selectedIds.contains(id)) {
                m_selectedIds.append(id);
                m_selected.append(copy);
            }
        } else {
            while (m_variantIds.size() <= variantIndex) {
                m_variantIds.append(QList<qint64>());
                m_variantAddOns.append(QList<AddOn>());
            }
            if (!m_variantIds[variantIndex].contains(id)) {
                m_variantAddOns[variantIndex].append(copy);
                m_variantIds[variantIndex].append(id);
            }
        }
    } else {
        m_quantities.remove(id);
        if (!usesVariantLists()) {
            m_selected.removeIf([id](const AddOn &a) { return a.id.value_or(0) == id; });
            m_selectedIds.removeOne(id);
        } else if (variantIndex < m_variantAddOns.size()) {
            m_variantAddOns[variantIndex].removeIf([id](const AddOn &a) { return a.id.value_or(0) == id; });
            m_variantIds[variantIndex].removeAll(id);
        }
    }
    publish();
    return true;
}

bool AddOnPicker::increaseQuantity(const AddOn &addOn)
{
    const qint64 id = addOn.id.value_or(0);
    const qint64 current = m_quantities.value(id, addOn.effectiveMinQty());
    const qint64 max = addOn.effectiveMaxQty();
    if (current >= max) {
        toast(lang("ao_max_reached").arg(max));
        return false;
    }
    if (addOn.wantToManageStock) {
        qint64 allowed = 0;
        if (m_locked.contains(id)) {
            allowed = m_locked.value(id);
        } else {
            // Selected after opening: what the cart leaves, shared by the line's units.
            const auto ctx = currentItemContext();
            const double productQty = ctx ? std::max(1.0, ctx->productQty) : 1.0;
            allowed = qint64(std::floor(remainingStock(addOn, ctx ? &ctx->addonQuantities : nullptr, productQty) /
                                        productQty));
        }
        if (allowed < current + 1) {
            toast(lang("ao_only_n_allowed").arg(allowed).arg(nameOf(addOn)));
            return false;
        }
    }
    m_quantities.insert(id, current + 1);
    updateQuantityInList(addOn, current + 1);
    return true;
}

bool AddOnPicker::decreaseQuantity(const AddOn &addOn)
{
    const qint64 id = addOn.id.value_or(0);
    const qint64 current = m_quantities.value(id, addOn.effectiveMinQty());
    if (addOn.effectiveMinQty() < current) {
        m_quantities.insert(id, current - 1);
        updateQuantityInList(addOn, current - 1);
        return true;
    }
    toast(lang("ao_min_reached").arg(addOn.effectiveMinQty()));
    return false;
}

void AddOnPicker::updateQuantityInList(const AddOn &addOn, qint64 quantity)
{
    const auto replaceIn = [&](QList<AddOn> &list) {
        for (AddOn &a : list)
            if (a.id == addOn.id) {
                a = a.copyWithQuantity(quantity);
                return true;
            }
        return false;
    };
    if (variantFlag) {
        if (cartMode() && replaceIn(m_selected)) {
            publish();
            return;
        }
        while (m_variantAddOns.size() <= variantIndex)
            m_variantAddOns.append(QList<AddOn>());
        while (m_variantIds.size() < m_variantAddOns.size())
            m_variantIds.append(QList<qint64>());
        if (replaceIn(m_variantAddOns[variantIndex]))
            publish();
        return;
    }
    if (replaceIn(m_selected))
        publish();
}

bool AddOnPicker::toggle(const QVariantMap &addOn)
{
    const AddOn a = fromVariant(addOn);
    if (a.isOutOfStock() || isCategoryInactive(a)) {
        toast(isCategoryInactive(a) ? inactiveText() : outOfStockText(a));
        return false;
    }
    return handleSelectionToggle(!isSelected(a), a);
}

bool AddOnPicker::increase(const QVariantMap &addOn) { return increaseQuantity(fromVariant(addOn)); }
bool AddOnPicker::decrease(const QVariantMap &addOn) { return decreaseQuantity(fromVariant(addOn)); }

int AddOnPicker::quantityOf(const QVariantMap &addOn) const
{
    const AddOn a = fromVariant(addOn);
    return int(m_quantities.value(a.id.value_or(0), a.selectedQuantity));
}

QVariantList AddOnPicker::selectedIdsVariant() const
{
    QVariantList out;
    const QList<qint64> &ids = usesVariantLists() ? (variantIndex < m_variantIds.size() ? m_variantIds[variantIndex]
                                                                                         : QList<qint64>())
                                                  : m_selectedIds;
    for (qint64 id : ids)
        out.append(id);
    return out;
}

QVariantMap AddOnPicker::quantitiesVariant() const
{
    QVariantMap m;
    for (auto it = m_quantities.begin(); it != m_quantities.end(); ++it)
        m.insert(QString::number(it.key()), it.value());
    return m;
}
