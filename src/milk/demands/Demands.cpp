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

namespace {

using milk::lenient::field;
using milk::lenient::integer;
using milk::lenient::text;
using milk::lenient::textOf;

QString local(const char *key) { return LocalString::instance().text(QString::fromLatin1(key)); }
QByteArray localBytes(const char *key) { return local(key).toUtf8(); }

// A number, or a text holding one; anything else is none.
std::optional<double> decimalOf(const Json *v)
{
    if (!v)
        return std::nullopt;
    if (v->is_number())
        return v->get<double>();
    if (v->is_boolean() || v->is_object() || v->is_array())
        return std::nullopt;
    bool ok = false;
    const double d = json::textForm(*v).trimmed().toDouble(&ok);
    return ok && std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}
Json decimal(const Json &j, const char *key)
{
    const auto d = decimalOf(field(j, key));
    return d ? Json(*d) : Json();
}
double num(const Json &j, const char *key) { return decimalOf(field(j, key)).value_or(0.0); }

QString money2(double v) { return QString::number(v, 'f', 2); }

// "ALL" and empty travel as nothing.
bool given(const QString &v) { return !v.isEmpty() && v != QLatin1String("ALL"); }

} // namespace

namespace milk::demand {

QString plain(double value)
{
    QString s = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!s.contains(QLatin1Char('.')))
        s += QStringLiteral(".0");
    return s;
}

Json readLine(const Json &json)
{
    Json l{{"productId", nullptr},        {"productName", nullptr}, {"variantId", nullptr},
           {"variantName", nullptr},      {"quantity", nullptr},    {"requestedQuantity", nullptr},
           {"approvedQuantity", nullptr}, {"unit", nullptr},        {"unitPrice", nullptr},
           {"lineTotal", nullptr}};
    if (!json.is_object())
        return l;
    try {
        l["productId"] = integer(json, "productId");
        const Json *product = field(json, "product");
        l["productName"] = product && product->is_object() ? text(*product, "name") : text(json, "productName");
        l["variantId"] = integer(json, "variantId");
        const Json *variant = field(json, "variant");
        l["variantName"] = !l["variantId"].is_null() && variant && variant->is_object() ? text(*variant, "name")
                                                                                       : text(json, "variantName");
        l["requestedQuantity"] = decimal(json, "requestedQuantity");
        l["approvedQuantity"] = decimal(json, "approvedQuantity");
        l["quantity"] = l["requestedQuantity"].is_null() ? decimal(json, "quantity") : l["requestedQuantity"];
        l["unit"] = text(json, "unit");
        l["unitPrice"] = decimal(json, "unitPrice");
        l["lineTotal"] = decimal(json, "lineTotal");
    } catch (const std::exception &e) {
        qInfo().noquote() << "DemandProduct.fromJson error: " + QString::fromUtf8(e.what());
        qInfo().noquote() << "JSON: " + QString::fromStdString(json.dump());
    }
    return l;
}

Json lineToJson(const Json &line)
{
    const Json q = line.value("requestedQuantity", Json()).is_null() ? line.value("quantity", Json())
                                                                       : line["requestedQuantity"];
    return Json{{"productId", line.value("productId", Json())},
                {"variantId", line.value("variantId", Json())},
                {"requestedQuantity", q},
                {"quantity", q},
                {"unit", line.value("unit", Json())},
                {"unitPrice", line.value("unitPrice", Json())},
                {"lineTotal", line.value("lineTotal", Json())}};
}

std::optional<double> totalApprovedQuantity(const Json &demand)
{
    const Json *lines = field(demand, "products");
    if (!lines || !lines->is_array() || lines->empty())
        return std::nullopt;
    double sum = 0;
    for (const Json &l : *lines)
        sum += decimalOf(field(l, "approvedQuantity")).value_or(0.0);
    return sum > 0 ? std::optional<double>(sum) : std::nullopt;
}

std::optional<double> approvedTotal(const Json &demand)
{
    if (!totalApprovedQuantity(demand))
        return std::nullopt;
    double sum = 0;
    for (const Json &l : *field(demand, "products")) {
        const auto quantity = decimalOf(field(l, "approvedQuantity"));
        if (!quantity)
            continue;
        const auto price = decimalOf(field(l, "unitPrice"));
        if (!price)
            return std::nullopt;
        sum += *quantity * *price;
    }
    return sum;
}

