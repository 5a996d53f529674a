#pragma once
// The sale in progress (a service; no QML): its lines, the maps they are built from, the one queue every
// line change runs through, the order being edited and what it holds, the modes the lines read (the
// stock-check mode, the kitchen note), the bill's figures and its other charges. The cart module registers
// it beside the engine (`CartController`, the counter's QML facade, which writes the lines and implements
// `SaleActions`).
//
// The static operations act on the registered sale and do nothing (false) before the cart module is up.

#include "cart/SaleActions.h"
#include "cart/SaleCharges.h"
#include "cart/SaleLine.h"
#include "core/Property.h"
#include "orders/OrderModel.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <functional>

class CartController;

class Sale : public QObject
{
    Q_OBJECT
    // 1: an order taken without stock checks; 0: a sale checked against stock.
    KV_PROPERTY(int, cartViewMode, setCartViewMode, 0)
    // An order taken for later (the order screens) rather than a sale at the counter.
    KV_PROPERTY(bool, isOrderMode, setIsOrderMode, false)
    // The note a line change or a ticket carries.
    KV_PROPERTY(QString, specialInstructions, setSpecialInstructions, {})
    // The lines' item total (the engine's totals write it) and the bill discount as typed.
    KV_PROPERTY(double, itemTotal, setItemTotal, 0)
    KV_PROPERTY(QString, discountType, setDiscountType, QStringLiteral("amount"))
    KV_PROPERTY(double, discountValue, setDiscountValue, 0)
    KV_PROPERTY(QString, discountController, setDiscountController, {})
    // The bill's figures as the engine's totals last showed them.
    KV_PROPERTY(double, cartTotal, setCartTotal, 0)
    KV_PROPERTY(double, productDiscount, setProductDiscount, 0)
    KV_PROPERTY(double, discount, setDiscount, 0)
    KV_PROPERTY(double, tax, setTax, 0)
    KV_PROPERTY(double, cgstAmount, setCgstAmount, 0)
    KV_PROPERTY(double, sgstAmount, setSgstAmount, 0)
    KV_PROPERTY(double, grandTotal, setGrandTotal, 0)
    KV_PROPERTY(double, netItemTotal, setNetItemTotal, 0)
    KV_PROPERTY(double, totalOtherCharges, setTotalOtherCharges, 0)
    KV_PROPERTY(double, roundOffAmount, setRoundOffAmount, 0)
    KV_PROPERTY(bool, isRoundOffEnabled, setIsRoundOffEnabled, false)
    // A line's quantity is being changed (the totals wait for it).
    KV_PROPERTY(bool, isUpdatingQuantity, setIsUpdatingQuantity, false)
    // The sale carries other charges.
    KV_PROPERTY(bool, hasCharges, setHasCharges, false)

public:
    explicit Sale(QObject *parent = nullptr);

    // The registered sale (nullptr before the cart module is up).
    static Sale *current();

    // ---- the lines --------------------------------------------------------------------------------
    const QList<Cart> &cartItems() const { return m_cartItems; }
    int lineCount() const { return int(m_cartItems.size()); }
    const OrderedMap<CartLineState> &productLines() const { return m_productLines; }
    const OrderedMap<CartLineState> &variantLines() const { return m_variantLines; }
    // Each line key with its quantity, in the order the lines were added.
    QList<QPair<QString, qint64>> cartProductItem() const;
    QList<QPair<QString, qint64>> cartVariantItem() const;
    const QList<Product> &cartProducts() const { return m_cartProducts; }
    const QHash<QString, double> &stockUsage() const { return m_stockUsage; }
    QList<qint64> editModeOrderProductIds(const QString &key) const { return m_editIds.value(key); }
    // The stock key of a product in the sale ("<pid>", or "<pid>_<vid>" when stock is kept per variant).
    static QString getStockKey(const Product &product, const std::optional<Variants> &variant);
    // A line's quantity in its own unit (a measured line's count times its measure).
    double getDisplayQuantityInUnit(const Cart &line) const;

    // Keeps `fields` as the custom fields of the line under `key` (a rebuild of the lines keeps them).
    void setLineExtraFields(const QString &key, const QList<Json> &fields);

    // ---- the order being edited -------------------------------------------------------------------
    const std::optional<OrderModel> &orderBeingEdited() const { return m_orderBeingEdited; }
    const QHash<QString, double> &reservedQtyMap() const { return m_reservedQtyMap; }
    // What the order being edited holds of a product (its variant when stock is kept per variant), in the
    // product's stock unit; 0 without an order being edited.
    double getReservedQtyFromOriginalOrder(const Product &product, const std::optional<Variants> &variant) const;

    // ---- the other charges ------------------------------------------------------------------------
    const SaleCharges &charges() const { return m_charges; }
    const QList<ExtraCharge> &extraCharges() const { return m_charges.items(); }

    // ---- the queue ----------------------------------------------------------------------------------
    // Runs `work` after every change queued before it; rethrows what it throws.
    QCoro::Task<bool> runQueued(std::function<QCoro::Task<bool>()> work);

    // The line changes and the whole sale's operations (nullptr once the engine is gone).
    SaleActions *actions() const { return m_actions; }
    void setActions(SaleActions *actions) { m_actions = actions; }

    // ---- on the registered sale -------------------------------------------------------------------
    static bool available();
    // Empties the cart and the customer.
    static QCoro::Task<> clear();
    // An order is open for an edit.
    static bool isEditing();
    // Opens `order` in the cart for an edit (throws what loading it throws).
    static QCoro::Task<> beginEdit(OrderModel order);
    // Leaves an unfinished edit: the cart emptied, edit mode off (nothing when no edit is open).
    static QCoro::Task<> abandonEdit();
    // The customer types from the saved cart settings, else the master list.
    static void reloadCustomerTypes();
    // Seats an order at a table as a dine-in (the table made pending when asked); true when the server took it.
    static QCoro::Task<bool> switchOrderToTable(bool makeTablePending, qint64 orderId, qint64 tableId, qint64 tableNo);

Q_SIGNALS:
    // The lines were rebuilt or emptied.
    void linesChanged();
    // A queued change finished; the next may run.
    void queueAdvanced();
    // An order was opened for an edit or left (`isEditing()`).
    void editingChanged();

private:
    // The engine's line changes write these.
    friend class CartController;
    friend class OrderSubmission;
    OrderedMap<CartLineState> m_productLines, m_variantLines;
    QHash<QString, QList<qint64>> m_editIds;
    QHash<QString, double> m_stockUsage, m_reservedQtyMap;
    QList<Cart> m_cartItems;
    // Bumped whenever m_cartItems is rebuilt or emptied.
    quint64 m_linesGeneration = 0;
    QList<Product> m_cartProducts;
    QStringList m_cartProductKeys;
    std::optional<OrderModel> m_orderBeingEdited;
    SaleCharges m_charges;
    quint64 m_queueHead = 0, m_queueTail = 0;
    SaleActions *m_actions = nullptr;
};
