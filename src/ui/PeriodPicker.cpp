/*
 * Runs one opening of a period picker, from loading its periods to reporting the choice or undoing
 * it. open() has to succeed first: it fills the keys, labels and starting values, and
 * selectPeriod() and close() do nothing before it. A preset period is reported at once, while the
 * custom one waits for submit(); both end in notifyAndClose(). While borrowing, changes are
 * written to the shared DateRangeController as they happen, which is why close() has to put its
 * period back when nothing was committed.
 */
#include "ui/PeriodPicker.h"

#include "core/Clock.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "ui/DateRangeController.h"
#include "ui/DateTimeUtils.h"

#include <QDebug>

namespace {
QString ymd(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}
// An empty date is sent as an invalid QVariant, so a receiver can tell "no date" from text.
QVariant dateOrNull(const QString &s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}
} // namespace

PeriodPicker::PeriodPicker(QObject *parent) : QObject(parent) {}

// The tests ignore case and the first match wins, so their order decides for a key that contains
// more than one of the words.
QString PeriodPicker::iconFor(const QString &key)
{
    const QString k = key.toLower();
    if (k.contains(QLatin1String("today")))
        return QStringLiteral("today");
    if (k.contains(QLatin1String("week")))
        return QStringLiteral("date_range");
    if (k.contains(QLatin1String("month")))
        return QStringLiteral("calendar_month");
    if (k.contains(QLatin1String("year")))
        return QStringLiteral("calendar_view_month");
    if (k.contains(QLatin1String("overall")))
        return QStringLiteral("all_inclusive");
    if (k.contains(QLatin1String("custom")))
        return QStringLiteral("tune");
    return QStringLiteral("schedule");
}

void PeriodPicker::setDateRange(DateRangeController *controller)
{
    if (m_shared == controller)
        return;
    m_shared = controller;
    Q_EMIT dateRangeChanged();
}

// The dates also serve as the field texts, so submit() finds the fields filled whenever the dates
// are.
void PeriodPicker::setInitialValues(int selectedIndex, const QString &startDate, const QString &endDate)
{
    setSelectedIndexValue(selectedIndex);
    setStartDateValue(startDate);
    setEndDateValue(endDate);
    setStartFieldValue(startDate);
    setEndFieldValue(endDate);
}

// An index outside the list gives empty text, so notifyAndClose() can pass on whatever index is
// current.
QString PeriodPicker::keyAt(int index) const
{
    return index >= 0 && index < m_keys.size() ? m_keys.at(index) : QString();
}

QString PeriodPicker::labelAt(int index) const
{
    return index >= 0 && index < m_labels.size() ? m_labels.at(index) : QString();
}

bool PeriodPicker::open()
{
    // A controller that was already set is kept; the registry is asked when there is none.
    if (!useDateRangeController())
        setDateRange(nullptr);
    else if (!m_shared)
        setDateRange(Registry::instance().tryFind<DateRangeController>());

    // The picker's own lists come before the controller's. Without a controller, one list stands
    // in for the other, so giving labels alone is enough.
    m_keys = !periodKeys().isEmpty() ? periodKeys() : m_shared ? m_shared->periodKeys() : periodLabels();
    m_labels = !periodLabels().isEmpty() ? periodLabels() : m_shared ? m_shared->periodLabels() : m_keys;
    // Keys and labels are read with the same index, so lists of different lengths would pair a key
    // with the wrong label. The return comes before m_opened is set.
    if (m_keys.isEmpty() || m_keys.size() != m_labels.size()) {
        setConfigError(configErrorText());
        qWarning().noquote() << "❌" << configErrorText();
        return false;
    }
    // Without a customIndex() the last period is taken as the custom one: with five keys, index 4.
    m_custom = customIndex() >= 0 ? customIndex() : int(m_keys.size()) - 1;

    if (borrowing()) {
        setSelectedIndexValue(m_shared->selectedPeriodIndex());
        setStartDateValue(m_shared->startDate());
        setEndDateValue(m_shared->endDate());
        setStartFieldValue(m_shared->startDateText());
        setEndFieldValue(m_shared->endDateText());
    }
    // No period starts before the store existed.
    if (const auto created = DateTimeUtils::parseIso(storeCreatedAt())) {
        const QDate start = QDate::fromString(startDate(), QStringLiteral("yyyy-MM-dd"));
        // Moves the start alone, to the day the store was created; the end stays. While borrowing,
        // the controller receives the new start as well.
        if (start.isValid() && start < created->date())
            writeStart(ymd(created->date()), ymd(created->date()));
    }

    // Taken after the borrowed values are loaded, since this is the index close() goes back to and
    // selectPeriod() compares with.
    m_initialIndex = selectedIndex();
    setIsCustomSelected(selectedIndex() == m_custom);
    // A preset counts as committed from the start, so opening the picker and closing it again
    // undoes nothing.
    setHasCommittedSelection(!isCustomSelected());
    setSelectionChanged(false);
    m_opened = true;
    m_closed = false;
    return true;
}

void PeriodPicker::writeIndex(int index)
{
    setSelectedIndexValue(index);
    if (borrowing())
        m_shared->setSelectedPeriodIndex(index);
}

