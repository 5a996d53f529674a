/*
 * Loads the milk dashboards and reports and holds their figures for the UI. A fetch collects its
 * filters, awaits MilkDistributionRepo::call, turns the loose JSON answer into a fixed shape,
 * stores it and emits a change signal; the map and list getters then serve that stored shape.
 * Fetches run detached from the caller, so each holds its own reference to the repo and a QPointer
 * to its controller, and takes a ticket that tells whether a newer fetch has begun. After an
 * await, the pointer has to be tested before members are touched. Failures end up in the error
 * message, many of them in a toast as well.
 */
#include "milk/Dashboards.h"

#include <QDir>

#include "core/Registry.h"
#include "core/Toast.h"
#include "milk/DashboardModel.h"
#include "milk/MilkDistributionRepo.h"
#include "milk/UserAccess.h"
#include "net/SessionManager.h"
#include "i18n/LocalString.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <cmath>

namespace {

QString local(const char *key) { return LocalString::instance().text(QString::fromLatin1(key)); }

// Starts a task nobody awaits. The application object is the context, not the controller, so the
// coroutine itself has to notice when its controller is gone.
void detach(QCoro::Task<> task) { QCoro::connect(std::move(task), QCoreApplication::instance(), [] {}); }

// Gives the caller a copy of the registered repo, or a default one when none is registered or the
// lookup raises. The shared pointer owns that copy and not the registry's object, so a running
// request can keep it alive independently of both.
std::shared_ptr<MilkDistributionRepo> sharedRepo()
{
    Registry &r = Registry::instance();
    try {
        if (r.isRegistered<MilkDistributionRepo>())
            return std::make_shared<MilkDistributionRepo>(*r.find<MilkDistributionRepo>());
    } catch (const std::exception &e) {
        qInfo().noquote() << "Error finding MilkDistributionRepo: " + QString::fromUtf8(e.what());
    }
    return std::make_shared<MilkDistributionRepo>();
}

// Null when no access controller is registered; the callers treat that as having no special
// rights.
UserAccessController *accessController()
{
    Registry &r = Registry::instance();
    return r.isRegistered<UserAccessController>() ? r.find<UserAccessController>() : nullptr;
}

// A value that converts to something other than a map or list comes out empty, since QVariant's
// toMap and toList do not fail.
QVariantMap mapOf(const Json &j) { return json::toVariant(j).toMap(); }
QVariantList listOf(const Json &j) { return json::toVariant(j).toList(); }

std::string ss(const QString &s) { return s.toStdString(); }

// "Unexpected response format: " and the payload's kind.
QString kindOf(const Json &v)
{
    if (v.is_string())
        return QStringLiteral("text");
    if (v.is_number())
        return QStringLiteral("number");
    if (v.is_boolean())
        return QStringLiteral("boolean");
    if (v.is_array())
        return v.empty() ? QStringLiteral("empty list") : QStringLiteral("list");
    // What remains, objects and null included, is named by json::typeName.
    return QString::fromLatin1(json::typeName(v));
}

// The lenient readers of the report records.
double decimal(const Json &m, const char *key)
{
    const auto it = m.find(key);
    if (it == m.end() || it->is_null())
        return 0;
    // A value realOf can't read counts as 0, the same as a missing key, so a report with a damaged
    // figure still shows.
    return milk::dash::realOf(*it).value_or(0.0);
}
qint64 whole(const Json &m, const char *key)
{
    const auto it = m.find(key);
    if (it == m.end() || it->is_null())
        return 0;
    // Integers are taken directly, without a detour through text. Other kinds are parsed from
    // their trimmed text form: " 12 " gives 12, while "12.5" or "abc" fails in toLongLong and
    // gives 0.
    if (it->is_number_integer())
        return it->get<qint64>();
    bool ok = false;
    const qint64 n = milk::dash::textForm(*it).trimmed().toLongLong(&ok);
    return ok ? n : 0;
}
std::string text(const Json &m, const char *key, const char *fallback)
{
    const auto it = m.find(key);
    // The fallback stands in for a missing key or null; a value that is present takes its text
    // form, of whatever kind it is.
    if (it == m.end() || it->is_null())
        return fallback;
    return ss(milk::dash::textForm(*it));
}
Json objectOf(const Json &m, const char *key)
{
    const auto it = m.find(key);
    // Returns a copy, and an empty object for a missing key or another kind, so the readers above
    // can search the result without further checks.
    return it != m.end() && it->is_object() ? *it : Json::object();
}
// Builds a new list by running item on the entries of a list field, in their order. Entries that
// are not objects are dropped, so the result can be shorter than the source; a missing key or a
// non-list gives an empty list.
template <class F> Json listRead(const Json &m, const char *key, F item)
{
    Json out = Json::array();
    const auto it = m.find(key);
    if (it == m.end() || !it->is_array())
        return out;
    for (const Json &e : *it)
        if (e.is_object())
            out.push_back(item(e));
    return out;
}

} // namespace

