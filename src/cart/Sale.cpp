#include "cart/Sale.h"

#include "cart/CartController.h"
#include "core/Registry.h"

#include <QPointer>

namespace {
CartController *engine() { return Registry::instance().tryFind<CartController>(); }
} // namespace

bool Sale::available() { return engine() != nullptr; }

QCoro::Task<> Sale::clear()
{
    QPointer<CartController> cart = engine();
    if (cart)
        co_await cart->clearCart();
}

bool Sale::isEditing()
{
    auto *cart = engine();
    return cart && cart->isEditMode();
}

QCoro::Task<> Sale::beginEdit(OrderModel order)
{
    if (auto *cart = engine())
        co_await cart->setOrderEditData(std::move(order));
}

QCoro::Task<> Sale::abandonEdit()
{
    QPointer<CartController> cart = engine();
    if (!cart || !cart->isEditMode())
        co_return;
    co_await cart->clearCart();
    if (cart)
        cart->exitEditMode();
}

void Sale::reloadCustomerTypes()
{
    if (auto *cart = engine())
        cart->loadCustomerTypesFromSettings();
}

QCoro::Task<bool> Sale::switchOrderToTable(bool makeTablePending, qint64 orderId, qint64 tableId, qint64 tableNo)
{
    auto *cart = engine();
    if (!cart)
        co_return false;
    const bool ok = co_await cart->switchOrderToTableDineIn(makeTablePending, orderId, tableId, tableNo);
    co_return ok;
}
