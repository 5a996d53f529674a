/*
 * Drives the customer screens: a paged list with totals, search suggestions, the add and edit
 * form, and deletion. The plain methods start a coroutine through QCoro::connect; it reads the
 * filter or form properties, awaits the repository, writes the result back and emits a change
 * signal, which the view models are bound to. Page, sort, keyword and due type are properties, so
 * they must be set before getCustomerList is called. A successful save or delete ends by loading
 * the list again.
 */
#include "contacts/CustomerController.h"
#include "contacts/CustomerFields.h"

#include "core/Clock.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "db/CreateOnce.h"
#include "net/SessionManager.h"
#include "orders/OrderController.h"
#include "ui/DateRangeController.h"
#include "ui/DateTimeUtils.h"
#include "ui/Utils.h"

#include <QDate>
#include <QDebug>
#include <QPointer>
#include <cmath>

namespace {

using customerfields::localText;
using customerfields::serverDate;
using customerfields::textOrNull;

// Reads an optional limit coming from QML. Nullopt means no limit, which differs from a limit of
// 0: " 250 " gives 250, while empty text or "12.5" gives nullopt.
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
    // Only whole digits are accepted here: text such as "12.0" fails the conversion and counts as
    // 0.
    return ok ? v : 0;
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
    // The id is the position in names plus one, 1 to 6, and it is the value setFilterOption stores
    // and loadCustomerList sends. Reordering the names would therefore change which sort each
    // label asks for. "Name - A to Z", id 1, starts enabled.
    for (int i = 0; i < 6; ++i)
        m_sortOptions.append(QVariantMap{{"id", i + 1}, {"name", QString::fromLatin1(names[i])}, {"enable", i == 0}});
    // The history starts on one empty day until the first load.
    m_customerOrdersByDate.push_back({QString(), {OrderModel()}});
    m_duePaymentsByDate.push_back({QString(), {DueTransactions()}});
    m_orderTotalsByDate.push_back({QString(), 0});
    m_dueTotalsByDate.push_back({QString(), 0});
    const QString id = QStringLiteral("id"), date = QStringLiteral("date");
    // Each model is tied to a change signal and to a function that supplies its rows, so code that
    // alters one of these lists must emit the matching signal or the view keeps the old rows.
    m_customerModel.follow(this, &CustomerController::customerListChanged, [this] { return customerListVariant(); }, id);
    m_suggestionModel.follow(this, &CustomerController::customerSuggestionsChanged,
                             [this] { return customerSuggestionsVariant(); }, id);
    m_orderDayModel.follow(this, &CustomerController::customerOrdersChanged, [this] { return orderDays(); }, date);
    m_dueDayModel.follow(this, &CustomerController::duePaymentsChanged, [this] { return dueDays(); }, date);
}

QString CustomerController::today() { return Clock::get().now().date().toString(QStringLiteral("dd-MM-yyyy")); }

void CustomerController::onInit()
{
    m_customerOrdersByDate.clear();
    m_orderTotalsByDate.clear();
    m_duePaymentsByDate.clear();
    // Emitted once both the order days and their totals are empty, so a listener does not find
    // totals left over from days that are gone. The due lists follow the same order below.
    Q_EMIT customerOrdersChanged();
    setDueLessThanController({});
    setDueMoreThanController({});
    setStartDateController({});
    setEndDateController({});
    m_dueTotalsByDate.clear();
    Q_EMIT duePaymentsChanged();
    setTotalDueAmount(0);
    setTotalAmountToPay(0);
    // Comes last so that the load starts with the due limits and dates already emptied. Page,
    // keyword and sort are not reset here and still apply.
    getCustomerList();
}

// ---- customer table ----------------------------------------------------------------------------

void CustomerController::setCustomerList(std::vector<CustomerModel> list)
{
    m_customerList = std::move(list);
    Q_EMIT customerListChanged();
}

