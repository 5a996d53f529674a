// The application's window at rest, as main() starts it against the stand-in: the owner signs in by typing
// and lands on the Dashboard, then presses Create Sale. Left alone, neither the Dashboard nor the sale's page
// over it draws a frame, and nothing animates on the covered Dashboard. What the window presents is what its
// items draw afresh (the side menu as its sections open and close).

#include "Render.h"
#include "SignIn.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "Waits.h"
#include "WindowDriver.h"
#include "core/Registry.h"
#include "i18n/LocalString.h"
#include "net/NetworkController.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <climits>
#include <functional>

using kiravo::test::TestBackend;
using kiravo::test::WindowDriver;

namespace {

// The animations running at or under `object` (its own children and the items it holds), named by class
// and the item they sit in.
void runningAnimations(QObject *object, QStringList &out, int depth = 0)
{
    if (!object || depth > 80)
        return;
    if (object->inherits("QQuickAbstractAnimation") && object->property("running").toBool()) {
        QObject *owner = object->parent();
        while (owner && !qobject_cast<QQuickItem *>(owner))
            owner = owner->parent();
        out << QString::fromLatin1(object->metaObject()->className()) + QStringLiteral(" in ")
                   + (owner ? QString::fromLatin1(owner->metaObject()->className()) + QLatin1Char('#') + owner->objectName()
                            : QStringLiteral("?"));
    }
    for (QObject *child : object->children())
        runningAnimations(child, out, depth + 1);
    if (auto *item = qobject_cast<QQuickItem *>(object))
        for (QQuickItem *child : item->childItems())
            if (child->parent() != object)
                runningAnimations(child, out, depth + 1);
}

QStringList runningUnder(QObject *object)
{
    QStringList out;
    runningAnimations(object, out);
    out.removeDuplicates();
    return out;
}

// The fewest frames the window drew in one second of waiting, over seconds waited until one passed without
// a frame or `ms` ran out: a cursor's last blinks or a late reply's redraw end, an endless animation does not.
int quietestSecond(QQuickWindow *window, int ms)
{
    int fewest = INT_MAX;
    QElapsedTimer waited;
    waited.start();
    while (fewest > 0 && waited.elapsed() < ms) {
        int frames = 0;
        const auto counting = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&frames] { ++frames; });
        QTest::qWait(1000);
        QObject::disconnect(counting);
        fewest = std::min(fewest, frames);
    }
    return fewest;
}

QRect sceneRect(QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect();
}

// A part of the window as drawn now.
QImage drawnOver(QQuickWindow *window, const QRect &area)
{
    const QImage all = window->grabWindow().convertToFormat(QImage::Format_RGB32);
    return all.copy(area.intersected(all.rect()));
}

int colourDistance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// The pixels of a drawing away from their row's commonest colour (the cards are vertical gradients, so an
// empty place has none): what is drawn there.
int inkOf(const QImage &image)
{
    int ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        QHash<QRgb, int> counts;
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
        QRgb common = image.pixel(0, y);
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > counts.value(common))
                common = it.key();
        for (int x = 0; x < image.width(); ++x)
            ink += colourDistance(image.pixel(x, y), common) > 48 ? 1 : 0;
    }
    return ink;
}

// A hidden amount's drawing against the same place drawn clear: the ink of each, and the pixels of the
// hidden one far from the clear one's.
struct Hiding
{
    int clearInk = 0, ink = 0, changed = 0;
};
Hiding compareHidden(const QImage &clear, const QImage &hidden)
{
    Hiding out{inkOf(clear), inkOf(hidden), 0};
    for (int y = 0; y < std::min(clear.height(), hidden.height()); ++y)
        for (int x = 0; x < std::min(clear.width(), hidden.width()); ++x)
            out.changed += colourDistance(hidden.pixel(x, y), clear.pixel(x, y)) > 96 ? 1 : 0;
    return out;
}

