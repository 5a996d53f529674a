// The window's road: the real billing screen (CartScreen.qml with its checkout panel) in a window over a
// store file of 5,000, 20,000 or 50,000 products (two variants each), driven by key and mouse events as a
// cashier drives it; each figure runs from the input event to the frame that shows its result (the first
// frame whose sync found the result in place, up to its swap). Beside the wall time: the main thread's
// CPU time over the same span and its longest stall (the longest stretch the event loop worked without
// waiting). Roads: a keystroke (the first letter of a search, and a word's next letters), a scan (from
// its first digit at a scanner's 8 ms a key, for a new line and one already in the cart, with the search
// field or the grid focused, and a code of no product to its "No product found"), CREATE from the tap to the invoice drawn, a quantity step, a line deleted, a bill discount, opening the
// screen, and an hour of sales (300 of them) with the memory they leave; the cart's roads at 30, 300 and 1,000 lines over 50,000 products. Each is measured against a
// bare Qt Quick window in the same run: a search field over a grid of the same rows with a minimal
// delegate and a bare substring scan, a list of the cart's rows with a minimal delegate and a total
// summed over it.
//
// Figures are the median of the iterations (counter `median`, which bench/run takes for the ratio), with
// `cpu` (median main-thread ms), `stall` (median longest stall ms) and `worst` (slowest iteration ms).
// Runs offscreen with the software scene graph unless a platform is named (QT_QPA_PLATFORM=xcb: the
// application's own drawing path; bench/run does so under Xvfb when it is installed).

#include "CartBench.h"
#include "CounterBench.h"
#include "cart/OrderSubmission.h"
#include "cart/SalePayment.h"
#include "catalog/CatalogListing.h"
#include "Screens.h"
#include "TestEnv.h"
#include "app/Application.h"
#include "app/Composition.h"
#include "core/Toast.h"
#include "checkout/CheckoutPanel.h"
#include "orders/OrderController.h"
#include "orders/OrderModel.h"
#include "orders/OrderScreens.h"
#include "net/ApiRoutes.h"
#include "net/SessionExpiry.h"
#include "app/PageRoutes.h"
#include "auth/MetaDataController.h"
#include "core/Navigator.h"
#include "core/RootPage.h"
#include "shell/HomeController.h"
#include "shell/UpdateAnnouncement.h"
#include "store/StoreController.h"
#include "ui/CursorBlink.h"
#include "ui/HeapTrim.h"
#include "i18n/LocalString.h"
#include "WindowDriver.h"
#include "db/daos/PendingSyncOperationsDao.h"
#include <QQmlApplicationEngine>
#include "TestBackend.h"
#include "catalog/InventoryRepo.h"
#include "catalog/LocalCategoryRepository.h"
#include "catalog/LocalProductRepository.h"
#include "sync/ProductSyncService.h"

#include <QAbstractEventDispatcher>
#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QFile>
#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QMap>
#include <QPointer>
#include <QScopeGuard>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlIncubationController>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QColor>
#include <QTimer>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <dlfcn.h>
#include <cmath>
#include <benchmark/benchmark.h>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <cstdio>
#include <ctime>
#include <pthread.h>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The main thread's CPU clock (a frame's swap is seen on the render thread with the threaded render loop).
clockid_t mainThreadClock()
{
    static const clockid_t clock = [] {
        clockid_t c = CLOCK_THREAD_CPUTIME_ID;
        pthread_getcpuclockid(pthread_self(), &c);
        return c;
    }();
    return clock;
}

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(mainThreadClock(), &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double msBetween(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }
double msSince(Clock::time_point t) { return msBetween(t, Clock::now()); }

// One road's figures.
struct Sample
{
    double wall = 0, cpu = 0, stall = 0;
    bool ok = false;
    // What did not come, when a step after the frame failed (the frame's own wait says nothing).
    const char *why = nullptr;
};

// Runs the event loop, waiting when there is nothing to do (a timer wakes it every few ms to look),
// until `done` or `ms` pass. (processEvents with a time limit never waits: it would spin and be
// counted as the main thread's work.)
bool spin(const std::function<bool()> &done, int ms = 30000)
{
    const auto start = Clock::now();
    QTimer wake;
    wake.start(4);
    while (!done()) {
        if (msSince(start) > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// The event loop left alone for `ms` (timers and deferred work of the last road finish).
void settle(int ms)
{
    const auto start = Clock::now();
    spin([&] { return msSince(start) >= ms; }, ms + 1000);
}

// The iterations of a road: `n`, or KIRAVO_WINDOW_ITERATIONS (for a profile).
int iterationsOr(int n)
{
    const int forced = qEnvironmentVariableIntValue("KIRAVO_WINDOW_ITERATIONS");
    return forced > 0 ? forced : n;
}

// KIRAVO_WINDOW_STRETCHES=<ms>: each stretch the stall watcher saw over <ms> is printed (stderr) with what
// ran in it: the events the main thread dispatched for over 2 ms (receiver's class and name, event type,
// ms) and the window's frame steps (afterAnimating, sync, render, swap) inside it.
namespace stretches {
struct Mark
{
    Clock::time_point at;
    double ms; // an event's length; < 0 for a frame step
    QByteArray what;
};
std::mutex g_mutex;
std::vector<Mark> g_marks;
std::vector<std::pair<Clock::time_point, Clock::time_point>> g_seen;
double threshold()
{
    static const double t = qEnvironmentVariableIntValue("KIRAVO_WINDOW_STRETCHES");
    return t;
}
bool on() { return threshold() > 0; }
void mark(const char *what, double ms = -1, Clock::time_point at = Clock::now())
{
    if (!on())
        return;
    std::lock_guard lock(g_mutex);
    g_marks.push_back({at, ms, QByteArray(what)});
}
void markEvent(QByteArray what, double ms, Clock::time_point at)
{
    std::lock_guard lock(g_mutex);
    g_marks.push_back({at, ms, std::move(what)});
}
void seen(Clock::time_point from, Clock::time_point to)
{
    if (!on() || msBetween(from, to) < threshold())
        return;
    std::lock_guard lock(g_mutex);
    g_seen.emplace_back(from, to);
}
void watch(QQuickWindow *w)
{
    if (!on() || w->property("stretchWatched").toBool())
        return;
    w->setProperty("stretchWatched", true);
    QObject::connect(w, &QQuickWindow::afterAnimating, w, [] { mark("afterAnimating"); }, Qt::DirectConnection);
    QObject::connect(w, &QQuickWindow::beforeSynchronizing, w, [] { mark("sync"); }, Qt::DirectConnection);
    QObject::connect(w, &QQuickWindow::afterSynchronizing, w, [] { mark("synced"); }, Qt::DirectConnection);
    QObject::connect(w, &QQuickWindow::afterRendering, w, [] { mark("rendered"); }, Qt::DirectConnection);
    QObject::connect(w, &QQuickWindow::frameSwapped, w, [] { mark("swapped"); }, Qt::DirectConnection);
}
// Prints the stretches seen since the last call, with their marks; clears both.
void print(const char *road)
{
    if (!on())
        return;
    std::lock_guard lock(g_mutex);
    if (!g_seen.empty() || !g_marks.empty()) {
        // Times from the first mark or stretch of the road.
        Clock::time_point origin = g_marks.empty() ? g_seen.front().first : g_marks.front().at;
        if (!g_seen.empty())
            origin = std::min(origin, g_seen.front().first);
        fprintf(stderr, "-- %s\n", road);
        for (const auto &[from, to] : g_seen) {
            fprintf(stderr, "  stretch %.1f ms at %.1f\n", msBetween(from, to), msBetween(origin, from));
            for (const Mark &m : g_marks) {
                const Clock::time_point end = m.ms >= 0 ? m.at + std::chrono::microseconds(qint64(m.ms * 1000)) : m.at;
                if (end < from || m.at > to)
                    continue;
                if (m.ms >= 0)
                    fprintf(stderr, "    %7.1f  %6.1f ms  %s\n", msBetween(origin, m.at), m.ms, m.what.constData());
                else
                    fprintf(stderr, "    %7.1f  %s\n", msBetween(origin, m.at), m.what.constData());
            }
        }
    }
    g_seen.clear();
    g_marks.clear();
}
} // namespace stretches

// The application, timing each event the main thread dispatches at the outermost level (with stretches on).
class TimedApplication : public QGuiApplication
{
public:
    using QGuiApplication::QGuiApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        if (!stretches::on() || m_depth > 0 || QThread::currentThread() != thread())
            return QGuiApplication::notify(receiver, event);
        ++m_depth;
        const auto start = Clock::now();
        const double cpu0 = threadCpuMs();
        const int type = event->type();
        QByteArray what = QByteArray(receiver->metaObject()->className()) + " '" + receiver->objectName().toUtf8() + "' ";
        what += QByteArray::number(type);
        const bool r = QGuiApplication::notify(receiver, event);
        --m_depth;
        const double ms = msSince(start);
        if (ms > 2)
            stretches::markEvent(what + " cpu " + QByteArray::number(threadCpuMs() - cpu0, 'f', 1), ms, start);
        return r;
    }

private:
    int m_depth = 0;
};

// The longest stretch the main thread could not answer, while it is watched: a watcher thread posts a
// stamped ping to the main thread, waits for its answer, then posts the next one 2 ms later; a ping's
// lateness is how long the event loop was held (by one event, a sync of the scene or a nested
// incubation alike). The event dispatcher's awake/aboutToBlock pair is not used: with the glib dispatcher
// the whole of one iteration ran between them unseen.
class StallWatch
{
public:
    StallWatch() : m_receiver(new QObject)
    {
        m_thread = std::thread([this] {
            std::unique_lock lock(m_mutex);
            while (!m_quit) {
                m_answered = false;
                const auto sent = Clock::now();
                m_pending = sent;
                QMetaObject::invokeMethod(m_receiver.get(), [this, sent] {
                    const auto now = Clock::now();
                    std::lock_guard guard(m_mutex);
                    // A ping sent before the watch restarted is late from the restart on.
                    if (!m_stopped) {
                        m_longest = std::max(m_longest, msBetween(std::max(sent, m_from), now));
                        stretches::seen(std::max(sent, m_from), now);
                    }
                    m_answered = true;
                    m_changed.notify_all();
                }, Qt::QueuedConnection);
                m_changed.wait(lock, [this] { return m_answered || m_quit; });
                m_changed.wait_for(lock, std::chrono::milliseconds(2), [this] { return m_quit; });
            }
        });
    }
    ~StallWatch()
    {
        {
            std::lock_guard guard(m_mutex);
            m_quit = true;
            m_changed.notify_all();
        }
        m_thread.join();
        // A ping still queued goes with its receiver.
        m_receiver.reset();
    }
    void restart()
    {
        std::lock_guard guard(m_mutex);
        m_from = Clock::now();
        m_longest = 0;
        m_stopped = false;
    }
    // Stops at `end` (a ping still unanswered counts up to it); the longest stretch.
    double stop(Clock::time_point end)
    {
        std::lock_guard guard(m_mutex);
        if (!m_stopped && !m_answered)
            m_longest = std::max(m_longest, std::max(0.0, msBetween(std::max(m_pending, m_from), end)));
        m_stopped = true;
        return m_longest;
    }

private:
    std::unique_ptr<QObject> m_receiver;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    Clock::time_point m_from = Clock::now(), m_pending = Clock::now();
    double m_longest = 0;
    bool m_stopped = false, m_answered = true, m_quit = false;
};

// From `input` (the events sent) to the swap of the first frame whose sync found `shown` true.
Sample measure(QQuickWindow *window, const std::function<void()> &input, const std::function<bool()> &shown)
{
    Sample s;
    bool frameShows = false, swapped = false;
    Clock::time_point end;
    double cpuEnd = 0;
    StallWatch stalls;
    // The render thread may be inside a slot while the connections are cut: the slots read this call's
    // locals only under the guard, and not at all once it is closed.
    struct Guard
    {
        std::mutex mutex;
        bool open = true;
    };
    const auto guard = std::make_shared<Guard>();
    const auto sync = QObject::connect(window, &QQuickWindow::beforeSynchronizing, window, [&, guard] {
        std::lock_guard lock(guard->mutex);
        if (guard->open)
            frameShows = frameShows || shown();
    }, Qt::DirectConnection);
    const auto swap = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&, guard] {
        std::lock_guard lock(guard->mutex);
        if (guard->open && frameShows && !swapped) {
            swapped = true;
            end = Clock::now();
            cpuEnd = threadCpuMs();
            stalls.stop(end);
        }
    }, Qt::DirectConnection);
    const auto start = Clock::now();
    const double cpuStart = threadCpuMs();
    stalls.restart();
    input();
    s.ok = spin([&] {
        std::lock_guard lock(guard->mutex);
        return swapped;
    });
    QObject::disconnect(sync);
    QObject::disconnect(swap);
    std::lock_guard lock(guard->mutex);
    guard->open = false;
    if (s.ok) {
        s.wall = msBetween(start, end);
        s.cpu = cpuEnd - cpuStart;
        s.stall = stalls.stop(end);
    }
    return s;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Runs `one` for each iteration (it gives that iteration's sample) and reports the medians.
void report(benchmark::State &state, const std::function<Sample()> &one)
{
    std::vector<double> wall, cpu, stall;
    for (auto _ : state) {
        const Sample s = one();
        if (!s.ok) {
            state.SkipWithError(s.why ? s.why : "the frame with the result never came");
            return;
        }
        wall.push_back(s.wall);
        cpu.push_back(s.cpu);
        stall.push_back(s.stall);
        state.SetIterationTime(s.wall / 1e3);
    }
    state.counters["median"] = median(wall);
    state.counters["cpu"] = median(cpu);
    state.counters["stall"] = median(stall);
    state.counters["worst"] = wall.empty() ? 0 : *std::max_element(wall.begin(), wall.end());
}

QQuickItem *find(QQuickWindow *w, const QString &name) { return kiravo::test::findItem(w->contentItem(), name); }

void clickItem(QQuickWindow *w, QQuickItem *item)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, item->mapToScene({item->width() / 2, item->height() / 2}).toPoint());
}

// The window made the active one: a QML Shortcut (Ctrl+D, Esc on a dialog) answers only in the focus
// window, which Xvfb without a window manager does not give a window shown after another.
bool activate(QQuickWindow *w)
{
    if (!w->isActive())
        w->requestActivate();
    return spin([&] { return w->isActive(); }, 3000);
}

// Keys through the X server (its XTest extension, as a keyboard's reach the application): libX11 and
// libXtst opened at run time, so the bench needs no X headers; ok() is false off X or without them.
class ServerKeys
{
public:
    static ServerKeys &get()
    {
        static ServerKeys keys;
        return keys;
    }
    bool ok() const { return m_display && m_fake; }
    // A letter's press and release, sent to the server (the window under the pointer takes them).
    void click(char c) { press(static_cast<unsigned long>(static_cast<unsigned char>(c))); }
    // A key's press and release by its keysym (a digit's is its character; Return's 0xff0d), sent to the server.
    void press(unsigned long keysym)
    {
        const unsigned char code = m_keycode(m_display, keysym);
        m_fake(m_display, code, 1, 0);
        m_fake(m_display, code, 0, 0);
        m_flush(m_display);
    }

private:
    ServerKeys()
    {
        void *x11 = dlopen("libX11.so.6", RTLD_NOW);
        void *xtst = dlopen("libXtst.so.6", RTLD_NOW);
        if (!x11 || !xtst || qgetenv("DISPLAY").isEmpty())
            return;
        auto open = reinterpret_cast<void *(*)(const char *)>(dlsym(x11, "XOpenDisplay"));
        m_keycode = reinterpret_cast<unsigned char (*)(void *, unsigned long)>(dlsym(x11, "XKeysymToKeycode"));
        m_flush = reinterpret_cast<int (*)(void *)>(dlsym(x11, "XFlush"));
        m_fake = reinterpret_cast<int (*)(void *, unsigned, int, unsigned long)>(dlsym(xtst, "XTestFakeKeyEvent"));
        if (open && m_keycode && m_flush && m_fake)
            m_display = open(nullptr);
    }
    void *m_display = nullptr;
    unsigned char (*m_keycode)(void *, unsigned long) = nullptr;
    int (*m_flush)(void *) = nullptr;
    int (*m_fake)(void *, unsigned, int, unsigned long) = nullptr;
};

// A scanner's run: the code's keys back to back, then Enter.
void scanKeys(QQuickWindow *w, const QByteArray &code)
{
    for (char c : code)
        QTest::keyClick(w, c);
    QTest::keyClick(w, Qt::Key_Return);
}
// The input clock of the window system's keys (started with the application, as Qt's own is).
qint64 inputTime()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed() + 1;
}
// A scanner's run as the window system hands it over: from a thread of its own, a key every 8 ms by the
// wall clock, each stamped with the time it was sent (an equal digit right after another marked
// auto-repeat), then Enter; the keys are taken as the main thread's loop comes to them, however busy it
// is meanwhile. Returns once every key has been taken.
// `server`: the keys go through the X server (XTest) at the same pace, stamped by it as a scanner's are, and
// reach the window as a keyboard's do (the window must be the active one).
void scanPaced(QQuickWindow *w, const QByteArray &code, bool server = false)
{
    std::atomic<bool> sent{false};
    std::thread sender([w, code, server, &sent] {
        auto at = Clock::now();
        const auto post = [&](int key, const QString &text, bool repeat) {
            std::this_thread::sleep_until(at);
            at += std::chrono::milliseconds(8);
            if (server) {
                constexpr unsigned long kReturnKeysym = 0xff0d;
                ServerKeys::get().press(key == Qt::Key_Return ? kReturnKeysym : static_cast<unsigned long>(text.at(0).toLatin1()));
                return;
            }
            const ulong stamp = ulong(inputTime());
            auto *press = new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text, repeat);
            press->setTimestamp(stamp);
            QCoreApplication::postEvent(w, press);
            auto *release = new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text, repeat);
            release->setTimestamp(stamp);
            QCoreApplication::postEvent(w, release);
        };
        for (qsizetype i = 0; i < code.size(); ++i)
            post(Qt::Key_0 + (code.at(i) - '0'), QString(QChar::fromLatin1(code.at(i))), i > 0 && code.at(i - 1) == code.at(i));
        post(Qt::Key_Return, QStringLiteral("\r"), false);
        sent = true;
    });
    spin([&] { return sent.load(); });
    sender.join();
    QCoreApplication::sendPostedEvents(w);
}

