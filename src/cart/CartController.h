#pragma once
// The counter's QML facade: the sale's lines, totals, charges, loading and resets are cart/Sale's (forwarded
// here under their old names), its payment and table state cart/SalePayment's and cart/SaleTable's; the
// engine still does held carts, KOTs, table settlement and the order and edit requests.

#include "cart/Cart.h"
#include "cart/Sale.h"
#include "cart/SaleActions.h"
#include "cart/SaleLine.h"
#include "cart/OrderReconcile.h"
#include "cart/HoldCart.h"
#include "cart/OrderBodies.h"
#include "billing/DiscountModels.h"
#include "orders/BulkTableResponse.h"
#include "core/Json.h"
#include "core/Property.h"
#include "net/BaseResponse.h"
#include "orders/Kot.h"
#include "orders/OrderCharges.h"
#include "orders/OrderModel.h"
#include "cart/PerformanceLog.h"
#include "cart/SaleCharges.h"
#include "cart/SaleLoader.h"
#include "cart/SalePayment.h"
#include "cart/SaleTable.h"
#include "cart/SaleTotals.h"
#include "checkout/CustomerForm.h"
#include "tables/KotBodies.h"
#include "tables/TableFields.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

class Timer;

class CartController : public QObject, public SaleActions
{
    Q_OBJECT

