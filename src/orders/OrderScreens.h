#pragma once
// The rules the order screens share, apart from their looks: which status actions an order offers,
// what an accepted online order prints, which orders may be picked for deletion and when a deletion
// asks for the admin PIN, the status colours, and the order records as the screens read them.

#include "orders/OrderModel.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

class OrderScreens : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static OrderScreens &instance();
    static OrderScreens *create(QQmlEngine *, QJSEngine *);

    // The status section: "acceptDecline" (a pending web-shop order), "lightChip" (any other web-shop
    // order), "fullChip" (a store bill without a table that is not finished) or "none".
    Q_INVOKABLE static QString statusAction(const QString &orderType, const QString &status, qint64 tableNo);
    // What accepting an online order prints: "receipt", "receiptAndKot", "kot" or "none".
    Q_INVOKABLE static QString acceptPrint(const QString &customerType, bool printOrder, bool printKot);
    // What the details screen's print button prints: "receipt", "receiptAndKot" or "kot".
    Q_INVOKABLE static QString reprint(const QString &customerType, qint64 tableNo, bool onlyKot, bool onlyBill);
    // One rule for every way of picking orders for deletion: finished orders only.
    Q_INVOKABLE static bool canSelectForDeletion(const QString &status);
    // Every deletion (one order, the list's, the bulk one) asks for the admin PIN when it is on.
    Q_INVOKABLE static bool deletionNeedsPin();
    // The edit action: every order except a pending dine-in order still running on its table.
    Q_INVOKABLE static bool canEdit(const QString &status, const QString &customerType);
    // "Assign Table": a non-dine-in order created less than 6 hours before `now`.
    Q_INVOKABLE static bool canAssignTable(const QString &customerType, const QString &createdAt, const QDateTime &now);

    Q_INVOKABLE static QString listStatusColor(const QString &status);
    Q_INVOKABLE static QString badgeColor(const QString &status);
    Q_INVOKABLE static QString badgeIcon(const QString &status);
    Q_INVOKABLE static QString timelineColor(const QString &status);
    Q_INVOKABLE static QString timelineIcon(const QString &status);
    Q_INVOKABLE static QString dialogStatusColor(const QString &status);
    Q_INVOKABLE static QString dialogStatusIcon(const QString &status);
    Q_INVOKABLE static QStringList cancelReasons();

    // An order record (server JSON as a map) with the derived values the screens show added under
    // "view": billNo, tableName, assignedStaffName, paymentMethodsString, status, paymentStatus, itemCount,
    // tableNo, payable (the summary's amount to pay), raw (the record's id, billNo, orderType, createdAt,
    // forDate, customerType and status as they are).
    Q_INVOKABLE static QVariantMap viewOf(const QVariantMap &order);
    // The order details' price summary rows of the record.
    Q_INVOKABLE static QVariantList priceSummaryLines(const QVariantMap &order);
    // The merged-table block of the record: {merged: the order carries merged tables, names: the other
    // tables of the group by the loaded table list (else their ids), joined with ", "}.
    Q_INVOKABLE static QVariantMap mergedTables(const QVariantMap &order);
    // The figures of the shared summary (payable, grandTotal, remainingDue, …) of the record.
    Q_INVOKABLE static QVariantMap priceFigures(const QVariantMap &order);
    // One line's detail text ("2 × ₹100.00  •  Tax 5.0%  •  Disc 10.0%") and its shown total.
    Q_INVOKABLE static QVariantList lineViews(const QVariantMap &order);
    Q_INVOKABLE static QString formatCurrency(double value);
    // "today" / "ytd" translated, else "dd MMM yyyy".
    Q_INVOKABLE static QString dayLabel(const QString &dateKey);
    Q_INVOKABLE static QString dateTimeText(const QString &timestamp);
    Q_INVOKABLE static QString timeText(const QString &timestamp);
    Q_INVOKABLE static QString dateText(const QString &timestamp);
    // The order's date and time as its details show them: its forDate, else its creation; a forDate without a
    // time takes its time from the creation, as the bill does, never midnight.
    Q_INVOKABLE static QString orderDateTimeText(const QVariantMap &order);
    // An order list row's date line: the bill's day and time, or for an online order its time stamp.
    static QString listDateText(const QVariantMap &order, bool online);

    static OrderModel orderOf(const QVariantMap &order);
    // The record as the screens read it back: the written form plus what it leaves out (status, payment
    // status, status history, editor, merged-table context), and no total the record did not carry.
    static Json recordOf(const OrderModel &order);
    static QVariantMap mapOf(const OrderModel &order);

private:
    OrderScreens() = default;
};
