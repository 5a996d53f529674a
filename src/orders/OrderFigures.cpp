// OrderController: the dashboard's period figures, the sales series and the report requests.
#include "orders/OrderController.h"
#include "core/Toast.h"
#include "orders/OrderControllerHelpers.h"

#include "net/ApiRoutes.h"
#include "ui/Utils.h"

#include <QDebug>
#include <QPointer>
#include <algorithm>

using namespace orderjson;

namespace {
// Turns an array in the reply into chart points, in the server's order. A missing key or a value
// that is not an array gives an empty list, which clears the chart. An entry such as month "Jan"
// with sale 1200.5 becomes the point ("Jan", 1200.5).
QList<GraphData> points(const Json &data, const char *arrayKey, const char *labelKey, const char *valueKey)
{
    QList<GraphData> out;
    const Json *list = find(data, arrayKey);
    if (!list || !list->is_array())
        return out;
    for (const Json &e : *list) {
        GraphData g;
        const Json *label = find(e, labelKey);
        // month is the point's label whatever the series: getSalesWeekDaysWise puts week days in
        // it. An entry without a label stays in the list with an empty one, so the number of
        // points matches the number of entries.
        g.month = label ? textForm(*label) : QString();
        g.value = figure(e, valueKey);
        out.append(g);
    }
    return out;
}
} // namespace

// ---- figures and reports -----------------------------------------------------------------------------

std::optional<QVariantMap> OrderController::filterParams()
{
    // An empty map is turned into no value, so that callers choosing between filters and customer
    // types don't mistake an empty filter for an active one.
    auto p = m_services->dashboardFilterParams();
    if (p && p->isEmpty())
        return std::nullopt;
    return p;
}

// A given start wins over the selected period. Otherwise the index picks the range, worked out
// from now() so that tests can move the day.
QCoro::Task<> OrderController::getSelectedPeriodDataOrder(std::optional<QString> start, std::optional<QString> end)
{
    setIsPeriodDataLoading(true);
    const int index = selectedOrderReportPeriod();
    setSelectedOrderReportPeriodLabel(reportPeriods().value(index));
    qDebug().noquote() << QStringLiteral("selectedReportPeriod: ") + QString::number(index);
    // Writes the range to both pairs of properties. The other loads fall back to endDate, so a
    // period chosen for the orders also becomes their default end.
    auto apply = [this](const QString &s, const QString &e) {
        setOrderStartDate(s);
        setStartDate(s);
        setOrderEndDate(e);
        setEndDate(e);
    };
    const QDate today = now().date();
    // With a start but no end, the end day already stored stays in use.
    if (start) {
        apply(*start, end.value_or(orderEndDate()));
    } else {
        switch (index) {
        case 0:
            apply(ymd(QDate(today.year(), today.month(), 1)), ymd(today));
            break;
        case 1:
            apply(ymd(today), ymd(today));
            break;
        case 2:
            apply(daysAgo(1), daysAgo(1));
            break;
        // On 15 March this gives 8 to 15 March: the start is seven days back and the end is today.
        case 3:
            apply(daysAgo(7), ymd(now()));
            break;
        case 4:
            apply(daysAgo(30), ymd(now()));
            break;
        case 5: {
            // Counting from the first of the month avoids short months. On 31 March, first is 1
            // February, and a month forward less a day gives the last of February. In January
            // addMonths steps into December of the year before.
            const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1);
            apply(ymd(first), ymd(first.addMonths(1).addDays(-1)));
            break;
        }
        case 6:
            apply(ymd(QDate(today.year(), 1, 1)), ymd(today));
            break;
        // The custom range: its dates were stored by whoever picked them, so they are left alone.
        case 7:
            break;
        default:
            // The label is set again here because the lookup above gave an empty string for an
            // index outside the list.
            setSelectedOrderReportPeriod(0);
            setSelectedOrderReportPeriodLabel(QStringLiteral("This Month"));
            break;
        }
    }
    setIsPeriodDataLoading(false);
    co_return;
}

