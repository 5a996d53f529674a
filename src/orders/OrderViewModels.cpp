/*
 * Runs the order details, payment update, bill search and order edit screens for QML. The plain
 * methods QML calls start a coroutine and return at once; results come back as property changes
 * and signals. Orders are fetched and changed through the OrderController found in the Registry,
 * and cross to QML as maps made by OrderScreens. The screen objects can die during an await, so
 * they are checked through a QPointer before being touched again. Editing takes two steps, a fetch
 * that keeps the order and a begin that uses it up.
 */
#include "orders/OrderViewModels.h"
#include "core/Detached.h"

#include "cart/Sale.h"
#include "cart/SaleLoader.h"
#include "core/Registry.h"
#include "i18n/LocalString.h"
#include "tables/TableService.h"
#include "invoices/InvoiceController.h"
#include "notify/NotifySetup.h"
#include "orders/OrderController.h"
#include "orders/OrderJson.h"
#include "orders/OrderRepo.h"
#include "orders/OrderScreens.h"
#include "printing/PrinterController.h"
#include "shell/AdminPinHelper.h"
#include "ui/NumberRules.h"
#include "ui/Utils.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJSEngine>
#include <cmath>

namespace {
QVariantMap mapOf(const OrderModel &o)
{
    return OrderScreens::mapOf(o);
}
// A value that is not a map converts to an empty one, so it counts as no order, just like an empty
// map.
std::optional<OrderModel> passedOrder(const QVariant &passed)
{
    const QVariantMap m = passed.toMap();
    if (m.isEmpty())
        return std::nullopt;
    return OrderScreens::orderOf(m);
}
double round2(double v)
{
    return std::round(v * 100.0) / 100.0;
}
} // namespace

// ---- order details -----------------------------------------------------------------------------------

OrderDetailsModel::OrderDetailsModel(QObject *parent) : QObject(parent) {}

OrderController *OrderDetailsModel::orders() const
{
    // Null when no controller is registered; each user of it checks before calling.
    return Registry::instance().tryFind<OrderController>();
}

void OrderDetailsModel::setOrderId(qint64 id)
{
    // Setting the same id again emits nothing, so bindings are not run for no change.
    if (m_orderId == id)
        return;
    m_orderId = id;
    Q_EMIT orderIdChanged();
}

// Keeps the model, its map and the line rows in step, and emits only when all three are updated.
// Passing no order empties the map and, through it, the lines.
void OrderDetailsModel::setOrder(std::optional<OrderModel> order)
{
    m_order = std::move(order);
    m_orderMap = m_order ? OrderScreens::viewOf(mapOf(*m_order)) : QVariantMap();
    QVariantList lines = OrderScreens::lineViews(m_orderMap);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QVariantMap line = lines[i].toMap();
        // The position makes the key unique when a bill has the same item twice: two teas become
        // "0:Tea" and "1:Tea". With the name alone both rows would share one key.
        line.insert(QStringLiteral("key"), QString::number(i) + QLatin1Char(':') + line.value(QStringLiteral("name")).toString());
        lines[i] = line;
    }
    m_lines->setRecords(lines, QStringLiteral("key"));
    Q_EMIT orderChanged();
}

QString OrderDetailsModel::statusAction() const
{
    // Without an order there is nothing to act on. Handing empty values to the shared rule would
    // instead read as a pending store bill and offer the full chip.
    if (!m_order)
        return QStringLiteral("none");
    return OrderScreens::statusAction(m_order->orderType.value_or(QString()), m_order->orderStatus(),
                                      m_order->tableNo.value_or(0));
}

void OrderDetailsModel::start(const QVariant &passed)
{
    detached::start(load(passedOrder(passed)));
}

