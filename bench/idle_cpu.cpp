// The application at rest: started as main() starts it, against the stand-in backend, signed in by
// typing; each main screen is opened, left alone for 10 s, and the process's CPU time over the next 5 s
// is printed as a share of one core (every thread: the GUI thread and the render threads), with the frames
// drawn meanwhile. A screen at rest redraws nothing, so each figure should stay at or below 1 % and one
// frame. bench/idle-cpu builds and runs it.
//
//   idle_cpu [--idle SECONDS] [--sample SECONDS] [--limit PERCENT] [--locale hi_IN] [--size 992x800] [--payments]
//            [--sync PRODUCTS]
//
// --payments: today's bills paid six ways, so the Dashboard's payment tiles are narrow and their amounts are
// drawn smaller to fit.
// --sync N: instead of the screens at rest, the stand-in is given N more products of 2 variants each and
// "Sync Inventory" is pressed on the Product page, as the user presses it: printed are the time from the press
// to "Sync Completed!", the process's CPU (its GUI thread apart) and the frames the window drew meanwhile.

#include "TestBackend.h"
#include "TestEnv.h"
#include "app/Application.h"
#include "app/Composition.h"
#include "app/PageRoutes.h"
#include "core/KeyedRecordModel.h"
#include "core/Navigator.h"
#include "core/Registry.h"
#include "i18n/LocalString.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <unistd.h>

using kiravo::test::TestBackend;

