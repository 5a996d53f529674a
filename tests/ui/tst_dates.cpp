// Dates and times, amounts in words, size classes, the shared period and the period sheet's
// commit and revert rules. Time comes from a FakeClock.

#include "TestMain.h"
#include "core/Clock.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "ui/DateRangeController.h"
#include "ui/DateTimeUtils.h"
#include "ui/NumberToWord.h"
#include "ui/PeriodPicker.h"
#include "ui/ResponsiveUtils.h"

#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <memory>

namespace {
// A local time, 10:00 unless a test needs another hour. Mid-morning leaves room on both sides: a
// few hours either way stay on the same day.
QDateTime at(int y, int m, int d, int h = 10, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}

// Installs a fake clock for the scope.
struct FakeTime
{
    // The clock is installed by address, so it has to live as long as the installation. The
    // destructor body takes the pointer out before this member is destroyed. It installs null, not
    // the clock that was there before, so two of these must not be nested.
    FakeClock clock;
    explicit FakeTime(const QDateTime &now) : clock(now) { Clock::install(&clock); }
    ~FakeTime() { Clock::install(nullptr); }
};
} // namespace

// Checks the DateTimeUtils helpers. Each slot ending in _data fills the table for the slot of the
// same name, which Qt Test then runs once per row. Tests that depend on the present moment hold a
// FakeTime, and tests that change the language put it back through a scope guard, because
// LocalString is one object shared by all of them.
class DateTimeTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The value is picked to expose mix-ups: day 5 and month 3 differ and both need a leading
    // zero, and the hour 0 must read as 12 AM. The second value has an afternoon hour, so 13:07
    // must become 01:07 PM.
    void formatters()
    {
        const QDateTime v = at(2024, 3, 5, 0, 5, 9);
        QCOMPARE(DateTimeUtils::getFormattedTime(v), QStringLiteral("12:05 AM"));
        QCOMPARE(DateTimeUtils::formattedDate(v), QStringLiteral("05 Mar 2024"));
        QCOMPARE(DateTimeUtils::formatYYMMDD(v), QStringLiteral("2024-03-05"));
        QCOMPARE(DateTimeUtils::formatDDMMYY(v), QStringLiteral("05-03-2024"));
        QCOMPARE(DateTimeUtils::formatYYMMDDHHMMSS(v), QStringLiteral("2024-03-05 00:05:09"));
        QCOMPARE(DateTimeUtils::getFormattedDateTime(at(2024, 12, 31, 13, 7)), QStringLiteral("31 Dec 2024 01:07 PM"));
    }

    // A date a person reads names its month and its AM/PM in the language in force; digits and quoted text stay.
    void shownInTheLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QDateTime>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        const QDateTime dec = at(2026, 12, 30, 13, 7);
        QTest::newRow("English") << "en_US" << dec << "dd MMM yyyy" << "30 Dec 2026";
        QTest::newRow("Hindi") << "hi_IN" << dec << "dd MMM yyyy" << "30 दिस॰ 2026";
        QTest::newRow("Bengali") << "bn_IN" << dec << "dd MMM yyyy" << "30 ডিসে 2026";
        QTest::newRow("Hindi, long name") << "hi_IN" << at(2026, 5, 1) << "MMMM yyyy" << "मई 2026";
        QTest::newRow("Bengali, long name") << "bn_IN" << at(2026, 2, 1) << "d MMMM" << "1 ফেব্রুয়ারী";
        QTest::newRow("Hindi, time") << "hi_IN" << dec << "d MMM, hh:mm a" << "30 दिस॰, 01:07 अपराह्न";
        QTest::newRow("Bengali, morning") << "bn_IN" << at(2026, 12, 30, 9, 5) << "hh:mm a" << "09:05 পূর্বাহ্ণ";
        QTest::newRow("English, time") << "en_US" << dec << "dd MMM yyyy, hh:mm a" << "30 Dec 2026, 01:07 PM";
        // With an AM/PM marker in the pattern, h counts on the 12-hour clock and 00:05 reads
        // 12:05, while HH in the same pattern still gives 00. The quoted h is a plain letter.
        QTest::newRow("12-hour clock: midnight, one h") << "hi_IN" << at(2026, 12, 30, 0, 5) << "h:mm a, HH 'h'" << "12:05 पूर्वाह्न, 00 h";
        QTest::newRow("no language: English") << "" << at(2026, 1, 2) << "dd MMM yyyy" << "02 Jan 2026";
        // The quoted text holds a lone "a", which would turn into an AM/PM word if the quotes were
        // not respected.
        QTest::newRow("quoted text kept") << "hi_IN" << at(2026, 3, 5) << "dd 'at a' MMMM" << "05 at a मार्च";
        QTest::newRow("numbers only") << "bn_IN" << dec << "dd-MM-yyyy" << "30-12-2026";
    }
    // Each row goes through both entries: shown() with the date itself and shownText() with the
    // same date as ISO text. The last check runs while the row's language is still in force, so it
    // shows that format() does not follow it.
    void shownInTheLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QDateTime, value);
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        LocalString &ls = LocalString::instance();
        const QString before = ls.locale();
        ls.setLocale(locale);
        // A failing QCOMPARE returns from the slot at once. The guard puts the language back on
        // that path too, so one failing row does not spoil the tests that follow.
        const auto restore = qScopeGuard([&] { ls.setLocale(before); });
        QCOMPARE(DateTimeUtils::shown(value, pattern), expected);
        QCOMPARE(DateTimeUtils::shownText(value.toString(Qt::ISODate), pattern), expected);
        // The paper's and the server's form stays English.
        QCOMPARE(DateTimeUtils::format(value, QStringLiteral("dd MMM yyyy")),
                 QLocale(QLocale::English, QLocale::UnitedStates).toString(value, QStringLiteral("dd MMM yyyy")));
    }

    // Every clock pattern with Qt's own AM/PM marker ("AP", English whatever the language) in the sources: the
    // places whose text goes to the server, the paper or a parser. A time on a screen takes "a" through
    // DateTimeUtils::shown, so a new screen's "h:mm AP" fails here.
    void clockMarkersOffScreen()
    {
        // Keys are paths below src, with forward slashes. The reasons are for people reading the
        // table; the checks use the keys alone. A row covers its whole file, however many patterns
        // that file holds.
        const QHash<QString, QString> kept = {
            {QStringLiteral("catalog/InventoryRepo.cpp"), QStringLiteral("the stock body's stockAddedOn")},
            {QStringLiteral("marketplace/VendaloController.cpp"), QStringLiteral("the kitchen ticket's printed date")},
            {QStringLiteral("printing/PrinterVendalo.cpp"), QStringLiteral("the printed date")},
            {QStringLiteral("checkout/CheckoutPanel.cpp"), QStringLiteral("the order time sent with the order (shown through shownClockText)")},
            {QStringLiteral("appointments/AppointmentController.cpp"), QStringLiteral("the booking's order time sent, and the reader of typed times")},
            {QStringLiteral("ui/DateTimeUtils.cpp"), QStringLiteral("the reader of a clock text kept for the server")},
            {QStringLiteral("cart/OrderSubmissionBodies.cpp"), QStringLiteral("the reader of the order's date and time")},
        };
        // Finds "h:mm AP", "hh:mm ap" and "HH:mmAP", with or without the space. A pattern ending
        // in "a", as the screens use, does not match.
        static const QRegularExpression marker(QStringLiteral("[hH]{1,2}:mm ?(AP|ap)\\b"));
        const QString src = QStringLiteral(KIRAVO_SOURCE_DIR "/src/");
        QStringList found;
        QDirIterator it(src, {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.qml"), QStringLiteral("*.js")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // A file is listed once, however many matches it has, under its path without the
            // source directory, so it can be compared with the table's keys.
            if (marker.match(QString::fromUtf8(file.readAll())).hasMatch())
                found << path.mid(src.size());
        }
        // With a wrong source directory the loop over the found files would have nothing to check,
        // so this failure comes first and names the cause.
        QVERIFY2(!found.isEmpty(), "no source read");
        // The table is held to both ways: a file with a marker must have a row, and a row must
        // still have its marker. Moving or renaming a listed file therefore means changing its key
        // as well.
        for (const QString &f : found)
            QVERIFY2(kept.contains(f), qPrintable(f + QStringLiteral(": a time shown with English AM/PM")));
        for (auto k = kept.cbegin(); k != kept.cend(); ++k)
            QVERIFY2(found.contains(k.key()), qPrintable(k.key() + QStringLiteral(" no longer holds one: drop its row")));
    }

    // The order time kept in English for the server, shown in the language.
    void clockTextShown_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Hindi") << "hi_IN" << "05:12 PM" << "05:12 अपराह्न";
        QTest::newRow("Bengali, morning") << "bn_IN" << "09:05 AM" << "09:05 পূর্বাহ্ণ";
        QTest::newRow("English") << "en_US" << "05:12 PM" << "05:12 PM";
        QTest::newRow("not a clock: as it is") << "hi_IN" << "soon" << "soon";
    }
    // The input is the clock text alone, with no date. What cannot be read as a clock comes back
    // unchanged instead of vanishing from the screen.
    void clockTextShown()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        LocalString &ls = LocalString::instance();
        const QString before = ls.locale();
        ls.setLocale(locale);
        const auto restore = qScopeGuard([&] { ls.setLocale(before); });
        QCOMPARE(DateTimeUtils::shownClockText(text), expected);
    }

    // The screens' own helpers go through it: a Hindi screen reads no English month or day word.
    void helpersInHindi()
    {
        LocalString &ls = LocalString::instance();
        const QString before = ls.locale();
        ls.setLocale(QStringLiteral("hi_IN"));
        const auto restore = qScopeGuard([&] { ls.setLocale(before); });
        // Now is 30 December 2026, so the 29th is yesterday and last month is November.
        FakeTime t(at(2026, 12, 30, 10));
        QCOMPARE(DateTimeUtils::formattedDate(at(2026, 12, 1)), QStringLiteral("01 दिस॰ 2026"));
        QCOMPARE(DateTimeUtils::formattedDateStrings(QStringLiteral("2026-11-15")), QStringLiteral("15 नव॰ 2026"));
        QCOMPARE(DateTimeUtils::formattedDateInEnglish(QStringLiteral("2026-10-02")), QStringLiteral("02 अक्तू॰ 2026"));
        // The expected word is taken from the language table, so a change of the translation does
        // not break the test.
        QCOMPARE(DateTimeUtils::formatTimeAndDayFromEpoch(QString::number(at(2026, 12, 30, 9).toMSecsSinceEpoch())),
                 ls.text(QStringLiteral("today")));
        QCOMPARE(DateTimeUtils::formatTimeAndDayFromEpoch(QString::number(at(2026, 12, 29, 9).toMSecsSinceEpoch())),
                 ls.text(QStringLiteral("ytd")));
        QCOMPARE(DateTimeUtils::getLastMonth(), QStringLiteral("नव॰"));
        // Without this line the two comparisons above would also pass if the Hindi table had no
        // word of its own and gave the English one.
        QVERIFY(ls.text(QStringLiteral("today")) != QStringLiteral("Today"));
    }

    // The first column names the helper that textReaders() calls, so one table can cover five
    // readers.
    void textReaders_data()
    {
        QTest::addColumn<QString>("helper");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        // The late hour matters: in a zone five and a half hours ahead, 23:30 UTC is already 05:00
        // on the 16th. A conversion to local time there would show the wrong day.
        QTest::newRow("UTC date stays UTC") << "date"
                                            << "2024-03-15T23:30:00Z"
                                            << "15 Mar 2024";
        QTest::newRow("UTC time stays UTC") << "time"
                                            << "2024-03-15T23:30:00.000Z"
                                            << "11:30 PM";
        // 10:00 at an offset of +05:30 is 04:30 in UTC, and that is the time shown, neither the
        // written hour nor the local one.
        QTest::newRow("offset read as UTC") << "time"
                                            << "2024-03-15T10:00:00+05:30"
                                            << "04:30 AM";
        QTest::newRow("microseconds") << "time"
                                      << "2024-03-15T10:00:00.123456Z"
                                      << "10:00 AM";
        // A text with no zone is taken as local time, so its 13:07 is shown as 01:07 PM without
        // any shift.
        QTest::newRow("space for T, local") << "dateTime"
                                            << "2024-03-15 13:07:00"
                                            << "15 Mar 2024 01:07 PM";
        QTest::newRow("date only") << "dmy"
                                   << "2024-03-15"
                                   << "15-03-2024";
        QTest::newRow("bad text shown as is") << "date"
                                              << "N/A"
                                              << "N/A";
        // The text has the right shape but 2024 has no 30 February. It is shown as it came, not
        // rolled over to 1 March.
        QTest::newRow("impossible day shown as is") << "dmy"
                                                    << "2024-02-30"
                                                    << "2024-02-30";
        QTest::newRow("empty shown as is") << "time"
                                           << ""
                                           << "";
        QTest::newRow("dd-MM-yyyy to server") << "toServer"
                                              << "05-03-2024"
                                              << "2024-03-05";
        // This date is already in the server's form and so cannot be read as dd-MM-yyyy. It passes
        // through untouched, which makes a second conversion harmless.
        QTest::newRow("bad dd-MM-yyyy as is") << "toServer"
                                              << "2024-03-05"
                                              << "2024-03-05";
    }
    // Names are matched in turn and the last branch takes whatever is left, so a row for a new
    // helper needs a branch of its own or it would test formatDDMMYYToServer().
    void textReaders()
    {
        QFETCH(QString, helper);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QString out;
        if (helper == "date")
            out = DateTimeUtils::formattedDateStrings(input);
        else if (helper == "time")
            out = DateTimeUtils::getFormattedTimeString(input);
        else if (helper == "dateTime")
            out = DateTimeUtils::formatDateTimeToServer(input);
        else if (helper == "dmy")
            out = DateTimeUtils::convertDateFormat(input);
        else
            out = DateTimeUtils::formatDDMMYYToServer(input);
        QCOMPARE(out, expected);
    }

    // The text is read day first. 29 February exists in 2024 but not in 2023, so the second date
    // comes back invalid, as does text that is no date at all. Callers have to ask isValid().
    void ddmmyyToDate()
    {
        QCOMPARE(DateTimeUtils::formatYYMMDDToDate("29-02-2024"), QDate(2024, 2, 29));
        QVERIFY(!DateTimeUtils::formatYYMMDDToDate("29-02-2023").isValid());
        QVERIFY(!DateTimeUtils::formatYYMMDDToDate("x").isValid());
    }

    // Days are told apart by the calendar, not by hours passed. Now is 15 March, 10:00: a time 9
    // hours 59 minutes back is today, and one 10 hours 1 minute back is already yesterday. The
    // expected words are read from the table in the language in force when the rows are built.
    void relativeDays_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("earlier today") << "2024-03-15T00:01:00" << LocalString::instance().text("today");
        QTest::newRow("late yesterday") << "2024-03-14 23:59:00" << LocalString::instance().text("ytd");
        QTest::newRow("two days ago") << "2024-03-13"
                                      << "13 Mar 2024";
        QTest::newRow("unreadable") << "soon"
                                    << "soon";
    }
    void relativeDays()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        FakeTime t(at(2024, 3, 15, 10));
        QCOMPARE(DateTimeUtils::formattedDateInEnglish(input), expected);
    }

    // The same calendar rule for milliseconds since 1970, given as text. Midnight at the start of
    // the 14th is 34 hours back and still yesterday; one minute earlier is the 13th and gets a
    // date. The expected words are written out, so these rows need English in force.
    void epochDays_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("today") << QString::number(at(2024, 3, 15, 0, 1).toMSecsSinceEpoch()) << "Today";
        QTest::newRow("start of yesterday")
            << QString::number(at(2024, 3, 14, 0, 0).toMSecsSinceEpoch()) << "Yesterday";
        QTest::newRow("two days ago") << QString::number(at(2024, 3, 13, 23, 59).toMSecsSinceEpoch()) << "13 Mar 2024";
        // The text has to be a number as a whole. Its leading 12 is not read as a time just after
        // the start of 1970.
        QTest::newRow("not a number") << "12ab"
                                      << "12ab";
    }
    void epochDays()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        FakeTime t(at(2024, 3, 15, 10));
        QCOMPARE(DateTimeUtils::formatTimeAndDayFromEpoch(input), expected);
    }

    void monthBoundaries_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDate>("firstOfLast");
        QTest::addColumn<QDate>("lastOfLast");
        QTest::addColumn<QString>("lastMonthName");
        // The month before January lies in the year before, so both dates must step back to 2024.
        QTest::newRow("January") << at(2025, 1, 10) << QDate(2024, 12, 1) << QDate(2024, 12, 31) << "Dec";
        QTest::newRow("leap March") << at(2024, 3, 15) << QDate(2024, 2, 1) << QDate(2024, 2, 29) << "Feb";
        // Going back a fixed 30 days from 31 March lands on 1 March and would name the wrong
        // month. Keeping the day number would ask for 31 February.
        QTest::newRow("31 March names February") << at(2024, 3, 31) << QDate(2024, 2, 1) << QDate(2024, 2, 29) << "Feb";
        // The opposite trap: 30 days before 1 March 2023 is 30 January, which skips February
        // altogether.
        QTest::newRow("1 March names February") << at(2023, 3, 1) << QDate(2023, 2, 1) << QDate(2023, 2, 28) << "Feb";
    }
    void monthBoundaries()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDate, firstOfLast);
        QFETCH(QDate, lastOfLast);
        QFETCH(QString, lastMonthName);
        FakeTime t(now);
        QCOMPARE(DateTimeUtils::getFirstDayOfLastMonth(), firstOfLast);
        QCOMPARE(DateTimeUtils::getLastDayOfLastMonth(), lastOfLast);
        QCOMPARE(DateTimeUtils::getLastMonth(), lastMonthName);
        // The year start follows the current date and not last month's: in the January row last
        // month is in 2024, but the year starts on 1 January 2025.
        QCOMPARE(DateTimeUtils::getFirstDayOfCurrentYear(), QDate(now.date().year(), 1, 1));
    }

    // The result counts whole 24-hour spans and drops the rest towards zero: 36 hours ahead is 1
    // and 36 hours back is -1, not -2. Calendar days play no part, unlike in relativeDays(): 23
    // hours back is 11:00 on the day before, yet it gives 0.
    void daysFromNow_data()
    {
        QTest::addColumn<qint64>("offsetMinutes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("later today") << qint64(60) << "0";
        QTest::newRow("a day and a half ahead") << qint64(36 * 60) << "1";
        QTest::newRow("a day and a half ago") << qint64(-36 * 60) << "-1";
        QTest::newRow("just under a day ago") << qint64(-23 * 60) << "0";
    }
    void daysFromNow()
    {
        QFETCH(qint64, offsetMinutes);
        QFETCH(QString, expected);
        FakeTime t(at(2024, 3, 15, 10));
        QCOMPARE(DateTimeUtils::getDaysFromCurrentDate(at(2024, 3, 15, 10).addSecs(offsetMinutes * 60)), expected);
    }

    // Midnight and noon are the two hours a 12-hour clock gets wrong most easily: both read 12,
    // one AM and one PM. The single-digit rows show that the hour and the minute are padded in
    // both forms.
    void timesOfDay_data()
    {
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<QString>("hm");
        QTest::addColumn<QString>("twelve");
        QTest::newRow("midnight") << 0 << 0 << "00:00"
                                  << "12:00 AM";
        QTest::newRow("00:05") << 0 << 5 << "00:05"
                               << "12:05 AM";
        QTest::newRow("9:05") << 9 << 5 << "09:05"
                              << "09:05 AM";
        QTest::newRow("noon") << 12 << 0 << "12:00"
                              << "12:00 PM";
        QTest::newRow("13:07") << 13 << 7 << "13:07"
                               << "01:07 PM";
    }
    void timesOfDay()
    {
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(QString, hm);
        QFETCH(QString, twelve);
        QCOMPARE(DateTimeUtils::formatTimeInHM(hour, minute), hm);
        QCOMPARE(DateTimeUtils::getFormattedTimeFromTimeOfDay(hour, minute), twelve);
    }
};

