#pragma once
// The sale in progress as other features act on it (a service; no QML): start it afresh, open an order in
// it for an edit and leave that edit, reload the customer types it offers, seat an order at a table. Each
// does nothing (false) before the cart engine is registered; the engine (`CartController`, the counter's
// QML facade) is for the counter's own screens.

#include "orders/OrderModel.h"

#include <QCoroTask>

namespace Sale {

// The cart engine is registered (the operations below act on a sale).
bool available();
// Empties the cart and the customer.
QCoro::Task<> clear();
// An order is open for an edit.
bool isEditing();
// Opens `order` in the cart for an edit (throws what loading it throws).
QCoro::Task<> beginEdit(OrderModel order);
// Leaves an unfinished edit: the cart emptied, edit mode off (nothing when no edit is open).
QCoro::Task<> abandonEdit();
// The customer types from the saved cart settings, else the master list.
void reloadCustomerTypes();
// Seats an order at a table as a dine-in (the table made pending when asked); true when the server took it.
QCoro::Task<bool> switchOrderToTable(bool makeTablePending, qint64 orderId, qint64 tableId, qint64 tableNo);

} // namespace Sale