    // totals (the figures are cart/Sale's)
    Q_PROPERTY(double itemTotal READ itemTotal NOTIFY itemTotalChanged)
    KV_FORWARD_READONLY_PROPERTY(double, cartTotal, setCartTotal, m_sale)
    KV_FORWARD_READONLY_PROPERTY(double, productDiscount, setProductDiscount, m_sale)
    KV_FORWARD_PROPERTY(double, discount, setDiscount, m_sale)
    // the bill discount as typed (cart/Sale holds it)
    Q_PROPERTY(QString discountType READ discountType WRITE setDiscountType NOTIFY discountTypeChanged)
    Q_PROPERTY(double discountValue READ discountValue WRITE setDiscountValue NOTIFY discountValueChanged)
    Q_PROPERTY(QString discountController READ discountController WRITE setDiscountController NOTIFY discountControllerChanged)
    KV_FORWARD_READONLY_PROPERTY(double, tax, setTax, m_sale)
    KV_FORWARD_READONLY_PROPERTY(double, cgstAmount, setCgstAmount, m_sale)
    KV_FORWARD_READONLY_PROPERTY(double, sgstAmount, setSgstAmount, m_sale)
    KV_FORWARD_READONLY_PROPERTY(double, grandTotal, setGrandTotal, m_sale)
    KV_FORWARD_READONLY_PROPERTY(double, netItemTotal, setNetItemTotal, m_sale)
    KV_FORWARD_READONLY_PROPERTY(double, totalOtherCharges, setTotalOtherCharges, m_sale)
    KV_FORWARD_READONLY_PROPERTY(double, roundOffAmount, setRoundOffAmount, m_sale)
    KV_FORWARD_PROPERTY(bool, isRoundOffEnabled, setIsRoundOffEnabled, m_sale)
    KV_FORWARD_READONLY_PROPERTY(bool, isUpdatingQuantity, setIsUpdatingQuantity, m_sale)
    // customer and payment (cart/SalePayment holds them)
    KV_FORWARD_PROPERTY(QString, customerType, setCustomerType, m_payment)
    KV_FORWARD_PROPERTY(QStringList, customerTypes, setCustomerTypes, m_payment)
    // the customer: the form's fields (checkout/CustomerForm), under their old names
    Q_PROPERTY(QString customerNameController READ customerNameController WRITE setCustomerNameController NOTIFY customerNameControllerChanged)
    Q_PROPERTY(QString customerMobileController READ customerMobileController WRITE setCustomerMobileController NOTIFY customerMobileControllerChanged)
    Q_PROPERTY(QString customerGstEditingController READ customerGstEditingController WRITE setCustomerGstEditingController NOTIFY customerGstEditingControllerChanged)
    Q_PROPERTY(QString customerAddressLine1EditingController READ customerAddressLine1EditingController WRITE setCustomerAddressLine1EditingController NOTIFY customerAddressLine1EditingControllerChanged)
    Q_PROPERTY(QString customerBirthdayController READ customerBirthdayController WRITE setCustomerBirthdayController NOTIFY customerBirthdayControllerChanged)
    KV_FORWARD_PROPERTY(QString, remarkController, setRemarkController, m_payment)
    KV_FORWARD_PROPERTY(QString, amountCollectedController, setAmountCollectedController, m_payment)
    KV_FORWARD_PROPERTY(double, amountCollected, setAmountCollected, m_payment)
    KV_FORWARD_PROPERTY(double, dueAmount, setDueAmount, m_payment)
    KV_FORWARD_PROPERTY(bool, isAmountCollected, setIsAmountCollected, m_payment)
    KV_FORWARD_PROPERTY(QString, paymentMethod, setPaymentMethod, m_payment)
    KV_FORWARD_PROPERTY(QString, paymentStatus, setPaymentStatus, m_payment)
    KV_FORWARD_PROPERTY(QString, orderStatus, setOrderStatus, m_payment)
    KV_FORWARD_PROPERTY(QDateTime, selectedDate, setSelectedDate, m_payment)
    KV_FORWARD_PROPERTY(QDateTime, orderDate, setOrderDate, m_payment)
    KV_FORWARD_PROPERTY(QDateTime, pickerDate, setPickerDate, m_payment)
    KV_FORWARD_PROPERTY(QString, orderDateController, setOrderDateController, m_payment)
    KV_FORWARD_PROPERTY(QString, orderTimeController, setOrderTimeController, m_payment)
    KV_FORWARD_PROPERTY(QString, billNoPrefixController, setBillNoPrefixController, m_payment)
    KV_FORWARD_PROPERTY(QString, billSerialController, setBillSerialController, m_payment)
    KV_FORWARD_PROPERTY(bool, orderDatePicked, setOrderDatePicked, m_payment)
    KV_FORWARD_PROPERTY(qint64, assignedStaffId, setAssignedStaffId, m_payment)
    KV_FORWARD_PROPERTY(QString, assignedStaffName, setAssignedStaffName, m_payment)
    KV_FORWARD_PROPERTY(QString, staffNameController, setStaffNameController, m_payment)
    KV_FORWARD_PROPERTY(qint64, pax, setPax, m_payment)
    KV_FORWARD_PROPERTY(QString, paxController, setPaxController, m_payment)
    // tables and KOTs (cart/SaleTable holds the table's fields)
    KV_FORWARD_PROPERTY(qint64, tableOrderId, setTableOrderId, m_table)
    KV_FORWARD_PROPERTY(double, tableCharges, setTableCharges, m_table)
    KV_FORWARD_PROPERTY(double, tableChargesTaxRate, setTableChargesTaxRate, m_table)
    KV_FORWARD_READONLY_PROPERTY(double, tableChargesTax, setTableChargesTax, m_table)
    KV_FORWARD_PROPERTY(QString, tableNoController, setTableNoController, m_table)
    KV_FORWARD_PROPERTY(QString, kotRemarkController, setKotRemarkController, m_table)
    KV_FORWARD_PROPERTY(QString, kotEditQtyController, setKotEditQtyController, m_table)
    Q_PROPERTY(QString specialInstructionsController READ specialInstructionsController WRITE setSpecialInstructionsController NOTIFY specialInstructionsControllerChanged)
    // The open tickets' loading flag, of tables/KotActions.
    Q_PROPERTY(bool isKotListLoading READ isKotListLoading NOTIFY isKotListLoadingChanged)
    KV_FORWARD_PROPERTY(bool, isCreatingKot, setIsCreatingKot, m_table)
    KV_FORWARD_PROPERTY(QString, pendingPaymentOption, setPendingPaymentOption, m_payment)
    KV_FORWARD_PROPERTY(bool, printBillOnPayment, setPrintBillOnPayment, m_payment)
    KV_FORWARD_PROPERTY(bool, deleteTempTableOnPayment, setDeleteTempTableOnPayment, m_payment)
    // modes
    KV_FORWARD_READONLY_PROPERTY(bool, isEditMode, setIsEditMode, m_sale)
    Q_PROPERTY(bool isOrderMode READ isOrderMode WRITE setIsOrderMode NOTIFY isOrderModeChanged)
    Q_PROPERTY(int cartViewMode READ cartViewMode WRITE setCartViewMode NOTIFY cartViewModeChanged)
    KV_READONLY_PROPERTY(bool, isOrderButtonEnabled, setIsOrderButtonEnabled, true)
    KV_READONLY_PROPERTY(QString, restoredHoldCartId, setRestoredHoldCartId, {})
    KV_READONLY_PROPERTY(int, holdCartCount, setHoldCartCount, 0)
    KV_FORWARD_READONLY_PROPERTY(bool, hasCharges, setHasCharges, m_sale)
    // the question the order road waits on ("" when none is open)
    KV_READONLY_PROPERTY(QString, confirmationQuestion, setConfirmationQuestion, {})
    // the invoice shown after an order or an edit (the road waits until closeInvoice)
    KV_READONLY_PROPERTY(bool, invoiceOpen, setInvoiceOpen, false)
    // a create whose reply was lost: the sale may be on the server and is looked up before any resend
    KV_READONLY_PROPERTY(bool, orderInDoubt, setOrderInDoubt, false)
    // A ticket whose reply was lost: the kitchen may have it (looked up before it is sent again).
    KV_READONLY_PROPERTY(bool, kotInDoubt, setKotInDoubt, false)
    // What the look-up of a sale left in doubt by an earlier run found ("" until one ran).
    KV_READONLY_PROPERTY(QString, storedDoubtNotice, setStoredDoubtNotice, {})
    // the look-up of that sale is running
    KV_READONLY_PROPERTY(bool, orderConfirming, setOrderConfirming, false)
    // checkout panel state kept with the sale, and the loyalty schemes of the customer
    KV_FORWARD_PROPERTY(bool, showItems, setShowItems, m_payment)
    KV_FORWARD_PROPERTY(bool, showCustomerSection, setShowCustomerSection, m_payment)
    KV_FORWARD_READONLY_PROPERTY(bool, isLoyaltyDiscountApplied, setIsLoyaltyDiscountApplied, m_payment)
    KV_FORWARD_READONLY_PROPERTY(bool, hasNextTimeDiscount, setHasNextTimeDiscount, m_payment)

