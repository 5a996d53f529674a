// The inventory controller's master lists: categories, units and price categories (loads and offline-first writes).
#include "inventory/InventoryController.h"
#include "inventory/CatalogWriteSupport.h"

#include "catalog/CatalogUnits.h"
#include "catalog/InventoryRepo.h"
#include "catalog/UnitHelper.h"
#include "catalog/Variants.h"
#include "core/Toast.h"
#include "core/Registry.h"
#include "db/AppDatabase.h"
#include "db/CatalogueChanges.h"
#include "catalog/LocalRepositories.h"
#include "db/DatabaseService.h"
#include "db/daos/PendingSyncOperationsDao.h"
#include "db/daos/ProductCategoryDao.h"
#include "db/daos/ProductDao.h"
#include "db/daos/SyncIdMappingDao.h"
#include "db/daos/UnitsDao.h"
#include "db/daos/VariantDao.h"
#include "catalog/LocalCategoryRepository.h"
#include "catalog/LocalProductRepository.h"
#include "i18n/LocalString.h"
#include "net/HttpTypes.h"
#include "net/NetworkErrors.h"
#include "net/SessionManager.h"
#include "sync/ProductSyncService.h"
#include "sync/PullServices.h"
#include "sync/SyncQueueService.h"
#include "sync/SyncSupport.h"

#include <QDebug>
#include <algorithm>
#include <cmath>

// ---- categories -----------------------------------------------------------------------------------

void InventoryController::setCategoriesFrom(const QList<ProductCategory> &list)
{
    m_categories = list;
    QVariantList picker, filter, all;
    QVariantMap placeholder;
    placeholder.insert(QStringLiteral("id"), 0);
    placeholder.insert(QStringLiteral("name"), catalogwrite::localText("sel_cat"));
    picker.append(placeholder);
    QVariantMap allEntry;
    allEntry.insert(QStringLiteral("id"), 0);
    allEntry.insert(QStringLiteral("name"), catalogwrite::localText("all"));
    filter.append(allEntry);
    bool selectedListed = selectedCategoryId() == 0;
    for (const ProductCategory &c : list) {
        const QVariant v = json::toVariant(c.toJson());
        picker.append(v);
        filter.append(v);
        all.append(v);
        if (c.id && *c.id == selectedCategoryId())
            selectedListed = true;
    }
    setCategoryPickerList(picker);
    setCategoryFilterList(filter);
    setFilteredCategoryList(all);
    if (!selectedListed)
        setSelectedCategoryId(0);
}

QCoro::Task<> InventoryController::getProductCategoryList(bool forceUpdate)
{
    const QString store = storeId();
    if (store.isEmpty()) {
        setCategoriesFrom({});
        co_return;
    }
    try {
        if (!forceUpdate && DatabaseService::isDatabaseInitialized()) {
            const QList<ProductCategory> local =
                catalog::localCategoryRepository().getCategoriesByAdditionalPriceMenu(
                    QString::number(selectedMenu()), store);
            if (!local.isEmpty()) {
                setCategoriesFrom(local);
                if (!(co_await offline())) {
                    try {
                        DatabaseService::categorySyncService();
                        kvsync::startDetached(DatabaseService::categorySyncService().syncCategoriesInBackground(
                                                QString::number(selectedMenu())),
                                            QStringLiteral("Background category sync"));
                    } catch (const std::exception &) {
                        // no sync services yet
                    }
                }
                co_return;
            }
        }
        if (co_await offline())
            co_return;
        setIsCategoryLoading(true);
        const ProductCategoryResponse r =
            co_await m_repo->getProductCategory(1, 300, QString::number(selectedMenu()));
        setIsCategoryLoading(false);
        if (!r.ok() || !r.data) {
            qWarning().noquote() << "❌ Category list failed: " + r.message.value_or(QString());
            co_return;
        }
        const QList<ProductCategory> list = r.data->data.value_or(QList<ProductCategory>{});
        setCategoriesFrom(list);
        if (DatabaseService::isDatabaseInitialized() && !list.isEmpty())
            catalog::localCategoryRepository().saveCategoriesBatch(list);
    } catch (const std::exception &e) {
        setIsCategoryLoading(false);
        qWarning().noquote() << "❌ getProductCategoryList error: " + QString::fromUtf8(e.what());
    }
}

