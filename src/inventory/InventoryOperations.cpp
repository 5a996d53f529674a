// The inventory controller's online-only operations: stock changes, bulk actions, low stock, the product
// image pick and the restaurant table writes.

#include "catalog/InventoryRepo.h"
#include "core/Clock.h"
#include "core/Navigator.h"
#include "core/QmlJson.h"
#include "core/Registry.h"
#include "db/DatabaseService.h"
#include "db/daos/PendingSyncOperationsDao.h"
#include "db/daos/ProductDao.h"
#include "db/daos/VariantDao.h"
#include "db/repositories/LocalProductRepository.h"
#include "i18n/LocalString.h"
#include "inventory/InventoryController.h"
#include "net/SessionManager.h"
#include "stock/StockHistoryLogger.h"
#include "stock/LowStock.h"
#include "stock/StockUpdates.h"
#include "store/AiController.h"
#include "store/StoreController.h"
#include "sync/SyncSupport.h"
#include "tables/TableRepo.h"

#include <QDebug>
#include <QPointer>
#include <QSet>
#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace {

QString localText(const char *key) { return LocalString::instance().tr(QString::fromLatin1(key)); }

QString errorText(const std::exception &e) { return QString::fromUtf8(e.what()); }

Json nullIfEmpty(const QString &text) { return text.trimmed().isEmpty() ? Json() : Json(json::ss(text.trimmed())); }

Json wholeOrNull(const QString &text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? Json(v) : Json();
}

Json decimalOrNull(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? Json(v) : Json();
}

Json variantJson(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return Json();
    return json::fromQml(v);
}

// A number's text with one decimal place kept for whole values (50 reads 50.0).
QString decimalText(double v)
{
    QString t = QString::number(v, 'g', 15);
    if (!t.contains(QLatin1Char('.')) && !t.contains(QLatin1Char('e')))
        t += QStringLiteral(".0");
    return t;
}

} // namespace

// ---- busy overlay and routes ----------------------------------------------------------------------

void InventoryController::closeRoutes(int count)
{
    if (hooks().closeRoutes) {
        hooks().closeRoutes(count);
        return;
    }
    for (int i = 0; i < count; ++i)
        Navigator::instance().pop();
}

// ---- stock ----------------------------------------------------------------------------------------

QCoro::Task<bool> InventoryController::updateStockValue(qint64 productId, std::optional<qint64> variantId, double change)
{
    return m_stockUpdates->updateStockValue(productId, variantId, change);
}

QCoro::Task<bool> InventoryController::updateStockCount(qint64 productId, double change, std::optional<qint64> variantId)
{
    return m_stockUpdates->updateStockCount(productId, change, variantId);
}

QCoro::Task<bool> InventoryController::updateVariantStockCountById(QVariantMap changes)
{
    return m_stockUpdates->updateVariantStockCountById(std::move(changes));
}

// What a stock change shows: the stock map, the listed records, low stock, the form's figure and batch.
void InventoryController::useStockUpdates()
{
    QPointer<InventoryController> self(this);
    StockUpdates::Hooks &h = m_stockUpdates->hooks;
    h.shownStock = [self](const QString &key) { return self ? self->stockMap().value(key).toDouble() : 0.0; };
    h.showStock = [self](const QString &key, double stock) {
        if (!self)
            return;
        QVariantMap map = self->stockMap();
        map.insert(key, stock);
        self->setStockMap(map);
    };
    h.moveListed = [self](qint64 productId, std::optional<qint64> variantId, double change) {
        if (!self)
            return;
        for (Product &p : self->m_products) {
            if (!p.id || *p.id != productId)
                continue;
            if (!variantId) {
                p.currentStockCount = p.currentStockCountValue() + change;
                continue;
            }
            if (p.variants)
                for (Variants &v : *p.variants)
                    if (v.id && *v.id == *variantId)
                        v.currentStockCount = v.currentStockCount.value_or(0) + change;
        }
        Q_EMIT self->productListChanged();
        self->loadLowStock();
    };
    h.markOutOfStock = [self](qint64 productId, bool outOfStock) {
        if (!self)
            return;
        for (Product &p : self->m_products)
            if (p.id && *p.id == productId)
                p.isOutOfStock = outOfStock;
    };
    h.batchData = [self]() -> std::optional<Json> { return self ? self->getBatchDataForStockUpdate() : std::nullopt; };
    h.reloadListing = [self]() -> QCoro::Task<> {
        if (!self)
            co_return;
        co_await self->getProductList(false, 1);
        if (self)
            Q_EMIT self->productListChanged();
    };
    h.changeTaken = [self] {
        if (self)
            self->setCurrentStockController(QString());
    };
    h.busy = [self](bool busy) {
        if (self)
            self->setIsOverlayShown(busy);
    };
    h.closeRoutes = [self](int count) {
        if (self)
            self->closeRoutes(count);
    };
}