// ---- request arguments ---------------------------------------------------------------------------

namespace milk::dash {

namespace {
// Leaves the key out for an empty value, so an unset filter is absent from the request rather than
// sent as empty text. With unlessAll the choice "ALL" is left out in the same way; the comparison
// is case-sensitive.
void putText(Json &args, const char *key, const QString &value, bool unlessAll = false)
{
    if (value.isEmpty() || (unlessAll && value == QLatin1String("ALL")))
        return;
    args[key] = ss(value);
}
// Drops empty entries and sends the key only if something is left: {"", "7"} becomes ["7"], while
// {""} adds no key.
void putList(Json &args, const char *key, const QStringList &values)
{
    Json list = Json::array();
    for (const QString &v : values)
        if (!v.isEmpty())
            list.push_back(ss(v));
    if (!list.empty())
        args[key] = list;
}
} // namespace

// The store id goes in even when empty, so the caller has to check it first, as fetchOwner does.
// The other filters are added only when set.
Json ownerArgs(const Filters &f)
{
    Json a{{"storeId", ss(f.storeId)}};
    putText(a, "startDate", f.startDate);
    putText(a, "endDate", f.endDate);
    putText(a, "shift", f.shift, true);
    putText(a, "partnerType", f.partnerType, true);
    putList(a, "partnerIds", f.partnerIds);
    putList(a, "routeIds", f.routeIds);
    putList(a, "productIds", f.productIds);
    return a;
}

Json partnerArgs(const Filters &f)
{
    Json a{{"storeId", ss(f.storeId)}};
    // A partner is named only for a user who manages partners. For anyone else a leftover
    // selection is not sent, and fetchPartner decides beforehand whether such a request may go
    // out.
    if (f.managesPartners)
        putText(a, "partnerId", f.partnerId);
    putText(a, "startDate", f.startDate);
    putText(a, "endDate", f.endDate);
    putText(a, "shift", f.shift, true);
    return a;
}

Json exportArgs(const Filters &f)
{
    // Carries the dates, shift and partner type but not the lists of partners, routes and products
    // that ownerArgs sends.
    Json a{{"storeId", ss(f.storeId)}};
    putText(a, "startDate", f.startDate);
    putText(a, "endDate", f.endDate);
    putText(a, "shift", f.shift, true);
    putText(a, "partnerType", f.partnerType, true);
    return a;
}

// Returns the lower-case name of a supported format, or an empty text that the caller takes as
// unsupported: "CSV" gives "csv", "xls" gives an empty text.
QString exportFormat(const QString &format)
{
    const QString f = format.toLower();
    return f == QLatin1String("excel") || f == QLatin1String("csv") || f == QLatin1String("pdf") ? f : QString();
}

std::pair<QString, QString> defaultRange(const QDateTime &now)
{
    // 2592000 seconds are 30 × 86400, so the range starts 30 days back: day 31 of a month at noon
    // gives day 1 to day 31. The shift is in elapsed seconds, so a clock change in between can
    // move a time close to midnight onto the neighbouring date.
    return {now.addSecs(-2592000).date().toString(Qt::ISODate), now.date().toString(Qt::ISODate)};
}

} // namespace milk::dash

// ---- comprehensive dashboards ---------------------------------------------------------------------

ComprehensiveDashboardController::ComprehensiveDashboardController() : ComprehensiveDashboardController(sharedRepo()) {}

ComprehensiveDashboardController::ComprehensiveDashboardController(std::shared_ptr<MilkDistributionRepo> repo)
    : m_repo(std::move(repo)), m_access(accessController())
{
    // Passes the access controller's signal on as this controller's own. The lookup happened once,
    // in the initialiser, so an access controller registered later is not picked up.
    if (m_access)
        connect(m_access, &MilkAccessSource::accessChanged, this, &ComprehensiveDashboardController::accessChanged);
}

// Sets the default range without fetching, unlike the factory and performance controllers, so the
// first load has to be asked for.
void ComprehensiveDashboardController::onInit()
{
    const auto [start, end] = milk::dash::defaultRange(QDateTime::currentDateTime());
    setStartDate(start);
    setEndDate(end);
}

bool ComprehensiveDashboardController::managesPartners() const { return m_access && m_access->canManagePartners(); }

