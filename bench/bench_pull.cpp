// The full catalogue pull from the stand-in backend (20,000 products with 2 variants each, added
// through its control path) into a fresh store file, against a bare prepared-statement insert of the
// same rows in one transaction; the longest gap between event-loop timer ticks while it runs
// (counter "max_gap_ms"); and reading the whole catalogue back against a bare read of its rows.
// The pull's own waits between pages (the page call's 1 s debounce, 100 ms after each page) are taken
// out (`NoWaitClock`): they are time on the clock, not work, and would hide the work's stalls.
// "PullOwnWork" times the app's own work apart from the stand-in's (a process of its own, on the same
// cores): the CPU time of this process over the whole pull (every thread: requests, parse, replace),
// against the CPU time of the bare parse of the same pages and the bare insert of the same rows.
// "WholeSync" is the sync button's run as the user starts it, its waits included, from the press to
// "Sync Completed!", split into the stand-in's own time (its timing log), the app's own waits (its timers),
// the app's CPU and the rest (the network and scheduling).

#include "TestBackend.h"
#include "TestEnv.h"
#include "app/Composition.h"
#include "billingscreen/CartScreenModel.h"
#include "catalog/InventoryRepo.h"
#include "catalog/Product.h"
#include "catalog/ProductPage.h"
#include "catalog/Variants.h"
#include "core/FieldTable.h"
#include "core/Json.h"
#include "core/JsonReader.h"
#include "core/Clock.h"
#include "core/Modules.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "core/TavoConfig.h"
#include "db/AppDatabase.h"
#include "catalog/LocalRepositories.h"
#include "db/CatalogueChanges.h"
#include "db/DatabaseService.h"
#include "catalog/LocalProductRepository.h"
#include "i18n/LocalString.h"
#include "inventory/InventoryController.h"
#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/SessionManager.h"
#include "sync/ProductSyncRunner.h"
#include "sync/ProductSyncService.h"
#include "ui/HeapTrim.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <qcoro/qcorotimer.h>
#include <sqlite3.h>
#include <atomic>
#include <optional>
#include <cstring>
#include <sys/resource.h>
#include <time.h>
#include <type_traits>

#include "BenchSupport.h"

using kiravo::test::TestBackend;

namespace {

// 20,000 products; KIRAVO_PULL_PRODUCTS=<n> another size (200,000: the largest catalogue a store may hold).
const int kBulkProducts = [] {
    const int n = qEnvironmentVariableIntValue("KIRAVO_PULL_PRODUCTS");
    return n > 0 ? n : 20000;
}();

// The system clock with the pull's waits (timers of up to a second) firing at once; the request
// limits (50 s, 60 s) stay.
class NoWaitTimer : public Timer
{
public:
    explicit NoWaitTimer(QObject *parent) : Timer(parent)
    {
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            if (m_singleShot)
                m_timer.stop();
            Q_EMIT timeout();
        });
    }
    void start(int msec) override
    {
        m_timer.setSingleShot(m_singleShot);
        m_timer.start(msec <= 1000 ? 0 : msec);
    }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};
class NoWaitClock : public Clock
{
public:
    Timer *createTimer(QObject *parent) override { return new NoWaitTimer(parent); }
};
const QString kStore = QString::fromLatin1(kiravo::test::demo::kStoreId);

// Runs a task to its end while a 1 ms timer ticks; returns the longest gap between two ticks.
template <class T> double runTimed(QCoro::Task<T> task)
{
    bool done = false;
    auto wrap = [&]() -> QCoro::Task<> {
        co_await std::move(task);
        done = true;
    };
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, longest = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    ticker.start(1);
    auto running = wrap();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    longest = std::max(longest, clock.nsecsElapsed() - last);
    return double(longest) / 1e6;
}

double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// The calling thread's CPU time alone (the main thread's, where the pull's coroutines run; the rest of the
// process's is the network library's HTTP thread and the workers).
double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// The process's minor page faults and its threads' voluntary and forced context switches so far.
struct Switches
{
    double faults = 0, waits = 0, preempted = 0;
    static Switches now()
    {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return {double(u.ru_minflt), double(u.ru_nvcsw), double(u.ru_nivcsw)};
    }
    void count(benchmark::State &state, const Switches &from) const
    {
        state.counters["page_faults"] = faults - from.faults;
        state.counters["voluntary_switches"] = waits - from.waits;
        state.counters["forced_switches"] = preempted - from.preempted;
    }
};

