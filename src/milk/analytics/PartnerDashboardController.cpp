/*
 * Fetches one partner's day report for the selected store and turns it into a summary and two
 * keyed lists. A fetch settles whose report to ask for, sends the request, has the reply reshaped
 * by read() and keeps the result beside the id of the partner it belongs to. The getters draw on
 * that one kept result, and dataChanged announces each change to it. Fetches may overlap, so they
 * are numbered, and one that is no longer the latest leaves the loading flag to its successor.
 */
#include "milk/analytics/PartnerDashboardController.h"

#include "core/Toast.h"
#include "milk/analytics/DashboardModel.h"
#include "milk/analytics/DashboardSupport.h"
#include "milk/analytics/Dashboards.h"
#include "milk/core/MilkDistributionRepo.h"
#include "milk/core/UserAccess.h"

#include <QDateTime>
#include <QPointer>

using namespace milk::dash::support;

PartnerDashboardController::PartnerDashboardController() : PartnerDashboardController(sharedRepo()) {}
PartnerDashboardController::PartnerDashboardController(std::shared_ptr<MilkDistributionRepo> repo)
    : m_repo(std::move(repo)), m_access(accessController())
{
    // Both models are filled through the getters, so m_data stays the single source of rows; a
    // change to it has to be followed by dataChanged.
    m_closingStockModel.follow(
        this, &PartnerDashboardController::dataChanged, [this] { return closingStock(); }, QStringLiteral("productId"));
    m_expiringTomorrowModel.follow(
        this, &PartnerDashboardController::dataChanged, [this] { return expiringTomorrow(); },
        QStringLiteral("batchNumber"));
    // Without an access source the user counts as not on the factory side and has no partner of
    // their own.
    if (m_access)
        connect(m_access, &MilkAccessSource::accessChanged, this, &PartnerDashboardController::accessChanged);
}

void PartnerDashboardController::onInit() { fetchDashboard(); }

bool PartnerDashboardController::isFactorySide() const { return m_access && m_access->isFactorySide(); }

QString PartnerDashboardController::effectivePartnerId() const
{
    // May be empty while nothing is picked, which fetch() treats as a blank dashboard and not as
    // an error.
    if (isFactorySide())
        return selectedPartnerId();
    if (m_access && m_access->userAccess().partnerId)
        return QString::number(*m_access->userAccess().partnerId);
    return QString();
}

void PartnerDashboardController::setSelectedPartner(const QString &partnerId)
{
    // Stored first, because fetch() reads the choice back through effectivePartnerId(). With
    // partner 7 shown, choosing 7 again keeps the figures during the reload, while choosing 9
    // empties them at once.
    setSelectedPartnerIdValue(partnerId);
    // Another partner's figures never stay under this partner's name.
    if (m_data && m_shownPartner != partnerId) {
        m_data.reset();
        m_shownPartner.clear();
        Q_EMIT dataChanged();
    }
    fetchDashboard();
}

void PartnerDashboardController::fetchDashboard() { detached::start(fetch()); }

Json PartnerDashboardController::read(const Json &data)
{
    const Json d = data.is_object() ? data : Json::object();
    // Summed while the rows are read, so the summary must be built after listRead: rows of 12.5
    // and 7.5 give a totalClosingStock of 20.
    double closing = 0;
    Json stock = listRead(d, "closingStock", [&closing](const Json &e) {
        closing += decimal(e, "totalStock");
        return Json{{"productId", whole(e, "productId")},
                    {"productName", text(e, "productName", "-")},
                    {"totalStock", decimal(e, "totalStock")}};
    });
    const Json sales = objectOf(d, "salesToday");
    Json expiring = listRead(d, "stockExpiryTomorrow", [](const Json &e) {
        // A missing or null expiryAt falls back to expiryDate, and to a dash when that is absent
        // too.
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

QCoro::Task<> PartnerDashboardController::fetch()
{
    // The controller may be destroyed during the wait; self tells, and the local repo pointer
    // keeps the repo alive until the call ends.
    QPointer<PartnerDashboardController> self(this);
    const auto repo = m_repo;
    // Taken before the checks below, so even a fetch that sends nothing makes an earlier running
    // one outdated.
    const quint64 ticket = ++m_ticket;
    setIsLoading(true);
    setErrorMessage(QString());
    try {
        const QString store = milk::selectedStoreId();
        const QString partner = effectivePartnerId();
        if (store.isEmpty()) {
            setErrorMessage(local("md_msg_store_context"));
        } else if (isFactorySide() && partner.isEmpty()) {
            // No pick means nothing to show, so the old figures go and no message appears.
            m_data.reset();
            m_shownPartner.clear();
            Q_EMIT dataChanged();
        } else if (partner.isEmpty()) {
            setErrorMessage(local("md_msg_partner_context"));
        } else {
            Json args = Json::object();
            args["storeId"] = ss(store);
            args["partnerId"] = ss(partner);
            const QString operation = QStringLiteral("getPartnerDashboardReport");
            auto kept = co_await reportAnswer(self, m_ticket, ticket, repo, operation, std::move(args),
                                              "md_msg_partner_load_failed", &read);
            if (kept) {
                m_data = std::move(*kept);
                // The id fixed before the wait, not the current selection, so the figures keep the
                // name they were asked for.
                m_shownPartner = partner;
                Q_EMIT dataChanged();
            }
        }
    } catch (const std::exception &e) {
        // Tested before m_ticket, which is a member of the controller and gone with it.
        if (!self)
            co_return;
        if (ticket == m_ticket) {
            setErrorMessage(local("md_msg_error_n").arg(QString::fromUtf8(e.what())));
            ToastBus::show(errorMessage());
        }
    }
    // If fetch 1 ends while fetch 2 runs, m_ticket is 2 and the flag stays up until fetch 2 ends.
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