// Takes a snapshot of the selections when a request is built. Changes made while that request is
// out do not alter its arguments.
milk::dash::Filters ComprehensiveDashboardController::filters() const
{
    milk::dash::Filters f;
    f.storeId = milk::selectedStoreId();
    f.startDate = startDate();
    f.endDate = endDate();
    f.shift = selectedShift();
    f.partnerType = selectedPartnerType();
    f.partnerIds = selectedPartnerIds;
    f.routeIds = selectedRouteIds;
    f.productIds = selectedProductIds;
    f.partnerId = selectedPartnerId();
    f.managesPartners = managesPartners();
    return f;
}

// Loads the owner dashboard. A refused or unreadable answer sets the error message and leaves the
// figures of the last good load in place.
QCoro::Task<> ComprehensiveDashboardController::fetchOwner()
{
    QPointer<ComprehensiveDashboardController> self(this);
    const auto repo = m_repo; // outlives this controller while a request is out
    // Numbers this call. If a second call starts while the first waits, the counter goes from 1 to
    // 2, and the first call's answer no longer matches and is dropped.
    const quint64 ticket = ++m_ownerTicket;
    // Paired with ended() at the bottom. A stale call gets there as well, so each began() is
    // matched as long as the controller lives.
    began();
    setErrorMessage(QString());
    // Tests self before the ticket, because m_ownerTicket is read through this and must not be
    // touched once the controller is destroyed.
    auto current = [&] { return self && ticket == m_ownerTicket; };
    try {
        const milk::dash::Filters f = filters();
        if (f.storeId.isEmpty()) {
            setErrorMessage(local("md_msg_store_missing"));
        } else {
            BaseResponse answer = co_await repo->call(QStringLiteral("getOwnerDashboard"), milk::dash::ownerArgs(f));
            // The controller may have been destroyed during the await. Leaving here also skips
            // ended(), which would be a call on a dead object.
            if (!self)
                co_return;
            if (current()) {
                if (!answer.ok() || answer.data.is_null()) {
                    // A missing message and an empty one both fall back to the localised text, so
                    // the toast is not blank.
                    const QString m = answer.message.value_or(QString());
                    setErrorMessage(m.isEmpty() ? local("md_msg_load_failed") : m);
                    ToastBus::show(errorMessage());
                } else {
                    // A separate try keeps a payload that can't be read apart from a failed
                    // request: it gets its own message and no toast.
                    try {
                        // mapIn gives a pointer, and the map behind it is moved into
                        // ownerDashboard, which is why answer is not const here.
                        Json *map = milk::dash::mapIn(answer.data);
                        if (!map)
                            throw std::runtime_error("Exception: Unexpected response format: "
                                                     + kindOf(answer.data).toStdString());
                        // Read into a local first: if this raises, m_owner and m_ownerMap still
                        // hold the previous dashboard.
                        Json read = milk::dash::ownerDashboard(std::move(*map));
                        m_owner = std::move(read);
                        // The converted copy is what ownerDashboardMap returns, so the two are
                        // replaced together before the signal tells readers to look again.
                        m_ownerMap = mapOf(*m_owner);
                        Q_EMIT ownerDashboardChanged();
                    } catch (const std::exception &e) {
                        qInfo().noquote() << "Error parsing owner dashboard: " + QString::fromUtf8(e.what());
                        setErrorMessage(local("md_msg_parse_error_n").arg(QString::fromUtf8(e.what())));
                    }
                }
            }
        }
    } catch (const std::exception &e) {
        // An exception can also arrive after the controller is gone, so the check comes before any
        // member is used.
        if (!self)
            co_return;
        qInfo().noquote() << "Error fetching owner dashboard: " + QString::fromUtf8(e.what());
        if (current()) {
            setErrorMessage(local("md_msg_error_n").arg(QString::fromUtf8(e.what())));
            ToastBus::show(errorMessage());
        }
    }
    if (self)
        ended();
}

