// Store Settings through the real window: a store without GST switches it on with its GSTIN and presses
// SUBMIT; the stand-in then holds the flag and the number, and the page ran without a QML error.

#include "SignIn.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "WindowDriver.h"
#include "app/Application.h"
#include "core/Navigator.h"
#include "i18n/LocalString.h"

#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <algorithm>
#include <functional>

using namespace kiravo::test;
namespace demo = kiravo::test::demo;

namespace {
// Filled by watch() and emptied at the start of gstSwitchedOnAndSubmitted, which checks it at its
// end; messages raised during the other tests are collected but not asserted on.
QStringList g_qmlErrors;
QtMessageHandler g_previous = nullptr;

// Keeps a message only when its level is above debug and info and its text names a TypeError, a
// ReferenceError or a qrc:/ path. A warning such as "qrc:/Page.qml:12: TypeError" is kept, while
// the same text sent at debug level is not.
void watch(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg &&
        (message.contains(QLatin1String("TypeError")) || message.contains(QLatin1String("ReferenceError")) ||
         message.contains(QLatin1String("qrc:/"))))
        g_qmlErrors.append(message);
    // Passing everything on keeps the messages in the test log as well as in the list.
    if (g_previous)
        g_previous(type, context, message);
}

// Fetches the state afresh on each call, so a polling check sees new values. When no store has the
// demo id the result is a null Json, whose "enableGST" does not equal true, so the poll goes on
// until its timeout.
Json demoStore(TestBackend &backend)
{
    // The state needs a name of its own: the loop walks a reference into it, which must stay alive
    // until the loop ends.
    const Json state = backend.state();
    for (const Json &s : state["stores"])
        if (s["id"] == demo::kStoreId)
            return s;
    return {};
}
} // namespace

class StoreSettingsWindowTest : public QObject
{
    Q_OBJECT
    TestBackend backend;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
    WindowDriver drive{WindowDriver::Options{.wholeScene = true, .drawnOnly = true, .settleAfterClickMs = 150,
                                             .keyGapMs = 40, .popupsByName = true}};

private slots:
    // The order matters: the backend must be running before the client is pointed at it, and the
    // store must have lost its GST before sign-in, so that the app starts with that state.
    void initTestCase()
    {
        isolateHome();
        QVERIFY(backend.start());
        backend.pointClientHere();
        // A store registered without GST.
        const auto changed = backend.control("POST", QStringLiteral("/__control/store"),
                                             Json{{"enableGST", false}, {"gstNumber", nullptr}});
        QCOMPARE(changed.status, 200);
        startSignedIn(engine, window, drive, {.menuRow = QStringLiteral("menuRow_Settings")});
        // A check that fails inside a helper returns from the helper only, so this function has to
        // stop itself.
        if (QTest::currentTestFailed())
            return;
        g_previous = qInstallMessageHandler(watch);
    }

    void cleanupTestCase()
    {
        // The earlier handler returns before the engine is destroyed, so messages from the
        // teardown do not reach the list.
        qInstallMessageHandler(g_previous);
        engine.reset();
    }

    void gstSwitchedOnAndSubmitted()
    {
        g_qmlErrors.clear();
        QVERIFY(drive.openMenu(QStringLiteral("Settings"), QStringLiteral("Store Settings")));
        QVERIFY(drive.waitFor(QStringLiteral("editStoreScreen"), 20000));
        QQuickItem *gstSwitch = drive.waitFor(QStringLiteral("switch_enableGST"), 10000);
        QVERIFY(gstSwitch);
        // The switch must be off here, because the click further down toggles it and would
        // otherwise turn GST off.
        QTRY_VERIFY(!gstSwitch->property("checked").toBool());
        const QString gstin = QStringLiteral("27AAPFU0939F1ZV");
        QVERIFY(drive.typeInto(QStringLiteral("gstField"), gstin, {.enter = false, .clearFirst = true}));
        QTRY_COMPARE(drive.find(QStringLiteral("gstField"))->property("text").toString(), gstin);
        QVERIFY(drive.click(gstSwitch));
        QTRY_VERIFY(gstSwitch->property("checked").toBool());

        // Requests for this store may already have been logged, so the wait needs a baseline: with
        // 2 counted here, it ends once there are 3.
        const size_t before = backend.requests(QStringLiteral("/api/store/") + demo::kStoreId).size();
        QVERIFY(drive.click(QStringLiteral("saveButton")));
        QTRY_VERIFY_WITH_TIMEOUT(backend.requests(QStringLiteral("/api/store/") + demo::kStoreId).size() > before, 20000);
        // A logged request does not prove that the change is stored, so the state itself is
        // polled. The number is then compared once, after the flag has turned true.
        QTRY_COMPARE_WITH_TIMEOUT(demoStore(backend)["enableGST"], Json(true), 20000);
        QCOMPARE(demoStore(backend)["gstNumber"], Json(json::ss(gstin)));
        QVERIFY(drive.waitForText(QStringLiteral("Store updated successfully"), false, 20000));
        QVERIFY2(g_qmlErrors.isEmpty(), qPrintable(g_qmlErrors.join(QLatin1Char('\n'))));
    }