// ---- bulk actions and low stock -------------------------------------------------------------------

void InventoryController::updateSelectionFlags(QVariantList ids, bool selectAllChosen)
{
    m_selectAllChosen = selectAllChosen && !ids.isEmpty();
    setSelectedProductIds(ids);
    setHasSelection(!ids.isEmpty());
    setIsAllSelected(!ids.isEmpty() && ids.size() == m_products.size());
}

void InventoryController::selectItem(qint64 id)
{
    QVariantList ids = selectedProductIds();
    const QVariant v = QVariant::fromValue<qint64>(id);
    if (ids.contains(v))
        ids.removeAll(v);
    else
        ids.append(v);
    updateSelectionFlags(ids);
}

void InventoryController::clearSelectedItem(qint64 id)
{
    QVariantList ids = selectedProductIds();
    ids.removeAll(QVariant::fromValue<qint64>(id));
    updateSelectionFlags(ids);
}

void InventoryController::selectAllItems()
{
    QVariantList ids;
    for (const Product &p : m_products)
        if (p.id)
            ids.append(QVariant::fromValue<qint64>(*p.id));
    updateSelectionFlags(ids, true);
}

void InventoryController::clearSelectedItems() { updateSelectionFlags({}); }

bool InventoryController::selectionCoversStore() const
{
    return m_selectAllChosen && selectedCategoryId() == 0 && selectedMenu() == 0 && searchQuery().trimmed().isEmpty() &&
           currentPage() >= totalPages() && selectedProductIds().size() == m_products.size();
}

QList<qint64> InventoryController::selectedIds() const
{
    QList<qint64> out;
    for (const QVariant &v : selectedProductIds())
        out.append(v.toLongLong());
    return out;
}

QCoro::Task<bool> InventoryController::bulkDeleteProduct()
{
    setIsOverlayShown(true);
    QPointer<InventoryController> self(this);
    QList<qint64> ids = selectedIds();
    const bool ok = co_await m_writes->bulkDelete(std::move(ids), selectionCoversStore());
    if (!self)
        co_return ok;
    setIsOverlayShown(false);
    if (!ok)
        co_return false;
    co_await getProductList(true, 1);
    clearSelectedItems();
    co_return true;
}

QCoro::Task<bool> InventoryController::updateBulkStock(double value, QString type, bool doNotManage)
{
    setIsOverlayShown(true);
    QPointer<InventoryController> self(this);
    QList<qint64> ids = selectedIds();
    const bool ok = co_await m_writes->bulkStock(std::move(ids), selectionCoversStore(), value, std::move(type), !doNotManage);
    if (!self)
        co_return ok;
    setIsOverlayShown(false);
    if (!ok)
        co_return false;
    co_await getProductList(true, 1);
    clearSelectedItems();
    co_return true;
}

QCoro::Task<bool> InventoryController::changeProductOrder(qint64 productId, qint64 position)
{
    return m_writes->changeProductOrder(productId, position);
}

QCoro::Task<> InventoryController::getLowStockProduct() { return m_lowStock->load(); }

void InventoryController::loadLowStock() { m_lowStock->loadDetached(); }