// Loads one partner's dashboard in the same way as fetchOwner, with its own ticket, so that owner
// and partner requests do not make each other stale. Who may ask for which partner is settled
// before anything is sent.
QCoro::Task<> ComprehensiveDashboardController::fetchPartner()
{
    QPointer<ComprehensiveDashboardController> self(this);
    const auto repo = m_repo;
    // Taken before the checks below, so even a call that is refused there makes an earlier answer
    // stale; it can't fill the view after the selection was cleared.
    const quint64 ticket = ++m_partnerTicket;
    began();
    setErrorMessage(QString());
    auto current = [&] { return self && ticket == m_partnerTicket; };
    try {
        const milk::dash::Filters f = filters();
        // A factory-side user who doesn't manage partners passes the checks without a partner of
        // its own, and partnerArgs then sends no partnerId.
        const bool factorySide = m_access && m_access->isFactorySide();
        const bool ownPartner = m_access && m_access->userAccess().partnerId.has_value();
        if (f.storeId.isEmpty()) {
            setErrorMessage(local("md_msg_store_missing"));
        } else if (f.managesPartners && f.partnerId.isEmpty()) {
            setErrorMessage(local("md_msg_select_partner"));
            // With nobody selected, the last partner's figures are removed. The signal goes out
            // only if there were figures to remove.
            if (m_partner) {
                m_partner.reset();
                m_partnerMap.clear();
                Q_EMIT partnerDashboardChanged();
            }
        } else if (!f.managesPartners && !factorySide && !ownPartner) {
            // Without a partner of its own the request would name nobody: refused, never every partner's.
            setErrorMessage(local("md_msg_partner_context"));
        } else {
            const BaseResponse answer =
                co_await repo->call(QStringLiteral("getPartnerDashboard"), milk::dash::partnerArgs(f));
            if (!self)
                co_return;
            if (current()) {
                if (!answer.ok() || answer.data.is_null()) {
                    const QString m = answer.message.value_or(QString());
                    setErrorMessage(m.isEmpty() ? local("md_msg_partner_load_failed") : m);
                    ToastBus::show(errorMessage());
                } else {
                    try {
                        const auto map = milk::dash::asMap(answer.data);
                        if (!map)
                            throw std::runtime_error("Exception: Unexpected response format: "
                                                     + kindOf(answer.data).toStdString());
                        // The assignment happens after partnerDashboard has returned, so an
                        // exception there leaves the previous dashboard untouched.
                        m_partner = milk::dash::partnerDashboard(*map);
                        m_partnerMap = mapOf(*m_partner);
                        Q_EMIT partnerDashboardChanged();
                    } catch (const std::exception &e) {
                        qInfo().noquote() << "Error parsing partner dashboard: " + QString::fromUtf8(e.what());
                        setErrorMessage(local("md_msg_parse_error_n").arg(QString::fromUtf8(e.what())));
                    }
                }
            }
        }
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        qInfo().noquote() << "Error fetching partner dashboard: " + QString::fromUtf8(e.what());
        if (current()) {
            setErrorMessage(local("md_msg_error_n").arg(QString::fromUtf8(e.what())));
            ToastBus::show(errorMessage());
        }
    }
    if (self)
        ended();
}

// Exports the owner dashboard to a file and gives its path, or nothing when the export was refused
// or failed. The outcome is reported twice: to the awaiting caller through the result and to the
// UI through exportFinished.
QCoro::Task<std::optional<QString>> ComprehensiveDashboardController::exportOwner(QString format)
{
    QPointer<ComprehensiveDashboardController> self(this);
    const auto repo = m_repo;
    setIsExporting(true);
    setExportProgress(0);
    std::optional<QString> saved;
    try {
        const milk::dash::Filters f = filters();
        const auto stored = SessionManager().getSelectedStoreId();
        const QString fmt = milk::dash::exportFormat(format);
        // The store is checked before the format, so when both are unusable the user is told about
        // the store alone.
        if (!stored) {
            ToastBus::show(local("md_msg_store_missing"));
        } else if (fmt.isEmpty()) {
            ToastBus::show(local("md_msg_unsupported_n").arg(format));
        } else {
            // The callback is made before the co_await: GCC 12 destroys a capturing lambda written inside
            // a co_await expression twice, and this one holds a QPointer.
            MilkDistributionRepo::Progress onProgress = [self](double p) {
                if (self)
                    self->setExportProgress(p);
            };
            Json args = milk::dash::exportArgs(f);
            saved = co_await repo->exportOwnerDashboard(fmt, std::move(args), std::move(onProgress));
            // The export may still have succeeded, so the path is returned even though there is no
            // controller left to report through.
            if (!self)
                co_return saved;
            // Where the file went, so it can be found again.
            ToastBus::show(saved ? local("md_msg_exported_to_n").arg(QDir::toNativeSeparators(*saved))
                                 : local("md_msg_export_failed"));
        }
    } catch (const std::exception &e) {
        // Uses no members, so it needs no check of self; that follows below.
        qInfo().noquote() << "Export Error: " + QString::fromUtf8(e.what());
        ToastBus::show(local("md_msg_export_error_n").arg(QString::fromUtf8(e.what())));
    }
    // Reached after refusals and exceptions too, so exportFinished(false) is also sent for an
    // unsupported format or a missing store. The flag and progress are reset first, so that
    // listeners see the controller at rest.
    if (self) {
        setIsExporting(false);
        setExportProgress(0);
        Q_EMIT exportFinished(saved.has_value());
    }
    co_return saved;
}