Json readDemand(const Json &json)
{
    if (!json.is_object())
        throw JsonTypeError("the demand is no object");
    Json d = Json::object();
    d["id"] = text(json, "id");
    d["partnerId"] = integer(json, "partnerId");
    const Json *partner = field(json, "partner");
    d["partnerName"] = partner && partner->is_object() ? (field(*partner, "name") ? text(*partner, "name") : Json("NA OR DELETED"))
                                                       : Json();
    for (const char *key : {"date", "shift", "sourceType", "status", "notes"})
        d[key] = text(json, key);
    const Json *products = field(json, "products");
    if (products) {
        if (!products->is_array())
            throw JsonTypeError("\"products\" is not a list");
        Json lines = Json::array();
        for (const Json &p : *products)
            lines.push_back(readLine(p));
        d["products"] = lines;
    } else {
        d["products"] = nullptr;
    }
    d["totalQuantity"] = decimal(json, "totalQuantity");
    d["estimatedTotal"] = decimal(json, "estimatedTotal");
    const Json *meta = field(json, "metadata");
    d["paymentMode"] = nullptr;
    d["amountCollectedAtCreation"] = nullptr;
    if (meta && meta->is_object()) {
        if (const Json *pm = field(*meta, "paymentMode"))
            d["paymentMode"] = json::ss(json::textForm(*pm).trimmed());
        d["amountCollectedAtCreation"] = decimal(*meta, "amountCollectedAtCreation");
    }
    d["approval"] = nullptr;
    if (const Json *a = field(json, "approval")) {
        if (!a->is_object())
            throw JsonTypeError("\"approval\" is not an object");
        Json ap = Json::object();
        ap["id"] = integer(*a, "id");
        ap["status"] = text(*a, "status");
        ap["reason"] = text(*a, "reason");
        ap["approvedQuantities"] = nullptr;
        if (const Json *q = field(*a, "approvedQuantities")) {
            if (!q->is_array())
                throw JsonTypeError("\"approvedQuantities\" is not a list");
            Json lines = Json::array();
            for (const Json &p : *q)
                lines.push_back(readLine(p));
            ap["approvedQuantities"] = lines;
        }
        ap["approver"] = nullptr;
        if (const Json *who = field(*a, "approver")) {
            if (!who->is_object())
                throw JsonTypeError("\"approver\" is not an object");
            ap["approver"] = Json{{"id", integer(*who, "id")}, {"name", text(*who, "name")}, {"email", text(*who, "email")}};
        }
        const Json by = text(*a, "approvedBy");
        ap["approvedBy"] = !by.is_null() ? by : ap["approver"].is_object() ? ap["approver"]["name"] : Json();
        ap["approvedAt"] = text(*a, "approvedAt");
        d["approval"] = ap;
    }
    text(json, "createdAt");
    text(json, "updatedAt");
    const auto approved = totalApprovedQuantity(d);
    d["totalApprovedQuantity"] = approved ? Json(*approved) : Json();
    const auto worth = approvedTotal(d);
    d["approvedTotal"] = worth ? Json(*worth) : Json();
    return d;
}

namespace {
int part(const QStringList &parts, int i, int fallback)
{
    if (i >= parts.size())
        return fallback;
    bool ok = false;
    const int v = parts[i].trimmed().toInt(&ok);
    return ok ? v : fallback;
}
QDateTime at(const QDate &day, const QString &time, int h, int m)
{
    const QStringList parts = time.split(QLatin1Char(':'));
    const int hour = part(parts, 0, h);
    const int minute = part(parts, 1, m);
    return QDateTime(day, QTime(0, 0)).addSecs(qint64(hour) * 3600 + qint64(minute) * 60);
}
std::optional<QDate> dayOf(const QString &text)
{
    const QString t = text.trimmed();
    if (t.size() == 10) {
        const QDate d = QDate::fromString(t, Qt::ISODate);
        return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
    }
    QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(t, Qt::ISODate);
    if (!dt.isValid())
        return std::nullopt;
    if (dt.timeSpec() != Qt::LocalTime)
        dt = dt.toUTC();
    return dt.date();
}
} // namespace

std::optional<QDateTime> cutoffFor(const Json &demand, const QDateTime &now, const Cutoffs &c)
{
    const QString date = textOf(demand, "date");
    if (date.isEmpty())
        return std::nullopt;
    const auto day = dayOf(date);
    if (!day)
        return std::nullopt;
    const QDate today = now.date();
    const QString shift = textOf(demand, "shift").toUpper();
    if (shift == QLatin1String("MORNING") && *day == today)
        return at(today, c.morning, 3, 30);
    if (shift == QLatin1String("EVENING") && *day == today.addDays(1))
        return at(today, c.evening, 15, 0);
    if (*day == today)
        return at(today, c.fallback, 18, 0);
    return std::nullopt;
}

QString cutoffRefusal(const Json &demand, const QDateTime &now, const Cutoffs &cutoffs)
{
    const auto cut = cutoffFor(demand, now, cutoffs);
    if (!cut || !(now > *cut))
        return {};
    return local("mdm_msg_cutoff")
        .arg(cut->time().hour(), 2, 10, QLatin1Char('0'))
        .arg(cut->time().minute(), 2, 10, QLatin1Char('0'));
}

bool onCredit(const Json &body)
{
    const QString mode = textOf(body, "paymentMode").trimmed().toUpper();
    return mode != QLatin1String("CASH") && mode != QLatin1String("PAY_AT_CREATION") && mode != QLatin1String("PAY_AT_DISPATCH");
}

double bodyValue(const Json &body)
{
    double sum = 0;
    const Json *lines = field(body, "products");
    if (lines && lines->is_array())
        for (const Json &l : *lines) {
            const auto q = decimalOf(field(l, "quantity"));
            const auto p = decimalOf(field(l, "unitPrice"));
            if (q && p)
                sum += *q * *p;
        }
    return sum;
}

QString creditRefusal(double balance, double limit, const Json &body)
{
    if (limit > 0 && balance + bodyValue(body) > limit)
        return local("mdm_msg_credit_exceeded").arg(money2(balance), money2(limit));
    return {};
}

QString duplicateText(const QString &message, const Json &data)
{
    if (data.is_object() && textOf(data, "errorCode") == QLatin1String("DUPLICATE_DEMAND")
        && !textOf(data, "existingDemandId").isEmpty())
        return message + local("mdm_msg_existing").arg(textOf(data, "existingDemandId"));
    return message;
}

QString approvalBoundRefusal(const Json &demand, const Json &body)
{
    if (textOf(body, "status") != QLatin1String("MODIFIED"))
        return {};
    const Json *entries = field(body, "approvedQuantities");
    const Json *lines = field(demand, "products");
    if (!entries || !entries->is_array() || !lines || !lines->is_array())
        return {};
    for (const Json &e : *entries) {
        for (const Json &l : *lines) {
            if (l.value("productId", Json()) != e.value("productId", Json())
                || l.value("variantId", Json()) != e.value("variantId", Json()))
                continue;
            const auto requested = decimalOf(field(l, "quantity"));
            const double q = num(e, "quantity");
            if (requested && q > *requested)
                return local("mdm_err_exceeds").arg(plain(q), plain(*requested));
            break;
        }
    }
    return {};
}

