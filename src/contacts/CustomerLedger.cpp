// CustomerController: a customer's history and dues — the orders by day, the due ledger read page by page,
// the due entry form and its requests, the due reminder and the ledger's print.
#include "contacts/CustomerController.h"
#include "contacts/CustomerFields.h"

#include "core/Toast.h"
#include "db/DatabaseService.h"
#include "db/InDoubtSlot.h"
#include "db/daos/InDoubtDao.h"
#include "i18n/LocalString.h"
#include "net/SessionManager.h"
#include "ui/DateTimeUtils.h"
#include "ui/NumberRules.h"
#include "ui/Utils.h"

#include <QDate>
#include <QDebug>
#include <QPointer>
#include <QSet>
#include <cmath>
#include <set>

namespace {

using customerfields::localText;
using customerfields::serverDate;
using customerfields::textOrNull;

// Turns an order into the map the history rows show. A missing id, type, date or total becomes a
// null variant, so a screen can tell "not given" from 0. itemCount is the number of product lines,
// not of pieces, and is 0 when the order came without a product list.
QVariantMap orderMap(const OrderModel &o)
{
    return {
        {"id", o.id ? QVariant(*o.id) : QVariant()},
        {"billNo", o.billNo()},
        {"orderType", o.orderType ? QVariant(*o.orderType) : QVariant()},
        {"forDate", o.forDate ? QVariant(*o.forDate) : QVariant()},
        {"grandTotal", o.grandTotal ? QVariant(*o.grandTotal) : QVariant()},
        {"itemCount", o.orderProducts ? int(o.orderProducts->size()) : 0},
        {"createdByName", o.createdByName.value_or(QString())},
    };
}

} // namespace

// ---- history -----------------------------------------------------------------------------------