    Q_PROPERTY(int cartItemCount READ cartItemCount NOTIFY cartItemsChanged)
    Q_PROPERTY(QVariantList cartItemsList READ cartItemsVariant NOTIFY cartItemsChanged)
    Q_PROPERTY(QStringList paymentMethods READ paymentMethods CONSTANT)

public:
    explicit CartController(QObject *parent = nullptr);
    ~CartController() override;

    // Registers the process-wide instance (first registration wins).
    static void ensureRegistered();

    // ---- customer ------------------------------------------------------------------------------
    // The sale's customer form (owned by the engine).
    CustomerForm *customerForm() const { return m_customer.get(); }
    QString customerNameController() const { return m_customer->name(); }
    void setCustomerNameController(const QString &v) { m_customer->setName(v); }
    QString customerMobileController() const { return m_customer->mobile(); }
    void setCustomerMobileController(const QString &v) { m_customer->setMobile(v); }
    QString customerGstEditingController() const { return m_customer->gstNumber(); }
    void setCustomerGstEditingController(const QString &v) { m_customer->setGstNumber(v); }
    QString customerAddressLine1EditingController() const { return m_customer->addressLine1(); }
    void setCustomerAddressLine1EditingController(const QString &v) { m_customer->setAddressLine1(v); }
    QString customerBirthdayController() const { return m_customer->birthday(); }
    void setCustomerBirthdayController(const QString &v) { m_customer->setBirthday(v); }

    // ---- the sale (cart/Sale owns the lines, the queue, the order being edited and the lines' modes) --
    Sale *sale() const { return m_sale.get(); }
    // How the sale is paid and filed; its table and tickets.
    SalePayment *payment() const { return m_payment.get(); }
    SaleTable *table() const { return m_table.get(); }
    // The registry's hooks: the sale, its payment, its table and its customer form are registered and dropped
    // with the engine.
    void onInit();
    void onClose();
    int cartViewMode() const { return m_sale->cartViewMode(); }
    void setCartViewMode(int v) { m_sale->setCartViewMode(v); }
    QString specialInstructionsController() const { return m_sale->specialInstructions(); }
    void setSpecialInstructionsController(const QString &v) { m_sale->setSpecialInstructions(v); }
    bool isOrderMode() const { return m_sale->isOrderMode(); }
    void setIsOrderMode(bool v) { m_sale->setIsOrderMode(v); }
    double itemTotal() const { return m_sale->itemTotal(); }
    void setItemTotal(double v) { m_sale->setItemTotal(v); }
    QString discountType() const { return m_sale->discountType(); }
    void setDiscountType(const QString &v) { m_sale->setDiscountType(v); }
    double discountValue() const { return m_sale->discountValue(); }
    void setDiscountValue(double v) { m_sale->setDiscountValue(v); }
    QString discountController() const { return m_sale->discountController(); }
    void setDiscountController(const QString &v) { m_sale->setDiscountController(v); }

