// The inventory controller against the stand-in backend and a store database: the listing from the
// server and then from the store database, and the offline-first writes (queued under temporary ids,
// then pushed with the server's ids).

#include "Await.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "bulk/SpreadsheetUpload.h"
#include "catalog/InventoryRepo.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "catalog/CatalogListing.h"
#include "catalog/CatalogCategories.h"
#include "catalog/CatalogUnits.h"
#include "addons/AddOnSelection.h"
#include "stock/LowStock.h"
#include "stock/StockUpdates.h"

#include <QSignalSpy>
#include "core/Toast.h"
#include "db/AppDatabase.h"
#include "catalog/LocalRepositories.h"
#include "db/DatabaseService.h"
#include "db/daos/PendingSyncOperationsDao.h"
#include "db/daos/ProductCategoryDao.h"
#include "db/daos/ProductDao.h"
#include "db/daos/UnitsDao.h"
#include "db/daos/VariantDao.h"
#include "catalog/LocalProductRepository.h"
#include "inventory/InventoryController.h"
#include "producteditor/ProductEditorServices.h"
#include "producteditor/ProductFormState.h"
#include "products/ProductSelection.h"
#include "tables/TableService.h"
#include "tables/TableWrites.h"
#include "stock/StockCatalogue.h"
#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/SessionManager.h"
#include "sync/SyncQueueService.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

using kiravo::test::TestBackend;
namespace demo = kiravo::test::demo;

namespace {

// Test slots are plain functions and cannot co_await, so every coroutine is driven to its end here
// and its result handed back. The task is moved in, because a task has one owner; a task kept in a
// variable has to be passed with std::move and not used again.
template <class T> T run(QCoro::Task<T> task) { return kiravo::test::await(std::move(task), 120000); }

// A JSON string gives its bare characters, and any other value its JSON form. A name and a number
// can therefore be compared in the same way: the price 120 becomes "120" with no quotes to strip.
QString text(const Json &v) { return v.is_string() ? QString::fromStdString(v.get<std::string>()) : json::dumpText(v); }
Json obj(const char *t) { return json::parse(QByteArray(t)); }

// What has to outlive the single tests: the folder for the databases and the session that is
// shared with the registry.
struct Fixture
{
    QTemporaryDir dir;
    std::shared_ptr<SessionManager> session{new SessionManager};
};
// Built at the first call and kept until the process ends, so the database factory may ask for the
// folder whenever a store is opened.
Fixture &fixture()
{
    static Fixture f;
    return f;
}

// Asked anew at each call. The database is closed and opened again before every test, so a
// reference kept from an earlier test would point at one that is gone.
AppDatabase &storeDb() { return DatabaseService::database(); }
// Dereferences the service, so it may be called only once the sync service has been initialized,
// as init() does.
SyncQueueService &queue() { return *DatabaseService::syncQueueService(); }

} // namespace

class InventoryControllerTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    // What the controllers from make() are told about the connection. It is read at the moment of
    // each call, so a test can change it between two calls on the same controller.
    bool offline = false;

    // Gives a controller outside the registry whose connection probe is replaced by the flag
    // above. The probe only decides what the controller believes; the backend keeps running and
    // still answers whatever is sent to it.
    std::unique_ptr<InventoryController> make()
    {
        auto c = std::make_unique<InventoryController>();
        c->isOffline = [this]() -> QCoro::Task<bool> { co_return offline; };
        return c;
    }

    // Reads the table directly, past the queue service, so a test sees what has really been
    // stored.
    QList<PendingSyncOperation> queued() { return PendingSyncOperationsDao(storeDb()).getPendingOperations(); }

    // Counts by method because one path serves several of them; the comparison adds 1 for a match
    // and 0 otherwise.
    int requests(const QString &path, const char *method)
    {
        int n = 0;
        for (const Json &r : backend.requests(path))
            n += r["method"] == method;
        return n;
    }

    // The listing's own product pages: the store's background catalogue pull, started with the sync
    // services, asks for its pages of 100 beside them.
    int listingPages()
    {
        int n = 0;
        // The two kinds of pull differ only in the page size they ask for. Query values arrive as
        // text, hence the conversion of the constant before comparing.
        for (const Json &r : backend.requests(QStringLiteral("product")))
            n += r["method"] == "GET" && r["query"]["pageSize"] == std::to_string(InventoryController::kPageSize);
        return n;
    }

