// Batches and serial numbers: the local service over a store file, the management repository and the
// sale-time selection service against the stand-in backend, and the orchestrator with a scripted screen.

#include "Await.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "catalog/InventoryRepo.h"
#include "core/Clock.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "db/AppDatabase.h"
#include "db/DatabaseService.h"
#include "db/daos/DaoSupport.h"
#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/SessionManager.h"
#include "stock/BatchSelectionDialogHost.h"
#include "stock/BatchSelectionOrchestrator.h"
#include "stock/BatchSelectionService.h"
#include "stock/BatchSerialDialogModels.h"
#include "stock/SerialBatchRepository.h"
#include "stock/SerialBatchService.h"
#include "sync/SyncQueueService.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using kiravo::test::await;
using kiravo::test::TestBackend;
namespace demo = kiravo::test::demo;

namespace {

// Gives a JSON string without its quotes and any other value as its dumped text, so an id can be
// compared as text whether the JSON holds it as a string or as a number.
QString text(const Json &v)
{
    return v.is_string() ? QString::fromStdString(v.get<std::string>()) : json::dumpText(v);
}

// Builds the reply shape the service expects. A null message leaves the "message" key out
// altogether, which is how the tests reach the client's own fallback texts; "data" is always
// written, as JSON null when not given.
Json envelope(bool status, const char *message, Json data = nullptr)
{
    Json j = Json::object();
    j["status"] = status;
    if (message)
        j["message"] = message;
    j["data"] = std::move(data);
    return j;
}

struct Unreachable
{
    explicit Unreachable(const TestBackend &b) : backend(b)
    {
        ApiRoutes::setHostOverride(QStringLiteral("http://127.0.0.1:9/"));
    }
    ~Unreachable() { backend.pointClientHere(); }
    const TestBackend &backend;
};

// What exceptions raised by a task say (empty when it did not raise).
template <class T> QString raisedText(QCoro::Task<T> task)
{
    try {
        // The task's exception comes out of await(), so the call has to stand inside the try.
        // Something not derived from std::exception would pass through to the test.
        await(std::move(task));
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// Counts from the system's time, not from an installed FakeClock; a negative number gives a date
// in the past.
QDateTime inDays(int days)
{
    return QDateTime::currentDateTime().addDays(days);
}

} // namespace

// One store file and one signed-in session for every class of this executable.
struct Fixture
{
    // Holds the preferences and all store files. Being declared first it is destroyed last, after
    // the session and the backend.
    QTemporaryDir dir;
    TestBackend backend;
    std::shared_ptr<SessionManager> session{new SessionManager};
    bool started = false;

    // Created on the first call and kept until the process ends, so the test classes share one
    // backend, one session and one directory. State left in them by one class is met by the next.
    static Fixture &get()
    {
        static Fixture f;
        return f;
    }

    // Each class calls this from initTestCase(), and the first successful call does the work. The
    // flag is set at the very end, so after a failed backend start the next class tries again
    // instead of running without a server.
    bool start()
    {
        if (started)
            return true;
        kiravo::test::isolateHome();
        Preferences::resetShared(dir.filePath(QStringLiteral("prefs.json")));
        // Opens one database per store id inside the temporary directory. The lambda keeps this
        // pointer, which stays valid because the fixture is a static object.
        DatabaseService::setDatabaseFactory([this](const QString &storeId) {
            AppDatabase::Options options;
            options.directory = dir.path();
            return std::make_shared<AppDatabase>(storeId, options);
        });
        // The registry shares this very object, so a store id set through the fixture's session is
        // the one the code under test sees.
        Registry::instance().putShared(session, true);
        if (!backend.start())
            return false;
        backend.pointClientHere();
        started = true;
        return true;
    }

    // Brings the shared backend and session back to a known start. Tests that blank the store id
    // rely on the next call to select the demo store again.
    void signIn()
    {
        backend.reset();
        session->saveToken(TestBackend::signInToken());
        session->setSelectedStoreId(demo::kStoreId);
    }

    // A fresh store file under its own id.
    void freshStore()
    {
        // The counter is shared by all classes, so the ids run sb1, sb2 and so on without
        // repeating, and each call opens a new file. The new id must be selected while
        // initialize() runs; afterwards the demo id is selected again, so rows are written for the
        // demo store inside a file named for another id.
        static int n = 0;
        session->setSelectedStoreId(QStringLiteral("sb%1").arg(++n));
        await(DatabaseService::initialize());
        session->setSelectedStoreId(demo::kStoreId);
    }
};

// Exercises the local service alone, without sign-in or requests. States such as "deleted" or
// "inactive" are set by direct SQL, so that reading them is tested apart from the calls that would
// produce them.
class SerialBatchServiceTest : public QObject
{
    Q_OBJECT
    SerialBatchService &service() { return DatabaseService::serialBatchService(); }

private slots:
    void initTestCase() { QVERIFY(Fixture::get().start()); }
    // Runs before each test function, so each one begins with empty tables and may reuse batch and
    // serial numbers.
    void init() { Fixture::get().freshStore(); }

    void batchesEarliestExpiryFirst()
    {
        // Added out of order on purpose: the expected order is 7 days, 30 days, then the batch
        // without an expiry date. GONE (1 day) and OFF (2 days) would come first if the deleted or
        // inactive filter failed, so their absence is a real check.
        service().addBatch(QStringLiteral("MONTH"), 5, 10, 2, inDays(30));
        service().addBatch(QStringLiteral("NONE"), 5, 10, 2);
        service().addBatch(QStringLiteral("WEEK"), 5, 10, 2, inDays(7), inDays(-30));
        const qint64 gone = service().addBatch(QStringLiteral("GONE"), 5, 10, 2, inDays(1));
        const qint64 off = service().addBatch(QStringLiteral("OFF"), 5, 10, 2, inDays(2));
        dao::exec(DatabaseService::database(), "UPDATE batches SET deleted_at = 1 WHERE id = ?", {gone});
        dao::exec(DatabaseService::database(), "UPDATE batches SET is_active = 0 WHERE id = ?", {off});
        QStringList numbers;
        for (const Batch &b : service().getBatchesForProduct(5))
            numbers << b.batchNumber.value();
        QCOMPARE(numbers, (QStringList{"WEEK", "MONTH", "NONE"}));

        const auto row =
            dao::selectOne(DatabaseService::database(), "SELECT * FROM batches WHERE batch_number = 'WEEK'");
        // A batch not yet sent carries a negative server id and the status "pending". Its
        // available quantity starts equal to the total, here 10.
        QVERIFY(row->toInt("server_id") < 0);
        QCOMPARE(row->toText("sync_status"), QString("pending"));
        QCOMPARE(row->toDouble("total_quantity"), 10.0);
        QCOMPARE(row->toDouble("available_quantity"), 10.0);
        // The same batch number for the same product is refused with an exception; the repository
        // turns that exception into a failing response.
        QVERIFY_THROWS_EXCEPTION(std::exception, service().addBatch(QStringLiteral("WEEK"), 5, 1, 1));
    }

    // The number is unique within a store, whatever the state of the unit holding it, while
    // another store may use it again.
    void serialNumbersRefuseDuplicatesPerStore()
    {
        const qint64 id = service().addSerialNumber(QStringLiteral("SN1"), 5, 100, QStringLiteral("IMEI1"));
        QString refusal;
        // Caught by hand rather than with the exception macro, because the wording is compared:
        // the repository passes this text on unchanged.
        try {
            service().addSerialNumber(QStringLiteral("SN1"), 5, 100);
        } catch (const std::exception &e) {
            refusal = QString::fromUtf8(e.what());
        }
        QCOMPARE(refusal, QString("Serial number \"SN1\" already exists for this store"));
        dao::exec(DatabaseService::database(), "UPDATE serial_numbers SET deleted_at = 1 WHERE id = ?", {id});
        // A unit marked deleted still holds the number: the access object's message, not SQLite's text.
        refusal.clear();
        try {
            service().addSerialNumber(QStringLiteral("SN1"), 5, 100);
        } catch (const std::exception &e) {
            refusal = QString::fromUtf8(e.what());
        }
        QCOMPARE(refusal, QString("Serial number \"SN1\" already exists for this store"));
        Fixture::get().session->setSelectedStoreId(QStringLiteral("other"));
        // The uniqueness follows the selected store id, not the file: both SN1 rows now lie in the
        // same database.
        QVERIFY(service().addSerialNumber(QStringLiteral("SN1"), 5, 100) > 0);
        Fixture::get().session->setSelectedStoreId(demo::kStoreId);
        // The two rows are the demo store's unit marked deleted and the other store's unit. This
        // list leaves out neither, unlike the batch list, which drops deleted rows.
        QCOMPARE(service().getSerialNumbersForProduct(5).size(), 2);

        // Deleting an id that does not exist counts as success, so a caller cannot tell from the
        // result whether a row was there.
        QVERIFY(service().deleteSerialNumber(999));
        QVERIFY(service().deleteBatch(999));
        const qint64 linked = service().addSerialNumber(QStringLiteral("SN2"), 5, 1);
        // Set by SQL to stand for a link known by the server's batch id. Unlinking clears the
        // local batch_id and must leave this 44 in place, as the last two checks show.
        dao::exec(DatabaseService::database(), "UPDATE serial_numbers SET server_batch_id = 44 WHERE id = ?", {linked});
        QVERIFY(service().linkSerialToBatch(linked, 3));
        QVERIFY(service().unlinkSerialFromBatch(linked));
        const auto row =
            dao::selectOne(DatabaseService::database(), "SELECT * FROM serial_numbers WHERE id = ?", {linked});
        QVERIFY(row->isNull("batch_id"));
        QCOMPARE(row->toInt("server_batch_id"), 44);
    }
};

class SerialBatchRepositoryTest : public QObject
{
    Q_OBJECT
    TestBackend &backend() { return Fixture::get().backend; }
    // Built anew for each call from the service of the store file now open. In
    // await(repo().addBatch(...)) the temporary lives until the whole expression ends, so the
    // coroutine can use it while it runs; a task stored for a later await would outlast its
    // repository.
    SerialBatchRepository repo() { return SerialBatchRepository(DatabaseService::serialBatchService()); }
    // Tests take this count before and after a step and compare the difference, so earlier
    // requests to the same path do not matter.
    int requestCount(const QString &path) { return int(backend().requests(path).size()); }

private slots:
    void initTestCase() { QVERIFY(Fixture::get().start()); }
    void init()
    {
        Fixture::get().signIn();
        Fixture::get().freshStore();
    }

    void readsFallBackToTheLocalTables()
    {
        // L1 is written straight through the local service, so the backend does not hear of it.
        // That makes it the one row expected when the answer comes from the local table.
        DatabaseService::serialBatchService().addBatch(QStringLiteral("L1"), 1, 5, 2);
        BaseResponse online = await(repo().getBatchesForProduct(1));
        QCOMPARE(online.message.value(), QString("Batches retrieved successfully"));
        const Json query = backend().requests(QStringLiteral("batch/byProduct")).back()["query"];
        QCOMPARE(text(query["productId"]), QString("1"));
        QCOMPARE(text(query["storeId"]), QString(demo::kStoreId));
        {
            // The inner braces end the outage: the client points to the backend again before the
            // store id check below.
            Unreachable down(backend());
            const BaseResponse local = await(repo().getBatchesForProduct(1));
            QCOMPARE(local.status.value(), true);
            QCOMPARE(local.message.value(), QString("Batches retrieved from local cache"));
            QCOMPARE(local.data.size(), size_t(1));
            QCOMPARE(await(repo().getSerialNumbersForProduct(1)).message.value(),
                     QString("Serial numbers retrieved from local cache"));
        }
        // An empty store id is refused with its own message instead of falling back to the local
        // table. The next init() selects the demo store again.
        Fixture::get().session->setSelectedStoreId(QString());
        QCOMPARE(await(repo().getBatchesForProduct(1)).message.value(), QString("Store ID not found"));
    }

    void serialNumberConversion()
    {
        // Shows the defaults in one element: a missing purchase price stays unset, a missing sold
        // price becomes 0, a missing status becomes AVAILABLE, the batch id is taken from the
        // nested batch object, and an unreadable date is dropped without raising.
        const SerialNumberRow r = SerialBatchRepository::serialNumberFromJson(
            Json::parse(R"({"id": 3, "serialNumber": "A", "productId": 9, "batch": {"id": 7}, "createdAt": "bad"})"));
        QCOMPARE(r.serverId, 3);
        QVERIFY(!r.purchasePrice);
        QCOMPARE(r.soldPrice.value(), 0.0);
        QCOMPARE(r.status, QString("AVAILABLE"));
        QCOMPARE(r.batchId.value(), 7);
        QVERIFY(!r.createdAt);
        // Prices may come as text, "12.5" giving 12.5, but an id given as text raises
        // JsonTypeError. That strictness is what makes a list with id "x" unreadable below.
        QCOMPARE(SerialBatchRepository::serialNumberFromJson(Json::parse(R"({"purchasePrice": "12.5"})"))
                     .purchasePrice.value(),
                 12.5);
        QVERIFY_THROWS_EXCEPTION(JsonTypeError,
                                 SerialBatchRepository::serialNumberFromJson(Json::parse(R"({"id": "3"})")));

        // One unreadable element sends the whole list to the local table.
        backend().queueAnswer(QStringLiteral("serial-numbers/by-product"), 200,
                              envelope(true, "ok", Json::parse(R"([{"id": 1}, {"id": "x"}])")));
        QCOMPARE(await(repo().getSerialNumbersForProduct(1)).message.value(),
                 QString("Serial numbers retrieved from local cache"));
    }

    // Follows an add through its outcomes in one store file: synced, refused, unreachable and
    // duplicate, then the later push of what was kept. The steps build on each other's rows, so
    // the counts depend on their order.
    void addsAreLocalFirst()
    {
        BaseResponse added = await(repo().addSerialNumber(QStringLiteral("SN-1"), 1, 50));
        QCOMPARE(added.message.value(), QString("Serial number added and synced successfully"));
        QVERIFY(added.data["serverId"].is_number_integer());
        // Refused by the server (an error reply or a refusing envelope): nothing stays behind locally.
        backend().queueAnswer(QStringLiteral("serial-numbers/create-manual"), 409, envelope(false, "Serial taken"));
        BaseResponse refused = await(repo().addSerialNumber(QStringLiteral("SN-R"), 1, 50));
        QCOMPARE(refused.status.value(), false);
        QCOMPARE(refused.message.value(), QString("Serial taken"));
        backend().queueAnswer(QStringLiteral("serial-numbers/create-manual"), 200, envelope(false, nullptr));
        // This second SN-R gets as far as the server only because the first refusal removed its
        // local row; a row left behind would give the duplicate message instead. The refusal has
        // no message, so the repository's own text appears.
        QCOMPARE(await(repo().addSerialNumber(QStringLiteral("SN-R"), 1, 50)).message.value(),
                 QString("Failed to add serial number"));
        // Just SN-1 remains: both refused SN-R rows were taken back.
        QCOMPARE(DatabaseService::serialBatchService().getSerialNumbersForProduct(1).size(), 1);
        // Unreachable: kept locally as pending.
        {
            Unreachable down(backend());
            BaseResponse pendingSerial = await(repo().addSerialNumber(QStringLiteral("SN-P"), 1, 50));
            QCOMPARE(pendingSerial.status.value(), true);
            QVERIFY(pendingSerial.message->startsWith("Serial number saved locally. Server sync failed: "));
            QCOMPARE(text(pendingSerial.data["syncStatus"]), QString("pending"));
        }
        // SN-1, which the server knows, and SN-P, which waits to be sent.
        QCOMPARE(DatabaseService::serialBatchService().getSerialNumbersForProduct(1).size(), 2);
        // The duplicate is found in the local table, so the request count must not move: the
        // refusal comes before anything is sent.
        const int sent = requestCount(QStringLiteral("serial-numbers/create-manual"));
        BaseResponse dup = await(repo().addSerialNumber(QStringLiteral("SN-1"), 1, 50));
        QCOMPARE(dup.status.value(), false);
        QCOMPARE(dup.message.value(), QString("Serial number \"SN-1\" already exists for this store"));
        QCOMPARE(requestCount(QStringLiteral("serial-numbers/create-manual")), sent);

        // A refused batch is taken back and the refusal said; an unreachable server queues it for the
        // push, which sends it and records the server's id (the serial number kept above goes with it).
        backend().queueAnswer(QStringLiteral("batch/create"), 200, envelope(false, "Quota reached"));
        BaseResponse refusedBatch = await(repo().addBatch(QStringLiteral("B1"), 1, 5, 2, inDays(9)));
        QCOMPARE(refusedBatch.status.value(), false);
        QCOMPARE(refusedBatch.message.value(), QString("Quota reached"));
        QCOMPARE(DatabaseService::serialBatchService().getBatchesForProduct(1).size(), 0);
        {
            Unreachable down(backend());
            // B1 can be used again because the refused attempt above left no row holding that
            // number.
            BaseResponse pending = await(repo().addBatch(QStringLiteral("B1"), 1, 5, 2, inDays(9)));
            QCOMPARE(pending.status.value(), true);
            QVERIFY(pending.message->startsWith("Batch saved locally. Server sync failed: "));
            QCOMPARE(text(pending.data["syncStatus"]), QString("pending"));
        }
        // Counted before the queue runs. At this point exactly one batch (B1) and one serial
        // number (SN-P) wait, hence the +1 for each path afterwards.
        const int batchesSent = requestCount(QStringLiteral("batch/create"));
        const int serialsSent = requestCount(QStringLiteral("serial-numbers/create-manual"));
        // The registry outlives a single test, so the repository is added only where none is
        // registered yet, and before the sync service starts.
        if (!Registry::instance().isRegistered<InventoryRepo>())
            Registry::instance().put(std::make_unique<InventoryRepo>(), true);
        await(DatabaseService::initializeSyncService());
        await(DatabaseService::syncQueueService()->processQueue());
        // Checking both counts matters: an entry that failed for good would also leave the pending
        // count at 0.
        QCOMPARE(DatabaseService::syncQueueService()->getPendingCount(), 0);
        QCOMPARE(DatabaseService::syncQueueService()->getFailedCount(), 0);
        QCOMPARE(requestCount(QStringLiteral("batch/create")), batchesSent + 1);
        QCOMPARE(requestCount(QStringLiteral("serial-numbers/create-manual")), serialsSent + 1);
        QCOMPARE(text(backend().requests(QStringLiteral("serial-numbers/create-manual")).back()["body"]["serialNumber"]),
                 QString("SN-P"));
        // A row counts as unsent if its status is pending or its server id is still negative. Zero
        // in both tables shows that the push wrote the server's ids back and did not merely empty
        // the queue.
        for (const char *table : {"batches", "serial_numbers"})
            QCOMPARE(dao::selectOne(DatabaseService::database(),
                                    QStringLiteral("SELECT COUNT(*) AS n FROM %1 WHERE sync_status = 'pending' OR server_id < 0")
                                        .arg(QLatin1String(table)))
                         ->toInt("n"),
                     qint64(0));
        // B1 is now a stored batch, so the local service raises on the repeated number and the
        // repository reports it behind its own prefix.
        BaseResponse again = await(repo().addBatch(QStringLiteral("B1"), 1, 5, 2));
        QCOMPARE(again.status.value(), false);
        QVERIFY(again.message->startsWith("Failed to add batch: "));

        BaseResponse synced = await(repo().addBatch(QStringLiteral("B2"), 1, 5, 2));
        QCOMPARE(synced.message.value(), QString("Batch added and synced successfully"));
        const Json body = backend().requests(QStringLiteral("batch/create")).back()["body"];
        QStringList keys;
        for (auto it = body.begin(); it != body.end(); ++it)
            keys << QString::fromStdString(it.key());
        // No dates were passed, so no date keys are sent, not even as null. The comparison covers
        // the order of the keys too.
        QCOMPARE(keys, (QStringList{"batchNumber", "productId", "storeId", "initialQuantity", "purchasePrice"}));
    }

    // A reply lost after the server saved (a drop, a proxy's page): the product's list is read, the record
    // found there, the local row keeps it; nothing is sent twice, nothing taken back.
    void aLostReplyIsLookedUp_data()
    {
        QTest::addColumn<bool>("batch");
        QTest::addColumn<QByteArray>("fault");
        // Makes four rows: a batch and a serial number, each with a dropped connection and with an
        // HTML page under status 200. In all of them "commit" lets the backend save the record
        // before the reply is spoiled.
        for (const bool batch : {true, false}) {
            const char *what = batch ? "batch: " : "serial number: ";
            QTest::newRow(qPrintable(QString::fromLatin1(what) + "drop after commit")) << batch << QByteArray(R"({"drop":true,"commit":true})");
            QTest::newRow(qPrintable(QString::fromLatin1(what) + "HTML 200 after commit"))
                << batch << QByteArray(R"({"status":200,"commit":true,"bodyText":"<html><body>OK</body></html>"})");
        }
    }
    void aLostReplyIsLookedUp()
    {
        QFETCH(bool, batch);
        QFETCH(QByteArray, fault);
        const QString path = batch ? QStringLiteral("/api/batch/create") : QStringLiteral("/api/serial-numbers/create-manual");
        Json answer = json::parse(fault);
        // The fault is tied to the POST on the create path, so the list read that looks the record
        // up goes to another path and gets a normal answer.
        answer["path"] = path.toStdString();
        answer["method"] = "POST";
        QVERIFY(backend().queue(answer));
        const int sentBefore = requestCount(path);
        // The row's tag makes the number unique, for example "LOST-batch:-drop-after-commit". The
        // lookup finds the record in the product's list by what was sent, so rows sharing one
        // number could find each other's records.
        const QString number = QStringLiteral("LOST-%1").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
        const BaseResponse r = batch ? await(repo().addBatch(number, 1, 5, 2)) : await(repo().addSerialNumber(number, 1, 50));
        QVERIFY2(r.status.value_or(false), qPrintable(r.message.value_or(QString())));
        QVERIFY2(r.data["serverId"].is_number_integer(), qPrintable(r.message.value_or(QString())));
        QCOMPARE(requestCount(path), sentBefore + 1); // sent once; the id is the one the list holds
        // The local row is kept, marked with the server's id.
        QCOMPARE(batch ? DatabaseService::serialBatchService().getBatchesForProduct(1).size()
                       : DatabaseService::serialBatchService().getSerialNumbersForProduct(1).size(),
                 1);
        // Exactly one row must carry the id returned in the response, so the lookup updated the
        // existing row and did not add a second one.
        QCOMPARE(dao::selectOne(DatabaseService::database(),
                                QStringLiteral("SELECT COUNT(*) AS n FROM %1 WHERE server_id = %2")
                                    .arg(QLatin1String(batch ? "batches" : "serial_numbers"))
                                    .arg(r.data["serverId"].get<qint64>()))
                     ->toInt("n"),
                 qint64(1));
    }

    // Deletions are the reverse of adds: the server must agree first, and the local row goes only
    // after that. The same batch is deleted three times, refused, unreachable and accepted, with
    // the row count checked after each.
    void deletesAndLinks()
    {
        // A synced batch: a refused deletion keeps the local row, so do an unsent one; an accepted one
        // removes it.
        const qint64 serverBatch = await(repo().addBatch(QStringLiteral("B3"), 1, 5, 2)).data["serverId"].get<qint64>();
        // A queued answer serves one request. The third deletion below has none waiting, so the
        // backend handles it itself and accepts it.
        backend().queueAnswer(QStringLiteral("/api/batch/delete/%1").arg(serverBatch), 200, envelope(false, "Locked"));
        BaseResponse del = await(repo().deleteBatch(serverBatch));
        QCOMPARE(del.status.value(), false);
        QCOMPARE(del.message.value(), QString("Locked"));
        QCOMPARE(DatabaseService::serialBatchService().getBatchesForProduct(1).size(), 1);
        {
            Unreachable down(backend());
            BaseResponse unsent = await(repo().deleteBatch(serverBatch));
            QCOMPARE(unsent.status.value(), false);
            QVERIFY(unsent.message->startsWith("Batch not deleted. Server unreachable: "));
            QCOMPARE(DatabaseService::serialBatchService().getBatchesForProduct(1).size(), 1);
        }
        BaseResponse gone = await(repo().deleteBatch(serverBatch));
        QCOMPARE(gone.message.value(), QString("Batch deleted and synced successfully"));
        QCOMPARE(DatabaseService::serialBatchService().getBatchesForProduct(1).size(), 0);

        const qint64 serial =
            await(repo().addSerialNumber(QStringLiteral("SN-9"), 1, 5)).data["serverId"].get<qint64>();
        backend().queueAnswer(QStringLiteral("/api/serial-numbers/delete/%1").arg(serial), 200,
                              envelope(false, "In use"));
        BaseResponse kept = await(repo().deleteSerialNumber(serial));
        QCOMPARE(kept.status.value(), false);
        QCOMPARE(kept.message.value(), QString("In use"));
        QCOMPARE(DatabaseService::serialBatchService().getSerialNumbersForProduct(1).size(), 1);

        // An empty list is refused at once with its own message, and the link-batch count of 2
        // below shows that it sent nothing.
        QCOMPARE(await(repo().linkSerialsToBatch({}, 1)).message.value(), QString("No serial IDs provided"));
        backend().queueAnswer(QStringLiteral("serial-numbers/link-batch"), 200, envelope(true, "ok"));
        backend().queueAnswer(QStringLiteral("serial-numbers/link-batch"), 200, envelope(false, nullptr));
        // Each id is sent in its own request and the first failure ends the run: the first id is
        // accepted, 501 is refused, and 502 is not sent, which gives two requests for three ids.
        BaseResponse linked = await(repo().linkSerialsToBatch({serial, 501, 502}, 4));
        QCOMPARE(linked.message.value(), QString("Failed to link serial to batch"));
        QCOMPARE(backend().requests(QStringLiteral("serial-numbers/link-batch")).size(), size_t(2));

        // A serial number the server never saw is changed locally only; nothing goes out under its local id.
        Unreachable down(backend());
        const qint64 localOnly =
            await(repo().addSerialNumber(QStringLiteral("SN-L"), 1, 5)).data["localId"].get<qint64>();
        // The client is pointed back while the guard still exists, so the deletion runs with a
        // server within reach. The unchanged request count then means the repository chose not to
        // send, not that it could not; the guard's destructor merely repeats this call.
        backend().pointClientHere();
        const size_t before = backend().requests(QStringLiteral("/api/serial-numbers/delete/%1").arg(localOnly)).size();
        QCOMPARE(await(repo().deleteSerialNumber(localOnly)).status.value(), true);
        QCOMPARE(backend().requests(QStringLiteral("/api/serial-numbers/delete/%1").arg(localOnly)).size(), before);
    }

    // The serial list against the server: a typed serial number is checked, and one of another batch or of
    // no batch is refused with the mismatch.
    void serialListChecksTypedNumbers()
    {
        Fixture::get().freshStore();
        SerialBatchRepository repo(DatabaseService::serialBatchService());
        // Sets up three units for product 1: IN-A in batch BA, IN-B in batch BB, and LOOSE in
        // none. The links are made with the server's ids, because the selector below asks the
        // server.
        const qint64 batchA = await(repo.addBatch(QStringLiteral("BA"), 1, 5, 2)).data["serverId"].get<qint64>();
        const qint64 batchB = await(repo.addBatch(QStringLiteral("BB"), 1, 5, 2)).data["serverId"].get<qint64>();
        const qint64 inA = await(repo.addSerialNumber(QStringLiteral("IN-A"), 1, 5)).data["serverId"].get<qint64>();
        const qint64 inB = await(repo.addSerialNumber(QStringLiteral("IN-B"), 1, 5)).data["serverId"].get<qint64>();
        await(repo.addSerialNumber(QStringLiteral("LOOSE"), 1, 5));
        QCOMPARE(await(repo.linkSerialToBatch(inA, batchA)).status.value(), true);
        QCOMPARE(await(repo.linkSerialToBatch(inB, batchB)).status.value(), true);

        SerialListSelector list;
        list.setProperty("productId", 1);
        list.setProperty("quantity", 2);
        // The spies are attached before setInputs() starts the load, so no signal can be missed.
        QSignalSpy invalid(&list, &SerialListSelector::validationFailed);
        QSignalSpy mismatch(&list, &SerialListSelector::batchMismatch);
        QSignalSpy accepted(&list, &SerialListSelector::serialAccepted);
        list.setInputs(batchA, QStringLiteral("BA"), true);
        QTRY_VERIFY(!list.isLoading());
        // Only IN-A is offered: the list is limited to the chosen batch, though the product has
        // three units.
        QCOMPARE(list.availableSerials().size(), 1);

        list.validateAndAddSerial(QStringLiteral("  NOPE "));
        QTRY_COMPARE(invalid.size(), 1);
        list.validateAndAddSerial(QStringLiteral("IN-B"));
        QTRY_COMPARE(mismatch.size(), 1);
        // The mismatch signal carries the name of the unit's real batch and then whether it has
        // one at all. LOOSE gives "No batch" with false, so the screen can tell the two cases
        // apart without reading the text.
        QCOMPARE(mismatch.at(0).at(1).toString(), QString("BB"));
        QVERIFY(mismatch.at(0).at(2).toBool());
        list.validateAndAddSerial(QStringLiteral("LOOSE"));
        QTRY_COMPARE(mismatch.size(), 2);
        QCOMPARE(mismatch.at(1).at(1).toString(), QString("No batch"));
        QVERIFY(!mismatch.at(1).at(2).toBool());
        list.validateAndAddSerial(QStringLiteral(" IN-A "));
        QTRY_COMPARE(accepted.size(), 1);
        // Typed as " IN-A " and stored as "IN-A": the blanks around the number are cut off before
        // it is checked and kept.
        QCOMPARE(list.selectedSerials(), QStringList{"IN-A"});
        // The flag is waited for rather than compared at once, so the test does not depend on
        // whether it falls before or after serialAccepted.
        QTRY_VERIFY(!list.isValidating());

        // Without a batch, a valid serial number is added whatever batch it is in.
        SerialListSelector free;
        free.setProperty("productId", 1);
        free.setProperty("quantity", 1);
        // An invalid QVariant stands for "no batch chosen", which turns the mismatch check off:
        // IN-B is accepted here although it was refused above.
        free.setInputs(QVariant(), QString(), true);
        free.validateAndAddSerial(QStringLiteral("IN-B"));
        QTRY_COMPARE(free.selectedSerials(), QStringList{"IN-B"});
    }

    void bulkGeneration()
    {
        BaseResponse made = await(repo().autoGenerateSerialNumbers(1, QStringLiteral("GEN-"), 5));
        QCOMPARE(made.message.value(), QString("Generated 5 serial numbers successfully"));
        QCOMPARE(made.data["serialNumbers"].size(), size_t(5));
        backend().queueAnswer(
            QStringLiteral("serial-numbers/bulk-generate"), 200,
            envelope(true, "ok", Json::parse(R"({"created": [], "createdCount": 5, "failedCount": 2})")));
        // The numbers in the message come from createdCount and failedCount, not from the length
        // of "created", which is empty here. Of 7 asked for, 5 were made and 2 failed.
        QCOMPARE(await(repo().autoGenerateSerialNumbers(1, QStringLiteral("GEN-"), 7)).message.value(),
                 QString("Generated 5 serial numbers. 2 failed."));
        backend().queueAnswer(QStringLiteral("serial-numbers/bulk-generate"), 500,
                              Json::parse(R"({"message": "Down"})"));
        QCOMPARE(await(repo().autoGenerateSerialNumbers(1, QStringLiteral("GEN-"), 7)).message.value(),
                 QString("Failed to generate serial numbers: Down"));
    }
};

// Tests the service used at the time of sale and the list selector on top of it. The service is
// one instance for the whole process, so its kept lists survive from test to test; the tests here
// use different product ids to stay apart.
class BatchSelectionServiceTest : public QObject
{
    Q_OBJECT
    TestBackend &backend() { return Fixture::get().backend; }
    BatchSelectionService &service() { return BatchSelectionService::instance(); }
    static Json batches() { return Json::parse(R"([{"id": 1, "batchNumber": "B1", "availableQuantity": 3}])"); }

private slots:
    void initTestCase() { QVERIFY(Fixture::get().start()); }
    void init() { Fixture::get().signIn(); }

    void batchListsAreKeptTwoMinutes()
    {
        // Time is moved by hand, so two minutes pass without waiting. The clock is a local object
        // and has to be uninstalled before it goes out of scope.
        FakeClock clock(QDateTime::currentDateTime());
        Clock::install(&clock);
        backend().queueAnswer(QStringLiteral("batch-selection/available/15"), 200, envelope(true, "ok", batches()));
        QCOMPARE(await(service().getAvailableBatches(15)).size(), 1);
        // 119 seconds is still inside the limit, so no second request goes out. One more second
        // makes exactly 120, which already counts as too old.
        clock.advance(119'000);
        QCOMPARE(await(service().getAvailableBatches(15)).size(), 1);
        QCOMPARE(backend().requests(QStringLiteral("batch-selection/available/15")).size(), size_t(1));
        clock.advance(1'000);
        backend().queueAnswer(QStringLiteral("batch-selection/available/15"), 500,
                              Json::parse(R"({"message": "Down"})"));
        QCOMPARE(await(service().getAvailableBatches(15)).size(), 1); // the older list stands in
        QCOMPARE(backend().requests(QStringLiteral("batch-selection/available/15")).size(), size_t(2));
        // Asking with a quantity is a different question: it has its own path ending in 15/3, and
        // the list kept for product 15 alone does not answer it.
        await(service().getAvailableBatches(15, 3));
        QCOMPARE(backend().requests(QStringLiteral("batch-selection/available/15/3")).size(), size_t(1));
        Clock::install(nullptr);
        QCOMPARE(BatchSelectionService::cacheKey(15, std::nullopt), QString("15-null"));
    }

    // The first load's 30-second limit shows a time-out; an answer that still comes replaces it.
    void firstLoadLimit()
    {
        FakeClock clock(QDateTime::currentDateTime());
        Clock::install(&clock);
        // The 400 ms delay runs in real time while the selector's limit runs on the fake clock.
        // Advancing the clock therefore fires the time-out at once, with the reply still on its
        // way.
        backend().queueAnswer(QStringLiteral("batch-selection/available/77"), 200, envelope(true, "ok", batches()),
                              400);
        BatchListSelector list;
        list.setProperty("productId", 77);
        QSignalSpy reported(&list, &BatchListSelector::batchSelected);
        list.start();
        QVERIFY(list.isLoading());
        clock.advance(BatchListSelector::kFirstLoadLimitMs);
        QVERIFY(!list.isLoading());
        QCOMPARE(list.errorMessage(), QString("Request timed out. Please try again."));
        // The late reply clears the error and reports the batch without a click by the test.
        QTRY_COMPARE(reported.size(), 1);
        QCOMPARE(list.errorMessage(), QString());
        QCOMPARE(list.batches().size(), 1);
        Clock::install(nullptr);
    }

    // A request that runs out of time names the connection (the 30-second limit is a separate text).
    void loadTimeoutNamesTheConnection()
    {
        // These limits are real time and apply to the whole process: 300 ms against an answer
        // delayed by 5 seconds. They are reset before the comparisons below, since a failing
        // QCOMPARE leaves the function at once.
        BaseService::setTimeLimits(300, 300);
        backend().queueAnswer(QStringLiteral("batch-selection/available/78"), 200, envelope(true, "ok", batches()),
                              5000);
        BatchListSelector list;
        list.setProperty("productId", 78);
        list.start();
        QTRY_VERIFY_WITH_TIMEOUT(!list.isLoading(), 10000);
        BaseService::resetTimeLimits();
        QCOMPARE(list.errorMessage(), QString("Request timed out. Please check your connection."));
        QVERIFY(list.batches().isEmpty());
    }

    // Each row pairs a raw reply with the exact text a user would see. The server's own message
    // wins where there is one; otherwise the text depends on the status code and on whether the
    // body is an error page.
    void failuresCarryReadableMessages_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("expected");
        QTest::newRow("error page after blanks")
            << 200 << QByteArray("  <!DOCTYPE html><p>x</p>")
            << "Exception: Server returned an error page. The batch selection endpoint may not be available.";
        // The page check is sensitive to case: "<HTML>" is not taken for an error page and ends as
        // an unreadable reply, whose text has no "Exception: " prefix.
        QTest::newRow("capital tag is no error page") << 200 << QByteArray("<HTML>x</HTML>") << "unexpected reply";
        QTest::newRow("status false without message")
            << 200 << QByteArray(R"({"status": false})") << "Exception: Failed to load batches";
        QTest::newRow("status false with message")
            << 200 << QByteArray(R"({"status": false, "message": "No stock"})") << "Exception: No stock";
        QTest::newRow("500 with message") << 500 << QByteArray(R"({"message": "Boom"})") << "Exception: Boom";
        QTest::newRow("500 without message") << 500 << QByteArray(R"({"error": 1})") << "Exception: HTTP 500";
        QTest::newRow("500 error page") << 500 << QByteArray("<html>down</html>") << "Exception: Server error";
    }
    void failuresCarryReadableMessages()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, raw);
        QFETCH(QString, expected);
        // Gives the rows the ids 101, 102 and so on. A list kept from an earlier load of the same
        // product would stand in for the failed one, and then nothing would be raised.
        static qint64 product = 100;
        ++product;
        backend().queueRawAnswer(QStringLiteral("batch-selection/available/%1").arg(product), status, raw);
        QCOMPARE(raisedText(service().getAvailableBatches(product)), expected);
    }

    void serialNumbers()
    {
        backend().queueAnswer(QStringLiteral("serial-numbers/available/batch/4"), 200,
                              envelope(true, "ok", Json::parse(R"([{"id": 8, "serialNumber": "S8"}])")));
        // With a batch given, the batch path alone is asked; the empty record for the product path
        // confirms it.
        const auto list = await(service().getAvailableSerialNumbersForProduct(1, 2, 4));
        QCOMPARE(list, (QList<SerialAvailability>{{8, "S8"}}));
        QVERIFY(backend().requests(QStringLiteral("serial-numbers/available/product/1")).empty());

        backend().queueAnswer(QStringLiteral("serial-numbers/validate"), 200,
                              envelope(true, "ok", Json::parse(R"({"isValid": false})")));
        // A serial number judged invalid comes back as an ordinary answer and does not raise.
        // Blanks at the ends are cut before sending, while the one inside "SN 7" stays.
        const Json answer = await(service().validateSerialNumber(1, QStringLiteral("  SN 7 "), std::nullopt, 4));
        QCOMPARE(answer["isValid"].get<bool>(), false);
        const Json sent = backend().requests(QStringLiteral("serial-numbers/validate")).back()["body"];
        QCOMPARE(text(sent["serialNumber"]), QString("SN 7"));
        QCOMPARE(sent["batchId"].get<qint64>(), 4);

        {
            Unreachable down(backend());
            // An unreachable server gives false here instead of an exception, unlike the batch
            // lists above.
            QCOMPARE(await(service().unlinkSerialFromBatch(3)), false);
        }
        // A result has a batch only with both an id and a batch number that is not empty. Each
        // half is tested without the other.
        BatchSelectionResult r;
        r.batchId = 1;
        r.batchNumber = QString();
        QVERIFY(!r.hasBatch());
        r.batchId.reset();
        r.batchNumber = QStringLiteral("B");
        QVERIFY(!r.hasBatch());
    }
};

// Runs the add-to-cart flow with a scripted presenter in place of the screen: it supplies the
// product, answers the dialog from dialogAnswer, and writes down what would have been shown.
class BatchSelectionOrchestratorTest : public QObject
{
    Q_OBJECT
    TestBackend &backend() { return Fixture::get().backend; }

