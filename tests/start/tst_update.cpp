/*
 * Exercises the update path in three layers: a single file download, the complete update call with
 * its dialogs, and the last step that starts or reveals the installer. The first two layers run
 * against a local server and write into a temporary folder, so results are judged by the files
 * left on disk and the requests the server counted. Time limits and the pause after a download are
 * reached by advancing a fake clock, while network traffic runs in real time through the event
 * loop. The loopback allowance, the installed clock, the updater's hooks and the opener's handler
 * are process-wide, so the fixtures reset them after each test to keep one test from affecting the
 * next.
 */
#include "Await.h"
#include "FileServer.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "core/Clock.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "start/ExternalOpener.h"
#include "start/FileDownload.h"
#include "start/InstallHandoff.h"
#include "start/NewUpdateDownloadController.h"
#include "start/UpdateInstaller.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

using Kind = DownloadError::Kind;
// Lets the enum be used as a column type in a data table and fetched with QFETCH. The macro
// specialises a Qt template, so it has to stay at global scope, outside the namespaces below.
Q_DECLARE_METATYPE(DownloadError::Kind)

namespace {
using kiravo::test::FileServer;
using kiravo::test::payload;

// A file that cannot be opened yields a marker text instead of an empty array, so a missing file
// is not mistaken for an empty one and the failed comparison shows the cause.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Hidden files are listed too, so a leftover partial file is seen even if its name starts with a
// dot. Sorting by name makes the result comparable with a fixed list, and a folder that does not
// exist gives an empty list.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Turns an outcome into text so that a failed comparison prints a readable kind instead of a
// number. No value means the download ended without an error.
QString name(std::optional<Kind> kind)
{
    if (!kind)
        return QStringLiteral("ok");
    switch (*kind) {
    case Kind::InvalidLink:
        return QStringLiteral("InvalidLink");
    case Kind::InsecureLink:
        return QStringLiteral("InsecureLink");
    case Kind::File:
        return QStringLiteral("File");
    case Kind::HttpStatus:
        return QStringLiteral("HttpStatus");
    case Kind::Network:
        return QStringLiteral("Network");
    case Kind::TimedOut:
        return QStringLiteral("TimedOut");
    case Kind::Cancelled:
        return QStringLiteral("Cancelled");
    }
    // Reached only for a value that matches none of the cases above. With no default label in the
    // switch, a compiler can still warn when a new kind is added and not handled.
    return QStringLiteral("?");
}

// Runs a download to its end; the error kind's name, or "ok".
QString runDownload(FileDownload &download, const QString &url, const QString &target)
{
    // Only DownloadError becomes a name. Any other exception passes through to the calling test.
    try {
        kiravo::test::await(download.downloadTo(QUrl(url), target), 20000);
        return name(std::nullopt);
    } catch (const DownloadError &e) {
        return name(e.kind());
    }
}

// A download running in the background. Its state lives on the heap and is kept by the coroutine, so a
// test that stops early leaves nothing pointing into its stack.
struct Background
{
    FileDownload download;
    // Byte count from the latest progress signal; tests poll it to learn how far the transfer has
    // come.
    qint64 seen = 0;
    // Set after success and after a DownloadError alike, so it says that the download ended, not
    // how.
    bool done = false;
    // Empty while the download runs and also after a success, so it means something only once done
    // is true.
    std::optional<Kind> outcome;
    QCoro::Task<> task;
};

// Starts the download and returns while it is still in progress. The caller watches the shared
// state with QTRY macros, which keep the event loop turning.
std::shared_ptr<Background> startDownload(const QString &url, const QString &target)
{
    auto b = std::make_shared<Background>();
    // Connected before the download starts, so no early report is missed. The lambda holds a plain
    // pointer: a shared one stored in a connection of the object it owns would keep that object
    // alive for good. The pointer stays valid because the connection ends with the download, which
    // is a member of the same state.
    QObject::connect(&b->download, &FileDownload::progress, &b->download,
                     [raw = b.get()](qint64 received, qint64) { raw->seen = received; });
    // The lambda captures nothing and takes its data as parameters, because parameters are copied
    // into the coroutine frame. Captures would live in the temporary lambda object, which is gone
    // after this statement while the coroutine still runs.
    b->task = [](std::shared_ptr<Background> b, QUrl url, QString target) -> QCoro::Task<> {
        try {
            co_await b->download.downloadTo(url, target);
        } catch (const DownloadError &e) {
            b->outcome = e.kind();
        }
        // Placed after the try block so that both endings reach it. The outcome is already stored
        // by then, so a test that sees done can read it at once.
        b->done = true;
    }(b, QUrl(url), target);
    return b;
}

} // namespace

// Tests the download on its own, without dialogs or installer. Each test gets a new server and an
// empty folder, so hit counts and folder listings start from zero.
class FileDownloadTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<FileServer> m_server;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeClock> m_clock = std::make_unique<FakeClock>(); // outlives every download

    // Only builds the path. The file exists only if a test or a download creates it.
    QString target() const { return m_dir->filePath(QStringLiteral("Kiravo_Setup.exe")); }

