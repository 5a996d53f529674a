// The offline queue, the push run with its replays and failures, the catalogue and reference-data pulls,
// and the status controller, against the stand-in backend and a store database in a temporary folder.

#include "Await.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "auth/AuthController.h"
#include "catalog/InventoryRepo.h"
#include "core/Clock.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "db/AppDatabase.h"
#include "catalog/LocalRepositories.h"
#include "i18n/LocalString.h"
#include "db/DatabaseService.h"
#include "db/daos/AddonMasterDao.h"
#include "db/daos/GstRatesDao.h"
#include "db/daos/PendingSyncOperationsDao.h"
#include "db/daos/ProductCategoryDao.h"
#include "db/daos/ProductDao.h"
#include "db/daos/SyncIdMappingDao.h"
#include "db/daos/UnitsDao.h"
#include "db/daos/VariantDao.h"
#include "catalog/LocalProductRepository.h"
#include "net/BaseService.h"
#include "net/NetworkController.h"
#include "net/NetworkErrors.h"
#include "net/SessionManager.h"
#include "sync/ProductSyncService.h"
#include "sync/CreateReconcile.h"
#include "sync/PullServices.h"
#include "sync/QueueLinkWatch.h"
#include "sync/SyncAddOnsApi.h"
#include "sync/SyncQueueService.h"
#include "sync/SyncStatusController.h"
#include "sync/SyncSupport.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using kiravo::test::TestBackend;
namespace demo = kiravo::test::demo;

namespace {

// An offline test that answers "online" after a while (free, so its frame owns nothing of a caller).
QCoro::Task<bool> slowOnlineProbe()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(300));
    co_return false;
}

template <class T> T run(QCoro::Task<T> task) { return kiravo::test::await(std::move(task), 120000); }

// A push run that marks its end (a free function: its frame owns nothing of the caller).
QCoro::Task<> pushAndMark(bool *done)
{
    if (auto *queue = DatabaseService::syncQueueService())
        co_await queue->processQueue();
    *done = true;
}

// Runs a task while the fake clock moves on in small steps, so waits (debounce, pauses, limits) pass
// quickly while the loopback server answers in real time.
template <class T> T runOnClock(QCoro::Task<T> task, FakeClock &clock, int stepMs = 100)
{
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
    std::exception_ptr error;
    bool done = false;
    auto wrap = [&]() -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(task);
                result = true;
            } else {
                result = co_await std::move(task);
            }
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
    };
    auto running = wrap();
    QDeadlineTimer deadline(120000);
    while (!done && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QTest::qWait(3);
        if (!done)
            clock.advance(stepMs);
    }
    if (!done)
        throw std::runtime_error("task did not finish");
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}

QString text(const Json &v) { return v.is_string() ? QString::fromStdString(v.get<std::string>()) : json::dumpText(v); }

Json obj(const char *text) { return json::parse(QByteArray(text)); }

Json envelope(bool status, const char *message, Json data = nullptr)
{
    Json j = Json::object();
    j["status"] = status;
    j["message"] = message;
    j["data"] = std::move(data);
    return j;
}

// A store database of the demo store in a temporary folder, opened through the database holder with its
// sync services.
struct StoreFixture
{
    QTemporaryDir dir;
    std::shared_ptr<SessionManager> session{new SessionManager};
};
StoreFixture &fixture()
{
    static StoreFixture f;
    return f;
}

void openStore(const QString &storeId = QString::fromLatin1(demo::kStoreId))
{
    run(DatabaseService::close());
    QDir(fixture().dir.filePath("db")).removeRecursively();
    QDir().mkpath(fixture().dir.filePath("db"));
    fixture().session->setSelectedStoreId(storeId);
    run(DatabaseService::initialize());
    run(DatabaseService::initializeSyncService());
}

void installFixture()
{
    kiravo::test::isolateHome();
    DatabaseService::setDatabaseFactory([](const QString &storeId) {
        AppDatabase::Options options;
        options.directory = fixture().dir.filePath("db");
        return std::make_shared<AppDatabase>(storeId, options);
    });
    if (!Registry::instance().isRegistered<SessionManager>())
        Registry::instance().putShared(fixture().session, true);
    if (!Registry::instance().isRegistered<InventoryRepo>())
        Registry::instance().put(std::make_unique<InventoryRepo>(), true);
}

AppDatabase &storeDb() { return DatabaseService::database(); }
SyncQueueService &queue() { return *DatabaseService::syncQueueService(); }

// A product creation is queued with the body the product form builds, which names its store.
qint64 enqueue(const char *entity, const Json &payload, const char *type, std::optional<qint64> local = {},
               std::optional<qint64> temp = {})
{
    Json body = payload;
    if (QLatin1String(type) == QLatin1String("product_create") && body.is_object() && !body.contains("storeId"))
        body["storeId"] = demo::kStoreId;
    return queue().enqueue(QString::fromLatin1(entity), json::dumpText(body), QString::fromLatin1(type), local, temp);
}

std::optional<PendingSyncOperation> operation(qint64 id)
{
    for (const auto &op : queue().getPendingOperations())
        if (op.id == id)
            return op;
    for (const auto &op : queue().getFailedOperations())
        if (op.id == id)
            return op;
    return std::nullopt;
}

// Signs in as the demo owner and selects the demo store.
void signIn(TestBackend &backend)
{
    Json body = Json::object();
    body["mobile"] = demo::kOwnerMobile;
    body["otp"] = TestBackend::devOtp().toStdString();
    body["deviceToken"] = "Windows_test";
    const HttpResponse login = run(BaseService().postData(body, QStringLiteral("auth/validateOtp"), false));
    const Json reply = login.body();
    if (!reply.is_object() || !reply.contains("data") || !reply["data"].is_object())
        throw std::runtime_error("sign-in failed: " + json::dumpText(reply).toStdString());
    SessionManager session;
    session.saveToken(text(reply["data"]["token"]));
    session.saveRefreshToken(text(reply["data"]["refreshToken"]));
    session.setSelectedStoreId(demo::kStoreId);
    fixture().session->setSelectedStoreId(demo::kStoreId);
    InventoryRepo::setSelectedStoreIdProvider({});
}

// Add-on calls answered from memory, recording what was sent.
class FakeAddOns : public SyncAddOnsApi
{
public:
    Json addOns = Json::array();
    Json categories = Json::array();
    QList<Json> sentAddons;
    qint64 nextId = 500;

    QCoro::Task<BaseResponse> getAllAddOns(QString) override { co_return ok(addOns); }
    QCoro::Task<BaseResponse> getAllAddOnCategories(QString) override { co_return ok(categories); }
    QCoro::Task<BaseResponse> addAddOnCategory(QString name, QString, qint64, bool) override
    {
        Json d = Json::object();
        d["id"] = nextId++;
        d["name"] = json::ss(name);
        co_return ok(d);
    }
    QCoro::Task<BaseResponse> editAddOnCategory(QString, QString, qint64, bool) override { co_return ok(Json::object()); }
    QCoro::Task<BaseResponse> deleteAddOnCategory(QString) override { co_return ok(nullptr); }
    QCoro::Task<BaseResponse> addAddonsWithPayload(Json body) override
    {
        sentAddons.append(body);
        Json d = Json::object();
        d["id"] = nextId++;
        co_return ok(d);
    }
    QCoro::Task<BaseResponse> editAddonsWithPayload(qint64, Json body) override
    {
        sentAddons.append(body);
        co_return ok(Json::object());
    }
    QCoro::Task<BaseResponse> deleteAddOn(QString) override { co_return ok(nullptr); }

private:
    static BaseResponse ok(Json data)
    {
        BaseResponse r;
        r.status = true;
        r.data = std::move(data);
        return r;
    }
};

} // namespace

// ---- the queue and the pure rules -----------------------------------------------------------------

class SyncQueueTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { installFixture(); }
    void init() { openStore(); }
    void cleanupTestCase() { run(DatabaseService::close()); }

    // The rule that finds the record a creation in doubt made, as a table of candidates.
    void createdRecordMatching_data()
    {
        using createreconcile::Kind;
        using createreconcile::Match;
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QByteArray>("data"); // the look-up answer's "data"
        QTest::addColumn<int>("match");
        QTest::addColumn<int>("id"); // the record found
        const int cat = int(Kind::Category), unit = int(Kind::Unit), prod = int(Kind::Product), var = int(Kind::Variant);
        const int found = int(Match::Found), none = int(Match::NotFound), undecided = int(Match::Undecided);
        QTest::newRow("category by name, in a page")
            << cat << QByteArray(R"({"name":"Tea"})") << QByteArray(R"({"data":[{"id":3,"name":"Coffee"},{"id":8,"name":" Tea "}]})") << found << 8;
        QTest::newRow("category: another letter case") << cat << QByteArray(R"({"name":"Tea"})")
                                                       << QByteArray(R"([{"id":8,"name":"tea"}])") << none << 0;
        QTest::newRow("category: deleted") << cat << QByteArray(R"({"name":"Tea"})")
                                           << QByteArray(R"([{"id":8,"name":"Tea","deletedAt":"2026-12-17"}])") << none << 0;
        QTest::newRow("category: held by a pulled record (id 5)") << cat << QByteArray(R"({"name":"Tea"})")
                                                                  << QByteArray(R"([{"id":5,"name":"Tea"}])") << none << 0;
        QTest::newRow("category: the pulled one and a new one") << cat << QByteArray(R"({"name":"Tea"})")
                                                                << QByteArray(R"([{"id":5,"name":"Tea"},{"id":9,"name":"Tea"}])") << found << 9;
        QTest::newRow("category: two new ones") << cat << QByteArray(R"({"name":"Tea"})")
                                                << QByteArray(R"([{"id":8,"name":"Tea"},{"id":9,"name":"Tea"}])") << undecided << 0;
        QTest::newRow("unit by unit_name") << unit << QByteArray(R"({"unit_name":"Crate"})")
                                           << QByteArray(R"([{"id":"a-1","unit_name":"Crate"}])") << found << 0;
        QTest::newRow("product by name and barcode")
            << prod << QByteArray(R"({"name":"Chai","barcode":"890"})")
            << QByteArray(R"({"data":[{"id":11,"name":"Chai","barcode":"891"},{"id":12,"name":"Chai","barcode":"890"}]})") << found << 12;
        QTest::newRow("product: no barcode sent") << prod << QByteArray(R"({"name":"Chai"})")
                                                  << QByteArray(R"({"data":[{"id":12,"name":"Chai","barcode":"890"}]})") << found << 12;
        QTest::newRow("product: a longer name") << prod << QByteArray(R"({"name":"Chai"})")
                                                << QByteArray(R"({"data":[{"id":12,"name":"Chai Latte"}]})") << none << 0;
        QTest::newRow("variant in its product") << var << QByteArray(R"({"name":"1 kg"})")
                                                << QByteArray(R"({"id":12,"variants":[{"id":40,"name":"500 g"},{"id":41,"name":"1 kg"}]})") << found << 41;
        QTest::newRow("no name sent") << cat << QByteArray(R"({})") << QByteArray(R"([{"id":8,"name":""}])") << none << 0;
        QTest::newRow("not a list") << cat << QByteArray(R"({"name":"Tea"})") << QByteArray(R"("busy")") << none << 0;
    }
    void createdRecordMatching()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, sent);
        QFETCH(QByteArray, data);
        QFETCH(int, match);
        QFETCH(int, id);
        const auto k = createreconcile::Kind(kind);
        const auto r = createreconcile::find(k, json::parse(sent), createreconcile::recordsOf(k, json::parse(data)),
                                             [](const Json &v) { return v.is_number_integer() && v.get<int>() == 5; });
        QCOMPARE(int(r.match), match);
        if (id)
            QCOMPARE(r.record["id"].get<int>(), id);
    }

    // The look-up reads every page of the list, or says it could not check: never a list read short.
    // `pages`: the answers to pages 1, 2, ... in turn ("C<page>" marks a counted page of categories
    // whose records are named by the page: page 3 holds "Tea").
    void lookUpReadsEveryPage_data()
    {
        using createreconcile::Kind;
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("pages");
        QTest::addColumn<int>("asked");   // pages read before the reader ends
        QTest::addColumn<bool>("done");   // the list was read whole
        QTest::addColumn<int>("found");   // the id found; 0: none
        QTest::addColumn<QString>("why"); // the problem, when not done
        const int cat = int(Kind::Category), unit = int(Kind::Unit), var = int(Kind::Variant), price = int(Kind::PriceCategory);
        auto counted = [](int page, int total, int items, const char *rows) {
            return QByteArray(R"({"status":true,"data":{"totalItems":)") + QByteArray::number(items) +
                   R"(,"totalPages":)" + QByteArray::number(total) + R"(,"currentPage":)" + QByteArray::number(page) +
                   R"(,"data":)" + rows + "}}";
        };
        auto five = [&](int failing, const QByteArray &failure) {
            QByteArrayList pages;
            for (int n = 1; n <= 5; ++n) {
                // page 3: "Teapot" and "Tea"; the others: "Tea <n>" and "Teas"
                const QByteArray rows = n == 3 ? QByteArray(R"([{"id":31,"name":"Teapot"},{"id":32,"name":"Tea"}])")
                                               : QByteArray("[{\"id\":%1,\"name\":\"Tea %2\"},{\"id\":%3,\"name\":\"Teas\"}]")
                                                     .replace("%1", QByteArray::number(n * 10 + 1))
                                                     .replace("%2", QByteArray::number(n))
                                                     .replace("%3", QByteArray::number(n * 10 + 2));
                pages << (n == failing ? failure : counted(n, 5, 10, rows.constData()));
            }
            return "[" + pages.join(',') + "]";
        };
        QTest::newRow("the match on page 3 of 5") << cat << five(0, {}) << 5 << true << 32 << QString();
        QTest::newRow("page 4 of 5 fails") << cat << five(4, R"({"status":false,"message":"Busy","data":null})") << 4
                                           << false << 0 << "page 4 could not be read";
        QTest::newRow("page 4 of 5 holds a null list")
            << cat << five(4, counted(4, 5, 10, "null")) << 4 << false << 0 << "page 4 holds no list";
        QTest::newRow("page 4 of 5 counts 4 pages")
            << cat << five(4, counted(4, 4, 10, R"([{"id":41,"name":"Tea 4"}])")) << 4 << false << 0
            << "the page count changed from 5 to 4 at page 4";
        QTest::newRow("page 4 of 5 answers as page 1")
            << cat << five(4, counted(1, 5, 10, R"([{"id":41,"name":"Tea 4"}])")) << 4 << false << 0
            << "page 4 answers as page 1";
        QTest::newRow("page 4 of 5 is empty") << cat << five(4, counted(4, 5, 10, "[]")) << 4 << false << 0
                                              << "page 4 of 5 is empty";
        QTest::newRow("fewer records than the pages count")
            << cat << "[" + counted(1, 2, 5, R"([{"id":1,"name":"A"},{"id":2,"name":"B"}])") + "," +
                          counted(2, 2, 5, R"([{"id":3,"name":"Tea"}])") + "]"
            << 2 << false << 0 << "3 records read of the 5 the pages count";
        QTest::newRow("a page without its count")
            << cat << QByteArray(R"([{"status":true,"data":[{"id":3,"name":"Tea"}]}])") << 1 << false << 0
            << "page 1 gives no page count";
        QTest::newRow("one empty page: absent") << cat << "[" + counted(1, 1, 0, "[]") + "]" << 1 << true << 0 << QString();
        QTest::newRow("units: pages until an empty one")
            << unit
            << QByteArray(R"([{"status":true,"data":[{"id":1,"unit_name":"Box"}]},{"status":true,"data":[{"id":2,"unit_name":"Tea"}]},{"status":true,"data":[]}])")
            << 3 << true << 2 << QString();
        QTest::newRow("units: a page repeats the first")
            << unit
            << QByteArray(R"([{"status":true,"data":[{"id":"1","unit_name":"Box"}]},{"status":true,"data":[{"id":"1","unit_name":"Box"}]}])")
            << 2 << false << 0 << "page 2 repeats a record of an earlier page";
        QTest::newRow("units: page 2 holds a null list")
            << unit << QByteArray(R"([{"status":true,"data":[{"id":"1","unit_name":"Box"}]},{"status":true,"data":null}])")
            << 2 << false << 0 << "page 2 holds no list";
        QTest::newRow("variant: a product without its list")
            << var << QByteArray(R"([{"status":true,"data":{"id":12,"name":"Chai"}}])") << 1 << false << 0 << "page 1 holds no list";
        QTest::newRow("price categories: one list")
            << price << QByteArray(R"([{"status":true,"data":[{"id":7,"name":"Tea"}]}])") << 1 << true << 7 << QString();
    }
    void lookUpReadsEveryPage()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, pages);
        QFETCH(int, asked);
        QFETCH(bool, done);
        QFETCH(int, found);
        QFETCH(QString, why);
        using Step = createreconcile::PageReader::Step;
        const auto k = createreconcile::Kind(kind);
        const Json answers = json::parse(pages);
        createreconcile::PageReader reader(k);
        int page = 0;
        Step step = Step::Next;
        while (step == Step::Next && page < int(answers.size())) {
            step = reader.take(page + 1, answers[size_t(page)]);
            ++page;
        }
        QCOMPARE(page, asked);
        QCOMPARE(step, done ? Step::Done : Step::Failed);
        QCOMPARE(reader.problem(), why);
        if (!done) {
            QVERIFY(reader.records().isEmpty()); // nothing to be read as absent
            return;
        }
        Json sent = Json::object();
        sent[k == createreconcile::Kind::Unit ? "unit_name" : "name"] = "Tea";
        const auto r = createreconcile::find(k, sent, reader.records(), {});
        QCOMPARE(r.match, found ? createreconcile::Match::Found : createreconcile::Match::NotFound);
        if (found)
            QCOMPARE(r.record["id"].get<int>(), found);
    }

    void enqueueTakesTheDefaultsAndCounts()
    {
        const qint64 id = queue().enqueue("product", std::nullopt, "product_delete", 42, std::nullopt);
        const auto op = operation(id);
        QVERIFY(op);
        QCOMPARE(op->status, QString("pending"));
        QCOMPARE(op->retryCount, 0);
        QCOMPARE(op->localEntityId, std::optional<qint64>(42));
        QVERIFY(!op->tempServerId && !op->errorMessage && !op->payloadJson);
        QCOMPARE(queue().getPendingCount(), 1);
        QCOMPARE(queue().getFailedCount(), 0);
        // A pending row is deleted by the "failed" delete as well.
        queue().deleteFailedOperation(id);
        QCOMPARE(queue().getPendingCount(), 0);
    }

    void listsAreBoundedAndRetryKeepsTheError()
    {
        for (int i = 0; i < 150; ++i)
            enqueue("product", Json::object(), "product_edit", i + 1);
        QCOMPARE(queue().getPendingOperations().size(), 100);
        PendingSyncOperationsDao dao(storeDb());
        const auto pending = queue().getPendingOperations();
        for (int i = 0; i < 70; ++i)
            dao.updateStatus(pending[i].id, QStringLiteral("Rejected: no"));
        QCOMPARE(queue().getFailedOperations().size(), 50);
        queue().retryFailedOperations();
        QCOMPARE(queue().getFailedCount(), 20);
        QCOMPARE(queue().getPendingCount(), 130);
        const auto back = operation(queue().getPendingOperations().first().id);
        QCOMPARE(back->retryCount, 0);
        QCOMPARE(back->errorMessage, std::optional<QString>("Rejected: no"));
    }

    void typePriority_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("priority");
        QTest::newRow("category") << "product_category_edit" << 0;
        QTest::newRow("price") << "price_category_add" << 5;
        QTest::newRow("addon category") << "addon_category_delete" << 10;
        QTest::newRow("unit") << "unit_create" << 20;
        QTest::newRow("addon") << "addon_create" << 30;
        QTest::newRow("product") << "product_change_fav" << 40;
        QTest::newRow("variant") << "variant_create" << 50;
        QTest::newRow("other") << "order_create" << 99;
    }
    void typePriority()
    {
        QFETCH(QString, type);
        QFETCH(int, priority);
        QCOMPARE(SyncQueueService::typePriority(type), priority);
    }

    void backoff_data()
    {
        QTest::addColumn<int>("retries");
        QTest::addColumn<int>("ms");
        QTest::newRow("1") << 1 << 2000;
        QTest::newRow("3") << 3 << 8000;
        QTest::newRow("4") << 4 << 16000;
        QTest::newRow("9") << 9 << 16000;
    }
    void backoff()
    {
        QFETCH(int, retries);
        QFETCH(int, ms);
        QCOMPARE(SyncQueueService::backoffMs(retries), ms);
    }

    void resolveId_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("mapped") << "-3" << "12";
        QTest::newRow("unmapped") << "7" << "7";
        QTest::newRow("text") << "\" -3 \"" << "12";
        QTest::newRow("null text") << "\"null\"" << "none";
        QTest::newRow("empty") << "\"\"" << "none";
        QTest::newRow("not a number") << "\"x1\"" << "none";
        QTest::newRow("null") << "null" << "none";
    }
    void resolveId()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        SyncIdMap map;
        map.insert(-3, 12);
        const auto r = SyncQueueService::resolveId(json::parse(value.toUtf8()), map);
        QCOMPARE(r ? QString::number(*r) : QStringLiteral("none"), expected);
    }

    void addonLists_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("variant objects") << "variant" << R"([{"id":-3,"variantPrice":null},{"addonId":"9"},{"id":0}])"
                                         << R"([{"addonId":12,"variantPrice":null},{"addonId":9}])";
        QTest::newRow("variant ids") << "variant" << R"([-3, 7, "x", {"id": 4}])" << "[12,7,4]";
        QTest::newRow("variant not a list") << "variant" << R"("abc")" << "[]";
        QTest::newRow("product") << "product" << R"([-3, 7, "x", {"id": 4}])" << "[12,7]";
        QTest::newRow("edited variant") << "edited" << R"([{"id":-3,"n":1}, 5, -9])" << R"([{"id":12,"n":1},5])";
    }
    void addonLists()
    {
        QFETCH(QString, form);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        SyncIdMap map;
        map.insert(-3, 12);
        const Json list = json::parse(input.toUtf8());
        Json out;
        if (form == "variant") {
            Json body = Json::object();
            body["addons"] = list;
            SyncQueueService::normalizeAndResolveAddons(body, map);
            out = body["addons"];
        } else if (form == "product") {
            out = SyncQueueService::productAddons(list, map);
        } else {
            out = SyncQueueService::editedVariantAddons(list, map);
        }
        QCOMPARE(json::dumpText(out), json::dumpText(json::parse(expected.toUtf8())));
    }

    // A tile's title and group in the session's language; in English as the words of its code.
    void displayTexts_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("type") << "en_US" << "type" << "product_change_out_of_stock" << "Product Change Out Of Stock";
        QTest::newRow("type double") << "en_US" << "type" << "a__b" << "A  B";
        QTest::newRow("add-on type") << "en_US" << "type" << "addon_category_create" << "Addon Category Create";
        QTest::newRow("product category") << "en_US" << "entity" << "product_category" << "Inventory";
        QTest::newRow("addon category") << "en_US" << "entity" << "addon_category" << "Add-ons";
        QTest::newRow("price category") << "en_US" << "entity" << "price_category" << "Categories";
        QTest::newRow("unit") << "en_US" << "entity" << "unit_create" << "unit_create";
        QTest::newRow("unknown kind") << "hi_IN" << "entity" << "coupon" << "coupon";
        QTest::newRow("Hindi product") << "hi_IN" << "entity" << "product" << "इन्वेंटरी";
        QTest::newRow("Hindi order") << "hi_IN" << "entity" << "order" << "ऑर्डर";
        QTest::newRow("Hindi add-on") << "hi_IN" << "entity" << "addon" << "ऐड-ऑन";
        QTest::newRow("Hindi price category") << "hi_IN" << "entity" << "price_category" << "श्रेणियाँ";
        QTest::newRow("Hindi variant") << "hi_IN" << "entity" << "variant" << "वेरिएंट";
        QTest::newRow("Hindi serial") << "hi_IN" << "entity" << "serial_number" << "सीरियल नंबर";
        QTest::newRow("Hindi add-on type") << "hi_IN" << "type" << "addon_create" << "ऐड-ऑन बनाना";
        QTest::newRow("Hindi stock type") << "hi_IN" << "type" << "stock_bulk_update" << "स्टॉक एक साथ बदलना";
        QTest::newRow("Bengali product") << "bn_IN" << "entity" << "product_category" << "ইনভেন্টরি";
        QTest::newRow("Bengali add-on") << "bn_IN" << "entity" << "addon_category" << "অ্যাড-অন";
        QTest::newRow("Bengali price category") << "bn_IN" << "entity" << "price_category" << "বিভাগসমূহ";
        QTest::newRow("Bengali expense") << "bn_IN" << "entity" << "expense" << "খরচ";
        QTest::newRow("Bengali batch type") << "bn_IN" << "type" << "batch_create" << "ব্যাচ তৈরি";
    }
    void displayTexts()
    {
        QFETCH(QString, locale);
        QFETCH(QString, kind);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        LocalString::instance().setLocale(locale);
        const auto english = qScopeGuard([] { LocalString::instance().setLocale(QStringLiteral("en_US")); });
        QCOMPARE(kind == "type" ? SyncStatusController::formatType(input) : SyncStatusController::formatEntityType(input),
                 expected);
    }

    // Every operation the queue replays and every kind the app queues is named in Hindi and Bengali, read from
    // the sources (the replay's cases, the queued writes): a new one without its words shows English on the tile.
    void everyQueuedKindNamedInEachLanguage()
    {
        const auto read = [](const QString &path) {
            QFile f(QStringLiteral(KIRAVO_SOURCE_DIR "/src/") + path);
            return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        };
        const auto captured = [](const QString &text, const QString &pattern, QSet<QString> &into) {
            QRegularExpression re(pattern, QRegularExpression::DotMatchesEverythingOption);
            for (auto it = re.globalMatch(text); it.hasNext();)
                into.insert(it.next().captured(1));
        };
        QSet<QString> types, kinds;
        captured(read(QStringLiteral("sync/SyncQueueReplay.cpp")), QStringLiteral(R"re(type == QLatin1String\("([a-z_]+)"\))re"), types);
        QDirIterator files(QStringLiteral(KIRAVO_SOURCE_DIR "/src"), {QStringLiteral("*.cpp")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString text = read(QDir(QStringLiteral(KIRAVO_SOURCE_DIR "/src")).relativeFilePath(files.next()));
            captured(text, QStringLiteral(R"re((?:enqueueIn\(db, |"entity_type", )QStringLiteral\("([a-z_]+)"\))re"), kinds);
            captured(text, QStringLiteral(R"re(writeAndEnqueue\(\[&\] \{.*?\},\s*QStringLiteral\("([a-z_]+)"\))re"), kinds);
            captured(text, QStringLiteral(R"re(queueCreation\("[a-z_]+", "([a-z_]+)")re"), kinds);
        }
        QVERIFY2(types.size() > 20 && kinds.size() > 8, qPrintable(QString::number(types.size()) + " types, "
                                                                  + QString::number(kinds.size()) + " kinds read"));
        const auto restoreEnglish = qScopeGuard([] { LocalString::instance().setLocale(QStringLiteral("en_US")); });
        static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
        QStringList english;
        for (const char *locale : {"hi_IN", "bn_IN"}) {
            LocalString::instance().setLocale(QString::fromLatin1(locale));
            for (const QString &type : std::as_const(types))
                if (const QString t = SyncStatusController::formatType(type); t.contains(latin))
                    english << QString::fromLatin1(locale) + " " + type + ": " + t;
            for (const QString &kind : std::as_const(kinds))
                if (const QString t = SyncStatusController::formatEntityType(kind); t.contains(latin))
                    english << QString::fromLatin1(locale) + " " + kind + ": " + t;
        }
        QVERIFY2(english.isEmpty(), qPrintable(english.join(QStringLiteral("; "))));
    }

    void displayDates_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<qint64>("expectedMs");
        const qint64 real = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC).toMSecsSinceEpoch();
        QTest::newRow("normal") << real << real;
        QTest::newRow("milliseconds read as seconds") << real * 1000 << real;
        QTest::newRow("seconds read as milliseconds") << real / 1000 << (real / 1000) * 1000;
        QTest::newRow("before 1970") << qint64(-5000) << qint64(-5000);
        const qint64 late1999 = QDateTime(QDate(1999, 12, 28), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
        QTest::newRow("last week of 1999") << late1999 << late1999;
    }
    void displayDates()
    {
        QFETCH(qint64, ms);
        QFETCH(qint64, expectedMs);
        QCOMPARE(SyncStatusController::normalizeDisplayDate(QDateTime::fromMSecsSinceEpoch(ms)).toMSecsSinceEpoch(),
                 expectedMs);
    }

    // The last sync's age, in English and in Hindi.
    void elapsedTexts_data()
    {
        QTest::addColumn<int>("secondsAgo");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("hindi");
        QTest::newRow("now") << 30 << "Just now" << "अभी-अभी";
        QTest::newRow("minutes") << 600 << "10 minute(s) ago" << "10 मिनट पहले";
        QTest::newRow("hours") << 23 * 3600 + 59 * 60 << "23 hour(s) ago" << "23 घंटे पहले";
        QTest::newRow("days") << 3 * 86400 << "3 day(s) ago" << "3 दिन पहले";
    }
    void elapsedTexts()
    {
        QFETCH(int, secondsAgo);
        QFETCH(QString, expected);
        QFETCH(QString, hindi);
        FakeClock clock;
        Clock::install(&clock);
        const auto restore = qScopeGuard([locale = LocalString::instance().locale()] {
            Clock::install(nullptr);
            LocalString::instance().setLocale(locale);
        });
        LocalString::instance().setLocale(QStringLiteral("en_US"));
        QCOMPARE(kvsync::formatElapsed(clock.now().addSecs(-secondsAgo)), expected);
        QCOMPARE(kvsync::formatElapsed(std::nullopt), QString("Never"));
        LocalString::instance().setLocale(QStringLiteral("hi_IN"));
        QCOMPARE(kvsync::formatElapsed(clock.now().addSecs(-secondsAgo)), hindi);
        QCOMPARE(kvsync::formatElapsed(std::nullopt), QStringLiteral("कभी नहीं"));
    }

    void stalenessFollowsTheLastCompletedRun()
    {
        FakeClock clock;
        Clock::install(&clock);
        SyncMetadataDao meta(storeDb());
        auto row = [&](qint64 secondsAgo, const char *status) {
            dao::Columns c;
            c.set("sync_type", QStringLiteral("full"))
                .set("last_sync_at", clock.now().toSecsSinceEpoch() - secondsAgo)
                .set("sync_status", QString::fromLatin1(status));
            meta.insertSyncMetadata(c);
        };
        QVERIFY(kvsync::isSyncNeeded(storeDb()));
        row(60, "failed");
        QVERIFY(kvsync::isSyncNeeded(storeDb()));
        row(23 * 3600 + 59 * 60, "completed");
        QVERIFY(!kvsync::isSyncNeeded(storeDb()));
        clock.advance(60 * 1000);
        QVERIFY(kvsync::isSyncNeeded(storeDb()));
        Clock::install(nullptr);
    }
};

// ---- the push run against the backend ------------------------------------------------------------

class PushRunTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    std::shared_ptr<FakeAddOns> addOns;

    Json lastBody(const QString &path, const char *method)
    {
        const Json all = backend.requests(path);
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if ((*it)["method"] == method)
                return (*it)["body"];
        return Json();
    }
    int count(const QString &path, const char *method)
    {
        int n = 0;
        for (const Json &r : backend.requests(path))
            n += r["method"] == method;
        return n;
    }

private slots:
    void initTestCase()
    {
        installFixture();
        QVERIFY(backend.start());
        backend.pointClientHere();
    }
    void init()
    {
        QVERIFY(backend.reset());
        addOns = std::make_shared<FakeAddOns>();
        SyncAddOnsApi::install(addOns);
        try {
            openStore();
            signIn(backend);
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
        BaseService::resetTimeLimits();
    }
    void cleanup()
    {
        BaseService::resetTimeLimits();
        SyncAddOnsApi::install(nullptr);
    }
    void cleanupTestCase() { run(DatabaseService::close()); }

    // Parents go first and their server ids reach the children created offline with them.
    void offlineCreationsReplayInDependencyOrder()
    {
        ProductCategoryDao cats(storeDb());
        dao::Columns c;
        c.set("name", QStringLiteral("Sweets")).set("store_id", QString::fromLatin1(demo::kStoreId));
        const qint64 tempCat = cats.insertWithTempServerId(c);
        Json product = obj(R"({"name": "Kaju Katli", "price": 120, "mrp": 150, "unitId": "3",
                               "addons": [-1, 4], "wantToManageStock": true, "currentStockCount": 5,
                               "variants": [{"id": -1, "name": "250 g", "price": 120, "mrp": 150,
                                             "productId": -1, "addons": [{"id": -1, "variantPrice": 10}]}]})");
        product["productCategoryId"] = tempCat;
        product["id"] = -1;
        // Enqueued children first: the run still sends parents first.
        enqueue("product", product, "product_create", {}, -1);
        enqueue("addon", obj(R"({"name": "Silver Leaf", "price": 5})"), "addon_create", {}, -1);
        Json category = Json::object();
        category["name"] = "Sweets";
        enqueue("product_category", category, "product_category_create", {}, tempCat);

        run(queue().processQueue());

        QCOMPARE(queue().getPendingCount(), 0);
        QCOMPARE(queue().getFailedCount(), 0);
        const Json sentCategory = lastBody("productCategory", "POST");
        QCOMPARE(text(sentCategory["name"]), QString("Sweets"));
        const Json created = backend.state()["categories"].back();
        const qint64 serverCat = created["id"].get<qint64>();
        const Json sentProduct = lastBody("product", "POST");
        QCOMPARE(sentProduct["productCategoryId"].get<qint64>(), serverCat);
        QCOMPARE(json::dumpText(sentProduct["addons"]), QString("[500,4]"));
        QCOMPARE(json::dumpText(sentProduct["unitId"]), QString(R"("3")")); // a unit is named by its id's text
        QVERIFY(!sentProduct.contains("variants"));
        QVERIFY(!sentProduct.contains("id"));
        const Json sentVariant = lastBody("variant", "POST");
        const qint64 serverProduct = backend.state()["products"].back()["id"].get<qint64>();
        QCOMPARE(sentVariant["productId"].get<qint64>(), serverProduct);
        QCOMPARE(json::dumpText(sentVariant["addons"]), QString(R"([{"addonId":500,"variantPrice":10}])"));
        QVERIFY(!sentVariant.contains("id"));
        QVERIFY(cats.getCategoryByServerId(serverCat).has_value());
        QVERIFY(!cats.getCategoryByServerId(tempCat).has_value());
        // The product keeps stock per variant here: no product-level stock request.
        QCOMPARE(count("stock", "POST"), 0);
    }

    // Creations whose reply is lost, against a server that ignores the idempotency key: the next push
    // looks the record up before it sends again, so each row ends with one record on the server and
    // one stock move, the queue empty, and every look-up made only after a lost reply.
    void lostCreateRepliesMakeOneRecord_data()
    {
        QTest::addColumn<QByteArray>("faults");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("posts"); // creation requests the server received on the faulted path
        const QByteArray dropAfter = R"("drop":true,"commit":true)";
        QTest::newRow("category, drop after commit")
            << R"([{"path":"/api/productCategory","method":"POST",)" + dropAfter + "}]" << "product_category_create"
            << QByteArray(R"({"name":"Lost Sweets"})") << 1;
        QTest::newRow("category, drop before commit: sent again")
            << QByteArray(R"([{"path":"/api/productCategory","method":"POST","drop":true}])") << "product_category_create"
            << QByteArray(R"({"name":"Lost Sweets"})") << 2;
        QTest::newRow("category, drop after commit and the look-up dropped")
            << R"([{"path":"/api/productCategory","method":"POST",)" + dropAfter
                   + R"(},{"path":"/api/productCategory","method":"GET","drop":true,"times":3}])"
            << "product_category_create" << QByteArray(R"({"name":"Lost Sweets"})") << 1;
        QTest::newRow("category, drop after commit and the look-up's 2xx holds no list")
            << R"([{"path":"/api/productCategory","method":"POST",)" + dropAfter
                   + R"(},{"path":"/api/productCategory","method":"GET","status":200,"body":{"status":true,"data":{"id":"abc","name":7}}}])"
            << "product_category_create" << QByteArray(R"({"name":"Lost Sweets"})") << 1;
        QTest::newRow("product's opening stock, drop after commit and its look-up unreadable")
            << R"([{"path":"/api/stock","method":"POST",)" + dropAfter
                   + R"(},{"path":"/api/stock/getStockHistoryByProductIdVariantId","method":"GET","status":200,"body":{"status":true,"data":{"id":"abc"}}}])"
            << "product_create"
            << QByteArray(R"({"id":-31,"name":"Lost Laddoo","price":20,"wantToManageStock":true,"currentStockCount":40})") << 1;
        QTest::newRow("unit, 503 after commit")
            << QByteArray(R"([{"path":"/api/unit","method":"POST","status":503,"commit":true,"body":{"status":false,"message":"Busy"}}])")
            << "unit_create" << QByteArray(R"({"unit_name":"Lost Crate","unit":"12"})") << 1;
        QTest::newRow("product, drop after commit")
            << R"([{"path":"/api/product","method":"POST",)" + dropAfter + "}]" << "product_create"
            << QByteArray(R"({"id":-31,"name":"Lost Laddoo","price":20,"wantToManageStock":true,"currentStockCount":40})") << 1;
        QTest::newRow("product's opening stock, drop after commit")
            << R"([{"path":"/api/stock","method":"POST",)" + dropAfter + "}]" << "product_create"
            << QByteArray(R"({"id":-31,"name":"Lost Laddoo","price":20,"wantToManageStock":true,"currentStockCount":40})") << 1;
        QTest::newRow("product's variant, drop after commit")
            << R"([{"path":"/api/variant","method":"POST",)" + dropAfter + "}]" << "product_create"
            << QByteArray(R"({"id":-31,"name":"Lost Barfi","price":90,"haveVariant":true,"variants":[{"id":-32,"productId":-31,"name":"Lost Box","price":90,"wantToManageStock":true,"currentStockCount":12}]})")
            << 1;
        QTest::newRow("variant of a product, unreadable 2xx after commit")
            << QByteArray(R"([{"path":"/api/variant","method":"POST","status":200,"commit":true,"bodyText":"<html>ok</html>"}])")
            << "variant_create" << QByteArray(R"({"id":-33,"productId":1,"name":"Lost Jar","price":75})") << 1;
        const QByteArray batch = R"({"productId":1,"batchNumber":"LOST-B1","initialQuantity":12,"expiryDate":"2027-03-01","storeId":"3f2c9a1e-7b4d-4c8e-9a61-2d5e8f0b7c11"})";
        const QByteArray serial = R"({"productId":1,"serialNumber":"SN-LOST-1","storeId":"3f2c9a1e-7b4d-4c8e-9a61-2d5e8f0b7c11"})";
        QTest::newRow("batch, drop after commit")
            << R"([{"path":"/api/batch/create","method":"POST",)" + dropAfter + "}]" << "batch_create" << batch << 1;
        QTest::newRow("batch, drop before commit: sent again")
            << QByteArray(R"([{"path":"/api/batch/create","method":"POST","drop":true}])") << "batch_create" << batch << 2;
        QTest::newRow("batch, 503 after commit and the look-up dropped")
            << QByteArray(R"([{"path":"/api/batch/create","method":"POST","status":503,"commit":true,"body":{"status":false,"message":"Busy"}},)"
                          R"({"path":"/api/batch/byProduct","method":"GET","drop":true,"times":3}])")
            << "batch_create" << batch << 1;
        QTest::newRow("serial number, drop after commit")
            << R"([{"path":"/api/serial-numbers/create-manual","method":"POST",)" + dropAfter + "}]" << "serial_create" << serial << 1;
        QTest::newRow("serial number, unreadable 2xx after commit")
            << QByteArray(R"([{"path":"/api/serial-numbers/create-manual","method":"POST","status":200,"commit":true,"bodyText":"<html>ok</html>"}])")
            << "serial_create" << serial << 1;
    }
    void lostCreateRepliesMakeOneRecord()
    {
        QFETCH(QByteArray, faults);
        QFETCH(QString, type);
        QFETCH(QByteArray, payload);
        QFETCH(int, posts);
        const Json f = json::parse(faults);
        for (const Json &one : f)
            QVERIFY(backend.queue(one));
        const Json body = json::parse(payload);
        const QString entity = type.section(QLatin1Char('_'), 0, -2);
        const auto temp = body.contains("id") ? std::optional<qint64>(body["id"].get<qint64>()) : std::optional<qint64>(-30);
        enqueue(entity.toUtf8().constData(), body, type.toUtf8().constData(), {}, temp);
        const Json before = backend.state();
        FakeClock clock;
        Clock::install(&clock);
        for (int i = 0; i < 5 && (queue().getPendingCount() > 0 || queue().getFailedCount() > 0); ++i)
            runOnClock(queue().processQueue(), clock, 500);
        Clock::install(nullptr);
        QCOMPARE(queue().getPendingCount(), 0);
        QCOMPARE(queue().getFailedCount(), 0);
        const QString faulted = text(f[0]["path"]);
        QCOMPARE(count(faulted, "POST"), posts);
        // The look-ups ask as the lists are read: the categories of the store, the stock moves of every period.
        for (const Json &r : backend.requests(QStringLiteral("productCategory")))
            if (r["method"] == "GET")
                QCOMPARE(text(r["query"]["storeId"]), QString::fromLatin1(demo::kStoreId));
        for (const Json &r : backend.requests(QStringLiteral("stock/getStockHistoryByProductIdVariantId")))
            QCOMPARE(text(r["query"]["period"]), QStringLiteral("overall"));
        const Json after = backend.state();
        auto named = [](const Json &list, const char *key, const QString &name) {
            int n = 0;
            for (const Json &r : list)
                n += r.is_object() && r.contains(key) && text(r[key]) == name && (!r.contains("deletedAt") || r["deletedAt"].is_null());
            return n;
        };
        if (type == QLatin1String("product_category_create"))
            QCOMPARE(named(after["categories"], "name", "Lost Sweets"), 1);
        if (type == QLatin1String("unit_create"))
            QCOMPARE(named(after["units"], "unit_name", "Lost Crate"), 1);
        if (type == QLatin1String("product_create")) {
            QCOMPARE(named(after["products"], "name", text(body["name"])), 1);
            QCOMPARE(after["stockHistory"].size(), before["stockHistory"].size() + 1);
            for (const Json &p : after["products"])
                if (text(p["name"]) == text(body["name"]) && body.contains("variants"))
                    QCOMPARE(named(p["variants"], "name", "Lost Box"), 1);
        }
        if (type == QLatin1String("variant_create"))
            for (const Json &p : after["products"])
                if (p["id"] == 1)
                    QCOMPARE(named(p["variants"], "name", "Lost Jar"), 1);
        if (type == QLatin1String("batch_create"))
            QCOMPARE(named(after["batches"], "batchNumber", "LOST-B1"), 1);
        if (type == QLatin1String("serial_create"))
            QCOMPARE(named(after["serialNumbers"], "serialNumber", "SN-LOST-1"), 1);
    }

    // An expense added while the server could not be reached waits in the queue and reaches the server once,
    // whatever happens to its send: a reply lost after the server saved it (a drop, a 503, a proxy's page,
    // "status": false) is looked up and never sent again, a send lost before is sent again, a look-up that
    // cannot be read waits, an equal expense made before is never taken for it, and the queue keeps it across
    // a restart of the app.
    void offlineExpenseIsSentOnce_data()
    {
        QTest::addColumn<QByteArray>("faults");
        QTest::addColumn<bool>("equalBefore");
        QTest::addColumn<bool>("restart"); // the store file is closed and opened again after the first push
        QTest::addColumn<int>("posts");    // sends of the expense the server received
        const QByteArray post = R"("path":"/api/expense","method":"POST")";
        const QByteArray list = R"("path":"/api/expense/getExpenseDateWise","method":"GET")";
        struct Row
        {
            const char *name;
            QByteArray faults;
            int posts;
            bool acrossARestart = false; // also with the app started again after the first push
        };
        const Row rows[] = {
            {"answered", "[]", 1},
            {"drop after commit", "[{" + post + R"(,"drop":true,"commit":true}])", 1, true},
            {"503 after commit", "[{" + post + R"(,"status":503,"commit":true,"body":{"status":false,"message":"Unavailable"}}])", 1},
            {"HTML 200 after commit", "[{" + post + R"(,"status":200,"commit":true,"bodyText":"<html><body>OK</body></html>"}])", 1},
            {"200 with status false after commit",
             "[{" + post + R"(,"status":200,"commit":true,"body":{"status":false,"message":"Something went wrong"}}])", 1},
            {"drop before commit: sent again", "[{" + post + R"(,"drop":true}])", 2, true},
            {"drop after commit, its look-up dropped twice",
             "[{" + list + R"(,"pass":true},{)" + post + R"(,"drop":true,"commit":true},{)" + list + R"(,"drop":true,"times":2}])", 1,
             true},
            {"the day's list unread before the send", "[{" + list + R"(,"drop":true,"times":2}])", 1},
            {"drop after commit, the look-up's 2xx holds no list",
             "[{" + list + R"(,"pass":true},{)" + post + R"(,"drop":true,"commit":true},{)" + list
                 + R"(,"status":200,"body":{"status":true,"data":{"id":"abc"}}}])", 1},
        };
        for (const Row &r : rows)
            for (const bool equalBefore : {false, true})
                for (const bool restart : {false, true}) {
                    if (restart && (equalBefore || !r.acrossARestart))
                        continue;
                    QTest::newRow(qPrintable(QString::fromLatin1(r.name) + (equalBefore ? QStringLiteral(", an equal one made before") : QString())
                                             + (restart ? QStringLiteral(", across a restart") : QString())))
                        << r.faults << equalBefore << restart << r.posts;
                }
    }
    void offlineExpenseIsSentOnce()
    {
        QFETCH(QByteArray, faults);
        QFETCH(bool, equalBefore);
        QFETCH(bool, restart);
        QFETCH(int, posts);
        Json expense = obj(R"({"name":"Lost Tea","amount":40.5,"note":"for the staff","expenseCategoryId":3,"type":"DEBIT",
                               "expenseAddedOn":"2026-12-30 11:15:42"})");
        expense["storeId"] = demo::kStoreId;
        auto held = [&] {
            int n = 0;
            const Json st = backend.state();
            for (const Json &e : st["expenses"])
                n += text(e["name"]) == QLatin1String("Lost Tea") && text(e["expenseAddedOn"]) == QLatin1String("2026-12-30 11:15:42")
                     && e["deletedAt"].is_null();
            return n;
        };
        if (equalBefore) {
            // The same expense, to the second, already on the server (entered at another counter).
            const Json made = run(BaseService().postData(expense, QStringLiteral("expense"), true)).body();
            QVERIFY(made["status"] == true);
        }
        const int before = held(), sentBefore = count(QStringLiteral("/api/expense"), "POST");
        for (const Json &f : json::parse(faults))
            QVERIFY(backend.queue(f));
        queue().enqueue(QStringLiteral("expense"), json::dumpText(expense), QStringLiteral("expense_create"));
        // A second one, unlike it, queued behind it: sent once too.
        Json other = expense;
        other["name"] = "Lost Milk";
        other["amount"] = 60;
        queue().enqueue(QStringLiteral("expense"), json::dumpText(other), QStringLiteral("expense_create"));
        FakeClock clock;
        Clock::install(&clock);
        auto guard = qScopeGuard([] { Clock::install(nullptr); });
        for (int i = 0; i < 6 && (queue().getPendingCount() > 0 || queue().getFailedCount() > 0); ++i) {
            runOnClock(queue().processQueue(), clock, 500);
            if (restart && i == 0) {
                run(DatabaseService::close());
                run(DatabaseService::initialize());
                run(DatabaseService::initializeSyncService());
            }
        }
        QCOMPARE(queue().getFailedCount(), 0);
        QCOMPARE(queue().getPendingCount(), 0);
        QCOMPARE(held() - before, 1);
        int milk = 0;
        const Json after = backend.state();
        for (const Json &e : after["expenses"])
            milk += text(e["name"]) == QLatin1String("Lost Milk");
        QCOMPARE(milk, 1);
        QCOMPARE(count(QStringLiteral("/api/expense"), "POST") - sentBefore, posts + 1);
        // Sent as the server's contract has it: the queue's own marks stay on the device.
        const Json sent = backend.requests(QStringLiteral("/api/expense"));
        for (const Json &r : sent)
            if (r["method"] == "POST")
                for (const char *mark : {"_clientKey", "_known", "_tried"})
                    QVERIFY2(!r["body"].contains(mark), mark);
    }

    // An offline creation's opening stock reaches the server once, for the product and for a variant:
    // the server ends with the stock the device holds.
    void offlineCreatedStockIsSentOnce_data()
    {
        QTest::addColumn<bool>("variant");
        QTest::newRow("product") << false;
        QTest::newRow("variant") << true;
    }
    void offlineCreatedStockIsSentOnce()
    {
        QFETCH(bool, variant);
        const Json product = variant ? obj(R"({"id": -21, "name": "Barfi", "price": 90, "haveVariant": true,
                                               "wantToManageStock": false,
                                               "variants": [{"id": -22, "productId": -21, "name": "Box", "price": 90,
                                                             "wantToManageStock": true, "currentStockCount": 12}]})")
                                     : obj(R"({"id": -21, "name": "Laddoo", "price": 20, "wantToManageStock": true,
                                               "currentStockCount": 40})");
        enqueue("product", product, "product_create", {}, -21);
        run(queue().processQueue());
        QCOMPARE(queue().getPendingCount(), 0);
        QCOMPARE(queue().getFailedCount(), 0);
        const Json made = backend.state()["products"].back();
        QCOMPARE(text(made["name"]), variant ? QString("Barfi") : QString("Laddoo"));
        if (variant)
            QCOMPARE(made["variants"][0]["currentStockCount"].get<double>(), 12.0);
        else
            QCOMPARE(made["currentStockCount"].get<double>(), 40.0);
        QCOMPARE(count("stock", "POST"), 1); // the opening stock as a stock entry
    }

    // A unit made offline: the products and variants queued with its temporary id go out with the id the
    // server answered (a UUID, or a number), as text the way the unit records name it, never the temporary one.
    void unitAnsweredReachesItsProducts_data()
    {
        QTest::addColumn<QByteArray>("answeredId");
        QTest::addColumn<QString>("unitId");
        QTest::newRow("a UUID") << QByteArray(R"("7d0c3f2e-58a1-4c8e-9e41-2b6f0a9d1c55")")
                                << QStringLiteral("7d0c3f2e-58a1-4c8e-9e41-2b6f0a9d1c55");
        QTest::newRow("a number") << QByteArray("77") << QStringLiteral("77");
    }
    void unitAnsweredReachesItsProducts()
    {
        QFETCH(QByteArray, answeredId);
        QFETCH(QString, unitId);
        Json answer = obj(R"({"path": "/api/unit", "method": "POST", "status": 200})");
        Json unit = obj(R"({"unit_name": "Tray", "unit": 30})");
        unit["id"] = json::parse(answeredId);
        answer["body"] = envelope(true, "Unit added successfully", unit);
        QVERIFY(backend.queue(answer));
        enqueue("unit", obj(R"({"unit_name": "Tray", "unit": "30", "storeId": "3f2c9a1e-7b4d-4c8e-9a61-2d5e8f0b7c11"})"), "unit_create", {}, -3);
        enqueue("product", obj(R"({"id": -31, "name": "Egg Tray", "price": 180, "unitId": -3,
                                   "variants": [{"id": -32, "productId": -31, "name": "Brown", "price": 200, "unitId": -3}]})"),
                "product_create", {}, -31);
        run(queue().processQueue());
        QCOMPARE(queue().getPendingCount(), 0);
        QCOMPARE(queue().getFailedCount(), 0);
        const QString sent = json::dumpText(Json(json::ss(unitId)));
        QCOMPARE(json::dumpText(lastBody("product", "POST")["unitId"]), sent);
        QCOMPARE(json::dumpText(lastBody("variant", "POST")["unitId"]), sent);
    }

    // A sign-out during a push on a slow server: the close asks the push to stop and waits; what still
    // holds the store when the wait ends keeps it (nothing is freed under the suspended push), and it is
    // freed once the push has let go.
    void closeDuringASlowPushFreesNothingHeld()
    {
        enqueue("product", obj(R"({"id": -41, "name": "Halwa", "price": 50})"), "product_create", {}, -41);
        QVERIFY(backend.queueAnswer("product", 200, envelope(true, "Product added", obj(R"({"id": 9041, "name": "Halwa"})")),
                                    1500, "POST"));
        bool done = false;
        QCoro::Task<> push = pushAndMark(&done);
        QTRY_VERIFY_WITH_TIMEOUT(count("product", "POST") == 1, 20000);
        DatabaseService::setCloseWaitLimit(200);
        run(DatabaseService::close());
        DatabaseService::setCloseWaitLimit(0);
        QVERIFY(!DatabaseService::isDatabaseInitialized());
        QCOMPARE(DatabaseService::closedStillHeld(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(DatabaseService::closedStillHeld(), 0, 5000);
        run(std::move(push));
    }

    // One refused or failing operation never holds back the others, and each failure is recorded as its
    // kind says: refusals and conflicts at once, passing failures counted.
    void failuresAreClassified_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<QString>("expectedStatus");
        QTest::addColumn<QString>("expectedError");
        QTest::addColumn<int>("expectedRetries");
        QTest::newRow("product 5xx retried") << "product_create" << "/api/product" << "POST" << 500 << "Database down"
                                             << 0 << "pending" << "" << 1;
        QTest::newRow("edit conflict") << "product_edit" << "/api/product/1" << "PUT" << 409 << "Edited on another till"
                                       << 0 << "failed" << "Conflict: Edited on another till" << 0;
        QTest::newRow("duplicate variant") << "variant_create" << "/api/variant" << "POST" << 422
                                           << "Variant already exists" << 0 << "failed"
                                           << "Conflict: Variant already exists" << 0;
        QTest::newRow("refusal without message") << "product_change_fav" << "/api/product/changeFav/1" << "PUT" << 400
                                                 << "" << 0 << "failed" << "Rejected: Request failed with status code 400" << 0;
        QTest::newRow("category 5xx counted") << "product_category_create" << "/api/productCategory" << "POST"
                                              << 503 << "Maintenance" << 0 << "pending" << "" << 1;
        QTest::newRow("category refused") << "product_category_create" << "/api/productCategory" << "POST" << 400
                                          << "Name taken" << 0 << "pending" << "Rejected: Name taken" << 0;
        QTest::newRow("edit 401 not refreshable counted") << "product_edit" << "/api/product/1" << "PUT" << 403
                                                          << "Forbidden" << 0 << "pending" << "" << 1;
        QTest::newRow("time-out counted") << "product_edit" << "/api/product/1" << "PUT" << 200 << "late" << 3000
                                          << "pending" << "" << 1;
    }
    void failuresAreClassified()
    {
        QFETCH(QString, type);
        QFETCH(QString, path);
        QFETCH(QString, method);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(int, delayMs);
        QFETCH(QString, expectedStatus);
        QFETCH(QString, expectedError);
        QFETCH(int, expectedRetries);

        Json answer = Json::object();
        answer["path"] = path.toStdString();
        answer["method"] = method.toStdString();
        answer["status"] = status;
        answer["delayMs"] = delayMs;
        answer["body"] = message.isEmpty() ? obj(R"({"status": false})") : envelope(status < 300, message.toUtf8());
        QVERIFY(backend.queue(answer));
        if (delayMs)
            BaseService::setTimeLimits(1000, 500);

        Json payload;
        if (type == "product_create")
            payload = obj(R"({"name": "Barfi", "price": 10})");
        else if (type == "product_edit")
            payload = obj(R"({"id": 1, "name": "Masala Chai", "price": 10})");
        else if (type == "variant_create")
            payload = obj(R"({"productId": 1, "name": "Small", "price": 10})");
        else if (type == "product_change_fav")
            payload = obj(R"({"productId": 1, "isFavorite": true})");
        else
            payload = obj(R"({"name": "Pickles"})");
        const std::optional<qint64> local = type == "product_edit" || type == "product_change_fav" ? std::optional<qint64>(1)
                                                                                                   : std::nullopt;
        const std::optional<qint64> temp = local ? std::nullopt : std::optional<qint64>(-1);
        const qint64 failing = enqueue("x", payload, type.toLatin1().constData(), local, temp);
        // A later operation of the same run still goes out.
        const qint64 next = enqueue("product", obj(R"({"productId": 2, "isOutOfStock": true})"),
                                    "product_change_out_of_stock", 2);

        run(queue().processQueue());

        const auto op = operation(failing);
        QVERIFY(op);
        QCOMPARE(op->status, expectedStatus);
        QCOMPARE(op->errorMessage.value_or(QString()), expectedError);
        QCOMPARE(op->retryCount, expectedRetries);
        QVERIFY(!operation(next));
    }

    void fifthPassingFailureMarksFailed()
    {
        BaseService::setTimeLimits(1000, 300);
        Json answer = obj(R"({"path": "/api/productCategory/3", "method": "PUT", "status": 200, "delayMs": 2000})");
        answer["body"] = envelope(true, "ok");
        QVERIFY(backend.queue(answer));
        const qint64 id = enqueue("product_category", obj(R"({"id": 3, "name": "Tea"})"), "product_category_edit");
        storeDb().customStatement(QStringLiteral("UPDATE pending_sync_operations SET retry_count = 4 WHERE id = ?"), {id});
        FakeClock clock;
        Clock::install(&clock);
        runOnClock(queue().processQueue(), clock, 200);
        Clock::install(nullptr);
        const auto op = operation(id);
        QCOMPARE(op->status, QString("failed"));
        QCOMPARE(op->retryCount, 5);
        QVERIFY(op->errorMessage && !op->errorMessage->startsWith("Rejected"));
    }

    // A queued change whose connection drops waits as it was: pending, no retry counted, so five drops never
    // mark it failed (a drop is no refusal); once the link holds it goes out.
    void queuedChangeSurvivesDrops_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("method");
        QTest::newRow("price category edit") << "price_category_edit" << "/api/additionalPriceCategory/edit" << "PUT";
        QTest::newRow("price category enable or disable") << "price_category_enable_disable" << "/api/additionalPriceCategory/edit" << "PUT";
        QTest::newRow("price category delete") << "price_category_delete" << "/api/additionalPriceCategory/delete" << "DELETE";
        QTest::newRow("favourite") << "product_change_fav" << "/api/product/changeFav/1" << "PUT";
        QTest::newRow("out of stock") << "product_change_out_of_stock" << "/api/product/changeOutOfStock/1" << "POST";
    }
    void queuedChangeSurvivesDrops()
    {
        QFETCH(QString, type);
        QFETCH(QString, path);
        QFETCH(QString, method);
        Json drop = Json::object();
        drop["path"] = path.toStdString();
        drop["method"] = method.toStdString();
        drop["drop"] = true;
        drop["times"] = 10;
        QVERIFY(backend.queue(drop));
        const qint64 id = type == QLatin1String("product_change_fav")
                              ? enqueue("product", obj(R"({"productId": 1, "isFavorite": true})"), "product_change_fav", 1)
                          : type == QLatin1String("product_change_out_of_stock")
                              ? enqueue("product", obj(R"({"productId": 1, "isOutOfStock": true})"), "product_change_out_of_stock", 1)
                              : enqueue("price_category", obj(R"({"id": 1, "name": "Wholesale", "discription": "Bulk", "status": "ACTIVE"})"),
                                        type.toLatin1().constData());
        int sent = 0;
        for (int i = 1; i <= 5; ++i) {
            run(queue().processQueue());
            // Each run sends it (a delete's own retry may send it twice).
            QVERIFY(count(path, method.toLatin1().constData()) > sent);
            sent = count(path, method.toLatin1().constData());
            const auto op = operation(id);
            QVERIFY(op);
            QCOMPARE(op->status, QString("pending"));
            QCOMPARE(op->retryCount, 0);
        }
        // The link holds: the change goes out and leaves the queue.
        QVERIFY(backend.control("POST", QStringLiteral("/__control/clearQueue")).body.value("ok", false));
        run(queue().processQueue());
        QVERIFY(count(path, method.toLatin1().constData()) > sent);
        QVERIFY(!operation(id));
    }

    // An id learnt in one run reaches the operations that wait for a later run.
    void learntIdsOutliveTheRun()
    {
        BaseService::setTimeLimits(1000, 400);
        Json slow = obj(R"({"path": "/api/variant", "method": "POST", "status": 200, "delayMs": 2000})");
        slow["body"] = envelope(true, "late");
        QVERIFY(backend.queue(slow));
        enqueue("product", obj(R"({"id": -4, "name": "Rasgulla", "price": 20})"), "product_create", {}, -4);
        const qint64 variant =
            enqueue("variant", obj(R"({"productId": -4, "name": "1 kg", "price": 200})"), "variant_create", {}, -2);
        run(queue().processQueue());
        const qint64 serverProduct = backend.state()["products"].back()["id"].get<qint64>();
        QCOMPARE(operation(variant)->retryCount, 1);
        QCOMPARE(json::parse(*operation(variant)->payloadJson)["productId"].get<qint64>(), serverProduct);

        BaseService::resetTimeLimits();
        FakeClock clock;
        Clock::install(&clock);
        runOnClock(queue().processQueue(), clock, 200);
        Clock::install(nullptr);
        QVERIFY(!operation(variant));
        QCOMPARE(lastBody("variant", "POST")["productId"].get<qint64>(), serverProduct);
    }

    // A creation whose variant failed after the product was made resumes at the variant: the product
    // is not posted again.
    void productCreationResumesAfterPartialSuccess()
    {
        Json fail = obj(R"({"path": "/api/variant", "method": "POST", "status": 500})");
        fail["body"] = envelope(false, "down");
        QVERIFY(backend.queue(fail));
        const qint64 op = enqueue("product", obj(R"({"id": -6, "name": "Peda", "price": 30,
            "variants": [{"id": -8, "productId": -6, "name": "Box", "price": 90},
                         {"id": -9, "productId": -6, "name": "Tin", "price": 150}]})"),
                                  "product_create", {}, -6);
        run(queue().processQueue());
        QCOMPARE(count("product", "POST"), 1);
        QCOMPARE(operation(op)->retryCount, 1);
        const qint64 serverId = json::parse(*operation(op)->payloadJson)["id"].get<qint64>();
        QVERIFY(serverId > 0);

        FakeClock clock;
        Clock::install(&clock);
        runOnClock(queue().processQueue(), clock, 500);
        Clock::install(nullptr);
        QVERIFY(!operation(op));
        QCOMPARE(count("product", "POST"), 1);
        const Json products = backend.state()["products"];
        int made = 0;
        for (const Json &p : products)
            made += text(p["name"]) == QLatin1String("Peda");
        QCOMPARE(made, 1);
        QCOMPARE(products.back()["variants"].size(), size_t(2));
    }

    // The server made the record but its answer was lost, and the server knows no idempotency key: the
    // next push looks the record up and takes it, so nothing is sent or made twice.
    void lostAnswerAfterCommitMakesNothingTwice_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("path");
        QTest::newRow("product") << "product_create" << "/api/product";
        QTest::newRow("category") << "product_category_create" << "/api/productCategory";
        QTest::newRow("unit") << "unit_create" << "/api/unit";
        QTest::newRow("variant") << "variant_create" << "/api/variant";
    }
    void lostAnswerAfterCommitMakesNothingTwice()
    {
        QFETCH(QString, type);
        QFETCH(QString, path);
        Json drop = Json::object();
        drop["path"] = path.toStdString();
        drop["method"] = "POST";
        drop["commit"] = true;
        drop["drop"] = true;
        QVERIFY(backend.queue(drop));
        Json payload;
        QString collection, key = "name", value = "Lost Answer";
        if (type == "product_create") {
            payload = obj(R"({"id": -3, "name": "Lost Answer", "price": 5})");
            collection = "products";
        } else if (type == "product_category_create") {
            payload = obj(R"({"name": "Lost Answer"})");
            collection = "categories";
        } else if (type == "unit_create") {
            payload = obj(R"({"unit_name": "Lost Answer", "unit": "1"})");
            collection = "units";
            key = "unit_name";
        } else {
            payload = obj(R"({"productId": 1, "name": "Lost Answer", "price": 5})");
        }
        const qint64 op = enqueue("x", payload, type.toLatin1().constData(), {}, -3);
        FakeClock clock;
        Clock::install(&clock);
        for (int i = 0; i < 3 && operation(op); ++i)
            runOnClock(queue().processQueue(), clock, 500);
        Clock::install(nullptr);
        QVERIFY(!operation(op));
        QCOMPARE(count(path, "POST"), 1); // the first one, whose answer was lost; the look-up found its record
        int made = 0;
        const Json state = backend.state();
        if (collection.isEmpty()) {
            for (const Json &p : state["products"])
                for (const Json &v : p["variants"])
                    made += text(v["name"]) == value;
        } else {
            for (const Json &r : state[collection.toStdString()])
                made += text(r[key.toStdString()]) == value;
        }
        QCOMPARE(made, 1);
    }

    // An add-on category or add-on sent before (its reply lost) is looked up in the add-on lists by
    // name before it is sent again: found, it is not sent; a list that cannot be read leaves it waiting
    // ("could not check"), never sent again.
    void addOnCreationsInDoubtAreLookedUp_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("listed"); // the add-on list answers with the record (else with no list)
        QTest::newRow("add-on category, found") << "addon_category_create" << true;
        QTest::newRow("add-on, found") << "addon_create" << true;
        QTest::newRow("add-on category, no list") << "addon_category_create" << false;
        QTest::newRow("add-on, no list") << "addon_create" << false;
    }
    void addOnCreationsInDoubtAreLookedUp()
    {
        QFETCH(QString, type);
        QFETCH(bool, listed);
        const bool category = type == "addon_category_create";
        Json record = obj(R"({"id": 77, "name": "Sauces", "storeId": "s"})");
        Json list = Json::array();
        list.push_back(obj(R"({"id": 76, "name": "Sauces 2", "storeId": "s"})"));
        list.push_back(record);
        (category ? addOns->categories : addOns->addOns) = listed ? list : Json(nullptr);
        const Json payload = category ? obj(R"({"name": "Sauces", "displayOrder": 1, "isActive": true, "_clientKey": "k-1"})")
                                      : obj(R"({"name": "Sauces", "price": 10, "_clientKey": "k-1"})");
        const qint64 op = enqueue(category ? "addon_category" : "addon", payload, type.toUtf8().constData(), {}, -61);
        run(queue().processQueue());
        QCOMPARE(addOns->nextId, qint64(500)); // nothing sent again
        QVERIFY(addOns->sentAddons.isEmpty());
        if (listed) {
            QVERIFY(!operation(op));
            QCOMPARE(SyncIdMappingDao(storeDb()).serverIdFor(category ? QStringLiteral("addon_category") : QStringLiteral("addon"), -61),
                     std::optional<qint64>(77));
        } else {
            QVERIFY(operation(op));
            QCOMPARE(operation(op)->status, QStringLiteral("pending"));
            QVERIFY(operation(op)->errorMessage.value_or(QString()).startsWith(type + ": Could not check"));
        }
    }

    // A product whose reply was lost, among 400 others its name is part of: the look-up by name reads
    // all five pages of the matches. Page 4 failing leaves it in doubt ("could not check", not absent:
    // nothing sent again); the next push reads every page and finds it on page 3.
    void lookUpPagesThroughEveryMatch()
    {
        auto bulk = [&] {
            return backend.control("POST", QStringLiteral("/__control/bulkProducts"), obj(R"({"count":200,"variants":0})")).status;
        };
        QCOMPARE(bulk(), 200);
        QVERIFY(backend.queue(obj(R"({"path":"/api/product","method":"POST","commit":true,"drop":true})")));
        const qint64 op = enqueue("product", obj(R"({"id": -51, "name": "Bulk product", "price": 15})"), "product_create", {}, -51);
        FakeClock clock;
        Clock::install(&clock);
        runOnClock(queue().processQueue(), clock, 500);
        QCOMPARE(count("product", "POST"), 1);
        QCOMPARE(bulk(), 200); // made after it: its record is the 201st of 401 matches, on page 3 of 5
        QVERIFY(backend.queue(obj(R"({"path":"/api/product","method":"GET","status":500,"query":{"page":"4"},
                                      "body":{"status":false,"message":"Internal server error","data":null}})")));
        auto asked = [&](const char *page) {
            int n = 0;
            for (const Json &r : backend.requests(QStringLiteral("product")))
                n += r["method"] == "GET" && text(r["query"]["keyword"]) == "Bulk product" && text(r["query"]["page"]) == page;
            return n;
        };
        for (int i = 0; i < 5 && asked("4") == 0; ++i)
            runOnClock(queue().processQueue(), clock, 500);
        QCOMPARE(asked("4"), 1);
        QCOMPARE(asked("5"), 0);
        QVERIFY(operation(op));
        QCOMPARE(operation(op)->status, QStringLiteral("pending"));
        QVERIFY2(operation(op)->errorMessage.value_or(QString()).startsWith("product_create: Could not check"),
                 qPrintable(operation(op)->errorMessage.value_or(QString())));
        QCOMPARE(count("product", "POST"), 1);
        for (int i = 0; i < 5 && queue().getPendingCount() > 0; ++i)
            runOnClock(queue().processQueue(), clock, 500);
        Clock::install(nullptr);
        QCOMPARE(queue().getPendingCount(), 0);
        QCOMPARE(queue().getFailedCount(), 0);
        QCOMPARE(count("product", "POST"), 1);
        QCOMPARE(asked("5"), 1);
        // The server's matches, all on one page of 500.
        const Json matches = run(BaseService().getData(QStringLiteral("product"), true,
                                                       {{QStringLiteral("storeId"), QString::fromLatin1(demo::kStoreId)},
                                                        {QStringLiteral("keyword"), QStringLiteral("Bulk product")},
                                                        {QStringLiteral("page"), 1},
                                                        {QStringLiteral("pageSize"), 500}}))
                                 .body();
        QCOMPARE(matches["data"]["totalItems"].get<int>(), 401);
        int made = 0;
        for (const Json &p : matches["data"]["data"])
            made += text(p["name"]) == "Bulk product";
        QCOMPARE(made, 1);
        QCOMPARE(text(lastBody(QStringLiteral("product"), "POST")["name"]), QStringLiteral("Bulk product"));
    }

    // The server made the record and answered 2xx with a record whose id cannot be read. The creation
    // stays in doubt (done, its dependants would wait for ever on an id never learnt): the next push
    // finds the record, and the change queued behind it reaches that record. A kind no read can find
    // goes to the cashier instead.
    void unreadableCreateReplyStaysInDoubt_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("path");
        QTest::newRow("unit, then a product made with it") << "unit_create" << "/api/unit";
        QTest::newRow("variant, then its edit") << "variant_create" << "/api/variant";
        QTest::newRow("category, then its edit") << "product_category_create" << "/api/productCategory";
        QTest::newRow("price category") << "price_category_add" << "/api/additionalPriceCategory/add";
    }
    void unreadableCreateReplyStaysInDoubt()
    {
        QFETCH(QString, type);
        QFETCH(QString, path);
        QVERIFY(backend.queue(obj((R"({"path":")" + path.toStdString() +
                                   R"(","method":"POST","commit":true,"status":200,"body":{"status":true,"message":"ok","data":{"id":"abc","name":7}}})")
                                      .c_str())));
        qint64 op = 0;
        if (type == "unit_create") {
            op = enqueue("unit_create", obj(R"({"unit_name": "Odd Reply", "unit": "1"})"), "unit_create", {}, -41);
            enqueue("product", obj(R"({"id": -42, "name": "Odd Reply Tin", "price": 5, "unitId": "-41"})"), "product_create",
                    {}, -42);
        } else if (type == "variant_create") {
            op = enqueue("variant", obj(R"({"id": -41, "productId": 1, "name": "Odd Reply", "price": 5})"), "variant_create",
                         {}, -41);
            enqueue("variant", obj(R"({"id": -41, "name": "Odd Reply 2", "price": 6})"), "variant_edit", -41);
        } else if (type == "product_category_create") {
            op = enqueue("product_category", obj(R"({"name": "Odd Reply"})"), "product_category_create", {}, -41);
            enqueue("product_category", obj(R"({"id": -41, "name": "Odd Reply 2"})"), "product_category_edit");
        } else {
            op = enqueue("price_category", obj(R"({"name": "Odd Reply", "discription": "x"})"), "price_category_add", {}, -41);
        }
        FakeClock clock;
        Clock::install(&clock);
        for (int i = 0; i < 4 && queue().getPendingCount() > 0; ++i)
            runOnClock(queue().processQueue(), clock, 500);
        Clock::install(nullptr);
        QCOMPARE(count(path, "POST"), 1);
        QVERIFY(!operation(op));
        QCOMPARE(queue().getPendingCount(), 0);
        QCOMPARE(queue().getFailedCount(), 0);
        const Json state = backend.state();
        if (type == "unit_create") {
            QString unitId;
            for (const Json &u : state["units"])
                if (text(u["unit_name"]) == "Odd Reply")
                    unitId = text(u["id"]);
            QVERIFY(!unitId.isEmpty());
            int tins = 0;
            for (const Json &p : state["products"])
                if (text(p["name"]) == "Odd Reply Tin") {
                    ++tins;
                    QCOMPARE(text(p["unitId"]), unitId);
                }
            QCOMPARE(tins, 1);
        } else if (type == "variant_create") {
            int made = 0;
            for (const Json &p : state["products"])
                for (const Json &v : p["variants"])
                    if (text(v["name"]).startsWith("Odd Reply")) {
                        ++made;
                        QCOMPARE(text(v["name"]), QStringLiteral("Odd Reply 2"));
                    }
            QCOMPARE(made, 1);
        } else if (type == "price_category_add") {
            int made = 0;
            for (const Json &c : state["priceCategories"])
                made += text(c["name"]) == "Odd Reply";
            QCOMPARE(made, 1);
        } else {
            int made = 0;
            for (const Json &c : state["categories"])
                if (text(c["name"]).startsWith("Odd Reply")) {
                    ++made;
                    QCOMPARE(text(c["name"]), QStringLiteral("Odd Reply 2"));
                }
            QCOMPARE(made, 1);
        }
    }

    // The changes of one record keep their order: a later edit never overtakes an earlier one that
    // failed, whether that one is retried by the queue (5xx) or by the user (a refusal set aside).
    void laterChangeNeverOvertakesAFailedOne_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("passing failure") << 500;
        QTest::newRow("refusal, then retried") << 409;
    }
    void laterChangeNeverOvertakesAFailedOne()
    {
        QFETCH(int, status);
        Json fail = obj(R"({"path": "/api/product/1", "method": "PUT"})");
        fail["status"] = status;
        fail["body"] = envelope(false, "not now");
        QVERIFY(backend.queue(fail));
        enqueue("product", obj(R"({"id": 1, "name": "First Edit", "price": 10})"), "product_edit", 1);
        enqueue("product", obj(R"({"id": 1, "name": "Second Edit", "price": 12})"), "product_edit", 1);
        FakeClock clock;
        Clock::install(&clock);
        for (int i = 0; i < 4 && (queue().getPendingCount() > 0 || queue().getFailedCount() > 0); ++i) {
            runOnClock(queue().processQueue(), clock, 500);
            queue().retryFailedOperations();
        }
        Clock::install(nullptr);
        QCOMPARE(queue().getPendingCount(), 0);
        QCOMPARE(count("product/1", "PUT"), 3);
        const Json products = backend.state()["products"];
        int seen = 0;
        for (const Json &p : products)
            if (p["id"] == 1) {
                QCOMPARE(text(p["name"]), QString("Second Edit"));
                ++seen;
            }
        QCOMPARE(seen, 1);
    }

    // A creation whose variant went unanswered, then its product deleted: the delete waits for the
    // creation's last step (it names the product by the server id the creation learnt, not its temporary
    // one), and a creation whose product is gone from the server meanwhile (deleted at another counter)
    // ends rather than asking about it for good.
    void creationsLastStepBeforeALaterDelete_data()
    {
        QTest::addColumn<bool>("deletedHere");
        QTest::newRow("deleted here") << true;
        QTest::newRow("deleted at another counter") << false;
    }
    void creationsLastStepBeforeALaterDelete()
    {
        QFETCH(bool, deletedHere);
        // The variant is lost twice: before the delete is queued, and again in the run that meets it.
        QVERIFY(backend.queue(obj(R"({"path": "/api/variant", "method": "POST", "drop": true, "times": 2})")));
        enqueue("product", obj(R"({"id": -41, "name": "Gone Halwa", "price": 50, "haveVariant": true,
                                   "variants": [{"id": -42, "productId": -41, "name": "Tin", "price": 50}]})"),
                "product_create", {}, -41);
        FakeClock clock;
        const auto uninstall = qScopeGuard([] { Clock::install(nullptr); });
        Clock::install(&clock);
        runOnClock(queue().processQueue(), clock, 500);
        Clock::install(nullptr); // the stand-in's control requests wait on the real clock
        qint64 made = 0;
        const Json state = backend.state();
        for (const Json &p : state["products"])
            if (text(p["name"]) == QLatin1String("Gone Halwa"))
                made = p["id"].get<qint64>();
        QVERIFY(made > 0);
        QCOMPARE(queue().getPendingCount(), 1); // the variant's step is in doubt
        if (deletedHere) {
            Json gone = Json::object();
            gone["id"] = made;
            enqueue("product", gone, "product_delete", made);
        } else {
            const QString owner = backend.signInToken(QString::fromLatin1(demo::kOwnerMobile));
            QCOMPARE(backend.control("DELETE", QStringLiteral("/api/product/%1").arg(made), Json(), owner).status, 200);
        }
        Clock::install(&clock);
        for (int i = 0; i < 5 && (queue().getPendingCount() > 0 || queue().getFailedCount() > 0); ++i)
            runOnClock(queue().processQueue(), clock, 500);
        Clock::install(nullptr);
        QCOMPARE(queue().getPendingCount(), 0);
        QCOMPARE(queue().getFailedCount(), 0);
        if (deletedHere) {
            // The variant reached the server (its third try) before the delete, which came last.
            const Json sent = backend.requests();
            qsizetype variantAt = -1, deleteAt = -1, variants = 0;
            for (qsizetype i = 0; i < qsizetype(sent.size()); ++i) {
                if (text(sent[i]["path"]) == QLatin1String("/api/variant") && sent[i]["method"] == "POST") {
                    variantAt = i;
                    ++variants;
                }
                if (text(sent[i]["path"]) == QStringLiteral("/api/product/%1").arg(made) && sent[i]["method"] == "DELETE")
                    deleteAt = i;
            }
            QCOMPARE(variants, qsizetype(3));
            QVERIFY(deleteAt > variantAt);
        }
    }

    // A temporary id is given out once: not again after its record was pushed (a screen may still show
    // it), nor after a record deleted before it left, whatever the table.
    void temporaryIdsAreNeverGivenTwice()
    {
        ProductCategoryDao cats(storeDb());
        dao::Columns c;
        c.set("name", QStringLiteral("Pushed")).set("store_id", QString::fromLatin1(demo::kStoreId));
        const qint64 pushed = cats.insertWithTempServerId(c);
        Json category = Json::object();
        category["name"] = "Pushed";
        enqueue("product_category", category, "product_category_create", {}, pushed);
        run(queue().processQueue());
        QCOMPARE(queue().getPendingCount(), 0);
        QVERIFY(!cats.getCategoryByServerId(pushed));

        dao::Columns d;
        d.set("name", QStringLiteral("Dropped")).set("store_id", QString::fromLatin1(demo::kStoreId));
        const qint64 dropped = cats.insertWithTempServerId(d);
        QVERIFY(dropped < pushed);
        Json droppedCategory = Json::object();
        droppedCategory["name"] = "Dropped";
        enqueue("product_category", droppedCategory, "product_category_create", {}, dropped);
        QVERIFY(PendingSyncOperationsDao(storeDb()).deleteForTemporary("product_category_", "product_category_create",
                                                                      dropped));
        cats.deleteCategoryByServerId(dropped);
        QCOMPARE(queue().getPendingCount(), 0);
        dao::Columns u;
        u.set("unit_name", QStringLiteral("Tray")).set("unit", 12.0).set("store_id", QString::fromLatin1(demo::kStoreId));
        QVERIFY(UnitsDao(storeDb()).insertWithTempServerId(u) < dropped);
    }

    // The idempotency key goes on the creation's own request: a picture uploaded before it does not
    // take it.
    void idempotencyKeyGoesOnTheCreationItself()
    {
        QTemporaryDir pictures;
        const QString picture = pictures.filePath("framed.png");
        QFile file(picture);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("\x89PNG\r\n\x1a\n", 8));
        file.close();
        Json uploaded = obj(R"({"path": "/api/uploadFiles", "method": "POST", "status": 200})");
        uploaded["body"] = envelope(true, "ok", obj(R"([{"path": "uploads/framed.png"}])"));
        QVERIFY(backend.queue(uploaded));
        Json product = obj(R"({"id": -7, "name": "Framed", "price": 5})");
        product["additionalImages[]"] = Json::array({picture.toStdString()});
        enqueue("product", product, "product_create", {}, -7);
        run(queue().processQueue());
        QCOMPARE(queue().getPendingCount(), 0);
        const Json uploads = backend.requests("uploadFiles");
        QCOMPARE(uploads.size(), size_t(1));
        QVERIFY(!uploads[0]["headers"].contains("idempotency-key"));
        int keyed = 0;
        for (const Json &r : backend.requests("product"))
            keyed += r["method"] == "POST" && r["headers"].contains("idempotency-key");
        QCOMPARE(keyed, 1);
    }

    // A refused category creation waits, as a refused parent does: it keeps its place and its retry
    // count with the server's reason, what depends on it waits with it and never goes out with the
    // temporary id; the rest of the queue goes on. Once the server takes it, the child follows.
    void refusedParentKeepsItsDependantsWaiting()
    {
        Json refuse = obj(R"({"path": "/api/productCategory", "method": "POST", "status": 400})");
        refuse["body"] = envelope(false, "Name not allowed");
        QVERIFY(backend.queue(refuse));
        const qint64 category = enqueue("product_category", obj(R"({"name": "Bad"})"), "product_category_create", {}, -5);
        const qint64 product = enqueue("product", obj(R"({"id": -2, "name": "Child", "price": 1, "productCategoryId": -5})"),
                                       "product_create", {}, -2);
        const qint64 other = enqueue("product", obj(R"({"productId": 2, "isFavorite": true})"), "product_change_fav", 2);
        run(queue().processQueue());
        QCOMPARE(operation(category)->status, QString("pending"));
        QCOMPARE(operation(category)->retryCount, 0);
        QCOMPARE(operation(category)->errorMessage.value_or(QString()), QString("Rejected: Name not allowed"));
        QCOMPARE(operation(product)->status, QString("pending"));
        QCOMPARE(operation(product)->retryCount, 0);
        QVERIFY(!operation(other));
        QCOMPARE(count("product", "POST"), 0);
        QCOMPARE(queue().getFailedCount(), 0);

        run(queue().processQueue());
        QVERIFY(!operation(category));
        QVERIFY(!operation(product));
        QCOMPARE(count("product", "POST"), 1);
        QCOMPARE(lastBody("product", "POST")["productCategoryId"], backend.state()["categories"].back()["id"]);

        // A parent failed at its fifth passing failure: its dependant waits (not "Blocked") and follows
        // the cashier's one "Retry failed".
        const qint64 parent = enqueue("product_category", obj(R"({"name": "Tired"})"), "product_category_create", {}, -6);
        const qint64 child = enqueue("product", obj(R"({"id": -3, "name": "Tired Child", "price": 1, "productCategoryId": -6})"),
                                     "product_create", {}, -3);
        storeDb().customStatement(QStringLiteral("UPDATE pending_sync_operations SET status = 'failed', retry_count = 5, "
                                                 "error_message = 'Connection error' WHERE id = ?"),
                                  {parent});
        run(queue().processQueue());
        QCOMPARE(operation(child)->status, QString("pending"));
        QCOMPARE(operation(child)->retryCount, 0);
        QCOMPARE(count("product", "POST"), 1);
        queue().retryFailedOperations();
        run(queue().processQueue());
        QVERIFY(!operation(parent));
        QVERIFY(!operation(child));
        QCOMPARE(queue().getFailedCount(), 0);
        QCOMPARE(count("product", "POST"), 2);
    }

    // The queue's reading of each kind of answer, per operation type: the row's state afterwards, its
    // retry count, its text, and how many times the call went out.
    void answerKinds_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<qint64>("id"); // local entity id (changes) or temporary id (creations)
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("retries");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("sends");
        const QByteArray edit = R"({"id":1,"name":"Edited Name","price":10})";
        auto put = [](const char *rest) { return QByteArray(R"({"path":"/api/product/1","method":"PUT",)") + rest + "}"; };
        QTest::newRow("edit, 422 with the server's reason")
            << "product_edit" << edit << qint64(1) << put(R"("status":422,"body":{"status":false,"message":"Price must be positive"})")
            << "failed" << 0 << "Rejected: Price must be positive" << 1;
        QTest::newRow("edit, 409")
            << "product_edit" << edit << qint64(1) << put(R"("status":409,"body":{"status":false,"message":"Changed on another device"})")
            << "failed" << 0 << "Conflict: Changed on another device" << 1;
        QTest::newRow("edit, 400 saying it exists")
            << "product_edit" << edit << qint64(1) << put(R"("status":400,"body":{"status":false,"message":"Barcode already exists"})")
            << "failed" << 0 << "Conflict: Barcode already exists" << 1;
        QTest::newRow("edit, 422 without a body")
            << "product_edit" << edit << qint64(1) << put(R"("status":422)")
            << "failed" << 0 << "Rejected: Request failed with status code 422" << 1;
        QTest::newRow("edit, 200 refusing")
            << "product_edit" << edit << qint64(1) << put(R"("status":200,"body":{"status":false,"message":"Duplicate name"})")
            << "failed" << 0 << "Conflict: Duplicate name" << 1;
        QTest::newRow("edit, 500")
            << "product_edit" << edit << qint64(1) << put(R"("status":500,"body":{"status":false,"message":"Down"})")
            << "pending" << 1 << "" << 1;
        QTest::newRow("edit, dropped connection")
            << "product_edit" << edit << qint64(1) << put(R"("drop":true)") << "pending" << 1 << "" << 1;
        QTest::newRow("edit, accepted") << "product_edit" << edit << qint64(1) << QByteArray() << "done" << 0 << "" << 1;
        QTest::newRow("favourite, 422")
            << "product_change_fav" << QByteArray(R"({"productId":2,"isFavorite":true})") << qint64(2)
            << QByteArray(R"({"path":"/api/product/changeFav/2","method":"PUT","status":422,"body":{"status":false,"message":"Not allowed"}})")
            << "failed" << 0 << "Rejected: Not allowed" << 1;
        QTest::newRow("product creation, 422")
            << "product_create" << QByteArray(R"({"id":-40,"name":"Refused Product","price":5})") << qint64(-40)
            << QByteArray(R"({"path":"/api/product","method":"POST","status":422,"body":{"status":false,"message":"Name is required"}})")
            << "failed" << 0 << "Rejected: Name is required" << 1;
        QTest::newRow("product creation, dropped before commit")
            << "product_create" << QByteArray(R"({"id":-40,"name":"Dropped Product","price":5})") << qint64(-40)
            << QByteArray(R"({"path":"/api/product","method":"POST","drop":true})") << "pending" << 1 << "" << 1;
        QTest::newRow("variant creation, 422")
            << "variant_create" << QByteArray(R"({"id":-41,"productId":1,"name":"Refused Jar","price":7})") << qint64(-41)
            << QByteArray(R"({"path":"/api/variant","method":"POST","status":422,"body":{"status":false,"message":"Price too low"}})")
            << "failed" << 0 << "Rejected: Price too low" << 1;
        QTest::newRow("category creation, 422: waits")
            << "product_category_create" << QByteArray(R"({"name":"Refused Category"})") << qint64(-42)
            << QByteArray(R"({"path":"/api/productCategory","method":"POST","status":422,"body":{"status":false,"message":"Name not allowed"}})")
            << "pending" << 0 << "Rejected: Name not allowed" << 1;
        QTest::newRow("unit creation, 422 saying it exists: waits")
            << "unit_create" << QByteArray(R"({"unit_name":"Refused Unit","unit":"1"})") << qint64(-43)
            << QByteArray(R"({"path":"/api/unit","method":"POST","status":422,"body":{"status":false,"message":"Unit already exists"}})")
            << "pending" << 0 << "Conflict: Unit already exists" << 1;
    }
    void answerKinds()
    {
        QFETCH(QString, type);
        QFETCH(QByteArray, payload);
        QFETCH(qint64, id);
        QFETCH(QByteArray, answer);
        QFETCH(QString, state);
        QFETCH(int, retries);
        QFETCH(QString, text);
        QFETCH(int, sends);
        const bool creation = type.endsWith(QLatin1String("_create"));
        QString path, method;
        if (!answer.isEmpty()) {
            const Json a = json::parse(answer);
            QVERIFY(backend.queue(a));
            path = ::text(a["path"]);
            method = ::text(a["method"]);
        } else {
            path = QStringLiteral("/api/product/") + QString::number(id);
            method = QStringLiteral("PUT");
        }
        const QString entity = type.section(QLatin1Char('_'), 0, -2);
        const qint64 op = creation ? enqueue(entity.toUtf8().constData(), obj(payload.constData()), type.toUtf8().constData(), {}, id)
                                   : enqueue(entity.toUtf8().constData(), obj(payload.constData()), type.toUtf8().constData(), id);
        run(queue().processQueue());
        QCOMPARE(count(path, method.toUtf8().constData()), sends);
        const auto row = operation(op);
        if (state == QLatin1String("done")) {
            QVERIFY(!row);
            return;
        }
        QVERIFY(row);
        QCOMPARE(row->status, state);
        QCOMPARE(row->retryCount, retries);
        QCOMPARE(row->errorMessage.value_or(QString()), text);
    }

    // What a push costs: with no faults, one request per queued edit and no look-up; a creation whose
    // reply was lost costs one look-up before it is settled.
    void requestsPerPush()
    {
        constexpr int kEdits = 40;
        for (int i = 0; i < kEdits; ++i) {
            Json p = obj(R"({"id": 1, "price": 10})");
            p["name"] = QStringLiteral("Edit %1").arg(i).toStdString();
            enqueue("product", p, "product_edit", 1);
        }
        QVERIFY(backend.control("POST", QStringLiteral("/__control/clearRequests"), Json::object()).status == 200);
        run(queue().processQueue());
        QCOMPARE(queue().getPendingCount(), 0);
        QCOMPARE(count("product/1", "PUT"), kEdits);
        int lookUps = 0;
        for (const Json &r : backend.requests())
            lookUps += r["method"] == "GET" && (text(r["path"]).endsWith("/productCategory") || text(r["path"]).endsWith("/api/product"));
        QCOMPARE(lookUps, 0);

        constexpr int kLost = 3;
        for (int i = 0; i < kLost; ++i) {
            QVERIFY(backend.queue(obj(R"({"path":"/api/productCategory","method":"POST","commit":true,"drop":true})")));
            Json c = Json::object();
            c["name"] = QStringLiteral("Lost %1").arg(i).toStdString();
            enqueue("product_category", c, "product_category_create", {}, -60 - i);
        }
        QVERIFY(backend.control("POST", QStringLiteral("/__control/clearRequests"), Json::object()).status == 200);
        FakeClock clock;
        Clock::install(&clock);
        for (int i = 0; i < 4 && queue().getPendingCount() > 0; ++i)
            runOnClock(queue().processQueue(), clock, 500);
        Clock::install(nullptr);
        QCOMPARE(queue().getPendingCount(), 0);
        QCOMPARE(count("productCategory", "POST"), kLost);
        int categoryLookUps = 0;
        for (const Json &r : backend.requests("productCategory"))
            categoryLookUps += r["method"] == "GET" && text(r["query"]["pageSize"]) == QLatin1String("500");
        QCOMPARE(categoryLookUps, kLost);
    }

    // An expired token is refreshed and the replay repeated in the same run.
    void expiredTokenRefreshesAndRetries()
    {
        Json expired = obj(R"({"path": "/api/product/changeFav/2", "method": "PUT", "status": 401})");
        Json body = envelope(false, "Unauthorized");
        body["canRefresh"] = true;
        expired["body"] = body;
        QVERIFY(backend.queue(expired));
        const qint64 op = enqueue("product", obj(R"({"productId": 2, "isFavorite": true})"), "product_change_fav", 2);
        run(queue().processQueue());
        QVERIFY(!operation(op));
        QCOMPARE(count("product/changeFav/2", "PUT"), 2);
    }

    void deletesOfTemporaryIdsNeedNoCall()
    {
        dao::Columns v;
        v.set("product_id", qint64(1)).set("name", QStringLiteral("Tiny"));
        const qint64 temp = VariantDao(storeDb()).insertWithTempServerId(v);
        enqueue("variant", Json::object(), "variant_delete", temp);
        enqueue("addon_category", Json::object(), "addon_category_delete", 0);
        const qint64 addon = enqueue("addon", Json::object(), "addon_delete", 0);
        enqueue("mystery", Json::object(), "mystery_op");
        run(queue().processQueue());
        QCOMPARE(count("variant/" + QString::number(temp), "DELETE"), 0);
        QVERIFY(!VariantDao(storeDb()).getVariantByServerId(temp));
        const auto left = queue().getPendingOperations();
        QCOMPARE(left.size(), 2);
        QVERIFY(operation(addon));
    }

    void secondRunReturnsAtOnce()
    {
        Json slow = obj(R"({"path": "/api/gst", "status": 200, "delayMs": 800})");
        slow["body"] = envelope(true, "ok", Json::array());
        QVERIFY(backend.queue(slow));
        auto first = queue().processQueue();
        QVERIFY(queue().isProcessing());
        auto second = queue().processQueue();
        QVERIFY(second.isReady());
        run(std::move(first));
        QVERIFY(!queue().isProcessing());
    }
};

