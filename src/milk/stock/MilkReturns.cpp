// The returns controller: the list, the return opened by id, the request, the factory's actions and the
// quality check, the evidence photos and the partner's assigned products.
#include "milk/stock/MilkStock.h"
#include "milk/core/MilkFigures.h"
#include "milk/core/MilkMasterController.h"
#include "milk/partners/PartnerController.h"
#include "milk/stock/ReturnsController.h"

#include "core/QmlJson.h"

#include <QSet>
#include <algorithm>

#include "core/Registry.h"
#include "i18n/LocalString.h"
#include "core/Toast.h"
#include "db/AppDatabase.h"
#include "catalog/LocalRepositories.h"
#include "db/CreateTable.h"
#include "db/DatabaseService.h"
#include "catalog/LocalProductRepository.h"
#include "catalog/CatalogListing.h"
#include "milk/core/MilkDistributionRepo.h"
#include "milk/core/UserAccess.h"
#include "milk/kit/MilkDetailModel.h"
#include "net/FileUploadRepo.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHash>
#include <QJSValue>
#include <QSet>
#include <QUrl>
#include <algorithm>
#include <cmath>

#include "milk/stock/MilkStockSupport.h"

using namespace milk::stockdetail;

// ---- returns ------------------------------------------------------------------------------------------


ReturnsController::ReturnsController(QObject *parent)
    : MilkMasterController(parent), m_list(makeList("id")), m_selected(new MilkRecordSlot(this))
{
    m_list->setClearOnRefresh(true);
    m_list->setTransform(milk::readReturn);
    // The store, the side and the filters are read each time the loader runs, so a changed filter
    // shows at the next refresh. The page number is ignored.
    m_list->setLoader([this](int) -> QCoro::Task<ListPage> {
        const milk::Built q = milk::returnsQuery(milk::selectedStoreId(), isFactory(), partnerOfAccess(m_access),
                                                 factoryStatusTab(), statusFilter(), reasonFilter(), startDate(), endDate());
        // A query that can't be built becomes a failed page carrying its own error, and no request
        // is sent.
        if (!q.ok())
            co_return ListPage{false, q.error, {}, {}, {}};
        // The local copy keeps the repository alive while the call is awaited; after the await the
        // loader uses only locals.
        std::shared_ptr<MilkDistributionRepo> repo = m_repo;
        // The operation passes its "query" map on as it is.
        Json args = Json::object();
        args["query"] = q.body;
        const BaseResponse answer = co_await repo->call(QStringLiteral("getReturns"), args);
        co_return milk::pageOf(answer, QStringLiteral("Failed to load returns"));
    });
    m_selected->setFetch([this](QString id) { return fetchReturn(id); });
    if (m_access)
        connect(m_access, &UserAccessController::accessChanged, this, &ReturnsController::accessChanged);
}

// The delegated constructor has already installed the loader, but that reads m_repo when it runs,
// so setting the repository afterwards is enough.
ReturnsController::ReturnsController(std::shared_ptr<MilkDistributionRepo> repo) : ReturnsController(static_cast<QObject *>(nullptr))
{
    m_repo = std::move(repo);
}

void ReturnsController::onInit() { detached::start(getReturns()); }

// Without an access object this answers false, so the user is treated as not being on the factory
// side.
bool ReturnsController::isFactory() const
{
    return m_access && m_access->isFactorySide();
}

QCoro::Task<> ReturnsController::getReturns() { co_await m_list->refresh(); }

// Serves as the fetch function of m_selected. It gives nullopt when the controller has gone, when
// the request gives no answer, or when the answer can't be read as a return.
QCoro::Task<std::optional<Json>> ReturnsController::fetchReturn(QString id)
{
    QPointer<ReturnsController> self(this);
    Json args = Json::object();
    args["id"] = json::ss(id);
    args["query"] = Json::object();
    const QString store = milk::selectedStoreId();
    // The store id is left out of the query when no store is selected, unlike in runAction(),
    // which sends it as null.
    if (!store.isEmpty())
        args["query"]["storeId"] = json::ss(store);
    const Texts texts{nullptr, nullptr, "Failed to load return"};
    const auto answer = co_await send(QStringLiteral("getReturnById"), args, texts, true);
    if (!self || !answer)
        co_return std::nullopt;
    // readReturn may throw on data it can't read; the exception is turned into a toast here so
    // that it doesn't leave the coroutine.
    try {
        co_return milk::readReturn(answer->data);
    } catch (const std::exception &e) {
        toast(localText("mst_error_prefix") + QString::fromUtf8(e.what()));
        co_return std::nullopt;
    }
}

