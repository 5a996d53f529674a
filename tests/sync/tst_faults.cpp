// The push engine under injected faults. Random offline edits (categories, units, products with
// variants and initial stock, variants, edits, favourites, deletes) go through the catalogue screens'
// write road, the inventory controller offline (the local rows and the queue entry in one transaction);
// a product's edit alone is still written by the test (the form sends the whole product). Pushes run in this process
// or in a child process killed partway, on the same store file, while the stand-in backend's control
// path drops connections before and after it commits, answers 500, 502, 503 and 409, answers later
// than the client's limit, and expires every access token (each process then meets a 401, refreshes
// and repeats the request), in this process or while a child pushes. At the end the queue is pushed until it is empty and the server's
// records are compared with the edits: nothing lost, nothing twice, no temporary id ever sent. The
// stand-in ignores idempotency keys: a creation whose reply was lost is found by the push's look-up.
// The store is a large one before the run: 700 categories and 700 units (the run's own land past the
// first page of each list) and 2,000 products whose names hold the run's product names, so a
// product's look-up by name reads several pages of matches; look-ups also meet faults on a later page.
//
// Without settings it is the short run of the test suite: a fixed seed, 120 edits, 60 faults met.
// The long run (prints its seed and figures):
//   KIRAVO_FAULT_MINUTES=40 scripts/fault-injection 4000 4000
//
//   KIRAVO_FAULT_SEED     replays a run (each run prints its seed; random when KIRAVO_FAULT_EDITS is set)
//   KIRAVO_FAULT_EDITS    number of edits
//   KIRAVO_FAULT_FAULTS   faults that must meet a request (default: as many as edits)
//   KIRAVO_FAULT_MINUTES  time limit of the edit phase (default 3)
//   KIRAVO_FAULT_IDEMPOTENCY  "ignore" (default: the stand-in carries out every request, as the real server
//                         does) or "honour" (a repeated idempotency key gets the first reply)

#include "Await.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "app/Composition.h"
#include "catalog/InventoryRepo.h"
#include "catalog/Product.h"
#include "inventory/InventoryController.h"
#include "core/Clock.h"
#include "core/Registry.h"
#include "db/AppDatabase.h"
#include "db/DatabaseService.h"
#include "db/daos/PendingSyncOperationsDao.h"
#include "db/daos/ProductCategoryDao.h"
#include "db/daos/ProductDao.h"
#include "db/daos/UnitsDao.h"
#include "db/daos/VariantDao.h"
#include "catalog/LocalProductRepository.h"
#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/SessionManager.h"
#include "sync/SyncQueueService.h"

#include <QCoreApplication>
#include <QDir>
#include <QDeadlineTimer>
#include <QProcess>
#include <QSet>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using kiravo::test::TestBackend;
namespace demo = kiravo::test::demo;

namespace {

const QString kStore = QString::fromLatin1(demo::kStoreId);
constexpr int kConnectMs = 3000;
constexpr int kReceiveMs = 600;
// The queue's back-off (2 to 16 s) in real time, shortened: the run replays thousands of failures.
constexpr double kBackoffScale = 0.005;
// The short run of the test suite.
constexpr quint32 kShortSeed = 20261217;
constexpr int kShortEdits = 120;
constexpr int kShortFaults = 60;

QString text(const Json &v) { return v.is_string() ? QString::fromStdString(v.get<std::string>()) : json::dumpText(v); }

void useStoreFolder(const QString &dir)
{
    DatabaseService::setDatabaseFactory([dir](const QString &storeId) {
        AppDatabase::Options options;
        options.directory = dir;
        return std::make_shared<AppDatabase>(storeId, options);
    });
    if (!Registry::instance().isRegistered<InventoryRepo>())
        Registry::instance().put(std::make_unique<InventoryRepo>(), true);
}

void openStore(const std::shared_ptr<SessionManager> &session)
{
    session->setSelectedStoreId(kStore);
    kiravo::test::await(DatabaseService::initialize());
    kiravo::test::await(DatabaseService::initializeSyncService());
}

// Signs in as the demo owner (each process has its own session on the stand-in).
void signInAs(SessionManager &session)
{
    Json body = Json::object();
    body["mobile"] = demo::kOwnerMobile;
    body["otp"] = TestBackend::devOtp().toStdString();
    body["deviceToken"] = "Windows_test";
    const HttpResponse login = kiravo::test::await(BaseService().postData(body, QStringLiteral("auth/validateOtp"), false));
    const Json reply = login.body();
    if (!reply.is_object() || !reply.contains("data") || !reply["data"].is_object())
        throw std::runtime_error("sign-in failed");
    session.saveToken(text(reply["data"]["token"]));
    session.saveRefreshToken(text(reply["data"]["refreshToken"]));
    session.setSelectedStoreId(kStore);
    InventoryRepo::setSelectedStoreIdProvider({});
}

// The child: one push on the store file, until it ends or the parent kills it.
int childMain(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    kiravo::composeApplication();
    const QStringList a = app.arguments();
    if (a.size() < 5)
        return 2;
    kiravo::test::isolateHome();
    ApiRoutes::setHostOverride(a[3], a[4]);
    auto session = std::make_shared<SessionManager>();
    Registry::instance().putShared(session, true);
    useStoreFolder(a[2]);
    try {
        signInAs(*session);
        BaseService::setTimeLimits(kConnectMs, kReceiveMs);
        SyncQueueService::setBackoffScale(kBackoffScale);
        openStore(session);
        kiravo::test::await(DatabaseService::syncQueueService()->processQueue(), 170000);
        kiravo::test::await(DatabaseService::close());
    } catch (const std::exception &e) {
        fprintf(stderr, "child: %s\n", e.what());
        return 3;
    }
    return 0;
}

// The writing child: categories "C<n>#1" and products "P<n>#1" from n = first on, through the
// screens' write road offline, one after another until the parent kills it, maybe between a local row
// and its queue entry.
int writeChildMain(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    kiravo::composeApplication();
    const QStringList a = app.arguments();
    if (a.size() < 7)
        return 2;
    kiravo::test::isolateHome();
    ApiRoutes::setHostOverride(a[3], a[4]);
    auto session = std::make_shared<SessionManager>();
    Registry::instance().putShared(session, true);
    useStoreFolder(a[2]);
    try {
        session->setSelectedStoreId(kStore);
        InventoryRepo::setSelectedStoreIdProvider({});
        openStore(session);
        InventoryController inventory;
        inventory.isOffline = []() -> QCoro::Task<bool> { co_return true; };
        for (int n = a[5].toInt(), products = a[6].toInt();; ++n, ++products) {
            kiravo::test::await(inventory.addCategory(QStringLiteral("C%1#1").arg(n)));
            Json body = Json::object();
            body["name"] = json::ss(QStringLiteral("P%1#1").arg(products));
            body["price"] = 12.5;
            body["mrp"] = 12.5;
            body["storeId"] = json::ss(kStore);
            body["isProductWiseStock"] = true;
            body["wantToManageStock"] = false;
            body["variants"] = Json::array();
            body["haveVariant"] = false;
            kiravo::test::await(inventory.addProduct(body));
        }
    } catch (const std::exception &e) {
        fprintf(stderr, "writing child: %s\n", e.what());
        return 3;
    }
}

struct Variant
{
    qint64 row = 0; // local row id
    QString key;
    int version = 1;
    double price = 0;
    bool alive = true;
    bool embedded = false; // created inside its product's creation
    bool stock = false;
};

struct ProductRecord
{
    qint64 row = 0;
    qint64 temp = 0;
    QString key;
    int version = 1;
    double price = 0;
    double mrp = 0; // as created: edits change the price only
    bool alive = true;
    bool favourite = false;
    int category = -1;
    int unit = -1;
    bool stock = false; // product-wise initial stock
    QList<Variant> variants;
};

struct CategoryRecord
{
    qint64 row = 0;
    QString key;
    int version = 1;
    bool alive = true;
};

struct UnitRecord
{
    qint64 row = 0;
    QString key;
};

// The run's units are named "U" and a number; the store's own units have other names.
bool isRunUnitName(const QString &name)
{
    bool number = false;
    return name.size() > 1 && name.startsWith(QLatin1Char('U')) && (name.mid(1).toInt(&number), number);
}

QString named(const QString &key, int version) { return key + QLatin1Char('#') + QString::number(version); }
QString keyOf(const QString &name) { return name.section(QLatin1Char('#'), 0, 0); }

} // namespace

