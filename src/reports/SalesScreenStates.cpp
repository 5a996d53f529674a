/*
 * Runs three sales pages on top of controllers shared through the Registry. A user action first
 * writes its choice (day, range, period or filters) into a controller and then starts the loads,
 * several of which take no arguments, so that order matters. Most loads are launched without
 * waiting; the dashboard's longer sequences are coroutines that wait for the period figures before
 * starting the other cards. The reports home also passes on the order controller's change signals,
 * so that its composed texts are read again.
 */
#include "reports/SalesScreenStates.h"

#include "core/Registry.h"
#include "i18n/LocalString.h"
#include "orders/OrderController.h"
#include "reports/DailyReportSettings.h"
#include "reports/SalesController.h"
#include "reports/SalesFormat.h"
#include "reports/SalesSummaryFilters.h"
#include "shell/HomeController.h"
#include "ui/DateTimeUtils.h"
#include "ui/Utils.h"

#include <QDebug>
#include <QPointer>
#include <QTimer>

namespace {
// Drops the time of day: 2024-03-05 23:59 becomes "2024-03-05".
QString ymd(const QDateTime &d)
{
    return d.date().toString(QStringLiteral("yyyy-MM-dd"));
}

// Starts a task without waiting for it. The context bounds only the empty callback: destroying it
// does not cancel the coroutine, which is why tasks that use page members after a co_await check a
// QPointer first.
void launch(QCoro::Task<> task, QObject *context)
{
    QCoro::connect(std::move(task), context, [] {});
}

// The pages work on one common instance: a registered controller is reused, and a new one is made
// only when the lookup finds none. A day or period chosen on one page is therefore what the others
// read.
OrderController *orderController()
{
    Registry &r = Registry::instance();
    if (auto *o = r.tryFind<OrderController>())
        return o;
    return r.put(std::make_unique<OrderController>(), true);
}

HomeController *homeController()
{
    Registry &r = Registry::instance();
    if (auto *h = r.tryFind<HomeController>())
        return h;
    return r.put(std::make_unique<HomeController>());
}

// The period index that stands for a user-chosen range; with it the controller's start and end
// dates are passed along with the request.
constexpr int kCustomPeriod = 7;
} // namespace

// ---- dashboard --------------------------------------------------------------------------------

DashboardScreenState::DashboardScreenState(QObject *parent)
    : QObject(parent), m_orders(orderController()), m_home(homeController()),
      m_sales(SalesController::ensureRegistered())
{
    SalesSummaryFilterController::ensureRegistered();
    const QDateTime now = OrderController::now();
    // Start is set before end here and in the other range changes, because rangeDisplay and
    // chipText are announced by rangeEndChanged. In the reverse order a binding would read the new
    // end with the old start.
    setRangeStart(now);
    setRangeEnd(now);
    // A sale (or an edit) moves today's figures at the top: the cards below and the chart follow it.
    connect(m_home, &HomeController::todaySaleChanged, this, &DashboardScreenState::followTodaysFigures);
    connect(m_home, &HomeController::todaySaleCountChanged, this, &DashboardScreenState::followTodaysFigures);
}

void DashboardScreenState::followTodaysFigures()
{
    // The page's own reload reads every card already; the two signals of one reading reload once.
    if (!m_readOnce || m_ownHomeReads > 0 || m_followDue)
        return;
    m_followDue = true;
    // Queued, so the second signal of the same reading finds m_followDue set and adds nothing.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the load starts, so that a figure changing while the cards are
            // loading can queue another reload.
            m_followDue = false;
            launch(cardsTask(), this);
        },
        Qt::QueuedConnection);
}

QString DashboardScreenState::rangeDisplay() const
{
    return SalesFormat::rangeDisplay(rangeStart(), rangeEnd());
}

QString DashboardScreenState::chipText() const
{
    return DateTimeUtils::formattedDate(rangeStart()) + QStringLiteral("  -  ") + DateTimeUtils::formattedDate(rangeEnd());
}

// Works from the loading flag: with no load running it derives at once from the rows already
// there, otherwise it waits for the flag to fall. Callers that want fresh rows must start the
// product-sales load first.
void DashboardScreenState::deriveTopProductsWhenLoaded(OrderController *orders)
{
    if (!orders->isProductSalesLoading()) {
        orders->getTop5Products();
        return;
    }
    // Kept on the heap because the lambda needs the handle that connect returns only after the
    // lambda has been built. The first fall of the flag disconnects and frees it, so each call
    // derives once.
    auto *connection = new QMetaObject::Connection;
    *connection = QObject::connect(orders, &OrderController::isProductSalesLoadingChanged, orders, [orders, connection] {
        if (orders->isProductSalesLoading())
            return;
        QObject::disconnect(*connection);
        delete connection;
        // The flag falls before the answer's rows are stored; derive once that call has returned.
        QMetaObject::invokeMethod(orders, [orders] { orders->getTop5Products(); }, Qt::QueuedConnection);
    });
}

