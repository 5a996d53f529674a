/*
 * Loads the owner and partner dashboards for the current filters, keeps each result as Json with a
 * QVariantMap copy for the view, and runs the owner export. Most filter setters store their values
 * and then start a fetch. A fetch takes a ticket, counts itself as a running load, awaits the
 * repo, reads the answer through milk::dash and emits the change signal that the card rows and
 * derived properties follow. A newer fetch of the same dashboard makes an older answer void, and a
 * failed one leaves the last good data in place. After every co_await the controller may be gone,
 * so self is tested before a member is touched.
 */
#include "milk/analytics/ComprehensiveDashboardController.h"

#include "core/Toast.h"
#include "milk/analytics/DashboardModel.h"
#include "milk/analytics/DashboardSupport.h"
#include "milk/analytics/Dashboards.h"
#include "milk/core/MilkDistributionRepo.h"
#include "milk/core/UserAccess.h"
#include "net/SessionManager.h"

#include <QDateTime>
#include <QDir>
#include <QPointer>

using namespace milk::dash::support;

ComprehensiveDashboardController::ComprehensiveDashboardController() : ComprehensiveDashboardController(sharedRepo()) {}

ComprehensiveDashboardController::ComprehensiveDashboardController(std::shared_ptr<MilkDistributionRepo> repo)
    : m_repo(std::move(repo)), m_access(accessController())
{
    // Without an access object the controller still works: managesPartners() then answers false
    // and fetchPartner refuses to send.
    if (m_access)
        connect(m_access, &MilkAccessSource::accessChanged, this, &ComprehensiveDashboardController::accessChanged);
    const QString byTitle = QStringLiteral("title");
    // The lambdas capture a bare this; the row models are members, so they go when the controller
    // does. Each list is tied to its own dashboard's signal, so a partner reload leaves the owner
    // cards alone.
    m_ownerCardRows.follow(this, &ComprehensiveDashboardController::ownerDashboardChanged, [this] { return ownerCards(); },
                           byTitle);
    m_partnerCardRows.follow(this, &ComprehensiveDashboardController::partnerDashboardChanged,
                             [this] { return partnerCards(); }, byTitle);
}

void ComprehensiveDashboardController::onInit()
{
    // Fills the two dates that the requests need. No fetch starts here, so the first load has to
    // be asked for separately, after this call if it is to use the default range.
    const auto [start, end] = milk::dash::defaultRange(QDateTime::currentDateTime());
    setStartDate(start);
    setEndDate(end);
}

bool ComprehensiveDashboardController::managesPartners() const { return m_access && m_access->canManagePartners(); }

// Takes one snapshot of the filters for either dashboard or the export. The store is asked for at
// each call and not kept in the controller, so a change of store counts from the next request on.
// An empty storeId is passed on as it is; the fetches check for it.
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