// Shows the passed order at once, then replaces it with a freshly fetched one. If the fetch brings
// nothing, a passed order stays on screen.
QCoro::Task<> OrderDetailsModel::load(std::optional<OrderModel> passed)
{
    QPointer<OrderDetailsModel> self(this);
    if (passed) {
        // An id set beforehand wins; the passed order supplies it only while it is still 0.
        if (m_orderId == 0)
            setOrderId(passed->id.value_or(0));
        setOrder(passed);
        setSelectedStatus(passed->orderStatus());
    }
    auto *c = orders();
    std::optional<OrderModel> fresh;
    if (c && m_orderId != 0)
        fresh = co_await c->getOrderData(m_orderId);
    // The screen may have been closed during the await, and any member access would then touch
    // freed memory.
    if (!self)
        co_return;
    if (fresh) {
        setOrder(fresh);
        setSelectedStatus(fresh->orderStatus());
    } else if (!m_order) {
        // Nothing passed and nothing fetched: refreshNow asks once more and, if that also fails to
        // find the order, sets the not-found state and tells the user.
        co_await refreshNow();
    }
}

void OrderDetailsModel::refresh()
{
    // The empty callback only keeps the task running; callers that need the outcome await
    // refreshNow instead.
    QCoro::connect(refreshNow(), this, [](bool) {});
}

QCoro::Task<bool> OrderDetailsModel::refreshNow()
{
    QPointer<OrderDetailsModel> self(this);
    auto *c = orders();
    std::optional<OrderModel> fresh;
    try {
        if (c && m_orderId != 0)
            fresh = co_await c->getOrderData(m_orderId);
    } catch (const std::exception &e) {
        // A failed request says nothing about whether the order exists, so the held order and the
        // not-found flag stay as they are.
        qWarning().noquote() << "⚠️ Order refresh failed:" << e.what();
        co_return false;
    }
    if (!self)
        co_return false;
    if (!fresh) {
        // Here the call went through without an order, or there was no controller or id to ask
        // with. Dropping the held order makes accept, decline and changeStatus return false from
        // now on.
        m_order.reset();
        setNotFound(true);
        Utils::showToast(QStringLiteral("Order not found"));
        co_return false;
    }
    setNotFound(false);
    setSelectedStatus(fresh->orderStatus());
    // Tests the stored status in exactly this spelling, not the value orderStatus() gives.
    if (fresh->orderType.value_or(QString()) == QLatin1String("WEB") && fresh->m_status.value_or(QString()) == QLatin1String("Pending"))
        notifyStartOrderSound(QStringLiteral("sound/order.mp3"));
    setOrder(fresh);
    co_return true;
}

void OrderDetailsModel::accept()
{
    QCoro::connect(acceptOrder(), this, [](bool) {});
}

QCoro::Task<bool> OrderDetailsModel::acceptOrder()
{
    QPointer<OrderDetailsModel> self(this);
    // Silenced before the checks, so the tap stops the sound even when nothing can be accepted.
    notifyStopOrderSound();
    auto *c = orders();
    // The busy flag turns away a second tap while the first request is still running, which would
    // otherwise print twice.
    if (!c || !m_order || m_busy)
        co_return false;
    setBusy(true);
    // A copy, because m_order can be replaced or dropped by a refresh during the await, and the
    // print needs the order that was accepted.
    const OrderModel held = *m_order;
    const bool ok = co_await c->changeOrderStatus(m_orderId, QStringLiteral("ACCEPTED"));
    if (!self)
        co_return ok;
    // Cleared ahead of the result check, so a refused order can be tried again.
    setBusy(false);
    if (!ok) {
        // Refused: nothing printed, the screen stays with the order as it was.
        Q_EMIT acceptFinished(false);
        co_return false;
    }
    // Stopped a second time because a refresh that ended during the await may have started the
    // sound again.
    notifyStopOrderSound();
    // Only started here, not awaited; printing goes on with the held copy and does not wait for
    // it.
    refresh();
    printAccepted(held, OrderScreens::acceptPrint(held.customerType.value_or(QString()), isPrintOrder(), toPrintKot()));
    // The two print choices apply to one acceptance. They are cleared after acceptPrint has read
    // them, so this must stay below the print call.
    setIsPrintOrder(false);
    setToPrintKot(false);
    if (auto *tables = Registry::instance().tryFind<TableService>())
        detached::start(tables->reloadStoreTables());
    Q_EMIT acceptFinished(true);
    co_return true;
}