private slots:
    void initTestCase()
    {
        // Isolation comes first, so that nothing set up below touches the real home.
        kiravo::test::isolateHome();
        // Every store opened through the service lands in the temporary folder. The factory must
        // be in place before init() opens the first database.
        DatabaseService::setDatabaseFactory([](const QString &storeId) {
            AppDatabase::Options options;
            options.directory = fixture().dir.filePath("db");
            return std::make_shared<AppDatabase>(storeId, options);
        });
        // The registry shares ownership of the fixture's session, so a store id set on the fixture
        // is seen by whoever looks the session up.
        Registry::instance().putShared(fixture().session, true);
        Registry::instance().put(std::make_unique<InventoryRepo>(), true);
        // The backend has to run before the client is pointed at it.
        QVERIFY(backend.start());
        backend.pointClientHere();
    }

    void init()
    {
        // Puts the backend into its starting state and thereby drops what an earlier test changed
        // there, so every test may count requests and records from a known point.
        QVERIFY(backend.reset());
        offline = false;
        // The token and the store are saved through a session object of its own, then the store is
        // also set on the registered one, which exists since the start and lives through all
        // tests.
        SessionManager session;
        QVERIFY(session.saveToken(TestBackend::signInToken()));
        QVERIFY(session.setSelectedStoreId(demo::kStoreId));
        fixture().session->setSelectedStoreId(demo::kStoreId);
        // Takes away a store provider that an earlier test may have left behind when one of its
        // checks ended it early.
        InventoryRepo::setSelectedStoreIdProvider({});
        // The order counts: the database is closed before its folder is removed, since open files
        // may resist removal or be written again, and the sync service is started only after the
        // new database exists. Starting from an empty store is also why the first temporary id in
        // a test can be relied on to be -1.
        run(DatabaseService::close());
        QDir(fixture().dir.filePath("db")).removeRecursively();
        QDir().mkpath(fixture().dir.filePath("db"));
        run(DatabaseService::initialize());
        run(DatabaseService::initializeSyncService());
    }

    // Runs after failed tests as well, so a test that sent the client elsewhere cannot cut off the
    // next one.
    void cleanup() { backend.pointClientHere(); }
    void cleanupTestCase() { run(DatabaseService::close()); }

    // A forced reload empties the list while it runs; offline, or refused by the server, the list comes back
    // (a searched one from the store database's matches), never left empty with the products on disk.
    void forcedReloadNeverLeavesTheListEmpty_data()
    {
        // The two flags give four rows: whole list or search, each without a connection or with a
        // server that answers 500.
        QTest::addColumn<bool>("searched");
        QTest::addColumn<bool>("refused");
        QTest::newRow("offline") << false << false;
        QTest::newRow("offline, searched") << true << false;
        QTest::newRow("refused") << false << true;
        QTest::newRow("refused, searched") << true << true;
    }
    void forcedReloadNeverLeavesTheListEmpty()
    {
        QFETCH(bool, searched);
        QFETCH(bool, refused);
        auto c = make();
        // The first load also fills the store database, which is the only source left once the
        // reload fails.
        run(c->getProductList(false, 1));
        QVERIFY(!c->products().isEmpty());
        // The search uses the name of a product known to be listed, so it is bound to have at
        // least one match.
        const QString name = c->products().first().name.value_or(QString());
        if (searched) {
            c->listing().setSearchQuery(name);
            run(c->getProductList(false, 1));
            QVERIFY(!c->products().isEmpty());
        }
        const qsizetype shown = c->products().size();
        // The two failures take different ways through the code: a refusal is met only after a
        // request has been sent, while the offline flag is seen before one is.
        if (refused)
            QVERIFY(backend.queueAnswer(QStringLiteral("product"), 500, Json{{"status", false}, {"message", "Server error"}}, 0, QStringLiteral("GET")));
        else
            offline = true;
        run(c->getProductList(true));
        QVERIFY2(!c->products().isEmpty(), "the forced reload left the list empty");
        // The whole list must come back with the same number of products. A searched one is judged
        // by its content instead, since the store database may find another number of matches than
        // the server did.
        if (!searched)
            QCOMPARE(c->products().size(), shown);
        else
            QVERIFY(std::all_of(c->products().cbegin(), c->products().cend(), [&](const Product &p) {
                return p.name.value_or(QString()).contains(name, Qt::CaseInsensitive);
            }));
    }

    void listingLoadsFromTheServerThenFromTheStore()
    {
        auto c = make();
        run(c->getProductList(false, 1));
        QCOMPARE(c->products().size(), InventoryController::kPageSize);
        QCOMPARE(listingPages(), 1);
        // More than one page, so the single request counted above did not fetch the whole
        // catalogue.
        QVERIFY(c->listing().totalPages() > 1);
        // The page was saved: a new listing reads it from the store database.
        auto again = make();
        run(again->getProductList(false, 1));
        QCOMPARE(again->products().size(), InventoryController::kPageSize);
        // Still one: the second controller filled its list without another listing request.
        QCOMPARE(listingPages(), 1);
        // Favourites first, then by name.
        const auto &list = again->products();
        for (int i = 1; i < list.size(); ++i) {
            // Comparing the flags as bools puts true before false, so a favourite behind a plain
            // product fails. Names are compared only inside the same group, where they must not
            // descend, whatever their case.
            const bool fa = list[i - 1].isFavorite.value_or(false), fb = list[i].isFavorite.value_or(false);
            QVERIFY(fa >= fb);
            if (fa == fb)
                QVERIFY(list[i - 1].name->compare(*list[i].name, Qt::CaseInsensitive) <= 0);
        }
        again->clearProductList();
        QVERIFY(again->products().isEmpty());
        // Clearing must also go back to page 1; a page number left over would make the next load
        // skip the beginning of the list.
        QCOMPARE(again->listing().currentPage(), 1);
        // The key names store, category and price category, and a missing price category is
        // written as 0. Store s1 with category 4 gives "product_totalPage_s1_cat4_priceCat0".
        QCOMPARE(InventoryController::getTotalPageKey("s1", 4, std::nullopt), QString("product_totalPage_s1_cat4_priceCat0"));
    }

    // A page of the whole list asked for before a search was typed, and answered after the search's results
    // are shown, never takes their place: the cashier would tap the first card of the whole list under a
    // search that reads "Peanuts" (found when the catalogue pull at start ended while the billing screen's
    // first page was in flight). The search is shown before the event loop runs again, so the page always
    // lands after it.
    void listPageAnsweredAfterASearchKeepsTheSearch_data()
    {
        // storedFirst fills the store database beforehand, forced asks the server in spite of it,
        // and status is the server's answer. The last row needs the stored page, because a refused
        // reload falls back on it.
        QTest::addColumn<bool>("storedFirst");
        QTest::addColumn<bool>("forced");
        QTest::addColumn<int>("status");
        QTest::newRow("first page from the server") << false << false << 200;
        QTest::newRow("forced reload answered") << true << true << 200;
        QTest::newRow("forced reload refused: the stored page") << true << true << 500;
    }
    void listPageAnsweredAfterASearchKeepsTheSearch()
    {
        QFETCH(bool, storedFirst);
        QFETCH(bool, forced);
        QFETCH(int, status);
        auto c = make();
        if (storedFirst) {
            run(c->getProductList(false, 1));
            QCOMPARE(c->products().size(), InventoryController::kPageSize);
        }
        if (status != 200) {
            const Json refusal{{"status", false}, {"message", "Server error"}};
            // The refusal is tied to the listing's page size by the query. Without that the
            // background pull, which asks the same path, could use it up and the listing's request
            // would be answered normally.
            QVERIFY(backend.queue(Json{{"path", "/api/product"}, {"method", "GET"}, {"status", status}, {"body", refusal},
                                       {"query", {{"pageSize", std::to_string(InventoryController::kPageSize)}}}}));
        }
        const int pagesBefore = listingPages();
        // The task is started here but not awaited. It runs up to its first real wait, so the page
        // is under way while the search below is typed and shown.
        auto page = c->getProductList(forced, 1);
        Product found;
        found.id = 990001;
        found.name = QStringLiteral("Salted Peanuts 200 g");
        c->listing().setSearchQuery(QStringLiteral("Peanuts"));
        // The results are set by hand, with no request of their own, so the only listing request
        // in this test is the page's.
        c->listing().setProducts({found});
        // Only now does the event loop run and the page's answer arrive, after the search.
        run(std::move(page));
        // Proves that the page was in fact asked of the server; if it had not been, the checks
        // below would pass without testing anything.
        QCOMPARE(listingPages(), pagesBefore + 1);
        QCOMPARE(c->listing().searchQuery(), QStringLiteral("Peanuts"));
        QCOMPARE(c->products().size(), 1);
        QCOMPARE(c->products().first().id, found.id);
    }

    // A first page asked of the server before the list started again (the catalogue replaced, the list
    // emptied and read from the store database) and answered after it never takes the later page's place:
    // the list would show the server's older page where the store database holds another.
    void pageAnsweredAfterTheListStartedAgainIsDropped()
    {
        // The store database will hold one product of the server's second page only.
        const ProductResponse second = run(Registry::instance().find<InventoryRepo>()->getProductList(
            QString::fromLatin1(demo::kStoreId), 2, InventoryController::kPageSize, {}));
        QVERIFY(second.ok() && second.data && !second.data->data.value_or(QList<Product>{}).isEmpty());
        // Taken from the second page, so it differs from what the server's first page holds, and
        // the ids at the end tell which answer won.
        const Product stored = second.data->data->first();
        auto c = make();
        // The answer to the listing's first page is held for 4000 ms, which leaves time for a
        // whole second load to finish before it. The query again keeps the background pull from
        // taking the delay.
        QVERIFY(backend.queue(Json{{"path", "/api/product"}, {"method", "GET"}, {"delayMs", 4000}, {"pass", true},
                                   {"query", {{"pageSize", std::to_string(InventoryController::kPageSize)}}}}));
        const int pagesBefore = listingPages();
        auto slow = c->getProductList(false, 1); // the store database holds none: the server is asked
        // The store database may be filled only after the request has reached the backend. Filled
        // earlier, the first load could have found the product there and asked nobody.
        QTRY_COMPARE_WITH_TIMEOUT(listingPages(), pagesBefore + 1, 20000);
        catalog::localProductRepository().saveProductsBatch({stored}, QString::fromLatin1(demo::kStoreId));
        // Starts the list again, which makes the load still on its way outdated; the next call
        // then reads the one stored product.
        c->listing().clearProductList();
        run(c->getProductList(false, 1));
        QCOMPARE(c->products().size(), 1);
        // Lets the delayed page finish. The checks are repeated after it because the harm would
        // come only now, when the old page arrives.
        run(std::move(slow));
        QCOMPARE(c->products().size(), 1);
        QCOMPARE(c->products().first().id, stored.id);
    }

    // Messages are the language's texts, never their keys (a member's unqualified tr() is QObject::tr).
    void onlineCategoryWritesReportTheirTexts()
    {
        auto c = make();
        const CatalogWriteResult added = run(c->addCategory(QStringLiteral("Namkeen")));
        // All three together mean that the server took it: success, nothing left in the queue, and
        // an id to work with.
        QVERIFY2(added.ok && !added.queued && added.id, qPrintable(added.message));
        const CatalogWriteResult edited = run(c->editCategory(*added.id, QStringLiteral("Namkeen & Snacks")));
        QVERIFY(edited.ok);
        QCOMPARE(edited.message, QString("Category edited successfully"));
    }

    // Offline, or when the attempt cannot reach the server, a write lands in the store database under a
    // temporary id and in the queue; the push then creates it with the server's id.
    void offlineCategoryIsQueuedThenPushed_data()
    {
        QTest::addColumn<bool>("probeSaysOffline");
        QTest::newRow("offline before the call") << true;
        QTest::newRow("connection error on the call") << false;
    }
    void offlineCategoryIsQueuedThenPushed()
    {
        QFETCH(bool, probeSaysOffline);
        auto c = make();
        // When the probe says online, the client is sent to a local port where no server is
        // expected, so the failure shows up only on the call itself. Both ways must end in the
        // same stored state.
        offline = probeSaysOffline;
        if (!probeSaysOffline)
            ApiRoutes::setHostOverride(QStringLiteral("http://127.0.0.1:9/"));
        // The blanks around the name are there to be trimmed: the stored row and, later, the
        // server must hold "Sweets".
        const CatalogWriteResult r = run(c->addCategory(QStringLiteral("  Sweets ")));
        backend.pointClientHere();
        QVERIFY(r.ok && r.queued);
        // Temporary ids are negative and so cannot meet an id of the server. The first one in a
        // fresh store is -1.
        QCOMPARE(r.id, std::optional<qint64>(-1));
        QCOMPARE(r.message, QString("Category saved offline. Will sync when online."));
        const auto row = ProductCategoryDao(storeDb()).getCategoryByServerId(-1);
        QVERIFY(row);
        QCOMPARE(row->name, QString("Sweets"));
        QCOMPARE(row->syncStatus, QString("pending"));
        const auto ops = queue().getPendingOperations();
        QCOMPARE(ops.size(), 1);
        QCOMPARE(ops[0].type, QString("product_category_create"));
        // The queued operation remembers the temporary id, which is how the push can find the
        // local row that is to receive the server's id.
        QCOMPARE(ops[0].tempServerId, std::optional<qint64>(-1));

        offline = false;
        run(queue().processQueue());
        QCOMPARE(queue().getPendingCount(), 0);
        // After the push the row is no longer found under -1 but under the server's id, with the
        // same name, so it was carried over and not copied.
        QVERIFY(!ProductCategoryDao(storeDb()).getCategoryByServerId(-1));
        // The backend appends new records, so the last category is the one just created.
        const qint64 serverId = backend.state()["categories"].back()["id"].get<qint64>();
        QCOMPARE(ProductCategoryDao(storeDb()).getCategoryByServerId(serverId)->name, QString("Sweets"));
    }

    void offlineProductWithVariantsGetsTemporaryIds()
    {
        auto c = make();
        offline = true;
        const CatalogWriteResult r = run(c->addProduct(
            obj(R"({"name": "Kaju Katli", "price": 120, "mrp": 150, "productCategoryId": 1,
                   "variants": [{"name": "250 g", "price": 120}, {"name": "500 g", "price": 230}]})")));
        QVERIFY(r.ok && r.queued);
        QCOMPARE(r.id, std::optional<qint64>(-1));
        QCOMPARE(ProductDao(storeDb()).getProductByServerId(-1)->syncStatus, QString("pending"));
        // The variants are reachable under the product's temporary id and carry negative ids of
        // their own, although they were sent inside the product's creation.
        const auto variants = VariantDao(storeDb()).getVariantsByProductId(-1);
        QCOMPARE(variants.size(), 2);
        for (const auto &v : variants)
            QVERIFY(v.serverId < 0);
        // An edit before the push updates the queued creation instead of queueing an edit of nothing.
        run(c->editProduct(-1, obj(R"({"name": "Kaju Katli Special", "price": 130})")));
        // Still a single entry after the edit, and its payload already has the new name: the
        // server will see one creation with the final values.
        const auto ops = queue().getPendingOperations();
        QCOMPARE(ops.size(), 1);
        QCOMPARE(text(json::parse(*ops[0].payloadJson)["name"]), QString("Kaju Katli Special"));

        offline = false;
        run(queue().processQueue());
        QCOMPARE(queue().getPendingCount(), 0);
        const Json created = backend.state()["products"].back();
        QCOMPARE(text(created["name"]), QString("Kaju Katli Special"));
        QVERIFY(ProductDao(storeDb()).getProductByServerId(created["id"].get<qint64>()));
    }

    void deletingWhatNeverReachedTheServerDropsItsQueue()
    {
        auto c = make();
        offline = true;
        const auto created = run(c->addCategory(QStringLiteral("Temp")));
        // The creation waits in the queue; the delete that follows must take it away together with
        // the row, leaving nothing to send.
        QCOMPARE(queue().getPendingCount(), 1);
        const auto deleted = run(c->deleteCategory(*created.id));
        QVERIFY(deleted.ok);
        QCOMPARE(queue().getPendingCount(), 0);
        QVERIFY(!ProductCategoryDao(storeDb()).getCategoryByServerId(*created.id));

        // A product's variants added and changed on their own go with it: left queued, they would wait
        // for ever on a product that never existed.
        const auto product = run(c->addProduct(obj(R"({"name": "Temp Sweet", "price": 10})")));
        const auto variant = run(c->addVariant(obj((R"({"productId": )" + std::to_string(*product.id) +
                                                    R"(, "name": "Temp Box", "price": 12})").c_str())));
        // A variant added on its own has a queue entry and a temporary id of its own, separate
        // from the creation of its product.
        QVERIFY(variant.queued && variant.id && *variant.id < 0);
        run(c->editVariant(*variant.id, obj((R"({"productId": )" + std::to_string(*product.id) +
                                             R"(, "name": "Temp Box 2", "price": 13})").c_str())));
        QCOMPARE(queue().getPendingCount(), 2); // the edit went into the variant's queued creation
        QVERIFY(run(c->deleteProduct(*product.id)).ok);
        QCOMPARE(queue().getPendingCount(), 0);

        // On the server already: the delete alone is queued, the variant work it makes moot goes.
        Product onServer = Product::fromJson(obj(R"({"id": 5, "name": "Tea", "storeId": "3f2c9a1e-7b4d-4c8e-9a61-2d5e8f0b7c11"})"));
        catalog::localProductRepository().saveProduct(onServer);
        // The product has a server id, but the variant is new, so a creation that names product 5
        // waits in the queue when the product is deleted.
        const auto added = run(c->addVariant(obj(R"({"productId": 5, "name": "Tea Cup", "price": 8})")));
        QVERIFY(added.queued);
        QVERIFY(run(c->deleteProduct(5)).ok);
        const auto ops = queue().getPendingOperations();
        // One entry remains. A variant creation left beside it would be sent for a product the
        // server has just deleted.
        QCOMPARE(ops.size(), 1);
        QCOMPARE(ops[0].type, QString("product_delete"));
    }

    void favouriteOfflineIsQueuedForServerIdsOnly()
    {
        auto c = make();
        offline = true;
        Product p = Product::fromJson(obj(R"({"id": 5, "name": "Tea", "storeId": "3f2c9a1e-7b4d-4c8e-9a61-2d5e8f0b7c11"})"));
        // The product has to be in the store database first, since the flag is changed on the
        // stored row, which is read back at the end.
        catalog::localProductRepository().saveProduct(p);
        const auto r = run(c->changeFavorite(true, p));
        QVERIFY(r.queued);
        QCOMPARE(r.message, QString("Added to favorites"));
        const auto ops = queue().getPendingOperations();
        QCOMPARE(ops.size(), 1);
        QCOMPARE(ops[0].type, QString("product_change_fav"));
        // Compared as text, so the order and the types of the fields are fixed too: the id is a
        // number and the flag a bool.
        QCOMPARE(json::dumpText(json::parse(*ops[0].payloadJson)), QString(R"({"productId":5,"isFavorite":true})"));
        QCOMPARE(ProductDao(storeDb()).getProductByServerId(5)->isFavorite, true);
    }

    // A local change and its queue entry are one: when the queue cannot take the entry, nothing is kept
    // and the failure is reported, never the offline success.
    void offlineWriteAndItsQueueEntryCommitTogether_data()
    {
        // Each row names one kind of write and the text its failure must show. That text is
        // expected both in the result and in the toast.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("failure");
        QTest::newRow("category") << "category" << "An error occurred. Please try again.";
        QTest::newRow("product") << "product" << "Failed to add product";
        QTest::newRow("favourite") << "favourite" << "Failed to update favorite";
        QTest::newRow("unit") << "unit" << "Failed to add unit. Please try again.";
    }
    void offlineWriteAndItsQueueEntryCommitTogether()
    {
        QFETCH(QString, operation);
        QFETCH(QString, failure);
        // Gives the favourite row something to change. It starts as no favourite, and the check
        // near the end expects exactly that again.
        catalog::localProductRepository().saveProduct(
            Product::fromJson(obj(R"({"id": 5, "name": "Tea", "storeId": "3f2c9a1e-7b4d-4c8e-9a61-2d5e8f0b7c11"})")));
        // Makes each insert into the queue table fail while all other tables go on working. In
        // SQLite, RAISE(ABORT) undoes only the failing statement and leaves the transaction open,
        // so the local row disappears only if the write as a whole is rolled back.
        storeDb().customStatement(QStringLiteral("CREATE TRIGGER queue_full BEFORE INSERT ON pending_sync_operations "
                                                 "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        auto c = make();
        QStringList toasts;
        // The controller is the context of the connection, so the lambda and the list it refers to
        // are no longer used once the controller is gone.
        connect(&ToastBus::instance(), &ToastBus::toastRequested, c.get(), [&](const QString &t) { toasts << t; });
        offline = true;
        CatalogWriteResult r;
        if (operation == "category")
            r = run(c->addCategory("Sweets"));
        else if (operation == "product")
            r = run(c->addProduct(obj(R"({"name": "Barfi", "price": 50, "variants": [{"name": "1 kg", "price": 50}]})")));
        else if (operation == "favourite")
            r = run(c->changeFavorite(true, Product::fromJson(obj(R"({"id": 5, "name": "Tea"})"))));
        else
            r = run(c->addNewUnit("Tray", "30", "", ""));
        // Removed before the checks, so that a failed check cannot leave the store with a queue
        // that refuses every entry.
        storeDb().customStatement(QStringLiteral("DROP TRIGGER queue_full"));
        QVERIFY(!r.ok);
        QVERIFY(!r.queued);
        QCOMPARE(r.message, failure);
        // Exactly one toast: the failure is told once, and no offline success is announced before
        // or after it.
        QCOMPARE(toasts, QStringList{failure});
        QCOMPARE(queue().getPendingCount(), 0);
        // All kinds of leftovers are looked for in every row, whichever write was tried. A product
        // with a variant, for example, must leave neither its own row nor one under its variants.
        QVERIFY(!ProductCategoryDao(storeDb()).getCategoryByServerId(-1));
        QVERIFY(!ProductDao(storeDb()).getProductByServerId(-1));
        QVERIFY(VariantDao(storeDb()).getVariantsByProductId(-1).isEmpty());
        QCOMPARE(ProductDao(storeDb()).getProductByServerId(5)->isFavorite, false);
        QVERIFY(UnitsDao(storeDb()).getByStoreId(demo::kStoreId).isEmpty());
    }

    // A product created offline, still shown under its temporary id: an edit, delete, favourite or
    // stock-status change reaches the server, whether the creation is still queued or already pushed.
    void changesOfAnOfflineCreationReachTheServer_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("pushedBetween");
        // Four operations, each with the creation still waiting or already pushed, give eight
        // rows.
        for (const char *op : {"edit", "delete", "favourite", "out of stock"}) {
            QTest::addRow("%s, creation still queued", op) << QString(op) << false;
            QTest::addRow("%s, creation already pushed", op) << QString(op) << true;
        }
    }
    void changesOfAnOfflineCreationReachTheServer()
    {
        QFETCH(QString, operation);
        QFETCH(bool, pushedBetween);
        auto c = make();
        offline = true;
        const auto created = run(c->addProduct(obj(R"({"name": "Kaju Roll", "price": 80, "mrp": 90})")));
        QCOMPARE(created.id, std::optional<qint64>(-1));
        // The push replaces the temporary id with the server's, yet the calls below still use -1,
        // as a screen would that was drawn before the push and has not been read again.
        if (pushedBetween) {
            offline = false;
            run(queue().processQueue());
            QCOMPARE(queue().getPendingCount(), 0);
            offline = true;
        }
        CatalogWriteResult r;
        if (operation == "edit")
            r = run(c->editProduct(-1, obj(R"({"name": "Kaju Roll Deluxe", "price": 95, "mrp": 110})")));
        else if (operation == "delete")
            r = run(c->deleteProduct(-1));
        else if (operation == "favourite")
            r = run(c->changeFavorite(true, Product::fromJson(obj(R"({"id": -1, "name": "Kaju Roll"})"))));
        else
            r = run(c->updateStockStatus(true, -1));
        QVERIFY2(r.ok, qPrintable(r.message));
        QVERIFY(r.queued);
        if (pushedBetween) {
            // No ghost row under the old temporary id; the queue names the server's id.
            QVERIFY(!ProductDao(storeDb()).getProductByServerId(-1));
            // The queue must name the record by its positive id. An entry that still said -1 would
            // be about a product the server has never heard of.
            const auto ops = queued();
            QCOMPARE(ops.size(), 1);
            QVERIFY(ops[0].localEntityId && *ops[0].localEntityId > 0);
        }
        offline = false;
        run(queue().processQueue());
        QCOMPARE(queue().getPendingCount(), 0);
        // The state is copied into a variable of its own before the loop. Looping directly over a
        // part of the returned value would, before C++23, read from a temporary already destroyed.
        const Json products = backend.state()["products"];
        Json made;
        int copies = 0;
        // The prefix finds the product under its first name and also as "Kaju Roll Deluxe", so a
        // second copy made by the edit would be counted as well.
        for (const Json &p : products)
            if (text(p["name"]).startsWith("Kaju Roll")) {
                made = p;
                ++copies;
            }
        QVERIFY(copies <= 1);
        // A creation that was still queued is dropped together with its delete, so the server
        // holds no trace of it and the remaining checks have nothing to look at.
        if (operation == "delete" && !pushedBetween) {
            QVERIFY(made.is_null()); // never sent at all
            return;
        }
        QVERIFY(!made.is_null());
        if (operation == "edit") {
            QCOMPARE(text(made["name"]), QString("Kaju Roll Deluxe"));
            QCOMPARE(made["price"].get<double>(), 95.0);
        } else if (operation == "delete") {
            // The backend keeps deleted records and marks them by deletedAt, so the product is
            // still found here.
            QVERIFY(!made["deletedAt"].is_null());
        } else if (operation == "favourite") {
            QCOMPARE(made["isFavorite"], Json(true));
        } else {
            QCOMPARE(made["isOutOfStock"], Json(true));
        }
    }

    // Variants written with their product's creation: an edit offline is sent, folded into the queued
    // creation or, once the creation is pushed, queued against the server's variant.
    void variantEditOfAnOfflineCreationIsSent_data()
    {
        QTest::addColumn<bool>("pushedBetween");
        QTest::newRow("creation still queued") << false;
        QTest::newRow("creation already pushed") << true;
    }
    void variantEditOfAnOfflineCreationIsSent()
    {
        QFETCH(bool, pushedBetween);
        auto c = make();
        offline = true;
        run(c->addProduct(obj(R"({"name": "Zafrani Peda Box", "price": 120,
                                  "variants": [{"name": "250 g", "price": 120}, {"name": "500 g", "price": 230}]})")));
        // Zero stands for not found. It is not negative, so the check after the loop fails if the
        // variant was not stored.
        qint64 variantId = 0;
        for (const auto &v : VariantDao(storeDb()).getVariantsByProductId(-1))
            if (v.name == "500 g")
                variantId = v.serverId;
        QVERIFY(variantId < 0);
        if (pushedBetween) {
            offline = false;
            run(queue().processQueue());
            offline = true;
        }
        // The edit still names the product by -1, also in the row where the push has already given
        // it another id; the link has to be resolved on the way to the server.
        Json edit = obj(R"({"name": "Half kilo", "price": 240})");
        edit["productId"] = -1;
        const auto r = run(c->editVariant(variantId, edit));
        QVERIFY2(r.ok && r.queued, qPrintable(r.message));
        offline = false;
        run(queue().processQueue());
        QCOMPARE(queue().getPendingCount(), 0);
        Json made;
        const Json products = backend.state()["products"];
        for (const Json &p : products)
            if (text(p["name"]) == "Zafrani Peda Box")
                made = p;
        QVERIFY(!made.is_null());
        // Name and price are joined and sorted, so the order in which the server keeps the
        // variants does not matter. The list also shows that the other variant kept its 120 and
        // that the edited one was changed and not added as a third.
        QStringList names;
        for (const Json &v : made["variants"])
            names << text(v["name"]) + "=" + text(v["price"]);
        names.sort();
        QCOMPARE(names, (QStringList{"250 g=120", "Half kilo=240"}));
    }

    // The server made an offline creation but its answer was lost; then the record is deleted or edited
    // offline, still under its temporary id. The creation may exist on the server, so the change is sent
    // after it, never folded into it or dropped with it.
    void changeAfterALostCreationAnswerReachesTheServer_data()
    {
        // The path belongs to the creation whose answer is lost. The change that follows may use
        // another method, but it is about the same record.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("path");
        QTest::newRow("category deleted") << "category delete" << "/api/productCategory";
        QTest::newRow("product deleted") << "product delete" << "/api/product";
        QTest::newRow("product edited") << "product edit" << "/api/product";
        QTest::newRow("variant deleted") << "variant delete" << "/api/variant";
        QTest::newRow("variant edited") << "variant edit" << "/api/variant";
    }
    void changeAfterALostCreationAnswerReachesTheServer()
    {
        QFETCH(QString, change);
        QFETCH(QString, path);
        auto c = make();
        offline = true;
        CatalogWriteResult created;
        if (change.startsWith("category"))
            created = run(c->addCategory("Lost Answer"));
        else if (change.startsWith("product"))
            created = run(c->addProduct(obj(R"({"name": "Lost Answer", "price": 50, "mrp": 60})")));
        else
            created = run(c->addVariant(obj(R"({"productId": 1, "name": "Lost Answer", "price": 5})")));
        // The negative id is used for all that follows, as the client never learns the server's id
        // from the lost answer.
        QVERIFY(created.queued && created.id && *created.id < 0);

        // Made on the server, answered after the client stopped waiting.
        Json lost = obj(R"({"method": "POST", "commit": true, "delayMs": 900, "status": 200,
                           "body": {"status": false, "message": "late"}})");
        lost["path"] = path.toStdString();
        QVERIFY(backend.queue(lost));
        offline = false;
        // The answer is held for 900 ms, above the lower limit of 300 set here, so the client
        // gives up while the backend still carries out the creation.
        BaseService::setTimeLimits(2000, 300);
        // Cuts the pauses between attempts to a thousandth, so the retries of this test take no
        // noticeable time.
        SyncQueueService::setBackoffScale(0.001);
        run(queue().processQueue());
        BaseService::resetTimeLimits();
        // The entry must stay in the queue: a creation without an answer counts neither as done
        // nor as refused.
        QCOMPARE(queue().getPendingCount(), 1);

        offline = true;
        CatalogWriteResult r;
        if (change == "category delete")
            r = run(c->deleteCategory(*created.id));
        else if (change == "product delete")
            r = run(c->deleteProduct(*created.id));
        else if (change == "product edit")
            r = run(c->editProduct(*created.id, obj(R"({"name": "Found Answer", "price": 55, "mrp": 60})")));
        else if (change == "variant delete")
            r = run(c->deleteVariant(*created.id));
        else
            r = run(c->editVariant(*created.id, obj(R"({"productId": 1, "name": "Found Answer", "price": 6})")));
        QVERIFY2(r.ok && r.queued, qPrintable(r.message));

        offline = false;
        // One pass may not be enough, because the change can go only after the creation has been
        // settled. Three passes are the limit, so a queue that never empties ends in a failed
        // check and not in an endless loop.
        for (int i = 0; i < 3 && queue().getPendingCount() > 0; ++i)
            run(queue().processQueue());
        SyncQueueService::setBackoffScale(1.0);
        QCOMPARE(queue().getPendingCount(), 0);
        // An empty queue alone could also mean that an entry was given up, so the failed ones are
        // counted too.
        QCOMPARE(queue().getFailedCount(), 0);
        QStringList live; // names of the live records the change touched
        // Deleted records stay in the backend's state, so only names without a deletion mark are
        // collected.
        const Json state = backend.state();
        if (change.startsWith("category")) {
            for (const Json &x : state["categories"])
                if (x["deletedAt"].is_null())
                    live << text(x["name"]);
        } else if (change.startsWith("product")) {
            for (const Json &x : state["products"])
                if (x["deletedAt"].is_null())
                    live << text(x["name"]);
        } else {
            // The variant was added to product 1, so only that product's variants are read. A
            // variant may lack the deletion field altogether, which counts as live.
            for (const Json &x : state["products"])
                if (x["id"] == 1)
                    for (const Json &v : x["variants"])
                        if (!v.contains("deletedAt") || v["deletedAt"].is_null())
                            live << text(v["name"]);
        }
        QCOMPARE(live.count("Lost Answer"), 0);
        // An edit must leave exactly one record with the new name. Two would mean that the
        // creation was carried out a second time, none that the edit was lost. After a delete
        // neither name may be live.
        QCOMPARE(live.count("Found Answer"), change.endsWith("edit") ? 1 : 0);
    }

    void unitsFallBackWhenNothingIsStoredOffline()
    {
        auto c = make();
        // Before any load there is one placeholder unit, so a unit field has something to show.
        QCOMPARE(c->unitModels().size(), 1);
        QCOMPARE(c->unitModels()[0].id, std::optional<QString>("1"));
        offline = true;
        run(c->getUnitList());
        QStringList names;
        for (const auto &u : c->unitModels())
            names << *u.unit_name;
        QCOMPARE(names, (QStringList{"KG", "GM", "PCS", "LTR", "ML", "DOZEN"}));
        // The six units are a fallback and belong to no store. The empty store id says so and
        // keeps them from being taken for the store's own list.
        QVERIFY(c->unitListStoreId().isEmpty());
        // Offline unit creation: temporary id and a queued unit_create.
        const auto r = run(c->addNewUnit("Tray", "30", "3", "count"));
        QVERIFY(r.queued);
        // A negative id again, as for the products: the unit can be used at once and is given the
        // server's id by the push.
        QVERIFY(*r.id < 0);
        QCOMPARE(queue().getPendingOperations()[0].type, QString("unit_create"));
        // The stored unit is now the store's list.
        QCOMPARE(c->unitModels().size(), 1);
        QCOMPARE(c->unitModels()[0].unit_name, std::optional<QString>("Tray"));
        QCOMPARE(c->unitListStoreId(), QString(demo::kStoreId));

        // No selected store: refused before anything is sent or kept (it was queued under an empty store).
        QStringList toasts;
        connect(&ToastBus::instance(), &ToastBus::toastRequested, c.get(), [&](const QString &t) { toasts << t; });
        // A provider that returns no value plays a client without a chosen store. It is taken away
        // right after the call, before the checks, so a failure does not carry it into the next
        // test.
        InventoryRepo::setSelectedStoreIdProvider([] { return std::optional<QString>(); });
        const auto none = run(c->addNewUnit("Crate", "12", "", ""));
        InventoryRepo::setSelectedStoreIdProvider({});
        QVERIFY(!none.ok && !none.queued);
        QCOMPARE(toasts, QStringList{"No store selected"});
        // The one entry is still the creation of "Tray"; nothing was added for the refused unit.
        QCOMPARE(queue().getPendingOperations().size(), qsizetype(1));
    }

    // Stock changes: shown at once, sent with their direction, and the server's count is what stays.
    void stockChangesAreSentAndTheServerCountKept_data()
    {
        // One whole number up and one fraction down, so both the sign and the decimals have to
        // survive the way to the server.
        QTest::addColumn<double>("change");
        QTest::newRow("add") << 3.0;
        QTest::newRow("remove") << -2.5;
    }
    void stockChangesAreSentAndTheServerCountKept()
    {
        QFETCH(double, change);
        auto c = make();
        run(c->getProductList(false, 1));
        const Product first = c->products().first();
        const qint64 id = *first.id;
        // Reads the server's own count afresh at each call. The -1 for a missing product would not
        // match the sums below.
        auto serverStock = [&] {
            const Json products = backend.state()["products"];
            for (const Json &p : products)
                if (p["id"] == id)
                    return p["currentStockCount"].get<double>();
            return -1.0;
        };
        const double before = serverStock();
        QVERIFY(run(c->updateStockCount(id, change)));
        QCOMPARE(serverStock(), before + change);
        // The stock map is keyed by the product's id as text, and it must hold the same figure as
        // the server after the change.
        QCOMPARE(c->listing().stockMap().value(QString::number(id)).toDouble(), before + change);
        const Json sent = backend.requests("stock").back()["body"];
        // The amount is sent without its sign and the direction as a word: -2.5 goes out as 2.5
        // with "REMOVE".
        QCOMPARE(sent["stockCount"].get<double>(), std::fabs(change));
        QCOMPARE(text(sent["type"]), QString(change < 0 ? "REMOVE" : "ADD"));
        // The stock field of the form is empty again, so the same amount is not offered a second
        // time.
        QVERIFY(c->productForm().currentStockController().isEmpty());
    }

    void variantStockByIdAddsLocallyThenSendsInBulk()
    {
        auto c = make();
        // The controller asks for its form to be closed through this hook. There is no screen
        // here, so the hook does nothing; it is emptied again at the end because it is shared by
        // all controllers.
        InventoryController::hooks().closeRoutes = [](int) {};
        const Json products = backend.state()["products"];
        qint64 pid = 0, vid = 0;
        double serverBefore = 0;
        // Takes the first product that has variants; once pid is set, later ones are passed over.
        for (const Json &p : products)
            if (!p["variants"].empty() && !pid) {
                pid = p["id"].get<qint64>();
                vid = p["variants"][0]["id"].get<qint64>();
                serverBefore = p["variants"][0]["currentStockCount"].get<double>();
            }
        QVERIFY(vid > 0);
        run(c->getProductList(true, 1));
        // Saves the product as the server holds it, so the variant has a local row whose count can
        // be followed. The listing alone need not have reached this product.
        catalog::localProductRepository().saveProduct(Product::fromJson([&] {
            for (const Json &p : products)
                if (p["id"] == pid)
                    return p;
            return Json();
        }()));
        const double localBefore = VariantDao(storeDb()).getVariantByServerId(vid)->currentStockCount.value_or(0);
        QVariantMap changes;
        // The key is product id and variant id joined by a dash. The second entry does not follow
        // that form and must be left out without spoiling the first: the counts below rise by 4,
        // and its 9 appears nowhere.
        changes.insert(QString("%1-%2").arg(pid).arg(vid), QVariantMap{{"stockCount", 4}, {"wantToManageStock", true}});
        changes.insert("not-a-key-x", QVariantMap{{"stockCount", 9}});
        QVERIFY(run(c->addVariantStockAndCloseForm(changes)));
        QCOMPARE(VariantDao(storeDb()).getVariantByServerId(vid)->currentStockCount.value_or(0), localBefore + 4);
        // The local count is checked first; the request is then waited for, before the server's
        // count is read.
        QTRY_VERIFY(!backend.requests("stock/update-bulk").empty());
        double serverAfter = 0;
        const Json after = backend.state()["products"];
        for (const Json &p : after)
            if (p["id"] == pid)
                serverAfter = p["variants"][0]["currentStockCount"].get<double>();
        QCOMPARE(serverAfter, serverBefore + 4);

        // Refused: nothing changes here and the refusal is shown.
        QStringList toasts;
        connect(&ToastBus::instance(), &ToastBus::toastRequested, c.get(), [&](const QString &t) { toasts << t; });
        QVERIFY(backend.queueAnswer("stock/update-bulk", 400, obj(R"({"status": false, "message": "Stock locked"})")));
        QVERIFY(!run(c->addVariantStockAndCloseForm(changes)));
        // The local count still stands at 4 above the start, so the refused change was not added
        // in advance and left there.
        QCOMPARE(VariantDao(storeDb()).getVariantByServerId(vid)->currentStockCount.value_or(0), localBefore + 4);
        QVERIFY(toasts.contains("Stock locked"));

        // Offline: kept here and queued; the push gives the server the same change.
        offline = true;
        QVERIFY(run(c->addVariantStockAndCloseForm(changes)));
        // Now 8 above the start: 4 from the accepted change, nothing from the refused one and 4
        // from this one, made without a connection.
        QCOMPARE(VariantDao(storeDb()).getVariantByServerId(vid)->currentStockCount.value_or(0), localBefore + 8);
        const auto ops = queue().getPendingOperations();
        QCOMPARE(ops.size(), 1);
        QCOMPARE(ops[0].type, QString("stock_bulk_update"));
        offline = false;
        run(queue().processQueue());
        QCOMPARE(queue().getPendingCount(), 0);
        QCOMPARE(queue().getFailedCount(), 0);
        const Json pushed = backend.state()["products"];
        // The server reaches the same 8, which shows that the queued change was applied once and
        // that the refused one was not sent again.
        for (const Json &p : pushed)
            if (p["id"] == pid)
                QCOMPARE(p["variants"][0]["currentStockCount"].get<double>(), serverBefore + 8);
        InventoryController::hooks().closeRoutes = {};
    }

    // The bulk selection (products/ProductSelection) as the product list's QML uses it: a change made by
    // the invokable's name or in C++ reads the same under the properties QML binds and is told to QML
    // once; a bulk request shows the controller's busy overlay and hides it again.
    void selectionIsOneState_data()
    {
        // The action is run in one of two ways and the count is what must be selected afterwards.
        // The -1 is replaced in the test by the size of the list, which is known only after
        // loading.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("entry"); // "qml": the invokable by name; "cpp": the C++ call
        QTest::addColumn<int>("count");     // -1: every listed product
        for (const char *entry : {"qml", "cpp"}) {
            QTest::addRow("pick one, %s", entry) << "one" << entry << 1;
            QTest::addRow("pick all, %s", entry) << "all" << entry << -1;
            QTest::addRow("clear, %s", entry) << "clear" << entry << 0;
        }
        QTest::newRow("bulk delete, cpp") << "delete" << "cpp" << 0;
    }
    void selectionIsOneState()
    {
        QFETCH(QString, action);
        QFETCH(QString, entry);
        QFETCH(int, count);
        auto c = make();
        run(c->getProductList(false, 1));
        ProductSelection &s = c->selection();
        const qint64 a = *c->products()[0].id;
        // These two actions need something to work on. It is selected before the spies are made,
        // so this change is not counted among the signals.
        if (action == "clear" || action == "delete")
            s.toggle(a);
        QSignalSpy ids(&s, &ProductSelection::changed);
        QSignalSpy overlay(c.get(), &InventoryController::isOverlayShownChanged);
        // Translates a row's action into the name of the invokable, as QML would call it.
        static const QHash<QString, const char *> names{{"one", "toggle"}, {"all", "selectAll"}, {"clear", "clear"}};
        if (action == "delete")
            QVERIFY(run(s.bulkDelete()));
        else if (entry == "qml" && action == "one")
            QVERIFY(QMetaObject::invokeMethod(&s, names[action], Q_ARG(qint64, a)));
        else if (entry == "qml")
            QVERIFY(QMetaObject::invokeMethod(&s, names[action]));
        else if (action == "one")
            s.toggle(a);
        else
            action == "all" ? s.selectAll() : s.clear();
        // Read after the action, so "every product" means the list as it stands now.
        const int expected = count < 0 ? int(c->products().size()) : count;
        // The property and the getter are compared with each other, since QML reads the one and
        // C++ the other.
        QCOMPARE(s.property("ids").toList(), s.ids());
        QCOMPARE(int(s.ids().size()), expected);
        QCOMPARE(s.property("hasSelection").toBool(), expected > 0);
        // Only the row that picks all has a negative count, so this expects true there and false
        // for one, none and a finished delete.
        QCOMPARE(s.property("isAllSelected").toBool(), count < 0);
        QCOMPARE(s.isAllSelected(), count < 0);
        // Starts as the opposite of the right answer. An invocation that succeeded without writing
        // its result would therefore be noticed.
        bool covers = !s.coversStore();
        QVERIFY(QMetaObject::invokeMethod(&s, "coversStore", Q_RETURN_ARG(bool, covers)));
        QCOMPARE(covers, s.coversStore());
        // One signal for each action, also for selecting many: a view that binds to the ids
        // redraws once and not once per product.
        QCOMPARE(ids.count(), 1);
        // Two changes for the delete are the overlay shown and hidden again. The other actions
        // send nothing and must leave it alone.
        QCOMPARE(overlay.count(), action == "delete" ? 2 : 0);
        QVERIFY(!c->isOverlayShown());
    }

    void bulkActionsAndLowStock()
    {
        auto c = make();
        run(c->getProductList(false, 1));
        // The ids are copied, because the list they come from is changed by the delete further
        // down.
        const qint64 a = *c->products()[0].id, b = *c->products()[1].id;
        ProductSelection &s = c->selection();
        s.toggle(a);
        s.toggle(b);
        QVERIFY(s.hasSelection());
        QVERIFY(!s.isAllSelected());
        s.toggle(b); // a second tap takes it out
        QCOMPARE(s.ids().size(), 1);
        s.selectAll();
        QVERIFY(s.isAllSelected());
        s.clear();
        QVERIFY(!s.hasSelection());

        s.toggle(a);
        s.toggle(b);
        QVERIFY(run(s.bulkDelete()));
        const Json products = backend.state()["products"];
        int deleted = 0;
        // Counts only the two chosen products, and only if the server marked them deleted, so 2
        // means both and no mix-up with others.
        for (const Json &p : products)
            if ((p["id"] == a || p["id"] == b) && !p["deletedAt"].is_null())
                ++deleted;
        QCOMPARE(deleted, 2);
        // The selection must be empty after the delete; ids kept in it would name products that no
        // longer exist and go into the next bulk request.
        QVERIFY(!s.hasSelection());

        // Taken from the list as it is after the delete, so the product still exists.
        const qint64 d = *c->products()[0].id;
        s.toggle(d);
        QVERIFY(run(s.bulkStock(0, "reset", true)));
        const Json sent = backend.requests("product/bulkUpdateOrResetStock").back()["body"];
        QCOMPARE(text(sent["type"]), QString("reset"));
        // The request sends false here although true was passed to the call: in a reset, the last
        // argument does not ask for stock to be managed.
        QCOMPARE(sent["wantToManageStock"], Json(false));

        run(c->getLowStockProduct());
        QVERIFY(!c->isLowStockLoading());
        // The figure, the list and the rows QML reads are three views of one state and must agree.
        QCOMPARE(c->lowStockCount(), int(c->lowStockProducts().size()));
        QCOMPARE(c->lowStockRows()->rowCount(), c->lowStockCount());
        QVERIFY(backend.queueAnswer("product/getLowStockAlertProducts", 500, obj(R"({"status": false, "message": "down"})")));
        QStringList toasts;
        connect(&ToastBus::instance(), &ToastBus::toastRequested, c.get(), [&](const QString &t) { toasts << t; });
        run(c->getLowStockProduct());
        // After a failed load all three fall to zero, so the products of the earlier load are not
        // shown as if they were current. The failure itself is told in one toast.
        QCOMPARE(c->lowStockCount(), 0);
        QVERIFY(c->lowStockProducts().isEmpty());
        QCOMPARE(c->lowStockRows()->rowCount(), 0);
        QCOMPARE(toasts.size(), 1);
    }

    // bulk/SpreadsheetUpload: the row count of "Sheet1" read from the workbook; anything unreadable counts 0
    // and ends at 100; a counted workbook uploads.
    void spreadsheetRowsAreCounted_data()
    {
        QTest::addColumn<QString>("sheetName");
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<bool>("zip");
        QTest::addColumn<int>("count");
        // Three row elements numbered 1, 2 and 4. The expected count is 4, the highest row number,
        // and not 3, the number of elements, so the gap at row 3 is counted.
        const QByteArray four = R"(<row r="1"><c r="A1"/></row><row r="2"><c r="A2"/></row><row r="4"><c r="B4"/></row>)";
        QTest::newRow("header and three rows") << "Sheet1" << four << true << 4;
        // Without a number on the row the cell's reference decides: C7 lies in row 7, so the count
        // is 7 although there is only one row.
        QTest::newRow("cells without row numbers") << "Sheet1" << QByteArray(R"(<row><c r="C7"/></row>)") << true << 7;
        QTest::newRow("no Sheet1") << "Products" << four << true << 0;
        QTest::newRow("not a workbook") << "Sheet1" << four << false << 0;
        // The count includes the header, so a sheet with nothing but a header gives 1 and not 0.
        QTest::newRow("header row only") << "Sheet1" << QByteArray(R"(<row r="1"><c r="A1"/></row>)") << true << 1;
        // A part that unpacks above the limit is refused without being held whole.
        QTest::newRow("oversized part") << "Sheet1" << QByteArray(SpreadsheetUpload::kMaxPart + 1, ' ') + four << true << 0;
    }
    void spreadsheetRowsAreCounted()
    {
        QFETCH(QString, sheetName);
        QFETCH(QByteArray, rows);
        QFETCH(bool, zip);
        QFETCH(int, count);
        const QString path = fixture().dir.filePath("upload.xlsx");
        // The rows share one path, so the workbook of the row before is removed first.
        QFile::remove(path);
        if (zip) {
            QuaZip archive(path);
            QVERIFY(archive.open(QuaZip::mdCreate));
            // Writes one part of the archive. Each part is closed before the next is begun, since
            // a zip archive is written one entry at a time.
            auto put = [&](const QString &name, const QByteArray &data) {
                QuaZipFile f(&archive);
                QVERIFY(f.open(QIODevice::WriteOnly, QuaZipNewInfo(name)));
                f.write(data);
                f.close();
            };
            // The sheet is found in two steps, which is why three parts are needed: the workbook
            // ties the sheet's name to the id rId1, and the relations tie rId1 to the file that
            // holds the rows.
            put("xl/workbook.xml", "<workbook xmlns:r=\"r\"><sheets><sheet name=\"" + sheetName.toUtf8() +
                                       "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
            put("xl/_rels/workbook.xml.rels",
                R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>)");
            put("xl/worksheets/sheet1.xml", "<worksheet><sheetData>" + rows + "</sheetData></worksheet>");
            // Closing writes the directory at the end of the archive; before that the file could
            // not be read as a zip.
            archive.close();
        } else {
            // Plain text under the name of a workbook: the content has to decide, not the ending
            // of the file name.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("name,price\nTea,10\n");
        }
        SpreadsheetUpload c;
        // A count of 99 beforehand makes the expected 0 mean something: the parse has to overwrite
        // it and cannot merely leave it alone.
        c.setItemCount(99);
        c.parse(path);
        QTRY_COMPARE_WITH_TIMEOUT(c.progress(), 100, 20000); // read off the UI thread
        // The progress reaches 100 for an unreadable file too, so the count is the only sign of
        // the difference.
        QCOMPARE(c.itemCount(), count);
        if (count > 0) {
            int uploaded = 0;
            // The callback must come once for one upload, and the backend must have seen one
            // request.
            c.uploaded = [&] { ++uploaded; };
            QVERIFY(run(c.upload(path)));
            QCOMPARE(uploaded, 1);
            QCOMPARE(backend.requests("bulkupload").size(), size_t(1));
        }
    }

    void tableWritesGoThroughTheServer()
    {
        // The writes live in tables/TableWrites, beside the list they reload (tables/TableService).
        TableService tables;
        // The writes keep a pointer to the list service. It is declared first and is therefore
        // destroyed last, after the object that uses it.
        auto c = std::make_unique<TableWrites>(&tables);
        c->setTableNameController("Patio 1");
        c->setTableCapacityController("6");
        c->setTableChargesController("50");
        c->setTableType("OUTDOOR");
        QVERIFY(run(c->createTable()));
        QVERIFY(c->tableNameController().isEmpty()); // the form is cleared
        // After a successful creation the type returns to its default as well, so the next table
        // is not made an outdoor one by accident.
        QCOMPARE(c->tableType(), QString("NORMAL"));
        const Json sent = backend.requests("tables/create").back()["body"];
        QCOMPARE(text(sent["tableName"]), QString("Patio 1"));
        // The form holds text and the request a number: "6" is sent as 6. The table number was not
        // filled in and goes out as null.
        QCOMPARE(sent["tableCapacity"], Json(6));
        QCOMPARE(sent["tableNo"], Json());
        run(tables.getStoreTables(true));
        // A write can start a reload of the list on its own, so the records are read only when no
        // load is running.
        QTRY_VERIFY(!tables.isTablesLoading());
        std::optional<BulkTables> patio;
        for (const auto &t : tables.tableRecords())
            if (t.tableName == QString("Patio 1"))
                patio = t;
        QVERIFY(patio);

        // Fills the form from the record. Fields the test does not touch keep the table's own
        // values in the edit, as the capacity shows.
        c->setEditTableValues(*patio);
        QCOMPARE(c->tableCapacityController(), QString("6"));
        c->setTableNameController("Patio A");
        c->setTableAvailable(false);
        QVERIFY(run(c->editTable(*patio)));
        // The switch of the form is a bool, while the server is told the word "unavailable".
        QCOMPARE(text(backend.requests("tables/edit/" + QString::number(*patio->id)).back()["body"]["tableStatus"]),
                 QString("unavailable"));

        c->setSelectedStaffId(7);
        QVERIFY(run(c->assignTable(*patio)));
        QCOMPARE(backend.requests("tables/assignTable/" + QString::number(*patio->id)).back()["body"]["staffId"], Json(7));

        // Merge two tables, then unmerge the group.
        QCOMPARE(run(c->mergeSelectedTables()), false);
        c->startMergeSelection();
        const auto t1 = tables.findTableById(1), t2 = tables.findTableById(2);
        QVERIFY(t1 && t2);
        // The call returns a message when the table cannot be taken and an empty text when it can,
        // so empty means success here.
        QVERIFY(c->toggleTableForMerge(*t1).isEmpty());
        QVERIFY(c->toggleTableForMerge(*t2).isEmpty());
        QVERIFY(run(c->mergeSelectedTables()));
        QVERIFY(!c->isMergeMode());
        QTRY_VERIFY(!tables.isTablesLoading());
        const auto merged = tables.findTableById(2);
        QVERIFY(merged && merged->mergeGroup);
        // A table that is already in a group is refused, which keeps one table from belonging to
        // two groups.
        QVERIFY(!c->toggleTableForMerge(*merged).isEmpty());
        QVERIFY(run(c->unmergeTableGroup(*merged)));
        QTRY_VERIFY(!tables.isTablesLoading());
        QVERIFY(!tables.findTableById(2)->mergeGroup);

        // Asks for a number of tables at once: the text "2" must make the list grow by two.
        c->setTableCountController("2");
        const int before = int(tables.tableRecords().size());
        QVERIFY(run(c->createTableByCount()));
        QTRY_VERIFY(!tables.isTablesLoading());
        QCOMPARE(int(tables.tableRecords().size()), before + 2);
        QVERIFY(run(c->deleteTable(*patio)));
        QTRY_VERIFY(!tables.isTablesLoading());
        // The record in patio is a copy, so its id may still be used after the table itself is
        // gone.
        QVERIFY(!tables.findTableById(*patio->id));
        QVERIFY(!c->isBusy());
    }

    void productFormBuildsTheBody()
    {
        auto c = make();
        c->productForm().setProductNameController("  Masala Chai ");
        c->productForm().setSellingPriceController("18");
        c->productForm().setMrpController("20");
        c->productForm().setAllowBatchSelection(true); // ignored while batch tracking is off
        c->productForm().setHasWarranty(false);
        c->productForm().setSelectedTags({"veg", "special"});
        c->productForm().addVariantController(QVariantMap{{"name", "Cup"}, {"price", 18}, {"mrp", 24}});
        // The discount is the part of the mrp that is not asked: for the variant (24 - 18) / 24 =
        // 25 percent, for the product (20 - 18) / 20 = 10 percent.
        QCOMPARE(c->productForm().calculateDiscountPercentage(0), 25.0);
        QCOMPARE(c->productForm().calculateProductDiscountPercentage(), 10.0);
        Json body = c->productForm().createProduct();
        QCOMPARE(text(body["name"]), QString("Masala Chai"));
        QCOMPARE(body["allowBatchSelection"], Json(false));
        // Without a warranty the months are sent as 0 and not left out, so an earlier period is
        // overwritten. The other way round, 0 months in a product read back means no warranty.
        QCOMPARE(body["warrantyPeriodMonths"], Json(0));
        // The tags are a list in the form and one text joined by commas in the body.
        QCOMPARE(text(body["tags"]), QString("veg,special"));
        QCOMPARE(body["variants"].size(), size_t(1));
        // A new variant is sent without an id, which tells it from an existing one. Further down a
        // variant loaded with id 3 keeps that id.
        QVERIFY(!body["variants"][0].contains("id"));
        QCOMPARE(body["haveVariant"], Json(true));

        // No value at all while tracking is off, and at least the flag once it is on. The caller
        // can tell the two apart by testing the optional.
        QVERIFY(!c->productForm().getBatchDataForStockUpdate());
        c->productForm().setBatchTrackingEnabled(true);
        QCOMPARE(json::dumpText(*c->productForm().getBatchDataForStockUpdate()), QString(R"({"enableBatchTracking":true})"));
        c->productForm().setBatchNumberController("B-7");
        c->productForm().setBatchExpiryDate(QDate(2027, 3, 1));
        const Json batch = *c->productForm().getBatchDataForStockUpdate();
        QCOMPARE(text(batch["batchNumber"]), QString("B-7"));
        // The date is sent as year, month and day with leading zeros, without a time.
        QCOMPARE(text(batch["expiryDate"]), QString("2027-03-01"));
        c->productForm().setSelectedBatchId(12);
        // Choosing an existing batch replaces the typed number and expiry: only its id goes out,
        // although both fields are still filled.
        QCOMPARE(json::dumpText(*c->productForm().getBatchDataForStockUpdate()), QString(R"({"enableBatchTracking":true,"batchId":12})"));
        // The choice made at the start was kept while tracking was off and takes effect now that
        // it is on.
        QCOMPARE(c->productForm().createProduct()["allowBatchSelection"], Json(true));

        c->productForm().clearProductControllers();
        // Clearing goes back to the form's defaults, and these are not all empty or false: stock
        // is managed and the warranty is 12 months again.
        QVERIFY(c->productForm().productNameController().isEmpty());
        QVERIFY(c->productForm().wantToManageStock());
        QVERIFY(c->productForm().variantRows().isEmpty());
        QCOMPARE(c->productForm().warrantyPeriodMonths(), 12);

        c->productForm().setEditInitialValue(Product::fromJson(obj(R"({"id": 9, "name": "Lassi", "price": 40, "mrp": 50,
            "warrantyPeriodMonths": 0, "tags": "veg", "variants": [{"id": 3, "name": "Large", "price": 60}]})")));
        QCOMPARE(c->productForm().productNameController(), QString("Lassi"));
        QVERIFY(!c->productForm().hasWarranty());
        QCOMPARE(c->productForm().variantRows().size(), 1);
        QCOMPARE(c->productForm().createProduct()["variants"][0]["id"], Json(3));

        const QString code = ProductFormState::generateNumericCode();
        QCOMPARE(code.size(), 13);
        int sum = 0;
        // The check of a 13-digit barcode: digits at even positions, counted from 0, weigh 1 and
        // the others 3, and the sum must end in 0. For the twelve digits 123456789012 the sum is
        // 92, so the last digit has to be 8.
        for (int i = 0; i < 13; ++i)
            sum += (code[i].unicode() - '0') * (i % 2 ? 3 : 1);
        QCOMPARE(sum % 10, 0);
    }

    // The stock engine edits the registered controller's listed products and stock map through the
    // installed catalogue (installed with the controller's registration).
    void stockCatalogueIsTheControllersCatalogue()
    {
        // The registry takes the controller over, hence the release. The pointer is valid until
        // the controller is removed from the registry and must not be deleted here.
        auto *c = Registry::instance().put(make().release(), true);
        run(c->getProductList(false, 1));
        InventoryController::installStockCatalogue();
        StockCatalogue *catalogue = StockCatalogue::current();
        QVERIFY(catalogue);
        int changes = 0;
        connect(c, &InventoryController::productListChanged, this, [&] { ++changes; });
        // The list is handed out by reference, so this writes straight into the controller's
        // product. Nobody is told of it until productListChanged is called, which lets the engine
        // change many products and announce them once.
        catalogue->productList()[0].currentStockCount = 77;
        catalogue->productListChanged();
        QCOMPARE(changes, 1);
        QCOMPARE(c->products()[0].currentStockCount, std::optional<double>(77));
        // An entry for a variant has a key of product id and variant id, here variant 9 of product
        // 5; a product alone uses only its id, like "6" below.
        catalogue->setStockMapEntry("5-9", 3.5);
        QCOMPARE(c->listing().stockMap().value("5-9").toDouble(), 3.5);
        // An order's figures in one write: the map is copied and told once, not once per line.
        int mapWrites = 0;
        connect(&c->listing(), &CatalogListing::stockMapChanged, this, [&] { ++mapWrites; });
        catalogue->setStockMapEntries({{"5-9", 2.0}, {"6", 1.0}, {"7-1", 0.0}});
        QCOMPARE(mapWrites, 1);
        QCOMPARE(c->listing().stockMap().value("5-9").toDouble(), 2.0);
        QCOMPARE(c->listing().stockMap().value("7-1").toDouble(), 0.0);
        const QString key = QString::number(*c->products()[0].id);
        QVERIFY(catalogue->cachedProduct(key));
        // A key that is not listed gives nothing and is no error, so callers have to test the
        // result before use.
        QVERIFY(!catalogue->cachedProduct("-424242"));
        QVERIFY(run(catalogue->getProductFromDb(*c->products()[0].id)));
        QCOMPARE(catalogue->unitList().size(), c->unitModels().size());
    }

    // Other features read the units through catalog/CatalogUnits: the registered controller's list, which
    // a controller outside the registry does not touch; none once the controller is removed.
    void unitsServiceIsTheRegisteredControllersList()
    {
        // Another test may have left its controller registered; it is removed first, so the
        // service is known to be absent at the start.
        Registry::instance().remove<InventoryController>(true);
        QVERIFY(!CatalogUnits::find());
        // Registered without a store: the start hook loads nothing, so only the load below changes the list.
        InventoryRepo::setSelectedStoreIdProvider([] { return std::optional<QString>(QString()); });
        auto *c = Registry::instance().put(make().release(), true);
        InventoryRepo::setSelectedStoreIdProvider({});
        CatalogUnits *units = CatalogUnits::find();
        QVERIFY(units);
        // Made after the registration, so only the load below can be counted.
        QSignalSpy listChanged(c, &InventoryController::unitListChanged);
        run(c->getUnitList(true));
        QCOMPARE(listChanged.count(), 1);
        QCOMPARE(units->units().size(), c->unitModels().size());
        // The units and the store they belong to change together, and the service and the
        // controller must name the same store.
        QCOMPARE(units->storeId(), QString(demo::kStoreId));
        QCOMPARE(c->unitListStoreId(), QString(demo::kStoreId));
        const int loaded = units->units().size();

        auto other = make();
        InventoryRepo::setSelectedStoreIdProvider([] { return std::optional<QString>(QString()); });
        // With an empty store id this controller falls back on the built-in units. Its list
        // changes, while the service keeps the units and the store of the registered one and sends
        // no signal.
        run(other->getUnitList());
        InventoryRepo::setSelectedStoreIdProvider({});
        QCOMPARE(other->unitModels().size(), CatalogUnits::fallbackUnits().size());
        QVERIFY(other->unitListStoreId().isEmpty());
        QCOMPARE(units->units().size(), loaded);
        QCOMPARE(units->storeId(), QString(demo::kStoreId));
        QCOMPARE(listChanged.count(), 1);

        QVERIFY(Registry::instance().remove<InventoryController>(true));
        QVERIFY(!CatalogUnits::find());
    }

    // The billing grid sets the shared listing on every keystroke: the controller's product rows (each
    // product's whole map) are made then only for a listener of the rows; one that reads them later finds
    // them in step with the listing.
    void productRowsMadeOnlyForTheirReaders()
    {
        // Each case names a listener, or none, and so decides whether the rows are worth building
        // while the listing changes.
        struct Case
        {
            const char *name;
            std::function<void(KeyedRecordModel *, QObject *)> watch;
        };
        const QList<Case> cases = {
            {"nothing watches", {}},
            {"a binding on the count",
             [](KeyedRecordModel *m, QObject *ctx) { connect(m, &KeyedRecordModel::countChanged, ctx, [] {}); }},
            {"a view of the rows",
             [](KeyedRecordModel *m, QObject *ctx) { connect(m, &QAbstractItemModel::rowsInserted, ctx, [] {}); }},
        };
        for (const Case &k : cases) {
            auto c = make();
            KeyedRecordModel *rows = c->productRowModel();
            // The connections hang on this object. It is declared after the controller and
            // destroyed before it, so every case starts without listeners of the one before.
            QObject ctx;
            if (k.watch)
                k.watch(rows, &ctx);
            // The counter is read before the changes, since asking for the model may already have
            // built some rows.
            const qint64 built = rows->rowsBuilt();
            // Three settings in a row, like three keystrokes. The first product stays the same and
            // the second gets the ids 50, 51 and 52, so a correct model must end with 52.
            for (int round = 0; round < 3; ++round) {
                const QByteArray rusk = R"({"name": "Rusk", "id": )" + QByteArray::number(50 + round) + "}";
                c->listing().setProducts(
                    {Product::fromJson(obj(R"({"id": 41, "name": "Tea"})")), Product::fromJson(obj(rusk.constData()))});
            }
            if (k.watch) {
                // With a listener the rows must be right already, before anyone asks the
                // controller for the model again.
                QVERIFY2(rows->rowCount() == 2 && rows->get(1).value("id").toLongLong() == 52, k.name);
                QVERIFY2(rows->rowsBuilt() > built, k.name);
            } else {
                // Without a listener the counter must not have moved at all, in spite of three new
                // lists.
                QVERIFY2(rows->rowsBuilt() == built, k.name);
            }
            KeyedRecordModel *read = c->productRowModel();
            // Asking again gives the same model brought up to date. A new object would break the
            // views that hold the old one.
            QCOMPARE(read, rows);
            QVERIFY2(read->rowCount() == 2, k.name);
            QVERIFY2(read->get(0).value("id").toLongLong() == 41 && read->get(0).value("name") == "Tea", k.name);
            QVERIFY2(read->get(1).value("id").toLongLong() == 52 && read->get(1).value("name") == "Rusk", k.name);
            // The way through the property must bring the rows up to date as well, because that is
            // the one QML takes.
            QVERIFY2(c->property("productList").value<KeyedRecordModel *>()->rowCount() == 2, k.name);
        }
    }

    // Other features read the listing through catalog/CatalogListing: the registered controller's, which
    // QML finds by its class name in the registry and binds to (every change announced there; the
    // controller repeats none of its filters, pages or flags, only the product list). A controller outside
    // the registry keeps its own; none once the controller is removed.
    void listingServiceIsTheRegisteredControllersListing()
    {
        Registry::instance().remove<InventoryController>(true);
        QVERIFY(!CatalogListing::find());
        // Registered without a store: the start hook loads nothing.
        InventoryRepo::setSelectedStoreIdProvider([] { return std::optional<QString>(QString()); });
        auto *c = Registry::instance().put(make().release(), true);
        InventoryRepo::setSelectedStoreIdProvider({});
        CatalogListing *listing = CatalogListing::find();
        QVERIFY(listing);
        QCOMPARE(listing, &c->listing());

        // A case pairs a property with a setter call and the value it must then show; a case
        // without a value is checked for its signal only.
        struct Case
        {
            const char *property;
            std::function<void(CatalogListing &)> set;
            QVariant shown;
        };
        const QVariantMap stock{{"5", 2.5}, {"5-9", 1.0}};
        const QList<Case> cases = {
            {"currentPage", [](CatalogListing &l) { l.setCurrentPage(3); }, 3},
            {"totalPages", [](CatalogListing &l) { l.setTotalPages(7); }, 7},
            {"isLoading", [](CatalogListing &l) { l.setIsLoading(true); }, true},
            {"isLoadingMore", [](CatalogListing &l) { l.setIsLoadingMore(true); }, true},
            {"selectedCategoryId", [](CatalogListing &l) { l.setSelectedCategoryId(12); }, qint64(12)},
            {"selectedMenu", [](CatalogListing &l) { l.setSelectedMenu(4); }, 4},
            {"searchQuery", [](CatalogListing &l) { l.setSearchQuery("tea"); }, QString("tea")},
            {"barcodeQuery", [](CatalogListing &l) { l.setBarcodeQuery("890"); }, QString("890")},
            {"stockMap", [stock](CatalogListing &l) { l.setStockMap(stock); }, stock},
            {"productList", [](CatalogListing &l) { l.setProducts({Product::fromJson(obj(R"({"id": 41, "name": "Tea"})"))}); },
             QVariant()},
        };
        // Looked up by name, as QML does it, and it must be the very object that C++ finds by its
        // type.
        QObject *bound = Registry::instance().get(QStringLiteral("CatalogListing"));
        QCOMPARE(bound, static_cast<QObject *>(listing));
        for (const Case &k : cases) {
            // The product list is the one property read from the controller. For each other case
            // the controller must have no property of that name, so a binding cannot follow a
            // second copy by mistake.
            const bool onController = QByteArray(k.property) == "productList";
            QObject *reader = onController ? static_cast<QObject *>(c) : bound;
            QVERIFY2(onController || c->metaObject()->indexOfProperty(k.property) < 0, k.property);
            const QMetaObject *mo = reader->metaObject();
            // A property without a notify signal would be read by a binding once and never again,
            // so having one is part of the check; the spy then listens to just that signal.
            const QMetaProperty shown = mo->property(mo->indexOfProperty(k.property));
            QVERIFY2(shown.isValid() && shown.hasNotifySignal(), k.property);
            QSignalSpy announced(reader, shown.notifySignal());
            k.set(*listing);
            // Each setter is called once with a new value, and one signal must follow.
            QVERIFY2(announced.count() == 1, k.property);
            if (k.shown.isValid())
                QVERIFY2(reader->property(k.property) == k.shown, k.property);
        }
        QCOMPARE(c->productList().size(), 1);
        QCOMPARE(c->products().first().id, std::optional<qint64>(41));

        // Written where QML writes it, the service holds it.
        QVERIFY(bound->setProperty("selectedMenu", 6));
        QVERIFY(bound->setProperty("searchQuery", QString("rusk")));
        QCOMPARE(listing->selectedMenu(), 6);
        QCOMPARE(listing->searchQuery(), QString("rusk"));

        // Changes to a controller outside the registry, both a filter and the product list, must
        // not reach the shared listing.
        auto other = make();
        other->listing().setSelectedMenu(9);
        other->setProducts({});
        QCOMPARE(listing->selectedMenu(), 6);
        QCOMPARE(listing->products().size(), 1);

        QVERIFY(Registry::instance().remove<InventoryController>(true));
        QVERIFY(!CatalogListing::find());
    }

    // A select-all covers the store only over the list it was chosen on: the listing emptied by any
    // caller (the billing screen, a catalogue pull) drops it.
    void clearedListingDropsTheStoreWideSelection()
    {
        auto c = make();
        const QList<Product> two = {Product::fromJson(obj(R"({"id": 51, "name": "Atta"})")),
                                    Product::fromJson(obj(R"({"id": 52, "name": "Besan"})"))};
        // The same two products are set before and after the clearing, so the selected ids still
        // fit the list and only the store-wide claim can tell the difference.
        c->setProducts(two);
        c->selection().selectAll();
        QVERIFY(c->selection().coversStore());
        c->listing().clearProductList();
        c->listing().setProducts(two);
        // The two ids stay selected. Only the wider meaning is dropped, so a bulk action now
        // reaches these two and not the products beyond the loaded list.
        QCOMPARE(c->selection().ids().size(), 2);
        QVERIFY(!c->selection().coversStore());
    }

    // The catalogue writes, the master lists and the stock changes are services (catalog/, stock/): the
    // registered controller's, none before or after it; what a caller does through them shows on the
    // controller's screens' state (picker, price categories, listing, stock map).
    void servicesAreTheRegisteredControllers()
    {
        Registry::instance().remove<InventoryController>(true);
        // Asks all the services at once, so the same question can be put before the registration
        // and after the removal.
        auto none = [] {
            return !CatalogWrites::find() && !CatalogCategories::find() && !CatalogPriceCategories::find() &&
                   !StockUpdates::find() && !AddOnSelection::find() && !LowStock::find() && !ProductFormState::find();
        };
        QVERIFY(none());
        InventoryRepo::setSelectedStoreIdProvider([] { return std::optional<QString>(QString()); });
        auto *c = Registry::instance().put(make().release(), true);
        InventoryRepo::setSelectedStoreIdProvider({});
        // The addresses are compared, not the contents: a service must be the controller's own
        // object, or changes made through it would not show on the screens.
        QCOMPARE(CatalogWrites::find(), &c->writes());
        QCOMPARE(CatalogCategories::find(), &c->categoryList());
        QCOMPARE(CatalogPriceCategories::find(), &c->priceCategoryList());
        QCOMPARE(StockUpdates::find(), &c->stockUpdates());
        QCOMPARE(ProductFormState::find(), &c->productForm());
        QVERIFY(LowStock::find());
        // The units' reload is the controller's load (the placeholder unit gives way to the store's).
        QCOMPARE(c->unitModels().size(), 1);
        // Goes through the service and is read on the controller, to show that the two share one
        // list.
        run(CatalogUnits::find()->reload());
        QVERIFY(c->unitModels().size() > 1);
        run(c->getProductList(false, 1));
        QVERIFY(c->products().size() > 2);

        // The store catalogue's matches of a search are the model QML reads, keyed by id.
        const Product wanted = c->products().first();
        KeyedRecordModel *matches = c->catalogueMatchRows();
        QCOMPARE(c->property("catalogueMatches").value<QObject *>(), static_cast<QObject *>(matches));
        c->searchCatalogue(*wanted.name);
        // The search runs in the background; its query is reported with the matches, so waiting
        // for it makes sure that the rows belong to this search.
        QTRY_COMPARE(c->catalogueMatchesQuery(), *wanted.name);
        QVERIFY(matches->rowCount() > 0);
        QCOMPARE(matches->records(), c->catalogueMatches());
        bool found = false;
        for (int i = 0; i < matches->rowCount(); ++i)
            found = found || matches->get(i).value("id").toLongLong() == *wanted.id;
        QVERIFY(found);

        // The listing's category chips follow in place: a new category is rows inserted, a renamed one a row
        // changed, never a reset of the chips the view shows.
        KeyedRecordModel *chips = c->categoryFilterRows();
        // The spies tell how a model changed, which the contents cannot: after a reset the rows
        // would be right as well, but a view would lose its position and build its delegates anew.
        QSignalSpy chipsReset(chips, &QAbstractItemModel::modelReset);
        QSignalSpy chipsInserted(chips, &QAbstractItemModel::rowsInserted);
        // So do the category picker's rows (the placeholder first), the model QML reads.
        KeyedRecordModel *pickerRows = c->categoryPickerRows();
        QCOMPARE(c->property("categoryPickerList").value<QObject *>(), static_cast<QObject *>(pickerRows));
        QSignalSpy pickerReset(pickerRows, &QAbstractItemModel::modelReset);
        QSignalSpy pickerInserted(pickerRows, &QAbstractItemModel::rowsInserted);
        QVERIFY(run(CatalogCategories::find()->add(QStringLiteral("Pickles"))).ok);
        // One row more than there are categories, for the placeholder in front, which has the id
        // 0.
        QCOMPARE(pickerRows->rowCount(), int(c->categories().size()) + 1);
        QCOMPARE(pickerRows->get(0).value("id").toInt(), 0);
        QCOMPARE(pickerRows->records(), c->categoryPickerList());
        QCOMPARE(pickerInserted.count(), 1);
        QCOMPARE(pickerReset.count(), 0);
        QStringList picker;
        for (const QVariant &v : c->categoryPickerList())
            picker << v.toMap().value("name").toString();
        QVERIFY2(picker.contains("Pickles"), qPrintable(picker.join(", ")));
        QCOMPARE(chips->rowCount(), int(c->categories().size()) + 1);
        QCOMPARE(chips->get(0).value("id").toInt(), 0);
        QCOMPARE(chipsInserted.count(), 1);
        // Starts at -1 for not found. The check afterwards asks for more than 0, since row 0 is
        // the placeholder and no real category.
        int pickles = -1;
        for (int i = 0; i < chips->rowCount(); ++i)
            if (chips->get(i).value("name").toString() == "Pickles")
                pickles = i;
        QVERIFY(pickles > 0);
        QSignalSpy chipsChanged(chips, &QAbstractItemModel::dataChanged);
        const qint64 picklesId = chips->get(pickles).value("id").toLongLong();
        // The id is read from the row itself, so the rename concerns the very chip whose row is
        // watched.
        QVERIFY(run(CatalogCategories::find()->edit(picklesId, QStringLiteral("Pickles Jar"))).ok);
        QCOMPARE(chips->get(pickles).value("name").toString(), QString("Pickles Jar"));
        // (a reload of the list that lands meanwhile may change other rows' records in place as well)
        bool renamedRowChanged = false;
        // A change is reported as a range from first to last row, so it is enough that the renamed
        // row lies inside one of them.
        for (const QList<QVariant> &change : std::as_const(chipsChanged))
            renamedRowChanged = renamedRowChanged
                                || (change.at(0).toModelIndex().row() <= pickles && change.at(1).toModelIndex().row() >= pickles);
        QVERIFY(renamedRowChanged);
        QCOMPARE(chipsReset.count(), 0);

        QSignalSpy prices(c, &InventoryController::priceCategoriesChanged);
        QVERIFY(run(CatalogPriceCategories::find()->add(QStringLiteral("Festival"), QString())).ok);
        QVERIFY(prices.count() > 0);
        QStringList priceNames;
        for (const QVariant &v : c->priceCategories())
            priceNames << v.toMap().value("name").toString();
        QVERIFY(priceNames.contains("Festival"));
        // A rename on a dropped connection is kept and queued (the strip says changes are kept), not lost.
        PriceCategory festival;
        // Copies the whole record and changes only the name, because the edit takes a complete
        // price category.
        for (const PriceCategory &pc : CatalogPriceCategories::find()->priceCategories())
            if (pc.name.value_or(QString()) == QLatin1String("Festival"))
                festival = pc;
        QVERIFY(festival.id);
        festival.name = QStringLiteral("Festival Prices");
        // The connection is dropped for up to ten requests, so that repeated attempts of the same
        // call fail as well.
        QVERIFY(backend.queue(obj(R"({"path": "/api/additionalPriceCategory/edit", "method": "PUT", "drop": true, "times": 10})")));
        const CatalogWriteResult renamed = run(CatalogPriceCategories::find()->edit(festival));
        QVERIFY2(renamed.ok && renamed.queued, qPrintable(renamed.message));
        bool queued = false;
        // The new name must be in the stored payload; an entry of the right type alone would not
        // prove that the rename was kept.
        for (const auto &op : PendingSyncOperationsDao(DatabaseService::database()).getPendingOperations())
            queued = queued || (op.type == QLatin1String("price_category_edit")
                                && op.payloadJson.value_or(QString()).contains(QLatin1String("Festival Prices")));
        QVERIFY(queued);
        // Takes away the dropped answers that were not used, so they cannot hit the requests that
        // follow.
        QVERIFY(backend.control("POST", QStringLiteral("/__control/clearQueue"), Json::object()).status == 200);

        const qint64 gone = *c->products().first().id;
        QVERIFY(run(CatalogWrites::find()->deleteProduct(gone)).ok);
        // The deleted product must be gone from the list without another load being asked for
        // here.
        for (const Product &p : c->products())
            QVERIFY(p.id != gone);

        const qint64 id = *c->products().first().id;
        const QString key = QString::number(id);
        // The figure from before is read from the map, so the check holds whatever stock the
        // backend's product starts with.
        const double before = c->listing().stockMap().value(key).toDouble();
        QVERIFY(run(StockUpdates::find()->updateStockCount(id, 2)));
        QCOMPARE(c->listing().stockMap().value(key).toDouble(), before + 2);

        // The pickers' selection is the one the product form's QML reads (and is told of), under the
        // names QML binds.
        AddOnSelection *selection = AddOnSelection::find();
        QVERIFY(selection);
        // The product form and the pickers must share one object; with two, a choice made in a
        // picker would not appear in the form.
        QCOMPARE(selection, c->editorServices().addOns.data());
        QSignalSpy addOns(selection, &AddOnSelection::addOnsChanged);
        QSignalSpy addOnIds(selection, &AddOnSelection::idsChanged);
        const QVariantList chosen{QVariantMap{{"id", 7}, {"name", "Cheese"}}};
        selection->setAddOns(chosen);
        selection->setIds({7});
        // Read by property name, the way QML does, and each setter must have sent exactly one
        // signal of its own.
        QCOMPARE(selection->property("addOns").toList(), chosen);
        QCOMPARE(selection->property("ids").toList(), QVariantList{7});
        QCOMPARE(addOns.count(), 1);
        QCOMPARE(addOnIds.count(), 1);
        // The opposite direction: a write by property name must reach the C++ getter and be
        // announced, which makes two signals in all.
        QVERIFY(selection->setProperty("addOns", QVariantList{}));
        QVERIFY(selection->addOns().isEmpty());
        QCOMPARE(addOns.count(), 2);

        // Removing the controller must withdraw all the services with it; a pointer still found
        // afterwards would lead to a destroyed object.
        QVERIFY(Registry::instance().remove<InventoryController>(true));
        QVERIFY(none());
    }

    // The table list lives in tables/TableService.
    void tablesFilterUnavailableOutsideTheTableScreen()
    {
        TableService c;
        // With false the unavailable tables are left out, with true they are included, so the
        // second load can only be as long or longer.
        run(c.getStoreTables(false));
        QTRY_VERIFY(!c.isTablesLoading());
        for (const auto &t : c.tableRecords())
            QVERIFY(json::lenient::toString(t.raw, "tableStatus") != "unavailable");
        const int filtered = c.tableRecords().size();
        run(c.getStoreTables(true));
        QTRY_VERIFY(!c.isTablesLoading());
        QVERIFY(c.tableRecords().size() >= filtered);
        // A missing id finds no table, so a caller may pass on an optional id without testing it
        // first.
        QVERIFY(!c.findTableById(std::nullopt));
    }
};

// No window is opened in these tests, so a core application is enough, and the event loop it
// provides is what the network and the timers run on.
KIRAVO_TEST_MAIN(QCoreApplication, InventoryControllerTest)
#include "tst_inventory.moc"