void InventoryController::filterCategories(const QString &query)
{
    setCategorySearchQuery(query);
    if (query.isEmpty()) {
        if (m_categories.isEmpty()) {
            loadCategories(true);
            return;
        }
        setCategoriesFrom(m_categories);
        return;
    }
    QVariantList out;
    for (const ProductCategory &c : m_categories)
        if (c.name.value_or(QString()).contains(query, Qt::CaseInsensitive))
            out.append(json::toVariant(c.toJson()));
    setFilteredCategoryList(out);
}

QCoro::Task<CatalogWriteResult> InventoryController::addCategory(QString rawName)
{
    QString name = rawName.trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Others");
    for (const ProductCategory &c : m_categories) {
        if (c.name && c.name->trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            CatalogWriteResult found;
            found.ok = true;
            found.id = c.id;
            found.message = QStringLiteral("Category '") + name + QStringLiteral("' already exists selected.");
            showToast(found.message);
            co_return found;
        }
    }
    const QString store = storeId();
    if (store.isEmpty()) {
        CatalogWriteResult none;
        none.message = QStringLiteral("Error: No Store Selected");
        showToast(none.message);
        co_return none;
    }
    OfflineFirstWrite w;
    w.online = [&](CatalogWriteResult &result) -> QCoro::Task<> {
        ProductCategory category;
        category.name = name;
        category.storeId = store;
        const BaseResponse r = co_await m_repo->addProductCategory(category);
        if (!r.ok()) {
            result.message = r.message.value_or(QStringLiteral("Failed to add category"));
            co_return;
        }
        if (r.data.is_object() && DatabaseService::isDatabaseInitialized()) {
            const ProductCategory created = ProductCategory::fromJson(r.data);
            catalog::localCategoryRepository().saveCategory(created);
            result.id = created.id;
        }
        result.ok = true;
        result.message = r.message.value_or(QStringLiteral("Category Created Successfully"));
        co_await getProductCategoryList(false);
    };
    w.onlineError = QStringLiteral("An error occurred. Please try again.");
    w.offline = [&](AppDatabase &db, CatalogWriteResult &result) {
        dao::Columns cols;
        cols.set("name", name).set("store_id", store).set("sync_status", QStringLiteral("pending"));
        const qint64 temp = ProductCategoryDao(db).insertWithTempServerId(cols);
        ProductCategory category;
        category.id = temp;
        category.name = name;
        category.storeId = store;
        catalogwrite::enqueueIn(db, QStringLiteral("product_category"), category.toJson(), QStringLiteral("product_category_create"),
                  std::nullopt, temp);
        result.id = temp;
    };
    w.offlineMessage = catalogwrite::offlineText("Category");
    w.offlineFailure = QStringLiteral("An error occurred. Please try again.");
    w.afterOffline = [this]() -> QCoro::Task<> { co_await getProductCategoryList(false); };
    co_return co_await runWrite(std::move(w));
}

QCoro::Task<CatalogWriteResult> InventoryController::editCategory(qint64 categoryId, QString name)
{
    categoryId = resolveTemporaryId(IdKind::Category, categoryId);
    OfflineFirstWrite w;
    w.id = categoryId;
    w.online = [&](CatalogWriteResult &result) -> QCoro::Task<> {
        const BaseResponse r = co_await m_repo->editCategory(categoryId, name);
        if (!r.ok()) {
            result.message = catalogwrite::localText("fail_to_edit_cat");
            co_return;
        }
        if (r.data.is_object() && DatabaseService::isDatabaseInitialized())
            catalog::localCategoryRepository().saveCategory(ProductCategory::fromJson(r.data));
        result.ok = true;
        result.message = catalogwrite::localText("cat_edited");
        co_await getProductCategoryList(false);
    };
    w.onlineError = catalogwrite::localText("fail_to_edit_cat");
    w.offline = [&](AppDatabase &db, CatalogWriteResult &) {
        ProductCategoryDao(db).renamePending(categoryId, name);
        Json payload = Json::object();
        payload["id"] = categoryId;
        payload["name"] = json::ss(name);
        // Not on the server yet: the queued creation carries the new name.
        if (!catalogwrite::mergeIntoCreation(db, QStringLiteral("product_category_create"), categoryId, payload))
            catalogwrite::enqueueIn(db, QStringLiteral("product_category"), payload, QStringLiteral("product_category_edit"),
                      std::nullopt, std::nullopt);
    };
    w.offlineMessage = QStringLiteral("Category updated offline. Will sync when online.");
    w.offlineFailure = catalogwrite::localText("fail_to_edit_cat");
    w.afterOffline = [this]() -> QCoro::Task<> { co_await getProductCategoryList(false); };
    co_return co_await runWrite(std::move(w));
}

