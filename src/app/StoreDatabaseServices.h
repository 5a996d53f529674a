#pragma once
// The open store database behind the interfaces other modules read it through: the cart settings row,
// the local GST rates and HSN codes, and the order module's local order mirror.

#include "orders/OrderServices.h"

#include <functional>
#include <memory>

// Points the cart settings holder, the HSN/GST look-up and the sign-in's database check at the open
// store database (each answers none while no store database is open).
void installStoreDatabaseServices();

// The order module's services in the app: stock restored by the stock engine, the local order mirror of the
// open store database, the cart's running KOT list reloaded, the dashboard's sales filters and the help
// desk's support number.
class StoreOrderServices : public OrderServices
{
public:
    QCoro::Task<> restoreStockForOrderProducts(QList<OrderProduct> lines) override;
    bool databaseOpen() override;
    // Raises when no store database is open.
    QCoro::Task<std::optional<OrderModel>> localOrderByServerId(qint64 orderId) override;
    // Nothing to reload before the cart is made.
    QCoro::Task<> refreshKotList() override;
    // The dashboard's applied sales filters; none when none are set.
    std::optional<QVariantMap> dashboardFilterParams() override;
    QString supportNumber() override;
};
