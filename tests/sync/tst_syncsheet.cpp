// The sync status sheet in a window: its texts in the session's language and its way to the full
// "/syncStatus" page.

#include "Await.h"
#include "Screens.h"
#include "WindowDriver.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "app/Application.h"
#include "core/Navigator.h"
#include "i18n/LocalString.h"
#include "sync/ProductSyncRunner.h"
#include "ui/Theme.h"

#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using kiravo::test::findItem;

// Checks the sync dialogs, sheet and button two ways: by calling the C++ classes directly, and by
// loading small QML harnesses in a window and driving them through item names and properties. Qt
// Test runs each "_data" slot first, then the slot of the same name once per row. The language,
// routes, dialog host and theme size are process-wide, so the slots that change the language hold
// a scope guard that sets "en_US" again even when a failed check returns early. The temporary
// folder lives as long as the test object, so harness files stay on disk while their views are
// open.
class SyncSheetTest : public QObject
{
    Q_OBJECT
    QTemporaryDir files;

    // Writes a harness file into the test's folder and shows it; null when the file cannot be written.
    std::unique_ptr<QQuickView> showHarness(const QString &name, const char *qml, QSize size)
    {
        // The same name may be used again, as harness() does for each row: WriteOnly truncates, so
        // the second write replaces the first.
        const QString path = files.filePath(name);
        QFile f(path);
        // The text is written up to its terminating null; write() gives -1 on an error, and
        // callers must check the returned pointer before using the view.
        if (!f.open(QIODevice::WriteOnly) || f.write(qml) < 0)
            return nullptr;
        // Closing flushes QFile's buffer. The QML engine opens the file by itself, so without this
        // it could read an empty or cut-off file.
        f.close();
        return kiravo::test::showScreen(QUrl::fromLocalFile(path), size);
    }

    // The root offers openSheet() because the test can call functions of the root object by name,
    // while the id "sheet" is not visible from C++.
    std::unique_ptr<QQuickView> harness()
    {
        return showHarness(QStringLiteral("Harness.qml"), R"QML(
import QtQuick
import Kiravo
Item {
    width: 1000; height: 700
    SyncStatusSheet { id: sheet; objectName: "sheet" }
    function openSheet() { sheet.open() }
}
)QML", {1000, 700});
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Runs once before the other slots. The module must be registered before a harness with
        // "import Kiravo" is loaded.
        kiravo::test::isolateHome();
        kiravo::registerQmlModule();
    }

