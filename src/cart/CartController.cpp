// The cart's core: construction, the line keys, the queue, resets, the selected table and KOTs, loyalty.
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
      m_editIds(m_sale->editIdsState()), m_cartItems(m_sale->linesState()), m_cartProducts(m_sale->productsState()),
      m_orderBeingEdited(m_sale->orderBeingEditedState()), m_payment(std::make_shared<SalePayment>()),
      m_table(std::make_shared<SaleTable>()), m_charges(m_sale->chargesState()), m_paymentSplit(m_payment->m_paymentSplit),
      m_appliedLoyalty(m_payment->m_appliedLoyalty), m_nextTimeLoyalty(m_payment->m_nextTimeLoyalty),
      m_selectedTable(m_table->m_selectedTable), m_selectedOrderId(m_table->m_selectedOrderId),
      m_selectedKotIds(m_table->m_selectedKotIds)
{
    m_sale->setActions(this);
    m_sale->attach(m_payment.get(), m_table.get(), m_customer.get());
    // The store's charges are read anew each time (billing's list, so a charge changed elsewhere applies with
    // its new value; a failed read keeps the ones held).
    m_sale->setStoreCharges([](QString storeId) -> QCoro::Task<Json> {
        OtherChargesController *charges = OtherChargesController::ensureRegistered();
        co_await charges->fetchAllOtherCharges(storeId);
        Json definitions = Json::array();
        for (const OtherCharge &c : charges->charges())
            definitions.push_back(c.toJson());
        co_return definitions;
    });
    connect(m_sale.get(), &Sale::linesChanged, this, &CartController::cartItemsChanged);
    connect(m_sale.get(), &Sale::chargesChanged, this, &CartController::extraChargesChanged);
    connect(m_sale.get(), &Sale::totalsCalculated, this, &CartController::totalsCalculated);
    connect(m_sale.get(), &Sale::cleared, this, [this] {
        if (auto *customers = Registry::instance().tryFind<CustomerController>())
            customers->clearCustomerSuggestions();
        setRestoredHoldCartId({});
        m_orderKey.clear();
        m_orderFingerprint.clear();
    });
    connect(m_sale.get(), &Sale::queueAdvanced, this, &CartController::queueAdvanced);
    // The owners' fields under the same names: each change signal is the engine's too.
    for (QObject *owner : std::initializer_list<QObject *>{m_sale.get(), m_payment.get(), m_table.get()})
        forwardChanges(owner, this);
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
    setShowItems(SessionManager().getShowItemsState());
    connect(this, &CartController::showItemsChanged, this, [this] { SessionManager().saveShowItemsState(showItems()); });
    loadCustomerTypesFromSettings();
    followKots();
}

CartController::~CartController()
{
    m_sale->setActions(nullptr);
    for (QObject *owner :
         std::initializer_list<QObject *>{m_sale.get(), m_payment.get(), m_table.get(), m_customer.get()})
        disconnect(owner, nullptr, this, nullptr);
}

void CartController::onInit()
{
    auto &registry = Registry::instance();
    registry.putShared<Sale>(m_sale, true);
    registry.putShared<SalePayment>(m_payment, true);
    registry.putShared<SaleTable>(m_table, true);
    registry.putShared<CustomerForm>(m_customer, true);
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

StockCheckCart stockCheckCartOf(const CartController &cart) { return stockCheckCartOf(*cart.sale()); }

// ---- loyalty and cart settings ---------------------------------------------------------------------------

QCoro::Task<> CartController::fetchdiscountlist()
{
    auto *invoice = Registry::instance().tryFind<InvoiceController>();
    if (!invoice || !invoice->enableLoyaltyDiscount())
        co_return;
    auto *discounts = Registry::instance().tryFind<DiscountController>();
    if (!discounts)
        discounts = DiscountController::ensureRegistered();
    try {
        const std::optional<GetDiscount> found =
            co_await discounts->getDiscount(m_customer->mobile().trimmed(), itemTotalWithoutTax());
        if (!found)
            co_return;
        if (!found->data.isEmpty())
            co_await applyDiscount(found->data.first(), found->calculatedDiscount);
        if (!found->nextTimeDiscount.isEmpty())
            applyNextTimeDiscount(found->nextTimeDiscount.first());
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Loyalty lookup failed: " << e.what();
    }
}

QCoro::Task<> CartController::applyDiscount(std::optional<DiscountData> scheme, double amount)
{
    if (amount != 0) {
        setDiscountType(QStringLiteral("amount"));
        setDiscountValue(amount);
        setDiscountController(numText(amount));
        setDiscount(amount);
        co_await calculateGrandTotal();
        setIsLoyaltyDiscountApplied(true);
        m_appliedLoyalty = scheme.value_or(DiscountData{});
    } else {
        setDiscountController({});
        setDiscountValue(0);
        setDiscount(0);
        setIsLoyaltyDiscountApplied(false);
        m_appliedLoyalty = {};
        co_await calculateGrandTotal();
    }
    Q_EMIT m_payment->loyaltyChanged();
}

void CartController::applyNextTimeDiscount(std::optional<DiscountData> scheme)
{
    m_nextTimeLoyalty = scheme.value_or(DiscountData{});
    setHasNextTimeDiscount(scheme.has_value());
    Q_EMIT m_payment->loyaltyChanged();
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
