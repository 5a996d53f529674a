// The offline queue's push against the stand-in backend ignoring idempotency keys, as the real server:
// 1,000 queued product edits pushed with no faults, against the same 1,000 edits sent one by one
// through the repository (counter "requests": what the stand-in received, the push's master-data reads
// included); and 100 category creations whose replies are all lost after the server committed, pushed
// until the queue is empty (counter "extra_per_in_doubt": requests beyond one creation each, the
// look-ups that find the records).

#include "Await.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "app/Composition.h"
#include "catalog/InventoryRepo.h"
#include "core/Registry.h"
#include "db/AppDatabase.h"
#include "db/DatabaseService.h"
#include "db/daos/PendingSyncOperationsDao.h"
#include "net/BaseService.h"
#include "net/SessionManager.h"
#include "sync/SyncQueueService.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using kiravo::test::TestBackend;

namespace {

constexpr int kEdits = 1000;
constexpr int kInDoubt = 100;
const QString kStore = QString::fromLatin1(kiravo::test::demo::kStoreId);

struct Stand
{
    TestBackend backend;
    QTemporaryDir dir;
    std::shared_ptr<SessionManager> session{new SessionManager};
    QString error;

    Stand()
    {
        kiravo::test::isolateHome();
        // Idempotency has to be off before any request goes out: the costs measured are those of a
        // server that does not recognise a repeated key.
        if (!backend.start() || !backend.setIdempotency("ignore")) {
            error = QStringLiteral("the stand-in backend did not start");
            return;
        }
        backend.pointClientHere();
        Registry::instance().putShared(session, true);
        if (!Registry::instance().isRegistered<InventoryRepo>())
            Registry::instance().put(std::make_unique<InventoryRepo>(), true);
        const QString folder = dir.filePath(QStringLiteral("db"));
        QDir().mkpath(folder);
        // The factory outlives this constructor, so it holds its own copy of the folder path.
        DatabaseService::setDatabaseFactory([folder](const QString &storeId) {
            AppDatabase::Options options;
            options.directory = folder;
            return std::make_shared<AppDatabase>(storeId, options);
        });
        try {
            session->saveToken(TestBackend::signInToken());
            session->setSelectedStoreId(kStore);
            InventoryRepo::setSelectedStoreIdProvider({});
            // The database is opened before the sync service is started, and only after the token
            // and the store id are set on the session.
            kiravo::test::await(DatabaseService::initialize());
            kiravo::test::await(DatabaseService::initializeSyncService());
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
        // Retry waits are scaled to a thousandth, so the figures show the work of a push and not
        // its pauses.
        SyncQueueService::setBackoffScale(0.001);
    }
    // Counts the logged requests whose path starts with /api/, then clears the log. Each call
    // therefore covers the time since the last one, and a call whose result is dropped serves as a
    // reset.
    int requestsSince()
    {
        int n = 0;
        for (const Json &r : backend.requests())
            n += r["path"].is_string() && QString::fromStdString(r["path"].get<std::string>()).startsWith(QLatin1String("/api/"));
        backend.control("POST", QStringLiteral("/__control/clearRequests"), Json::object());
        return n;
    }
};

// Built on the first call and kept for the whole process, so the benchmarks run against the same
// backend and store file, one after another.
Stand &stand()
{
    static Stand s;
    return s;
}

// Every edit is of product 1; only the name and the price differ. The price cycles through 10 to
// 16: edit 9 gives 10 + 9 % 7 = 12.
Json editBody(int i)
{
    Json p = Json::object();
    p["id"] = 1;
    p["name"] = QStringLiteral("Edit %1").arg(i).toStdString();
    p["price"] = 10 + i % 7;
    return p;
}

void PushedEdits_baseline(benchmark::State &state)
{
    Stand &s = stand();
    if (!s.error.isEmpty())
        return state.SkipWithError(s.error.toStdString().c_str());
    InventoryRepo repo;
    int requests = 0;
    for (auto _ : state) {
        s.requestsSince();
        for (int i = 0; i < kEdits; ++i)
            kiravo::test::await(repo.editProductWithPayload(1, editBody(i)));
        requests = s.requestsSince();
    }
    state.counters["requests"] = requests;
}

// Only the push is timed. Queuing the edits and clearing the request log happen while the timer is
// paused.
void PushedEdits_queue(benchmark::State &state)
{
    Stand &s = stand();
    if (!s.error.isEmpty())
        return state.SkipWithError(s.error.toStdString().c_str());
    SyncQueueService &queue = *DatabaseService::syncQueueService();
    int requests = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < kEdits; ++i)
            queue.enqueue(QStringLiteral("product"), json::dumpText(editBody(i)), QStringLiteral("product_edit"), 1,
                          std::nullopt);
        s.requestsSince();
        state.ResumeTiming();
        // A run replays at most 100 operations: push until the queue is empty.
        for (int run = 0; run < 20 && queue.getPendingCount() > 0; ++run)
            kiravo::test::await(queue.processQueue(), 600000);
        requests = s.requestsSince();
        // Twenty runs of 100 operations have room for 2,000, twice what was queued, so anything
        // left here means operations were held back or retried too often.
        if (queue.getPendingCount() > 0)
            state.SkipWithError("the queue did not empty");
    }
    state.counters["requests"] = requests;
}

