// The cart's core: construction, the line keys, the queue, resets, the selected table and KOTs.
#include "cart/CartController.h"
#include "billing/BillingControllers.h"
#include "contacts/CustomerController.h"
#include "invoices/InvoiceController.h"
#include "net/SessionManager.h"

#include "catalog/UnitHelper.h"
#include "catalog/CatalogListing.h"
#include "core/Clock.h"
#include "core/Modules.h"
#include "shell/ShellActions.h"
#include "core/Registry.h"
#include "i18n/LocalString.h"
#include "core/Toast.h"
#include "stock/BatchSelectionOrchestrator.h"
#include "stock/StockManager.h"
#include "cart/CartStockState.h"
#include "ui/Utils.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QTimer>
#include <QVarLengthArray>
#include <QDebug>
#include <algorithm>
#include <cmath>

using namespace cartmath;

namespace {
// Connects each change signal of `owner`'s properties to the one of `facade`'s property of the same name.
void forwardChanges(QObject *owner, QObject *facade)
{
    const QMetaObject *from = owner->metaObject();
    const QMetaObject *to = facade->metaObject();
    for (int i = from->propertyOffset(); i < from->propertyCount(); ++i) {
        const QMetaProperty source = from->property(i);
        const int j = to->indexOfProperty(source.name());
        if (j < 0 || !source.hasNotifySignal() || !to->property(j).hasNotifySignal())
            continue;
        QObject::connect(owner, source.notifySignal(), facade, to->property(j).notifySignal());
    }
}
} // namespace

