// Adding the 500th milk notification and persisting the list (through the production controller and the
// device preferences), against a plain QSaveFile write of the same list's JSON in the same run.

#include "core/Json.h"
#include "core/Preferences.h"
#include "milk/core/MilkNotifications.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

MilkNotification sample(int i)
{
    MilkNotification n;
    n.id = QStringLiteral("n-%1").arg(i);
    n.type = QStringLiteral("dispatch_created");
    n.title = QStringLiteral("Dispatch DSP-%1 created").arg(i);
    n.body = QStringLiteral("Dispatch DSP-%1 for Sharma Distributors is on its way with 40 crates").arg(i);
    n.createdAt = QDateTime(QDate(2025, 1, 1), QTime(6, 0)).addSecs(i * 60);
    n.metadata = Json{{"dispatchId", i}, {"partnerId", 1 + i % 10}, {"shift", "MORNING"}};
    return n;
}

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

// A list of 499 records; each run adds one newer record (the 500th) and persists it, then takes it away
// again untimed.
void addAndPersist(benchmark::State &state)
{
    Preferences::resetShared(folder().filePath(QStringLiteral("preferences.json")));
    MilkNotificationController controller;
    controller.clearAllNotifications();
    for (int i = 0; i < 499; ++i)
        controller.saveNotification(sample(i));
    int next = 1000;
    for (auto _ : state) {
        const MilkNotification n = sample(next++);
        controller.saveNotification(n);
        state.PauseTiming();
        controller.deleteNotification(n.id);
        state.ResumeTiming();
    }
}

void baseline(benchmark::State &state)
{
    Json array = Json::array();
    for (int i = 0; i < 500; ++i)
        array.push_back(sample(i).toJson());
    const QString path = folder().filePath(QStringLiteral("plain.json"));
    for (auto _ : state) {
        QSaveFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray::fromStdString(array.dump()));
        benchmark::DoNotOptimize(file.commit());
    }
}

void dropMessages(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

BENCHMARK(baseline)->Name("milk_notifications/baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK(addAndPersist)->Name("milk_notifications/add_500th_and_persist")->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(dropMessages);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