// ---- pulls ---------------------------------------------------------------------------------------

class PullTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    std::shared_ptr<FakeAddOns> addOns;

    int count(const QString &path)
    {
        int n = 0;
        for (const Json &r : backend.requests(path))
            n += r["method"] == "GET";
        return n;
    }

private slots:
    void initTestCase()
    {
        installFixture();
        QVERIFY(backend.start());
        backend.pointClientHere();
    }
    void init()
    {
        QVERIFY(backend.reset());
        addOns = std::make_shared<FakeAddOns>();
        SyncAddOnsApi::install(addOns);
        try {
            openStore();
            signIn(backend);
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
    }
    void cleanup()
    {
        Clock::install(nullptr);
        SyncAddOnsApi::install(nullptr);
    }
    void cleanupTestCase() { run(DatabaseService::close()); }

    // A sign-in opens the root page without the splash: the store's first full pull runs behind it,
    // decided by the pull record, not by the products a list page already wrote; then every product
    // the server holds is found offline by name. A later sign-in pulls nothing again.
    void signInPullsTheWholeCatalogueOnce()
    {
        catalog::localProductRepository().saveProduct(
            Product::fromJson(obj(R"({"id": 1, "name": "From a list page", "storeId": "3f2c9a1e-7b4d-4c8e-9a61-2d5e8f0b7c11"})")));
        run(AuthController::hooks().initializeSyncService());
        QTRY_VERIFY_WITH_TIMEOUT(SyncMetadataDao(storeDb()).hasCompletedFullPull(), 90000);
        QStringList served;
        const Json products = backend.state()["products"];
        for (const Json &p : products)
            if (text(p["storeId"]) == QLatin1String(demo::kStoreId) && p["deletedAt"].is_null())
                served << text(p["name"]);
        QVERIFY(served.size() >= 360);
        const QString store = QString::fromLatin1(demo::kStoreId);
        QCOMPARE(catalog::localProductRepository().getProductCount(std::nullopt, std::nullopt, store),
                 qint64(served.size()));
        QStringList missing;
        for (const QString &name : std::as_const(served)) {
            bool found = false;
            for (const Product &p : run(catalog::localProductRepository().searchProducts(std::nullopt, name, store)))
                found = found || p.name == name;
            if (!found)
                missing << name;
        }
        QCOMPARE(missing, QStringList());

        const int pulls = count("product");
        run(AuthController::hooks().initializeSyncService());
        QCOMPARE(count("product"), pulls);
    }

    // A pull stopped with the app leaves its row "in progress" and the catalogue maybe half replaced.
    // When the store file opens again the row is marked as stopped. Over a catalogue an earlier pull
    // completed, the catalogue still counts as whole (the stopped replace only added and updated rows),
    // so selling goes on, but a pull is needed; the first pull ever stopped leaves no catalogue. Either
    // way the next start's pull (the sign-in's here) pulls it whole.
    void stoppedPullRestartsAtTheNextStart_data()
    {
        QTest::addColumn<bool>("completedBefore");
        QTest::newRow("over a pulled catalogue") << true;
        QTest::newRow("the first pull") << false;
    }
    void stoppedPullRestartsAtTheNextStart()
    {
        QFETCH(bool, completedBefore);
        const QString store = QString::fromLatin1(demo::kStoreId);
        {
            SyncMetadataDao meta(storeDb());
            const qint64 now = Clock::get().now().toSecsSinceEpoch();
            if (completedBefore)
                meta.insertSyncMetadata(dao::Columns()
                                            .set("sync_type", QStringLiteral("full"))
                                            .set("last_sync_at", now - 3600)
                                            .set("sync_status", QStringLiteral("completed")));
            meta.insertSyncMetadata(dao::Columns()
                                        .set("sync_type", QStringLiteral("full"))
                                        .set("last_sync_at", now - 60)
                                        .set("sync_status", QStringLiteral("in_progress")));
        }
        catalog::localProductRepository().saveProduct(
            Product::fromJson(obj(R"({"id": 1, "name": "Half a catalogue", "storeId": "3f2c9a1e-7b4d-4c8e-9a61-2d5e8f0b7c11"})")));
        // The next start: the same store file opened again.
        run(DatabaseService::close());
        run(DatabaseService::initialize());
        run(DatabaseService::initializeSyncService());
        SyncMetadataDao meta(storeDb());
        QVERIFY(!meta.getSyncInProgress());
        QVERIFY(!DatabaseService::productSyncService().getSyncStatus()["isSyncing"].toBool());
        const auto rows = storeDb().customSelect(
            QStringLiteral("SELECT sync_status, error_message FROM sync_metadata ORDER BY id DESC LIMIT 1"));
        QCOMPARE(db::sqlValueText(rows[0].at(0)), QString("failed"));
        QCOMPARE(db::sqlValueText(rows[0].at(1)), SyncMetadataDao::interruptedText());
        QCOMPARE(meta.hasCompletedFullPull(), completedBefore);
        QVERIFY(meta.catalogueMayBePartial());
        QVERIFY(meta.isSyncNeeded());

        run(AuthController::hooks().initializeSyncService());
        QTRY_VERIFY_WITH_TIMEOUT(!SyncMetadataDao(storeDb()).catalogueMayBePartial(), 90000);
        QVERIFY(SyncMetadataDao(storeDb()).hasCompletedFullPull());
        QVERIFY(!SyncMetadataDao(storeDb()).isSyncNeeded());
        int served = 0;
        const Json products = backend.state()["products"];
        for (const Json &p : products)
            served += text(p["storeId"]) == store && p["deletedAt"].is_null();
        QCOMPARE(catalog::localProductRepository().getProductCount(std::nullopt, std::nullopt, store), qint64(served));
    }

    void fullPullReplacesOnlyTheCatalogue()
    {
        // Offline work and a stale product made before the pull.
        enqueue("product", obj(R"({"productId": 9, "isFavorite": true})"), "product_change_fav", 9);
        catalog::localProductRepository().saveProduct(
            Product::fromJson(obj(R"({"id": 99999, "name": "Gone", "storeId": "3f2c9a1e-7b4d-4c8e-9a61-2d5e8f0b7c11"})")));
        addOns->addOns = obj(R"([{"id": 1, "name": "Cheese", "storeId": ""}])");
        FakeClock clock;
        Clock::install(&clock);
        QList<std::tuple<int, int, int>> progress;
        const SyncResult r = runOnClock(DatabaseService::productSyncService().syncProductsManually(
                                            true, [&](int p, int t, int n) { progress.append({p, t, n}); }),
                                        clock);
        QVERIFY2(r.success, qPrintable(r.message.value_or("")));
        const Json page = backend.requests("product").back();
        const int total = backend.state()["products"].size();
        QCOMPARE(r.count, total);
        const int pages = (total + 99) / 100;
        QCOMPARE(count("product"), pages);
        QCOMPARE(progress.size(), pages + 1);
        QCOMPARE(progress.last(), std::make_tuple(pages, pages, total));
        QCOMPARE(Preferences::shared().getInt("product_totalPage_3f2c9a1e-7b4d-4c8e-9a61-2d5e8f0b7c11_cat0_priceCat0").value_or(0),
                 (total + 59) / 60);
        QCOMPARE(ProductDao(storeDb()).getProductCount(std::nullopt, std::nullopt, demo::kStoreId), total);
        QVERIFY(!ProductDao(storeDb()).getProductByServerId(99999));
        QCOMPARE(queue().getPendingCount(), 1);
        const auto addon = AddonMasterDao(storeDb()).getAddonByServerId(1);
        QVERIFY(addon);
        QCOMPARE(addon->storeId, QString(demo::kStoreId));
        const QVariantMap status = DatabaseService::productSyncService().getSyncStatus();
        QCOMPARE(status.value("syncNeeded").toBool(), false);
        QCOMPARE(status.value("isSyncing").toBool(), false);
        QCOMPARE(status.value("lastSyncFormatted").toString(), QString("Just now"));

        // Not forced and fresh: skipped with the elapsed time.
        clock.advance(2 * 3600 * 1000);
        const SyncResult skipped = run(DatabaseService::productSyncService().syncProductsManually(false));
        QVERIFY(skipped.success);
        QCOMPARE(skipped.message, std::optional<QString>("Sync not needed. Last synced: 2 hour(s) ago"));
    }

    // A product list load while the pull waits for a page does not supersede the pull's request (both go
    // through the one debounced product request).
    void listLoadDuringThePullLeavesThePullWhole()
    {
        auto *repo = Registry::instance().tryFind<InventoryRepo>();
        QVERIFY(repo);
        FakeClock clock;
        Clock::install(&clock);
        auto both = [](InventoryRepo *list) -> QCoro::Task<SyncResult> {
            QCoro::Task<SyncResult> pull = DatabaseService::productSyncService().syncProductsManually(true);
            const ProductResponse page = co_await list->getProductList(QString::fromLatin1(demo::kStoreId), 1, 60, ProductListOptions{});
            if (!page.ok())
                qWarning() << "list load failed";
            co_return co_await std::move(pull);
        };
        const SyncResult r = runOnClock(both(repo), clock);
        QVERIFY2(r.success, qPrintable(r.message.value_or("")));
        QCOMPARE(r.count, int(backend.state()["products"].size()));
    }

    // The pull asks for its pages one after another with only its 100 ms pause between them: the product
    // list's 1 s debounce is for a screen's quick repeated loads, and a pull page has none to coalesce.
    void pullPagesGoOutWithoutTheListDebounce()
    {
        FakeClock clock;
        Clock::install(&clock);
        const int total = int(backend.state()["products"].size());
        const int pages = (total + 99) / 100;
        QVERIFY(pages >= 3);
        int reported = 0;
        QCoro::Task<SyncResult> pull = DatabaseService::productSyncService().syncProductsManually(
            true, [&reported](int page, int, int) { reported = std::max(reported, page); });
        for (int page = 1; page <= pages; ++page) {
            QTRY_COMPARE(count("product"), page);
            QTRY_COMPARE(reported, page);
            if (page < pages)
                clock.advance(100);
        }
        QCOMPARE(clock.monotonicMs(), qint64(pages - 1) * 100);
        const SyncResult r = runOnClock(std::move(pull), clock);
        QVERIFY2(r.success, qPrintable(r.message.value_or("")));
        QCOMPARE(r.count, total);
        QCOMPARE(ProductDao(storeDb()).getProductCount(std::nullopt, std::nullopt, demo::kStoreId), total);
    }

    // A cancel while a page is on its way ends that request at once, and the pull stops with the catalogue
    // as it was.
    void cancelDuringAPullPageKeepsTheCatalogue()
    {
        catalog::localProductRepository().saveProduct(
            Product::fromJson(obj(R"({"id": 77, "name": "Kept", "storeId": "3f2c9a1e-7b4d-4c8e-9a61-2d5e8f0b7c11"})")));
        const int before = ProductDao(storeDb()).getProductCount(std::nullopt, std::nullopt, demo::kStoreId);
        FakeClock clock;
        Clock::install(&clock);
        int reported = 0;
        QCoro::Task<SyncResult> pull = DatabaseService::productSyncService().syncProductsManually(
            true, [&reported](int page, int, int) { reported = std::max(reported, page); });
        QTRY_COMPARE(reported, 1);
        // The second page would be answered only after a long wait.
        QVERIFY(backend.queueAnswer("product", 200, envelope(true, "slow", Json::object()), 30000, "GET"));
        clock.advance(100);
        QTRY_COMPARE(count("product"), 2);
        DatabaseService::productSyncService().cancel();
        const SyncResult r = kiravo::test::await(std::move(pull), 10000);
        QVERIFY(!r.success);
        QVERIFY(r.cancelled);
        QCOMPARE(r.message.value_or(QString()), ProductSyncService::cancelledText());
        QCOMPARE(reported, 1);
        QCOMPARE(count("product"), 2);
        QVERIFY(ProductDao(storeDb()).getProductByServerId(77));
        QCOMPARE(ProductDao(storeDb()).getProductCount(std::nullopt, std::nullopt, demo::kStoreId), before);
        QVERIFY(!DatabaseService::productSyncService().getSyncStatus()["isSyncing"].toBool());
    }

    void failedPullKeepsTheCatalogue_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QByteArray>("body"); // the answer's body; empty: a refusal "Bad gateway"
        QTest::newRow("5xx") << 502 << 0 << "Bad gateway" << QByteArray();
        QTest::newRow("time-out") << 200 << 30000 << "Network timeout: Request timeout after 60 seconds" << QByteArray();
        QTest::newRow("a price that is no number")
            << 200 << 0 << R"(The server's catalogue could not be read: price "abc" is not a number)"
            << QByteArray(R"({"status":true,"message":"ok","data":{"totalItems":2,"totalPages":1,"currentPage":1,)"
                          R"("data":[{"id":5,"name":"Tea","price":12},{"id":6,"name":"Coffee","price":"abc"}]}})");
        QTest::newRow("a page whose list is null")
            << 200 << 0 << "Sync stopped: page 1 of 3 came without its product list; the catalogue was left as it was"
            << QByteArray(R"({"status":true,"message":"ok","data":{"totalItems":250,"totalPages":3,"currentPage":1,"data":null}})");
        QTest::newRow("an envelope whose data is null")
            << 200 << 0 << "Sync stopped: page 1 came without its data; the catalogue was left as it was"
            << QByteArray(R"({"status":true,"message":"Products fetched","data":null})");
        QTest::newRow("pages that hold fewer products than announced")
            << 200 << 0
            << "Sync stopped: the server counted 5 products but its pages held 1; the catalogue was left as it was"
            << QByteArray(R"({"status":true,"message":"ok","data":{"totalItems":5,"totalPages":1,"currentPage":1,)"
                          R"("data":[{"id":5,"name":"Tea","price":12}]}})");
    }
    void failedPullKeepsTheCatalogue()
    {
        QFETCH(int, status);
        QFETCH(int, delayMs);
        QFETCH(QString, expected);
        QFETCH(QByteArray, body);
        catalog::localProductRepository().saveProduct(
            Product::fromJson(obj(R"({"id": 77, "name": "Kept", "storeId": "3f2c9a1e-7b4d-4c8e-9a61-2d5e8f0b7c11"})")));
        Json answer = obj(R"({"path": "/api/product", "method": "GET"})");
        answer["status"] = status;
        answer["delayMs"] = delayMs;
        answer["body"] = body.isEmpty() ? envelope(false, "Bad gateway") : json::parse(body);
        QVERIFY(backend.queue(answer));
        FakeClock clock;
        Clock::install(&clock);
        BaseService::setTimeLimits(120000, 120000);
        const SyncResult r =
            runOnClock(DatabaseService::productSyncService().syncProductsManually(true), clock, delayMs ? 2000 : 100);
        BaseService::resetTimeLimits();
        QVERIFY(!r.success);
        QCOMPARE(r.message.value_or(QString()), expected);
        // No request of the pull outlives it (a page answered after its time-out would be read into the
        // released list of the pull's products): the stand-in answers the timed-out page after 30 s.
        QTRY_COMPARE_WITH_TIMEOUT(BaseService::requestsOnTheWay(), 0, 10000);
        QVERIFY(ProductDao(storeDb()).getProductByServerId(77));
        const auto rows = storeDb().customSelect(QStringLiteral("SELECT sync_status, error_message FROM sync_metadata"));
        QCOMPARE(rows.size(), size_t(1));
        QCOMPARE(db::sqlValueText(rows[0].at(0)), QString("failed"));
        QCOMPARE(db::sqlValueText(rows[0].at(1)), expected);
    }

    void masterDataUnwrapsOnlyTheUnitPage()
    {
        Json units = obj(R"({"path": "/api/unit/store", "status": 200})");
        units["body"] = envelope(true, "ok", obj(R"({"data": [{"id": "41", "unit_name": "Tray", "unit": 30}]})"));
        Json gst = obj(R"({"path": "/api/gst", "status": 200})");
        gst["body"] = envelope(true, "ok", obj(R"({"data": [{"id": "9", "gst_value": 3}]})"));
        Json prices = obj(R"({"path": "/api/additionalPriceCategory/getall", "status": 500})");
        prices["body"] = envelope(false, "down");
        QVERIFY(backend.queue(units) && backend.queue(gst) && backend.queue(prices));
        addOns->categories = obj(R"([{"id": 3, "name": "Toppings"}])");
        run(DatabaseService::masterDataSyncService()->syncMasterData(demo::kStoreId));
        bool tray = false;
        for (const auto &u : UnitsDao(storeDb()).getByStoreId(demo::kStoreId))
            tray |= u.unitName == "Tray";
        QVERIFY(tray);
        // The GST answer is not a page: its single map is taken as one record without "id".
        for (const auto &g : GstRatesDao(storeDb()).getAll())
            QVERIFY(g.gstValue != 3);
        QCOMPARE(AddonCategoryDao(storeDb()).getAllByStoreId(demo::kStoreId).size(), 1);
    }

    // Every page of units is pulled (a store with more than 100 keeps them all), and a master-data pull
    // updates its rows in place: a changed GST rate keeps its local id.
    // A 2xx whose unit records cannot be read is no shorter unit list: the store file keeps its units.
    void unreadableUnitAnswerKeepsTheUnits_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("an object that is no unit") << QByteArray(R"({"id":"abc","name":7})");
        QTest::newRow("a readable unit beside one without an id")
            << QByteArray(R"([{"id":"201","unit_name":"Crate","unit":12},{"unit_name":"Tray"}])");
    }
    void unreadableUnitAnswerKeepsTheUnits()
    {
        QFETCH(QByteArray, data);
        run(DatabaseService::masterDataSyncService()->syncMasterData(demo::kStoreId));
        const qsizetype before = UnitsDao(storeDb()).getByStoreId(demo::kStoreId).size();
        QVERIFY(before > 1);
        Json answer = obj(R"({"path": "/api/unit/store", "status": 200})");
        answer["body"] = envelope(true, "ok", json::parse(data));
        QVERIFY(backend.queue(answer));
        run(DatabaseService::masterDataSyncService()->syncMasterData(demo::kStoreId));
        QVERIFY(UnitsDao(storeDb()).getByStoreId(demo::kStoreId).size() >= before);
    }

    void masterDataPullKeepsEveryUnitAndItsRows()
    {
        Json first = Json::array(), second = Json::array();
        for (int i = 1; i <= 105; ++i) {
            Json u = Json::object();
            u["id"] = json::ss(QString::number(100 + i));
            u["unit_name"] = json::ss(QStringLiteral("Pack %1").arg(i));
            u["unit"] = i;
            u["storeId"] = demo::kStoreId;
            (i <= 100 ? first : second).push_back(u);
        }
        for (const Json &page : {first, second}) {
            Json answer = obj(R"({"path": "/api/unit/store", "status": 200})");
            answer["body"] = envelope(true, "ok", page);
            QVERIFY(backend.queue(answer));
        }
        run(DatabaseService::masterDataSyncService()->syncMasterData(demo::kStoreId));
        int packs = 0;
        for (const auto &u : UnitsDao(storeDb()).getByStoreId(demo::kStoreId))
            packs += u.unitName.startsWith("Pack ") ? 1 : 0;
        QCOMPARE(packs, 105);
        const Json asked = backend.requests("unit/store");
        QCOMPARE(text(asked.back()["query"]["page"]), QString("2"));

        auto localIdOf = [&](qint64 serverId) -> qint64 {
            for (const auto &g : GstRatesDao(storeDb()).getAll())
                if (g.serverId == serverId)
                    return g.id;
            return 0;
        };
        const qint64 before = localIdOf(3);
        QVERIFY(before > 0);
        Json gst = obj(R"({"path": "/api/gst", "status": 200})");
        gst["body"] = envelope(true, "ok", obj(R"([{"id": "3", "gst_name": "GST 15%", "gst_value": 15}, {"id": "1", "gst_value": 0}])"));
        QVERIFY(backend.queue(gst));
        run(DatabaseService::masterDataSyncService()->syncMasterData(demo::kStoreId));
        QCOMPARE(localIdOf(3), before);
        for (const auto &g : GstRatesDao(storeDb()).getAll())
            if (g.serverId == 3)
                QCOMPARE(g.gstValue, 15.0);
        QCOMPARE(localIdOf(2), qint64(0)); // no longer on the server
    }

    // The background category pull runs detached: a close during its offline test waits for it, and it
    // stops without touching the closed store (it resumed on freed services before).
    void closeDuringTheBackgroundCategoryPull()
    {
        DatabaseService::categorySyncService().isOffline = [] { return slowOnlineProbe(); };
        const int before = count("productCategory");
        kvsync::startDetached(DatabaseService::categorySyncService().syncCategoriesInBackground(std::nullopt),
                              QStringLiteral("category pull"));
        run(DatabaseService::close());
        QVERIFY(!DatabaseService::isDatabaseInitialized());
        QTest::qWait(500); // past the probe's answer
        QCOMPARE(count("productCategory"), before);
    }

    void categoryPull()
    {
        FakeClock clock;
        Clock::install(&clock);
        const CategorySyncResult first = run(DatabaseService::categorySyncService().syncCategoriesManually(false, {}));
        QVERIFY(first.success);
        QVERIFY(first.count > 0);
        QCOMPARE(ProductCategoryDao(storeDb()).getCategoriesByStoreId(demo::kStoreId).size(), first.count);
        // An empty list clears the store's categories.
        Json empty = obj(R"({"path": "/api/productCategory", "status": 200})");
        empty["body"] = envelope(true, "ok", obj(R"({"totalPages": 1})"));
        QVERIFY(backend.queue(empty));
        const CategorySyncResult second = run(DatabaseService::categorySyncService().syncCategoriesManually(true, {}));
        QVERIFY(second.success);
        QCOMPARE(second.count, 0);
        QCOMPARE(ProductCategoryDao(storeDb()).getCategoriesByStoreId(demo::kStoreId).size(), 0);
        Json refused = obj(R"({"path": "/api/productCategory", "status": 500})");
        refused["body"] = obj(R"({"status": false})");
        QVERIFY(backend.queue(refused));
        const CategorySyncResult third = run(DatabaseService::categorySyncService().syncCategoriesManually(true, {}));
        QVERIFY(!third.success);
    }

    void addonPullReportsChunks_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("expected");
        QTest::newRow("120") << 120 << "1/3/50 2/3/100 3/3/120";
        QTest::newRow("50") << 50 << "1/1/50";
        QTest::newRow("none") << 0 << "1/1/0";
    }
    void addonPullReportsChunks()
    {
        QFETCH(int, n);
        QFETCH(QString, expected);
        addOns->addOns = Json::array();
        for (int i = 1; i <= n; ++i) {
            Json a = Json::object();
            a["id"] = i;
            a["name"] = "Addon " + std::to_string(i);
            a["storeId"] = i == 1 ? "other-store" : "";
            addOns->addOns.push_back(a);
        }
        FakeClock clock;
        Clock::install(&clock);
        QStringList calls;
        const AddonSyncResult r = runOnClock(DatabaseService::addonSyncService().syncAddonsManually(
                                                 [&](int c, int t, int s) { calls << QString("%1/%2/%3").arg(c).arg(t).arg(s); }),
                                             clock, 50);
        QCOMPARE(r.count, n);
        QCOMPARE(calls.join(' '), expected);
        if (n > 1) {
            QCOMPARE(AddonMasterDao(storeDb()).getAddonByServerId(1)->storeId, QString("other-store"));
            QCOMPARE(AddonMasterDao(storeDb()).getAddonByServerId(2)->storeId, QString(demo::kStoreId));
        }
    }
};