void ComprehensiveDashboardController::fetchOwnerDashboard() { detach(fetchOwner()); }
void ComprehensiveDashboardController::fetchPartnerDashboard() { detach(fetchPartner()); }

// Stores both texts as given and reloads. An empty one is left out of the request by putText,
// whereas applyOwnerFilters keeps the old range when either is empty.
void ComprehensiveDashboardController::setDateRange(const QString &start, const QString &end)
{
    setStartDate(start);
    setEndDate(end);
    fetchOwnerDashboard();
}

void ComprehensiveDashboardController::setShift(const QString &shift)
{
    setSelectedShift(shift);
    fetchOwnerDashboard();
}

void ComprehensiveDashboardController::setPartnerType(const QString &type)
{
    setSelectedPartnerTypeValue(type);
    fetchOwnerDashboard();
}

// Stores the choice without loading anything; the new partner's figures come with the next
// fetchPartnerDashboard call.
void ComprehensiveDashboardController::setSelectedPartnerForDashboard(const QString &partnerId)
{
    setSelectedPartnerIdValue(partnerId);
}

void ComprehensiveDashboardController::applyOwnerFilters(const QString &start, const QString &end, const QString &shift,
                                                         const QString &type)
{
    // One request for the whole sheet.
    if (!start.isEmpty() && !end.isEmpty()) {
        // The dates change only as a pair: with either one empty the previous range stays, so a
        // new start is not combined with an old end.
        setStartDate(start);
        setEndDate(end);
    }
    setSelectedShift(shift);
    setSelectedPartnerTypeValue(type);
    fetchOwnerDashboard();
}

// Writes the same dates and shift that the owner dashboard uses, so its next request carries them
// as well.
void ComprehensiveDashboardController::applyPartnerFilters(const QString &start, const QString &end, const QString &shift)
{
    if (!start.isEmpty() && !end.isEmpty()) {
        setStartDate(start);
        setEndDate(end);
    }
    setSelectedShift(shift);
    fetchPartnerDashboard();
}

void ComprehensiveDashboardController::exportOwnerDashboard(const QString &format)
{
    // The result is ignored here because exportOwner itself shows the toast and emits
    // exportFinished.
    QCoro::connect(exportOwner(format), this, [](const std::optional<QString> &) {});
}

QVariantMap ComprehensiveDashboardController::ownerDashboardMap() const { return m_ownerMap; }

// Joins the three card groups into one list, in the order revenue, operational, financial. If the
// groups hold 2, 0 and 3 cards the result has 5; the fallback cards are used only when the joined
// list is empty.
QVariantList ComprehensiveDashboardController::ownerCards() const
{
    if (!m_owner)
        return {};
    Json cards = Json::array();
    // A lookup on a const Json adds nothing for a missing key, so this relies on ownerDashboard
    // having put "summary" and its three card groups in place.
    const Json &summary = (*m_owner)["summary"];
    for (const char *k : {"revenueCards", "operationalCards", "financialCards"})
        for (const Json &c : summary[k])
            cards.push_back(c);
    if (cards.empty())
        cards = milk::dash::fallbackCards(*m_owner);
    return listOf(cards);
}

// An empty map means there is no table to draw: nothing loaded, no table in the answer, or one
// that can't be read. The table is parsed anew at each call, and an exception stops here instead
// of reaching the UI.
QVariantMap ComprehensiveDashboardController::performanceTable() const
{
    if (!m_owner)
        return {};
    const Json &tables = (*m_owner)["tables"];
    const auto it = tables.find("partnerPerformance");
    if (it == tables.end() || it->is_null())
        return {};
    if (!it->is_object()) // a table of another shape is not drawn
        return {};
    try {
        return mapOf(milk::dash::partnerPerformanceTable(*it));
    } catch (const std::exception &e) {
        qInfo().noquote() << "Error parsing partner performance table: " + QString::fromUtf8(e.what());
        return {};
    }
}

QVariantMap ComprehensiveDashboardController::partnerDashboardMap() const { return m_partnerMap; }

QVariantMap ComprehensiveDashboardController::partnerTimeline() const
{
    if (!m_partner)
        return {};
    // "pastActivities" decides whether there is a timeline, but activityTimeline is given the
    // whole activities object.
    const Json &activities = (*m_partner)["activities"];
    const auto it = activities.find("pastActivities");
    if (it == activities.end() || it->is_null())
        return {};
    try {
        return mapOf(milk::dash::activityTimeline(activities));
    } catch (const std::exception &e) {
        qInfo().noquote() << "Error parsing partner activities: " + QString::fromUtf8(e.what());
        return {};
    }
}

