/*
 * Reads, checks and changes subscriptions: free functions turn answers into uniform records and
 * judge dates, and a controller runs the list, the opened record and its history over one
 * repository. A creation is first tidied and checked locally, then sent, and on success the list
 * is loaded again. Activating, suspending and deleting need the record of that id to be the one
 * loaded, so open must have finished before them. The controller can be destroyed while a request
 * is out, so the coroutines hold a QPointer to it and test that after waiting before they touch
 * members.
 */
#include "milk/demands/Subscriptions.h"
#include "milk/core/MilkMasterController.h"

#include "core/QmlJson.h"
#include "db/CreateTable.h"
#include "i18n/LocalString.h"
#include "milk/core/MilkDistributionRepo.h"
#include "milk/core/MilkJson.h"
#include "milk/core/UserAccess.h"
#include "milk/demands/DemandSupport.h"

#include <QCoreApplication>
#include <QDebug>
#include <cmath>

using namespace milk::demand::support;

namespace {

// "yyyy-MM-dd" (local midnight) or an ISO date-time; invalid when it reads as neither.
QDateTime instantOf(const QString &value)
{
    // The ISO date parser can also accept the date at the head of a longer text, so the length of
    // 10 decides: "2024-05-10" becomes midnight, while "2024-05-10T08:30:00" goes on to the
    // date-time parsers and keeps its 08:30.
    const QDate day = QDate::fromString(value, Qt::ISODate);
    if (day.isValid() && value.size() == 10)
        return day.startOfDay();
    QDateTime at = QDateTime::fromString(value, Qt::ISODateWithMs);
    if (!at.isValid())
        at = QDateTime::fromString(value, Qt::ISODate);
    return at;
}

} // namespace