    QList<BatchSerialDialogRequest> opened;
    // Read when the dialog is opened, so a test sets it before calling add(). Left empty, it
    // stands for a dialog closed without a choice.
    std::optional<BatchSelectionResult> dialogAnswer;
    QStringList errors;

    void present(std::optional<Product> product)
    {
        BatchSelectionPresenter p;
        p.productFromDb = [product](qint64) -> QCoro::Task<std::optional<Product>> { co_return product; };
        p.openCombinedDialog = [this](BatchSerialDialogRequest r) -> QCoro::Task<std::optional<BatchSelectionResult>> {
            opened.append(r);
            co_return dialogAnswer;
        };
        // Flattens an error dialog to "title | message", with " | retry" added when a retry is
        // offered, so one string comparison covers all three. Plain messages go to the same list,
        // so an empty list means neither kind was shown.
        p.showErrorDialog = [this](const BatchSerialException &e) {
            errors << BatchSerialErrorHandler::titleFor(e.code()) + " | " + e.message() +
                          (BatchSerialErrorHandler::offersRetry(e.code()) ? " | retry" : "");
        };
        p.showMessage = [this](const QString &title, const QString &message) { errors << title + " | " + message; };
        BatchSelectionOrchestrator::setPresenter(p);
    }

    // The name and the price of 10 are fixed, so an expected total is simply the quantity times
    // 10.
    std::optional<BatchCartLine> add(qint64 productId, qint64 quantity, bool batches, bool serials)
    {
        return await(BatchSelectionOrchestrator::instance().handleProductAddToCart(productId, QStringLiteral("Phone"),
                                                                                   quantity, 10, batches, serials));
    }