private Q_SLOTS:
    void initTestCase() { kiravo::test::isolateHome(); }
    // Runs before each test function and again before each row of a data table.
    void init()
    {
        // The test server is reached over plain http, which is refused without this allowance.
        // Tests about the refusal switch it off again in their own body.
        FileDownload::setAllowInsecureLoopbackForTests(true);
        m_server = std::make_unique<FileServer>();
        m_dir = std::make_unique<QTemporaryDir>();
    }
    void cleanup()
    {
        // Also runs after a failed test, so the fake clock and the allowance do not leak into the
        // next one.
        Clock::install(nullptr);
        FileDownload::setAllowInsecureLoopbackForTests(false);
    }

    void onlyHttpsLinksAreFetched_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("loopbackAllowance");
        QTest::addColumn<int>("expected"); // -1: accepted, else a DownloadError::Kind

        const int ok = -1;
        QTest::newRow("https") << "https://downloads.example.com/setup.exe" << false << ok;
        // The scheme of a link is not case-sensitive, so this row has to be accepted like the one
        // above.
        QTest::newRow("https, upper-case scheme") << "HTTPS://downloads.example.com/setup.exe" << false << ok;
        QTest::newRow("http") << "http://downloads.example.com/setup.exe" << false << int(Kind::InsecureLink);
        QTest::newRow("http to loopback, no allowance")
            << "http://127.0.0.1:8080/setup.exe" << false << int(Kind::InsecureLink);
        QTest::newRow("http to loopback, allowance") << "http://127.0.0.1:8080/setup.exe" << true << ok;
        QTest::newRow("http to localhost, allowance") << "http://localhost:8080/setup.exe" << true << ok;
        QTest::newRow("http to ::1, allowance") << "http://[::1]:8080/setup.exe" << true << ok;
        QTest::newRow("allowance does not admit other hosts")
            << "http://downloads.example.com/setup.exe" << true << int(Kind::InsecureLink);
        // The host starts with the digits of a loopback address but is an ordinary domain name.
        // Comparing only the start of the host would wrongly let it through.
        QTest::newRow("loopback-looking host name")
            << "http://127.0.0.1.example.com/setup.exe" << true << int(Kind::InsecureLink);
        // The rows from here on separate two refusals: a remote link with a scheme other than
        // https is insecure, while a local file, a relative path or an empty text is no valid
        // download link at all. The allowance is on in all of them and changes nothing.
        QTest::newRow("ftp") << "ftp://downloads.example.com/setup.exe" << true << int(Kind::InsecureLink);
        QTest::newRow("file") << "file:///tmp/setup.exe" << true << int(Kind::InvalidLink);
        QTest::newRow("relative") << "/downloads/setup.exe" << true << int(Kind::InvalidLink);
        QTest::newRow("empty") << "" << true << int(Kind::InvalidLink);
    }
    void onlyHttpsLinksAreFetched()
    {
        QFETCH(QString, link);
        QFETCH(bool, loopbackAllowance);
        QFETCH(int, expected);
        // Replaces the value set by init with the one of the current row.
        FileDownload::setAllowInsecureLoopbackForTests(loopbackAllowance);
        try {
            FileDownload::checkLink(QUrl(link));
            // Reached only when the link was accepted, so a row that expects an error fails here.
            // A refused link jumps to the handler, where its kind is compared instead.
            QCOMPARE(-1, expected);
        } catch (const DownloadError &e) {
            QCOMPARE(int(e.kind()), expected);
            if (e.kind() == Kind::InsecureLink)
                QVERIFY2(e.message().contains("HTTPS"), qPrintable(e.message()));
        }
    }

    // A refused link sends nothing and writes nothing.
    void refusedLinkTouchesNeitherNetworkNorDisk()
    {
        FileDownload::setAllowInsecureLoopbackForTests(false);
        m_server->route("/setup.exe", {200, payload(1000)});
        FileDownload download;
        QCOMPARE(runDownload(download, m_server->url("/setup.exe"), target()), "InsecureLink");
        // Gives a request that was sent by mistake time to arrive. Without the wait, the hit count
        // could be read as zero before the server had seen anything.
        QTest::qWait(50);
        QCOMPARE(m_server->totalHits(), 0);
        QCOMPARE(filesIn(m_dir->path()), QStringList());
    }

    void downloadsWholeFileReportingProgress()
    {
        // 307217 bytes: large enough to arrive in several pieces, and not a multiple of 1024, so a
        // lost or padded last piece would show in the comparison.
        const QByteArray body = payload(300 * 1024 + 17);
        m_server->route("/setup.exe", {200, body});
        QFile old(target());
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older installer");
        // Closing writes the 18 bytes to disk and releases the file before the download has to
        // replace it.
        old.close();

        FileDownload download;
        QList<QPair<qint64, qint64>> reports;
        connect(&download, &FileDownload::progress, this, [&](qint64 received, qint64 total) {
            reports.append({received, total});
        });
        QCOMPARE(runDownload(download, m_server->url("/setup.exe"), target()), "ok");

        QCOMPARE(readFile(target()), body);
        // The exact listing proves two things: the installer is there under its final name, and no
        // partial file is left beside it.
        QCOMPARE(filesIn(m_dir->path()), QStringList{"Kiravo_Setup.exe"});
        QVERIFY2(reports.size() > 2, "progress was reported only once or twice");
        // Each report has to carry the full size as its total, and the received count may repeat
        // but not fall. The check after the loop requires the last report to reach 307217.
        for (int i = 0; i < reports.size(); ++i) {
            QCOMPARE(reports[i].second, qint64(body.size()));
            if (i > 0)
                QVERIFY(reports[i].first >= reports[i - 1].first);
        }
        QCOMPARE(reports.last().first, qint64(body.size()));
    }

    void downloadsFileOfUnannouncedLength()
    {
        const QByteArray body = payload(100 * 1024);
        // The third value makes the server leave out the length, so the client cannot know the
        // total while it receives.
        m_server->route("/setup.exe", {200, body, false});
        FileDownload download;
        QList<qint64> totals;
        connect(&download, &FileDownload::progress, this, [&](qint64 r, qint64 total) {
            // Reports below the full 102400 bytes must give -1 as total. The one that reaches the
            // full size is left out, because the total may be known by then.
            if (r < 100 * 1024)
                totals.append(total);
        });
        QCOMPARE(runDownload(download, m_server->url("/setup.exe"), target()), "ok");
        QCOMPARE(readFile(target()), body);
        // Without this check the loop below would pass on an empty list and prove nothing.
        QVERIFY(!totals.isEmpty());
        for (qint64 t : totals)
            QCOMPARE(t, qint64(-1));
    }

    void failedDownloadLeavesNoPartialFile_data()
    {
        QTest::addColumn<int>("status");
        // Number of bytes after which the server cuts the connection; -1 in the rows where it
        // sends its answer to the end.
        QTest::addColumn<int>("dropAfter");
        QTest::addColumn<bool>("olderFile");
        QTest::addColumn<Kind>("expected");
        // The cut comes after 153600 of 307200 bytes, so a part of the file has already been
        // received when the error occurs.
        QTest::newRow("connection dropped half-way") << 200 << 150 * 1024 << false << Kind::Network;
        QTest::newRow("dropped, older installer kept") << 200 << 150 * 1024 << true << Kind::Network;
        QTest::newRow("not found") << 404 << -1 << false << Kind::HttpStatus;
        QTest::newRow("server error, older installer kept") << 500 << -1 << true << Kind::HttpStatus;
    }
    // A failure must leave the folder as it was before: empty, or with the older installer
    // unchanged. This holds only if the new data stays out of the target file until the download
    // is complete.
    void failedDownloadLeavesNoPartialFile()
    {
        QFETCH(int, status);
        QFETCH(int, dropAfter);
        QFETCH(bool, olderFile);
        QFETCH(Kind, expected);
        FileServer::Route r{status, payload(300 * 1024)};
        r.dropAfter = dropAfter;
        m_server->route("/setup.exe", r);
        if (olderFile) {
            QFile old(target());
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("an older installer");
        }
        FileDownload download;
        qint64 seen = 0;
        connect(&download, &FileDownload::progress, this, [&](qint64 received, qint64) { seen = received; });
        // Awaits the download directly instead of using runDownload, because the status code has
        // to be read from the error itself and not just the name of its kind.
        try {
            kiravo::test::await(download.downloadTo(QUrl(m_server->url("/setup.exe")), target()), 20000);
            QFAIL("the download succeeded");
        } catch (const DownloadError &e) {
            QCOMPARE(e.kind(), expected);
            if (expected == Kind::HttpStatus)
                QCOMPARE(e.httpStatus(), status);
        }
        // Confirms that the connection broke in the middle of the body. If it had failed before
        // the first byte, the clean-up of a partly received file would not have been tested.
        if (dropAfter > 0)
            QVERIFY2(seen > 0, "no bytes arrived before the drop");
        QCOMPARE(filesIn(m_dir->path()), olderFile ? QStringList{"Kiravo_Setup.exe"} : QStringList());
        if (olderFile)
            QCOMPARE(readFile(target()), QByteArray("an older installer"));
    }

    void cancelRemovesPartialFile()
    {
        FileServer::Route r{200, payload(400 * 1024)};
        // The server sends 65536 of 409600 bytes and then holds the connection open, so the
        // download can neither finish nor fail before it is cancelled.
        r.stallAfter = 64 * 1024;
        m_server->route("/setup.exe", r);
        auto b = startDownload(m_server->url("/setup.exe"), target());
        QTRY_VERIFY(b->seen >= 64 * 1024);
        // Shows that there is a partial file to remove. Without this, the empty listing at the end
        // would also pass if nothing had ever been written.
        QVERIFY(QFile::exists(FileDownload::partialPath(target())));
        QVERIFY(b->download.isRunning());
        b->download.cancel();
        QTRY_VERIFY(b->done);
        QCOMPARE(name(b->outcome), "Cancelled");
        QCOMPARE(filesIn(m_dir->path()), QStringList());
    }

    // Limits run on the process clock: nothing fires before the limit, the download fails at it.
    void stalledServerTimesOut_data()
    {
        QTest::addColumn<bool>("answerStarts");
        // Milliseconds on the fake clock: two minutes for the first row and ten for the second,
        // passed without real waiting.
        QTest::addColumn<int>("limitMs");
        QTest::newRow("no answer: send limit") << false << 120'000;
        QTest::newRow("answer stops: receive limit") << true << 600'000;
    }
    void stalledServerTimesOut()
    {
        QFETCH(bool, answerStarts);
        QFETCH(int, limitMs);
        FakeClock &clock = *m_clock;
        // Installed before the download starts, so that its limits are measured on this clock from
        // the beginning.
        Clock::install(&clock);
        FileServer::Route r{200, payload(200 * 1024)};
        r.silent = !answerStarts;
        r.stallAfter = 32 * 1024;
        m_server->route("/setup.exe", r);

        auto b = startDownload(m_server->url("/setup.exe"), target());
        // The request has to be at the server before time moves, and in the second row the 32768
        // bytes have to be received as well. Otherwise the clock could run ahead of the phase
        // whose limit is being tested.
        QTRY_COMPARE(m_server->hits("/setup.exe"), 1);
        if (answerStarts)
            QTRY_COMPARE(b->seen, qint64(32 * 1024));
        QTest::qWait(30);
        // Checks the limit to the millisecond. For 120000 the clock first moves by 119999 and the
        // download must still be running; one more millisecond must end it.
        clock.advance(limitMs - 1);
        // Lets the event loop run in real time, so that a timeout that came too early would have
        // set done before the check.
        QTest::qWait(30);
        QVERIFY2(!b->done, "the download ended before its limit");
        clock.advance(1);
        QTRY_VERIFY(b->done);
        QCOMPARE(name(b->outcome), "TimedOut");
        QCOMPARE(filesIn(m_dir->path()), QStringList());
    }

    void redirectsFollowTheSameSchemeRule_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("to loopback http (allowed in tests)") << "/real.exe" << true;
        // Names under .invalid are reserved and do not resolve. Getting InsecureLink here and not
        // Network shows that the redirect was refused by its scheme before any connection was
        // tried.
        QTest::newRow("to plain http elsewhere") << "http://downloads.example.invalid/real.exe" << false;
    }
    void redirectsFollowTheSameSchemeRule()
    {
        QFETCH(QString, location);
        QFETCH(bool, succeeds);
        const QByteArray body = payload(20 * 1024);
        FileServer::Route moved{302, {}};
        // A path becomes a full link to the test server, whose port is known only at run time; a
        // complete link is passed on as it stands.
        moved.location = location.startsWith('/') ? m_server->url(location).toLatin1() : location.toLatin1();
        m_server->route("/setup.exe", moved);
        m_server->route("/real.exe", {200, body});
        FileDownload download;
        const auto outcome = runDownload(download, m_server->url("/setup.exe"), target());
        if (succeeds) {
            QCOMPARE(outcome, "ok");
            QCOMPARE(readFile(target()), body);
        } else {
            QCOMPARE(outcome, "InsecureLink");
            QCOMPARE(filesIn(m_dir->path()), QStringList());
        }
    }
};