// Turns the period asked for into the key the server is sent. No period and an empty one pass
// through, and "overall" becomes empty. For any other value the argument only says that a period
// is wanted: the key comes from the date range controller's current selection, and the argument
// itself is used only when no such controller is registered.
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
    // Pages 0 and 1 both count as the first page and show the main loading state; page 3, say,
    // shows the loading-more state instead.
    if (currentPage() != 1 && currentPage() != 0) {
        setIsLoading(false);
        setIsLoadingMore(true);
    } else {
        setIsLoading(true);
        setIsLoadingMore(false);
    }
    // A page beyond the known end starts over: with totalPages 4, a currentPage of 5 requests page
    // 1.
    if (totalPages() < currentPage())
        setCurrentPage(1);

    // A custom period's dates go in the server's form ("yyyy-MM-dd"); a field holding "dd-MM-yyyy" is turned.
    const bool custom = period && period->toLower() == QLatin1String("custom");
    const QString start = custom ? DateTimeUtils::formatDDMMYYToServer(startDateController().trimmed()) : QString();
    const QString end = custom ? DateTimeUtils::formatDDMMYYToServer(endDateController().trimmed()) : QString();

    BaseResponse r;
    try {
        // The order matters and the compiler will not check it: duemin goes before duemax, the
        // reverse of this function's own parameters, and the end date sits fourth while the start
        // date comes last.
        r = co_await m_customerRepo.getCustomer(duemin, duemax, dueType(), end, searchKeyword(), currentPage(),
                                                pageSize(), requestPeriod(period), sortingId(), start);
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ customer list unreadable:" << e.what();
        // An exception empties the table on any page, unlike a refusal below, and leaves the
        // totals as they were.
        setCustomerList({});
        setIsLoading(false);
        setIsLoadingMore(false);
        co_return;
    }
    if (!r.ok()) {
        // A refused first page leaves nothing valid to show, so rows and totals go. A refused
        // later page keeps what is already on screen.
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
    // Zeroed before the answer is read, so the early returns below cannot leave the totals of an
    // earlier filter beside the new rows.
    setTotalDueAmount(0);
    setTotalAmountToPay(0);
    const Json &page = r.data;
    if (!page.is_object()) {
        setCustomerList({});
        setTotalPages(1);
        co_return;
    }
    // The server's page number wins over the one requested; when the answer has none, the
    // requested number stays.
    setCurrentPage(int(json::lenient::toInt(page, "currentPage", currentPage())));
    setTotalPages(int(json::lenient::toInt(page, "totalPages", 1)));
    std::vector<CustomerModel> rows;
    if (const Json *list = page.contains("data") && page["data"].is_array() ? &page["data"] : nullptr) {
        try {
            for (const Json &item : *list)
                rows.push_back(CustomerModel::fromJson(item));
        } catch (const JsonTypeError &e) {
            qWarning().noquote() << "❌ customer record unreadable:" << e.what();
            // One unreadable record discards the whole page instead of showing part of it. The
            // totals are still read afterwards.
            rows.clear();
        }
    }
    // The rows replace the previous ones on later pages too; nothing is appended.
    setCustomerList(std::move(rows));
    // With no data the totals stay at the 0 set above, and totalItems keeps its earlier value.
    if (!page.contains("data") || page["data"].is_null())
        co_return;
    setTotalItems(int(wholeOfText(page, "totalItems")));
    setTotalDueAmount(numberOfText(page, "totalDueAmount"));
    setTotalAmountToPay(numberOfText(page, "totalAmountToPay"));
}

void CustomerController::getCustomerList(const QVariant &period, const QVariant &duemax, const QVariant &duemin)
{
    std::optional<QString> p;
    // An undefined or null value from QML means no period at all, which requestPeriod keeps apart
    // from an empty text.
    if (period.isValid() && !period.isNull())
        p = period.toString();
    QCoro::connect(loadCustomerList(p, wholeNumber(duemax), wholeNumber(duemin)), this, [] {});
}

void CustomerController::searchByContact(const QString &text)
{
    // Empty text is the way back to the full list. Any other text filters the rows now held,
    // without asking the server, and drops the rest, so a second search looks only among the
    // matches of the first.
    if (text.isEmpty()) {
        getCustomerList();
        return;
    }
    const QString needle = text.toLower();
    std::vector<CustomerModel> kept;
    for (const CustomerModel &c : m_customerList) {
        // The match ignores case and may fall anywhere in the name or mobile; a customer without a
        // mobile can match by name only.
        if (c.nameText().toLower().contains(needle) || (c.mobile && c.mobile->toLower().contains(needle)))
            kept.push_back(c);
    }
    setCustomerList(std::move(kept));
}

void CustomerController::setFilterOption(int id)
{
    for (QVariant &o : m_sortOptions) {
        // toMap returns a copy, so the changed map has to be written back into the list. An id
        // that matches no option leaves them all disabled but is still stored. Nothing is loaded
        // here: the new sort applies from the next load.
        QVariantMap m = o.toMap();
        m["enable"] = m.value("id").toInt() == id;
        o = m;
    }
    Q_EMIT sortOptionsChanged();
    setSortingId(id);
}

QCoro::Task<> CustomerController::loadCustomerSuggestions(QString text)
{
    // Numbers each search so that late replies can be told apart. If "an" takes round 1 and "ani"
    // round 2, a reply to round 1 arriving last no longer equals the counter and is dropped. The
    // count rises before the empty-text test, so emptying the field also cancels a search under
    // way.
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
    // Reached only by the latest round, so an overtaken search cannot switch off the indicator of
    // the one still running.
    setIsSuggestionLoading(false);
}