// Two sets of helpers with no clock and no language setup: amounts written in words, and the size
// class and text scale that follow from a width.
class WordsAndSizesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Rupee is singular for exactly one, while Paise has one form. The rupee part is left out when
    // the amount has paise only, but an amount of exactly zero is still spoken.
    void words_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << 0.0 << "Zero Rupees";
        QTest::newRow("one") << 1.0 << "One Rupee";
        QTest::newRow("two") << 2.0 << "Two Rupees";
        QTest::newRow("one paise") << 1.01 << "One Rupee And One Paise";
        QTest::newRow("21.5") << 21.5 << "Twenty One Rupees And Fifty Paise";
        QTest::newRow("paise only") << 0.75 << "Seventy Five Paise";
        QTest::newRow("rounds to nothing") << 0.004 << "";
        QTest::newRow("thousand") << 1000.0 << "One Thousand Rupees";
        QTest::newRow("lakh") << 100000.0 << "One Lakh Rupees";
        // "And" joins the hundreds to what follows them. It also joins rupees to paise, as in the
        // row for 21.5.
        QTest::newRow("hundred and") << 305.0 << "Three Hundred And Five Rupees";
        // The digits are grouped the Indian way, 12,34,56,789: twelve crore (ten million each),
        // thirty four lakh (a hundred thousand each), fifty six thousand, then the last three
        // digits.
        QTest::newRow("crore")
            << 123456789.0 << "Twelve Crore Thirty Four Lakh Fifty Six Thousand Seven Hundred And Eighty Nine Rupees";
        // Crore is the largest unit, so the count before it grows: 12,340,000,000 divided by
        // 10,000,000 is 1234, spoken as twelve hundred and thirty four. The amount is also too
        // large for a 32-bit integer.
        QTest::newRow("1234 crore") << 12340000000.0 << "Twelve Hundred And Thirty Four Crore Rupees";
    }
    void words()
    {
        QFETCH(double, amount);
        QFETCH(QString, expected);
        QCOMPARE(NumberToWord::convertNumberToWords(amount), expected);
    }

    // A limit belongs to the class above it: 599.9 is still mobile and 600 is tablet, 1023.9 is
    // tablet and 1024 is web. The rows sit on both sides of each limit.
    void sizeClasses_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<double>("scale");
        QTest::newRow("599.9") << 599.9 << "mobile" << 0.85;
        QTest::newRow("600") << 600.0 << "tablet" << 0.95;
        QTest::newRow("1023.9") << 1023.9 << "tablet" << 0.95;
        QTest::newRow("1024") << 1024.0 << "web" << 1.0;
    }
    void sizeClasses()
    {
        QFETCH(double, width);
        QFETCH(QString, platform);
        QFETCH(double, scale);
        QCOMPARE(ResponsiveUtils::getPlatform(width), platform);
        // isMobile() has to agree with getPlatform() on each row, so the two cannot drift apart in
        // where they draw the line.
        QCOMPARE(ResponsiveUtils::isMobile(width), platform == "mobile");
        QCOMPARE(ResponsiveUtils::textScale(width), scale);
    }

    void measuresOnce()
    {
        ResponsiveUtils &r = ResponsiveUtils::instance();
        // The instance is shared by the whole process and keeps its first measurement, so it has
        // to be cleared before the test can take a first one.
        r.resetForTesting();
        // A wide window stores the width of a phone-shaped area: (1000 - 40) / (13/6) + 20.
        QVERIFY(r.measure(1600, 1000, 20, 40));
        // 960 * 6 / 13 is about 443.08, and the 20 taken by the third argument comes back on top,
        // giving about 463.08. The height is kept whole, without the 40 taken off. QCOMPARE allows
        // doubles a tiny relative difference, so the order of the operations does not matter.
        QCOMPARE(r.screenWidth(), 960.0 * 6 / 13 + 20);
        QCOMPARE(r.screenHeight(), 1000.0);
        // A second measurement is refused and returns false; the height staying at 1000 shows that
        // nothing of it was stored.
        QVERIFY(!r.measure(375, 812));
        QCOMPARE(r.screenHeight(), 1000.0);
        // A tall window keeps its width.
        QCOMPARE(ResponsiveUtils::adjustedWidth(375, 812, 0, 0), 375.0);
    }
};

