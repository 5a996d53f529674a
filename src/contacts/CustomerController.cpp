#include "contacts/CustomerController.h"

#include "core/Clock.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "net/SessionManager.h"
#include "orders/OrderController.h"
#include "ui/DateRangeController.h"
#include "ui/DateTimeUtils.h"
#include "ui/Utils.h"

#include <QDate>
#include <QDebug>
#include <QPointer>
#include <cmath>
#include <set>

namespace {

QString localText(const char *key) { return LocalString::instance().text(QString::fromLatin1(key)); }

Json textOrNull(const std::optional<QString> &v) { return v ? Json(json::ss(*v)) : Json(); }

std::optional<QString> serverDate(const QString &formText)
{
    if (formText.isEmpty())
        return std::nullopt;
    const QDate d = QDate::fromString(formText.trimmed(), QStringLiteral("dd-MM-yyyy"));
    if (!d.isValid())
        return std::nullopt;
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

std::optional<qint64> wholeNumber(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

double numberOfText(const Json &obj, const char *key)
{
    if (!obj.contains(key) || obj[key].is_null())
        return 0;
    bool ok = false;
    const double v = json::textForm(obj[key]).trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

qint64 wholeOfText(const Json &obj, const char *key)
{
    if (!obj.contains(key) || obj[key].is_null())
        return 0;
    bool ok = false;
    const qint64 v = json::textForm(obj[key]).trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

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

CustomerController::LedgerPrinter &CustomerController::ledgerPrinter()
{
    static LedgerPrinter printer("CustomerController.ledgerPrinter");
    return printer;
}

CustomerController::CustomerController(QObject *parent) : QObject(parent)
{
    setDueDateController(today());
    const char *names[] = {"Name - A to Z",   "Name - Z to A",           "High to Low Due",
                           "Low to High Due", "Created On - High to Low", "Created On - Low to High"};
    for (int i = 0; i < 6; ++i)
        m_sortOptions.append(QVariantMap{{"id", i + 1}, {"name", QString::fromLatin1(names[i])}, {"enable", i == 0}});
    // The history starts on one empty day until the first load.
    m_customerOrdersByDate.push_back({QString(), {OrderModel()}});
    m_duePaymentsByDate.push_back({QString(), {DueTransactions()}});
    m_orderTotalsByDate.push_back({QString(), 0});
    m_dueTotalsByDate.push_back({QString(), 0});
}

QString CustomerController::today() { return Clock::get().now().date().toString(QStringLiteral("dd-MM-yyyy")); }

void CustomerController::onInit()
{
    m_customerOrdersByDate.clear();
    m_orderTotalsByDate.clear();
    m_duePaymentsByDate.clear();
    Q_EMIT customerOrdersChanged();
    setDueLessThanController({});
    setDueMoreThanController({});
    setStartDateController({});
    setEndDateController({});
    m_dueTotalsByDate.clear();
    Q_EMIT duePaymentsChanged();
    setTotalDueAmount(0);
    setTotalAmountToPay(0);
    getCustomerList();
}

// ---- customer table ----------------------------------------------------------------------------

void CustomerController::setCustomerList(std::vector<CustomerModel> list)
{
    m_customerList = std::move(list);
    Q_EMIT customerListChanged();
}

std::optional<QString> CustomerController::requestPeriod(const std::optional<QString> &period) const
{
    if (!period || period->isEmpty())
        return period;
    if (*period == QLatin1String("overall"))
        return QString();
    DateRangeController *range = Registry::instance().tryFind<DateRangeController>();
    if (!range)
        return period;
    return range->keyAt(range->selectedPeriodIndex());
}

QCoro::Task<> CustomerController::loadCustomerList(std::optional<QString> period, std::optional<qint64> duemax,
                                                   std::optional<qint64> duemin)
{
    setIsLoading(true);
    if (currentPage() != 1 && currentPage() != 0) {
        setIsLoading(false);
        setIsLoadingMore(true);
    } else {
        setIsLoading(true);
        setIsLoadingMore(false);
    }
    if (totalPages() < currentPage())
        setCurrentPage(1);

    // A custom period's dates go in the server's form ("yyyy-MM-dd"); a field holding "dd-MM-yyyy" is turned.
    const bool custom = period && period->toLower() == QLatin1String("custom");
    const QString start = custom ? DateTimeUtils::formatDDMMYYToServer(startDateController().trimmed()) : QString();
    const QString end = custom ? DateTimeUtils::formatDDMMYYToServer(endDateController().trimmed()) : QString();

    BaseResponse r;
    try {
        r = co_await m_customerRepo.getCustomer(duemin, duemax, dueType(), end, searchKeyword(), currentPage(),
                                                pageSize(), requestPeriod(period), sortingId(), start);
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ customer list unreadable:" << e.what();
        setCustomerList({});
        setIsLoading(false);
        setIsLoadingMore(false);
        co_return;
    }
    if (!r.ok()) {
        if (currentPage() == 1 || currentPage() == 0) {
            setCustomerList({});
            setTotalDueAmount(0);
            setTotalAmountToPay(0);
        }
        setIsLoading(false);
        setIsLoadingMore(false);
        co_return;
    }
    setIsLoading(false);
    setIsLoadingMore(false);
    setTotalDueAmount(0);
    setTotalAmountToPay(0);
    const Json &page = r.data;
    if (!page.is_object()) {
        setCustomerList({});
        setTotalPages(1);
        co_return;
    }
    setCurrentPage(int(json::lenient::toInt(page, "currentPage", currentPage())));
    setTotalPages(int(json::lenient::toInt(page, "totalPages", 1)));
    std::vector<CustomerModel> rows;
    if (const Json *list = page.contains("data") && page["data"].is_array() ? &page["data"] : nullptr) {
        try {
            for (const Json &item : *list)
                rows.push_back(CustomerModel::fromJson(item));
        } catch (const JsonTypeError &e) {
            qWarning().noquote() << "❌ customer record unreadable:" << e.what();
            rows.clear();
        }
    }
    setCustomerList(std::move(rows));
    if (!page.contains("data") || page["data"].is_null())
        co_return;
    setTotalItems(int(wholeOfText(page, "totalItems")));
    setTotalDueAmount(numberOfText(page, "totalDueAmount"));
    setTotalAmountToPay(numberOfText(page, "totalAmountToPay"));
}

void CustomerController::getCustomerList(const QVariant &period, const QVariant &duemax, const QVariant &duemin)
{
    std::optional<QString> p;
    if (period.isValid() && !period.isNull())
        p = period.toString();
    QCoro::connect(loadCustomerList(p, wholeNumber(duemax), wholeNumber(duemin)), this, [] {});
}

void CustomerController::searchByContact(const QString &text)
{
    if (text.isEmpty()) {
        getCustomerList();
        return;
    }
    const QString needle = text.toLower();
    std::vector<CustomerModel> kept;
    for (const CustomerModel &c : m_customerList) {
        if (c.nameText().toLower().contains(needle) || (c.mobile && c.mobile->toLower().contains(needle)))
            kept.push_back(c);
    }
    setCustomerList(std::move(kept));
}

void CustomerController::setFilterOption(int id)
{
    for (QVariant &o : m_sortOptions) {
        QVariantMap m = o.toMap();
        m["enable"] = m.value("id").toInt() == id;
        o = m;
    }
    Q_EMIT sortOptionsChanged();
    setSortingId(id);
}

QCoro::Task<> CustomerController::loadCustomerSuggestions(QString text)
{
    const quint64 round = ++m_suggestionRound;
    setIsSuggestionLoading(true);
    m_customerSuggestions.clear();
    Q_EMIT customerSuggestionsChanged();
    if (text.isEmpty()) {
        setIsSuggestionLoading(false);
        co_return;
    }
    std::vector<CustomerModel> found;
    try {
        const BaseResponse r = co_await m_customerRepo.searchCustomer(text);
        if (r.ok() && r.data.is_array())
            for (const Json &item : r.data)
                found.push_back(CustomerModel::fromJson(item));
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ customer suggestions unreadable:" << e.what();
        found.clear();
    }
    // A later search or a clearing has taken over.
    if (round != m_suggestionRound)
        co_return;
    m_customerSuggestions = std::move(found);
    Q_EMIT customerSuggestionsChanged();
    setIsSuggestionLoading(false);
}

void CustomerController::getCustomerSuggestions(const QString &text)
{
    QCoro::connect(loadCustomerSuggestions(text), this, [] {});
}

void CustomerController::clearCustomerSuggestions()
{
    ++m_suggestionRound;
    setIsSuggestionLoading(false);
    if (m_customerSuggestions.empty())
        return;
    m_customerSuggestions.clear();
    Q_EMIT customerSuggestionsChanged();
}

QVariantList CustomerController::customerListVariant() const
{
    QVariantList out;
    for (const CustomerModel &c : m_customerList)
        out.append(c.toVariantMap());
    return out;
}

QVariantList CustomerController::customerSuggestionsVariant() const
{
    QVariantList out;
    for (const CustomerModel &c : m_customerSuggestions)
        out.append(c.toVariantMap());
    return out;
}

QVariantMap CustomerController::customerAt(int index) const
{
    if (index < 0 || index >= int(m_customerList.size()))
        return {};
    return m_customerList[size_t(index)].toVariantMap();
}

// ---- customer form -----------------------------------------------------------------------------

Json CustomerController::customerBody() const
{
    Json body = Json::object();
    body["name"] = json::ss(nameController());
    body["mobile"] = json::ss(mobileController());
    body["addressLine1"] = json::ss(addressController());
    body["email"] = json::ss(emailController());
    body["storeId"] = textOrNull(SessionManager().getSelectedStoreId());
    body["gstNumber"] = json::ss(gstController());
    body["birthday"] = textOrNull(serverDate(birthdayController()));
    body["gender"] = genderController().isEmpty() ? Json() : Json(json::ss(genderController()));
    body["anniversary"] = textOrNull(serverDate(anniversaryController()));
    return body;
}

void CustomerController::clearCustomerForm()
{
    setNameController({});
    setMobileController({});
    setAddressController({});
    setEmailController({});
    setGstController({});
    setBirthdayController({});
    setGenderController({});
    setAnniversaryController({});
}

QCoro::Task<bool> CustomerController::saveCustomer(std::optional<qint64> id)
{
    const Json body = customerBody();
    BaseResponse r;
    try {
        // Two awaits in one conditional expression miscompile with GCC 12: one await per statement.
        if (id)
            r = co_await m_customerRepo.editCustomer(body, *id);
        else
            r = co_await m_customerRepo.addCustomer(body);
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ customer save answer unreadable:" << e.what();
        ToastBus::show(localText("some_wrong"));
        co_return false;
    }
    if (!r.ok()) {
        ToastBus::show(r.message.value_or(QString()));
        co_return false;
    }
    clearCustomerForm();
    getCustomerList();
    ToastBus::show(localText("cust_added"));
    co_return true;
}

void CustomerController::addCustomer() { QCoro::connect(saveCustomer(std::nullopt), this, [](bool) {}); }
void CustomerController::editCustomer(qint64 id) { QCoro::connect(saveCustomer(id), this, [](bool) {}); }

QCoro::Task<bool> CustomerController::removeCustomer(qint64 id)
{
    BaseResponse r;
    try {
        r = co_await m_customerRepo.deleteCustomer(id);
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ customer delete answer unreadable:" << e.what();
        ToastBus::show(localText("some_wrong"));
        co_return false;
    }
    if (!r.ok()) {
        ToastBus::show(r.message.value_or(QString()));
        co_return false;
    }
    getCustomerList();
    ToastBus::show(localText("cust_del"));
    co_return true;
}

void CustomerController::deleteCustomer(qint64 id) { QCoro::connect(removeCustomer(id), this, [](bool) {}); }

QString CustomerController::formDateOf(const QString &stored)
{
    if (stored.isEmpty())
        return {};
    if (const std::optional<QDateTime> d = DateTimeUtils::parseIso(stored))
        return d->date().toString(QStringLiteral("dd-MM-yyyy"));
    return stored;
}

void CustomerController::fillFormFrom(const QVariantMap &c)
{
    setMobileController(c.value("mobile").toString());
    setNameController(c.value("name").toString());
    setAddressController(c.value("addressLine1").toString());
    setGstController(c.value("gstNumber").toString());
    setEmailController(c.value("email").toString());
    setGenderController(c.value("gender").toString());
    setBirthdayController(formDateOf(c.value("birthday").toString()));
    setAnniversaryController(formDateOf(c.value("anniversary").toString()));
}

QCoro::Task<CustomerModel> CustomerController::getCustomerDetails(qint64 id)
{
    for (const CustomerModel &c : m_customerList)
        if (c.id == id)
            co_return c;
    try {
        const BaseResponse r = co_await m_customerRepo.getCustomerById(id);
        if (!r.ok())
            co_return CustomerModel();
        CustomerModel shown = CustomerModel::fromJson(r.data);
        m_customerList.push_back(shown);
        Q_EMIT customerListChanged();
        co_return CustomerModel::fromJson(r.data);
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ customer unreadable:" << e.what();
        co_return CustomerModel();
    }
}

void CustomerController::loadCustomerDetails(qint64 id)
{
    QCoro::connect(getCustomerDetails(id), this, [this, id](const CustomerModel &c) {
        if (c.id) {
            std::erase_if(m_detailsSeen, [&](const CustomerModel &seen) { return seen.id == c.id; });
            m_detailsSeen.push_back(c);
        }
        Q_EMIT customerDetailsReady(id, c.toVariantMap());
    });
}

// ---- history -----------------------------------------------------------------------------------

QCoro::Task<> CustomerController::getCustomerOrderList(qint64 customerId)
{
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
                    auto day = std::find_if(m_customerOrdersByDate.begin(), m_customerOrdersByDate.end(),
                                            [&](const OrderDay &d) { return d.first == key; });
                    if (day == m_customerOrdersByDate.end()) {
                        m_customerOrdersByDate.push_back({key, std::move(orders)});
                        day = std::prev(m_customerOrdersByDate.end());
                    } else {
                        for (OrderModel &o : orders)
                            day->second.push_back(std::move(o));
                    }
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
            double all = 0;
            for (const auto &t : m_orderTotalsByDate)
                all += t.second;
            setTotalSales(all);
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ customer orders unreadable:" << e.what();
        m_customerOrdersByDate.clear();
        m_orderTotalsByDate.clear();
        setTotalSales(0);
    }
    Q_EMIT customerOrdersChanged();
    // The ledger comes with the orders, also for a customer without any.
    QCoro::connect(getCustomerDuePayments(customerId), this, [] {});
    setIsOrderLoading(false);
    setIsOrderFetching(false);
}

void CustomerController::startCustomerOrderList(qint64 customerId)
{
    QCoro::connect(getCustomerOrderList(customerId), this, [] {});
}

namespace {

// Paging through a ledger: the next page is asked for while the last one was full, the server's
// "totalPages" (when given) is not reached, and the page brought entries not seen before.
struct LedgerPaging
{
    static constexpr int kMaxPages = 1000;
    int page = 1;
    std::set<qint64> seen;

    // False for an entry already read (a server that ignores the page number repeats its rows).
    bool take(const DueTransactions &e) { return !e.id || seen.insert(*e.id).second; }
    // After a page of `count` entries of which `fresh` were new: true when the next one is to be read.
    bool next(const Json &pageData, size_t count, size_t fresh)
    {
        if (fresh == 0 || count < size_t(CustomerRepo::kLedgerPageSize) || page >= kMaxPages)
            return false;
        if (pageData.is_object() && pageData.contains("totalPages")
            && json::lenient::toInt(pageData, "totalPages", 1) <= page)
            return false;
        ++page;
        return true;
    }
};

} // namespace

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
                auto day = std::find_if(read.begin(), read.end(), [&](const DueDay &d) { return d.first == key; });
                if (day == read.end()) {
                    read.push_back({key, {}});
                    day = std::prev(read.end());
                }
                if (!list.is_array())
                    continue;
                for (const Json &e : list) {
                    DueTransactions entry = DueTransactions::fromJson(e);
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
    if (failed || read.empty()) {
        setIsDueLoading(false);
        m_duePaymentsByDate.clear();
        m_dueTotalsByDate.clear();
        Q_EMIT duePaymentsChanged();
        co_return;
    }
    std::vector<std::pair<QString, double>> totals;
    double all = 0;
    for (const DueDay &d : read) {
        double sum = 0;
        for (const DueTransactions &e : d.second)
            sum += e.amount.value_or(0);
        totals.push_back({d.first, sum});
        all += sum;
    }
    m_duePaymentsByDate = std::move(read);
    m_dueTotalsByDate = std::move(totals);
    setTotalDuePayments(all);
    Q_EMIT duePaymentsChanged();
    setIsDueLoading(false);
}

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
    QPointer<CustomerController> self(this);
    std::optional<std::vector<DueTransactions>> read = co_await readDueTransactions(customerId);
    if (!self || load != m_dueLoads)
        co_return;
    setTotalDueTransactions(0);
    setIsDueLoading(false);
    m_dueTransactions.clear();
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

void CustomerController::deleteOrder(qint64 orderId)
{
    auto run = [](CustomerController *self, qint64 id) -> QCoro::Task<> {
        if (OrderController *orders = Registry::instance().tryFind<OrderController>())
            co_await orders->deleteOrder(id);
        else
            qWarning() << "⚠️ no order controller to delete bill" << id;
        Q_EMIT self->orderDeleted(id);
    };
    QCoro::connect(run(this, orderId), this, [] {});
}

// ---- due entries -------------------------------------------------------------------------------

QCoro::Task<> CustomerController::sendNewDue(qint64 customerId, double amount)
{
    if (isDueUpdating())
        co_return;
    setIsDueUpdating(true);
    Json body = Json::object();
    body["amount"] = amount;
    body["storeId"] = textOrNull(SessionManager().getSelectedStoreId());
    body["customerId"] = customerId;
    body["note"] = json::ss(dueNoteController());
    body["forDate"] = textOrNull(serverDate(dueDateController()));
    BaseResponse r;
    try {
        r = co_await m_customerRepo.updateDue(body);
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ due answer unreadable:" << e.what();
        r.status = false;
        r.message = localText("some_wrong");
    }
    if (r.ok()) {
        setDueAmountController({});
        setDueNoteController({});
        QCoro::connect(getCustomerDuePayments(customerId), this, [] {});
        getCustomerList();
        ToastBus::show(localText("due_upd"));
    } else {
        ToastBus::show(r.message.value_or(QString()));
    }
    Q_EMIT dueDialogCloseRequested();
    setIsDueUpdating(false);
}

QCoro::Task<> CustomerController::sendEditedDue(qint64 entryId, qint64 customerId, double amount)
{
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
        r.status = false;
    }
    if (!r.ok()) {
        Utils::hideLoading();
        ToastBus::show(r.message.value_or(QStringLiteral(" ")));
    } else {
        setDueAmountController({});
        setDueNoteController({});
        QCoro::connect(getCustomerDuePayments(customerId), this, [] {});
        getCustomerList();
        ToastBus::show(localText("due_upd"));
        Utils::hideLoading();
    }
    Q_EMIT dueDialogCloseRequested();
}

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
        ToastBus::show(r.message.value_or(QStringLiteral(" ")));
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

void CustomerController::initializeDueEditForm(const DueTransactions &entry)
{
    const double amount = entry.amount.value_or(0);
    setDueAmountController(QString::number(std::fabs(amount), 'f', 2));
    setDueNoteController(entry.note.value_or(QString()));
    QString date = today();
    if (entry.createdAt) {
        // The date as written: a time-zone mark gives the UTC date, without moving to local time.
        if (std::optional<QDateTime> d = DateTimeUtils::parseIso(*entry.createdAt)) {
            const QDateTime at = d->timeSpec() == Qt::LocalTime ? *d : d->toUTC();
            date = at.date().toString(QStringLiteral("dd-MM-yyyy"));
        }
    }
    setDueDateController(date);
    setIsPayIn(amount < 0);
}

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

QString CustomerController::dueAmountError(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("Please enter an amount.");
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return u'"' + text + QStringLiteral("\" is not a valid number.");
    // The amount sent is rounded to paise: below one paisa nothing would be recorded.
    if (roundTwoDecimals(v) <= 0)
        return QStringLiteral("Amount must be greater than zero.");
    return {};
}

double CustomerController::signedDueAmount(const QString &text, bool payIn)
{
    const QString t = text.trimmed();
    const double v = roundTwoDecimals(t.isEmpty() ? 0 : t.toDouble());
    return payIn ? roundTwoDecimals(-v) : v;
}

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
    auto run = [](CustomerController *self, CustomerModel c) -> QCoro::Task<> {
        QPointer<CustomerController> guard(self);
        const std::optional<std::vector<DueTransactions>> entries = co_await self->readDueTransactions(c.id.value_or(0));
        if (!guard)
            co_return;
        if (!entries) {
            ToastBus::show(localText("due_details_load_failed"));
            co_return;
        }
        self->generateLedgerData(*entries, c);
    };
    QCoro::connect(run(this, *customer), this, [] {});
}

void CustomerController::exportCustomerList()
{
    auto run = [](CustomerController *self) -> QCoro::Task<> {
        try {
            const std::optional<BaseResponse> r = co_await self->m_customerRepo.downloadCustomerFile();
            if (r)
                qDebug().noquote() << "customer export:" << r->message.value_or(QString());
        } catch (const std::exception &e) {
            qWarning().noquote() << "❌ customer export failed:" << e.what();
        }
    };
    QCoro::connect(run(this), this, [] {});
}