// ---- the bare window ------------------------------------------------------------------------------------

// Rows of a name, a quantity and a total.
class BareRows : public QAbstractListModel
{
public:
    struct Row
    {
        QString name;
        int quantity = 1;
        double price = 10;
    };
    std::vector<Row> rows;

    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : int(rows.size()); }
    QVariant data(const QModelIndex &i, int role) const override
    {
        const Row &r = rows[size_t(i.row())];
        switch (role) {
        case Qt::UserRole: return r.name;
        case Qt::UserRole + 1: return r.quantity;
        default: return QString::number(r.quantity * r.price, 'f', 2);
        }
    }
    QHash<int, QByteArray> roleNames() const override
    {
        return {{Qt::UserRole, "name"}, {Qt::UserRole + 1, "quantity"}, {Qt::UserRole + 2, "total"}};
    }
    void replace(std::vector<Row> next)
    {
        beginResetModel();
        rows = std::move(next);
        endResetModel();
    }
    void append(Row r)
    {
        beginInsertRows({}, int(rows.size()), int(rows.size()));
        rows.push_back(std::move(r));
        endInsertRows();
    }
    void remove(int i)
    {
        beginRemoveRows({}, i, i);
        rows.erase(rows.begin() + i);
        endRemoveRows();
    }
    void bump(int i)
    {
        ++rows[size_t(i)].quantity;
        Q_EMIT dataChanged(index(i), index(i));
    }
    double sum() const
    {
        double t = 0;
        for (const Row &r : rows)
            t += r.quantity * r.price;
        return t;
    }
};

QString productName(int i)
{
    return QStringLiteral("%1 %2 premium pack %3")
        .arg(QLatin1String(bench::kWords[i % 20]), QLatin1String(bench::kWords[(i / 20) % 20]))
        .arg(i % 97);
}

// The bare screen: a search field over a grid of cards, and a list of the cart's rows with its total.
class Bare
{
public:
    BareRows grid, lines;
    std::vector<QString> names;
    std::unique_ptr<QQuickView> view;
    QObject *root = nullptr;

    explicit Bare(int products)
    {
        names.reserve(size_t(products));
        for (int i = 1; i <= products; ++i)
            names.push_back(productName(i));
        filter(QString());
    }
    // A bare substring scan over every name, the first page of hits in the grid.
    void filter(const QString &text)
    {
        std::vector<BareRows::Row> hits;
        for (const QString &n : names)
            if (text.isEmpty() || n.contains(text, Qt::CaseInsensitive)) {
                hits.push_back({n, 1, 10});
                if (hits.size() == 50)
                    break;
            }
        grid.replace(std::move(hits));
    }
    void show()
    {
        view = std::make_unique<QQuickView>();
        view->rootContext()->setContextProperty(QStringLiteral("bareGridRows"), &grid);
        view->rootContext()->setContextProperty(QStringLiteral("bareLineRows"), &lines);
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->resize(1366, 768);
        QQmlComponent c(view->engine());
        c.setData(R"(import QtQuick
import QtQuick.Controls
Rectangle {
    property string totalText: ""
    TextField { objectName: "bareField"; width: 600; height: 44; focus: true }
    GridView {
        objectName: "bareGrid"
        y: 50; width: 900; height: 700; cellWidth: 180; cellHeight: 90; clip: true
        model: bareGridRows
        delegate: Rectangle { width: 176; height: 86; border.color: "grey"; radius: 8
            Text { anchors.fill: parent; anchors.margins: 4; text: model.name; wrapMode: Text.Wrap } }
    }
    Text { objectName: "bareTotal"; x: 920; y: 10; text: parent.totalText; font.bold: true }
    ListView {
        x: 920; y: 40; width: 440; height: 720; clip: true
        model: bareLineRows
        delegate: Row { spacing: 8; height: 40
            Text { width: 240; text: model.name; elide: Text.ElideRight }
            Text { width: 60; text: model.quantity }
            Text { width: 80; text: model.total } }
    }
})",
                  QUrl(QStringLiteral("bare.qml")));
        auto *made = qobject_cast<QQuickItem *>(c.create(view->rootContext()));
        view->setContent(QUrl(), &c, made);
        root = made;
        view->show();
        QTest::qWaitForWindowExposed(view.get());
    }
    void setTotal() { root->setProperty("totalText", QString::number(lines.sum(), 'f', 2)); }
    void fillLines(int count)
    {
        std::vector<BareRows::Row> rows;
        for (int i = 0; i < count; ++i)
            rows.push_back({names[size_t(i) % names.size()], 1 + i % 3, 10.0 + i % 17});
        lines.replace(std::move(rows));
        setTotal();
    }
};

// ---- the real screen ------------------------------------------------------------------------------------

// The store of `count` products, the application's controllers, and the billing screen shown.
// What the store file holds: `count` products of the bench's own (two variants each, no categories), or the
// stand-in's demo shop (`seed`: its products with and without variants, favourites, stock badges, tracked
// products, its categories), pulled by the application's own pull as a signed-in user's first sync does.
enum class Catalogue { bench, seed };

// The stand-in's demo shop written into the open store file of `store` by the application's own roads: the
// catalogue pull (products, variants, the pull's record that the catalogue is whole) and the categories as
// the screen's first load saves them. The client is pointed back at `host` after. Empty, or what failed.
QString pullSeedStore(const QString &store, const QString &host)
{
    kiravo::test::TestBackend backend;
    if (!backend.start())
        return QStringLiteral("the stand-in did not start");
    backend.pointClientHere();
    const auto back = qScopeGuard([&] { ApiRoutes::setHostOverride(host, host); });
    const QString token = kiravo::test::TestBackend::signInToken();
    if (token.isEmpty())
        return QStringLiteral("the sign-in at the stand-in failed");
    SessionManager().saveToken(token);
    AppDatabase &db = DatabaseService::database();
    LocalProductRepository products(db);
    ProductSyncService pull(std::make_shared<InventoryRepo>(), products, db, [store] { return store; });
    SyncResult pulled;
    bench::await([&]() -> QCoro::Task<> { pulled = co_await pull.syncProductsManually(true); }());
    if (!pulled.success)
        return QStringLiteral("the pull failed: ") + pulled.message.value_or(QString());
    ProductCategoryResponse categories;
    bench::await([&]() -> QCoro::Task<> { categories = co_await InventoryRepo().getProductCategory(1, 300); }());
    const QList<ProductCategory> list = categories.data ? categories.data->data.value_or(QList<ProductCategory>{}) : QList<ProductCategory>{};
    if (!categories.ok() || list.isEmpty())
        return QStringLiteral("the categories were not read");
    LocalCategoryRepository(db).saveCategoriesBatch(list);
    return {};
}

// The product id of the grid's first card, -1 for an empty grid or no screen.
qint64 firstCardOf(CartScreenModel *m)
{
    return m && m->grid()->rowCount() > 0 ? m->grid()->data(m->grid()->index(0), ProductGridModel::ProductIdRole).toLongLong() : -1;
}
bool hasFocus(const QQuickItem *field) { return field && field->hasActiveFocus(); }

