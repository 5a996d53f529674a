#include "orders/OrderController.h"
#include "core/Toast.h"
#include "net/SessionManager.h"
#include "orders/OrderControllerHelpers.h"
#include "core/Seam.h"

#include "i18n/LocalString.h"
#include "net/ApiRoutes.h"
#include "orders/OrderJson.h"
#include "orders/OrderScreens.h"
#include "ui/DateTimeUtils.h"
#include "ui/NumberRules.h"
#include "ui/Utils.h"
#include "ui/WriteRights.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QSet>
#include <algorithm>

using namespace orderjson;

namespace {
Seam<QDateTime()> g_nowProvider("OrderController.nowProvider", SeamBase::Optional);
Seam<QDateTime()> &nowProvider() { return g_nowProvider; }

int count(const Json &obj, const char *key)
{
    const Json *v = find(obj, key);
    if (!v)
        return 0;
    if (v->is_number())
        return int(v->get<double>());
    return int(parseWhole(textForm(*v), false).value_or(0));
}

bool deletable(const OrderModel &o)
{
    const QString s = o.orderStatus();
    return s == QLatin1String("COMPLETED") || s == QLatin1String("DELIVERED") || s == QLatin1String("CANCELLED");
}

QString idsText(const QList<QPair<qint64, bool>> &selection)
{
    QStringList ids;
    for (const auto &[id, on] : selection)
        if (on)
            ids.append(QString::number(id));
    return ids.join(QLatin1Char(','));
}

} // namespace

void OrderController::setNowProvider(std::function<QDateTime()> now)
{
    nowProvider() = std::move(now);
}

QDateTime OrderController::now()
{
    return nowProvider() ? nowProvider()() : QDateTime::currentDateTime();
}

OrderController::OrderController(std::shared_ptr<OrderServices> services, QObject *parent)
    : QObject(parent), m_services(services ? std::move(services) : orderservices::installed()),
      m_currentDate(now())
{
    m_orderData = {{QString(), {OrderModel()}}};
    m_orderDataOnlineStore = {{QString(), {OrderModel()}}};
    // The list models follow the groups whenever they change.
    connect(this, &OrderController::orderDataChanged, this, [this] { m_orderRows.sync(m_orderData); });
    connect(this, &OrderController::orderDataOnlineStoreChanged, this,
            [this] { m_onlineOrderRows.sync(m_orderDataOnlineStore); });
    m_orderRows.sync(m_orderData);
    m_onlineOrderRows.sync(m_orderDataOnlineStore);
    m_orderGroups.follow(this, &OrderController::orderDataChanged, [this] { return orderList(); }, QStringLiteral("date"));
    m_onlineOrderGroups.follow(this, &OrderController::orderDataOnlineStoreChanged, [this] { return onlineOrderList(); },
                               QStringLiteral("date"));
    // A product row is its product and variant.
    const auto keyed = [](QVariantList rows) {
        for (QVariant &v : rows) {
            QVariantMap r = v.toMap();
            r.insert(QStringLiteral("rowKey"), r.value(QStringLiteral("productId")).toString() + u'/' +
                                                   r.value(QStringLiteral("variantId")).toString());
            v = r;
        }
        return rows;
    };
    m_productSalesRows.follow(this, &OrderController::productSalesDataChanged,
                              [this, keyed] { return keyed(productSalesData()); }, QStringLiteral("rowKey"));
    m_topProductRows.follow(this, &OrderController::topProductsChanged, [this, keyed] { return keyed(topProducts()); },
                            QStringLiteral("rowKey"));
    m_categoryRows.follow(this, &OrderController::productcategoryDataChanged, [this] { return productcategoryData(); },
                          QStringLiteral("categoryId"));
    m_reportTypeRows.follow(this, &OrderController::reportTypesChanged, [this] { return reportTypes(); },
                            QStringLiteral("value"));
    m_dateWiseTotal = {{QString(), 0.0}};
    m_onlineDateWiseTotal = {{QString(), 0.0}};
    setProductSalesData({QVariantMap()});
    setMonthWiseSales({GraphData{}});
    setWeekDayWiseSales({GraphData{}});
    const QString fifteen = daysAgo(15);
    const QString today = ymd(now());
    setStartDate(fifteen);
    setEndDate(today);
    setOrderStartDate(fifteen);
    setOrderEndDate(today);
    setReportStartDate(fifteen);
    setReportEndDate(today);
    setFromDateText(daysAgo(1));
    setToDateText(today);
}