    // ---- lines (cart/Sale's; forwarded) ---------------------------------------------------------
    const QList<Cart> &cartItems() const { return m_sale->cartItems(); }
    int cartItemCount() const { return m_sale->lineCount(); }
    QVariantList cartItemsVariant() const { return m_sale->cartItemsVariant(); }
    const QList<Product> &cartProducts() const { return m_sale->cartProducts(); }
    QStringList cartProductKeys() const { return m_sale->cartProductKeys(); }
    const OrderedMap<CartLineState> &productLines() const { return m_sale->productLines(); }
    const OrderedMap<CartLineState> &variantLines() const { return m_sale->variantLines(); }
    QList<QPair<QString, qint64>> cartProductItem() const { return m_sale->cartProductItem(); }
    QList<QPair<QString, qint64>> cartVariantItem() const { return m_sale->cartVariantItem(); }
    const QHash<QString, double> &stockUsage() const { return m_sale->stockUsage(); }
    const QHash<QString, double> &reservedQtyMap() const { return m_sale->reservedQtyMap(); }
    QList<qint64> editModeOrderProductIds(const QString &key) const { return m_sale->editModeOrderProductIds(key); }
    QStringList paymentMethods() const;

    using AddOptions = CartAddOptions;
    using UpdateOptions = CartUpdateOptions;