class Store
{
public:
    // `whole`: the screen opened as the user has it, in the application's window under the desktop shell
    // (its side menu and the sale page's bar) by Create Sale, instead of alone in a window of its own.
    explicit Store(int count, bool whole = false, Catalogue catalogue = Catalogue::bench)
        : products(count), whole(whole), catalogue(catalogue)
    {
        QStandardPaths::setTestModeEnabled(true);
        Preferences::resetShared(dir.filePath(QStringLiteral("prefs.json")));
        TavoConfig::instance().setUserType(QStringLiteral("OWNER"));
        const QString store = catalogue == Catalogue::seed ? QString::fromLatin1(kiravo::test::demo::kStoreId)
                                                           : QStringLiteral("window-%1").arg(count);
        const QString folder = dir.path();
        DatabaseService::setDatabaseFactory([folder](const QString &id) {
            AppDatabase::Options o;
            o.directory = folder;
            return std::make_shared<AppDatabase>(id, o);
        });
        Registry &r = Registry::instance();
        r.reset();
        session->setSelectedStoreId(store);
        r.putShared(session, true);
        auto inv = std::make_unique<InventoryController>();
        inv->isOffline = []() -> QCoro::Task<bool> { co_return true; };
        inventory = r.put(std::move(inv), true);
        modules::cart::registerControllers();
        modules::billing::registerControllers();
        cart = r.find<CartController>();
        if (whole) {
            // The shell's controllers without their loads; its outside requests go to a closed port.
            ApiRoutes::setHostOverride(QStringLiteral("http://127.0.0.1:9"), QStringLiteral("http://127.0.0.1:9"));
            MetaDataController::setGeocodingHost({});
            MetaDataController::setIpLocationHost({});
            // Signed in, as the user is: both tokens, as the sign-in saves them. (With the access token alone
            // the live channel's refused connect at the shell's start, its refresh failing against the closed
            // port, found no refresh token and ended the session: a "Session Expired" dialog over every road.)
            SessionManager().saveToken(QStringLiteral("bench-token"));
            SessionManager().saveRefreshToken(QStringLiteral("bench-refresh"));
            r.put(std::make_unique<StoreController>(), true);
            auto updates = std::make_unique<UpdateAnnouncement>();
            updates->setLoadOnInit(false);
            r.put(std::move(updates), true);
            auto home = std::make_unique<HomeController>();
            home->setLoadOnInit(false);
            r.put(std::move(home), true)->rebuildMenu();
            // The application's cursor blink, as its start installs it.
            CursorBlink::install();
        }
        bench::await(DatabaseService::initialize());
        if (catalogue == Catalogue::seed) {
            error = pullSeedStore(store, QStringLiteral("http://127.0.0.1:9"));
            // (the pull saved the stand-in's token: the window's requests go to the closed port, signed in)
            SessionManager().saveToken(QStringLiteral("bench-token"));
        } else {
            bench::fillCatalogue(DatabaseService::database().connection().handle(), store.toUtf8(), count);
        }
    }
    ~Store()
    {
        close();
        if (whole) {
            ApiRoutes::clearHostOverride();
            Navigator::instance().reset();
        }
        bench::await(DatabaseService::close());
        Registry::instance().reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static QUrl screenUrl() { return QUrl(QStringLiteral("qrc:/Kiravo/billingscreen/qml/CartScreen.qml")); }
    // The screen's types loaded again, on the engine's loader thread, as the application loads them soon
    // after its start (Main.qml), before the screen's first opening; held while the component lives.
    static std::unique_ptr<QQmlComponent> preload()
    {
        QQmlEngine *engine = kiravo::test::screenEngine();
        engine->clearComponentCache();
        auto c = std::make_unique<QQmlComponent>(engine);
        c->loadUrl(screenUrl(), QQmlComponent::Asynchronous);
        spin([&] { return !c->isLoading(); });
        return c;
    }
    // Shows the billing screen in a new view (the index is built again when it was cleared); true once
    // its cards are drawn with the search field focused. Its types are loaded again, unless `preloaded`
    // (by preload()).
    bool open(bool preloaded = false, bool waitForIndex = true)
    {
        close();
        if (whole) {
            // The application's own window (Main.qml: its page stack and shared layers), the desktop shell
            // pushed in it by its route, then Create Sale.
            QQmlEngine *engine = kiravo::test::screenEngine();
            engine->clearComponentCache();
            QQmlComponent c(engine, QUrl(QStringLiteral("qrc:/Kiravo/app/qml/Main.qml")));
            app.reset(qobject_cast<QQuickWindow *>(c.create()));
            if (!app) {
                qWarning() << c.errors();
                return false;
            }
            engine->setIncubationController(app->incubationController());
            app->resize(1366, 768);
            Theme::instance().setWindowSize({1366, 768});
            Navigator::instance().reset();
            Navigator::instance().setRoutes(PageRoutes::getPageRoutes());
            Navigator::instance().offAllNamed(rootpage::kRootWeb);
            app->show();
            if (!QTest::qWaitForWindowExposed(app.get())) {
                app.reset();
                return false;
            }
            QQuickItem *shell = nullptr;
            spin([&] { return (shell = find(app.get(), QStringLiteral("webRootPage"))) != nullptr; });
            settle(300); // the shell's first frame and its start page
            if (!shell)
                return false;
            QMetaObject::invokeMethod(shell, "createSale");
            stretches::watch(app.get());
            return spin([&] { return CartScreenModel::index().size() == products && gridCount() > 0 && searchFocused(); });
        } else if (preloaded) {
            view = std::make_unique<QQuickView>(kiravo::test::screenEngine(), nullptr);
            view->setResizeMode(QQuickView::SizeRootObjectToView);
            view->resize(1366, 768);
            Theme::instance().setWindowSize({1366, 768});
            view->setSource(screenUrl());
            view->show();
            if (view->status() == QQuickView::Error || !QTest::qWaitForWindowExposed(view.get()))
                view.reset();
        } else {
            view = kiravo::test::showScreen(screenUrl(), {1366, 768});
        }
        if (!view)
            return false;
        stretches::watch(view.get());
        return spin([&] {
            return (!waitForIndex || CartScreenModel::index().size() == products) && gridCount() > 0 && searchFocused();
        });
    }
    void close()
    {
        if (!view && !app)
            return;
        view.reset();
        app.reset();
        m_model = nullptr;
        m_panel = nullptr;
        m_total = nullptr;
        settle(50);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QQuickWindow *window() const { return app ? app.get() : view.get(); }
    // What is open over the page: the "Session Expired" dialog and every popup shown in the window's popup
    // layer (the toasts' layer, which has no height, aside), each named; empty when the page is uncovered.
    QStringList openOver() const
    {
        QStringList open;
        if (SessionExpiry::instance().dialogOpen())
            open << QStringLiteral("the session-expired dialog");
        for (QQuickItem *child : window() ? window()->contentItem()->childItems() : QList<QQuickItem *>()) {
            if (!child->inherits("QQuickOverlay"))
                continue;
            for (QQuickItem *layer : child->childItems()) {
                if (!layer->isVisible() || layer->width() <= 0 || layer->height() <= 0)
                    continue;
                const QObject *owner = layer->parent() ? layer->parent() : layer;
                const QString name = !owner->objectName().isEmpty() ? owner->objectName() : layer->objectName();
                open << QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(owner->metaObject()->className()), name);
            }
        }
        return open;
    }
    QQuickItem *item(const QString &name) const { return window() ? find(window(), name) : nullptr; }
    // The screen's root (the view's, or the one pushed in the application's window).
    QObject *screenRoot() const { return app ? item(QStringLiteral("cartScreen")) : view ? view->rootObject() : nullptr; }
    // Also in the popups' overlay (a child of the content item).
    QQuickItem *popupItem(const QString &name) const
    {
        QQuickItem *overlay = window() ? window()->contentItem()->findChild<QQuickItem *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
        for (QQuickItem *child : window() ? window()->contentItem()->childItems() : QList<QQuickItem *>())
            if (child->inherits("QQuickOverlay"))
                overlay = child;
        return overlay ? kiravo::test::findItem(overlay, name) : nullptr;
    }
    int gridCount() const
    {
        QQuickItem *g = item(QStringLiteral("productGrid"));
        return g ? g->property("count").toInt() : 0;
    }
    qint64 firstCard() const { return firstCardOf(model()); }
    bool searchFocused() const { return hasFocus(item(QStringLiteral("cartSearchField"))); }
    // The model, the panel and the total's item are looked up once per view (a search of the item tree
    // in a frame's sync would be counted as the screen's work).
    CartScreenModel *model() const
    {
        if (!m_model && screenRoot())
            m_model = screenRoot()->findChild<CartScreenModel *>();
        return m_model;
    }
    CheckoutPanel *panel() const
    {
        if (!m_panel && screenRoot())
            m_panel = screenRoot()->findChild<CheckoutPanel *>();
        return m_panel;
    }
    QString totalText() const
    {
        // Looked up again when the section holding it was rebuilt (the old item leaves the window).
        if (!m_total || !m_total->window() || !m_total->isVisible())
            m_total = item(QStringLiteral("grandTotalChip"));
        return m_total ? m_total->property("text").toString() : QString();
    }
    // The search field emptied, the full listing back.
    bool clearSearch()
    {
        if (auto *m = model(); m && !m->searchText().isEmpty())
            m->clearSearch();
        const bool ok = spin([&] { return model()->searchText().isEmpty() && gridCount() > 0; });
        settle(30);
        return ok;
    }
    // The cart holds `lines` lines (synthetic products beside the catalogue's), totals computed.
    bool fillCart(int lines)
    {
        bench::await(cart->sale()->clearCart());
        cart->payment()->setShowItems(true); // the checkout panel lists the lines
        bench::fill(*cart, lines);
        // The checkout panel is made over the frames after the screen's (again after the sale is done with).
        const bool ok = spin([&] {
            CheckoutPanel *p = panel();
            return cart->sale()->lineCount() == lines && p && p->lineModel()->rowCount() == lines;
        });
        settle(300);
        return ok;
    }
    qint64 quantityOfVariant(qint64 variantId) const
    {
        qint64 q = 0;
        for (const Cart &l : cart->sale()->cartItems())
            if (l.variant && l.variant->id == variantId)
                q += l.quantity;
        return q;
    }

    const int products;
    const bool whole;
    const Catalogue catalogue;
    QString error; // why the store file was not filled
    CartController *cart = nullptr;
    InventoryController *inventory = nullptr;

private:
    QTemporaryDir dir;
    std::shared_ptr<SessionManager> session{new SessionManager};
    std::unique_ptr<QQuickView> view;
    std::unique_ptr<QQuickWindow> app; // the application's window (`whole`)
    mutable QPointer<CartScreenModel> m_model;
    mutable QPointer<CheckoutPanel> m_panel;
    mutable QPointer<QQuickItem> m_total;
};

std::unique_ptr<Store> &currentStore()
{
    static std::unique_ptr<Store> s;
    return s;
}
Store &store(int count, bool whole = false, Catalogue catalogue = Catalogue::bench)
{
    auto &s = currentStore();
    if (!s || s->products != count || s->whole != whole || s->catalogue != catalogue) {
        s.reset();
        CartScreenModel::index().clear();
        s = std::make_unique<Store>(count, whole, catalogue);
    }
    return *s;
}
std::unique_ptr<Bare> &currentBare()
{
    static std::unique_ptr<Bare> b;
    return b;
}

std::unique_ptr<Bare> &lineBare()
{
    static std::unique_ptr<Bare> b;
    return b;
}

QQuickView &hostWindow();
std::unique_ptr<QQuickView> &hostHolder();
// The host window of the pages, once made.
QQuickWindow *hostShown();

// One window shown at a time: the other's frames (a blinking cursor) would be counted too.
void showOnly(QQuickWindow *shown)
{
    QQuickWindow *windows[] = {hostShown(), currentStore() ? currentStore()->window() : nullptr,
                               currentBare() ? currentBare()->view.get() : nullptr,
                               lineBare() ? lineBare()->view.get() : nullptr};
    for (QQuickWindow *w : windows)
        if (w && w != shown)
            w->hide();
    // The shared engine incubates on the shown window, as the application's engine on its one window. A
    // view takes the engine's incubation only when it has none, and its destruction leaves the engine with
    // none: every asynchronous Loader and incubated card of a later view was then made at once.
    if (auto *view = qobject_cast<QQuickView *>(shown); view && view->engine() && view->engine()->incubationController() != view->incubationController())
        view->engine()->setIncubationController(view->incubationController());
    if (shown && !shown->isVisible()) {
        shown->show();
        QTest::qWaitForWindowExposed(shown);
        settle(100);
    }
}

Store *openStore(benchmark::State &state, int count, bool whole = false, Catalogue catalogue = Catalogue::bench)
{
    Store &s = store(count, whole, catalogue);
    if (!s.error.isEmpty()) {
        state.SkipWithError(qPrintable(s.error));
        return nullptr;
    }
    showOnly(nullptr);
    if (!s.window() && !s.open()) {
        state.SkipWithError("the billing screen did not open");
        return nullptr;
    }
    showOnly(s.window());
    return &s;
}

Bare &bare(int products)
{
    auto &b = currentBare();
    if (!b || int(b->names.size()) != products) {
        b.reset();
        showOnly(nullptr);
        b = std::make_unique<Bare>(products);
        b->show();
        QTest::qWaitForWindowExposed(b->view.get());
    }
    showOnly(b->view.get());
    return *b;
}

// The words typed: each one's first letter starts a search, the next letters narrow it.
const char *const kQueries[] = {"basmati", "sugar", "coffee", "paneer", "shampoo"};

// ---- keystroke ------------------------------------------------------------------------------------------

void keyBaseline(benchmark::State &state, bool cold)
{
    Bare &b = bare(int(state.range(0)));
    QQuickItem *field = find(b.view.get(), QStringLiteral("bareField"));
    field->forceActiveFocus();
    int q = 0, at = 0;
    report(state, [&] {
        const QByteArray word(kQueries[q % 5]);
        if (cold || at == 0) {
            field->setProperty("text", QString());
            b.filter(QString());
            at = 0;
            if (!cold) {
                QTest::keyClick(b.view.get(), word[0]);
                b.filter(field->property("text").toString());
                at = 1;
            }
            settle(30);
        }
        const QString typed = QString::fromLatin1(word.left(at + 1));
        QString first;
        for (const QString &n : b.names)
            if (n.contains(typed, Qt::CaseInsensitive)) {
                first = n;
                break;
            }
        Sample s = measure(
            b.view.get(), [&] {
                QTest::keyClick(b.view.get(), word[at]);
                b.filter(field->property("text").toString());
            },
            [&] { return b.grid.rowCount() > 0 && b.grid.rows[0].name == first; });
        settle(30);
        if (++at == word.size() || cold) {
            at = 0;
            ++q;
        }
        return s;
    });
}

// The letters typed into the billing screen's search of `s` (a Store, or the signed-in application): cold,
// the first letter of a search over the full listing; else a word's next letters. `server`: the keys through
// the X server; `anew`: each first letter the first of a window made anew (the application's, its types
// loaded again, Create Sale pressed), the iteration's figure from its first letter. Counter `firstletter`:
// the row's first letter (the process's very first where the row runs alone).
template <class Screen> void typeLetters(benchmark::State &state, Screen &s, bool cold, bool server, bool anew)
{
    if (server && !ServerKeys::get().ok()) {
        state.SkipWithError("no X server with XTest to send the keys through");
        return;
    }
    if (server && !activate(s.window())) {
        state.SkipWithError("the window did not become the active one");
        return;
    }
    s.item(QStringLiteral("cartSearchField"))->forceActiveFocus();
    int q = 0, at = 0;
    double first = -1;
    report(state, [&] {
        const QByteArray word(kQueries[q % 5]);
        if (anew && first >= 0) {
            if (!s.open()) {
                Sample failed;
                failed.why = "the billing screen did not open again";
                return failed;
            }
            showOnly(s.window());
            settle(300);
            s.item(QStringLiteral("cartSearchField"))->forceActiveFocus();
        }
        if (cold || at == 0) {
            if (!anew)
                s.clearSearch();
            at = 0;
            if (!cold) { // the first letter, not counted
                QTest::keyClick(s.window(), word[0]);
                spin([&] { return s.model()->searchText().size() == 1; });
                settle(50);
                at = 1;
            }
        }
        const QString typed = QString::fromLatin1(word.left(at + 1));
        const QList<qint64> hits = CartScreenModel::index().search(typed, InventoryController::kPageSize, {});
        const qint64 firstHit = hits.isEmpty() ? -1 : hits.first();
        Sample r = measure(
            s.window(), [&] {
                if (server)
                    ServerKeys::get().click(word[at]);
                else
                    QTest::keyClick(s.window(), word[at]);
            },
            [&] { return s.model()->searchText() == typed && s.firstCard() == firstHit; });
        if (first < 0)
            first = r.wall;
        settle(30);
        if (++at == word.size() || cold) {
            at = 0;
            ++q;
        }
        return r;
    });
    state.counters["firstletter"] = first;
    // KIRAVO_WINDOW_SHOT=<file.png>: the window as the last key left it (to see what the row drew).
    if (!qEnvironmentVariableIsEmpty("KIRAVO_WINDOW_SHOT"))
        s.window()->grabWindow().save(qEnvironmentVariable("KIRAVO_WINDOW_SHOT"));
    s.clearSearch();
}

// `whole`: in the whole window (the application's, the desktop shell around the screen, as Create Sale
// opens it); `catalogue`: the store file's products.
void keystroke(benchmark::State &state, bool cold, bool whole = false, bool server = false,
               Catalogue catalogue = Catalogue::bench, bool anew = false)
{
    if (Store *s = openStore(state, int(state.range(0)), whole, catalogue))
        typeLetters(state, *s, cold, server, anew);
}

// The application as main() starts it, against the stand-in's demo shop, as a new user meets it: the owner
// signed in by the phone number and the one-time password typed, the first catalogue pull after the
// sign-in run to its end, then Create Sale pressed on the home screen. Its requests go to the stand-in.
class SignedInApp
{
public:
    SignedInApp()
    {
        Preferences::resetShared(dir.filePath(QStringLiteral("prefs.json")));
        const QString folder = dir.path();
        DatabaseService::setDatabaseFactory([folder](const QString &id) {
            AppDatabase::Options o;
            o.directory = folder;
            return std::make_shared<AppDatabase>(id, o);
        });
        Registry::instance().reset();
        Navigator::instance().reset();
        CartScreenModel::index().clear();
        if (!backend.start()) {
            error = QStringLiteral("the stand-in did not start");
            return;
        }
        backend.pointClientHere();
        engine = kiravo::startApplication();
        win = engine ? kiravo::mainWindow(*engine) : nullptr;
        if (!win || !QTest::qWaitForWindowExposed(win)) {
            error = QStringLiteral("the application's window did not show");
            return;
        }
        drive.setWindow(win);
        win->showNormal();
        win->resize(1366, 768);
        spin([&] { return win->size() == QSize(1366, 768); }, 5000);
        if (!drive.typeInto(QStringLiteral("phoneField"), QString::fromLatin1(kiravo::test::demo::kOwnerMobile)) ||
            !drive.typeInto(QStringLiteral("otpField"), kiravo::test::TestBackend::devOtp()) ||
            !drive.waitFor(QStringLiteral("createSaleButton"), 30000)) {
            error = QStringLiteral("the sign-in did not reach the home screen");
            return;
        }
        if (!spin([] {
                return DatabaseService::isDatabaseInitialized() &&
                       SyncMetadataDao(DatabaseService::database()).hasCompletedFullPull();
            }, 120000)) {
            error = QStringLiteral("the first catalogue pull did not end");
            return;
        }
        settle(1000);
        if (!drive.click(QStringLiteral("createSaleButton")) ||
            !spin([&] { return model() && firstCard() >= 0 && searchFocused() && CartScreenModel::index().size() > 0; })) {
            error = QStringLiteral("the billing screen did not open");
            return;
        }
        settle(1000);
    }
    ~SignedInApp()
    {
        // KIRAVO_WINDOW_SHOT=<file.png>: the window as a failed start left it.
        if (!error.isEmpty() && win && !qEnvironmentVariableIsEmpty("KIRAVO_WINDOW_SHOT"))
            win->grabWindow().save(qEnvironmentVariable("KIRAVO_WINDOW_SHOT"));
        engine.reset();
        Registry::instance().reset();
        Navigator::instance().reset();
        bench::await(DatabaseService::close());
        ApiRoutes::clearHostOverride();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QString error;
    QQuickWindow *window() const { return win; }
    QQuickItem *item(const QString &name) const { return win ? find(win, name) : nullptr; }
    CartScreenModel *model() const
    {
        QQuickItem *screen = m_model ? nullptr : item(QStringLiteral("cartScreen"));
        if (screen)
            m_model = screen->findChild<CartScreenModel *>();
        return m_model;
    }
    qint64 firstCard() const { return firstCardOf(model()); }
    bool searchFocused() const { return hasFocus(item(QStringLiteral("cartSearchField"))); }
    bool clearSearch()
    {
        if (auto *m = model(); m && !m->searchText().isEmpty())
            m->clearSearch();
        const bool ok = spin([&] { return model()->searchText().isEmpty() && firstCard() >= 0; });
        settle(30);
        return ok;
    }
    bool open() { return false; } // (made once: its rows type into the screen it opened)

private:
    QTemporaryDir dir;
    kiravo::test::TestBackend backend;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *win = nullptr;
    kiravo::test::WindowDriver drive{{.wholeScene = true, .drawnOnly = true, .settleAfterClickMs = 150, .lastFirst = true}};
    mutable QPointer<CartScreenModel> m_model;
};

// The first letter of a new search in the signed-in application over the demo shop, its texts in the
// language of `locale` (the cards' and the panel's words in Devanagari or Bengali for Hindi and Bengali).

// The application is started once in a process, and alone in it (a second start would install its message
// handler over its own; its singletons, an instance each, answer one engine only): its rows run in a process
// of their own (KIRAVO_WINDOW_APP), kept to the end.
std::unique_ptr<SignedInApp> &signedInApp()
{
    static std::unique_ptr<SignedInApp> app;
    return app;
}

void keystrokeInTheApp(benchmark::State &state, const char *locale)
{
    if (!signedInApp())
        signedInApp() = std::make_unique<SignedInApp>();
    SignedInApp &app = *signedInApp();
    if (!app.error.isEmpty())
        return state.SkipWithError(qPrintable(app.error));
    LocalString::instance().setLocale(QString::fromLatin1(locale));
    const auto english = qScopeGuard([] { LocalString::instance().setLocale(QStringLiteral("en_US")); });
    settle(1000);
    typeLetters(state, app, true, false, false);
}

// ---- opening --------------------------------------------------------------------------------------------

// From the start of the opening to the frame with the cards, in one process already past its first
// screen; the main thread's CPU over that span and its longest stall.
Sample opening(const std::function<void()> &start, const std::function<bool()> &drawn)
{
    Sample r;
    StallWatch stalls;
    stalls.restart();
    const auto begin = Clock::now();
    const double cpu = threadCpuMs();
    start();
    r.ok = spin(drawn);
    const auto end = Clock::now();
    r.wall = msBetween(begin, end);
    r.cpu = threadCpuMs() - cpu;
    r.stall = stalls.stop(end);
    return r;
}

void openBaseline(benchmark::State &state)
{
    const int products = int(state.range(0));
    showOnly(nullptr);
    report(state, [&] {
        std::unique_ptr<Bare> fresh;
        Sample s = opening([&] {
            fresh = std::make_unique<Bare>(products);
            fresh->show();
        }, [&] { return find(fresh->view.get(), QStringLiteral("bareGrid"))->property("count").toInt() > 0; });
        fresh.reset();
        settle(50);
        return s;
    });
}

// Resident memory of the process by kind (MiB), from /proc/self/smaps: the heap (allocator and
// anonymous mappings: objects, records, the JavaScript heap), Qt's libraries, other libraries, fonts,
// other mapped files.
QMap<QString, double> residentByKind()
{
    QMap<QString, double> out;
    QFile f(QStringLiteral("/proc/self/smaps"));
    if (!f.open(QIODevice::ReadOnly))
        return out;
    QString kind = QStringLiteral("heap");
    for (const QByteArray &raw : f.readAll().split('\n')) {
        const QList<QByteArray> w = raw.simplified().split(' ');
        if (w.isEmpty() || w[0].isEmpty())
            continue;
        if (w[0].contains('-') && !w[0].endsWith(':') && w.size() >= 5) {
            const QString path = w.size() > 5 ? QString::fromUtf8(w[5]) : QString();
            const QString name = path.section(QLatin1Char('/'), -1);
            if (path.isEmpty() || path == QLatin1String("[heap]") || path.startsWith(QLatin1String("[anon")))
                kind = QStringLiteral("heap");
            else if (path.startsWith(QLatin1Char('[')))
                kind = QStringLiteral("other");
            else if (name.startsWith(QLatin1String("libQt6")))
                kind = QStringLiteral("Qt libraries");
            else if (name.contains(QLatin1String(".so")))
                kind = QStringLiteral("other libraries");
            else if (name.endsWith(QLatin1String(".ttf"), Qt::CaseInsensitive) || name.endsWith(QLatin1String(".otf"), Qt::CaseInsensitive))
                kind = QStringLiteral("fonts");
            else
                kind = QStringLiteral("files");
        } else if (w[0] == "Rss:" && w.size() > 1) {
            out[kind] += w[1].toDouble() / 1024.0;
        }
    }
    return out;
}

// The resident memory once the heap is returned as the application returns it (2 s after a change of
// page): the total, and each kind as "name N MiB".
double trimmedResident(QStringList &parts, int decimals)
{
    HeapTrim::install()->trimNow();
    const QMap<QString, double> kinds = residentByKind();
    double total = 0;
    for (auto it = kinds.cbegin(); it != kinds.cend(); ++it) {
        total += it.value();
        parts << QStringLiteral("%1 %2 MiB").arg(it.key()).arg(it.value(), 0, 'f', decimals);
    }
    return total;
}

// The screen opened with its search index built (as the first open of a session does), its types loaded
// ahead as the application loads them; the process's resident memory after (`rss` counter, MiB; its kinds
// on stderr with KIRAVO_WINDOW_SMAPS).
void openBilling(benchmark::State &state)
{
    Store &s = store(int(state.range(0)));
    showOnly(nullptr);
    std::vector<double> shownAt;
    report(state, [&] {
        s.close();
        CartScreenModel::index().clear();
        const std::unique_ptr<QQmlComponent> types = Store::preload();
        settle(100);
        stretches::print("before billing open");
        // The screen shown (its cards drawn, the keyboard in the search) and, later or at once, its search
        // index in place: the opening's figure is the second, `shown` the first.
        Clock::time_point begin = Clock::now(), shown{};
        bool seen = false;
        const Sample r = opening([&] { begin = Clock::now(); s.open(true, false); }, [&] {
            if (!seen && s.gridCount() > 0 && s.searchFocused()) {
                seen = true;
                shown = Clock::now();
            }
            return CartScreenModel::index().size() == s.products && s.gridCount() > 0;
        });
        shownAt.push_back(seen ? msBetween(begin, shown) : r.wall);
        stretches::print(QByteArray("billing open, stall " + QByteArray::number(r.stall)).constData());
        return r;
    });
    state.counters["shown"] = median(shownAt);
    settle(500);
    // The screen at rest: the frames it draws and the main thread's share of a core over 2 s.
    int frames = 0;
    const auto counting = QObject::connect(s.window(), &QQuickWindow::frameSwapped, [&] { ++frames; });
    const double cpuBefore = threadCpuMs();
    settle(2000);
    state.counters["idle_cpu_pct"] = (threadCpuMs() - cpuBefore) / 20.0;
    state.counters["idle_frames"] = frames;
    QObject::disconnect(counting);
    QStringList parts;
    const double total = trimmedResident(parts, 0);
    state.counters["rss"] = total;
    if (qEnvironmentVariableIsSet("KIRAVO_WINDOW_SMAPS"))
        fprintf(stderr, "resident at the billing screen, %d products: %.0f MiB (%s)\n", s.products, total,
                qPrintable(parts.join(QStringLiteral(", "))));
}

// ---- the cart's roads ----------------------------------------------------------------------------------

constexpr int kProducts = 50000;

void linesBaseline(benchmark::State &state, const char *what)
{
    // A window of its own for the lines (the search's field and grid as they were first shown).
    std::unique_ptr<Bare> &own = lineBare();
    if (!own) {
        currentBare().reset();
        own = std::make_unique<Bare>(kProducts);
        own->show();
        QTest::qWaitForWindowExposed(own->view.get());
        settle(100);
    }
    Bare &b = *own;
    showOnly(nullptr);
    if (!b.view->isVisible()) {
        b.view->show();
        QTest::qWaitForWindowExposed(b.view.get());
        settle(100);
    }
    b.fillLines(int(state.range(0)));
    settle(100);
    QQuickItem *total = find(b.view.get(), QStringLiteral("bareTotal"));
    const QByteArray road(what);
    int n = 0;
    report(state, [&] {
        const QString before = total->property("text").toString();
        Sample s = measure(
            b.view.get(), [&] {
                if (road == "scan") {
                    // The scanner's 13 digits at its pace into the field, then Enter: a line.
                    scanPaced(b.view.get(), QByteArray("8900000000017"));
                    find(b.view.get(), QStringLiteral("bareField"))->setProperty("text", QString());
                    b.lines.append({b.names[size_t(n++) % b.names.size()], 1, 12});
                } else if (road == "delete") {
                    b.lines.remove(0);
                } else {
                    b.lines.bump(0);
                }
                b.setTotal();
            },
            [&] { return total->property("text").toString() != before; });
        // Back to the size measured.
        if (road == "scan")
            b.lines.remove(int(b.lines.rows.size()) - 1);
        else if (road == "delete")
            b.lines.append({b.names[0], 1, 10});
        b.setTotal();
        settle(30);
        return s;
    });
    b.lines.replace({});
}

Store *cartStore(benchmark::State &state, int products = kProducts)
{
    Store *s = openStore(state, products);
    if (!s)
        return nullptr;
    // A screen opened again and again (the opening's road) is opened once more for the cart's roads.
    if (!s->clearSearch() || !s->fillCart(int(state.range(0)))) {
        s->open();
        showOnly(s->window());
    }
    if (!s->clearSearch() || !s->fillCart(int(state.range(0)))) {
        state.SkipWithError("the cart was not filled");
        return nullptr;
    }
    return s;
}

// A scan of a variant's code, from its first digit (the searches its digits start included) to the line
// drawn: a new line (another product each time, its line removed after) or the line already in the cart
// (its quantity grows); with the search field focused (as the screen opens) or the grid (as Ctrl+G leaves it).
// The focus a scan road starts from: the search field (as the screen opens) or the grid (as Ctrl+G leaves it).
bool focusScanRoad(Store *s, bool onGrid)
{
    QQuickItem *grid = s->item(QStringLiteral("productGrid"));
    if (onGrid) {
        // As Ctrl+G does (a shortcut needs the active window, which Xvfb without a window manager may not give).
        if (grid && !grid->hasActiveFocus()) {
            s->window()->requestActivate();
            grid->forceActiveFocus();
            if (grid->property("currentIndex").toInt() < 0)
                grid->setProperty("currentIndex", 0);
        }
        return spin([&] { return grid && grid->hasActiveFocus(); }, 3000);
    }
    if (QQuickItem *field = s->item(QStringLiteral("cartSearchField")); field && !field->hasActiveFocus())
        field->forceActiveFocus();
    return spin([&] { return s->searchFocused(); }, 3000);
}

// `server`: the scanner's keys through the X server (XTest), so a digit the window system or the app drops
// shows as a scan that adds nothing.
void scan(benchmark::State &state, bool existing, bool onGrid = false, bool server = false, int products = kProducts)
{
    if (server && !ServerKeys::get().ok()) {
        state.SkipWithError("no X server with XTest to send the keys through");
        return;
    }
    Store *s = cartStore(state, products);
    if (!s)
        return;
    if (server && !activate(s->window())) {
        state.SkipWithError("the window did not become the active one");
        return;
    }
    const int lines = int(state.range(0));
    const auto focusRoad = [&] { return focusScanRoad(s, onGrid); };
    int product = onGrid ? 4001 : 101;
    if (existing) {
        focusRoad();
        scanKeys(s->window(), bench::variantCode(product, 1));
        if (!spin([&] { return s->cart->sale()->lineCount() == lines + 1; })) {
            state.SkipWithError("the first scan added nothing");
            return;
        }
        settle(300);
    }
    report(state, [&] {
        if (!existing)
            product += 7;
        const qint64 variant = qint64(product) * 10 + 1;
        const qint64 want = s->quantityOfVariant(variant) + 1;
        const QString before = s->totalText();
        if (!focusRoad()) {
            fprintf(stderr, "scan road: the %s did not take the focus\n", onGrid ? "grid" : "search field");
            return Sample{};
        }
        settle(50);
        Sample r = measure(
            s->window(), [&] { scanPaced(s->window(), bench::variantCode(product, 1), server); },
            [&] { return s->quantityOfVariant(variant) == want && s->totalText() != before; });
        settle(100);
        if (!existing) {
            s->panel()->deleteLine(s->cart->sale()->lineCount() - 1);
            spin([&] { return s->cart->sale()->lineCount() == lines; });
            settle(200);
        }
        return r;
    });
}

// A code no product has (another each time), from its first digit to "No product found" asked for, with
// the search field or the grid focused: the store file's look-up of it runs off the main thread (the
// `stall` figure).
void unknownScan(benchmark::State &state, bool onGrid, int products = kProducts)
{
    Store *s = cartStore(state, products);
    if (!s)
        return;
    int n = onGrid ? 500000 : 0;
    report(state, [&] {
        if (!focusScanRoad(s, onGrid)) {
            fprintf(stderr, "unknown scan road: the %s did not take the focus\n", onGrid ? "grid" : "search field");
            return Sample{};
        }
        settle(50);
        const QByteArray code = QByteArray("66") + QByteArray::number(++n).rightJustified(10, '0') + '4';
        bool told = false;
        const auto seen = QObject::connect(&ToastBus::instance(), &ToastBus::toastRequested,
                                           [&](const QString &t) {
                                               told = told || t.contains(QLatin1String(code));
                                               s->window()->update(); // the app's toast is drawn in the next frame
                                           });
        Sample r = measure(s->window(), [&] { scanPaced(s->window(), code); }, [&] { return told; });
        QObject::disconnect(seen);
        settle(100);
        return r;
    });
}

// The first line's "+" in the checkout panel.
void quantity(benchmark::State &state)
{
    Store *s = cartStore(state);
    if (!s)
        return;
    if (qEnvironmentVariableIsSet("KIRAVO_WINDOW_SHOT"))
        s->window()->grabWindow().save(qEnvironmentVariable("KIRAVO_WINDOW_SHOT"));
    QQuickItem *qty = s->item(QStringLiteral("lineQty_0"));
    QQuickItem *plus = qty ? qty->parentItem()->childItems().last() : nullptr;
    if (!plus) {
        state.SkipWithError("no first line");
        return;
    }
    report(state, [&] {
        const QString before = s->totalText(), shown = qty->property("text").toString();
        Sample r = measure(
            s->window(), [&] { clickItem(s->window(), plus); },
            [&] { return qty->property("text").toString() != shown && s->totalText() != before; });
        settle(100);
        return r;
    });
}

// The first line's delete, confirmed; a line is added back after.
void deleteLine(benchmark::State &state)
{
    Store *s = cartStore(state);
    if (!s)
        return;
    const int lines = int(state.range(0));
    int next = lines + 1;
    report(state, [&] {
        Sample r;
        QQuickItem *del = s->item(QStringLiteral("deleteLine_0"));
        if (!del)
            return r;
        clickItem(s->window(), del);
        QQuickItem *yes = nullptr;
        if (!spin([&] {
                yes = s->popupItem(QStringLiteral("deleteYes"));
                return yes && yes->isVisible() && yes->width() > 0;
            }, 5000))
            return r;
        settle(400); // the dialog's opening transition
        const QString before = s->totalText();
        r = measure(
            s->window(), [&] { clickItem(s->window(), yes); },
            [&] { return s->cart->sale()->lineCount() == lines - 1 && s->totalText() != before; });
        settle(300);
        CartAddOptions o;
        o.checkStock = false;
        bench::await(s->cart->sale()->addItem(bench::line(next++), std::nullopt, 1, o));
        spin([&] { return s->cart->sale()->lineCount() == lines; });
        settle(200);
        return r;
    });
}

// Ctrl+D, a value typed, then Enter: from Enter to the new totals.
void discount(benchmark::State &state)
{
    Store *s = cartStore(state);
    if (!s)
        return;
    int n = 0;
    report(state, [&] {
        Sample failed;
        if (!activate(s->window())) {
            failed.why = "the billing screen's window did not become the active one";
            return failed;
        }
        QTest::keyClick(s->window(), Qt::Key_D, Qt::ControlModifier);
        QQuickItem *field = nullptr;
        if (!spin([&] {
                field = s->popupItem(QStringLiteral("billDiscountField"));
                return field && field->hasActiveFocus();
            }, 5000)) {
            failed.why = "Ctrl+D opened no discount field";
            return failed;
        }
        settle(400);
        const QByteArray value = QByteArray::number(1 + n++ % 9);
        for (char c : value)
            QTest::keyClick(s->window(), c);
        settle(50);
        const QString before = s->totalText();
        Sample r = measure(
            s->window(), [&] { QTest::keyClick(s->window(), Qt::Key_Return); },
            [&] { return s->totalText() != before; });
        settle(400);
        return r;
    });
    // The totals are recomputed 120 ms after the last change (the cart's debounce): bench/run prints the
    // time beyond that wait.
    state.counters["wait"] = 120;
}

// ---- the invoice after CREATE --------------------------------------------------------------------------

// An order record as the server answers a CREATE: `lines` lines of the catalogue's products.
Json orderRecord(int id, int lines)
{
    Json products = Json::array();
    double itemTotal = 0, tax = 0;
    for (int i = 0; i < lines; ++i) {
        const double price = 10.0 + i % 17, quantity = 1 + i % 3, lineTax = std::round(price * quantity * 5.0) / 100.0;
        itemTotal += price * quantity;
        tax += lineTax;
        Json l = Json::object();
        l["id"] = id * 1000 + i;
        l["orderId"] = id;
        l["productId"] = 101 + i;
        l["productName"] = productName(101 + i).toStdString();
        l["variantId"] = nullptr;
        l["variantName"] = nullptr;
        l["unit"] = 1;
        l["unitName"] = "PCS";
        l["price"] = price;
        l["pricePerUnit"] = price;
        l["quantity"] = quantity;
        l["taxRate"] = 5;
        l["tax"] = lineTax;
        l["lineTotal"] = price * quantity + lineTax;
        l["mrp"] = price;
        l["discount"] = 0;
        l["discountType"] = "amount";
        l["addOnItems"] = Json::array();
        products.push_back(std::move(l));
    }
    Json o = Json::object();
    o["id"] = id;
    o["billNo"] = "B-" + std::to_string(id);
    o["customerType"] = "PICKUP";
    o["status"] = "COMPLETED";
    o["paymentMethod"] = "CASH";
    o["paymentStatus"] = "PAID";
    o["itemTotal"] = itemTotal;
    o["tax"] = tax;
    o["totalTax"] = tax;
    o["grandTotal"] = itemTotal + tax;
    o["roundedGrandTotal"] = itemTotal + tax;
    o["amountCollected"] = itemTotal + tax;
    o["discount"] = 0;
    o["discountType"] = "amount";
    o["otherCharges"] = Json::array();
    o["customerName"] = "Walk-in";
    o["createdByName"] = "Asha Verma";
    o["createdAt"] = "2026-12-20T10:00:00.000Z";
    o["forDate"] = "2026-12-20";
    o["orderProducts"] = std::move(products);
    return o;
}

// A fresh window of `qml`, shown; the window's road starts once it is exposed and at rest.
std::unique_ptr<QQuickView> showQml(const QByteArray &qml, QObject *context = nullptr)
{
    // The application's screens in the tests' engine (the module's import path), the bare one alone.
    auto view = context ? std::make_unique<QQuickView>() : std::make_unique<QQuickView>(kiravo::test::screenEngine(), nullptr);
    if (context)
        view->rootContext()->setContextProperty(QStringLiteral("bareInvoiceRows"), context);
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->resize(1366, 768);
    QQmlComponent c(view->engine());
    c.setData(qml, QUrl(QStringLiteral("qrc:/bench/invoice.qml")));
    auto *made = qobject_cast<QQuickItem *>(c.create(view->rootContext()));
    if (!made) {
        fprintf(stderr, "%s\n", qPrintable(c.errorString()));
        return nullptr;
    }
    view->setContent(QUrl(), &c, made);
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get()))
        return nullptr;
    settle(200);
    return view;
}

