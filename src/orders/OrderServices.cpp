/*
 * Holds the one shared OrderServices object and starts with a placeholder until install() is
 * called. The placeholder's three tasks raise, while its plain queries answer false or empty.
 */
#include "orders/OrderServices.h"

#include <stdexcept>

namespace {
// Raises on every call: an order controller made before the composition root wired its services.
class UnwiredOrderServices : public OrderServices
{
    [[noreturn]] static void fail() { throw std::runtime_error("order services are not wired"); }

public:
    QCoro::Task<> restoreStockForOrderProducts(QList<OrderProduct>) override
    {
        fail();
        // Never reached, but it makes the function a coroutine, so the exception is raised where
        // the task is awaited.
        co_return;
    }
    bool databaseOpen() override { return false; }
    QCoro::Task<std::optional<OrderModel>> localOrderByServerId(qint64) override
    {
        fail();
        co_return std::nullopt;
    }
    QCoro::Task<> refreshKotList() override
    {
        fail();
        co_return;
    }
    std::optional<QVariantMap> dashboardFilterParams() override { return std::nullopt; }
    QString supportNumber() override { return {}; }
};

std::shared_ptr<OrderServices> &slot()
{
    static std::shared_ptr<OrderServices> services = std::make_shared<UnwiredOrderServices>();
    return services;
}
} // namespace

namespace orderservices {
std::shared_ptr<OrderServices> installed() { return slot(); }
void install(std::shared_ptr<OrderServices> services)
{
    // Installing null brings the placeholder back, so installed() never returns null.
    slot() = services ? std::move(services) : std::make_shared<UnwiredOrderServices>();
}
} // namespace orderservices