QCoro::Task<bool> ReturnsController::getReturnById(QString id) { co_return co_await m_selected->load(id); }

namespace {
// Tells sendOnce which list operation to read, how to key its rows, and how to judge whether a
// listed return equals the one being sent.
MilkMasterController::OnceLookUp returnLookUp()
{
    MilkMasterController::OnceLookUp lookUp;
    lookUp.kind = createtable::kindOf("requestReturn");
    lookUp.listOp = QStringLiteral("getReturns");
    lookUp.rowsKey = "data";
    lookUp.key = [](const Json &r) { return json::textForm(r.value("id", Json())); };
    lookUp.same = [](const Json &sent, const Json &r) {
        if (!r.is_object())
            return false;
        for (const char *k : {"partnerId", "reason", "notes"})
            if (!MilkMasterController::sameField(r, sent, k))
                return false;
        // A missing item list counts as an empty one, while a null or any other non-array makes
        // the two returns differ.
        const Json a = sent.value("items", Json::array()), c = r.value("items", Json::array());
        if (!a.is_array() || !c.is_array() || a.size() != c.size())
            return false;
        // Lines are compared by position: items A, B sent against a row holding B, A do not count
        // as the same return.
        for (size_t i = 0; i < a.size(); ++i)
            for (const char *k : {"productId", "variantId", "quantityRequested", "condition"})
                if (!MilkMasterController::sameField(a[i], c[i], k))
                    return false;
        return true;
    };
    // An answer counts as a created return only when it is ok and its data is an object with a
    // non-null id.
    lookUp.made = [](const BaseResponse &r) { return r.ok() && r.data.is_object() && !r.data.value("id", Json()).is_null(); };
    return lookUp;
}
} // namespace

// Builds and checks the body, sends it through sendOnce, then refreshes the list and opens the new
// return. The result tells whether the return was saved, whatever the later reloads bring.
QCoro::Task<bool> ReturnsController::requestReturn(Json given)
{
    const milk::Built b = milk::returnRequestBody(given, milk::selectedStoreId(), isFactory(), partnerOfAccess(m_access));
    if (!b.ok()) {
        setErrorMessage(b.error);
        toast(b.error);
        co_return false;
    }
    QPointer<ReturnsController> self(this);
    busy(+1);
    const Json args{{"body", b.body}};
    const OnceLookUp lookUp = returnLookUp();
    // The listing used for the comparison is narrowed to the store and partner taken from the body
    // itself, so it covers the same pair as the request. The partner id goes in as text.
    Json query = Json::object();
    query["storeId"] = b.body.value("storeId", Json(""));
    query["partnerId"] = json::ss(json::textForm(b.body.value("partnerId", Json())));
    const Json listArgs = Json{{"query", query}};
    const OnceResult once = co_await sendOnce(lookUp, QStringLiteral("requestReturn"), args, b.body, listArgs);
    if (!self)
        co_return false;
    if (once.saved()) {
        toast(once.savedText(localText("mst_return_requested")));
        co_await getReturns();
        // The answer may carry no id even though the return was saved; then the list is refreshed
        // but nothing is opened.
        const QString id = once.answer.data.is_object() ? textOf(at(once.answer.data, "id")) : QString();
        if (self && !id.isEmpty())
            co_await getReturnById(id);
    } else if (once.outcome == Once::Refused) {
        // Only a refusal is reported in this branch; an outcome that is neither saved nor refused
        // sets no message here.
        setErrorMessage(once.answer.message.value_or(QStringLiteral("Failed to request return")));
        // The server's refusal as it sent it, in the language's words where it is one of the tables' texts
        // ("Not enough stock of Toned Milk: 0 L held, 1 L to …").
        if (once.answer.message)
            ToastBus::showAsSent(errorMessage());
        else
            toast(errorMessage());
    }
    // Each await may outlive the controller, so self is tested again before the busy count is
    // lowered. The result below comes from a local and needs no such test.
    if (self)
        busy(-1);
    co_return once.saved();
}

