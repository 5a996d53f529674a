#include "billingscreen/CartScreenModel.h"

#include "addons/AddOnPicker.h"
#include "billingscreen/BillingRules.h"
#include "billingscreen/LooseItemDialogs.h"
#include "cart/CartController.h"
#include "cart/CartStockState.h"
#include "catalog/PriceTaxUtils.h"
#include "catalog/UnitHelper.h"
#include "core/Navigator.h"
#include "core/QmlJson.h"
#include "core/Registry.h"
#include "core/StartupTrace.h"
#include "db/AppDatabase.h"
#include "db/CatalogueChanges.h"
#include "db/DatabaseService.h"
#include "db/daos/PendingSyncOperationsDao.h"
#include "db/daos/PriceCategoryPricesDao.h"
#include "i18n/LocalString.h"
#include "inventory/InventoryController.h"
#include "invoices/InvoiceController.h"
#include "orders/OrderController.h"
#include "printing/PrinterManagerController.h"
#include "stock/BatchSelectionOrchestrator.h"
#include "sync/SyncSupport.h"
#include "ui/Utils.h"

#include <QDebug>
#include <QFileInfo>
#include <QFuture>
#include <QPromise>
#include <QThread>
#include <QCoroFuture>
#include <QJSValue>
#include <QLocale>
#include <QRegularExpression>

namespace {
const QStringList kMasterCustomerTypes{
    QStringLiteral("PICKUP"),       QStringLiteral("DINE_IN"),        QStringLiteral("DELIVERY"),
    QStringLiteral("ZOMATO"),       QStringLiteral("SWIGGY"),         QStringLiteral("ZOMATO_DINE_IN"),
    QStringLiteral("SWIGGY_DINE_IN"), QStringLiteral("APPOINTMENT"),  QStringLiteral("RETAIL"),
    QStringLiteral("WHOLESALE"),    QStringLiteral("IN_STORE"),       QStringLiteral("HOME_VISIT"),
    QStringLiteral("CONSULTATION"), QStringLiteral("OTHERS")};

bool isTrue(const std::optional<bool> &b) { return b.value_or(false); }

QString unitDetailName(const Product &p)
{
    return p.unitModel && p.unitModel->unit_name ? *p.unitModel->unit_name : QString();
}
QString unitDetailName(const Variants &v)
{
    return v.unitModel && v.unitModel->unit_name ? *v.unitModel->unit_name : QString();
}

void detach(QCoro::Task<> task, const char *label) { kvsync::startDetached(std::move(task), QLatin1String(label)); }
// Started without waiting; a failure on the way is said with its text after `prefixKey`'s text.
void detachSaying(QCoro::Task<> task, const char *label, const char *prefixKey)
{
    kvsync::startDetached([](QCoro::Task<> t, QString prefix) -> QCoro::Task<> {
        try {
            co_await std::move(t);
        } catch (const std::exception &e) {
            qWarning().noquote() << prefix + QString::fromUtf8(e.what());
            Utils::showToast(LocalString::instance().text(prefix) + QString::fromUtf8(e.what()));
        }
    }(std::move(task), QString::fromLatin1(prefixKey)), QLatin1String(label));
}

template <class T> void detachValue(QCoro::Task<T> task, const char *label)
{
    kvsync::startDetached([](QCoro::Task<T> t) -> QCoro::Task<> { co_await std::move(t); }(std::move(task)),
                          QLatin1String(label));
}

QList<AddOn> addOnsFrom(const QVariantList &list)
{
    QList<AddOn> out;
    for (const QVariant &v : list) {
        try {
            out << AddOn::fromJson(json::fromQml(v));
        } catch (const std::exception &e) {
            qWarning().noquote() << "⚠️ Skipping an unreadable add-on: " + QString::fromUtf8(e.what());
        }
    }
    return out;
}
} // namespace

ProductSearchIndex &CartScreenModel::index()
{
    static ProductSearchIndex shared;
    return shared;
}

namespace {
// Re-reads the changed products from the store database: live ones are (re)indexed, deleted or gone ones
// leave the index.
// A build of the index running on its worker: the store it is for, and the products changed meanwhile
// (written into the built index once it is in place).
struct PendingBuild
{
    QString store;
    QList<qint64> changed;
};
std::optional<PendingBuild> &pendingBuild()
{
    static std::optional<PendingBuild> p;
    return p;
}

QCoro::Task<> refreshIndexed(QList<qint64> ids)
{
    if (!DatabaseService::isDatabaseInitialized())
        co_return;
    const QString store = DatabaseService::storeId();
    if (auto &building = pendingBuild(); building && building->store == store)
        building->changed += ids;
    ProductSearchIndex &index = CartScreenModel::index();
    if (index.storeId != store)
        co_return; // built for another store, or not yet: the next build reads the rows
    AppDatabase &db = DatabaseService::database();
    const AppDatabase::Use use(db);
    // The searchable columns of the changed rows only; a row of another store, deleted or gone leaves.
    const std::vector<ProductSearchIndex::Entry> rows = ProductSearchIndex::readStore(db.connection(), store, ids);
    if (db.cancelRequested())
        co_return;
    QSet<qint64> seen;
    for (const ProductSearchIndex::Entry &e : rows) {
        seen.insert(e.productId);
        index.upsert(e);
    }
    for (qint64 id : std::as_const(ids))
        if (!seen.contains(id))
            index.remove(id);
    co_return;
}
} // namespace

void CartScreenModel::followCatalogue(InventoryController *inventory)
{
    static bool following = false;
    if (!inventory || following)
        return;
    following = true;
    // Every write to the local catalogue (create, edit, delete, a pulled page, a live update) and every
    // full replace reaches the index; delivered after the writing transaction.
    CatalogueChanges &changes = CatalogueChanges::instance();
    QObject::connect(&changes, &CatalogueChanges::changed, &changes, [](const QList<qint64> &ids) {
        detach(refreshIndexed(ids), "Search index update");
    }, Qt::QueuedConnection);
    QObject::connect(&changes, &CatalogueChanges::catalogueReplaced, &changes, [] {
        detach(rebuildIndex(nullptr, true), "Search index");
    }, Qt::QueuedConnection);
}

QCoro::Task<> CartScreenModel::rebuildIndex(InventoryController *, bool force)
{
    if (!DatabaseService::isDatabaseInitialized())
        co_return;
    const QString store = DatabaseService::storeId();
    if (!force && index().storeId == store && index().size() > 0)
        co_return;
    AppDatabase &db = DatabaseService::database();
    const AppDatabase::Use use(db);
    // Only the searchable columns, no product records: read and indexed on a worker with its own read
    // connection to the store file; the main thread only puts the result in place.
    auto built = std::make_shared<ProductSearchIndex>();
    bool ok = false;
    const QString path = db.connection().path();
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        pendingBuild() = PendingBuild{store, {}};
        QPromise<bool> promise;
        QFuture<bool> done = promise.future();
        QThread *worker = QThread::create(
            [path, store, built](QPromise<bool> p) {
                p.start();
                bool read = false;
                try {
                    db::Database connection;
                    connection.open(path);
                    built->rebuild(ProductSearchIndex::readStore(connection, store));
                    read = true;
                } catch (const std::exception &e) {
                    qWarning().noquote() << "⚠️ Search index read on its worker failed: " + QString::fromUtf8(e.what());
                }
                p.addResult(read);
                p.finish();
            },
            std::move(promise));
        QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
        worker->start();
        ok = co_await done;
    }
    std::optional<PendingBuild> pending = std::exchange(pendingBuild(), std::nullopt);
    if (db.cancelRequested() || DatabaseService::storeId() != store)
        co_return;
    if (!ok)
        built->rebuild(ProductSearchIndex::readStore(db.connection(), store));
    index() = std::move(*built);
    index().storeId = store;
    // Rows written while the worker read: read again into the index now in place.
    if (pending && !pending->changed.isEmpty())
        detach(refreshIndexed(pending->changed), "Search index update");
    qInfo().noquote() << "🔎 Search index: " + QString::number(index().size()) + " products, " +
                             QString::number(index().memoryBytes() / 1024) + " KB";
}