    QCoro::Task<bool> addItem(Product product, std::optional<Variants> variant, qint64 qty, AddOptions options = {})
    {
        return m_sale->addItem(std::move(product), std::move(variant), qty, options);
    }
    QCoro::Task<bool> updateQuantity(Product product, std::optional<Variants> variant, qint64 qty, QString remark,
                                     std::optional<double> unitValue, std::optional<QString> unitName,
                                     UpdateOptions options = {})
    {
        return m_sale->updateQuantity(std::move(product), std::move(variant), qty, std::move(remark), unitValue,
                                      std::move(unitName), std::move(options));
    }
    QCoro::Task<bool> updateEditableUnit(Product product, QList<AddOn> addons, QList<AddOn> variantAddons,
                                         std::optional<QString> unitId, QString unitName, double oldUnitValue,
                                         double newLinePrice, double newUnitValue, std::optional<Variants> variant)
    {
        return m_sale->updateEditableUnit(std::move(product), std::move(addons), std::move(variantAddons),
                                          std::move(unitId), std::move(unitName), oldUnitValue, newLinePrice,
                                          newUnitValue, std::move(variant));
    }
    QCoro::Task<> updateQuantity2(Product product, std::optional<Variants> variant, qint64 qty,
                                  std::optional<double> mrp, std::optional<double> price, QString remark,
                                  QList<AddOn> variantAddons, std::optional<double> unitValue,
                                  std::optional<QString> unitId, std::optional<QString> unitName)
    {
        return m_sale->updateQuantity2(std::move(product), std::move(variant), qty, mrp, price, std::move(remark),
                                       std::move(variantAddons), unitValue, std::move(unitId), std::move(unitName));
    }
    QCoro::Task<bool> updateQuantityWithBatchSerial(Product product, std::optional<Variants> variant, qint64 qty,
                                                    std::optional<double> mrp, std::optional<double> price,
                                                    QString remark, std::optional<double> unitValue,
                                                    std::optional<QString> unitId, std::optional<QString> unitName,
                                                    QList<AddOn> addons)
    {
        return m_sale->updateQuantityWithBatchSerial(std::move(product), std::move(variant), qty, mrp, price,
                                                     std::move(remark), unitValue, std::move(unitId),
                                                     std::move(unitName), std::move(addons));
    }
    double getReservedQtyFromOriginalOrder(const Product &product, const std::optional<Variants> &variant) const
    {
        return m_sale->getReservedQtyFromOriginalOrder(product, variant);
    }
    QCoro::Task<> replaceCartLineUnit(Cart line, std::optional<double> mrp, std::optional<double> price, QString remark,
                                      double newUnitValue, std::optional<QString> unitId, QString unitName,
                                      UpdateOptions options = {})
    {
        return m_sale->replaceCartLineUnit(std::move(line), mrp, price, std::move(remark), newUnitValue,
                                           std::move(unitId), std::move(unitName), std::move(options));
    }
    QCoro::Task<> replaceCartItemAddons(Cart line, QList<AddOn> newAddons, QList<AddOn> oldAddons)
    {
        return m_sale->replaceCartItemAddons(std::move(line), std::move(newAddons), std::move(oldAddons));
    }
    QCoro::Task<> replaceCartItemBatchSerial(Cart line, BatchSelectionResult newSelection,
                                             std::optional<BatchSelectionResult> oldSelection)
    {
        return m_sale->replaceCartItemBatchSerial(std::move(line), std::move(newSelection), std::move(oldSelection));
    }
    QCoro::Task<> removeItem(Product product, std::optional<Variants> variant, std::optional<Cart> line)
    {
        return m_sale->removeItem(std::move(product), std::move(variant), std::move(line));
    }
    QCoro::Task<> removeItemByKey(QString key) { return m_sale->removeItemByKey(std::move(key)); }
    QCoro::Task<> deleteItem(Product product, std::optional<Variants> variant, Cart line)
    {
        return m_sale->deleteItem(std::move(product), std::move(variant), std::move(line));
    }
    void deleteItemIgnoreUnit(const QString &key) { m_sale->deleteItemIgnoreUnit(key); }
    QCoro::Task<> setCartItems(QList<Product> products) { return m_sale->setCartItems(std::move(products)); }
    QCoro::Task<> setCartItems() { return m_sale->setCartItems(); }
    QCoro::Task<> recalculateCartForPriceCategory() { return m_sale->recalculateCartForPriceCategory(); }
    void getCartItem() { m_sale->getCartItem(); }
    double getDisplayQuantityInUnit(const Cart &line) const { return m_sale->getDisplayQuantityInUnit(line); }
    double itemTotalWithoutTax() const { return m_sale->itemTotalWithoutTax(); }
    double totalExtraCharges() const { return m_sale->totalExtraCharges(); }
    Q_INVOKABLE double pendingAmount() const { return m_sale->pendingAmount(); }
    double baseItemTax() const { return m_sale->baseItemTax(); }
    double totalAddonTax() const { return m_sale->totalAddonTax(); }
    QCoro::Task<> sendClearDataToDisplay() { co_return; }
    void addOrderEditItem(const QString &key, qint64 orderProductId) { m_sale->addOrderEditItem(key, orderProductId); }

    // ---- totals (cart/Sale's; forwarded) --------------------------------------------------------
    void scheduleGrandTotal(std::optional<double> collected = std::nullopt) { m_sale->scheduleGrandTotal(collected); }
    QCoro::Task<> calculateGrandTotal(std::optional<double> collected = std::nullopt)
    {
        return m_sale->calculateGrandTotal(collected);
    }
    Q_INVOKABLE void updateDiscount(double amount) { m_sale->updateDiscount(amount); }
    void reapplyBillDiscount() { m_sale->reapplyBillDiscount(); }

    // ---- charges (cart/Sale's; forwarded) -------------------------------------------------------
    const QList<ExtraCharge> &extraCharges() const { return m_sale->extraCharges(); }
    QList<ExtraCharge> availableOtherCharges() const { return m_sale->availableOtherCharges(); }
    void addExtraCharge(QString name, std::optional<bool> isTaxable, QString type, double amount, double value,
                        double taxRate)
    {
        m_sale->addExtraCharge(std::move(name), isTaxable, std::move(type), amount, value, taxRate);
    }
    void updateExtraCharge(QString name, std::optional<bool> isTaxable, double amount, double taxRate)
    {
        m_sale->updateExtraCharge(std::move(name), isTaxable, amount, taxRate);
    }
    void removeExtraChargeByName(QString name) { m_sale->removeExtraChargeByName(std::move(name)); }
    QCoro::Task<> getOtherCharges() { return m_sale->getOtherCharges(); }
    QCoro::Task<> applyAutoChargesOnInit() { return m_sale->applyAutoChargesOnInit(); }
    QCoro::Task<> applyAutoChargesBasedOnCustomerType(Json definitions, QString customerType)
    {
        return m_sale->applyAutoChargesBasedOnCustomerType(std::move(definitions), std::move(customerType));
    }
    Json buildOtherChargesPayload() const { return m_sale->buildOtherChargesPayload(); }
    static double calculateChargeTax(const ExtraCharge &charge) { return SaleCharges::taxOf(charge); }

