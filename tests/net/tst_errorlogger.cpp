/*
 * Drives ErrorLogger against real files below an isolated home folder and compares what it wrote
 * with the expected text. Before each test init makes a new desktop folder, installs a FakeClock
 * set to kStart and resets the logger's class-wide state; cleanup takes the clock away again. The
 * expected text comes from kHeader and entryHead, which repeat the clock's instant and the
 * environment texts the set-up installs, so these have to change together. The logger and the
 * installed clock are shared by the whole process, so a test relies on init having run just before
 * it.
 */
#include "TestEnv.h"
#include "TestMain.h"
#include "core/Clock.h"
#include "core/Json.h"
#include "net/ErrorLogger.h"
#include "net/SessionManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>
#include <stdexcept>

namespace {

// The 250 ms appear in the entry timestamps (09:41:07.250) but not in the header, which stops at
// whole seconds, so a mix-up of the two formats shows.
const QDateTime kStart(QDate(2026, 3, 15), QTime(9, 41, 7, 250));
// Holds the date of kStart. If that day changes, this name has to follow, or expectedLogPath
// points at a file the logger does not write.
const QString kLogName = QStringLiteral("kiravo_errors_2026-03-15.txt");

// The platform and version lines repeat the texts from useTestEnvironment, and the date is kStart
// without milliseconds. Tests at other instants replace the exact text "Date: 2026-03-15
// 09:41:07"; if the wording here changes and theirs does not, the replacement finds nothing and
// the comparison fails.
const QString kHeader = QStringLiteral("=== Kiravo Error Log Started ===\n"
                                       "Application: Kiravo Windows\n"
                                       "Date: 2026-03-15 09:41:07\n"
                                       "Platform: linux Test OS 1.0\n"
                                       "App Version: Qt 6.4.2\n"
                                       "==========================================\n"
                                       "\n");

// Gives the part that every expected entry starts with, down to the message line. Sections for a
// stack trace or additional info are appended by the caller, and an entry without them ends right
// here, with no blank line after it.
QString entryHead(const QString &context, const QString &type, const QString &message,
                  const QString &timestamp = QStringLiteral("2026-03-15 09:41:07.250"))
{
    // One arg call with four texts fills all markers in a single pass, so a "%1" inside a message
    // stays as it is. Chained calls would substitute into text already inserted.
    return QStringLiteral("=== KIRAVO ERROR ===\n"
                          "Timestamp: %1\n"
                          "Context: %2\n"
                          "User ID: Unknown\n"
                          "Store ID: Unknown\n"
                          "Error Type: %3\n"
                          "Error Message: %4\n")
        .arg(timestamp, context, type, message);
}

// A file that cannot be opened gives the same empty array as an empty file, so a missing log shows
// up as a failed comparison and not as an error here.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

using ExceptionPtr = std::shared_ptr<const std::exception>;
// Test table columns are stored as QVariant, which needs the type declared. Holding the exception
// by pointer keeps its real class; a column of plain std::exception values would slice it away.
Q_DECLARE_METATYPE(ExceptionPtr)

using Info = ErrorLogger::InfoList;

// Owns the folders and the clock of the running test. Clock is handed only a raw pointer to
// m_clock, so the clock has to be uninstalled before it is destroyed or replaced for good.
class ErrorLoggerTest : public QObject
{
    Q_OBJECT

    QString m_home;
    // Deletes its folder when destroyed, so the desktop and the logs of one test are gone before
    // the next begins.
    std::unique_ptr<QTemporaryDir> m_scratch;
    QString m_desktop;
    std::unique_ptr<FakeClock> m_clock;

    // canonicalPath resolves links, and it returns an empty text for a folder that does not exist,
    // so initTestCase has to create the folder before this is used.
    QString tempFolder() const { return QDir(m_home + "/tmp").canonicalPath(); }