CartScreenModel::CartScreenModel(QObject *parent) : QObject(parent)
{
    m_serverSearch.setSingleShot(true);
    connect(&m_serverSearch, &QTimer::timeout, this, [this] {
        if (!m_inventory || m_searchText.trimmed().isEmpty())
            return;
        Q_EMIT serverSearchStarted(m_searchText);
        // With local hits shown, the server completes them: its page replaces theirs.
        detach(m_inventory->searchProductByName(m_searchText, m_localHits), "Server product search");
    });
    m_grid.categoryPrice = [](int menu, qint64 productId) -> std::optional<double> {
        try {
            if (!DatabaseService::isDatabaseInitialized())
                return std::nullopt;
            const auto row = PriceCategoryPricesDao(DatabaseService::database()).getProductPriceForCategory(menu, productId);
            if (!row)
                return std::nullopt;
            return row->price;
        } catch (const std::exception &) {
            return std::nullopt;
        }
    };
    connect(&m_scanner, &BarcodeWedge::scanned, this, &CartScreenModel::handleScan);
    // Records held for the search being typed leave with any write to them.
    connect(&CatalogueChanges::instance(), &CatalogueChanges::changed, this, [this](const QList<qint64> &ids) {
        for (qint64 id : ids)
            m_typingRecords.remove(id);
    });
    connect(&CatalogueChanges::instance(), &CatalogueChanges::catalogueReplaced, this, [this] { m_typingRecords.clear(); });
}

CartScreenModel::~CartScreenModel()
{
    *m_alive = false;
    m_scanner.stop();
}

QString CartScreenModel::trText(const QString &key) const { return LocalString::instance().tr(key); }

void CartScreenModel::setAppointment(bool v)
{
    if (m_appointment == v)
        return;
    m_appointment = v;
    m_grid.setAppointmentColours(v);
    Q_EMIT argumentsChanged();
}

void CartScreenModel::setIsOrderMode(bool v)
{
    // Set while the screen is being built, before open(): the cart takes the mode at once, so the
    // checkout panel builds its sections once for it instead of again when open() switches the mode.
    if (!m_cart) {
        CartController::ensureRegistered();
        if (auto *cart = Registry::instance().tryFind<CartController>())
            cart->setIsOrderMode(v);
    }
    if (m_isOrderMode == v)
        return;
    m_isOrderMode = v;
    Q_EMIT argumentsChanged();
    Q_EMIT toolbarChanged();
}

void CartScreenModel::setTable(const QVariant &table)
{
    // A JavaScript object handed through a `var` property arrives wrapped; its plain form is a map.
    const QVariant plain = table.metaType() == QMetaType::fromType<QJSValue>() ? table.value<QJSValue>().toVariant() : table;
    m_tableArg = plain;
    m_table.reset();
    if (plain.isValid() && !plain.isNull()) {
        try {
            m_table = BulkTables::fromJson(json::fromQml(plain));
        } catch (const std::exception &e) {
            qWarning().noquote() << "⚠️ Billing screen table unreadable: " + QString::fromUtf8(e.what());
        }
    }
    Q_EMIT argumentsChanged();
    Q_EMIT toolbarChanged();
}

// ---- toolbar ------------------------------------------------------------------------------------

std::optional<BulkTables> CartScreenModel::resolvedTable() const
{
    if (m_table)
        return m_table;
    if (m_cart && m_cart->isEditMode() && billingrules::hasTableContext(m_cart->selectedTable()))
        return m_cart->selectedTable();
    return std::nullopt;
}

bool CartScreenModel::isEditMode() const { return m_cart && m_cart->isEditMode(); }

QString CartScreenModel::title() const
{
    const bool orderMode = m_cart ? m_cart->isOrderMode() : m_isOrderMode;
    const QString key = billingrules::titleKey(isEditMode(), orderMode, hasResolvedTable());
    return trText(key == QLatin1String("Edit Order") ? QStringLiteral("edit_order") : key);
}

QString CartScreenModel::tableChipText() const
{
    const auto t = resolvedTable();
    return t ? billingrules::tableChipText(*t) : QString();
}

QString CartScreenModel::mergedTablesText() const
{
    const auto t = resolvedTable();
    if (!t)
        return {};
    QPointer<InventoryController> inv = m_inventory;
    return billingrules::mergedTablesText(*t, [inv](qint64 id) -> std::optional<qint64> {
        if (!inv)
            return std::nullopt;
        const auto table = inv->findTableById(id);
        if (!table || !table->raw.contains("tableNo") || !table->raw["tableNo"].is_number())
            return std::nullopt;
        return table->raw["tableNo"].get<qint64>();
    });
}

QVariantMap CartScreenModel::mergedTablesInfo() const
{
    const auto t = resolvedTable();
    if (!t || !t->raw.contains("mergeGroup") || !t->raw["mergeGroup"].is_object())
        return {};
    const Json &g = t->raw["mergeGroup"];
    if (!g.contains("mainTableId") || !g["mainTableId"].is_number())
        return {};
    const qint64 mainId = g["mainTableId"].get<qint64>();
    const auto numberOf = [this](qint64 id) {
        if (m_inventory)
            if (const auto table = m_inventory->findTableById(id))
                if (table->raw.contains("tableNo") && table->raw["tableNo"].is_number())
                    return QString::number(table->raw["tableNo"].get<qint64>());
        return QString::number(id);
    };
    QStringList others;
    if (g.contains("mergedTableIds") && g["mergedTableIds"].is_array())
        for (const Json &id : g["mergedTableIds"])
            if (id.is_number() && id.get<qint64>() != mainId)
                others << numberOf(id.get<qint64>());
    return {{"main", numberOf(mainId)}, {"others", others}};
}

bool CartScreenModel::showCustomerTypes() const
{
    if (!(m_cart ? m_cart->isOrderMode() : m_isOrderMode))
        return false;
    auto *invoice = Registry::instance().tryFind<InvoiceController>();
    return !(invoice && invoice->hideOrderType());
}

bool CartScreenModel::useDineInTypes() const
{
    if (m_table)
        return true;
    if (!isEditMode())
        return false;
    if (m_cart->customerType().toUpper().contains(QLatin1String("DINE")))
        return true;
    return billingrules::hasTableContext(m_cart->selectedTable());
}

namespace {
// A customer type ("DINE_IN") in the language in force: its own key, else "ct_" and the key, else the
// type with blanks.
QString customerTypeLabel(const QString &type)
{
    const QString plain = QString(type).replace(QLatin1Char('_'), QLatin1Char(' '));
    for (const QString &key : {type.toLower(), QStringLiteral("ct_") + type.toLower()}) {
        const QString shown = LocalString::instance().text(key);
        if (shown != key)
            return shown.toUpper();
    }
    return plain;
}
} // namespace

QVariantList CartScreenModel::customerTypeChips() const
{
    QVariantList out;
    if (!m_cart)
        return out;
    const QStringList types = m_cart->customerTypes().isEmpty() ? kMasterCustomerTypes : m_cart->customerTypes();
    for (const QString &t : billingrules::offeredCustomerTypes(types, useDineInTypes()))
        out << QVariantMap{{"type", t}, {"label", customerTypeLabel(t)},
                           {"selected", t == m_cart->customerType()}};
    return out;
}