    // ---- resets (cart/Sale's; forwarded) --------------------------------------------------------
    QCoro::Task<> clearCart() { return m_sale->clearCart(); }
    // "Create Sale": an empty cart and no customer, at once.
    Q_INVOKABLE void startNewSale() { m_sale->startNewSale(); }
    void clearCartItems() { m_sale->clearCartItems(); }
    Q_INVOKABLE void clearCustomerData() { m_sale->clearCustomerData(); }
    void exitEditMode() { m_sale->exitEditMode(); }

    // ---- orders, tables, KOTs ------------------------------------------------------------------
    BulkTables selectedTable() const { return m_table->selectedTable(); }
    void setSelectedTable(const BulkTables &table) { m_table->setSelectedTable(table); }
    std::optional<qint64> selectedOrderId() const { return m_table->selectedOrderId(); }
    void setSelectedOrderId(std::optional<qint64> id) { m_table->setSelectedOrderId(id); }
    QList<QPair<qint64, bool>> selectedKotIds() const { return m_table->selectedKotIds(); }
    void setSelectedKot(qint64 kotId, bool selected) { m_table->setSelectedKot(kotId, selected); }
    const std::optional<OrderModel> &orderBeingEdited() const { return m_sale->orderBeingEdited(); }
    // The open tickets (tables/KotActions).
    const QList<KOT> &kotList() const;
    bool isKotListLoading() const;
    void setPaymentSplit(QList<SplitPaymentMethod> split) { m_payment->setPaymentSplit(std::move(split)); }
    const QList<SplitPaymentMethod> &paymentSplit() const { return m_payment->paymentSplit(); }

    QCoro::Task<> createOrderButtonTap(bool isFromCartPage, int printMode);
    QCoro::Task<BaseResponse> createOrder();
    QCoro::Task<BaseResponse> editOrder();
    QCoro::Task<bool> checkForAmountCollected();
    Q_INVOKABLE void answerConfirmation(bool yes);
    // The invoice view after an order was closed: the road goes on (reloads, leaving an edit).
    Q_INVOKABLE void closeInvoice();
    QCoro::Task<> createAppointmentOrder(QString appointmentId, QString amountCollectedText = {},
                                         QStringList attachmentUrls = {});
    QCoro::Task<> performAppointmentBackgroundTasks(Json data, bool hasCustomer);
    QCoro::Task<std::optional<OrderModel>> getOrderByOrderId(qint64 orderId) { return SaleLoader::orderById(orderId); }
    QCoro::Task<std::optional<Product>> getProductFromApi(qint64 productId) { return SaleLoader::productById(productId); }

    // The request bodies, as sent.
    Json buildOrderBody() const;
    Json buildEditBody() const;
    Json buildAppointmentBody(const QString &appointmentId, const QString &amountCollectedText,
                              const QStringList &attachmentUrls) const;
    Json buildKotBody(qint64 kotNo) const;
    // The sale as those bodies read it (cart/OrderBodies).
    OrderBodySale bodySale() const;
    static Json buildKotUpdateBody(const KOT &kot, const QString &storeId) { return KotBodies::update(kot, storeId); }
    // The first of the seven order date formats that parses the date and time texts.
    static std::optional<QDateTime> parseOrderDate(const QString &dateText, const QString &timeText);
    static QString forDateText(const QDateTime &date);
    // The permission module of the order's customer type.
    QString orderPermissionModule() const;

    // ---- loyalty and cart settings -------------------------------------------------------------
    // The customer's schemes for the typed mobile (store setting on); applies the one offered now.
    QCoro::Task<> fetchdiscountlist();
    // A scheme with a non-zero amount becomes the bill discount; amount 0 removes it.
    QCoro::Task<> applyDiscount(std::optional<DiscountData> scheme, double amount);
    void applyNextTimeDiscount(std::optional<DiscountData> scheme);
    const DiscountData &appliedLoyaltyDiscount() const { return m_payment->appliedLoyaltyDiscount(); }
    const DiscountData &nextTimeLoyaltyDiscount() const { return m_payment->nextTimeLoyaltyDiscount(); }
    // The customer types the cart offers: the saved cart settings' list, else the master list.
    void loadCustomerTypesFromSettings() override;