const QStringList &OrderController::reportPeriods()
{
    static const QStringList l{"This Month", "Today",      "Yesterday", "Last 7 Days",
                               "Last 30 Days", "Last Month", "This Year", "Custom"};
    return l;
}
const QStringList &OrderController::orderTypes()
{
    static const QStringList l{"ALL",    "PICKUP", "DINE_IN",        "DELIVERY",       "ZOMATO",      "SWIGGY",
                               "OTHERS", "ZOMATO_DINE_IN", "SWIGGY_DINE_IN", "APPOINTMENT", "WHOLESALE", "RETAIL"};
    return l;
}
const QStringList &OrderController::onlineOrderStatuses()
{
    static const QStringList l{"ALL",   "Pending",          "Confirmed", "Accepted", "Cancelled", "Preparing",
                               "Ready", "Out for Delivery", "Delivered", "Returned", "Rejected",  "Completed"};
    return l;
}
const QStringList &OrderController::paymentMethods()
{
    static const QStringList l{"ALL", "Cash", "Card", "Upi", "Cash + Upi", "Credit", "Other"};
    return l;
}
const QStringList &OrderController::onlineOrderTypes()
{
    static const QStringList l{"ALL", "ONLINE_PICKUP", "ONLINE_DINE_IN", "ONLINE_DELIVERY", "APPOINTMENT"};
    return l;
}

QVariantList OrderController::orderStatusOptions()
{
    const QList<QPair<QString, QString>> options{
        {"PENDING", "pending_actions"}, {"ACCEPTED", "check"},         {"OUT_FOR_DELIVERY", "delivery_dining"},
        {"PREPARING", "soup_kitchen"},  {"DELIVERED", "check_circle_outline"}, {"COMPLETED", "check_box"},
        {"REJECTED", "cancel_outlined"}, {"CANCELLED", "cancel"}};
    QVariantList out;
    for (const auto &[label, icon] : options)
        out.append(QVariantMap{{"label", label}, {"icon", icon}});
    return out;
}

void OrderController::setCurrentOrder(OrderModel order)
{
    m_currentOrder = std::move(order);
    Q_EMIT currentOrderChanged();
}

namespace {
QVariantList groupsToList(const OrderGroups &groups)
{
    QVariantList out;
    for (const auto &[key, orders] : groups) {
        QVariantList list;
        for (const OrderModel &o : orders)
            list.append(OrderScreens::mapOf(o));
        out.append(QVariantMap{{"date", key}, {"orders", list}});
    }
    return out;
}
QVariantMap totalsToMap(const QList<QPair<QString, double>> &totals)
{
    QVariantMap m;
    for (const auto &[k, v] : totals)
        m.insert(k, v);
    return m;
}
} // namespace

QVariantList OrderController::orderList() const
{
    return groupsToList(m_orderData);
}
QVariantList OrderController::onlineOrderList() const
{
    return groupsToList(m_orderDataOnlineStore);
}
QVariantMap OrderController::dateWiseTotalMap() const
{
    return totalsToMap(m_dateWiseTotal);
}
QVariantMap OrderController::onlineDateWiseTotalMap() const
{
    return totalsToMap(m_onlineDateWiseTotal);
}

void OrderController::launch(QCoro::Task<> task)
{
    QCoro::connect(std::move(task), this, [] {});
}

void OrderController::onInit()
{
    setTabIndex(0);
    setFromDateText(daysAgo(1));
    setToDateText(ymd(now()));
    m_orderData.clear();
    Q_EMIT orderDataChanged();
    setProductSalesData({});
    setMonthWiseSales({});
    setOrderTypeTabIndex(0);
    setSelectedOrderReportPeriodLabel(LocalString::instance().tr(QStringLiteral("this_month")));
    setOrderStartDate(ymd(QDate(now().date().year(), now().date().month(), 1)));
    setOrderEndDate(ymd(now()));
    setCurrentPage(1);
    // The store's lists wait for the sign-in and its store instead of being refused before them.
    SessionManager::whenSignedIn(this, true, [this] {
        launch(getOrders(orderStartDate(), orderEndDate()));
        launch(getOnlineOrders(orderStartDate(), orderEndDate()));
        launch(getOrdersDateWiseBillingAndOnlineTotal());
        launch(getSalesMonthWise());
    });
}