int CartScreenModel::customerTypePosition() const
{
    const QVariantList chips = customerTypeChips();
    for (int i = 0; i < chips.size(); ++i)
        if (chips[i].toMap().value("selected").toBool())
            return i;
    return -1;
}

void CartScreenModel::selectCustomerType(const QString &type)
{
    if (!m_cart)
        return;
    m_cart->setCustomerType(type);
    Q_EMIT customerTypeScrollRequested(customerTypePosition());
}

QVariantList CartScreenModel::priceChips() const
{
    QVariantList out;
    if (!m_inventory)
        return out;
    const QVariantList cats = m_inventory->priceCategories();
    if (cats.isEmpty())
        return out;
    const int menu = m_inventory->selectedMenu();
    out << QVariantMap{{"id", 0}, {"name", trText(QStringLiteral("main_menu")).toUpper()}, {"selected", menu == 0}};
    for (const QVariant &v : cats) {
        const QVariantMap m = v.toMap();
        if (m.value("status").toString() != QLatin1String("ACTIVE"))
            continue;
        const int id = m.value("id").toInt();
        out << QVariantMap{{"id", id}, {"name", m.value("name").toString().toUpper()}, {"selected", menu == id}};
    }
    return out;
}

QVariantList CartScreenModel::categories() const
{
    QVariantList out;
    if (!m_inventory)
        return out;
    const qint64 selected = m_inventory->selectedCategoryId();
    for (const QVariant &v : m_inventory->categoryFilterList()) {
        const QVariantMap m = v.toMap();
        const QString name = m.value("name").toString().toUpper();
        const QVariant count = m.value("productCount");
        const qint64 id = m.value("id").toLongLong();
        // The "all" entry (id 0) is the listing's own, shown in the language in force.
        const bool allEntry = id == 0;
        if (!allEntry && (!count.isValid() || count.isNull() || count.toDouble() < 1))
            continue;
        const QString shown = allEntry ? trText(QStringLiteral("all")).toUpper() : name;
        out << QVariantMap{{"id", id}, {"name", shown}, {"selected", id == selected}};
    }
    return out;
}

int CartScreenModel::holdCartCount() const { return m_cart ? m_cart->holdCartCount() : 0; }
bool CartScreenModel::isLoading() const { return m_inventory && m_inventory->isLoading(); }
bool CartScreenModel::isLoadingMore() const { return m_inventory && m_inventory->isLoadingMore(); }
int CartScreenModel::columnsFor(double w) const { return billingrules::gridColumns(w); }

// ---- the screen's life --------------------------------------------------------------------------

void CartScreenModel::open()
{
    startuptrace::mark("billing screen made");
    Registry &r = Registry::instance();
    CartController::ensureRegistered();
    m_cart = r.tryFind<CartController>();
    m_inventory = r.tryFind<InventoryController>();
    if (!m_cart || !m_inventory) {
        qWarning().noquote() << "❌ Billing screen: the cart or the catalogue is not registered";
        return;
    }
    m_cart->setIsOrderMode(m_isOrderMode);
    if (m_cart->customerTypes().isEmpty())
        m_cart->setCustomerTypes(kMasterCustomerTypes);

    InventoryController *inv = m_inventory;
    connect(inv, &InventoryController::productListChanged, this, &CartScreenModel::syncGrid);
    connect(inv, &InventoryController::stockMapChanged, this, [this] { m_grid.setStockMap(m_inventory->stockMap()); });
    connect(inv, &InventoryController::selectedMenuChanged, this, [this] {
        const int menu = m_inventory->selectedMenu();
        qInfo().noquote() << "📊 Price category changed to: " + QString::number(menu);
        m_grid.setMenu(menu);
        if (m_cart)
            detach(m_cart->recalculateCartForPriceCategory(), "Cart re-pricing");
        Q_EMIT chipsChanged();
    });
    for (auto sig : {&InventoryController::categoryFilterListChanged, &InventoryController::selectedCategoryIdChanged})
        connect(inv, sig, this, &CartScreenModel::chipsChanged);
    connect(inv, &InventoryController::priceCategoriesChanged, this, &CartScreenModel::chipsChanged);
    connect(inv, &InventoryController::isLoadingChanged, this, &CartScreenModel::listingStateChanged);
    connect(inv, &InventoryController::isLoadingMoreChanged, this, &CartScreenModel::listingStateChanged);
    CartController *cart = m_cart;
    connect(cart, &CartController::cartItemsChanged, this, &CartScreenModel::syncCartKeys);
    for (auto sig : {&CartController::isEditModeChanged, &CartController::isOrderModeChanged,
                     &CartController::customerTypeChanged, &CartController::customerTypesChanged})
        connect(cart, sig, this, &CartScreenModel::toolbarChanged);
    connect(cart, &CartController::selectedTableChanged, this, &CartScreenModel::toolbarChanged);
    connect(cart, &CartController::holdCartCountChanged, this, &CartScreenModel::holdCountChanged);
    // The count read before the cart was known (0) is read again: a cart parked elsewhere shows.
    Q_EMIT holdCountChanged();

    detach(inv->getAllPriceCategory(), "Price categories");
    // The appointment picker refreshes the sales figures a bill made from it changes.
    if (m_appointment)
        if (auto *orders = r.tryFind<OrderController>()) {
            detach(orders->getSalesMonthWise(), "Sales by month");
            detach(orders->getSalesWeekDaysWise(), "Sales by weekday");
            detach(orders->getMonthlyReportData(), "Monthly report");
        }
    if (auto *invoice = r.tryFind<InvoiceController>())
        detach(invoice->getInvoiceSetting(), "Invoice settings");
    detach(inv->getProductCategoryList(false), "Categories");
    // The listing is shared with a billing screen still open under this one (the counter under the
    // appointment picker): this one starts on the whole catalogue, and each screen's field follows the
    // search the listing shows, so no field stands empty over a filtered grid.
    inv->setSearchQuery(QString());
    connect(inv, &InventoryController::searchQueryChanged, this, [this] {
        const QString query = m_inventory->searchQuery();
        if (query == m_searchText)
            return;
        ++m_searchTicket;
        m_serverSearch.stop();
        m_typingRecords.clear();
        m_searchText = query;
        Q_EMIT searchTextChanged();
    });
    detach(inv->getProductList(false, 1), "Product list");

    followCatalogue(inv);
    detach(rebuildIndex(inv), "Search index");
    m_grid.setStockMap(inv->stockMap());
    syncGrid();
    syncCartKeys();
    connect(&LocalString::instance(), &LocalString::languageChanged, this, &CartScreenModel::toolbarChanged);
    connect(&LocalString::instance(), &LocalString::languageChanged, this, &CartScreenModel::chipsChanged);
    Q_EMIT toolbarChanged();
    Q_EMIT chipsChanged();
    m_scanner.start();
    startuptrace::mark("billing screen opened");
    startuptrace::markFrame("billing screen drawn");
}

void CartScreenModel::afterFirstFrame()
{
    if (!m_inventory || !m_cart)
        return;
    m_inventory->setSelectedCategoryId(0);
    m_inventory->setSelectedMenu(0);
    detach(m_inventory->getProductCategoryList(false), "Categories");
    // An order being edited keeps its own rounding.
    if (!m_cart->isEditMode())
        m_cart->setIsRoundOffEnabled(false);
    Q_EMIT customerTypeScrollRequested(customerTypePosition());
    m_searchText.clear();
    m_typingRecords.clear();
    Q_EMIT searchTextChanged();
    m_inventory->setSearchQuery(QString());
    m_cart->getHoldCartCount();
}

