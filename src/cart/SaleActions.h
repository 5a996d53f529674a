#pragma once
// What a feature asks of the sale beyond reading it: the queued line changes and the operations on the
// whole sale. The cart engine implements it and hands it to its `Sale` (`Sale::actions()`).

#include "cart/OrderBodies.h"
#include "cart/SaleLine.h"
#include "orders/OrderModel.h"

#include <QCoroTask>

class SaleActions
{
public:
    virtual ~SaleActions() = default;

    // Queued line changes: each runs after the ones before it; true when the line changed.
    virtual QCoro::Task<bool> addItem(Product product, std::optional<Variants> variant, qint64 qty,
                                      CartAddOptions options = {}) = 0;
    virtual QCoro::Task<bool> updateQuantity(Product product, std::optional<Variants> variant, qint64 qty,
                                             QString remark, std::optional<double> unitValue,
                                             std::optional<QString> unitName, CartUpdateOptions options = {}) = 0;
    virtual QCoro::Task<> updateQuantity2(Product product, std::optional<Variants> variant, qint64 qty,
                                          std::optional<double> mrp, std::optional<double> price, QString remark,
                                          QList<AddOn> variantAddons, std::optional<double> unitValue,
                                          std::optional<QString> unitId, std::optional<QString> unitName) = 0;
    // A tracked product sold by measure: asks for its batch or serials first (false when none is chosen).
    virtual QCoro::Task<bool> updateQuantityWithBatchSerial(Product product, std::optional<Variants> variant,
                                                            qint64 qty, std::optional<double> mrp,
                                                            std::optional<double> price, QString remark,
                                                            std::optional<double> unitValue,
                                                            std::optional<QString> unitId,
                                                            std::optional<QString> unitName, QList<AddOn> addons) = 0;
    virtual QCoro::Task<> replaceCartLineUnit(Cart line, std::optional<double> mrp, std::optional<double> price,
                                              QString remark, double newUnitValue, std::optional<QString> unitId,
                                              QString unitName, CartUpdateOptions options = {}) = 0;
    virtual QCoro::Task<> removeItem(Product product, std::optional<Variants> variant, std::optional<Cart> line) = 0;
    virtual QCoro::Task<> removeItemByKey(QString key) = 0;

    // The bill discount becomes `amount` (the totals follow).
    virtual void updateDiscount(double amount) = 0;

    // The whole sale.
    virtual QCoro::Task<> clearCart() = 0;
    virtual QCoro::Task<> setOrderEditData(OrderModel order) = 0;
    virtual void exitEditMode() = 0;
    virtual bool editing() const = 0;
    virtual void loadCustomerTypesFromSettings() = 0;
    virtual QCoro::Task<bool> switchOrderToTableDineIn(bool needToMakeTablePending, qint64 orderId, qint64 tableId,
                                                       qint64 tableNo) = 0;

    // ---- tables and KOTs: what a ticket reads and rebuilds ----
    // The totals worked out again; the lines rebuilt from `products`; the sale as the bodies read it.
    virtual QCoro::Task<> calculateGrandTotal(std::optional<double> collected = std::nullopt) = 0;
    virtual QCoro::Task<> setCartItems(QList<Product> products) = 0;
    virtual OrderBodySale bodySale() const = 0;
};
