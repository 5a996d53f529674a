/*
 * Appends error reports to a text file per day in a folder on the desktop, or in the temp folder
 * when there is no desktop. A report passes through appendEntry, which initialises the log if
 * needed, builds the text, lets rollIfNeeded change or move the file, and then appends. All of
 * this works on one process-wide State guarded by one mutex. Failures along the way end as console
 * warnings or are swallowed, so that logging an error cannot raise another one in the caller.
 */
#include "net/ErrorLogger.h"

#include "core/Clock.h"
#include "core/OwnerOnly.h"

#include <QDate>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRecursiveMutex>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>
#include <algorithm>
#include <typeinfo>

#if __has_include(<cxxabi.h>)
#include <cstdlib>
#include <cxxabi.h>
#define KIRAVO_HAVE_CXXABI 1
#endif

namespace {

// Read and written with mutex() held; the helpers that take no lock of their own rely on their
// caller having it.
struct State
{
    QString path;
    // Means that path and day are set; it does not promise that the header reached the disk, since
    // writeToFile reports failures only to the console.
    bool initialized = false;
    // No value means the system's desktop; a value naming no existing folder leads to the temp
    // folder.
    std::optional<QString> desktopOverride;
    // A null string means "ask the system"; an empty but non-null one is printed as it is. The
    // same holds for appVersionOverride.
    QString platformOverride;
    QString appVersionOverride;
    QDate day; // the day of the current file
    QString storeId;
    qint64 maxFileBytes = ErrorLogger::kMaxFileBytes;
    // Counts the current file too, so 3 keeps the current one and two older ones.
    int keptFiles = ErrorLogger::kKeptFiles;
};

// Built on first use, so an error logged during another object's static initialisation still finds
// a ready state.
State &state()
{
    static State s;
    return s;
}

// Recursive because the locked methods call each other: appendEntry holds it while calling
// initialize, which locks again and calls desktopPath, which locks a third time. A plain mutex
// would deadlock there.
QRecursiveMutex &mutex()
{
    static QRecursiveMutex m;
    return m;
}

constexpr QLatin1String kFolderName("Kiravo_ErrorLogs");
constexpr QLatin1String kAppPackage("kiravo");

// Year, month and day are zero-padded and in that order, so sorting by name is sorting by date;
// pruneOldFiles depends on it.
QString dayFileName(const QDate &day)
{
    return QStringLiteral("kiravo_errors_") + day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".txt");
}

// A full file moved aside: "kiravo_errors_<day>.<part>.txt", the part zero-padded so that names sort by age
// (the day's parts before its current file).
QString partFileName(const QDate &day, int part)
{
    return QStringLiteral("kiravo_errors_") + day.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('.') +
           QStringLiteral("%1").arg(part, 4, 10, QLatin1Char('0')) + QStringLiteral(".txt");
}

void console(const QString &line)
{
    qInfo().noquote() << line;
}
void consoleWarning(const QString &line)
{
    qWarning().noquote() << line;
}

QString osName()
{
#if defined(Q_OS_LINUX)
    return QSysInfo::kernelType(); // "linux"
#else
    return QSysInfo::productType(); // "windows", "macos", ...
#endif
}

QString platformText()
{
    const State &s = state();
    if (!s.platformOverride.isNull())
        return s.platformOverride;
    return osName() + QLatin1Char(' ') + QSysInfo::prettyProductName();
}

QString appVersionText()
{
    const State &s = state();
    if (!s.appVersionOverride.isNull())
        return s.appVersionOverride;
    return QStringLiteral("Qt ") + QString::fromLatin1(qVersion());
}

// Written at every initialisation and after every roll. As files are opened for appending, a day
// with several program starts has several headers in one file.
QString header(const QDateTime &now)
{
    QString text;
    text += QStringLiteral("=== Kiravo Error Log Started ===\n");
    text += QStringLiteral("Application: Kiravo Windows\n");
    text += QStringLiteral("Date: ") + now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char('\n');
    text += QStringLiteral("Platform: ") + platformText() + QLatin1Char('\n');
    text += QStringLiteral("App Version: ") + appVersionText() + QLatin1Char('\n');
    text += QString(42, QLatin1Char('=')) + QLatin1Char('\n');
    text += QLatin1Char('\n');
    return text;
}