QString amountRefusal(std::optional<double> total, const QString &typed)
{
    bool ok = false;
    const double amount = typed.trimmed().toDouble(&ok);
    if (typed.trimmed().isEmpty() || !ok || !(amount > 0))
        return local("mdm_msg_amount_req");
    if (total && amount > *total)
        return local("mdm_msg_amount_over").arg(money2(*total));
    if (total && amount < *total - 0.01 - 1e-9)
        return local("mdm_msg_amount_full").arg(money2(amount), money2(*total));
    return {};
}

QStringList statusTransitions(const QString &status, bool canViewAll)
{
    const QString s = status.isEmpty() ? QStringLiteral("CREATED") : status;
    if (s == QLatin1String("CREATED"))
        return {QStringLiteral("READY_FOR_APPROVAL"), QStringLiteral("CANCELLED")};
    if (s == QLatin1String("READY_FOR_APPROVAL"))
        return {QStringLiteral("APPROVED"), QStringLiteral("REJECTED"), QStringLiteral("CANCELLED")};
    // A fulfilled demand was delivered and paid: nothing is left to change.
    if (s == QLatin1String("APPROVED") || s == QLatin1String("CANCELLED") || s == QLatin1String("FULFILLED") || !canViewAll)
        return {};
    return {QStringLiteral("CANCELLED")};
}

std::optional<double> effectiveUnitPrice(const Json &entry)
{
    if (const auto p = decimalOf(field(entry, "effectivePrice")); p && *p > 0)
        return p;
    if (const Json *v = field(entry, "variant"); v && v->is_object()) {
        const auto price = field(*v, "price") ? decimalOf(field(*v, "price")) : decimalOf(field(*v, "mrp"));
        if (price && *price > 0)
            return price;
    }
    if (const Json *p = field(entry, "product"); p && p->is_object())
        return field(*p, "price") ? decimalOf(field(*p, "price")) : decimalOf(field(*p, "mrp"));
    return std::nullopt;
}

namespace {
qint64 idOf(const Json *v)
{
    if (!v)
        return -1;
    bool ok = false;
    const qint64 id = json::textForm(*v).toLongLong(&ok);
    return ok ? id : -1;
}
qint64 entryProduct(const Json &e)
{
    const qint64 id = idOf(field(e, "productId"));
    if (id >= 0)
        return id;
    const Json *p = field(e, "product");
    return p ? std::max<qint64>(0, idOf(field(*p, "id"))) : 0;
}
} // namespace

std::optional<double> estimatedTotal(const Json &lines, const Json &catalogue)
{
    if (!lines.is_array() || lines.empty() || !catalogue.is_array() || catalogue.empty())
        return std::nullopt;
    double sum = 0;
    for (const Json &l : lines) {
        for (const Json &e : catalogue) {
            if (entryProduct(e) != idOf(field(l, "productId")) || idOf(field(e, "variantId")) != idOf(field(l, "variantId")))
                continue;
            const auto price = effectiveUnitPrice(e);
            if (price && *price > 0)
                sum += num(l, "quantity") * *price;
            break;
        }
    }
    return sum > 0 ? std::optional<double>(sum) : std::nullopt;
}

QVariantMap catalogueRow(const Json &entry)
{
    const qint64 product = entryProduct(entry);
    const Json *variant = field(entry, "variant");
    qint64 variantId = idOf(field(entry, "variantId"));
    if (variantId < 0 && variant && variant->is_object())
        variantId = idOf(field(*variant, "id"));
    const Json *p = field(entry, "product");
    const Json *variants = p && p->is_object() ? field(*p, "variants") : nullptr;
    const auto price = effectiveUnitPrice(entry);
    const auto nameOf = [](const Json *o) {
        const Json *n = o && o->is_object() ? field(*o, "name") : nullptr;
        return n && (n->is_string() || n->is_number()) ? json::textForm(*n).trimmed() : QString();
    };
    const Json *have = p && p->is_object() ? field(*p, "haveVariant") : nullptr;
    QVariantMap row{
        {QStringLiteral("key"), QStringLiteral("%1_%2").arg(product).arg(std::max<qint64>(0, variantId))},
        {QStringLiteral("productId"), product},
        {QStringLiteral("variantId"), variantId < 0 ? QVariant::fromValue(nullptr) : QVariant(variantId)},
        {QStringLiteral("productName"), nameOf(p)},
        {QStringLiteral("variantName"), nameOf(variant)},
        {QStringLiteral("price"), price ? QVariant(*price) : QVariant::fromValue(nullptr)},
        {QStringLiteral("stockQuantity"), num(entry, "stockQuantity")},
        {QStringLiteral("haveVariant"), have && have->is_boolean() && have->get<bool>()},
        {QStringLiteral("variantCount"), variants && variants->is_array() ? int(variants->size()) : 0},
    };
    return row;
}

bool rowHolds(const QVariantMap &row, const QString &text, const QString &fallbackName)
{
    const QString q = text.trimmed();
    if (q.isEmpty())
        return true;
    const QString product = row.value(QStringLiteral("productName")).toString();
    const QVariant variantId = row.value(QStringLiteral("variantId"));
    return (product.isEmpty() ? fallbackName : product).contains(q, Qt::CaseInsensitive)
        || row.value(QStringLiteral("variantName")).toString().contains(q, Qt::CaseInsensitive)
        || row.value(QStringLiteral("productId")).toString().contains(q)
        || (!variantId.isNull() && variantId.toString().contains(q));
}

} // namespace milk::demand

using namespace milk::demand;

