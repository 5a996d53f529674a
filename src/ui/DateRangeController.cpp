/*
 * Turns a period preset into start and end dates and publishes them through the controller's
 * properties. A selected index becomes a key through periodKeys, the key becomes a date pair in
 * periodDates, and initializeDatesForPeriod writes the pair first to the dates and then to the
 * field texts. onInit runs the same path for the index selected at that moment, so the dates stay
 * empty until it or a selection has run.
 */
#include "ui/DateRangeController.h"

#include "core/Clock.h"

#include <QDateTime>

namespace {
QString ymd(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}
} // namespace

QStringList DateRangeController::defaultKeys()
{
    // Keys and labels are paired by position, so both lists must keep one order. The initial index
    // 2 has to stay "today".
    return {QStringLiteral("thisMonth"),       QStringLiteral("lastMonth"), QStringLiteral("today"),
            QStringLiteral("lastThreeMonths"), QStringLiteral("lastWeek"),  QStringLiteral("lastYear"),
            QStringLiteral("lastSixMonths"),   QStringLiteral("overall"),   QStringLiteral("custom")};
}

QStringList DateRangeController::defaultLabels()
{
    return {QStringLiteral("This Month"),    QStringLiteral("Last Month"),  QStringLiteral("Today"),
            QStringLiteral("Last 3 Months"), QStringLiteral("Last 7 Days"), QStringLiteral("Last Year"),
            QStringLiteral("Last 6 Months"), QStringLiteral("Overall"),     QStringLiteral("Custom")};
}

std::optional<std::pair<QDate, QDate>> DateRangeController::periodDates(const QString &key, const QDateTime &now)
{
    const QDate today = now.date();
    const QDate firstOfMonth(today.year(), today.month(), 1);
    auto back = [&](qint64 days) { return now.addSecs(-days * 86'400).date(); };
    if (key == QLatin1String("thisMonth"))
        return std::pair{firstOfMonth, today};
    // On 15 March 2024 this gives 1 February to 29 February: one month back from 1 March, and one
    // day back from it.
    if (key == QLatin1String("lastMonth"))
        return std::pair{firstOfMonth.addMonths(-1), firstOfMonth.addDays(-1)};
    if (key == QLatin1String("today"))
        return std::pair{today, today};
    if (key == QLatin1String("lastThreeMonths"))
        return std::pair{back(90), today};
    if (key == QLatin1String("lastWeek"))
        return std::pair{back(7), today};
    if (key == QLatin1String("lastYear"))
        return std::pair{back(365), today};
    if (key == QLatin1String("lastSixMonths"))
        return std::pair{back(180), today};
    if (key == QLatin1String("overall"))
        return std::pair{QDate(2000, 1, 1), today};
    return std::nullopt;
}

DateRangeController::DateRangeController(QObject *parent) : QObject(parent) {}

void DateRangeController::onInit()
{
    initializeDatesForPeriod(selectedPeriodIndex());
}

QString DateRangeController::keyAt(int index) const
{
    const QStringList keys = periodKeys();
    // An index outside the list gives an empty key, which matches no preset.
    return index >= 0 && index < keys.size() ? keys.at(index) : QString();
}

void DateRangeController::setSelectedPeriod(int index)
{
    setSelectedPeriodIndex(index);
    // Custom leaves both the dates and the field texts as they are.
    if (keyAt(index) != QLatin1String("custom"))
        initializeDatesForPeriod(index);
}

void DateRangeController::initializeDatesForPeriod(int index)
{
    // The clock is read once, so both ends of the period come from the same moment even around
    // midnight.
    if (const auto dates = periodDates(keyAt(index), Clock::get().now())) {
        setStartDate(ymd(dates->first));
        setEndDate(ymd(dates->second));
    }
    setStartDateText(startDate());
    setEndDateText(endDate());
}