// ---- lists -------------------------------------------------------------------------------------------

QCoro::Task<> OrderController::getOrders(std::optional<QString> start, std::optional<QString> end)
{
    if (currentPage() != 0 && currentPage() != 1) {
        setIsLoading(false);
        setIsLoadingMore(true);
    } else {
        setIsLoading(true);
        setIsLoadingMore(false);
    }
    const QString type = orderTypes().value(selectedOrderTypeIndex());
    const QString payment = paymentMethods().value(selectedPaymentMethodIndex());
    std::optional<QString> typeFilter = type == QLatin1String("ALL") || type.isEmpty() ? std::nullopt : std::optional(type);
    std::optional<QString> paymentFilter =
        payment.compare(QLatin1String("ALL"), Qt::CaseInsensitive) == 0 || payment.isEmpty() ? std::nullopt
                                                                                               : std::optional(payment);
    QPointer<OrderController> self(this);
    const int page = currentPage();
    if (page > 1)
        m_pageInFlight = true;
    m_orderRepo.getOrder(
        typeFilter, end.value_or(orderEndDate()), false,
        [self, page](const BaseResponse &reply) {
            if (self)
                self->handleListReply(false, reply, page);
        },
        currentPage(), pageSize(), start.value_or(orderStartDate()), std::nullopt, paymentFilter);
    co_return;
}

QCoro::Task<> OrderController::getOnlineOrders(std::optional<QString> start, std::optional<QString> end)
{
    if (onlineCurrentPage() != 0 && onlineCurrentPage() != 1) {
        setIsOnlineLoading(false);
        setIsOnlineLoadingMore(true);
    } else {
        setIsOnlineLoading(true);
        setIsOnlineLoadingMore(false);
    }
    const QString type = onlineOrderTypes().value(selectedOnlineTypeIndex());
    const QString status = onlineOrderStatuses().value(selectedOnlineStatusIndex());
    QPointer<OrderController> self(this);
    const int page = onlineCurrentPage();
    if (page > 1)
        m_onlinePageInFlight = true;
    m_orderRepo.getOrder(
        type == QLatin1String("ALL") || type.isEmpty() ? QStringLiteral("ONLINE") : type, end.value_or(orderEndDate()),
        true,
        [self, page](const BaseResponse &reply) {
            if (self)
                self->handleListReply(true, reply, page);
        },
        onlineCurrentPage(), pageSize(), start.value_or(orderStartDate()),
        status == QLatin1String("ALL") || status.isEmpty() ? std::nullopt : std::optional(status), std::nullopt);
    co_return;
}

void OrderController::applyFigures(const Json &data)
{
    setTodaySales(figure(data, "todaySales"));
    setYesterdaySales(figure(data, "yesterdaySales"));
    setAllTimeSales(figure(data, "allTimeSales"));
    setBetweenDateSales(figure(data, "betweenDateSales"));
    setBillingOrdersAmount(figure(data, "billingOrders"));
    setOnlineOrdersAmount(figure(data, "onlineOrders"));
    setOnlineOrdersCount(count(data, "onlineOrdersCount"));
    setTodayOrdersCount(count(data, "todayOrdersCount"));
    setYesterdayOrdersCount(count(data, "yesterdayOrdersCount"));
    setAllTimeOrdersCount(count(data, "allTimeOrdersCount"));
    setBetweenDateOrdersCount(count(data, "betweenDateOrdersCount"));
    setBillingOrdersCount(count(data, "billingOrdersCount"));
}