namespace {
// One page of demands (a free coroutine: its frame holds all it needs); a partner-bound user without a
// partner id is refused before anything is asked.
QCoro::Task<ListPage> demandPage(std::shared_ptr<MilkDistributionRepo> repo, Json args, int page, bool noPartner)
{
    if (noPartner)
        co_return ListPage{false, QString::fromUtf8(DemandController::kNoPartner), {}, {}, {}};
    const BaseResponse answer = co_await repo->call(QStringLiteral("getDemands"), args);
    co_return milk::pageOf(answer, local("mdm_msg_load_list_failed"), page);
}
} // namespace

// ---- the controller -----------------------------------------------------------------------------------

DemandController::DemandController(QObject *parent)
    : MilkMasterController(parent), m_list(makeList("id")), m_selected(new MilkRecordSlot(this))
{
    if (m_access)
        connect(m_access, &MilkAccessSource::accessChanged, this, &DemandController::accessChanged);
    m_list->setClearOnRefresh(true);
    m_list->setTransform(readDemand);
    m_list->setLoader([this](int page) {
        const auto scope = partnerScope();
        Json args = filterArgs(scope);
        args["page"] = page;
        qInfo().noquote() << "🔍 Demand Access Check: viewAll" << canViewAll() << "level"
                          << (m_access ? m_access->userAccess().level() : QString()) << "scope"
                          << (scope ? QString::number(*scope) : QStringLiteral("none"));
        return demandPage(m_repo, args, page, scope && *scope == 0);
    });
    m_selected->setFetch([this](QString id) { return fetchDemand(id); });
    connect(m_list, &PagedListModel::itemsChanged, this, &DemandController::summaryChanged);
    m_summaryModel.follow(
        this, &DemandController::summaryChanged, [this] { return summaryChips(); }, QStringLiteral("status"));
    m_now = [] { return QDateTime::currentDateTime(); };
}

DemandController::DemandController(std::shared_ptr<MilkDistributionRepo> repo)
    : DemandController(static_cast<QObject *>(nullptr))
{
    m_repo = std::move(repo);
}

void DemandController::onInit()
{
    // One load: the list screen's refresh supersedes it (the list drops an older generation's answer).
    detached::start(getDemands(true));
    detached::start(loadShiftCutoffsFromConfig());
}

bool DemandController::canCreate() const { return m_access && m_access->canCreateDemands(); }
bool DemandController::canApprove() const { return m_access && m_access->canApproveDemands(); }
bool DemandController::canViewAll() const { return m_access && m_access->canViewAllDemands(); }

QVariant DemandController::accessPartnerId() const
{
    if (!m_access || !m_access->userAccess().partnerId)
        return {};
    return QVariant::fromValue(*m_access->userAccess().partnerId);
}

Json DemandController::filterArgs(std::optional<qint64> scope) const
{
    Json args = Json::object();
    if (scope)
        args["partnerId"] = *scope;
    if (given(statusFilter()))
        args["status"] = json::ss(statusFilter());
    if (given(shiftFilter()))
        args["shift"] = json::ss(shiftFilter());
    if (!dateFilter().isEmpty())
        args["dateFilter"] = json::ss(dateFilter());
    if (!dateFrom().isEmpty())
        args["dateFrom"] = json::ss(dateFrom());
    if (!dateTo().isEmpty())
        args["dateTo"] = json::ss(dateTo());
    return args;
}

std::optional<qint64> DemandController::partnerScope() const
{
    if (canViewAll())
        return std::nullopt;
    const auto id = m_access ? m_access->userAccess().partnerId : std::nullopt;
    return id && *id > 0 ? *id : 0;
}

bool DemandController::own(const Json &demand) const
{
    const auto scope = partnerScope();
    if (!scope)
        return true;
    const Json *pid = field(demand, "partnerId");
    if (*scope == 0)
        return !pid;
    return pid && pid->is_number() && pid->get<qint64>() == *scope;
}

QStringList DemandController::validTransitions(const QString &status) const
{
    QStringList out = statusTransitions(status, canViewAll());
    if (!canApprove()) {
        out.removeAll(QStringLiteral("APPROVED"));
        out.removeAll(QStringLiteral("REJECTED"));
    }
    return out;
}

QCoro::Task<> DemandController::getDemands(bool refresh)
{
    QPointer<DemandController> self(this);
    bool taken = false;
    if (refresh || m_list->rows().empty())
        taken = co_await m_list->refresh();
    else
        taken = co_await m_list->loadMore();
    if (self && taken && m_list->error().isEmpty())
        co_await fetchDemandsSummary();
}

void DemandController::applyFilters() { detached::start(getDemands(true)); }
void DemandController::reloadAll() { detached::start(getDemands(true)); }

QCoro::Task<> DemandController::fetchDemandsSummary()
{
    QPointer<DemandController> self(this);
    const quint64 generation = ++m_summaryGeneration;
    const auto scope = partnerScope();
    std::optional<Json> summary;
    ++m_summaryLoads;
    Q_EMIT summaryLoadingChanged();
    if (!scope || *scope != 0) {
        const Json args = filterArgs(scope);
        try {
            std::shared_ptr<MilkDistributionRepo> repo = m_repo;
            const BaseResponse answer = co_await repo->call(QStringLiteral("getDemandsSummary"), args);
            if (answer.ok() && !answer.data.is_null()) {
                const Json *inner = field(answer.data, "data");
                const Json s = inner ? *inner : answer.data;
                if (s.is_object())
                    summary = s;
            }
        } catch (const std::exception &e) {
            qWarning().noquote() << "❌ Demand summary:" << e.what();
        }
    }
    if (!self)
        co_return;
    --m_summaryLoads;
    Q_EMIT summaryLoadingChanged();
    if (generation != m_summaryGeneration)
        co_return;
    m_summary = summary;
    Q_EMIT summaryChanged();
}