// The next frame the window draws after `change`.
bool frameAfter(QQuickWindow *window, const std::function<void()> &change)
{
    QSignalSpy drawn(window, &QQuickWindow::frameSwapped);
    change();
    window->update();
    return QTest::qWaitFor([&] { return drawn.count() > 0; }, kiravo::test::scaledWait(10000));
}

} // namespace

class RestWindowTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
    WindowDriver drive{{.wholeScene = true, .drawnOnly = true, .settleAfterClickMs = 150, .lastFirst = true}};

    QList<QQuickItem *> shownTickers() const
    {
        QList<QQuickItem *> out;
        const std::function<void(QQuickItem *)> walk = [&](QQuickItem *i) {
            if (!i->isVisible())
                return;
            if (i->objectName() == QLatin1String("paymentAmountTicker"))
                out << i;
            for (QQuickItem *c : i->childItems())
                walk(c);
        };
        walk(window->contentItem());
        return out;
    }

    // Today's ways of paying, as one bill's split: six narrow tiles whose amounts are drawn smaller to fit,
    // and with `longest` a seventh amount too long for its tile even at the smallest size.
    bool payToday(double longest)
    {
        Json split = Json::array();
        for (const auto &[method, amount] : std::initializer_list<std::pair<const char *, double>>{
                 {"CASH", 9604.04}, {"UPI", 1253.64}, {"CARD", 12345.67}, {"CHEQUE", 960.04}, {"CREDIT", 88.8}, {"OTHER", 4567.89}})
            split.push_back(Json{{"paymentMethod", method}, {"amount", amount}});
        if (longest > 0)
            split.push_back(Json{{"paymentMethod", "WALLET"}, {"amount", longest}});
        return backend.control("POST", QStringLiteral("/__control/record"),
                               Json{{"collection", "orders"}, {"id", 101}, {"fields", {{"paymentSplit", split}}}}).status == 200;
    }