void InDoubtCreates_queue(benchmark::State &state)
{
    Stand &s = stand();
    if (!s.error.isEmpty())
        return state.SkipWithError(s.error.toStdString().c_str());
    SyncQueueService &queue = *DatabaseService::syncQueueService();
    int requests = 0, pushes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The fault applies to the next 100 category POSTs: the server commits the record, then
        // drops the reply, so the client cannot tell whether the creation happened.
        Json lost = Json::object();
        lost["path"] = "/api/productCategory";
        lost["method"] = "POST";
        lost["commit"] = true;
        lost["drop"] = true;
        lost["times"] = kInDoubt;
        s.backend.queue(lost);
        for (int i = 0; i < kInDoubt; ++i) {
            Json c = Json::object();
            c["name"] = QStringLiteral("In doubt %1 %2").arg(pushes).arg(i).toStdString();
            // The local ids are negative and never repeat: with `pushes` 1 and `i` 5 the id is
            // -100000 - 100 - 5 = -100105. The name carries both numbers too, so a look-up cannot
            // match a category of an earlier iteration.
            queue.enqueue(QStringLiteral("product_category"), json::dumpText(c), QStringLiteral("product_category_create"),
                          std::nullopt, -100000 - pushes * kInDoubt - i);
        }
        // The master-data reads of the runs are not the creations' cost.
        s.requestsSince();
        state.ResumeTiming();
        int runs = 0;
        for (; runs < 20 && queue.getPendingCount() > 0; ++runs)
            kiravo::test::await(queue.processQueue(), 600000);
        int own = 0;
        // Counts the creations and the category reads with a page size of 500, which are the
        // look-ups. Other category reads are left out.
        for (const Json &r : s.backend.requests(QStringLiteral("productCategory")))
            own += r["method"] == "POST" || (r["method"] == "GET" && r["query"].is_object() &&
                                             r["query"].value("pageSize", std::string()) == "500");
        requests = own;
        s.requestsSince();
        ++pushes;
        // Failed operations are checked as well, since a queue with nothing pending could still
        // have given up on some.
        if (queue.getPendingCount() > 0 || queue.getFailedCount() > 0)
            state.SkipWithError("the queue did not empty");
    }
    state.counters["requests"] = requests;
    // One POST for each creation is the unavoidable cost. 150 requests for 100 creations would
    // give (150 - 100) / 100 = 0.5 extra each.
    state.counters["extra_per_in_doubt"] = double(requests - kInDoubt) / kInDoubt;
}

} // namespace

BENCHMARK(PushedEdits_baseline)->Name("PushedEdits/baseline")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PushedEdits_queue)->Name("PushedEdits/queue")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(InDoubtCreates_queue)->Name("InDoubtCreates/queue")->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    kiravo::composeApplication();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Closed while the application object still exists, because the wait needs its event loop, and
    // before the static stand removes the temporary folder at exit.
    kiravo::test::await(DatabaseService::close());
    return 0;
}