    // Every field's hint on the page says "Enter" once: a label that is itself a hint is not wrapped again.
    void hintsSayEnterOnce()
    {
        // Reuses the page if the previous test left it open, and opens it when this test runs
        // alone.
        if (!drive.find(QStringLiteral("editStoreScreen"))) {
            QVERIFY(drive.openMenu(QStringLiteral("Settings"), QStringLiteral("Store Settings")));
            QVERIFY(drive.waitFor(QStringLiteral("editStoreScreen"), 20000));
        }
        QQuickItem *page = drive.waitFor(QStringLiteral("editStoreScreen"));
        QVERIFY(drive.waitFor(QStringLiteral("fssaiField")));
        // Filling the hint with an empty label leaves just its fixed wording in the current
        // language, which the loop below counts in each hint.
        const QString enter = LocalString::instance().trFill(QStringLiteral("enter_hint"), QString()).trimmed();
        QVERIFY(!enter.isEmpty());
        QStringList hints;
        // Recursion needs a named std::function, since a lambda held in auto cannot refer to
        // itself. Items without a placeholderText property give an invalid QVariant and are
        // skipped, but their children are still visited.
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            const QVariant hint = item->property("placeholderText");
            if (hint.isValid() && !hint.toString().isEmpty())
                hints << hint.toString();
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(page);
        // Without a minimum, an empty list would pass the loop below unnoticed.
        QVERIFY(hints.size() >= 6);
        for (const QString &hint : hints)
            QVERIFY2(hint.count(enter) <= 1, qPrintable(hint));
        QVERIFY(std::any_of(hints.begin(), hints.end(), [](const QString &h) { return h.contains(QLatin1String("FSSAI")); }));
    }

    // Choosing a language in Settings › Language stays on the language screen, drawn again in the new
    // language, with a back arrow that leaves it; English is chosen back the same way.
    void languageChoiceStaysOnItsScreen()
    {
        // English comes last, so the app ends in it. The second pass normally finds the language
        // screen still open and picks its tile without going through the menu.
        for (const QString locale : {QStringLiteral("hi_IN"), QStringLiteral("en_US")}) {
            if (!drive.find(QStringLiteral("languageSelectionScreen")))
                QVERIFY(drive.openMenu(QStringLiteral("Settings"), QStringLiteral("Language")));
            QVERIFY(drive.waitFor(QStringLiteral("languageSelectionScreen"), 20000));
            QVERIFY(drive.click(QStringLiteral("languageTile_") + locale));
            // The locale can change before the pages are rebuilt, so the title is awaited next. It
            // is looked up again on each poll because a rebuild replaces the items and would leave
            // a kept pointer dangling.
            QTRY_COMPARE_WITH_TIMEOUT(LocalString::instance().locale(), locale, 10000);
            // The pages are built again in the new language: the language screen is the one shown.
            QTRY_VERIFY_WITH_TIMEOUT(drive.find(QStringLiteral("languageTitle")) &&
                                         drive.find(QStringLiteral("languageTitle"))->property("text").toString() ==
                                             LocalString::instance().text(QStringLiteral("ch_lang")),
                                     20000);
            QVERIFY(!drive.find(QStringLiteral("dashboardScreen")));
            QVERIFY(drive.find(QStringLiteral("languageTick_") + locale)->property("checked").toBool());
        }
        QVERIFY(drive.click(QStringLiteral("backButton")));
        QTRY_VERIFY_WITH_TIMEOUT(!drive.find(QStringLiteral("languageSelectionScreen")), 10000);
        QVERIFY(drive.waitFor(QStringLiteral("dashboardScreen"), 20000));
    }
};

QTEST_MAIN(StoreSettingsWindowTest)
#include "tst_storesettingswindow.moc"