private Q_SLOTS:
    void initTestCase()
    {
        kiravo::test::isolateHome();
        QVERIFY(backend.start());
        backend.pointClientHere();
        QVERIFY(payToday(0));
        // A width at which a size picked as a ratio of the width at 12 px left an amount a hair too wide.
        kiravo::test::startSignedIn(engine, window, drive, {.size = {992, 800}});
    }

    // The lock on the Dashboard hides its amounts: under the software adaptation (no shader effects) each
    // hidden amount, and each payment tile, is still drawn, blurred: neither blank nor the clear figure.
    void hiddenAmountsDrawnBlurred()
    {
        QVERIFY(drive.waitFor(QStringLiteral("dashboardScreen")));
        QTRY_VERIFY_WITH_TIMEOUT(shownTickers().size() == 6, 20000);
        // The summary's amount and the first payment tile, once the figures have come and the window draws
        // them the same twice in a row (the tiles are made again when figures reload: found by place).
        QRect today, tile;
        QImage clearToday, clearTile;
        const auto settled = [&] {
            QQuickItem *amount = drive.find(QStringLiteral("todaySale"));
            const QList<QQuickItem *> tickers = shownTickers();
            if (!amount || tickers.size() != 6 || !amount->property("text").toString().startsWith(QStringLiteral("₹")))
                return false;
            const QRect a = sceneRect(amount), t = sceneRect(tickers.first()->parentItem()->parentItem());
            const QImage da = drawnOver(window, a), dt = drawnOver(window, t);
            const bool same = a == today && t == tile && da == clearToday && dt == clearTile && inkOf(da) > 20;
            today = a, tile = t, clearToday = da, clearTile = dt;
            return same && runningUnder(window).isEmpty();
        };
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 20000);

        QVERIFY(drive.click(QStringLiteral("amountsLock")));
        QTRY_COMPARE(drive.find(QStringLiteral("amountsLock"))->property("text").toString(), QStringLiteral("🔒"));
        QTRY_VERIFY_WITH_TIMEOUT(shownTickers().size() == 6, 20000);
        QVERIFY(drive.find(QStringLiteral("todaySale")));
        const auto hides = [&](const QRect &area, const QImage &clear) {
            const Hiding h = compareHidden(clear, drawnOver(window, area));
            // Drawn (at least a fifth of the clear figure's ink, spread), and not the figure itself.
            return h.clearInk > 20 && h.ink * 5 >= h.clearInk && h.changed * 3 >= h.clearInk;
        };
        const auto describe = [&](const QRect &area, const QImage &clear) {
            const Hiding h = compareHidden(clear, drawnOver(window, area));
            return QStringLiteral("clear ink %1, hidden ink %2, changed %3").arg(h.clearInk).arg(h.ink).arg(h.changed);
        };
        QTRY_VERIFY2(hides(today, clearToday), qPrintable(describe(today, clearToday)));
        QTRY_VERIFY2(hides(tile, clearTile), qPrintable(describe(tile, clearTile)));

        // Opened again, the figures are clear.
        QVERIFY(drive.click(QStringLiteral("amountsLock")));
        QTRY_COMPARE(compareHidden(clearToday, drawnOver(window, today)).changed, 0);
    }

    // At rest the toolbar's network speed changes (measured every 30 s): each new figure is drawn in its
    // place, without the toolbar laid out again to the figure's width.
    void newSpeedKeepsTheToolbarStill()
    {
        QVERIFY(drive.waitFor(QStringLiteral("dashboardScreen")));
        auto *net = Registry::instance().tryFind<NetworkController>();
        QVERIFY(net);
        // The pointer rests on the page's title, away from the figures and controls.
        QQuickItem *title = drive.find(QStringLiteral("toolbarTitle"));
        QTest::mouseMove(window, title ? title->mapToScene({2, title->height() / 2}).toPoint() : QPoint(300, 30));
        const int quietMs = kiravo::test::scaledWait(20000);
        QCOMPARE(quietestSecond(window, quietMs), 0);
        QPointer<QQuickItem> label = drive.waitFor(QStringLiteral("speedLabel"));
        QVERIFY(label);
        // A figure of another width lays the toolbar's rows out again, a frame later than the figure itself:
        // the figure keeps the widest figure's width, so neither it nor the row holding it changes size.
        // (Frames are not counted: the live channel's dot and the app's own measurements draw too.)
        QQuickItem *row = label->parentItem();
        QVERIFY(row);
        const qreal width = label->width(), rowWidth = row->width();
        for (const auto &[kbps, shown] : std::initializer_list<std::pair<double, const char *>>{
                 {500, "500 KB/s"}, {50000, "48.8 MB/s"}, {35, "35 KB/s"}, {123456, "120.6 MB/s"}, {2048, "2.0 MB/s"}}) {
            net->setNetworkSpeed(kbps);
            QTRY_COMPARE(label ? label->property("text").toString() : QString(), QString::fromLatin1(shown));
            QCOMPARE(quietestSecond(window, quietMs), 0);
            QCOMPARE(label->width(), width);
            QCOMPARE(row->width(), rowWidth);
        }
    }

    // The Dashboard, then Create Sale over it, each left alone, in English and in Hindi: with amounts that fit
    // their tiles nothing moves on the Dashboard; an amount too long even at 8 px scrolls there, and stops
    // once the sale's page covers it.
    void dashboardAndSaleAtRest_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("longest");
        QTest::newRow("English, amounts that fit") << QStringLiteral("en_US") << 0.0;
        QTest::newRow("Hindi, amounts that fit") << QStringLiteral("hi_IN") << 0.0;
        QTest::newRow("English, an amount too long") << QStringLiteral("en_US") << 123456789012.34;
        QTest::newRow("Hindi, an amount too long") << QStringLiteral("hi_IN") << 123456789012.34;
    }
    void dashboardAndSaleAtRest()
    {
        QFETCH(QString, locale);
        QFETCH(double, longest);
        LocalString::instance().setLocale(locale);
        QVERIFY(payToday(longest));
        QPointer<QQuickItem> dashboard = drive.waitFor(QStringLiteral("dashboardScreen"));
        QVERIFY(dashboard);
        QVERIFY(drive.click(QStringLiteral("refreshButton")));
        const int tiles = longest > 0 ? 7 : 6;
        QTRY_VERIFY_WITH_TIMEOUT(shownTickers().size() == tiles, 20000);
        const int quietMs = kiravo::test::scaledWait(20000);
        const auto running = [&](QObject *under) { return runningUnder(under).join(QStringLiteral("; ")); };

        if (longest > 0) {
            // The long amount runs along its line: the Dashboard is not at rest, the sale's page must stop it.
            const auto scrolls = [&] {
                const QList<QQuickItem *> shown = shownTickers();
                return std::any_of(shown.cbegin(), shown.cend(), [](QQuickItem *t) { return t->property("scrolling").toBool(); });
            };
            QTRY_VERIFY(scrolls());
        } else {
            // The Dashboard at rest: its amounts fit their tiles, so nothing moves and nothing is drawn.
            QTRY_VERIFY2_WITH_TIMEOUT(runningUnder(window).isEmpty(), qPrintable(running(window)), 20000);
            QCOMPARE(quietestSecond(window, quietMs), 0);
        }

        // Create Sale: once its page has come in, the Dashboard beneath is hidden (or let go) and runs no
        // animation, and the window at rest draws nothing.
        QVERIFY(drive.click(QStringLiteral("createSaleButton")));
        QQuickItem *sale = drive.waitFor(QStringLiteral("salePage"));
        QVERIFY(sale);
        QVERIFY(drive.waitFor(QStringLiteral("webCartPage")));
        QTRY_VERIFY(!dashboard || !dashboard->isVisible());
        if (dashboard)
            QTRY_VERIFY2(runningUnder(dashboard).isEmpty(), qPrintable(running(dashboard)));
        QTRY_VERIFY2_WITH_TIMEOUT(runningUnder(window).isEmpty(), qPrintable(running(window)), 20000);
        QCOMPARE(quietestSecond(window, quietMs), 0);

        // Back on the Dashboard its amounts are drawn again.
        QQuickItem *back = drive.findIn(sale, QStringLiteral("toolbarBack"));
        QVERIFY(back);
        QVERIFY(drive.click(back));
        QTRY_VERIFY(!sale->isVisible());
        QVERIFY(drive.waitFor(QStringLiteral("dashboardScreen")));
        QTRY_COMPARE(shownTickers().size(), tiles);
    }

    // The side menu's sections opened one after another and closed, in English and Hindi, at the sizes of a
    // till's screen: what the window presents is what the menu draws afresh. The software adaptation leaves
    // the old pixels of a row that moves wholly under an opaque item in front of it (the menu's footer).
    void sideMenuPresentsWhatItDraws_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QSize>("size");
        QTest::newRow("English, 1366 x 768") << QStringLiteral("en_US") << QSize(1366, 768);
        QTest::newRow("Hindi, 1366 x 768") << QStringLiteral("hi_IN") << QSize(1366, 768);
        QTest::newRow("Hindi, 1280 x 720") << QStringLiteral("hi_IN") << QSize(1280, 720);
        QTest::newRow("English, 992 x 800") << QStringLiteral("en_US") << QSize(992, 800);
    }
    void sideMenuPresentsWhatItDraws()
    {
        QFETCH(QString, locale);
        QFETCH(QSize, size);
        const QSize before = window->size();
        const auto restore = qScopeGuard([&] { frameAfter(window, [&] { window->resize(before); }); });
        LocalString::instance().setLocale(locale);
        QVERIFY(frameAfter(window, [&] { window->resize(size); }));
        QVERIFY(drive.click(drive.menuRow(QStringLiteral("menuRow_Dashboard"))));
        QVERIFY(drive.waitFor(QStringLiteral("dashboardScreen")));
        QQuickItem *side = drive.waitFor(QStringLiteral("sideMenu"));
        QQuickItem *list = drive.waitFor(QStringLiteral("menuList"));
        QVERIFY(side && list);
        // The menu's sections, in its order (the list makes every row: it is short).
        QTRY_VERIFY(list->property("count").toInt() > 5);
        QStringList sections;
        const std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
            if (item->objectName().startsWith(QLatin1String("menuRow_")) && item->parentItem()
                && item->parentItem()->property("hasSub").toBool())
                sections << item->objectName();
            for (QQuickItem *child : item->childItems())
                collect(child);
        };
        collect(list);
        QVERIFY2(sections.size() >= 3, qPrintable(sections.join(QLatin1Char(' '))));
        const QRect area = side->mapRectToScene(QRectF(0, 0, side->width(), side->height())).toAlignedRect();
        // Compared while the catalogue's progress strip (drawn over the menu's foot as a pull runs) is away.
        const auto drawsRight = [&](const QString &step) {
            const auto pulling = [&] { return drive.find(QStringLiteral("pullProgressPill")) != nullptr; };
            // A frame drawn while a section still slides (or the clock ticks) on a loaded machine differs for a
            // moment; stale pixels stay. So the frames are compared again until they agree or the wait ends.
            kiravo::test::Presented drawn;
            kiravo::test::Difference d;
            QElapsedTimer waited;
            waited.start();
            do {
                drawn = {};
                for (int attempt = 0; attempt < 3 && drawn.shown.isNull(); ++attempt) {
                    if (!QTest::qWaitFor([&] { return !pulling(); }, kiravo::test::scaledWait(20000)))
                        return QStringLiteral("%1: the catalogue's pull kept running").arg(step);
                    drawn = kiravo::test::presentedAndAfresh(window);
                    if (pulling())
                        drawn = {};
                }
                if (drawn.shown.isNull())
                    return QStringLiteral("%1: not grabbed").arg(step);
                d = kiravo::test::differenceIn(drawn.shown, drawn.fresh, area);
                if (d.pixels == 0)
                    return QString();
                QTest::qWait(200);
            } while (waited.elapsed() < kiravo::test::scaledWait(5000));
            const auto &[shown, fresh] = drawn;
            const QString dir = qEnvironmentVariable("KIRAVO_RENDER_DIR", QDir::tempPath());
            shown.save(QDir(dir).filePath(QStringLiteral("sidemenu-presented.png")));
            fresh.save(QDir(dir).filePath(QStringLiteral("sidemenu-afresh.png")));
            return QStringLiteral("%1: %2 stale pixels in %3,%4 %5x%6")
                .arg(step).arg(d.pixels).arg(d.box.x()).arg(d.box.y()).arg(d.box.width()).arg(d.box.height());
        };
        QCOMPARE(drawsRight(QStringLiteral("at rest")), QString());
        QString last;
        for (const QString &section : std::as_const(sections)) {
            QQuickItem *row = drive.menuRow(section);
            QVERIFY2(row, qPrintable(section));
            QVERIFY(drive.click(row));
            QTRY_VERIFY2(row->parentItem()->property("expanded").toBool(), qPrintable(section));
            QCOMPARE(drawsRight(section + QStringLiteral(" opened")), QString());
            last = section;
        }
        QQuickItem *row = drive.menuRow(last);
        QVERIFY(row && drive.click(row));
        QTRY_VERIFY(!row->parentItem()->property("expanded").toBool());
        QCOMPARE(drawsRight(last + QStringLiteral(" closed")), QString());
    }

    void cleanup() { kiravo::test::renderFailure(window, QStringLiteral("restwindow")); }
    void cleanupTestCase()
    {
        LocalString::instance().setLocale(QStringLiteral("en_US"));
        engine.reset();
    }
};

KIRAVO_TEST_MAIN(QApplication, RestWindowTest)
#include "tst_restwindow.moc"