namespace {
// Stands in for the step that starts the installer. It records each path it is given and then
// returns the preset outcome, or throws if a failure text is set.
class FakeHandoff : public InstallHandoff
{
public:
    Outcome outcome = Outcome::EndApplication;
    QString failure;
    QStringList handedOff;

    Prompt prompt() const override
    {
        return {"Install Update", "Download completed successfully.\n\nWould you like to install now?", "Install Now",
                "🚀 Launching installer..."};
    }
    Outcome handOff(const QString &installerPath) override
    {
        // Recorded before the failure is thrown, so a refused handoff still appears in the list.
        handedOff << installerPath;
        if (!failure.isEmpty())
            throw std::runtime_error(failure.toStdString());
        return outcome;
    }
};
} // namespace

// The whole update call: dialogs, wait, answer, handoff, toast and registry clean-up.
class UpdateFlowTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<FileServer> m_server;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeClock> m_clock = std::make_unique<FakeClock>();
    std::shared_ptr<FakeHandoff> m_handoff;
    // Exit codes that the updater asked for. They are collected here so that the test process
    // itself keeps running.
    QList<int> m_exits;
    QStringList m_toasts;
    // Kept so that cleanup can disconnect it. The toast bus outlives the single test, and a
    // connection left behind would record each later toast twice.
    QMetaObject::Connection m_toastConnection;

    // Lies inside the temporary folder but is not created here, so the update call has to create
    // it before it can write.
    QString folder() const { return m_dir->filePath(QStringLiteral("home/Downloads")); }
    QString installer() const { return folder() + QStringLiteral("/Kiravo_Setup.exe"); }
    // One instance serves all tests, which is why init sets its folder, handoff and exit handler
    // and cleanup takes them back.
    UpdateInstaller &updater() { return UpdateInstaller::instance(); }

    struct Call
    {
        bool done = false;
        QCoro::Task<> task;
    };
    // Runs the update call in a coroutine that keeps its own state alive, in the same way as
    // startDownload. The call runs up to its first suspension before this returns, so tests can
    // read updater().controller() right afterwards.
    std::shared_ptr<Call> start(const QString &link)
    {
        auto call = std::make_shared<Call>();
        call->task = [](std::shared_ptr<Call> c, QString l) -> QCoro::Task<> {
            co_await UpdateInstaller::instance().downloadAndInstallApp(l);
            c->done = true;
        }(call, link);
        return call;
    }
