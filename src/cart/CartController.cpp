// The engine: the services made, wired and registered; the whole sale's operations they ask of it.
#include "cart/CartController.h"
#include "billing/CartSettingModel.h"
#include "cart/OrderSubmission.h"
#include "cart/SaleHolding.h"
#include "cart/SaleLoyalty.h"
#include "cart/SalePayment.h"
#include "cart/SaleTable.h"
#include "cart/TableSale.h"
#include "checkout/CustomerForm.h"
#include "core/Clock.h"
#include "core/Modules.h"
#include "core/Registry.h"
#include "net/SessionManager.h"

// One set of hooks serves the whole process and is made on first use, so it can be filled before
// an engine exists.
CartController::Hooks &CartController::hooks()
{
    static Hooks h;
    return h;
}

// Members are initialised in the order the class declares them, not the order written here. The
// submission and loyalty services receive the sale, payment, table and customer pointers, so those
// four must stay declared ahead of them.
CartController::CartController(QObject *parent)
    : QObject(parent), m_customer(std::make_shared<CustomerForm>()), m_sale(std::make_shared<Sale>()),
      m_payment(std::make_shared<SalePayment>()), m_table(std::make_shared<SaleTable>()),
      m_submission(std::make_shared<OrderSubmission>(m_sale, m_payment, m_table, m_customer)),
      m_loyalty(std::make_shared<SaleLoyalty>(m_sale, m_payment, m_customer))
{
    // The sale gets a plain pointer back to the engine, which the destructor must withdraw because
    // shared ownership can keep the sale alive longer.
    m_sale->setActions(this);
    m_tableSale = std::make_shared<TableSale>(m_sale, m_payment, m_table);
    m_holding = std::make_shared<SaleHolding>(m_sale, m_payment, m_customer);
    m_sale->attach(m_payment.get(), m_table.get(), m_customer.get());
    // The store's charges are read anew each time (so a charge changed elsewhere applies with its new value; a
    // failed read keeps the ones held).
    m_sale->setStoreCharges([](QString storeId) { return hooks().storeCharges(std::move(storeId)); });
    // A cleared sale also drops the id of the held cart it was restored from and its order key, so
    // the next sale is not tied to either.
    connect(m_sale.get(), &Sale::cleared, this, [this] {
        if (hooks().clearCustomerSuggestions)
            hooks().clearCustomerSuggestions();
        m_holding->setRestoredHoldCartId({});
        m_submission->forgetOrderKey();
    });
    // An engine made without the composition root (a screen alone) sells without loyalty or chosen types;
    // the root's own check fails on an empty hook.
    m_loyalty->setSources({[] { return hooks().loyaltyEnabled && hooks().loyaltyEnabled(); },
                           [](QString mobile, double amount) { return hooks().loyaltyLookUp(std::move(mobile), amount); }});
    // The clock is read once, so the three dates start out identical even if the time moves on
    // between the calls.
    const QDateTime now = Clock::get().now();
    m_payment->setSelectedDate(now);
    m_payment->setOrderDate(now);
    m_payment->setPickerDate(now);
    // The saved state is loaded before the signal is connected; otherwise loading it could write
    // it straight back to the session.
    m_payment->setShowItems(SessionManager().getShowItemsState());
    connect(m_payment.get(), &SalePayment::showItemsChanged, this,
            [this] { SessionManager().saveShowItemsState(m_payment->showItems()); });
    // Reads the customer type hook during construction, so types supplied later take effect only
    // when this is called again.
    loadCustomerTypesFromSettings();
}

// The services are shared and may outlive the engine, so their ways back to it are cut here. Left
// to the QObject base destructor, the connections would last until after the members are
// destroyed, and the cleared handler uses m_holding and m_submission.
CartController::~CartController()
{
    m_sale->setActions(nullptr);
    for (QObject *owner : std::initializer_list<QObject *>{m_sale.get(), m_payment.get(), m_table.get(),
                                                           m_customer.get(), m_holding.get(), m_submission.get(),
                                                           m_tableSale.get()})
        disconnect(owner, nullptr, this, nullptr);
}