    static Product phone() { return Product::fromJson(Json::parse(R"({"id": 301, "name": "Phone", "price": 10})")); }

private slots:
    void initTestCase() { QVERIFY(Fixture::get().start()); }
    void init()
    {
        Fixture::get().signIn();
        opened.clear();
        errors.clear();
        dialogAnswer.reset();
        present(phone());
    }
    // The presenter is kept statically and its lambdas point to this test object, so it is
    // replaced before the object goes away.
    void cleanupTestCase() { BatchSelectionOrchestrator::setPresenter({}); }

    // With a single batch on offer the choice is still left to the user: the dialog opens once and
    // the line takes the batch from its answer.
    void singleBatchStillOpensTheDialog()
    {
        backend().queueAnswer(QStringLiteral("batch-selection/available/301"), 200,
                              envelope(true, "ok", Json::parse(R"([{"id": 1, "batchNumber": "B1"}])")));
        BatchSelectionResult r;
        r.batchId = 1;
        r.batchNumber = QStringLiteral("B1");
        dialogAnswer = r;
        const auto lineOut = add(301, 1, true, false);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(lineOut->batchNumber.value(), QString("B1"));
        QCOMPARE(lineOut->quantity, 1);
        QCOMPARE(lineOut->discountType, QString("percentage"));
    }