CartController::CartController(QObject *parent)
    : QObject(parent), m_customer(std::make_shared<CustomerForm>()), m_sale(std::make_shared<Sale>()),
      m_productLines(m_sale->m_productLines), m_variantLines(m_sale->m_variantLines), m_editIds(m_sale->m_editIds),
      m_stockUsage(m_sale->m_stockUsage), m_reservedQtyMap(m_sale->m_reservedQtyMap),
      m_cartItems(m_sale->m_cartItems), m_linesGeneration(m_sale->m_linesGeneration),
      m_cartProducts(m_sale->m_cartProducts), m_cartProductKeys(m_sale->m_cartProductKeys),
      m_orderBeingEdited(m_sale->m_orderBeingEdited), m_payment(std::make_shared<SalePayment>()),
      m_table(std::make_shared<SaleTable>()), m_charges(m_sale->m_charges), m_paymentSplit(m_payment->m_paymentSplit),
      m_appliedLoyalty(m_payment->m_appliedLoyalty), m_nextTimeLoyalty(m_payment->m_nextTimeLoyalty),
      m_selectedTable(m_table->m_selectedTable), m_selectedOrderId(m_table->m_selectedOrderId),
      m_selectedKotIds(m_table->m_selectedKotIds),
      m_submission(std::make_shared<OrderSubmission>(m_sale, m_payment, m_table, m_customer)),
      m_loyalty(std::make_shared<SaleLoyalty>(m_sale, m_payment, m_customer))
{
    m_sale->setActions(this);
    m_tableSale = std::make_shared<TableSale>(m_sale, m_payment, m_table);
    connect(this, &CartController::cartItemsChanged, m_sale.get(), &Sale::linesChanged);
    connect(this, &CartController::isEditModeChanged, m_sale.get(), &Sale::editingChanged);
    m_holding = std::make_shared<SaleHolding>(m_sale, m_payment, m_customer);
    forwardChanges(m_holding.get(), this);
    connect(m_holding.get(), &SaleHolding::restoreReportRequested, this, &CartController::restoreReportRequested);
    connect(m_sale.get(), &Sale::queueAdvanced, this, &CartController::queueAdvanced);
    // The owners' fields under the same names: each change signal is the engine's too.
    for (QObject *owner :
         std::initializer_list<QObject *>{m_sale.get(), m_payment.get(), m_table.get(), m_submission.get(),
                                          m_tableSale.get()})
        forwardChanges(owner, this);
    connect(m_tableSale.get(), &TableSale::kotListChanged, this, &CartController::kotListChanged);
    {
        OrderSubmission *s = m_submission.get();
        connect(s, &OrderSubmission::confirmationAnswered, this, &CartController::confirmationAnswered);
        connect(s, &OrderSubmission::invoiceRequested, this, &CartController::invoiceRequested);
        connect(s, &OrderSubmission::tablePageLeaveRequested, this, &CartController::tablePageLeaveRequested);
        connect(s, &OrderSubmission::editBillingCloseRequested, this, &CartController::editBillingCloseRequested);
        // A close said on either object reaches the other once.
        const auto relay = [this](QObject *to, void (*emitClose)(QObject *)) {
            return [this, to, emitClose] {
                if (m_relayingClose)
                    return;
                m_relayingClose = true;
                emitClose(to);
                m_relayingClose = false;
            };
        };
        connect(s, &OrderSubmission::invoiceClosed, this,
                relay(this, [](QObject *o) { Q_EMIT static_cast<CartController *>(o)->invoiceClosed(); }));
        connect(this, &CartController::invoiceClosed, s,
                relay(s, [](QObject *o) { Q_EMIT static_cast<OrderSubmission *>(o)->invoiceClosed(); }));
        s->setInvoiceWatch(
            [this] { return isSignalConnected(QMetaMethod::fromSignal(&CartController::invoiceRequested)); });
    }
    // The loyalty schemes: the invoice settings' switch and the discount look-up.
    m_loyalty->setSources({[] {
                               auto *invoice = Registry::instance().tryFind<InvoiceController>();
                               return invoice && invoice->enableLoyaltyDiscount();
                           },
                           [](QString mobile, double amount) -> QCoro::Task<std::optional<GetDiscount>> {
                               auto *discounts = Registry::instance().tryFind<DiscountController>();
                               if (!discounts)
                                   discounts = DiscountController::ensureRegistered();
                               co_return co_await discounts->getDiscount(std::move(mobile), amount);
                           }});
    connect(m_sale.get(), &Sale::specialInstructionsChanged, this,
            &CartController::specialInstructionsControllerChanged);
    connect(m_payment.get(), &SalePayment::loyaltyChanged, this, &CartController::loyaltyChanged);
    connect(m_table.get(), &SaleTable::selectedTableChanged, this, &CartController::selectedTableChanged);
    connect(m_customer.get(), &CustomerForm::nameChanged, this, &CartController::customerNameControllerChanged);
    connect(m_customer.get(), &CustomerForm::mobileChanged, this, &CartController::customerMobileControllerChanged);
    connect(m_customer.get(), &CustomerForm::gstNumberChanged, this, &CartController::customerGstEditingControllerChanged);
    connect(m_customer.get(), &CustomerForm::addressLine1Changed, this,
            &CartController::customerAddressLine1EditingControllerChanged);
    connect(m_customer.get(), &CustomerForm::birthdayChanged, this, &CartController::customerBirthdayControllerChanged);
    const QDateTime now = Clock::get().now();
    setSelectedDate(now);
    setOrderDate(now);
    setPickerDate(now);
    connect(this, &CartController::customerTypeChanged, this, [this] {
        if (customerType().toLower() == QLatin1String("delivery"))
            scheduleGrandTotal();
    });
    setShowItems(SessionManager().getShowItemsState());
    connect(this, &CartController::showItemsChanged, this, [this] { SessionManager().saveShowItemsState(showItems()); });
    loadCustomerTypesFromSettings();
}

CartController::~CartController()
{
    m_sale->setActions(nullptr);
    for (QObject *owner : std::initializer_list<QObject *>{m_sale.get(), m_payment.get(), m_table.get(),
                                                           m_customer.get(), m_holding.get(), m_submission.get(),
                                                           m_tableSale.get()})
        disconnect(owner, nullptr, this, nullptr);
    disconnect(this, nullptr, m_submission.get(), nullptr);
    m_submission->setInvoiceWatch({});
}

void CartController::onInit()
{
    auto &registry = Registry::instance();
    registry.putShared<Sale>(m_sale, true);
    registry.putShared<SalePayment>(m_payment, true);
    registry.putShared<SaleTable>(m_table, true);
    registry.putShared<CustomerForm>(m_customer, true);
    registry.putShared<SaleHolding>(m_holding, true);
    registry.putShared<OrderSubmission>(m_submission, true);
    registry.putShared<SaleLoyalty>(m_loyalty, true);
    registry.putShared<TableSale>(m_tableSale, true);
}