// With KIRAVO_PERF_CONTROL=<fifo> (perf record --control=fifo:<fifo> -D -1), the profiler samples only while
// a row's measured part runs: the stand-in's seeding and the pages read beforehand stay out of the profile.
class ProfiledPart
{
public:
    ProfiledPart() { say("enable\n"); }
    ~ProfiledPart() { say("disable\n"); }
    // KIRAVO_PERF_PART=pages: the profile ends when the last page is in (the replace left out).
    static void pagesIn()
    {
        if (qgetenv("KIRAVO_PERF_PART") == "pages")
            say("disable\n");
    }

private:
    static void say(const char *what)
    {
        static const QByteArray fifo = qgetenv("KIRAVO_PERF_CONTROL");
        if (fifo.isEmpty())
            return;
        QFile f(QString::fromLocal8Bit(fifo));
        if (f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            f.write(what);
    }
};

// Runs a task to its end on the event loop, blocking while nothing is due (its CPU time is the task's;
// a slow wake-up sees an end reached off the main thread).
template <class T> void runPlain(QCoro::Task<T> task)
{
    std::atomic<bool> done = false;
    // The end wakes the loop (from whichever thread resumed the task last): no timer of the harness's own
    // wakes it meanwhile, so the process's CPU over a run with the app's waits is the app's.
    auto wrap = [&]() -> QCoro::Task<> {
        co_await std::move(task);
        done = true;
        QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
    };
    auto running = wrap();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

struct Backend
{
    TestBackend backend;
    std::shared_ptr<SessionManager> session{new SessionManager};
    QList<Product> fetched;
    // The same pages' bodies as the server sent them (for the bare parse of the pull's floor).
    QList<QByteArray> bodies;
    QString error;

    Backend()
    {
        kiravo::test::isolateHome();
        if (!backend.start()) {
            error = QStringLiteral("the stand-in backend did not start");
            return;
        }
        backend.pointClientHere();
        // One sign-in for the whole run: at 200,000 products the run outlasts the stand-in's 15-minute token
        // (the bench keeps no refresh token).
        Json lifetime = Json::object();
        lifetime["accessTokenSeconds"] = 24 * 3600;
        if (backend.control("POST", QStringLiteral("/__control/settings"), lifetime).status != 200) {
            error = QStringLiteral("the stand-in's session lifetime was refused");
            return;
        }
        Registry::instance().putShared(session, true);
        Json body = Json::object();
        body["mobile"] = kiravo::test::demo::kOwnerMobile;
        body["otp"] = TestBackend::devOtp().toStdString();
        body["deviceToken"] = "Windows_bench";
        Json reply;
        runTimed([&]() -> QCoro::Task<> {
            reply = (co_await BaseService().postData(body, QStringLiteral("auth/validateOtp"), false)).body();
        }());
        if (!reply.is_object() || !reply["data"].is_object()) {
            error = QStringLiteral("sign-in failed");
            return;
        }
        session->saveToken(QString::fromStdString(reply["data"]["token"].get<std::string>()));
        session->setSelectedStoreId(kStore);
        Json bulk = Json::object();
        bulk["count"] = kBulkProducts;
        bulk["variants"] = 2;
        if (backend.control("POST", QStringLiteral("/__control/bulkProducts"), bulk).status != 200) {
            error = QStringLiteral("the bulk catalogue was refused");
            return;
        }
        // The pages as the pull receives them.
        InventoryRepo repo;
        runTimed([&]() -> QCoro::Task<> {
            ProductListOptions options;
            options.isForce = true;
            for (int page = 1;; ++page) {
                const ProductResponse r = co_await repo.getProductList(kStore, page, ProductSyncService::kPageSize, options);
                if (!r.ok() || !r.data)
                    break;
                fetched.append(r.data->data.value_or(QList<Product>{}));
                if (page >= r.data->totalPages.value_or(1))
                    break;
            }
        }());
        if (fetched.size() < kBulkProducts) {
            error = QStringLiteral("only %1 products fetched").arg(fetched.size());
            return;
        }
        runTimed([&]() -> QCoro::Task<> {
            for (int page = 1;; ++page) {
                QVariantMap q;
                q.insert(QStringLiteral("page"), QString::number(page));
                q.insert(QStringLiteral("pageSize"), QString::number(ProductSyncService::kPageSize));
                q.insert(QStringLiteral("storeId"), kStore);
                q.insert(QStringLiteral("isForce"), QStringLiteral("true"));
                HttpResponse reply = co_await BaseService().getProductPageWithCancel(nullptr, q);
                const ProductResponse r = productpage::read(reply.raw);
                if (!r.ok() || !r.data)
                    break;
                bodies.append(reply.raw);
                if (page >= r.data->totalPages.value_or(1))
                    break;
            }
        }());
        qsizetype inPages = 0;
        for (const QByteArray &body : bodies) {
            const Json page = json::parse(body);
            inPages += qsizetype(page["data"]["data"].size());
        }
        if (inPages != fetched.size())
            error = QStringLiteral("the pages' bodies hold %1 products, the pull %2").arg(inPages).arg(fetched.size());
    }
};

Backend &stand()
{
    static Backend b;
    return b;
}

std::shared_ptr<AppDatabase> freshFile(const QTemporaryDir &dir)
{
    AppDatabase::Options options;
    options.directory = dir.path();
    auto db = std::make_shared<AppDatabase>(kStore, options);
    db->connection();
    return db;
}

void bind(sqlite3_stmt *st, int i, const std::optional<QString> &v)
{
    if (!v) {
        sqlite3_bind_null(st, i);
        return;
    }
    const QByteArray u = v->toUtf8();
    sqlite3_bind_text(st, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}
void bind(sqlite3_stmt *st, int i, const std::optional<double> &v)
{
    v ? sqlite3_bind_double(st, i, *v) : sqlite3_bind_null(st, i);
}

void bindText(sqlite3_stmt *st, int i, const QString &text)
{
    const QByteArray u = text.toUtf8();
    sqlite3_bind_text(st, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}
std::optional<QString> textOf(const Json &v)
{
    if (v.is_null())
        return std::nullopt;
    return QString::fromStdString(v.is_string() ? v.get<std::string>() : v.dump());
}

// The same products and variants, every column the store keeps of them, written by two bare prepared
// inserts in one transaction, then one passive checkpoint of the write-ahead log on the same handle: the
// floor of writing the pulled records. The checkpoint is work every store write must do (the rows reach
// the store file; SQLite's own would run inside that commit); the floor left it out before, its log never
// copied (the store's copy starts from the event loop, which the floor rows do not run).
void bareInsert(sqlite3 *h, const QList<Product> &list)
{
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *product = nullptr, *variant = nullptr;
    sqlite3_prepare_v2(h,
                       "INSERT INTO products (server_id, name, description, product_image, product_category_id, "
                       "status, price, mrp, purchase_price, unit, store_id, have_variant, barcode, hsn_code, tax_rate, "
                       "tax_rate_id, unit_id, unit_name, want_to_manage_stock, is_product_wise_stock, is_out_of_stock, "
                       "is_favorite, current_stock_count, additional_price, addons_json, tags_json, "
                       "can_overall_discount_apply, hide_from_main_menu, is_include_tax, low_stock_alert_qty, "
                       "is_perishable, shelf_life, requires_serial_number, allow_batch_selection, "
                       "warranty_period_months, warranty_type, track_imei, track_mac_address, serial_number_format, "
                       "batch_tracking_enabled, created_at, updated_at, deleted_at, last_synced_at, sync_status) "
                       "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &product, nullptr);
    sqlite3_prepare_v2(h,
                       "INSERT INTO product_variants (server_id, product_id, name, description, price, mrp, "
                       "purchase_price, barcode, unit, unit_id, unit_model_json, status, want_to_manage_stock, "
                       "current_stock_count, additional_price, addons_json, remark, created_at, updated_at, deleted_at, "
                       "last_synced_at, sync_status) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &variant, nullptr);
    const QString now = QDateTime::currentDateTime().toString(Qt::ISODateWithMs);
    for (const Product &p : list) {
        int i = 1;
        sqlite3_bind_int64(product, i++, *p.id);
        bind(product, i++, p.name);
        bind(product, i++, textOf(p.description));
        bind(product, i++, textOf(p.productImage));
        p.productCategoryId ? sqlite3_bind_int64(product, i++, *p.productCategoryId) : sqlite3_bind_null(product, i++);
        bind(product, i++, p.status);
        bind(product, i++, p.price);
        bind(product, i++, p.mrp);
        bind(product, i++, p.purchasePriceValue());
        sqlite3_bind_double(product, i++, p.unitValue());
        bind(product, i++, p.storeId);
        sqlite3_bind_int(product, i++, p.haveVariantValue());
        bind(product, i++, p.barcode);
        bind(product, i++, p.hsnCode);
        sqlite3_bind_double(product, i++, p.taxRateValue());
        bind(product, i++, p.taxRateId);
        bind(product, i++, p.unitId);
        bind(product, i++, p.unitName);
        for (bool flag : {p.wantToManageStock.value_or(false), p.isProductWiseStock.value_or(true),
                          p.isOutOfStock.value_or(false), p.isFavorite.value_or(false)})
            sqlite3_bind_int(product, i++, flag);
        sqlite3_bind_double(product, i++, p.currentStockCountValue());
        bind(product, i++, p.additionalPriceJson);
        sqlite3_bind_null(product, i++);
        bindText(product, i++, p.tagsList().join(QLatin1Char(',')));
        for (bool flag : {p.canOverallDiscountApply.value_or(true), p.hideFromMainMenu.value_or(false),
                          p.isIncludeTax.value_or(false)})
            sqlite3_bind_int(product, i++, flag);
        sqlite3_bind_double(product, i++, p.lowStockAlertQty.value_or(0.0));
        sqlite3_bind_int(product, i++, p.isPerishable.value_or(false));
        p.shelfLife ? sqlite3_bind_int64(product, i++, *p.shelfLife) : sqlite3_bind_null(product, i++);
        sqlite3_bind_int(product, i++, p.requiresSerialNumber.value_or(false));
        sqlite3_bind_int(product, i++, p.allowBatchSelection.value_or(false));
        sqlite3_bind_int64(product, i++, p.warrantyPeriodMonths.value_or(12));
        bind(product, i++, p.warrantyType);
        sqlite3_bind_int(product, i++, p.trackIMEI.value_or(false));
        sqlite3_bind_int(product, i++, p.trackMACAddress.value_or(false));
        bind(product, i++, p.serialNumberFormat);
        sqlite3_bind_int(product, i++, p.batchTrackingEnabled.value_or(false));
        bind(product, i++, p.createdAt);
        bind(product, i++, p.updatedAt);
        bind(product, i++, textOf(p.deletedAt));
        bindText(product, i++, now);
        sqlite3_bind_text(product, i++, "synced", -1, SQLITE_STATIC);
        sqlite3_step(product);
        sqlite3_reset(product);
        for (const Variants &v : p.variantsValue()) {
            int j = 1;
            sqlite3_bind_int64(variant, j++, v.id.value_or(0));
            sqlite3_bind_int64(variant, j++, *p.id);
            bind(variant, j++, v.name);
            bind(variant, j++, v.description);
            bind(variant, j++, v.price);
            bind(variant, j++, v.mrp);
            bind(variant, j++, v.purchasePrice ? v.purchasePrice : v.price);
            bind(variant, j++, v.barcode);
            sqlite3_bind_double(variant, j++, v.unit.value_or(1.0));
            bind(variant, j++, v.unitId);
            bind(variant, j++, v.unitModel ? std::optional<QString>(json::dumpText(v.unitModel->toJson())) : std::nullopt);
            bind(variant, j++, v.status);
            sqlite3_bind_int(variant, j++, v.wantToManageStock.value_or(false));
            bind(variant, j++, v.currentStockCount);
            bind(variant, j++, v.additionalPriceJson);
            sqlite3_bind_null(variant, j++);
            bind(variant, j++, v.remark);
            bind(variant, j++, v.createdAt);
            bind(variant, j++, v.updatedAt);
            bind(variant, j++, textOf(v.deletedAt));
            bindText(variant, j++, now);
            sqlite3_bind_text(variant, j++, "synced", -1, SQLITE_STATIC);
            sqlite3_step(variant);
            sqlite3_reset(variant);
        }
    }
    sqlite3_finalize(product);
    sqlite3_finalize(variant);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_wal_checkpoint_v2(h, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

void FullPull_baseline(benchmark::State &state)
{
    if (!stand().error.isEmpty())
        return state.SkipWithError(stand().error.toStdString().c_str());
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        auto db = freshFile(dir);
        state.ResumeTiming();
        bareInsert(db->connection().handle(), stand().fetched);
    }
}

// The store's half of the pull: the received pages into the file.
void FullPull_replace(benchmark::State &state)
{
    if (!stand().error.isEmpty())
        return state.SkipWithError(stand().error.toStdString().c_str());
    double gap = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        auto db = freshFile(dir);
        LocalProductRepository repo(*db);
        state.ResumeTiming();
        gap = std::max(gap, runTimed(repo.syncProducts(stand().fetched, kStore)));
    }
    state.counters["max_gap_ms"] = gap;
}

// The whole pull as the sync button runs it, without its waits: every page from the stand-in, then the replace.
void FullPull_pull(benchmark::State &state)
{
    if (!stand().error.isEmpty())
        return state.SkipWithError(stand().error.toStdString().c_str());
    double gap = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        auto db = freshFile(dir);
        LocalProductRepository repo(*db);
        ProductSyncService pull(std::make_shared<InventoryRepo>(), repo, *db, [] { return kStore; });
        state.ResumeTiming();
        SyncResult result;
        gap = std::max(gap, runTimed([&]() -> QCoro::Task<> { result = co_await pull.syncProductsManually(true); }()));
        if (!result.success)
            state.SkipWithError("the pull failed");
    }
    state.counters["max_gap_ms"] = gap;
}

// The values of a page's text, read in one pass by the app's JSON reader with no tree: each string as a
// QString, each number, flag and null as its scalar; keys passed over.
struct PageValues
{
    std::vector<QString> texts;
    std::vector<Json> scalars;
};
void scanValue(json::detail::Reader &r, PageValues &out)
{
    const char *b = nullptr, *e = nullptr;
    switch (r.peek()) {
    case '{':
        if (r.opensEmpty('{', '}'))
            return;
        do {
            if (!r.plainString(b, e)) {
                std::string key;
                r.readString(key);
            }
            r.expect(':');
            scanValue(r, out);
        } while (r.next('}'));
        return;
    case '[':
        if (r.opensEmpty('[', ']'))
            return;
        do
            scanValue(r, out);
        while (r.next(']'));
        return;
    case '"':
        if (r.plainString(b, e)) {
            out.texts.push_back(QString::fromUtf8(b, e - b));
        } else {
            std::string text;
            r.readString(text);
            out.texts.push_back(QString::fromStdString(text));
        }
        return;
    default: {
        Json v;
        r.readValue(v, 0);
        out.scalars.push_back(std::move(v));
    }
    }
}
// The bare parse of the pages: every value of every page made, kept until the page is read, released.
qsizetype bareParse(const QList<QByteArray> &bodies)
{
    qsizetype values = 0;
    for (const QByteArray &body : bodies) {
        PageValues page;
        json::detail::Reader r(body.constData(), body.constData() + body.size());
        r.skipBom();
        scanValue(r, page);
        r.finish();
        values += qsizetype(page.texts.size() + page.scalars.size());
    }
    return values;
}

// The bare fetch of the pages: the same page requests the pull makes, sent one after another through one
// QNetworkAccessManager with only the token, each answer's body read whole and nothing made of it. Any
// pull must receive its pages; this is that work with nothing of the app's request handling. Returns the
// bytes received, 0 when a page did not come.
qsizetype bareFetch(QNetworkAccessManager &network, const QString &token, qsizetype pages)
{
    qsizetype bytes = 0;
    for (qsizetype page = 1; page <= pages; ++page) {
        QUrl url(ApiRoutes::baseUrl() + ApiRoutes::product);
        QUrlQuery q;
        q.addQueryItem(QStringLiteral("page"), QString::number(page));
        q.addQueryItem(QStringLiteral("pageSize"), QString::number(ProductSyncService::kPageSize));
        q.addQueryItem(QStringLiteral("storeId"), kStore);
        q.addQueryItem(QStringLiteral("isForce"), QStringLiteral("true"));
        url.setQuery(q);
        QNetworkRequest request(url);
        request.setRawHeader("Authorization", ("Bearer " + token).toUtf8());
        QNetworkReply *reply = network.get(request);
        QEventLoop wait;
        QObject::connect(reply, &QNetworkReply::finished, &wait, &QEventLoop::quit);
        if (!reply->isFinished())
            wait.exec();
        const QByteArray body = reply->readAll();
        const bool ok = reply->error() == QNetworkReply::NoError;
        delete reply;
        if (!ok || body.isEmpty())
            return 0;
        bytes += body.size();
    }
    return bytes;
}
QNetworkAccessManager &bareNetwork()
{
    static QNetworkAccessManager network;
    return network;
}
qsizetype bareFetchOfStand()
{
    const QString token = SessionManager().getToken().value_or(QString());
    return bareFetch(bareNetwork(), token, stand().bodies.size());
}

// The floor rows' loop: each iteration this process's CPU time of `body` alone; a body taking a store
// handle gets a fresh store file, made and removed outside the time.
template <class Body> void cpuFloorRow(benchmark::State &state, Body &&body)
{
    if (!stand().error.isEmpty())
        return state.SkipWithError(stand().error.toStdString().c_str());
    constexpr bool needsFile = std::is_invocable_v<Body &, sqlite3 *>;
    for (auto _ : state) {
        std::optional<QTemporaryDir> dir;
        std::shared_ptr<AppDatabase> db;
        if constexpr (needsFile) {
            dir.emplace();
            db = freshFile(*dir);
        }
        sqlite3 *handle = needsFile ? db->connection().handle() : nullptr;
        const double cpu = processCpuSeconds();
        if constexpr (needsFile)
            body(handle);
        else
            body();
        state.SetIterationTime(processCpuSeconds() - cpu);
    }
}

// The floor of the pull's own work (this process's CPU time): the bare fetch of the same pages (plain
// requests, bodies read whole), the bare parse of their bodies (one pass of the app's JSON reader over
// each body, every value made, strings as QString, no tree) and the bare insert of the same rows. It is
// the fair floor because the pull must do all three: it receives the products as text over the network
// and must store them. The bare insert alone left the parse out (the oldest floor, kept as
// "bare_insert"); insert and parse left out receiving the pages. It makes every value of the page, a few
// more than the records keep (the page's own counts and messages), and no tree (json::parse's tree,
// "tree_parse", is more than the pull needs). The insert ends with one passive checkpoint of its log, as
// every write into the store file must (see bareInsert). It holds none of the app's request handling
// (headers, limits, cancelling, retries, reports) nor what the replace adds to a bare insert (the stored
// ids read first, removal marks, prices, links, a commit per slice, more than one copy of the log):
// those are what the pull adds.
void PullOwnWork_baseline(benchmark::State &state)
{
    bareFetchOfStand(); // its connection opened once, as the app's is before a pull
    cpuFloorRow(state, [&](sqlite3 *h) {
        if (bareFetchOfStand() == 0)
            state.SkipWithError("a page did not come");
        benchmark::DoNotOptimize(bareParse(stand().bodies));
        bareInsert(h, stand().fetched);
    });
}

// The floor's three parts apart: the bare fetch alone.
void PullOwnWork_bareFetch(benchmark::State &state)
{
    bareFetchOfStand();
    cpuFloorRow(state, [&] {
        if (bareFetchOfStand() == 0)
            state.SkipWithError("a page did not come");
    });
}

// The oldest floor: the bare insert alone.
void PullOwnWork_bareInsert(benchmark::State &state)
{
    cpuFloorRow(state, [](sqlite3 *h) { bareInsert(h, stand().fetched); });
}

// The bare parse alone (the other half of the floor), and the pages parsed into trees (not a floor).
void PullOwnWork_bareParse(benchmark::State &state)
{
    cpuFloorRow(state, [] { benchmark::DoNotOptimize(bareParse(stand().bodies)); });
}
void PullOwnWork_treeParse(benchmark::State &state)
{
    cpuFloorRow(state, [] {
        for (const QByteArray &body : stand().bodies)
            benchmark::DoNotOptimize(json::parse(body));
    });
}

// The whole pull without its waits, timed by this process's CPU: the stand-in's work is not in it.
void PullOwnWork_pull(benchmark::State &state)
{
    if (!stand().error.isEmpty())
        return state.SkipWithError(stand().error.toStdString().c_str());
    for (auto _ : state) {
        QTemporaryDir dir;
        auto db = freshFile(dir);
        LocalProductRepository repo(*db);
        ProductSyncService pull(std::make_shared<InventoryRepo>(), repo, *db, [] { return kStore; });
        SyncResult result;
        // The CPU when the last page is in: the pages' part (requests, reading) apart from the replace's.
        double pagesIn = 0;
        pull.observer = [&pagesIn](bool running, int page, int pages, int) {
            if (running && page > 0 && page == pages && pagesIn == 0) {
                pagesIn = processCpuSeconds();
                ProfiledPart::pagesIn();
            }
        };
        QElapsedTimer wall;
        wall.start();
        const Switches switches = Switches::now();
        const double cpu = processCpuSeconds(), mainCpu = threadCpuSeconds();
        {
            const ProfiledPart profiled;
            runPlain([&]() -> QCoro::Task<> { result = co_await pull.syncProductsManually(true); }());
        }
        const double took = processCpuSeconds() - cpu, onMain = threadCpuSeconds() - mainCpu;
        Switches::now().count(state, switches);
        state.SetIterationTime(took);
        state.counters["wall_ms"] = double(wall.nsecsElapsed()) / 1e6;
        state.counters["main_thread_cpu_ms"] = onMain * 1000.0;
        state.counters["other_threads_cpu_ms"] = (took - onMain) * 1000.0;
        state.counters["pages_cpu_ms"] = (pagesIn - cpu) * 1000.0;
        state.counters["replace_cpu_ms"] = (cpu + took - pagesIn) * 1000.0;
        if (!result.success)
            state.SkipWithError("the pull failed");
    }
}

// The same pull with its own waits on the system clock (the 100 ms after each page): what the waits add to
// this process's CPU, apart from the sync button's other phases.
void PullOwnWork_pullWithWaits(benchmark::State &state)
{
    Clock *before = &Clock::get();
    Clock::install(nullptr);
    PullOwnWork_pull(state);
    Clock::install(before);
}

// The process's resident memory (MiB), from /proc/self/status.
double residentMiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// What a pull leaves in the process: resident memory before it (settled), right after it, and after the
// allocator's trim the application runs once a replaced catalogue has settled. The row's time is the pull's.
void PullMemory_after(benchmark::State &state)
{
    if (!stand().error.isEmpty())
        return state.SkipWithError(stand().error.toStdString().c_str());
    HeapTrim *trim = HeapTrim::install();
    // The application's own connection (Application.cpp): a replace settles, then the heap is trimmed.
    QObject::connect(&CatalogueChanges::instance(), &CatalogueChanges::catalogueReplaced, trim, &HeapTrim::schedule,
                     Qt::UniqueConnection);
    double before = 0, after = 0, settled = 0;
    for (auto _ : state) {
        trim->trimNow();
        before = residentMiB();
        QElapsedTimer wall;
        wall.start();
        {
            QTemporaryDir dir;
            auto db = freshFile(dir);
            LocalProductRepository repo(*db);
            ProductSyncService pull(std::make_shared<InventoryRepo>(), repo, *db, [] { return kStore; });
            SyncResult result;
            runPlain([&]() -> QCoro::Task<> { result = co_await pull.syncProductsManually(true); }());
            state.SetIterationTime(double(wall.nsecsElapsed()) / 1e9);
            if (!result.success)
                return state.SkipWithError("the pull failed");
            after = residentMiB();
            // The scheduled trim, as the application's event loop runs it once the replace has settled.
            const int trims = trim->trims();
            QElapsedTimer waited;
            waited.start();
            while (trim->trims() == trims && waited.elapsed() < 10000)
                QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
            if (trim->trims() == trims)
                return state.SkipWithError("no trim followed the replaced catalogue");
        }
        settled = residentMiB();
    }
    state.counters["rss_before_mib"] = before;
    state.counters["rss_after_pull_mib"] = after;
    state.counters["rss_settled_mib"] = settled;
    state.counters["kept_mib"] = settled - before;
}

// The pull's two halves by this process's CPU: the pages requested and read into records (as the pull
// receives them), and the replace of the received records into a fresh file.
void PullOwnWork_fetch(benchmark::State &state)
{
    if (!stand().error.isEmpty())
        return state.SkipWithError(stand().error.toStdString().c_str());
    for (auto _ : state) {
        InventoryRepo repo;
        qsizetype got = 0;
        const double cpu = processCpuSeconds();
        runPlain([&]() -> QCoro::Task<> {
            ProductListOptions options;
            options.isForce = true;
            for (int page = 1;; ++page) {
                const ProductResponse r = co_await repo.getProductList(kStore, page, ProductSyncService::kPageSize, options);
                if (!r.ok() || !r.data)
                    break;
                got += r.data->data.value_or(QList<Product>{}).size();
                if (page >= r.data->totalPages.value_or(1))
                    break;
            }
        }());
        state.SetIterationTime(processCpuSeconds() - cpu);
        if (got < kBulkProducts)
            state.SkipWithError("short catalogue");
    }
}

void PullOwnWork_replace(benchmark::State &state)
{
    if (!stand().error.isEmpty())
        return state.SkipWithError(stand().error.toStdString().c_str());
    for (auto _ : state) {
        QTemporaryDir dir;
        auto db = freshFile(dir);
        LocalProductRepository repo(*db);
        const double cpu = processCpuSeconds();
        runPlain(repo.syncProducts(stand().fetched, kStore));
        state.SetIterationTime(processCpuSeconds() - cpu);
    }
}

// An owner's fresh registry on the store file in `folder`, with the inventory controller (kept offline, so only
// the pull under measure reads the server).
InventoryController *ownerWithInventory(const QString &folder)
{
    TavoConfig::instance().setUserType(QStringLiteral("OWNER"));
    DatabaseService::setDatabaseFactory([folder](const QString &id) {
        AppDatabase::Options o;
        o.directory = folder;
        return std::make_shared<AppDatabase>(id, o);
    });
    Registry &registry = Registry::instance();
    registry.reset();
    registry.putShared(stand().session, true);
    auto owned = std::make_unique<InventoryController>();
    owned->isOffline = []() -> QCoro::Task<bool> { co_return true; };
    return registry.put(std::move(owned), true);
}

// The pull pressed with the billing screen open over a stored catalogue of the same size, as the
// application assembles it: after the replace the change feed rebuilds the screen's search index, the
// listing reads its first page again and the held records are read again. Measured until all of that
// has happened, and 200 ms after; its longest stall is the one a cashier would feel.
void FullPull_behindBillingScreen(benchmark::State &state)
{
    if (!stand().error.isEmpty())
        return state.SkipWithError(stand().error.toStdString().c_str());
    double gap = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QString folder = dir.path();
        InventoryController *inventory = ownerWithInventory(folder);
        Registry &registry = Registry::instance();
        modules::cart::registerControllers();
        modules::billing::registerControllers();
        runTimed(DatabaseService::initialize());
        runTimed(catalog::localProductRepository().syncProducts(stand().fetched, kStore));
        CartScreenModel::index().clear();
        auto screen = std::make_unique<CartScreenModel>();
        screen->open();
        const auto followed = [&]() -> QCoro::Task<> {
            for (int waited = 0; waited < 20000 && (CartScreenModel::index().size() == 0 || inventory->products().isEmpty());
                 waited += 2)
                co_await QCoro::sleepFor(std::chrono::milliseconds(2));
        };
        runTimed([&]() -> QCoro::Task<> {
            co_await followed();
            co_await QCoro::sleepFor(std::chrono::milliseconds(300));
        }());
        if (CartScreenModel::index().size() == 0 || inventory->products().isEmpty())
            return state.SkipWithError("the billing screen did not open");
        ProductSyncService pull(std::make_shared<InventoryRepo>(), catalog::localProductRepository(),
                                DatabaseService::database(), [] { return kStore; });
        // Emptied here so that its rebuild shows; the pull's replace makes one again.
        CartScreenModel::index().clear();
        state.ResumeTiming();
        SyncResult result;
        gap = std::max(gap, runTimed([&]() -> QCoro::Task<> {
            result = co_await pull.syncProductsManually(true);
            // The followers: the index rebuilt (a new one in place), the first page listed again.
            co_await followed();
            co_await QCoro::sleepFor(std::chrono::milliseconds(200));
        }()));
        state.PauseTiming();
        if (!result.success)
            state.SkipWithError("the pull failed");
        else if (CartScreenModel::index().size() == 0 || inventory->products().isEmpty())
            state.SkipWithError("the billing screen did not follow the pull");
        screen.reset();
        runTimed(DatabaseService::close());
        registry.reset();
        registry.putShared(stand().session, true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["max_gap_ms"] = gap;
}

// The system clock's timers, each fired wait summed: the time the app itself chose to wait.
class WaitCountingTimer : public Timer
{
public:
    WaitCountingTimer(QObject *parent, double &waited) : Timer(parent), m_waited(waited)
    {
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            m_waited += double(m_since.nsecsElapsed()) / 1e6;
            if (m_singleShot)
                m_timer.stop();
            else
                m_since.start();
            Q_EMIT timeout();
        });
    }
    void start(int msec) override
    {
        m_timer.setSingleShot(m_singleShot);
        m_since.start();
        m_timer.start(msec);
    }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    double &m_waited;
};
class WaitCountingClock : public Clock
{
public:
    double waitedMs = 0;
    Timer *createTimer(QObject *parent) override { return new WaitCountingTimer(parent, waitedMs); }
};

// The sync button's whole run (master data, the products' pages, categories, addons, the screens' reload)
// over the stand-in's 20,000 products with 2 variants each, with the app's own waits (the product list's
// 1 s debounce before each page, 100 ms after each page), timed from the press to "Sync Completed!".
// Split: "standin_ms" the stand-in's own handling of every request it answered (its timing log),
// "app_waits_ms" the app's fired timers, "app_cpu_ms" this process's CPU (every thread), "network_ms"
// what is left of the time (the transfer, the wake-ups); below zero where the parts overlap (the app's
// threads read a reply while the stand-in still writes it, a timer due while the main thread is busy). The floor ("floor_cpu_ms") is the pull's bare
// work alone as PullOwnWork/baseline has it (the pages fetched plainly, parsed in one pass, the rows
// inserted), the least of three; "app_cpu_x_floor" the app's CPU over it, "app_share_x_floor" its CPU and
// its waits over it.
void WholeSync_press(benchmark::State &state)
{
    if (!stand().error.isEmpty())
        return state.SkipWithError(stand().error.toStdString().c_str());
    double floorCpu = 1e9;
    bareFetchOfStand();
    for (int i = 0; i < 3; ++i) {
        QTemporaryDir dir;
        auto db = freshFile(dir);
        const double cpu = processCpuSeconds();
        if (bareFetchOfStand() == 0)
            return state.SkipWithError("a page did not come");
        benchmark::DoNotOptimize(bareParse(stand().bodies));
        bareInsert(db->connection().handle(), stand().fetched);
        floorCpu = std::min(floorCpu, processCpuSeconds() - cpu);
    }
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString folder = dir.path();
        ownerWithInventory(folder);
        Registry &registry = Registry::instance();
        registry.put(std::make_unique<InventoryRepo>(), true);
        modules::cart::registerControllers();
        modules::billing::registerControllers();
        runTimed(DatabaseService::initialize());

        WaitCountingClock clock;
        Clock *before = &Clock::get();
        Clock::install(&clock);
        if (stand().backend.control("POST", QStringLiteral("/__control/clearTiming")).status != 200)
            return state.SkipWithError("the stand-in keeps no timing log");
        ProductSyncButtonState button;
        QElapsedTimer wall;
        double wallMs = 0, cpuAtEnd = 0, mainCpuAtEnd = 0;
        bool completed = false;
        // The app's CPU per phase of the run (from the phase's first report to the next one's).
        QString phase = QStringLiteral("start");
        double phaseCpu = processCpuSeconds();
        QMap<QString, double> cpuByPhase;
        const auto phaseEnds = [&](const QString &next) {
            const double now = processCpuSeconds();
            cpuByPhase[phase] += (now - phaseCpu) * 1000.0;
            phase = next;
            phaseCpu = now;
        };
        QObject::connect(&button, &ProductSyncButtonState::progressChanged, &button, [&] {
            SyncProgressHolder *progress = button.progress();
            QObject::connect(progress, &SyncProgressHolder::changed, &button, [&, progress] {
                if (!completed && progress->succeeded()) {
                    completed = true;
                    wallMs = double(wall.nsecsElapsed()) / 1e6;
                    cpuAtEnd = processCpuSeconds();
                    mainCpuAtEnd = threadCpuSeconds();
                    phaseEnds(QStringLiteral("end"));
                } else if (!completed && progress->phaseLabel() != phase) {
                    phaseEnds(progress->phaseLabel());
                }
            });
        });
        wall.start();
        const double cpu = processCpuSeconds(), mainCpu = threadCpuSeconds();
        phaseCpu = cpu;
        runPlain(button.syncProducts());
        const double waits = clock.waitedMs;
        Clock::install(before);
        const TestBackend::Reply timing = stand().backend.control("GET", QStringLiteral("/__control/timing"));
        if (!completed || button.progress()->title() != LocalString::instance().tr(QStringLiteral("sync_completed")))
            state.SkipWithError("the sync did not complete");
        else if (!timing.body.is_object())
            state.SkipWithError("the stand-in's timing log did not come");
        else {
            const double standin = timing.body["totalMs"].get<double>();
            const double appCpu = (cpuAtEnd - cpu) * 1000.0;
            state.SetIterationTime(wallMs / 1000.0);
            state.counters["wall_ms"] = wallMs;
            state.counters["requests"] = timing.body["requests"].get<double>();
            state.counters["standin_ms"] = standin;
            state.counters["app_waits_ms"] = waits;
            state.counters["app_cpu_ms"] = appCpu;
            state.counters["main_thread_cpu_ms"] = (mainCpuAtEnd - mainCpu) * 1000.0;
            state.counters["other_threads_cpu_ms"] = appCpu - (mainCpuAtEnd - mainCpu) * 1000.0;
            state.counters["network_ms"] = wallMs - standin - waits - appCpu;
            state.counters["floor_cpu_ms"] = floorCpu * 1000.0;
            state.counters["app_cpu_x_floor"] = appCpu / (floorCpu * 1000.0);
            state.counters["app_share_x_floor"] = (appCpu + waits) / (floorCpu * 1000.0);
            for (auto it = cpuByPhase.cbegin(); it != cpuByPhase.cend(); ++it)
                state.counters["cpu_" + QString(it.key()).remove(QLatin1Char(' ')).toLower().toStdString() + "_ms"] = it.value();
        }
        runTimed(DatabaseService::close());
        registry.reset();
        registry.putShared(stand().session, true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

struct Filled
{
    QTemporaryDir dir;
    std::shared_ptr<AppDatabase> db = freshFile(dir);
    Filled() { runTimed(LocalProductRepository(*db).syncProducts(stand().fetched, kStore)); }
};
Filled &filled()
{
    static Filled f;
    return f;
}

int columnNamed(sqlite3_stmt *st, const char *name)
{
    for (int c = 0; c < sqlite3_column_count(st); ++c)
        if (std::strcmp(sqlite3_column_name(st, c), name) == 0)
            return c;
    return -1;
}

// A statement's rows, every column read by its stored kind (text and blobs with their length), as the
// records take them; the products' local and server ids kept when asked.
// With `texts`, each text value is also made into a QString kept there.
int readRows(sqlite3_stmt *st, std::vector<qint64> *localIds = nullptr, std::vector<qint64> *serverIds = nullptr,
             std::vector<QString> *texts = nullptr)
{
    int rows = 0;
    const int local = localIds ? columnNamed(st, "id") : -1, server = serverIds ? columnNamed(st, "server_id") : -1;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const int n = sqlite3_column_count(st);
        for (int c = 0; c < n; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER: benchmark::DoNotOptimize(sqlite3_column_int64(st, c)); break;
            case SQLITE_FLOAT: benchmark::DoNotOptimize(sqlite3_column_double(st, c)); break;
            case SQLITE_TEXT:
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
                benchmark::DoNotOptimize(sqlite3_column_bytes(st, c));
                if (texts)
                    texts->push_back(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                                                       sqlite3_column_bytes(st, c)));
                break;
            case SQLITE_BLOB:
                benchmark::DoNotOptimize(sqlite3_column_blob(st, c));
                benchmark::DoNotOptimize(sqlite3_column_bytes(st, c));
                break;
            default: break;
            }
        }
        if (local >= 0)
            localIds->push_back(sqlite3_column_int64(st, local));
        if (server >= 0)
            serverIds->push_back(sqlite3_column_int64(st, server));
        ++rows;
    }
    sqlite3_reset(st);
    return rows;
}

std::string idList(const std::vector<qint64> &ids, size_t from, size_t to)
{
    std::string out = "[";
    for (size_t i = from; i < to; ++i) {
        if (i > from)
            out += ',';
        out += std::to_string(ids[i]);
    }
    return out + "]";
}

// What the records of a whole-catalogue read hold, made the bare way: each text value of a column the
// records take as a QString, each number, and each variant's place with its product (by the product's
// server id), all kept until the read ends and then released.
struct HeldValues
{
    std::vector<QString> texts;
    std::vector<qint64> integers;
    std::vector<double> reals;
    std::vector<int> variantOwner;
};

// The positions of the named columns in a statement's result (-1: not there; "" names left out).
std::vector<int> positionsOf(sqlite3_stmt *st, const std::vector<const char *> &names)
{
    std::vector<int> pos;
    for (const char *n : names)
        if (*n)
            pos.push_back(columnNamed(st, n));
    return pos;
}

// The current row's values at these positions into `held`, by their stored kind.
void holdRow(sqlite3_stmt *st, const std::vector<int> &pos, HeldValues &held)
{
    for (int c : pos) {
        if (c < 0)
            continue;
        switch (sqlite3_column_type(st, c)) {
        case SQLITE_INTEGER: held.integers.push_back(sqlite3_column_int64(st, c)); break;
        case SQLITE_FLOAT: held.reals.push_back(sqlite3_column_double(st, c)); break;
        case SQLITE_TEXT:
            held.texts.push_back(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                                                   sqlite3_column_bytes(st, c)));
            break;
        default: break;
        }
    }
}

// The columns a product's and a variant's record take from their rows (the records' field tables and the
// values the reading takes beside them).
std::vector<const char *> heldProductColumns()
{
    std::vector<const char *> names = fieldtable::columnNames(Product::fields());
    for (const char *c : {"unit_name", "additional_price", "tags_json", "unit", "id"})
        names.push_back(c);
    return names;
}
std::vector<const char *> heldVariantColumns()
{
    std::vector<const char *> names = fieldtable::columnNames(Variants::fields());
    for (const char *c : {"id", "status", "want_to_manage_stock", "current_stock_count", "additional_price",
                          "addons_json", "created_at", "updated_at", "deleted_at", "unit_model_json"})
        names.push_back(c);
    return names;
}

// The floors of reading the whole catalogue: the statements the repository runs (the products of the
// store, then their variants, images and add-ons by id in slices of 5,000), prepared once and
// reused, in one read transaction.
// - `run(store)`: every column of every row stepped and nothing made of the rows (the old floor,
//   "bare_step"): it leaves out what any read must hand back.
// - `run(store, &texts)`: the same with every text value made a QString ("floor_with_texts", not a floor:
//   it makes texts of columns no record holds).
// - `hold(store, held)`: the fair floor ("baseline"): the same statements, and of each product and
//   variant row exactly the values its record holds (the texts as QString, the numbers), each variant
//   placed with its product; images' and add-ons' rows as in floor_with_texts. That is the read's output
//   with nothing else: no record type, no rules, no list; a read cannot yield its records with less.
struct BareCatalogueRead
{
    sqlite3 *h;
    sqlite3_stmt *products = nullptr, *variants = nullptr, *images = nullptr, *addons = nullptr;
    explicit BareCatalogueRead(sqlite3 *handle) : h(handle)
    {
        sqlite3_prepare_v2(h, "SELECT * FROM products WHERE store_id = ?", -1, &products, nullptr);
        sqlite3_prepare_v2(h,
                           "SELECT * FROM product_variants WHERE deleted_at IS NULL AND product_id IN "
                           "(SELECT value FROM json_each(?))",
                           -1, &variants, nullptr);
        sqlite3_prepare_v2(h,
                           "SELECT * FROM product_images WHERE product_id IN (SELECT value FROM json_each(?)) "
                           "ORDER BY display_order ASC",
                           -1, &images, nullptr);
        sqlite3_prepare_v2(h,
                           "SELECT pa.product_id AS link_product_id, a.* FROM addons a INNER JOIN product_addons pa "
                           "ON pa.addon_id = a.server_id WHERE pa.variant_id IS NULL AND pa.product_id IN "
                           "(SELECT value FROM json_each(?)) ORDER BY pa.id",
                           -1, &addons, nullptr);
    }
    ~BareCatalogueRead()
    {
        for (sqlite3_stmt *st : {products, variants, images, addons})
            sqlite3_finalize(st);
    }
    int run(const QByteArray &store, std::vector<QString> *texts = nullptr)
    {
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        std::vector<qint64> localIds, serverIds;
        sqlite3_bind_text(products, 1, store.constData(), int(store.size()), SQLITE_STATIC);
        const int rows = readRows(products, &localIds, &serverIds, texts);
        constexpr size_t kSlice = 5000;
        for (size_t from = 0; from < localIds.size(); from += kSlice) {
            const size_t to = std::min(localIds.size(), from + kSlice);
            const std::string server = idList(serverIds, from, to), local = idList(localIds, from, to);
            sqlite3_bind_text(variants, 1, server.data(), int(server.size()), SQLITE_STATIC);
            readRows(variants, nullptr, nullptr, texts);
            for (sqlite3_stmt *st : {images, addons}) {
                sqlite3_bind_text(st, 1, local.data(), int(local.size()), SQLITE_STATIC);
                readRows(st, nullptr, nullptr, texts);
            }
        }
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        return rows;
    }
    int hold(const QByteArray &store, HeldValues &held)
    {
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        std::vector<qint64> localIds, serverIds;
        QHash<qint64, int> productAt;
        sqlite3_bind_text(products, 1, store.constData(), int(store.size()), SQLITE_STATIC);
        const std::vector<int> productPos = positionsOf(products, heldProductColumns());
        const int local = columnNamed(products, "id"), server = columnNamed(products, "server_id");
        int rows = 0;
        while (sqlite3_step(products) == SQLITE_ROW) {
            holdRow(products, productPos, held);
            localIds.push_back(sqlite3_column_int64(products, local));
            serverIds.push_back(sqlite3_column_int64(products, server));
            productAt.insert(serverIds.back(), rows++);
        }
        sqlite3_reset(products);
        const std::vector<int> variantPos = positionsOf(variants, heldVariantColumns());
        const int owner = columnNamed(variants, "product_id");
        constexpr size_t kSlice = 5000;
        for (size_t from = 0; from < localIds.size(); from += kSlice) {
            const size_t to = std::min(localIds.size(), from + kSlice);
            const std::string serverList = idList(serverIds, from, to), localList = idList(localIds, from, to);
            sqlite3_bind_text(variants, 1, serverList.data(), int(serverList.size()), SQLITE_STATIC);
            while (sqlite3_step(variants) == SQLITE_ROW) {
                holdRow(variants, variantPos, held);
                held.variantOwner.push_back(productAt.value(sqlite3_column_int64(variants, owner), -1));
            }
            sqlite3_reset(variants);
            for (sqlite3_stmt *st : {images, addons}) {
                sqlite3_bind_text(st, 1, localList.data(), int(localList.size()), SQLITE_STATIC);
                readRows(st, nullptr, nullptr, &held.texts);
            }
        }
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        return rows;
    }
};

void CatalogueRead_baseline(benchmark::State &state)
{
    if (!stand().error.isEmpty())
        return state.SkipWithError(stand().error.toStdString().c_str());
    BareCatalogueRead bare(filled().db->connection().handle());
    const QByteArray store = kStore.toUtf8();
    {
        HeldValues warm;
        bare.hold(store, warm); // warmed as the repository's first read is
    }
    for (auto _ : state) {
        HeldValues held;
        if (bare.hold(store, held) < kBulkProducts)
            state.SkipWithError("short catalogue");
        benchmark::DoNotOptimize(held);
    }
}

void CatalogueRead_bareStep(benchmark::State &state)
{
    if (!stand().error.isEmpty())
        return state.SkipWithError(stand().error.toStdString().c_str());
    BareCatalogueRead bare(filled().db->connection().handle());
    const QByteArray store = kStore.toUtf8();
    bare.run(store); // warmed as the repository's first read is
    for (auto _ : state)
        if (bare.run(store) < kBulkProducts)
            state.SkipWithError("short catalogue");
}

// Not the floor: the floor with each text value also made into a QString, all kept until the read ends and
// then released, as any list of records read from the file must make and release them.
void CatalogueRead_floorWithTexts(benchmark::State &state)
{
    if (!stand().error.isEmpty())
        return state.SkipWithError(stand().error.toStdString().c_str());
    BareCatalogueRead bare(filled().db->connection().handle());
    const QByteArray store = kStore.toUtf8();
    bare.run(store);
    for (auto _ : state) {
        std::vector<QString> texts;
        if (bare.run(store, &texts) < kBulkProducts)
            state.SkipWithError("short catalogue");
        benchmark::DoNotOptimize(texts);
    }
}

void CatalogueRead_repository(benchmark::State &state)
{
    if (!stand().error.isEmpty())
        return state.SkipWithError(stand().error.toStdString().c_str());
    LocalProductRepository repo(*filled().db);
    const auto read = [&] {
        QList<Product> all;
        runTimed([&]() -> QCoro::Task<> { all = co_await repo.getAllProducts(kStore); }());
        return all;
    };
    read(); // its statements prepared and the file's pages read once, as the floor's are
    for (auto _ : state) {
        const QList<Product> all = read();
        if (all.size() < kBulkProducts)
            state.SkipWithError("short catalogue");
        benchmark::DoNotOptimize(all);
    }
}

} // namespace

BENCHMARK(FullPull_baseline)->Name("FullPull/baseline")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(FullPull_replace)->Name("FullPull/replace")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(FullPull_pull)->Name("FullPull/pull_from_backend_without_waits")->Unit(benchmark::kMillisecond)->Iterations(1);
// Each PullOwnWork row three times (bench/run keeps the fastest): the floor and the figures alike.
BENCHMARK(PullOwnWork_baseline)->Name("PullOwnWork/baseline")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(PullOwnWork_bareInsert)->Name("PullOwnWork/bare_insert")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(PullOwnWork_bareFetch)->Name("PullOwnWork/bare_fetch")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(PullOwnWork_bareParse)->Name("PullOwnWork/bare_parse")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(PullOwnWork_treeParse)->Name("PullOwnWork/tree_parse")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(PullOwnWork_pull)->Name("PullOwnWork/pull_cpu")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(3);
BENCHMARK(PullOwnWork_pullWithWaits)->Name("PullOwnWork/pull_cpu_with_waits")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);
BENCHMARK(PullOwnWork_fetch)->Name("PullOwnWork/fetch_cpu")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(3);
BENCHMARK(PullOwnWork_replace)->Name("PullOwnWork/replace_cpu")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(FullPull_behindBillingScreen)
    ->Name("PullBehindBillingScreen/pull_without_waits")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(PullMemory_after)->Name("PullMemory/after")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(WholeSync_press)->Name("WholeSync/press_to_completed")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(CatalogueRead_baseline)->Name("CatalogueRead/baseline")->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(CatalogueRead_bareStep)->Name("CatalogueRead/bare_step")->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(CatalogueRead_floorWithTexts)->Name("CatalogueRead/floor_with_texts")->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(CatalogueRead_repository)->Name("CatalogueRead/repository")->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    kiravo::composeApplication();
    NoWaitClock clock;
    Clock::install(&clock);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Clock::install(nullptr);
    return 0;
}
