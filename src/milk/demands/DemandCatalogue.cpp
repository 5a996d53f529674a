// The demand controller's partner catalogue (read, narrowed by the search, one entry) and the demand form's
// estimate, amount check and line bodies.
#include "milk/demands/Demands.h"
#include "milk/core/MilkMasterController.h"

#include "core/QmlJson.h"
#include "core/Registry.h"
#include "db/CreateTable.h"
#include "i18n/LocalString.h"
#include "milk/core/MilkDistributionRepo.h"
#include "milk/core/MilkJson.h"
#include "milk/core/UserAccess.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLocale>
#include <QTimeZone>
#include <cmath>
#include "milk/demands/DemandSupport.h"

using namespace milk::demand::support;

using namespace milk::demand;

void DemandController::openCatalogue(qint64 partnerId) { detached::start(loadCatalogue(partnerId)); }

// Each call takes the next generation number, and after the wait only the newest call may store
// its answer. An older one leaves the rows and the loading flag alone, since the newer call
// settles both.
QCoro::Task<> DemandController::loadCatalogue(qint64 partnerId)
{
    QPointer<DemandController> self(this);
    const quint64 generation = ++m_catalogueGeneration;
    if (partnerId != m_cataloguePartner) {
        m_catalogue = Json::array(); // another partner's products never show for this one
        showCatalogue();
    }
    // The partner is noted before the request goes out, so a reload for the same partner keeps its
    // rows in view while it waits.
    m_cataloguePartner = partnerId;
    m_catalogueLoading = true;
    Q_EMIT catalogueChanged();
    Json items = Json::array();
    bool failed = false;
    try {
        const Json args{{"id", partnerId}};
        // This copy keeps the repo alive through the wait even if the controller is destroyed
        // meanwhile.
        std::shared_ptr<MilkDistributionRepo> repo = m_repo;
        const BaseResponse answer = co_await repo->call(QStringLiteral("getPartnerProducts"), args);
        if (answer.ok() && answer.data.is_object()) {
            // An answer without "items" counts as a good read of an empty catalogue; "items" of
            // another type fails the whole read.
            const Json *list = field(answer.data, "items");
            if (list && !list->is_array())
                throw JsonTypeError("\"items\" is not a list");
            if (list)
                for (const Json &e : *list) {
                    if (!e.is_object())
                        throw JsonTypeError("a catalogue entry is no object");
                    // Both parts may be missing, but one that is there must be an object, since
                    // prices, names and units are read out of it.
                    for (const char *key : {"product", "variant"})
                        if (const Json *v = field(e, key); v && !v->is_object())
                            throw JsonTypeError(std::string("\"") + key + "\" is not an object");
                    items.push_back(e);
                }
        } else {
            failed = true;
        }
    } catch (const std::exception &e) {
        qInfo().noquote() << "Partner catalogue:" << e.what();
        items = Json::array();
        failed = true;
    }
    // The pointer is tested first because the generation is a member and is gone with the
    // controller.
    if (!self || generation != m_catalogueGeneration)
        co_return;
    // A failed read is no empty list: what this partner's last good read gave stays.
    if (!failed)
        m_catalogue = items;
    m_catalogueFailed = failed;
    m_catalogueLoading = false;
    showCatalogue();
    Q_EMIT catalogueChanged();
}

void DemandController::showCatalogue()
{
    QVariantList rows;
    for (const Json &e : m_catalogue)
        rows << catalogueRow(e);
    m_catalogueRows.setRecords(rows, QStringLiteral("key"));
    narrowCatalogue();
}

// Narrowing works on the full rows in m_catalogueRows and writes to m_catalogueMatches, so
// clearing the search brings every row back without a new request.
void DemandController::narrowCatalogue()
{
    QVariantList shown;
    const QString fallback = local("mdm_product_n");
    for (const QVariant &r : m_catalogueRows.records()) {
        const QVariantMap row = r.toMap();
        if (rowHolds(row, m_catalogueSearch, fallback.arg(row.value(QStringLiteral("productId")).toLongLong())))
            shown << row;
    }
    m_catalogueMatches.setRecords(shown, QStringLiteral("key"));
}

void DemandController::setCatalogueSearch(const QString &text)
{
    if (text == m_catalogueSearch)
        return;
    m_catalogueSearch = text;
    narrowCatalogue();
    Q_EMIT catalogueSearchChanged();
}

// The key must be built as catalogueRow builds it: product 12 without a variant is "12_0" in both.
// An unknown pair gives an empty map.
QVariantMap DemandController::catalogueEntry(const QVariant &productId, const QVariant &variantId) const
{
    const QString key = QStringLiteral("%1_%2").arg(productId.toLongLong()).arg(variantId.isNull() ? 0 : variantId.toLongLong());
    for (const QVariant &r : m_catalogueRows.records())
        if (r.toMap().value(QStringLiteral("key")).toString() == key)
            return r.toMap();
    return {};
}

// With no total to show, the result is an invalid QVariant rather than 0, which amountCheck then
// takes as an unknown estimate.
QVariant DemandController::estimate(const QVariantList &lines) const
{
    const auto t = estimatedTotal(json::fromQml(lines), m_catalogue);
    return t ? QVariant(*t) : QVariant();
}

// An estimate that is invalid, null or not a number is passed on as none, so the typed amount must
// then merely be above zero.
QString DemandController::amountCheck(const QVariant &estimated, const QString &text) const
{
    bool ok = false;
    const double t = estimated.toDouble(&ok);
    return amountRefusal(estimated.isValid() && !estimated.isNull() && ok ? std::optional<double>(t) : std::nullopt, text);
}

QVariantList DemandController::lineBodies(const QVariantList &lines) const
{
    QVariantList out;
    for (const QVariant &l : lines)
        out << json::toVariant(lineToJson(json::fromQml(l)));
    return out;
}
