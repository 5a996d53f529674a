// The comprehensive partner dashboard and the partner dashboard through the window for the partner's own
// user (the demo staff member, partner 1's distributor): their own partner's figures, no partner picker and
// no partner id sent; the day sheet with its quick actions.

#include "Await.h"
#include "Render.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "WindowDriver.h"
#include "app/Application.h"
#include "core/Navigator.h"
#include "core/Registry.h"
#include "milk/MilkDistributionRepo.h"
#include "milk/UserAccess.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QUrlQuery>
#include <functional>

using namespace kiravo::test;
namespace demo = kiravo::test::demo;

namespace {
QStringList opened; // the files the system viewer was asked to open
} // namespace

class MilkDashboardPartnerTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    // Declared after `backend`, so it is destroyed first even if cleanupTestCase has not reset it.
    std::unique_ptr<QQmlApplicationEngine> engine;
    // Taken from the engine in initTestCase and never deleted here; not to be used once the engine
    // is reset.
    QQuickWindow *window = nullptr;
    WindowDriver driver{WindowDriver::Options{true, true, 0, 40, true, true, true, true}};

    QQuickItem *waitFor(const QString &name, int ms = 15000) const { return driver.waitFor(name, ms); }
    // A missing item and an item with an empty text both give an empty string, after the full wait
    // in the first case.
    QString textOf(const QString &name) const { QQuickItem *i = waitFor(name); return i ? i->property("text").toString() : QString(); }
    bool shownText(const QString &wanted, int ms = 15000) const { return driver.waitForText(wanted, false, ms) != nullptr; }
    bool toastShown(const QString &message) const
    {
        return QTest::qWaitFor([&] { return itemWithText(driver.top(), message, true) != nullptr; }, 10000);
    }
    // The wait's result is dropped on purpose: a toast still up after 8 seconds fails nothing
    // here.
    void toastGone() const
    {
        (void)QTest::qWaitFor([&] { QQuickItem *t = driver.find(QStringLiteral("toastBubble")); return !t || !drawn(t); }, 8000);
        QTest::qWait(300);
    }
    bool clickName(const QString &name) const
    {
        // The item is looked up afresh on each attempt, so one rebuilt between tries is not
        // clicked through an old pointer. With 15 seconds per look-up, an absent item takes about
        // 45 seconds to fail.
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
            // Rows already unfolded are not tapped again; only the missing levels of the menu are
            // opened before the entry itself is tapped.
            if (driver.find(QStringLiteral("nestedRow_") + entry) || driver.tapMenuUntil(QStringLiteral("menuRow_Milk Distribution"), QStringLiteral("subRow_") + group))
                if (driver.find(QStringLiteral("nestedRow_") + entry)
                    || driver.tapMenuUntil(QStringLiteral("subRow_") + group, QStringLiteral("nestedRow_") + entry))
                    if (driver.tapMenuUntil(QStringLiteral("nestedRow_") + entry, screen))
                        return true;
        }
        return false;
    }
    // A failed QVERIFY returns from this method only, not from its caller, so steps that depend on
    // the session should not follow it unchecked.
    void signIn(const char *mobile)
    {
        QVERIFY(driver.typeInto(QStringLiteral("phoneField"), QString::fromLatin1(mobile), WindowDriver::Typing{true, true}));
        QVERIFY(driver.typeInto(QStringLiteral("otpField"), TestBackend::devOtp()));
        QVERIFY(waitFor(QStringLiteral("webRootPage"), 30000));
        // The controller may not be registered yet; the first tryFind guards the second against
        // null, and the wait lasts until the rights are loaded, as the menu depends on them.
        QTRY_VERIFY_WITH_TIMEOUT(Registry::instance().tryFind<UserAccessController>()
                                     && !Registry::instance().tryFind<UserAccessController>()->isLoading(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(driver.revealIn(QStringLiteral("menuList"), QStringLiteral("menuRow_Milk Distribution")), 20000);
    }
    void signOut()
    {
        Navigator::instance().popUntil(QStringLiteral("/rootWebScreen"));
        QVERIFY(driver.click(driver.revealIn(QStringLiteral("menuList"), QStringLiteral("menuRow_Logout"))));
        QVERIFY(clickName(QStringLiteral("confirmYes")));
        QVERIFY(waitFor(QStringLiteral("phoneField"), 20000));
    }
    void snap(const QString &name)
    {
        // Set is enough: the variable counts even with an empty value.
        if (qEnvironmentVariableIsSet("KIRAVO_DASHROAD_RENDER"))
            renderToPng(window, QStringLiteral("dashroad-") + name);
    }
    // The query of the last request to `path` (a key repeated once per value).
    QUrlQuery lastQuery(const QString &path)
    {
        const Json all = backend.requests(path);
        // Stays empty when no request was recorded, which looks the same as a request without
        // parameters.
        QUrlQuery q;
        if (all.empty())
            return q;
        const Json &query = all.back()["query"];
        // A single value is wrapped in an array so both shapes take one path: {"a": ["1", "2"],
        // "b": "3"} becomes a=1, a=2, b=3. Values must be JSON strings; get<std::string>() throws
        // on a number.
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
        // A std::function because the lambda calls itself. Titles come out in item tree order,
        // parents before children, not sorted by position on screen.
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            // An invisible item hides its children too, so the whole branch is skipped.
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

private Q_SLOTS:
    // The order matters: the home folder, the backend address and the file opener are set before
    // startApplication, so they already hold for whatever the application does as it starts.
    // Signing in comes last because it needs the exposed window.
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
        window->resize(QSize(1366, 900));
        // The window system may apply a resize later, so the size is polled rather than compared
        // once.
        QTRY_COMPARE(window->size(), QSize(1366, 900));
        signIn(demo::kStaffMobile);
    }

    // The partner's own user: their own partner, without a picker or a partner id sent.
    void thePartnerSeesTheirOwn()
    {
        QVERIFY(openMilk(QStringLiteral("Dashboards"), QStringLiteral("Comprehensive Partner Dashboard"),
                         QStringLiteral("comprehensivePartnerDashboardScreen")));
        // The content must be there before the next check: a picker missing from a page still
        // loading would prove nothing.
        QVERIFY(waitFor(QStringLiteral("partnerDashboardContent"), 20000));
        QVERIFY(!driver.find(QStringLiteral("partnerPicker")));
        QVERIFY(!lastQuery(QStringLiteral("distribution/dashboard/partner")).hasQueryItem(QStringLiteral("partnerId")));
        QTRY_VERIFY(shownText(QStringLiteral("Sharma Dairy Distributors")));
        QVERIFY(openMilk(QStringLiteral("Dashboards"), QStringLiteral("Partner Dashboard"), QStringLiteral("partnerDashboardScreen")));
        QVERIFY(shownText(QStringLiteral("My Milk Dashboard")));
        // A pause for the page to settle before the picture is taken.
        QTest::qWait(1000);
        snap(QStringLiteral("partner-own"));
        QVERIFY(waitFor(QStringLiteral("qaCreateDemand")));
        QVERIFY(shownText(QStringLiteral("₹900.00")));
        snap(QStringLiteral("partner-own"));
    }

    void cleanupTestCase()
    {
        // The opener is static and would outlive this object, so it is cleared.
        MilkDistributionRepo::setFileOpener({});
        // The engine goes while QApplication and the backend still exist.
        engine.reset();
    }
};

// `test` is declared after `app` and so destroyed before it. qExec's result is the exit code: 0
// when every check passed.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    kiravo::configureApplication();
    MilkDashboardPartnerTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_milkdashboardpartner.moc"