// Shared path of all the factory's actions: the table turns the action word into an operation and
// its success text, the input is merged into the body, and on success the return and then the list
// are read again.
QCoro::Task<bool> ReturnsController::runAction(QString action, QString id, Json input)
{
    static const QHash<QString, std::pair<const char *, const char *>> table = {
        {QStringLiteral("approve"), {"approveReturn", "Return approved"}},
        {QStringLiteral("reject"), {"rejectReturn", "Return rejected"}},
        {QStringLiteral("transit"), {"updateReturnTransit", "Marked IN_TRANSIT"}},
        {QStringLiteral("arrive"), {"arriveReturn", "Marked ARRIVED"}},
        {QStringLiteral("qc"), {"qcReturn", "QC submitted"}},
        {QStringLiteral("close"), {"closeReturn", "Return closed"}},
    };
    const auto row = table.value(action);
    // An unknown action finds a pair of null pointers in the table, so it ends here with false and
    // no toast, as does an empty id.
    if (!row.first || id.isEmpty())
        co_return false;
    // An action is sent only for the return that the selected slot holds, so the user acts on the
    // record that was opened.
    if (!m_selected->holds(id)) {
        toast(QString::fromUtf8(MilkDetailModel::kRefusal));
        co_return false;
    }
    const QString store = milk::selectedStoreId();
    Json body = Json::object();
    // The store id is present in the body even with no store selected, then as null.
    body["storeId"] = store.isEmpty() ? Json() : Json(json::ss(store));
    // Input is merged last and wins over a key already set. Rejecting in store 7 with the reason
    // "Torn" gives storeId "7" and rejectionReason "Torn".
    if (input.is_object())
        for (auto it = input.begin(); it != input.end(); ++it)
            body[it.key()] = it.value();
    QPointer<ReturnsController> self(this);
    busy(+1);
    const Texts texts{nullptr, nullptr, "Operation failed"};
    const Json args{{"id", json::ss(id)}, {"body", body}};
    QString operation = QString::fromLatin1(row.first);
    const auto answer = co_await send(std::move(operation), args, texts, false);
    if (!self)
        co_return false;
    if (answer) {
        toast(QString::fromUtf8(row.second));
        // The opened return is reloaded before the list, and the busy count stays raised until
        // both are done.
        co_await getReturnById(id);
        if (self)
            co_await getReturns();
    }
    if (self)
        busy(-1);
    co_return answer.has_value();
}

void ReturnsController::reload() { detached::start(getReturns()); }
void ReturnsController::open(const QString &id) { detachBool(getReturnById(id)); }

// Copies the known form keys into the request; a key the form didn't give stays absent instead of
// becoming null, and keys outside this list are dropped.
void ReturnsController::request(const QVariantMap &body)
{
    QPointer<ReturnsController> self(this);
    Json given = Json::object();
    // The form's keys in the order the screen gives them.
    for (const QString &key : {QStringLiteral("partnerId"), QStringLiteral("reason"), QStringLiteral("items"),
                               QStringLiteral("evidencePhotos"), QStringLiteral("pickupPreferredAt"),
                               QStringLiteral("pickupContactName"), QStringLiteral("pickupContactPhone"), QStringLiteral("notes")})
        if (body.contains(key))
            given[json::ss(key)] = json::fromVariant(body.value(key));
    detachBool(requestReturn(given), [self](bool ok) {
        if (self)
            Q_EMIT self->requestFinished(ok);
    });
}

void ReturnsController::act(const QString &action, const QString &id, const QString &reason)
{
    Json input = Json::object();
    // The reason is used for a rejection only; for another action, or when it is empty, the body
    // carries no rejectionReason.
    if (action == QLatin1String("reject") && !reason.isEmpty())
        input["rejectionReason"] = json::ss(reason);
    QPointer<ReturnsController> self(this);
    detachBool(runAction(action, id, input), [self, action](bool ok) {
        if (self)
            Q_EMIT self->actionFinished(action, ok);
    });
}