void OrderController::handleListReply(bool online, const BaseResponse &reply, int requestedPage)
{
    OrderGroups &groups = online ? m_orderDataOnlineStore : m_orderData;
    auto &totals = online ? m_onlineDateWiseTotal : m_dateWiseTotal;
    const int page = requestedPage;
    const bool firstPage = page == 0 || page == 1;
    int &appended = online ? m_onlineAppendedPage : m_appendedPage;
    if (!firstPage)
        (online ? m_onlinePageInFlight : m_pageInFlight) = false;
    // A further page that is already in the list (a second answer for it) is not appended again.
    if (!firstPage && page <= appended) {
        qInfo().noquote() << QStringLiteral("🔄 Page %1 is already listed; answer dropped").arg(page);
        online ? setIsOnlineLoadingMore(false) : setIsLoadingMore(false);
        online ? setIsOnlineLoading(false) : setIsLoading(false);
        return;
    }
    auto emitGroups = [&] {
        if (online) {
            Q_EMIT orderDataOnlineStoreChanged();
            Q_EMIT onlineDateWiseTotalChanged();
        } else {
            Q_EMIT orderDataChanged();
            Q_EMIT dateWiseTotalChanged();
        }
    };
    if (!reply.ok()) {
        if (online) {
            setIsOnlineLoading(false);
            setIsOnlineLoadingMore(false);
        } else {
            setIsLoading(false);
            setIsLoadingMore(false);
        }
        if (firstPage) {
            groups.clear();
            totals.clear();
            emitGroups();
        }
        return;
    }
    online ? setIsOnlineLoading(false) : setIsLoading(false);
    if (firstPage) {
        groups.clear();
        totals.clear();
    }
    appended = firstPage ? 1 : page;
    const Json &data = reply.data;
    applyFigures(data);
    const Json *byDate = find(data, "data");
    if (byDate && byDate->is_object() && !byDate->empty()) {
        const QString wantedType = orderTypes().value(orderTypeTabIndex());
        for (auto it = byDate->begin(); it != byDate->end(); ++it) {
            const QString key = QString::fromStdString(it.key());
            QList<OrderModel> orders;
            if (it->is_array()) {
                for (const Json &o : *it) {
                    if (!o.is_object())
                        continue;
                    OrderModel m = OrderModel::fromJson(o);
                    if (!online && orderTypeTabIndex() != 0 && m.customerType.value_or(QString()) != wantedType)
                        continue;
                    orders.append(std::move(m));
                }
            }
            auto existing = std::find_if(groups.begin(), groups.end(), [&](const auto &g) { return g.first == key; });
            if (existing == groups.end())
                groups.append({key, orders});
            else if (firstPage)
                existing->second = orders;
            else
                existing->second.append(orders);
        }
        // A reply without page numbers keeps the current ones.
        const Json *cp = find(data, "currentPage");
        const Json *tp = find(data, "totalPages");
        if (online) {
            if (cp && cp->is_number_integer())
                setOnlineCurrentPage(cp->get<int>());
            if (tp && tp->is_number_integer())
                setOnlineTotalPages(tp->get<int>());
        } else {
            if (cp && cp->is_number_integer())
                setCurrentPage(cp->get<int>());
            if (tp && tp->is_number_integer())
                setTotalPages(tp->get<int>());
        }
    }
    online ? setIsOnlineLoadingMore(false) : setIsLoadingMore(false);
    if (const Json *t = find(data, "dateWiseTotal"); t && t->is_object())
        for (auto it = t->begin(); it != t->end(); ++it)
            setTotal(totals, QString::fromStdString(it.key()),
                     it->is_number() ? it->get<double>() : parseDouble(textForm(*it)).value_or(0));
    emitGroups();
}

void OrderController::loadMoreData()
{
    // One further page at a time: a scroll at the end while a page loads asks for nothing more.
    if (m_pageInFlight || currentPage() >= totalPages())
        return;
    setCurrentPage(currentPage() + 1);
    if (totalPages() >= currentPage()) {
        setIsLoading(true);
        launch(getOrders());
    }
    if (currentPage() >= totalPages()) {
        setCurrentPage(totalPages());
        setIsLoading(false);
        setIsLoadingMore(false);
    }
}

void OrderController::loadMoreOnlineOrder()
{
    if (m_onlinePageInFlight || onlineCurrentPage() >= onlineTotalPages())
        return;
    setOnlineCurrentPage(onlineCurrentPage() + 1);
    if (onlineTotalPages() >= onlineCurrentPage()) {
        setIsOnlineLoading(true);
        launch(getOnlineOrders());
    }
    if (onlineCurrentPage() >= onlineTotalPages()) {
        setOnlineCurrentPage(onlineTotalPages());
        setIsOnlineLoading(false);
        setIsOnlineLoadingMore(false);
    }
}