void InventoryController::useLowStock()
{
    connect(m_lowStock.get(), &LowStock::changed, this, [this] {
        setLowStockProducts(m_lowStock->products());
        setLowStockCount(int(m_lowStock->products().size()));
        setIsLowStockLoading(m_lowStock->isLoading());
    });
}

// ---- product images -------------------------------------------------------------------------------

void InventoryController::setPickedProductImage(const QString &path)
{
    if (path.isEmpty()) {
        showToast(localText("no_img_sel"));
        return;
    }
    setProductImageFile(path);
    setProductImagePath(QString());
}

void InventoryController::addPickedAdditionalImage(const QString &path, bool isEdit)
{
    if (path.isEmpty()) {
        showToast(localText("no_img_sel"));
        return;
    }
    QStringList list = isEdit ? editAdditionalImageFiles() : additionalImageFiles();
    list.append(path);
    if (isEdit)
        setEditAdditionalImageFiles(list);
    else
        setAdditionalImageFiles(list);
}

QCoro::Task<std::optional<QString>> InventoryController::generateProductImageWithAi(bool additional)
{
    const QString name = productNameController().trimmed();
    QString category;
    for (const ProductCategory &c : categories())
        if (c.id && *c.id == productCategoryId())
            category = c.name.value_or(QString());
    if (category.isEmpty())
        category = categoryNameController().trimmed();
    if (name.isEmpty() || category.isEmpty()) {
        showToast(QStringLiteral("Please enter a name and category to generate the product image"));
        co_return std::nullopt;
    }
    auto *store = Registry::instance().tryFind<StoreController>();
    auto *ai = Registry::instance().tryFind<AiController>();
    if (!store || !ai)
        co_return std::nullopt;
    co_await store->getCategories();
    const QString storeCategory = store->storeCategoryName();
    if (storeCategory.isEmpty()) {
        if (additional)
            showToast(QStringLiteral("Store category not found"));
        co_return std::nullopt;
    }
    if (additional)
        co_return co_await ai->generateProductAdditionalImage(name, category, storeCategory,
                                                               int(additionalImageFiles().size()) - 1);
    co_return co_await ai->generateProductImage(name, category, storeCategory);
}

// ---- restaurant tables ----------------------------------------------------------------------------

void InventoryController::clearTable()
{
    setTableCapacityController(QString());
    setTableChargesController(QString());
    setTableNoController(QString());
    setTableNameController(QString());
    setTableChargesTaxRateController(QString());
    setTableType(QStringLiteral("NORMAL"));
    setTableChargesType(QStringLiteral("FIXED"));
    setTableCategoryId(QVariant());
}

void InventoryController::setEditTableValues(const BulkTables &table)
{
    setTableNoController(table.tableNo ? QString::number(*table.tableNo) : QString());
    setTableCapacityController(table.tableCapacity ? QString::number(*table.tableCapacity) : QString());
    setTableChargesController(decimalText(table.tableCharges));
    setTableChargesTaxRateController(decimalText(table.tableChargesTaxRate));
    setTableNameController(table.tableName.value_or(QString()));
    setTableType(table.tableType.value_or(QString()));
    setTableChargesType(table.tableChargesType.value_or(QString()));
    setTableCategoryId(table.tableCategoryId ? QVariant(*table.tableCategoryId) : QVariant());
}

void InventoryController::setEditTableValuesFrom(const QVariant &table)
{
    try {
        setEditTableValues(BulkTables::fromJson(json::fromQml(table)));
    } catch (const std::exception &e) {
        qWarning().noquote() << "setEditTableValues: " + errorText(e);
    }
}