// Checks the shared period and the sheet that edits it. Each test starts at 10:00 on 15 March 2024
// with a fresh controller in the registry, standing on today. A picker is not handed that
// controller; it finds it for itself unless told not to use it. In the shared list index 0 is this
// month, 1 last month, 2 today, 7 overall and 8 custom.
class PeriodTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<FakeTime> time;
    // A borrowed pointer: the registry holds the object. It is set anew by init() and must not be
    // used after cleanup() has reset the registry.
    DateRangeController *shared = nullptr;

    // Builds the map that a picker sends with selected(). The whole map is compared, so a missing
    // or an extra entry fails too. The dates are variants, so a test can also expect a null one.
    static QVariantMap result(int index, const char *key, const char *label, QVariant start, QVariant end)
    {
        return {{"selectedIndex", index},
                {"periodKey", key},
                {"periodLabel", label},
                {"startDate", start},
                {"endDate", end}};
    }

private Q_SLOTS:
    void init()
    {
        // The clock has to be in place before the controller is registered, since registering it
        // makes it take today's dates. The other way round it would start on the real date.
        time = std::make_unique<FakeTime>(at(2024, 3, 15, 10));
        Registry::instance().reset();
        shared = Registry::instance().put<DateRangeController>(new DateRangeController, true);
    }
    void cleanup()
    {
        // The reverse order of init(): the registry is emptied while the fake clock is still
        // installed, so nothing registered is let go under another clock.
        Registry::instance().reset();
        time.reset();
    }

    // The month presets follow the calendar; the others count days back from now and end today.
    // Three months are 90 days, so 15 March 2024 goes back to 16 December 2023 and not to the
    // 15th. A year is 365 days, and with 29 February in between it starts on 16 March 2023.
    // Overall has a fixed start.
    void presets_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        const QDateTime mar = at(2024, 3, 15);
        const QDate d = mar.date();
        QTest::newRow("this month") << mar << "thisMonth" << QDate(2024, 3, 1) << d;
        QTest::newRow("last month, leap") << mar << "lastMonth" << QDate(2024, 2, 1) << QDate(2024, 2, 29);
        QTest::newRow("last month in January")
            << at(2025, 1, 10) << "lastMonth" << QDate(2024, 12, 1) << QDate(2024, 12, 31);
        QTest::newRow("today") << mar << "today" << d << d;
        QTest::newRow("90 days") << mar << "lastThreeMonths" << QDate(2023, 12, 16) << d;
        QTest::newRow("7 days") << mar << "lastWeek" << QDate(2024, 3, 8) << d;
        QTest::newRow("365 days") << mar << "lastYear" << QDate(2023, 3, 16) << d;
        QTest::newRow("180 days") << mar << "lastSixMonths" << QDate(2023, 9, 17) << d;
        QTest::newRow("overall") << mar << "overall" << QDate(2000, 1, 1) << d;
    }
    void presets()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, key);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        // The moment is passed in, so the January row works although the fake clock stands in
        // March.
        const auto dates = DateRangeController::periodDates(key, now);
        QVERIFY(dates);
        QCOMPARE(dates->first, start);
        QCOMPARE(dates->second, end);
        // Custom has no dates of its own because the user supplies them, and an unknown key gives
        // no result instead of falling back to some default range.
        QVERIFY(!DateRangeController::periodDates("custom", now));
        QVERIFY(!DateRangeController::periodDates("yesterday", now));
    }

    void controller()
    {
        // The registry's init hook gave today's dates.
        QCOMPARE(shared->selectedPeriodIndex(), 2);
        QCOMPARE(shared->startDate(), QStringLiteral("2024-03-15"));
        QCOMPARE(shared->startDateText(), QStringLiteral("2024-03-15"));
        // Choosing a preset writes both the dates and the texts of the two fields.
        shared->setSelectedPeriod(1);
        QCOMPARE(shared->startDate(), QStringLiteral("2024-02-01"));
        QCOMPARE(shared->endDateText(), QStringLiteral("2024-02-29"));
        // This setter changes the date but not the field's text, so from here the two differ: 5
        // January as the value, 1 February still in the text.
        shared->setStartDate("2024-01-05");
        shared->setSelectedPeriod(8); // custom keeps the dates and the texts
        QCOMPARE(shared->selectedPeriodIndex(), 8);
        QCOMPARE(shared->startDate(), QStringLiteral("2024-01-05"));
        QCOMPARE(shared->startDateText(), QStringLiteral("2024-02-01"));
    }

    // One tap on a preset is a full choice: it sends the result and asks to be closed, once each.
    // The picker only asks; close() is called by its owner. As the choice has been sent, close()
    // leaves the shared period on the new index.
    void presetCommitsAndCloses()
    {
        PeriodPicker picker;
        QSignalSpy selected(&picker, &PeriodPicker::selected);
        QSignalSpy closing(&picker, &PeriodPicker::closeRequested);
        QVERIFY(picker.open());
        QCOMPARE(picker.dateRange(), shared);
        picker.selectPeriod(0);
        QCOMPARE(selected.count(), 1);
        QCOMPARE(closing.count(), 1);
        QCOMPARE(selected.first().first().toMap(), result(0, "thisMonth", "This Month", "2024-03-01", "2024-03-15"));
        QCOMPARE(shared->selectedPeriodIndex(), 0);
        picker.close();
        QCOMPARE(shared->selectedPeriodIndex(), 0);
    }

    // Choosing custom sends nothing yet, but the index and the picked dates go straight into the
    // shared controller. Closing without submit() must therefore undo them: the index returns to
    // 2, and both the dates and the field texts return to 15 March.
    void uncommittedCustomReverts()
    {
        PeriodPicker picker;
        QSignalSpy selected(&picker, &PeriodPicker::selected);
        QVERIFY(picker.open());
        picker.selectPeriod(8);
        QVERIFY(picker.isCustomSelected());
        picker.pickStartDate(QDate(2024, 1, 2));
        picker.pickEndDate(QDate(2024, 1, 9));
        // Picked dates reach the shared values at once.
        QCOMPARE(shared->startDate(), QStringLiteral("2024-01-02"));
        QCOMPARE(shared->selectedPeriodIndex(), 8);
        picker.close();
        QCOMPARE(selected.count(), 0);
        QCOMPARE(shared->selectedPeriodIndex(), 2);
        QCOMPARE(shared->startDate(), QStringLiteral("2024-03-15"));
        QCOMPARE(shared->endDateText(), QStringLiteral("2024-03-15"));
    }

    // Here custom was already the shared choice before the sheet opened. Nothing has been
    // committed in this sheet, yet close() must keep the earlier custom dates and not replace them
    // with a preset's.
    void openedOnCustomChangesNothing()
    {
        shared->setSelectedPeriod(8);
        shared->setStartDate("2024-01-02");
        shared->setEndDate("2024-01-09");
        PeriodPicker picker;
        QVERIFY(picker.open());
        QVERIFY(picker.isCustomSelected());
        QVERIFY(!picker.hasCommittedSelection());
        picker.close();
        QCOMPARE(shared->selectedPeriodIndex(), 8);
        QCOMPARE(shared->startDate(), QStringLiteral("2024-01-02"));
    }

    void customSubmit()
    {
        PeriodPicker picker;
        QSignalSpy selected(&picker, &PeriodPicker::selected);
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        QVERIFY(picker.open());
        picker.selectPeriod(8);
        QCOMPARE(selected.count(), 0);
        // Only the end is picked, and it lies five days after the fake today, so future dates are
        // accepted.
        picker.pickEndDate(QDate(2024, 3, 20));
        QVERIFY(picker.submit()); // the start field still holds today's text
        // takeFirst() also empties the spy, so the count of 0 at the end of the test shows that
        // the second picker's result did not come through the first.
        QCOMPARE(selected.takeFirst().first().toMap(), result(8, "custom", "Custom", "2024-03-15", "2024-03-20"));
        // After submit() the custom choice counts as committed, so this close() does not revert
        // it.
        picker.close();
        QCOMPARE(shared->selectedPeriodIndex(), 8);
        QCOMPARE(toasts.count(), 0);

        PeriodPicker empty;
        // Without the controller the picker has no lists or dates to fall back on, so the test
        // gives it the default ones. Index 8 is custom in them, and both dates are left unset so
        // that submit() has to refuse.
        empty.setUseDateRangeController(false);
        empty.setPeriodKeys(DateRangeController::defaultKeys());
        empty.setPeriodLabels(DateRangeController::defaultLabels());
        empty.setOwnValues(true);
        empty.setInitialValues(8, {}, {});
        QVERIFY(empty.open());
        QVERIFY(!empty.submit());
        QCOMPARE(toasts.count(), 1);
        QCOMPARE(toasts.first().first().toString(), PeriodPicker::missingDatesToast());
        {
            // The toast window shows it through the tables: in Hindi and Bengali, not in English.
            LocalString &ls = LocalString::instance();
            // Sets English by name and does not restore an earlier language. The inner block ends
            // it before the steps below run.
            const auto restore = qScopeGuard([&ls] { ls.setLocale(QStringLiteral("en_US")); });
            ls.setLocale(QStringLiteral("hi_IN"));
            // The toast text itself serves as the key for tr(), so a change to its wording needs
            // the matching change in the language tables.
            QCOMPARE(ls.tr(PeriodPicker::missingDatesToast()), QStringLiteral("कृपया शुरू और अंत की तारीख चुनें या डालें"));
            ls.setLocale(QStringLiteral("bn_IN"));
            QCOMPARE(ls.tr(PeriodPicker::missingDatesToast()), QStringLiteral("অনুগ্রহ করে শুরু ও শেষের তারিখ বাছুন বা লিখুন"));
        }
        empty.pickStartDate(QDate(2024, 3, 1));
        empty.pickEndDate(QDate(2024, 2, 1)); // an end before the start is passed on
        QSignalSpy emptySelected(&empty, &PeriodPicker::selected);
        QVERIFY(empty.submit());
        QCOMPARE(emptySelected.first().first().toMap(), result(8, "custom", "Custom", "2024-03-01", "2024-02-01"));
        QCOMPARE(selected.count(), 0);
    }

    void startNeverBeforeStoreCreation()
    {
        PeriodPicker first;
        QVERIFY(first.open());
        // Index 7 is overall, whose start in 2000 lies before the store's creation date set below.
        first.selectPeriod(7);
        QCOMPARE(shared->startDate(), QStringLiteral("2000-01-01"));
        PeriodPicker again;
        again.setStoreCreatedAt("2023-06-01T08:00:00.000Z");
        // Opening alone is enough to move the shared start up to the creation date; no period has
        // to be chosen. The field's text moves with it, so the sheet shows the same date that is
        // in force.
        QVERIFY(again.open());
        QCOMPARE(shared->startDate(), QStringLiteral("2023-06-01"));
        QCOMPARE(again.startFieldText(), QStringLiteral("2023-06-01"));
        QCOMPARE(again.firstSelectableDate(), QDate(2023, 6, 1));
        // The calendar opens on today, not on the first day it allows.
        QCOMPARE(again.initialPickerDate(), QDate(2024, 3, 15));
        PeriodPicker unreadable;
        unreadable.setStoreCreatedAt("someday");
        // A creation date that cannot be read sets no limit of its own: the first day is again 1
        // January 2000, where overall starts.
        QCOMPARE(unreadable.firstSelectableDate(), QDate(2000, 1, 1));
    }

    // With own keys and the controller still in use, the position in the list decides the dates
    // and the caller's list gives only the key and the label. The caller's dates of 10 and 11
    // March are replaced. A caller who wants matching dates has to keep the shared list's order.
    void callerKeysUseSharedDates()
    {
        PeriodPicker picker;
        picker.setPeriodKeys({"a", "b", "custom"});
        picker.setPeriodLabels({"A", "B", "Custom"});
        picker.setOwnValues(true);
        picker.setInitialValues(0, "2024-03-10", "2024-03-11");
        QSignalSpy selected(&picker, &PeriodPicker::selected);
        QVERIFY(picker.open());
        picker.selectPeriod(1);
        // Index 1 of the shared list is "lastMonth".
        QCOMPARE(selected.first().first().toMap(), result(1, "b", "B", "2024-02-01", "2024-02-29"));
    }

    // With the controller switched off no dates are worked out, not even for the key "today": the
    // result carries the caller's 1 January, although the clock says 15 March.
    void withoutSharedValuesStay()
    {
        PeriodPicker picker;
        picker.setUseDateRangeController(false);
        picker.setPeriodKeys({"today", "custom"});
        picker.setOwnValues(true);
        picker.setInitialValues(1, "2024-01-01", {});
        QSignalSpy selected(&picker, &PeriodPicker::selected);
        QVERIFY(picker.open());
        QVERIFY(!picker.dateRange());
        picker.selectPeriod(0);
        // Labels default to the keys; the values are the caller's, an empty one is null.
        QCOMPARE(selected.first().first().toMap(), result(0, "today", "today", "2024-01-01", QVariant()));
    }

    // The caller's index 0 replaces the shared 2 when the sheet is used. Closing on an uncommitted
    // custom choice takes the shared index back to that 0, while the picker's own index stays at
    // 8, so the two may differ after close().
    void callerIndexNotReverted()
    {
        PeriodPicker picker;
        picker.setOwnValues(true);
        picker.setInitialValues(0, "2024-03-01", "2024-03-15");
        QVERIFY(picker.open());
        picker.selectPeriod(8);
        picker.close();
        QCOMPARE(picker.selectedIndex(), 8);
        QCOMPARE(shared->selectedPeriodIndex(), 0);
    }

    // Keys and labels are paired by position, so two keys with three labels cannot be used. Two
    // empty lists have equal lengths but leave nothing to choose from, and are refused as well.
    void invalidConfiguration_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("lengths differ") << QStringList{"a", "b"} << QStringList{"A", "B", "C"};
        QTest::newRow("nothing at all") << QStringList{} << QStringList{};
    }
    void invalidConfiguration()
    {
        QFETCH(QStringList, keys);
        QFETCH(QStringList, labels);
        PeriodPicker picker;
        picker.setUseDateRangeController(false);
        picker.setPeriodKeys(keys);
        picker.setPeriodLabels(labels);
        // A bad setup is reported by the return value and by configError(), so the caller has to
        // check open() before showing the sheet.
        QVERIFY(!picker.open());
        QCOMPARE(picker.configError(), PeriodPicker::configErrorText());
    }

    void icons_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("icon");
        QTest::newRow("today") << "today"
                               << "today";
        QTest::newRow("week") << "lastWeek"
                              << "date_range";
        QTest::newRow("six months") << "lastSixMonths"
                                    << "calendar_month";
        QTest::newRow("year") << "lastYear"
                              << "calendar_view_month";
        QTest::newRow("overall") << "overall"
                                 << "all_inclusive";
        // The key has a capital here, unlike the "custom" of the shared list, and must still find
        // its icon.
        QTest::newRow("custom") << "Custom"
                                << "tune";
        QTest::newRow("yesterday") << "yesterday"
                                   << "schedule";
        // This key means nothing to the table, which knows the week as "lastWeek". It gets the
        // same general icon as "yesterday", so a caller's own keys still show something.
        QTest::newRow("last_7_days") << "last_7_days"
                                     << "schedule";
    }
    void icons()
    {
        QFETCH(QString, key);
        QFETCH(QString, icon);
        QCOMPARE(PeriodPicker::iconFor(key), icon);
    }
};

// A new test class has to be added to this list to run. New slots in a listed class are found
// through its Q_OBJECT data.
KIRAVO_TEST_MAIN(QGuiApplication, DateTimeTest, WordsAndSizesTest, PeriodTest)
#include "tst_dates.moc"
