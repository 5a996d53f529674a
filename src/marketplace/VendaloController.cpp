/*
 * Keeps the selected store's marketplace connection and its three order lists, and carries out the
 * order actions asked for from QML. The request methods look an order up by id and run the
 * matching coroutine through orderFlow(), which logs a failure and then calls the QML callback.
 * Accept, reject and ready go through changeStatus() and afterwards load the new orders again.
 * Changes to the connection raise m_connectionWrites, which lets a connection list requested
 * earlier be recognised as stale and dropped. Since the controller can be destroyed during an
 * await, coroutines that return to its members carry a QPointer to it.
 */
#include "marketplace/VendaloController.h"
#include "core/Toast.h"

#include "core/Registry.h"
#include "i18n/LocalString.h"
#include "net/SessionManager.h"
#include "notify/NotifySetup.h"
#include "store/CurrentStore.h"
#include "ui/NumberRules.h"
#include "ui/Utils.h"

#include <QDebug>
#include <QPointer>
#include <algorithm>
#include <utility>

namespace {
// The table must stay in the numbering order of ListKind, whose value reload() passes in. There is
// no range check, so kind has to be 0, 1 or 2.
const char *stateOf(int kind)
{
    static const char *states[] = {"new", "inProgress", "completed"};
    return states[kind];
}

void callDone(QJSValue done, const QJSValueList &args = {})
{
    // QML may pass undefined or null when it wants no callback; that is skipped.
    if (done.isCallable())
        done.call(args);
}

// The step is taken by value so that it and its captures stay in this coroutine's frame. A lambda
// coroutine reaches its captures through the lambda object, which must therefore outlive each of
// its awaits.
QCoro::Task<> orderFlow(QPointer<VendaloController> self, std::function<QCoro::Task<>()> step, QJSValue done)
{
    try {
        co_await step();
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Marketplace order step failed:" << e.what();
    }
    // The callback also runs after a failed step and gets no arguments: it reports the end of the
    // work, not its success. It is left out once the controller is gone.
    if (self)
        callDone(done);
}
} // namespace

VendaloController::Printing &VendaloController::printing()
{
    // One table for the whole program, created on first use. Its entries can be unset, so callers
    // test them before a call.
    static Printing p;
    return p;
}

VendaloController::VendaloController(QObject *parent) : QObject(parent)
{
    const QString id = QStringLiteral("id");
    // Each model follows its own signal, so a list has to be replaced before that signal is
    // emitted.
    m_newOrderModel.follow(this, &VendaloController::newOrdersChanged, [this] { return newOrdersList(); }, id);
    m_progressOrderModel.follow(this, &VendaloController::progressOrdersChanged, [this] { return progressOrdersList(); }, id);
    m_completedOrderModel.follow(this, &VendaloController::completedOrdersChanged, [this] { return completedOrdersList(); }, id);
}

void VendaloController::onInit() { getAllConnectionsByStoreId(); }

QString VendaloController::selectedStoreId() const
{
    auto *store = CurrentStore::find();
    // An empty text stands for "no store", which callers test before they send a request.
    return store ? store->id() : QString();
}

QVariantList VendaloController::listOf(const std::vector<VendaloItem> &orders)
{
    QVariantList out;
    out.reserve(qsizetype(orders.size()));
    for (const auto &o : orders)
        out.append(o.toVariant());
    return out;
}

void VendaloController::setCurrentOrder(const VendaloItem &order)
{
    m_currentOrder = order;
    Q_EMIT currentOrderChanged();
}

std::vector<StoreConnection> VendaloController::parseStoreConnections(const Json &list)
{
    std::vector<StoreConnection> out;
    try {
        for (const Json &e : list)
            out.push_back(StoreConnection::fromJson(e));
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ Unreadable store connection:" << e.what();
        // One unreadable entry discards those already read. The caller then loops over nothing and
        // leaves the connection flags as they were.
        return {};
    }
    return out;
}