namespace {

QQuickItem *findVisible(QQuickItem *from, const QString &name)
{
    if (!from || !from->isVisible())
        return nullptr;
    if (from->objectName() == name)
        return from;
    for (QQuickItem *child : from->childItems())
        if (QQuickItem *hit = findVisible(child, name))
            return hit;
    return nullptr;
}

// utime + stime of the whole process, in seconds.
double processCpuSeconds()
{
    QFile f(QStringLiteral("/proc/self/stat"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray stat = f.readAll();
    // Fields after the command name in parentheses: state is field 3, utime 14, stime 15.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    const double ticks = double(sysconf(_SC_CLK_TCK));
    return (fields[11].toDouble() + fields[12].toDouble()) / ticks;
}

// The event loop left to itself for `ms`, as app.exec() runs it (QTest::qWait wakes every 10 ms to poll,
// which a screen at rest must not be charged for).
void rest(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// The share of one core the process used over `seconds` while the event loop ran.
double sampleCpu(int seconds)
{
    QElapsedTimer wall;
    const double before = processCpuSeconds();
    wall.start();
    rest(seconds * 1000);
    return 100.0 * (processCpuSeconds() - before) / (double(wall.elapsed()) / 1000.0);
}

bool typeInto(QQuickWindow *window, const QString &field, const QString &text)
{
    if (!QTest::qWaitFor([&] { return findVisible(window->contentItem(), field) != nullptr; }, 20000))
        return false;
    QTest::qWait(500);
    for (QChar c : text)
        QTest::keyClick(window, c.toLatin1());
    QTest::keyClick(window, Qt::Key_Return);
    return true;
}

// The animations running under `root` (QML animations and animators): what keeps a screen redrawing.
void runningAnimations(QObject *root, QStringList &out, int depth = 0)
{
    if (!root || depth > 80)
        return;
    const bool animating = root->inherits("QQuickAbstractAnimation") && root->property("running").toBool();
    const bool ticking = root->inherits("QQmlTimer") && root->property("running").toBool()
                         && root->property("repeat").toBool();
    if (animating || ticking) {
        QString where;
        for (QObject *p = root->parent(); p && where.count(QLatin1Char('<')) < 4; p = p->parent())
            where += QStringLiteral(" < ") + QString::fromLatin1(p->metaObject()->className())
                     + (p->objectName().isEmpty() ? QString() : QLatin1Char('#') + p->objectName());
        out << QString::fromLatin1(root->metaObject()->className())
                   + (ticking ? QStringLiteral(" every %1 ms").arg(root->property("interval").toInt()) : QString()) + where;
    }
    for (QObject *child : root->children())
        runningAnimations(child, out, depth + 1);
    // Delegates and loaded items have other owners: the visual tree reaches them.
    if (auto *item = qobject_cast<QQuickItem *>(root))
        for (QQuickItem *child : item->childItems())
            if (child->parent() != root)
                runningAnimations(child, out, depth + 1);
}

// CPU time of the calling thread, in seconds.
double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The sync button's run on the Product page, from the press to "Sync Completed!".
int timeSync(QQuickWindow *window, QObject *state, QObject *home, TestBackend &backend, int products)
{
    const Json seeded = backend.control("POST", QStringLiteral("/__control/bulkProducts"), Json{{"count", products}, {"variants", 2}}).body;
    if (!seeded.value("ok", false)) {
        fprintf(stderr, "idle_cpu: the stand-in took no products\n");
        return 2;
    }
    const QVariant options = home->property("menuOptions");
    const auto *menuRows = options.value<KeyedRecordModel *>();
    const QVariantList menu = menuRows ? menuRows->records() : options.toList();
    for (int i = 0; i < menu.size(); ++i) {
        const QVariantList subs = menu[i].toMap().value("subMenu").toList();
        for (int j = 0; j < subs.size(); ++j)
            if (subs[j].toMap().value("page").toString() == QLatin1String("ProductList"))
                QMetaObject::invokeMethod(state, "handleSubMenuTap", Q_ARG(int, i), Q_ARG(int, j));
    }
    QQuickItem *button = nullptr;
    if (!QTest::qWaitFor([&] { return (button = findVisible(window->contentItem(), QStringLiteral("productSyncButton"))) != nullptr; }, 20000)) {
        fprintf(stderr, "idle_cpu: no Sync Inventory button\n");
        return 2;
    }
    rest(5000);
    const QString completed = LocalString::instance().tr(QStringLiteral("sync_completed"));
    const auto done = [&] {
        QQuickItem *title = findVisible(window->contentItem(), QStringLiteral("progressTitle"));
        if (!title)
            for (QQuickItem *overlay : window->contentItem()->childItems())
                if ((title = findVisible(overlay, QStringLiteral("progressTitle"))))
                    break;
        return title && title->property("text").toString() == completed;
    };
    int frames = 0;
    const auto counting = QObject::connect(window, &QQuickWindow::frameSwapped, [&] { ++frames; });
    QElapsedTimer wall;
    const double cpu = processCpuSeconds(), gui = threadCpuSeconds();
    wall.start();
    QTest::mouseClick(window, Qt::LeftButton, {}, button->mapToScene({button->width() / 2, button->height() / 2}).toPoint());
    // The run's end is looked for ten times a second by a timer of the loop's own, as the user looks at it.
    QEventLoop loop;
    QTimer look;
    look.setInterval(100);
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done() || wall.elapsed() > 600000)
            loop.quit();
    });
    look.start();
    loop.exec();
    const double ms = double(wall.elapsed());
    const double appCpu = (processCpuSeconds() - cpu) * 1000.0, guiCpu = (threadCpuSeconds() - gui) * 1000.0;
    QObject::disconnect(counting);
    if (!done()) {
        fprintf(stderr, "idle_cpu: the sync did not complete\n");
        return 1;
    }
    printf("whole sync in the window, %d products x 2 variants: %.0f ms from the press to \"%s\"; app CPU %.0f ms "
           "(GUI thread %.0f ms); %d frames (%.1f a second)\n",
           seeded.value("products", 0), ms, qPrintable(completed), appCpu, guiCpu, frames, frames / (ms / 1000.0));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int idle = 10, sample = 5;
    double limit = 1.0;
    QString locale;
    QSize size(1366, 768);
    bool payments = false;
    int syncProducts = 0;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--idle"))
            idle = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--sample"))
            sample = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--limit"))
            limit = args[i + 1].toDouble();
        else if (args[i] == QLatin1String("--sync"))
            syncProducts = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--locale"))
            locale = args[i + 1];
        else if (args[i] == QLatin1String("--size") && args[i + 1].count(QLatin1Char('x')) == 1)
            size = QSize(args[i + 1].section(QLatin1Char('x'), 0, 0).toInt(), args[i + 1].section(QLatin1Char('x'), 1).toInt());
    }
    for (const QString &a : args)
        payments = payments || a == QLatin1String("--payments");
    kiravo::configureApplication();
    kiravo::test::isolateHome();
    // The renderer the application chooses (KIRAVO_RENDERER overrides it), before the first window.
    const kiravo::RendererChoice renderer = kiravo::applyRendererSetting();
    TestBackend backend;
    if (!backend.start()) {
        fprintf(stderr, "idle_cpu: the stand-in did not start\n");
        return 2;
    }
    backend.pointClientHere();
    if (payments) {
        Json split = Json::array();
        for (const auto &[method, amount] : std::initializer_list<std::pair<const char *, double>>{
                 {"CASH", 9604.04}, {"UPI", 1253.64}, {"CARD", 12345.67}, {"CHEQUE", 960.04}, {"CREDIT", 88.8}, {"OTHER", 4567.89}})
            split.push_back(Json{{"paymentMethod", method}, {"amount", amount}});
        backend.control("POST", QStringLiteral("/__control/record"),
                        Json{{"collection", "orders"}, {"id", 101}, {"fields", {{"paymentSplit", split}}}});
    }
    auto engine = kiravo::startApplication();
    QQuickWindow *window = engine ? kiravo::mainWindow(*engine) : nullptr;
    if (!window)
        return 2;
    window->showNormal();
    window->resize(size);
    if (!typeInto(window, QStringLiteral("phoneField"), QString::fromLatin1(kiravo::test::demo::kOwnerMobile))
        || !typeInto(window, QStringLiteral("otpField"), TestBackend::devOtp())
        || !QTest::qWaitFor([] { return Navigator::instance().currentRoute() == PageRoutes::kRootWeb; }, 30000)) {
        fprintf(stderr, "idle_cpu: sign-in failed\n");
        return 2;
    }
    QQuickItem *shell = nullptr;
    QTest::qWaitFor([&] { return (shell = findVisible(window->contentItem(), QStringLiteral("webRootPage"))) != nullptr; }, 10000);
    QObject *state = shell ? qvariant_cast<QObject *>(shell->property("shellState")) : nullptr;
    QObject *home = Registry::instance().get(QStringLiteral("HomeController"));
    if (!state || !home)
        return 2;
    if (!locale.isEmpty())
        LocalString::instance().setLocale(locale);
    const int start = home->property("selectedBottomIndex").toInt();
    if (syncProducts > 0) {
        rest(idle * 1000); // the sign-in's own pull of the demo's catalogue ends
        const int result = timeSync(window, state, home, backend, syncProducts);
        engine.reset();
        return result;
    }

