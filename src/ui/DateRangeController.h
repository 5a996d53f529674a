#pragma once
// The shared period (one instance in the registry): the chosen preset and its start and end dates as
// "yyyy-MM-dd" texts, for every screen that narrows a list to a period.
//
//   index key              start                              end
//   0     thisMonth        1st of this month                  today
//   1     lastMonth        1st of last month                  last day of last month
//   2     today            today                              today
//   3     lastThreeMonths  now − 90 days                      today
//   4     lastWeek         now − 7 days                       today
//   5     lastYear         now − 365 days                     today
//   6     lastSixMonths    now − 180 days                     today
//   7     overall          2000-01-01                         today
//   8     custom           unchanged                          unchanged
// Day counts are fixed 24-hour spans, not calendar months. "Now" is the process clock.

#include "core/Property.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <utility>

class DateRangeController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    KV_PROPERTY(QString, startDate, setStartDate, {})
    KV_PROPERTY(QString, endDate, setEndDate, {})
    // What the custom-range fields show.
    KV_PROPERTY(QString, startDateText, setStartDateText, {})
    KV_PROPERTY(QString, endDateText, setEndDateText, {})
    KV_PROPERTY(QStringList, periodKeys, setPeriodKeys, defaultKeys())
    KV_PROPERTY(QStringList, periodLabels, setPeriodLabels, defaultLabels())
    KV_PROPERTY(int, selectedPeriodIndex, setSelectedPeriodIndex, 2)
public:
    static QStringList defaultKeys();
    static QStringList defaultLabels();
    // Start and end of a preset key on the day of `now`; none for "custom" and unknown keys.
    static std::optional<std::pair<QDate, QDate>> periodDates(const QString &key, const QDateTime &now);

    explicit DateRangeController(QObject *parent = nullptr);

    // Registry hook: the dates of the selected period (today at start-up).
    void onInit();
    // Selects the index; a preset also gets its dates.
    Q_INVOKABLE void setSelectedPeriod(int index);
    // Sets the dates of the preset at `index` (custom and unknown keys keep them), then the field texts.
    Q_INVOKABLE void initializeDatesForPeriod(int index);
    Q_INVOKABLE QString keyAt(int index) const;
};