    QCoro::Task<BaseResponse> createKot();
    QCoro::Task<BaseResponse> updateKot(KOT kot, int index, std::optional<QString> remark,
                                        std::optional<qint64> enteredQuantity = std::nullopt,
                                        bool refreshTableList = true);
    QCoro::Task<BaseResponse> deleteKotById(qint64 kotId, std::optional<qint64> variantId, qint64 productId,
                                            qint64 quantity);
    static double calculateTotalKot(const BulkTables &table) { return tablefields::runningTotal(table); }
    // Loading a table or an order into the cart (cart/Sale's; forwarded).
    QCoro::Task<> addPendingKotItemsToCart(BulkTables table) { return m_sale->addPendingKotItemsToCart(std::move(table)); }
    QCoro::Task<> loadOrderOrTableDataIntoCart(bool editFlag, std::optional<OrderModel> order, BulkTables table)
    {
        return m_sale->loadOrderOrTableDataIntoCart(editFlag, std::move(order), std::move(table));
    }
    QCoro::Task<> setOrderEditData(OrderModel order) { return m_sale->setOrderEditData(std::move(order)); }
    QCoro::Task<> getKotList();

    QCoro::Task<bool> markTablePaid(BulkTables table);
    Json buildMarkTablePaidBody(const BulkTables &table) const;
    void toggleCheckbox(std::optional<bool> value) { setPrintBillOnPayment(value.value_or(false)); }
    void toggleDelCheckbox(std::optional<bool> value) { setDeleteTempTableOnPayment(value.value_or(false)); }
    QCoro::Task<bool> switchOrderToTableDineIn(bool needToMakeTablePending, qint64 orderId, qint64 tableId,
                                               qint64 tableNo) override;
    QCoro::Task<double> tablecharges(QString tableId, QString storeId, qint64 tableNo);

    // ---- held carts ----------------------------------------------------------------------------
    QCoro::Task<> holdCurrentCart(std::optional<QString> name = std::nullopt);
    int getHoldCartCount();
    // The parked carts the selected store may see (its own and those held without a store).
    QList<HoldCart> heldCarts() const;
    int cleanupExpiredCarts();
    static int getCartDaysUntilExpiration(const QDateTime &createdAt);
    // Restores; the report is "" for a full restore, else the dialog text ("Restore Failed" / "Partial Restore").
    QCoro::Task<> restoreHeldCartById(QString id);
    // The cart as a parked cart keeps it; a cart brought back from that form.
    HoldCart heldFormOfCart(std::optional<QString> name = std::nullopt) const;
    QCoro::Task<> restoreCart(HoldCart c);
    // A sale the store file keeps in doubt (the app ended while it was sent, or before its look-up
    // decided it) is looked up: found, the order is kept locally and named; absent, its cart comes back
    // to be sent again; not decided, its cart comes back in doubt (looked up again before any resend).
    QCoro::Task<> resolveStoredDoubts();
    QString lastRestoreReport() const { return m_lastRestoreReport; }
    QCoro::Task<> deleteHeldCartById(QString id);
    QCoro::Task<> deleteMultipleHeldCarts(QStringList ids);
    QCoro::Task<> deleteAllHeldCarts();
    void updateHeldCartName(const QString &id, const QString &name);

    // ---- performance log ----------------------------------------------------------------------
    static QString performanceLogPath() { return PerformanceLog::path(); }
    void logPerformance(const QString &message) { PerformanceLog::line(message); }
    void logSystemInfo() { PerformanceLog::systemInfo(); }