void CartScreenModel::closeReset()
{
    m_serverSearch.stop();
    m_searchText.clear();
    m_typingRecords.clear();
    Q_EMIT searchTextChanged();
    if (m_inventory)
        m_inventory->setSearchQuery(QString());
    if (!m_cart)
        return;
    m_cart->setAssignedStaffId(0);
    m_cart->setAssignedStaffName(QString());
    m_cart->setStaffNameController(QString());
    m_cart->setIsOrderButtonEnabled(true);
    m_cart->setDiscount(0.0);
    m_cart->setDiscountValue(0.0);
}

void CartScreenModel::refreshAfterEditor()
{
    if (!m_inventory)
        return;
    m_inventory->clearProductList();
    detach(m_inventory->getProductCategoryList(false), "Categories");
    detach(m_inventory->getProductList(true), "Product list");
}

void CartScreenModel::fetchPrinters()
{
    if (auto *printers = Registry::instance().tryFind<PrinterManagerController>())
        detach(printers->loadSavedPrinters(true), "Saved printers");
}

void CartScreenModel::syncGrid()
{
    if (!m_inventory)
        return;
    m_grid.setProducts(m_inventory->products());
    if (!m_inventory->products().isEmpty())
        startuptrace::markFrame("billing grid drawn");
}

void CartScreenModel::syncCartKeys()
{
    if (!m_cart)
        return;
    QStringList keys = m_cart->productLines().keys();
    keys += m_cart->variantLines().keys();
    m_grid.setCartKeys(keys);
}

// ---- bars and search ----------------------------------------------------------------------------

void CartScreenModel::selectCategory(const QVariant &id)
{
    if (!m_inventory)
        return;
    m_inventory->setSelectedCategoryId(id.isValid() ? id.toLongLong() : 0);
    m_serverSearch.stop();
    m_searchText.clear();
    m_typingRecords.clear();
    Q_EMIT searchTextChanged();
    m_inventory->setSearchQuery(QString());
    m_inventory->clearProductList();
    detach(m_inventory->getProductList(), "Product list");
}

void CartScreenModel::selectPriceCategory(int id)
{
    if (!m_inventory)
        return;
    if (id == 0) {
        if (m_inventory->selectedMenu() == 0)
            return;
        m_inventory->setSelectedMenu(0);
        QPointer<CartScreenModel> self(this);
        detach([](QPointer<CartScreenModel> self) -> QCoro::Task<> {
            co_await self->m_inventory->getProductCategoryList(false);
            if (!self || !self->m_inventory)
                co_return;
            const qint64 current = self->m_inventory->selectedCategoryId();
            qint64 keep = 0;
            for (const QVariant &v : self->m_inventory->categoryFilterList())
                if (v.toMap().value("id").toLongLong() == current)
                    keep = current;
            self->m_inventory->setSelectedCategoryId(keep);
            co_await self->m_inventory->getProductList(false, 1);
        }(self), "Main menu");
        Q_EMIT chipsChanged();
        return;
    }
    if (id != m_inventory->selectedMenu()) {
        m_inventory->setSelectedMenu(id);
        detach(m_inventory->getProductCategoryList(false), "Categories");
        detach(m_inventory->getProductList(false, 1), "Product list");
    }
    Q_EMIT chipsChanged();
}

bool CartScreenModel::menuSwitchNeedsQuestion(int id) const
{
    return m_cart && m_inventory && id != m_inventory->selectedMenu() && !m_cart->cartProductItem().isEmpty();
}

void CartScreenModel::switchMenuClearingCart(int id)
{
    if (!m_cart || !m_inventory || id == m_inventory->selectedMenu())
        return;
    m_cart->clearCartItems();
    selectPriceCategory(id);
}

void CartScreenModel::setSearch(const QString &text)
{
    if (!m_inventory)
        return;
    m_searchText = text;
    Q_EMIT searchTextChanged();
    m_inventory->setSearchQuery(text);
    m_inventory->setCurrentPage(1);
    const quint64 ticket = ++m_searchTicket;
    if (text.trimmed().isEmpty()) {
        m_serverSearch.stop();
        m_typingRecords.clear();
        // The field emptied again as a scan ends: the scan's product replaces the listing next, so the
        // listing is read only when the scan finds none (runScan).
        if (text.isEmpty() && m_scanner.restoring()) {
            m_listingDeferred = true;
            return;
        }
        reloadListing();
        return;
    }
    const QList<qint64> ids = index().search(text, InventoryController::kPageSize, searchScope());
    if (!ids.isEmpty()) {
        m_localHits = true;
        m_serverSearch.stop();
        detach(runLocalSearch(ids, ticket), "Local search");
        // The local catalogue holds only the pages seen so far until a full pull completes: the server
        // may know more products that match.
        if (!localCatalogueComplete())
            m_serverSearch.start(serverSearchDelayMs);
        return;
    }
    // Nothing here: the listing of the last query goes (it does not match this one) and the server is
    // asked once the typing pauses.
    m_localHits = false;
    m_inventory->setProducts({});
    m_serverSearch.start(serverSearchDelayMs);
}

void CartScreenModel::reloadListing()
{
    if (!m_inventory)
        return;
    m_inventory->clearProductList();
    detach(m_inventory->getProductList(false, 1), "Product list");
}

ProductSearchIndex::Scope CartScreenModel::searchScope()
{
    ProductSearchIndex::Scope scope;
    if (!m_inventory)
        return scope;
    scope.categoryId = m_inventory->selectedCategoryId();
    const int menu = m_inventory->selectedMenu();
    if (menu != 0) {
        m_menuProducts.clear();
        try {
            if (DatabaseService::isDatabaseInitialized())
                for (qint64 id : PriceCategoryPricesDao(DatabaseService::database()).getProductServerIdsForCategory(menu))
                    m_menuProducts.insert(id);
        } catch (const std::exception &e) {
            qWarning().noquote() << "⚠️ Price category products unreadable: " + QString::fromUtf8(e.what());
        }
        scope.menu = &m_menuProducts;
    }
    return scope;
}

bool CartScreenModel::localCatalogueComplete()
{
    if (m_catalogueComplete || !DatabaseService::isDatabaseInitialized())
        return m_catalogueComplete;
    try {
        m_catalogueComplete = SyncMetadataDao(DatabaseService::database()).hasCompletedFullPull();
    } catch (const std::exception &) {
    }
    return m_catalogueComplete;
}

QCoro::Task<> CartScreenModel::runLocalSearch(QList<qint64> ids, quint64 ticket)
{
    QPointer<CartScreenModel> self(this);
    QList<Product> found;
    QList<qint64> missing;
    for (qint64 id : ids) {
        if (const auto typed = m_typingRecords.constFind(id); typed != m_typingRecords.constEnd()) {
            found << *typed;
            continue;
        }
        auto it = m_inventory->allProductMap().constFind(QString::number(id));
        if (it != m_inventory->allProductMap().constEnd())
            found << *it;
        else
            missing << id;
    }
    if (!missing.isEmpty()) {
        QList<Product> more = co_await m_inventory->getProductListById(missing);
        if (!self || ticket != m_searchTicket || !m_inventory)
            co_return;
        // The next keystrokes of this search mostly find the same products.
        for (const Product &p : std::as_const(more))
            if (p.id)
                m_typingRecords.insert(*p.id, p);
        found += more;
    }
    QHash<qint64, int> order;
    for (int i = 0; i < ids.size(); ++i)
        order.insert(ids[i], i);
    std::stable_sort(found.begin(), found.end(), [&](const Product &a, const Product &b) {
        return order.value(a.id.value_or(0)) < order.value(b.id.value_or(0));
    });
    if (found.isEmpty()) {
        m_localHits = false;
        m_inventory->setProducts({});
        m_serverSearch.start(serverSearchDelayMs);
        co_return;
    }
    m_inventory->setProducts(found);
}