void OrderDetailsModel::printAccepted(const OrderModel &order, const QString &what)
{
    // Records the choice even when no printer is registered or the order has no id, so the value
    // tells what was asked for, not what came out.
    setLastPrint(what);
    auto *printer = Registry::instance().tryFind<PrinterController>();
    if (what == QLatin1String("none") || !printer)
        return;
    // The receipt prints from the order data alone. Both KOT prints also need the order's id and
    // are skipped without one.
    if (what == QLatin1String("receipt"))
        detached::start(printer->printOrder(order));
    else if (order.id && what == QLatin1String("receiptAndKot"))
        detached::start(printer->startPrintingKotWithOrder(order));
    else if (order.id && what == QLatin1String("kot"))
        detached::start(printer->startPrintKOTbyOrderId(*order.id));
}

void OrderDetailsModel::decline()
{
    QCoro::connect(declineOrder(), this, [](bool) {});
}

QCoro::Task<bool> OrderDetailsModel::declineOrder()
{
    QPointer<OrderDetailsModel> self(this);
    notifyStopOrderSound();
    auto *c = orders();
    if (!c || !m_order)
        co_return false;
    const bool ok = co_await c->changeOrderStatus(m_orderId, QStringLiteral("REJECTED"));
    if (!self)
        co_return ok;
    // The result goes out before the refresh starts, so listeners hear of it first. The refresh
    // runs after a refusal too and brings back the order's real state.
    Q_EMIT declineFinished(ok);
    refresh();
    co_return ok;
}

void OrderDetailsModel::changeStatus(const QString &status, const QString &reason)
{
    QCoro::connect(changeStatusNow(status, reason), this, [](bool) {});
}

QCoro::Task<bool> OrderDetailsModel::changeStatusNow(QString status, QString reason)
{
    QPointer<OrderDetailsModel> self(this);
    auto *c = orders();
    if (!c || !m_order)
        co_return false;
    // The comment comes from the model's own property, while the reason is an argument. An empty
    // text is sent as absent for either one.
    const QString comments = statusComments();
    // Arguments built before the await: GCC 12 mishandles temporaries inside a co_await expression.
    const std::optional<QString> comment = comments.isEmpty() ? std::nullopt : std::optional(comments);
    const std::optional<QString> why = reason.isEmpty() ? std::nullopt : std::optional(reason);
    const bool ok = co_await c->changeOrderStatus(m_orderId, status, comment, why);
    if (!self)
        co_return ok;
    notifyStopOrderSound();
    Q_EMIT statusChangeFinished(ok);
    refresh();
    co_return ok;
}

void OrderDetailsModel::print()
{
    QCoro::connect(printNow(), this, [] {});
}

QCoro::Task<> OrderDetailsModel::printNow()
{
    QPointer<OrderDetailsModel> self(this);
    // From here every way out must hide the loading sign, including the one where the screen is
    // already gone.
    Utils::showLoading();
    auto *settings = Registry::instance().tryFind<InvoiceController>();
    try {
        if (settings)
            co_await settings->getInvoiceSetting();
    } catch (const std::exception &e) {
        // Missing settings do not stop the print; it goes on with whatever the settings controller
        // holds.
        qWarning().noquote() << "❌ Invoice settings not loaded: " + QString::fromUtf8(e.what());
    }
    if (!self) {
        Utils::hideLoading();
        co_return;
    }
    // Looked up again, since the pointer taken before the await may no longer be the registered
    // controller.
    settings = Registry::instance().tryFind<InvoiceController>();
    auto *printer = Registry::instance().tryFind<PrinterController>();
    if (m_order) {
        // Without a settings controller both flags are false, which reprint reads as no
        // restriction.
        const QString what = OrderScreens::reprint(m_order->customerType.value_or(QString()), m_order->tableNo.value_or(0),
                                                   settings && settings->onlyKot(), settings && settings->onlyBill());
        // With page size 2 nothing is printed from here and "none" is recorded; printFinished
        // still follows, so a waiting screen is released.
        if (printer && printer->selectedPageSize() == 2)
            setLastPrint(QStringLiteral("none"));
        else
            printAccepted(*m_order, what);
    }
    Utils::hideLoading();
    Q_EMIT printFinished();
}