class FaultInjectionTest : public QObject
{
    Q_OBJECT

    TestBackend backend;
    QTemporaryDir dir;
    std::shared_ptr<SessionManager> session{new SessionManager};
    QRandomGenerator rng;
    quint32 seed = 0;
    int edits = 0, faultsQueued = 0, faultsMet = 0, childRuns = 0, childKills = 0, pushes = 0;
    QList<CategoryRecord> categories;
    QList<UnitRecord> units;
    QList<ProductRecord> products;
    QStringList missingUnits; // units of this till gone from its store file when a product was made

    AppDatabase &db() { return DatabaseService::database(); }
    SyncQueueService &queue() { return *DatabaseService::syncQueueService(); }
    QString storeDir() const { return dir.filePath(QStringLiteral("db")); }

    int pick(int n) { return int(rng.bounded(quint32(n))); }
    bool chance(int percent) { return pick(100) < percent; }
    double price() { return double(10 + pick(990)) / 10.0; } // one decimal: exact through JSON

    qint64 serverIdOf(const char *table, qint64 row)
    {
        const auto r = dao::selectOne(db(), QStringLiteral("SELECT server_id FROM %1 WHERE id = ?").arg(QLatin1String(table)),
                                      {row});
        if (!r)
            throw std::runtime_error(QStringLiteral("a local row of %1 went missing").arg(QLatin1String(table)).toStdString());
        return r->toInt(QStringLiteral("server_id"));
    }
    qint64 rowOf(const char *table, qint64 serverId)
    {
        return dao::selectOne(db(), QStringLiteral("SELECT id FROM %1 WHERE server_id = ?").arg(QLatin1String(table)),
                              {serverId})
            ->toInt(QStringLiteral("id"));
    }
    void enqueue(const char *entity, const Json &payload, const char *type, std::optional<qint64> local,
                 std::optional<qint64> temp)
    {
        PendingSyncOperationsDao(db()).enqueue(dao::Columns()
                                                   .set("type", QString::fromLatin1(type))
                                                   .set("entity_type", QString::fromLatin1(entity))
                                                   .set("local_entity_id", local)
                                                   .set("temp_server_id", temp)
                                                   .set("payload_json", json::dumpText(payload)));
    }
    // The catalogue screens' write road: the inventory controller, offline (its local rows and queue
    // entry in one transaction). A write it does not queue is a finding of the run.
    std::unique_ptr<InventoryController> inventoryController;
    InventoryController &inventory() { return *inventoryController; }
    CatalogWriteResult write(QCoro::Task<CatalogWriteResult> task, const char *what)
    {
        const CatalogWriteResult r = kiravo::test::await(std::move(task));
        if (!r.ok || !r.queued)
            throw std::runtime_error(QStringLiteral("%1 was not queued: %2").arg(QLatin1String(what), r.message).toStdString());
        return r;
    }
    // True when the creation of this temporary id still waits in the queue (then the screens drop the
    // queued work instead of queueing a delete).
    bool creationQueued(const char *type, qint64 temp)
    {
        return dao::selectOne(db(), "SELECT 1 AS x FROM pending_sync_operations WHERE type = ? AND temp_server_id = ?",
                              {QString::fromLatin1(type), temp})
            .has_value();
    }
    // ---- the edits ---------------------------------------------------------------------------------