void CartScreenModel::clearSearch()
{
    if (!m_inventory)
        return;
    m_serverSearch.stop();
    ++m_searchTicket;
    m_searchText.clear();
    m_typingRecords.clear();
    Q_EMIT searchTextChanged();
    m_inventory->setSearchQuery(QString());
    m_inventory->clearProductList();
    m_inventory->setCurrentPage(1);
    detach(m_inventory->getProductList(false, 1), "Product list");
}

void CartScreenModel::onScrolled(double position, double maxExtent)
{
    if (!m_inventory || !(maxExtent > 0) || position < maxExtent - 200)
        return;
    if (m_inventory->isLoadingMore() || m_inventory->currentPage() >= m_inventory->totalPages())
        return;
    if (!m_inventory->searchQuery().isEmpty()) {
        if (!m_localHits)
            m_inventory->loadNextPageProductSearch();
    } else {
        m_inventory->loadNextPageProduct();
    }
}

// ---- adding -------------------------------------------------------------------------------------

std::optional<Product> CartScreenModel::productAt(int row) const
{
    if (!m_inventory || row < 0 || row >= m_inventory->products().size())
        return std::nullopt;
    return m_inventory->products().at(row);
}

QString CartScreenModel::productName(int row) const
{
    const auto p = productAt(row);
    return p ? billingrules::titleCase(p->name.value_or(QString())) : QString();
}

std::optional<Variants> CartScreenModel::variantOf(const Product &p, const QVariant &variantId) const
{
    for (const Variants &v : p.variantsValue())
        if (v.id && *v.id == variantId.toLongLong())
            return v;
    return std::nullopt;
}

void CartScreenModel::playTap()
{
    if (InventoryController::hooks().playSound.isSet())
        InventoryController::hooks().playSound(QStringLiteral("sound/tap.mp3"), 100);
}

QCoro::Task<> CartScreenModel::addWithChoices(Product product, std::optional<Variants> variant, QList<AddOn> addons)
{
    QPointer<CartController> cart = m_cart;
    if (!cart)
        co_return;
    CartController::AddOptions options;
    if (!addons.isEmpty()) {
        if (variant)
            options.selectedVariantAddons = addons;
        else
            options.selectedProductAddons = addons;
    }
    qint64 qty = 1;
    if (billingrules::needsBatchOrSerial(product)) {
        double price = 0;
        if (variant)
            price = variant->price ? *variant->price : variant->mrp ? *variant->mrp : billingrules::basePrice(product);
        else
            price = billingrules::basePrice(product);
        const bool batchSel = isTrue(product.batchTrackingEnabled) && isTrue(product.allowBatchSelection);
        const auto line = co_await BatchSelectionOrchestrator::instance().handleProductAddToCart(
            product.id.value_or(0), product.name.value_or(QString()), 1, price, batchSel,
            isTrue(product.requiresSerialNumber), variant ? variant->id : std::nullopt);
        if (!line || !cart)
            co_return;
        qty = line->quantity;
        options.batchId = line->batchId;
        options.batchNumber = line->batchNumber;
        options.expiryDate = line->expiryDate;
        options.manufacturingDate = line->manufacturingDate;
        options.serialNumbers = line->serialNumbers;
    }
    co_await cart->addItem(std::move(product), std::move(variant), qty, options);
}

QCoro::Task<> CartScreenModel::openLooseEditor(Product product, std::optional<Variants> variant)
{
    QPointer<CartScreenModel> self(this);
    QPointer<InventoryController> inv = m_inventory;
    if (!inv)
        co_return;
    // The stored record decides between the weight dialog and the unit dialog.
    std::optional<QString> unit;
    const auto stored = co_await inv->getProductFromDb(product.id.value_or(0));
    if (!self)
        co_return;
    if (!stored) {
        unit = variant ? unitDetailName(*variant) : unitDetailName(product);
    } else if (!variant) {
        unit = unitDetailName(*stored).isEmpty() ? unitDetailName(product) : unitDetailName(*stored);
    } else {
        for (const Variants &v : stored->variantsValue())
            if (v.id == variant->id && !unitDetailName(v).isEmpty())
                unit = unitDetailName(v);
        if (!unit)
            unit = unitDetailName(*variant);
    }
    if (UnitHelper::isKgOrGm(unit)) {
        auto *dialog = co_await WeightDialogModel::openForNew(product, variant, this);
        if (self && dialog)
            Q_EMIT weightDialogRequested(dialog);
    } else {
        auto *dialog = co_await UnitDialogModel::openForNew(product, variant, this);
        if (self && dialog)
            Q_EMIT unitDialogRequested(dialog);
    }
}

void CartScreenModel::openAddOnPicker(const Product &product, const std::optional<Variants> &variant)
{
    if (!m_inventory)
        return;
    m_inventory->setSelectedAddOns({});
    m_inventory->setSelectedAddOnIds({});
    auto *picker = new AddOnPicker(this);
    picker->setIsAdd(false);
    picker->setIsCart(true);
    picker->product = product;
    picker->variant = variant;
    picker->productAddons = variant ? variant->addons : product.addons;
    QPointer<CartController> cart = m_cart;
    // What the cart's lines and the table's KOTs already use of each add-on.
    picker->cartState = [cart] { return cart ? stockCheckCartOf(*cart) : StockCheckCart{}; };
    QPointer<InventoryController> inv = m_inventory;
    picker->productList = [inv] { return inv ? inv->products() : QList<Product>{}; };
    m_addOnProduct = product;
    m_addOnVariant = variant;
    Q_EMIT addOnPickerRequested(picker);
}

void CartScreenModel::addOnsAccepted()
{
    if (!m_addOnProduct || !m_inventory)
        return;
    const QList<AddOn> chosen = addOnsFrom(m_inventory->selectedAddOns());
    detach(addWithChoices(*m_addOnProduct, m_addOnVariant, chosen), "Add with add-ons");
    m_addOnProduct.reset();
    m_addOnVariant.reset();
}

void CartScreenModel::tapProduct(int row)
{
    auto product = productAt(row);
    if (!product || !m_cart)
        return;
    Product p = *product;
    if (billingrules::serialBlocked(p)) {
        Utils::showToast(QStringLiteral("Batch tracking not available"));
        return;
    }
    if (p.id && (!p.addons || p.addons->isEmpty())) {
        auto cached = m_inventory->allProductMap().constFind(QString::number(*p.id));
        if (cached != m_inventory->allProductMap().constEnd() && cached->addons && !cached->addons->isEmpty())
            p = *cached;
    }
    playTap();
    m_inventory->setSelectedAddOns({});
    m_inventory->setSelectedAddOnIds({});
    qDebug().noquote() << "CartFlow: tap on " + p.name.value_or(QString());
    const bool loose = UnitHelper::isEditableUnit(unitDetailName(p));
    if (!p.variantsValue().isEmpty()) {
        if (p.isInStock())
            Q_EMIT variantDialogRequested(row);
        else
            Utils::showToast(QStringLiteral("Out of stock"));
        return;
    }
    if (p.addons && !p.addons->isEmpty()) {
        if (!p.isAvailable())
            Utils::showToast(m_appointment ? QStringLiteral("Out of stock") : QStringLiteral("Stock Not Available"));
        else if (loose)
            detachSaying(openLooseEditor(p, std::nullopt), "Loose item", "err_prefix");
        else
            openAddOnPicker(p, std::nullopt);
        return;
    }
    if (m_cart->cartViewMode() == 1) {
        detach(addWithChoices(p, std::nullopt, {}), "Add item");
        return;
    }
    if (!p.isAvailable()) {
        Utils::showToast(QStringLiteral("Out of stock"));
        return;
    }
    if (loose || UnitHelper::isEditableUnit(p.unitNameValue()))
        detach(openLooseEditor(p, std::nullopt), "Loose item");
    else
        detach(addWithChoices(p, std::nullopt, {}), "Add item");
}