    void plainLines()
    {
        backend().queueAnswer(QStringLiteral("batch-selection/available/302"), 200,
                              envelope(true, "ok", Json::array()));
        present(Product::fromJson(Json::parse(R"({"id": 302, "price": 10})")));
        // Batches are required but the server has none for this product, so the line is added
        // without one and no dialog opens.
        const auto none = add(302, 3, true, false);
        QCOMPARE(none->quantity, 3);
        QVERIFY(!none->batchId);
        QVERIFY(opened.isEmpty());
        const size_t requests = backend().requests().size();
        // A quantity of 0 comes back as a line straight away; the unchanged request total shows
        // that the server was not asked.
        QCOMPARE(add(302, 0, true, false)->quantity, 0);
        QCOMPARE(backend().requests().size(), requests);
    }

    void serialNumbersSetTheQuantity()
    {
        backend().queueAnswer(QStringLiteral("batch-selection/available/301"), 200,
                              envelope(true, "ok", Json::array()));
        BatchSelectionResult r;
        r.serialNumbers = QStringList{"S1", "S2"};
        dialogAnswer = r;
        const auto lineOut = add(301, 1, false, true);
        QCOMPARE(opened.size(), 1);
        // One unit was asked for and two serial numbers were chosen: the numbers decide, giving
        // quantity 2 and a total of 2 x 10 = 20.
        QCOMPARE(lineOut->quantity, 2);
        QCOMPARE(lineOut->totalAmount, 20.0);

        dialogAnswer.reset();
        QVERIFY(!add(301, 1, false, true)); // closed: nothing to add
        QVERIFY(errors.isEmpty());
    }