QCoro::Task<bool> InventoryController::createTable()
{
    setIsOverlayShown(true);
    Json body = Json::object();
    body["storeId"] = json::ss(storeId());
    body["tableNo"] = wholeOrNull(tableNoController());
    body["tableCharges"] = decimalOrNull(tableChargesController());
    body["tableType"] = json::ss(tableType());
    body["tableChargesType"] = json::ss(tableChargesType());
    body["tableChargesTaxRate"] = json::ss(tableChargesTaxRateController());
    body["tableCapacity"] = wholeOrNull(tableCapacityController());
    body["tableName"] = nullIfEmpty(tableNameController());
    body["tableCategoryId"] = variantJson(tableCategoryId());
    bool ok = false;
    try {
        const BaseResponse r = co_await TableRepo().createTable(body);
        ok = r.ok();
        if (ok) {
            std::optional<QString> category;
            if (tableCategoryId().isValid() && !tableCategoryId().isNull())
                category = tableCategoryId().toString();
            co_await getStoreTables(true, std::move(category));
        }
        showToast(r.message.value_or(QString()));
        if (ok)
            clearTable();
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ createTable: " + errorText(e);
    }
    setIsOverlayShown(false);
    co_return ok;
}

QCoro::Task<bool> InventoryController::createTableByCount()
{
    setIsOverlayShown(true);
    bool ok = false;
    try {
        const BulkTableResponse r =
            co_await TableRepo().createTableByCount(tableCountController().trimmed().toInt(), variantJson(tableCategoryId()));
        ok = r.status;
        if (ok) {
            std::optional<QString> category;
            if (tableCategoryId().isValid() && !tableCategoryId().isNull())
                category = tableCategoryId().toString();
            co_await getStoreTables(true, std::move(category));
            qInfo().noquote() << "Tables created: " + QString::number(r.data.size());
        }
        showToast(r.message);
        if (ok)
            clearTable();
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ createTableByCount: " + errorText(e);
    }
    setIsOverlayShown(false);
    co_return ok;
}

QCoro::Task<bool> InventoryController::addTempTable()
{
    setIsOverlayShown(true);
    Json body = Json::object();
    body["storeId"] = json::ss(storeId());
    body["numberOfTables"] = 1;
    bool ok = false;
    try {
        const BaseResponse r = co_await TableRepo().createTempTable(body);
        ok = r.ok();
        if (ok)
            co_await reloadAllTables();
        showToast(r.message.value_or(QString()));
        if (ok)
            clearTable();
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ addTempTable: " + errorText(e);
    }
    setIsOverlayShown(false);
    co_return ok;
}