QVariantMap ComprehensiveDashboardController::deliveryShares() const
{
    // Without a partner dashboard an empty object still goes through shareTexts, so that function
    // decides what is shown when there are no figures.
    const Json gauge = m_partner ? (*m_partner)["charts"]["deliveryPerformance"] : Json::object();
    return mapOf(milk::dash::shareTexts(gauge));
}

// ---- factory dashboard ----------------------------------------------------------------------------

FactoryDashboardController::FactoryDashboardController() : FactoryDashboardController(sharedRepo()) {}
FactoryDashboardController::FactoryDashboardController(std::shared_ptr<MilkDistributionRepo> repo) : m_repo(std::move(repo)) {}

void FactoryDashboardController::onInit()
{
    const auto [start, end] = milk::dash::defaultRange(QDateTime::currentDateTime());
    // The dates come first because the fetch started below reads them for its arguments.
    setStartDate(start);
    setEndDate(end);
    fetchDashboard();
}

void FactoryDashboardController::fetchDashboard() { detach(fetch()); }

// Reduces the answer to the fields the view uses, with a value for each. Missing figures become 0,
// missing names "-" and missing lists empty; a payload that is no object therefore gives a
// dashboard of zeros rather than an error.
Json FactoryDashboardController::read(const Json &data)
{
    const Json d = data.is_object() ? data : Json::object();
    const Json s = objectOf(d, "summary");
    Json summary{{"totalLitresDispatched", decimal(s, "totalLitresDispatched")},
                 {"totalLitresDelivered", decimal(s, "totalLitresDelivered")},
                 {"totalLitresMissing", decimal(s, "totalLitresMissing")},
                 {"totalLitresWasted", decimal(s, "totalLitresWasted")},
                 {"leakagePercentage", decimal(s, "leakagePercentage")},
                 {"paymentOutstanding", decimal(s, "paymentOutstanding")}};
    // Braces holding pairs that start with a text build a JSON object, not an array; the nested
    // rows rely on the same rule.
    return Json{{"summary", summary},
                {"routeProfitability", listRead(d, "routeProfitability", [](const Json &e) {
                     return Json{{"routeName", text(e, "routeName", "-")}, {"totalQuantity", decimal(e, "totalQuantity")}};
                 })},
                {"partnerRanking", listRead(d, "partnerRanking", [](const Json &e) {
                     return Json{{"partnerName", text(e, "partnerName", "-")},
                                 {"partnerType", text(e, "partnerType", "")},
                                 {"totalReceived", decimal(e, "totalReceived")}};
                 })},
                {"driverAccountability", listRead(d, "driverAccountability", [](const Json &e) {
                     return Json{{"driverName", text(e, "driverName", "-")},
                                 {"phone", text(e, "phone", "")},
                                 {"delayedStops", whole(e, "delayedStops")}};
                 })}};
}

// Loads the factory report for the selected store and range. The figures already shown stay until
// a new answer has been read.
QCoro::Task<> FactoryDashboardController::fetch()
{
    QPointer<FactoryDashboardController> self(this);
    const auto repo = m_repo;
    const quint64 ticket = ++m_ticket;
    setIsLoading(true);
    setErrorMessage(QString());
    try {
        const QString store = milk::selectedStoreId();
        if (store.isEmpty()) {
            setErrorMessage(local("md_msg_store_missing"));
        } else {
            Json args = Json::object();
            args["storeId"] = ss(store);
            args["startDate"] = ss(startDate());
            args["endDate"] = ss(endDate());
            const BaseResponse answer = co_await repo->call(QStringLiteral("getFactoryDashboardReport"), args);
            if (!self)
                co_return;
            // A newer call is running and has set the loading flag for itself, so this one leaves
            // without clearing it.
            if (ticket != m_ticket)
                co_return;
            if (!answer.ok() || answer.data.is_null()) {
                const QString m = answer.message.value_or(QString());
                setErrorMessage(m.isEmpty() ? local("md_msg_load_failed") : m);
                ToastBus::show(errorMessage());
            } else {
                m_data = read(answer.data);
                Q_EMIT dataChanged();
            }
        }
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        setErrorMessage(local("md_msg_error_n").arg(QString::fromUtf8(e.what())));
        ToastBus::show(errorMessage());
    }
    // Only the latest call lowers the flag; an older one ending first would otherwise hide that a
    // request is still out.
    if (self && ticket == m_ticket)
        setIsLoading(false);
}

// Empty until the first answer has been read, as are the list getters below.
QVariantMap FactoryDashboardController::summary() const { return m_data ? mapOf((*m_data)["summary"]) : QVariantMap(); }
QVariantList FactoryDashboardController::routeProfitability() const
{
    return m_data ? listOf((*m_data)["routeProfitability"]) : QVariantList();
}
QVariantList FactoryDashboardController::partnerRanking() const
{
    return m_data ? listOf((*m_data)["partnerRanking"]) : QVariantList();
}
QVariantList FactoryDashboardController::driverAccountability() const
{
    return m_data ? listOf((*m_data)["driverAccountability"]) : QVariantList();
}

