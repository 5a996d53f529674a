#pragma once
// Display rules of the sales screens: the overview chart's labels, bands and width, the breakdown card's type
// names and tile colours, the whole-rupee Indian format, the period texts and the product and category rows.

#include "reports/SalesRecords.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

class SalesFormat : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static SalesFormat *create(QQmlEngine *, QJSEngine *);

    // "₹" and the amount rounded to whole rupees with Indian digit groups: 1234567.4 -> "₹12,34,567".
    Q_INVOKABLE static QString rupeesWhole(double amount);
    // "₹" and two decimals, no grouping.
    Q_INVOKABLE static QString rupees2(double amount);
    // The bar label of a bucket key for the granularity ("hourly", "daily", "weekly", "monthly").
    Q_INVOKABLE static QString chartLabel(const QString &period, const QString &key);
    // The key up to its first "-".
    Q_INVOKABLE static QString tooltipHead(const QString &key);
    // "none" (0 orders), "Low" (1-10), "Medium" (11-30), "High".
    Q_INVOKABLE static QString band(qint64 orders);
    // Bottom and top colours of a bar of the band.
    Q_INVOKABLE static QColor bandBottom(qint64 orders);
    Q_INVOKABLE static QColor bandTop(qint64 orders);
    Q_INVOKABLE static double chartWidth(int buckets, double windowWidth);
    // "DINE_IN" -> "Dine In" (empty words kept).
    Q_INVOKABLE static QString typeName(const QString &key);
    // Tile i of n: hue i*360/n, saturation 0.65, lightness 0.4, then 20 % towards the primary blue.
    Q_INVOKABLE static QColor tileColor(int index, int count);
    // Upper-cased "Today"/"Yesterday"/"dd MMM yyyy" of both ends, one text for a single day.
    Q_INVOKABLE static QString rangeDisplay(const QDateTime &start, const QDateTime &end);
    // "Today", "Yesterday" or "dd MMM yyyy".
    Q_INVOKABLE static QString dayLabel(const QDateTime &day);
    // {name, stockLine, sale, soldOne, soldDecimal, categoryId} of a product sales row.
    Q_INVOKABLE static QVariantMap productRow(const QVariant &row);
    // {id, name, sales, unitsSold, quantityBadge} of a category sales row.
    Q_INVOKABLE static QVariantMap categoryRow(const QVariant &row);
    // The rows of `products` whose category is `categoryId`.
    // The rows of `products` (a list, or the keyed model of the sales figures) in the category.
    Q_INVOKABLE static QVariantList productsOfCategory(const QVariant &products, qint64 categoryId);

    // A chart series (GraphData list or list of {month, value} maps) as [{month, value}] for QML.
    Q_INVOKABLE static QVariantList points(const QVariant &series);

    // Whether charts can be drawn (they need the widgets application object).
    Q_INVOKABLE static bool chartsAvailable();

private:
    SalesFormat() = default;
};