void CartScreenModel::longPressProduct(int row)
{
    const auto p = productAt(row);
    if (!p)
        return;
    if (billingrules::serialBlocked(*p)) {
        Utils::showToast(QStringLiteral("Batch tracking not available"));
        return;
    }
    pencilProduct(row);
}

void CartScreenModel::pencilProduct(int row)
{
    const auto p = productAt(row);
    if (!p)
        return;
    if (p->haveVariantValue()) {
        Q_EMIT variantDialogRequested(row);
        return;
    }
    if (!p->isAvailable()) {
        Utils::showToast(QStringLiteral("Out of stock"));
        return;
    }
    if (UnitHelper::isEditableUnit(unitDetailName(*p))) {
        detach(openLooseEditor(*p, std::nullopt), "Loose item");
        return;
    }
    QPointer<CartScreenModel> self(this);
    detach([](QPointer<CartScreenModel> self, Product product) -> QCoro::Task<> {
        auto *dialog = co_await UnitDialogModel::openForNew(product, std::nullopt, self.data());
        if (self && dialog)
            Q_EMIT self->unitDialogRequested(dialog);
    }(self, *p), "Unit dialog");
}

void CartScreenModel::decreaseProduct(int row)
{
    const auto p = productAt(row);
    if (!p || !m_cart || !p->id)
        return;
    for (const Cart &line : m_cart->cartItems())
        if (line.product.id == p->id && !line.variant) {
            detach(m_cart->removeItem(*p, std::nullopt, line), "Remove one");
            return;
        }
    Utils::showToast(trText(QStringLiteral("neg_qua_no")));
}

void CartScreenModel::toggleFavorite(int row)
{
    auto p = productAt(row);
    if (!p || !m_inventory)
        return;
    if (!Utils::checkForPermission(QStringLiteral("product"), QStringLiteral("edit"))) {
        Navigator::instance().toNamed(Navigator::kPermissionDenied);
        return;
    }
    QList<Product> list = m_inventory->products();
    const bool value = !p->isFavorite.value_or(false);
    list[row].isFavorite = value;
    Product changed = list[row];
    m_inventory->setProducts(list);
    detachValue(m_inventory->changeFavorite(value, changed), "Favourite");
}

QVariantList CartScreenModel::variantRows(int row) const
{
    QVariantList out;
    const auto p = productAt(row);
    if (!p || !m_cart)
        return out;
    const QList<Variants> list = p->variantsValue();
    const auto lines = m_cart->cartVariantItem();
    for (int i = int(list.size()) - 1; i >= 0; --i) {
        const Variants &v = list[i];
        const QString prefix = QString::number(p->id.value_or(0)) + QLatin1Char('_') +
                               QString::number(v.id.value_or(0)) + QLatin1Char('_');
        qint64 qty = 0;
        int lineCount = 0;
        for (const auto &[key, q] : lines)
            if (key.startsWith(prefix)) {
                qty += q;
                ++lineCount;
            }
        const double base = v.price ? *v.price : v.mrp ? *v.mrp : 0.0;
        const double shown = PriceTaxUtils::displayPriceFromBase(p->isIncludeTaxValue(), p->taxRate.value_or(0.0), base);
        QString stock, stockColor;
        if (p->isVariantLowOnStockMap(v)) {
            stock = trText(QStringLiteral("out_of_stock"));
            stockColor = QStringLiteral("#E53935");
        } else if (v.wantToManageStockValue()) {
            stock = QString::number(v.currentStockCountValue(), 'f', 3) + QStringLiteral(" in stock");
            stockColor = QStringLiteral("#FB8C00");
        } else {
            stock = QStringLiteral("In Stock");
            stockColor = billingrules::kGreen;
        }
        const bool loose = UnitHelper::isEditableUnit(unitDetailName(v)) || (v.addons && !v.addons->isEmpty());
        out << QVariantMap{{"id", v.id ? QVariant(*v.id) : QVariant()},
                           {"name", v.name ? billingrules::titleCase(*v.name) : QStringLiteral("Variant")},
                           {"priceText", billingrules::formatCurrency(shown)},
                           {"stock", stock},
                           {"stockColor", stockColor},
                           {"loose", loose},
                           {"quantity", qty},
                           {"lines", lineCount}};
    }
    return out;
}

QVariantList CartScreenModel::variantLineEntries(int row, const QVariant &variantId) const
{
    QVariantList out;
    const auto p = productAt(row);
    if (!p || !m_cart)
        return out;
    QList<const Cart *> lines;
    for (const Cart &l : m_cart->cartItems())
        if (l.product.id == p->id && l.variant && l.variant->id && *l.variant->id == variantId.toLongLong())
            lines << &l;
    std::stable_sort(lines.begin(), lines.end(), [](const Cart *a, const Cart *b) {
        const QString ua = a->unitName.value_or(QString()), ub = b->unitName.value_or(QString());
        return ua != ub ? ua < ub : a->unitValue < b->unitValue;
    });
    for (const Cart *l : lines) {
        const QString unit = l->unitName.value_or(QString());
        const bool custom = l->unitValue != 1.0;
        QVariantList addons;
        for (const AddOn &a : l->variantAddons.value_or(QList<AddOn>{})) {
            QString text = a.name.value_or(QStringLiteral("Unknown"));
            if (a.selectedQuantity >= 1)
                text += QStringLiteral(" X ") + QString::number(a.selectedQuantity);
            if (a.variantPrice || a.price)
                text += QStringLiteral("  ₹") + a.getDisplayPrice(a.variantPrice ? *a.variantPrice : *a.price, &a,
                                                                  l->variant ? &*l->variant : nullptr);
            addons << text;
        }
        out << QVariantMap{{"key", l->lineKey},
                           {"title", custom ? cartmath::numText(l->unitValue) + QLatin1Char(' ') + unit
                                            : QStringLiteral("Standard (1 ") + unit + QLatin1Char(')')},
                           {"quantity", l->quantity},
                           {"addons", addons}};
    }
    return out;
}

void CartScreenModel::removeLine(const QString &key)
{
    if (m_cart)
        detach(m_cart->removeItemByKey(key), "Remove line");
}

void CartScreenModel::handleAddItem(const Product &product, const Variants &variant)
{
    playTap();
    qDebug().noquote() << "CartFlow: variant " + variant.name.value_or(QString());
    if (UnitHelper::isEditableUnit(unitDetailName(variant))) {
        detachSaying(openLooseEditor(product, variant), "Loose item", "err_adding_item");
        return;
    }
    if (variant.addons && !variant.addons->isEmpty()) {
        openAddOnPicker(product, variant);
        return;
    }
    detachSaying(addWithChoices(product, variant, {}), "Add variant", "err_adding_item");
}

// A variant row's pencil: a loose variant goes to its measure editor, any other to the unit dialog for a new
// line; a variant that keeps stock and has none left is refused.
void CartScreenModel::pencilVariant(int row, const QVariant &variantId)
{
    const auto p = productAt(row);
    if (!p || !m_cart)
        return;
    const auto v = variantOf(*p, variantId);
    if (!v)
        return;
    if (v->wantToManageStockValue() && !(v->currentStockCount.value_or(0) > 0)) {
        Utils::showToast(trText(QStringLiteral("out_of_stock")));
        return;
    }
    if (UnitHelper::isEditableUnit(unitDetailName(*v))) {
        addVariant(row, variantId);
        return;
    }
    QPointer<CartScreenModel> self(this);
    detach([](QPointer<CartScreenModel> self, Product product, Variants variant) -> QCoro::Task<> {
        try {
            auto *dialog = co_await UnitDialogModel::openForNew(product, variant, self.data());
            if (self && dialog)
                Q_EMIT self->unitDialogRequested(dialog);
        } catch (const std::exception &e) {
            qWarning().noquote() << "⚠️ Variant unit dialog: " + QString::fromUtf8(e.what());
        }
    }(self, *p, *v), "Variant unit dialog");
}