    // The stock key of the cart ("<pid>" or "<pid>_<vid>").
    static QString getStockKey(const Product &product, const std::optional<Variants> &variant)
    {
        return Sale::getStockKey(product, variant);
    }

Q_SIGNALS:
    void customerNameControllerChanged();
    void customerMobileControllerChanged();
    void customerGstEditingControllerChanged();
    void customerAddressLine1EditingControllerChanged();
    void customerBirthdayControllerChanged();
    void cartViewModeChanged();
    void specialInstructionsControllerChanged();
    void isOrderModeChanged();
    void itemTotalChanged();
    void discountTypeChanged();
    void discountValueChanged();
    void discountControllerChanged();
    void cartItemsChanged();
    void extraChargesChanged();
    void kotListChanged();
    void isKotListLoadingChanged();
    void selectedTableChanged();
    void queueAdvanced();
    void confirmationAnswered(bool yes);
    void totalsCalculated();
    // The invoice view for a created or edited order; the road waits for closeInvoice() when a screen
    // listens. `order` is the order as the invoice view reads it.
    void invoiceRequested(const QVariantMap &order, bool wasEditMode);
    void invoiceClosed();
    // A table's bill is done: its billing page goes before the invoice shows (over the table board).
    void tablePageLeaveRequested();
    // An edit is saved and its invoice closed: the billing page the edit was opened in goes.
    void editBillingCloseRequested();
    // A restore that skipped lines: "Partial Restore" or "Restore Failed" (`failed`), the counts, the issues.
    void restoreReportRequested(const QString &title, const QString &summary, const QStringList &issues, bool failed);
    void loyaltyChanged();

private:
    QCoro::Task<> handleOrderSuccess(bool isFromCartPage, bool wasEditMode, bool hasCustomer, BaseResponse response,
                                     int printMode);
    QCoro::Task<> handlePrinting(OrderModel order, int printMode);
    QCoro::Task<> refreshAppData(bool isFromCartPage, bool hasCustomer);
    QCoro::Task<> updateStockAfterOrder(Json data);
    QCoro::Task<> showInvoice(Json order, bool wasEditMode);
    QList<std::optional<struct StockCartLine>> stockLines() const;
    QString selectedStoreId() const;

    std::shared_ptr<CustomerForm> m_customer;
    // The sale's state, held by the sale; the engine's other sections read and write it through these names.
    std::shared_ptr<Sale> m_sale;
    QHash<QString, QList<qint64>> &m_editIds;
    QList<Cart> &m_cartItems;
    QList<Product> &m_cartProducts;
    std::optional<OrderModel> &m_orderBeingEdited;
    std::shared_ptr<SalePayment> m_payment;
    std::shared_ptr<SaleTable> m_table;
    // The state the section files write under these names: the sale's charges, the payment's split and
    // loyalty schemes, the table's selection.
    SaleCharges &m_charges;
    QList<SplitPaymentMethod> &m_paymentSplit;
    DiscountData &m_appliedLoyalty, &m_nextTimeLoyalty;
    BulkTables &m_selectedTable;
    std::optional<qint64> &m_selectedOrderId;
    QList<QPair<qint64, bool>> &m_selectedKotIds;
    void nameEditedLines(Json &order) const;
    bool m_kotInFlight = false;
    QString m_lastRestoreReport;
    QByteArray m_orderKey, m_orderFingerprint; // one order per sale, also when a reply was lost
    Json m_orderInDoubtBody; // the body of the create in doubt (its "forDate" is kept for a resend)
    qint64 m_orderDoubtRow = 0; // its row in the store file (written before the create is sent)
    bool m_resolvingStored = false;
    // The ticket in doubt: its body, its fingerprint (without its random number), when it was sent, the
    // tickets the list held before (never it), its row in the store file.
    Json m_kotInDoubtBody;
    QByteArray m_kotFingerprint;
    QDateTime m_kotSentAt;
    QSet<qint64> m_kotKnownIds;
    qint64 m_kotDoubtRow = 0;
    // A ticket the server holds: the lists reloaded, the lines rebuilt, the envelope of the ticket.
    QCoro::Task<BaseResponse> kotCreated(Json kot);
    void followKots();
    void keepKotDoubt(const Json &body);
    void endKotDoubt();
    // The ticket a create may have made; `known`: tickets listed before it was sent (never it).
    QCoro::Task<std::optional<orderreconcile::Result>> lookUpSentKot(Json body, QDateTime sentAt, QSet<qint64> known);
    void keepDoubt(const Json &body);
    void forgetDoubt();
    // The order of the create in doubt on the server: Found with its record, NotFound, Undecided; nullopt
    // when the list could not be read.
    QCoro::Task<std::optional<orderreconcile::Result>> lookUpSentOrder(Json body);
};
