#pragma once
// The one way dates and times are written, the period boundaries of the report filters, and relative day
// names. "Now" is the process clock. A date a person reads on screen (`shown`, and every Q_INVOKABLE text
// below) names its month in the language in force, from the tables' "month_N" / "month_short_N"; digits
// and AM/PM stay as in English. `format` is the fixed English form, for the paper and the server.
//
// Texts read as dates are ISO-8601 dates or date-times (a space may stand for the "T"). A value with
// "Z" or an offset is shown in UTC, one without in local time, without conversion. A helper that reads
// text never throws: text that does not parse is returned unchanged, so a screen shows what the server
// sent rather than breaking.

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

class QQmlEngine;
class QJSEngine;

class DateTimeUtils : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static DateTimeUtils &instance();
    static DateTimeUtils *create(QQmlEngine *, QJSEngine *);

    // A date-time read from ISO-8601 text; none when it does not parse.
    static std::optional<QDateTime> parseIso(const QString &text);
    // The date-time in the English (United States) locale with a Unicode-style pattern ("dd MMM yyyy").
    static QString format(const QDateTime &value, const QString &pattern);
    // The same pattern as a person reads it on screen: "MMM" and "MMMM" in the language in force.
    static QString shown(const QDateTime &value, const QString &pattern);
    static QString shown(const QDate &value, const QString &pattern);
    // The month (1-12) by name in the language in force, short ("Dec") or long ("December").
    static QString monthName(int month, bool longName);
    // shown() for QML; `revision` (LocalString.revision) makes a binding follow a language change.
    Q_INVOKABLE static QString shownDate(const QDateTime &value, const QString &pattern, int revision = 0);
    // shown() of an ISO-8601 text; the text itself when it does not parse.
    Q_INVOKABLE static QString shownText(const QString &text, const QString &pattern, int revision = 0);
    // A clock text kept in English for the server (two-digit hours and minutes, then AM or PM) shown with the marker in the session's language;
    // any other text as it is.
    Q_INVOKABLE static QString shownClockText(const QString &text, int revision = 0);

    Q_INVOKABLE static QString getFormattedTime(const QDateTime &value);     // "hh:mm a"
    Q_INVOKABLE static QString formattedDate(const QDateTime &value);        // "dd MMM yyyy"
    Q_INVOKABLE static QString formatYYMMDD(const QDateTime &value);         // "yyyy-MM-dd"
    Q_INVOKABLE static QString formatDDMMYY(const QDateTime &value);         // "dd-MM-yyyy"
    Q_INVOKABLE static QString formatYYMMDDHHMMSS(const QDateTime &value);   // "yyyy-MM-dd HH:mm:ss"
    Q_INVOKABLE static QString getFormattedDateTime(const QDateTime &value); // "dd MMM yyyy hh:mm a"

    // "dd-MM-yyyy" text to a local date (invalid when it does not parse).
    Q_INVOKABLE static QDate formatYYMMDDToDate(const QString &text);
    // "dd-MM-yyyy" to "yyyy-MM-dd".
    Q_INVOKABLE static QString formatDDMMYYToServer(const QString &text);
    Q_INVOKABLE static QString formattedDateStrings(const QString &text);   // "dd MMM yyyy"
    Q_INVOKABLE static QString formatDateTimeToServer(const QString &text); // "dd MMM yyyy hh:mm a"
    Q_INVOKABLE static QString getFormattedTimeString(const QString &text); // "hh:mm a"
    Q_INVOKABLE static QString convertDateFormat(const QString &text);      // "dd-MM-yyyy"
    // Translated "today" / "ytd", else "dd MMM yyyy".
    Q_INVOKABLE static QString formattedDateInEnglish(const QString &text);
    // Milliseconds since 1970 as text: "Today", "Yesterday" (translated) or "dd MMM yyyy".
    Q_INVOKABLE static QString formatTimeAndDayFromEpoch(const QString &text);

    Q_INVOKABLE static QString getCurrentYear();
    Q_INVOKABLE static QString getCurrentMonth();
    // The month name of the moment 30 days before now.
    Q_INVOKABLE static QString getLastMonth();
    Q_INVOKABLE static QDate getFirstDayOfCurrentMonth();
    Q_INVOKABLE static QDate getFirstDayOfLastMonth();
    Q_INVOKABLE static QDate getLastDayOfLastMonth();
    Q_INVOKABLE static QDate getFirstDayOfCurrentYear();
    // Whole days from now to the value, truncated toward zero.
    Q_INVOKABLE static QString getDaysFromCurrentDate(const QDateTime &value);
    Q_INVOKABLE static QString formatTimeInHM(int hour, int minute);                // "HH:mm"
    Q_INVOKABLE static QString getFormattedTimeFromTimeOfDay(int hour, int minute); // "hh:mm AM"

private:
    DateTimeUtils() = default;
};