void CustomerController::getCustomerSuggestions(const QString &text)
{
    QCoro::connect(loadCustomerSuggestions(text), this, [] {});
}

void CustomerController::clearCustomerSuggestions()
{
    // Makes a search still waiting for its reply outdated, or its results would reappear after the
    // clearing.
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
    // With three rows, -1 and 3 both give an empty map. The size is cast to int so that a negative
    // index is not compared as a huge unsigned number.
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
    // An empty gender is sent as null, whereas an empty name, mobile, address, email or GST number
    // is sent as empty text.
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

// Adds a customer when there is no id and edits that customer otherwise. The result is true only
// when the save succeeded; after a failure the form keeps its contents, so the user can try again
// without retyping.
QCoro::Task<bool> CustomerController::saveCustomer(std::optional<qint64> id)
{
    // Built before the first await, so typing while the request is running does not change what is
    // sent.
    const Json body = customerBody();
    if (!id) {
        // A new customer goes exactly once: a lost reply is looked up before anything is sent again.
        QPointer<CustomerController> self(this);
        // Named: GCC 12 destroys a closure temporary passed to a coroutine inside co_await twice.
        std::function<QCoro::Task<BaseResponse>()> post = [this, body]() { return m_customerRepo.addCustomer(body); };
        const createonce::Result once =
            co_await createonce::send("addCustomer", body, std::move(post));
        // The controller may have been destroyed during the wait, and the QPointer is then null.
        // This test must come before any member is touched.
        if (!self)
            co_return false;
        ToastBus::show(createonce::windowText("addCustomer", once, "cust_added"));
        if (!once.saved())
            co_return false;
        clearCustomerForm();
        getCustomerList();
        co_return true;
    }
    BaseResponse r;
    try {
        r = co_await m_customerRepo.editCustomer(body, *id);
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ customer save answer unreadable:" << e.what();
        ToastBus::show(localText("some_wrong"));
        co_return false;
    }
    if (!r.ok()) {
        ToastBus::showAsSent(r.message.value_or(QString()));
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
        ToastBus::showAsSent(r.message.value_or(QString()));
        co_return false;
    }
    // Loading again, instead of erasing the row here, also brings the totals and page count up to
    // date.
    getCustomerList();
    ToastBus::show(localText("cust_del"));
    co_return true;
}

void CustomerController::deleteCustomer(qint64 id) { QCoro::connect(removeCustomer(id), this, [](bool) {}); }

// Turns a stored date into the form's day-first text: an ISO date of 4 May 1990 becomes
// 04-05-1990. Text that does not parse is returned as it is, so it stays visible in the form.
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
    // A key missing from the map yields empty text, and the same eight fields are written as
    // clearCustomerForm empties, so nothing of the customer shown before remains.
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
    // A customer already in the table is answered from there without a request, so the details are
    // as old as the last load.
    for (const CustomerModel &c : m_customerList)
        if (c.id == id)
            co_return c;
    try {
        const BaseResponse r = co_await m_customerRepo.getCustomerById(id);
        // Failure is reported as a model without an id, which loadCustomerDetails tests for.
        if (!r.ok())
            co_return CustomerModel();
        CustomerModel shown = CustomerModel::fromJson(r.data);
        // Keeping the fetched customer lets the next lookup find it at once. It also becomes a row
        // of the table until the list is next replaced.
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
            // Removing the earlier copy first keeps one entry per customer, with the latest
            // details at the end.
            std::erase_if(m_detailsSeen, [&](const CustomerModel &seen) { return seen.id == c.id; });
            m_detailsSeen.push_back(c);
        }
        // Sent on failure as well, with the id asked for, so whoever is waiting gets an answer.
        Q_EMIT customerDetailsReady(id, c.toVariantMap());
    });
}

void CustomerController::deleteOrder(qint64 orderId)
{
    // The controller and id are parameters, not captures. Parameters are copied into the
    // coroutine's frame, while captures would live in the closure, which is gone once deleteOrder
    // returns and the coroutine may still be suspended.
    auto run = [](CustomerController *self, qint64 id) -> QCoro::Task<> {
        if (OrderController *orders = Registry::instance().tryFind<OrderController>())
            co_await orders->deleteOrder(id);
        else
            qWarning() << "⚠️ no order controller to delete bill" << id;
        // Says that the attempt has ended, not that the bill is gone: it is also emitted when no
        // order controller is registered.
        Q_EMIT self->orderDeleted(id);
    };
    QCoro::connect(run(this, orderId), this, [] {});
}

void CustomerController::exportCustomerList()
{
    // Takes the controller as a parameter for the same lifetime reason as in deleteOrder. The
    // outcome goes to the log only, and an empty result logs nothing.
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
