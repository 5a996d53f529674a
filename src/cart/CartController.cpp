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
      m_editIds(m_sale->editIdsState()), m_cartItems(m_sale->linesState()), m_cartProducts(m_sale->productsState()),
      m_orderBeingEdited(m_sale->orderBeingEditedState()), m_payment(std::make_shared<SalePayment>()),
      m_table(std::make_shared<SaleTable>()), m_charges(m_sale->chargesState()), m_paymentSplit(m_payment->m_paymentSplit),
      m_appliedLoyalty(m_payment->m_appliedLoyalty), m_nextTimeLoyalty(m_payment->m_nextTimeLoyalty),
      m_selectedTable(m_table->m_selectedTable), m_selectedOrderId(m_table->m_selectedOrderId),
      m_selectedKotIds(m_table->m_selectedKotIds),
      m_submission(std::make_shared<OrderSubmission>(m_sale, m_payment, m_table, m_customer)),
      m_loyalty(std::make_shared<SaleLoyalty>(m_sale, m_payment, m_customer))
{
    m_sale->setActions(this);
    m_tableSale = std::make_shared<TableSale>(m_sale, m_payment, m_table);
    m_holding = std::make_shared<SaleHolding>(m_sale, m_payment, m_customer);
    forwardChanges(m_holding.get(), this);
    connect(m_holding.get(), &SaleHolding::restoreReportRequested, this, &CartController::restoreReportRequested);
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
        m_submission->forgetOrderKey();
    });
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

StockCheckCart stockCheckCartOf(const CartController &cart) { return stockCheckCartOf(*cart.sale()); }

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

void CartController::emptySale()
{
    QCoro::connect(clearCart(), this, [] {});
}