    // Whatever goes wrong, the caller gets an empty result and the user a dialog; no exception
    // leaves the await. A missing product offers no retry, the other two failures do.
    void failuresBecomeDialogs()
    {
        present(std::nullopt);
        QVERIFY(!add(301, 1, true, false));
        QCOMPARE(errors.takeFirst(), QString("Product not found | The selected product could not be retrieved."));

        present(Product::fromJson(Json::parse(R"({"id": 303})")));
        QVERIFY(!add(303, 1, true, false));
        QCOMPARE(errors.takeFirst(), QString("Error | An unexpected error occurred. Please try again. | retry"));

        present(phone());
        Fixture::get().session->setSelectedStoreId(QString());
        // The service's own text reaches the dialog unchanged, since it matches none of the more
        // specific error kinds.
        QVERIFY(!add(304, 1, true, false));
        QCOMPARE(errors.takeFirst(), QString("Error | Exception: Store ID not found | retry"));
    }

    // Through the window's host: the request goes out by signal and the launcher's answer comes back.
    void dialogThroughTheHost()
    {
        // Takes the real host's presenter and replaces just the product lookup, so that the dialog
        // path is tested without a product in the database.
        BatchSelectionPresenter p = BatchSelectionDialogHost::presenter();
        p.productFromDb = [](qint64) -> QCoro::Task<std::optional<Product>> { co_return phone(); };
        BatchSelectionOrchestrator::setPresenter(p);
        auto &host = BatchSelectionDialogHost::instance();
        QVariantMap asked;
        auto c = connect(&host, &BatchSelectionDialogHost::dialogRequested, this, [&](int token, const QVariantMap &r) {
            asked = r;
            // Answers on a later turn of the event loop, as a person would, when the flow is
            // already waiting. The token is copied, because the handler's arguments are gone by
            // then, and it ties the answer to its request.
            QTimer::singleShot(0, &host, [&host, token] {
                host.completeDialog(token, QVariantMap{{"serialNumbers", QStringList{"S9"}}});
            });
        });
        QSignalSpy errors(&host, &BatchSelectionDialogHost::errorRequested);
        const auto lineOut = add(301, 1, false, true);
        // Without this the first handler would also answer the second request below.
        disconnect(c);
        QCOMPARE(asked.value("requiresSerialNumber").toBool(), true);
        QCOMPARE(lineOut->serialNumbers.value(), QStringList{"S9"});
        QCOMPARE(errors.size(), 0);

        // An answer given inside the request is not lost; a closed dialog adds nothing.
        c = connect(&host, &BatchSelectionDialogHost::dialogRequested, this,
                    [&host](int token, const QVariantMap &) { host.completeDialog(token, QVariant()); });
        QVERIFY(!add(301, 1, false, true));
        disconnect(c);
    }