QCoro::Task<> OrderController::getOrdersDateWiseBillingAndOnlineTotal()
{
    auto again = [](const QString &text) {
        const QDate d = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
        return d.isValid() ? ymd(d) : text;
    };
    QPointer<OrderController> self(this);
    const BaseResponse r =
        co_await m_orderRepo.getOrdersDateWiseBillingAndOnlineTotal(again(orderEndDate()), again(orderStartDate()));
    if (!self)
        co_return;
    if (r.ok()) {
        setRangeBillingTotal(figure(r.data, "billingOrders"));
        setRangeOnlineTotal(figure(r.data, "onlineOrders"));
        setRangeBillingCount(count(r.data, "billingOrdersCount"));
        setRangeOnlineCount(count(r.data, "onlineOrdersCount"));
    } else {
        setRangeBillingTotal(0);
        setRangeOnlineTotal(0);
        setRangeBillingCount(0);
        setRangeOnlineCount(0);
    }
}

QCoro::Task<std::optional<OrderModel>> OrderController::getOrderData(qint64 orderId)
{
    const BaseResponse r = co_await m_orderRepo.getOrderById(orderId);
    if (r.ok() && r.data.is_object())
        co_return OrderModel::fromJson(r.data);
    co_return std::nullopt;
}

// ---- selection ---------------------------------------------------------------------------------------

namespace {
bool toggle(QList<QPair<qint64, bool>> &selection, qint64 id)
{
    for (auto &e : selection)
        if (e.first == id) {
            e.second = !e.second;
            return e.second;
        }
    selection.append({id, true});
    return true;
}
int ticked(const QList<QPair<qint64, bool>> &selection)
{
    return int(std::count_if(selection.begin(), selection.end(), [](const auto &e) { return e.second; }));
}
} // namespace

bool OrderController::setOrderSelection(qint64 orderId)
{
    const bool on = toggle(m_selectedOrders, orderId);
    qDebug().noquote() << QStringLiteral("Selected Orders") << m_selectedOrders.size();
    Q_EMIT selectedOrdersChanged();
    return on;
}

bool OrderController::setOnlineOrderSelection(qint64 orderId)
{
    const bool on = toggle(m_selectedOnlineOrders, orderId);
    Q_EMIT selectedOnlineOrdersChanged();
    return on;
}

namespace {
// "Select all" turned on: every deletable order of the groups ticked; false (with the toast) when none is.
// Turned off, or with no groups: the selection emptied and the mark as asked.
bool selectAllDeletable(bool on, const OrderGroups &groups, QList<QPair<qint64, bool>> &selection)
{
    selection.clear();
    if (!on || groups.isEmpty())
        return on;
    for (const auto &group : groups)
        for (const OrderModel &o : group.second)
            if (deletable(o))
                selection.append({o.id.value_or(0), true});
    if (!selection.isEmpty())
        return true;
    Utils::showToast(QStringLiteral("No Orders Selected"));
    return false;
}
} // namespace

void OrderController::selectAllOrders()
{
    setIsAllOrdersSelected(selectAllDeletable(!isAllOrdersSelected(), m_orderData, m_selectedOrders));
    Q_EMIT selectedOrdersChanged();
}

void OrderController::selectAllOnlineOrders()
{
    setIsAllOnlineOrdersSelected(
        selectAllDeletable(!isAllOnlineOrdersSelected(), m_orderDataOnlineStore, m_selectedOnlineOrders));
    Q_EMIT selectedOnlineOrdersChanged();
}

int OrderController::getSelectedOrderCount() const
{
    return ticked(m_selectedOrders);
}

int OrderController::getSelectedOnlineOrderCount() const
{
    return ticked(m_selectedOnlineOrders);
}

// ---- deletions ---------------------------------------------------------------------------------------

QCoro::Task<std::optional<OrderModel>> OrderController::localCopy(qint64 orderId, const QString &tag, bool &failed)
{
    failed = false;
    try {
        co_return co_await m_services->localOrderByServerId(orderId);
    } catch (const std::exception &e) {
        qWarning().noquote() << QStringLiteral("⚠️ [%1] Error fetching order %2 from local DB: ").arg(tag).arg(orderId) +
                                    QString::fromUtf8(e.what());
        failed = true;
    }
    co_return std::nullopt;
}