void VendaloController::applyConnection(const StoreConnection &c)
{
    // Kept because toggleVendalo() needs its connection id; until it is set, a press on the switch
    // only loads the connections.
    m_vendaloConnection = c;
    setConnectionIdController(c.connectionId);
    if (c.connectionStatus == QLatin1String("disconnected")) {
        setIsVendaloConnected(false);
        setIsVendaloEnable(false);
    } else if (c.connectionStatus == QLatin1String("active")) {
        setIsVendaloConnected(true);
        // An active connection still shows the switch off when its integration link is absent or
        // has another status.
        setIsVendaloEnable(c.integrationLink && c.integrationLink->status == QLatin1String("active"));
    } else {
        // Any status other than the two above counts as connected but switched off.
        setIsVendaloConnected(true);
        setIsVendaloEnable(false);
    }
}

QCoro::Task<> VendaloController::getAllConnectionsByStoreId()
{
    QPointer<VendaloController> self(this);
    // The session's store id has priority; the current store record is asked only when the session
    // has none.
    QString storeId = SessionManager().getSelectedStoreId().value_or(QString());
    if (storeId.isEmpty())
        storeId = selectedStoreId();
    if (storeId.isEmpty()) {
        qInfo().noquote() << "🔗 Marketplace connections: no store selected yet";
        co_return;
    }
    qInfo().noquote() << "🔗 Marketplace connections of store" << storeId;
    // Compared after the await. If it is 3 here and a disconnect raises it to 4 meanwhile, the
    // answer is dropped and the flags set by the disconnect stand.
    const quint64 writesBefore = m_connectionWrites;
    const BaseResponse r = co_await m_repo.getAllConnection(storeId);
    if (!self)
        co_return;
    if (writesBefore != m_connectionWrites) {
        // A connect, disconnect or switch answered while this list was on its way: it is newer.
        qInfo().noquote() << "🔗 Connections answer older than a change: dropped";
        co_return;
    }
    if (!r.ok()) {
        qInfo().noquote() << "🔗 Connections not loaded:" << r.message.value_or(QString());
        co_return;
    }
    const Json &data = r.data;
    // An empty list, an object or a text is taken as "not connected" and clears both flags. Null,
    // numbers and booleans go on to the next test, which changes nothing.
    if ((data.is_array() && data.empty()) || data.is_object() || data.is_string()) {
        qInfo().noquote() << "🔗 No marketplace connection";
        setIsVendaloConnected(false);
        setIsVendaloEnable(false);
        co_return;
    }
    if (!data.is_array()) {
        qWarning().noquote() << "🔗 Connections answer without a list: nothing changed";
        co_return;
    }
    try {
        for (const StoreConnection &c : parseStoreConnections(data)) {
            // Other integrations of the store are passed over. Should several entries match, each
            // is applied and the last one decides.
            if (c.integrationId != vendalo::kIntegrationId)
                continue;
            applyConnection(c);
            qInfo().noquote() << "🔗 Marketplace connection" << c.connectionStatus << "enabled:" << isVendaloEnable();
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "🔗 Connections not applied:" << e.what();
        setIsVendaloConnected(false);
        setIsVendaloEnable(false);
    }
}

QCoro::Task<> VendaloController::reload(ListKind kind)
{
    QPointer<VendaloController> self(this);
    // This lambda holds a bare this, so after an await it may run only once self has been tested.
    auto setLoading = [this, kind](bool on) {
        switch (kind) {
        case ListKind::New: setIsNewLoading(on); break;
        case ListKind::Progress: setIsProgressLoading(on); break;
        case ListKind::Completed: setIsCompletedLoading(on); break;
        }
    };
    const QString storeId = selectedStoreId();
    if (storeId.isEmpty()) {
        // Built before the sign-in has chosen its store: load once it has.
        reloadOnceAStoreIsSelected(kind);
        co_return;
    }
    setLoading(true);
    try {
        QString state = QString::fromLatin1(stateOf(int(kind)));
        VendaloResponse page = co_await m_repo.getAllVendaloOrder(std::move(state), storeId);
        if (!self)
            co_return;
        switch (kind) {
        case ListKind::New:
            // The list is replaced as a whole and only after a successful read, so a failed load
            // keeps the rows shown before.
            m_newOrders = std::move(page.data);
            Q_EMIT newOrdersChanged();
            break;
        case ListKind::Progress:
            m_progressOrders = std::move(page.data);
            Q_EMIT progressOrdersChanged();
            break;
        case ListKind::Completed:
            m_completedOrders = std::move(page.data);
            Q_EMIT completedOrdersChanged();
            break;
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Marketplace orders (" << stateOf(int(kind)) << ") not loaded:" << e.what();
        // The other two lists fail with a log line only.
        if (kind == ListKind::Completed)
            Utils::showToast(QStringLiteral("Failed to load orders"));
    }
    // Placed after the try block so that the loading flag is cleared after a failure as well.
    if (self)
        setLoading(false);
}

void VendaloController::reloadOnceAStoreIsSelected(ListKind kind)
{
    // A kind waits at most once, however often its load is asked for before a store is chosen.
    if (!m_waitingLists.contains(kind))
        m_waitingLists.append(kind);
    auto *store = CurrentStore::find();
    // One connection serves all waiting kinds. Without a store object the kind stays noted, and a
    // later call that finds one connects for it too.
    if (!store || m_waitForStore)
        return;
    m_waitForStore = connect(store, &CurrentStore::changed, this, [this, store] {
        if (store->id().isEmpty())
            return;
        // Disconnected before loading, so later changes of the store do not start these loads
        // again; a new wait can then connect afresh.
        disconnect(m_waitForStore);
        // The member is emptied before the loop because reload() can add to it again when it finds
        // no store id.
        const QList<ListKind> kinds = std::exchange(m_waitingLists, {});
        for (ListKind k : kinds)
            reload(k);
    });
}

QCoro::Task<> VendaloController::getNewVendaloBooking() { co_await reload(ListKind::New); }
QCoro::Task<> VendaloController::getProgressVendaloBooking() { co_await reload(ListKind::Progress); }
QCoro::Task<> VendaloController::getCompletedVendaloBooking() { co_await reload(ListKind::Completed); }

QCoro::Task<> VendaloController::getOrderByOrderId(QString orderId)
{
    QPointer<VendaloController> self(this);
    const BaseResponse r = co_await m_repo.getOrderById(orderId);
    // A refused request leaves the current order as it is and shows nothing.
    if (!self || !r.ok())
        co_return;
    try {
        setCurrentOrder(VendaloItem::fromJson(r.data));
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Marketplace order" << orderId << "not read:" << e.what();
    }
}

// Returns true only when the envelope says the change was made, and shows a toast on each way out.
// Exceptions derived from std::exception end here as false, so callers can continue with their own
// clean-up.
QCoro::Task<bool> VendaloController::changeStatus(QString status, QString id, std::optional<int> prepTime)
{
    qInfo().noquote() << "🛒 Marketplace order" << id << "->" << status
                      << "prep:" << (prepTime ? QString::number(*prepTime) : QStringLiteral("default"));
    try {
        const BaseResponse r = co_await m_repo.changeStatus(status, id, prepTime);
        // The envelope's status says whether the change was made; a done change needs no message.
        const bool said = r.message && !r.message->isEmpty();
        if (r.ok()) {
            Utils::showToast(said ? *r.message : LocalString::instance().text(QStringLiteral("vnd_action_completed")));
            co_return true;
        }
        // A refusal with a reason shows that reason. A refusal without one, like an exception,
        // falls through to the general text at the end.
        if (said) {
            Utils::showToast(*r.message);
            co_return false;
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Status change failed:" << e.what();
    }
    Utils::showToast(kUnableToChange);
    co_return false;
}

QCoro::Task<> VendaloController::deleteVendaloOrder(QString id)
{
    QPointer<VendaloController> self(this);
    auto setAll = [this](bool on) {
        setIsNewLoading(on);
        setIsProgressLoading(on);
        setIsCompletedLoading(on);
    };
    // The order may stand in any of the three lists, and all three are loaded again after a
    // successful delete.
    setAll(true);
    try {
        const BaseResponse r = co_await m_repo.deleteVendaloOrder(id);
        if (!self)
            co_return;
        ToastBus::showAsSent(r.message.value_or(LocalString::instance().text(QStringLiteral("vnd_action_completed"))));
        if (r.ok()) {
            // The tasks start as they are created, so the three loads run side by side; the awaits
            // below only wait until the last has finished.
            auto progress = reload(ListKind::Progress);
            auto fresh = reload(ListKind::New);
            auto completed = reload(ListKind::Completed);
            co_await progress;
            co_await fresh;
            co_await completed;
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Marketplace order delete failed:" << e.what();
        Utils::showToast(QStringLiteral("Something went wrong"));
    }
    // Tested again here because the reloads were awaited after the earlier test.
    if (self)
        setAll(false);
}

void VendaloController::toggleVendalo()
{
    if (!m_vendaloConnection) {
        getAllConnectionsByStoreId();
        return;
    }
    // Checked before the switch moves: a flip that is never sent would show a state the server does not hold.
    const QString storeId = selectedStoreId();
    if (storeId.isEmpty()) {
        qWarning().noquote() << "❌ Marketplace switch: the selected store has no id";
        return;
    }
    // Raised before the flag moves, so a connection list already on its way cannot set the switch
    // back.
    ++m_connectionWrites;
    setIsVendaloEnable(!isVendaloEnable());
    QPointer<VendaloController> self(this);
    // The repo and the texts are passed by value into the coroutine's frame, so the request can
    // finish even if the controller is destroyed meanwhile.
    auto send = [](QPointer<VendaloController> self, VendaloRepo repo, QString connectionId, bool enable,
                   QString storeId) -> QCoro::Task<> {
        try {
            co_await repo.toggleVendalo(connectionId, enable, storeId);
        } catch (const std::exception &e) {
            // Whatever the answer, the flags are brought back in line with the server.
            qWarning().noquote() << "❌ Marketplace switch answer not read:" << e.what();
        }
        // Loaded after a refusal too: the switch was moved before the server answered, and this
        // load corrects it if need be.
        if (self)
            self->getAllConnectionsByStoreId();
    };
    // isVendaloEnable() is already the flipped value here, that is, the state wanted from the
    // server.
    send(self, m_repo, m_vendaloConnection->connectionId, isVendaloEnable(), storeId);
}

QCoro::Task<bool> VendaloController::connectWithVendalo(QString vendaloId)
{
    QPointer<VendaloController> self(this);
    try {
        const BaseResponse r = co_await m_repo.connectWithVendalo(vendaloId, selectedStoreId());
        if (!self)
            co_return false;
        if (r.ok()) {
            // Raised before the reload below, which then takes the new count and is not dropped as
            // stale.
            ++m_connectionWrites;
            setIsVendaloEnable(true);
            setIsVendaloConnected(true);
            getAllConnectionsByStoreId();
            Utils::showToast(QStringLiteral("Connected with Vendalo"));
            co_return true;
        }
        // A refusal with a message lets the server's list decide the flags. Without a message, or
        // after an exception, the switch is turned off below.
        if (r.message) {
            Utils::showToast(*r.message);
            getAllConnectionsByStoreId();
            co_return false;
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Marketplace connect failed:" << e.what();
    }
    if (self)
        setIsVendaloEnable(false);
    Utils::showToast(kUnableToConnect);
    co_return false;
}

QCoro::Task<bool> VendaloController::disconnectWithVendalo()
{
    QPointer<VendaloController> self(this);
    try {
        const BaseResponse r = co_await m_repo.disconnectVendalo(selectedStoreId());
        if (!self)
            co_return false;
        if (r.ok()) {
            // A list requested before the disconnect could still report the connection as active;
            // the raised count makes its answer void.
            ++m_connectionWrites;
            setIsVendaloConnected(false);
            setIsVendaloEnable(false);
            co_return true;
        }
        if (r.message) {
            Utils::showToast(*r.message);
            getAllConnectionsByStoreId();
            co_return false;
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Marketplace disconnect failed:" << e.what();
    }
    Utils::showToast(kUnableToConnect);
    co_return false;
}

// ---- card rules ---------------------------------------------------------------------------------

QVariantMap VendaloController::statusLook(const QString &status)
{
    // Compared in upper case, so "placed" and "PLACED" look the same. A status not listed gets the
    // last look, without actions or icon.
    const QString s = status.toUpper();
    if (s == QLatin1String("PLACED"))
        return {{"badge", "#C5E3FC"}, {"actions", "acceptReject"}, {"icon", "kot"}};
    if (s == QLatin1String("ACCEPTED"))
        return {{"badge", "#FFA726"}, {"actions", "ready"}, {"icon", "print"}};
    if (s == QLatin1String("READY"))
        return {{"badge", "#2196F3"}, {"actions", ""}, {"icon", "print"}};
    if (s == QLatin1String("PICKED"))
        return {{"badge", "#FFB500"}, {"actions", ""}, {"icon", "print"}};
    if (s == QLatin1String("CANCELLED"))
        return {{"badge", "#F44336"}, {"actions", ""}, {"icon", ""}};
    if (s == QLatin1String("DECLINED"))
        return {{"badge", "#FF80AB"}, {"actions", ""}, {"icon", ""}};
    return {{"badge", "#4CAF50"}, {"actions", ""}, {"icon", ""}};
}

int VendaloController::wholeOr(const QString &text, int fallback)
{
    bool ok = false;
    // " 15 " gives 15. An empty text, "12.5", "abc" and numbers too large for an int give the
    // fallback.
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

QString VendaloController::minusPrepTime(const QString &text)
{
    // "20" gives "15", "3" stops at "0" and "2000" comes down to "999". An unreadable text counts
    // from the default.
    return QString::number(std::clamp(wholeOr(text, kAcceptPrepDefault) - 5, 0, 999));
}

QString VendaloController::plusPrepTime(const QString &text)
{
    // Added as a 64-bit number, so the largest int, 2147483647, gives "2147483649" instead of
    // overflowing.
    return QString::number(qint64(wholeOr(text, kAcceptPrepDefault)) + 2);
}

VendaloKot VendaloController::kotFor(const VendaloItem &item)
{
    VendaloKot kot;
    kot.id = item.id;
    kot.customerName = item.customerName;
    for (const auto &line : item.orderProducts) {
        auto it = std::find_if(kot.items.begin(), kot.items.end(), [&](const auto &p) { return p.first == line.name; });
        if (it != kot.items.end())
            it->second = line.quantity;
        else
            kot.items.append({line.name, line.quantity});
    }
    // This line is present even when the order has no instructions; the two below appear only with
    // a text.
    kot.instructions.append(QStringLiteral("Instructions: ") + item.orderInstructions);
    if (!item.orderNoGarlicTxt.isEmpty())
        kot.instructions.append(QStringLiteral("No Garlic: ") + item.orderNoGarlicTxt);
    if (!item.orderNoOnionTxt.isEmpty())
        kot.instructions.append(QStringLiteral("No Onion: ") + item.orderNoOnionTxt);
    // Tried with milliseconds first and then without. If neither fits, the text is printed as it
    // came.
    QDateTime created = QDateTime::fromString(item.createdAt, Qt::ISODateWithMs);
    if (!created.isValid())
        created = QDateTime::fromString(item.createdAt, Qt::ISODate);
    // The C locale keeps the form the same on each machine: 15:05 on 3 February 2024 reads
    // "03/02/2024 3:05 PM".
    kot.dateText = created.isValid() ? QLocale::c().toString(created, QStringLiteral("dd/MM/yyyy h:mm AP"))
                                     : item.createdAt;
    return kot;
}

QString VendaloController::bareVendaloId(const QString &text)
{
    QString t = text;
    // The prefix is taken out wherever it occurs, not only at the start, and outer spaces go
    // afterwards.
    return t.remove(kSellerPrefix).trimmed();
}

QCoro::Task<> VendaloController::printKot(VendaloItem item)
{
    if (!printing().printKot) {
        qWarning().noquote() << "🖨️ Marketplace KOT: no printing available";
        // Ends normally without a printer function, so acceptPlaced() still goes on to the bill.
        co_return;
    }
    co_await printing().printKot(kotFor(item));
}

QString VendaloController::prepTimeError() const
{
    // An empty field is no error, because accepting then uses the default time.
    if (prepTimeController().trimmed().isEmpty())
        return {};
    return NumberRules::error(prepTimeController(), LocalString::instance().tr(QStringLiteral("enter_prep_time")), QStringLiteral("count"));
}

QCoro::Task<> VendaloController::acceptPlaced(VendaloItem item, bool fromNotification)
{
    QPointer<VendaloController> self(this);
    // Silenced before the first await, so the sound does not play on while the server answers.
    notifyStopOrderSound();
    // A time that is no whole number of minutes is said under the field; the accept sends the usual time.
    const int prep = wholeOr(prepTimeController(), kAcceptPrepDefault);
    // A copy: a new live order may replace the current one while this one is sent.
    const VendaloItem target = fromNotification ? m_currentOrder : item;
    // One press, one accept: while this order's accept waits for its answer, another sends nothing.
    if (m_accepting.contains(target.id))
        co_return;
    // Entered before the await, since a second press can arrive while this coroutine is suspended.
    m_accepting.insert(target.id);
    // The arguments built before the await: GCC 12 mishandles temporaries inside a co_await expression.
    QString orderId = QString::number(target.id);
    const bool accepted = co_await changeStatus(QStringLiteral("ACCEPTED"), std::move(orderId), prep);
    if (!self)
        co_return;
    // Removed after a refusal as well, otherwise the order could not be accepted again.
    // changeStatus() turns its failures into false, so this line is reached after them.
    m_accepting.remove(target.id);
    if (accepted) {
        // The order accepted is the one printed (from the live dialog: the current order).
        try {
            // The kitchen ticket goes first; if it throws, the bill is skipped. The order stays
            // accepted either way.
            co_await printKot(target);
            if (printing().printBill)
                co_await printing().printBill(target);
        } catch (const std::exception &e) {
            qWarning().noquote() << "❌ Marketplace order printing failed:" << e.what();
            Utils::showToast(QStringLiteral("Something went wrong"));
        }
    }
    // Loaded after a refusal too, which brings the list in line with the server's state.
    co_await getNewVendaloBooking();
    if (!self)
        co_return;
    setPrepTimeController(QString::number(kAcceptPrepDefault));
    // A refused accept leaves the live order open to try again or reject.
    if (fromNotification && accepted)
        setHasNewOrder(false);
}

QCoro::Task<> VendaloController::rejectPlaced(VendaloItem item, bool fromNotification)
{
    QPointer<VendaloController> self(this);
    const VendaloItem &target = fromNotification ? m_currentOrder : item;
    // Turned into text before the first await: target may refer to m_currentOrder, which another
    // order can replace while this one waits.
    const QString id = QString::number(target.id);
    // Without a readable time a rejection sends 0, unlike an accept, which sends the default.
    const bool rejected = co_await changeStatus(QStringLiteral("CANCELLED"), id, wholeOr(prepTimeController(), 0));
    if (!self)
        co_return;
    // A refused rejection leaves the live order open.
    if (fromNotification && rejected)
        setHasNewOrder(false);
    co_await getNewVendaloBooking();
}

QCoro::Task<> VendaloController::markReady(VendaloItem item)
{
    QPointer<VendaloController> self(this);
    QString orderId = QString::number(item.id);
    // The result is not needed: changeStatus() has shown its toast, and the list is loaded in both
    // cases.
    co_await changeStatus(QStringLiteral("READY"), std::move(orderId));
    if (self)
        co_await getNewVendaloBooking();
}

// ---- QML entry points -----------------------------------------------------------------------------

std::optional<VendaloItem> VendaloController::findOrder(qint64 id) const
{
    // The current order comes first because a live order may not be in a loaded list yet. Id 0 is
    // kept from matching it. The result is a copy, so it stays valid when a reload replaces the
    // lists.
    if (m_currentOrder.id == id && id != 0)
        return m_currentOrder;
    for (const auto *list : {&m_newOrders, &m_progressOrders, &m_completedOrders}) {
        for (const auto &o : *list) {
            if (o.id == id)
                return o;
        }
    }
    return std::nullopt;
}

void VendaloController::reloadList(int tab)
{
    // Tab 0 is new, 1 is in progress, and any other number loads the completed orders.
    if (tab == 0)
        getNewVendaloBooking();
    else if (tab == 1)
        getProgressVendaloBooking();
    else
        getCompletedVendaloBooking();
}

void VendaloController::requestDelete(qint64 id, const QJSValue &done)
{
    QPointer<VendaloController> self(this);
    orderFlow(
        self,
        [self, id]() -> QCoro::Task<> {
            QString orderId = QString::number(id);
            if (self)
                co_await self->deleteVendaloOrder(std::move(orderId));
        },
        done);
}

void VendaloController::requestKot(qint64 id, const QJSValue &done)
{
    QPointer<VendaloController> self(this);
    // Copied before the work starts. An unknown id prints nothing, but the callback still runs.
    const auto order = findOrder(id);
    orderFlow(self, [self, order]() -> QCoro::Task<> {
        if (self && order)
            co_await self->printKot(*order);
    }, done);
}

void VendaloController::requestBill(qint64 id, const QJSValue &done)
{
    QPointer<VendaloController> self(this);
    const auto order = findOrder(id);
    // Only the order is captured, so printing the bill does not depend on the controller.
    orderFlow(self, [order]() -> QCoro::Task<> {
        if (!order)
            co_return;
        if (!printing().printBill) {
            qWarning().noquote() << "🖨️ Marketplace bill: no printing available";
            co_return;
        }
        co_await printing().printBill(*order);
    }, done);
}

void VendaloController::requestAccept(qint64 id, bool fromNotification, const QJSValue &done)
{
    QPointer<VendaloController> self(this);
    // An id found nowhere falls back to the current order. For a notification acceptPlaced() uses
    // the current order anyway.
    const VendaloItem order = findOrder(id).value_or(m_currentOrder);
    orderFlow(self, [self, order, fromNotification]() -> QCoro::Task<> {
        if (self)
            co_await self->acceptPlaced(order, fromNotification);
    }, done);
}

void VendaloController::requestReject(qint64 id, bool fromNotification, const QJSValue &done)
{
    QPointer<VendaloController> self(this);
    // Falls back to the current order in the same way as requestAccept().
    const VendaloItem order = findOrder(id).value_or(m_currentOrder);
    orderFlow(self, [self, order, fromNotification]() -> QCoro::Task<> {
        if (self)
            co_await self->rejectPlaced(order, fromNotification);
    }, done);
}

void VendaloController::requestReady(qint64 id, const QJSValue &done)
{
    QPointer<VendaloController> self(this);
    const VendaloItem order = findOrder(id).value_or(VendaloItem{});
    orderFlow(self, [self, order]() -> QCoro::Task<> {
        if (self)
            co_await self->markReady(order);
    }, done);
}

bool VendaloController::submitConnect(const QJSValue &done)
{
    // Copied now, so edits made to the field during the request do not change what is sent. Only
    // an empty field is refused here.
    const QString text = connectionIdController();
    if (text.isEmpty()) {
        Utils::showToast(QStringLiteral("Please enter a valid Vendalo URL"));
        return false;
    }
    QPointer<VendaloController> self(this);
    orderFlow(self, [self, text]() -> QCoro::Task<> {
        if (!self)
            co_return;
        const bool ok = co_await self->connectWithVendalo(text);
        if (self)
            self->setIsVendaloConnected(ok);
    }, done);
    // True means that the request was started, not that the store is connected; the callback
    // follows when the answer is there.
    return true;
}

void VendaloController::notificationDialogClosed()
{
    notifyStopOrderSound();
    // An accept still waiting for its answer works on its own copy and is not disturbed by this
    // reset.
    setCurrentOrder(VendaloItem{});
}

void VendaloController::stopOrderSound() { notifyStopOrderSound(); }
