#include "billingscreen/CartScreenModel.h"

#include "billingscreen/BillingRules.h"
#include "cart/OrderSubmission.h"
#include "cart/Sale.h"
#include "cart/SaleHolding.h"
#include "cart/SalePayment.h"
#include "cart/SaleTable.h"
#include "cart/CartStockState.h"
#include "addons/AddOnSelection.h"
#include "catalog/CatalogCategories.h"
#include "catalog/CatalogListing.h"
#include "catalog/PriceTaxUtils.h"
#include "catalog/UnitHelper.h"
#include "core/Modules.h"
#include "core/Navigator.h"
#include "core/QmlJson.h"
#include "core/Registry.h"
#include "core/StartupTrace.h"
#include "db/AppDatabase.h"
#include "db/CatalogueChanges.h"
#include "db/DatabaseService.h"
#include "db/daos/PendingSyncOperationsDao.h"
#include "db/daos/PriceCategoryPricesDao.h"
#include "db/daos/ProductDao.h"
#include "i18n/LocalString.h"
#include "invoices/InvoiceController.h"
#include "orders/OrderController.h"
#include "printing/PrinterManagerController.h"
#include "stock/BatchSelectionOrchestrator.h"
#include "sync/SyncSupport.h"
#include "tables/TableService.h"
#include "ui/Utils.h"

#include <QDebug>
#include <QFileInfo>
#include <QFuture>
#include <QPromise>
#include <QScopeGuard>
#include <QThread>
#include <QCoroFuture>
#include <QJSValue>
#include <QLocale>
#include <QRegularExpression>

#include "billingscreen/CartScreenTasks.h"

using namespace cartscreentasks;

