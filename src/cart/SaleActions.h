#pragma once
// What a feature asks of the sale that the cart engine still does: the operations on the whole sale not yet
// the sale's own. The engine implements it and hands it to its `Sale` (`Sale::actions()`).

#include "cart/HoldCart.h"
#include "cart/OrderReconcile.h"
#include "cart/OrderBodies.h"
#include "cart/SaleLine.h"
#include "orders/OrderCharges.h"
#include "orders/OrderModel.h"

#include <QCoroTask>
#include <QDateTime>
#include <QSet>

class SaleActions
{
public:
    virtual ~SaleActions() = default;

    // The line changes, the bill discount, the resets and the loading of an order are the sale's own
    // (cart/Sale).

    virtual void loadCustomerTypesFromSettings() = 0;
    virtual QCoro::Task<bool> switchOrderToTableDineIn(bool needToMakeTablePending, qint64 orderId, qint64 tableId,
                                                       qint64 tableNo) = 0;

    // ---- held carts ----
    // The lines and the other charges emptied at once (the customer and the sale's modes stay).
    virtual void clearCartItems() = 0;
    // Every line priced again for the selected price category.
    virtual QCoro::Task<> recalculateCartForPriceCategory() = 0;
    // The order button can be tapped again (a screen left before its order was sent).
    virtual void enableOrdering() = 0;

    // ---- order submission: what the order road asks of the other sections ----
    // The totals recomputed (the amount collected kept at `collected` when given).
    virtual QCoro::Task<> recomputeTotals(std::optional<double> collected) = 0;
    // The lines' total before tax (the loyalty look-up's bill amount).
    virtual double preTaxItemTotal() const = 0;
    // The parked cart the sale was restored from ("" when none); dropping it deletes it and forgets the id.
    virtual QString restoredHeldCart() const = 0;
    virtual QCoro::Task<> dropRestoredHeldCart(QString id) = 0;
    // The sale as a parked cart keeps it; a parked cart brought back; the parked carts' count read again.
    virtual HoldCart heldFormOfSale() const = 0;
    virtual QCoro::Task<> restoreHeldForm(HoldCart cart) = 0;
    virtual void recountHeldCarts() = 0;
    // The rows in the store file of this run's tickets in doubt and the look-up of a ticket a create may
    // have made; the open tickets read again.
    virtual QSet<qint64> ticketDoubtRows() const = 0;
    virtual QCoro::Task<std::optional<orderreconcile::Result>> lookUpTicket(Json body, QDateTime sentAt,
                                                                            QSet<qint64> known) = 0;
    virtual QCoro::Task<> reloadTickets() = 0;
    // The store's automatic charges applied to the new sale.
    virtual QCoro::Task<> applyAutoCharges() = 0;

    // ---- tables and KOTs: what a ticket reads and rebuilds ----
    // The totals worked out again; the lines rebuilt from `products`; the sale as the bodies read it.
    virtual QCoro::Task<> calculateGrandTotal(std::optional<double> collected = std::nullopt) = 0;
    virtual QCoro::Task<> setCartItems(QList<Product> products) = 0;
    virtual OrderBodySale bodySale() const = 0;
};
