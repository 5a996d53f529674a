// Store Settings through the real window: a store without GST switches it on with its GSTIN and presses
// SUBMIT; the stand-in then holds the flag and the number, and the page ran without a QML error.

#include "SignIn.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "WindowDriver.h"
#include "app/Application.h"
#include "core/Navigator.h"

#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace kiravo::test;
namespace demo = kiravo::test::demo;

namespace {
QStringList g_qmlErrors;
QtMessageHandler g_previous = nullptr;

void watch(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg &&
        (message.contains(QLatin1String("TypeError")) || message.contains(QLatin1String("ReferenceError")) ||
         message.contains(QLatin1String("qrc:/"))))
        g_qmlErrors.append(message);
    if (g_previous)
        g_previous(type, context, message);
}

Json demoStore(TestBackend &backend)
{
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
        if (QTest::currentTestFailed())
            return;
        g_previous = qInstallMessageHandler(watch);
    }

    void cleanupTestCase()
    {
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
        QTRY_VERIFY(!gstSwitch->property("checked").toBool());
        const QString gstin = QStringLiteral("27AAPFU0939F1ZV");
        QVERIFY(drive.typeInto(QStringLiteral("gstField"), gstin, {.enter = false, .clearFirst = true}));
        QTRY_COMPARE(drive.find(QStringLiteral("gstField"))->property("text").toString(), gstin);
        QVERIFY(drive.click(gstSwitch));
        QTRY_VERIFY(gstSwitch->property("checked").toBool());

        const size_t before = backend.requests(QStringLiteral("/api/store/") + demo::kStoreId).size();
        QVERIFY(drive.click(QStringLiteral("saveButton")));
        QTRY_VERIFY_WITH_TIMEOUT(backend.requests(QStringLiteral("/api/store/") + demo::kStoreId).size() > before, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(demoStore(backend)["enableGST"], Json(true), 20000);
        QCOMPARE(demoStore(backend)["gstNumber"], Json(json::ss(gstin)));
        QVERIFY(drive.waitForText(QStringLiteral("Store updated successfully"), false, 20000));
        QVERIFY2(g_qmlErrors.isEmpty(), qPrintable(g_qmlErrors.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(StoreSettingsWindowTest)
#include "tst_storesettingswindow.moc"