// Zeroes the period's figures, asks the server for the chosen period and copies the matching part
// of the reply into them.
QCoro::Task<> OrderController::getSelectedPeriodData(std::optional<QString> start, std::optional<QString> end)
{
    // The controller can be destroyed while a request is out. This pointer turns null then, and it
    // must be tested after the co_await before a member is touched.
    QPointer<OrderController> self(this);
    setIsPeriodDataLoading(true);
    const int index = selectedReportPeriod();
    setSelectedReportPeriodLabel(reportPeriods().value(index));
    qDebug().noquote() << QStringLiteral("selectedReportPeriod: ") + QString::number(index);
    const QString s = start.value_or(ymd(m_currentDate));
    // The check below compares dates as text, which follows the calendar only while both are
    // written year first with padded months and days. With a stored end of 2024-05-31, a start of
    // 2024-06-10 and today 2024-06-12, the end becomes 2024-06-12. An empty stored end sorts
    // before the start and is replaced too. An end passed by the caller is kept as it is.
    QString e = end.value_or(endDate());
    // The end kept from an earlier custom range may lie before the start: a named period ends today at
    // the earliest.
    if (!end && e < s)
        e = std::max(s, ymd(now()));
    auto zero = [this] {
        setPeriodSale(0);
        setPeriodSaleCount(0);
        setPeriodExpense(0);
        setPeriodExpenseCount(0);
        setPeriodPurchase(0);
        setPeriodPurchaseCount(0);
        setPeriodProfit(0);
    };
    // Done before the request, so the old period's amounts don't stand under the new label during
    // the wait. It also covers a reply with no entry for the wanted month or year: nothing is
    // written then and the figures stay 0.
    zero();
    // Indexed by the period, so it has to keep the order of reportPeriods() and of the switch
    // below. This month (0) and last month (5) both ask for MONTH; they differ only in the entry
    // picked from the reply.
    static const char *types[] = {"MONTH", "TODAY", "YESTERDAY", "LAST_7_DAYS", "LAST_30_DAYS", "MONTH", "YEAR", "DATE_WISE"};
    // Guards the table lookup: an index outside 0 to 7 would read past the array.
    if (index < 0 || index > 7) {
        setIsPeriodDataLoading(false);
        co_return;
    }
    QVariantMap filters = filterParams().value_or(QVariantMap());
    QString type = QString::fromLatin1(types[index]);
    // The end date goes before the start date in this call. Both are strings, so swapping them
    // would compile and ask for a reversed range.
    const BaseResponse r = co_await m_orderRepo.getSalesData(e, std::move(filters), s,
                                                             std::move(type));
    if (!self)
        co_return;
    setPeriodDataRead(r.ok());
    if (r.ok()) {
        const Json &d = r.data;
        // For replies with one flat value per figure. The prefix builds the keys: "today" reads
        // todaySale, todaySaleCount, todayExpense and so on. The profit key is passed whole
        // because the custom period may have to read another one. An absent key gives 0.
        auto plain = [&](const char *prefix, const char *profitKey) {
            const std::string p(prefix);
            setPeriodSale(figure(d, (p + "Sale").c_str()));
            setPeriodSaleCount(figure(d, (p + "SaleCount").c_str()));
            setPeriodExpense(figure(d, (p + "Expense").c_str()));
            setPeriodExpenseCount(figure(d, (p + "ExpenseCount").c_str()));
            setPeriodPurchase(figure(d, (p + "Purchase").c_str()));
            setPeriodPurchaseCount(figure(d, (p + "PurchaseCount").c_str()));
            setPeriodProfit(figure(d, profitKey));
        };
        // For replies that list several months or years. It looks in each of the four arrays for
        // the entry whose label equals the wanted text: with "monthWise" and "Mar", an entry of
        // monthWiseSaleData with month "Mar", sale 500 and count 4 sets periodSale to 500 and
        // periodSaleCount to 4. If a label occurs twice, the later entry wins.
        auto series = [&](const char *prefix, const char *matchKey, const QString &wanted) {
            const std::string p(prefix);
            auto each = [&](const std::string &name, auto apply) {
                const Json *list = find(d, name.c_str());
                if (!list || !list->is_array())
                    return;
                for (const Json &entry : *list) {
                    const Json *m = find(entry, matchKey);
                    if (m && textForm(*m) == wanted)
                        apply(entry);
                }
            };
            each(p + "SaleData", [&](const Json &x) {
                setPeriodSale(figure(x, "sale"));
                setPeriodSaleCount(figure(x, "count"));
            });
            each(p + "ExpenseData", [&](const Json &x) {
                setPeriodExpense(figure(x, "expense"));
                setPeriodExpenseCount(figure(x, "count"));
            });
            each(p + "PurchaseData", [&](const Json &x) {
                setPeriodPurchase(figure(x, "purchase"));
                setPeriodPurchaseCount(figure(x, "count"));
            });
            each(p + "ProfitData", [&](const Json &x) { setPeriodProfit(figure(x, "profit")); });
        };
        // Month names are compared as text with the reply, so they are formatted in the C locale
        // ("Mar"); the user's own language would give names that don't match.
        const QLocale c = QLocale::c();
        switch (index) {
        case 0:
            series("monthWise", "month", c.toString(now().date(), QStringLiteral("MMM")));
            break;
        case 1:
            plain("today", "todayProfit");
            break;
        case 2:
            plain("yesterday", "yesterdayProfit");
            break;
        case 3:
            plain("last7Days", "last7DaysProfit");
            break;
        case 4:
            plain("last30Days", "last30DaysProfit");
            break;
        case 5:
            // The previous calendar month: 30 days back from the 31st (or from 1 March) names another one.
            series("monthWise", "month", c.toString(QDate(now().date().year(), now().date().month(), 1).addMonths(-1),
                                                    QStringLiteral("MMM")));
            break;
        case 6:
            series("yearWise", "year", QString::number(now().date().year()));
            break;
        case 7:
            // The custom period's own profit beside its own sales; a server that names no such figure
            // leaves the one it gives for today.
            plain("total", find(d, "totalProfit") ? "totalProfit" : "todayProfit");
            break;
        }
    }
    setIsPeriodDataLoading(false);
}

