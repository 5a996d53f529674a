/*
 * Parses, formats and compares dates for the screens and the server. Text goes through parseIso
 * into a QDateTime, then out through either format, which stays English, or shown, which puts
 * translated month names and AM/PM markers into the pattern before Qt formats it. The relative
 * helpers read the time through one now(), so they all follow the process clock. The helpers are
 * static; the single instance exists for QML and holds no state of its own.
 */
#include "ui/DateTimeUtils.h"

#include "core/Clock.h"
#include "i18n/LocalString.h"

#include <QJSEngine>
#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

namespace {
const QLocale &english()
{
    // A fixed locale keeps digits and English names the same whatever the machine's regional
    // settings are.
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

QDateTime now()
{
    return Clock::get().now();
}

// Unicode pattern letters to Qt's: "a" is the AM/PM marker ("AP" in Qt).
QString qtPattern(QString pattern)
{
    pattern.replace(QLatin1Char('a'), QStringLiteral("AP"));
    return pattern;
}

QString formatIsoText(const QString &text, const char *pattern)
{
    // The fallback to the raw text lives here for the helpers that pass a fixed pattern.
    const auto value = DateTimeUtils::parseIso(text);
    return value ? DateTimeUtils::shown(*value, QString::fromLatin1(pattern)) : text;
}

QString localText(const char *key)
{
    return LocalString::instance().text(QString::fromLatin1(key));
}

// `text` as a quoted literal of a Qt date pattern.
QString quoted(QString text)
{
    // A quote inside the text is doubled, as Qt patterns require: o'clock becomes 'o''clock'.
    // Without the quoting, letters such as the "M" and "a" of "Mar" would be read as pattern
    // letters.
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// The clock's AM or PM marker in the language in force (English without one).
QString clockMarker(bool afternoon)
{
    const QString key = afternoon ? QStringLiteral("time_pm") : QStringLiteral("time_am");
    const QString text = LocalString::instance().text(key);
    // A text equal to its key is taken as a missing translation.
    return text == key ? (afternoon ? english().pmText() : english().amText()) : text;
}

bool sameDay(const QDateTime &a, const QDateTime &b)
{
    return a.date() == b.date();
}
} // namespace

DateTimeUtils &DateTimeUtils::instance()
{
    static DateTimeUtils *utils = new DateTimeUtils; // lives as long as the process
    return *utils;
}

DateTimeUtils *DateTimeUtils::create(QQmlEngine *, QJSEngine *)
{
    DateTimeUtils *u = &instance();
    // Without this the QML engine would take ownership of the object and could delete it while C++
    // still uses it.
    QJSEngine::setObjectOwnership(u, QJSEngine::CppOwnership);
    return u;
}

std::optional<QDateTime> DateTimeUtils::parseIso(const QString &input)
{
    // Groups 1 to 3 are the date, 4 to 6 the time, 7 the fraction of a second and 8 the zone.
    // Seconds, fraction, zone and the whole time part are optional.
    static const QRegularExpression re(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?:[T ](\\d{2}):(\\d{2})(?::(\\d{2})(?:[.,](\\d{1,9}))?)?)?"
                       "\\s*(Z|[+-]\\d{2}(?::?\\d{2})?)?$"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(input.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // The expression checks digits alone, so 2024-02-30 matches it and is rejected here.
    if (!date.isValid())
        return std::nullopt;
    int ms = 0;
    // The fraction is padded and cut to three digits: "5" becomes "500", which is 500 ms, and
    // "1234567" becomes 123 ms.
    if (!m.captured(7).isEmpty())
        ms = (m.captured(7) + QStringLiteral("00")).left(3).toInt();
    // Groups that did not take part are empty and convert to 0, so a plain date becomes midnight.
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), ms);
    if (!time.isValid())
        return std::nullopt;
    const QString zone = m.captured(8);
    if (zone.isEmpty())
        return QDateTime(date, time);
    if (zone.compare(QLatin1String("Z"), Qt::CaseInsensitive) == 0)
        return QDateTime(date, time, QTimeZone::utc());
    // The colon is dropped so that "+05:30" and "+0530" read alike: 5 hours and 30 minutes make
    // 19800 seconds. 2024-01-01T00:30+05:30 thus becomes 2023-12-31 19:00 UTC. With hours alone,
    // as in "+05", the minutes are 0.
    QString digits = zone.mid(1);
    digits.remove(QLatin1Char(':'));
    const int hours = digits.left(2).toInt();
    const int minutes = digits.size() > 2 ? digits.mid(2, 2).toInt() : 0;
    const int offset = (zone.startsWith(QLatin1Char('-')) ? -1 : 1) * (hours * 3600 + minutes * 60);
    // An offset is turned into the same moment in UTC.
    return QDateTime(date, time, QTimeZone(offset)).toUTC();
}

QString DateTimeUtils::format(const QDateTime &value, const QString &pattern)
{
    return english().toString(value, qtPattern(pattern));
}

QString DateTimeUtils::monthName(int month, bool longName)
{
    // Months outside 1 to 12 give an empty string before a key is built, which also covers the
    // month 0 of an invalid date.
    if (month < 1 || month > 12)
        return {};
    const QString key = (longName ? QStringLiteral("month_") : QStringLiteral("month_short_")) + QString::number(month);
    const QString text = LocalString::instance().text(key);
    // No language in force (or a table without the key): the English name.
    return text == key ? english().monthName(month, longName ? QLocale::LongFormat : QLocale::ShortFormat) : text;
}

QString DateTimeUtils::shown(const QDateTime &value, const QString &pattern)
{
    // The pattern in Qt's letters, its month names and AM/PM marker written in as literals; quoted runs are kept.
    // With the marker a literal, Qt no longer knows the clock is of 12 hours: "h" and "hh" are written in too.
    static const QRegularExpression quotedRun(QStringLiteral("'(?:[^']|'')*'?"));
    // Quoted runs are removed first, so an "a" inside literal text does not switch the clock to 12
    // hours.
    const bool twelve = QString(pattern).remove(quotedRun).contains(QLatin1Char('a'));
    // Hours 0 and 12 both show as 12, and 14 shows as 2.
    const int hour12 = value.time().hour() % 12 == 0 ? 12 : value.time().hour() % 12;
    QString qt;
    // Walks the pattern one run at a time. For 5 March 2024 14:07 in English, "dd MMM yyyy hh:mm
    // a" becomes "dd 'Mar' yyyy '02':mm 'PM'", which Qt then writes as "05 Mar 2024 02:07 PM".
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('\'')) {
            qsizetype end = i + 1;
            while (end < pattern.size()) {
                // A doubled quote is an escaped one and does not end the literal. A run without a
                // closing quote reaches to the end of the pattern.
                if (pattern.at(end) == QLatin1Char('\'') && end + 1 < pattern.size() && pattern.at(end + 1) == QLatin1Char('\''))
                    end += 2;
                else if (pattern.at(end) == QLatin1Char('\''))
                    break;
                else
                    ++end;
            }
            qt += pattern.mid(i, end - i + 1);
            i = end + 1;
            continue;
        }
        // The length of a run carries meaning: "MMM" is the short month name, "MMMM" the long one,
        // while "M" and "MM" pass through to Qt as numbers.
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern.at(i + run) == c)
            ++run;
        if (c == QLatin1Char('M') && run >= 3)
            qt += quoted(monthName(value.date().month(), run >= 4));
        else if (c == QLatin1Char('a'))
            qt += quoted(clockMarker(value.time().hour() >= 12));
        else if (c == QLatin1Char('h') && twelve)
            qt += quoted(QStringLiteral("%1").arg(hour12, run >= 2 ? 2 : 1, 10, QLatin1Char('0')));
        else
            qt += pattern.mid(i, run);
        i += run;
    }
    return english().toString(value, qt);
}

