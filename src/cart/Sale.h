#pragma once
// The sale in progress (a service): its lines, the maps they are built from, the one queue every
// line change runs through and the changes themselves, the order being edited and what it holds (and its
// loading: an order to edit, a table's running tickets), the modes the lines read (the stock-check mode,
// the kitchen note), the bill's figures, their debounced calculation and its other charges, and the resets.
// The cart module's engine (`CartController`) makes and registers it (QML: `Registry.get("Sale")`) and
// implements the rest of the sale's operations (`SaleActions`).
//
// The static operations act on the registered sale and do nothing (false) before the cart module is up.

#include "cart/SaleActions.h"
#include "cart/SaleCharges.h"
#include "cart/SaleLine.h"
#include "core/Property.h"
#include "orders/OrderModel.h"

#include "orders/BulkTableResponse.h"
#include "orders/Kot.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <functional>

class CustomerForm;
class SalePayment;
class SaleTable;
class Timer;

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
    // An order is open for an edit.
    KV_PROPERTY(bool, isEditMode, setIsEditMode, false)
    // The number of lines.
    Q_PROPERTY(int lineCount READ lineCount NOTIFY linesChanged)

public:
    explicit Sale(QObject *parent = nullptr);
    ~Sale() override;

    // The sale's payment, table and customer form (the totals and the resets write them; owned by the cart
    // module, living as long as the sale).
    void attach(SalePayment *payment, SaleTable *table, CustomerForm *customer);
    SalePayment *payment() const { return m_payment; }
    SaleTable *table() const { return m_table; }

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
    // The bill last opened for an edit was paid.
    bool editedBillWasPaid() const { return m_editedBillWasPaid; }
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

    QList<ExtraCharge> availableOtherCharges() const { return m_charges.available(); }

    // ---- the queue ----------------------------------------------------------------------------------
    // Runs `work` after every change queued before it; rethrows what it throws.
    QCoro::Task<bool> runQueued(std::function<QCoro::Task<bool>()> work);

    // ---- line changes (cart/SaleLines.cpp) --------------------------------------------------------------
    using AddOptions = CartAddOptions;
    using UpdateOptions = CartUpdateOptions;
    // Queued: each runs after the ones before it; the task completes when its own change is done, with true
    // when the line changed.
    QCoro::Task<bool> addItem(Product product, std::optional<Variants> variant, qint64 qty, AddOptions options = {});
    QCoro::Task<bool> updateQuantity(Product product, std::optional<Variants> variant, qint64 qty, QString remark,
                                     std::optional<double> unitValue, std::optional<QString> unitName,
                                     UpdateOptions options = {});
    QCoro::Task<bool> updateEditableUnit(Product product, QList<AddOn> addons, QList<AddOn> variantAddons,
                                         std::optional<QString> unitId, QString unitName, double oldUnitValue,
                                         double newLinePrice, double newUnitValue, std::optional<Variants> variant);
    QCoro::Task<> updateQuantity2(Product product, std::optional<Variants> variant, qint64 qty,
                                  std::optional<double> mrp, std::optional<double> price, QString remark,
                                  QList<AddOn> variantAddons, std::optional<double> unitValue,
                                  std::optional<QString> unitId, std::optional<QString> unitName);
    // A tracked product sold by measure: asks for its batch or serials first (false when none is chosen).
    QCoro::Task<bool> updateQuantityWithBatchSerial(Product product, std::optional<Variants> variant, qint64 qty,
                                                    std::optional<double> mrp, std::optional<double> price,
                                                    QString remark, std::optional<double> unitValue,
                                                    std::optional<QString> unitId, std::optional<QString> unitName,
                                                    QList<AddOn> addons);
    QCoro::Task<> replaceCartLineUnit(Cart line, std::optional<double> mrp, std::optional<double> price, QString remark,
                                      double newUnitValue, std::optional<QString> unitId, QString unitName,
                                      UpdateOptions options = {});
    // A line given other add-ons, or another batch or other serials (none: no batch and no serials), keyed
    // anew; it joins an equal line already in the cart.
    QCoro::Task<> setLineAddOns(Cart line, QList<AddOn> addOns);
    QCoro::Task<> setLineBatchSerial(Cart line, BatchSelectionResult selection);
    QCoro::Task<> removeItem(Product product, std::optional<Variants> variant, std::optional<Cart> line);
    QCoro::Task<> removeItemByKey(QString key);
    QCoro::Task<> deleteItem(Product product, std::optional<Variants> variant, Cart line);
    void deleteItemIgnoreUnit(const QString &key);
    // Rebuilds the lines from the maps (in `products`' order), then the totals.
    QCoro::Task<> setCartItems(QList<Product> products);
    QCoro::Task<> setCartItems() { return setCartItems(m_cartProducts); }
    QCoro::Task<> recalculateCartForPriceCategory();
    void getCartItem();
    QStringList cartProductKeys() const { return m_cartProductKeys; }
    void addOrderEditItem(const QString &key, qint64 orderProductId);
    // The lines as QML lists them.
    QVariantList cartItemsVariant() const;
    double itemTotalWithoutTax() const;
    double totalExtraCharges() const { return m_charges.total(); }
    double pendingAmount() const;
    double baseItemTax() const;
    double totalAddonTax() const;

    // ---- totals and charges (cart/SaleFigures.cpp) ----------------------------------------------------
    // Restarts the 120 ms debounce; only the last call within it counts.
    void scheduleGrandTotal(std::optional<double> collected = std::nullopt);
    QCoro::Task<> calculateGrandTotal(std::optional<double> collected = std::nullopt);
    // The bill discount becomes `amount` (the totals follow).
    void updateDiscount(double amount);
    // Re-applies the bill discount to the current item total.
    void reapplyBillDiscount();
    void addExtraCharge(QString name, std::optional<bool> isTaxable, QString type, double amount, double value,
                        double taxRate);
    void updateExtraCharge(QString name, std::optional<bool> isTaxable, double amount, double taxRate);
    void removeExtraChargeByName(QString name);
    // The other charges become `charges` (a parked cart brought back); the totals' figure follows.
    void replaceExtraCharges(const QList<ExtraCharge> &charges);
    QCoro::Task<> getOtherCharges();
    QCoro::Task<> applyAutoChargesOnInit();
    // Ends once no read of the store's automatic charges is under way (at once when none is): a bill is judged
    // and sent with the charges such a read brings, never with them landing in the middle of its sending.
    QCoro::Task<> autoChargesSettled();
    QCoro::Task<> applyAutoChargesBasedOnCustomerType(Json definitions, QString customerType);
    Json buildOtherChargesPayload() const { return m_charges.payload(); }
    // The store's charge definitions as read from the server (a list; the cart module sets it).
    using StoreCharges = std::function<QCoro::Task<Json>(QString storeId)>;
    void setStoreCharges(StoreCharges read) { m_storeCharges = std::move(read); }

    // ---- loading and resets (cart/SaleLoading.cpp) ----------------------------------------------------
    QCoro::Task<> setOrderEditData(OrderModel order);
    QCoro::Task<> addPendingKotItemsToCart(BulkTables table);
    QCoro::Task<> loadOrderOrTableDataIntoCart(bool editFlag, std::optional<OrderModel> order, BulkTables table);
    QCoro::Task<> clearCart();
    // "Create Sale": an empty cart and no customer, at once; a given order type is the new sale's own.
    Q_INVOKABLE void startNewSale(const QString &orderType = {});
    // The counter (0) or the invoice (1) mode; a change of mode empties the other mode's cart.
    Q_INVOKABLE void enterMode(int mode);
    // The counter opened from the home tiles: the cart kept, no customer; a given status is the sale's own.
    Q_INVOKABLE void resumeAtCounter(const QString &orderStatus = {});
    // The screens' empty-the-sale (clearCart, not waited for).
    Q_INVOKABLE void emptySale();
    void clearCartItems();
    Q_INVOKABLE void clearCustomerData();
    void exitEditMode();

    // The engine's other operations (nullptr once the engine is gone).
    SaleActions *actions() const { return m_actions; }
    void setActions(SaleActions *actions) { m_actions = actions; }

    // The state the engine's other sections still write under their old names.
    QList<Cart> &linesState() { return m_cartItems; }
    QList<Product> &productsState() { return m_cartProducts; }
    QHash<QString, QList<qint64>> &editIdsState() { return m_editIds; }
    std::optional<OrderModel> &orderBeingEditedState() { return m_orderBeingEdited; }
    SaleCharges &chargesState() { return m_charges; }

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
    // The other charges changed.
    void chargesChanged();
    // A calculation of the totals finished.
    void totalsCalculated();
    // The last read of the store's automatic charges under way has ended (its charges, if any, applied).
    void autoChargeReadsEnded();
    // The sale is being emptied for the next one: what others keep per sale (the customer suggestions, the
    // held cart it came from, its order's key) goes with it.
    void cleared();