// The bare invoice: a dialog of the order's rows (name, quantity, price, total), every row drawn.
void invoiceBaseline(benchmark::State &state)
{
    const int lines = int(state.range(0));
    showOnly(nullptr);
    BareRows rows;
    report(state, [&] {
        auto view = showQml(R"(import QtQuick
import QtQuick.Controls
Item {
    id: root
    property bool shown: false
    Loader {
        objectName: "bareInvoice"
        active: root.shown
        width: 750; height: 690; x: 300; y: 40
        sourceComponent: Rectangle {
            border.color: "grey"
            Flickable {
                anchors.fill: parent; anchors.margins: 10; clip: true
                contentHeight: rowsColumn.implicitHeight
                Column {
                    id: rowsColumn
                    objectName: "bareInvoiceRows"
                    width: parent.width
                    Repeater {
                        model: bareInvoiceRows
                        delegate: Row {
                            Text { width: 360; text: model.name; elide: Text.ElideRight }
                            Text { width: 80; text: model.quantity }
                            Text { width: 120; text: model.total }
                        }
                    }
                }
            }
        }
    }
})", &rows);
        if (!view)
            return Sample{};
        QQuickItem *root = view->rootObject();
        QPointer<QQuickItem> column;
        Sample r = measure(
            view.get(), [&] {
                const Json order = orderRecord(1, lines);
                std::vector<BareRows::Row> next;
                for (const Json &l : order["orderProducts"])
                    next.push_back({QString::fromStdString(l["productName"].get<std::string>()),
                                    int(l["quantity"].get<double>()), l["price"].get<double>()});
                rows.replace(std::move(next));
                root->setProperty("shown", true);
            },
            [&] {
                if (!column)
                    column = find(view.get(), QStringLiteral("bareInvoiceRows"));
                return column && column->childItems().size() >= lines;
            });
        view.reset();
        settle(50);
        return r;
    });
}