void CartScreenModel::addVariant(int row, const QVariant &variantId)
{
    const auto p = productAt(row);
    if (!p || !m_cart)
        return;
    const auto v = variantOf(*p, variantId);
    if (!v)
        return;
    playTap();
    if (m_cart->cartViewMode() == 1 || !p->isVariantLowOnStockMap(*v))
        handleAddItem(*p, *v);
    else
        Utils::showToast(trText(QStringLiteral("out_of_stock")));
}

void CartScreenModel::removeVariant(int row, const QVariant &variantId)
{
    const auto p = productAt(row);
    if (!p || !m_cart)
        return;
    const auto v = variantOf(*p, variantId);
    if (!v)
        return;
    playTap();
    std::optional<Cart> match;
    for (const Cart &line : m_cart->cartItems())
        if (line.product.id == p->id && line.variant && line.variant->id == v->id) {
            match = line;
            break;
        }
    detach(m_cart->removeItem(*p, v, match), "Remove variant");
}

// ---- scanner ------------------------------------------------------------------------------------

void CartScreenModel::handleScan(const QString &raw)
{
    QString code = raw;
    code.remove(QRegularExpression(QStringLiteral("\\s")));
    const bool listingDeferred = std::exchange(m_listingDeferred, false);
    if (code.isEmpty()) {
        if (listingDeferred)
            reloadListing();
        return;
    }
    // The scan's first keys may have started a search of their digits: that search is void.
    m_serverSearch.stop();
    ++m_searchTicket;
    if (!m_searchText.isEmpty()) {
        m_searchText.clear();
    m_typingRecords.clear();
        Q_EMIT searchTextChanged();
        if (m_inventory)
            m_inventory->setSearchQuery(QString());
    }
    detach(runScan(code, listingDeferred), "Scan");
}

QCoro::Task<> CartScreenModel::runScan(QString code, bool listingDeferred)
{
    QPointer<CartScreenModel> self(this);
    QPointer<InventoryController> inv = m_inventory;
    QPointer<CartController> cart = m_cart;
    if (!inv || !cart)
        co_return;
    qInfo().noquote() << "🔖 Scan of " + QString::number(code.size()) + " characters";
    // The listing of the emptied field, read now unless the scan's product is to replace it.
    const bool showsProduct = !parseScaleBarcode(code, ScaleBarcodeRule::current()) && index().findBarcode(code);
    if (listingDeferred && !showsProduct) {
        reloadListing();
        listingDeferred = false;
    }
    // A weighing-scale label: the item code names the product, the rest its weight or price.
    if (const auto scale = parseScaleBarcode(code, ScaleBarcodeRule::current())) {
        std::optional<ProductSearchIndex::BarcodeHit> hit = index().findBarcode(scale->itemCode);
        if (!hit) {
            QString trimmed = scale->itemCode;
            while (trimmed.startsWith(QLatin1Char('0')) && trimmed.size() > 1)
                trimmed.remove(0, 1);
            hit = index().findBarcode(trimmed);
        }
        if (hit) {
            const auto product = co_await inv->getProductFromDb(hit->productId);
            if (!self || !product)
                co_return;
            std::optional<Variants> variant = hit->variantId ? variantOf(*product, *hit->variantId) : std::nullopt;
            co_await WeightDialogModel::addScaleLine(*product, variant, scale->kilograms, scale->amount);
            co_return;
        }
    }
    if (const auto hit = index().findBarcode(code)) {
        const auto product = co_await inv->getProductFromDb(hit->productId);
        if (!self || !inv || !cart)
            co_return;
        if (listingDeferred && !product)
            reloadListing();
        if (product) {
            std::optional<Variants> variant = hit->variantId ? variantOf(*product, *hit->variantId) : std::nullopt;
            if (!product->variantsValue().isEmpty() && !variant) {
                inv->setProducts({*product});
                Q_EMIT variantDialogRequested(0);
                co_return;
            }
            // Added at once: the grid keeps (or gets back) the whole listing of the empty search.
            if (listingDeferred)
                reloadListing();
            co_await addWithChoices(*product, variant, {});
            co_return;
        }
    }
    // Not indexed: the listing's own barcode search.
    inv->setBarcodeController(code);
    inv->setBarcodeQuery(code);
    co_await inv->searchByBarcode();
    if (!self || !inv || !cart)
        co_return;
    if (inv->products().size() == 1) {
        // One match: a product without variants, or the variant the code named; a product with variants
        // and no named variant is only listed.
        const Product p = inv->products().first();
        std::optional<Variants> variant;
        if (!p.variantsValue().isEmpty() && p.searchProductVariant)
            variant = variantOf(p, QVariant::fromValue(p.searchProductVariant->id.value_or(0)));
        if (p.variantsValue().isEmpty() || variant) {
            // Added: the search is empty, so the grid shows the whole listing again.
            reloadListing();
            co_await addWithChoices(p, variant, {});
        }
    } else if (inv->products().isEmpty()) {
        Utils::showToast(LocalString::instance().trFill(QStringLiteral("no_product_found_for"), code));
    }
}

// ---- holding ------------------------------------------------------------------------------------

bool CartScreenModel::isCartAlreadyHeld() const
{
    if (!m_cart || m_cart->cartItems().isEmpty())
        return false;
    try {
        const auto mine = billingrules::cartSignature(m_cart->cartItems());
        for (const HoldCart &held : m_cart->heldCarts())
            if (billingrules::sameSignature(mine, billingrules::heldCartSignature(held)))
                return true;
    } catch (const std::exception &e) {
        qWarning().noquote() << "Error checking if cart is already held: " + QString::fromUtf8(e.what());
    }
    return false;
}

QString CartScreenModel::holdTapped()
{
    if (!m_cart || m_cart->cartItems().isEmpty()) {
        Utils::showToast(QStringLiteral("No Item Selected, Double Tap to See the List of Items"));
        return QStringLiteral("empty");
    }
    if (isCartAlreadyHeld())
        return QStringLiteral("duplicate");
    return holdAgain();
}

QString CartScreenModel::holdAgain()
{
    if (!m_cart)
        return QStringLiteral("empty");
    const QString name = m_cart->customerNameController().trimmed();
    if (name.isEmpty())
        return QStringLiteral("name");
    detach(m_cart->holdCurrentCart(name), "Hold cart");
    return QStringLiteral("held");
}

void CartScreenModel::holdWithName(const QString &name)
{
    if (!m_cart)
        return;
    const QString trimmed = name.trimmed();
    detach(m_cart->holdCurrentCart(trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed)), "Hold cart");
}

void CartScreenModel::clearCartConfirmed()
{
    if (!m_cart)
        return;
    if (m_cart->isEditMode() || m_isOrderMode)
        detach(m_cart->clearCart(), "Clear cart");
    else
        m_cart->clearCartItems();
}

// ---- held carts ---------------------------------------------------------------------------------

int CartScreenModel::cleanupExpiredCarts()
{
    if (!m_cart)
        return 0;
    const int removed = m_cart->cleanupExpiredCarts();
    if (removed > 0)
        qInfo().noquote() << "Cleaned up " + QString::number(removed) + " expired cart(s) on dialog open";
    return removed;
}