namespace {

const QStringList kMasterCustomerTypes{
    QStringLiteral("PICKUP"),       QStringLiteral("DINE_IN"),        QStringLiteral("DELIVERY"),
    QStringLiteral("ZOMATO"),       QStringLiteral("SWIGGY"),         QStringLiteral("ZOMATO_DINE_IN"),
    QStringLiteral("SWIGGY_DINE_IN"), QStringLiteral("APPOINTMENT"),  QStringLiteral("RETAIL"),
    QStringLiteral("WHOLESALE"),    QStringLiteral("IN_STORE"),       QStringLiteral("HOME_VISIT"),
    QStringLiteral("CONSULTATION"), QStringLiteral("OTHERS")};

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

// Whether the open store's index is still being read for the first time (a search now would find nothing).
bool indexBeingBuilt()
{
    const std::optional<PendingBuild> &building = pendingBuild();
    const ProductSearchIndex &index = CartScreenModel::index();
    return building && building->store == DatabaseService::storeId() &&
           (index.storeId != building->store || index.size() == 0);
}

// What waits for the index being built: each runs once it is in place (or the build gave up).
std::vector<std::function<void()>> &waitingForIndex()
{
    static std::vector<std::function<void()>> w;
    return w;
}
void indexInPlace()
{
    std::vector<std::function<void()>> due = std::exchange(waitingForIndex(), {});
    for (const auto &run : due)
        run();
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

void CartScreenModel::followCatalogue()
{
    static bool following = false;
    if (following)
        return;
    following = true;
    // Every write to the local catalogue (create, edit, delete, a pulled page, a live update) and every
    // full replace reaches the index; delivered after the writing transaction.
    CatalogueChanges &changes = CatalogueChanges::instance();
    QObject::connect(&changes, &CatalogueChanges::changed, &changes, [](const QList<qint64> &ids) {
        detach(refreshIndexed(ids), "Search index update");
    }, Qt::QueuedConnection);
    QObject::connect(&changes, &CatalogueChanges::catalogueReplaced, &changes, [] {
        detach(rebuildIndex(true), "Search index");
    }, Qt::QueuedConnection);
}

QCoro::Task<> CartScreenModel::rebuildIndex(bool force)
{
    if (!DatabaseService::isDatabaseInitialized())
        co_return;
    const QString store = DatabaseService::storeId();
    if (!force && index().storeId == store && index().size() > 0)
        co_return;
    // A build for the store already on its way (the screen opened again while it reads) is the one awaited.
    if (!force && indexBeingBuilt())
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
        const auto &readHook = hooks().indexRead;
        std::function<void()> afterRead = readHook.isSet() ? std::function<void()>([&readHook] { readHook(); }) : nullptr;
        QThread *worker = QThread::create(
            [path, store, built, afterRead](QPromise<bool> p) {
                p.start();
                bool read = false;
                try {
                    db::Database connection;
                    connection.open(path);
                    built->rebuild(ProductSearchIndex::readStore(connection, store));
                    if (afterRead)
                        afterRead();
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
    // The searches typed meanwhile run again on what is there now (they are the screen's; a store changed
    // since leaves them to its own opening).
    const auto runWaiting = qScopeGuard([] { indexInPlace(); });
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
    m_priceChipModel.follow(this, &CartScreenModel::chipsChanged, [this] { return priceChips(); }, QStringLiteral("id"));
    m_categoryModel.follow(this, &CartScreenModel::chipsChanged, [this] { return categories(); }, QStringLiteral("id"));
    m_customerTypeChipModel.follow(this, &CartScreenModel::toolbarChanged, [this] { return customerTypeChips(); },
                                   QStringLiteral("type"));
    m_serverSearch.setSingleShot(true);
    m_burstSearch.setSingleShot(true);
    connect(&m_burstSearch, &QTimer::timeout, this, [this] {
        if (m_listing)
            runSearch(m_burstText);
    });
    connect(&m_serverSearch, &QTimer::timeout, this, [this] {
        if (!m_listing || m_searchText.trimmed().isEmpty())
            return;
        Q_EMIT serverSearchStarted(m_searchText);
        // With local hits shown, the server completes them: its page replaces theirs.
        detach(m_listing->searchProductByName(m_searchText, m_localHits), "Server product search");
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
    // Enter after fast typing that was no scan: the search waiting for the run's end runs first.
    connect(&m_scanner, &BarcodeWedge::runEnded, this, [this] {
        if (m_burstSearch.isActive() && m_listing)
            runSearch(m_burstText);
    });
    // Records held for the search being typed leave with any write to them.
    connect(&CatalogueChanges::instance(), &CatalogueChanges::changed, this, [this](const QList<qint64> &ids) {
        for (qint64 id : ids)
            m_typingRecords.remove(id);
        m_keptListing.reset();
    });
    connect(&CatalogueChanges::instance(), &CatalogueChanges::catalogueReplaced, this, [this] {
        m_typingRecords.clear();
        m_keptListing.reset();
    });
}

CartScreenModel::~CartScreenModel()
{
    *m_alive = false;
    m_scanner.stop();
}

CartScreenModel::Hooks &CartScreenModel::hooks()
{
    static Hooks h;
    return h;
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
    if (!m_sale) {
        modules::cart::registerControllers();
        if (auto *sale = Sale::current())
            sale->setIsOrderMode(v);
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
    if (m_tableState && Sale::isEditing() && billingrules::hasTableContext(m_tableState->selectedTable()))
        return m_tableState->selectedTable();
    return std::nullopt;
}

bool CartScreenModel::isEditMode() const { return m_sale && Sale::isEditing(); }

QString CartScreenModel::title() const
{
    const bool orderMode = m_sale ? m_sale->isOrderMode() : m_isOrderMode;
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
    QPointer<TableService> tables = Registry::instance().tryFind<TableService>();
    return billingrules::mergedTablesText(*t, [tables](qint64 id) -> std::optional<qint64> {
        if (!tables)
            return std::nullopt;
        const auto table = tables->findTableById(id);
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
    const auto numberOf = [tables = Registry::instance().tryFind<TableService>()](qint64 id) {
        if (tables)
            if (const auto table = tables->findTableById(id))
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
    if (!(m_sale ? m_sale->isOrderMode() : m_isOrderMode))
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
    if (m_payment->customerType().toUpper().contains(QLatin1String("DINE")))
        return true;
    return billingrules::hasTableContext(m_tableState->selectedTable());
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
    if (!m_payment)
        return out;
    const QStringList types = m_payment->customerTypes().isEmpty() ? kMasterCustomerTypes : m_payment->customerTypes();
    for (const QString &t : billingrules::offeredCustomerTypes(types, useDineInTypes()))
        out << QVariantMap{{"type", t}, {"label", customerTypeLabel(t)},
                           {"selected", t == m_payment->customerType()}};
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
    if (!m_payment)
        return;
    m_payment->setCustomerType(type);
    Q_EMIT customerTypeScrollRequested(customerTypePosition());
}

QVariantList CartScreenModel::priceChips() const
{
    QVariantList out;
    if (!m_listing || !m_priceCategories)
        return out;
    const QList<PriceCategory> &cats = m_priceCategories->priceCategories();
    if (cats.isEmpty())
        return out;
    const int menu = m_listing->selectedMenu();
    out << QVariantMap{{"id", 0}, {"name", trText(QStringLiteral("main_menu")).toUpper()}, {"selected", menu == 0}};
    for (const PriceCategory &c : cats) {
        if (!c.isActive())
            continue;
        const int id = int(c.id.value_or(0));
        out << QVariantMap{{"id", id}, {"name", c.name.value_or(QString()).toUpper()}, {"selected", menu == id}};
    }
    return out;
}

bool CartScreenModel::hasLocalProducts(qint64 categoryId)
{
    if (!DatabaseService::isDatabaseInitialized())
        return false;
    try {
        return ProductDao(DatabaseService::database()).getProductCount(categoryId, std::nullopt, DatabaseService::storeId()) > 0;
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ Category products not counted: " + QString::fromUtf8(e.what());
        return false;
    }
}

QVariantList CartScreenModel::categories() const
{
    QVariantList out;
    if (!m_listing || !m_categories)
        return out;
    const qint64 selected = m_listing->selectedCategoryId();
    // The "all" entry (id 0) is the listing's own, shown first in the language in force; a category
    // without products is left out.
    out << QVariantMap{{"id", 0}, {"name", trText(QStringLiteral("all")).toUpper()}, {"selected", selected == 0}};
    for (const ProductCategory &c : m_categories->categories()) {
        const qint64 id = c.id.value_or(0);
        const bool allEntry = id == 0;
        // A count the server gave before the category had products (a new store's first session: its
        // products are made here) is no reason to hide it: the store's own list says what it holds.
        if (!allEntry && c.productCount < 1 && !hasLocalProducts(id))
            continue;
        const QString shown = allEntry ? trText(QStringLiteral("all")).toUpper() : c.name.value_or(QString()).toUpper();
        out << QVariantMap{{"id", id}, {"name", shown}, {"selected", id == selected}};
    }
    return out;
}

int CartScreenModel::holdCartCount() const { return m_holding ? m_holding->holdCartCount() : 0; }
bool CartScreenModel::isLoading() const { return m_listing && m_listing->isLoading(); }
bool CartScreenModel::isLoadingMore() const { return m_listing && m_listing->isLoadingMore(); }
int CartScreenModel::columnsFor(double w) const { return billingrules::gridColumns(w); }

// ---- the screen's life --------------------------------------------------------------------------

void CartScreenModel::open()
{
    startuptrace::mark("billing screen made");
    modules::cart::registerControllers();
    m_sale = Sale::current();
    m_payment = SalePayment::current();
    m_tableState = SaleTable::current();
    m_holding = SaleHolding::current();
    if (!m_sale || !m_payment || !m_tableState || !m_holding) {
        // The sale's owners are registered together: the screen reads all of them or none.
        m_sale = nullptr;
        m_payment = nullptr;
        m_tableState = nullptr;
        m_holding = nullptr;
    }
    m_listing = CatalogListing::find();
    m_categories = CatalogCategories::find();
    m_priceCategories = CatalogPriceCategories::find();
    m_addOns = AddOnSelection::find();
    if (!m_listing || !m_categories || !m_priceCategories || !m_addOns) {
        // The screen reads all of the catalogue's services or none.
        m_listing = nullptr;
        m_categories = nullptr;
        m_priceCategories = nullptr;
        m_addOns = nullptr;
    }
    if (!m_sale || !m_listing) {
        qWarning().noquote() << "❌ Billing screen: the cart or the catalogue is not registered";
        return;
    }
    CatalogListing *listing = m_listing;
    connect(listing, &CatalogListing::productListChanged, this, &CartScreenModel::syncGrid);
    connect(listing, &CatalogListing::stockMapChanged, this, [this] { m_grid.setStockMap(m_listing->stockMap()); });
    connect(listing, &CatalogListing::selectedMenuChanged, this, [this] {
        const int menu = m_listing->selectedMenu();
        qInfo().noquote() << "📊 Price category changed to: " + QString::number(menu);
        m_grid.setMenu(menu);
        if (m_sale)
            detach(m_sale->recalculateCartForPriceCategory(), "Cart re-pricing");
        Q_EMIT chipsChanged();
    });
    const auto categoryRecords = [this] {
        QVariantList records;
        for (const ProductCategory &c : m_categories->categories())
            records << json::toVariant(c.toJson());
        return records;
    };
    m_categoryRecords = categoryRecords();
    // The list is set on every read; the bar's chips are made again only when its records change.
    connect(m_categories, &CatalogCategories::changed, this, [this, categoryRecords] {
        QVariantList records = categoryRecords();
        if (records == m_categoryRecords)
            return;
        m_categoryRecords = std::move(records);
        Q_EMIT chipsChanged();
    });
    // A product written to a category shown as empty (made, moved or pulled) brings its chip.
    m_shownCategories = categories();
    connect(&CatalogueChanges::instance(), &CatalogueChanges::changed, this, [this] {
        if (!m_categories || !m_listing)
            return;
        QVariantList shown = categories();
        if (shown == m_shownCategories)
            return;
        m_shownCategories = std::move(shown);
        Q_EMIT chipsChanged();
    }, Qt::QueuedConnection);
    connect(listing, &CatalogListing::selectedCategoryIdChanged, this, &CartScreenModel::chipsChanged);
    connect(m_priceCategories, &CatalogPriceCategories::changed, this, &CartScreenModel::chipsChanged);
    connect(listing, &CatalogListing::isLoadingChanged, this, &CartScreenModel::listingStateChanged);
    connect(listing, &CatalogListing::isLoadingMoreChanged, this, &CartScreenModel::listingStateChanged);
    connect(m_sale, &Sale::linesChanged, this, &CartScreenModel::syncCartKeys);
    connect(m_sale, &Sale::isOrderModeChanged, this, &CartScreenModel::toolbarChanged);
    connect(m_sale, &Sale::isEditModeChanged, this, &CartScreenModel::toolbarChanged);
    for (auto sig : {&SalePayment::customerTypeChanged, &SalePayment::customerTypesChanged})
        connect(m_payment, sig, this, &CartScreenModel::toolbarChanged);
    connect(m_tableState, &SaleTable::selectedTableChanged, this, &CartScreenModel::toolbarChanged);
    connect(m_holding, &SaleHolding::holdCartCountChanged, this, &CartScreenModel::holdCountChanged);
    connect(listing, &CatalogListing::searchQueryChanged, this, [this] {
        const QString query = m_listing->searchQuery();
        if (query == m_searchText)
            return;
        ++m_searchTicket;
        m_serverSearch.stop();
        m_typingRecords.clear();
        m_searchText = query;
        Q_EMIT searchTextChanged();
    });
    followCatalogue();
    connect(&LocalString::instance(), &LocalString::languageChanged, this, &CartScreenModel::toolbarChanged);
    connect(&LocalString::instance(), &LocalString::languageChanged, this, &CartScreenModel::chipsChanged);
    startOpening();
    startuptrace::mark("billing screen opened");
    startuptrace::markFrame("billing screen drawn");
}

void CartScreenModel::reopen()
{
    // A screen whose first opening found no cart or catalogue tries it whole again.
    if (!m_sale || !m_listing) {
        open();
        return;
    }
    startuptrace::mark("billing screen opened again");
    // The whole catalogue's listing the screen was left on, unchanged since, is shown again as it is: only
    // a search, a category, a price category or a change while hidden reads the first page again.
    m_listingKept = !m_gridStale && !m_listingDeferred && !m_listingDue && m_listing->searchQuery().isEmpty() &&
                    m_listing->selectedCategoryId() == 0 && m_listing->selectedMenu() == 0 &&
                    !m_listing->products().isEmpty() && !m_listing->isLoading();
    startOpening();
}

bool CartScreenModel::listingKept() const { return m_listingKept; }

// What each opening reads and shows afresh (the first and every one after on a kept page): the sale's
// mode, the store's lists, the whole catalogue unsearched, the index (kept when it holds the store).
void CartScreenModel::startOpening()
{
    m_typedSinceOpen = false;
    Registry &r = Registry::instance();
    CatalogListing *listing = m_listing;
    m_sale->setIsOrderMode(m_isOrderMode);
    if (m_payment->customerTypes().isEmpty())
        m_payment->setCustomerTypes(kMasterCustomerTypes);
    // The count read before the cart was known (0) is read again: a cart parked elsewhere shows.
    Q_EMIT holdCountChanged();

    detach(m_priceCategories->load(), "Price categories");
    // The appointment picker refreshes the sales figures a bill made from it changes.
    if (m_appointment)
        if (auto *orders = r.tryFind<OrderController>()) {
            detach(orders->getSalesMonthWise(), "Sales by month");
            detach(orders->getSalesWeekDaysWise(), "Sales by weekday");
            detach(orders->getMonthlyReportData(), "Monthly report");
        }
    if (auto *invoice = r.tryFind<InvoiceController>())
        detach(invoice->getInvoiceSetting(), "Invoice settings");
    detach(m_categories->load(false), "Categories");
    // The listing is shared with a billing screen still open under this one (the counter under the
    // appointment picker): this one starts on the whole catalogue, and each screen's field follows the
    // search the listing shows, so no field stands empty over a filtered grid.
    listing->setSearchQuery(QString());

    detach(rebuildIndex(), "Search index");
    m_grid.setStockMap(listing->stockMap());
    syncGrid();
    syncCartKeys();
    Q_EMIT toolbarChanged();
    Q_EMIT chipsChanged();
    if (m_shown)
        m_scanner.start();
}

void CartScreenModel::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    // Hidden (a kept page, a page over it), the grid does not follow the listing another screen moves, and
    // the scanner's filter leaves the application's events; both come back with the screen.
    if (!shown) {
        m_scanner.stop();
    } else if (m_listing) {
        if (m_gridStale)
            syncGrid();
        m_scanner.start();
    }
    Q_EMIT shownChanged();
}

void CartScreenModel::afterFirstFrame()
{
    if (!m_listing || !m_sale)
        return;
    m_listing->setSelectedCategoryId(0);
    m_listing->setSelectedMenu(0);
    detach(m_categories->load(false), "Categories");
    // An order being edited keeps its own rounding.
    if (!Sale::isEditing())
        m_sale->setIsRoundOffEnabled(false);
    Q_EMIT customerTypeScrollRequested(customerTypePosition());
    // A key typed as the screen opened stays in the field and its search runs.
    if (!m_typedSinceOpen) {
        m_searchText.clear();
        m_typingRecords.clear();
        Q_EMIT searchTextChanged();
        m_listing->setSearchQuery(QString());
    }
    m_holding->getHoldCartCount();
}

void CartScreenModel::showFirstPage()
{
    if (!m_listing || m_typedSinceOpen)
        return;
    if (std::exchange(m_listingKept, false))
        return;
    detach(m_listing->getProductList(false, 1), "Product list");
}

void CartScreenModel::closeReset()
{
    m_serverSearch.stop();
    m_searchText.clear();
    m_typingRecords.clear();
    Q_EMIT searchTextChanged();
    if (m_listing)
        m_listing->setSearchQuery(QString());
    if (!m_sale)
        return;
    m_payment->setAssignedStaffId(0);
    m_payment->setAssignedStaffName(QString());
    m_payment->setStaffNameController(QString());
    if (auto *submission = OrderSubmission::current())
        submission->setIsOrderButtonEnabled(true);
    m_sale->setDiscount(0.0);
    m_sale->setDiscountValue(0.0);
}

void CartScreenModel::refreshAfterEditor()
{
    if (!m_listing)
        return;
    m_listing->clearProductList();
    detach(m_categories->load(false), "Categories");
    detach(m_listing->getProductList(true), "Product list");
}

void CartScreenModel::fetchPrinters()
{
    if (auto *printers = Registry::instance().tryFind<PrinterManagerController>())
        detach(printers->loadSavedPrinters(true), "Saved printers");
}

void CartScreenModel::syncGrid()
{
    if (!m_listing)
        return;
    m_gridStale = !m_shown;
    if (m_gridStale)
        return;
    m_grid.setProducts(m_listing->products());
    if (!m_listing->products().isEmpty())
        startuptrace::markFrame("billing grid drawn");
}

void CartScreenModel::syncCartKeys()
{
    if (!m_sale)
        return;
    QStringList keys = m_sale->productLines().keys();
    keys += m_sale->variantLines().keys();
    m_grid.setCartKeys(keys);
}

// ---- bars and search ----------------------------------------------------------------------------

void CartScreenModel::selectCategory(const QVariant &id)
{
    if (!m_listing)
        return;
    m_listing->setSelectedCategoryId(id.isValid() ? id.toLongLong() : 0);
    m_serverSearch.stop();
    m_searchText.clear();
    m_typingRecords.clear();
    Q_EMIT searchTextChanged();
    m_listing->setSearchQuery(QString());
    m_listing->clearProductList();
    detach(m_listing->getProductList(), "Product list");
}

void CartScreenModel::selectPriceCategory(int id)
{
    if (!m_listing)
        return;
    if (id == 0) {
        if (m_listing->selectedMenu() == 0)
            return;
        m_listing->setSelectedMenu(0);
        QPointer<CartScreenModel> self(this);
        detach([](QPointer<CartScreenModel> self) -> QCoro::Task<> {
            co_await self->m_categories->load(false);
            if (!self || !self->m_listing)
                co_return;
            const qint64 current = self->m_listing->selectedCategoryId();
            qint64 keep = 0;
            for (const ProductCategory &c : self->m_categories->categories())
                if (c.id.value_or(0) == current)
                    keep = current;
            self->m_listing->setSelectedCategoryId(keep);
            co_await self->m_listing->getProductList(false, 1);
        }(self), "Main menu");
        Q_EMIT chipsChanged();
        return;
    }
    if (id != m_listing->selectedMenu()) {
        m_listing->setSelectedMenu(id);
        detach(m_categories->load(false), "Categories");
        detach(m_listing->getProductList(false, 1), "Product list");
    }
    Q_EMIT chipsChanged();
}

bool CartScreenModel::menuSwitchNeedsQuestion(int id) const
{
    return m_sale && m_listing && id != m_listing->selectedMenu() && !m_sale->cartProductItem().isEmpty();
}

void CartScreenModel::switchMenuClearingCart(int id)
{
    if (!m_sale || !m_sale->actions() || !m_listing || id == m_listing->selectedMenu())
        return;
    m_sale->clearCartItems();
    selectPriceCategory(id);
}

void CartScreenModel::setSearch(const QString &text)
{
    if (!m_listing)
        return;
    m_typedSinceOpen = true;
    if (!m_scanner.restoring() && !text.trimmed().isEmpty()) {
        // A scanner's digits: searched once the run pauses as a typist's would, never when it ends as a scan.
        if (m_scanner.inBurst()) {
            m_burstText = text;
            m_burstSearch.start(m_scanner.gapMs + 20);
            return;
        }
        // A run's first digits: searched unless a scanner's next digit follows at its pace.
        if (m_scanner.burstMayStart()) {
            m_burstText = text;
            m_burstSearch.start(BarcodeWedge::kScannerPaceMs + 5);
            return;
        }
    }
    // A scan ending puts back the text the search already ran for: nothing to search again.
    if (m_scanner.restoring() && text == m_searchText) {
        m_burstSearch.stop();
        return;
    }
    runSearch(text);
}

void CartScreenModel::runSearch(const QString &text)
{
    m_burstSearch.stop();
    ++m_searchesRun;
    if (m_searchText.isEmpty() && !text.isEmpty())
        keepListing();
    m_searchText = text;
    Q_EMIT searchTextChanged();
    m_listing->setSearchQuery(text);
    m_listing->setCurrentPage(1);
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
    if (indexBeingBuilt()) {
        // The store's index is still being read (a screen's first opening on a large catalogue): the store
        // file's matches are listed now, and the search runs on the index once it is in place. Nothing of
        // the listing before stays (Enter would add a product the text does not name).
        m_listing->setProducts({});
        detach(m_listing->searchProductByName(text, false), "Product search before the index");
        QPointer<CartScreenModel> self(this);
        waitingForIndex().push_back([self, ticket, text] {
            if (self && self->m_listing && self->m_searchTicket == ticket && self->m_searchText == text)
                self->runSearch(text);
        });
        return;
    }
    const QList<qint64> ids = index().search(text, CatalogListing::kPageSize, searchScope());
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
    m_listing->setProducts({});
    m_serverSearch.start(serverSearchDelayMs);
}

void CartScreenModel::reloadListing()
{
    if (!m_listing)
        return;
    m_listing->clearProductList();
    detach(m_listing->getProductList(false, 1), "Product list");
}

ProductSearchIndex::Scope CartScreenModel::searchScope()
{
    ProductSearchIndex::Scope scope;
    if (!m_listing)
        return scope;
    scope.categoryId = m_listing->selectedCategoryId();
    const int menu = m_listing->selectedMenu();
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
        auto it = m_listing->allProductMap().constFind(QString::number(id));
        if (it != m_listing->allProductMap().constEnd())
            found << *it;
        else
            missing << id;
    }
    if (!missing.isEmpty()) {
        QList<Product> more = co_await m_listing->getProductListById(missing);
        if (!self || ticket != m_searchTicket || !m_listing)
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
        m_listing->setProducts({});
        m_serverSearch.start(serverSearchDelayMs);
        co_return;
    }
    m_listing->setProducts(found);
}

void CartScreenModel::clearSearch()
{
    if (!m_listing)
        return;
    m_serverSearch.stop();
    ++m_searchTicket;
    m_searchText.clear();
    m_typingRecords.clear();
    Q_EMIT searchTextChanged();
    m_listing->setSearchQuery(QString());
    m_listing->clearProductList();
    m_listing->setCurrentPage(1);
    detach(m_listing->getProductList(false, 1), "Product list");
}

void CartScreenModel::onScrolled(double position, double maxExtent)
{
    if (!m_listing || !(maxExtent > 0) || position < maxExtent - 200)
        return;
    if (m_listing->isLoadingMore() || m_listing->currentPage() >= m_listing->totalPages())
        return;
    if (!m_listing->searchQuery().isEmpty()) {
        if (!m_localHits)
            m_listing->loadNextPageProductSearch();
    } else {
        m_listing->loadNextPageProduct();
    }
}