    // The user's road first: the Dashboard as the owner lands on it, then Create Sale pressed on it (the
    // Dashboard then lies beneath the sale's page) and closed by its back arrow; then each other main screen.
    struct Screen
    {
        QString name;
        std::function<void()> open;
        std::function<void()> close;
    };
    const auto press = [window](const QString &name) {
        QQuickItem *b = nullptr;
        if (QTest::qWaitFor([&] { return (b = findVisible(window->contentItem(), name)) != nullptr; }, 20000))
            QTest::mouseClick(window, Qt::LeftButton, {}, b->mapToScene({b->width() / 2, b->height() / 2}).toPoint());
        else
            fprintf(stderr, "idle_cpu: no %s to press\n", qPrintable(name));
    };
    QList<Screen> screens;
    // The menu's entries as the screen reads them (a row model; a list in older builds).
    const QVariant options = home->property("menuOptions");
    const auto *menuRows = options.value<KeyedRecordModel *>();
    const QVariantList menu = menuRows ? menuRows->records() : options.toList();
    screens << Screen{menu.value(start).toMap().value("title").toString(), [] {}, {}};
    screens << Screen{QStringLiteral("Create Sale over the Dashboard"), [press] { press(QStringLiteral("createSaleButton")); },
                      [window] {
                          if (QQuickItem *sale = findVisible(window->contentItem(), QStringLiteral("salePage")))
                              if (QQuickItem *back = findVisible(sale, QStringLiteral("toolbarBack")))
                                  QTest::mouseClick(window, Qt::LeftButton, {}, back->mapToScene({back->width() / 2, back->height() / 2}).toPoint());
                          QTest::qWaitFor([window] { return !findVisible(window->contentItem(), QStringLiteral("salePage")); }, 10000);
                      }};
    for (int i = 0; i < menu.size(); ++i) {
        const QVariantMap entry = menu[i].toMap();
        if (i == start || entry.value("page").toString() == QLatin1String("logout") || entry.value("title").toString() == QLatin1String("Logout")
            || !entry.value("subMenu").toList().isEmpty())
            continue;
        screens << Screen{entry.value("title").toString(), [state, i] {
                              QString ignored;
                              QMetaObject::invokeMethod(state, "handleMenuTap", Q_RETURN_ARG(QString, ignored), Q_ARG(int, i));
                          }, {}};
    }

    int over = 0;
    printf("renderer: %s (%s)\n", renderer.api == QSGRendererInterface::Software ? "software" : renderer.api == QSGRendererInterface::OpenGL ? "OpenGL" : "the platform's own",
           qPrintable(renderer.reason));
    printf("screen at rest after %d s: CPU over %d s (share of one core, limit %.1f %%)\n", idle, sample, limit);
    for (const Screen &s : screens) {
        s.open();
        rest(idle * 1000);
        int frames = 0;
        const auto counting = QObject::connect(window, &QQuickWindow::frameSwapped, [&] { ++frames; });
        const double cpu = sampleCpu(sample);
        QObject::disconnect(counting);
        // A screen at rest draws nothing; one frame is allowed for a status label's periodic change.
        const bool overLimit = cpu > limit || frames > 1;
        printf("  %-32s %6.1f %%  %4d frames%s\n", qPrintable(s.name), cpu, frames, overLimit ? "  (over)" : "");
        if (overLimit) {
            QStringList running;
            runningAnimations(window, running);
            runningAnimations(window->contentItem(), running);
            running.removeDuplicates();
            for (const QString &a : running)
                printf("      running: %s\n", qPrintable(a));
        }
        fflush(stdout);
        over += overLimit ? 1 : 0;
        if (s.close)
            s.close();
        if (Navigator::instance().currentRoute() != PageRoutes::kRootWeb)
            Navigator::instance().popUntil(PageRoutes::kRootWeb);
    }
    engine.reset();
    return over == 0 ? 0 : 1;
}