// The receipt holds the order's `lines` rows and has made the first of them and its totals (it makes the
// rows in view only).
bool invoiceDrawn(QQuickItem *table, int lines)
{
    QQuickItem *receipt = table->parentItem();
    while (receipt && receipt->objectName() != QLatin1String("thermalReceipt"))
        receipt = receipt->parentItem();
    if (!receipt || !receipt->property("withOrder").toBool() || table->property("count").toInt() != lines)
        return false;
    QQuickItem *first = nullptr;
    // (direct: with the threaded render loop this runs on the render thread while the main thread waits)
    QMetaObject::invokeMethod(table, "itemAtIndex", Qt::DirectConnection, Q_RETURN_ARG(QQuickItem *, first), Q_ARG(int, 0));
    return first && kiravo::test::findItem(receipt, QStringLiteral("gstPriceSummary"));
}

// The order's answer in hand (the server's part ends there): the sale's invoice drawn with its lines, as
// the cart asks for it after a CREATE (the order read from the record, the invoice dialog and its receipt).
void invoice(benchmark::State &state)
{
    Store &s = store(kProducts);
    showOnly(nullptr);
    s.close();
    const int lines = int(state.range(0));
    int id = 5000;
    report(state, [&] {
        auto view = showQml(R"(import QtQuick
import Kiravo
Item { SaleDialogs { anchors.fill: parent } })");
        if (!view)
            return Sample{};
        const Json order = orderRecord(++id, lines);
        QPointer<QQuickItem> table;
        Sample r = measure(
            view.get(), [&] { Q_EMIT s.cart->submission()->invoiceRequested(new InvoiceOrder(OrderModel::fromJson(order, true), view.get()), false); },
            [&] {
                if (!table)
                    table = find(view.get(), QStringLiteral("itemTable"));
                return table && invoiceDrawn(table, lines);
            });
        s.cart->submission()->closeInvoice();
        view.reset();
        settle(50);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return r;
    });
}