QVariantList DemandController::demandsSummary() const
{
    // Keyed by status, in the order of first appearance; a later entry of a status replaces the earlier.
    std::vector<QString> order;
    QHash<QString, QVariantMap> byStatus;
    const auto put = [&](const QString &status, const QVariantMap &entry) {
        if (!byStatus.contains(status))
            order.push_back(status);
        byStatus[status] = entry;
    };
    const auto statusOf = [](const Json &o) {
        const Json *s = field(o, "status");
        return s && !s->is_null() ? json::textForm(*s) : QStringLiteral("CREATED");
    };
    const Json *list = m_summary ? field(*m_summary, "byStatus") : nullptr;
    if (list && list->is_array()) {
        for (const Json &e : *list) {
            if (!e.is_object())
                continue;
            const Json *c = field(e, "count");
            int count = 0;
            if (c && c->is_number_integer())
                count = c->get<int>();
            else if (c)
                count = json::textForm(*c).toInt();
            put(statusOf(e), {{QStringLiteral("status"), statusOf(e)}, {QStringLiteral("count"), count},
                              {QStringLiteral("requested"), num(e, "requestedSum")},
                              {QStringLiteral("approved"), num(e, "approvedSum")}});
        }
    } else {
        for (const Json &d : m_list->rows()) {
            const QString status = statusOf(d);
            QVariantMap entry = byStatus.value(status, {{QStringLiteral("status"), status}, {QStringLiteral("count"), 0},
                                                        {QStringLiteral("requested"), 0.0}, {QStringLiteral("approved"), 0.0}});
            entry[QStringLiteral("count")] = entry.value(QStringLiteral("count")).toInt() + 1;
            entry[QStringLiteral("requested")] = entry.value(QStringLiteral("requested")).toDouble() + num(d, "totalQuantity");
            entry[QStringLiteral("approved")] = entry.value(QStringLiteral("approved")).toDouble() + num(d, "totalApprovedQuantity");
            put(status, entry);
        }
    }
    QVariantList out;
    for (const QString &status : order)
        out.push_back(byStatus.value(status));
    return out;
}

QVariantList DemandController::summaryChips() const
{
    static const QStringList flow{QStringLiteral("CREATED"),   QStringLiteral("READY_FOR_APPROVAL"),
                                  QStringLiteral("APPROVED"),  QStringLiteral("DISPATCHED"),
                                  QStringLiteral("FULFILLED"), QStringLiteral("REJECTED"),
                                  QStringLiteral("CANCELLED")};
    const QVariantList rows = demandsSummary();
    QVariantList out;
    for (const QString &status : flow)
        for (const QVariant &r : rows)
            if (r.toMap().value(QStringLiteral("status")).toString() == status) {
                out << r;
                break;
            }
    return out;
}

QVariantMap DemandController::summaryData() const
{
    return m_summary ? json::toVariant(*m_summary).toMap() : QVariantMap();
}

QVariantMap DemandController::summaryTotals() const
{
    if (!m_summary) {
        double requested = 0, approved = 0;
        for (const Json &d : m_list->rows()) {
            requested += num(d, "totalQuantity");
            approved += num(d, "totalApprovedQuantity");
        }
        return {{QStringLiteral("count"), int(m_list->rows().size())},
                {QStringLiteral("requested"), requested},
                {QStringLiteral("approved"), approved},
                {QStringLiteral("estimatedRequestedAmount"), 0.0},
                {QStringLiteral("estimatedApprovedAmount"), 0.0}};
    }
    const Json &s = *m_summary;
    const Json *count = field(s, "totalCount");
    int c = 0;
    if (count && count->is_number_integer())
        c = count->get<int>();
    else if (count)
        c = json::textForm(*count).toInt();
    return {{QStringLiteral("count"), c},
            {QStringLiteral("requested"), num(s, "totalRequested")},
            {QStringLiteral("approved"), num(s, "totalApproved")},
            {QStringLiteral("estimatedRequestedAmount"), num(s, "totalEstimatedRequestedAmount")},
            {QStringLiteral("estimatedApprovedAmount"), num(s, "totalEstimatedApprovedAmount")}};
}

QCoro::Task<std::optional<Json>> DemandController::fetchDemand(QString id)
{
    QPointer<DemandController> self(this);
    const Json args{{"id", json::ss(id)}};
    const QByteArray failureText = localBytes("mdm_msg_load_failed");
    const Texts texts{nullptr, nullptr, failureText.constData()};
    const auto answer = co_await send(QStringLiteral("getDemandById"), args, texts, true);
    if (!self || !answer)
        co_return std::nullopt;
    Json demand;
    try {
        demand = readDemand(answer->data);
    } catch (const std::exception &e) {
        const QString message = local("mdm_msg_error_n").arg(QString::fromUtf8(e.what()));
        setErrorMessage(message);
        toast(message);
        co_return std::nullopt;
    }
    if (!own(demand)) {
        setErrorMessage(local("mdm_msg_no_view"));
        toast(errorMessage());
        co_return std::nullopt;
    }
    co_return demand;
}

void DemandController::open(const QString &id)
{
    m_selected->bind(id);
    if (!id.isEmpty())
        QCoro::connect(getDemandById(id), this, [](bool) {});
}

QCoro::Task<bool> DemandController::getDemandById(QString id)
{
    m_selected->bind(id);
    co_return co_await m_selected->load(id);
}

std::optional<Json> DemandController::held(const QString &id) const
{
    if (id.isEmpty() || !m_selected->holds(id) || !m_selected->record()) {
        toast(local("mdm_err_not_open"));
        return std::nullopt;
    }
    return *m_selected->record();
}