    void createCategory()
    {
        CategoryRecord c;
        c.key = QStringLiteral("C%1").arg(categories.size());
        const CatalogWriteResult r = write(inventory().addCategory(named(c.key, 1)), "a new category");
        c.row = rowOf("product_categories", r.id.value_or(0));
        categories.append(c);
    }
    void editCategory(CategoryRecord &c)
    {
        ++c.version;
        write(inventory().editCategory(serverIdOf("product_categories", c.row), named(c.key, c.version)),
              "a category's new name");
    }
    void deleteCategory(int index)
    {
        CategoryRecord &c = categories[index];
        for (const ProductRecord &p : std::as_const(products))
            if (p.alive && p.category == index)
                return; // a category in use stays
        c.alive = false;
        write(inventory().deleteCategory(serverIdOf("product_categories", c.row)), "a category's delete");
    }
    void createUnit()
    {
        UnitRecord u;
        u.key = QStringLiteral("U%1").arg(units.size());
        const CatalogWriteResult r = write(inventory().addNewUnit(u.key, QStringLiteral("1"), QString(), QString()), "a new unit");
        u.row = rowOf("units", r.id.value_or(0));
        units.append(u);
    }
    void createProduct()
    {
        ProductRecord m;
        m.key = QStringLiteral("P%1").arg(products.size());
        m.price = price();
        m.mrp = m.price;
        QList<int> liveCategories;
        for (int i = 0; i < categories.size(); ++i)
            if (categories[i].alive)
                liveCategories << i;
        if (!liveCategories.isEmpty() && chance(60))
            m.category = liveCategories[pick(int(liveCategories.size()))];
        if (!units.isEmpty() && chance(40))
            m.unit = pick(int(units.size()));
        const int variantCount = pick(3);
        m.stock = variantCount == 0 && chance(50);
        // The body the product form sends (the controller gives the temporary ids).
        Json body = Json::object();
        body["name"] = json::ss(named(m.key, 1));
        body["price"] = m.price;
        body["mrp"] = m.price;
        body["storeId"] = json::ss(kStore);
        body["isProductWiseStock"] = variantCount == 0;
        body["wantToManageStock"] = m.stock;
        if (m.stock)
            body["currentStockCount"] = 5;
        if (m.category >= 0)
            body["productCategoryId"] = serverIdOf("product_categories", categories[m.category].row);
        if (m.unit >= 0) {
            // A unit the store file no longer holds is a finding (it was created on this till), and the
            // product is made without it.
            const auto unit = dao::selectOne(
                db(), "SELECT server_id FROM units WHERE unit_name = ? ORDER BY server_id LIMIT 1", {units[m.unit].key});
            if (unit) {
                body["unitId"] = json::ss(QString::number(unit->toInt(QStringLiteral("server_id"))));
            } else {
                missingUnits << units[m.unit].key;
                m.unit = -1;
            }
        }
        Json variants = Json::array();
        for (int i = 0; i < variantCount; ++i) {
            Variant v;
            v.key = m.key + QStringLiteral("/V%1").arg(i);
            v.price = price();
            v.embedded = true;
            v.stock = chance(50);
            Json j = Json::object();
            j["name"] = json::ss(named(v.key, 1));
            j["price"] = v.price;
            j["wantToManageStock"] = v.stock;
            if (v.stock)
                j["currentStockCount"] = 3;
            variants.push_back(j);
            m.variants.append(v);
        }
        body["variants"] = variants;
        body["haveVariant"] = variantCount > 0;
        const CatalogWriteResult r = write(inventory().addProduct(body), "a new product");
        m.temp = r.id.value_or(0);
        m.row = rowOf("products", m.temp);
        for (Variant &v : m.variants)
            v.row = dao::selectOne(db(), "SELECT id FROM product_variants WHERE name = ?", {named(v.key, 1)})
                        ->toInt(QStringLiteral("id"));
        products.append(m);
    }
    void editProduct(ProductRecord &m)
    {
        ++m.version;
        m.price = price();
        db().transaction([&] {
            const qint64 id = serverIdOf("products", m.row);
            dao::exec(db(), "UPDATE products SET name = ?, price = ?, sync_status = 'pending' WHERE id = ?",
                      {named(m.key, m.version), m.price, m.row});
            Json p = Json::object();
            p["id"] = id;
            p["name"] = json::ss(named(m.key, m.version));
            p["price"] = m.price;
            enqueue("product", p, "product_edit", id, std::nullopt);
        });
    }
    void favourite(ProductRecord &m)
    {
        m.favourite = !m.favourite;
        Product p;
        p.id = serverIdOf("products", m.row);
        write(inventory().changeFavorite(m.favourite, p), "a favourite");
    }
    void deleteProduct(ProductRecord &m)
    {
        m.alive = false;
        write(inventory().deleteProduct(serverIdOf("products", m.row)), "a product's delete");
    }
    void createVariant(ProductRecord &m)
    {
        Variant v;
        v.key = m.key + QStringLiteral("/V%1").arg(m.variants.size());
        v.price = price();
        Json body = Json::object();
        body["productId"] = serverIdOf("products", m.row);
        body["name"] = json::ss(named(v.key, 1));
        body["price"] = v.price;
        const CatalogWriteResult r = write(inventory().addVariant(body), "a new variant");
        v.row = rowOf("product_variants", r.id.value_or(0));
        m.variants.append(v);
    }
    // Variants inside a product creation that still waits are changed through that creation's screen
    // (not here); every other variant takes edits and deletes of its own.
    bool variantOwnsChanges(const ProductRecord &m, const Variant &v)
    {
        if (!v.embedded)
            return true;
        return !creationQueued("product_create", serverIdOf("products", m.row));
    }
    void editVariant(ProductRecord &m, Variant &v)
    {
        ++v.version;
        v.price = price();
        Json body = Json::object();
        body["productId"] = serverIdOf("products", m.row);
        body["name"] = json::ss(named(v.key, v.version));
        body["price"] = v.price;
        write(inventory().editVariant(serverIdOf("product_variants", v.row), body), "a variant's edit");
    }
    void deleteVariant(Variant &v)
    {
        v.alive = false;
        write(inventory().deleteVariant(serverIdOf("product_variants", v.row)), "a variant's delete");
    }

    void randomEdit()
    {
        ++edits;
        QList<int> live;
        for (int i = 0; i < products.size(); ++i)
            if (products[i].alive)
                live << i;
        const int roll = pick(100);
        if (roll < 8 || categories.isEmpty())
            return createCategory();
        if (roll < 12)
            return createUnit();
        if (roll < 30 || live.isEmpty())
            return createProduct();
        ProductRecord &m = products[live[pick(int(live.size()))]];
        if (roll < 45)
            return editProduct(m);
        if (roll < 52)
            return favourite(m);
        if (roll < 57)
            return deleteProduct(m);
        if (roll < 66)
            return createVariant(m);
        QList<int> variants;
        for (int i = 0; i < m.variants.size(); ++i)
            if (m.variants[i].alive && variantOwnsChanges(m, m.variants[i]))
                variants << i;
        if (roll < 92 && !variants.isEmpty())
            return editVariant(m, m.variants[variants[pick(int(variants.size()))]]);
        if (!variants.isEmpty())
            return deleteVariant(m.variants[variants[pick(int(variants.size()))]]);
        QList<int> cats;
        for (int i = 0; i < categories.size(); ++i)
            if (categories[i].alive)
                cats << i;
        if (!cats.isEmpty() && chance(50))
            return editCategory(categories[cats[pick(int(cats.size()))]]);
        if (!cats.isEmpty())
            return deleteCategory(cats[pick(int(cats.size()))]);
        createProduct();
    }

