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
#include "cart/OrderSubmission.h"
#include "cart/SaleLoyalty.h"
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
#include "cart/SaleHolding.h"
#include "cart/SaleLoader.h"
#include "cart/SalePayment.h"
#include "cart/SaleTable.h"
#include "cart/SaleTotals.h"
#include "cart/TableSale.h"
#include "checkout/CustomerForm.h"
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
    // The open tickets' loading flag (cart/TableSale, of tables/KotActions).
    Q_PROPERTY(bool isKotListLoading READ isKotListLoading NOTIFY isKotListLoadingChanged)
    KV_FORWARD_PROPERTY(bool, isCreatingKot, setIsCreatingKot, m_table)
    KV_FORWARD_PROPERTY(QString, pendingPaymentOption, setPendingPaymentOption, m_payment)
    KV_FORWARD_PROPERTY(bool, printBillOnPayment, setPrintBillOnPayment, m_payment)
    KV_FORWARD_PROPERTY(bool, deleteTempTableOnPayment, setDeleteTempTableOnPayment, m_payment)
    // modes
    KV_FORWARD_READONLY_PROPERTY(bool, isEditMode, setIsEditMode, m_sale)
    Q_PROPERTY(bool isOrderMode READ isOrderMode WRITE setIsOrderMode NOTIFY isOrderModeChanged)
    Q_PROPERTY(int cartViewMode READ cartViewMode WRITE setCartViewMode NOTIFY cartViewModeChanged)
    KV_FORWARD_READONLY_PROPERTY(bool, isOrderButtonEnabled, setIsOrderButtonEnabled, m_submission)
    // held carts (cart/SaleHolding holds them)
    KV_FORWARD_READONLY_PROPERTY(QString, restoredHoldCartId, setRestoredHoldCartId, m_holding)
    KV_FORWARD_READONLY_PROPERTY(int, holdCartCount, setHoldCartCount, m_holding)
    KV_FORWARD_READONLY_PROPERTY(bool, hasCharges, setHasCharges, m_sale)
    // the order road's question, invoice and doubt (cart/OrderSubmission holds them)
    KV_FORWARD_READONLY_PROPERTY(QString, confirmationQuestion, setConfirmationQuestion, m_submission)
    KV_FORWARD_READONLY_PROPERTY(bool, invoiceOpen, setInvoiceOpen, m_submission)
    KV_FORWARD_READONLY_PROPERTY(bool, orderInDoubt, setOrderInDoubt, m_submission)
    KV_FORWARD_READONLY_PROPERTY(bool, orderNotReached, setOrderNotReached, m_submission)
    // A ticket whose reply was lost: the kitchen may have it (cart/TableSale looks it up before a resend).
    KV_FORWARD_READONLY_PROPERTY(bool, kotInDoubt, setKotInDoubt, m_tableSale)
    KV_FORWARD_READONLY_PROPERTY(QString, storedDoubtNotice, setStoredDoubtNotice, m_submission)
    KV_FORWARD_READONLY_PROPERTY(bool, orderConfirming, setOrderConfirming, m_submission)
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
    // The screens' empty-the-sale (clearCart, not waited for).
    Q_INVOKABLE void emptySale();
    void exitEditMode() { m_sale->exitEditMode(); }

    // ---- orders, tables, KOTs ------------------------------------------------------------------
    BulkTables selectedTable() const { return m_table->selectedTable(); }
    void setSelectedTable(const BulkTables &table) { m_table->setSelectedTable(table); }
    std::optional<qint64> selectedOrderId() const { return m_table->selectedOrderId(); }
    void setSelectedOrderId(std::optional<qint64> id) { m_table->setSelectedOrderId(id); }
    QList<QPair<qint64, bool>> selectedKotIds() const { return m_table->selectedKotIds(); }
    void setSelectedKot(qint64 kotId, bool selected) { m_table->setSelectedKot(kotId, selected); }
    const std::optional<OrderModel> &orderBeingEdited() const { return m_sale->orderBeingEdited(); }
    // The table sale's operations (cart/TableSale); the open tickets are tables/KotActions'.
    TableSale *tableSale() const { return m_tableSale.get(); }
    const QList<KOT> &kotList() const { return m_tableSale->kotList(); }
    bool isKotListLoading() const { return m_tableSale->isKotListLoading(); }
    void setPaymentSplit(QList<SplitPaymentMethod> split) { m_payment->setPaymentSplit(std::move(split)); }
    const QList<SplitPaymentMethod> &paymentSplit() const { return m_payment->paymentSplit(); }

    // The order road (cart/OrderSubmission).
    OrderSubmission *submission() const { return m_submission.get(); }
    QCoro::Task<> createOrderButtonTap(bool isFromCartPage, int printMode)
    {
        return m_submission->createOrderButtonTap(isFromCartPage, printMode);
    }
    QCoro::Task<BaseResponse> createOrder() { return m_submission->createOrder(); }
    QCoro::Task<BaseResponse> editOrder() { return m_submission->editOrder(); }
    QCoro::Task<bool> checkForAmountCollected() { return m_submission->checkForAmountCollected(); }
    Q_INVOKABLE void answerConfirmation(bool yes) { m_submission->answerConfirmation(yes); }
    Q_INVOKABLE void closeInvoice() { m_submission->closeInvoice(); }
    QCoro::Task<> createAppointmentOrder(QString appointmentId, QString amountCollectedText = {},
                                         QStringList attachmentUrls = {})
    {
        return m_submission->createAppointmentOrder(appointmentId, amountCollectedText, attachmentUrls);
    }
    QCoro::Task<std::optional<OrderModel>> getOrderByOrderId(qint64 orderId) { return SaleLoader::orderById(orderId); }
    QCoro::Task<std::optional<Product>> getProductFromApi(qint64 productId) { return SaleLoader::productById(productId); }

    // The request bodies, as sent.
    Json buildOrderBody() const { return m_submission->buildOrderBody(); }
    Json buildEditBody() const { return m_submission->buildEditBody(); }
    Json buildAppointmentBody(const QString &appointmentId, const QString &amountCollectedText,
                              const QStringList &attachmentUrls) const
    {
        return m_submission->buildAppointmentBody(appointmentId, amountCollectedText, attachmentUrls);
    }
    Json buildKotBody(qint64 kotNo) const { return m_tableSale->buildKotBody(kotNo); }
    OrderBodySale bodySale() const override { return m_submission->bodySale(); }
    static Json buildKotUpdateBody(const KOT &kot, const QString &storeId) { return TableSale::buildKotUpdateBody(kot, storeId); }
    static std::optional<QDateTime> parseOrderDate(const QString &dateText, const QString &timeText)
    {
        return OrderSubmission::parseOrderDate(dateText, timeText);
    }
    static QString forDateText(const QDateTime &date) { return OrderSubmission::forDateText(date); }
    QString orderPermissionModule() const { return m_submission->orderPermissionModule(); }
    // The order road's asks of the other sections (SaleActions).
    QCoro::Task<> recomputeTotals(std::optional<double> collected) override { return calculateGrandTotal(collected); }
    double preTaxItemTotal() const override { return itemTotalWithoutTax(); }
    QString restoredHeldCart() const override { return restoredHoldCartId(); }
    QCoro::Task<> dropRestoredHeldCart(QString id) override;
    HoldCart heldFormOfSale() const override { return heldFormOfCart(); }
    QCoro::Task<> restoreHeldForm(HoldCart cart) override { return restoreCart(std::move(cart)); }
    void recountHeldCarts() override { getHoldCartCount(); }
    QSet<qint64> ticketDoubtRows() const override { return m_tableSale->kotDoubtRows(); }
    QCoro::Task<std::optional<orderreconcile::Result>> lookUpTicket(Json body, QDateTime sentAt,
                                                                    QSet<qint64> known) override
    {
        return m_tableSale->lookUpSentKot(std::move(body), std::move(sentAt), std::move(known));
    }
    QCoro::Task<> reloadTickets() override { return getKotList(); }
    QCoro::Task<> applyAutoCharges() override { return applyAutoChargesOnInit(); }

    // ---- loyalty and cart settings -------------------------------------------------------------
    // The customer's loyalty schemes (cart/SaleLoyalty).
    SaleLoyalty *loyalty() const { return m_loyalty.get(); }
    QCoro::Task<> fetchdiscountlist() { return m_loyalty->fetchdiscountlist(); }
    QCoro::Task<> applyDiscount(std::optional<DiscountData> scheme, double amount)
    {
        return m_loyalty->applyDiscount(std::move(scheme), amount);
    }
    void applyNextTimeDiscount(std::optional<DiscountData> scheme) { m_loyalty->applyNextTimeDiscount(std::move(scheme)); }
    const DiscountData &appliedLoyaltyDiscount() const { return m_payment->appliedLoyaltyDiscount(); }
    const DiscountData &nextTimeLoyaltyDiscount() const { return m_payment->nextTimeLoyaltyDiscount(); }
    // The customer types the cart offers: the saved cart settings' list, else the master list.
    void loadCustomerTypesFromSettings() override;

    QCoro::Task<BaseResponse> createKot() { return m_tableSale->createKot(); }
    QCoro::Task<BaseResponse> updateKot(KOT kot, int index, std::optional<QString> remark,
                                        std::optional<qint64> enteredQuantity = std::nullopt,
                                        bool refreshTableList = true)
    {
        return m_tableSale->updateKot(std::move(kot), index, std::move(remark), enteredQuantity, refreshTableList);
    }
    QCoro::Task<BaseResponse> deleteKotById(qint64 kotId, std::optional<qint64> variantId, qint64 productId,
                                            qint64 quantity)
    {
        return m_tableSale->deleteKotById(kotId, variantId, productId, quantity);
    }
    static double calculateTotalKot(const BulkTables &table) { return TableSale::calculateTotalKot(table); }
    // Loading a table or an order into the cart (cart/Sale's; forwarded).
    QCoro::Task<> addPendingKotItemsToCart(BulkTables table) { return m_sale->addPendingKotItemsToCart(std::move(table)); }
    QCoro::Task<> loadOrderOrTableDataIntoCart(bool editFlag, std::optional<OrderModel> order, BulkTables table)
    {
        return m_sale->loadOrderOrTableDataIntoCart(editFlag, std::move(order), std::move(table));
    }
    QCoro::Task<> setOrderEditData(OrderModel order) { return m_sale->setOrderEditData(std::move(order)); }
    QCoro::Task<> getKotList() { return m_tableSale->getKotList(); }

    QCoro::Task<bool> markTablePaid(BulkTables table) { return m_tableSale->markTablePaid(std::move(table)); }
    Json buildMarkTablePaidBody(const BulkTables &table) const { return m_tableSale->buildMarkTablePaidBody(table); }
    void toggleCheckbox(std::optional<bool> value) { m_tableSale->toggleCheckbox(value); }
    void toggleDelCheckbox(std::optional<bool> value) { m_tableSale->toggleDelCheckbox(value); }
    QCoro::Task<bool> switchOrderToTableDineIn(bool needToMakeTablePending, qint64 orderId, qint64 tableId,
                                               qint64 tableNo) override
    {
        return m_tableSale->switchOrderToTableDineIn(needToMakeTablePending, orderId, tableId, tableNo);
    }
    QCoro::Task<double> tablecharges(QString tableId, QString storeId, qint64 tableNo)
    {
        return m_tableSale->tablecharges(std::move(tableId), std::move(storeId), tableNo);
    }

    // ---- held carts (cart/SaleHolding parks and restores; these forward to it) -------------------------
    SaleHolding *holding() const { return m_holding.get(); }
    QCoro::Task<> holdCurrentCart(std::optional<QString> name = std::nullopt) { return m_holding->holdCurrentCart(name); }
    int getHoldCartCount() { return m_holding->getHoldCartCount(); }
    QList<HoldCart> heldCarts() const { return m_holding->heldCarts(); }
    int cleanupExpiredCarts() { return m_holding->cleanupExpiredCarts(); }
    static int getCartDaysUntilExpiration(const QDateTime &createdAt)
    {
        return SaleHolding::getCartDaysUntilExpiration(createdAt);
    }
    QCoro::Task<> restoreHeldCartById(QString id) { return m_holding->restoreHeldCartById(std::move(id)); }
    HoldCart heldFormOfCart(std::optional<QString> name = std::nullopt) const { return m_holding->heldFormOfCart(name); }
    QCoro::Task<> restoreCart(HoldCart c) { return m_holding->restoreCart(std::move(c)); }
    // The sales and tickets the store file keeps in doubt, looked up (cart/OrderSubmission).
    QCoro::Task<> resolveStoredDoubts() { return m_submission->resolveStoredDoubts(); }
    QString lastRestoreReport() const { return m_holding->lastRestoreReport(); }
    QCoro::Task<> deleteHeldCartById(QString id) { return m_holding->deleteHeldCartById(std::move(id)); }
    QCoro::Task<> deleteMultipleHeldCarts(QStringList ids) { return m_holding->deleteMultipleHeldCarts(std::move(ids)); }
    QCoro::Task<> deleteAllHeldCarts() { return m_holding->deleteAllHeldCarts(); }
    void updateHeldCartName(const QString &id, const QString &name) { m_holding->updateHeldCartName(id, name); }
    // What the service asks of the engine.
    void enableOrdering() override { setIsOrderButtonEnabled(true); }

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
    QString selectedStoreId() const { return OrderSubmission::storeId(); }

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
    std::shared_ptr<SaleHolding> m_holding;
    // The table sale (its tickets, the ticket in doubt, the table's bill); made with the engine.
    std::shared_ptr<TableSale> m_tableSale;
    // The order road and the loyalty schemes; the invoice's close relayed both ways (a guard stops the echo).
    std::shared_ptr<OrderSubmission> m_submission;
    std::shared_ptr<SaleLoyalty> m_loyalty;
    bool m_relayingClose = false;
};