QCoro::Task<> DemandController::loadShiftCutoffsFromConfig()
{
    QPointer<DemandController> self(this);
    Json args = Json::object();
    if (const QString store = milk::selectedStoreId(); !store.isEmpty())
        args["storeId"] = json::ss(store);
    try {
        std::shared_ptr<MilkDistributionRepo> repo = m_repo;
        const BaseResponse answer = co_await repo->call(QStringLiteral("getDistributionConfig"), args);
        if (!self || !answer.ok() || !answer.data.is_object())
            co_return;
        const Json *meta = field(answer.data, "metadata");
        const Json *cut = meta ? field(*meta, "shiftCutoffs") : nullptr;
        if (!cut || !cut->is_object())
            co_return;
        if (const Json *m = field(*cut, "MORNING"); m && field(*m, "cutoffTime"))
            m_cutoffs.morning = textOf(*m, "cutoffTime");
        if (const Json *e = field(*cut, "EVENING"); e && field(*e, "cutoffTime"))
            m_cutoffs.evening = textOf(*e, "cutoffTime");
    } catch (const std::exception &e) {
        qInfo().noquote() << "Shift cut-offs:" << e.what();
    }
}

void DemandController::loadCredit(qint64 partnerId) { QCoro::connect(loadPartnerCreditInfo(partnerId), this, [](bool) {}); }

void DemandController::forgetCredit()
{
    ++m_creditGeneration;
    m_creditPartner = 0;
    m_credit.reset();
    m_creditFailed = false;
    m_creditJustRead.reset();
    Q_EMIT creditChanged();
}

QCoro::Task<bool> DemandController::loadPartnerCreditInfo(qint64 partnerId)
{
    QPointer<DemandController> self(this);
    const quint64 generation = ++m_creditGeneration;
    if (partnerId != m_creditPartner) {
        // Figures of another partner never stand for this one's.
        m_creditPartner = partnerId;
        m_credit.reset();
        m_creditFailed = false;
        Q_EMIT creditChanged();
    }
    Json args{{"id", partnerId}};
    if (const QString store = milk::selectedStoreId(); !store.isEmpty())
        args["storeId"] = json::ss(store);
    std::optional<Json> credit;
    try {
        std::shared_ptr<MilkDistributionRepo> repo = m_repo;
        const BaseResponse answer = co_await repo->call(QStringLiteral("getPartnerCreditInfo"), args);
        if (answer.ok() && answer.data.is_object()) {
            const double limit = num(answer.data, "creditLimit");
            const double balance = num(answer.data, "currentBalance");
            const double used = limit > 0 ? balance / limit * 100 : 0;
            credit = Json{{"creditLimit", limit},
                          {"currentBalance", balance},
                          {"creditUsedPercentage", used},
                          {"isNearCreditLimit", limit > 0 && used > 80},
                          {"isCreditLimitExceeded", limit > 0 && used >= 100}};
        }
    } catch (const std::exception &e) {
        qInfo().noquote() << "Error loading partner credit info: " + QString::fromUtf8(e.what());
    }
    if (!self || generation != m_creditGeneration || partnerId != m_creditPartner)
        co_return false; // a later read (or another partner) supersedes this answer
    m_credit = credit;
    m_creditFailed = !credit;
    Q_EMIT creditChanged();
    co_return credit.has_value();
}

QVariantMap DemandController::credit() const
{
    QVariantMap m;
    if (m_credit)
        m = json::toVariant(*m_credit).toMap();
    m.insert(QStringLiteral("available"), m_credit.has_value());
    m.insert(QStringLiteral("failed"), m_creditFailed);
    m.insert(QStringLiteral("partnerId"), m_creditPartner);
    return m;
}

QCoro::Task<bool> DemandController::act(QString operation, Json args, QString success, QString failure, QString reloadId)
{
    QPointer<DemandController> self(this);
    const QByteArray failureText = failure.toUtf8();
    const Texts texts{nullptr, nullptr, failureText.constData()};
    const auto answer = co_await send(operation, std::move(args), texts, false);
    if (!self || !answer)
        co_return false;
    toast(answer->message.value_or(success));
    co_await getDemands(true);
    if (self && !reloadId.isEmpty())
        co_await getDemandById(reloadId);
    co_return true;
}

QCoro::Task<DemandController::CreditRead> DemandController::readCreditFor(Json body)
{
    const Json *pid = field(body, "partnerId");
    if (!pid || !onCredit(body))
        co_return CreditRead::NotOnCredit;
    QPointer<DemandController> self(this);
    const qint64 partnerId = pid->is_number() ? pid->get<qint64>() : 0;
    const bool checked = co_await loadPartnerCreditInfo(partnerId);
    if (!self)
        co_return CreditRead::Failed;
    if (!checked) {
        toast(local("mdm_msg_credit_unchecked"));
        co_return CreditRead::Failed;
    }
    co_return CreditRead::Read;
}

QCoro::Task<DemandController::CreditRead> DemandController::formCreditFor(Json body)
{
    QPointer<DemandController> self(this);
    const CreditRead read = co_await readCreditFor(std::move(body));
    if (!self)
        co_return CreditRead::Failed;
    if (read == CreditRead::Read &&
        (num(*m_credit, "creditLimit") == 0 || m_credit->value("isCreditLimitExceeded", false))) {
        Q_EMIT paymentRequired();
        co_return CreditRead::Failed;
    }
    co_return read;
}

bool DemandController::refusedOverLimit(const Json &body)
{
    const QString refusal = creditRefusal(num(*m_credit, "currentBalance"), num(*m_credit, "creditLimit"), body);
    if (refusal.isEmpty())
        return false;
    (*m_credit)["isCreditLimitExceeded"] = true;
    Q_EMIT creditChanged();
    toast(refusal);
    return true;
}