    // ---- the faults --------------------------------------------------------------------------------

    QStringList faultPaths()
    {
        QStringList paths{QStringLiteral("POST /api/product"), QStringLiteral("POST /api/variant"),
                          QStringLiteral("POST /api/productCategory"), QStringLiteral("POST /api/unit"),
                          QStringLiteral("POST /api/stock"),
                          // the look-ups of creations in doubt
                          QStringLiteral("GET /api/product"), QStringLiteral("GET /api/productCategory"),
                          QStringLiteral("GET /api/unit/store"),
                          QStringLiteral("GET /api/stock/getStockHistoryByProductIdVariantId")};
        for (const auto &r : dao::select(db(), "SELECT type, local_entity_id, payload_json FROM pending_sync_operations "
                                               "WHERE status = 'pending' ORDER BY id LIMIT 60")) {
            const QString type = r.toText(QStringLiteral("type"));
            Json p = Json::object();
            try {
                p = json::parse(r.toText(QStringLiteral("payload_json")));
            } catch (...) {
            }
            const qint64 id = r.optInt(QStringLiteral("local_entity_id"))
                                  .value_or(p.is_object() && p.contains("id") && p["id"].is_number_integer()
                                                ? p["id"].get<qint64>()
                                                : 0);
            if (id <= 0)
                continue;
            const QString n = QString::number(id);
            if (type == QLatin1String("product_edit"))
                paths << QStringLiteral("PUT /api/product/") + n;
            else if (type == QLatin1String("product_delete"))
                paths << QStringLiteral("DELETE /api/product/") + n;
            else if (type == QLatin1String("product_change_fav"))
                paths << QStringLiteral("PUT /api/product/changeFav/") + n;
            else if (type == QLatin1String("variant_edit"))
                paths << QStringLiteral("PUT /api/variant/") + n;
            else if (type == QLatin1String("variant_delete"))
                paths << QStringLiteral("DELETE /api/variant/") + n;
            else if (type == QLatin1String("product_category_edit"))
                paths << QStringLiteral("PUT /api/productCategory/") + n;
            else if (type == QLatin1String("product_category_delete"))
                paths << QStringLiteral("DELETE /api/productCategory/") + n;
        }
        return paths;
    }

    void queueFault()
    {
        const QStringList paths = faultPaths();
        const QString target = paths[pick(int(paths.size()))];
        Json a = Json::object();
        a["method"] = target.section(QLatin1Char(' '), 0, 0).toStdString();
        a["path"] = target.section(QLatin1Char(' '), 1).toStdString();
        // A look-up of many pages meets its fault on a later page, half the time.
        if (target == QLatin1String("GET /api/product") || target == QLatin1String("GET /api/productCategory") ||
            target == QLatin1String("GET /api/unit/store"))
            if (chance(50)) {
                Json q = Json::object();
                q["page"] = json::ss(QString::number(2 + pick(2)));
                a["query"] = q;
            }
        const int kind = pick(11);
        auto refusal = [](const char *message) {
            Json b = Json::object();
            b["status"] = false;
            b["message"] = message;
            b["data"] = nullptr;
            return b;
        };
        switch (kind) {
        case 0: // the connection drops before the server does anything
            a["drop"] = true;
            break;
        case 1: // the server commits, then the connection drops
            a["commit"] = true;
            a["drop"] = true;
            break;
        case 2:
            a["status"] = 500;
            a["body"] = refusal("Internal server error");
            break;
        case 3: // committed, then a 500
            a["commit"] = true;
            a["status"] = 500;
            a["body"] = refusal("Internal server error");
            break;
        case 4:
            a["status"] = 409;
            a["body"] = refusal("Edited on another till");
            break;
        case 5: // later than the client's limit, never done
            a["status"] = 503;
            a["delayMs"] = kReceiveMs + 400;
            a["body"] = refusal("Busy");
            break;
        case 6: // done, but the answer comes after the client's limit
            a["commit"] = true;
            a["delayMs"] = kReceiveMs + 400;
            a["status"] = 200;
            a["body"] = refusal("late");
            break;
        case 7:
            a["status"] = 502;
            a["bodyText"] = "<html>Bad gateway</html>";
            break;
        case 8: // done, then a 2xx that is no JSON
            a["commit"] = true;
            a["status"] = 200;
            a["bodyText"] = "OK";
            break;
        case 9: { // done, then a 2xx whose record cannot be read
            a["commit"] = true;
            a["status"] = 200;
            Json b = Json::object();
            b["status"] = true;
            b["message"] = "ok";
            b["data"] = Json::parse(R"({"id":"abc","name":7})");
            a["body"] = b;
            break;
        }
        default: // every access token expires during the coming push (see expireTokens)
            expireTokens = true;
            return;
        }
        if (backend.queue(a))
            ++faultsQueued;
    }

    // The server expires every access token: the next request of each process is answered 401, the
    // process refreshes its token with its own refresh token and repeats the request. Met when a
    // refresh followed.
    bool expireTokens = false;
    int refreshesBefore = 0;
    void expireAllTokens()
    {
        refreshesBefore = int(backend.requests(QStringLiteral("auth/refreshToken")).size());
        Json all = Json::object();
        all["all"] = true;
        if (backend.control("POST", QStringLiteral("/__control/expireToken"), all).status != 200)
            throw std::runtime_error("the tokens could not be expired");
    }

    // Faults not met by a request are dropped and not counted.
    void settleFaults()
    {
        const TestBackend::Reply r = backend.control("POST", QStringLiteral("/__control/clearQueue"), Json::object());
        const int left = r.body.is_object() && r.body.contains("left") ? r.body["left"].get<int>() : 0;
        faultsMet += std::max(0, faultsQueued - left);
        faultsQueued = 0;
        if (expireTokens && int(backend.requests(QStringLiteral("auth/refreshToken")).size()) > refreshesBefore)
            ++faultsMet;
        expireTokens = false;
    }

