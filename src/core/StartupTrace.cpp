#include "core/StartupTrace.h"

#include <QByteArray>
#include <QDebug>
#include <QFile>
#include <QPointer>
#include <QQuickWindow>
#include <QSet>
#include <QStringList>
#include <utility>
#include <atomic>
#include <mutex>
#include <pthread.h>
#include <ctime>
#include <unistd.h>

namespace startuptrace {

namespace {
struct State
{
    double previous = 0;
    QSet<QByteArray> logged;
    QList<std::pair<QByteArray, double>> waiting; // steps logged at the next frame, with the time asked
    QPointer<QQuickWindow> window;
    QMetaObject::Connection frames;
    QMetaObject::Connection syncs;
};

// When the render thread last took the scene (the GUI thread waits meanwhile), read at the next swap.
std::atomic<double> g_lastSync{0};

State &state()
{
    static State s;
    return s;
}

// The process's start in milliseconds on the boot clock, read once.
double processStartMs()
{
    static const double start = [] {
        QFile f(QStringLiteral("/proc/self/stat"));
        if (!f.open(QIODevice::ReadOnly))
            return -1.0;
        const QByteArray stat = f.readAll();
        // After the command name in parentheses: field 3 (state) onwards; starttime is field 22.
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 20)
            return -1.0;
        return fields[19].toDouble() * 1000.0 / double(sysconf(_SC_CLK_TCK));
    }();
    return start;
}

double bootClockMs()
{
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}

// The main thread's CPU clock, taken on the first step (which the main thread logs), readable from the
// render thread at a frame's swap.
clockid_t g_mainClock = CLOCK_THREAD_CPUTIME_ID;
std::once_flag g_mainClockTaken;

double mainThreadCpuMs()
{
    std::call_once(g_mainClockTaken, [] { pthread_getcpuclockid(pthread_self(), &g_mainClock); });
    timespec ts{};
    clock_gettime(g_mainClock, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}

void log(const QByteArray &step, double at, double cpu)
{
    State &s = state();
    qInfo().noquote() << QStringLiteral("⏱ Start-up: %1 at %2 ms (+%3), main thread %4 ms")
                             .arg(QString::fromUtf8(step))
                             .arg(qRound64(at))
                             .arg(qRound64(at - s.previous))
                             .arg(qRound64(cpu));
    s.previous = at;
}

void connectFrames();

// On the main thread: the steps asked before the scene of the frame swapped at `swapped` was taken
// (at `synced`) are logged at that time.
void frameShown(double synced, double swapped, double cpu)
{
    State &s = state();
    QList<std::pair<QByteArray, double>> later;
    for (const auto &[step, asked] : std::as_const(s.waiting)) {
        if (asked <= synced)
            log(step, swapped, cpu);
        else
            later << std::pair{step, asked};
    }
    s.waiting = later;
    if (s.waiting.isEmpty()) {
        QObject::disconnect(s.frames);
        QObject::disconnect(s.syncs);
        s.frames = {};
        s.syncs = {};
    }
}

void connectFrames()
{
    State &s = state();
    if (!s.window || s.frames)
        return;
    // Emitted on the render thread: the time is taken there, the steps are logged on the main thread.
    QQuickWindow *window = s.window;
    s.syncs = QObject::connect(window, &QQuickWindow::afterSynchronizing, window,
                               [] { g_lastSync = sinceProcessStart(); }, Qt::DirectConnection);
    s.frames = QObject::connect(window, &QQuickWindow::frameSwapped, window, [window] {
        const double synced = g_lastSync, swapped = sinceProcessStart(), cpu = mainThreadCpuMs();
        QMetaObject::invokeMethod(window, [synced, swapped, cpu] { frameShown(synced, swapped, cpu); },
                                  Qt::QueuedConnection);
    }, Qt::DirectConnection);
}
} // namespace

double sinceProcessStart()
{
    const double start = processStartMs();
    return start < 0 ? 0 : bootClockMs() - start;
}

void mark(const char *step)
{
    State &s = state();
    const QByteArray name(step);
    if (s.logged.contains(name))
        return;
    s.logged.insert(name);
    log(name, sinceProcessStart(), mainThreadCpuMs());
}

void markFrame(const char *step)
{
    mainThreadCpuMs(); // the main thread's clock is known before a frame needs it
    State &s = state();
    const QByteArray name(step);
    if (s.logged.contains(name))
        return;
    s.logged.insert(name);
    s.waiting << std::pair{name, sinceProcessStart()};
    connectFrames();
}

void setWindow(QQuickWindow *window)
{
    State &s = state();
    if (s.window == window)
        return;
    QObject::disconnect(s.frames);
    QObject::disconnect(s.syncs);
    s.frames = {};
    s.syncs = {};
    s.window = window;
    if (!s.waiting.isEmpty())
        connectFrames();
}

} // namespace startuptrace

namespace startuptrace {

Marks &Marks::instance()
{
    static Marks m;
    return m;
}

void Marks::mark(const QString &step) { startuptrace::mark(step.toUtf8().constData()); }
void Marks::markFrame(const QString &step) { startuptrace::markFrame(step.toUtf8().constData()); }

} // namespace startuptrace
