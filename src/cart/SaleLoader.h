#pragma once
// The parts of a sale read from the server, for the cart and for the features that open a sale in it (a
// service; no QML): an order by its id, a product by its id.

#include "catalog/Product.h"
#include "orders/OrderModel.h"

#include <QCoroTask>
#include <optional>

namespace SaleLoader {

// The order with the loading overlay over the wait; none when it cannot be read.
QCoro::Task<std::optional<OrderModel>> orderById(qint64 orderId);
// The catalogue's product when it is loaded, else the server's; none when neither has it.
QCoro::Task<std::optional<Product>> productById(qint64 productId);

} // namespace SaleLoader
