#pragma once
// What a feature asks of the sale that the cart engine still does: the operations on the whole sale not yet
// the sale's own. The engine implements it and hands it to its `Sale` (`Sale::actions()`).

#include "cart/SaleLine.h"
#include "orders/OrderModel.h"

#include <QCoroTask>

class SaleActions
{
public:
    virtual ~SaleActions() = default;

    // The line changes, the bill discount, the resets and the loading of an order are the sale's own
    // (cart/Sale).

    virtual void loadCustomerTypesFromSettings() = 0;
    virtual QCoro::Task<bool> switchOrderToTableDineIn(bool needToMakeTablePending, qint64 orderId, qint64 tableId,
                                                       qint64 tableNo) = 0;
};