    // A text stands in for the desktop folder, even an empty one, which means there is none;
    // std::nullopt leaves the answer to the platform. init and restart call this right after
    // resetForTesting, so the overrides are in place whatever the reset drops.
    void useTestEnvironment(const std::optional<QString> &desktop)
    {
        ErrorLogger::setDesktopFolderForTesting(desktop);
        ErrorLogger::setEnvironmentTextsForTesting(QStringLiteral("linux Test OS 1.0"), QStringLiteral("Qt 6.4.2"));
    }

    // A later start of the application: fresh class-wide state, same folders.
    void restart()
    {
        // The clock and m_desktop stay untouched, so the second start meets the first one's files
        // at whatever time the test has advanced to.
        ErrorLogger::resetForTesting();
        useTestEnvironment(m_desktop);
    }

    // Fits only the day of kStart. Tests that cross midnight spell out the next day's name
    // themselves.
    QString expectedLogPath(const QString &base) const { return base + "/Kiravo_ErrorLogs/" + kLogName; }

private Q_SLOTS:
    void initTestCase()
    {
        // Comes first because the paths of all tests are built from this folder.
        m_home = kiravo::test::isolateHome();
        QVERIFY(QDir().mkpath(m_home + "/tmp"));
        // Qt takes the temporary folder from TMPDIR on Unix. Pointing it into the test home keeps
        // the logger's fallback folder out of the system's one and lets folderChoice predict it.
        qputenv("TMPDIR", (m_home + "/tmp").toUtf8());
    }

    void init()
    {
        // QTemporaryDir fills the X characters with random ones, so a folder left by an earlier
        // test cannot be met again.
        m_scratch = std::make_unique<QTemporaryDir>(m_home + "/case-XXXXXX");
        QVERIFY(m_scratch->isValid());
        m_desktop = m_scratch->filePath("Desktop");
        QVERIFY(QDir().mkpath(m_desktop));
        // The fallback folder lies outside m_scratch and would outlive a test. Left alone, a
        // second "<temp>" row of folderChoice would find the earlier row's header in the file and
        // fail.
        QDir(m_home + "/tmp/Kiravo_ErrorLogs").removeRecursively();
        m_clock = std::make_unique<FakeClock>(kStart);
        // Installed before any logging, since the file name and the header's date both come from
        // the time at which the logger starts.
        Clock::install(m_clock.get());
        ErrorLogger::resetForTesting();
        useTestEnvironment(m_desktop);
    }

    void cleanup()
    {
        ErrorLogger::resetForTesting();
        // Uninstalled before m_clock is released, so Clock is not left pointing at a destroyed
        // object.
        Clock::install(nullptr);
        m_clock.reset();
        m_scratch.reset();
    }