// Registers the same shared objects the engine holds, so code that finds a service through the
// registry works on the sale this engine is wired to.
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

// Each service is removed only if the registered one is this engine's own. A second engine closing
// therefore leaves the services of the first in place.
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
    // An engine already registered is kept, and no second one is built.
    if (!registry.isRegistered<CartController>())
        registry.put(std::make_unique<CartController>(), true);
    // A sale an earlier run left in doubt is looked up once the store file is open.
    if (auto *cart = registry.tryFind<CartController>())
        QCoro::connect(cart->submission()->resolveStoredDoubts(), cart, [] {});
}

// ---- loyalty and cart settings ---------------------------------------------------------------------------

QCoro::Task<> CartController::dropRestoredHeldCart(QString id)
{
    // The id is forgotten only after the deletion has finished; if that throws, the sale still
    // remembers which held cart it came from. Taking the id by value keeps it valid across the
    // wait.
    co_await m_holding->deleteHeldCartById(id);
    m_holding->setRestoredHoldCartId({});
}

// An unfilled hook and an empty answer are treated alike: both lead to the master list, so the
// payment service is not handed an empty choice from the settings.
void CartController::loadCustomerTypesFromSettings()
{
    const QStringList types = hooks().customerTypes ? hooks().customerTypes() : QStringList();
    m_payment->setCustomerTypes(types.isEmpty() ? cartsettings::masterCustomerTypes() : types);
}

void modules::cart::registerControllers() { CartController::ensureRegistered(); }

// ---- what the services ask of the engine --------------------------------------------------------------

QCoro::Task<bool> CartController::switchOrderToTableDineIn(bool needToMakeTablePending, qint64 orderId,
                                                           qint64 tableId, qint64 tableNo)
{
    // Like the other forwarders below that return a task, this is no coroutine itself: it hands on
    // the service's task, and the caller awaits that directly.
    return m_tableSale->switchOrderToTableDineIn(needToMakeTablePending, orderId, tableId, tableNo);
}
void CartController::clearCartItems() { m_sale->clearCartItems(); }
QCoro::Task<> CartController::recalculateCartForPriceCategory() { return m_sale->recalculateCartForPriceCategory(); }
void CartController::enableOrdering() { m_submission->setIsOrderButtonEnabled(true); }
QCoro::Task<> CartController::recomputeTotals(std::optional<double> collected)
{
    return m_sale->calculateGrandTotal(collected);
}
double CartController::preTaxItemTotal() const { return m_sale->itemTotalWithoutTax(); }
QString CartController::restoredHeldCart() const { return m_holding->restoredHoldCartId(); }
HoldCart CartController::heldFormOfSale() const { return m_holding->heldFormOfCart(); }
QCoro::Task<> CartController::restoreHeldForm(HoldCart cart) { return m_holding->restoreCart(std::move(cart)); }
void CartController::recountHeldCarts() { m_holding->getHoldCartCount(); }
QSet<qint64> CartController::ticketDoubtRows() const { return m_tableSale->kotDoubtRows(); }
// The arguments are moved on, as this function has no further use for them; the ticket lookup
// itself belongs to the table sale.
QCoro::Task<std::optional<orderreconcile::Result>> CartController::lookUpTicket(Json body, QDateTime sentAt,
                                                                                QSet<qint64> known)
{
    return m_tableSale->lookUpSentKot(std::move(body), std::move(sentAt), std::move(known));
}
QCoro::Task<> CartController::reloadTickets() { return m_tableSale->getKotList(); }
QCoro::Task<> CartController::applyAutoCharges() { return m_sale->applyAutoChargesOnInit(); }
// Leads to the same calculation as recomputeTotals, so a change to how totals are worked out
// belongs in the sale, not in either forwarder.
QCoro::Task<> CartController::calculateGrandTotal(std::optional<double> collected)
{
    return m_sale->calculateGrandTotal(collected);
}
QCoro::Task<> CartController::setCartItems(QList<Product> products) { return m_sale->setCartItems(std::move(products)); }
OrderBodySale CartController::bodySale() const { return m_submission->bodySale(); }