// A server that answers every request at once: a CREATE with `order`, anything else with an empty list.
// It notes when it wrote the order's answer (the server's part of the road ends there).
class CannedServer
{
public:
    Json order;
    Clock::time_point answered;
    // The `data` of another request (by its request line), or none for an empty list.
    std::function<std::optional<Json>(const QByteArray &requestLine)> answer;

    CannedServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { serve(socket); });
            }
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort()); }

private:
    void serve(QTcpSocket *socket)
    {
        QByteArray &in = m_buffers[socket];
        in += socket->readAll();
        for (;;) {
            const qsizetype headEnd = in.indexOf("\r\n\r\n");
            if (headEnd < 0)
                return;
            const QByteArray head = in.left(headEnd);
            qsizetype length = 0;
            for (const QByteArray &line : head.split('\n'))
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            if (in.size() < headEnd + 4 + length)
                return;
            const QByteArray requestLine = head.left(head.indexOf('\r'));
            in.remove(0, headEnd + 4 + length);
            const bool create = requestLine.contains("order/createOrder/new");
            Json reply = Json::object();
            reply["status"] = true;
            reply["message"] = create ? "Order created successfully" : "";
            std::optional<Json> other = !create && answer ? answer(requestLine) : std::nullopt;
            reply["data"] = create ? order : other ? *other : Json::array();
            const QByteArray body = QByteArray::fromStdString(reply.dump());
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                          QByteArray::number(body.size()) + "\r\n\r\n" + body);
            socket->flush();
            if (create)
                answered = Clock::now();
        }
    }
    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

double stallOver(int ms);