void OrderDetailsModel::stopSound()
{
    notifyStopOrderSound();
}

void OrderDetailsModel::assignTable(qint64 tableId, qint64 tableNo, bool makePending)
{
    if (!Sale::available())
        return;
    QPointer<OrderDetailsModel> self(this);
    // The order is reloaded only when the switch succeeded. The guard is captured because the
    // lambda outlives this call.
    QCoro::connect(Sale::switchOrderToTable(makePending, m_orderId, tableId, tableNo), this, [self](bool ok) {
        if (self && ok)
            self->refresh();
    });
}

// ---- payment update ----------------------------------------------------------------------------------

PaymentUpdateForm::PaymentUpdateForm(QObject *parent) : QObject(parent)
{
    // Either text moves the split, so both feed one signal. Because a change of the amount also
    // overwrites the cash text, the amount has to be set first and the cash part after it.
    connect(this, &PaymentUpdateForm::amountTextChanged, this, &PaymentUpdateForm::partsChanged);
    connect(this, &PaymentUpdateForm::cashTextChanged, this, &PaymentUpdateForm::partsChanged);
    // The cash part follows the amount as it is typed.
    connect(this, &PaymentUpdateForm::amountTextChanged, this, [this] { setCashText(amountText()); });
}

QStringList PaymentUpdateForm::paymentMethods()
{
    return {QStringLiteral("CASH"), QStringLiteral("CARD"),   QStringLiteral("UPI"),   QStringLiteral("CASH + UPI"),
            QStringLiteral("CREDIT"), QStringLiteral("CHEQUE"), QStringLiteral("OTHERS")};
}

double PaymentUpdateForm::amount() const { return NumberRules::value(amountText(), QStringLiteral("amount")); }

QString PaymentUpdateForm::upiText() const
{
    // The UPI part is never typed; it is what the cash leaves over. Amount 500 with cash 200 gives
    // "300.00". Cash above the amount gives a negative text, which problem() turns down.
    return QString::number(round2(amount() - NumberRules::value(cashText(), QStringLiteral("amountOrZero"))), 'f', 2);
}

QString PaymentUpdateForm::figuresError() const
{
    // Checks each typed text by itself and returns a finished message, or an empty text when all
    // is well. The cash text counts only for a split payment, as it is filled in for the other
    // methods too.
    const LocalString &l = LocalString::instance();
    if (const QString said = NumberRules::error(amountText(), l.tr(QStringLiteral("amt_coll")), QStringLiteral("amount")); !said.isEmpty())
        return said;
    return showSplitFields() ? NumberRules::error(cashText(), l.tr(QStringLiteral("cash")), QStringLiteral("amountOrZero")) : QString();
}

bool PaymentUpdateForm::showSplitFields() const
{
    return paymentMethod().toUpper() == QLatin1String("CASH + UPI");
}

// Resets the form for a new bill. The cash text is cleared separately because the link from the
// amount works only through its change signal, and cash may have been typed with the amount still
// empty.
void PaymentUpdateForm::open(double grandTotal)
{
    setGrandTotal(grandTotal);
    setAmountText({});
    setCashText({});
    setPaymentMethod(QStringLiteral("CASH"));
}

