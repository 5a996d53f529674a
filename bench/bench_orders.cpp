// The order list at 5,000 orders: the store's bills of today from the stand-in (one page holding them
// all), the real order list screen opened over them and scrolled from the top to the end and back a
// screenful at a time, each step laid out and drawn; beside a bare Qt Quick list of as many rows with a
// minimal delegate, opened and scrolled the same way in the same run. The screen is opened as a
// session first opens it (its QML compiled), as the user first opens it after the start (the window
// has loaded its root page's and most opened pages' types beside the splash), and again (the engine
// keeps what it compiled).

#include "TestBackend.h"
#include "TestEnv.h"
#include "Screens.h"
#include "app/Application.h"
#include "core/BoxStore.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "i18n/LocalString.h"
#include "net/SessionManager.h"
#include "shell/ShellRoutes.h"
#include "core/Navigator.h"
#include "orders/OrderController.h"
#include "printing/PrinterManagerController.h"
#include "store/StoreController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

using kiravo::test::TestBackend;

namespace {

constexpr int kOrders = 5000;
constexpr const char *kDeviceToken = "Windows_bench_orders";

void drop(QtMsgType, const QMessageLogContext &, const QString &) {}

// Runs the event loop until `done` or `ms` pass.
bool spinUntil(const std::function<bool()> &done, int ms = 60000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

struct Stand
{
    TestBackend backend;
    QTemporaryDir dir;
    OrderController *orders = nullptr;
    QString error;

    Stand()
    {
        kiravo::test::isolateHome();
        if (!backend.start()) {
            error = QStringLiteral("the stand-in backend did not start");
            return;
        }
        backend.pointClientHere();
        Preferences::resetShared(dir.filePath(QStringLiteral("prefs.json")));
        LocalString::instance().setLocale(QStringLiteral("en_US"));
        PrinterManagerController::platform().startOnInit = false;
        BoxStore::instance().closeAll();
        BoxStore::instance().setFolder(dir.filePath(QStringLiteral("boxes")));
        kiravo::initializeServices();
        kiravo::registerQmlModule();
        kiravo::installNotificationServices(kiravo::test::screenEngine());
        const auto reply = backend.control("POST", QStringLiteral("/api/auth/validateOtp"),
                                           Json{{"mobile", kiravo::test::demo::kOwnerMobile},
                                                {"otp", json::ss(TestBackend::devOtp())},
                                                {"deviceToken", kDeviceToken}});
        if (reply.status != 200) {
            error = QStringLiteral("sign-in failed");
            return;
        }
        const Json &data = reply.body["data"];
        SessionManager s;
        s.saveUserData(data);
        s.saveToken(json::lenient::toString(data, "token"));
        s.saveRefreshToken(json::lenient::toString(data, "refreshToken"));
        s.saveDeviceToken(QString::fromLatin1(kDeviceToken));
        s.setSelectedStoreId(QString::fromLatin1(kiravo::test::demo::kStoreId));
        Preferences::shared().setString("MOBILE_NUMBER", QString::fromLatin1(kiravo::test::demo::kOwnerMobile));
        if (auto *store = Registry::instance().tryFind<StoreController>()) {
            bool done = false;
            QCoro::connect(store->initializeStores(), store, [&] { done = true; });
            spinUntil([&] { return done; });
        }
        if (backend.control("POST", QStringLiteral("/__control/bulkOrders"), Json{{"count", kOrders}}).status != 200) {
            error = QStringLiteral("the bulk orders were refused");
            return;
        }
        orders = Registry::instance().tryFind<OrderController>();
        if (!orders) {
            error = QStringLiteral("no order controller");
            return;
        }
        // Today's store bills in one page.
        orders->setPageSize(kOrders + 100);
        orders->setCurrentPage(1);
        orders->reloadOrders();
        if (!spinUntil([&] { return !orders->isLoading() && shown() >= kOrders; }))
            error = QStringLiteral("the list holds %1 orders").arg(shown());
    }
    int shown() const
    {
        int n = 0;
        for (const auto &group : orders->orderData())
            n += int(group.second.size());
        return n;
    }
};

Stand &stand()
{
    static Stand s;
    return s;
}

// One pass from the top to the end and back, a screenful at a time, each step laid out and drawn.
void scrollPass(QQuickView &v, QQuickItem *flick)
{
    const double step = flick->height(), end = flick->property("contentHeight").toDouble() - flick->height();
    for (double y = 0; y <= end + step; y += step) {
        flick->setProperty("contentY", std::min(y, std::max(0.0, end)));
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        v.grabWindow();
    }
    flick->setProperty("contentY", 0.0);
    v.grabWindow();
}

// The bare rows are as tall as the screen's (OrderRow's 78 px), so both draw as many screenfuls.
const QByteArray kBare = "import QtQuick\nListView { objectName: \"bareOrders\"; clip: true; model: " +
                         QByteArray::number(kOrders) +
                         "\ndelegate: Rectangle { width: ListView.view.width; height: 78; border.color: \"#EEEEEE\"\n"
                         "  Text { x: 10; y: 8; text: \"B-\" + index + \"  PICKUP  Rahul Gupta\" }\n"
                         "  Text { anchors.right: parent.right; anchors.rightMargin: 10; y: 8; text: \"₹ \" + (index * 1.5).toFixed(2) } } }";

std::unique_ptr<QQuickView> bareView()
{
    auto v = std::make_unique<QQuickView>();
    v->setResizeMode(QQuickView::SizeRootObjectToView);
    v->resize(1366, 768);
    QQmlComponent c(v->engine());
    c.setData(kBare, QUrl(QStringLiteral("file:///bench/bare_orders.qml")));
    v->setContent(QUrl(), &c, c.create());
    v->show();
    if (!QTest::qWaitForWindowExposed(v.get()))
        return nullptr;
    return v;
}

const QUrl kListUrl(QStringLiteral("qrc:/Kiravo/orders/qml/OrderList.qml"));

// The screen as a session first opens it (its QML compiled: the engine's component cache emptied).
std::unique_ptr<QQuickView> listView() { return kiravo::test::showScreen(kListUrl, {1366, 768}); }

// The screen opened again in the same session: the engine keeps what it compiled, as the app's does.
std::unique_ptr<QQuickView> listViewAgain()
{
    auto view = std::make_unique<QQuickView>(kiravo::test::screenEngine(), nullptr);
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->resize(1366, 768);
    view->setSource(kListUrl);
    if (view->status() == QQuickView::Error)
        return nullptr;
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get()))
        return nullptr;
    return view;
}

