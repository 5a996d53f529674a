#include "cart/Sale.h"
#include "cart/CartStockState.h"
#include "cart/SalePayment.h"
#include "cart/SaleTable.h"

#include "catalog/UnitHelper.h"
#include "core/Registry.h"
#include "stock/StockManager.h"

#include <QCoroSignal>
#include <QPointer>
#include <cmath>

Sale::Sale(QObject *parent) : QObject(parent) {}

Sale::~Sale() = default;

void Sale::attach(SalePayment *payment, SaleTable *table, CustomerForm *customer)
{
    m_payment = payment;
    m_table = table;
    m_customer = customer;
    // A delivery sale's charges follow its customer type.
    connect(payment, &SalePayment::customerTypeChanged, this, [this] {
        if (m_payment->customerType().toLower() == QLatin1String("delivery"))
            scheduleGrandTotal();
    });
}

double Sale::baseItemTax() const { return cartmath::round2(m_latestBaseItemTax); }

double Sale::totalAddonTax() const { return cartmath::round2(m_latestAddonTax); }

Sale *Sale::current() { return Registry::instance().tryFind<Sale>(); }

QList<QPair<QString, qint64>> Sale::cartProductItem() const
{
    QList<QPair<QString, qint64>> out;
    for (const QString &k : m_productLines.keys())
        out << qMakePair(k, m_productLines.find(k)->quantity);
    return out;
}

QList<QPair<QString, qint64>> Sale::cartVariantItem() const
{
    QList<QPair<QString, qint64>> out;
    for (const QString &k : m_variantLines.keys())
        out << qMakePair(k, m_variantLines.find(k)->quantity);
    return out;
}

QString Sale::getStockKey(const Product &product, const std::optional<Variants> &variant)
{
    const QString pid = QString::number(product.id.value_or(0));
    if (variant && product.isProductWiseStock.has_value() && !*product.isProductWiseStock)
        return pid + QLatin1Char('_') + QString::number(variant->id.value_or(0));
    return pid;
}

double Sale::getDisplayQuantityInUnit(const Cart &line) const
{
    if (line.isMeasured()) {
        const double g = UnitHelper::getGramsPerUnit(line.unitName, UnitHelper::storeUnits());
        const double v = line.unitValue;
        if (g <= 0 || std::abs(v - g) >= 0.001)
            return double(line.quantity) * v;
    }
    return double(line.quantity);
}

void Sale::setLineExtraFields(const QString &key, const QList<Json> &fields)
{
    for (OrderedMap<CartLineState> *map : {&m_productLines, &m_variantLines})
        if (CartLineState *s = map->find(key))
            s->extraFields = fields;
    for (Cart &line : m_cartItems)
        if (line.lineKey == key) {
            if (line.variant)
                line.variant->extraFields = fields;
            else
                line.product.extraFields = fields;
        }
}

double Sale::getReservedQtyFromOriginalOrder(const Product &product, const std::optional<Variants> &variant) const
{
    if (!m_orderBeingEdited || !product.id)
        return 0;
    const bool variantWise = variant && !product.isProductWiseStockValue();
    const UnitList units = UnitHelper::storeUnits();
    const QString stockUnit = StockManager::resolveProductUnitForStock(product, variant ? &*variant : nullptr, units);
    double held = 0;
    for (const OrderProduct &l : m_orderBeingEdited->orderProducts.value_or(QList<OrderProduct>{})) {
        if (l.productId != product.id || (variantWise && l.variantId != variant->id))
            continue;
        held += UnitHelper::getStockValueForOrderProduct(l.unitName, stockUnit, l.quantity.value_or(0),
                                                         l.unit.value_or(1.0), units);
    }
    return held;
}

QCoro::Task<bool> Sale::runQueued(std::function<QCoro::Task<bool>()> work)
{
    const quint64 ticket = m_queueTail++;
    while (m_queueHead != ticket)
        co_await qCoro(this, &Sale::queueAdvanced);
    bool result = false;
    std::exception_ptr error;
    try {
        result = co_await work();
    } catch (...) {
        error = std::current_exception();
    }
    ++m_queueHead;
    Q_EMIT queueAdvanced();
    if (error)
        std::rethrow_exception(error);
    co_return result;
}

StockCheckCart stockCheckCartOf(const Sale &sale)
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
    read(sale.productLines(), state.cartProductItem, state.cartProductAddons);
    read(sale.variantLines(), state.cartVariantItem, state.cartVariantAddons);
    const Json kots = sale.table() ? sale.table()->selectedTable().raw.value("pendingKots", Json()) : Json();
    if (kots.is_array() && !kots.empty()) {
        QList<KOT> list;
        for (const Json &k : kots)
            list << KOT::fromJson(k);
        state.kotItems = list;
    }
    return state;
}

StockCheckCart stockCheckCartOfSale()
{
    auto *sale = Sale::current();
    return sale ? stockCheckCartOf(*sale) : StockCheckCart{};
}

// ---- on the registered sale ---------------------------------------------------------------------------

namespace {
SaleActions *engine()
{
    auto *sale = Sale::current();
    return sale ? sale->actions() : nullptr;
}
} // namespace

bool Sale::available() { return engine() != nullptr; }

QCoro::Task<> Sale::clear()
{
    QPointer<Sale> sale = current();
    if (sale && sale->m_payment)
        co_await sale->clearCart();
}

bool Sale::isEditing()
{
    auto *sale = current();
    return sale && sale->isEditMode();
}

QCoro::Task<> Sale::beginEdit(OrderModel order)
{
    QPointer<Sale> sale = current();
    if (sale && sale->m_payment)
        co_await sale->setOrderEditData(std::move(order));
}

QCoro::Task<> Sale::abandonEdit()
{
    QPointer<Sale> sale = current();
    if (!sale || !sale->m_payment || !sale->isEditMode())
        co_return;
    co_await sale->clearCart();
    if (sale)
        sale->exitEditMode();
}

void Sale::reloadCustomerTypes()
{
    if (auto *cart = engine())
        cart->loadCustomerTypesFromSettings();
}

QCoro::Task<bool> Sale::switchOrderToTable(bool makeTablePending, qint64 orderId, qint64 tableId, qint64 tableNo)
{
    auto *cart = engine();
    if (!cart)
        co_return false;
    const bool ok = co_await cart->switchOrderToTableDineIn(makeTablePending, orderId, tableId, tableNo);
    co_return ok;
}