// ---- partner dashboard ----------------------------------------------------------------------------

PartnerDashboardController::PartnerDashboardController() : PartnerDashboardController(sharedRepo()) {}
PartnerDashboardController::PartnerDashboardController(std::shared_ptr<MilkDistributionRepo> repo)
    : m_repo(std::move(repo)), m_access(accessController())
{
    if (m_access)
        connect(m_access, &MilkAccessSource::accessChanged, this, &PartnerDashboardController::accessChanged);
}

void PartnerDashboardController::onInit() { fetchDashboard(); }

bool PartnerDashboardController::isFactorySide() const { return m_access && m_access->isFactorySide(); }

// The partner a request is made for. The factory side uses the selection; a partner user with id 7
// gets "7" whatever is selected. Empty means nobody: fetch then clears the view for the factory
// side and reports an error for others.
QString PartnerDashboardController::effectivePartnerId() const
{
    if (isFactorySide())
        return selectedPartnerId();
    if (m_access && m_access->userAccess().partnerId)
        return QString::number(*m_access->userAccess().partnerId);
    return QString();
}

void PartnerDashboardController::setSelectedPartner(const QString &partnerId)
{
    setSelectedPartnerIdValue(partnerId);
    // Another partner's figures never stay under this partner's name.
    if (m_data && m_shownPartner != partnerId) {
        m_data.reset();
        m_shownPartner.clear();
        Q_EMIT dataChanged();
    }
    fetchDashboard();
}

void PartnerDashboardController::fetchDashboard() { detach(fetch()); }

// Reduces the report to a summary, the stock rows and the expiring batches, with the same defaults
// for missing fields as the factory report.
Json PartnerDashboardController::read(const Json &data)
{
    const Json d = data.is_object() ? data : Json::object();
    double closing = 0;
    // The total is added up while the rows are built, so this has to run before the summary below
    // uses it. Rows of 10 and 2.5 give 12.5; entries that listRead skips add nothing.
    Json stock = listRead(d, "closingStock", [&closing](const Json &e) {
        closing += decimal(e, "totalStock");
        return Json{{"productId", whole(e, "productId")},
                    {"productName", text(e, "productName", "-")},
                    {"totalStock", decimal(e, "totalStock")}};
    });
    const Json sales = objectOf(d, "salesToday");
    Json expiring = listRead(d, "stockExpiryTomorrow", [](const Json &e) {
        // Prefers "expiryAt" when it is present and not null, then "expiryDate", then "-".
        const bool at = e.contains("expiryAt") && !e["expiryAt"].is_null();
        return Json{{"productName", text(e, "productName", "-")},
                    {"batchNumber", text(e, "batchNumber", "-")},
                    {"quantity", decimal(e, "quantity")},
                    {"expiryAt", at ? text(e, "expiryAt", "-") : text(e, "expiryDate", "-")}};
    });
    return Json{{"summary",
                 {{"totalClosingStock", closing},
                  {"salesTodayQuantity", decimal(sales, "totalQuantity")},
                  {"totalOrders", whole(sales, "totalOrders")},
                  {"revenue", decimal(d, "revenue")},
                  {"customerDues", decimal(d, "customerDues")}}},
                {"closingStock", stock},
                {"expiringTomorrow", expiring}};
}

// Loads the report of the partner given by effectivePartnerId. The id is read once, before the
// await, so the answer stays tied to the partner it was requested for.
QCoro::Task<> PartnerDashboardController::fetch()
{
    QPointer<PartnerDashboardController> self(this);
    const auto repo = m_repo;
    const quint64 ticket = ++m_ticket;
    setIsLoading(true);
    setErrorMessage(QString());
    try {
        const QString store = milk::selectedStoreId();
        const QString partner = effectivePartnerId();
        if (store.isEmpty()) {
            setErrorMessage(local("md_msg_store_context"));
        } else if (isFactorySide() && partner.isEmpty()) {
            m_data.reset();
            m_shownPartner.clear();
            Q_EMIT dataChanged();
        } else if (partner.isEmpty()) {
            setErrorMessage(local("md_msg_partner_context"));
        } else {
            Json args = Json::object();
            args["storeId"] = ss(store);
            args["partnerId"] = ss(partner);
            const BaseResponse answer = co_await repo->call(QStringLiteral("getPartnerDashboardReport"), args);
            // self is tested first, since m_ticket is a member of the controller it guards. A
            // stale answer is dropped here, before it can appear under another partner's name.
            if (!self || ticket != m_ticket)
                co_return;
            if (!answer.ok() || answer.data.is_null()) {
                const QString m = answer.message.value_or(QString());
                setErrorMessage(m.isEmpty() ? local("md_msg_partner_load_failed") : m);
                ToastBus::show(errorMessage());
            } else {
                m_data = read(answer.data);
                // Records the partner the request named, not the current selection;
                // setSelectedPartner compares against it to decide whether the figures must go.
                m_shownPartner = partner;
                Q_EMIT dataChanged();
            }
        }
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        if (ticket == m_ticket) {
            setErrorMessage(local("md_msg_error_n").arg(QString::fromUtf8(e.what())));
            ToastBus::show(errorMessage());
        }
    }
    if (self && ticket == m_ticket)
        setIsLoading(false);
}