QCoro::Task<> OrderController::getSalesMonthWise()
{
    QPointer<OrderController> self(this);
    QVariantMap filters = filterParams().value_or(QVariantMap());
    const BaseResponse r = co_await m_orderRepo.getSalesDataByMonthsNumber(std::move(filters));
    if (!self)
        co_return;
    // A failed read empties the chart rather than leaving the old series in it.
    setMonthWiseSales(r.ok() ? points(r.data, "monthWiseSales", "month", "sale") : QList<GraphData>{});
}

QCoro::Task<> OrderController::getSalesWeekDaysWise()
{
    QPointer<OrderController> self(this);
    QVariantMap filters = filterParams().value_or(QVariantMap());
    const BaseResponse r = co_await m_orderRepo.getSalesDataByWeekDays(std::move(filters));
    if (!self)
        co_return;
    setWeekDayWiseSales(r.ok() ? points(r.data, "weekDayWiseSales", "weekDay", "sale") : QList<GraphData>{});
}

// Asks for MONTH whatever period is selected, since the charts need the whole month series and not
// one entry of it.
QCoro::Task<> OrderController::getMonthlyReportData(std::optional<QString> start, std::optional<QString> end)
{
    QPointer<OrderController> self(this);
    QVariantMap filters = filterParams().value_or(QVariantMap());
    QString to = end.value_or(endDate());
    QString from = start.value_or(ymd(m_currentDate));
    const BaseResponse r = co_await m_orderRepo.getSalesData(std::move(to), std::move(filters),
                                                             std::move(from), QStringLiteral("MONTH"));
    if (!self)
        co_return;
    if (r.ok()) {
        setMonthWiseSaleData(points(r.data, "monthWiseSaleData", "month", "sale"));
        setMonthWiseExpenseData(points(r.data, "monthWiseExpenseData", "month", "expense"));
        setMonthWiseProfitData(points(r.data, "monthWiseProfitData", "month", "profit"));
        setMonthWisePurchaseData(points(r.data, "monthWisePurchaseData", "month", "purchase"));
    } else {
        setMonthWiseSaleData({});
        setMonthWiseExpenseData({});
        setMonthWiseProfitData({});
    }
}

QCoro::Task<> OrderController::getTodayProductSaleData(std::optional<QString> start, std::optional<QString> end)
{
    setIsProductSalesLoading(true);
    const auto filters = filterParams();
    const QString s = start.value_or(ymd(m_currentDate));
    QPointer<OrderController> self(this);
    // Dashboard filters and customer types exclude each other: the selected types are sent only
    // when no filter is in force. The callback holds the guarded pointer instead of this, because
    // the reply may come after the controller is gone.
    m_orderRepo.calculateProductWiseQuantitySoldToday(
        filters ? std::nullopt : std::optional<QStringList>(selectedCustomerTypes()), end.value_or(endDate()),
        filters.value_or(QVariantMap()),
        [self](const BaseResponse &r) {
            if (!self)
                return;
            self->setIsProductSalesLoading(false);
            QVariantList rows;
            if (r.ok()) {
                // The lines' sales are no day's bill total (they leave out the bill discounts, charges and
                // round-off): the Orders list's day totals stay the server's.
                if (const Json *list = find(r.data, "productData"); list && list->is_array())
                    for (const Json &e : *list)
                        rows.append(json::toVariant(e));
                self->setProductSalesTotal(figure(r.data, "totalSales"));
            }
            // Runs for failed replies as well, with no rows, so the list doesn't keep products of
            // an earlier range.
            self->setProductSalesData(rows);
        },
        s);
    co_return;
}