QString DateTimeUtils::shown(const QDate &value, const QString &pattern)
{
    // Noon is used because midnight does not exist on some days in zones that change their clocks
    // at that hour.
    return value.isValid() ? shown(QDateTime(value, QTime(12, 0)), pattern) : QString();
}

QString DateTimeUtils::shownDate(const QDateTime &value, const QString &pattern, int)
{
    // The unnamed last argument has no effect on the result; passing the revision in a QML binding
    // makes the binding depend on it.
    return value.isValid() ? shown(value, pattern) : QString();
}

QString DateTimeUtils::shownText(const QString &text, const QString &pattern, int)
{
    const auto value = parseIso(text);
    return value ? shown(*value, pattern) : text;
}

QString DateTimeUtils::shownClockText(const QString &text, int)
{
    const QTime t = english().toTime(text.trimmed(), QStringLiteral("hh:mm AP"));
    // The date is a placeholder, since the pattern prints the time alone.
    return t.isValid() ? shown(QDateTime(QDate(2000, 1, 1), t), QStringLiteral("hh:mm a")) : text;
}

QString DateTimeUtils::getFormattedTime(const QDateTime &v)
{
    return shown(v, QStringLiteral("hh:mm a"));
}
QString DateTimeUtils::formattedDate(const QDateTime &v)
{
    return shown(v, QStringLiteral("dd MMM yyyy"));
}
QString DateTimeUtils::formatYYMMDD(const QDateTime &v)
{
    return format(v, QStringLiteral("yyyy-MM-dd"));
}
QString DateTimeUtils::formatDDMMYY(const QDateTime &v)
{
    return format(v, QStringLiteral("dd-MM-yyyy"));
}
QString DateTimeUtils::formatYYMMDDHHMMSS(const QDateTime &v)
{
    return format(v, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
QString DateTimeUtils::getFormattedDateTime(const QDateTime &v)
{
    return shown(v, QStringLiteral("dd MMM yyyy hh:mm a"));
}

QDate DateTimeUtils::formatYYMMDDToDate(const QString &text)
{
    // Day and month may have one digit: "5-3-2024" gives 5 March 2024. An impossible day such as
    // 31-02-2024 matches but yields an invalid QDate.
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2})-(\\d{1,2})-(\\d{4})$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}