// From the tap on CREATE (a cart of `lines` counted lines over the billing screen, the store's stock
// managed) to the invoice drawn with its lines and totals; the counter `wait` is the time until the server
// (a canned one on the loopback) wrote its answer, so bench/run shows what the app adds after it. `later`
// is the longest stall in the 300 ms after the invoice is drawn (the sale's stock moves on meanwhile),
// `closing` the longest from Esc to the billing screen at rest again (the screens' reloads after the sale,
// and 300 ms more).
void invoiceTap(benchmark::State &state)
{
    Store &s = store(kProducts);
    showOnly(nullptr);
    s.close();
    const int lines = int(state.range(0));
    CannedServer server;
    ApiRoutes::setHostOverride(server.url());
    SessionManager().saveToken(QStringLiteral("bench-token")); // requests go out only signed in
    auto view = showQml(R"(import QtQuick
import Kiravo
Item { CartScreen { anchors.fill: parent } SaleDialogs { anchors.fill: parent } })");
    if (!view || !spin([&] { return CartScreenModel::index().size() == s.products; })) {
        ApiRoutes::clearHostOverride();
        state.SkipWithError("the billing screen did not open");
        return;
    }
    settle(300);
    stretches::watch(view.get());
    int id = 9000;
    std::vector<double> waits, later, closing;
    report(state, [&] {
        bench::await(s.cart->sale()->clearCart());
        CartAddOptions o;
        o.checkStock = false;
        o.setItem = false;
        for (int i = 1; i <= lines; ++i) {
            Product p = bench::line(i);
            p.wantToManageStock = true;
            p.currentStockCount = 100000;
            bench::await(s.cart->sale()->addItem(p, std::nullopt, bench::lineQuantity(i), o));
        }
        bench::await(s.cart->sale()->setCartItems());
        if (!spin([&] { return s.cart->sale()->lineCount() == lines; }))
            return Sample{};
        settle(300);
        server.order = orderRecord(++id, lines);
        s.cart->payment()->setAmountCollected(s.cart->sale()->grandTotal());
        QPointer<QQuickItem> table;
        // The road's frame holds what it writes (its arguments are copied into it): a road still pending when
        // the iteration gives up ends later without touching this iteration's locals.
        const auto finished = std::make_shared<bool>(false);
        std::optional<QCoro::Task<>> road;
        const auto tap = [](OrderSubmission *submission, std::shared_ptr<bool> done) -> QCoro::Task<> {
            co_await submission->createOrderButtonTap(true, 3);
            *done = true;
        };
        stretches::print("before the tap");
        const auto start = Clock::now();
        Sample r = measure(view.get(), [&] { road.emplace(tap(s.cart->submission(), finished)); },
            [&] {
                if (!table)
                    table = find(view.get(), QStringLiteral("itemTable"));
                return table && invoiceDrawn(table, lines);
            });
        stretches::print(QByteArray("tap to the invoice, stall " + QByteArray::number(r.stall)).constData());
        if (r.ok) {
            waits.push_back(msBetween(start, server.answered));
            later.push_back(stallOver(300));
        } else if (qEnvironmentVariableIsSet("KIRAVO_BENCH_LOG"))
            fprintf(stderr, "tap road: table %d count %d\n", table ? 1 : 0, table ? table->property("count").toInt() : -1);
        // Closed by Esc as a cashier closes it (the dialog goes; the road ends with the reloads after it).
        if (r.ok && !activate(view.get())) {
            r.ok = false;
            r.why = "the invoice's window did not become the active one";
        }
        StallWatch back;
        back.restart();
        QTest::keyClick(view.get(), Qt::Key_Escape);
        if (r.ok && !spin([&] { return *finished; })) {
            r.ok = false;
            r.why = "Esc did not close the invoice (the sale's road did not end)";
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (r.ok && !spin([&] { return !find(view.get(), QStringLiteral("saleInvoice")); }, 10000)) {
            r.ok = false;
            r.why = "the closed invoice stayed in the window";
        }
        settle(300);
        if (r.ok)
            closing.push_back(back.stop(Clock::now()));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return r;
    });
    state.counters["wait"] = median(waits);
    state.counters["later"] = median(later);
    state.counters["closing"] = median(closing);
    view.reset();
    ApiRoutes::clearHostOverride();
    settle(50);
}

// The objects under a window's content item (items, their attached objects and helpers).
int objectsIn(QQuickWindow *w)
{
    return int(w->contentItem()->findChildren<QObject *>().size());
}

// An hour at a busy counter: `n` sales through the billing screen over 20,000 products as a cashier makes
// them (three codes scanned into the search field, CREATE clicked, the invoice drawn, Esc back to the
// screen) against a canned server. Counters: the process's resident memory (MiB, the heap trimmed as the
// application trims it) after the first 20 sales (`rss20`) and after all `n` (`rss`), their ratio
// (`growth`), the objects under the window at both (`objects20`, `objects`), and the median sale (ms).
void salesHour(benchmark::State &state)
{
    Store &s = store(20000);
    showOnly(nullptr);
    s.close();
    const int sales = int(state.range(0)), lines = 3;
    CannedServer server;
    ApiRoutes::setHostOverride(server.url());
    SessionManager().saveToken(QStringLiteral("bench-token"));
    auto view = showQml(R"(import QtQuick
import Kiravo
Item { CartScreen { anchors.fill: parent } SaleDialogs { anchors.fill: parent } })");
    if (!view || !spin([&] { return CartScreenModel::index().size() == s.products && find(view.get(), QStringLiteral("orderButton_3")); })) {
        ApiRoutes::clearHostOverride();
        state.SkipWithError("the billing screen did not open");
        return;
    }
    settle(300);
    const auto resident = [](int after) {
        settle(500);
        QStringList parts;
        const double total = trimmedResident(parts, 1);
        if (qEnvironmentVariableIsSet("KIRAVO_WINDOW_SMAPS"))
            fprintf(stderr, "resident after %d sales: %.1f MiB (%s)\n", after, total, qPrintable(parts.join(QStringLiteral(", "))));
        return total;
    };
    int id = 20000, product = 101;
    double rss20 = 0;
    int objects20 = 0;
    std::vector<double> times;
    const char *stage = "";
    const auto sale = [&]() -> bool {
        const auto start = Clock::now();
        QQuickItem *field = find(view.get(), QStringLiteral("cartSearchField"));
        if (!field)
            return false;
        stage = "scan";
        for (int k = 1; k <= lines; ++k) {
            if (!field->hasActiveFocus())
                field->forceActiveFocus();
            product = product >= 19000 ? 101 : product + 7;
            scanKeys(view.get(), bench::variantCode(product, 1));
            if (!spin([&] { return s.cart->sale()->lineCount() == k; }, 10000))
                return false;
        }
        server.order = orderRecord(++id, lines);
        s.cart->payment()->setAmountCollected(s.cart->sale()->grandTotal());
        stage = "create";
        QQuickItem *create = find(view.get(), QStringLiteral("orderButton_3"));
        if (!create || !spin([&] { return create->isEnabled(); }, 10000))
            return false;
        clickItem(view.get(), create);
        stage = "invoice";
        QPointer<QQuickItem> table;
        if (!spin([&] {
                if (!table)
                    table = find(view.get(), QStringLiteral("itemTable"));
                return table && invoiceDrawn(table, lines);
            }, 20000))
            return false;
        stage = "back";
        // (Esc is the invoice's shortcut: the window must be the active one)
        if (!view->isActive()) {
            view->requestActivate();
            spin([&] { return view->isActive(); }, 3000);
        }
        QTest::keyClick(view.get(), Qt::Key_Escape);
        // (the dialog goes by a deferred delete, which an event loop nested in the benchmark's never runs)
        if (!spin([&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return !find(view.get(), QStringLiteral("saleInvoice")) && s.cart->sale()->lineCount() == 0;
            }, 10000))
            return false;
        times.push_back(msSince(start));
        return true;
    };
    for (auto _ : state) {
        const auto start = Clock::now();
        for (int i = 1; i <= sales; ++i) {
            if (!sale()) {
                fprintf(stderr, "sales road: sale %d stopped at %s (lines %d)\n", i, stage, s.cart->sale()->lineCount());
                state.SkipWithError("a sale did not finish");
                break;
            }
            if (i == 20) {
                rss20 = resident(i);
                objects20 = objectsIn(view.get());
            }
        }
        state.SetIterationTime(msSince(start) / 1e3);
    }
    const double rss = resident(sales);
    // KIRAVO_WINDOW_SALES_KILL: the process ends here, so that a heap profile (heaptrack) holds what the
    // sales left allocated (compare the profiles of two numbers of sales).
    if (qEnvironmentVariableIsSet("KIRAVO_WINDOW_SALES_KILL"))
        raise(SIGKILL);
    state.counters["rss20"] = rss20;
    state.counters["rss"] = rss;
    state.counters["growth"] = rss20 > 0 ? rss / rss20 : 0;
    state.counters["objects20"] = objects20;
    state.counters["objects"] = objectsIn(view.get());
    state.counters["median"] = median(times);
    view.reset();
    ApiRoutes::clearHostOverride();
    settle(50);
}

// ---- the Orders and Reports pages ----------------------------------------------------------------------

// A store of 1,000 orders as the server pages them (10 to a page, three lines each), its sales figures.
std::optional<Json> ordersAnswer(const QByteArray &requestLine)
{
    if (requestLine.contains("order/getOrderDateWise")) {
        Json day = Json::array();
        for (int i = 0; i < 10; ++i)
            day.push_back(orderRecord(7000 + i, 3));
        Json data = Json::object();
        data["data"] = Json::object({{"2026-12-30", day}});
        data["currentPage"] = 1;
        data["totalPages"] = 100;
        data["todaySales"] = 123456.5;
        data["yesterdaySales"] = 98765.25;
        data["allTimeSales"] = 12345678.0;
        return data;
    }
    return std::nullopt;
}

// One window shown for the run, as the application's own: a page opened in it is made and drawn there,
// without the new window, GL context and first frame a window of its own would add.
std::unique_ptr<QQuickView> &hostHolder()
{
    static std::unique_ptr<QQuickView> host;
    return host;
}
QQuickWindow *hostShown() { return hostHolder().get(); }

QQuickView &hostWindow()
{
    std::unique_ptr<QQuickView> &host = hostHolder();
    if (!host) {
        host = std::make_unique<QQuickView>(kiravo::test::screenEngine(), nullptr);
        host->setResizeMode(QQuickView::SizeRootObjectToView);
        host->resize(1366, 768);
        QQmlComponent c(host->engine());
        c.setData("import QtQuick\nRectangle { color: \"white\" }", QUrl(QStringLiteral("qrc:/bench/host.qml")));
        auto *root = qobject_cast<QQuickItem *>(c.create());
        host->setContent(QUrl(), &c, root);
        stretches::watch(host.get());
    }
    return *host;
}

// The types of the page of `qml` loaded again, on the engine's loader thread as the application loads the
// billing screen's, Orders' and Reports' soon after its start (Main.qml), before their first opening; the wall time
// of the load (not the window's: it is not held) in `ms`. The component holds the types while it lives.
std::unique_ptr<QQmlComponent> preloadPage(const QString &qml, double &ms)
{
    QQuickView &host = hostWindow();
    host.engine()->clearComponentCache();
    const auto start = Clock::now();
    auto c = std::make_unique<QQmlComponent>(host.engine());
    c->loadUrl(QUrl(QStringLiteral("qrc:/Kiravo/") + qml), QQmlComponent::Asynchronous);
    spin([&] { return !c->isLoading(); });
    ms = msSince(start);
    return c;
}

// Makes the page of `qml` (a file of the module, or QML text) in the host window, filling it; its types are
// loaded again as at the page's first opening in a process, unless `preloaded` (by preloadPage).
QQuickItem *makePage(const QString &qml, bool text = false, bool preloaded = false)
{
    QQuickView &host = hostWindow();
    if (!preloaded)
        host.engine()->clearComponentCache();
    QQmlComponent c(host.engine());
    if (text)
        c.setData(qml.toUtf8(), QUrl(QStringLiteral("qrc:/bench/page.qml")));
    else
        c.loadUrl(QUrl(QStringLiteral("qrc:/Kiravo/") + qml));
    auto *page = qobject_cast<QQuickItem *>(c.create(host.rootContext()));
    if (!page) {
        qWarning() << c.errors();
        return nullptr;
    }
    page->setParentItem(host.rootObject());
    page->setSize(host.size());
    return page;
}

// The longest stall over the next `ms` of the event loop: what an opening left for the frames after the one
// it waited for (work made later, asynchronous builds) holds the window too.
double stallOver(int ms)
{
    StallWatch stalls;
    stalls.restart();
    settle(ms);
    return stalls.stop(Clock::now());
}

// The bare page: a list of `count` rows of a name and a figure.
void openPageBaseline(benchmark::State &state)
{
    showOnly(&hostWindow());
    const QString qml = QStringLiteral(R"(import QtQuick
ListView {
    model: %1
    delegate: Row { spacing: 8; height: 40
        Text { width: 300; text: "Order " + index; elide: Text.ElideRight }
        Text { objectName: "bareRow"; width: 80; text: (index * 10.5).toFixed(2) } }
})").arg(state.range(0));
    report(state, [&] {
        QQuickItem *page = nullptr;
        Sample r = opening([&] { page = makePage(qml, true); }, [&] {
            QQuickItem *row = page ? kiravo::test::findItem(page, QStringLiteral("bareRow")) : nullptr;
            return row && row->isVisible();
        });
        delete page;
        settle(100);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return r;
    });
}

// The opening of a page (`qml`, over the canned server) in the host window to the frame with `shown`
// visible; the first iteration's figures as counters `first` and `firststall` (its types loaded for the
// first time in the process), the median over all.
void openPage(benchmark::State &state, const char *qml, const char *shown, bool preloaded = false)
{
    showOnly(&hostWindow());
    TavoConfig::instance().setUserType(QStringLiteral("OWNER"));
    if (!Registry::instance().tryFind<OrderController>())
        Registry::instance().put(std::make_unique<OrderController>(), true);
    CannedServer server;
    server.answer = ordersAnswer;
    ApiRoutes::setHostOverride(server.url());
    SessionManager().saveToken(QStringLiteral("bench-token"));
    double first = -1, firstStall = 0;
    std::vector<double> later, loads, frames;
    report(state, [&] {
        QPointer<QQuickItem> page;
        double load = 0;
        const std::unique_ptr<QQmlComponent> types = preloaded ? preloadPage(QLatin1String(qml), load) : nullptr;
        if (preloaded) {
            loads.push_back(load);
            settle(100);
        }
        stretches::print("before page");
        Sample r = opening([&] {
            const auto t0 = Clock::now();
            const double c0 = threadCpuMs();
            page = makePage(QLatin1String(qml), false, preloaded);
            stretches::markEvent("makePage cpu " + QByteArray::number(threadCpuMs() - c0, 'f', 1), msSince(t0), t0);
        }, [&] {
            QQuickItem *i = page ? kiravo::test::findItem(page, QLatin1String(shown)) : nullptr;
            return i && i->isVisible() && i->width() > 0;
        });
        if (first < 0) {
            first = r.wall;
            firstStall = r.stall;
        }
        stretches::print(QByteArray(QByteArray(qml) + " opened, stall " + QByteArray::number(r.stall)).constData());
        // The frames the page draws in the 1.5 s after it is shown (a page at rest draws none of its own).
        int drawn = 0;
        const auto counting = QObject::connect(&hostWindow(), &QQuickWindow::frameSwapped, [&] { ++drawn; });
        later.push_back(stallOver(300)); // the page's later requests answered, its later parts made
        stretches::print(QByteArray(QByteArray(qml) + " after, stall " + QByteArray::number(later.back())).constData());
        settle(1200);
        QObject::disconnect(counting);
        frames.push_back(drawn);
        delete page.data();
        settle(100);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return r;
    });
    state.counters["first"] = first;
    state.counters["firststall"] = firstStall;
    state.counters["later"] = median(later);
    state.counters["frames"] = median(frames);
    if (preloaded)
        state.counters["preload"] = median(loads);
    ApiRoutes::clearHostOverride();
    settle(50);
}

// The billing screen opened in the host window (as a page pushed in the application's), its search index
// built again as at a session's first opening, its types preloaded as the application preloads them; `again`:
// the screen opened again in the same session (closed and opened once before the timed openings, its index
// kept and its types loaded: what a second Create Sale cost while the sale page was made anew each time).
void openBillingPage(benchmark::State &state, bool again = false)
{
    Store &s = store(int(state.range(0)));
    s.close();
    showOnly(&hostWindow());
    double first = -1, firstStall = 0;
    std::vector<double> later, loads;
    const QString qml = QStringLiteral("billingscreen/qml/CartScreen.qml");
    std::unique_ptr<QQmlComponent> kept;
    if (again) {
        double load = 0;
        kept = preloadPage(qml, load);
        QPointer<QQuickItem> page = makePage(qml, false, true);
        spin([&] {
            QQuickItem *grid = page ? kiravo::test::findItem(page, QStringLiteral("productGrid")) : nullptr;
            return CartScreenModel::index().size() == s.products && grid && grid->property("count").toInt() > 0;
        });
        settle(300);
        delete page.data();
        settle(100);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    report(state, [&] {
        double load = 0;
        std::unique_ptr<QQmlComponent> types;
        if (!again) {
            CartScreenModel::index().clear();
            types = preloadPage(qml, load);
            loads.push_back(load);
        }
        settle(100);
        stretches::print("before billing page");
        QPointer<QQuickItem> page;
        Sample r = opening([&] {
            const auto t0 = Clock::now();
            const double c0 = threadCpuMs();
            page = makePage(qml, false, true);
            stretches::markEvent("makePage cpu " + QByteArray::number(threadCpuMs() - c0, 'f', 1), msSince(t0), t0);
        }, [&] {
            QQuickItem *grid = page ? kiravo::test::findItem(page, QStringLiteral("productGrid")) : nullptr;
            QQuickItem *panel = page ? kiravo::test::findItem(page, QStringLiteral("cartSummaryPanel")) : nullptr;
            return CartScreenModel::index().size() == s.products && grid && grid->property("count").toInt() > 0
                && panel && panel->isVisible() && panel->width() > 0;
        });
        if (first < 0) {
            first = r.wall;
            firstStall = r.stall;
        }
        later.push_back(stallOver(300));
        stretches::print(QByteArray("billing page, stall " + QByteArray::number(r.stall)).constData());
        delete page.data();
        settle(100);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return r;
    });
    state.counters["first"] = first;
    state.counters["firststall"] = firstStall;
    state.counters["later"] = median(later);
    state.counters["preload"] = median(loads);
}

// KIRAVO_WINDOW_HIDDEN=1: the hidden subtrees under `top` that hold the most items, with the file that made each
// (every item of a hidden subtree still has its node visited by the software renderer when the page shows).
int itemsUnder(QQuickItem *item)
{
    int n = 1;
    for (QQuickItem *c : item->childItems())
        n += itemsUnder(c);
    return n;
}

void printHiddenSubtrees(QQuickItem *top)
{
    if (qEnvironmentVariableIsEmpty("KIRAVO_WINDOW_HIDDEN") || !top)
        return;
    std::vector<std::pair<int, QString>> hidden;
    std::function<void(QQuickItem *)> walk = [&](QQuickItem *i) {
        if (!i->isVisible()) {
            const QQmlContext *c = qmlContext(i);
            hidden.emplace_back(itemsUnder(i), QStringLiteral("%1 \"%2\" (%3)")
                                                   .arg(QString::fromLatin1(i->metaObject()->className()), i->objectName(),
                                                        c ? c->baseUrl().fileName() : QString()));
            return;
        }
        for (QQuickItem *c : i->childItems())
            walk(c);
    };
    walk(top);
    std::sort(hidden.begin(), hidden.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    int all = 0;
    for (const auto &h : hidden)
        all += h.first;
    std::fprintf(stderr, "%d items under the page, %d of them in %zu hidden subtrees:\n", itemsUnder(top), all, hidden.size());
    for (size_t k = 0; k < hidden.size() && k < 40; ++k)
        std::fprintf(stderr, "  %4d %s\n", hidden[k].first, qPrintable(hidden[k].second));
    // The shown items by the file that made them (each a node of the scene at least, walked at every frame).
    QMap<QString, int> shown;
    std::function<void(QQuickItem *)> count = [&](QQuickItem *i) {
        if (!i->isVisible())
            return;
        const QQmlContext *c = qmlContext(i);
        ++shown[c ? c->baseUrl().fileName() : QStringLiteral("(C++)")];
        for (QQuickItem *child : i->childItems())
            count(child);
    };
    count(top);
    std::vector<std::pair<int, QString>> byFile;
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        byFile.emplace_back(it.value(), it.key());
    std::sort(byFile.begin(), byFile.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    for (size_t k = 0; k < byFile.size() && k < 25; ++k)
        std::fprintf(stderr, "  shown %4d %s\n", byFile[k].first, qPrintable(byFile[k].second));
}

// The billing screen opened again as the user opens it: in the application's window, Create Sale pressed
// after the sale page was closed (opened once before the timed openings, as the session's first Create Sale).
// Timed from the press to the screen ready for the new sale: the sale page shown, the catalogue's first page
// listed (read again, or kept when the screen was left on it), the keyboard in the search, and the frame
// after it drawn.
void openBillingAgainInTheWindow(benchmark::State &state)
{
    Store *s = openStore(state, int(state.range(0)), true);
    if (!s)
        return;
    QPointer<QQuickItem> shell = s->item(QStringLiteral("webRootPage"));
    CatalogListing *listing = CatalogListing::find();
    if (!shell || !listing)
        return state.SkipWithError("no shell or listing");
    std::vector<double> later;
    // Signed in (the store saves the session's tokens), against a server that answers at once, as the user's
    // page is: the page's requests on each opening (the other charges, the loyalty discounts, the day's sales)
    // go out and come back.
    CannedServer server;
    ApiRoutes::setHostOverride(server.url());
    const auto closedPort = qScopeGuard([] {
        ApiRoutes::setHostOverride(QStringLiteral("http://127.0.0.1:9"), QStringLiteral("http://127.0.0.1:9"));
    });
    int toasts = 0;
    const auto toasted = QObject::connect(&ToastBus::instance(), &ToastBus::toastRequested, [&] { ++toasts; });
    QStringList covered; // what was open over the page in a timed opening, before its press or once ready
    const auto noteCovered = [&] {
        for (const QString &what : s->openOver())
            if (!covered.contains(what))
                covered << what;
    };
    // KIRAVO_WINDOW_HIDDEN: the items an opening made anew (not there before the page was closed), by file.
    const auto itemsOf = [](QQuickItem *top) {
        QSet<QQuickItem *> all;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *i) {
            all.insert(i);
            for (QQuickItem *c : i->childItems())
                walk(c);
        };
        if (top)
            walk(top);
        return all;
    };
    report(state, [&] {
        const QSet<QQuickItem *> before = qEnvironmentVariableIsEmpty("KIRAVO_WINDOW_HIDDEN") ? QSet<QQuickItem *>()
                                                                                              : itemsOf(s->item(QStringLiteral("salePage")));
        QMetaObject::invokeMethod(shell, "closeSalePage");
        settle(300);
        noteCovered();
        // Looked up before the press (a search of the whole window's tree in the wait would be counted).
        QPointer<QQuickItem> page = s->item(QStringLiteral("salePage"));
        QPointer<QQuickItem> grid = s->item(QStringLiteral("productGrid"));
        QPointer<QQuickItem> field = s->item(QStringLiteral("cartSearchField"));
        CartScreenModel *model = s->model();
        int lists = 0, frames = 0;
        bool ready = false;
        const auto listed = QObject::connect(listing, &CatalogListing::productListChanged, [&] { ++lists; });
        const auto swapped = QObject::connect(s->window(), &QQuickWindow::frameSwapped, s->window(), [&] {
            if (ready)
                ++frames;
        });
        Sample r = opening([&] { QMetaObject::invokeMethod(shell, "createSale"); }, [&] {
            QQuickItem *g = grid ? grid.data() : s->item(QStringLiteral("productGrid"));
            QQuickItem *f = field ? field.data() : s->item(QStringLiteral("cartSearchField"));
            QQuickItem *p = page ? page.data() : s->item(QStringLiteral("salePage"));
            ready = ready || (p && p->isVisible() && g && g->isVisible() && g->property("count").toInt() > 0 && f &&
                              f->hasActiveFocus() && (lists > 0 || (model && model->listingKept())) &&
                              listing->searchQuery().isEmpty() && !listing->isLoading());
            return ready && frames > 0;
        });
        QObject::disconnect(listed);
        QObject::disconnect(swapped);
        noteCovered();
        printHiddenSubtrees(page);
        if (!before.isEmpty()) {
            QMap<QString, int> made;
            for (QQuickItem *i : itemsOf(page))
                if (!before.contains(i)) {
                    const QQmlContext *c = qmlContext(i);
                    ++made[QStringLiteral("%1 %2").arg(c ? c->baseUrl().fileName() : QStringLiteral("(C++)"),
                                                     QString::fromLatin1(i->metaObject()->className()))];
                }
            for (auto it = made.cbegin(); it != made.cend(); ++it)
                std::fprintf(stderr, "  made anew %4d %s\n", it.value(), qPrintable(it.key()));
        }
        if (!r.ok)
            r.why = "the billing screen was not ready again";
        later.push_back(stallOver(300));
        return r;
    });
    QObject::disconnect(toasted);
    // A toast in the openings is a request the page's opening lost (the road no longer shows what the user sees).
    // A dialog over the page is drawn in every timed opening (and is one the signed-in user does not have).
    QStringList faults;
    if (toasts > 0)
        faults << QStringLiteral("%1 toasts in the openings").arg(toasts);
    if (!covered.isEmpty())
        faults << QStringLiteral("open over the page: ") + covered.join(QStringLiteral(", "));
    if (!faults.isEmpty())
        state.SkipWithError(qPrintable(faults.join(QStringLiteral("; "))));
    state.counters["later"] = median(later);
}

// ---- the stall counter's own check ----------------------------------------------------------------------

// A small window whose rectangle changes colour after the main thread was held `blockMs` (0: not held) by
// one timer event; the road's stall must read the block (within 10 ms: the watcher's 2 ms pace and its
// wake-up), or the row fails: every other row's stall figure rests on it.
void stallCheck(benchmark::State &state, bool block)
{
    const int blockMs = block ? int(state.range(0)) : 0;
    showOnly(nullptr);
    auto view = std::make_unique<QQuickView>();
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->resize(400, 300);
    QQmlComponent c(view->engine());
    c.setData("import QtQuick\nRectangle { objectName: \"stallCheck\"; color: \"white\" }", QUrl(QStringLiteral("qrc:/bench/stall.qml")));
    auto *made = qobject_cast<QQuickItem *>(c.create(view->rootContext()));
    if (!made) {
        state.SkipWithError("the check's window could not be made");
        return;
    }
    view->setContent(QUrl(), &c, made);
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get())) {
        state.SkipWithError("the check's window was never exposed");
        return;
    }
    settle(200);
    bool dark = false;
    double lowest = 1e9, highest = 0;
    report(state, [&] {
        dark = !dark;
        const QColor next = dark ? QColor(Qt::black) : QColor(Qt::white);
        Sample r = measure(view.get(), [&] {
            QTimer::singleShot(0, [&, next] {
                const auto start = Clock::now();
                while (msSince(start) < blockMs) {
                }
                made->setProperty("color", next);
            });
        }, [&] { return made->property("color").value<QColor>() == next; });
        lowest = std::min(lowest, r.stall);
        highest = std::max(highest, r.stall);
        settle(30);
        return r;
    });
    // (a block starts up to one pace and the watcher's wake-up after its last ping: within 10 ms)
    const bool readsTheBlock = block ? lowest >= blockMs - 10 && highest < blockMs + 40 : highest < 40;
    if (!readsTheBlock)
        state.SkipWithError(qPrintable(QStringLiteral("the stall counter read %1–%2 ms for a %3 ms block")
                                           .arg(lowest, 0, 'f', 1).arg(highest, 0, 'f', 1).arg(blockMs)));
}

void registerAll(bool software)
{
    // Under the software adaptation the application chose (set, or measured) each group is named
    // "<group>-software"; off-screen (QT_QUICK_BACKEND=software) it keeps its name.
    auto add = [software](const char *name, auto fn, int size, int iterations) {
        std::string named(name);
        if (software)
            named.insert(named.find('/'), "-software");
        benchmark::RegisterBenchmark(named.c_str(), fn)
            ->Arg(size)
            ->UseManualTime()
            ->Iterations(iterationsOr(iterations))
            ->Unit(benchmark::kMillisecond);
    };
    // KIRAVO_WINDOW_APP: the first letter in the application itself, started as main() starts it and signed
    // in at the stand-in, over its demo shop, in English, Hindi and Bengali; only these (see signedInApp).
    if (!qEnvironmentVariableIsEmpty("KIRAVO_WINDOW_APP")) {
        add("windowkeycold/wholeseedapp", [](benchmark::State &s) { keystrokeInTheApp(s, "en_US"); }, 360, 15);
        add("windowkeycold/wholeseedapphi", [](benchmark::State &s) { keystrokeInTheApp(s, "hi_IN"); }, 360, 15);
        add("windowkeycold/wholeseedappbn", [](benchmark::State &s) { keystrokeInTheApp(s, "bn_IN"); }, 360, 15);
        return;
    }
    add("windowstall/baseline", [](benchmark::State &s) { stallCheck(s, false); }, 100, 7);
    add("windowstall/block", [](benchmark::State &s) { stallCheck(s, true); }, 100, 7);
    // (360: the demo store's size; 200,000: the largest catalogue a store may hold)
    for (int products : {360, 5000, 20000, 50000, 200000}) {
        add("windowkey/baseline", [](benchmark::State &s) { keyBaseline(s, false); }, products, 20);
        add("windowkey/typed", [](benchmark::State &s) { keystroke(s, false); }, products, 20);
        add("windowkeycold/baseline", [](benchmark::State &s) { keyBaseline(s, true); }, products, 15);
        add("windowkeycold/first", [](benchmark::State &s) { keystroke(s, true); }, products, 15);
        add("windowopen/baseline", openBaseline, products, 5);
        add("windowopen/billing", openBilling, products, 5);
    }
    // The scans at the largest catalogue (a cart of 30 lines; the roads below are at 50,000 products).
    add("windowscan/new_at200000", [](benchmark::State &s) { scan(s, false, false, false, 200000); }, 30, 11);
    add("windowscan/unknown_at200000", [](benchmark::State &s) { unknownScan(s, false, 200000); }, 30, 11);
    // The first letter in the whole window over the stand-in's demo shop (360 products): of a new search
    // after the last one was cleared, and the first after the screen opened in a window made anew.
    add("windowkeycold/wholeseed", [](benchmark::State &s) { keystroke(s, true, true, false, Catalogue::seed); }, 360, 15);
    add("windowkeycold/wholeseedanew", [](benchmark::State &s) { keystroke(s, true, true, false, Catalogue::seed, true); }, 360, 7);
    // (the same in the application itself: the last rows, below)
    // The first letter in the whole window (the shell's side menu and the sale page's bar around the screen).
    for (int products : {20000, 50000})
    {
        add("windowkeycold/whole", [](benchmark::State &s) { keystroke(s, true, true); }, products, 15);
        // The same with the keys through the X server, as a keyboard's (xcb only).
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            add("windowkeycold/wholexkeys", [](benchmark::State &s) { keystroke(s, true, true, true); }, products, 15);
    }
    add("windowpage/baseline", openPageBaseline, 20000, 7);
    add("windowpage/billing", [](benchmark::State &s) { openBillingPage(s); }, 20000, 7);
    // The page made anew with its index kept (what each Create Sale cost while the sale page was not kept).
    add("windowpage/billinganew", [](benchmark::State &s) { openBillingPage(s, true); }, 20000, 7);
    add("windowpage/billingagain", openBillingAgainInTheWindow, 20000, 7);
    add("windoworders/baseline", openPageBaseline, 1000, 5);
    add("windoworders/open", [](benchmark::State &s) { openPage(s, "orders/qml/OrderBottomPage.qml", "orderItemCard", true); }, 1000, 5);
    add("windowreports/baseline", openPageBaseline, 1000, 5);
    add("windowreports/open", [](benchmark::State &s) { openPage(s, "reports/qml/ReportHomeScreen.qml", "reportPeriodHeader", true); }, 1000, 5);
    for (int lines : {30, 300, 1000}) {
        add("windowscan/baseline", [](benchmark::State &s) { linesBaseline(s, "scan"); }, lines, 15);
        add("windowscan/new", [](benchmark::State &s) { scan(s, false); }, lines, 11);
        add("windowscan/existing", [](benchmark::State &s) { scan(s, true); }, lines, 11);
        add("windowscan/newgrid", [](benchmark::State &s) { scan(s, false, true); }, lines, 11);
        add("windowscan/existinggrid", [](benchmark::State &s) { scan(s, true, true); }, lines, 11);
        add("windowscan/newxkeys", [](benchmark::State &s) { scan(s, false, false, true); }, lines, 11);
        add("windowscan/unknown", [](benchmark::State &s) { unknownScan(s, false); }, lines, 11);
        add("windowscan/unknowngrid", [](benchmark::State &s) { unknownScan(s, true); }, lines, 11);
        add("windowqty/baseline", [](benchmark::State &s) { linesBaseline(s, "quantity"); }, lines, 15);
        add("windowqty/plus", quantity, lines, 11);
        add("windowdelete/baseline", [](benchmark::State &s) { linesBaseline(s, "delete"); }, lines, 15);
        add("windowdelete/line", deleteLine, lines, 9);
        add("windowdiscount/baseline", [](benchmark::State &s) { linesBaseline(s, "discount"); }, lines, 15);
        add("windowdiscount/bill", discount, lines, 7);
        add("windowinvoice/baseline", invoiceBaseline, lines, 7);
        add("windowinvoice/create", invoice, lines, 7);
        add("windowinvoice/tap", invoiceTap, lines, 5);
    }
    // KIRAVO_WINDOW_SALES: another number of sales (for a profile).
    const int sales = qEnvironmentVariableIntValue("KIRAVO_WINDOW_SALES");
    add("windowsales/hour", salesHour, sales > 0 ? sales : 300, 1);
}

} // namespace

int main(int argc, char **argv)
{
    // Off-screen (no display named) with the software scene graph; on a named platform (bench/run gives xcb
    // under Xvfb) the scene graph the application itself chooses there (the software adaptation where OpenGL
    // is Mesa's llvmpipe; KIRAVO_RENDERER=opengl forces OpenGL).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
            qputenv("QT_QUICK_BACKEND", "software");
    }
    TimedApplication app(argc, argv);
    inputTime();
    mainThreadClock();
    if (qEnvironmentVariableIsEmpty("KIRAVO_BENCH_LOG"))
        qInstallMessageHandler(bench::dropMessages);
    kiravo::test::isolateHome();
    const bool software = kiravo::applyRendererSetting().api == QSGRendererInterface::Software;
    kiravo::composeApplication();
    kiravo::registerQmlModule();
    Theme::loadFonts();
    Product::setStoreGstEnabled(true);
    registerAll(software);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    currentBare().reset();
    lineBare().reset();
    hostHolder().reset();
    currentStore().reset();
    signedInApp().reset();
    return 0;
}