    // Writes entries of several kinds into one file and compares the whole with a stored copy. The
    // clock steps give each entry its own time: .250, then 1 ms gives .251, 1234 ms gives
    // 09:41:08.485, a minute gives 09:42:08.485, 999 ms gives 09:42:09.484 and an hour gives
    // 10:42:09.484. Changing one step shifts all later timestamps in the golden file.
    void wholeFileMatchesGolden()
    {
        ErrorLogger::initialize();
        ErrorLogger::logError(QStringLiteral("Plain failure"));
        m_clock->advance(1);
        ErrorLogger::logError(QStringLiteral("Cart total mismatch"), {}, QStringLiteral("CartController.checkout"));
        m_clock->advance(1234);
        // Puts empty and blank-only lines, a suspension marker and a raw address line between
        // ordinary frames, so lines without a file position go through the formatter beside those
        // that have one.
        const QString trace =
            QStringLiteral("#0      kiravo::ProductRepository::fetch (src/catalog/ProductRepository.cpp:42:7)\n"
                           "\n"
                           "#1      QCoro::Task<void>::await_resume (/usr/include/qcoro6/qcoro/qcorotask.h:310:12)\n"
                           "   \t \n"
                           "<asynchronous suspension>\n"
                           "/usr/lib/libkiravo.so(+0x5c2f1) [0x7f3a2c05c2f1]\n"
                           "#12 main (src/app/main.cpp:9:5)\n");
        ErrorLogger::logError(QStringLiteral("Null value in product list"), trace,
                              QStringLiteral("ProductRepository.fetch"));
        m_clock->advance(60'000);
        ErrorLogger::logError(QStringLiteral("Stock sync failed"), {}, QStringLiteral("SyncService"),
                              {{QStringLiteral("Order ID"), QStringLiteral("ORD-17")},
                               {QStringLiteral("Items"), QStringLiteral("3")},
                               {QStringLiteral("Customer"), QStringLiteral("राम ₹ 1,200")}});
        m_clock->advance(999);
        ErrorLogger::logPrinterError(QStringLiteral("Printer not connected"));
        m_clock->advance(3'600'000);
        // Takes the overload for exceptions, whose type line holds the class name where the
        // entries made from plain text say "String".
        ErrorLogger::logError(std::runtime_error("disk full"), {}, QStringLiteral("Backup"));

        const QByteArray actual = readAll(ErrorLogger::logFilePath());
        const QString goldenPath = kiravo::test::testDataPath(QStringLiteral("net/golden/errorlog.txt"));
        // With the variable set to 1 the output replaces the golden file. The run then ends as
        // skipped, because comparing the file with itself would pass whatever it contains.
        if (qEnvironmentVariableIntValue("KIRAVO_REGEN_GOLDEN") == 1) {
            QFile out(goldenPath);
            // Opening a file for writing does not create missing folders, so on a first run the
            // folder has to be made beforehand.
            QVERIFY(QDir().mkpath(QFileInfo(goldenPath).path()));
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(actual);
            QSKIP(qPrintable("golden file written for review: " + goldenPath));
        }
        QVERIFY2(QFile::exists(goldenPath),
                 qPrintable("missing golden file " + goldenPath + " (run with KIRAVO_REGEN_GOLDEN=1 and review it)"));
        const QByteArray golden = readAll(goldenPath);
        const QList<QByteArray> actualLines = actual.split('\n');
        const QList<QByteArray> goldenLines = golden.split('\n');
        // Goes line by line first so that a failure names the first line that differs. The loop
        // stops at the end of the shorter text; extra lines at the end are left to the full
        // comparison after it.
        for (qsizetype i = 0; i < std::min(actualLines.size(), goldenLines.size()); ++i)
            QVERIFY2(actualLines[i] == goldenLines[i],
                     qPrintable(QStringLiteral("line %1 differs:\n  actual: %2\n  golden: %3")
                                    .arg(i + 1)
                                    .arg(QString::fromUtf8(actualLines[i]), QString::fromUtf8(goldenLines[i]))));
        QCOMPARE(actual, golden);
    }

    // The expected column holds only what follows the header, which entryShapes puts in front.
    void entryShapes_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("trace");
        QTest::addColumn<QString>("context");
        QTest::addColumn<Info>("info");
        QTest::addColumn<QString>("expected");

        // A trace that is given but has nothing except blanks still prints its heading, with no
        // line below it. The next row has a null trace and gets no heading at all.
        QTest::newRow("blank-only trace") << "e"
                                          << " \n\t\n\n  "
                                          << "C" << Info{} << entryHead("C", "String", "e") + "Stack Trace:\n";
        // An empty list leaves out the "Additional Info:" heading as well.
        QTest::newRow("empty additional info") << "e" << QString() << "C" << Info{} << entryHead("C", "String", "e");
        // A frame with a position prints three lines: the frame as it came, the position taken
        // apart (88 and 14 from ":88:14"), and the frame again. The leading ">>> " on the last one
        // marks code of the application.
        QTest::newRow("frame of app code")
            << "e"
            << "#3   kiravo::Cart::total (cart/Cart.cpp:88:14)"
            << "C" << Info{}
            << entryHead("C", "String", "e") + "Stack Trace:\n"
                                               "#3   kiravo::Cart::total (cart/Cart.cpp:88:14)\n"
                                               ">>> File: cart/Cart.cpp, Line: 88, Column: 14\n"
                                               ">>> #3   kiravo::Cart::total (cart/Cart.cpp:88:14)\n";
        // The file part contains a colon itself, so line and column have to be the last two
        // numbers: 12 and 3, with "package:async/zone.dart" left whole. The frame is not
        // application code, so its last line starts with four blanks in place of ">>> ".
        QTest::newRow("frame with colons in file and blanks in description")
            << "e"
            << "#0      Zone.run (package:async/zone.dart:12:3)"
            << "C" << Info{}
            << entryHead("C", "String", "e") + "Stack Trace:\n"
                                               "#0      Zone.run (package:async/zone.dart:12:3)\n"
                                               ">>> File: package:async/zone.dart, Line: 12, Column: 3\n"
                                               "    #0      Zone.run (package:async/zone.dart:12:3)\n";
        // With one number after the file there is no line and column pair, so the position line is
        // missing. The mark for application code does not depend on it and still appears.
        QTest::newRow("frame without column does not match")
            << "e"
            << "#0 kiravo::f (a.cpp:12)"
            << "C" << Info{}
            << entryHead("C", "String", "e") + "Stack Trace:\n"
                                               "#0 kiravo::f (a.cpp:12)\n"
                                               ">>> #0 kiravo::f (a.cpp:12)\n";
        // A line break and a percent sign pass through unchanged. An empty value or an empty key
        // does not drop the pair: the result is "  k: ", with its blank at the end, and "  : v".
        QTest::newRow("message and info kept verbatim")
            << "multi\nline: 50%" << QString() << "" << Info{{"k", ""}, {"", "v"}}
            << entryHead("", "String", "multi\nline: 50%") + "Additional Info:\n  k: \n  : v\n";
    }

