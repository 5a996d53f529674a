#pragma once
// The state of the period sheet: the caller's or the shared period lists, the selected index and the
// start and end values, with the commit and revert rules.
//
//  - open(): takes the lists (the caller's, else the shared controller's), the custom index (else the
//    last), the selected index and the values. With the shared controller and no values of the caller
//    ("ownValues" false) the values are borrowed: every change is written through to the controller.
//    A start date before the store's creation moves to the creation date.
//  - selectPeriod(i): a preset computes its dates (through the shared controller when held), commits,
//    reports `selected` and asks to close; "custom" only opens the range fields.
//  - submit(): the custom range commits when both field texts are set; otherwise the toast
//    "Please Select or Enter the Start Date and End Date".
//  - close(): when the user moved to custom and never committed, the shared controller goes back to
//    the index it had when the sheet opened (with that preset's dates again).

#include "core/Property.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "ui/DateRangeController.h"

class PeriodPicker : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Set before open().
    Q_PROPERTY(DateRangeController *dateRange READ dateRange WRITE setDateRange NOTIFY dateRangeChanged)
    KV_PROPERTY(bool, useDateRangeController, setUseDateRangeController, true)
    KV_PROPERTY(QStringList, periodKeys, setPeriodKeys, {})
    KV_PROPERTY(QStringList, periodLabels, setPeriodLabels, {})
    KV_PROPERTY(int, customIndex, setCustomIndex, -1)
    // The caller keeps its own index and values (set them before open()).
    KV_PROPERTY(bool, ownValues, setOwnValues, false)
    // The selected store's creation moment (ISO text), or empty.
    KV_PROPERTY(QString, storeCreatedAt, setStoreCreatedAt, {})
    // Working state.
    KV_READONLY_PROPERTY(int, selectedIndex, setSelectedIndexValue, 2)
    KV_READONLY_PROPERTY(QString, startDate, setStartDateValue, {})
    KV_READONLY_PROPERTY(QString, endDate, setEndDateValue, {})
    KV_READONLY_PROPERTY(QString, startFieldText, setStartFieldValue, {})
    KV_READONLY_PROPERTY(QString, endFieldText, setEndFieldValue, {})
    KV_READONLY_PROPERTY(bool, isCustomSelected, setIsCustomSelected, false)
    KV_READONLY_PROPERTY(bool, hasCommittedSelection, setHasCommittedSelection, false)
    KV_READONLY_PROPERTY(bool, selectionChanged, setSelectionChanged, false)
    KV_READONLY_PROPERTY(QString, configError, setConfigError, {})
public:
    static QString missingDatesToast() { return QStringLiteral("Please Select or Enter the Start Date and End Date"); }
    static QString configErrorText() { return QStringLiteral("Invalid period configuration in CustomFilterPeriod"); }
    // Icon name for a key: today, date_range, calendar_month, calendar_view_month, all_inclusive, tune,
    // schedule (tested in that order on the lower-cased key).
    Q_INVOKABLE static QString iconFor(const QString &key);

    explicit PeriodPicker(QObject *parent = nullptr);

    DateRangeController *dateRange() const { return m_shared; }
    void setDateRange(DateRangeController *controller);

    // Caller's values (with ownValues), before open().
    Q_INVOKABLE void setInitialValues(int selectedIndex, const QString &startDate, const QString &endDate);

    // False (and configError set) when the lists are empty or differ in length.
    Q_INVOKABLE bool open();
    Q_INVOKABLE void selectPeriod(int index);
    Q_INVOKABLE bool submit();
    Q_INVOKABLE void pickStartDate(const QDate &date);
    Q_INVOKABLE void pickEndDate(const QDate &date);
    // Bounds of the date picker: the store's creation date (else 2000-01-01) and today.
    Q_INVOKABLE QDate firstSelectableDate() const;
    Q_INVOKABLE QDate lastSelectableDate() const;
    // The date picker's starting date: today, or the first date when today lies before it.
    Q_INVOKABLE QDate initialPickerDate() const;
    Q_INVOKABLE void close();
    Q_INVOKABLE QString keyAt(int index) const;
    Q_INVOKABLE QString labelAt(int index) const;
    int effectiveCustomIndex() const { return m_custom; }
    QStringList keys() const { return m_keys; }
    QStringList labels() const { return m_labels; }

Q_SIGNALS:
    void dateRangeChanged();
    // {selectedIndex, periodKey, periodLabel (untranslated), startDate, endDate}; an empty date is null.
    void selected(const QVariantMap &result);
    void closeRequested();

private:
    bool borrowing() const { return m_shared && !ownValues(); }
    void writeIndex(int index);
    void writeStart(const QString &date, const QString &field);
    void writeEnd(const QString &date, const QString &field);
    void notifyAndClose();

    QPointer<DateRangeController> m_shared;
    QStringList m_keys;
    QStringList m_labels;
    int m_custom = -1;
    int m_initialIndex = 2;
    bool m_opened = false;
    bool m_closed = false;
};