    // The error kind is found from words in the text, regardless of case, and the order of the
    // tests matters: "Insufficient quantity in batch" names a batch too, yet must be classed by
    // its quantity.
    void apiTextsAreClassified_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("code");
        QTest::newRow("batch not found, any case") << "Exception: BATCH was Not Found"
                                                   << "BATCH_NOT_FOUND";
        QTest::newRow("insufficient before batch") << "Insufficient quantity in batch"
                                                   << "INSUFFICIENT_QUANTITY";
        QTest::newRow("serial not available") << "serial is not available"
                                              << "SERIAL_NOT_AVAILABLE";
        QTest::newRow("serial mismatch") << "Serial mismatch"
                                         << "SERIAL_MISMATCH";
        QTest::newRow("validation") << "Validation failed"
                                    << "VALIDATION_ERROR";
        // "Not found" alone is not enough for BATCH_NOT_FOUND; without the word "batch" the text
        // falls through to the general kind.
        QTest::newRow("other") << "Exception: Store ID not found"
                               << "API_ERROR";
    }
    void apiTextsAreClassified()
    {
        QFETCH(QString, text);
        QFETCH(QString, code);
        QCOMPARE(BatchSerialErrorHandler::instance().handleApiException(text).code(), code);
    }
};

// A core application is enough, since dialogs are answered by lambdas and signals and no window is
// opened.
KIRAVO_TEST_MAIN(QCoreApplication, SerialBatchServiceTest, SerialBatchRepositoryTest, BatchSelectionServiceTest,
                 BatchSelectionOrchestratorTest)

#include "tst_serialbatch.moc"