    // The log tells of orders and customers: its folder and file are this user's only.
    void logIsOwnerOnly()
    {
        ErrorLogger::initialize();
        ErrorLogger::logError(QStringLiteral("Plain failure"));
        // The mask leaves out the owner's bits, so the checks fail only if a group or other bit is
        // set. The execute bits count too, since on a folder they allow entering it.
        const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        const QString path = ErrorLogger::logFilePath();
        QCOMPARE(path, expectedLogPath(m_desktop));
        QVERIFY(!(QFile::permissions(path) & others));
        QVERIFY(!(QFile::permissions(QFileInfo(path).absolutePath()) & others));
    }

    void entryShapes()
    {
        QFETCH(QString, error);
        QFETCH(QString, trace);
        QFETCH(QString, context);
        QFETCH(Info, info);
        QFETCH(QString, expected);

        ErrorLogger::initialize();
        ErrorLogger::logError(error, trace, context, info);
        // The desktop folder is new for each row, so the file holds exactly one header and one
        // entry.
        QCOMPARE(QString::fromUtf8(readAll(ErrorLogger::logFilePath())), kHeader + expected);
    }

    void exceptionTypeIsClassName_data()
    {
        // The column's pointers are to the base class, so the logger has to find the object's
        // dynamic type; the static type would give std::exception in both rows. The expected names
        // include the namespace where there is one.
        QTest::addColumn<ExceptionPtr>("error");
        QTest::addColumn<QString>("type");
        QTest::newRow("standard") << ExceptionPtr(std::make_shared<std::out_of_range>("index 7"))
                                  << "std::out_of_range";
        QTest::newRow("project") << ExceptionPtr(std::make_shared<JsonTypeError>("index 7")) << "JsonTypeError";
    }