// ---- the status controller -----------------------------------------------------------------------

class SyncStatusTest : public QObject
{
    Q_OBJECT
    TestBackend backend;

private slots:
    void initTestCase()
    {
        installFixture();
        QVERIFY(backend.start());
        backend.pointClientHere();
    }
    void init()
    {
        QVERIFY(backend.reset());
        try {
            openStore();
            signIn(backend);
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
    }
    void cleanupTestCase() { run(DatabaseService::close()); }

    void pushReportsCompletion_data()
    {
        QTest::addColumn<bool>("withPassingFailure");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("message");
        QTest::newRow("all out") << false << "en_US" << "Sync Complete" << "All pending changes have been synced.";
        QTest::newRow("all out, Hindi") << false << "hi_IN" << "सिंक पूरा हुआ" << "सभी बाकी बदलाव सिंक हो गए हैं।";
        QTest::newRow("all out, Bengali") << false << "bn_IN" << "সিঙ্ক সম্পূর্ণ" << "সব বাকি পরিবর্তন সিঙ্ক হয়ে গেছে।";
        QTest::newRow("one left pending") << true << "en_US" << "" << "";
    }
    void pushReportsCompletion()
    {
        QFETCH(bool, withPassingFailure);
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        QFETCH(QString, message);
        LocalString &ls = LocalString::instance();
        ls.setLocale(locale);
        const auto restore = qScopeGuard([&ls] { ls.setLocale(QStringLiteral("en_US")); });
        SyncStatusController c;
        enqueue("product", obj(R"({"productId": 1, "isFavorite": true})"), "product_change_fav", 1);
        // Refused, and so failed: still counts as synced for the message.
        Json refuse = obj(R"({"path": "/api/product/changeOutOfStock/2", "status": 400})");
        refuse["body"] = envelope(false, "No");
        QVERIFY(backend.queue(refuse));
        enqueue("product", obj(R"({"productId": 2, "isOutOfStock": true})"), "product_change_out_of_stock", 2);
        // A payload that is no JSON fails for a passing reason and stays pending.
        if (withPassingFailure)
            queue().enqueue("product", QStringLiteral("{broken"), "product_edit", 1, std::nullopt);
        QSignalSpy spy(&c, &SyncStatusController::notificationRequested);
        run(c.loadSyncStatus(false));
        run(c.processPendingSync());
        QCOMPARE(spy.size(), expected.isEmpty() ? 0 : 1);
        if (!expected.isEmpty()) {
            QCOMPARE(spy.first().at(0).toString(), expected);
            QCOMPARE(spy.first().at(1).toString(), message);
        }
        QCOMPARE(c.failedCount(), 1);
        QCOMPARE(c.isProcessing(), false);
    }

    void noDatabaseMeansZeroAndNoActions()
    {
        run(DatabaseService::close());
        SyncStatusController c;
        run(c.loadSyncStatus(true));
        QCOMPARE(c.pendingCount(), 0);
        QCOMPARE(c.failedCount(), 0);
        QVERIFY(!c.isLoading());
        QVERIFY(c.syncStatus().isEmpty());
        run(c.processPendingSync());
        QVERIFY(!c.isProcessing());
        QCOMPARE(c.loadOperations().value("pending").toList().size(), 0);
    }

    void listsCarryTheTileTexts()
    {
        const qint64 failed = enqueue("product", obj(R"({"name": "X"})"), "product_create", {}, -1);
        PendingSyncOperationsDao(storeDb()).updateStatus(failed, QStringLiteral("Rejected: bad"));
        enqueue("product", obj(R"({"id": 1, "name": "Masala Chai"})"), "product_edit", 1);
        SyncStatusController c;
        const QVariantMap lists = c.loadOperations();
        const QVariantMap f = lists.value("failed").toList().first().toMap();
        QCOMPARE(f.value("title").toString(), QString("Product Create"));
        QCOMPARE(f.value("entityLabel").toString(), QString("Inventory"));
        QCOMPARE(f.value("canEdit").toBool(), true);
        QCOMPARE(f.value("errorMessage").toString(), QString("Rejected: bad"));
        QCOMPARE(lists.value("pending").toList().first().toMap().value("canEdit").toBool(), false);
        run(c.retryFailedSync());
        QVERIFY(!c.isProcessing());
    }

    // The platform reports the connection gone, then back: the queue's watch marks the link down and,
    // at the event, looks for the server at once (its timer is on a clock that never moves here) and
    // pushes what is pending.
    // A catalogue whose pull never completed (the link went during the sign-in's pull) is pulled again when the
    // server answers again, with no press: the counter does not stay on part of the catalogue.
    void linkBackPullsAnUnfinishedCatalogue()
    {
        QVERIFY(!SyncMetadataDao(storeDb()).hasCompletedFullPull());
        QueueLinkWatch &watch = QueueLinkWatch::instance();
        const size_t before = backend.requests(QStringLiteral("/api/product")).size();
        watch.seenDown();
        QVERIFY(!watch.online());
        watch.seenUp();
        QTRY_VERIFY_WITH_TIMEOUT(SyncMetadataDao(storeDb()).hasCompletedFullPull(), 60000);
        QVERIFY(backend.requests(QStringLiteral("/api/product")).size() > before);
        QTRY_VERIFY_WITH_TIMEOUT(!DatabaseService::productSyncService().isRunning(), 30000);
    }

    void connectivityEventPushesAtOnce()
    {
        auto *source = new ManualConnectivitySource;
        Registry::instance().put(std::make_unique<NetworkController>(std::unique_ptr<ConnectivitySource>(source)), true);
        const auto restore = qScopeGuard([] {
            linkstate::setObserver({});
            Registry::instance().remove<NetworkController>(true);
        });
        QueueLinkWatch &watch = QueueLinkWatch::instance();
        watch.start();
        bool favourite = false;
        const Json products = backend.state()["products"];
        for (const Json &p : products)
            if (p["id"] == 2)
                favourite = p["isFavorite"] == true;
        Json payload = Json::object();
        payload["productId"] = 2;
        payload["isFavorite"] = !favourite;
        enqueue("product", payload, "product_change_fav", 2);

        {
            FakeClock clock;
            Clock::install(&clock);
            source->setConnectionKinds({QStringLiteral("none")});
            Clock::install(nullptr);
            QVERIFY(!watch.online());
            QSignalSpy pushed(&watch, &QueueLinkWatch::pushStarted);
            source->setConnectionKinds({QStringLiteral("wifi")});
            QVERIFY(pushed.wait(10000));
            QVERIFY(watch.online());
        }
        QTRY_COMPARE_WITH_TIMEOUT(queue().getPendingCount(), qint64(0), 10000);
        bool now = favourite;
        const Json after = backend.state()["products"];
        for (const Json &p : after)
            if (p["id"] == 2)
                now = p["isFavorite"] == true;
        QCOMPARE(now, !favourite);
    }
};

KIRAVO_TEST_MAIN(QCoreApplication, SyncQueueTest, PushRunTest, PullTest, SyncStatusTest)
#include "tst_sync.moc"
