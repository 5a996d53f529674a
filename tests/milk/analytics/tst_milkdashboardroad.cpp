// The milk dashboards through the window only, against the stand-in: the owner opens the comprehensive
// dashboard from the milk menu (cards, timeline, charts, gauge, the sortable table), narrows it to the
// morning distributors and exports it as Excel, CSV and PDF (three files saved and opened), a refused
// export saves nothing and says so; a slow earlier answer never replaces a later one and an answer of
// the wrong shape leaves the dashboard as it was; the partner dashboards show a chosen partner (the
// latest pick only) and, for the partner's own user, their own partner; the factory dashboard shows its
// rankings and partner performance its health colours.

#include "Await.h"
#include "EnglishWords.h"
#include "Render.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "WindowDriver.h"
#include "app/Application.h"
#include "core/Navigator.h"
#include "core/Registry.h"
#include "i18n/LocalString.h"
#include "milk/core/MilkDistributionRepo.h"
#include "milk/core/UserAccess.h"
#include "net/BaseService.h"

#include <QApplication>
#include <QDate>
#include <QRegularExpression>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QColor>
#include <QUrlQuery>
#include <cmath>
#include <functional>
#include <tuple>

using namespace kiravo::test;
namespace demo = kiravo::test::demo;

namespace {
QStringList opened; // the files the system viewer was asked to open
} // namespace

class MilkDashboardRoadTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
    WindowDriver driver{WindowDriver::Options{true, true, 0, 40, true, true, true, true}};

    QQuickItem *waitFor(const QString &name, int ms = 15000) const { return driver.waitFor(name, ms); }
    QString textOf(const QString &name) const { QQuickItem *i = waitFor(name); return i ? i->property("text").toString() : QString(); }
    bool shownText(const QString &wanted, int ms = 15000) const { return driver.waitForText(wanted, false, ms) != nullptr; }
    bool toastShown(const QString &message) const
    {
        return QTest::qWaitFor([&] { return itemWithText(driver.top(), message, true) != nullptr; }, 10000);
    }
    void toastGone() const
    {
        (void)QTest::qWaitFor([&] { QQuickItem *t = driver.find(QStringLiteral("toastBubble")); return !t || !drawn(t); }, 8000);
        QTest::qWait(300);
    }
    bool clickName(const QString &name) const
    {
        for (int attempt = 0; attempt < 3; ++attempt)
            if (driver.click(waitFor(name)))
                return true;
        return false;
    }
    // Milk Distribution, a group, an entry: the menu is rebuilt when the store's rights arrive, so each
    // tap is repeated until what it opens shows.
    bool openMilk(const QString &group, const QString &entry, const QString &screen)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
            QTest::qWait(200);
            if (driver.find(QStringLiteral("nestedRow_") + entry) || driver.tapMenuUntil(QStringLiteral("menuRow_Milk Distribution"), QStringLiteral("subRow_") + group))
                if (driver.find(QStringLiteral("nestedRow_") + entry)
                    || driver.tapMenuUntil(QStringLiteral("subRow_") + group, QStringLiteral("nestedRow_") + entry))
                    if (driver.tapMenuUntil(QStringLiteral("nestedRow_") + entry, screen))
                        return true;
        }
        return false;
    }
    void signIn(const char *mobile)
    {
        QVERIFY(driver.typeInto(QStringLiteral("phoneField"), QString::fromLatin1(mobile), WindowDriver::Typing{true, true}));
        QVERIFY(driver.typeInto(QStringLiteral("otpField"), TestBackend::devOtp()));
        QVERIFY(waitFor(QStringLiteral("webRootPage"), 30000));
        QTRY_VERIFY_WITH_TIMEOUT(Registry::instance().tryFind<UserAccessController>()
                                     && !Registry::instance().tryFind<UserAccessController>()->isLoading(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(driver.revealIn(QStringLiteral("menuList"), QStringLiteral("menuRow_Milk Distribution")), 20000);
    }
    void signOut()
    {
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
        // A press on a menu rebuilt under it is lost: Logout again until its question shows.
        QQuickItem *yes = nullptr;
        for (int attempt = 0; attempt < 3 && !yes; ++attempt) {
            QVERIFY(driver.click(driver.revealIn(QStringLiteral("menuList"), QStringLiteral("menuRow_Logout"))));
            yes = waitFor(QStringLiteral("confirmYes"), 5000);
        }
        QVERIFY(yes);
        QVERIFY(clickName(QStringLiteral("confirmYes")));
        QVERIFY(waitFor(QStringLiteral("phoneField"), 20000));
    }
    void snap(const QString &name)
    {
        if (qEnvironmentVariableIsSet("KIRAVO_DASHROAD_RENDER"))
            renderToPng(window, QStringLiteral("dashroad-") + name);
    }
    // The query of the last request to `path` (a key repeated once per value).
    QUrlQuery lastQuery(const QString &path)
    {
        const Json all = backend.requests(path);
        QUrlQuery q;
        if (all.empty())
            return q;
        const Json &query = all.back()["query"];
        for (auto it = query.begin(); it != query.end(); ++it)
            for (const Json &v : it->is_array() ? *it : Json::array({*it}))
                q.addQueryItem(QString::fromStdString(it.key()), QString::fromStdString(v.get<std::string>()));
        return q;
    }
    int requestCount(const QString &path) { return int(backend.requests(path).size()); }
    QStringList downloads() const
    {
        return QDir(MilkDistributionRepo::downloadsFolder()).entryList(QDir::Files, QDir::Name);
    }
    // The titles of the summary cards drawn, in order.
    QStringList cardTitles() const
    {
        QStringList out;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (!item || !item->isVisible())
                return;
            if (item->objectName() == QLatin1String("summaryCardTitle") && drawn(item))
                out << item->property("text").toString();
            for (QQuickItem *c : item->childItems())
                walk(c);
        };
        walk(window->contentItem());
        return out;
    }

    // Partner 2's demand of the trips fixture moved to today, dispatched, delivered in full (40 L) and its GRN
    // forced, as the factory does it on another device; the unit price its delivery owed, 0 on a failure.
    double deliverToPartner2Today()
    {
        const QString owner = TestBackend::signInToken();
        const std::string today = QDate::currentDate().toString(Qt::ISODate).toStdString();
        const auto api = [&](const char *verb, const QString &path, const Json &body) {
            const TestBackend::Reply r = backend.control(verb, path, body, owner);
            if (r.status != 200)
                qWarning("%s %s: %d %s", verb, qPrintable(path), r.status, r.raw.constData());
            return r;
        };
        if (backend.control("POST", QStringLiteral("/__control/seedTrips")).status != 200)
            return 0;
        backend.control("POST", QStringLiteral("/__control/record"),
                        Json{{"collection", "milkDemands"}, {"id", "D9001"}, {"fields", {{"date", today}}}});
        const Json plan{{"routeId", "R90"}, {"date", today}, {"shift", "MORNING"}, {"vehicleId", 1}, {"driverId", 1},
                        {"deliveryMode", "FACTORY_DELIVERY"},
                        {"items", Json::array({{{"partnerId", 2}, {"productId", 3}, {"variantId", 302}, {"quantity", 40},
                                                {"crateQuantity", 0}, {"unit", "L"}}})}};
        const TestBackend::Reply made = api("POST", QStringLiteral("/api/distribution/dispatches"), plan);
        if (made.status != 200)
            return 0;
        const QString id = QString::fromStdString(made.body["data"]["id"].get<std::string>());
        if (api("PUT", QStringLiteral("/api/distribution/dispatches/%1/start").arg(id), Json{{"startOdometer", 1}}).status != 200)
            return 0;
        const TestBackend::Reply stop = api("POST", QStringLiteral("/api/distribution/dispatches/%1/stops/deliver").arg(id),
                                            Json{{"partnerId", 2}, {"items", Json::array()}});
        if (stop.status != 200)
            return 0;
        const QString grn = QString::fromStdString(stop.body["data"]["grnId"].get<std::string>());
        const std::string store = backend.state()["stores"][0]["id"].get<std::string>();
        if (api("PUT", QStringLiteral("/api/distribution/grns/%1/force").arg(grn), Json{{"storeId", store}}).status != 200)
            return 0;
        const Json state = backend.state();
        for (const Json &d : state["milkDeliveries"])
            if (d["dispatchId"] == Json(id.toStdString()))
                return d["unitPrice"].get<double>();
        return 0;
    }

private Q_SLOTS:
    void initTestCase()
    {
        isolateHome();
        QVERIFY(backend.start());
        backend.pointClientHere();
        MilkDistributionRepo::setFileOpener([](const QString &path) { opened << path; return true; });
        engine = kiravo::startApplication();
        QVERIFY(engine);
        window = kiravo::mainWindow(*engine);
        driver.setWindow(window);
        QVERIFY(window && QTest::qWaitForWindowExposed(window));
        window->showNormal();
        window->resize(QSize(1366, 768));
        QTRY_COMPARE(window->size(), QSize(1366, 768));
        signIn(demo::kOwnerMobile);
        // Yesterday's two delivered runs (five partners, two drivers, two stops short, part paid): the figures.
        QCOMPARE(backend.control("POST", QStringLiteral("/__control/seedHistory")).status, 200);
    }

    // Cards, timeline, charts, gauge and the table, sorted by a heading.
    void theOwnerSeesTheDashboard()
    {
        // River Side's delivered run moved to today: the morning schedule holds it, done at both stops.
        const Json moved{{"collection", "milkDispatches"}, {"id", "DSP-H-R91"},
                         {"fields", {{"date", QDate::currentDate().toString(Qt::ISODate).toStdString()}}}};
        QCOMPARE(backend.control("POST", QStringLiteral("/__control/record"), moved).status, 200);
        QVERIFY(openMilk(QStringLiteral("Dashboards"), QStringLiteral("Comprehensive Owner Dashboard"),
                         QStringLiteral("comprehensiveOwnerDashboardScreen")));
        QVERIFY(waitFor(QStringLiteral("ownerDashboardContent"), 20000));
        const QDate today = QDate::currentDate();
        QCOMPARE(textOf(QStringLiteral("ownerDateText")),
                 today.addDays(-30).toString(QStringLiteral("dd MMM yyyy")) + QStringLiteral("  –  ") + today.toString(QStringLiteral("dd MMM yyyy")));
        QTRY_COMPARE(cardTitles(), QStringList({"Total Revenue", "Partners", "Demands", "Dispatches", "Cash Collected"}));
        QVERIFY(shownText(QStringLiteral("Today's Schedule")));
        QVERIFY(shownText(QStringLiteral("River Side")));
        QVERIFY(shownText(QStringLiteral("2/2")));
        QQuickItem *morning = waitFor(QStringLiteral("shiftCard_morningShift"));
        QVERIFY(morning);
        QQuickItem *chip = driver.findIn(morning, QStringLiteral("shiftStatusText"));
        QVERIFY(chip && chip->property("text").toString() == QStringLiteral("COMPLETED"));
        QVERIFY(!driver.findIn(waitFor(QStringLiteral("shiftCard_eveningShift")), QStringLiteral("shiftStatusText")));
        // Partner 1 at 90 % of its credit; booth 11 paid nothing for yesterday's 270.5 L.
        QVERIFY(shownText(QStringLiteral("Credit near limit")));
        QVERIFY(shownText(QStringLiteral("Cash overdue")));
        QVERIFY(driver.waitForText(QStringLiteral("Partner 11 Milk Booth owes"), true, 5000));
        QVERIFY(waitFor(QStringLiteral("revenueTrendChart")));
        QVERIFY(waitFor(QStringLiteral("demandByPartnerTypeChart")));
        QVERIFY(waitFor(QStringLiteral("chartLegend_Morning")));
        QVERIFY(textOf(QStringLiteral("cashGaugeValue")).endsWith(QLatin1Char('%')));
        QQuickItem *dial = waitFor(QStringLiteral("cashDial"));
        QVERIFY(dial && dial->property("sweepDegrees").toDouble() > 0);
        QVERIFY(waitFor(QStringLiteral("perfRow_0")));
        snap(QStringLiteral("owner"));
        // The two-line title lies wholly inside its bar at 1366×768.
        QQuickItem *screen = waitFor(QStringLiteral("comprehensiveOwnerDashboardScreen"));
        QQuickItem *title = screen ? driver.findIn(screen, QStringLiteral("toolbarTitle")) : nullptr;
        QVERIFY(title);
        QQuickItem *bar = title->parentItem();
        while (bar && !bar->inherits("QQuickToolBar"))
            bar = bar->parentItem();
        QVERIFY(bar);
        const QRectF barRect = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
        const QRectF titleRect = title->mapRectToScene(QRectF(0, 0, title->width(), title->height()));
        QVERIFY2(barRect.contains(titleRect) && barRect.top() >= 0,
                 qPrintable(QStringLiteral("title %1,%2 %3×%4 in bar %5,%6 %7×%8")
                                .arg(titleRect.x()).arg(titleRect.y()).arg(titleRect.width()).arg(titleRect.height())
                                .arg(barRect.x()).arg(barRect.y()).arg(barRect.width()).arg(barRect.height())));
        QVERIFY(driver.textIn(title, QStringLiteral("Date range & filters below")));
        // The revenue heading sorts ascending, then descending.
        auto firstRevenue = [&] {
            QQuickItem *row = waitFor(QStringLiteral("perfRow_0"));
            QQuickItem *cell = row ? driver.findIn(row, QStringLiteral("perfCell_revenue")) : nullptr;
            return cell ? cell->property("text").toString() : QString();
        };
        // A tap that the scrolling page takes for itself is tapped again, as a person would.
        auto tapUntilChanged = [&](const QString &from) {
            for (int attempt = 0; attempt < 3; ++attempt) {
                if (!clickName(QStringLiteral("perfHeader_2")))
                    continue;
                if (QTest::qWaitFor([&] { return firstRevenue() != from; }, 3000))
                    return true;
            }
            return false;
        };
        const QString top = firstRevenue();
        QVERIFY(tapUntilChanged(top));
        const QString lowest = firstRevenue();
        QVERIFY(driver.textIn(waitFor(QStringLiteral("perfHeader_2")), QStringLiteral("Revenue ▲")));
        QVERIFY(tapUntilChanged(lowest));
        QCOMPARE(firstRevenue(), top);
        QVERIFY(driver.textIn(waitFor(QStringLiteral("perfHeader_2")), QStringLiteral("Revenue ▼")));
    }

    // A slow earlier answer arriving after a later one changes nothing; an answer of the wrong shape
    // leaves the dashboard as it was.
    void onlyTheLatestAnswerShows()
    {
        Json stale = Json::object();
        stale["summary"] = Json{{"revenueCards", Json::array({Json{{"title", "Stale"}}})}};
        QVERIFY(backend.queueAnswer(QStringLiteral("distribution/dashboard/owner"), 200,
                                    Json{{"status", true}, {"data", stale}}, 1500));
        const int before = requestCount(QStringLiteral("distribution/dashboard/owner"));
        QVERIFY(clickName(QStringLiteral("ownerRefresh")));
        QTRY_COMPARE(requestCount(QStringLiteral("distribution/dashboard/owner")), before + 1);
        QVERIFY(clickName(QStringLiteral("ownerRefresh")));
        QTRY_COMPARE(requestCount(QStringLiteral("distribution/dashboard/owner")), before + 2);
        QTest::qWait(2500);
        QCOMPARE(cardTitles(), QStringList({"Total Revenue", "Partners", "Demands", "Dispatches", "Cash Collected"}));
        QVERIFY(backend.queueAnswer(QStringLiteral("distribution/dashboard/owner"), 200,
                                    Json{{"status", true}, {"data", Json{{"summary", Json::array()}}}}));
        QVERIFY(clickName(QStringLiteral("ownerRefresh")));
        QTRY_COMPARE(requestCount(QStringLiteral("distribution/dashboard/owner")), before + 3);
        QTest::qWait(500);
        QVERIFY(waitFor(QStringLiteral("ownerDashboardContent")));
        QCOMPARE(cardTitles(), QStringList({"Total Revenue", "Partners", "Demands", "Dispatches", "Cash Collected"}));
    }

    // A refresh that changes one card's figure changes that tile in place: the tiles beside it stay the items
    // they were, and a card the answer drops takes its tile with it.
    void aRefreshChangesOneTileInPlace()
    {
        const QString path = QStringLiteral("distribution/dashboard/owner");
        auto answer = [](std::initializer_list<std::pair<const char *, const char *>> cards) {
            Json list = Json::array();
            for (const auto &[title, value] : cards)
                list.push_back(Json{{"title", title}, {"value", value}});
            return Json{{"status", true}, {"data", {{"summary", {{"revenueCards", list}}}}}};
        };
        auto valueOf = [&](QQuickItem *tile) {
            QQuickItem *v = tile ? driver.findIn(tile, QStringLiteral("summaryCardValue")) : nullptr;
            return v ? v->property("text").toString() : QString();
        };
        QVERIFY(backend.queueAnswer(path, 200, answer({{"Revenue", "100"}, {"Partners", "5"}, {"Demands", "7"}})));
        QVERIFY(clickName(QStringLiteral("ownerRefresh")));
        QTRY_COMPARE_WITH_TIMEOUT(cardTitles(), QStringList({"Revenue", "Partners", "Demands"}), 15000);
        const QPointer<QQuickItem> revenue = waitFor(QStringLiteral("summaryCard_0"));
        const QPointer<QQuickItem> partners = waitFor(QStringLiteral("summaryCard_1"));
        const QPointer<QQuickItem> demands = waitFor(QStringLiteral("summaryCard_2"));
        QCOMPARE(valueOf(partners), QStringLiteral("5"));

        QVERIFY(backend.queueAnswer(path, 200, answer({{"Revenue", "100"}, {"Partners", "6"}, {"Demands", "7"}})));
        QVERIFY(clickName(QStringLiteral("ownerRefresh")));
        QTRY_COMPARE_WITH_TIMEOUT(valueOf(waitFor(QStringLiteral("summaryCard_1"))), QStringLiteral("6"), 15000);
        QVERIFY(revenue && partners && demands);
        QCOMPARE(waitFor(QStringLiteral("summaryCard_0")), revenue.data());
        QCOMPARE(waitFor(QStringLiteral("summaryCard_1")), partners.data());
        QCOMPARE(waitFor(QStringLiteral("summaryCard_2")), demands.data());

        QVERIFY(backend.queueAnswer(path, 200, answer({{"Revenue", "100"}, {"Demands", "7"}})));
        QVERIFY(clickName(QStringLiteral("ownerRefresh")));
        QTRY_COMPARE_WITH_TIMEOUT(cardTitles(), QStringList({"Revenue", "Demands"}), 15000);
        QVERIFY(revenue && demands);
        QCOMPARE(waitFor(QStringLiteral("summaryCard_1")), demands.data());
    }

    // The summary tiles as the server sends them: a text too long for its tile scrolls to its end and back
    // (title, value, change and period alike) while one that fits stays; the server's colour, change type
    // and icon names are read case-blind, with the blue accent and the information icon for what is unknown.
    void summaryCardsScrollWhatDoesNotFit()
    {
        const std::string longText = "Collected from every distributor, booth and retailer of the northern loop this month";
        Json cards = Json::array({
            Json{{"title", longText}, {"value", "₹1,23,45,67,890.00 collected in cash and credit together"},
                 {"change", "+12.5% against the same period of the previous month"}, {"changeType", "POSITIVE"},
                 {"period", "from the first to the last day of the month, every shift"}, {"color", "#4CAF50"},
                 {"icon", "Payments"}},
            Json{{"title", "Short"}, {"value", "12"}, {"change", "0%"}, {"changeType", "neutral"}, {"period", "today"},
                 {"color", "green"}, {"icon", "unheard_of"}},
            Json{{"title", "Losses"}, {"value", "3"}, {"changeType", "Negative"}, {"color", "#80F44336"}, {"icon", "flag"}},
            Json{{"title", "Alerts"}, {"value", "1"}, {"changeType", "warning"}, {"color", ""}, {"icon", "GROUP"}}});
        for (int i = 4; i < 7; ++i)
            cards.push_back(Json{{"title", "Card " + std::to_string(i)}, {"value", std::to_string(i)}});
        QVERIFY(backend.queueAnswer(QStringLiteral("distribution/dashboard/owner"), 200,
                                    Json{{"status", true}, {"data", {{"summary", {{"revenueCards", cards}}}}}}));
        QVERIFY(clickName(QStringLiteral("ownerRefresh")));
        QTRY_COMPARE_WITH_TIMEOUT(cardTitles().size(), qsizetype(7), 15000);

        // The long card's title, value and change scroll sideways and come back; the short card's title stays.
        QQuickItem *longCard = waitFor(QStringLiteral("summaryCard_0"));
        QQuickItem *shortCard = waitFor(QStringLiteral("summaryCard_1"));
        QVERIFY(longCard && shortCard);
        for (const char *line : {"summaryCardTitleLine", "summaryCardValueLine", "summaryCardChangeLine"}) {
            QQuickItem *marquee = driver.findIn(longCard, QString::fromLatin1(line));
            QVERIFY2(marquee, line);
            QVERIFY2(marquee->property("overflowing").toBool(), line);
            QTRY_VERIFY2_WITH_TIMEOUT(marquee->property("offset").toDouble() > 20, line, 10000);
            QTRY_VERIFY2_WITH_TIMEOUT(marquee->property("offset").toDouble() < 1, line, 15000);
            QVERIFY2(marquee->width() <= longCard->width(), line);
        }
        QQuickItem *shortTitle = driver.findIn(shortCard, QStringLiteral("summaryCardTitleLine"));
        QVERIFY(shortTitle && !shortTitle->property("overflowing").toBool());
        QCOMPARE(shortTitle->property("offset").toDouble(), 0.0);
        QCOMPARE(driver.findIn(longCard, QStringLiteral("summaryCardTitle"))->property("text").toString(),
                 QString::fromStdString(longText)); // whole, not cut
        // The long period is cut with an ellipsis at the end of its line and stands still; the short one is whole.
        {
            QQuickItem *periodLine = driver.findIn(longCard, QStringLiteral("summaryCardPeriodLine"));
            QQuickItem *period = driver.findIn(longCard, QStringLiteral("summaryCardPeriod"));
            QVERIFY(periodLine && period);
            QTRY_VERIFY(period->property("truncated").toBool());
            QVERIFY(period->width() <= periodLine->width() + 1e-6);
            QVERIFY(period->property("implicitWidth").toDouble() > periodLine->width());
            QVERIFY(!periodLine->property("overflowing").toBool());
            QCOMPARE(period->property("elide").toInt(), int(Qt::ElideRight));
            QCOMPARE(period->property("text").toString(),
                     QStringLiteral("from the first to the last day of the month, every shift"));
            QCOMPARE(periodLine->property("offset").toDouble(), 0.0);
            QVERIFY(!driver.findIn(shortCard, QStringLiteral("summaryCardPeriod"))->property("truncated").toBool());
        }

        // A press spreads a ripple from the pressed point until it covers the tile; the release fades it and
        // the tap does nothing else.
        {
            QQuickItem *ripple = driver.findIn(shortCard, QStringLiteral("summaryCardRipple"));
            QVERIFY(ripple);
            QQuickItem *wave = ripple->findChild<QQuickItem *>(QStringLiteral("summaryCardRippleWave")); // hidden at rest
            QVERIFY(wave);
            QVERIFY(!wave->isVisible());
            // The page has scrolled past the grid: bring the tile back into the window first.
            QQuickItem *page = shortCard->parentItem();
            while (page && !page->inherits("QQuickFlickable"))
                page = page->parentItem();
            QVERIFY(page);
            const double shift = shortCard->mapToItem(page, QPointF(0, 0)).y() - 10;
            page->setProperty("contentY", page->property("contentY").toDouble() + shift);
            const QPointF at(shortCard->width() * 0.25, shortCard->height() * 0.4);
            QTRY_VERIFY(window->contentItem()->contains(window->contentItem()->mapFromItem(shortCard, at)));
            const QPoint inWindow = shortCard->mapToScene(at).toPoint();
            const int requestsBefore = int(backend.requests(QStringLiteral("distribution/dashboard/owner")).size());
            QTest::mousePress(window, Qt::LeftButton, {}, inWindow);
            QTRY_VERIFY(wave->isVisible());
            const double farthest = std::hypot(shortCard->width() - at.x(), shortCard->height() - at.y());
            QTRY_VERIFY_WITH_TIMEOUT(wave->width() / 2 >= farthest - 1, 5000);
            const QPointF centre = wave->mapToItem(shortCard, QPointF(wave->width() / 2, wave->height() / 2));
            QVERIFY2(std::abs(centre.x() - at.x()) <= 1.5 && std::abs(centre.y() - at.y()) <= 1.5,
                     qPrintable(QStringLiteral("%1,%2").arg(centre.x()).arg(centre.y())));
            QTest::mouseRelease(window, Qt::LeftButton, {}, inWindow);
            QTRY_VERIFY_WITH_TIMEOUT(!wave->isVisible(), 5000);
            QVERIFY(waitFor(QStringLiteral("summaryCard_1")) == shortCard);
            QCOMPARE(int(backend.requests(QStringLiteral("distribution/dashboard/owner")).size()), requestsBefore);
        }

        // card, accent of the value, change colour, change icon, card icon
        const std::tuple<const char *, const char *, const char *, const char *, const char *> looks[] = {
            {"summaryCard_0", "#ff4caf50", "#ff4caf50", "▲", "₹"},
            {"summaryCard_1", "#ff0e7cf4", "#ff9e9e9e", "—", "ⓘ"},
            {"summaryCard_2", "#80f44336", "#fff44336", "▼", "⚑"},
            {"summaryCard_3", "#ff0e7cf4", "#ffff9800", "⚠", "☺"},
        };
        for (const auto &[card, accent, change, changeIcon, icon] : looks) {
            QQuickItem *tile = waitFor(QString::fromLatin1(card));
            QVERIFY2(tile, card);
            auto colour = [&](const char *name) {
                QQuickItem *i = driver.findIn(tile, QString::fromLatin1(name));
                return i ? i->property("color").value<QColor>().name(QColor::HexArgb) : QString();
            };
            auto text = [&](const char *name) {
                QQuickItem *i = driver.findIn(tile, QString::fromLatin1(name));
                return i ? i->property("text").toString() : QString();
            };
            QCOMPARE(colour("summaryCardValue"), QString::fromLatin1(accent));
            QCOMPARE(colour("summaryCardChangeIcon"), QString::fromLatin1(change));
            QCOMPARE(text("summaryCardChangeIcon"), QString::fromUtf8(changeIcon));
            QCOMPARE(text("summaryCardIcon"), QString::fromUtf8(icon));
        }

        // Seven tiles: as many columns as keep a tile at most 330 wide, one fewer would not; the last row
        // holds what is left.
        QQuickItem *grid = waitFor(QStringLiteral("dashboardSummaryCards"));
        const int columns = grid->property("columns").toInt();
        const double gap = grid->property("gap").toDouble();
        QVERIFY(longCard->width() <= 330.0 + 1e-6);
        QVERIFY(columns == 1 || (grid->width() - (columns - 2) * gap) / (columns - 1) > 330.0);
        QQuickItem *last = waitFor(QStringLiteral("summaryCard_6"));
        QCOMPARE(last->y(), std::floor(6.0 / columns) * (longCard->height() + gap));
        QCOMPARE(grid->height(), std::ceil(7.0 / columns) * longCard->height() + (std::ceil(7.0 / columns) - 1) * gap);
        snap(QStringLiteral("summary-cards"));

        QVERIFY(clickName(QStringLiteral("ownerRefresh")));
        QTRY_COMPARE_WITH_TIMEOUT(cardTitles(), QStringList({"Total Revenue", "Partners", "Demands", "Dispatches", "Cash Collected"}), 15000);
    }

    // Narrowed to morning distributors, then exported three ways: each file saved and opened.
    void theOwnerFiltersAndExports()
    {
        QVERIFY(clickName(QStringLiteral("ownerFilters")));
        QVERIFY(waitFor(QStringLiteral("filterApply")));
        QCOMPARE(textOf(QStringLiteral("filterDateText")), textOf(QStringLiteral("ownerDateText")).replace(QStringLiteral("  –  "), QStringLiteral(" → ")));
        QVERIFY(driver.choose(QStringLiteral("filterShift"), QStringLiteral("shiftOption_MORNING")));
        QVERIFY(driver.choose(QStringLiteral("filterPartnerType"), QStringLiteral("typeOption_DISTRIBUTOR")));
        QVERIFY(clickName(QStringLiteral("filterApply")));
        QTRY_COMPARE(textOf(QStringLiteral("ownerShiftLabel")), QStringLiteral("Shift: MORNING"));
        QTRY_COMPARE(textOf(QStringLiteral("ownerTypeLabel")), QStringLiteral("Type: DISTRIBUTOR"));
        QTRY_COMPARE(lastQuery(QStringLiteral("distribution/dashboard/owner")).queryItemValue(QStringLiteral("partnerType")),
                     QStringLiteral("DISTRIBUTOR"));
        QCOMPARE(lastQuery(QStringLiteral("distribution/dashboard/owner")).queryItemValue(QStringLiteral("shift")), QStringLiteral("MORNING"));
        // Only distributors are counted now.
        QTRY_VERIFY(shownText(QStringLiteral("10")));
        snap(QStringLiteral("filtered"));

        const struct { const char *entry; const char *ending; const char *path; QByteArray head; } formats[] = {
            {"exportExcel", ".xlsx", "distribution/dashboard/owner/export/excel", QByteArray("PK\x03\x04", 4)},
            {"exportCsv", ".csv", "distribution/dashboard/owner/export/csv", QByteArray("partner,litres,partnerType,status\n")},
            {"exportPdf", ".pdf", "distribution/dashboard/owner/export/pdf", QByteArray("%PDF-1.4")},
        };
        for (const auto &f : formats) {
            toastGone();
            const int openedBefore = int(opened.size());
            const size_t asked = backend.requests(QString::fromLatin1(f.path)).size();
            QVERIFY(clickName(QStringLiteral("ownerExport")));
            QVERIFY(clickName(QString::fromLatin1(f.entry)));
            QTRY_COMPARE(int(opened.size()), openedBefore + 1);
            const QString path = opened.last();
            // The toast says where the file went; one click asks once.
            QVERIFY(toastShown(QStringLiteral("Dashboard exported to ") + QDir::toNativeSeparators(path)));
            QCOMPARE(backend.requests(QString::fromLatin1(f.path)).size(), asked + 1);
            QVERIFY2(QFileInfo(path).fileName().startsWith(QLatin1String("owner-dashboard-")) && path.endsWith(QLatin1String(f.ending)), qPrintable(path));
            QCOMPARE(QFileInfo(path).absolutePath(), QDir(MilkDistributionRepo::downloadsFolder()).absolutePath());
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            QVERIFY2(bytes.startsWith(f.head), bytes.left(40).constData());
            if (QByteArray(f.ending) != ".pdf")
                QVERIFY(bytes.contains("Sharma Dairy Distributors") && !bytes.contains("Milk Booth"));
            const QUrlQuery q = lastQuery(QString::fromLatin1(f.path));
            QCOMPARE(q.queryItemValue(QStringLiteral("shift")), QStringLiteral("MORNING"));
            QCOMPARE(q.queryItemValue(QStringLiteral("partnerType")), QStringLiteral("DISTRIBUTOR"));
            QVERIFY(!q.hasQueryItem(QStringLiteral("partnerIds")));
            QVERIFY(!driver.find(QStringLiteral("exportProgressDialog")));
        }
        QCOMPARE(downloads().size(), qsizetype(3));
    }

    // A refused export saves nothing, opens nothing and says so.
    void aRefusedExportSavesNothing()
    {
        toastGone();
        const QStringList before = downloads();
        const int openedBefore = int(opened.size());
        QVERIFY(backend.queueRawAnswer(QStringLiteral("distribution/dashboard/owner/export/pdf"), 404, "{\"message\":\"Not found\"}"));
        QVERIFY(clickName(QStringLiteral("ownerExport")));
        QVERIFY(clickName(QStringLiteral("exportPdf")));
        QVERIFY(toastShown(QStringLiteral("Failed to export dashboard")));
        QTRY_VERIFY(!driver.find(QStringLiteral("exportProgressDialog")));
        QCOMPARE(downloads(), before);
        QCOMPARE(int(opened.size()), openedBefore);
    }

    // A 200 whose body is a JSON refusal is no file: nothing is saved or opened, and the export is said to fail
    // (before: saved as the .csv and reported as exported).
    void aJsonRefusalSentWith200IsNoFile()
    {
        toastGone();
        const QStringList before = downloads();
        const int openedBefore = int(opened.size());
        QVERIFY(backend.queueAnswer(QStringLiteral("distribution/dashboard/owner/export/csv"), 200,
                                    Json{{"status", false}, {"message", "Export not allowed"}}));
        QVERIFY(clickName(QStringLiteral("ownerExport")));
        QVERIFY(clickName(QStringLiteral("exportCsv")));
        QVERIFY(toastShown(QStringLiteral("Failed to export dashboard")));
        QTRY_VERIFY(!driver.find(QStringLiteral("exportProgressDialog")));
        QVERIFY(!itemWithText(driver.top(), QStringLiteral("Dashboard exported to "), true));
        QCOMPARE(downloads(), before);
        QCOMPARE(int(opened.size()), openedBefore);
    }

    // The owner picks a partner on the comprehensive partner dashboard: only the latest pick's answer shows.
    void theOwnerSeesAChosenPartner()
    {
        toastGone();
        QVERIFY(openMilk(QStringLiteral("Dashboards"), QStringLiteral("Comprehensive Partner Dashboard"),
                         QStringLiteral("comprehensivePartnerDashboardScreen")));
        QVERIFY(waitFor(QStringLiteral("partnerPicker")));
        QVERIFY(waitFor(QStringLiteral("partnerEmpty")));
        QCOMPARE(requestCount(QStringLiteral("distribution/dashboard/partner")), 0);
        // A slow answer for the first pick arrives after the second pick's.
        Json slow = Json::object();
        slow["summary"] = Json{{"summaryCards", Json::array({Json{{"title", "Stale partner"}}})}};
        QVERIFY(backend.queueAnswer(QStringLiteral("distribution/dashboard/partner"), 200, Json{{"status", true}, {"data", slow}}, 1500));
        QTRY_VERIFY_WITH_TIMEOUT(waitFor(QStringLiteral("partnerPicker"))->property("count").toInt() > 2, 15000);
        QVERIFY(driver.choose(QStringLiteral("partnerPicker"), QStringLiteral("partnerOption_2")));
        QTRY_COMPARE(requestCount(QStringLiteral("distribution/dashboard/partner")), 1);
        QVERIFY(driver.choose(QStringLiteral("partnerPicker"), QStringLiteral("partnerOption_1")));
        QVERIFY(waitFor(QStringLiteral("partnerDashboardContent")));
        QCOMPARE(lastQuery(QStringLiteral("distribution/dashboard/partner")).queryItemValue(QStringLiteral("partnerId")), QStringLiteral("1"));
        QTest::qWait(2000);
        QTRY_VERIFY(cardTitles().contains(QStringLiteral("Partner")));
        QVERIFY(!cardTitles().contains(QStringLiteral("Stale partner")));
        // Sharma Dairy got yesterday's 600 L in full: every stop on time; no stock received, none running low.
        QCOMPARE(textOf(QStringLiteral("deliveryGaugeValue")), QStringLiteral("100.0%"));
        QCOMPARE(textOf(QStringLiteral("deliveryShare_onTime")), QStringLiteral("100%"));
        QCOMPARE(textOf(QStringLiteral("deliveryShare_delayed")), QStringLiteral("0%"));
        QVERIFY(!driver.find(QStringLiteral("lowStockAlert")));
        QVERIFY(waitFor(QStringLiteral("commissionEarningsChart")));
        snap(QStringLiteral("partner-comprehensive"));

        // The day sheet of a chosen partner: nothing received yet today.
        QVERIFY(openMilk(QStringLiteral("Dashboards"), QStringLiteral("Partner Dashboard"), QStringLiteral("partnerDashboardScreen")));
        QVERIFY(waitFor(QStringLiteral("partnerDashPrompt")));
        QTRY_VERIFY_WITH_TIMEOUT(waitFor(QStringLiteral("partnerDashPicker"))->property("count").toInt() > 2, 15000);
        QVERIFY(driver.choose(QStringLiteral("partnerDashPicker"), QStringLiteral("dayPartnerOption_1")));
        QVERIFY(shownText(QStringLiteral("0.0 L\n0 orders")));
        QVERIFY(shownText(QStringLiteral("Sharma Dairy Distributors")));
        QVERIFY(shownText(QStringLiteral("No closing stock data.")));
        QCOMPARE(lastQuery(QStringLiteral("distribution/reports/partner")).queryItemValue(QStringLiteral("partnerId")), QStringLiteral("1"));
        // Partner 2 receives 40 L today (its GRN forced): its sheet holds them at the price its delivery owed.
        const double price = deliverToPartner2Today();
        QVERIFY(price > 0);
        QVERIFY(driver.choose(QStringLiteral("partnerDashPicker"), QStringLiteral("dayPartnerOption_2")));
        QVERIFY(shownText(QStringLiteral("40.0 L\n1 orders")));
        QVERIFY(shownText(QStringLiteral("Toned Milk")));
        QVERIFY(shownText(QStringLiteral("₹") + QString::number(40 * price, 'f', 2)));
        snap(QStringLiteral("partner-day"));
        // A pick whose sheet fails says so, and the selector stays to pick another partner.
        QVERIFY(backend.queueAnswer(QStringLiteral("distribution/reports/partner"), 500,
                                    Json{{"status", false}, {"message", "Report store unavailable"}}, 0, QStringLiteral("GET")));
        QVERIFY(driver.choose(QStringLiteral("partnerDashPicker"), QStringLiteral("dayPartnerOption_3")));
        QTRY_VERIFY_WITH_TIMEOUT(driver.find(QStringLiteral("partnerDashRetry")) && drawn(driver.find(QStringLiteral("partnerDashRetry"))), 10000);
        QVERIFY(drawn(waitFor(QStringLiteral("partnerDashPicker"))));
        QVERIFY(driver.choose(QStringLiteral("partnerDashPicker"), QStringLiteral("dayPartnerOption_2")));
        QVERIFY(shownText(QStringLiteral("40.0 L\n1 orders")));
        // The selector reaches past the first page of partners ("Load more partners").
        QQuickItem *dayPicker = waitFor(QStringLiteral("partnerDashPicker"));
        const int firstPage = dayPicker->property("count").toInt();
        QVERIFY(driver.choose(QStringLiteral("partnerDashPicker"), QStringLiteral("dayPartnerOption___more")));
        QTRY_VERIFY_WITH_TIMEOUT(dayPicker->property("count").toInt() > firstPage, 15000);
        QVERIFY(driver.choose(QStringLiteral("partnerDashPicker"), QStringLiteral("dayPartnerOption_21")));
        QTRY_COMPARE_WITH_TIMEOUT(lastQuery(QStringLiteral("distribution/reports/partner")).queryItemValue(QStringLiteral("partnerId")),
                                  QStringLiteral("21"), 10000);
        // Back to partner 2, whom the later steps expect (far above in the now long list: chosen directly).
        QObject *day = waitFor(QStringLiteral("partnerDashboardScreen"))->property("controller").value<QObject *>();
        QVERIFY(day && QMetaObject::invokeMethod(day, "setSelectedPartner", Q_ARG(QString, QStringLiteral("2"))));
        QVERIFY(shownText(QStringLiteral("40.0 L\n1 orders")));
    }

    // The partner selector reaches past the first page of partners ("Load more partners"); below 700 px the
    // bar is the selector across the width and a tune button that opens the filters.
    void thePartnerSelectorPagesAndCompacts()
    {
        toastGone();
        QVERIFY(openMilk(QStringLiteral("Dashboards"), QStringLiteral("Comprehensive Partner Dashboard"),
                         QStringLiteral("comprehensivePartnerDashboardScreen")));
        QQuickItem *picker = waitFor(QStringLiteral("partnerPicker"));
        QVERIFY(picker);
        QTRY_VERIFY_WITH_TIMEOUT(picker->property("count").toInt() > 2, 15000);
        const int firstPage = picker->property("count").toInt();
        QVERIFY(driver.choose(QStringLiteral("partnerPicker"), QStringLiteral("partnerOption___more")));
        QTRY_VERIFY_WITH_TIMEOUT(picker->property("count").toInt() > firstPage, 15000);
        QVERIFY(driver.choose(QStringLiteral("partnerPicker"), QStringLiteral("partnerOption_21")));
        QTRY_COMPARE_WITH_TIMEOUT(lastQuery(QStringLiteral("distribution/dashboard/partner")).queryItemValue(QStringLiteral("partnerId")),
                                  QStringLiteral("21"), 10000);
        QCOMPARE(picker->property("displayText").toString(), QStringLiteral("Partner 21 Agent"));

        window->resize(QSize(690, 768));
        QTRY_COMPARE(window->size(), QSize(690, 768));
        QTRY_VERIFY_WITH_TIMEOUT(drawn(waitFor(QStringLiteral("partnerTune"))), 5000);
        QVERIFY(!drawn(driver.find(QStringLiteral("partnerDateChip"))));
        QVERIFY(!drawn(driver.find(QStringLiteral("partnerDateFilters"))));
        QQuickItem *bar = waitFor(QStringLiteral("partnerBar"));
        QVERIFY2(picker->width() > 0.7 * bar->width(), qPrintable(QStringLiteral("%1 of %2").arg(picker->width()).arg(bar->width())));
        snap(QStringLiteral("partner-compact"));
        QVERIFY(clickName(QStringLiteral("partnerTune")));
        QVERIFY(waitFor(QStringLiteral("filterApply")));
        QVERIFY(clickName(QStringLiteral("filterClose")));
        window->resize(QSize(1366, 768));
        QTRY_COMPARE(window->size(), QSize(1366, 768));
        QTRY_VERIFY_WITH_TIMEOUT(drawn(waitFor(QStringLiteral("partnerDateChip"))), 5000);
        QVERIFY(!drawn(driver.find(QStringLiteral("partnerTune"))));
        // On the desktop row the selector takes the free width: the row's last part ends at the bar's margin
        // (it was 260 wide whatever the room, so a long name was elided beside empty space).
        QQuickItem *filters = waitFor(QStringLiteral("partnerDateFilters"));
        QVERIFY(filters);
        const qreal end = filters->mapToItem(bar, QPointF(filters->width(), 0)).x();
        QTRY_VERIFY2_WITH_TIMEOUT(picker->width() > 260 && std::abs(filters->mapToItem(bar, QPointF(filters->width(), 0)).x() - (bar->width() - 24)) < 2,
                                  qPrintable(QStringLiteral("selector %1 wide, row ends at %2 of %3").arg(picker->width()).arg(end).arg(bar->width())), 5000);
    }

    // The factory dashboard's rankings and the partner performance report's health colours.
    void factoryRankingsAndPartnerHealth()
    {
        QVERIFY(openMilk(QStringLiteral("Dashboards"), QStringLiteral("Factory Dashboard"), QStringLiteral("factoryDashboardScreen")));
        QVERIFY(shownText(QStringLiteral("#1"), 20000));
        snap(QStringLiteral("factory"));
        QVERIFY(shownText(QStringLiteral("#5")));
        // 79.5 L short of 2040 L dispatched (today's 40 L to partner 2 with them): the leakage is what the stops
        // missed; the 35 L written off stay under Wasted/Expired. Each driver left one stop short.
        QVERIFY(shownText(QStringLiteral("3.90%")));
        QVERIFY(shownText(QStringLiteral("1 delayed")));
        snap(QStringLiteral("factory"));

        const bool reached = openMilk(QStringLiteral("Reports"), QStringLiteral("Partner Performance"), QStringLiteral("partnerPerformanceReportScreen"));
        if (!reached)
            snap(QStringLiteral("performance-menu"));
        QVERIFY(reached);
        // Partner 1 owes 90 % of its limit; partner 2 was left short yesterday; 3 to 5 had nothing due.
        const char *health[] = {"yellow", "red", "green", "green", "green"};
        const char *colour[] = {"#ff9800", "#f44336", "#4caf50", "#4caf50", "#4caf50"};
        for (int i = 0; i < 5; ++i) {
            QQuickItem *card = waitFor(QStringLiteral("partnerCard_%1").arg(i));
            QVERIFY(card);
            QCOMPARE(card->property("health").toString(), QString::fromLatin1(health[i]));
            QCOMPARE(card->property("colour").toString().toLower(), QString::fromLatin1(colour[i]));
        }
        QVERIFY(shownText(QStringLiteral("₹900.00")));
        snap(QStringLiteral("performance"));
    }

    // Hindi chosen in Settings › Language: every dashboard speaks it; only the stand-in's own words
    // (names, the server's card titles and alerts) stay as they were sent.
    void theDashboardsFollowTheChosenLanguage()
    {
        toastGone();
        QVERIFY(driver.chooseLanguage(QStringLiteral("hi_IN")));
        QStringList server;
        for (const char *file : {"milk-analytics.js", "milk-core.js", "milk-trips.js", "milk-demand.js", "milk-leakage.js"})
            server += quotedTexts(QStringLiteral(KIRAVO_SOURCE_DIR "/backend/lib/features/") + QString::fromLatin1(file));
        server << QStringLiteral("Toned Milk"); // the catalogue's product name, in the stock and the alerts
        QStringList english;
        // The screen itself (the side menu's milk entries are the menu's own texts) and any open popup.
        auto check = [&](const QString &what, const QString &screen) {
            QTest::qWait(600);
            english << englishWordsOnScreen(window, waitFor(screen), what, QStringLiteral("hi_IN"), server);
            snap(QStringLiteral("hindi-") + what);
        };
        QVERIFY(openMilk(QStringLiteral("Dashboards"), QStringLiteral("Comprehensive Owner Dashboard"),
                         QStringLiteral("comprehensiveOwnerDashboardScreen")));
        QVERIFY(waitFor(QStringLiteral("perfRow_0"), 20000));
        check(QStringLiteral("owner"), QStringLiteral("comprehensiveOwnerDashboardScreen"));
        // The bar's shift and type codes, and the charts' month names, in Hindi (before: "ALL", "Dec 14").
        for (const char *label : {"ownerShiftLabel", "ownerTypeLabel"}) {
            const QString shownLabel = textOf(QString::fromLatin1(label));
            QVERIFY2(!shownLabel.isEmpty() && !shownLabel.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))), qPrintable(shownLabel));
        }
        {
            QQuickItem *chart = waitFor(QStringLiteral("milkLineChart"));
            QVERIFY(chart);
            QObject *view = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT([&] {
                for (QQuickItem *c : chart->findChildren<QQuickItem *>())
                    if (c->inherits("QtCharts::DeclarativeChart") || c->metaObject()->indexOfProperty("localizeNumbers") >= 0)
                        return (view = c) != nullptr;
                return false;
            }(), 10000);
            QCOMPARE(view->property("locale").toLocale().name(), QStringLiteral("hi_IN"));
        }
        // The side menu with the milk entry open: its groups and items in Hindi too.
        english << englishWordsOnScreen(window, waitFor(QStringLiteral("menuList")), QStringLiteral("menu"),
                                        QStringLiteral("hi_IN"), server);
        QVERIFY(clickName(QStringLiteral("ownerFilters")));
        QVERIFY(waitFor(QStringLiteral("filterApply")));
        check(QStringLiteral("owner-filters"), QStringLiteral("comprehensiveOwnerDashboardScreen"));
        // The sheet's shift and partner type choices in Hindi too (before: "ALL").
        for (const char *choice : {"filterShift", "filterPartnerType"}) {
            QQuickItem *box = waitFor(QString::fromLatin1(choice));
            QVERIFY(box);
            const QString shownChoice = box->property("displayText").toString();
            QVERIFY2(!shownChoice.isEmpty() && !shownChoice.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))), qPrintable(shownChoice));
        }
        QVERIFY(clickName(QStringLiteral("filterClose")));
        QTRY_VERIFY(!driver.find(QStringLiteral("filterApply")));
        QVERIFY(openMilk(QStringLiteral("Dashboards"), QStringLiteral("Comprehensive Partner Dashboard"),
                         QStringLiteral("comprehensivePartnerDashboardScreen")));
        QVERIFY(waitFor(QStringLiteral("partnerPicker")));
        check(QStringLiteral("partner-comprehensive"), QStringLiteral("comprehensivePartnerDashboardScreen"));
        QVERIFY(openMilk(QStringLiteral("Dashboards"), QStringLiteral("Factory Dashboard"), QStringLiteral("factoryDashboardScreen")));
        QVERIFY(shownText(QStringLiteral("#1"), 20000));
        check(QStringLiteral("factory"), QStringLiteral("factoryDashboardScreen"));
        QVERIFY(openMilk(QStringLiteral("Dashboards"), QStringLiteral("Partner Dashboard"), QStringLiteral("partnerDashboardScreen")));
        QVERIFY(shownText(QStringLiteral("Partner 02 Distributors"))); // the partner picked above
        check(QStringLiteral("partner-day"), QStringLiteral("partnerDashboardScreen"));
        QVERIFY(openMilk(QStringLiteral("Reports"), QStringLiteral("Partner Performance"), QStringLiteral("partnerPerformanceReportScreen")));
        QVERIFY(waitFor(QStringLiteral("partnerCard_0")));
        check(QStringLiteral("performance"), QStringLiteral("partnerPerformanceReportScreen"));
        // The side menu's entries of these screens speak Hindi too (their row names stay English).
        using Titles = QList<QPair<QString, QString>>;
        const QList<std::tuple<QString, QString, Titles>> menu = {
            {QStringLiteral("Dashboards"), QStringLiteral("डैशबोर्ड"),
             {{QStringLiteral("Factory Dashboard"), QStringLiteral("फ़ैक्टरी डैशबोर्ड")},
              {QStringLiteral("Partner Dashboard"), QStringLiteral("पार्टनर डैशबोर्ड")},
              {QStringLiteral("Comprehensive Owner Dashboard"), QStringLiteral("विस्तृत मालिक डैशबोर्ड")},
              {QStringLiteral("Comprehensive Partner Dashboard"), QStringLiteral("विस्तृत पार्टनर डैशबोर्ड")}}},
            {QStringLiteral("Reports"), QStringLiteral("रिपोर्ट"),
             {{QStringLiteral("Leakage Report"), QStringLiteral("नुकसान रिपोर्ट")},
              {QStringLiteral("Partner Performance"), QStringLiteral("पार्टनर प्रदर्शन")}}},
            {QStringLiteral("Chains"), QStringLiteral("चेन"),
             {{QStringLiteral("Distributor Hierarchy"), QStringLiteral("वितरक पदानुक्रम")},
              {QStringLiteral("Commissions"), QStringLiteral("कमीशन")},
              {QStringLiteral("Profit Sharing"), QStringLiteral("लाभ बँटवारा")},
              {QStringLiteral("Chain Performance"), QStringLiteral("चेन प्रदर्शन")}}},
        };
        for (const auto &[group, groupHindi, entries] : menu) {
            const QString groupRow = QStringLiteral("subRow_") + group;
            if (!driver.textIn(driver.menuRow(groupRow), groupHindi, true))
                english << QStringLiteral("menu: ") + group;
            QVERIFY(driver.tapMenuUntil(groupRow, QStringLiteral("nestedRow_") + entries.first().first));
            for (const auto &[entry, hindi] : entries)
                if (!driver.textIn(driver.menuRow(QStringLiteral("nestedRow_") + entry), hindi))
                    english << QStringLiteral("menu: ") + entry;
        }
        QVERIFY2(english.isEmpty(), qPrintable(english.join(QLatin1Char('\n'))));
    }

    // The partner's own user (the demo staff member, partner 1's distributor): their own partner, without a
    // picker or a partner id sent; the day sheet with its quick actions.
    void thePartnerSeesTheirOwn()
    {
        QVERIFY(driver.chooseLanguage(QStringLiteral("en_US")));
        signOut();
        window->resize(QSize(1366, 900));
        QTRY_COMPARE(window->size(), QSize(1366, 900));
        signIn(demo::kStaffMobile);
        QVERIFY(openMilk(QStringLiteral("Dashboards"), QStringLiteral("Comprehensive Partner Dashboard"),
                         QStringLiteral("comprehensivePartnerDashboardScreen")));
        QVERIFY(waitFor(QStringLiteral("partnerDashboardContent"), 20000));
        QVERIFY(!driver.find(QStringLiteral("partnerPicker")));
        QVERIFY(!lastQuery(QStringLiteral("distribution/dashboard/partner")).hasQueryItem(QStringLiteral("partnerId")));
        QTRY_VERIFY(shownText(QStringLiteral("Sharma Dairy Distributors")));
        QVERIFY(openMilk(QStringLiteral("Dashboards"), QStringLiteral("Partner Dashboard"), QStringLiteral("partnerDashboardScreen")));
        QVERIFY(shownText(QStringLiteral("My Milk Dashboard")));
        QVERIFY(waitFor(QStringLiteral("qaCreateDemand")));
        QVERIFY(shownText(QStringLiteral("₹900.00")));
        snap(QStringLiteral("partner-own"));
    }

    // ADMIN, AGENT and CORPORATE: every dashboard their menu lists opens and loads, never refused. The admin
    // sees the factory side; the agent its own partner's comprehensive dashboard (the day sheet is not an
    // agent's), the corporate user both of its own partner's.
    void eachRoleSeesItsDashboards_data()
    {
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<QStringList>("entries");
        const QStringList factory{QStringLiteral("Factory Dashboard"), QStringLiteral("Comprehensive Owner Dashboard")};
        const QStringList partner{QStringLiteral("Partner Dashboard"), QStringLiteral("Comprehensive Partner Dashboard")};
        QTest::newRow("admin") << "9876543213" << factory;
        QTest::newRow("agent") << "9876543217" << QStringList{QStringLiteral("Comprehensive Partner Dashboard")};
        QTest::newRow("corporate") << "9876543215" << partner;
    }
    void eachRoleSeesItsDashboards()
    {
        QFETCH(QString, mobile);
        QFETCH(QStringList, entries);
        signOut();
        signIn(mobile.toLatin1().constData());
        const QHash<QString, std::pair<QString, QStringList>> screens{
            {QStringLiteral("Factory Dashboard"), {QStringLiteral("factoryDashboardScreen"), {QStringLiteral("factoryKpiValue")}}},
            {QStringLiteral("Comprehensive Owner Dashboard"), {QStringLiteral("comprehensiveOwnerDashboardScreen"), {QStringLiteral("ownerDashboardContent")}}},
            {QStringLiteral("Partner Dashboard"), {QStringLiteral("partnerDashboardScreen"), {QStringLiteral("partnerKpiValue")}}},
            {QStringLiteral("Comprehensive Partner Dashboard"), {QStringLiteral("comprehensivePartnerDashboardScreen"), {QStringLiteral("partnerDashboardContent")}}},
        };
        for (const QString &entry : entries) {
            const auto &[screen, content] = screens.value(entry);
            QVERIFY2(openMilk(QStringLiteral("Dashboards"), entry, screen), qPrintable(entry));
            QVERIFY(Navigator::instance().currentRoute() != Navigator::kPermissionDenied);
            QVERIFY2(waitFor(content.first(), 20000), qPrintable(entry + ": no content"));
            for (const char *error : {"reportError", "ownerError", "partnerError", "partnerDashError"}) {
                QQuickItem *e = driver.find(QString::fromLatin1(error));
                const QString said = e && drawn(e) ? e->property("text").toString() : QString();
                QVERIFY2(said.isEmpty(), qPrintable(entry + ": " + said));
            }
            snap(QStringLiteral("role-%1-%2").arg(QString::fromLatin1(QTest::currentDataTag()), screen));
        }
    }

    // A partner-side user whose access record names no partner is refused both partner dashboards with
    // "Partner context not available", and no dashboard of every partner is asked for.
    void aPartnerWithoutAPartnerIdIsRefused()
    {
        signOut();
        QCOMPARE(backend.control("POST", QStringLiteral("/__control/record"),
                                 Json{{"collection", "staff"}, {"id", 11}, {"fields", {{"milkPartnerId", nullptr}}}})
                     .status,
                 200);
        signIn("9876543215"); // the corporate buyer, now without its partner
        backend.control("POST", "/__control/clearRequests");
        QVERIFY(openMilk(QStringLiteral("Dashboards"), QStringLiteral("Comprehensive Partner Dashboard"),
                         QStringLiteral("comprehensivePartnerDashboardScreen")));
        QTRY_COMPARE_WITH_TIMEOUT(textOf(QStringLiteral("partnerError")), QStringLiteral("Partner context not available"), 15000);
        QVERIFY(openMilk(QStringLiteral("Dashboards"), QStringLiteral("Partner Dashboard"), QStringLiteral("partnerDashboardScreen")));
        QTRY_COMPARE_WITH_TIMEOUT(textOf(QStringLiteral("partnerDashError")), QStringLiteral("Partner context not available"), 15000);
        QVERIFY(backend.requests(QStringLiteral("distribution/dashboard/partner")).empty());
        QVERIFY(backend.requests(QStringLiteral("distribution/reports/partner")).empty());
        snap(QStringLiteral("no-partner-id"));
    }

    void cleanupTestCase() { engine.reset(); }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    kiravo::configureApplication();
    MilkDashboardRoadTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_milkdashboardroad.moc"
