/*
 * Holds what the orders and dashboard screens show as QML properties, and fills it with coroutines
 * that ask the server through one repository. Store bills and online orders run side by side, with
 * separate groups, rows, day totals, ticks and paging fields. Screens start work through plain
 * invokable functions, while C++ can await the tasks; replies end up in the properties, whose
 * change signals update the screens. Dates and period indexes are shared state: a figure load
 * called without dates reads the stored ones, so they must be set before the call.
 */
#pragma once
// The store's order lists (store bills and online orders, paged by date range and filters), their totals and
// delete selection, deletions with stock restoration, status and payment changes, and the sales figures of the
// orders and dashboard screens. One instance for the process, registered at start-up.

#include "core/KeyedRecordModel.h"
#include "core/Property.h"
#include "orders/OrderModel.h"
#include "orders/OrderRepo.h"
#include "orders/OrderRequests.h"
#include "orders/OrderRows.h"
#include "orders/OrderServices.h"
#include "ui/GraphData.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

// Orders grouped by the server's date key, keys in arrival order.
using OrderGroups = QList<QPair<QString, QList<OrderModel>>>;

// QML can name this type but cannot create it. The sales figure lists have two faces under one
// name: QML reads the property as a keyed row model, while C++ calls, for example,
// productSalesData() and gets a plain QVariantList. The model properties are CONSTANT because the
// pointer stays the same for the object's life; changes reach the screen as row changes inside the
// model, not as a new property value.
class OrderController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("found through the registry")

    KV_READONLY_PROPERTY(double, todaySales, setTodaySales, 0)
    KV_READONLY_PROPERTY(double, yesterdaySales, setYesterdaySales, 0)
    KV_READONLY_PROPERTY(double, allTimeSales, setAllTimeSales, 0)
    KV_READONLY_PROPERTY(double, betweenDateSales, setBetweenDateSales, 0)
    KV_READONLY_PROPERTY(double, billingOrdersAmount, setBillingOrdersAmount, 0)
    KV_READONLY_PROPERTY(double, onlineOrdersAmount, setOnlineOrdersAmount, 0)
    KV_READONLY_PROPERTY(double, productSalesTotal, setProductSalesTotal, 0)
    KV_PROPERTY(int, selectedOrderTypeIndex, setSelectedOrderTypeIndex, 0)
    KV_PROPERTY(int, selectedReportPeriod, setSelectedReportPeriod, 1)
    KV_PROPERTY(int, selectedOrderReportPeriod, setSelectedOrderReportPeriod, 0)
    KV_READONLY_PROPERTY(double, periodSale, setPeriodSale, 0)
    KV_READONLY_PROPERTY(double, periodPurchase, setPeriodPurchase, 0)
    KV_READONLY_PROPERTY(double, periodSaleCount, setPeriodSaleCount, 0)
    KV_READONLY_PROPERTY(double, periodPurchaseCount, setPeriodPurchaseCount, 0)
    KV_READONLY_PROPERTY(double, periodExpense, setPeriodExpense, 0)
    KV_READONLY_PROPERTY(double, periodExpenseCount, setPeriodExpenseCount, 0)
    KV_READONLY_PROPERTY(double, periodProfit, setPeriodProfit, 0)
    KV_READONLY_PROPERTY(int, billingOrdersCount, setBillingOrdersCount, 0)
    KV_READONLY_PROPERTY(int, onlineOrdersCount, setOnlineOrdersCount, 0)
    KV_READONLY_PROPERTY(int, allTimeOrdersCount, setAllTimeOrdersCount, 0)
    KV_READONLY_PROPERTY(int, todayOrdersCount, setTodayOrdersCount, 0)
    KV_READONLY_PROPERTY(int, betweenDateOrdersCount, setBetweenDateOrdersCount, 0)
    KV_READONLY_PROPERTY(int, yesterdayOrdersCount, setYesterdayOrdersCount, 0)
    KV_READONLY_PROPERTY(bool, isProductSalesLoading, setIsProductSalesLoading, false)
    KV_READONLY_PROPERTY(bool, isTopProductsLoading, setIsTopProductsLoading, false)
    KV_READONLY_PROPERTY(bool, isCategorySalesLoading, setIsCategorySalesLoading, false)
    KV_READONLY_PROPERTY(QString, selectedReportPeriodLabel, setSelectedReportPeriodLabel, QStringLiteral("Today"))
    KV_READONLY_PROPERTY(QString, selectedOrderReportPeriodLabel, setSelectedOrderReportPeriodLabel,
                         QStringLiteral("Today"))
    KV_PROPERTY(int, tabIndex, setTabIndex, 0)
    KV_PROPERTY(QString, startDate, setStartDate, {})
    KV_PROPERTY(QString, endDate, setEndDate, {})
    KV_PROPERTY(QString, orderStartDate, setOrderStartDate, {})
    KV_PROPERTY(QString, orderEndDate, setOrderEndDate, {})
    // The period sheet's custom date fields: empty until a date is picked there, kept while this lives.
    KV_PROPERTY(QString, customStartText, setCustomStartText, {})
    KV_PROPERTY(QString, customEndText, setCustomEndText, {})
    KV_PROPERTY(int, currentPage, setCurrentPage, 1)
    KV_PROPERTY(int, pageSize, setPageSize, 10)
    KV_READONLY_PROPERTY(int, totalPages, setTotalPages, 10)
    KV_READONLY_PROPERTY(int, onlineTotalPages, setOnlineTotalPages, 10)
    KV_PROPERTY(QString, customStartDate, setCustomStartDate, {})
    KV_PROPERTY(QString, customEndDate, setCustomEndDate, {})
    KV_PROPERTY(QString, fromDateText, setFromDateText, {})
    KV_PROPERTY(QString, toDateText, setToDateText, {})
    KV_PROPERTY(QString, reportStartDate, setReportStartDate, {})
    KV_PROPERTY(QString, reportEndDate, setReportEndDate, {})
    KV_READONLY_PROPERTY(bool, isReportRequested, setIsReportRequested, false)
    KV_READONLY_PROPERTY(QString, reportUrl, setReportUrl, {})
    KV_READONLY_PROPERTY(bool, isLoading, setIsLoading, true)
    KV_READONLY_PROPERTY(bool, isOnlineLoading, setIsOnlineLoading, true)
    KV_READONLY_PROPERTY(bool, isLoadingMore, setIsLoadingMore, true)
    KV_READONLY_PROPERTY(bool, isOnlineLoadingMore, setIsOnlineLoadingMore, true)
    KV_PROPERTY(int, orderTypeTabIndex, setOrderTypeTabIndex, 0)
    KV_PROPERTY(int, selectedOnlineStatusIndex, setSelectedOnlineStatusIndex, 0)
    KV_PROPERTY(int, selectedPaymentMethodIndex, setSelectedPaymentMethodIndex, 0)
    KV_PROPERTY(int, onlineCurrentPage, setOnlineCurrentPage, 1)
    KV_READONLY_PROPERTY(double, rangeBillingTotal, setRangeBillingTotal, 0)
    KV_READONLY_PROPERTY(double, rangeOnlineTotal, setRangeOnlineTotal, 0)
    KV_READONLY_PROPERTY(int, rangeBillingCount, setRangeBillingCount, 0)
    KV_READONLY_PROPERTY(int, rangeOnlineCount, setRangeOnlineCount, 0)
    KV_PROPERTY(int, selectedOnlineTypeIndex, setSelectedOnlineTypeIndex, 0)
    KV_PROPERTY(QStringList, selectedCustomerTypes, setSelectedCustomerTypes, {})
    KV_READONLY_PROPERTY(bool, isPeriodDataLoading, setIsPeriodDataLoading, false)
    // The period's figures above were read from the server (false: not read, so the screens show none, never
    // zeros standing for them).
    KV_READONLY_PROPERTY(bool, periodDataRead, setPeriodDataRead, false)
    KV_READONLY_PROPERTY(bool, isReportTypesLoading, setIsReportTypesLoading, true)
    KV_READONLY_PROPERTY(bool, isAllOrdersSelected, setIsAllOrdersSelected, false)
    KV_READONLY_PROPERTY(bool, isAllOnlineOrdersSelected, setIsAllOnlineOrdersSelected, false)
    // The sales figures' rows, kept by product and variant, category and report type: a figure read again
    // changes its own row.
    Q_PROPERTY(KeyedRecordModel *productSalesData READ productSalesRows CONSTANT)
    KV_PROPERTY_MEMBERS(QVariantList, productSalesData, setProductSalesData, {})
    Q_PROPERTY(KeyedRecordModel *topProducts READ topProductRows CONSTANT)
    KV_PROPERTY_MEMBERS(QVariantList, topProducts, setTopProducts, {})
    Q_PROPERTY(KeyedRecordModel *productcategoryData READ categoryRows CONSTANT)
    KV_PROPERTY_MEMBERS(QVariantList, productcategoryData, setProductcategoryData, {})
    // One flag per category row (its products shown), read by the row: no list of its own.
    KV_PROPERTY(QVariantList, categoryExpanded, setCategoryExpanded, {})
    Q_PROPERTY(KeyedRecordModel *reportTypes READ reportTypeRows CONSTANT)
    KV_PROPERTY_MEMBERS(QVariantList, reportTypes, setReportTypes, {})
    KV_READONLY_PROPERTY(QList<GraphData>, monthWiseSales, setMonthWiseSales, {})
    KV_READONLY_PROPERTY(QList<GraphData>, weekDayWiseSales, setWeekDayWiseSales, {})
    KV_READONLY_PROPERTY(QList<GraphData>, monthWiseSaleData, setMonthWiseSaleData, {})
    KV_READONLY_PROPERTY(QList<GraphData>, monthWiseExpenseData, setMonthWiseExpenseData, {})
    KV_READONLY_PROPERTY(QList<GraphData>, monthWiseProfitData, setMonthWiseProfitData, {})
    KV_READONLY_PROPERTY(QList<GraphData>, monthWisePurchaseData, setMonthWisePurchaseData, {})

    Q_PROPERTY(QStringList reportPeriods READ reportPeriods CONSTANT)
    Q_PROPERTY(QStringList orderTypes READ orderTypes CONSTANT)
    Q_PROPERTY(QStringList onlineOrderStatuses READ onlineOrderStatuses CONSTANT)
    Q_PROPERTY(QStringList paymentMethods READ paymentMethods CONSTANT)
    Q_PROPERTY(QStringList onlineOrderTypes READ onlineOrderTypes CONSTANT)
    Q_PROPERTY(QVariantList orderStatusOptions READ orderStatusOptions CONSTANT)
    // The orders grouped by day ({date, orders}), keyed by date: a page loaded or an order changed rebuilds
    // only its day.
    Q_PROPERTY(KeyedRecordModel *orderList READ orderGroups CONSTANT)
    Q_PROPERTY(KeyedRecordModel *onlineOrderList READ onlineOrderGroups CONSTANT)
    // The same orders as list models, a row per order (the order list's rows).
    Q_PROPERTY(OrderRows *orderRows READ orderRows CONSTANT)
    Q_PROPERTY(OrderRows *onlineOrderRows READ onlineOrderRows CONSTANT)
    Q_PROPERTY(QVariantMap dateWiseTotal READ dateWiseTotalMap NOTIFY dateWiseTotalChanged)
    Q_PROPERTY(QVariantMap onlineDateWiseTotal READ onlineDateWiseTotalMap NOTIFY onlineDateWiseTotalChanged)
    Q_PROPERTY(int selectedOrderCount READ getSelectedOrderCount NOTIFY selectedOrdersChanged)
    Q_PROPERTY(int selectedOnlineOrderCount READ getSelectedOnlineOrderCount NOTIFY selectedOnlineOrdersChanged)
    Q_PROPERTY(QDateTime selectedDate READ currentDate WRITE setSelectedDate NOTIFY selectedDateChanged)