namespace milk::subscription {

// Builds a new record with a fixed set of keys, so anything else in the answer is dropped. It
// raises JsonTypeError for a non-object or a bad quantity; fetchSubscription turns that into an
// error text, and the list uses the same function as its row transform.
Json readSubscription(const Json &json)
{
    if (!json.is_object())
        throw JsonTypeError("the subscription is no object");
    Json s = Json::object();
    s["id"] = integer(json, "id");
    s["customerId"] = integer(json, "customerId");
    s["customerName"] = text(json, "customerName");
    s["customerType"] = text(json, "customerType");
    s["productId"] = integer(json, "productId");
    s["productName"] = text(json, "productName");
    // Stays null when the answer has no quantity, so the key exists in each record returned.
    s["quantity"] = nullptr;
    if (const Json *q = field(json, "quantity")) {
        bool ok = false;
        // A number is taken as it is and text is parsed after trimming, so " 2.5 " gives 2.5. The
        // finite check is needed besides ok because Qt parses "nan" and "inf" successfully.
        const double d = q->is_number() ? q->get<double>() : json::textForm(*q).trimmed().toDouble(&ok);
        if ((!q->is_number() && !ok) || q->is_boolean() || !std::isfinite(d))
            throw JsonTypeError("\"quantity\" is not a number");
        s["quantity"] = d;
    }
    for (const char *key : {"frequency", "startDate", "endDate", "preferredDeliveryTime"})
        s[key] = text(json, key);
    s["dayOfWeek"] = integer(json, "dayOfWeek");
    s["dayOfMonth"] = integer(json, "dayOfMonth");
    s["status"] = text(json, "status");
    // Both results are discarded: the record returned carries no timestamps.
    text(json, "createdAt");
    text(json, "updatedAt");
    return s;
}

QString weekdayName(int day)
{
    static const char *const names[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    // Days count from 1, so 1 is names[0], Monday, and 7 is names[6], Sunday. The range test comes
    // before the array access; 0 or 8 gives an empty text.
    return day >= 1 && day <= 7 ? QString::fromLatin1(names[day - 1]) : QString();
}

// Returns the refusal to show, or an empty text when the body may be sent. It also edits the body
// in place, removing the day field that does not belong to the frequency; this happens before the
// date checks, so a body refused for its dates may already be changed. A frequency other than the
// three named leaves both day fields alone.
QString prepareCreate(Json &body, const QDate &today)
{
    const QString frequency = textOf(body, "frequency");
    if (frequency == QLatin1String("WEEKLY")) {
        if (!field(body, "dayOfWeek"))
            return QStringLiteral("dayOfWeek is required for WEEKLY subscriptions");
        body.erase("dayOfMonth");
    } else if (frequency == QLatin1String("MONTHLY")) {
        const Json *day = field(body, "dayOfMonth");
        if (!day)
            return QStringLiteral("dayOfMonth is required for MONTHLY subscriptions");
        // Text that is no number converts to 0 and so falls to the range test below: "15" passes,
        // "abc" is refused like 0.
        const double d = day->is_number() ? day->get<double>() : json::textForm(*day).toDouble();
        if (d < 1 || d > 31)
            return QStringLiteral("dayOfMonth must be between 1 and 31");
        body.erase("dayOfWeek");
    } else if (frequency == QLatin1String("DAILY")) {
        body.erase("dayOfWeek");
        body.erase("dayOfMonth");
    }
    const QDateTime start = instantOf(textOf(body, "startDate"));
    if (!start.isValid())
        return QStringLiteral("Error: the start date cannot be read");
    // An end date is optional: empty text leaves end invalid and skips the order check, while text
    // that cannot be read is refused rather than taken as no end.
    const QString endText = textOf(body, "endDate");
    const QDateTime end = endText.isEmpty() ? QDateTime() : instantOf(endText);
    if (!endText.isEmpty() && !end.isValid())
        return QStringLiteral("Error: the end date cannot be read");
    // Compared with the start of today and not the current time, so a subscription starting today,
    // read as midnight, passes at any hour; yesterday's date is refused.
    if (start < today.startOfDay())
        return QStringLiteral("Start date cannot be in the past");
    if (end.isValid() && end < start)
        return QStringLiteral("End date must be after start date");
    return {};
}

// Empty when activation may go ahead. The time is passed in, so the result depends on the
// arguments and not on the system clock.
QString activationRefusal(const Json &subscription, const QDateTime &now)
{
    const QString endText = textOf(subscription, "endDate");
    if (endText.isEmpty())
        return {};
    const QDateTime end = instantOf(endText);
    // An end date that cannot be read does not block activation, unlike in prepareCreate.
    if (end.isValid() && end < now)
        return LocalString::fill(LocalString::instance().text(QStringLiteral("msub_msg_expired_n")), endText);
    return {};
}

} // namespace milk::subscription

using namespace milk::subscription;

namespace {
// A free coroutine with its arguments by value: the repository pointer is held in the coroutine's
// own frame, so the request does not depend on the controller staying alive.
QCoro::Task<ListPage> subscriptionPage(std::shared_ptr<MilkDistributionRepo> repo, Json args, int page)
{
    const BaseResponse answer = co_await repo->call(QStringLiteral("getSubscriptions"), args);
    co_return milk::pageOf(answer, QStringLiteral("Failed to load subscriptions"), page);
}
} // namespace

SubscriptionController::SubscriptionController(QObject *parent)
    : MilkMasterController(parent), m_list(makeList("id")), m_selected(new MilkRecordSlot(this))
{
    m_list->setClearOnRefresh(true);
    m_list->setTransform(readSubscription);
    m_historyModel.follow(
        this, &SubscriptionController::historyChanged, [this] { return history(); }, QStringLiteral("generatedDate"));
    // The filters and m_repo are read when a page is requested, not when the loader is set. That
    // is why the other constructor can still replace the repository afterwards, and why a changed
    // filter needs a refresh: otherwise later pages would follow other filters than the rows
    // already loaded.
    m_list->setLoader([this](int page) {
        Json args = Json::object();
        if (given(selectedCustomerType()))
            args["customerType"] = json::ss(selectedCustomerType());
        if (given(selectedStatus()))
            args["status"] = json::ss(selectedStatus());
        if (given(selectedFrequency()))
            args["frequency"] = json::ss(selectedFrequency());
        if (selectedProductId() != 0)
            args["productId"] = selectedProductId(); // 0 is no filter
        args["page"] = page;
        return subscriptionPage(m_repo, args, page);
    });
    m_selected->setFetch([this](QString id) { return fetchSubscription(id); });
    m_now = [] { return QDateTime::currentDateTime(); };
}

// Delegates first for the whole set-up, then swaps in the given repository; the controller has no
// parent, so its creator owns it.
SubscriptionController::SubscriptionController(std::shared_ptr<MilkDistributionRepo> repo)
    : SubscriptionController(static_cast<QObject *>(nullptr))
{
    m_repo = std::move(repo);
}

// One load: the list screen's refresh supersedes it (the list drops an older generation's answer).
void SubscriptionController::onInit() { detached::start(getSubscriptions()); }

QCoro::Task<> SubscriptionController::getSubscriptions() { co_await m_list->refresh(); }

void SubscriptionController::applyFilters() { detached::start(getSubscriptions()); }

void SubscriptionController::clearFilters()
{
    setSelectedCustomerType(QStringLiteral("ALL"));
    setSelectedStatus(QStringLiteral("ALL"));
    setSelectedFrequency(QStringLiteral("ALL"));
    setSelectedProductId(0);
    // One load after all four resets, so the request carries none of the old filter values.
    detached::start(getSubscriptions());
}

// Serves m_selected as its fetch function; none means there is no record to take over. An answer
// that arrives but cannot be read ends here as an error message and a toast, so the exception does
// not leave the coroutine.
QCoro::Task<std::optional<Json>> SubscriptionController::fetchSubscription(QString id)
{
    QPointer<SubscriptionController> self(this);
    const Json args{{"id", json::ss(id)}};
    const Texts texts{nullptr, nullptr, "Failed to load subscription"};
    const auto answer = co_await send(QStringLiteral("getSubscriptionById"), args, texts, true);
    if (!self || !answer)
        co_return std::nullopt;
    try {
        co_return readSubscription(answer->data);
    } catch (const std::exception &e) {
        const QString message = QStringLiteral("Error: ") + QString::fromUtf8(e.what());
        setErrorMessage(message);
        toast(message);
    }
    co_return std::nullopt;
}

// Binds the slot before loading, so it already stands for the new id while the request is out. An
// empty id is bound too but starts no load.
void SubscriptionController::open(const QString &id)
{
    m_selected->bind(id);
    if (!id.isEmpty())
        QCoro::connect(getSubscriptionById(id), this, [](bool) {});
}

QCoro::Task<bool> SubscriptionController::getSubscriptionById(QString id) { co_return co_await m_selected->load(id); }

// The gate before an action: returns a copy of the loaded record, or toasts and returns none when
// the id is empty, is not the slot's, or has no record yet. The copy stays valid if the slot
// changes later.
std::optional<Json> SubscriptionController::held(const QString &id) const
{
    if (id.isEmpty() || !m_selected->holds(id) || !m_selected->record()) {
        toast(LocalString::instance().text(QStringLiteral("mms_msg_this_subscription_is_no_longer_open_open_it_agai")));
        return std::nullopt;
    }
    return *m_selected->record();
}

namespace {
// A new subscription is active: the look-up reads the active ones of its customer type, product and frequency.
MilkMasterController::OnceLookUp subscriptionLookUp()
{
    return MilkMasterController::lookUpBy(createtable::kindOf("createSubscription"), QStringLiteral("getSubscriptions"), "data",
                                          {"customerId", "customerType", "productId", "quantity", "frequency", "startDate", "endDate",
                                           "preferredDeliveryTime", "dayOfWeek", "dayOfMonth"});
}
// Narrows the look-up with the three fields the body has; an absent one is left out rather than
// sent as null.
Json subscriptionLookUpArgs(const Json &body)
{
    Json args{{"page", 1}, {"status", "ACTIVE"}};
    for (const char *k : {"customerType", "productId", "frequency"})
        if (body.contains(k))
            args[k] = body[k];
    return args;
}
} // namespace

QCoro::Task<bool> SubscriptionController::createSubscription(Json body)
{
    // Runs before args is built, so the body sent is the tidied one: a WEEKLY body with both day
    // fields goes out without dayOfMonth.
    const QString refusal = prepareCreate(body, m_now().date());
    if (!refusal.isEmpty()) {
        setErrorMessage(refusal);
        toast(refusal);
        co_return false;
    }
    QPointer<SubscriptionController> self(this);
    const Json args{{"body", body}};
    const Texts texts{nullptr, "Subscription created successfully", "Failed to create subscription"};
    const auto answer = co_await sendCreate(subscriptionLookUp(), QStringLiteral("createSubscription"), args, body,
                                            subscriptionLookUpArgs(body), texts);
    if (!self || !answer)
        co_return false;
    toast(answer->message.value_or(QStringLiteral("Subscription created successfully")));
    co_await getSubscriptions();
    co_return true;
}

// The shared path of activation and suspension. True means the server accepted the change; the
// reloads after it do not alter the result.
QCoro::Task<bool> SubscriptionController::change(QString operation, QString id, QString success, QString failure)
{
    QPointer<SubscriptionController> self(this);
    // Texts keeps a bare pointer, so the bytes need a named variable that lives in the coroutine
    // frame across the wait; a temporary would be gone before a failure is shown.
    const QByteArray failureText = failure.toUtf8();
    const Texts texts{nullptr, nullptr, failureText.constData()};
    const Json args{{"id", json::ss(id)}};
    const auto answer = co_await send(operation, args, texts, false);
    if (!self || !answer)
        co_return false;
    toast(answer->message.value_or(success));
    co_await getSubscriptions();
    // The opened record and the history are reloaded only if they still belong to this id, as the
    // user may have moved to another subscription meanwhile. The pointer is tested again after
    // each wait.
    if (self && m_selected->recordId() == id)
        co_await getSubscriptionById(id);
    if (self && m_historyId == id)
        co_await loadSubscriptionHistory(id);
    co_return true;
}

QCoro::Task<bool> SubscriptionController::activateSubscription(QString id)
{
    if (!held(id))
        co_return false;
    QPointer<SubscriptionController> self(this);
    // The server's current record decides; the one held is kept when that read fails.
    co_await getSubscriptionById(id);
    if (!self)
        co_return false;
    // Asked again after the wait, because another subscription may have been opened while the read
    // was out; the end date judged must belong to this id.
    const auto s = held(id);
    if (!s)
        co_return false;
    const QString refusal = activationRefusal(*s, m_now());
    if (!refusal.isEmpty()) {
        setErrorMessage(refusal);
        toast(refusal);
        co_return false;
    }
    co_return co_await change(QStringLiteral("activateSubscription"), id, QStringLiteral("Subscription activated successfully"),
                              QStringLiteral("Failed to activate subscription"));
}

QCoro::Task<bool> SubscriptionController::suspendSubscription(QString id)
{
    if (!held(id))
        co_return false;
    co_return co_await change(QStringLiteral("suspendSubscription"), id, QStringLiteral("Subscription suspended successfully"),
                              QStringLiteral("Failed to suspend subscription"));
}

// Does not go through change, which would read the record and history again for an id that has
// just been deleted; here the list alone is reloaded.
QCoro::Task<bool> SubscriptionController::deleteSubscription(QString id)
{
    if (!held(id))
        co_return false;
    QPointer<SubscriptionController> self(this);
    const Texts texts{nullptr, nullptr, "Failed to delete subscription"};
    const Json args{{"id", json::ss(id)}};
    const auto answer = co_await send(QStringLiteral("deleteSubscription"), args, texts, false);
    if (!self || !answer)
        co_return false;
    toast(answer->message.value_or(QStringLiteral("Subscription deleted successfully")));
    co_await getSubscriptions();
    co_return true;
}

void SubscriptionController::loadHistory(const QString &id) { detached::start(loadSubscriptionHistory(id)); }

QCoro::Task<> SubscriptionController::loadSubscriptionHistory(QString id)
{
    QPointer<SubscriptionController> self(this);
    // Numbers each load so that the latest wins: if load 1 answers after load 2 has started, 1 no
    // longer equals 2 and its entries are dropped. It also leaves m_loadingHistory set, since load
    // 2 is still out.
    const quint64 generation = ++m_historyGeneration;
    // Another subscription's entries never show for this one.
    m_historyId = id;
    m_history = Json::array();
    m_loadingHistory = true;
    Q_EMIT historyChanged();
    // Collected locally and published in one step at the end. An answer that is not ok, or has no
    // "history", gives an empty list without a toast; entries that are not objects are skipped.
    Json entries = Json::array();
    try {
        std::shared_ptr<MilkDistributionRepo> repo = m_repo;
        const Json args{{"id", json::ss(id)}};
        const BaseResponse answer = co_await repo->call(QStringLiteral("getSubscriptionHistory"), args);
        if (answer.ok() && answer.data.is_object()) {
            if (const Json *list = field(answer.data, "history")) {
                if (!list->is_array())
                    throw JsonTypeError("\"history\" is not a list");
                for (const Json &e : *list)
                    if (e.is_object())
                        entries.push_back(e);
            }
        }
    } catch (const std::exception &e) {
        qInfo().noquote() << "Subscription history:" << e.what();
        // A superseded load fails silently, apart from the log. For the current one the code goes
        // on below, so the loading flag is cleared after a failure too.
        if (self && generation == m_historyGeneration)
            toast(LocalString::instance().text(QStringLiteral("mms_msg_failed_to_load_history")));
    }
    if (!self || generation != m_historyGeneration)
        co_return;
    m_history = entries;
    m_loadingHistory = false;
    Q_EMIT historyChanged();
}

void SubscriptionController::run(const QString &action, const QString &id, const QVariant &input)
{
    if (m_saving)
        return; // a second tap while the first is out
    const Json body = json::fromQml(input);
    // The lambda is a plain function, not a coroutine, so its captured references are used before
    // it returns; the action takes its own copies of body and id. A QCoro task starts at once, so
    // the action has already run to its first wait when settleAction receives it.
    QCoro::Task<bool> task = [&]() -> QCoro::Task<bool> {
        if (action == QLatin1String("create"))
            return createSubscription(body);
        if (action == QLatin1String("activate"))
            return activateSubscription(id);
        if (action == QLatin1String("suspend"))
            return suspendSubscription(id);
        return deleteSubscription(id);
    }();
    settleAction(this, &SubscriptionController::m_saving, std::move(task), action, id);
}