    void exceptionTypeIsClassName()
    {
        QFETCH(ExceptionPtr, error);
        QFETCH(QString, type);
        // initialize is not called here: the first entry starts the file and writes the header on
        // its own.
        ErrorLogger::logError(*error, {}, QStringLiteral("C"));
        QCOMPARE(QString::fromUtf8(readAll(ErrorLogger::logFilePath())), kHeader + entryHead("C", type, "index 7"));
    }

    void folderChoice_data()
    {
        QTest::addColumn<QString>("desktop"); // "platform": the platform's answer; "<desktop>": the case's folder
        QTest::addColumn<bool>("platformDesktopExists");
        QTest::addColumn<QString>("expectedBase"); // "<desktop>", "<home-desktop>" or "<temp>"

        // The home desktop is absent in this row, which shows that a folder given explicitly is
        // enough by itself.
        QTest::newRow("desktop folder") << "<desktop>" << false << "<desktop>";
        QTest::newRow("desktop unset") << "" << false << "<temp>";
        // The logger does not create a missing desktop folder. It falls back to the temporary
        // folder, as it does when there is no desktop.
        QTest::newRow("desktop missing") << "<desktop>/gone" << false << "<temp>";
        QTest::newRow("platform desktop") << "platform" << true << "<home-desktop>";
        QTest::newRow("platform desktop missing") << "platform" << false << "<temp>";
    }

    void folderChoice()
    {
        QFETCH(QString, desktop);
        QFETCH(bool, platformDesktopExists);
        QFETCH(QString, expectedBase);

        const QString homeDesktop = m_home + "/Desktop";
        // Removed at the start as well as at the end, because a failed check leaves the function
        // early and would hand the folder to the next row.
        QDir(homeDesktop).removeRecursively();
        if (platformDesktopExists)
            QVERIFY(QDir().mkpath(homeDesktop));
        // Takes its text by value since replace changes it in place. The first replacement leaves
        // "<home-desktop>" alone, because that contains "desktop>" but not "<desktop>" with its
        // opening bracket.
        const auto resolve = [&](QString s) {
            return s.replace("<desktop>", m_desktop)
                .replace("<home-desktop>", homeDesktop)
                .replace("<temp>", tempFolder());
        };
        // The empty text of the "desktop unset" row becomes an optional that holds an empty text,
        // which is a different case from std::nullopt.
        ErrorLogger::setDesktopFolderForTesting(desktop == "platform" ? std::nullopt
                                                                      : std::optional<QString>(resolve(desktop)));
        ErrorLogger::initialize();
        QVERIFY(ErrorLogger::isInitialized());
        QCOMPARE(ErrorLogger::logFilePath(), expectedLogPath(resolve(expectedBase)));
        // Starting the logger is enough to write the header, before there is any entry.
        QCOMPARE(QString::fromUtf8(readAll(ErrorLogger::logFilePath())), kHeader);
        QDir(homeDesktop).removeRecursively();
    }

    // An entry that comes before initialize starts the logger itself, and without a context
    // argument it is filed under "Unknown". The path is empty until then.
    void logBeforeInitializeStartsTheFile()
    {
        QVERIFY(!ErrorLogger::isInitialized());
        QVERIFY(ErrorLogger::logFilePath().isEmpty());
        ErrorLogger::logError(QStringLiteral("early"));
        QVERIFY(ErrorLogger::isInitialized());
        QCOMPARE(QString::fromUtf8(readAll(expectedLogPath(m_desktop))),
                 kHeader + entryHead("Unknown", "String", "early"));
        ErrorLogger::initialize(); // later calls do nothing
        QCOMPARE(QString::fromUtf8(readAll(expectedLogPath(m_desktop))),
                 kHeader + entryHead("Unknown", "String", "early"));
    }

    void laterStart_data()
    {
        QTest::addColumn<qint64>("afterMs");
        QTest::addColumn<QString>("secondFile");
        // Three hours after 09:41 is still the 15th, so both runs share a file. Twenty-four hours
        // later it is the 16th, which gives another name.
        QTest::newRow("same day") << qint64(3 * 3600 * 1000) << kLogName;
        QTest::newRow("next day") << qint64(24 * 3600 * 1000) << "kiravo_errors_2026-03-16.txt";
    }