QString DateTimeUtils::formatDDMMYYToServer(const QString &text)
{
    const QDate d = formatYYMMDDToDate(text);
    // An invalid date hands back the input, so text already in another form passes through
    // untouched.
    return d.isValid() ? english().toString(d, QStringLiteral("yyyy-MM-dd")) : text;
}

QString DateTimeUtils::formattedDateStrings(const QString &text)
{
    return formatIsoText(text, "dd MMM yyyy");
}
QString DateTimeUtils::formatDateTimeToServer(const QString &text)
{
    return formatIsoText(text, "dd MMM yyyy hh:mm a");
}
QString DateTimeUtils::getFormattedTimeString(const QString &text)
{
    return formatIsoText(text, "hh:mm a");
}
QString DateTimeUtils::convertDateFormat(const QString &text)
{
    return formatIsoText(text, "dd-MM-yyyy");
}

QString DateTimeUtils::formattedDateInEnglish(const QString &text)
{
    const auto value = parseIso(text);
    if (!value)
        return text;
    const QDateTime n = now();
    if (sameDay(*value, n))
        return LocalString::instance().text(QStringLiteral("today"));
    if (sameDay(*value, n.addSecs(-24 * 3600)))
        return LocalString::instance().text(QStringLiteral("ytd"));
    return formattedDate(*value);
}

QString DateTimeUtils::formatTimeAndDayFromEpoch(const QString &text)
{
    bool ok = false;
    // Text that is not a whole number, including empty text, is returned as it came.
    const qint64 ms = text.trimmed().toLongLong(&ok);
    if (!ok)
        return text;
    const QDateTime value = QDateTime::fromMSecsSinceEpoch(ms).toLocalTime();
    // Both moments are brought to local time, so that the day comparison uses one calendar.
    const QDateTime n = now().toLocalTime();
    if (sameDay(value, n))
        return localText("today");
    if (sameDay(value, n.addSecs(-24 * 3600)))
        return localText("ytd");
    return formattedDate(value);
}

QString DateTimeUtils::getCurrentYear()
{
    return format(now(), QStringLiteral("yyyy"));
}
QString DateTimeUtils::getCurrentMonth()
{
    return monthName(now().date().month(), false);
}
QString DateTimeUtils::getLastMonth()
{
    // Stepping back from the first of the month avoids trouble with month lengths: on 31 March it
    // goes to 1 March, then 1 February, and names February.
    return monthName(getFirstDayOfLastMonth().month(), false);
}

QDate DateTimeUtils::getFirstDayOfCurrentMonth()
{
    const QDate d = now().date();
    return QDate(d.year(), d.month(), 1);
}

QDate DateTimeUtils::getFirstDayOfLastMonth()
{
    // In January this crosses into December of the year before.
    return getFirstDayOfCurrentMonth().addMonths(-1);
}

QDate DateTimeUtils::getLastDayOfLastMonth()
{
    // The day before the first of this month is the last of the previous one, whether that has 28,
    // 29, 30 or 31 days.
    return getFirstDayOfCurrentMonth().addDays(-1);
}

QDate DateTimeUtils::getFirstDayOfCurrentYear()
{
    return QDate(now().date().year(), 1, 1);
}

QString DateTimeUtils::getDaysFromCurrentDate(const QDateTime &value)
{
    // Integer division drops the part day: 36 hours ahead gives "1", and 12 hours ago gives "0".
    return QString::number(now().msecsTo(value) / 86'400'000);
}

QString DateTimeUtils::formatTimeInHM(int hour, int minute)
{
    // Both numbers are padded to two digits, so 9 and 5 give "09:05". The values are not
    // range-checked.
    return QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
}

QString DateTimeUtils::getFormattedTimeFromTimeOfDay(int hour, int minute)
{
    // Hour 0 becomes 12 AM, 12 becomes 12 PM, and 15:07 becomes "03:07 PM". The marker stays
    // English, the form shownClockText reads back.
    const int h12 = (hour % 12 == 0) ? 12 : hour % 12;
    return QStringLiteral("%1:%2 %3")
        .arg(h12, 2, 10, QLatin1Char('0'))
        .arg(minute, 2, 10, QLatin1Char('0'))
        .arg(hour >= 12 ? QStringLiteral("PM") : QStringLiteral("AM"));
}