// Returns the key of a message to translate, unlike figuresError, and an empty text when the
// figures fit the bill. The order of the checks decides which message is shown first.
QString PaymentUpdateForm::problem() const
{
    const double a = amount();
    if (a <= 0)
        return QStringLiteral("amt_coll_req");
    // The margin of half a hundredth absorbs floating-point error: on a total of 100, an amount of
    // 100.004 passes and 100.01 is too much.
    if (a > grandTotal() + 0.005)
        return QStringLiteral("amt_coll_greater");
    if (showSplitFields()) {
        bool ok = false;
        const double cash = cashText().trimmed().toDouble(&ok);
        const double upi = upiText().toDouble();
        // Cash of 120 on an amount of 100 leaves -20 for UPI and fails. The sum check also catches
        // an amount with a finer fraction than two decimals, since the UPI part is rounded. An
        // empty cash text fails through ok.
        if (!ok || !std::isfinite(cash) || cash < 0 || upi < 0 || std::fabs(cash + upi - a) >= 0.005)
            return QStringLiteral("split_must_add_up");
    }
    return {};
}

void PaymentUpdateForm::submit(qint64 orderId, const QString &status)
{
    QPointer<PaymentUpdateForm> self(this);
    // updated() is emitted for failures as well, including figures rejected before anything was
    // sent.
    QCoro::connect(submitNow(orderId, status), this, [self](bool ok) {
        if (self)
            Q_EMIT self->updated(ok);
    });
}

QCoro::Task<bool> PaymentUpdateForm::submitNow(qint64 orderId, QString status)
{
    // The typed figures first, in the shared rule's words naming the field; then how they fit the bill.
    if (const QString said = figuresError(); !said.isEmpty()) {
        Utils::showToast(said);
        co_return false;
    }
    const QString wrong = problem();
    if (!wrong.isEmpty()) {
        Utils::showToast(LocalString::instance().tr(wrong));
        co_return false;
    }
    auto *c = Registry::instance().tryFind<OrderController>();
    if (!c)
        co_return false;
    // The update is built from this dialog's own figures: nothing is left on the order controller.
    PaymentUpdate update;
    update.status = status;
    update.amountCollected = amount();
    update.paymentMethod = paymentMethod();
    update.grandTotal = grandTotal();
    // For the other methods the split stays as PaymentUpdate starts it, and the hidden cash text
    // is not sent.
    if (showSplitFields()) {
        SplitPaymentMethod cash;
        cash.paymentMethod = QStringLiteral("CASH");
        cash.amount = NumberRules::value(cashText(), QStringLiteral("amountOrZero"));
        SplitPaymentMethod upi;
        upi.paymentMethod = QStringLiteral("UPI");
        upi.amount = upiText().toDouble();
        update.split = {cash, upi};
    }
    // The task gets a name first, which keeps the moved update out of the co_await expression. No
    // member is read after the await, so no guard is needed here.
    QCoro::Task<bool> sent = c->updatePayment(orderId, std::move(update));
    co_return co_await std::move(sent);
}

// ---- bill search -------------------------------------------------------------------------------------

BillSearchModel::BillSearchModel(QObject *parent) : QObject(parent)
{
    m_resultRows.follow(this, &BillSearchModel::searchResultsChanged, [this] { return searchResults(); },
                        QStringLiteral("id"));
    // Each keystroke restarts this timer through search(), so a request goes out only after 500 ms
    // of quiet and carries the last text.
    m_delay.setSingleShot(true);
    m_delay.setInterval(500);
    connect(&m_delay, &QTimer::timeout, this, [this] {
        QPointer<BillSearchModel> self(this);
        QCoro::connect(searchBills(m_pending), this, [self](const QVariantList &results) {
            if (!self)
                return;
            self->setSearchResults(results);
            self->setIsSearching(false);
        });
    });
}

void BillSearchModel::search(const QString &text)
{
    // Stopping first cancels a search still waiting, so clearing the field sends no request for
    // the old text.
    m_delay.stop();
    setText(text);
    if (text.isEmpty()) {
        setSearchResults({});
        setIsSearching(false);
        return;
    }
    m_pending = text;
    // Raised already during the delay, so the screen shows activity from the first keystroke.
    setIsSearching(true);
    m_delay.start();
}