// Replaces the owner dashboard with a fresh one. Three outcomes are kept apart: a refused or empty
// answer and a thrown request error give a message with a toast, an unreadable answer gives a
// message without one. In each of these m_owner keeps its former value.
QCoro::Task<> ComprehensiveDashboardController::fetchOwner()
{
    // The coroutine can resume after the controller has been deleted; the QPointer is then null,
    // where a bare this would dangle.
    QPointer<ComprehensiveDashboardController> self(this);
    const auto repo = m_repo; // outlives this controller while a request is out
    // Numbers this request. If two quick filter changes take tickets 1 and 2 and answer 1 comes in
    // last, m_ownerTicket is 2, so answer 1 is dropped and cannot overwrite the newer data.
    const quint64 ticket = ++m_ownerTicket;
    // Counted before the store check, so the branch that sends nothing must also reach ended() at
    // the bottom. The early co_returns skip it because there is no controller left to count for.
    began();
    // The message is shared with fetchPartner: starting either fetch clears an error left by the
    // other.
    setErrorMessage(QString());
    // self has to be tested first, since m_ownerTicket is read through this.
    auto current = [&] { return self && ticket == m_ownerTicket; };
    try {
        const milk::dash::Filters f = filters();
        if (f.storeId.isEmpty()) {
            setErrorMessage(local("md_msg_store_missing"));
        } else {
            // Left non-const on purpose of the code below: mapIn gives a pointer into this answer
            // and ownerDashboard moves texts out of it.
            BaseResponse answer = co_await repo->call(QStringLiteral("getOwnerDashboard"), milk::dash::ownerArgs(f));
            if (!self)
                co_return;
            if (current()) {
                // A successful answer with null data counts as a failure too. The server's own
                // message is preferred; the general text stands in when it is missing or empty.
                if (!answer.ok() || answer.data.is_null()) {
                    const QString m = answer.message.value_or(QString());
                    setErrorMessage(m.isEmpty() ? local("md_msg_load_failed") : m);
                    ToastBus::show(errorMessage());
                } else {
                    // An inner try keeps a shape error apart from a request error, which the outer
                    // catch reports with other words.
                    try {
                        Json *map = milk::dash::mapIn(answer.data);
                        if (!map)
                            throw std::runtime_error("Exception: Unexpected response format: "
                                                     + kindOf(answer.data).toStdString());
                        // Read into a local first: a wrong shape throws here, before m_owner has
                        // been touched. The map is hollowed out by the move and must not be read
                        // again.
                        Json read = milk::dash::ownerDashboard(std::move(*map));
                        m_owner = std::move(read);
                        // The map copy has to be renewed before the signal, because the listeners
                        // read ownerDashboardMap() and ownerCards() as soon as it is emitted.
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
        if (!self)
            co_return;
        qInfo().noquote() << "Error fetching owner dashboard: " + QString::fromUtf8(e.what());
        // An outdated request's error is logged above but not shown, so it cannot cover the state
        // of the newer request.
        if (current()) {
            setErrorMessage(local("md_msg_error_n").arg(QString::fromUtf8(e.what())));
            ToastBus::show(errorMessage());
        }
    }
    // Runs for outdated requests as well; otherwise the load count would never return to zero and
    // isLoading would stay true.
    if (self)
        ended();
}

// Follows the same course as fetchOwner with its own ticket, but first decides whether a request
// may go out: a store is needed, a user who manages partners must have chosen one, and anyone else
// must be on the factory side or have a partner of their own.
QCoro::Task<> ComprehensiveDashboardController::fetchPartner()
{
    QPointer<ComprehensiveDashboardController> self(this);
    const auto repo = m_repo;
    // Raised before the checks below, so even a call that is refused voids an answer still on its
    // way.
    const quint64 ticket = ++m_partnerTicket;
    began();
    setErrorMessage(QString());
    auto current = [&] { return self && ticket == m_partnerTicket; };
    try {
        const milk::dash::Filters f = filters();
        // Both flags are false without an access object. With a store set, managesPartners is then
        // false as well, so the call ends in the partner context message and sends nothing.
        const bool factorySide = m_access && m_access->isFactorySide();
        const bool ownPartner = m_access && m_access->userAccess().partnerId.has_value();
        if (f.storeId.isEmpty()) {
            setErrorMessage(local("md_msg_store_missing"));
        } else if (f.managesPartners && f.partnerId.isEmpty()) {
            setErrorMessage(local("md_msg_select_partner"));
            // With no partner chosen the former partner's figures must not stay on show. Json and
            // map are cleared together, and the signal goes out only if there was something to
            // clear.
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
                        // Unlike mapIn for the owner, asMap returns a copy, so the const answer
                        // stays whole.
                        const auto map = milk::dash::asMap(answer.data);
                        if (!map)
                            throw std::runtime_error("Exception: Unexpected response format: "
                                                     + kindOf(answer.data).toStdString());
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

// The format is taken by value: a coroutine keeps its parameters across a suspension, but a
// reference could outlive the caller's string. The result is the path of the saved file, or
// nothing when the export was refused or failed.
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
        // An empty result marks a format that is not supported; the message then quotes what the
        // caller passed in.
        const QString fmt = milk::dash::exportFormat(format);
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
            // The path is still returned to whoever awaits the task, but without a controller
            // there is no toast and no exportFinished.
            if (!self)
                co_return saved;
            // Where the file went, so it can be found again.
            ToastBus::show(saved ? local("md_msg_exported_to_n").arg(QDir::toNativeSeparators(*saved))
                                 : local("md_msg_export_failed"));
        }
    } catch (const std::exception &e) {
        qInfo().noquote() << "Export Error: " + QString::fromUtf8(e.what());
        ToastBus::show(local("md_msg_export_error_n").arg(QString::fromUtf8(e.what())));
    }
    // Reached after refusals and exceptions too, so isExporting is reset on each of these paths
    // and exportFinished(false) reports them.
    if (self) {
        setIsExporting(false);
        setExportProgress(0);
        Q_EMIT exportFinished(saved.has_value());
    }
    co_return saved;
}

// Nobody awaits these tasks, so fetchOwner and fetchPartner report through errorMessage and the
// signals and handle std::exception themselves.
void ComprehensiveDashboardController::fetchOwnerDashboard() { detached::start(fetchOwner()); }
void ComprehensiveDashboardController::fetchPartnerDashboard() { detached::start(fetchPartner()); }

// Stores both dates before the single fetch, so no request goes out with a new start and an old
// end.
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

// Stores the choice without loading; the caller has to start fetchPartnerDashboard afterwards.
void ComprehensiveDashboardController::setSelectedPartnerForDashboard(const QString &partnerId)
{
    setSelectedPartnerIdValue(partnerId);
}

// The range is taken as a pair: with a start but no end, both former dates stay. Shift and type
// are stored whatever they hold, even when empty.
void ComprehensiveDashboardController::applyOwnerFilters(const QString &start, const QString &end, const QString &shift,
                                                         const QString &type)
{
    // One request for the whole sheet.
    if (!start.isEmpty() && !end.isEmpty()) {
        setStartDate(start);
        setEndDate(end);
    }
    setSelectedShift(shift);
    setSelectedPartnerTypeValue(type);
    fetchOwnerDashboard();
}

// Dates and shift are the same members the owner dashboard uses, so the next owner fetch or export
// will carry these values too, although only the partner dashboard is reloaded here.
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
    // The callback is empty because exportOwner itself shows the toast and emits exportFinished.
    QCoro::connect(exportOwner(format), this, [](const std::optional<QString> &) {});
}

QVariantMap ComprehensiveDashboardController::ownerDashboardMap() const { return m_ownerMap; }

// Joins the three card lists in a fixed order: revenue, operational, financial. Two, none and one
// card give three rows; if all three lists are empty, cards made from the charts take their place.
QVariantList ComprehensiveDashboardController::ownerCards() const
{
    if (!m_owner)
        return {};
    Json cards = Json::array();
    // A const [] on Json needs the key to exist. It does: the owner tables write "summary" and its
    // three lists even when the answer lacked them.
    const Json &summary = (*m_owner)["summary"];
    for (const char *k : {"revenueCards", "operationalCards", "financialCards"})
        for (const Json &c : summary[k])
            cards.push_back(c);
    if (cards.empty())
        cards = milk::dash::fallbackCards(*m_owner);
    return listOf(cards);
}

// Read on demand, since "tables" is kept as raw Json when the dashboard loads. A badly shaped
// table therefore costs this one table and not the whole dashboard.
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

// Goes through the QVariantMap, where a missing key gives an empty value at each step, so no
// dashboard simply means no cards.
QVariantList ComprehensiveDashboardController::partnerCards() const
{
    return m_partnerMap.value(QStringLiteral("summary")).toMap().value(QStringLiteral("summaryCards")).toList();
}

// The activities are stored unchecked by partnerDashboard and get their shape here. The guard
// looks at "pastActivities" alone: without it the result is empty, even if a schedule for today is
// present.
QVariantMap ComprehensiveDashboardController::partnerTimeline() const
{
    if (!m_partner)
        return {};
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
    // Without a partner dashboard an empty gauge is passed on, so the three shares read "0%" and
    // the map is not empty.
    const Json gauge = m_partner ? (*m_partner)["charts"]["deliveryPerformance"] : Json::object();
    return mapOf(milk::dash::shareTexts(gauge));
}