// With index 7 and withCustomDates set, the controller's start and end dates are sent; with index
// 2, say, or withCustomDates false, the request goes without dates. The index and dates are read
// when the call starts, so they must be set beforehand.
QCoro::Task<> DashboardScreenState::periodFigures(OrderController *orders, bool withCustomDates)
{
    if (withCustomDates && orders->selectedReportPeriod() == kCustomPeriod)
        co_await orders->getSelectedPeriodData(orders->startDate(), orders->endDate());
    else
        co_await orders->getSelectedPeriodData();
}

QCoro::Task<> DashboardScreenState::refreshpageTask()
{
    // The page may be closed while a request is running. Each co_await is followed by a check of
    // this pointer before a member is touched again.
    QPointer<DashboardScreenState> self(this);
    HomeController *home = m_home;
    co_await cardsTask();
    if (!self)
        co_return;
    Q_EMIT repaintRequested();
    // cardsTask waits for the period figures only, so other cards may still be loading at the
    // first repaint; a second one follows half a second later. The timer is bound to the page and
    // lapses with it.
    QTimer::singleShot(500, this, [this] { Q_EMIT repaintRequested(); });
    // Today's figures of this reading move no card: every card was just read.
    ++m_ownHomeReads;
    // An exception must not skip the decrement below; a count left above zero would stop the cards
    // from following today's figures for the rest of the page's life.
    try {
        co_await home->getHomeData();
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Home figures not read: " << e.what();
    }
    if (!self)
        co_return;
    --m_ownHomeReads;
    m_readOnce = true;
}

// Waits for the period figures, then starts the remaining loads side by side, so they may finish
// in any order. When this task ends, those loads can still be running.
QCoro::Task<> DashboardScreenState::cardsTask()
{
    QPointer<DashboardScreenState> self(this);
    OrderController *orders = m_orders;
    setTooltipGeneration(tooltipGeneration() + 1);
    co_await periodFigures(orders, true);
    if (!self)
        co_return;
    // Must precede deriveTopProductsWhenLoaded, which looks at the loading flag immediately and
    // would otherwise derive from the previous rows.
    launch(orders->getTodayProductSaleData(), orders);
    deriveTopProductsWhenLoaded(orders);
    launch(orders->getMonthlyReportData(), orders);
    launch(orders->getSalesMonthWise(), orders);
    launch(orders->getCatogorywiseSale(), orders);
    launch(orders->getSalesWeekDaysWise(), orders);
    launch(orders->getSelectedPeriodDataOrder(), orders);
    m_sales->getTotalSalesSummary();
    // Payment methods are read for the current day, whatever range the page shows.
    launch(m_home->getPaymentMethodCategory(OrderController::now()), m_home);
}

void DashboardScreenState::refreshpage()
{
    launch(refreshpageTask(), this);
}

void DashboardScreenState::selectDateRange(const QDateTime &start, const QDateTime &end)
{
    // Compares calendar days only: the same day picked at 09:00 and again at 18:00 counts as
    // unchanged.
    if (start.date() == rangeStart().date() && end.date() == rangeEnd().date())
        return;
    setRangeStart(start);
    setRangeEnd(end);
    dateFilter(start, end);
}

// Applies a range to the page and both controllers, then reloads the cards that take dates. The
// month-wise and weekday series and the payment methods are not read again here. The dates are
// taken by value because the coroutine uses them across suspensions.
QCoro::Task<> DashboardScreenState::dateFilterTask(QDateTime start, QDateTime end)
{
    // Checked before anything is stored, so a reversed range leaves the controllers as they were.
    // Days are compared, so a single day passes even if its start time is later than its end time.
    if (start.date() > end.date()) {
        Utils::showToast(QStringLiteral("Start date cannot be after end date"));
        Q_EMIT toast(QStringLiteral("Start date cannot be after end date"));
        co_return;
    }
    QPointer<DashboardScreenState> self(this);
    OrderController *orders = m_orders;
    setTooltipGeneration(tooltipGeneration() + 1);
    setRangeStart(start);
    setRangeEnd(end);
    orders->setSelectedDate(start);
    const QString s = ymd(start);
    const QString e = ymd(end);
    // The general and the order dates are written together before the first wait, so nothing that
    // runs during the suspension sees half of the old range.
    orders->setStartDate(s);
    orders->setOrderStartDate(s);
    orders->setEndDate(e);
    orders->setOrderEndDate(e);
    m_sales->setStartEndDate(start, end);
    co_await orders->getSelectedPeriodData(s, e);
    if (!self)
        co_return;
    launch(orders->getTodayProductSaleData(s, e), orders);
    deriveTopProductsWhenLoaded(orders);
    launch(orders->getMonthlyReportData(s, e), orders);
    launch(orders->getCatogorywiseSale(s, e), orders);
    launch(orders->getSelectedPeriodDataOrder(s, e), orders);
    m_sales->getTotalSalesSummary(s, e);
    Q_EMIT repaintRequested();
    QTimer::singleShot(500, this, [this] { Q_EMIT repaintRequested(); });
}

