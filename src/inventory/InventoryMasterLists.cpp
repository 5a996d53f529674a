// The inventory facade's master lists: categories and price categories forwarded to their catalog/ services
// (the screens' picker and filter lists built here), units through catalog/CatalogUnits (the unit write is the product editor's).
#include "inventory/InventoryController.h"
#include "catalog/CatalogWriteSupport.h"
#include "producteditor/ProductEditorServices.h"

#include "catalog/CatalogCategories.h"
#include "catalog/CatalogListing.h"
#include "producteditor/ProductFormState.h"
#include "catalog/CatalogUnits.h"
#include "catalog/InventoryRepo.h"
#include "catalog/UnitHelper.h"
#include "core/Toast.h"
#include "db/DatabaseService.h"
#include "sync/PullServices.h"
#include "sync/SyncSupport.h"

#include <QDebug>
#include <QPointer>

// ---- categories -----------------------------------------------------------------------------------

void InventoryController::useMasterLists()
{
    QPointer<InventoryController> self(this);
    m_categoryList->menu = [self] { return self ? QString::number(self->m_listing->selectedMenu()) : QString(); };
    m_categoryList->syncInBackground = [](const QString &menu) {
        try {
            kvsync::startDetached(DatabaseService::categorySyncService().syncCategoriesInBackground(menu),
                                  QStringLiteral("Background category sync"));
        } catch (const std::exception &) {
            // no sync services yet
        }
    };
    connect(m_categoryList.get(), &CatalogCategories::changed, this, [this] { setCategoriesFrom(categories()); });
    connect(m_categoryList.get(), &CatalogCategories::loadingChanged, this,
            [this] { setIsCategoryLoading(m_categoryList->isLoading()); });
    connect(m_priceCategoryList.get(), &CatalogPriceCategories::changed, this, [this] {
        showPriceCategories(); // before the notice QML hears first
        Q_EMIT priceCategoriesChanged();
    });
    connect(m_priceCategoryList.get(), &CatalogPriceCategories::loadingChanged, this,
            [this] { setIsPriceCategoryLoading(m_priceCategoryList->isLoading()); });
}

const QList<ProductCategory> &InventoryController::categories() const { return m_categoryList->categories(); }

void InventoryController::setCategoriesFrom(const QList<ProductCategory> &list)
{
    QVariantList picker, filter, all;
    QVariantMap placeholder;
    placeholder.insert(QStringLiteral("id"), 0);
    placeholder.insert(QStringLiteral("name"), catalogwrite::localText("sel_cat"));
    picker.append(placeholder);
    QVariantMap allEntry;
    allEntry.insert(QStringLiteral("id"), 0);
    allEntry.insert(QStringLiteral("name"), catalogwrite::localText("all"));
    filter.append(allEntry);
    bool selectedListed = m_listing->selectedCategoryId() == 0;
    for (const ProductCategory &c : list) {
        const QVariant v = json::toVariant(c.toJson());
        picker.append(v);
        filter.append(v);
        all.append(v);
        if (c.id && *c.id == m_listing->selectedCategoryId())
            selectedListed = true;
    }
    m_categoryPickerRows.setRecords(picker, QStringLiteral("id")); // before the notice QML hears first
    setCategoryPickerList(picker);
    setCategoryFilterList(filter);
    setFilteredCategoryList(all);
    if (!selectedListed)
        m_listing->setSelectedCategoryId(0);
}

QCoro::Task<> InventoryController::getProductCategoryList(bool forceUpdate) { return m_categoryList->load(forceUpdate); }

void InventoryController::filterCategories(const QString &query)
{
    m_form->setCategorySearchQuery(query);
    if (query.isEmpty()) {
        if (categories().isEmpty()) {
            loadCategories(true);
            return;
        }
        setCategoriesFrom(categories());
        return;
    }
    QVariantList out;
    for (const ProductCategory &c : categories())
        if (c.name.value_or(QString()).contains(query, Qt::CaseInsensitive))
            out.append(json::toVariant(c.toJson()));
    setFilteredCategoryList(out);
}

QCoro::Task<CatalogWriteResult> InventoryController::addCategory(QString name) { return m_categoryList->add(std::move(name)); }

QCoro::Task<CatalogWriteResult> InventoryController::editCategory(qint64 categoryId, QString name)
{
    return m_categoryList->edit(categoryId, std::move(name));
}

QCoro::Task<CatalogWriteResult> InventoryController::deleteCategory(qint64 categoryId)
{
    return m_categoryList->remove(categoryId);
}

// ---- units ----------------------------------------------------------------------------------------

QVariantList InventoryController::unitList() const
{
    QVariantList out;
    for (const UnitModel &u : unitModels())
        out.append(json::toVariant(u.toJson()));
    return out;
}

QList<UnitModel> InventoryController::fallbackUnits() { return CatalogUnits::fallbackUnits(); }

QCoro::Task<> InventoryController::getUnitList(bool forceRefreshFromApi)
{
    // Named before the await: a capturing lambda inside a co_await expression is destroyed twice.
    QPointer<InventoryController> self(this);
    std::function<QCoro::Task<bool>()> offlineCheck = [self]() -> QCoro::Task<bool> {
        if (!self)
            co_return false;
        co_return co_await self->offline();
    };
    const QString store = storeId();
    co_await unitsService()->load(store, forceRefreshFromApi, offlineCheck, m_repo);
}

QCoro::Task<CatalogWriteResult> InventoryController::addNewUnit(QString unitName, QString unitFactor,
                                                                QString baseUnitId, QString category)
{
    return producteditor::addUnit(m_writes.get(), m_unitList.get(), std::move(unitName), std::move(unitFactor),
                                  std::move(baseUnitId), std::move(category));
}

// ---- price categories -----------------------------------------------------------------------------

QVariantList InventoryController::priceCategories() const
{
    QVariantList out;
    for (const PriceCategory &p : m_priceCategoryList->priceCategories())
        out.append(json::toVariant(p.toJson()));
    return out;
}

void InventoryController::showPriceCategories()
{
    const QVariantList all = priceCategories();
    m_priceCategoryRows.setRecords(all, QStringLiteral("id"));
    QVariantList menu{QVariantMap{{QStringLiteral("id"), 0}, {QStringLiteral("status"), QStringLiteral("ACTIVE")}}};
    for (const QVariant &c : all)
        if (c.toMap().value(QStringLiteral("status")).toString() == QLatin1String("ACTIVE"))
            menu << c;
    m_priceMenuRows.setRecords(menu, QStringLiteral("id"));
}

QCoro::Task<> InventoryController::getAllPriceCategory(bool forceRefresh) { return m_priceCategoryList->load(forceRefresh); }

QCoro::Task<CatalogWriteResult> InventoryController::addPriceCategory(QString name, QString description)
{
    return m_priceCategoryList->add(std::move(name), std::move(description));
}

QCoro::Task<CatalogWriteResult> InventoryController::editPriceCategory(PriceCategory priceCategory)
{
    return m_priceCategoryList->edit(std::move(priceCategory));
}

QCoro::Task<CatalogWriteResult> InventoryController::deletePriceCategory(qint64 id) { return m_priceCategoryList->remove(id); }

QCoro::Task<CatalogWriteResult> InventoryController::updatePriceCategory(qint64 id, bool active)
{
    return m_priceCategoryList->setActive(id, active);
}
