#pragma once
// What the order controller asks of other subsystems: the stock restoration after deletions, the local order
// mirror, the running KOT list refresh, the dashboard filters and the support number. The composition root
// installs the app's implementation (app/StoreDatabaseServices.h); tests pass their own.

#include "core/Json.h"
#include "orders/OrderModel.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class OrderServices
{
public:
    virtual ~OrderServices() = default;
    // Puts the stock of deleted order lines back (local stock only); a failure raises.
    virtual QCoro::Task<> restoreStockForOrderProducts(QList<OrderProduct> lines) = 0;
    // Whether a store database is open.
    virtual bool databaseOpen() = 0;
    // The local copy of an order with its lines; none when not stored; raises when the mirror is missing.
    virtual QCoro::Task<std::optional<OrderModel>> localOrderByServerId(qint64 orderId) = 0;
    // Reloads the running KOT list of the cart; a failure raises.
    virtual QCoro::Task<> refreshKotList() = 0;
    // The dashboard filter parameters; none when no filters are set.
    virtual std::optional<QVariantMap> dashboardFilterParams() = 0;
    // The help-and-support number for report help; empty when unknown.
    virtual QString supportNumber() = 0;
};

namespace orderservices {
// The services an order controller made without its own uses; before the composition root installs them,
// every call raises (nothing is silently recorded or dropped).
std::shared_ptr<OrderServices> installed();
void install(std::shared_ptr<OrderServices> services);
} // namespace orderservices