// The screen as the user first opens it after the start: the engine emptied, then the types the window
// loads ahead beside the splash (Main.qml's `preloadedPages`: the wide root shell and the most opened
// pages) loaded as it loads them, on the loader thread.
bool loadedAsAfterStart()
{
    QQmlEngine *engine = kiravo::test::screenEngine();
    engine->clearComponentCache();
    // What the last opening left (its screen's objects, the compiled types just dropped) is collected now:
    // a process after its start holds no such garbage, and its collection is no part of the opening.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    engine->collectGarbage();
    std::vector<std::unique_ptr<QQmlComponent>> ahead;
    for (const QUrl &url : {Navigator::instance().screenOf(QStringLiteral("/rootWebScreen")), ShellPages::url(QStringLiteral("CartScreen")),
                            ShellPages::url(QStringLiteral("OrderBottomPage")), ShellPages::url(QStringLiteral("ReportHomeScreen")),
                            ShellPages::url(QStringLiteral("OrderList"))})
        if (!url.isEmpty())
            ahead.push_back(std::make_unique<QQmlComponent>(engine, url, QQmlComponent::Asynchronous));
    return spinUntil([&] { return std::all_of(ahead.begin(), ahead.end(), [](const auto &c) { return !c->isLoading(); }); })
           && std::all_of(ahead.begin(), ahead.end(), [](const auto &c) { return c->isReady(); });
}

// The screen opened over the orders until its rows are drawn (the content as tall as the rows).
enum class Open { Bare, First, AfterStart, Again };

void open(benchmark::State &state, Open how)
{
    Stand &s = stand();
    if (!s.error.isEmpty())
        return state.SkipWithError(qPrintable(s.error));
    const bool bare = how == Open::Bare;
    if (how == Open::Again) {
        // The session's first opening, not timed.
        if (auto first = listView(); !first)
            return state.SkipWithError("the list did not show");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    for (auto _ : state) {
        if (how == Open::AfterStart && !loadedAsAfterStart())
            return state.SkipWithError("the pages loaded ahead did not load");
        QElapsedTimer t;
        t.start();
        auto v = bare ? bareView() : how == Open::First ? listView() : listViewAgain();
        QQuickItem *flick = v ? kiravo::test::findItem(v->contentItem(), bare ? QStringLiteral("bareOrders") : QStringLiteral("orderListPage")) : nullptr;
        if (!flick)
            return state.SkipWithError("the list did not show");
        if (!spinUntil([&] { return flick->property("contentHeight").toDouble() > kOrders * 20.0; }))
            return state.SkipWithError("the rows never came");
        v->grabWindow();
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        v.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void scroll(benchmark::State &state, bool bare)
{
    Stand &s = stand();
    if (!s.error.isEmpty())
        return state.SkipWithError(qPrintable(s.error));
    auto v = bare ? bareView() : listView();
    QQuickItem *flick = v ? kiravo::test::findItem(v->contentItem(), bare ? QStringLiteral("bareOrders") : QStringLiteral("orderListPage")) : nullptr;
    if (!flick || !spinUntil([&] { return flick->property("contentHeight").toDouble() > kOrders * 20.0; }))
        return state.SkipWithError("the list did not show");
    scrollPass(*v, flick); // the first pass makes what a pass needs
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        scrollPass(*v, flick);
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
    }
}

} // namespace

BENCHMARK_CAPTURE(open, baseline, Open::Bare)->Name("orderlist_open/baseline/5000")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(open, screen, Open::First)->Name("orderlist_open/screen/5000")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(open, afterStart, Open::AfterStart)->Name("orderlist_open/screen_after_start/5000")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(open, again, Open::Again)->Name("orderlist_open/screen_again/5000")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(scroll, baseline, true)->Name("orderlist_scroll/baseline/5000")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(scroll, screen, false)->Name("orderlist_scroll/screen/5000")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("KIRAVO_BENCH_LOG"))
        qInstallMessageHandler(drop);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
