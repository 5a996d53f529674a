#pragma once
// The state and operations behind the sales screens: the dashboard (period, refresh order, date choices,
// filters), the compact sales summary page and the reports home (period picker, trend, Excel request).

#include "core/Property.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class OrderController;
class HomeController;
class SalesController;

class DashboardScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    KV_PROPERTY(bool, amountsHidden, setAmountsHidden, false)
    KV_PROPERTY(int, trendMode, setTrendMode, 0)
    KV_READONLY_PROPERTY(QDateTime, rangeStart, setRangeStart, QDateTime::currentDateTime())
    KV_READONLY_PROPERTY(QDateTime, rangeEnd, setRangeEnd, QDateTime::currentDateTime())
    KV_READONLY_PROPERTY(int, tooltipGeneration, setTooltipGeneration, 0)
    Q_PROPERTY(QString rangeDisplay READ rangeDisplay NOTIFY rangeEndChanged)
    Q_PROPERTY(QString chipText READ chipText NOTIFY rangeEndChanged)

public:
    // Finds the order, home, sales and filter controllers (registering the sales and filter ones when absent).
    explicit DashboardScreenState(QObject *parent = nullptr);

    QString rangeDisplay() const;
    QString chipText() const;

    QCoro::Task<> refreshpageTask();
    QCoro::Task<> dateFilterTask(QDateTime start, QDateTime end);
    Q_INVOKABLE void refreshpage();
    // The toolbar's range picker: a range equal to the shown one reloads nothing.
    Q_INVOKABLE void selectDateRange(const QDateTime &start, const QDateTime &end);
    Q_INVOKABLE void dateFilter(const QDateTime &start, const QDateTime &end);
    // A card's calendar button: every card moves to that day.
    Q_INVOKABLE void selectSingleDate(const QDateTime &day);
    // The overview chart's own range: only the summary is reloaded.
    Q_INVOKABLE void handleDateRangeChanged(const QDateTime &start, const QDateTime &end);
    Q_INVOKABLE void handlePeriodChanged(const QString &period);
    Q_INVOKABLE void applyFilters(const QVariantMap &filters);
    // The summary card: refresh icon and yesterday's tile.
    Q_INVOKABLE void refreshHomeFigures();
    Q_INVOKABLE void showYesterdayProducts();
    // The period picker's choice (index into the period list; custom dates as "yyyy-MM-dd").
    Q_INVOKABLE void choosePeriod(int index, const QString &customStart = {}, const QString &customEnd = {});
    Q_INVOKABLE void setTrend(int mode);
    Q_INVOKABLE void reloadProductSales();
    Q_INVOKABLE void reloadCategorySales();
    Q_INVOKABLE void reloadTopProducts();
    Q_INVOKABLE void toggleCategory(int index);

    // Derives the top products once the running product-sales load has stored its answer.
    static void deriveTopProductsWhenLoaded(OrderController *orders);
    static QCoro::Task<> periodFigures(OrderController *orders, bool withCustomDates);

Q_SIGNALS:
    void repaintRequested();
    void toast(const QString &message);

private:
    // Every card but today's figures at the top.
    QCoro::Task<> cardsTask();
    void followTodaysFigures();

    OrderController *m_orders = nullptr;
    HomeController *m_home = nullptr;
    SalesController *m_sales = nullptr;
    int m_ownHomeReads = 0;
    bool m_readOnce = false; // nothing to follow before the page's first reading
    bool m_followDue = false;
};

class SalesSummaryState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    KV_PROPERTY(int, trendMode, setTrendMode, 0)
    Q_PROPERTY(QString dayTitle READ dayTitle NOTIFY dayChanged)

public:
    explicit SalesSummaryState(QObject *parent = nullptr);
    QString dayTitle() const;
    // The first loads of the page.
    Q_INVOKABLE void start();
    Q_INVOKABLE void pickDay(const QDateTime &day);
    Q_INVOKABLE void refreshTopProducts();
    Q_INVOKABLE void reloadCategories();
    Q_INVOKABLE void pullToRefresh();
    Q_INVOKABLE void setTrend(int mode);

Q_SIGNALS:
    void dayChanged();

private:
    OrderController *m_orders = nullptr;
};

class ReportHomeState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    KV_PROPERTY(QString, selectedReportType, setSelectedReportType, QStringLiteral("Sales"))
    Q_PROPERTY(QString reportRangeText READ reportRangeText NOTIFY reportRangeChanged)
    Q_PROPERTY(QString periodHeader READ periodHeader NOTIFY periodHeaderChanged)

public:
    explicit ReportHomeState(QObject *parent = nullptr);

    QString reportRangeText() const;
    QString periodHeader() const;
    // Starts the trend, the period figures and the report types.
    Q_INVOKABLE void start();
    Q_INVOKABLE void firstTabTapped() { start(); }
    Q_INVOKABLE void secondTabTapped();
    Q_INVOKABLE void refreshPlTrendChartData();
    Q_INVOKABLE void choosePeriod(int index, const QString &label, const QString &start, const QString &end);
    // The report type tile: a type without value selects "Sales".
    Q_INVOKABLE void selectReportType(const QString &value);
    Q_INVOKABLE QVariantMap reportRangeStart() const;
    Q_INVOKABLE void setReportRange(const QDateTime &start, const QDateTime &end);
    Q_INVOKABLE void download();
    // The toolbar's print button: the Z-report of the order controller's day.
    Q_INVOKABLE void prepareZReport();
    // Icon of a stat card by its shown title.
    Q_INVOKABLE static QString statIcon(const QString &title);

Q_SIGNALS:
    void reportRangeChanged();
    void periodHeaderChanged();

private:
    OrderController *m_orders = nullptr;
};