private:
    friend class OrderSubmission;
    QCoro::Task<bool> doAddItem(Product product, std::optional<Variants> variant, qint64 qty, AddOptions options);
    QCoro::Task<bool> doUpdateQuantity(Product product, std::optional<Variants> variant, qint64 qty, QString remark,
                                       std::optional<double> unitValue, std::optional<QString> unitName,
                                       UpdateOptions options);
    QCoro::Task<bool> doUpdateEditableUnit(Product product, QList<AddOn> addons, QList<AddOn> variantAddons,
                                           std::optional<QString> unitId, QString unitName, double oldUnitValue,
                                           double newLinePrice, double newUnitValue, std::optional<Variants> variant);
    void computeTotals(std::optional<double> collected);
    Cart buildLine(const QString &key, const CartLineState &s, bool variantLine) const;
    static bool unchangedLine(const Cart &line, const CartLineState &s, bool variantLine);
    void fillLineFigures(Cart &line) const;
    double addOnPrice(const AddOn &a, bool variantLine) const;
    double menuPrice(const Product &product, const std::optional<Variants> &variant, bool *fromMenu = nullptr) const;
    int selectedMenu() const;
    OrderedMap<CartLineState> &mapFor(bool variantLine) { return variantLine ? m_variantLines : m_productLines; }
    QString keyFor(const Product &p, const std::optional<Variants> &v, const QList<AddOn> &addons,
                   std::optional<double> unitValue, const QString &unitName,
                   const std::optional<QString> &token) const;
    std::optional<QString> resolveLineUnitId(const std::optional<QString> &unitId,
                                             const std::optional<QString> &fallbackId, const QString &key,
                                             const QString &unitName) const;
    void dropProductIfUnused(qint64 productId);
    void ensureCartProduct(const Product &product);
    void clearLinesAndState(bool keepReservations);
    void putLoadedOrderLine(const OrderProduct &line, const Product &product, bool forEdit);
    void putLoadedKotItem(const KotItem &item, const Product &product);
    QCoro::Task<> fillFromOrder(const OrderModel &order, bool forEdit);
    // The name of the first line whose product cannot be found any more, or nothing.
    QCoro::Task<std::optional<QString>> goneLineOf(const OrderModel &order);
    // The same for a table's running bill: its open order's lines and its running tickets' lines.
    QCoro::Task<std::optional<QString>> goneTableLineOf(const BulkTables &table);
    QCoro::Task<> populateReservedQtyMapFromOrder(const OrderModel &order);
    void moveEditIds(const QString &oldKey, const QString &newKey);
    double sumItemTotalWithoutTax() const;
    QPair<qsizetype, double> linesSignature() const;

    SalePayment *m_payment = nullptr;
    SaleTable *m_table = nullptr;
    CustomerForm *m_customer = nullptr;
    StoreCharges m_storeCharges;
    OrderedMap<CartLineState> m_productLines, m_variantLines;
    QHash<QString, QList<qint64>> m_editIds;
    bool m_editedBillWasPaid = false;
    // The order type the sale had before a bill was opened for an edit: the edit's own type is the bill's, and
    // goes with it, so the next sale opens on the counter's type again.
    std::optional<QString> m_typeBeforeEdit;
    QHash<QString, double> m_stockUsage, m_reservedQtyMap;
    QList<Cart> m_cartItems;
    // Bumped whenever m_cartItems is rebuilt or emptied.
    quint64 m_linesGeneration = 0;
    // Bumped whenever the sale takes the charges of a stored sale (an order loaded, a parked cart restored):
    // an automatic-charge read still under way then leaves them as they are.
    quint64 m_chargesLoaded = 0;
    // Reads of the store's automatic charges under way.
    int m_autoChargeReads = 0;
    QList<Product> m_cartProducts;
    QStringList m_cartProductKeys;
    std::optional<OrderModel> m_orderBeingEdited;
    SaleCharges m_charges;
    quint64 m_queueHead = 0, m_queueTail = 0;
    SaleActions *m_actions = nullptr;
    struct PreTaxTotal
    {
        quint64 generation = ~quint64(0);
        int menu = 0;
        double value = 0;
    };
    mutable PreTaxTotal m_preTaxTotal; // itemTotalWithoutTax of a generation and menu
    QList<bool> m_showMoreDetails;
    double m_latestBaseItemTax = 0, m_latestAddonTax = 0, m_latestChargeTax = 0;
    std::optional<double> m_pendingCollected;
    // The lines the pending amount to keep was asked for (their count and running total): once they
    // change, the amount collected follows the new grand total.
    QPair<qsizetype, double> m_pendingLines{-1, 0};
    Timer *m_totalsTimer = nullptr;
    int m_builtMenu = 0;
    bool m_builtGst = false;
};