    // ---- the pushes --------------------------------------------------------------------------------

    void pushHere()
    {
        ++pushes;
        if (expireTokens)
            expireAllTokens();
        kiravo::test::await(queue().processQueue(), 180000);
    }

    // A child process pushes on the same file and is killed after `killAfterMs` (or ends by itself).
    void pushInChild(int killAfterMs)
    {
        ++childRuns;
        kiravo::test::await(DatabaseService::close());
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.setStandardOutputFile(QProcess::nullDevice());
        child.setProcessEnvironment(kiravo::test::childEnvironment(QStringLiteral("push-%1").arg(childRuns)));
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--push-child"), storeDir(), backend.hostUrl(), backend.socketUrl()});
        if (!child.waitForStarted(10000))
            throw std::runtime_error("a child push did not start");
        QDeadlineTimer kill(killAfterMs);
        // The tokens expire at some moment of the child's run: while it pushes, before or after.
        QDeadlineTimer expiry(expireTokens ? pick(killAfterMs) : -1);
        while (child.state() != QProcess::NotRunning && !kill.hasExpired()) {
            child.waitForFinished(10);
            if (expireTokens && expiry.hasExpired() && expiry.remainingTime() == 0) {
                expireAllTokens();
                expiry.setRemainingTime(-1);
            }
        }
        if (child.state() != QProcess::NotRunning) {
            child.kill();
            ++childKills;
            child.waitForFinished(30000);
        }
        if (child.state() != QProcess::NotRunning)
            throw std::runtime_error("a child push did not end");
        openStore(session);
    }

    // A child writes through the screens' road and is killed after `killAfterMs`: each of its records
    // has both its local row and its queue entry, or neither (the write's transaction), and joins the
    // run's records to be compared at the end.
    int writeKills = 0, writeRuns = 0;
    void writeInChild(int killAfterMs)
    {
        kiravo::test::await(DatabaseService::close());
        const int firstCategory = int(categories.size()), firstProduct = int(products.size());
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.setStandardOutputFile(QProcess::nullDevice());
        child.setProcessEnvironment(kiravo::test::childEnvironment(QStringLiteral("write-%1").arg(++writeRuns)));
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--write-child"), storeDir(), backend.hostUrl(), backend.socketUrl(),
                     QString::number(firstCategory), QString::number(firstProduct)});
        if (!child.waitForStarted(10000))
            throw std::runtime_error("a writing child did not start");
        child.waitForFinished(killAfterMs);
        if (child.state() != QProcess::NotRunning) {
            child.kill();
            ++writeKills;
        }
        child.waitForFinished(30000);
        if (child.state() != QProcess::NotRunning)
            throw std::runtime_error("a writing child did not end");
        openStore(session);
        auto queued = [&](const char *type, qint64 temp) { return creationQueued(type, temp); };
        for (int n = firstCategory;; ++n) {
            const auto row = dao::selectOne(db(), "SELECT id, server_id FROM product_categories WHERE name = ?",
                                            {QStringLiteral("C%1#1").arg(n)});
            if (!row)
                break;
            if (!queued("product_category_create", row->toInt(QStringLiteral("server_id"))))
                throw std::runtime_error(QStringLiteral("C%1: a killed write kept the row without its queue entry").arg(n).toStdString());
            CategoryRecord c;
            c.key = QStringLiteral("C%1").arg(n);
            c.row = row->toInt(QStringLiteral("id"));
            categories.append(c);
        }
        for (int n = firstProduct;; ++n) {
            const auto row = dao::selectOne(db(), "SELECT id, server_id FROM products WHERE name = ?",
                                            {QStringLiteral("P%1#1").arg(n)});
            if (!row)
                break;
            if (!queued("product_create", row->toInt(QStringLiteral("server_id"))))
                throw std::runtime_error(QStringLiteral("P%1: a killed write kept the row without its queue entry").arg(n).toStdString());
            ProductRecord m;
            m.key = QStringLiteral("P%1").arg(n);
            m.price = m.mrp = 12.5;
            m.row = row->toInt(QStringLiteral("id"));
            m.temp = row->toInt(QStringLiteral("server_id"));
            products.append(m);
        }
        // The write in flight at the kill: no queue entry without its local row either.
        const auto torn = dao::selectOne(
            db(),
            "SELECT COUNT(*) AS n FROM pending_sync_operations WHERE type IN ('product_category_create', 'product_create') "
            "AND json_valid(payload_json) AND json_extract(payload_json, '$.name') IN (?, ?)",
            {QStringLiteral("C%1#1").arg(categories.size()), QStringLiteral("P%1#1").arg(products.size())});
        if (torn && torn->toInt(QStringLiteral("n")) > 0)
            throw std::runtime_error("a killed write kept a queue entry without its local row");
        edits += int(categories.size()) - firstCategory + int(products.size()) - firstProduct;
        childWrites += int(categories.size()) - firstCategory + int(products.size()) - firstProduct;
    }
    int childWrites = 0;

    void signIn() { signInAs(*session); }

    // The store before the run: categories "Shelf <n>", units "Pack <n>", and products "Mix <n>:" followed
    // by run product names ("P3#1 P4#1 ..."): each of the first `runProducts` names is held by 150 or
    // more of them (250 in the short run), two pages and more of a look-up's matches.
    void fillStore(int runProducts)
    {
        auto post = [](const QString &path, Json body) {
            body["storeId"] = json::ss(kStore);
            const Json reply = kiravo::test::await(BaseService().postData(body, path, true)).body();
            if (!reply.is_object() || !reply.contains("status") || reply["status"] != true)
                throw std::runtime_error(QStringLiteral("the store could not be filled: %1 %2")
                                             .arg(path, json::dumpText(reply))
                                             .toStdString());
        };
        for (int i = 0; i < 700; ++i) {
            Json c = Json::object();
            c["name"] = json::ss(QStringLiteral("Shelf %1").arg(i));
            post(QStringLiteral("productCategory"), c);
            Json u = Json::object();
            u["unit_name"] = json::ss(QStringLiteral("Pack %1").arg(i));
            u["unit"] = "1";
            post(QStringLiteral("unit"), u);
        }
        constexpr int kProducts = 2000;
        const int keys = std::max(64, runProducts);
        const int span = std::min(100, (keys + 7) / 8);
        for (int j = 0; j < kProducts; ++j) {
            QStringList names;
            for (int s = 0; s < span; ++s)
                names << QStringLiteral("P%1#1").arg((j * span + s) % keys);
            Json p = Json::object();
            p["name"] = json::ss(QStringLiteral("Mix %1: ").arg(j) + names.join(QLatin1Char(' ')));
            p["price"] = 10;
            p["mrp"] = 10;
            post(QStringLiteral("product"), p);
        }
    }

    // "Retry failed" on the sync screen. A row the cashier had to retry is a finding unless the server
    // refused it for a conflict the run injected (a 409 "Edited on another till" is the cashier's to settle)
    // or it met an injected passing failure five pushes in a row (the queue then marks it failed).
    QStringList neededRetry; // one line per operation
    QSet<qint64> retriedOperations;
    int conflictsRetried = 0;
    int exhaustedRetried = 0;
    // A failure the cashier must settle whatever the faults were: never a passing one counted out.
    static bool isDecision(const QString &why)
    {
        for (const char *word : {"Blocked", "In doubt", "Rejected", "Conflict"})
            if (why.startsWith(QLatin1String(word)))
                return true;
        return false;
    }
    void retryFailed()
    {
        for (const auto &op : queue().getFailedOperations()) {
            const QString why = op.errorMessage.value_or(QString());
            if (why.contains(QLatin1String("Edited on another till")))
                ++conflictsRetried;
            else if (op.retryCount >= 5 && !isDecision(why))
                ++exhaustedRetried; // its fifth passing failure in a row, all injected: failed as the queue must
            else if (!retriedOperations.contains(op.id)) {
                retriedOperations.insert(op.id);
                neededRetry << op.type + QStringLiteral(": ") + why;
            }
        }
        queue().retryFailedOperations();
    }
    QByteArray idempotency; // the stand-in's handling of the key: "ignore" (as the real server) or "honour"

    // ---- the comparison ----------------------------------------------------------------------------

    // Every id-like value of a request body or path that is a temporary (negative) id.
    static void temporaryIds(const Json &v, const QString &key, QStringList &out)
    {
        if (v.is_object()) {
            for (auto it = v.begin(); it != v.end(); ++it)
                temporaryIds(it.value(), json::qs(it.key()), out);
        } else if (v.is_array()) {
            for (const Json &e : v)
                temporaryIds(e, key, out);
        } else if (key == QLatin1String("id") || key.endsWith(QLatin1String("Id")) || key.endsWith(QLatin1String("_id")) ||
                   key == QLatin1String("addons")) {
            bool ok = false;
            const qint64 n = v.is_number_integer() ? v.get<qint64>() : text(v).toLongLong(&ok);
            if ((v.is_number_integer() || ok) && n < 0)
                out << key + QLatin1Char('=') + QString::number(n);
        }
    }