namespace {
// One demand per partner, day and shift: the look-up reads that partner's demands of the day and shift.
MilkMasterController::OnceLookUp demandLookUp()
{
    return MilkMasterController::lookUpBy(createtable::kindOf("createDemand"), QStringLiteral("getDemands"), "data",
                                          {"partnerId", "date", "shift"});
}
Json demandLookUpArgs(const Json &body)
{
    Json args{{"page", 1}};
    for (const char *k : {"partnerId", "shift"})
        if (body.contains(k))
            args[k] = body[k];
    if (body.contains("date"))
        args["dateFrom"] = args["dateTo"] = body["date"];
    return args;
}
} // namespace

QCoro::Task<bool> DemandController::createDemand(Json body)
{
    if (!permitted(canCreate(), localBytes("mdm_msg_no_create").constData()))
        co_return false;
    QPointer<DemandController> self(this);
    // The form's save has just read this partner's credit: no second read for the same save.
    const Json *pid = field(body, "partnerId");
    const bool fresh = m_creditJustRead && pid && pid->is_number() && pid->get<qint64>() == *m_creditJustRead
                       && m_credit && onCredit(body);
    m_creditJustRead.reset();
    // Awaited into a local: GCC 12 mishandles a co_await inside ?:.
    CreditRead read = CreditRead::Read;
    if (!fresh)
        read = co_await readCreditFor(body);
    if (!self || read == CreditRead::Failed)
        co_return false;
    if (read == CreditRead::Read && refusedOverLimit(body))
        co_return false;
    busy(+1);
    setErrorMessage(QString());
    const Json args{{"body", body}};
    const OnceResult once = co_await sendOnce(demandLookUp(), QStringLiteral("createDemand"), args, body, demandLookUpArgs(body));
    if (!self)
        co_return false;
    busy(-1);
    const bool ok = once.saved();
    if (ok)
        toast(once.savedText(once.outcome == Once::Made ? once.answer.message.value_or(local("mdm_msg_created")) : local("mdm_msg_created")));
    else if (once.outcome == Once::Refused) {
        setErrorMessage(duplicateText(once.answer.message.value_or(local("mdm_msg_create_failed")), once.answer.data));
        toast(errorMessage());
    }
    // Otherwise told by sendOnce.
    if (ok)
        co_await getDemands(true);
    co_return ok;
}

QCoro::Task<bool> DemandController::updateDemand(QString id, Json body)
{
    const auto d = held(id);
    if (!d)
        co_return false;
    if (!permitted(own(*d), localBytes("mdm_msg_own_edit").constData())
        || !permitted(textOf(*d, "status") == QLatin1String("CREATED"), localBytes("mdm_msg_only_edit").constData()))
        co_return false;
    const Json args{{"id", json::ss(id)}, {"body", body}};
    co_return co_await act(QStringLiteral("updateDemand"), args, local("mdm_msg_updated"),
                           local("mdm_msg_update_failed"), id);
}

QCoro::Task<bool> DemandController::submitDemand(QString id)
{
    const auto d = held(id);
    if (!d)
        co_return false;
    if (!permitted(own(*d), localBytes("mdm_msg_own_submit").constData())
        || !permitted(textOf(*d, "status") == QLatin1String("CREATED"), localBytes("mdm_msg_only_submit").constData()))
        co_return false;
    const QString late = cutoffRefusal(*d, m_now(), m_cutoffs);
    qInfo().noquote() << "Demand cut-off check:" << textOf(*d, "date") << textOf(*d, "shift") << (late.isEmpty() ? "open" : "passed");
    if (!late.isEmpty()) {
        toast(late);
        co_return false;
    }
    const Json args{{"id", json::ss(id)}};
    co_return co_await act(QStringLiteral("submitDemand"), args, local("mdm_msg_submitted"),
                           local("mdm_msg_submit_failed"), id);
}

QCoro::Task<bool> DemandController::approveDemand(QString id, Json body)
{
    if (!permitted(canApprove(), localBytes("mdm_msg_no_approve").constData()))
        co_return false;
    const auto d = held(id);
    if (!d)
        co_return false;
    if (!permitted(textOf(*d, "status") == QLatin1String("READY_FOR_APPROVAL"), localBytes("mdm_msg_only_approve").constData()))
        co_return false;
    const QString bound = approvalBoundRefusal(*d, body);
    if (!bound.isEmpty()) {
        toast(bound);
        co_return false;
    }
    const QString success = local("mdm_msg_decided_n").arg(textOf(body, "status").toLower());
    QPointer<DemandController> self(this);
    const Json args{{"id", json::ss(id)}, {"body", body}};
    const QByteArray failureText = localBytes("mdm_msg_approve_failed");
    const Texts texts{nullptr, nullptr, failureText.constData()};
    const auto answer = co_await send(QStringLiteral("approveDemand"), args, texts, false);
    if (!self || !answer)
        co_return false;
    toast(answer->message.value_or(success));
    co_await getDemands(true);
    if (self)
        co_await getDemandById(id);
    co_return true;
}

QCoro::Task<bool> DemandController::cancelDemand(QString id)
{
    const auto d = held(id);
    if (!d)
        co_return false;
    const QString status = textOf(*d, "status");
    if (!permitted(own(*d), localBytes("mdm_msg_own_cancel").constData())
        || !permitted(status == QLatin1String("CREATED") || status == QLatin1String("READY_FOR_APPROVAL"),
                      localBytes("mdm_msg_only_cancel").constData()))
        co_return false;
    const Json args{{"id", json::ss(id)}};
    co_return co_await act(QStringLiteral("cancelDemand"), args, local("mdm_msg_cancelled"),
                           local("mdm_msg_cancel_failed"), id);
}