QString demangledTypeName(const std::exception &e)
{
    // std::exception is polymorphic, so typeid gives the type actually thrown, such as
    // std::runtime_error, and not the base class of the reference.
    const char *raw = typeid(e).name();
#ifdef KIRAVO_HAVE_CXXABI
    int status = 0;
    // The returned buffer is allocated with malloc and belongs to this function, hence std::free
    // on both ways out; freeing null is harmless.
    char *demangled = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    if (status == 0 && demangled) {
        QString name = QString::fromUtf8(demangled);
        std::free(demangled);
        return name;
    }
    std::free(demangled);
#endif
    return QString::fromUtf8(raw);
}

// Frame number, white space, description, a blank, then "(file:line:column)".
const QRegularExpression &framePattern()
{
    // The lazy first group still takes in colons of the path, because digits must follow:
    // "(C:/kiravo/a.cpp:12:5)" gives "C:/kiravo/a.cpp", 12 and 5.
    static const QRegularExpression re(QStringLiteral(R"(#\d+\s+.* \((.*?):(\d+):(\d+)\))"));
    return re;
}

// Each line that is not blank goes into the entry twice, first as it came and then marked. "#1 run
// (C:/kiravo/a.cpp:12:5)" yields the line itself, ">>> File: C:/kiravo/a.cpp, Line: 12, Column:
// 5", and the line again behind ">>> ". Only the location and the marked line are echoed to the
// console.
void appendStackTrace(QString &entry, const QString &stackTrace)
{
    entry += QStringLiteral("Stack Trace:\n");
    const QStringList lines = stackTrace.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        entry += line + QLatin1Char('\n');
        const QRegularExpressionMatch m = framePattern().match(line);
        if (m.hasMatch()) {
            const QString location = QStringLiteral(">>> File: ") + m.captured(1) + QStringLiteral(", Line: ") +
                                     m.captured(2) + QStringLiteral(", Column: ") + m.captured(3);
            entry += location + QLatin1Char('\n');
            console(location);
        }
        // The search is case-sensitive and covers the whole line, so the package name in a folder
        // or a function marks the frame as well.
        const QString marked = (line.contains(kAppPackage) ? QStringLiteral(">>> ") : QStringLiteral("    ")) + line;
        entry += marked + QLatin1Char('\n');
        console(marked);
    }
}

} // namespace