// Touches no member, so it stays valid if the model dies during the request. A refused reply, a
// reply that is not an array and an exception all give an empty list.
QCoro::Task<QVariantList> BillSearchModel::searchBills(QString text)
{
    QVariantList out;
    if (text.isEmpty())
        co_return out;
    try {
        OrderRepo repo;
        const BaseResponse r = co_await repo.searchOrder(text);
        if (!r.ok() || !r.data.is_array())
            co_return out;
        for (const Json &b : r.data) {
            if (!b.is_object())
                co_return QVariantList{}; // an unreadable reply shows no results
            // A missing or null field gives an invalid value, but a field of the wrong type
            // throws. The catch below then drops the whole reply, not just that bill.
            auto number = [&](const char *k) -> QVariant {
                const Json *v = orderjson::find(b, k);
                if (!v || v->is_null())
                    return {};
                if (!v->is_number())
                    throw std::runtime_error(std::string("unreadable ") + k);
                return v->get<double>();
            };
            // Hides the parameter of the same name inside the loop; the search text has already
            // been sent by then.
            auto text = [&](const char *k) -> QString {
                const Json *v = orderjson::find(b, k);
                if (!v || v->is_null())
                    return {};
                if (!v->is_string())
                    throw std::runtime_error(std::string("unreadable ") + k);
                return json::qs(v->get<std::string>());
            };
            const QVariant id = number("id");
            const QVariant items = number("itemCount");
            const QString created = text("createdAt");
            const QString updated = text("updatedAt");
            // The bill's rounded total, as the order screens show it.
            const QVariant rounded = number("roundedGrandTotal");
            // A rounded total of 0 counts as absent. With 250 rounded and 249.6 exact the bill
            // shows "₹250.00"; with 0 rounded it shows "₹249.60".
            const QVariant grand = rounded.isValid() && rounded.toDouble() != 0 ? rounded : number("grandTotal");
            const QString grandText = grand.isValid() ? QStringLiteral("₹") + QString::number(grand.toDouble(), 'f', 2) : QString();
            // Compares the two texts, not the moments. If both are missing they are equal too, and
            // the bill gets the created label with an empty stamp.
            const bool same = created == updated;
            out << QVariantMap{{"id", id.isValid() ? QVariant(qint64(id.toDouble())) : QVariant()},
                               {"billNo", text("billNo")},
                               {"grandTotalText", grandText},
                               {"itemCount", items.isValid() ? qint64(items.toDouble()) : 0},
                               {"stampLabel", same ? QStringLiteral("Created on :") : QStringLiteral("Updated on")},
                               {"stamp", OrderScreens::dateTimeText(same ? created : updated)}};
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << QStringLiteral("An error occurred while searching for orders: ") + QString::fromUtf8(e.what());
        // Rows already gathered are dropped, so a half-read reply does not pass for a complete
        // result.
        co_return QVariantList{};
    }
    co_return out;
}

void BillSearchModel::select(const QVariantMap &bill)
{
    const QVariant id = bill.value(QStringLiteral("id"));
    if (!id.isValid() || id.isNull()) {
        Utils::showToast(QStringLiteral("Bill Not Found"));
        return;
    }
    auto *c = Registry::instance().tryFind<OrderController>();
    const qint64 orderId = id.toLongLong();
    if (!c) {
        // Still answers, with an invalid order and the id, so the listener is not left waiting and
        // can load the order itself.
        Q_EMIT orderReady(QVariant(), orderId);
        return;
    }
    QPointer<BillSearchModel> self(this);
    QCoro::connect(c->getOrderData(orderId), this, [self, orderId](const std::optional<OrderModel> &order) {
        // An order that was not found is sent as an invalid value, the same answer as without a
        // controller.
        if (self)
            Q_EMIT self->orderReady(order ? QVariant(mapOf(*order)) : QVariant(), orderId);
    });
}

// ---- order edit --------------------------------------------------------------------------------------

OrderEditing &OrderEditing::instance()
{
    // Never deleted, which is why the coroutines below use members after an await without a
    // QPointer.
    static OrderEditing *editing = new OrderEditing;
    return *editing;
}

OrderEditing *OrderEditing::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
    return &instance();
}