QCoro::Task<> OrderController::deleteOrder(qint64 orderId)
{
    QPointer<OrderController> self(this);
    std::optional<OrderModel> found;
    for (const auto &group : m_orderData) {
        auto it = std::find_if(group.second.begin(), group.second.end(),
                               [&](const OrderModel &o) { return o.id == orderId; });
        if (it != group.second.end()) {
            found = *it;
            break;
        }
    }
    std::optional<OrderModel> used = found;
    if (!found || !found->hasLines()) {
        qInfo().noquote() << QStringLiteral("🔄 [DeleteOrder] OrderProducts not found, fetching order details for ") +
                                 QString::number(orderId);
        std::optional<OrderModel> fetched;
        try {
            fetched = co_await getOrderData(orderId);
        } catch (const std::exception &e) {
            qWarning().noquote() << QStringLiteral("⚠️ [DeleteOrder] Error fetching order details from API: ") +
                                        QString::fromUtf8(e.what());
            fetched = found;
        }
        used = fetched;
        if (!(fetched && fetched->hasLines()) && m_services->databaseOpen()) {
            bool failed = false;
            std::optional<OrderModel> local = co_await localCopy(orderId, QStringLiteral("DeleteOrder"), failed);
            if (local && local->hasLines()) {
                used = local;
                qInfo().noquote() << QStringLiteral("🔄 [DeleteOrder] Loaded order %1 from local DB for stock restore")
                                         .arg(orderId);
            }
        }
    }
    if (!self)
        co_return;
    // The argument built before the await: GCC 12 mishandles temporaries inside a co_await expression.
    QString id = QString::number(orderId);
    const BaseResponse r = co_await m_orderRepo.deleteOrder(std::move(id));
    if (!self)
        co_return;
    if (!r.ok()) {
        ToastBus::showAsSent(r.message.value_or(QString()));
        co_return;
    }
    if (used && used->hasLines()) {
        qInfo().noquote() << QStringLiteral("🔄 [DeleteOrder] Restoring stock for %1 product(s) in order %2")
                                 .arg(used->orderProducts->size())
                                 .arg(orderId);
        try {
            co_await m_services->restoreStockForOrderProducts(*used->orderProducts);
            qInfo().noquote() << QStringLiteral("✅ [DeleteOrder] Stock restored successfully for order %1").arg(orderId);
        } catch (const std::exception &e) {
            qWarning().noquote() << QStringLiteral("⚠️ [DeleteOrder] Error restoring stock: ") + QString::fromUtf8(e.what());
        }
    } else {
        qInfo().noquote() << QStringLiteral("ℹ️ [DeleteOrder] No products found in order %1 to restore stock").arg(orderId);
    }
    if (!self)
        co_return;
    ToastBus::showAsSent(r.message.value_or(QStringLiteral("Order deleted")));
    setCurrentPage(1);
    setOnlineCurrentPage(1);
    launch(getOrders());
    launch(getOnlineOrders(orderStartDate(), orderEndDate()));
    launch(getOrdersDateWiseBillingAndOnlineTotal());
    launch([](std::shared_ptr<OrderServices> services) -> QCoro::Task<> {
        try {
            co_await services->refreshKotList();
        } catch (const std::exception &e) {
            qWarning().noquote() << QStringLiteral("KOT list refresh failed: ") + QString::fromUtf8(e.what());
        }
    }(m_services));
}

QCoro::Task<> OrderController::deleteSelectedOrders()
{
    co_await deleteBulkOrder();
}

QCoro::Task<> OrderController::deleteBulkOrder()
{
    co_await deleteTicked(false);
}

QCoro::Task<> OrderController::deleteOnlineOrder()
{
    co_await deleteTicked(true);
}