QVariantMap PartnerDashboardController::summary() const { return m_data ? mapOf((*m_data)["summary"]) : QVariantMap(); }
QVariantList PartnerDashboardController::closingStock() const
{
    return m_data ? listOf((*m_data)["closingStock"]) : QVariantList();
}
QVariantList PartnerDashboardController::expiringTomorrow() const
{
    return m_data ? listOf((*m_data)["expiringTomorrow"]) : QVariantList();
}

// ---- partner performance --------------------------------------------------------------------------

PartnerPerformanceController::PartnerPerformanceController() : PartnerPerformanceController(sharedRepo()) {}
PartnerPerformanceController::PartnerPerformanceController(std::shared_ptr<MilkDistributionRepo> repo)
    : m_repo(std::move(repo))
{
}

void PartnerPerformanceController::onInit()
{
    const auto [start, end] = milk::dash::defaultRange(QDateTime::currentDateTime());
    setStartDate(start);
    setEndDate(end);
    fetchReport();
}

void PartnerPerformanceController::fetchReport() { detach(fetch()); }

// Flattens each partner's nested "metrics" into one row and adds a health rating. Without
// "metrics" the figures are 0, and the rating is worked out from those zeros.
Json PartnerPerformanceController::read(const Json &data)
{
    const Json d = data.is_object() ? data : Json::object();
    return listRead(d, "partners", [](const Json &e) {
        const Json m = objectOf(e, "metrics");
        // Held in locals because both the row and milk::dash::health use them, so the rating
        // matches the figures shown beside it.
        const double onTime = decimal(m, "onTimePercentage");
        const double credit = decimal(m, "creditUtilization");
        return Json{{"partnerName", text(e, "partnerName", "-")},
                    {"partnerType", text(e, "partnerType", "")},
                    {"phone", text(e, "phone", "")},
                    {"onTimePercentage", onTime},
                    {"totalOutstanding", decimal(m, "totalOutstanding")},
                    {"creditUtilization", credit},
                    {"health", ss(milk::dash::health(onTime, credit))}};
    });
}

// Loads the performance report for the store, range and optional partner type. The rows are
// replaced once a current answer has been read, so a refused one leaves the old list standing.
QCoro::Task<> PartnerPerformanceController::fetch()
{
    QPointer<PartnerPerformanceController> self(this);
    const auto repo = m_repo;
    const quint64 ticket = ++m_ticket;
    setIsLoading(true);
    setErrorMessage(QString());
    try {
        const QString store = milk::selectedStoreId();
        if (store.isEmpty()) {
            setErrorMessage(local("md_msg_store_missing"));
        } else {
            Json args = Json::object();
            args["storeId"] = ss(store);
            args["startDate"] = ss(startDate());
            args["endDate"] = ss(endDate());
            // With no type chosen the key is left out instead of being sent as empty text.
            if (!partnerType().isEmpty())
                args["partnerType"] = ss(partnerType());
            const BaseResponse answer = co_await repo->call(QStringLiteral("getPartnerPerformanceReport"), args);
            // Covers both a destroyed controller and an answer overtaken by a newer call, which
            // then looks after the loading flag itself.
            if (!self || ticket != m_ticket)
                co_return;
            if (!answer.ok() || answer.data.is_null()) {
                const QString m = answer.message.value_or(QString());
                setErrorMessage(m.isEmpty() ? local("md_msg_performance_load_failed") : m);
                ToastBus::show(errorMessage());
            } else {
                m_partners = read(answer.data);
                Q_EMIT dataChanged();
            }
        }
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        setErrorMessage(local("md_msg_error_n").arg(QString::fromUtf8(e.what())));
        ToastBus::show(errorMessage());
    }
    if (self && ticket == m_ticket)
        setIsLoading(false);
}

QVariantList PartnerPerformanceController::partners() const { return listOf(m_partners); }