void CartController::onClose()
{
    auto &registry = Registry::instance();
    if (registry.tryFind<Sale>() == m_sale.get())
        registry.remove<Sale>(true);
    if (registry.tryFind<SalePayment>() == m_payment.get())
        registry.remove<SalePayment>(true);
    if (registry.tryFind<SaleTable>() == m_table.get())
        registry.remove<SaleTable>(true);
    if (registry.tryFind<CustomerForm>() == m_customer.get())
        registry.remove<CustomerForm>(true);
    if (registry.tryFind<SaleHolding>() == m_holding.get())
        registry.remove<SaleHolding>(true);
    if (registry.tryFind<OrderSubmission>() == m_submission.get())
        registry.remove<OrderSubmission>(true);
    if (registry.tryFind<SaleLoyalty>() == m_loyalty.get())
        registry.remove<SaleLoyalty>(true);
    if (registry.tryFind<TableSale>() == m_tableSale.get())
        registry.remove<TableSale>(true);
}

void CartController::ensureRegistered()
{
    auto &registry = Registry::instance();
    if (!registry.isRegistered<CartController>())
        registry.put(std::make_unique<CartController>(), true);
    // A sale an earlier run left in doubt is looked up once the store file is open.
    if (auto *cart = registry.tryFind<CartController>())
        QCoro::connect(cart->resolveStoredDoubts(), cart, [] {});
}

QStringList CartController::paymentMethods() const
{
    return {QStringLiteral("CASH"),  QStringLiteral("CARD"),   QStringLiteral("UPI"),   QStringLiteral("CASH + UPI"),
            QStringLiteral("CREDIT"), QStringLiteral("CHEQUE"), QStringLiteral("OTHERS")};
}

QVariantList CartController::cartItemsVariant() const
{
    QVariantList out;
    for (const Cart &l : m_cartItems) {
        QVariantMap m;
        m[QStringLiteral("name")] = l.productFullName();
        m[QStringLiteral("quantity")] = l.quantity;
        m[QStringLiteral("unitName")] = l.unitName.value_or(QString());
        m[QStringLiteral("unitValue")] = l.unitValue;
        m[QStringLiteral("price")] = l.priceWithOutTax;
        m[QStringLiteral("taxAmount")] = l.taxAmount;
        m[QStringLiteral("totalAmount")] = l.totalAmount;
        m[QStringLiteral("remark")] = l.remark.value_or(QString());
        m[QStringLiteral("lineKey")] = l.lineKey;
        out << m;
    }
    return out;
}

StockCheckCart stockCheckCartOfSale()
{
    auto *cart = Registry::instance().tryFind<CartController>();
    return cart ? stockCheckCartOf(*cart) : StockCheckCart{};
}

StockCheckCart stockCheckCartOf(const CartController &cart) { return stockCheckCartOf(*cart.sale(), cart.selectedTable()); }

StockCheckCart stockCheckCartOf(const Sale &cart, const BulkTables &table)
{
    StockCheckCart state;
    // One look-up per line: its quantity and its add-ons together.
    const auto read = [](const auto &lines, QList<QPair<QString, qint64>> &quantities,
                         QList<QPair<QString, QList<AddOn>>> &addons) {
        quantities.reserve(lines.size());
        addons.reserve(lines.size());
        for (const QString &k : lines.keys()) {
            const auto *line = lines.find(k);
            quantities << qMakePair(k, line->quantity);
            addons << qMakePair(k, line->addons.value_or(QList<AddOn>{}));
        }
    };
    read(cart.productLines(), state.cartProductItem, state.cartProductAddons);
    read(cart.variantLines(), state.cartVariantItem, state.cartVariantAddons);
    const Json kots = table.raw.value("pendingKots", Json());
    if (kots.is_array() && !kots.empty()) {
        QList<KOT> list;
        for (const Json &k : kots)
            list << KOT::fromJson(k);
        state.kotItems = list;
    }
    return state;
}