// A failed QVERIFY inside a helper returns only from the helper. The macro therefore checks for a
// failure afterwards and leaves the calling test too, which would otherwise go on with a
// controller in the wrong state.
#define PASS_COMPLETION()                                                                                              \
    do {                                                                                                               \
        passCompletion();                                                                                              \
        if (QTest::currentTestFailed())                                                                                \
            return;                                                                                                    \
    } while (0)

    // Waits for the download to finish, then lets the one-second pause pass.
    void passCompletion()
    {
        NewUpdateDownloadController *c = updater().controller();
        QVERIFY(c);
        // The pause begins when the download is complete, so the clock must not be moved before
        // this text appears.
        QTRY_COMPARE(c->statusText(), QStringLiteral("Download Complete!"));
        QVERIFY(c->progressDialogOpen());
        // At 999 ms the progress dialog must still be open and the question must not be shown; the
        // last millisecond swaps the two.
        m_clock->advance(999);
        QVERIFY(c->progressDialogOpen());
        QVERIFY(!c->confirmationOpen());
        m_clock->advance(1);
        QTRY_VERIFY(c->confirmationOpen());
        QVERIFY(!c->progressDialogOpen());
    }

private Q_SLOTS:
    void initTestCase()
    {
        kiravo::test::isolateHome();
    }
    void init()
    {
        FileDownload::setAllowInsecureLoopbackForTests(true);
        m_server = std::make_unique<FileServer>();
        m_dir = std::make_unique<QTemporaryDir>();
        Clock::install(m_clock.get());
        m_handoff = std::make_shared<FakeHandoff>();
        m_exits.clear();
        m_toasts.clear();
        m_toastConnection = connect(&ToastBus::instance(), &ToastBus::toastRequested, this,
                                    [this](const QString &text) { m_toasts << text; });
        // The hooks are in place before any test starts a call, so no test writes to the real
        // download folder, starts a real installer or ends the process.
        updater().setDownloadFolder(folder());
        updater().setHandoff(m_handoff);
        updater().setExitHandler([this](int code) { m_exits << code; });
    }
    void cleanup()
    {
        // A call a failed test left running is driven to its end.
        for (int i = 0; i < 50 && updater().controller(); ++i) {
            // One of these three steps moves the call on in whatever state it was left: cancelling
            // ends a running download, the clock passes the pause, and the answer closes an open
            // question. After at most 50 rounds of 20 ms the loop gives up.
            updater().controller()->cancelDownload();
            updater().controller()->answer(false);
            m_clock->advance(1000);
            QTest::qWait(20);
        }
        disconnect(m_toastConnection);
        Registry::instance().remove<NewUpdateDownloadController>(true);
        // The clock is removed only now because the loop above needs it to get past the pause.
        Clock::install(nullptr);
        FileDownload::setAllowInsecureLoopbackForTests(false);
        updater().setDownloadFolder({});
        updater().setHandoff(nullptr);
        // The hooks go last, when the loop has ended the call. The exit handler refers to this
        // test object, so it must not stay installed.
        updater().setExitHandler(nullptr);
    }

    void percentageOfProgressReports_data()
    {
        // The pairs are stored flat: {250, 1000, 900, -1} means 250 of 1000 bytes, then 900 bytes
        // with an unknown total.
        QTest::addColumn<QList<qint64>>("reports"); // received, total pairs
        QTest::addColumn<double>("progress");
        QTest::addColumn<QString>("percentText");
        QTest::newRow("start") << QList<qint64>{} << 0.0 << "0%";
        // 456 of 1000 is 45.6 percent, which is shown as 46%. The rows below show that 33.3 goes
        // down to 33 and 66.7 goes up to 67.
        QTest::newRow("0.456 rounds up") << QList<qint64>{456, 1000} << 0.456 << "46%";
        QTest::newRow("one third") << QList<qint64>{1, 3} << 1.0 / 3 << "33%";
        QTest::newRow("two thirds") << QList<qint64>{2, 3} << 2.0 / 3 << "67%";
        QTest::newRow("complete") << QList<qint64>{5000, 5000} << 1.0 << "100%";
        QTest::newRow("no length: ignored") << QList<qint64>{4096, -1, 8192, -1} << 0.0 << "0%";
        QTest::newRow("no length after a length keeps it") << QList<qint64>{250, 1000, 900, -1} << 0.25 << "25%";
    }
    void percentageOfProgressReports()
    {
        QFETCH(QList<qint64>, reports);
        QFETCH(double, progress);
        QFETCH(QString, percentText);
        NewUpdateDownloadController c;
        for (int i = 0; i + 1 < reports.size(); i += 2)
            c.reportProgress(reports[i], reports[i + 1]);
        QCOMPARE(c.progress(), progress);
        QCOMPARE(c.percentText(), percentText);
        // The received count follows the last report even when its total is unknown. In the last
        // row it is 900, while the progress stays at the 0.25 from the report before.
        if (!reports.isEmpty())
            QCOMPARE(c.receivedBytes(), reports[reports.size() - 2]);
    }

    void confirmedInstallHandsOverAndEndsApplication()
    {
        const QByteArray body = payload(256 * 1024);
        m_server->route("/setup.exe", {200, body});
        // Created before the call starts, so it also catches the change made when the controller
        // appears.
        QSignalSpy controllerChanges(&updater(), &UpdateInstaller::controllerChanged);
        auto call = start(m_server->url("/setup.exe"));

        QPointer<NewUpdateDownloadController> c = updater().controller();
        QVERIFY(c);
        QCOMPARE(Registry::instance().tryFind<NewUpdateDownloadController>(), c.data());
        QVERIFY(c->progressDialogOpen());
        QCOMPARE(c->statusText(), QStringLiteral("Downloading Update..."));
        double lastProgress = 0;
        QList<double> seen;
        connect(c, &NewUpdateDownloadController::progressChanged, this, [&] { seen << c->progress(); });
        PASS_COMPLETION();
        QVERIFY2(seen.size() > 1, "the bar moved only once");
        for (double p : seen) {
            QVERIFY(p >= lastProgress);
            lastProgress = p;
        }
        QCOMPARE(c->percentText(), QStringLiteral("100%"));
        QCOMPARE(c->confirmationTitle(), QStringLiteral("Install Update"));
        QCOMPARE(c->confirmationText(),
                 QStringLiteral("Download completed successfully.\n\nWould you like to install now?"));
        QCOMPARE(c->confirmationButton(), QStringLiteral("Install Now"));
        QCOMPARE(readFile(installer()), body);
        // The finished download alone must not start anything; the handoff waits for the answer
        // below.
        QVERIFY(m_handoff->handedOff.isEmpty());

        c->answer(true);
        QTRY_VERIFY(call->done);
        QCOMPARE(m_handoff->handedOff, QStringList{installer()});
        // Exactly one exit request with code 0, which follows from the handoff's default outcome
        // EndApplication.
        QCOMPARE(m_exits, QList<int>{0});
        QCOMPARE(m_toasts, QStringList());
        QVERIFY(controllerChanges.count() >= 1);
    }

    void serverWithoutLengthKeepsBarEmptyUntilDone()
    {
        m_server->route("/setup.exe", {200, payload(128 * 1024), false});
        auto call = start(m_server->url("/setup.exe"));
        NewUpdateDownloadController *c = updater().controller();
        QVERIFY(c);
        bool moved = false;
        connect(c, &NewUpdateDownloadController::progressChanged, this, [&] { moved = true; });
        QTRY_COMPARE(c->statusText(), QStringLiteral("Download Complete!"));
        // Without a length there is no fraction to show, so the bar stays at 0% even when the file
        // is complete. Only the byte count shows that data arrived.
        QVERIFY(!moved);
        QCOMPARE(c->percentText(), QStringLiteral("0%"));
        QVERIFY(c->receivedBytes() > 0);
        m_clock->advance(1000);
        QTRY_VERIFY(c->confirmationOpen());
        c->answer(false);
        QTRY_VERIFY(call->done);
    }

    void declinedInstallKeepsRunningAndUnregisters()
    {
        m_server->route("/setup.exe", {200, payload(10 * 1024)});
        auto call = start(m_server->url("/setup.exe"));
        PASS_COMPLETION();
        // Answering no ends the call without a handoff or an exit request, and the controller must
        // disappear from both the registry and the updater.
        updater().controller()->answer(false);
        QTRY_VERIFY(call->done);
        QVERIFY(m_handoff->handedOff.isEmpty());
        QVERIFY(m_exits.isEmpty());
        QVERIFY(!Registry::instance().isRegistered<NewUpdateDownloadController>());
        QVERIFY(!updater().controller());
    }

    void keepRunningHandoffLeavesApplicationOpen()
    {
        // With this outcome the installer is handed over as usual, but no exit may be requested.
        m_handoff->outcome = InstallHandoff::Outcome::KeepRunning;
        m_server->route("/setup.exe", {200, payload(10 * 1024)});
        auto call = start(m_server->url("/setup.exe"));
        PASS_COMPLETION();
        updater().controller()->answer(true);
        QTRY_VERIFY(call->done);
        QCOMPARE(m_handoff->handedOff.size(), 1);
        QVERIFY(m_exits.isEmpty());
        QVERIFY(!Registry::instance().isRegistered<NewUpdateDownloadController>());
    }

    void failuresToastAskNothingAndUnregister_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("secureOnly");
        QTest::addColumn<QString>("handoffFailure");
        // True only when the download itself succeeded. A refused handoff leaves the complete file
        // in the folder, while a failed download leaves nothing.
        QTest::addColumn<bool>("installerKept");
        QTest::newRow("download fails half-way") << "/half.exe" << false << "" << false;
        QTest::newRow("not found") << "/missing.exe" << false << "" << false;
        QTest::newRow("plain http refused") << "/setup.exe" << true << "" << false;
        QTest::newRow("handoff refuses (signature)") << "/setup.exe" << false << "signature not accepted" << true;
    }
    void failuresToastAskNothingAndUnregister()
    {
        QFETCH(QString, path);
        QFETCH(bool, secureOnly);
        QFETCH(QString, handoffFailure);
        QFETCH(bool, installerKept);
        FileServer::Route half{200, payload(200 * 1024)};
        half.dropAfter = 100 * 1024;
        m_server->route("/half.exe", half);
        m_server->route("/setup.exe", {200, payload(10 * 1024)});
        // With the allowance off, the server's own http link is refused, so this row fails before
        // any request is sent.
        FileDownload::setAllowInsecureLoopbackForTests(!secureOnly);
        m_handoff->failure = handoffFailure;

        bool asked = false;
        auto call = start(m_server->url(path));
        NewUpdateDownloadController *c = updater().controller();
        // The call may already have ended inside start, as a refused link can make it do, and then
        // there is no controller to connect to.
        if (c)
            connect(c, &NewUpdateDownloadController::confirmationOpenChanged, this, [&] { asked = true; });
        // Only the handoff row gets as far as the question. The other rows fail earlier and must
        // not open it.
        if (!handoffFailure.isEmpty()) {
            PASS_COMPLETION();
            updater().controller()->answer(true);
        }
        QTRY_VERIFY(call->done);
        QCOMPARE(m_toasts, QStringList{"Update Failed"});
        QCOMPARE(asked, !handoffFailure.isEmpty());
        QVERIFY(m_exits.isEmpty());
        QVERIFY(!Registry::instance().isRegistered<NewUpdateDownloadController>());
        QVERIFY(!updater().controller());
        QCOMPARE(filesIn(folder()), installerKept ? QStringList{"Kiravo_Setup.exe"} : QStringList());
        if (secureOnly)
            QCOMPARE(m_server->totalHits(), 0);
    }

    void cancelledDownloadRemovesFileWithoutToast()
    {
        FileServer::Route r{200, payload(300 * 1024)};
        // The transfer stops at 49152 of 307200 bytes, which leaves it open for cancelling.
        r.stallAfter = 48 * 1024;
        m_server->route("/setup.exe", r);
        auto call = start(m_server->url("/setup.exe"));
        NewUpdateDownloadController *c = updater().controller();
        QVERIFY(c);
        QTRY_VERIFY(c->receivedBytes() >= 48 * 1024);
        QVERIFY(c->downloading());
        c->cancelDownload();
        QTRY_VERIFY(call->done);
        // Cancelling is the user's own choice and not a failure, so no toast may appear, unlike in
        // the failure rows above.
        QCOMPARE(m_toasts, QStringList());
        QCOMPARE(filesIn(folder()), QStringList());
        QVERIFY(!Registry::instance().isRegistered<NewUpdateDownloadController>());
    }

    void missingDownloadsFolderIsCreated()
    {
        const QString nested = m_dir->filePath(QStringLiteral("a/b/Downloads"));
        updater().setDownloadFolder(nested);
        m_server->route("/setup.exe", {200, payload(4096)});
        QVERIFY(!QDir(nested).exists());
        auto call = start(m_server->url("/setup.exe"));
        QTRY_VERIFY(QFile::exists(nested + "/Kiravo_Setup.exe"));
        m_clock->advance(1000);
        QTRY_VERIFY(updater().controller()->confirmationOpen());
        updater().controller()->answer(false);
        QTRY_VERIFY(call->done);
    }

    void secondCallWhileOneRunsIsIgnored()
    {
        FileServer::Route r{200, payload(64 * 1024)};
        r.stallAfter = 16 * 1024;
        m_server->route("/setup.exe", r);
        auto first = start(m_server->url("/setup.exe"));
        NewUpdateDownloadController *c = updater().controller();
        auto second = start(m_server->url("/setup.exe"));
        // Checked without turning the event loop, so the second call has to return at once instead
        // of waiting for the first. The controller and the single request below show that it left
        // the running download alone.
        QVERIFY(second->done);
        QCOMPARE(updater().controller(), c);
        QTRY_COMPARE(m_server->hits("/setup.exe"), 1);
        c->cancelDownload();
        QTRY_VERIFY(first->done);
    }

    void downloadFolderFollowsUserProfile()
    {
        const QByteArray saved = qgetenv("USERPROFILE");
        qputenv("USERPROFILE", m_dir->path().toUtf8());
        // Both paths are cleaned before the comparison, so a doubled or trailing slash makes no
        // difference.
        QCOMPARE(QDir::cleanPath(UpdateInstaller::defaultDownloadFolder()),
                 QDir::cleanPath(m_dir->filePath("Downloads")));
        // Without the variable a fallback folder must be used: not empty, and not one remembered
        // from the value set above.
        qunsetenv("USERPROFILE");
        QVERIFY(!UpdateInstaller::defaultDownloadFolder().isEmpty());
        QVERIFY(!UpdateInstaller::defaultDownloadFolder().startsWith(m_dir->path()));
        // An empty saved value means that there was nothing to restore, and the variable then
        // stays unset.
        if (!saved.isEmpty())
            qputenv("USERPROFILE", saved);
    }
};