namespace {
QString money(double v) { return QStringLiteral("₹") + QString::number(v, 'f', 2); }
QString dayText(const QDateTime &t)
{
    const QDate d = t.toLocalTime().date(), today = QDate::currentDate();
    if (d == today)
        return LocalString::instance().tr(QStringLiteral("today"));
    if (d == today.addDays(-1))
        return LocalString::instance().tr(QStringLiteral("ytd"));
    return QLocale(QLocale::English).toString(d, QStringLiteral("dd MMM yyyy"));
}
// A held cart's text in the language in force; "%s" in it takes `value`.
QString hc(const char *key, const QString &value = {})
{
    return LocalString::fill(LocalString::instance().text(QString::fromLatin1(key)), value);
}
QString code(const QString &c)
{
    return LocalString::instance().codeText(c, c);
}
} // namespace

QVariantList CartScreenModel::heldCartRows(const QString &search, const QString &sortKey, bool ascending) const
{
    QVariantList out;
    if (!m_cart)
        return out;
    QList<HoldCart> carts;
    for (const HoldCart &c : m_cart->heldCarts())
        if (billingrules::holdCartMatches(c, search))
            carts << c;
    billingrules::sortHoldCarts(carts, sortKey, ascending);
    for (const HoldCart &c : carts) {
        const int days = CartController::getCartDaysUntilExpiration(c.createdAt);
        QVariantList chips;
        const auto chip = [&](const QString &colour, const QString &text) {
            chips << QVariantMap{{"colour", colour}, {"text", text}};
        };
        if (c.customerName && !c.customerName->isEmpty())
            chip(QStringLiteral("#1E88E5"), *c.customerName);
        if (c.staffName && !c.staffName->isEmpty())
            chip(QStringLiteral("#FB8C00"), *c.staffName);
        if (c.paymentMethod && !c.paymentMethod->isEmpty())
            chip(QStringLiteral("#43A047"), code(*c.paymentMethod));
        if (c.pax && *c.pax > 0)
            chip(QStringLiteral("#8E24AA"), hc("hc_pax", QString::number(*c.pax)));
        if (c.billDiscount && *c.billDiscount > 0)
            chip(QStringLiteral("#E53935"), hc("hc_off", money(*c.billDiscount)));
        if (c.extraCharges && !c.extraCharges->isEmpty())
            chip(QStringLiteral("#00897B"), hc("hc_charges", QString::number(c.extraCharges->size())));
        out << QVariantMap{{"id", c.id},
                           {"title", billingrules::holdCartTitle(c)},
                           {"name", c.name.value_or(QString())},
                           {"items", hc("hc_items_n", QString::number(c.totalItemsCount()))},
                           {"badge", billingrules::expiryBadge(days)},
                           {"expired", days <= 0},
                           {"chips", chips},
                           {"day", dayText(c.createdAt)},
                           {"total", hc("hc_total_n", money(c.estimatedGrandTotal()))}};
    }
    return out;
}

QVariantMap CartScreenModel::heldCartPreview(const QString &id) const
{
    if (!m_cart)
        return {};
    for (const HoldCart &c : m_cart->heldCarts()) {
        if (c.id != id)
            continue;
        QVariantList sections;
        const auto row = [](const QString &label, const QString &value) {
            return QVariantMap{{"label", label}, {"value", value}};
        };
        sections << QVariantMap{{"title", hc("hc_info")},
                                {"rows", QVariantList{row(hc("hc_name"), c.name.value_or(hc("hc_unnamed"))),
                                                      row(hc("hc_items"), hc("hc_items_lower", QString::number(c.totalItemsCount()))),
                                                      row(hc("hc_created"), dayText(c.createdAt)),
                                                      row(hc("hc_total"), money(c.estimatedGrandTotal()))}}};
        if (c.customerName || c.customerMobile) {
            QVariantList rows;
            for (const auto &[label, value] :
                 {std::pair{"hc_name", c.customerName}, std::pair{"hc_mobile", c.customerMobile},
                  std::pair{"hc_gst", c.customerGst}, std::pair{"hc_address", c.customerAddress},
                  std::pair{"hc_type", c.customerType}})
                if (value)
                    rows << row(hc(label), QLatin1String(label) == QLatin1String("hc_type") ? code(*value) : *value);
            sections << QVariantMap{{"title", hc("hc_customer")}, {"rows", rows}};
        }
        if (c.staffName)
            sections << QVariantMap{{"title", hc("hc_staff")}, {"rows", QVariantList{row(hc("hc_name"), *c.staffName)}}};
        QVariantList items;
        for (const HoldCartItem &i : c.items)
            items << row(QString::number(i.quantity) + "x " + i.name, money(i.totalAmount));
        sections << QVariantMap{{"title", hc("hc_items_count", QString::number(c.items.size()))}, {"rows", items}};
        if (c.billDiscount && *c.billDiscount > 0) {
            QVariantList rows{row(hc("hc_bill_discount"), "- " + money(*c.billDiscount))};
            if (c.billDiscountType)
                rows << row(hc("hc_type"), *c.billDiscountType == QStringLiteral("percentage") ? hc("hc_percentage") : hc("hc_fixed"));
            if (c.billDiscountValue)
                rows << row(hc("hc_value"), c.billDiscountType == QStringLiteral("percentage")
                                         ? cartmath::numText(*c.billDiscountValue) + "%"
                                         : money(*c.billDiscountValue));
            sections << QVariantMap{{"title", hc("hc_discount")}, {"rows", rows}};
        }
        if (c.extraCharges && !c.extraCharges->isEmpty()) {
            QVariantList rows;
            for (const ExtraCharge &e : *c.extraCharges)
                rows << row(e.name, money(e.amount));
            sections << QVariantMap{{"title", hc("hc_extra_charges")}, {"rows", rows}};
        }
        if (c.paymentMethod) {
            QVariantList rows{row(hc("hc_method"), code(*c.paymentMethod))};
            for (const SplitPaymentMethod &s : c.splitPaymentMethods.value_or(QList<SplitPaymentMethod>{}))
                rows << row(code(s.paymentMethod.value_or(QString())), money(s.amount.value_or(0)));
            sections << QVariantMap{{"title", hc("hc_payment")}, {"rows", rows}};
        }
        if (c.cartRemark && !c.cartRemark->isEmpty())
            sections << QVariantMap{{"title", hc("hc_remarks")}, {"rows", QVariantList{row(QString(), *c.cartRemark)}}};
        return QVariantMap{{"id", c.id}, {"sections", sections}};
    }
    return {};
}

// Runs a held-cart change of the cart and tells the list when it is done (the task starts on the call).
void CartScreenModel::changeHeldCarts(QCoro::Task<> change, const char *label)
{
    detach([](QPointer<CartScreenModel> self, QCoro::Task<> change) -> QCoro::Task<> {
        co_await std::move(change);
        if (self)
            Q_EMIT self->heldCartsChanged();
    }(QPointer<CartScreenModel>(this), std::move(change)), label);
}

void CartScreenModel::restoreHeldCart(const QString &id)
{
    if (m_cart)
        changeHeldCarts(m_cart->restoreHeldCartById(id), "Restore held cart");
}

void CartScreenModel::deleteHeldCart(const QString &id)
{
    if (m_cart)
        changeHeldCarts(m_cart->deleteHeldCartById(id), "Delete held cart");
}

void CartScreenModel::deleteHeldCarts(const QStringList &ids)
{
    if (m_cart)
        changeHeldCarts(m_cart->deleteMultipleHeldCarts(ids), "Delete held carts");
}

void CartScreenModel::deleteAllHeldCarts()
{
    if (m_cart)
        changeHeldCarts(m_cart->deleteAllHeldCarts(), "Delete all held carts");
}

bool CartScreenModel::renameHeldCart(const QString &id, const QString &name)
{
    if (name.trimmed().isEmpty()) {
        Utils::showToast(QStringLiteral("Please enter a cart name"));
        return false;
    }
    if (!m_cart)
        return false;
    m_cart->updateHeldCartName(id, name.trimmed());
    Q_EMIT heldCartsChanged();
    return true;
}