void CartController::ensureCartProduct(const Product &product)
{
    for (const Product &p : m_cartProducts)
        if (p.id == product.id)
            return;
    m_cartProducts << product;
}

void CartController::dropProductIfUnused(qint64 productId)
{
    const QString pid = QString::number(productId);
    for (const auto *map : {&m_productLines, &m_variantLines})
        for (const QString &k : map->keys())
            if (cartkeys::productIdOf(k) == pid)
                return;
    m_cartProducts.erase(std::remove_if(m_cartProducts.begin(), m_cartProducts.end(),
                                        [&](const Product &p) { return p.id.value_or(0) == productId; }),
                         m_cartProducts.end());
}

void CartController::getCartItem()
{
    m_cartProductKeys = m_productLines.keys();
}

// A line of an order being edited that changes its key (add-ons, batch, unit) keeps its order-product id.
void CartController::moveEditIds(const QString &oldKey, const QString &newKey)
{
    if (oldKey == newKey || !m_editIds.contains(oldKey))
        return;
    const QList<qint64> ids = m_editIds.take(oldKey);
    QList<qint64> &target = m_editIds[newKey];
    for (qint64 id : ids)
        if (!target.contains(id))
            target << id;
}

void CartController::addOrderEditItem(const QString &key, qint64 orderProductId)
{
    QList<qint64> &ids = m_editIds[key];
    if (orderProductId > 0 && !ids.contains(orderProductId))
        ids << orderProductId;
}

// ---- the queue --------------------------------------------------------------------------------------

QCoro::Task<bool> CartController::addItem(Product product, std::optional<Variants> variant, qint64 qty,
                                          AddOptions options)
{
    return runQueued([this, product, variant, qty, options]() { return doAddItem(product, variant, qty, options); });
}

QCoro::Task<bool> CartController::updateQuantity(Product product, std::optional<Variants> variant, qint64 qty,
                                                 QString remark, std::optional<double> unitValue,
                                                 std::optional<QString> unitName, UpdateOptions options)
{
    return runQueued([this, product, variant, qty, remark, unitValue, unitName, options]() {
        return doUpdateQuantity(product, variant, qty, remark, unitValue, unitName, options);
    });
}

QCoro::Task<bool> CartController::updateEditableUnit(Product product, QList<AddOn> addons, QList<AddOn> variantAddons,
                                                     std::optional<QString> unitId, QString unitName,
                                                     double oldUnitValue, double newLinePrice, double newUnitValue,
                                                     std::optional<Variants> variant)
{
    return runQueued([=, this]() {
        return doUpdateEditableUnit(product, addons, variantAddons, unitId, unitName, oldUnitValue, newLinePrice,
                                    newUnitValue, variant);
    });
}

// ---- resets ------------------------------------------------------------------------------------------