// `date` is the value that is reported and `field` the text that submit() checks. Writing both
// here keeps them in step, in the picker and in a borrowed controller.
void PeriodPicker::writeStart(const QString &date, const QString &field)
{
    setStartDateValue(date);
    setStartFieldValue(field);
    if (borrowing()) {
        m_shared->setStartDate(date);
        m_shared->setStartDateText(field);
    }
}

void PeriodPicker::writeEnd(const QString &date, const QString &field)
{
    setEndDateValue(date);
    setEndFieldValue(field);
    if (borrowing()) {
        m_shared->setEndDate(date);
        m_shared->setEndDateText(field);
    }
}

void PeriodPicker::selectPeriod(int index)
{
    if (!m_opened || index < 0 || index >= m_keys.size())
        return;
    // Set but not cleared here: choosing another period and then the first one again still counts
    // as a change until the next open().
    if (index != m_initialIndex)
        setSelectionChanged(true);
    writeIndex(index);
    // The custom period is written but left uncommitted and the picker stays open, so closing it
    // now can still undo the choice.
    if (index == m_custom) {
        setIsCustomSelected(true);
        setHasCommittedSelection(false);
        return;
    }
    if (m_shared) {
        // The controller has to switch to the period first, because the dates copied next are read
        // back from it. Without a controller the dates stay as they were.
        m_shared->setSelectedPeriod(index);
        writeStart(m_shared->startDate(), m_shared->startDateText());
        writeEnd(m_shared->endDate(), m_shared->endDateText());
    }
    setIsCustomSelected(false);
    setHasCommittedSelection(true);
    notifyAndClose();
}

bool PeriodPicker::submit()
{
    // Only missing text is refused here; the picker then stays open, with nothing committed or
    // reported.
    if (startFieldText().isEmpty() || endFieldText().isEmpty()) {
        ToastBus::show(missingDatesToast());
        return false;
    }
    setHasCommittedSelection(true);
    notifyAndClose();
    return true;
}

void PeriodPicker::pickStartDate(const QDate &date)
{
    // An invalid date leaves the earlier one in place.
    if (date.isValid())
        writeStart(ymd(date), ymd(date));
}

void PeriodPicker::pickEndDate(const QDate &date)
{
    if (date.isValid())
        writeEnd(ymd(date), ymd(date));
}

QDate PeriodPicker::firstSelectableDate() const
{
    const QDate fallback(2000, 1, 1);
    if (storeCreatedAt().isEmpty())
        return fallback;
    // A creation date that cannot be parsed gives the same fallback as an empty one.
    const auto created = DateTimeUtils::parseIso(storeCreatedAt());
    return created ? created->date() : fallback;
}

QDate PeriodPicker::lastSelectableDate() const
{
    return Clock::get().now().date();
}

QDate PeriodPicker::initialPickerDate() const
{
    // If the clock is behind the store's creation date, today lies before the first selectable
    // day, and that first day is used instead.
    return std::max(lastSelectableDate(), firstSelectableDate());
}

void PeriodPicker::notifyAndClose()
{
    // For a preset the controller's dates win if both are there. The custom period is left out so
    // that the dates the user picked are kept.
    if (m_shared && selectedIndex() != m_custom && !m_shared->startDate().isEmpty() && !m_shared->endDate().isEmpty()) {
        setStartDateValue(m_shared->startDate());
        setEndDateValue(m_shared->endDate());
    }
    QVariantMap result;
    result.insert(QStringLiteral("selectedIndex"), selectedIndex());
    result.insert(QStringLiteral("periodKey"), keyAt(selectedIndex()));
    result.insert(QStringLiteral("periodLabel"), labelAt(selectedIndex()));
    result.insert(QStringLiteral("startDate"), dateOrNull(startDate()));
    result.insert(QStringLiteral("endDate"), dateOrNull(endDate()));
    qInfo().noquote() << "📅 Period chosen:" << result.value(QStringLiteral("periodKey")).toString() << startDate()
                      << endDate();
    // The choice is reported before closing is requested. Both callers have marked it as committed
    // by then, so a close() that follows does not undo it.
    Q_EMIT selected(result);
    Q_EMIT closeRequested();
}

void PeriodPicker::close()
{
    // Acts once for each open(), so a second close() cannot repeat the undo.
    if (!m_opened || m_closed)
        return;
    m_closed = true;
    // Opened on period 1, switched to custom and dismissed: the choice is changed but uncommitted,
    // so index 1 is restored and its period is set again on the controller.
    if (!hasCommittedSelection() && selectionChanged() && m_shared) {
        m_shared->setSelectedPeriodIndex(m_initialIndex);
        if (m_initialIndex != m_custom)
            m_shared->setSelectedPeriod(m_initialIndex);
        // Runs after the controller is restored, so the picker's copies take the restored values
        // rather than the abandoned ones.
        if (!ownValues())
            setInitialValues(m_shared->selectedPeriodIndex(), m_shared->startDate(), m_shared->endDate());
        qInfo().noquote() << "↩️ Period picker closed without a choice; back to" << m_initialIndex;
    }
}