QCoro::Task<> CustomerController::getCustomerOrderList(qint64 customerId)
{
    // The old rows and total go before the request is sent, so the screen does not show the
    // previous customer's orders while this one's are awaited.
    setIsOrderLoading(true);
    m_customerOrdersByDate.clear();
    m_orderTotalsByDate.clear();
    Q_EMIT customerOrdersChanged();
    setTotalSales(0);
    setIsOrderFetching(true);

    try {
        const BaseResponse r = co_await m_customerRepo.getCustomerOrder(orderPage(), customerId, orderPageSize());
        if (r.ok() && r.data.is_object()) {
            setOrderTotalPages(int(json::lenient::toInt(r.data, "totalPages", 1)));
            // Emptied a second time because another call may have filled the lists while this one
            // was suspended; without it two answers would be mixed.
            m_customerOrdersByDate.clear();
            m_orderTotalsByDate.clear();
            const Json *days = json::optObject(r.data, "data");
            if (days) {
                for (auto &[date, list] : days->items()) {
                    const QString key = json::qs(date);
                    std::vector<OrderModel> orders;
                    if (list.is_array())
                        for (const Json &o : list)
                            orders.push_back(OrderModel::fromJson(o));
                    // A date has one entry in the list. Orders for a date already present are
                    // appended to it, which lets orderDays pair days and totals by date alone.
                    auto day = std::find_if(m_customerOrdersByDate.begin(), m_customerOrdersByDate.end(),
                                            [&](const OrderDay &d) { return d.first == key; });
                    if (day == m_customerOrdersByDate.end()) {
                        m_customerOrdersByDate.push_back({key, std::move(orders)});
                        day = std::prev(m_customerOrdersByDate.end());
                    } else {
                        for (OrderModel &o : orders)
                            day->second.push_back(std::move(o));
                    }
                    // The sum is taken over the whole merged day and replaces the stored total.
                    // With 100 and 50 already there and 25 appended, the total becomes 175; adding
                    // to the old total instead would count the first two twice.
                    double sum = 0;
                    for (const OrderModel &o : day->second)
                        sum += o.grandTotal.value_or(0);
                    auto total = std::find_if(m_orderTotalsByDate.begin(), m_orderTotalsByDate.end(),
                                              [&](const auto &t) { return t.first == key; });
                    if (total == m_orderTotalsByDate.end())
                        m_orderTotalsByDate.push_back({key, sum});
                    else
                        total->second = sum;
                }
            }
            // totalSales covers the days of this answer, that is the page asked for with orderPage
            // and orderPageSize, not the customer's whole history.
            double all = 0;
            for (const auto &t : m_orderTotalsByDate)
                all += t.second;
            setTotalSales(all);
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ customer orders unreadable:" << e.what();
        // An exception can come halfway through the days, so the part already filled in is dropped
        // along with its total.
        m_customerOrdersByDate.clear();
        m_orderTotalsByDate.clear();
        setTotalSales(0);
    }
    Q_EMIT customerOrdersChanged();
    // The ledger comes with the orders, also for a customer without any.
    QCoro::connect(getCustomerDuePayments(customerId), this, [] {});
    // The ledger was started above but is not awaited. The order flags therefore drop while it may
    // still be loading; isDueLoading tells its progress.
    setIsOrderLoading(false);
    setIsOrderFetching(false);
}

// Entry point for screens, which cannot await a task: it starts the load and returns at once. The
// result arrives through customerOrdersChanged and the loading flags.
void CustomerController::startCustomerOrderList(qint64 customerId)
{
    QCoro::connect(getCustomerOrderList(customerId), this, [] {});
}

namespace {

// Paging through a ledger: the next page is asked for while the last one was full, the server's
// "totalPages" (when given) is not reached, and the page brought entries not seen before.
struct LedgerPaging
{
    // A last stop for a server that keeps sending full pages. Entries without an id count as new
    // each time, so for them the repeat check alone would never end the loop.
    static constexpr int kMaxPages = 1000;
    int page = 1;
    std::set<qint64> seen;

    // False for an entry already read (a server that ignores the page number repeats its rows).
    bool take(const DueTransactions &e) { return !e.id || seen.insert(*e.id).second; }
    // After a page of `count` entries of which `fresh` were new: true when the next one is to be read.
    bool next(const Json &pageData, size_t count, size_t fresh)
    {
        // A page with nothing new means the server is repeating itself, and a page shorter than
        // the page size is the last one.
        if (fresh == 0 || count < size_t(CustomerRepo::kLedgerPageSize) || page >= kMaxPages)
            return false;
        // With "totalPages" 3 the read goes on after page 2 and stops after page 3, even if page 3
        // was full. A missing field leaves the decision to the checks above.
        if (pageData.is_object() && pageData.contains("totalPages")
            && json::lenient::toInt(pageData, "totalPages", 1) <= page)
            return false;
        ++page;
        return true;
    }
};

} // namespace

// Reads the due ledger grouped by day. Pages are gathered in a local list and published together
// at the end, so a failure on a later page leaves an empty ledger rather than one whose totals
// lack some entries.
QCoro::Task<> CustomerController::getCustomerDuePayments(qint64 customerId)
{
    setIsDueLoading(true);
    m_duePaymentsByDate.clear();
    m_dueTotalsByDate.clear();
    Q_EMIT duePaymentsChanged();
    setTotalDuePayments(0);
    std::vector<DueDay> read;
    bool failed = false;
    try {
        LedgerPaging paging;
        for (;;) {
            const BaseResponse r = co_await m_customerRepo.getDueTransactions(customerId, paging.page);
            const Json *days = r.ok() && r.data.is_object() ? json::optObject(r.data, "data") : nullptr;
            if (!days) {
                failed = true;
                break;
            }
            size_t count = 0, fresh = 0;
            for (auto &[date, list] : days->items()) {
                const QString key = json::qs(date);
                // A day can be split over two pages. Its later entries join the day already read,
                // so it shows once with one total.
                auto day = std::find_if(read.begin(), read.end(), [&](const DueDay &d) { return d.first == key; });
                if (day == read.end()) {
                    read.push_back({key, {}});
                    day = std::prev(read.end());
                }
                if (!list.is_array())
                    continue;
                for (const Json &e : list) {
                    DueTransactions entry = DueTransactions::fromJson(e);
                    // Repeated entries are counted too, because the count tells whether the server
                    // filled the page. `fresh` counts the new ones alone and tells whether reading
                    // on is of use.
                    ++count;
                    if (paging.take(entry)) {
                        ++fresh;
                        day->second.push_back(std::move(entry));
                    }
                }
            }
            if (!paging.next(r.data, count, fresh))
                break;
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ due ledger unreadable:" << e.what();
        failed = true;
    }
    // A failed read and a customer without entries end alike: empty lists, and the total left at
    // the 0 set at the start.
    if (failed || read.empty()) {
        setIsDueLoading(false);
        m_duePaymentsByDate.clear();
        m_dueTotalsByDate.clear();
        Q_EMIT duePaymentsChanged();
        co_return;
    }
    std::vector<std::pair<QString, double>> totals;
    // Amounts carry their sign, received money being negative, so the sums are net. A due of 500
    // and a payment of 200 on one day give 300.
    double all = 0;
    for (const DueDay &d : read) {
        double sum = 0;
        for (const DueTransactions &e : d.second)
            sum += e.amount.value_or(0);
        totals.push_back({d.first, sum});
        all += sum;
    }
    // Days and totals are both in place before the signal, since dueDays reads the two together.
    m_duePaymentsByDate = std::move(read);
    m_dueTotalsByDate = std::move(totals);
    setTotalDuePayments(all);
    Q_EMIT duePaymentsChanged();
    setIsDueLoading(false);
}

// Reads the ledger as a flat list. An empty vector means the customer has no entries; nullopt
// means some page failed, and what was read before it is thrown away so that nobody takes a part
// for the whole.
QCoro::Task<std::optional<std::vector<DueTransactions>>> CustomerController::readDueTransactions(qint64 customerId)
{
    std::vector<DueTransactions> read;
    try {
        LedgerPaging paging;
        for (;;) {
            const BaseResponse r = co_await m_customerRepo.getCustomerDueTransaction(customerId, paging.page);
            if (!r.ok() || !r.data.is_array())
                co_return std::nullopt;
            size_t fresh = 0;
            for (const Json &e : r.data) {
                DueTransactions entry = DueTransactions::fromJson(e);
                if (paging.take(entry)) {
                    ++fresh;
                    read.push_back(std::move(entry));
                }
            }
            // The answer here is a bare array with no "totalPages" beside it, so an empty value is
            // passed and the page's size and its new entries decide alone.
            if (!paging.next(Json(), r.data.size(), fresh))
                break;
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ due entries unreadable:" << e.what();
        co_return std::nullopt;
    }
    co_return read;
}

QCoro::Task<> CustomerController::loadCustomerDueTransaction(qint64 customerId)
{
    // Only the newest load fills the list: an older answer arriving late is dropped.
    const quint64 load = ++m_dueLoads;
    // The controller can be destroyed while the read is suspended. The pointer is tested first
    // after the wait, because m_dueLoads is itself a member.
    QPointer<CustomerController> self(this);
    std::optional<std::vector<DueTransactions>> read = co_await readDueTransactions(customerId);
    if (!self || load != m_dueLoads)
        co_return;
    setTotalDueTransactions(0);
    setIsDueLoading(false);
    m_dueTransactions.clear();
    // The owner is cleared together with the list. After a failed read the list belongs to nobody,
    // so printLedger reads afresh and sendNewDue does not take its ids as known.
    m_dueTransactionsOf.reset();
    if (read) {
        double total = 0;
        for (const DueTransactions &e : *read)
            total += e.amount.value_or(0);
        m_dueTransactions = std::move(*read);
        m_dueTransactionsOf = customerId;
        setTotalDueTransactions(total);
    }
    Q_EMIT dueTransactionsChanged();
}

void CustomerController::getCustomerDueTransaction(qint64 customerId)
{
    QCoro::connect(loadCustomerDueTransaction(customerId), this, [] {});
}

// Builds one map per day for the screens, finding each total by its date. A day without a stored
// total shows 0.
QVariantList CustomerController::orderDays() const
{
    QVariantList out;
    for (const OrderDay &day : m_customerOrdersByDate) {
        double total = 0;
        for (const auto &t : m_orderTotalsByDate)
            if (t.first == day.first)
                total = t.second;
        QVariantList orders;
        for (const OrderModel &o : day.second)
            orders.append(orderMap(o));
        out.append(QVariantMap{{"date", day.first}, {"total", total}, {"orders", orders}});
    }
    return out;
}

// The same shape as orderDays, with "entries" in place of "orders". One of these entry maps can be
// handed back to initializeDueEditFormFrom.
QVariantList CustomerController::dueDays() const
{
    QVariantList out;
    for (const DueDay &day : m_duePaymentsByDate) {
        double total = 0;
        for (const auto &t : m_dueTotalsByDate)
            if (t.first == day.first)
                total = t.second;
        QVariantList entries;
        for (const DueTransactions &e : day.second)
            entries.append(e.toVariantMap());
        out.append(QVariantMap{{"date", day.first}, {"total", total}, {"entries", entries}});
    }
    return out;
}

QVariantList CustomerController::dueTransactionList() const
{
    QVariantList out;
    for (const DueTransactions &e : m_dueTransactions)
        out.append(e.toVariantMap());
    return out;
}

// ---- due entries -------------------------------------------------------------------------------

namespace {

// The key under which a payment in doubt is kept and looked for again. With another value, rows
// already kept under this one would no longer be found.
constexpr auto kDueKind = "customer_due";

// Reads an amount sent either as a number or as text. Anything else gives NaN, and since
// comparisons with NaN are false, sameDue never matches a record without an amount.
double amountOf(const Json &v)
{
    if (v.is_number())
        return v.get<double>();
    if (v.is_string())
        return QString::fromStdString(v.get<std::string>()).toDouble();
    return std::nan("");
}

// A missing, null or non-text note counts as empty and outer blanks are cut, so a note of " cash "
// matches "cash" and an absent one matches "".
QString noteOf(const Json &record)
{
    const Json *n = record.is_object() && record.contains("note") ? &record["note"] : nullptr;
    return n && n->is_string() ? QString::fromStdString(n->get<std::string>()).trimmed() : QString();
}

// A ledger entry is the payment sent when customer, amount and note agree.
bool sameDue(const Json &sent, const Json &entry)
{
    if (!entry.is_object() || json::lenient::toInt(entry, "customerId") != json::lenient::toInt(sent, "customerId"))
        return false;
    // The tolerance is half a paisa: 250.5 matches a stored "250.50", while 250.51 does not. The
    // sign counts, so 200 received (-200) is not taken for a due of 200.
    const double a = amountOf(sent.value("amount", Json())), b = amountOf(entry.value("amount", Json()));
    return std::abs(a - b) < 0.005 && noteOf(sent) == noteOf(entry);
}

} // namespace

// Reads a customer's entries as raw records for the lookup of a lost payment. The result is all or
// nothing: a partial list could lack the payment, which would then look as if it had never been
// saved.
QCoro::Task<std::optional<std::vector<Json>>> CustomerController::readWholeLedger(qint64 customerId)
{
    QPointer<CustomerController> self(this);
    std::vector<Json> all;
    try {
        for (int page = 1; page <= 20; ++page) {
            const BaseResponse r = co_await m_customerRepo.getCustomerDueTransaction(customerId, page);
            if (!self || !r.ok() || !r.data.is_array())
                co_return std::nullopt;
            for (const Json &e : r.data)
                all.push_back(e);
            // A page that is not full proves the end of the ledger. If twenty pages are full, the
            // end was not seen and the answer is nullopt.
            if (int(r.data.size()) < CustomerRepo::kLedgerPageSize)
                co_return all;
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ The customer's ledger could not be read:" << e.what();
    }
    co_return std::nullopt;
}

// Looks for a sent payment in its customer's ledger. 0 means it is not there, 1 that it was saved,
// more that the entries cannot be told apart; nullopt means no answer could be had. `sent` and
// `known` are taken by value because the coroutine suspends; whatever `found` points to must live
// until it ends.
QCoro::Task<std::optional<int>> CustomerController::lookUpDue(Json sent, QSet<qint64> known, Json *found)
{
    const auto ledger = co_await readWholeLedger(json::lenient::toInt(sent, "customerId"));
    if (!ledger)
        co_return std::nullopt;
    int candidates = 0;
    for (const Json &e : *ledger) {
        // Entries that existed before the send are skipped even when customer, amount and note
        // agree, so an earlier equal payment is not mistaken for this one.
        if (known.contains(json::lenient::toInt(e, "id")) || !sameDue(sent, e))
            continue;
        if (++candidates == 1 && found)
            *found = e;
    }
    co_return candidates;
}

void CustomerController::keepDueDoubt(const Json &body, const QSet<qint64> &known)
{
    // The controller holds one doubt at a time, so the previous one is given up before the new one
    // takes its place.
    dropDueDoubt();
    m_dueDoubt = indoubt::keep(QString::fromLatin1(kDueKind), body, known, "payment");
}

void CustomerController::dropDueDoubt() { indoubt::forget(m_dueDoubt, "payment"); }

// Sends a new due entry and avoids recording it twice when a reply is lost. It first settles an
// earlier doubt, then notes the entries already on the server, keeps the new payment as in doubt,
// sends it, and clears the doubt once the outcome is known. Past the checks each path ends in
// `saved` or `notSaved`, which release isDueUpdating, unless the controller is gone.
QCoro::Task<> CustomerController::sendNewDue(qint64 customerId, double amount)
{
    // A second press while a payment is under way is ignored; otherwise both could be sent.
    if (isDueUpdating())
        co_return;
    // Checked before isDueUpdating is raised, so this return has no flag to take back.
    if (const QString refused = dueAmountRefusal(amount); !refused.isEmpty()) {
        ToastBus::show(refused);
        co_return;
    }
    setIsDueUpdating(true);
    QPointer<CustomerController> self(this);
    Json body = Json::object();
    body["amount"] = amount;
    body["storeId"] = textOrNull(SessionManager().getSelectedStoreId());
    body["customerId"] = customerId;
    body["note"] = json::ss(dueNoteController());
    body["forDate"] = textOrNull(serverDate(dueDateController()));
    // Saved: the form is emptied and the lists read again; not saved: the form keeps what was typed.
    auto saved = [this](qint64 customer, const QString &text) {
        setDueAmountController({});
        setDueNoteController({});
        // The customer comes as an argument because a payment found from an earlier doubt may
        // belong to someone other than the customer now on the form.
        QCoro::connect(getCustomerDuePayments(customer), this, [] {});
        getCustomerList();
        ToastBus::show(text);
        Q_EMIT dueDialogCloseRequested();
        setIsDueUpdating(false);
    };
    auto notSaved = [this](const QString &text) {
        ToastBus::show(text);
        setIsDueUpdating(false);
    };
    // A payment whose reply was lost (this run or an earlier one) is looked up before anything is sent.
    if (!m_dueDoubt && DatabaseService::isDatabaseInitialized()) {
        try {
            const auto rows = InDoubtDao(DatabaseService::database()).ofKind(QString::fromLatin1(kDueKind));
            if (!rows.empty())
                m_dueDoubt = rows.front();
        } catch (const std::exception &e) {
            qWarning().noquote() << "⚠️ The payments in doubt could not be read:" << e.what();
        }
    }
    if (m_dueDoubt) {
        // A copy, because the body is still needed after dropDueDoubt below.
        const InDoubtCreate doubt = *m_dueDoubt;
        const auto found = co_await lookUpDue(doubt.body, indoubt::knownIds(doubt.extra), nullptr);
        if (!self)
            co_return;
        // The ledger could not be read, so the doubt stays and nothing new is sent. The next
        // attempt looks it up again.
        if (!found)
            co_return notSaved(localText("due_unconfirmed"));
        dropDueDoubt();
        // Several entries fit, so it cannot be said which is the lost one. The user is told and
        // this attempt sends nothing; the doubt is already dropped, so it does not hold up the
        // next attempt.
        if (*found > 1)
            co_return notSaved(localText("due_undecided"));
        // The date is left out of the comparison, so the same payment tried again under another
        // date still counts as the same.
        Json again = body, first = doubt.body;
        again.erase("forDate");
        first.erase("forDate");
        // If 500 with the note "cash" was lost and is now found, pressing send again with the same
        // form reports it as saved and sends nothing. If the form now says 300, the user is told
        // the 500 was found and the 300 is sent below. With nothing found, the send simply goes
        // on.
        if (*found == 1 && again == first)
            co_return saved(json::lenient::toInt(doubt.body, "customerId"), localText("due_doubt_found"));
        if (*found == 1)
            ToastBus::show(localText("due_doubt_found"));
    }
    // The customer's entries before the send are never taken for this one.
    std::optional<std::vector<Json>> before = co_await readWholeLedger(customerId);
    if (!self)
        co_return;
    // The ids come from the ledger just read. If that failed, the list already loaded serves
    // instead, provided it is this customer's.
    QSet<qint64> known;
    if (before) {
        for (const Json &e : *before)
            known.insert(json::lenient::toInt(e, "id"));
    } else if (m_dueTransactionsOf == customerId) {
        for (const DueTransactions &e : m_dueTransactions)
            if (e.id)
                known.insert(*e.id);
    }
    // Kept before the request leaves, not after it fails: should the app end while waiting, the
    // store file still holds the payment for the next run to look up.
    keepDueDoubt(body, known);
    BaseResponse r;
    bool unreadable = false;
    try {
        r = co_await m_customerRepo.updateDue(body);
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ due answer unreadable:" << e.what();
        unreadable = true;
    }
    if (!self)
        co_return;
    // Success needs an entry with a whole-number id in the answer. A 2xx without one proves
    // nothing and goes to the lookup below.
    const bool made = !unreadable && r.ok() && r.data.is_object() && r.data.contains("id") && r.data["id"].is_number_integer();
    if (made) {
        dropDueDoubt();
        co_return saved(customerId, localText("due_upd"));
    }
    // A status below 500 is a clear no: a 422 ends here, while a 503, or no status at all, leaves
    // open whether the payment was recorded.
    if (!unreadable && !r.ok() && r.httpStatus && *r.httpStatus < 500) {
        // A refusal: nothing was saved.
        dropDueDoubt();
        co_return notSaved(r.message.value_or(localText("some_wrong")));
    }
    // No answer, a 5xx or a 2xx without a readable entry: the server may hold the payment.
    qWarning().noquote() << "[Due] The payment's reply was lost: looking it up on the server";
    const auto found = co_await lookUpDue(body, known, nullptr);
    if (!self)
        co_return;
    // Still unknown, so the doubt is left in place and the next send begins by settling it.
    if (!found)
        co_return notSaved(localText("due_unconfirmed"));
    dropDueDoubt();
    if (*found == 1)
        co_return saved(customerId, localText("due_upd"));
    if (*found > 1)
        co_return notSaved(localText("due_undecided"));
    // The ledger was read and the payment is not in it. If the server answered with a message,
    // that is shown as the reason; otherwise the text says the payment did not get through.
    const bool refusedInBody = !unreadable && !r.serverMessage.value_or(QString()).isEmpty();
    notSaved(refusedInBody ? *r.serverMessage : localText("due_not_reached"));
}

// Changes an existing entry, named by its id. The body leaves out the customer, who is needed here
// just to read the ledger again. A failure keeps what was typed in the form's fields.
QCoro::Task<> CustomerController::sendEditedDue(qint64 entryId, qint64 customerId, double amount)
{
    if (const QString refused = dueAmountRefusal(amount); !refused.isEmpty()) {
        ToastBus::show(refused);
        co_return;
    }
    // Shown after the amount check, so a refused amount does not leave the loading sign on screen.
    Utils::showLoading();
    Json body = Json::object();
    body["amount"] = amount;
    body["storeId"] = textOrNull(SessionManager().getSelectedStoreId());
    body["note"] = json::ss(dueNoteController());
    body["forDate"] = textOrNull(serverDate(dueDateController()));
    BaseResponse r;
    try {
        r = co_await m_customerRepo.editDue(body, entryId);
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ due answer unreadable:" << e.what();
        // An unreadable answer is marked as failed so that it takes the same branch as a refusal.
        // It has no message, hence the blank fallback there.
        r.status = false;
    }
    if (!r.ok()) {
        Utils::hideLoading();
        ToastBus::showAsSent(r.message.value_or(QStringLiteral(" ")));
    } else {
        setDueAmountController({});
        setDueNoteController({});
        QCoro::connect(getCustomerDuePayments(customerId), this, [] {});
        getCustomerList();
        ToastBus::show(localText("due_upd"));
        Utils::hideLoading();
    }
    // Reached after success and failure alike; a refused amount returned earlier and leaves the
    // dialog open.
    Q_EMIT dueDialogCloseRequested();
}

// Deletes an entry, then reads the day ledger and the customer table again, since both show sums
// the entry was part of. On failure nothing is reloaded and the topmost dialog or screen is asked
// to close.
QCoro::Task<> CustomerController::sendDeleteDue(qint64 entryId, qint64 customerId)
{
    Utils::showLoading();
    BaseResponse r;
    try {
        r = co_await m_customerRepo.deleteDue(entryId);
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ due answer unreadable:" << e.what();
        r.status = false;
    }
    if (!r.ok()) {
        Utils::hideLoading();
        ToastBus::showAsSent(r.message.value_or(QStringLiteral(" ")));
        Q_EMIT topmostCloseRequested();
        co_return;
    }
    setDueAmountController({});
    setDueNoteController({});
    QCoro::connect(getCustomerDuePayments(customerId), this, [] {});
    getCustomerList();
    ToastBus::show(localText("due_upd"));
    Utils::hideLoading();
}

// Starts the send for a screen and returns at once. The amount must already carry its sign, as
// signedDueAmount gives it.
void CustomerController::updateDue(qint64 customerId, double amount)
{
    QCoro::connect(sendNewDue(customerId, amount), this, [] {});
}
void CustomerController::editDue(qint64 entryId, qint64 customerId, double amount)
{
    QCoro::connect(sendEditedDue(entryId, customerId, amount), this, [] {});
}
void CustomerController::deleteDue(qint64 entryId, qint64 customerId)
{
    QCoro::connect(sendDeleteDue(entryId, customerId), this, [] {});
}

// Fills the due form from an entry, splitting the signed amount: -150.5 becomes "150.50" with
// isPayIn true, and 250 becomes "250.00" with isPayIn false. A missing amount counts as 0.
// signedDueAmount puts the two together again.
void CustomerController::initializeDueEditForm(const DueTransactions &entry)
{
    const double amount = entry.amount.value_or(0);
    setDueAmountController(QString::number(std::fabs(amount), 'f', 2));
    setDueNoteController(entry.note.value_or(QString()));
    // Today stands in when the entry has no creation time or one that cannot be read.
    QString date = today();
    if (entry.createdAt) {
        // The date as written: a time-zone mark gives the UTC date, without moving to local time.
        if (std::optional<QDateTime> d = DateTimeUtils::parseIso(*entry.createdAt)) {
            // A time of 20:00 UTC on the 1st gives the 1st, even where the local clock already
            // shows the 2nd. A time without a zone mark keeps its date as it stands.
            const QDateTime at = d->timeSpec() == Qt::LocalTime ? *d : d->toUTC();
            date = at.date().toString(QStringLiteral("dd-MM-yyyy"));
        }
    }
    setDueDateController(date);
    setIsPayIn(amount < 0);
}

// Absent and null values are left unset rather than converted, so that initializeDueEditForm
// applies its own defaults for them.
void CustomerController::initializeDueEditFormFrom(const QVariantMap &entry)
{
    DueTransactions d;
    if (entry.value("amount").isValid() && !entry.value("amount").isNull())
        d.amount = entry.value("amount").toDouble();
    if (entry.value("note").isValid() && !entry.value("note").isNull())
        d.note = entry.value("note").toString();
    if (entry.value("createdAt").isValid() && !entry.value("createdAt").isNull())
        d.createdAt = entry.value("createdAt").toString();
    initializeDueEditForm(d);
}

void CustomerController::clearDueForm()
{
    setDueAmountController({});
    setDueNoteController({});
    setDueDateController(today());
    setIsPayIn(true);
}

// Gives the message to show under the amount field, or an empty string when the amount may be
// sent. The text is checked as a number first; the rounded value is looked at once that has
// passed.
QString CustomerController::dueAmountError(const QString &text)
{
    const LocalString &l = LocalString::instance();
    if (const QString refused = numberrules::error(text, dueAmountName(), numberrules::named(QStringLiteral("amount")));
        !refused.isEmpty())
        return refused;
    // The amount sent is rounded to paise: below one paisa nothing would be recorded.
    if (roundTwoDecimals(NumberRules::value(text, QStringLiteral("amount"))) <= 0)
        return l.text(QStringLiteral("contacts_due_amount_not_positive"));
    return {};
}

QString CustomerController::dueAmountName() { return LocalString::instance().text(QStringLiteral("upd_due")); }

// The sign tells the direction and not the size, so it is removed first: -200 is judged as 200.
// sendNewDue and sendEditedDue both ask this before sending.
QString CustomerController::dueAmountRefusal(double amount)
{
    return numberrules::refusal(roundTwoDecimals(std::fabs(amount)), dueAmountName(),
                                numberrules::named(QStringLiteral("amount")));
}

// "200" gives -200 when money is received and 200 when the customer owes more.
double CustomerController::signedDueAmount(const QString &text, bool payIn)
{
    const double v = roundTwoDecimals(NumberRules::value(text, QStringLiteral("amount")));
    return payIn ? roundTwoDecimals(-v) : v;
}

// Has three outcomes: nullopt when the request failed or brought no data, an empty string when the
// answer has no text, and otherwise the text itself.
QCoro::Task<std::optional<QString>> CustomerController::fetchDueReminderMessage(qint64 customerId)
{
    try {
        const BaseResponse r = co_await m_customerRepo.getDueReminderMessage(customerId);
        if (!r.ok() || r.data.is_null())
            co_return std::nullopt;
        if (!r.data.is_object() || !r.data.contains("text") || r.data["text"].is_null())
            co_return QString();
        co_return json::textForm(r.data["text"]);
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ due reminder unreadable:" << e.what();
        co_return std::nullopt;
    }
}

void CustomerController::requestDueReminder(qint64 customerId)
{
    QCoro::connect(fetchDueReminderMessage(customerId), this, [this, customerId](const std::optional<QString> &t) {
        // The customer's id goes with the answer so that a screen can tell whom it is for. nullopt
        // becomes a null variant, which stays distinct from an empty text.
        Q_EMIT dueReminderReady(customerId, t ? QVariant(*t) : QVariant());
    });
}

void CustomerController::generateLedgerData(const std::vector<DueTransactions> &entries, const CustomerModel &customer)
{
    if (LedgerPrinter &print = ledgerPrinter())
        print(customer, entries);
    else
        qWarning() << "⚠️ ledger printing is not available";
}

// Finds the customer among the records handed to the history first and in the table second, taking
// the first match. With no match nothing is printed.
void CustomerController::printLedger(qint64 customerId)
{
    std::optional<CustomerModel> customer;
    for (const CustomerModel &c : m_detailsSeen)
        if (!customer && c.id == customerId)
            customer = c;
    for (const CustomerModel &c : m_customerList)
        if (!customer && c.id == customerId)
            customer = c;
    if (!customer)
        return;
    // The loaded list is printed only when it is this customer's; otherwise their own entries are read.
    if (m_dueTransactionsOf == customerId && !isDueLoading())
        return generateLedgerData(m_dueTransactions, *customer);
    // The controller and the customer are passed as parameters, not captured. A coroutine keeps
    // its parameters in its own frame, whereas captures would vanish with the lambda when
    // printLedger returns, before the read has finished.
    auto run = [](CustomerController *self, CustomerModel c) -> QCoro::Task<> {
        QPointer<CustomerController> guard(self);
        const std::optional<std::vector<DueTransactions>> entries = co_await self->readDueTransactions(c.id.value_or(0));
        if (!guard)
            co_return;
        // Only a failed read stops here. A customer without entries still goes to the printer,
        // with an empty list.
        if (!entries) {
            ToastBus::show(localText("due_details_load_failed"));
            co_return;
        }
        self->generateLedgerData(*entries, c);
    };
    QCoro::connect(run(this, *customer), this, [] {});
}