QCoro::Task<bool> DemandController::deleteDemand(QString id)
{
    if (partnerScope()) {
        if (const auto d = m_list->find(id)) {
            const QString status = textOf(*d, "status");
            if (!permitted(own(*d), localBytes("mdm_msg_own_delete").constData())
                || !permitted(status == QLatin1String("CREATED") || status == QLatin1String("CANCELLED"),
                              localBytes("mdm_msg_only_delete").constData()))
                co_return false;
        }
    }
    const Json args{{"id", json::ss(id)}};
    QString done = local("mdm_deleted");
    QString failed = local("mdm_msg_delete_failed");
    co_return co_await act(QStringLiteral("deleteDemand"), args, std::move(done),
                           std::move(failed), QString());
}

QCoro::Task<bool> DemandController::changeDemandStatus(QString id, QString target)
{
    const bool approving = target == QLatin1String("APPROVED") || target == QLatin1String("REJECTED");
    if (approving && !permitted(canApprove(), localBytes("mdm_msg_no_approve").constData()))
        co_return false;
    QString operation;
    Json args{{"id", json::ss(id)}};
    if (target == QLatin1String("READY_FOR_APPROVAL"))
        operation = QStringLiteral("submitDemand");
    else if (approving) {
        operation = QStringLiteral("approveDemand");
        args["body"] = Json{{"status", json::ss(target)}};
    } else if (target == QLatin1String("CANCELLED"))
        operation = QStringLiteral("cancelDemand");
    if (operation.isEmpty()) {
        setErrorMessage(target == QLatin1String("DISPATCHED") || target == QLatin1String("FULFILLED")
                            ? local("mdm_msg_system_status")
                            : local("mdm_msg_bad_transition"));
        toast(errorMessage());
        co_return false;
    }
    QString done = local("mdm_msg_status_changed");
    QString failed = local("mdm_msg_status_failed");
    co_return co_await act(operation, args, std::move(done),
                           std::move(failed), QString());
}

QCoro::Task<bool> DemandController::createFromForm(Json body)
{
    if (!permitted(canCreate(), localBytes("mdm_msg_no_create").constData()))
        co_return false;
    QPointer<DemandController> self(this);
    const CreditRead read = co_await formCreditFor(body);
    if (!self || read == CreditRead::Failed)
        co_return false;
    if (read == CreditRead::Read)
        m_creditJustRead = field(body, "partnerId")->get<qint64>();
    co_return co_await createDemand(std::move(body));
}

QCoro::Task<bool> DemandController::updateFromForm(QString id, Json body)
{
    // An edit on credit is held to the partner's limit as a new demand is.
    QPointer<DemandController> self(this);
    const CreditRead read = co_await formCreditFor(body);
    if (!self || read == CreditRead::Failed)
        co_return false;
    if (read == CreditRead::Read && refusedOverLimit(body))
        co_return false;
    co_return co_await updateDemand(std::move(id), std::move(body));
}

void DemandController::openCatalogue(qint64 partnerId) { detached::start(loadCatalogue(partnerId)); }

QCoro::Task<> DemandController::loadCatalogue(qint64 partnerId)
{
    QPointer<DemandController> self(this);
    const quint64 generation = ++m_catalogueGeneration;
    if (partnerId != m_cataloguePartner) {
        m_catalogue = Json::array(); // another partner's products never show for this one
        showCatalogue();
    }
    m_cataloguePartner = partnerId;
    m_catalogueLoading = true;
    Q_EMIT catalogueChanged();
    Json items = Json::array();
    try {
        const Json args{{"id", partnerId}};
        std::shared_ptr<MilkDistributionRepo> repo = m_repo;
        const BaseResponse answer = co_await repo->call(QStringLiteral("getPartnerProducts"), args);
        if (answer.ok() && answer.data.is_object()) {
            const Json *list = field(answer.data, "items");
            if (list && !list->is_array())
                throw JsonTypeError("\"items\" is not a list");
            if (list)
                for (const Json &e : *list) {
                    if (!e.is_object())
                        throw JsonTypeError("a catalogue entry is no object");
                    for (const char *key : {"product", "variant"})
                        if (const Json *v = field(e, key); v && !v->is_object())
                            throw JsonTypeError(std::string("\"") + key + "\" is not an object");
                    items.push_back(e);
                }
        }
    } catch (const std::exception &e) {
        qInfo().noquote() << "Partner catalogue:" << e.what();
        items = Json::array();
    }
    if (!self || generation != m_catalogueGeneration)
        co_return;
    m_catalogue = items;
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

QVariantMap DemandController::catalogueEntry(const QVariant &productId, const QVariant &variantId) const
{
    const QString key = QStringLiteral("%1_%2").arg(productId.toLongLong()).arg(variantId.isNull() ? 0 : variantId.toLongLong());
    for (const QVariant &r : m_catalogueRows.records())
        if (r.toMap().value(QStringLiteral("key")).toString() == key)
            return r.toMap();
    return {};
}

void DemandController::run(const QString &action, const QString &id, const QVariant &input)
{
    if (m_saving)
        return; // a second tap while the first is out
    const Json body = json::fromQml(input);
    QCoro::Task<bool> task = [&]() -> QCoro::Task<bool> {
        if (action == QLatin1String("create"))
            return createFromForm(body);
        if (action == QLatin1String("update"))
            return updateFromForm(id, body);
        if (action == QLatin1String("submit"))
            return submitDemand(id);
        if (action == QLatin1String("approve"))
            return approveDemand(id, body);
        if (action == QLatin1String("cancel"))
            return cancelDemand(id);
        if (action == QLatin1String("delete"))
            return deleteDemand(id);
        return changeDemandStatus(id, body.is_string() ? QString::fromStdString(body.get<std::string>()) : QString());
    }();
    settleAction(this, &DemandController::m_saving, std::move(task), action, id);
}

QVariant DemandController::estimate(const QVariantList &lines) const
{
    const auto t = estimatedTotal(json::fromQml(lines), m_catalogue);
    return t ? QVariant(*t) : QVariant();
}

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