QCoro::Task<bool> InventoryController::editTable(BulkTables table)
{
    setIsOverlayShown(true);
    Json body = Json::object();
    body["storeId"] = json::ss(storeId());
    body["tableCharges"] = tableChargesController().trimmed().toDouble();
    body["tableName"] = json::ss(tableNameController());
    body["tableType"] = json::ss(tableType());
    body["tableChargesType"] = json::ss(tableChargesType());
    body["tableCapacity"] = tableCapacityController().trimmed().toLongLong();
    // Only a switch the user turned changes the status: a reserved table or one with a waiting online
    // order keeps the status the server gave it.
    if (tableAvailable() != (table.status() == QLatin1String("available")))
        body["tableStatus"] = tableAvailable() ? "available" : "unavailable";
    body["tableChargesTaxRate"] = json::ss(tableChargesTaxRateController());
    body["tableCategoryId"] = variantJson(tableCategoryId());
    bool ok = false;
    try {
        const BaseResponse r = co_await TableRepo().editTable(table, body);
        ok = r.ok();
        if (ok) {
            showToast(r.message.value_or(QString()));
            clearTable();
        } else {
            qWarning().noquote() << "editTable refused: " + r.message.value_or(QString());
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ editTable: " + errorText(e);
    }
    co_await reloadAllTables();
    setIsOverlayShown(false);
    co_return ok;
}

QCoro::Task<bool> InventoryController::markTableAvailable(BulkTables table)
{
    setIsOverlayShown(true);
    Json body = Json::object();
    body["storeId"] = json::ss(storeId());
    body["tableStatus"] = "available";
    for (const char *key : {"reservedOn", "lastOrderId", "assignedStaffId", "assignedStaffName"})
        body[key] = nullptr;
    bool ok = false;
    try {
        const BaseResponse r = co_await TableRepo().editTable(table, body);
        ok = r.ok();
        if (ok)
            showToast(r.message.value_or(QString()));
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ markTableAvailable: " + errorText(e);
    }
    co_await reloadAllTables();
    setIsOverlayShown(false);
    co_return ok;
}

QCoro::Task<bool> InventoryController::deleteTable(BulkTables table, bool isBack)
{
    setIsOverlayShown(true);
    bool ok = false;
    try {
        const BaseResponse r = co_await TableRepo().deleteTable(table);
        if (isBack)
            setIsOverlayShown(false);
        ok = r.ok();
        if (ok)
            showToast(r.message.value_or(QStringLiteral("Table deleted successfully")));
        else
            qWarning().noquote() << "deleteTable refused: " + r.message.value_or(QString());
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ deleteTable: " + errorText(e);
    }
    // Named first: GCC 12 mishandles temporaries built inside a co_await's arguments.
    std::optional<QString> category = table.tableCategoryId;
    co_await getStoreTables(true, std::move(category));
    setIsOverlayShown(false);
    co_return ok;
}

QCoro::Task<bool> InventoryController::assignTable(BulkTables table)
{
    setIsOverlayShown(true);
    Json body = Json::object();
    body["storeId"] = json::ss(storeId());
    body["staffId"] = selectedStaffId();
    bool ok = false;
    try {
        const BaseResponse r = co_await TableRepo().assignTable(table, body);
        ok = r.ok();
        if (ok) {
            co_await reloadAllTables();
            showToast(r.message.value_or(QString()));
            clearTable();
        } else {
            showToast(r.message.value_or(QString()));
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ assignTable: " + errorText(e);
    }
    setIsOverlayShown(false);
    co_return ok;
}

QCoro::Task<bool> InventoryController::mergeSelectedTables()
{
    if (!canSubmitMergeSelection()) {
        showToast(QStringLiteral("Select at least two tables to merge"));
        co_return false;
    }
    const QString store = SessionManager().getSelectedStoreId().value_or(QString());
    if (store.isEmpty()) {
        showToast(QStringLiteral("Store ID not found"));
        co_return false;
    }
    setIsOverlayShown(true);
    Json ids = Json::array();
    for (const QVariant &v : mergeSelectedTableIds())
        ids.push_back(v.toLongLong());
    try {
        const BaseResponse r = co_await TableRepo().mergeTables(Json(mainMergeTableId().toLongLong()), store, ids);
        setIsOverlayShown(false);
        if (!r.ok()) {
            showToast(r.message.value_or(QStringLiteral("Unable to merge tables")));
            co_return false;
        }
        showToast(r.message.value_or(QStringLiteral("Tables merged successfully")));
        cancelMergeSelection();
        co_await reloadAllTables();
        co_return true;
    } catch (const std::exception &e) {
        setIsOverlayShown(false);
        showToast(QStringLiteral("Error merging tables: ") + errorText(e));
        co_return false;
    }
}

QCoro::Task<bool> InventoryController::unmergeTableGroup(BulkTables table)
{
    if (!table.mergeGroup) {
        showToast(QStringLiteral("No merge group found"));
        co_return false;
    }
    const QString store = SessionManager().getSelectedStoreId().value_or(QString());
    if (store.isEmpty()) {
        showToast(QStringLiteral("Store ID not found"));
        co_return false;
    }
    const Json group = table.mergeGroup->id ? Json(json::ss(*table.mergeGroup->id)) : Json(nullptr);
    const std::optional<qint64> mainId = table.mergeGroup->mainTableId ? table.mergeGroup->mainTableId : table.id;
    Json main = mainId ? Json(*mainId) : Json(nullptr);
    setIsOverlayShown(true);
    try {
        const BaseResponse r = co_await TableRepo().unmergeTables(group, main, store);
        setIsOverlayShown(false);
        if (!r.ok()) {
            showToast(r.message.value_or(QStringLiteral("Unable to unmerge")));
            co_return false;
        }
        showToast(r.message.value_or(QStringLiteral("Tables unmerged successfully")));
        co_await reloadAllTables();
        co_return true;
    } catch (const std::exception &e) {
        setIsOverlayShown(false);
        showToast(QStringLiteral("Error unmerging tables: ") + errorText(e));
        co_return false;
    }
}