// Runs its checks locally before anything is sent. A check that stops here shows a toast and
// returns without actionFinished; that signal comes once runAction() has ended.
void ReturnsController::submitQc(const QString &id, const QVariantMap &qc, const QStringList &accepted, const QStringList &rejected)
{
    // runAction() makes this test too, but the selected record is dereferenced below, before that
    // call, so it has to be made here as well.
    if (!m_selected->holds(id)) {
        toast(QString::fromUtf8(MilkDetailModel::kRefusal));
        return;
    }
    // The raw temperature text is judged before it is parsed, because parsing below turns text
    // that isn't a number into null.
    if (const QString refused = milk::figures::textRefusal(QStringLiteral("qcReturn"), {{QStringLiteral("temperatureC"), qc.value(QStringLiteral("temperature"))}});
        !refused.isEmpty()) {
        toast(refused);
        return;
    }
    const milk::Built items = milk::qcItems(*m_selected->record(), accepted, rejected);
    if (!items.ok()) {
        toast(items.error);
        return;
    }
    Json check = Json::object();
    check["leakageCheck"] = qc.value(QStringLiteral("leakageCheck")).toBool();
    bool ok = false;
    const double temperature = qc.value(QStringLiteral("temperature")).toString().trimmed().toDouble(&ok);
    // " 4.5 " is sent as 4.5 and "0" as 0, while an empty field is sent as null, so a missing
    // reading stays distinct from zero degrees.
    check["temperatureC"] = ok ? Json(temperature) : Json();
    check["expiryVerified"] = qc.value(QStringLiteral("expiryVerified")).toBool();
    check["halfConsumedRejected"] = qc.value(QStringLiteral("halfConsumedRejected")).toBool();
    check["damageReasonCode"] = json::ss(qc.value(QStringLiteral("damageReasonCode")).toString().trimmed());
    check["qcNotes"] = json::ss(qc.value(QStringLiteral("qcNotes")).toString().trimmed());
    const QString result = qc.value(QStringLiteral("result")).toString();
    // A form that gives no result is sent as PASS.
    check["result"] = json::ss(result.isEmpty() ? QStringLiteral("PASS") : result);
    Json input = Json::object();
    input["qc"] = check;
    input["items"] = items.body;
    QPointer<ReturnsController> self(this);
    detachBool(runAction(QStringLiteral("qc"), id, input), [self](bool ok) {
        if (self)
            Q_EMIT self->actionFinished(QStringLiteral("qc"), ok);
    });
}

void ReturnsController::uploadPhoto(const QString &path)
{
    QPointer<ReturnsController> self(this);
    // The lambda captures nothing and takes the path by value: a coroutine's parameters live in
    // its frame, while captures would go with the temporary lambda at the end of this statement.
    auto task = [](QString file) -> QCoro::Task<QString> {
        try {
            const QString url = co_await FileUploadRepo().uploadFile(file);
            ToastBus::show(url.isEmpty() ? localText("mst_photo_upload_failed") : localText("mst_photo_uploaded"));
            co_return url;
        } catch (const std::exception &e) {
            ToastBus::show(localText("mst_photo_upload_error") + QString::fromUtf8(e.what()));
            co_return QString();
        }
    }(path.startsWith(QLatin1String("file:")) ? QUrl(path).toLocalFile() : path); // a picker may hand a file address
    // A failed upload also ends in photoUploaded, with an empty url. The path is the one the
    // caller passed, not the converted one, so the screen can match it to its photo.
    QCoro::connect(std::move(task), this, [self, path](const QString &url) {
        if (self)
            Q_EMIT self->photoUploaded(path, url);
    });
}

void ReturnsController::loadPartnerStock(const QVariant &partnerId)
{
    // The token marks the newest request. If partner 3 is asked for as token 1 and partner 5 as
    // token 2, a late answer for 3 finds 2 here and is dropped. It is raised before the id is
    // checked, so clearing the partner also cancels a pending read.
    const quint64 token = ++m_stockToken;
    const auto id = optInt(partnerId);
    // The previous partner's stock is dropped at once, so that lines for the new partner are not
    // checked against it while the read is running.
    if (m_partnerStock) {
        m_partnerStock.reset();
        Q_EMIT partnerStockChanged();
    }
    if (!id)
        return;
    QPointer<ReturnsController> self(this);
    auto task = [](QPointer<ReturnsController> self, std::shared_ptr<MilkDistributionRepo> repo, qint64 id,
                   quint64 token) -> QCoro::Task<> {
        const auto stock = co_await milk::readPartnerStock(repo, id);
        // After a failed read the stock stays unset, which stockRefusal() takes as unknown.
        if (!self || token != self->m_stockToken || !stock)
            co_return;
        self->m_partnerStock = stock;
        Q_EMIT self->partnerStockChanged();
    }(self, m_repo, *id, token);
    detached::start(std::move(task));
}

// A QVariantMap needs text keys, so the numeric key 12 becomes "12". The map is empty when no
// stock is loaded.
QVariantMap ReturnsController::partnerStock() const
{
    QVariantMap out;
    if (m_partnerStock)
        for (auto it = m_partnerStock->begin(); it != m_partnerStock->end(); ++it)
            out.insert(QString::number(it.key()), it.value());
    return out;
}

QString ReturnsController::stockRefusal(const QVariantList &lines) const
{
    // With no stock loaded there is nothing to compare with, so no refusal is given.
    if (!m_partnerStock)
        return {};
    // A return's line asks its quantity as "quantityRequested".
    Json items = json::fromQml(QVariant(lines));
    if (items.is_array())
        for (Json &i : items)
            if (i.is_object() && i.contains("quantityRequested"))
                i["quantity"] = i["quantityRequested"];
    return milk::stockRefusalText(*m_partnerStock, items, QStringLiteral("mst_not_enough_stock_to_return"));
}