void OrderController::getTop5Products()
{
    setIsTopProductsLoading(true);
    QVariantList rows;
    // A product with no soldCount, or one that is not a number, reads as 0 and is left out like an
    // unsold one.
    for (const QVariant &v : productSalesData())
        if (v.toMap().value(QStringLiteral("soldCount")).toDouble() > 0)
            rows.append(v);
    // The stable sort keeps products with equal counts in their loaded order, so they don't swap
    // places between calls. Counts of 3, 0, 7 and 3 come out as 7, 3, 3, with the first 3 still
    // ahead of the second.
    std::stable_sort(rows.begin(), rows.end(), [](const QVariant &a, const QVariant &b) {
        return a.toMap().value(QStringLiteral("soldCount")).toDouble() > b.toMap().value(QStringLiteral("soldCount")).toDouble();
    });
    setTopProducts(rows);
    setIsTopProductsLoading(false);
}

QCoro::Task<> OrderController::getCatogorywiseSale(std::optional<QString> start, std::optional<QString> end)
{
    setIsCategorySalesLoading(true);
    const auto filters = filterParams();
    QPointer<OrderController> self(this);
    qDebug().noquote() << QStringLiteral("🚀 getCatogorywiseSale START");
    m_orderRepo.categoryWiseSale(
        filters ? std::nullopt : std::optional<QStringList>(selectedCustomerTypes()), end.value_or(endDate()),
        filters.value_or(QVariantMap()),
        [self](const BaseResponse &r) {
            if (!self)
                return;
            // Here the reply's data is itself the array, not an object with the array under a key
            // as in the product sales.
            if (r.ok() && r.data.is_array()) {
                QVariantList rows;
                QVariantList expanded;
                for (const Json &e : r.data) {
                    rows.append(json::toVariant(e));
                    expanded.append(false);
                }
                self->setProductcategoryData(rows);
                // Flags match rows by position, so both lists are built in the same loop. A new
                // load closes all categories, because an old flag could belong to a different
                // category now.
                self->setCategoryExpanded(expanded);
            } else {
                qDebug().noquote() << (r.ok() ? QStringLiteral("❌ Data is NOT List") : QStringLiteral("❌ API Status False"));
                self->setProductcategoryData({});
            }
            self->setIsCategorySalesLoading(false);
            qDebug().noquote() << QStringLiteral("🚀 getCatogorywiseSale END");
        },
        start.value_or(ymd(m_currentDate)));
    co_return;
}

QCoro::Task<> OrderController::getReportTypes()
{
    QPointer<OrderController> self(this);
    setIsReportTypesLoading(true);
    // A failed reply empties the list, while an exception leaves the earlier types in place. Both
    // ways reach the end, where the loading flag is cleared if the controller still exists.
    try {
        const BaseResponse r = co_await m_orderRepo.getReportTypes();
        if (!self)
            co_return;
        QVariantList rows;
        if (r.ok() && r.data.is_array())
            for (const Json &e : r.data)
                rows.append(json::toVariant(e));
        setReportTypes(rows);
    } catch (const std::exception &e) {
        qWarning().noquote() << QStringLiteral("Error fetching report types: ") + QString::fromUtf8(e.what());
    }
    if (self)
        setIsReportTypesLoading(false);
}

QCoro::Task<QString> OrderController::getReportUrl(QString reportType)
{
    QPointer<OrderController> self(this);
    // Lowered first, so that a second accepted report changes the property from false to true
    // again and bindings notice it.
    setIsReportRequested(false);
    BaseResponse r;
    try {
        r = co_await m_orderRepo.getReportByDate(reportEndDate(), reportType, reportStartDate());
    } catch (const std::exception &e) {
        // This path touches no member after the wait, so it needs no check that the controller is
        // still there.
        Utils::showToast(QString::fromUtf8(e.what()));
        co_return QString();
    }
    if (!self)
        co_return QString();
    if (!r.ok()) {
        ToastBus::showAsSent(r.message.value_or(QString()));
        co_return QString();
    }
    setIsReportRequested(true);
    Q_EMIT reportRequestAccepted(
        r.message && !r.message->isEmpty()
            ? *r.message
            : QStringLiteral("Report downloading in process,\nyou will get a Notification, Email & Whatsapp message"),
        m_services->supportNumber());
    // The report's path is relative to the server root, not to the API. A base ending in
    // "root/api/" loses its last four characters and becomes "root/", keeping the slash; another
    // base is used whole. If the reply's data is not a string, the result is the root alone.
    QString root = ApiRoutes::baseUrl();
    if (root.endsWith(QLatin1String("api/")))
        root.chop(4);
    setReportUrl(root + (r.data.is_string() ? json::qs(r.data.get<std::string>()) : QString()));
    co_return reportUrl();
}