void DashboardScreenState::dateFilter(const QDateTime &start, const QDateTime &end)
{
    launch(dateFilterTask(start, end), this);
}

void DashboardScreenState::selectSingleDate(const QDateTime &day)
{
    m_orders->setSelectedDate(day);
    setRangeStart(day);
    setRangeEnd(day);
    const QString d = ymd(day);
    m_orders->setStartDate(d);
    m_orders->setEndDate(d);
    m_orders->setOrderStartDate(d);
    m_orders->setOrderEndDate(d);
    m_sales->setStartEndDate(day, day);
    // Calls dateFilter directly: the shown range already equals this day, so selectDateRange would
    // return without loading.
    dateFilter(day, day);
}

// The page's own range and the order controller's dates stay as they are, so the chart can show a
// different range from the cards.
void DashboardScreenState::handleDateRangeChanged(const QDateTime &start, const QDateTime &end)
{
    m_sales->setStartEndDate(start, end);
    m_sales->getTotalSalesSummary();
}

void DashboardScreenState::handlePeriodChanged(const QString &period)
{
    QPointer<SalesController> sales(m_sales);
    // Runs in the next turn of the event loop, after the calling handler has returned. The timer
    // ends with the page, and the QPointer covers a sales controller destroyed in between.
    QTimer::singleShot(0, this, [sales, period] {
        if (!sales)
            return;
        sales->setSelectedPeriodName(period);
        sales->getTotalSalesSummary();
    });
}

void DashboardScreenState::applyFilters(const QVariantMap &filters)
{
    // The filters travel through the shared filter controller, not as arguments, so they must be
    // stored before the reload begins.
    SalesSummaryFilterController::ensureRegistered()->setFiltersMap(filters);
    refreshpage();
}

void DashboardScreenState::refreshHomeFigures()
{
    // m_ownHomeReads is not raised here, so after the page's first reading a changed figure also
    // reloads the cards through followTodaysFigures.
    launch(m_home->getHomeData(), m_home);
    launch(m_home->getPaymentMethodCategory(OrderController::now()), m_home);
}

void DashboardScreenState::showYesterdayProducts()
{
    // Goes back exactly 24 hours and leaves the controller's selected date there after the load.
    m_orders->setSelectedDate(OrderController::now().addSecs(-86400));
    launch(m_orders->getTodayProductSaleData(), m_orders);
}

void DashboardScreenState::choosePeriod(int index, const QString &customStart, const QString &customEnd)
{
    m_orders->setSelectedReportPeriod(index);
    // Dates count only for the custom period. An empty one keeps the controller's present value,
    // so choosing index 7 with a start alone changes just the start.
    if (index == kCustomPeriod) {
        if (!customStart.isEmpty()) {
            m_orders->setStartDate(customStart);
            // The custom dates are a second copy: dateFilterTask overwrites the start and end
            // dates but not these, so the picker's choice survives a range filter.
            m_orders->setCustomStartDate(customStart);
        }
        if (!customEnd.isEmpty()) {
            m_orders->setEndDate(customEnd);
            m_orders->setCustomEndDate(customEnd);
        }
    }
    launch(periodFigures(m_orders, true), m_orders);
}

void DashboardScreenState::setTrend(int mode)
{
    setTrendMode(mode);
    // Mode 0 loads the weekday series; any other value loads the monthly report.
    if (mode == 0)
        launch(m_orders->getSalesWeekDaysWise(), m_orders);
    else
        launch(m_orders->getMonthlyReportData(), m_orders);
}

void DashboardScreenState::reloadProductSales()
{
    launch(m_orders->getTodayProductSaleData(), m_orders);
}

void DashboardScreenState::reloadCategorySales()
{
    launch(m_orders->getCatogorywiseSale(), m_orders);
}