// Loads the partner's assignments, finds their products and emits assignedLoaded with the rows cut
// down to what was assigned.
void ReturnsController::loadAssigned(const QVariant &partnerId)
{
    const auto id = optInt(partnerId);
    auto *partners = Registry::instance().tryFind<PartnerController>();
    // Without a usable id or a partner controller the signal is still sent, with an empty list, so
    // the screen gets its answer.
    if (!id || !partners) {
        Q_EMIT assignedLoaded(partnerId.toString(), {});
        return;
    }
    QPointer<ReturnsController> self(this);
    QPointer<PartnerController> p(partners);
    auto task = [](QPointer<ReturnsController> self, QPointer<PartnerController> p, qint64 id) -> QCoro::Task<> {
        // The assignments are not returned by the call but left in the partner controller, so they
        // are read from it afterwards, once both objects are known to be alive.
        co_await p->loadAssignedProducts(id);
        if (!self || !p)
            co_return;
        const QVariantList assigned = p->partnerAssignedProducts();
        // The catalogue screen's list holds one page only: the assigned products are read from the
        // store's local catalogue by their ids.
        QVariantList rows;
        QList<qint64> ids;
        for (const QVariant &a : assigned)
            if (const auto pid = optInt(a.toMap().value(QStringLiteral("productId"))); pid && *pid > 0)
                ids << *pid;
        if (!ids.isEmpty() && DatabaseService::isDatabaseInitialized()) {
            try {
                AppDatabase &db = DatabaseService::database();
                const AppDatabase::Use use(db);
                const QList<Product> found = co_await catalog::localProductRepository().getProductsByServerIds(ids);
                for (const Product &row : found)
                    rows << json::toVariant(row.toJson());
            } catch (const std::exception &) {
                // A failed local read is not reported; emptying the rows leads to the listing used
                // as a fallback below.
                rows.clear();
            }
        }
        if (!self)
            co_return;
        // Only the variants the partner was assigned are offered.
        if (rows.isEmpty()) {
            auto *inventory = CatalogListing::find();
            rows = inventory ? inventory->productList() : QVariantList();
        }
        rows = self->assignedProducts(rows, assigned);
        Q_EMIT self->assignedLoaded(QString::number(id), rows);
    }(self, p, *id);
    detached::start(std::move(task));
}

// Keeps the products with an assigned id, in their given order, and replaces each one's variants
// with the assigned ones. Several assignments of one product still give a single row per product.
QVariantList ReturnsController::assignedProducts(const QVariantList &products, const QVariantList &assigned) const
{
    QSet<qint64> ids;
    for (const QVariant &a : assigned)
        if (const auto id = optInt(rowMap(a).value(QStringLiteral("productId"))); id && *id > 0)
            ids.insert(*id);
    QVariantList out;
    for (const QVariant &p : products)
        if (const auto id = optInt(rowMap(p).value(QStringLiteral("id"))); id && ids.contains(*id)) {
            QVariantMap row = rowMap(p);
            row[QStringLiteral("variants")] = milk::assignedVariants(row, assigned);
            out << row;
        }
    return out;
}

// Assignments naming variants 51 and 53 of a product that has 51, 52 and 53 leave 51 and 53, in
// the product's order. If none of its assignments names a variant, the whole product counts as
// assigned and all variants are returned.
QVariantList milk::assignedVariants(const QVariantMap &product, const QVariantList &assigned)
{
    const QVariantList all = product.value(QStringLiteral("variants")).toList();
    const auto productId = optInt(product.value(QStringLiteral("id")));
    QSet<qint64> named;
    for (const QVariant &a : assigned) {
        const QVariantMap entry = rowMap(a);
        // The test for a missing product id matters because two empty optionals compare equal: an
        // entry without a productId would otherwise match a product without an id.
        if (!productId || optInt(entry.value(QStringLiteral("productId"))) != productId)
            continue;
        if (const auto v = optInt(entry.value(QStringLiteral("variantId"))))
            named.insert(*v);
    }
    if (named.isEmpty())
        return all;
    // Once a variant is named there is no way back to the full list: if the product has none of
    // the named variants, the result is empty.
    QVariantList out;
    for (const QVariant &v : all)
        if (const auto id = optInt(rowMap(v).value(QStringLiteral("id"))); id && named.contains(*id))
            out << v;
    return out;
}