QCoro::Task<> OrderController::deleteTicked(bool online)
{
    QPointer<OrderController> self(this);
    auto &selection = online ? m_selectedOnlineOrders : m_selectedOrders;
    const OrderGroups &groups = online ? m_orderDataOnlineStore : m_orderData;
    const QString tag = online ? QStringLiteral("DeleteOnlineOrder") : QStringLiteral("DeleteBulkOrder");
    const QString noun = online ? QStringLiteral(" online order(s)") : QStringLiteral(" order(s)");
    QList<qint64> ids;
    for (const auto &[id, on] : selection)
        if (on)
            ids.append(id);
    if (ids.isEmpty()) {
        Utils::showToast(QStringLiteral("No orders selected"));
        co_return;
    }
    qInfo().noquote() << QStringLiteral("🔄 [%1] Getting data for %2%3 from %4")
                             .arg(tag)
                             .arg(ids.size())
                             .arg(noun, online ? QStringLiteral("orderDataOnlineStore") : QStringLiteral("orderData"));
    // One entry per order, however often the groups list it: its stock is restored once.
    QList<OrderModel> gathered;
    QSet<qint64> seen;
    for (const auto &group : groups)
        for (const OrderModel &o : group.second)
            if (o.id && ids.contains(*o.id) && !seen.contains(*o.id)) {
                seen.insert(*o.id);
                gathered.append(o);
            }
    const QString text = idsText(selection);
    for (OrderModel &o : gathered) {
        if (o.hasLines())
            continue;
        const qint64 id = o.id.value_or(0);
        qInfo().noquote() << QStringLiteral("🔄 [%1] Fetching details for order %2 (orderProducts missing)").arg(tag).arg(id);
        try {
            if (auto fetched = co_await getOrderData(id))
                o = *fetched;
        } catch (const std::exception &e) {
            qWarning().noquote() << QStringLiteral("⚠️ [%1] Error fetching order %2 from API: ").arg(tag).arg(id) +
                                        QString::fromUtf8(e.what());
        }
        if (!o.hasLines() && m_services->databaseOpen()) {
            bool failed = false;
            if (auto local = co_await localCopy(id, tag, failed); local && local->hasLines()) {
                o = *local;
                qInfo().noquote() << QStringLiteral("🔄 [%1] Loaded order %2 from local DB").arg(tag).arg(id);
            }
        }
    }
    if (!self)
        co_return;
    const BaseResponse r = co_await m_orderRepo.deleteBulkOrder(text);
    if (!self)
        co_return;
    // A refusal keeps the ticks: nothing was deleted, the cashier may try again.
    if (!r.ok()) {
        ToastBus::showAsSent(r.message.value_or(QString()));
        co_return;
    }
    selection.removeIf([&ids](const QPair<qint64, bool> &entry) { return ids.contains(entry.first); });
    if (online) {
        setIsAllOnlineOrdersSelected(false);
        Q_EMIT selectedOnlineOrdersChanged();
    } else {
        setIsAllOrdersSelected(false);
        Q_EMIT selectedOrdersChanged();
    }
    if (!gathered.isEmpty()) {
        qInfo().noquote() << QStringLiteral("🔄 [%1] Restoring stock for %2%3").arg(tag).arg(gathered.size()).arg(noun);
        int lines = 0;
        for (const OrderModel &o : gathered) {
            if (!o.hasLines())
                continue;
            lines += int(o.orderProducts->size());
            try {
                co_await m_services->restoreStockForOrderProducts(*o.orderProducts);
            } catch (const std::exception &e) {
                qWarning().noquote() << QStringLiteral("⚠️ [%1] Error restoring stock for order %2: ")
                                                .arg(tag)
                                                .arg(o.id.value_or(0)) +
                                            QString::fromUtf8(e.what());
            }
        }
        qInfo().noquote() << QStringLiteral("✅ [%1] Stock restoration completed for %2 product(s) across %3%4")
                                 .arg(tag)
                                 .arg(lines)
                                 .arg(gathered.size())
                                 .arg(noun);
    } else {
        qInfo().noquote() << QStringLiteral("ℹ️ [%1] No order data found to restore stock").arg(tag);
    }
    if (!self)
        co_return;
    ToastBus::showAsSent(r.message.value_or(QStringLiteral("Orders deleted")));
    if (online) {
        setOnlineCurrentPage(1);
        launch(getOnlineOrders(orderStartDate(), orderEndDate()));
    } else {
        setCurrentPage(1);
        launch(getOrders());
    }
    launch(getOrdersDateWiseBillingAndOnlineTotal());
    launch([](std::shared_ptr<OrderServices> services) -> QCoro::Task<> {
        try {
            co_await services->refreshKotList();
        } catch (const std::exception &e) {
            qWarning().noquote() << QStringLiteral("KOT list refresh failed: ") + QString::fromUtf8(e.what());
        }
    }(m_services));
}

// ---- status and payment ------------------------------------------------------------------------------

QCoro::Task<bool> OrderController::changeOrderStatus(qint64 orderId, QString status, std::optional<QString> comments,
                                                     std::optional<QString> reason)
{
    QPointer<OrderController> self(this);
    Utils::showLoading();
    QString id = QString::number(orderId);
    const BaseResponse r = co_await m_orderRepo.changeOrderStatus(std::move(id), status, comments, reason);
    Utils::hideLoading();
    if (!self)
        co_return r.ok();
    if (!r.ok()) {
        ToastBus::showAsSent(r.message && !r.message->isEmpty() ? *r.message : QStringLiteral("Failed to update order data"));
        co_return false;
    }
    ToastBus::showAsSent(r.message.value_or(QString()));
    listsAfresh();
    co_return true;
}