    void laterStart()
    {
        QFETCH(qint64, afterMs);
        QFETCH(QString, secondFile);

        ErrorLogger::logError(QStringLiteral("first run"));
        // Time moves on before the restart, because the second start takes its file name and its
        // header's date from the clock.
        m_clock->advance(afterMs);
        restart();
        ErrorLogger::logError(QStringLiteral("second run"));

        const QString folder = m_desktop + "/Kiravo_ErrorLogs/";
        QCOMPARE(ErrorLogger::logFilePath(), folder + secondFile);
        const QDateTime later = kStart.addMSecs(afterMs);
        // Replaces in a copy, since kHeader is constant and the first run's part still needs the
        // old date.
        const QString secondHeader =
            QString(kHeader).replace("Date: 2026-03-15 09:41:07", "Date: " + later.toString("yyyy-MM-dd HH:mm:ss"));
        const QString secondEntry =
            entryHead("Unknown", "String", "second run", later.toString("yyyy-MM-dd HH:mm:ss.zzz"));
        const QString firstPart = kHeader + entryHead("Unknown", "String", "first run");
        if (secondFile == kLogName) {
            // A second start on the same day appends: the earlier entry stays, and a further
            // header marks where the new run begins.
            QCOMPARE(QString::fromUtf8(readAll(folder + kLogName)), firstPart + secondHeader + secondEntry);
        } else {
            QCOMPARE(QString::fromUtf8(readAll(folder + kLogName)), firstPart);
            QCOMPARE(QString::fromUtf8(readAll(folder + secondFile)), secondHeader + secondEntry);
        }
    }

    // An entry after midnight starts the new day's file, with its own header; the start day's file keeps
    // what it had.
    void startsTheNewDaysFileAfterMidnight()
    {
        // The assignment frees the clock that init installed, so the new one has to be installed
        // before anything asks for the time.
        m_clock = std::make_unique<FakeClock>(QDateTime(QDate(2026, 3, 15), QTime(23, 59, 59, 500)));
        Clock::install(m_clock.get());
        ErrorLogger::initialize();
        // Read from disk instead of built from kHeader, since this header carries the late start
        // time. The text serves below to show that the file did not grow.
        const QString startDay = QString::fromUtf8(readAll(expectedLogPath(m_desktop)));
        // From 23:59:59.500 one second leads to 00:00:00.500 on the 16th. The new header therefore
        // says 00:00:00 and the entry 00:00:00.500.
        m_clock->advance(1000);
        ErrorLogger::logError(QStringLiteral("after midnight"));
        const QString nextDay = m_desktop + "/Kiravo_ErrorLogs/kiravo_errors_2026-03-16.txt";
        QCOMPARE(ErrorLogger::logFilePath(), nextDay);
        QCOMPARE(QString::fromUtf8(readAll(expectedLogPath(m_desktop))), startDay);
        QCOMPARE(QString::fromUtf8(readAll(nextDay)),
                 QString(kHeader).replace("Date: 2026-03-15 09:41:07", "Date: 2026-03-16 00:00:00") +
                     entryHead("Unknown", "String", "after midnight", "2026-03-16 00:00:00.500"));
    }