public:
    // The services may be left out by the caller, but services() and the figure loads dereference
    // m_services without a check, so it has to be set by the time construction ends.
    explicit OrderController(std::shared_ptr<OrderServices> services = {}, QObject *parent = nullptr);

    // The position in this list is the meaning of selectedReportPeriod and
    // selectedOrderReportPeriod. The figure loads switch on the same numbers (1 is today, 2
    // yesterday, 7 the custom range), so entries can't be reordered or inserted without changing
    // both switches and the table of server period names. A label is looked up with value(index),
    // which gives an empty string for an index outside the list.
    static const QStringList &reportPeriods();
    static const QStringList &orderTypes();
    static const QStringList &onlineOrderStatuses();
    static const QStringList &paymentMethods();
    static const QStringList &onlineOrderTypes();
    static QVariantList orderStatusOptions();

    // Returns a reference into the shared object; it stays valid while this controller or another
    // holder keeps the services alive.
    OrderServices &services() { return *m_services; }

    // State read from C++.
    const OrderGroups &orderData() const { return m_orderData; }
    // This and the model getters below hand out addresses of members. The controller owns them, so
    // a caller must not delete or reparent them, nor keep the pointer after the controller is
    // gone.
    OrderRows *orderRows() { return &m_orderRows; }
    KeyedRecordModel *orderGroups() { return &m_orderGroups; }
    KeyedRecordModel *onlineOrderGroups() { return &m_onlineOrderGroups; }
    KeyedRecordModel *productSalesRows() { return &m_productSalesRows; }
    KeyedRecordModel *topProductRows() { return &m_topProductRows; }
    KeyedRecordModel *categoryRows() { return &m_categoryRows; }
    KeyedRecordModel *reportTypeRows() { return &m_reportTypeRows; }
    OrderRows *onlineOrderRows() { return &m_onlineOrderRows; }
    // A reference to the live list, not a snapshot. Code that suspends on a co_await while using
    // it should take a copy first, since a reply handled in between can change the list under it.
    const OrderGroups &orderDataOnlineStore() const { return m_orderDataOnlineStore; }
    const QList<QPair<QString, double>> &dateWiseTotal() const { return m_dateWiseTotal; }
    const QList<QPair<QString, double>> &onlineDateWiseTotal() const { return m_onlineDateWiseTotal; }
    // Pairs of an id and a flag, kept as a list, so finding one order is a linear walk. Iterating
    // shows the entries in list order, not by id.
    const QList<QPair<qint64, bool>> &selectedOrders() const { return m_selectedOrders; }
    const QList<QPair<qint64, bool>> &selectedOnlineOrders() const { return m_selectedOnlineOrders; }
    const OrderModel &currentOrder() const { return m_currentOrder; }
    void setCurrentOrder(OrderModel order);
    const QDateTime &currentDate() const { return m_currentDate; }
    // The default start day of the sales loads (the dashboard and the sales summary move it).
    void setSelectedDate(const QDateTime &date)
    {
        // This day is the fallback start for getSelectedPeriodData, getMonthlyReportData,
        // getTodayProductSaleData and getCatogorywiseSale. Moving it loads nothing by itself: the
        // caller starts the loads afterwards, since they read the day when they are called.
        m_currentDate = date;
        // Emitted even when the day is unchanged, so a handler that writes selectedDate back
        // unconditionally would call itself without end.
        Q_EMIT selectedDateChanged();
    }
    // Not what QML gets under the name orderList: that property reads orderGroups(). This function
    // is neither a slot nor invokable, so only C++ can reach it. The same holds for
    // onlineOrderList().
    QVariantList orderList() const;
    QVariantList onlineOrderList() const;
    // QVariantMap sorts by key, so the insertion order of the underlying list is lost here. Code
    // that needs that order reads dateWiseTotal() instead.
    QVariantMap dateWiseTotalMap() const;
    QVariantMap onlineDateWiseTotalMap() const;

    // Start-up: tab, date fields, emptied lists, this month's range, then the four first requests.
    Q_INVOKABLE void onInit();

    // The dates are taken by value, as in the other coroutines here: a parameter held by value is
    // kept in the coroutine's frame and survives a suspension, while a reference could point to a
    // string that died when the caller returned. An absent date and an empty string are different
    // arguments.
    QCoro::Task<> getOrders(std::optional<QString> startDate = std::nullopt, std::optional<QString> endDate = std::nullopt);
    QCoro::Task<> getOnlineOrders(std::optional<QString> startDate = std::nullopt,
                                  std::optional<QString> endDate = std::nullopt);
    Q_INVOKABLE void loadMoreData();
    Q_INVOKABLE void loadMoreOnlineOrder();
    QCoro::Task<> getOrdersDateWiseBillingAndOnlineTotal();
    // The result is optional, so the caller has to test it before use; an order is not guaranteed.
    QCoro::Task<std::optional<OrderModel>> getOrderData(qint64 orderId);

    Q_INVOKABLE bool setOrderSelection(qint64 orderId);
    Q_INVOKABLE bool setOnlineOrderSelection(qint64 orderId);
    Q_INVOKABLE void selectAllOrders();
    Q_INVOKABLE void selectAllOnlineOrders();
    Q_INVOKABLE int getSelectedOrderCount() const;
    Q_INVOKABLE int getSelectedOnlineOrderCount() const;

    QCoro::Task<> deleteOrder(qint64 orderId);
    QCoro::Task<> deleteSelectedOrders();
    QCoro::Task<> deleteBulkOrder();
    QCoro::Task<> deleteOnlineOrder();
    // Comments and reason are optional, which keeps "not given" apart from "given as empty text".
    // The result arrives as a bool, so a caller that ignores the task also ignores whether the
    // change went through.
    QCoro::Task<bool> changeOrderStatus(qint64 orderId, QString status, std::optional<QString> comments = std::nullopt,
                                        std::optional<QString> reason = std::nullopt);
    // A bill's payment update, built from `update` alone (orders/OrderRequests.h).
    QCoro::Task<bool> updatePayment(qint64 orderId, PaymentUpdate update);
    // An online order accepted: its status only; its payment stays as the server holds it.
    QCoro::Task<bool> acceptOrder(qint64 orderId);

    // Turns selectedOrderReportPeriod into a date range and stores it; it sends no request. A
    // QCoro task starts running when it is called and this one never suspends, so the dates are
    // already in place when the call returns and a list load can follow directly.
    QCoro::Task<> getSelectedPeriodDataOrder(std::optional<QString> startDate = std::nullopt,
                                             std::optional<QString> endDate = std::nullopt);
    // Reads the dashboard totals of selectedReportPeriod from the server, unlike the function
    // above. The figures are zero while the request is out, and periodDataRead tells a true zero
    // from a failed read.
    QCoro::Task<> getSelectedPeriodData(std::optional<QString> startDate = std::nullopt,
                                        std::optional<QString> endDate = std::nullopt);
    QCoro::Task<> getSalesMonthWise();
    QCoro::Task<> getSalesWeekDaysWise();
    // Fills the month series for the charts, while getSelectedPeriodData fills single totals. Both
    // use the same repository call.
    QCoro::Task<> getMonthlyReportData(std::optional<QString> startDate = std::nullopt,
                                       std::optional<QString> endDate = std::nullopt);
    // The reply comes through a callback, so this task is finished before the rows arrive.
    // Awaiting it doesn't mean the data is there; isProductSalesLoading turning false does. The
    // same goes for getCatogorywiseSale and isCategorySalesLoading.
    QCoro::Task<> getTodayProductSaleData(std::optional<QString> startDate = std::nullopt,
                                          std::optional<QString> endDate = std::nullopt);
    // Works on the product rows already loaded and asks the server nothing, so call it after the
    // reply to getTodayProductSaleData has been handled. Called earlier, it ranks the rows of the
    // previous load, or none.
    Q_INVOKABLE void getTop5Products();
    QCoro::Task<> getCatogorywiseSale(std::optional<QString> startDate = std::nullopt,
                                      std::optional<QString> endDate = std::nullopt);
    QCoro::Task<> getReportTypes();
    // The dates come from reportStartDate and reportEndDate, which must be set first. An empty
    // result means that the request failed; the message has then been shown already.
    QCoro::Task<QString> getReportUrl(QString reportType);

    // QML entry points (not awaited).
    Q_INVOKABLE void reloadOrders();
    Q_INVOKABLE void reloadOnlineOrders();
    Q_INVOKABLE void requestDeleteOrder(qint64 orderId);
    Q_INVOKABLE void requestDeleteSelectedOrders();
    Q_INVOKABLE void requestDeleteOnlineOrders();
    Q_INVOKABLE void requestChangeOrderStatus(qint64 orderId, const QString &status, const QString &comments,
                                              const QString &reason);
    Q_INVOKABLE void requestPeriodDataOrder();
    Q_INVOKABLE void requestPeriodData();
    Q_INVOKABLE void requestReport(const QString &reportType);
    Q_INVOKABLE void requestRangeTotals();
    // Turns a list's selection mode on without ticking anything (a long press on a card).
    Q_INVOKABLE void startSelection(bool online);
    Q_INVOKABLE bool isOrderSelected(qint64 orderId, bool online) const;

    // Tests move "now" (the controller's own day stays the construction day).
    static void setNowProvider(std::function<QDateTime()> now);
    // The current time for the period calculations. Dates must be taken from here and not from the
    // system clock, or tests that move the time would get ranges for the real day. It is static,
    // so a moved time applies to the whole process.
    static QDateTime now();