private slots:
    void initTestCase()
    {
        kiravo::test::isolateHome();
        QDir().mkpath(storeDir());
        useStoreFolder(storeDir());
        Registry::instance().putShared(session, true);
        QVERIFY(backend.start());
        backend.pointClientHere();
        // The real server knows no idempotency key: every request it receives is carried out.
        idempotency = qEnvironmentVariable("KIRAVO_FAULT_IDEMPOTENCY", QStringLiteral("ignore")).toLatin1();
        QVERIFY(backend.setIdempotency(idempotency.constData()));
        try {
            signIn();
            const int runEdits = qEnvironmentVariableIntValue("KIRAVO_FAULT_EDITS");
            fillStore(runEdits > 0 ? runEdits / 3 : 64);
            openStore(session);
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
        // The screens' writes go offline: every edit is queued for the pushes.
        inventoryController = std::make_unique<InventoryController>();
        inventory().isOffline = []() -> QCoro::Task<bool> { co_return true; };
        BaseService::setTimeLimits(kConnectMs, kReceiveMs);
        SyncQueueService::setBackoffScale(kBackoffScale);
        bool ok = false;
        seed = qEnvironmentVariable("KIRAVO_FAULT_SEED").toUInt(&ok);
        if (!ok)
            seed = qEnvironmentVariableIntValue("KIRAVO_FAULT_EDITS") > 0 ? QRandomGenerator::global()->generate()
                                                                         : kShortSeed;
        rng.seed(seed);
        qInfo("fault injection seed: %u (KIRAVO_FAULT_SEED=%u replays it)", seed, seed);
    }
    void cleanupTestCase()
    {
        BaseService::resetTimeLimits();
        SyncQueueService::setBackoffScale(1.0);
        kiravo::test::await(DatabaseService::close());
    }

    void nothingLostNothingTwiceNoTemporaryId()
    {
        const bool longRun = qEnvironmentVariableIntValue("KIRAVO_FAULT_EDITS") > 0;
        const int wantEdits = longRun ? qEnvironmentVariableIntValue("KIRAVO_FAULT_EDITS") : kShortEdits;
        const int wantFaults = qEnvironmentVariableIntValue("KIRAVO_FAULT_FAULTS") > 0
                                   ? qEnvironmentVariableIntValue("KIRAVO_FAULT_FAULTS")
                                   : (longRun ? wantEdits : kShortFaults);
        try {
            QDeadlineTimer limit(qEnvironmentVariableIntValue("KIRAVO_FAULT_MINUTES") > 0
                                     ? qEnvironmentVariableIntValue("KIRAVO_FAULT_MINUTES") * 60000
                                     : 180000);
            while ((edits < wantEdits || faultsMet < wantFaults) && !limit.hasExpired()) {
                // Edits go on until enough faults met a request (an empty queue meets none).
                for (int i = 1 + pick(10); i > 0; --i)
                    randomEdit();
                if (chance(5))
                    writeInChild(150 + pick(600));
                const bool child = chance(15);
                for (int i = 1 + pick(child ? 3 : 8); i > 0; --i)
                    queueFault();
                if (child)
                    pushInChild(30 + pick(900));
                else
                    pushHere();
                settleFaults();
                if (chance(30))
                    retryFailed(); // "Retry failed" on the sync screen
            }
            // Faults over: push until nothing is left.
            for (int round = 0; round < 40 && (queue().getPendingCount() > 0 || queue().getFailedCount() > 0); ++round) {
                retryFailed();
                pushHere();
            }
        } catch (const std::exception &e) {
            QFAIL(qPrintable(QStringLiteral("seed %1: %2").arg(seed).arg(QString::fromUtf8(e.what()))));
        }
        QStringList stuck;
        for (const auto &op : queue().getFailedOperations())
            stuck << op.type + QStringLiteral(": ") + op.errorMessage.value_or(QString());
        for (const auto &op : queue().getPendingOperations())
            stuck << op.type + QStringLiteral(" pending: ") + op.payloadJson.value_or(QString());

        // What the server holds, by the key in each name.
        const Json state = backend.state();
        QHash<QString, QList<Json>> serverCategories, serverProducts, serverUnits;
        QHash<qint64, QString> categoryKeyById;
        for (const Json &c : state["categories"]) {
            const QString name = text(c["name"]);
            if (!name.startsWith(QLatin1Char('C')) || !name.contains(QLatin1Char('#')) || !c["deletedAt"].is_null())
                continue;
            serverCategories[keyOf(name)] << c;
            categoryKeyById.insert(c["id"].get<qint64>(), keyOf(name));
        }
        for (const Json &p : state["products"]) {
            const QString name = text(p["name"]);
            if (name.startsWith(QLatin1Char('P')) && name.contains(QLatin1Char('#')) && p["deletedAt"].is_null())
                serverProducts[keyOf(name)] << p;
        }
        for (const Json &u : state["units"])
            serverUnits[text(u["unit_name"])] << u;
        QHash<QString, double> stockCounts; // product/variant -> quantity of its opening stock
        for (const Json &h : state["stockHistory"])
            stockCounts[json::dumpText(h["productId"]) + QLatin1Char('/') + json::dumpText(h["variantId"])] +=
                h["stockCount"].is_number() ? h["stockCount"].get<double>() : text(h["stockCount"]).toDouble();
        QHash<QString, int> stockMoves;
        for (const Json &h : state["stockHistory"])
            stockMoves[json::dumpText(h["productId"]) + QLatin1Char('/') + json::dumpText(h["variantId"])] += 1;

        int lost = 0, duplicated = 0, temporarySent = 0, extra = 0;
        QStringList problems;
        auto problem = [&](int &counter, const QString &what) {
            ++counter;
            if (problems.size() < 25)
                problems << what;
        };
        for (const CategoryRecord &c : std::as_const(categories)) {
            const int n = int(serverCategories.value(c.key).size());
            if (!c.alive) {
                if (n > 0)
                    problem(lost, c.key + QStringLiteral(": deleted offline, still on the server"));
                continue;
            }
            if (n == 0)
                problem(lost, c.key + QStringLiteral(": missing"));
            else if (n > 1)
                problem(duplicated, c.key + QStringLiteral(": %1 copies").arg(n));
            else if (text(serverCategories.value(c.key).front()["name"]) != named(c.key, c.version))
                problem(lost, c.key + QStringLiteral(": edit lost (") + text(serverCategories.value(c.key).front()["name"]) + ")");
        }
        for (const QString &u : std::as_const(missingUnits))
            problem(lost, u + QStringLiteral(": the store file lost this unit"));
        for (const UnitRecord &u : std::as_const(units)) {
            const int n = int(serverUnits.value(u.key).size());
            if (n == 0)
                problem(lost, u.key + QStringLiteral(": missing"));
            else if (n > 1)
                problem(duplicated, u.key + QStringLiteral(": %1 copies").arg(n));
        }
        for (const ProductRecord &m : std::as_const(products)) {
            const QList<Json> found = serverProducts.value(m.key);
            if (!m.alive) {
                if (!found.isEmpty())
                    problem(lost, m.key + QStringLiteral(": deleted offline, still on the server"));
                continue;
            }
            if (found.isEmpty()) {
                problem(lost, m.key + QStringLiteral(": missing"));
                continue;
            }
            if (found.size() > 1) {
                problem(duplicated, m.key + QStringLiteral(": %1 copies").arg(found.size()));
                continue;
            }
            const Json &p = found.front();
            auto number = [](const Json &v) { return v.is_number() ? v.get<double>() : text(v).toDouble(); };
            if (std::abs(number(p["mrp"]) - m.mrp) > 1e-9)
                problem(lost, m.key + QStringLiteral(": MRP ") + json::dumpText(p["mrp"]) + QStringLiteral(" is not %1").arg(m.mrp));
            if (m.unit >= 0) {
                const QList<Json> u = serverUnits.value(units[m.unit].key);
                if (u.size() == 1 && text(p["unitId"]) != text(u.front()["id"]))
                    problem(lost, m.key + QStringLiteral(": unit ") + text(p["unitId"]) + QStringLiteral(" is not ") +
                                      units[m.unit].key + QStringLiteral(" (") + text(u.front()["id"]) + ")");
            }
            if (m.stock && std::abs(stockCounts.value(json::dumpText(p["id"]) + QStringLiteral("/null")) - 5) > 1e-9)
                problem(lost, m.key + QStringLiteral(": opening stock %1, not 5")
                                      .arg(stockCounts.value(json::dumpText(p["id"]) + QStringLiteral("/null"))));
            if (text(p["name"]) != named(m.key, m.version) || std::abs(p["price"].get<double>() - m.price) > 1e-9)
                problem(lost, m.key + QStringLiteral(": edit lost (") + text(p["name"]) + QStringLiteral(" ") +
                                  json::dumpText(p["price"]) + ")");
            if (p["isFavorite"].is_boolean() && p["isFavorite"].get<bool>() != m.favourite)
                problem(lost, m.key + QStringLiteral(": favourite lost"));
            if (m.category >= 0) {
                const qint64 cat = p["productCategoryId"].is_number_integer() ? p["productCategoryId"].get<qint64>() : 0;
                if (categoryKeyById.value(cat) != categories[m.category].key)
                    problem(lost, m.key + QStringLiteral(": category %1 is not ").arg(cat) + categories[m.category].key);
            }
            if (m.stock && stockMoves.value(json::dumpText(p["id"]) + QStringLiteral("/null")) != 1)
                problem(duplicated, m.key + QStringLiteral(": %1 initial stock moves")
                                                .arg(stockMoves.value(json::dumpText(p["id"]) + QStringLiteral("/null"))));
            QHash<QString, QList<Json>> variants;
            for (const Json &v : p["variants"])
                variants[keyOf(text(v["name"]))] << v;
            for (const Variant &v : m.variants) {
                const QList<Json> vs = variants.value(v.key);
                if (!v.alive) {
                    if (!vs.isEmpty())
                        problem(lost, v.key + QStringLiteral(": deleted offline, still on the server"));
                    continue;
                }
                if (vs.isEmpty())
                    problem(lost, v.key + QStringLiteral(": missing"));
                else if (vs.size() > 1)
                    problem(duplicated, v.key + QStringLiteral(": %1 copies").arg(vs.size()));
                else if (text(vs.front()["name"]) != named(v.key, v.version) ||
                         std::abs(vs.front()["price"].get<double>() - v.price) > 1e-9)
                    problem(lost, v.key + QStringLiteral(": edit lost (") + text(vs.front()["name"]) + ")");
                else if (v.stock && std::abs(stockCounts.value(json::dumpText(p["id"]) + QLatin1Char('/') +
                                                               json::dumpText(vs.front()["id"])) - 3) > 1e-9 &&
                         stockMoves.value(json::dumpText(p["id"]) + QLatin1Char('/') + json::dumpText(vs.front()["id"])) == 1)
                    problem(lost, v.key + QStringLiteral(": opening stock is not 3"));
                else if (v.stock && stockMoves.value(json::dumpText(p["id"]) + QLatin1Char('/') +
                                                     json::dumpText(vs.front()["id"])) != 1)
                    problem(duplicated, v.key + QStringLiteral(": initial stock moved %1 times")
                                                    .arg(stockMoves.value(json::dumpText(p["id"]) + QLatin1Char('/') +
                                                                          json::dumpText(vs.front()["id"]))));
            }
        }
        // Records on the server that no edit made (a name the run never used).
        {
            QSet<QString> madeCategories, madeProducts, madeUnits;
            for (const CategoryRecord &c : std::as_const(categories))
                madeCategories << c.key;
            for (const ProductRecord &m : std::as_const(products))
                madeProducts << m.key;
            for (const UnitRecord &u : std::as_const(units))
                madeUnits << u.key;
            for (auto it = serverCategories.cbegin(); it != serverCategories.cend(); ++it)
                if (!madeCategories.contains(it.key()))
                    problem(extra, it.key() + QStringLiteral(": a category no edit made"));
            for (auto it = serverProducts.cbegin(); it != serverProducts.cend(); ++it)
                if (!madeProducts.contains(it.key()))
                    problem(extra, it.key() + QStringLiteral(": a product no edit made"));
            for (auto it = serverUnits.cbegin(); it != serverUnits.cend(); ++it)
                if (!madeUnits.contains(it.key()) && isRunUnitName(it.key()))
                    problem(extra, it.key() + QStringLiteral(": a unit no edit made"));
        }
        for (const Json &r : backend.requests()) {
            const QString path = text(r["path"]);
            if (!path.startsWith(QLatin1String("/api/")))
                continue;
            QStringList found;
            temporaryIds(r["body"], QString(), found);
            for (const QString &segment : path.split(QLatin1Char('/')))
                if (segment.startsWith(QLatin1Char('-')))
                    found << segment;
            if (!found.isEmpty())
                problem(temporarySent, text(r["method"]) + QLatin1Char(' ') + path + QStringLiteral(": ") + found.join(", "));
        }

        qInfo("idempotency keys: %s", idempotency.constData());
        qInfo("fault injection seed %u: %d edits, %d faults met (%d pushes here, %d in a child, %d children killed); "
              "lost %d, duplicated %d, extra records %d, sent with a temporary id %d, left in the queue %d, "
              "needed \"retry failed\" %d (besides %d injected conflicts and %d rows failed at their fifth injected passing failure); "
              "%d records written by a child, %d writing children killed",
              seed, edits, faultsMet, pushes, childRuns, childKills, lost, duplicated, extra, temporarySent,
              int(stuck.size()), int(neededRetry.size()), conflictsRetried, exhaustedRetried, childWrites, writeKills);
        for (const QString &p : std::as_const(problems))
            qWarning().noquote() << "  " + p;
        for (const QString &s : stuck.mid(0, 10))
            qWarning().noquote() << "  queue: " + s;
        for (const QString &s : neededRetry.mid(0, 10))
            qWarning().noquote() << "  needed retry: " + s;
        QVERIFY2(stuck.isEmpty(), qPrintable(QStringLiteral("seed %1: the queue did not empty").arg(seed)));
        QCOMPARE(lost, 0);
        QCOMPARE(duplicated, 0);
        QCOMPARE(temporarySent, 0);
        // Every child lived in a folder inside this process's home (removed with it), none in one of its own
        // that a killed child leaves behind.
        const QDir children(QDir(kiravo::test::isolateHome()).filePath(QStringLiteral("children")));
        int used = 0; // homes a child set up (one killed before it began may not have)
        for (const QString &home : children.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            used += QDir(children.filePath(home)).exists(QStringLiteral(".config"));
        QVERIFY2(used >= childRuns - childKills + writeRuns - writeKills && used <= childRuns + writeRuns,
                 qPrintable(QStringLiteral("%1 of %2 children used the home they were given").arg(used).arg(childRuns + writeRuns)));
        QCOMPARE(extra, 0);
        QCOMPARE(neededRetry, QStringList());
        QVERIFY(edits >= wantEdits);
        QVERIFY(faultsMet >= wantFaults);
    }
};

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--push-child") == 0)
        return childMain(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--write-child") == 0)
        return writeChildMain(argc, argv);
    QCoreApplication app(argc, argv);
    kiravo::composeApplication();
    FaultInjectionTest test;
    // Every request is reported: without a limit on messages the summary and the problems still show.
    QStringList args = app.arguments();
    if (!args.contains(QStringLiteral("-maxwarnings")))
        args << QStringLiteral("-maxwarnings") << QStringLiteral("0");
    return QTest::qExec(&test, args);
}

#include "tst_faults.moc"