void DashboardScreenState::reloadTopProducts()
{
    launch(m_orders->getTodayProductSaleData(), m_orders);
    deriveTopProductsWhenLoaded(m_orders);
}

void DashboardScreenState::toggleCategory(int index)
{
    // Edits a copy and hands the whole list back, since changing the copy alone would not reach
    // the controller. With three flags, the indexes -1 and 3 are ignored.
    QVariantList flags = m_orders->categoryExpanded();
    if (index < 0 || index >= flags.size())
        return;
    flags[index] = !flags[index].toBool();
    m_orders->setCategoryExpanded(flags);
}

// ---- compact sales page -----------------------------------------------------------------------

SalesSummaryState::SalesSummaryState(QObject *parent) : QObject(parent), m_orders(orderController()) {}

QString SalesSummaryState::dayTitle() const
{
    return SalesFormat::dayLabel(m_orders->currentDate()) + QLatin1Char(' ') +
           LocalString::instance().tr(QStringLiteral("sale"));
}

// Starts four independent loads without waiting for any of them, so the cards can fill in any
// order.
void SalesSummaryState::start()
{
    launch(m_orders->getTodayProductSaleData(), m_orders);
    launch(m_orders->getMonthlyReportData(), m_orders);
    launch(m_orders->getSalesWeekDaysWise(), m_orders);
    launch(m_orders->getCatogorywiseSale(), m_orders);
}

void SalesSummaryState::pickDay(const QDateTime &day)
{
    m_orders->setSelectedDate(day);
    // dayTitle is re-read on this signal, so it is sent after the day is stored and need not wait
    // for the load.
    Q_EMIT dayChanged();
    launch(m_orders->getTodayProductSaleData(), m_orders);
}

void SalesSummaryState::refreshTopProducts()
{
    launch(m_orders->getTodayProductSaleData(), m_orders);
    DashboardScreenState::deriveTopProductsWhenLoaded(m_orders);
}

void SalesSummaryState::reloadCategories()
{
    launch(m_orders->getCatogorywiseSale(), m_orders);
}

// Reads product and category sales again; the trend series are left to start and setTrend.
void SalesSummaryState::pullToRefresh()
{
    launch(m_orders->getTodayProductSaleData(), m_orders);
    launch(m_orders->getCatogorywiseSale(), m_orders);
}

void SalesSummaryState::setTrend(int mode)
{
    setTrendMode(mode);
    if (mode == 0)
        launch(m_orders->getSalesWeekDaysWise(), m_orders);
    else
        launch(m_orders->getMonthlyReportData(), m_orders);
}

// ---- reports home -----------------------------------------------------------------------------

ReportHomeState::ReportHomeState(QObject *parent) : QObject(parent), m_orders(orderController())
{
    SalesController::ensureRegistered();
    Registry::instance().lazyPut<DailyReportSettingsController>([] { return new DailyReportSettingsController; });
    // Both texts are composed from the controller's properties, so its changes are passed on as
    // this page's own signals; without that, QML bindings would keep showing the old text.
    connect(m_orders, &OrderController::reportStartDateChanged, this, &ReportHomeState::reportRangeChanged);
    connect(m_orders, &OrderController::reportEndDateChanged, this, &ReportHomeState::reportRangeChanged);
    connect(m_orders, &OrderController::selectedReportPeriodLabelChanged, this, &ReportHomeState::periodHeaderChanged);
    connect(m_orders, &OrderController::startDateChanged, this, &ReportHomeState::periodHeaderChanged);
    connect(m_orders, &OrderController::endDateChanged, this, &ReportHomeState::periodHeaderChanged);
}

QString ReportHomeState::reportRangeText() const
{
    const QString s = m_orders->reportStartDate();
    const QString e = m_orders->reportEndDate();
    // One missing end is enough to show the prompt instead of a half range.
    if (s.isEmpty() || e.isEmpty())
        return LocalString::instance().tr(QStringLiteral("select_date_range"));
    auto day = [](const QString &text) {
        const auto d = DateTimeUtils::parseIso(text);
        // Text that cannot be parsed is shown as it stands.
        return d ? DateTimeUtils::shown(*d, QStringLiteral("dd MMM yyyy")) : text;
    };
    return day(s) + QStringLiteral(" - ") + day(e);
}

