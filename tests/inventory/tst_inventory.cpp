// The inventory controller against the stand-in backend and a store database: the listing from the
// server and then from the store database, and the offline-first writes (queued under temporary ids,
// then pushed with the server's ids).

#include "Await.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "catalog/InventoryRepo.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "db/AppDatabase.h"
#include "db/DatabaseService.h"
#include "db/daos/PendingSyncOperationsDao.h"
#include "db/daos/ProductCategoryDao.h"
#include "db/daos/ProductDao.h"
#include "db/daos/UnitsDao.h"
#include "db/daos/VariantDao.h"
#include "db/repositories/LocalProductRepository.h"
#include "inventory/InventoryController.h"
#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/SessionManager.h"
#include "sync/SyncQueueService.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

using kiravo::test::TestBackend;
namespace demo = kiravo::test::demo;

namespace {

template <class T> T run(QCoro::Task<T> task) { return kiravo::test::await(std::move(task), 120000); }

QString text(const Json &v) { return v.is_string() ? QString::fromStdString(v.get<std::string>()) : json::dumpText(v); }
Json obj(const char *t) { return json::parse(QByteArray(t)); }

struct Fixture
{
    QTemporaryDir dir;
    std::shared_ptr<SessionManager> session{new SessionManager};
};
Fixture &fixture()
{
    static Fixture f;
    return f;
}

AppDatabase &storeDb() { return DatabaseService::database(); }
SyncQueueService &queue() { return *DatabaseService::syncQueueService(); }

} // namespace

class InventoryControllerTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    bool offline = false;

    std::unique_ptr<InventoryController> make()
    {
        auto c = std::make_unique<InventoryController>();
        c->isOffline = [this]() -> QCoro::Task<bool> { co_return offline; };
        return c;
    }

    QList<PendingSyncOperation> queued() { return PendingSyncOperationsDao(storeDb()).getPendingOperations(); }

    int requests(const QString &path, const char *method)
    {
        int n = 0;
        for (const Json &r : backend.requests(path))
            n += r["method"] == method;
        return n;
    }

