// Requests to the stand-in backend on loopback through BaseService, against the same requests made with a
// bare QNetworkAccessManager: 100 one after another, and 20 at once. "slowest_ms" is the longest single
// request of the last iteration (a request that waits on another shows there).

#include "TestBackend.h"
#include "TestEnv.h"
#include "Await.h"
#include "net/BaseService.h"
#include "net/SessionManager.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

constexpr int kSequential = 100;
constexpr int kConcurrent = 20;
const QString kPath = QStringLiteral("storeCategory/parentCategory");

kiravo::test::TestBackend *g_backend = nullptr;
int g_failures = 0;

QUrl url() { return QUrl(g_backend->hostUrl() + QStringLiteral("api/") + kPath); }

QByteArray g_token;

// Runs the event loop until `pending` drops to zero.
void drain(const int &pending)
{
    while (pending > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

QNetworkAccessManager &bare()
{
    static QNetworkAccessManager nam;
    return nam;
}

void bareRequest(int &pending, qint64 &slowest)
{
    QNetworkRequest request(url());
    request.setRawHeader("accept", "application/json");
    request.setRawHeader("Authorization", "Bearer " + g_token);
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    QNetworkReply *reply = bare().get(request);
    QObject::connect(reply, &QNetworkReply::finished, reply, [&pending, &slowest, reply, timer] {
        reply->readAll();
        reply->deleteLater();
        slowest = std::max(slowest, timer->elapsed());
        --pending;
    });
}

QCoro::Task<> serviceRequest(int *pending, qint64 *slowest)
{
    QElapsedTimer timer;
    timer.start();
    try {
        co_await BaseService().getData(kPath, true);
    } catch (...) {
        ++g_failures;
    }
    *slowest = std::max(*slowest, timer.elapsed());
    --*pending;
}

void runBare(benchmark::State &state, int count, bool together)
{
    qint64 slowest = 0;
    for (auto _ : state) {
        slowest = 0;
        int pending = 0;
        for (int i = 0; i < count; ++i) {
            ++pending;
            bareRequest(pending, slowest);
            if (!together)
                drain(pending);
        }
        drain(pending);
    }
    state.counters["slowest_ms"] = double(slowest);
}

void runService(benchmark::State &state, int count, bool together)
{
    qint64 slowest = 0;
    for (auto _ : state) {
        slowest = 0;
        int pending = 0;
        for (int i = 0; i < count; ++i) {
            ++pending;
            serviceRequest(&pending, &slowest);
            if (!together)
                drain(pending);
        }
        drain(pending);
    }
    state.counters["slowest_ms"] = double(slowest);
}

void sequentialBaseline(benchmark::State &state) { runBare(state, kSequential, false); }
void sequentialService(benchmark::State &state) { runService(state, kSequential, false); }
void concurrentBaseline(benchmark::State &state) { runBare(state, kConcurrent, true); }
void concurrentService(benchmark::State &state) { runService(state, kConcurrent, true); }

} // namespace

BENCHMARK(sequentialBaseline)->Name("sequential100/baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(sequentialService)->Name("sequential100/BaseService")->Unit(benchmark::kMillisecond);
BENCHMARK(concurrentBaseline)->Name("concurrent20/baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(concurrentService)->Name("concurrent20/BaseService")->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // The client's request report goes to the console otherwise.
    qputenv("QT_LOGGING_RULES", "*.info=false;*.debug=false");
    qputenv("KIRAVO_NO_KEYRING", "1");
    QCoreApplication app(argc, argv);
    kiravo::test::isolateHome();
    kiravo::test::TestBackend backend;
    if (!backend.start())
        return 1;
    backend.pointClientHere();
    g_backend = &backend;
    // Signed in as the demo owner, so the requests are answered 200 like the app's.
    try {
        const HttpResponse login = kiravo::test::await(BaseService().postData(
            Json{{"mobile", kiravo::test::demo::kOwnerMobile}, {"otp", kiravo::test::TestBackend::devOtp().toStdString()},
                 {"deviceToken", "Windows_bench"}},
            QStringLiteral("auth/validateOtp"), false));
        SessionManager().saveToken(QString::fromStdString(login.body()["data"]["token"].get<std::string>()));
        SessionManager().setSelectedStoreId(QString::fromLatin1(kiravo::test::demo::kStoreId));
        g_token = SessionManager().getToken().value_or(QString()).toUtf8();
    } catch (const std::exception &e) {
        qWarning("sign-in failed: %s", e.what());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_failures)
        qWarning("%d client requests failed", g_failures);
    return g_failures ? 1 : 0;
}