    // The progress dialog's title names each phase in the session's language.
    void progressTitleNamesThePhase_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("phase");
        QTest::addColumn<QString>("title");
        // The phase is given in English in the Hindi and Bengali rows too: it is what the caller
        // passes, and the title is where the translation has to happen.
        QTest::newRow("master data, Hindi") << "hi_IN" << "Master Data" << "मास्टर डेटा सिंक हो रहे हैं...";
        QTest::newRow("master data, Bengali") << "bn_IN" << "Master Data" << "মাস্টার ডেটা সিঙ্ক হচ্ছে...";
        QTest::newRow("products, Hindi") << "hi_IN" << "Products" << "उत्पाद सिंक हो रहे हैं...";
    }
    void progressTitleNamesThePhase()
    {
        QFETCH(QString, locale);
        QFETCH(QString, phase);
        QFETCH(QString, title);
        LocalString &ls = LocalString::instance();
        ls.setLocale(locale);
        // QCOMPARE returns from the slot on a mismatch, so a plain reset at the end would be
        // skipped and the next test would run in this row's language.
        const auto restore = qScopeGuard([&ls] { ls.setLocale(QStringLiteral("en_US")); });
        SyncProgressHolder progress;
        // Everything but the phase is left at its default, so the title can depend on nothing but
        // the phase and the language set above.
        progress.update({}, {}, {}, {}, {}, phase);
        QCOMPARE(progress.title(), title);
    }

    // A long run (190 product pages) ends with what it brought, never with its last phase's "Batch 1 of 1".
    void aFinishedRunSaysWhatItBrought()
    {
        SyncProgressHolder progress;
        progress.update(190, 190, 18950, {}, {}, QStringLiteral("Products"));
        // The expected text comes from the same table entry, with both placeholders filled with
        // 190, so this checks the numbers rather than the wording.
        QCOMPARE(progress.batchText(), LocalString::instance().text(QStringLiteral("sync_batch_of")).arg(190).arg(190));
        progress.update(0, 1, 0, {}, {}, QStringLiteral("Addons"));
        // Ends the run while still on batch 1 of 1, the case where a batch text could linger. The
        // total fits the summary: 18950 + 30 + 20 = 19000.
        progress.update(1, 1, 19000, true, {}, {}, QStringLiteral("18950 products, 30 categories, 20 add-ons"));
        QVERIFY(progress.succeeded());
        // The batch text must be empty after success, and the summary passed as the last argument
        // takes over as the detail text.
        QCOMPARE(progress.batchText(), QString());
        QCOMPARE(progress.detailText(), QStringLiteral("18950 products, 30 categories, 20 add-ons"));
    }

    // A run's failure in the dialogs: its known texts translated, the server's own words as they came.
    void failureAsShown_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("shown");
        // The number has to survive translation: the 60 of the English text appears again inside
        // the Hindi and Bengali sentences.
        QTest::newRow("time-out, Hindi") << "hi_IN" << "Network timeout: Request timeout after 60 seconds"
                                         << "नेटवर्क टाइमआउट: 60 सेकंड में जवाब नहीं आया";
        QTest::newRow("time-out, Bengali") << "bn_IN" << "Network timeout: Request timeout after 60 seconds"
                                           << "নেটওয়ার্ক টাইমআউট: 60 সেকেন্ডে উত্তর আসেনি";
        // In English the text must come back unchanged.
        QTest::newRow("time-out, English") << "en_US" << "Network timeout: Request timeout after 60 seconds"
                                           << "Network timeout: Request timeout after 60 seconds";
        // "Init failed" and "Sync service init failed" are separate known texts with translations
        // of their own, so one must not be taken for the other.
        QTest::newRow("no pull service") << "hi_IN" << "Init failed" << "सिंक शुरू नहीं हो सका";
        QTest::newRow("no pull service, dialog run") << "bn_IN" << "Sync service init failed" << "সিঙ্ক পরিষেবা শুরু করা যায়নি";
        // Just the known prefix is translated; "Bad gateway" after it is kept as it came.
        QTest::newRow("server's words") << "hi_IN" << "Network error: Bad gateway" << "नेटवर्क त्रुटि: Bad gateway";
    }
    void failureAsShown()
    {
        QFETCH(QString, locale);
        QFETCH(QString, failure);
        QFETCH(QString, shown);
        LocalString &ls = LocalString::instance();
        ls.setLocale(locale);
        const auto restore = qScopeGuard([&ls] { ls.setLocale(QStringLiteral("en_US")); });
        QCOMPARE(ProductSyncRunner::shownFailure(failure), shown);
    }

    // The sync run that finds no window to show its dialog in says so in the session's language.
    void runWithoutADialogSpeaksTheSessionsLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("message");
        QTest::newRow("Hindi") << "hi_IN" << "सिंक डायलॉग नहीं खुल सका। कृपया फिर से कोशिश करें।";
        QTest::newRow("Bengali") << "bn_IN" << "সিঙ্ক ডায়ালগ খোলা যায়নি। অনুগ্রহ করে আবার চেষ্টা করুন।";
    }
    void runWithoutADialogSpeaksTheSessionsLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QString, message);
        LocalString &ls = LocalString::instance();
        ls.setLocale(locale);
        const auto restore = qScopeGuard([&ls] { ls.setLocale(QStringLiteral("en_US")); });
        // host() gives access to the shared object, so a copy is kept and written back by the
        // guard. Otherwise later tests in this process would run without an openProgress.
        const SyncDialogHost before = ProductSyncRunner::host();
        const auto back = qScopeGuard([before] { ProductSyncRunner::host() = before; });
        ProductSyncRunner::host().openProgress = nullptr;
        const BaseResponse r = kiravo::test::await(ProductSyncRunner::runSyncWithDialog());
        // Compared as an optional, so a response that leaves the status unset fails here instead
        // of passing for false.
        QCOMPARE(r.status, std::optional<bool>(false));
        // A missing message becomes an empty string, which matches no row and so fails.
        QCOMPARE(r.message.value_or(QString()), message);
    }

    // "Open full page" closes the sheet and shows "/syncStatus"; the sheet speaks the session's language.
    void fullPageFromTheSheet_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("English") << "en_US";
        QTest::newRow("Hindi") << "hi_IN";
    }
    void fullPageFromTheSheet()
    {
        QFETCH(QString, locale);
        LocalString &ls = LocalString::instance();
        ls.setLocale(locale);
        Navigator &nav = Navigator::instance();
        // The routes carry empty URLs, as the test reads just the navigator's current route and
        // needs no real pages.
        nav.setRoutes({{QStringLiteral("/home"), QUrl(), {}, {}}, {QStringLiteral("/syncStatus"), QUrl(), {}, {}}});
        // Starting from "/home" means that "/syncStatus" further down can come only from the
        // click.
        QVERIFY(nav.offAll(QStringLiteral("/home")));
        // Declared before the view, so it runs after the view is destroyed: the harness never sees
        // the routes vanish or the language switch back.
        const auto restore = qScopeGuard([&] {
            nav.setRoutes({});
            ls.setLocale(QStringLiteral("en_US"));
        });
        auto view = harness();
        QVERIFY(view);
        QMetaObject::invokeMethod(view->rootObject(), "openSheet");
        QQuickItem *button = nullptr;
        // The lookup is repeated on every try, since the button may not exist or be visible until
        // the sheet has opened. The null check comes first, so isVisible() is not called on
        // nothing.
        QTRY_VERIFY((button = findItem(view->contentItem(), QStringLiteral("openSyncStatusPage"))) && button->isVisible());
        QCOMPARE(button->property("text").toString(), ls.tr(QStringLiteral("open_full_page")));
        QCOMPARE(findItem(view->contentItem(), QStringLiteral("closeSheet"))->property("text").toString(),
                 ls.tr(QStringLiteral("close")));
        // The comparison above takes its expected text from the same table, so an entry left in
        // English would satisfy it. This catches that case.
        if (locale != QLatin1String("en_US"))
            QVERIFY(button->property("text").toString() != QStringLiteral("Open full page"));
        QVERIFY(kiravo::test::click(*view, QStringLiteral("openSyncStatusPage")));
        QTRY_COMPARE(nav.currentRoute(), QStringLiteral("/syncStatus"));
        QObject *sheet = view->rootObject()->findChild<QObject *>(QStringLiteral("sheet"));
        // Closing may take a few frames, hence the retry; a sheet that was not found fails too.
        QTRY_VERIFY(sheet && !sheet->property("visible").toBool());
    }

    // The sync body, in the sheet and on the page, through what happens to it while it is shown: a sync that
    // is under way as the sheet opens and ends while it is open, rows coming and going (one in doubt, sent
    // again), the delete question open while the language changes to Hindi and Bengali, the window narrowed
    // to the compact width and widened again, and the sheet closed and opened again. Nothing of it may warn
    // (a binding loop among them): the whole-app walk fails on any warning.
    void bodyHoldsThroughWhatHappensWhileShown()
    {
        LocalString &ls = LocalString::instance();
        const auto restore = qScopeGuard([&ls] { ls.setLocale(QStringLiteral("en_US")); });
        // The pattern matches any warning with at least one character. It is set before the
        // harness loads, so warnings from loading count as well.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        // Sheet and page share one fake controller. Its counts are bound to the root's lists and
        // follow at once, while the rows shown on the page change when reloadPage() copies the
        // lists. Starting a sync merely sets isProcessing; it stays so until the test calls
        // setRunning(false), which clears it first and then emits actionFinished. This lets the
        // test decide when a run ends.
        auto view = showHarness(QStringLiteral("BodyHarness.qml"), R"QML(
import QtQuick
import Kiravo
Item {
    id: top
    width: 1366; height: 768
    property var pending: []
    property var failed: []
    // The controller as the body reads it: its counts, its run and its lists.
    QtObject {
        id: fake
        objectName: "fakeController"
        property bool isProcessing: false
        property int pendingCount: top.pending.length
        property int failedCount: top.failed.length
        signal actionFinished()
        signal notificationRequested(string title, string message, bool success)
        function loadOperations() { return { pending: top.pending, failed: top.failed } }
        function refreshSyncStatus() {}
        // As the store file does: the lists shown change when they are read again.
        function sendAgain(id) {
            const op = top.failed.find((o) => o.id === id)
            top.failed = top.failed.filter((o) => o.id !== id)
            if (op) top.pending = top.pending.concat([op])
            return true
        }
        function deleteFailedOperation(id) { top.failed = top.failed.filter((o) => o.id !== id); return true }
        function startProcessPendingSync() { isProcessing = true }
        function startRetryFailedSync() { isProcessing = true }
    }
    SyncStatusSheet { id: sheet; objectName: "sheet"; controller: fake }
    SyncStatusContent {
        id: page
        objectName: "pageBody"
        x: 400; width: top.width - 420
        compact: top.width < 600
        controller: fake
        onRefreshRequested: top.reloadPage()
    }
    // The page's lists, read from the controller as the sync page does.
    function reloadPage() {
        const lists = fake.loadOperations()
        page.pendingOperations = lists.pending
        page.failedOperations = lists.failed
    }
    function openSheet() { sheet.open() }
    function closeSheet() { sheet.close() }
    function reload() { sheet.loadLists(); reloadPage() }
    function setRunning(on) { fake.isProcessing = on; if (!on) fake.actionFinished() }
    function confirmDialog() {
        for (let i = 0; i < page.data.length; ++i)
            if (page.data[i] && page.data[i].objectName === "deleteConfirm")
                return page.data[i]
        return null
    }
}
)QML", {1366, 768});
        QVERIFY(view);
        QObject *top = view->rootObject();
        QObject *sheet = top->findChild<QObject *>(QStringLiteral("sheet"));
        QVERIFY(sheet);
        // QML functions take their arguments as QVariant. An invalid one stands for "no argument";
        // QVariant(false) is valid, so setRunning(false) does pass its value.
        const auto call = [top](const char *name, QVariant arg = {}) {
            if (arg.isValid())
                QMetaObject::invokeMethod(top, name, Q_ARG(QVariant, arg));
            else
                QMetaObject::invokeMethod(top, name);
        };
        // Waits for a newly drawn frame, so layout and bindings have run and their warnings have
        // appeared before the next step. The spy is made before update() is called, so the swap
        // cannot be missed.
        const auto frame = [&view] {
            QSignalSpy drawn(view.get(), &QQuickWindow::frameSwapped);
            view->update();
            QTRY_VERIFY(drawn.count() > 0);
        };
        // Builds a row as the body reads it. For example, op(4, "HTTP 500: Server error") can be
        // edited (even id) and has 5 retries, while op(1, {}) cannot, has 0 retries and carries no
        // errorMessage key at all.
        const auto op = [](int id, const QString &error) {
            QVariantMap m{{"id", id}, {"title", QStringLiteral("Product created")}, {"entityLabel", QStringLiteral("Products")},
                          {"createdText", QStringLiteral("01 Jan 2027 10:00")}, {"canEdit", id % 2 == 0}, {"retryCount", error.isEmpty() ? 0 : 5}};
            if (!error.isEmpty())
                m.insert(QStringLiteral("errorMessage"), error);
            return m;
        };
        // A sync under way as the sheet opens; it ends while the sheet is open.
        call("setRunning", true);
        top->setProperty("pending", QVariantList{op(1, {}), op(2, {})});
        call("openSheet");
        QTRY_VERIFY(sheet->property("opened").toBool());
        frame();
        // The lists change before the run is ended, so whatever reads them on actionFinished gets
        // the new state: nothing pending, two failed.
        top->setProperty("pending", QVariantList{});
        top->setProperty("failed", QVariantList{op(3, QStringLiteral("In doubt: HTTP 0: Connection error")),
                                                op(4, QStringLiteral("HTTP 500: Server error"))});
        call("setRunning", false);
        frame();
        // Rows come and go while shown: many (the sheet scrolls), then the one in doubt is sent again.
        QVariantList many;
        // Gives 30 rows, ids 10 to 39. The ten multiples of 3 (12, 15 up to 39) are in doubt, the
        // other twenty have no error.
        for (int i = 10; i < 40; ++i)
            many << op(i, i % 3 ? QString() : QStringLiteral("In doubt: could not be checked"));
        // Replaces the whole list, which makes the bindings on its length run again.
        top->setProperty("pending", many);
        call("reload");
        frame();
        auto *pageBody = top->findChild<QQuickItem *>(QStringLiteral("pageBody"));
        QVERIFY(pageBody);
        QQuickItem *again = nullptr;
        // Searched below the page's body, not the whole window, so that a button of the same name
        // in the open sheet is not picked.
        QTRY_VERIFY((again = kiravo::test::visibleItem(pageBody, QStringLiteral("sendAgainButton"))));
        QVERIFY(QMetaObject::invokeMethod(again, "clicked")); // the sheet is modal over the page
        // Sets the failed list outright, so the next steps do not depend on which row the button
        // above belonged to.
        top->setProperty("failed", QVariantList{op(4, QStringLiteral("HTTP 500: Server error"))});
        call("reload");
        frame();
        top->setProperty("pending", QVariantList{});
        call("reload");
        frame();
        // The delete question open on the page while the language changes.
        QVariant dialog;
        // The harness looks through the page's own data, so a "deleteConfirm" elsewhere in the
        // window is not taken. A null result becomes a null pointer and is caught below.
        QMetaObject::invokeMethod(top, "confirmDialog", Q_RETURN_ARG(QVariant, dialog));
        QObject *confirm = dialog.value<QObject *>();
        QVERIFY(confirm);
        QMetaObject::invokeMethod(confirm, "open");
        QTRY_VERIFY(confirm->property("opened").toBool());
        // Each language is drawn once with the question open. The list ends with "en_US", so the
        // steps that follow start in English.
        for (const char *locale : {"hi_IN", "bn_IN", "en_US"}) {
            ls.setLocale(QString::fromLatin1(locale));
            frame();
        }
        // Rejecting closes the question without confirming the delete, so the failed row is still
        // there for the resizing.
        QMetaObject::invokeMethod(confirm, "reject");
        QTRY_VERIFY(!confirm->property("visible").toBool());
        // Narrowed to the compact width and widened again, the sheet open; then closed and opened again.
        for (int width : {420, 1366, 360, 1366}) {
            view->resize(width, 768);
            // The theme is given the same size by hand, so what depends on it changes together
            // with the view. Widths 420 and 360 lie below the harness's compact limit of 600, 1366
            // above it.
            Theme::instance().setWindowSize(QSizeF(width, 768));
            // A window resize may take effect later, so the new width is awaited before a frame is
            // drawn.
            QTRY_COMPARE(view->width(), width);
            frame();
        }
        call("closeSheet");
        QTRY_VERIFY(!sheet->property("visible").toBool());
        // Here the language changes while the sheet is closed, unlike the earlier switches, so
        // reopening has to pick it up.
        ls.setLocale(QStringLiteral("hi_IN"));
        call("openSheet");
        QTRY_VERIFY(sheet->property("opened").toBool());
        // The pending list was emptied earlier, so this leaves both lists empty, the state in
        // which "allSynced" is expected.
        top->setProperty("failed", QVariantList{});
        call("reload");
        frame();
        QTRY_VERIFY(findItem(view->contentItem(), QStringLiteral("allSynced")));
        call("closeSheet");
        QTRY_VERIFY(!sheet->property("visible").toBool());
    }

    // The inventory sync button's tooltip speaks the session's language (it was English in every one).
    void syncButtonTooltipSpeaksTheLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        // The expected texts are written out instead of looked up, so a missing translation cannot
        // match itself.
        QTest::newRow("English") << "en_US" << "Sync products";
        QTest::newRow("Hindi") << "hi_IN" << "उत्पाद सिंक करें";
        QTest::newRow("Bengali") << "bn_IN" << "পণ্য সিঙ্ক করুন";
    }
    void syncButtonTooltipSpeaksTheLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        LocalString &ls = LocalString::instance();
        ls.setLocale(locale);
        const auto restore = qScopeGuard([&ls] { ls.setLocale(QStringLiteral("en_US")); });
        auto view = showHarness(QStringLiteral("ButtonHarness.qml"), R"QML(
import QtQuick
import Kiravo
Item {
    width: 400; height: 200
    ProductSyncButton { objectName: "syncButton"; x: 20; y: 20 }
}
)QML", {400, 200});
        QVERIFY(view);
        QQuickItem *button = nullptr;
        QTRY_VERIFY((button = findItem(view->contentItem(), QStringLiteral("syncButton"))));
        // The tooltip is read from the button's state object, so no hovering or waiting for a
        // popup is needed.
        QObject *state = button->property("state_").value<QObject *>();
        QVERIFY(state);
        QCOMPARE(state->property("tooltip").toString(), expected);
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// here, after the class.
KIRAVO_TEST_MAIN(QGuiApplication, SyncSheetTest)
#include "tst_syncsheet.moc"