Q_SIGNALS:
    void orderDataChanged();
    void orderDataOnlineStoreChanged();
    void dateWiseTotalChanged();
    void onlineDateWiseTotalChanged();
    void selectedOrdersChanged();
    void selectedOnlineOrdersChanged();
    void currentOrderChanged();
    void selectedDateChanged();
    // A report was accepted: the screens show the download dialog with this message.
    void reportRequestAccepted(const QString &message, const QString &supportNumber);

private:
    // Only declared here, so code that includes this header can't use its members, and the struct
    // can change without the header changing.
    struct ListSide;
    // The page asked for travels with the reply, because currentPage and onlineCurrentPage are
    // writable from QML and may have moved on while the request was out.
    void handleListReply(bool online, const BaseResponse &reply, int requestedPage);
    void applyFigures(const Json &data);
    QCoro::Task<> deleteTicked(bool online);
    // tag and failed are references, which a coroutine does not copy. The caller must await this
    // task at once, with both objects living until it ends; launching it unawaited with locals
    // would leave it writing to a dead variable.
    QCoro::Task<std::optional<OrderModel>> localCopy(qint64 orderId, const QString &tag, bool &failed);
    // Gives no value both when there is no filter map and when the map is empty, so testing the
    // optional is enough to know whether a dashboard filter is in force.
    std::optional<QVariantMap> filterParams();
    // Takes a task over from a function that can't await, such as a QML entry point. The task's
    // end is not reported to that function, so screens follow the loading flags and signals.
    void launch(QCoro::Task<> task);
    void listsAfresh();
    QCoro::Task<bool> sendOrderUpdate(qint64 orderId, Json body);

    // Declared before m_orderRepo, and members are built in this order and destroyed in reverse,
    // so the services exist for the repository's whole life. Keep the order.
    std::shared_ptr<OrderServices> m_services;
    OrderRepo m_orderRepo;
    OrderGroups m_orderData;
    OrderGroups m_orderDataOnlineStore;
    // Held by value, so their addresses stay fixed while the controller lives, which the CONSTANT
    // properties rely on.
    OrderRows m_orderRows, m_onlineOrderRows;
    KeyedRecordModel m_orderGroups, m_onlineOrderGroups;
    KeyedRecordModel m_productSalesRows, m_topProductRows, m_categoryRows, m_reportTypeRows;
    // A list of date and amount rather than a map, which keeps insertion order. Dates have to be
    // unique in it: setTotal overwrites the first entry with the same key and appends only when
    // there is none.
    QList<QPair<QString, double>> m_dateWiseTotal;
    QList<QPair<QString, double>> m_onlineDateWiseTotal;
    QList<QPair<qint64, bool>> m_selectedOrders;
    QList<QPair<qint64, bool>> m_selectedOnlineOrders;
    OrderModel m_currentOrder;
    // The last page of each list already shown, and whether a further page is on its way.
    int m_appendedPage = 0, m_onlineAppendedPage = 0;
    bool m_pageInFlight = false, m_onlinePageInFlight = false;
    // A moment, not a date string: the loads format it with ymd when they need a start day.
    QDateTime m_currentDate;
};
