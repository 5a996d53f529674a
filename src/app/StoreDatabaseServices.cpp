/*
 * Connects interfaces that other modules own to the store database through its DAO classes. Two
 * stateless adapters fetch DatabaseService::database() inside each call, do the work at once and
 * hand the result back as a finished coroutine; installStoreDatabaseServices() registers them
 * through provider callbacks that look at the database state on each request. StoreOrderServices
 * forwards to the stock, ticket, help and sales filter code, and reads mirrored orders from the
 * local repository.
 */
#include "app/StoreDatabaseServices.h"
#include "reports/SalesSummaryFilters.h"

#include "auth/AuthController.h"
#include "tables/KotActions.h"
#include "core/Registry.h"
#include "help/HelpSupportController.h"
#include "stock/StockManager.h"
#include "catalog/HsnGstLocalStore.h"
#include "db/DatabaseService.h"
#include "db/daos/GstRatesDao.h"
#include "db/repositories/LocalOrderRepository.h"
#include "shell/CartSettingsSource.h"

namespace {

// Each call works on the database open at that moment, so a store switch needs no new object.
class DaoCartSettingsStore : public CartSettingsStore
{
public:
    QCoro::Task<> ensureRow() override
    {
        CartSettingsDao(DatabaseService::database()).ensureRow();
        co_return;
    }

    // No stored row gives nullopt, so the caller can tell it from a row of default values. The
    // DAO's record is copied field by field into the interface's own type: a setting added to both
    // types but not here is lost on the way.
    QCoro::Task<std::optional<CartSettingsRow>> getSettings() override
    {
        const auto stored = CartSettingsDao(DatabaseService::database()).getSettings();
        if (!stored)
            co_return std::nullopt;
        CartSettingsRow row;
        row.hideAddOns = stored->hideAddOns;
        row.hidePriceCategory = stored->hidePriceCategory;
        row.hideOrderEditedAt = stored->hideOrderEditedAt;
        row.hideTable = stored->hideTable;
        row.hideBatch = stored->hideBatch;
        row.hideSerial = stored->hideSerial;
        row.hideTag = stored->hideTag;
        row.defaultTaxRate = stored->defaultTaxRate;
        row.defaultUnit = stored->defaultUnit;
        co_return row;
    }

    // By value, so the lists live in the coroutine's own frame and not in the caller's.
    QCoro::Task<> updateFromApiResponse(QStringList layoutOrder, QStringList customerTypes) override
    {
        CartSettingsDao(DatabaseService::database()).updateFromApiResponse(layoutOrder, customerTypes);
        co_return;
    }
};

class DaoHsnGstLocalStore : public HsnGstLocalStore
{
public:
    QCoro::Task<QList<LocalGstRate>> getAllGstRates() override
    {
        QList<LocalGstRate> out;
        for (const auto &r : GstRatesDao(DatabaseService::database()).getAll())
            out.append(LocalGstRate{r.serverId, r.gstValue});
        co_return out;
    }

    QCoro::Task<> saveGstRatesFromApi(QList<Json> rates) override
    {
        GstRatesDao(DatabaseService::database()).saveFromApi(rates);
        co_return;
    }

    QCoro::Task<int> searchLocalCount(QString text) override
    {
        co_return int(HsnCodesDao(DatabaseService::database()).searchLocalCount(text));
    }

    QCoro::Task<QList<Json>> searchLocal(QString text, int limit, int offset) override
    {
        QList<Json> out;
        for (const QVariantMap &m : HsnCodesDao(DatabaseService::database()).searchLocal(text, limit, offset)) {
            Json j = Json::object();
            j["hsnCode"] = json::ss(m.value(QStringLiteral("hsnCode")).toString());
            // A missing or null description stays JSON null, apart from a description that is
            // there but empty.
            const QVariant desc = m.value(QStringLiteral("hsnDescription"));
            j["hsnDescription"] = desc.isNull() ? Json() : Json(json::ss(desc.toString()));
            out.append(std::move(j));
        }
        co_return out;
    }

    QCoro::Task<> saveHsnFromApi(QList<Json> items) override
    {
        HsnCodesDao(DatabaseService::database()).saveFromApi(items);
        co_return;
    }
};

} // namespace

void installStoreDatabaseServices()
{
    // Asked anew at each call: installing before a store is opened is fine, and closing the
    // database turns the answer to null. The static object stays owned here.
    CartSettingsSource::setStoreProvider([]() -> CartSettingsStore * {
        static DaoCartSettingsStore store;
        return DatabaseService::isDatabaseInitialized() ? &store : nullptr;
    });
    HsnGstLocalStore::setProvider([]() -> std::shared_ptr<HsnGstLocalStore> {
        // The static keeps one reference, so the copies handed to callers share one object.
        static const auto store = std::make_shared<DaoHsnGstLocalStore>();
        return DatabaseService::isDatabaseInitialized() ? store : nullptr;
    });
    AuthController::hooks().isDatabaseOpen = &DatabaseService::isDatabaseInitialized;
}

QCoro::Task<> StoreOrderServices::restoreStockForOrderProducts(QList<OrderProduct> lines)
{
    co_await StockManager::restoreStockForOrderProducts(std::move(lines));
}

QCoro::Task<> StoreOrderServices::refreshKotList()
{
    co_await KotActions::instance()->loadKotList();
}

QString StoreOrderServices::supportNumber()
{
    // The help controller may not be registered; the caller then gets an empty string.
    auto *help = Registry::instance().tryFind<HelpSupportController>();
    return help ? help->helpSupportNumber() : QString();
}

bool StoreOrderServices::databaseOpen() { return DatabaseService::isDatabaseInitialized(); }

std::optional<QVariantMap> StoreOrderServices::dashboardFilterParams()
{
    // An empty map means no filter and becomes nullopt, so callers need one test only.
    const QVariantMap params = SalesSummaryFilterController::registeredQueryParams();
    if (params.isEmpty())
        return std::nullopt;
    return params;
}

QCoro::Task<std::optional<OrderModel>> StoreOrderServices::localOrderByServerId(qint64 orderId)
{
    // The mirror keeps its own record type; both read the same JSON keys.
    const auto stored = DatabaseService::localOrderRepository().getOrderByServerId(orderId);
    if (!stored)
        co_return std::nullopt;
    co_return OrderModel::fromJson(stored->toJson());
}