QCoro::Task<bool> OrderController::updatePayment(qint64 orderId, PaymentUpdate update)
{
    // No figure the shared rule refuses is sent, whichever screen made the update.
    const numberrules::Rule rule = numberrules::named(QStringLiteral("amountOrZero"));
    QString refused = numberrules::refusal(update.amountCollected, LocalString::instance().tr(QStringLiteral("amt_coll")), rule);
    for (const SplitPaymentMethod &part : update.split)
        if (refused.isEmpty())
            refused = numberrules::refusal(part.amount.value_or(0), part.paymentMethod.value_or(QString()), rule);
    if (!refused.isEmpty()) {
        Utils::showToast(refused);
        co_return false;
    }
    co_return co_await sendOrderUpdate(orderId, orderrequests::paymentUpdate(update));
}

QCoro::Task<bool> OrderController::acceptOrder(qint64 orderId)
{
    return sendOrderUpdate(orderId, orderrequests::accept());
}

QCoro::Task<bool> OrderController::sendOrderUpdate(qint64 orderId, Json body)
{
    QPointer<OrderController> self(this);
    Utils::showLoading();
    QString id = QString::number(orderId);
    const BaseResponse r = co_await m_orderRepo.updateOrder(std::move(id), body);
    Utils::hideLoading();
    if (!self)
        co_return r.ok();
    if (!r.ok()) {
        ToastBus::showAsSent(r.message && !r.message->isEmpty() ? *r.message
                                                            : LocalString::instance().tr(QStringLiteral("fail_updt_ord_data")));
        co_return false;
    }
    ToastBus::showAsSent(r.message.value_or(QString()));
    listsAfresh();
    co_return true;
}

// An order's status or payment shows in the store's list or the online one: both are read again from their first
// page, so neither keeps the order as it was.
void OrderController::listsAfresh()
{
    setCurrentPage(1);
    launch(getOrders());
    setOnlineCurrentPage(1);
    launch(getOnlineOrders());
}

// ---- QML entry points --------------------------------------------------------------------------------

void OrderController::reloadOrders()
{
    setCurrentPage(1);
    launch(getOrders());
}
void OrderController::reloadOnlineOrders()
{
    setOnlineCurrentPage(1);
    launch(getOnlineOrders());
}
// The deletions ask the right themselves too: a shortcut key or a dialog reaches them besides the screen.
void OrderController::requestDeleteOrder(qint64 orderId)
{
    if (writerights::permitted(QStringLiteral("order"), QStringLiteral("delete")))
        launch(deleteOrder(orderId));
}
void OrderController::requestDeleteSelectedOrders()
{
    if (writerights::permitted(QStringLiteral("order"), QStringLiteral("delete")))
        launch(deleteSelectedOrders());
}
void OrderController::requestDeleteOnlineOrders()
{
    if (writerights::permitted(QStringLiteral("order"), QStringLiteral("delete")))
        launch(deleteOnlineOrder());
}
void OrderController::requestChangeOrderStatus(qint64 orderId, const QString &status, const QString &comments,
                                               const QString &reason)
{
    QCoro::connect(changeOrderStatus(orderId, status, comments.isEmpty() ? std::nullopt : std::optional(comments),
                                     reason.isEmpty() ? std::nullopt : std::optional(reason)),
                   this, [](bool) {});
}
void OrderController::requestPeriodDataOrder()
{
    launch(getSelectedPeriodDataOrder());
}
void OrderController::requestPeriodData()
{
    launch(getSelectedPeriodData());
}
void OrderController::requestReport(const QString &reportType)
{
    QCoro::connect(getReportUrl(reportType), this, [](const QString &) {});
}

void OrderController::requestRangeTotals()
{
    launch(getOrdersDateWiseBillingAndOnlineTotal());
}

bool OrderController::isOrderSelected(qint64 orderId, bool online) const
{
    for (const auto &[id, on] : online ? m_selectedOnlineOrders : m_selectedOrders)
        if (id == orderId)
            return on;
    return false;
}

void OrderController::startSelection(bool online)
{
    online ? setIsAllOnlineOrdersSelected(true) : setIsAllOrdersSelected(true);
}
