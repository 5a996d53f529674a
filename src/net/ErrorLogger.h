#pragma once
// Plain-text log of serious errors, one file per day, in "Kiravo_ErrorLogs" on the user's desktop (or in
// the system temporary folder when there is no desktop folder). A day's file that reaches the size limit is
// moved aside as the day's next part and a new one started; only the newest few files are kept.
// Class-wide state only; nothing here ever throws into the caller.

#include <QList>
#include <QPair>
#include <QString>
#include <exception>
#include <optional>

class ErrorLogger
{
public:
    ErrorLogger() = delete;

    using InfoList = QList<QPair<QString, QString>>;

    // Chooses the file and appends the start header; only the first successful call does work.
    static void initialize();

    // Appends one entry; initialises the logger first when needed. Error type "String".
    // A null `stackTrace` means none was given; any other text writes a "Stack Trace:" section.
    static void logError(const QString &error, const QString &stackTrace = {},
                         const QString &context = QStringLiteral("Unknown"), const InfoList &additionalInfo = {});
    // Same, with the exception's class name as the error type.
    static void logError(const std::exception &error, const QString &stackTrace = {},
                         const QString &context = QStringLiteral("Unknown"), const InfoList &additionalInfo = {});
    // An entry with context "Printer Error" and the printer's name and type as additional info.
    static void logPrinterError(const QString &error, const QString &stackTrace = {});

    // The store named by each entry's "Store ID" (empty: "Unknown"); the session sets it.
    static void setStoreId(const QString &storeId);

    static constexpr qint64 kMaxFileBytes = 1024 * 1024;
    static constexpr int kKeptFiles = 7;

    static QString logFilePath();
    static bool isInitialized();
    // The folder in which "Kiravo_ErrorLogs" is made.
    static QString desktopPath();

    // --- test hooks ---
    // Replaces the desktop folder the platform reports (an empty or missing folder still falls back
    // to the temporary folder); std::nullopt restores the platform's answer.
    static void setDesktopFolderForTesting(const std::optional<QString> &folder);
    // Replaces the operating system's text after "Platform: " and the runtime's version text after
    // "App Version: "; a null string keeps the real one.
    static void setEnvironmentTextsForTesting(const QString &platform, const QString &appVersion);
    // Replaces the size limit of one file and the number of files kept.
    static void setLimitsForTesting(qint64 maxFileBytes, int keptFiles);
    // Back to the process-start state: no file, not initialised, no overrides.
    static void resetForTesting();

private:
    // Exactly one of `errorText` and `exception` is set.
    static void appendEntry(const QString *errorText, const std::exception *exception, const QString &stackTrace,
                            const QString &context, const InfoList &additionalInfo);
    static void writeToFile(const QString &text);
    // Before an entry of `incoming` bytes: a new file for a new day, or for a full one.
    static void rollIfNeeded(qint64 incoming);
    static void pruneOldFiles(const QString &folder);
};