void CartController::clearLinesAndState(bool keepReservations)
{
    if (auto *inv = CatalogListing::find()) {
        // Undo what the loose-item dialogs wrote into the listing's products.
        QList<Product> listed = inv->products();
        bool changed = false;
        for (const Cart &l : m_cartItems) {
            if (!l.isMeasured())
                continue;
            for (Product &p : listed)
                if (p.id == l.product.id && p.unitValue() != 1.0) {
                    const double base = p.price ? *p.price : p.mrp.value_or(0.0);
                    p.price = base / (p.unit.value_or(1.0) == 0 ? 1.0 : p.unit.value_or(1.0));
                    p.unit = 1.0;
                    changed = true;
                }
        }
        if (changed)
            inv->setProducts(listed);
    }
    setIsEditMode(false);
    if (!keepReservations) {
        m_orderBeingEdited.reset();
        m_reservedQtyMap.clear();
        setTableOrderId(0);
    }
    m_editIds.clear();
    m_cartItems.clear();
    ++m_linesGeneration;
    m_cartProducts.clear();
    m_cartProductKeys.clear();
    m_productLines.clear();
    m_variantLines.clear();
    m_showMoreDetails.clear();
    m_charges.clear();
    m_latestBaseItemTax = m_latestAddonTax = m_latestChargeTax = 0;
    setItemTotal(0);
    setCartTotal(0);
    setProductDiscount(0);
    setDiscount(0);
    setDiscountValue(0);
    setTax(0);
    setCgstAmount(0);
    setSgstAmount(0);
    setGrandTotal(0);
    setNetItemTotal(0);
    setTotalOtherCharges(0);
    setRoundOffAmount(0);
    setTableCharges(0);
    setTableChargesTaxRate(0);
    setTableChargesTax(0);
    setAmountCollected(0);
    setDueAmount(0);
    setDiscountType(QStringLiteral("amount"));
    setDiscountController({});
    setIsRoundOffEnabled(false);
    // Every customer field: the next sale is never billed to this one's party; nor offered its suggestions.
    if (auto *customers = Registry::instance().tryFind<CustomerController>())
        customers->clearCustomerSuggestions();
    m_customer->setName({});
    m_customer->setMobile({});
    m_customer->setGstNumber({});
    m_customer->setAddressLine1({});
    setRemarkController({});
    setAmountCollectedController({});
    m_customer->setBirthday({});
    setOrderStatus(QStringLiteral("COMPLETED"));
    // The method stays chosen for the next sale; a credit sale is never paid.
    setPaymentStatus(paymentMethod().toUpper() == QLatin1String("CREDIT") ? QStringLiteral("PENDING") : QStringLiteral("PAID"));
    setOrderDatePicked(false);
    m_table->setSelectedTable(BulkTables{});
    setAssignedStaffId(0);
    setAssignedStaffName({});
    setStaffNameController({});
    setRestoredHoldCartId({});
    m_paymentSplit.clear();
    setPax(1);
    setPaxController(QStringLiteral("1"));
    setOrderDate(Clock::get().now());
    setHasCharges(false);
    setIsLoyaltyDiscountApplied(false);
    setHasNextTimeDiscount(false);
    m_appliedLoyalty = {};
    m_nextTimeLoyalty = {};
    Q_EMIT m_payment->loyaltyChanged();
    m_submission->forgetOrderKey();
    Q_EMIT cartItemsChanged();
    Q_EMIT extraChargesChanged();
}

QCoro::Task<> CartController::clearCart()
{
    clearLinesAndState(false);
    scheduleGrandTotal();
    co_return;
}

void CartController::clearCartItems()
{
    m_productLines.clear();
    m_variantLines.clear();
    m_cartProducts.clear();
    m_cartItems.clear();
    ++m_linesGeneration;
    m_cartProductKeys.clear();
    m_charges.clear();
    setItemTotal(0);
    setDiscount(0);
    setTax(0);
    setGrandTotal(0);
    setCartTotal(0);
    setNetItemTotal(0);
    Q_EMIT cartItemsChanged();
    Q_EMIT extraChargesChanged();
    scheduleGrandTotal();
}

void CartController::startNewSale()
{
    clearLinesAndState(false);
    clearCustomerData();
}

void CartController::clearCustomerData()
{
    m_customer->clear();
    setRemarkController({});
    setAmountCollected(0);
    setAmountCollectedController(QStringLiteral("0"));
    setDueAmount(0);
    setTableChargesTax(0);
    setOrderDate(Clock::get().now());
    setIsAmountCollected(true);
    scheduleGrandTotal();
}

void CartController::exitEditMode()
{
    setIsEditMode(false);
    m_orderBeingEdited.reset();
    m_reservedQtyMap.clear();
}

// ---- loyalty and cart settings ---------------------------------------------------------------------------

QCoro::Task<> CartController::dropRestoredHeldCart(QString id)
{
    co_await deleteHeldCartById(id);
    setRestoredHoldCartId({});
}

void CartController::loadCustomerTypesFromSettings()
{
    QStringList types;
    if (auto *settings = Registry::instance().tryFind<CartSettingController>())
        types = settings->selectedCustomerTypes();
    setCustomerTypes(types.isEmpty() ? cartsettings::masterCustomerTypes() : types);
}

void modules::cart::registerControllers() { CartController::ensureRegistered(); }

void modules::cart::compose(Assembly &)
{
    // The shell's "Create Sale" and sign-out empty the sale in progress.
    ShellActions::hooks().clearCart = [] {
        if (auto *cart = Registry::instance().tryFind<CartController>())
            QCoro::connect(cart->clearCart(), cart, [] {});
    };
}