void OrderEditing::load(const QVariantMap &order)
{
    std::optional<OrderModel> held;
    if (!order.isEmpty())
        held = OrderScreens::orderOf(order);
    // An empty map ends up as no order with id 0, and fetchNow answers that with failed().
    const qint64 id = held ? held->id.value_or(0) : order.value(QStringLiteral("id")).toLongLong();
    QCoro::connect(fetchNow(held, id), this, [](bool) {});
}

void OrderEditing::begin()
{
    QCoro::connect(beginNow(), this, [](bool) {});
}

QCoro::Task<bool> OrderEditing::fetchNow(std::optional<OrderModel> order, qint64 orderId)
{
    // Cleared before anything can fail, so begin() cannot pick up the order of an earlier fetch.
    m_pending.reset();
    auto *orders = Registry::instance().tryFind<OrderController>();
    if (!Sale::available()) {
        Q_EMIT failed();
        co_return false;
    }
    try {
        // The controller's copy replaces the passed order. If it returns nothing the passed order
        // is kept, and only when there is none either does SaleLoader look the id up.
        if (orders && orderId != 0)
            if (auto fresh = co_await orders->getOrderData(orderId))
                order = fresh;
        if (!order && orderId != 0)
            order = co_await SaleLoader::orderById(orderId);
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Order edit failed:" << e.what();
        // An exception also discards the order that was passed in, so an edit does not start from
        // data that could not be refreshed.
        order.reset();
    }
    if (!order) {
        qWarning().noquote() << "⚠️ Order to edit not found:" << orderId;
        Q_EMIT failed();
        co_return false;
    }
    // The PIN rule gets the past statuses and the current one; no other history field is handed
    // over.
    QVariantList history;
    for (const OrderStatusHistory &h : order->orderStatusHistory.value_or(QList<OrderStatusHistory>{}))
        history << QVariantMap{{"status", h.status.value_or(QString())}};
    // Stored with its PIN flag before the signal, so a listener may call begin() straight from
    // fetched().
    m_pending = order;
    m_pendingNeedsPin = AdminPinHelper::orderRequiresPinForEdit(history, order->orderStatus());
    Q_EMIT fetched(mapOf(*order), m_pendingNeedsPin);
    co_return true;
}

QCoro::Task<bool> OrderEditing::beginNow()
{
    if (!Sale::available() || !m_pending) {
        Q_EMIT failed();
        co_return false;
    }
    // Takes the order and empties the slot in one step. One fetch can therefore start one edit; a
    // second begin(), or a retry after a failure, gets failed() until the order is fetched again.
    const OrderModel order = *std::exchange(m_pending, std::nullopt);
    try {
        co_await Sale::beginEdit(order);
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Order edit failed:" << e.what();
        Q_EMIT failed();
        co_return false;
    }
    Q_EMIT loaded(mapOf(order), m_pendingNeedsPin);
    co_return true;
}

QCoro::Task<bool> OrderEditing::loadNow(std::optional<OrderModel> order, qint64 orderId)
{
    const bool found = co_await fetchNow(std::move(order), orderId);
    // fetchNow has already emitted failed(), so leaving here avoids a second signal for the same
    // failure.
    if (!found)
        co_return false;
    const bool begun = co_await beginNow();
    co_return begun;
}

void OrderEditing::abandonUnfinished()
{
    // Waits for the next pass of the event loop and is tied to the application object, so it runs
    // even if the calling screen is destroyed first. Whether an edit is open is checked only then,
    // and one that ended meanwhile is left alone.
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        if (Sale::isEditing())
            detached::start(Sale::abandonEdit());
    });
}