namespace {
// Gives a preset answer for any file and records which paths it was asked about, so no signed file
// is needed.
class FakeVerifier : public SignatureVerifier
{
public:
    SignatureCheck answer;
    QStringList checked;
    SignatureCheck verify(const QString &filePath) override
    {
        checked << filePath;
        return answer;
    }
};
} // namespace

// The installer is started only after its signature is accepted; elsewhere only its folder is shown.
class InstallHandoffTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    // The handler set in the reveal test refers to that test's local variables, so it has to be
    // removed before another test could call it.
    void cleanup() { ExternalOpener::setHandler(nullptr); }

    void verifiedLauncherStartsOnlyTrustedInstallers_data()
    {
        QTest::addColumn<bool>("hasVerifier");
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<bool>("starts");
        QTest::addColumn<bool>("started"); // the starter was called
        QTest::addColumn<bool>("throws");
        QTest::newRow("trusted, starts") << true << true << true << true << false;
        // The signature is accepted and the start is tried, but it fails. That must be reported as
        // an error and not as a finished handoff.
        QTest::newRow("trusted, cannot start") << true << true << false << true << true;
        QTest::newRow("untrusted") << true << false << true << false << true;
        // Without a verifier nothing can be checked, so the launcher must refuse. The trusted
        // value in this row has no effect.
        QTest::newRow("no verifier") << false << true << true << false << true;
    }
    void verifiedLauncherStartsOnlyTrustedInstallers()
    {
        QFETCH(bool, hasVerifier);
        QFETCH(bool, trusted);
        QFETCH(bool, starts);
        QFETCH(bool, started);
        QFETCH(bool, throws);
        auto verifier = std::make_unique<FakeVerifier>();
        verifier->answer = {trusted, "Kiravo", trusted ? QString() : QStringLiteral("signed by \"Someone\"")};
        // Taken before ownership moves into the launcher, so the recorded paths can still be read
        // afterwards. The launcher lives to the end of the test, which keeps the pointer valid.
        FakeVerifier *v = verifier.get();
        QStringList programs;
        QList<QStringList> arguments;
        VerifiedInstallerLauncher launcher(hasVerifier ? std::move(verifier) : nullptr,
                                           [&](const QString &program, const QStringList &args) {
                                               programs << program;
                                               arguments << args;
                                               return starts;
                                           });
        const QString path = m_dir.filePath("Kiravo_Setup.exe");
        bool threw = false;
        try {
            QCOMPARE(launcher.handOff(path), InstallHandoff::Outcome::EndApplication);
        } catch (const std::runtime_error &) {
            // Both a refused signature and a failed start arrive here; the number of recorded
            // programs below tells them apart.
            threw = true;
        }
        QCOMPARE(threw, throws);
        QCOMPARE(programs.size(), started ? 1 : 0);
        if (started) {
            // The launcher may pass the path with the separators of the platform, so they are
            // converted back before comparing.
            QCOMPARE(QDir::fromNativeSeparators(programs.first()), path);
            QCOMPARE(arguments.first(), QStringList());
        }
        // The file that was checked must be the very one that is handed over, and it is checked
        // once.
        if (hasVerifier)
            QCOMPARE(v->checked, QStringList{path});
        QCOMPARE(launcher.prompt().button, QStringLiteral("Install Now"));
    }

    void revealShowsFolderAndNeverRuns_data()
    {
        QTest::addColumn<bool>("opens");
        QTest::newRow("folder opened") << true;
        QTest::newRow("no file manager") << false;
    }
    void revealShowsFolderAndNeverRuns()
    {
        QFETCH(bool, opens);
        QList<QUrl> opened;
        // Takes the place of the system's file manager. It records the link and returns whether
        // opening worked.
        ExternalOpener::setHandler([&](const QUrl &url) {
            opened << url;
            return opens;
        });
        RevealDownloadedFile reveal;
        const QString path = m_dir.filePath("Kiravo_Setup.exe");
        if (opens) {
            QCOMPARE(reveal.handOff(path), InstallHandoff::Outcome::KeepRunning);
        } else {
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, reveal.handOff(path));
        }
        // Holds in both rows: one attempt, and its target is the folder and not the installer in
        // it.
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(m_dir.path())});
    }

    void thisSystemNeverRunsTheInstaller()
    {
#ifndef Q_OS_WIN
        // Compiled only on systems other than Windows; on Windows the body is empty and the test
        // passes. The default handoff here must be the one that shows the folder, and there must
        // be no verifier, which by itself would make the launcher refuse.
        auto handoff = InstallHandoff::platformDefault();
        QVERIFY(dynamic_cast<RevealDownloadedFile *>(handoff.get()));
        QVERIFY(!SignatureVerifier::platformVerifier("Kiravo"));
#endif
    }
};

// A new test class has to be named here to be run. The include below brings in the meta-object
// code for the Q_OBJECT classes of this source file and has to come after their definitions.
KIRAVO_TEST_MAIN(QCoreApplication, FileDownloadTest, UpdateFlowTest, InstallHandoffTest)
#include "tst_update.moc"
