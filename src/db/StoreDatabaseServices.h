#pragma once
// The open store database behind the interfaces other modules read it through: the cart settings row,
// the local GST rates and HSN codes, and the order module's local order mirror.

#include "orders/OrderServices.h"
#include "core/Seam.h"

#include <functional>
#include <memory>

// Points the cart settings holder, the HSN/GST look-up and the sign-in's database check at the open
// store database (each answers none while no store database is open).
void installStoreDatabaseServices();

// Order services over the open store database: the database check and the local order mirror are real,
// stock restoration runs the stock engine once it is installed, and the KOT refresh still records its calls.
class StoreOrderServices : public RecordingOrderServices
{
public:
    using StockRestorer = Seam<QCoro::Task<>(QList<OrderProduct>)>;
    // Installed by the stock engine; without it restorations are only recorded.
    static StockRestorer &stockRestorer();

    QCoro::Task<> restoreStockForOrderProducts(QList<OrderProduct> lines) override;
    bool databaseOpen() override;
    // Raises when no store database is open.
    QCoro::Task<std::optional<OrderModel>> localOrderByServerId(qint64 orderId) override;
    // The dashboard's applied sales filters; none when none are set.
    std::optional<QVariantMap> dashboardFilterParams() override;
};