// Does nothing once it has succeeded. When the folder cannot be made, initialized stays false and
// the next entry tries again.
void ErrorLogger::initialize()
{
    try {
        QMutexLocker lock(&mutex());
        State &s = state();
        if (s.initialized)
            return;
        const QString folder = QDir(desktopPath()).filePath(kFolderName);
        if (!ownerOnly::makeFolder(folder)) {
            consoleWarning(QStringLiteral("Failed to initialize error logger: cannot create folder ") + folder);
            return;
        }
        const QDateTime now = Clock::get().now();
        s.day = now.date();
        // Must be set before the header is written, because writeToFile takes its target from the
        // state.
        s.path = QDir(folder).filePath(dayFileName(s.day));
        ownerOnly::restrictFile(s.path);
        writeToFile(header(now));
        s.initialized = true;
        pruneOldFiles(folder);
        console(QStringLiteral("Kiravo Error Logger initialized: ") + s.path);
    } catch (const std::exception &e) {
        consoleWarning(QStringLiteral("Failed to initialize error logger: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        consoleWarning(QStringLiteral("Failed to initialize error logger: unknown error"));
    }
}

// Exactly one of errorText and exception must be non-null; the exception decides both the type and
// the message, and plain text is reported with the type "String".
void ErrorLogger::appendEntry(const QString *errorText, const std::exception *exception, const QString &stackTrace,
                              const QString &context, const InfoList &additionalInfo)
{
    try {
        QMutexLocker lock(&mutex());
        // If this fails with no path set, rollIfNeeded and writeToFile both return at once and the
        // entry is dropped.
        if (!state().initialized)
            initialize();

        QString entry;
        QString failure;
        bool failed = false;
        // The inner try keeps what was built so far: if a later step throws, the partial entry is
        // still written, with the failure noted below it.
        try {
            const QString errorType = exception ? demangledTypeName(*exception) : QStringLiteral("String");
            const QString message = exception ? QString::fromUtf8(exception->what()) : *errorText;
            entry += QStringLiteral("=== KIRAVO ERROR ===\n");
            entry += QStringLiteral("Timestamp: ") +
                     Clock::get().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + QLatin1Char('\n');
            entry += QStringLiteral("Context: ") + context + QLatin1Char('\n');
            entry += QStringLiteral("User ID: Unknown\n");
            const QString store = state().storeId.trimmed();
            entry += QStringLiteral("Store ID: ") + (store.isEmpty() ? QStringLiteral("Unknown") : store) +
                     QLatin1Char('\n');
            entry += QStringLiteral("Error Type: ") + errorType + QLatin1Char('\n');
            entry += QStringLiteral("Error Message: ") + message + QLatin1Char('\n');
            if (!additionalInfo.isEmpty()) {
                entry += QStringLiteral("Additional Info:\n");
                for (const auto &[key, value] : additionalInfo) {
                    const QString item = QStringLiteral("  ") + key + QStringLiteral(": ") + value;
                    entry += item + QLatin1Char('\n');
                    console(item);
                }
            }
            // A null trace leaves the section out; an empty, non-null one still gets the "Stack
            // Trace:" heading.
            if (!stackTrace.isNull())
                appendStackTrace(entry, stackTrace);
        } catch (const std::exception &e) {
            failed = true;
            failure = QString::fromUtf8(e.what());
        } catch (...) {
            failed = true;
            failure = QStringLiteral("unknown error");
        }
        if (failed) {
            consoleWarning(QStringLiteral("❌ Failed to log error: ") + failure);
            entry += QStringLiteral("⚠️ Logging Failure:\n") + failure + QLatin1Char('\n') +
                     QString(31, QLatin1Char('=')) + QStringLiteral("\n\n");
        }
        try {
            // Measured in UTF-8 bytes, as written, because the limit is compared with the file's
            // size on disk. Rolling comes first so that an entry is never split over two files.
            rollIfNeeded(entry.toUtf8().size());
            writeToFile(entry);
        } catch (...) {
            if (failed)
                consoleWarning(QStringLiteral("❌ Fallback log write also failed."));
        }
    } catch (...) {
        // Logging never raises into its caller.
    }
}

void ErrorLogger::logError(const QString &error, const QString &stackTrace, const QString &context,
                           const InfoList &additionalInfo)
{
    appendEntry(&error, nullptr, stackTrace, context, additionalInfo);
}

void ErrorLogger::logError(const std::exception &error, const QString &stackTrace, const QString &context,
                           const InfoList &additionalInfo)
{
    appendEntry(nullptr, &error, stackTrace, context, additionalInfo);
}

void ErrorLogger::logPrinterError(const QString &error, const QString &stackTrace)
{
    logError(error, stackTrace, QStringLiteral("Printer Error"),
             {{QStringLiteral("Printer Name"), QStringLiteral("Unknown")},
              {QStringLiteral("Printer Type"), QStringLiteral("USB Windows")}});
}

QString ErrorLogger::logFilePath()
{
    QMutexLocker lock(&mutex());
    return state().path;
}

bool ErrorLogger::isInitialized()
{
    QMutexLocker lock(&mutex());
    return state().initialized;
}

// Consulted when the log is initialised; a desktop that appears or changes later does not move a
// log already open.
QString ErrorLogger::desktopPath()
{
    QMutexLocker lock(&mutex());
    const State &s = state();
    const QString desktop =
        s.desktopOverride ? *s.desktopOverride : QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (desktop.isEmpty() || !QFileInfo(desktop).isDir())
        return QDir::tempPath();
    return desktop;
}

void ErrorLogger::setDesktopFolderForTesting(const std::optional<QString> &folder)
{
    QMutexLocker lock(&mutex());
    state().desktopOverride = folder;
}

void ErrorLogger::setEnvironmentTextsForTesting(const QString &platform, const QString &appVersion)
{
    QMutexLocker lock(&mutex());
    state().platformOverride = platform;
    state().appVersionOverride = appVersion;
}

// Looked up afresh for every entry, so a change shows from the next one on; a blank id is written
// as "Unknown".
void ErrorLogger::setStoreId(const QString &storeId)
{
    QMutexLocker lock(&mutex());
    state().storeId = storeId;
}

void ErrorLogger::setLimitsForTesting(qint64 maxFileBytes, int keptFiles)
{
    QMutexLocker lock(&mutex());
    state().maxFileBytes = maxFileBytes;
    state().keptFiles = keptFiles;
}

// Called with the mutex held, just before an entry is appended. A new day switches to a new name
// and leaves the old file where it is; a full file on the same day is renamed, and its name is
// used again.
void ErrorLogger::rollIfNeeded(qint64 incoming)
{
    try {
        State &s = state();
        if (!s.initialized || s.path.isEmpty())
            return;
        const QDateTime now = Clock::get().now();
        const QString folder = QFileInfo(s.path).absolutePath();
        const qint64 size = QFileInfo(s.path).size();
        // With a limit of 1000 and 900 bytes in the file, an entry of 100 still fits and one of
        // 101 rolls. An empty or missing file has size 0 and takes an entry of any length, since
        // rolling it would gain nothing.
        if (now.date() == s.day && (size == 0 || size + incoming <= s.maxFileBytes))
            return;
        if (now.date() == s.day) {
            // The day's next part number: one past the highest there is.
            int part = 0;
            const QRegularExpression re(QRegularExpression::escape(QStringLiteral("kiravo_errors_") +
                                                                   s.day.toString(QStringLiteral("yyyy-MM-dd"))) +
                                        QStringLiteral(R"(\.(\d+)\.txt)"));
            // The length check demands that the whole name matches. Taking the highest number
            // means that gaps left by pruning are not refilled: with parts 3 and 4 present the
            // next is 5, which keeps name order equal to age.
            for (const QString &name : QDir(folder).entryList(QDir::Files))
                if (const QRegularExpressionMatch m = re.match(name); m.hasMatch() && m.capturedLength() == name.size())
                    part = std::max(part, m.captured(1).toInt());
            const QString aside = QDir(folder).filePath(partFileName(s.day, part + 1));
            // QFile::rename does not overwrite an existing file. When it fails, the path is
            // unchanged and the entry goes into the full file instead of being lost.
            if (!QFile::rename(s.path, aside)) {
                consoleWarning(QStringLiteral("Failed to rotate log file: ") + s.path);
                return;
            }
        } else {
            s.day = now.date();
            s.path = QDir(folder).filePath(dayFileName(s.day));
        }
        ownerOnly::restrictFile(s.path);
        writeToFile(header(now));
        pruneOldFiles(folder);
    } catch (...) {
        consoleWarning(QStringLiteral("Failed to rotate log file"));
    }
}

void ErrorLogger::pruneOldFiles(const QString &folder)
{
    const State &s = state();
    QDir dir(folder);
    QStringList names = dir.entryList({QStringLiteral("kiravo_errors_*.txt")}, QDir::Files, QDir::Name);
    // Taken out before counting, so the current file can neither be deleted nor use up one of the
    // places for older ones.
    names.removeAll(QFileInfo(s.path).fileName());
    // The current file is always kept; of the others the newest (the last by name) stay.
    const int keepOthers = std::max(0, s.keptFiles - 1);
    // Names are sorted oldest first. With five others and keptFiles at 3, two stay and the first
    // three are removed; with fewer files than places the bound is negative and the loop does not
    // run.
    for (int i = 0; i < names.size() - keepOthers; ++i)
        dir.remove(names.at(i));
}

// Also drops the overrides, limits and store id. Files on disk stay, and the next entry
// initialises the log anew.
void ErrorLogger::resetForTesting()
{
    QMutexLocker lock(&mutex());
    state() = State{};
}

// Takes no lock; initialize, appendEntry and rollIfNeeded call it with the mutex held. Its own
// failures go to the console and not to logError, which would lead straight back here.
void ErrorLogger::writeToFile(const QString &text)
{
    try {
        const QString path = state().path;
        if (path.isEmpty())
            return;
        QFile file(path);
        // Append keeps the existing content, which WriteOnly alone would truncate, and creates the
        // file again after a rename. It is closed at the end of each call, so no handle stands in
        // the way of the next rename.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
            consoleWarning(QStringLiteral("Failed to write to log file: ") + file.errorString());
            return;
        }
        const QByteArray bytes = text.toUtf8();
        if (file.write(bytes) != bytes.size())
            consoleWarning(QStringLiteral("Failed to write to log file: ") + file.errorString());
    } catch (const std::exception &e) {
        consoleWarning(QStringLiteral("Failed to write to log file: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        consoleWarning(QStringLiteral("Failed to write to log file: unknown error"));
    }
}