QCoro::Task<CatalogWriteResult> InventoryController::deleteCategory(qint64 categoryId)
{
    categoryId = resolveTemporaryId(IdKind::Category, categoryId);
    OfflineFirstWrite w;
    w.id = categoryId;
    w.online = [&](CatalogWriteResult &result) -> QCoro::Task<> {
        const BaseResponse r = co_await m_repo->deleteCategory(categoryId);
        if (!r.ok()) {
            result.message = catalogwrite::localText("fail_to_del_cat");
            co_return;
        }
        if (DatabaseService::isDatabaseInitialized())
            catalog::localCategoryRepository().deleteCategoryByServerId(categoryId);
        result.ok = true;
        result.message = catalogwrite::localText("cat_del");
        co_await getProductCategoryList(false);
    };
    w.onlineError = catalogwrite::localText("fail_to_del_cat");
    w.offline = [&](AppDatabase &db, CatalogWriteResult &) {
        catalog::localCategoryRepository().deleteCategoryByServerId(categoryId);
        // A temporary id whose creation was sent (it may exist on the server) is deleted like any other:
        // the push sends the delete once the creation's replay has learnt the server id.
        if (categoryId < 0 && PendingSyncOperationsDao(db).deleteForTemporary(QStringLiteral("product_category_"),
                                                                             QStringLiteral("product_category_create"),
                                                                             categoryId))
            return;
        Json payload = Json::object();
        payload["id"] = categoryId;
        catalogwrite::enqueueIn(db, QStringLiteral("product_category"), payload, QStringLiteral("product_category_delete"),
                  std::nullopt, std::nullopt);
    };
    w.offlineMessage = QStringLiteral("Category deleted offline. Will sync when online.");
    w.offlineFailure = catalogwrite::localText("fail_to_del_cat");
    w.afterOffline = [this]() -> QCoro::Task<> { co_await getProductCategoryList(false); };
    co_return co_await runWrite(std::move(w));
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
        co_return self ? co_await self->offline() : false;
    };
    const QString store = storeId();
    co_await unitsService()->load(store, forceRefreshFromApi, offlineCheck, m_repo);
}

QCoro::Task<CatalogWriteResult> InventoryController::addNewUnit(QString unitName, QString unitFactor,
                                                                QString baseUnitId, QString category)
{
    const QString store = storeId();
    if (store.isEmpty()) {
        // Nothing is sent or kept: a unit belongs to a store.
        CatalogWriteResult refused;
        refused.message = QStringLiteral("No store selected");
        showToast(refused.message);
        co_return refused;
    }
    OfflineFirstWrite w;
    w.online = [&](CatalogWriteResult &result) -> QCoro::Task<> {
        const BaseResponse r = co_await m_repo->addUnit(unitName, unitFactor, store, baseUnitId, category);
        result.ok = r.ok();
        result.message = r.message.value_or(r.ok() ? QStringLiteral("Unit added") : QStringLiteral("Failed to add unit"));
        if (!r.ok())
            co_return;
        if (r.data.is_object() && DatabaseService::isDatabaseInitialized())
            UnitsDao(DatabaseService::database()).saveFromApi({r.data});
        co_await getUnitList(!DatabaseService::isDatabaseInitialized());
    };
    w.onlineError = QStringLiteral("Failed to add unit. Please try again.");
    w.offline = [&](AppDatabase &db, CatalogWriteResult &result) {
        dao::Columns cols;
        cols.set("unit_name", unitName).set("unit", unitFactor.toDouble()).set("store_id", store);
        if (!category.isEmpty())
            cols.set("category", category);
        if (!baseUnitId.isEmpty())
            cols.set("base_unit_id", baseUnitId);
        const qint64 temp = UnitsDao(db).insertWithTempServerId(cols);
        Json payload = Json::object();
        payload["unit_name"] = json::ss(unitName);
        payload["unit"] = json::ss(unitFactor);
        payload["storeId"] = json::ss(store);
        payload["category"] = category.isEmpty() ? Json() : Json(json::ss(category));
        payload["base_unit_id"] = baseUnitId.isEmpty() ? Json() : Json(json::ss(baseUnitId));
        catalogwrite::enqueueIn(db, QStringLiteral("unit_create"), payload, QStringLiteral("unit_create"), std::nullopt, temp);
        result.id = temp;
    };
    w.offlineMessage = QStringLiteral("Unit saved locally. Will sync when online.");
    w.offlineFailure = QStringLiteral("Failed to add unit. Please try again.");
    w.afterOffline = [this]() -> QCoro::Task<> { co_await getUnitList(false); };
    co_return co_await runWrite(std::move(w));
}