QString ReportHomeState::periodHeader() const
{
    const QString label = m_orders->selectedReportPeriodLabel();
    const QString shown = LocalString::instance().tr(label); // the label is its own key
    // Compares the untranslated label, so the test holds in any language. A custom period from
    // 2024-03-01 to 2024-03-31 adds " (2024-03-01 - 2024-03-31)". The label, not index 7, decides
    // here, so choosePeriod needs a matching pair.
    if (label != QLatin1String("Custom"))
        return shown;
    return shown + QStringLiteral(" (") + m_orders->startDate() + QStringLiteral(" - ") + m_orders->endDate() +
           QLatin1Char(')');
}

void ReportHomeState::start()
{
    refreshPlTrendChartData();
    launch(DashboardScreenState::periodFigures(m_orders, true), m_orders);
    launch(m_orders->getReportTypes(), m_orders);
}

void ReportHomeState::secondTabTapped()
{
    if (auto *daily = Registry::instance().tryFind<DailyReportSettingsController>())
        daily->getDailyReportSettings();
}

// Outside the custom period the trend runs from 1 January to today, whichever period is chosen: on
// 14 May 2024 it asks for 2024-01-01 to 2024-05-14.
void ReportHomeState::refreshPlTrendChartData()
{
    if (m_orders->selectedReportPeriod() == kCustomPeriod) {
        launch(m_orders->getMonthlyReportData(m_orders->startDate(), m_orders->endDate()), m_orders);
        return;
    }
    const QDate today = OrderController::now().date();
    launch(m_orders->getMonthlyReportData(QDate(today.year(), 1, 1).toString(QStringLiteral("yyyy-MM-dd")),
                                          today.toString(QStringLiteral("yyyy-MM-dd"))),
           m_orders);
}

void ReportHomeState::choosePeriod(int index, const QString &label, const QString &start, const QString &end)
{
    m_orders->setSelectedReportPeriod(index);
    m_orders->setSelectedReportPeriodLabel(label);
    // Unlike the dashboard's picker, this one stores non-empty dates for any index. They must be
    // in place before the two loads below, which read the index and dates as they start.
    if (!start.isEmpty()) {
        m_orders->setStartDate(start);
        m_orders->setCustomStartDate(start);
    }
    if (!end.isEmpty()) {
        m_orders->setEndDate(end);
        m_orders->setCustomEndDate(end);
    }
    launch(DashboardScreenState::periodFigures(m_orders, true), m_orders);
    refreshPlTrendChartData();
    // Sent explicitly because the new choice may leave label and dates equal to the old ones, in
    // which case the forwarded signals cannot be relied on.
    Q_EMIT periodHeaderChanged();
}

void ReportHomeState::selectReportType(const QString &value)
{
    setSelectedReportType(value.isEmpty() ? QStringLiteral("Sales") : value);
    qDebug().noquote() << QStringLiteral("Selected Report Value: ") + selectedReportType();
}

// Returns both ends for the range picker. A missing or unparsable start becomes the present
// moment, and such an end becomes seven days after the start: 5 March alone gives 5 to 12 March.
QVariantMap ReportHomeState::reportRangeStart() const
{
    const auto s = DateTimeUtils::parseIso(m_orders->reportStartDate());
    const QDateTime start = s ? *s : QDateTime::currentDateTime();
    const auto e = DateTimeUtils::parseIso(m_orders->reportEndDate());
    const QDateTime end = e ? *e : start.addDays(7);
    return {{QStringLiteral("start"), start}, {QStringLiteral("end"), end}};
}

void ReportHomeState::setReportRange(const QDateTime &start, const QDateTime &end)
{
    // The text form that reportRangeText and reportRangeStart parse back, for example
    // 2024-03-05T09:30:00.000. It carries no time zone.
    const QString form = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");
    m_orders->setReportStartDate(start.toString(form));
    m_orders->setReportEndDate(end.toString(form));
}

void ReportHomeState::download()
{
    m_orders->requestReport(selectedReportType());
}

// Sets both ends to the same day, giving a one-day report; it sends no request itself.
void ReportHomeState::prepareZReport()
{
    SalesController *sales = SalesController::ensureRegistered();
    sales->setStartDate(m_orders->currentDate());
    sales->setEndDate(m_orders->currentDate());
}

QString ReportHomeState::statIcon(const QString &title)
{
    // Lower-cased first, so "Sales" and "SALES" get the same icon; a title matching none of the
    // four gets the last one.
    const QString t = title.toLower();
    if (t == QLatin1String("sales"))
        return QStringLiteral("📈");
    if (t == QLatin1String("expense"))
        return QStringLiteral("📉");
    if (t == QLatin1String("purchase"))
        return QStringLiteral("🛒");
    if (t == QLatin1String("profit"))
        return QStringLiteral("📊");
    return QStringLiteral("🔍");
}