    // The folder never holds more than the kept number of files, however many days or however much is
    // logged: a full file is moved aside as the day's next part, the oldest files go, the newest entry is
    // always in the current file and no file outgrows the limit by more than one entry.
    void logFolderStaysBounded_data()
    {
        QTest::addColumn<qint64>("stepMs");
        QTest::addColumn<int>("entries");
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<int>("kept");
        // The names expected at the end, sorted, with the current file last. In the busy row a
        // header of about 180 bytes and two entries of about 150 stay below 500, and a third entry
        // would not. Forty entries thus make twenty files, nineteen of them moved aside with
        // numbers up to 0019. Keeping three leaves 0018, 0019 and the unnumbered current one.
        QTest::addColumn<QStringList>("files");
        // One entry a day from the 15th makes ten files up to the 24th, of which the last seven
        // remain. The list therefore also fixes the default number of kept files at seven.
        QTest::newRow("ten days, default limits")
            << qint64(24 * 3600 * 1000) << 10 << ErrorLogger::kMaxFileBytes << ErrorLogger::kKeptFiles
            << QStringList{"kiravo_errors_2026-03-18.txt", "kiravo_errors_2026-03-19.txt", "kiravo_errors_2026-03-20.txt",
                           "kiravo_errors_2026-03-21.txt", "kiravo_errors_2026-03-22.txt", "kiravo_errors_2026-03-23.txt",
                           "kiravo_errors_2026-03-24.txt"};
        // Each entry is about 200 bytes: two fit in 500 with the header, so 40 entries fill many parts.
        QTest::newRow("one busy day, small files")
            << qint64(1000) << 40 << qint64(500) << 3
            << QStringList{"kiravo_errors_2026-03-15.0018.txt", "kiravo_errors_2026-03-15.0019.txt",
                           "kiravo_errors_2026-03-15.txt"};
    }
    void logFolderStaysBounded()
    {
        QFETCH(qint64, stepMs);
        QFETCH(int, entries);
        QFETCH(qint64, maxBytes);
        QFETCH(int, kept);
        QFETCH(QStringList, files);
        ErrorLogger::setLimitsForTesting(maxBytes, kept);
        const QString folder = m_desktop + "/Kiravo_ErrorLogs/";
        qint64 entryBytes = 0;
        for (int i = 0; i < entries; ++i) {
            // The first entry belongs to kStart itself, so the last one comes after entries - 1
            // steps.
            if (i > 0)
                m_clock->advance(stepMs);
            // Padding to three digits ("entry 007") keeps all entries equally long, so the number
            // that fits into a file does not change during the run.
            const QString message = QStringLiteral("entry %1").arg(i, 3, 10, QLatin1Char('0'));
            ErrorLogger::logError(message);
            // The expected entry is built with the default timestamp. Only its length matters, and
            // that is the same for each time.
            entryBytes = std::max<qint64>(entryBytes, entryHead("Unknown", "String", message).toUtf8().size());
            // Checked after each entry, so it also covers the moments right after a full file was
            // moved aside or a new day began.
            QVERIFY2(readAll(ErrorLogger::logFilePath()).endsWith(("Error Message: " + message + "\n").toUtf8()),
                     qPrintable(message));
        }
        // Sorting by name puts "15.0018.txt" before "15.txt" because digits sort before letters.
        // The check of the current path at the end relies on that order.
        QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name), files);
        for (const QString &name : files) {
            // The limit may be smaller than the header, which is written in any case, so the
            // larger of the two counts, plus one entry.
            QVERIFY2(QFileInfo(folder + name).size() <= std::max(maxBytes, qint64(kHeader.size())) + entryBytes,
                     qPrintable(name));
            QVERIFY2(readAll(folder + name).startsWith("=== Kiravo Error Log Started ===\n"), qPrintable(name));
        }
        QCOMPARE(ErrorLogger::logFilePath(), folder + files.last());
    }

    // Each entry names the store the session holds, "Unknown" when none; sign-in chooses it, a later
    // start reads it back.
    void entryNamesTheSignedInStore()
    {
        ErrorLogger::logError(QStringLiteral("signed out"));
        // Set through a temporary object: the choice lives in the shared preferences, not in this
        // SessionManager, and the running logger picks it up for the next entry.
        SessionManager().setSelectedStoreId(QStringLiteral("store-17"));
        ErrorLogger::logError(QStringLiteral("signed in"));
        restart();
        QCOMPARE(SessionManager().getSelectedStoreId().value_or(QString()), QStringLiteral("store-17"));
        ErrorLogger::logError(QStringLiteral("next start"));
        const QString text = QString::fromUtf8(readAll(expectedLogPath(m_desktop)));
        QVERIFY2(text.contains(entryHead("Unknown", "String", "signed out")), qPrintable(text));
        QVERIFY2(text.contains(QString(entryHead("Unknown", "String", "signed in"))
                                   .replace("Store ID: Unknown", "Store ID: store-17")),
                 qPrintable(text));
        QVERIFY2(text.contains(QString(entryHead("Unknown", "String", "next start"))
                                   .replace("Store ID: Unknown", "Store ID: store-17")),
                 qPrintable(text));
        // The preferences are not part of m_scratch. Left in place, the store would appear in the
        // entries of later tests, which expect "Store ID: Unknown".
        SessionManager().setSelectedStoreId(QString());
    }

    void writeFailureIsSwallowed_data()
    {
        QTest::addColumn<bool>("removeFolder"); // else the file's place is taken by a folder
        QTest::newRow("folder removed") << true;
        QTest::newRow("file path is a folder") << false;
    }

    void writeFailureIsSwallowed()
    {
        QFETCH(bool, removeFolder);
        // The start has to succeed, so that the failure hits only the writing of an entry.
        ErrorLogger::initialize();
        const QString path = ErrorLogger::logFilePath();
        const QString folder = QFileInfo(path).path();
        if (removeFolder) {
            QVERIFY(QDir(folder).removeRecursively());
        } else {
            // A folder with the file's name makes opening it for writing fail while the log folder
            // itself stays intact.
            QVERIFY(QFile::remove(path));
            QVERIFY(QDir().mkpath(path));
        }

        // ignoreMessage also requires the message: the test fails if the warning does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Failed to write to log file: "));
        ErrorLogger::logError(QStringLiteral("lost"));
        // A failed write does not undo the start. The logger stays initialized and keeps its path,
        // so the next entry tries the same file.
        QVERIFY(ErrorLogger::isInitialized());
        QCOMPARE(ErrorLogger::logFilePath(), path);

        if (removeFolder)
            QVERIFY(QDir().mkpath(folder));
        else
            QVERIFY(QDir(path).removeRecursively());
        ErrorLogger::logError(QStringLiteral("kept"));
        // There is no header, because the logger already counts as started and only adds the
        // entry. "lost" is not there either: an entry that could not be written is not kept for
        // later.
        QCOMPARE(QString::fromUtf8(readAll(path)), entryHead("Unknown", "String", "kept"));
    }

    void failedInitializationIsRetriedByEachEntry()
    {
        // A file where the log folder should be makes the folder impossible to create.
        QFile blocker(m_desktop + "/Kiravo_ErrorLogs");
        // Opening for writing creates the file; its content does not matter.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        // One expectation covers one warning. The entry logged below tries to start the logger
        // again and warns again, so it needs an expectation of its own.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Failed to initialize error logger: "));
        ErrorLogger::initialize();
        QVERIFY(!ErrorLogger::isInitialized());
        QVERIFY(ErrorLogger::logFilePath().isEmpty());

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Failed to initialize error logger: "));
        ErrorLogger::logError(QStringLiteral("lost"));
        QVERIFY(!ErrorLogger::isInitialized());

        QVERIFY(blocker.remove());
        // With the obstacle gone this entry starts the logger, so header and entry are both
        // written. The one that failed before does not come back.
        ErrorLogger::logError(QStringLiteral("kept"));
        QVERIFY(ErrorLogger::isInitialized());
        QCOMPARE(QString::fromUtf8(readAll(expectedLogPath(m_desktop))),
                 kHeader + entryHead("Unknown", "String", "kept"));
    }
};

KIRAVO_TEST_MAIN(QCoreApplication, ErrorLoggerTest)
#include "tst_errorlogger.moc"