private slots:
    void initTestCase()
    {
        kiravo::test::isolateHome();
        DatabaseService::setDatabaseFactory([](const QString &storeId) {
            AppDatabase::Options options;
            options.directory = fixture().dir.filePath("db");
            return std::make_shared<AppDatabase>(storeId, options);
        });
        Registry::instance().putShared(fixture().session, true);
        Registry::instance().put(std::make_unique<InventoryRepo>(), true);
        QVERIFY(backend.start());
        backend.pointClientHere();
    }

    void init()
    {
        QVERIFY(backend.reset());
        offline = false;
        Json body = Json::object();
        body["mobile"] = demo::kOwnerMobile;
        body["otp"] = TestBackend::devOtp().toStdString();
        const HttpResponse login = run(BaseService().postData(body, QStringLiteral("auth/validateOtp"), false));
        SessionManager session;
        QVERIFY(session.saveToken(text(login.body()["data"]["token"])));
        QVERIFY(session.setSelectedStoreId(demo::kStoreId));
        fixture().session->setSelectedStoreId(demo::kStoreId);
        InventoryRepo::setSelectedStoreIdProvider({});
        run(DatabaseService::close());
        QDir(fixture().dir.filePath("db")).removeRecursively();
        QDir().mkpath(fixture().dir.filePath("db"));
        run(DatabaseService::initialize());
        run(DatabaseService::initializeSyncService());
    }

    void cleanup() { backend.pointClientHere(); }
    void cleanupTestCase() { run(DatabaseService::close()); }

    void listingLoadsFromTheServerThenFromTheStore()
    {
        auto c = make();
        run(c->getProductList(false, 1));
        QCOMPARE(c->products().size(), InventoryController::kPageSize);
        QCOMPARE(requests("product", "GET"), 1);
        QVERIFY(c->totalPages() > 1);
        // The page was saved: a new listing reads it from the store database.
        auto again = make();
        run(again->getProductList(false, 1));
        QCOMPARE(again->products().size(), InventoryController::kPageSize);
        QCOMPARE(requests("product", "GET"), 1);
        // Favourites first, then by name.
        const auto &list = again->products();
        for (int i = 1; i < list.size(); ++i) {
            const bool fa = list[i - 1].isFavorite.value_or(false), fb = list[i].isFavorite.value_or(false);
            QVERIFY(fa >= fb);
            if (fa == fb)
                QVERIFY(list[i - 1].name->compare(*list[i].name, Qt::CaseInsensitive) <= 0);
        }
        again->clearProductList();
        QVERIFY(again->products().isEmpty());
        QCOMPARE(again->currentPage(), 1);
        QCOMPARE(InventoryController::getTotalPageKey("s1", 4, std::nullopt), QString("product_totalPage_s1_cat4_priceCat0"));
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
        offline = probeSaysOffline;
        if (!probeSaysOffline)
            ApiRoutes::setHostOverride(QStringLiteral("http://127.0.0.1:9/"));
        const CatalogWriteResult r = run(c->addCategory(QStringLiteral("  Sweets ")));
        backend.pointClientHere();
        QVERIFY(r.ok && r.queued);
        QCOMPARE(r.id, std::optional<qint64>(-1));
        QCOMPARE(r.message, QString("Category saved offline. Will sync when online."));
        const auto row = ProductCategoryDao(storeDb()).getCategoryByServerId(-1);
        QVERIFY(row);
        QCOMPARE(row->name, QString("Sweets"));
        QCOMPARE(row->syncStatus, QString("pending"));
        const auto ops = queue().getPendingOperations();
        QCOMPARE(ops.size(), 1);
        QCOMPARE(ops[0].type, QString("product_category_create"));
        QCOMPARE(ops[0].tempServerId, std::optional<qint64>(-1));

        offline = false;
        run(queue().processQueue());
        QCOMPARE(queue().getPendingCount(), 0);
        QVERIFY(!ProductCategoryDao(storeDb()).getCategoryByServerId(-1));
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
        const auto variants = VariantDao(storeDb()).getVariantsByProductId(-1);
        QCOMPARE(variants.size(), 2);
        for (const auto &v : variants)
            QVERIFY(v.serverId < 0);
        // An edit before the push updates the queued creation instead of queueing an edit of nothing.
        run(c->editProduct(-1, obj(R"({"name": "Kaju Katli Special", "price": 130})")));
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
        QCOMPARE(queue().getPendingCount(), 1);
        const auto deleted = run(c->deleteCategory(*created.id));
        QVERIFY(deleted.ok);
        QCOMPARE(queue().getPendingCount(), 0);
        QVERIFY(!ProductCategoryDao(storeDb()).getCategoryByServerId(*created.id));
    }

    void favouriteOfflineIsQueuedForServerIdsOnly()
    {
        auto c = make();
        offline = true;
        Product p = Product::fromJson(obj(R"({"id": 5, "name": "Tea", "storeId": "demo-store-1"})"));
        DatabaseService::localProductRepository().saveProduct(p);
        const auto r = run(c->changeFavorite(true, p));
        QVERIFY(r.queued);
        QCOMPARE(r.message, QString("Added to favorites"));
        const auto ops = queue().getPendingOperations();
        QCOMPARE(ops.size(), 1);
        QCOMPARE(ops[0].type, QString("product_change_fav"));
        QCOMPARE(json::dumpText(json::parse(*ops[0].payloadJson)), QString(R"({"productId":5,"isFavorite":true})"));
        QCOMPARE(ProductDao(storeDb()).getProductByServerId(5)->isFavorite, true);
    }

    // A local change and its queue entry are one: when the queue cannot take the entry, nothing is kept
    // and the failure is reported, never the offline success.
    void offlineWriteAndItsQueueEntryCommitTogether_data()
    {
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
        DatabaseService::localProductRepository().saveProduct(
            Product::fromJson(obj(R"({"id": 5, "name": "Tea", "storeId": "demo-store-1"})")));
        storeDb().customStatement(QStringLiteral("CREATE TRIGGER queue_full BEFORE INSERT ON pending_sync_operations "
                                                 "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        auto c = make();
        QStringList toasts;
        connect(c.get(), &InventoryController::toast, this, [&](const QString &t) { toasts << t; });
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
        storeDb().customStatement(QStringLiteral("DROP TRIGGER queue_full"));
        QVERIFY(!r.ok);
        QVERIFY(!r.queued);
        QCOMPARE(r.message, failure);
        QCOMPARE(toasts, QStringList{failure});
        QCOMPARE(queue().getPendingCount(), 0);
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
            const auto ops = queued();
            QCOMPARE(ops.size(), 1);
            QVERIFY(ops[0].localEntityId && *ops[0].localEntityId > 0);
        }
        offline = false;
        run(queue().processQueue());
        QCOMPARE(queue().getPendingCount(), 0);
        const Json products = backend.state()["products"];
        Json made;
        int copies = 0;
        for (const Json &p : products)
            if (text(p["name"]).startsWith("Kaju Roll")) {
                made = p;
                ++copies;
            }
        QVERIFY(copies <= 1);
        if (operation == "delete" && !pushedBetween) {
            QVERIFY(made.is_null()); // never sent at all
            return;
        }
        QVERIFY(!made.is_null());
        if (operation == "edit") {
            QCOMPARE(text(made["name"]), QString("Kaju Roll Deluxe"));
            QCOMPARE(made["price"].get<double>(), 95.0);
        } else if (operation == "delete") {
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
        QStringList names;
        for (const Json &v : made["variants"])
            names << text(v["name"]) + "=" + text(v["price"]);
        names.sort();
        QCOMPARE(names, (QStringList{"250 g=120", "Half kilo=240"}));
    }

    void unitsFallBackWhenNothingIsStoredOffline()
    {
        auto c = make();
        QCOMPARE(c->unitModels().size(), 1);
        QCOMPARE(c->unitModels()[0].id, std::optional<QString>("1"));
        offline = true;
        run(c->getUnitList());
        QStringList names;
        for (const auto &u : c->unitModels())
            names << *u.unit_name;
        QCOMPARE(names, (QStringList{"KG", "GM", "PCS", "LTR", "ML", "DOZEN"}));
        QVERIFY(c->unitListStoreId().isEmpty());
        // Offline unit creation: temporary id and a queued unit_create.
        const auto r = run(c->addNewUnit("Tray", "30", "3", "count"));
        QVERIFY(r.queued);
        QVERIFY(*r.id < 0);
        QCOMPARE(queue().getPendingOperations()[0].type, QString("unit_create"));
        // The stored unit is now the store's list.
        QCOMPARE(c->unitModels().size(), 1);
        QCOMPARE(c->unitModels()[0].unit_name, std::optional<QString>("Tray"));
        QCOMPARE(c->unitListStoreId(), QString(demo::kStoreId));
    }

    void tablesFilterUnavailableOutsideTheTableScreen()
    {
        auto c = make();
        run(c->getStoreTables(false));
        QTRY_VERIFY(!c->isTablesLoading());
        for (const auto &t : c->tableRecords())
            QVERIFY(json::lenient::toString(t.raw, "tableStatus") != "unavailable");
        const int filtered = c->tableRecords().size();
        run(c->getStoreTables(true));
        QTRY_VERIFY(!c->isTablesLoading());
        QVERIFY(c->tableRecords().size() >= filtered);
        QVERIFY(!c->findTableById(std::nullopt));
    }
};

KIRAVO_TEST_MAIN(QCoreApplication, InventoryControllerTest)
#include "tst_inventory.moc"
