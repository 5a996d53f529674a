// The milk batch controller (list, detail, create, update, delete, the item dialogs' available batches) and
// the live events' reload of the stock lists.
#include "milk/stock/MilkBatchController.h"

#include "core/Registry.h"
#include "db/AppDatabase.h"
#include "catalog/LocalRepositories.h"
#include "db/CreateTable.h"
#include "db/DatabaseService.h"
#include "catalog/LocalProductRepository.h"
#include "milk/core/MilkDistributionRepo.h"
#include "milk/stock/MilkStock.h"
#include "milk/stock/MilkStockSupport.h"
#include "milk/stock/ReturnsController.h"
#include "milk/core/UserAccess.h"

#include <QPointer>

using namespace milk::stockdetail;

namespace milk {

// Joins the two views of the data to the fetch methods: the list loads through fetchBatches, the
// opened batch through fetchBatch. The list's loader ignores the page number it is given, so each
// load asks for the same filtered set.
MilkBatchController::MilkBatchController(QObject *parent)
    : MilkMasterController(parent), m_list(makeList("id")), m_selected(new MilkRecordSlot(this))
{
    m_list->setClearOnRefresh(true);
    m_list->setTransform(readMilkBatch);
    m_list->setLoader([this](int) { return fetchBatches(); });
    m_selected->setFetch([this](QString id) { return fetchBatch(id); });
}

// Delegates first, so the list and slot are wired before the repository is replaced. The loaders
// read m_repo when they run, not when they are set.
MilkBatchController::MilkBatchController(std::shared_ptr<MilkDistributionRepo> repo)
    : MilkBatchController(static_cast<QObject *>(nullptr))
{
    m_repo = std::move(repo);
}

void MilkBatchController::onInit() { detached::start(getBatches()); }

// Builds the query from the filters as they stand at the call. Product 0 means no product filter,
// and the store and variant are left out of the query when unset. The list's loader and the
// appending path of getBatches share this, so a new filter belongs here.
QCoro::Task<ListPage> MilkBatchController::fetchBatches()
{
    Json q = Json::object();
    if (m_storeArg)
        q["storeId"] = json::ss(*m_storeArg);
    q["status"] = filterOf(selectedStatus());
    if (selectedProductId() != 0)
        q["productId"] = selectedProductId();
    if (m_variantArg)
        q["variantId"] = *m_variantArg;
    // The local copy keeps the repository alive across the await even if the controller is
    // destroyed meanwhile.
    std::shared_ptr<MilkDistributionRepo> repo = m_repo;
    const BaseResponse answer = co_await repo->call(QStringLiteral("getMilkBatches"), q);
    co_return milk::pageOf(answer, QString::fromUtf8(localBytes("mst_failed_to_load_batches")));
}

// Each call replaces the store and variant filters, also when they are left out: a plain
// getBatches() after a dialog's load for one variant clears that variant again.
QCoro::Task<> MilkBatchController::getBatches(bool refresh, std::optional<QString> storeId, std::optional<qint64> variantId)
{
    m_storeArg = storeId;
    m_variantArg = variantId;
    // A refresh empties the list and takes its answer alone (a later refresh drops it). A plain load
    // on an empty list is the same; on a filled one its batches are appended, each id once.
    if (refresh || m_list->count() == 0) {
        co_await m_list->refresh();
        co_return;
    }
    QPointer<MilkBatchController> self(this);
    busy(+1);
    QString error;
    std::vector<Json> rows;
    // The rows are collected in a local and the error in a string, so that the busy count is
    // lowered in one place whether the call answered, was refused or threw.
    try {
        const ListPage page = co_await fetchBatches();
        if (!page.ok)
            error = page.message;
        else
            for (const Json &r : page.rows)
                rows.push_back(readMilkBatch(r));
    } catch (const std::exception &e) {
        error = localText("mst_error_prefix") + QString::fromUtf8(e.what());
    }
    // Comes before busy(-1), which would touch a destroyed controller.
    if (!self)
        co_return;
    busy(-1);
    if (!error.isEmpty()) {
        setErrorMessage(error);
        toast(error);
        co_return;
    }
    // Read after the await, so rows that reached the list in the meantime are kept. With 1 and 2
    // listed and an answer of 2 and 3, the result is 1, 2, 3; a row without an id is left out.
    std::vector<Json> merged = m_list->rows();
    for (Json &r : rows)
        if (!m_list->idOf(r).isEmpty() && !m_list->find(m_list->idOf(r)))
            merged.push_back(std::move(r));
    m_list->setRows(std::move(merged));
}

// The fetch behind the selected slot. No answer and an unreadable one both come back as nullopt;
// the unreadable one is toasted here.
QCoro::Task<std::optional<Json>> MilkBatchController::fetchBatch(QString id)
{
    QPointer<MilkBatchController> self(this);
    const QByteArray failure = localBytes("mst_failed_to_load_batch");
    const Texts texts{nullptr, nullptr, failure.constData()};
    const Json args{{"id", json::ss(id)}};
    const auto answer = co_await send(QStringLiteral("getMilkBatchById"), args, texts, true);
    if (!self || !answer)
        co_return std::nullopt;
    try {
        co_return readMilkBatch(answer->data);
    } catch (const std::exception &e) {
        toast(localText("mst_error_prefix") + QString::fromUtf8(e.what()));
        co_return std::nullopt;
    }
}

// The argument built before the await: GCC 12 mishandles temporaries inside a co_await expression.
QCoro::Task<bool> MilkBatchController::getBatchById(qint64 id)
{
    QString key = QString::number(id);
    co_return co_await m_selected->load(std::move(key));
}

namespace {
// The store's batches of the product, told apart by what was typed.
MilkMasterController::OnceLookUp batchLookUp()
{
    return MilkMasterController::lookUpBy(createtable::kindOf("createMilkBatch"), QStringLiteral("getMilkBatches"), "data",
                                          {"productId", "variantId", "productionDate", "expiryDate", "initialQuantity", "unit",
                                           "batchNumber"});
}
// Narrows the look-up to the selected store and the product; the remaining typed fields are
// compared row by row through batchLookUp.
Json batchLookUpArgs(const Json &body)
{
    Json args = Json::object();
    if (const QString store = milk::selectedStoreId(); !store.isEmpty())
        args["storeId"] = json::ss(store);
    if (body.contains("productId"))
        args["productId"] = body["productId"];
    return args;
}
} // namespace

// Goes through writeOnce with a look-up, so that a batch can be recognised among the existing ones
// by its typed fields. The list is reloaded by the function handed over as the last argument.
QCoro::Task<bool> MilkBatchController::createBatch(Json body)
{
    // Texts holds bare pointers into these byte arrays, so they must be named locals that live
    // until the awaited write is done.
    const QByteArray success = localBytes("mst_batch_created_successfully"), failure = localBytes("mst_failed_to_create_batch");
    const Texts texts{nullptr, success.constData(), failure.constData()};
    const Json args{{"body", body}};
    std::function<QCoro::Task<>()> reload = [this] { return getBatches(true); };
    co_return co_await writeOnce(batchLookUp(), QStringLiteral("createMilkBatch"), args, body, batchLookUpArgs(body), texts, true,
                                 std::move(reload));
}

QCoro::Task<bool> MilkBatchController::updateBatch(qint64 id, Json body)
{
    const QByteArray success = localBytes("mst_batch_updated_successfully"), failure = localBytes("mst_failed_to_update_batch");
    const Texts texts{nullptr, success.constData(), failure.constData()};
    Json args{{"id", id}, {"body", std::move(body)}};
    // Reloads the list and then the opened batch, one after the other, so both show the update.
    std::function<QCoro::Task<>()> reload = [this, id]() -> QCoro::Task<> {
        co_await getBatches(true);
        co_await getBatchById(id);
    };
    co_return co_await write(QStringLiteral("updateMilkBatch"), std::move(args), texts, true, std::move(reload));
}

// Takes the row out of the loaded list instead of fetching again, which is why the reload handed
// to write is empty. After a failure the list is left untouched.
QCoro::Task<bool> MilkBatchController::deleteBatch(qint64 id)
{
    QPointer<MilkBatchController> self(this);
    const QByteArray success = localBytes("mst_batch_deleted_successfully"), failure = localBytes("mst_failed_to_delete_batch");
    const Texts texts{nullptr, success.constData(), failure.constData()};
    const Json args{{"id", id}};
    const bool ok = co_await write(QStringLiteral("deleteMilkBatch"), args, texts, true, {});
    if (self && ok) {
        std::vector<Json> rows;
        for (const Json &r : m_list->rows())
            if (m_list->idOf(r) != QString::number(id))
                rows.push_back(r);
        m_list->setRows(std::move(rows));
    }
    co_return ok;
}

// Takes up the status and product filters as now set; the store and variant of an earlier call are
// cleared.
void MilkBatchController::applyFilters() { detached::start(getBatches(true)); }
void MilkBatchController::open(const QString &id)
{
    // An empty id unbinds the slot, with no request sent.
    if (id.isEmpty())
        m_selected->bind(QString());
    else
        detachBool(getBatchById(id.toLongLong()));
}

// Turns the form into a request body and creates or updates depending on whether there is an id.
// Fields the form lacks are left out, apart from the two quantities.
void MilkBatchController::save(const QString &id, const QVariantMap &form)
{
    Json body = Json::object();
    for (const QString &key : {QStringLiteral("productId"), QStringLiteral("variantId"), QStringLiteral("productionDate"),
                               QStringLiteral("expiryDate"), QStringLiteral("initialQuantity"), QStringLiteral("availableQuantity"),
                               QStringLiteral("unit"), QStringLiteral("batchNumber")})
        if (form.contains(key))
            body[json::ss(key)] = json::fromVariant(form.value(key));
    // Both quantities are written back through numberOf, so text typed in a field does not go out
    // as typed. The keys are set even when the form had neither.
    for (const char *key : {"initialQuantity", "availableQuantity"})
        body[key] = numberOf(at(body, key));
    QPointer<MilkBatchController> self(this);
    // The guard is captured instead of this, because the answer may come after the controller is
    // gone; then no signal is emitted.
    detachBool(id.isEmpty() ? createBatch(body) : updateBatch(id.toLongLong(), body), [self](bool ok) {
        if (self)
            Q_EMIT self->saveFinished(ok);
    });
}

void MilkBatchController::remove(const QString &id)
{
    QPointer<MilkBatchController> self(this);
    detachBool(deleteBatch(id.toLongLong()), [self](bool ok) {
        if (self)
            Q_EMIT self->removeFinished(ok);
    });
}

// Reads the selected store's products from the local database. If the database is not initialized,
// or the read throws, the catalogue keeps the rows it had.
void MilkBatchController::loadCatalogue()
{
    if (!DatabaseService::isDatabaseInitialized())
        return;
    QPointer<MilkBatchController> self(this);
    // The guard is passed as a parameter, not captured: parameters are copied into the coroutine's
    // frame, while the captures of this temporary lambda would be gone once it has suspended.
    auto task = [](QPointer<MilkBatchController> self) -> QCoro::Task<> {
        QVariantList rows;
        try {
            AppDatabase &db = DatabaseService::database();
            // Stays in scope across the awaited read and until the rows are copied.
            const AppDatabase::Use use(db);
            const QString store = DatabaseService::storeId();
            const QList<Product> found = co_await catalog::localProductRepository().getAllProducts(store);
            for (const Product &row : found)
                rows << json::toVariant(row.toJson());
        } catch (const std::exception &) {
            co_return;
        }
        if (self)
            self->m_catalogueRows.setRecords(rows, QStringLiteral("id"));
    }(self);
    detached::start(std::move(task));
}

// Works through the shared list and filters: it sets the product and the AVAILABLE status,
// refreshes, then sends the list's rows with the token. The batch list itself therefore shows the
// same selection afterwards.
int MilkBatchController::loadAvailable(qint64 productId, const QVariant &variantId)
{
    const int token = ++m_token;
    setSelectedProductId(productId);
    setSelectedStatus(QStringLiteral("AVAILABLE"));
    const QString store = selectedStoreId();
    QPointer<MilkBatchController> self(this);
    auto task = [](QPointer<MilkBatchController> self, QString store, std::optional<qint64> variant, int token) -> QCoro::Task<> {
        if (!store.isEmpty())
            co_await self->getBatches(true, store, variant);
        if (!self)
            co_return;
        QVariantList rows;
        for (const Json &r : self->m_list->rows())
            rows << json::toVariant(r);
        Q_EMIT self->batchesFor(token, rows);
    }(self, store, optInt(variantId), token);
    detached::start(std::move(task));
    return token;
}

// Judged against the clock at the call, so the result does not update itself as time passes.
bool MilkBatchController::expired(const QVariant &expiry) const
{
    return isExpired(expiry.toString(), QDateTime::currentDateTime());
}
bool MilkBatchController::expiringSoon(const QVariant &expiry) const
{
    return isExpiringSoon(expiry.toString(), QDateTime::currentDateTime());
}

// Returns false when the controller concerned is not registered, so nothing was reloaded. True
// says that the reload ran to its end, not that the server answered well.
QCoro::Task<bool> reloadStockList(bool returns)
{
    Registry &r = Registry::instance();
    if (returns) {
        auto *c = r.tryFind<ReturnsController>();
        if (!c)
            co_return false;
        co_await c->getReturns();
        co_return true;
    }
    auto *c = r.tryFind<MilkBatchController>();
    if (!c)
        co_return false;
    co_await c->getBatches(true);
    co_return true;
}

} // namespace milk