// ---- price categories -----------------------------------------------------------------------------

QVariantList InventoryController::priceCategories() const
{
    QVariantList out;
    for (const PriceCategory &p : m_priceCategories)
        out.append(json::toVariant(p.toJson()));
    return out;
}

QCoro::Task<> InventoryController::getAllPriceCategory(bool forceRefresh)
{
    if (!forceRefresh && !m_priceCategories.isEmpty())
        co_return;
    setIsPriceCategoryLoading(true);
    const QString store = storeId();
    try {
        if (!forceRefresh && DatabaseService::isDatabaseInitialized()) {
            const QList<PriceCategoryMasterRow> rows = PriceCategoriesDao(DatabaseService::database()).getByStoreId(store);
            if (!rows.isEmpty()) {
                QList<PriceCategory> list;
                for (const auto &r : rows) {
                    PriceCategory p;
                    p.id = r.serverId;
                    p.name = r.name;
                    p.storeId = r.storeId;
                    p.status = r.status;
                    list.append(p);
                }
                m_priceCategories = list;
                Q_EMIT priceCategoriesChanged();
                setIsPriceCategoryLoading(false);
                co_return;
            }
        }
        if (!(co_await offline())) {
            const BaseResponse r = co_await m_repo->getAllPriceCategory();
            if (r.ok() && r.data.is_array()) {
                QList<PriceCategory> list;
                QList<Json> items;
                for (const Json &j : r.data)
                    if (j.is_object()) {
                        list.append(PriceCategory::fromJson(j));
                        items.append(j);
                    }
                if (!items.isEmpty() && DatabaseService::isDatabaseInitialized())
                    PriceCategoriesDao(DatabaseService::database()).saveFromApi(items, store);
                m_priceCategories = list;
                Q_EMIT priceCategoriesChanged();
            }
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ getAllPriceCategory error: " + QString::fromUtf8(e.what());
    }
    setIsPriceCategoryLoading(false);
}

QCoro::Task<CatalogWriteResult> InventoryController::addPriceCategory(QString name, QString description)
{
    const QString store = storeId();
    OfflineFirstWrite w;
    w.fallBackOnError = false;
    w.online = [&](CatalogWriteResult &result) -> QCoro::Task<> {
        const BaseResponse r = co_await m_repo->addPriceCategory(description, name);
        result.ok = r.ok();
        result.message = r.ok() ? QStringLiteral("Price Category Added")
                                : r.message.value_or(QStringLiteral("Failed to add price category"));
        result.id = r.data.is_object() ? json::lenient::toOptInt(r.data, "id") : std::nullopt;
        if (r.ok())
            co_await getAllPriceCategory(true);
    };
    w.onlineError = QStringLiteral("Failed to add price category");
    w.offline = [&](AppDatabase &db, CatalogWriteResult &result) {
        dao::Columns cols;
        cols.set("name", name).set("store_id", store).set("status", QStringLiteral("ACTIVE"));
        const qint64 temp = PriceCategoriesDao(db).insertWithTempServerId(cols);
        Json payload = Json::object();
        payload["name"] = json::ss(name);
        payload["discription"] = json::ss(description);
        payload["storeId"] = json::ss(store);
        catalogwrite::enqueueIn(db, QStringLiteral("price_category"), payload, QStringLiteral("price_category_add"), std::nullopt, temp);
        result.id = temp;
    };
    w.offlineMessage = QStringLiteral("Price category saved locally. Will sync when online.");
    w.offlineFailure = QStringLiteral("Failed to save price category");
    w.afterOffline = [this]() -> QCoro::Task<> { co_await reloadPriceCategoriesLocally(); };
    co_return co_await runWrite(std::move(w));
}

QCoro::Task<CatalogWriteResult> InventoryController::editPriceCategory(PriceCategory priceCategory)
{
    if (priceCategory.id)
        priceCategory.id = resolveTemporaryId(IdKind::PriceCategory, *priceCategory.id);
    OfflineFirstWrite w;
    w.id = priceCategory.id;
    w.fallBackOnError = false;
    w.online = [&](CatalogWriteResult &result) -> QCoro::Task<> {
        const BaseResponse r = co_await m_repo->editPriceCategory(priceCategory);
        result.ok = r.ok();
        result.message = r.ok() ? QStringLiteral("Price Category Updated")
                                : r.message.value_or(QStringLiteral("Failed to update price category"));
        if (r.ok())
            co_await getAllPriceCategory(true);
    };
    w.onlineError = QStringLiteral("Failed to update price category");
    w.offline = [&](AppDatabase &db, CatalogWriteResult &) {
        const Json payload = priceCategory.toJson();
        if (priceCategory.id)
            PriceCategoriesDao(db).saveOne(payload, storeId());
        if (!priceCategory.id || !catalogwrite::mergeIntoCreation(db, QStringLiteral("price_category_add"), *priceCategory.id, payload))
            catalogwrite::enqueueIn(db, QStringLiteral("price_category"), payload, QStringLiteral("price_category_edit"),
                      priceCategory.id, std::nullopt);
    };
    w.offlineMessage = QStringLiteral("Price category updated locally. Will sync when online.");
    w.offlineFailure = QStringLiteral("Failed to update price category");
    w.afterOffline = [this]() -> QCoro::Task<> { co_await reloadPriceCategoriesLocally(); };
    co_return co_await runWrite(std::move(w));
}

QCoro::Task<CatalogWriteResult> InventoryController::deletePriceCategory(qint64 id)
{
    id = resolveTemporaryId(IdKind::PriceCategory, id);
    OfflineFirstWrite w;
    w.id = id;
    w.fallBackOnError = false;
    w.online = [&](CatalogWriteResult &result) -> QCoro::Task<> {
        const BaseResponse r = co_await m_repo->deletePriceCategory(id);
        result.ok = r.ok();
        result.message = r.ok() ? QStringLiteral("Price Category Deleted")
                                : r.message.value_or(QStringLiteral("Failed to delete price category"));
        if (r.ok())
            co_await getAllPriceCategory(true);
    };
    w.onlineError = QStringLiteral("Failed to delete price category");
    w.offline = [&](AppDatabase &db, CatalogWriteResult &) {
        PriceCategoriesDao(db).deleteByServerId(id);
        if (id < 0 && PendingSyncOperationsDao(db).deleteForTemporary(QStringLiteral("price_category_"),
                                                                     QStringLiteral("price_category_add"), id))
            return;
        Json payload = Json::object();
        payload["id"] = id;
        payload["storeId"] = json::ss(storeId());
        catalogwrite::enqueueIn(db, QStringLiteral("price_category"), payload, QStringLiteral("price_category_delete"), id,
                  std::nullopt);
    };
    w.offlineMessage = QStringLiteral("Price category removed locally. Will sync when online.");
    w.offlineFailure = QStringLiteral("Failed to delete price category");
    w.afterOffline = [this]() -> QCoro::Task<> { co_await reloadPriceCategoriesLocally(); };
    co_return co_await runWrite(std::move(w));
}

QCoro::Task<CatalogWriteResult> InventoryController::updatePriceCategory(qint64 id, bool active)
{
    id = resolveTemporaryId(IdKind::PriceCategory, id);
    const QString status = active ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE");
    OfflineFirstWrite w;
    w.id = id;
    w.fallBackOnError = false;
    w.online = [&](CatalogWriteResult &result) -> QCoro::Task<> {
        const BaseResponse r = co_await m_repo->enableDisablePriceCategory(QString::number(id), active);
        result.ok = r.ok();
        result.message = r.ok() ? QStringLiteral("Price category updated")
                                : r.message.value_or(QStringLiteral("Failed to update"));
        if (r.ok())
            co_await getAllPriceCategory(true);
    };
    w.onlineError = QStringLiteral("Failed to update");
    w.offline = [&](AppDatabase &db, CatalogWriteResult &) {
        PriceCategoriesDao(db).updateStatus(id, status);
        Json payload = Json::object();
        payload["id"] = id;
        payload["status"] = json::ss(status);
        if (!catalogwrite::mergeIntoCreation(db, QStringLiteral("price_category_add"), id, payload))
            catalogwrite::enqueueIn(db, QStringLiteral("price_category"), payload, QStringLiteral("price_category_enable_disable"),
                      id, std::nullopt);
    };
    w.offlineMessage = QStringLiteral("Status updated locally. Will sync when online.");
    w.offlineFailure = QStringLiteral("Failed to update");
    w.afterOffline = [this]() -> QCoro::Task<> { co_await reloadPriceCategoriesLocally(); };
    co_return co_await runWrite(std::move(w));
}
