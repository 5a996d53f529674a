// Loading a sale into the cart (an order to edit, a table's running tickets, the reservations), the resets,
// and the parts of a sale read from the server (cart/SaleLoader).
#include "cart/Sale.h"
#include "cart/CartRequests.h"
#include "cart/SaleLoader.h"
#include "cart/SalePayment.h"
#include "cart/SaleTable.h"

#include "catalog/CatalogListing.h"
#include "catalog/InventoryRepo.h"
#include "catalog/ProductLookup.h"
#include "catalog/UnitHelper.h"
#include "checkout/CustomerForm.h"
#include "core/Clock.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "orders/OrderRepo.h"
#include "stock/StockManager.h"
#include "ui/Utils.h"

#include <QDebug>

using namespace cartmath;
using namespace cartrequests;

// ---- loading orders and tables ----------------------------------------------------------------------------

void Sale::putLoadedOrderLine(const OrderProduct &line, const Product &product, bool forEdit)
{
    std::optional<Variants> variant;
    // The variant is looked for in the product as it is now. When the line names one the product
    // no longer has, variant stays empty, and the line is keyed and stored as one without a
    // variant.
    if (line.variantId)
        for (const Variants &v : product.variantsValue())
            if (v.id == line.variantId)
                variant = v;
    const QString unitName = line.unitName.value_or(QString());
    // A measured line has a unit name that isEditableUnit accepts. It is loaded as one piece whose
    // size is the unit value, while other lines keep their count in the quantity.
    const bool measured = !unitName.trimmed().isEmpty() && UnitHelper::isEditableUnit(unitName);
    qint64 qty = 0;
    double unitValue = 1, price = 0;
    if (measured) {
        qty = 1;
        unitValue = line.unit.value_or(1.0);
        // The cart price of a measured line is for the whole measure. At 40 per unit and a unit of
        // 0.5 the price is 20 with a quantity of 1. Without a positive price per unit, the line's
        // stored price is taken as it stands.
        price = line.pricePerUnit.value_or(0) > 0 ? *line.pricePerUnit * unitValue : line.price.value_or(0);
    } else {
        qty = line.quantity.value_or(0);
        // A missing, zero or negative unit counts as 1, so a counted line does not carry an empty
        // size into its key.
        unitValue = line.unit.value_or(1.0) <= 0 ? 1.0 : line.unit.value_or(1.0);
        price = line.price.value_or(0);
    }
    const QList<AddOn> addons = line.addOnItems.value_or(QList<AddOn>{});
    const auto token = cartkeys::buildTrackingToken(line.batchId, line.batchNumber, line.expiryDate,
                                                    line.manufacturingDate, line.serialNumbers);
    // Product, variant, add-ons, unit and the batch and serial token make the key. Order lines
    // that give the same key share one cart line: quantities of 2 and 3 add up to 5, while the
    // price, remark, discount and tax rate are those of the line loaded last.
    const QString key = keyFor(product, variant, addons, unitValue, unitName, token);
    CartLineState &s = mapFor(variant.has_value())[key];
    // A quantity of 0 marks an entry that operator[] may have just made, so the product and
    // variant are filled in here. A later line with the same key leaves them alone.
    if (s.quantity == 0) {
        s.product = product;
        s.variant = variant;
    }
    s.quantity += qty;
    s.price = price;
    s.priceMenu.reset();
    if (!addons.isEmpty())
        s.addons = addons;
    s.unitName = unitName.isEmpty() ? std::nullopt : std::optional<QString>(unitName);
    s.unitValue = unitValue;
    s.unitId = line.unitId;
    s.remark = line.remark;
    s.discountValue = line.discount;
    s.discountType = line.discountType();
    s.taxRate = line.taxRate;
    s.batchId = line.batchId;
    s.batchNumber = line.batchNumber;
    s.expiryDate = line.expiryDate;
    s.manufacturingDate = line.manufacturingDate;
    s.serialNumbers = line.serialNumbers;
    ensureCartProduct(product);
    // Ties the cart line to the id of the order line it came from. This is done for an edit alone;
    // a bill loaded with forEdit false gets no such ids.
    if (forEdit && line.id)
        addOrderEditItem(key, *line.id);
}

void Sale::putLoadedKotItem(const KotItem &item, const Product &product)
{
    std::optional<Variants> variant;
    bool ok = false;
    // A ticket item holds the variant id as text. When it is absent or not a number, ok is false
    // and the item is loaded without a variant.
    const qint64 vid = item.variantId ? item.variantId->toLongLong(&ok) : 0;
    if (ok)
        for (const Variants &v : product.variantsValue())
            if (v.id && *v.id == vid)
                variant = v;
    const QString unitName = item.unitName.value_or(QString());
    const bool measured = !unitName.trimmed().isEmpty() && UnitHelper::isEditableUnit(unitName);
    const double perUnit = textNumber(item.pricePerUnit);
    qint64 qty = 0;
    double unitValue = 1, price = 0;
    if (measured) {
        qty = 1;
        // A measured item without a unit of its own has its measure in the quantity text. With
        // quantity "0.75" and 80 per unit, unitValue is 0.75, the price is 60 and the cart
        // quantity is 1.
        unitValue = item.unit ? *item.unit : textNumber(item.quantity);
        price = perUnit > 0 ? perUnit * unitValue : textNumber(item.price);
    } else {
        qty = qint64(textNumber(item.quantity));
        // For a counted item the price per unit is already the price of one piece, so it is not
        // multiplied. The item's own price is used when there is no positive price per unit.
        price = perUnit > 0 ? perUnit : textNumber(item.price);
    }
    // No tracking token is passed here, unlike for an order line, so a ticket item's key is built
    // without batch or serial data.
    const QString key = keyFor(product, variant, item.addOns, unitValue, unitName, std::nullopt);
    CartLineState &s = mapFor(variant.has_value())[key];
    if (s.quantity == 0) {
        s.product = product;
        s.variant = variant;
    }
    s.quantity += qty;
    s.price = price;
    s.priceMenu.reset();
    if (!item.addOns.isEmpty())
        s.addons = item.addOns;
    s.unitName = unitName.isEmpty() ? std::nullopt : std::optional<QString>(unitName);
    s.unitValue = unitValue;
    s.remark = item.remark.isEmpty() ? std::nullopt : std::optional<QString>(item.remark);
    ensureCartProduct(product);
    // The item is also added to the reserved stock, converted to the product's stock unit. It is
    // added to what populateReservedQtyMapFromOrder put there for the table's bill, so this must
    // run after that method, which starts by clearing the map.
    const UnitList units = UnitHelper::storeUnits();
    const QString stockUnit = StockManager::resolveProductUnitForStock(product, variant ? &*variant : nullptr, units);
    m_reservedQtyMap[getStockKey(product, variant)] +=
        UnitHelper::getStockValueForOrderProduct(unitName, stockUnit, qty, unitValue, units);
}

QCoro::Task<> Sale::populateReservedQtyMapFromOrder(const OrderModel &order)
{
    // Emptied first because the loop below adds up: two lines with the same stock key are summed,
    // and a second call for the same order would otherwise double its amounts.
    m_reservedQtyMap.clear();
    const UnitList units = UnitHelper::storeUnits();
    for (const OrderProduct &l : order.orderProducts.value_or(QList<OrderProduct>{})) {
        if (!l.productId)
            continue;
        // Starts as a bare product with its id, so a line whose product is not found still gets an
        // entry in the map. Unlike lineProduct, this look-up does not go on to the server.
        Product product;
        product.id = l.productId;
        if (auto *listing = CatalogListing::find()) {
            const auto it = listing->allProductMap().constFind(QString::number(*l.productId));
            if (it != listing->allProductMap().constEnd())
                product = *it;
            else if (auto p = co_await ProductLookup::fromStore(*l.productId))
                product = *p;
        }
        std::optional<Variants> variant;
        for (const Variants &v : product.variantsValue())
            if (v.id == l.variantId)
                variant = v;
        const QString stockUnit = StockManager::resolveProductUnitForStock(product, variant ? &*variant : nullptr, units);
        m_reservedQtyMap[getStockKey(product, variant)] += UnitHelper::getStockValueForOrderProduct(
            l.unitName, stockUnit, l.quantity.value_or(0), l.unit.value_or(1.0), units);
    }
}

namespace {
// A line's product: the listing's, else the store file's, else the server's.
QCoro::Task<std::optional<Product>> lineProduct(qint64 productId)
{
    // The sources are tried from nearest to furthest, and the store file is asked only when a
    // listing exists. Without a listing the look-up goes straight to productById.
    std::optional<Product> product;
    if (auto *listing = CatalogListing::find()) {
        const auto it = listing->allProductMap().constFind(QString::number(productId));
        if (it != listing->allProductMap().constEnd())
            product = *it;
        else
            product = co_await ProductLookup::fromStore(productId);
    }
    if (!product)
        product = co_await SaleLoader::productById(productId);
    co_return product;
}
} // namespace

QCoro::Task<std::optional<QString>> Sale::goneLineOf(const OrderModel &order)
{
    // The first line that lineProduct cannot resolve ends the search, and an empty result means
    // the lines with a product id were all found. Lines without one are passed over, as
    // fillFromOrder passes them over too. A nameless line is reported by its id, such as "42".
    for (const OrderProduct &l : order.orderProducts.value_or(QList<OrderProduct>{})) {
        if (!l.productId)
            continue;
        if (!co_await lineProduct(*l.productId)) {
            const QString name = l.productName();
            co_return name.isEmpty() ? QString::number(*l.productId) : name;
        }
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> Sale::goneTableLineOf(const BulkTables &table)
{
    // Checks what loadOrderOrTableDataIntoCart would load: the last order's lines first, then the
    // tickets not yet billed with it. The skip conditions here and there must stay in step, or a
    // bill could be refused over an item that is not loaded, or lose one without notice.
    const auto last = lastOrderOf(table);
    if (last) {
        const std::optional<QString> gone = co_await goneLineOf(*last);
        if (gone)
            co_return gone;
    }
    const std::optional<qint64> billId = last ? last->id : std::nullopt;
    for (const KOT &k : billedKotsOf(table)) {
        // With bill 17, a ticket whose order id is 17 is passed over, since goneLineOf has already
        // checked its items as order lines. With no bill id, tickets are passed over here only for
        // being void.
        if (k.isVoid() || (billId && k.orderId == billId))
            continue;
        for (const KotItem &i : k.kotItems.value_or(QList<KotItem>{})) {
            bool ok = false;
            const qint64 pid = i.productId.toLongLong(&ok);
            if (i.isVoid || !ok)
                continue;
            if (!co_await lineProduct(pid))
                co_return i.name.isEmpty() ? QString::number(pid) : i.name;
        }
    }
    co_return std::nullopt;
}

QCoro::Task<> Sale::fillFromOrder(const OrderModel &order, bool forEdit)
{
    // The cart must have been emptied before this, because putLoadedOrderLine adds to the
    // quantities it finds. The loop walks the list returned by value_or, a copy that lives through
    // the waits inside it.
    for (const OrderProduct &l : order.orderProducts.value_or(QList<OrderProduct>{})) {
        if (!l.productId)
            continue;
        const std::optional<Product> product = co_await lineProduct(*l.productId);
        if (!product) {
            // Both setOrderEditData and addPendingKotItemsToCart refuse such an order beforehand,
            // so this covers a product lost between that check and the load, or a load that did
            // not go through them.
            qWarning().noquote() << "⚠️ Order line skipped, product not found:" << *l.productId;
            continue;
        }
        putLoadedOrderLine(l, *product, forEdit);
    }
    m_customer->setName(order.customerName.value_or(QString()));
    m_customer->setMobile(order.customerPhone.value_or(QString()));
    m_customer->setGstNumber(order.customerGst.value_or(QString()));
    m_customer->setAddressLine1(order.addressLine1.value_or(QString()));
    // The type in use before the edit is remembered once, so filling again does not overwrite it
    // with an edited bill's type. clearLinesAndState puts it back and forgets it: a counter on
    // DINE_IN that opens an order of another type returns to DINE_IN at the next reset.
    if (order.customerType) {
        if (forEdit && !m_typeBeforeEdit)
            m_typeBeforeEdit = m_payment->customerType();
        m_payment->setCustomerType(*order.customerType);
    }
    // An order whose payment method is not text leaves the method as it is, which after a reset is
    // CASH. The collected flag below is worked out from whichever method then stands, so it has to
    // come after this.
    if (order.paymentMethod.is_string())
        m_payment->setPaymentMethod(json::qs(order.paymentMethod.get<std::string>()));
    // The amount collected follows the order's own method, not the one the last sale left behind.
    m_payment->setIsAmountCollected(m_payment->paymentMethod().toUpper() != QLatin1String("CREDIT"));
    m_payment->setAmountCollected(order.amountCollected.value_or(0));
    m_payment->setAmountCollectedController(QString::number(order.amountCollected.value_or(0), 'f', 2));
    m_payment->setDueAmount(order.previousDue.value_or(0));
    m_customer->takeDueOwner(order.previousDue.value_or(0));
    if (order.discountType)
        setDiscountType(*order.discountType);
    // An order that stores just the amount taken off uses it as the entered value too. A discount
    // of 25 with no value and no type gives a value of 25 under the type "amount" left by the
    // reset, so both figures agree.
    setDiscountValue(order.discountValue.value_or(order.discount.value_or(0)));
    setDiscount(order.discount.value_or(0));
    if (discountValue() > 0)
        setDiscountController(QString::number(discountValue(), 'f', 2));
    ++m_chargesLoaded;
    m_charges.assign(order.otherCharges.value_or(QList<ExtraCharge>{}));
    m_table->setTableCharges(order.tableCharges());
    m_table->setTableChargesTaxRate(order.tableChargesTaxRate());
    m_table->setTableChargesTax(order.tableChargesTax());
    // The order's own staff field: the creator the order screens show when it is empty is no assignment.
    const QString storedStaff = order.m_assignedStaffName.value_or(QString());
    m_payment->setAssignedStaffId(order.assignedStaffId.value_or(0));
    m_payment->setAssignedStaffName(order.assignedStaffName() == storedStaff ? storedStaff : QString());
    m_payment->setStaffNameController(m_payment->assignedStaffName());
    m_payment->setRemarkController(order.remarks());
    m_payment->setPaymentStatus(order.paymentStatus());
    // Written on every fill, so a bill that is not being edited, or one not paid, turns off what
    // an earlier edit set.
    m_editedBillWasPaid = forEdit && order.paymentStatus() == QLatin1String("PAID");
    if (order.m_status)
        m_payment->setOrderStatus(*order.m_status);
    m_payment->setPaymentSplit(order.splitPaymentMethod());
    // A missing or zero party size leaves the count alone, which after a reset is 1.
    if (order.pax && *order.pax > 0) {
        m_payment->setPax(*order.pax);
        m_payment->setPaxController(QString::number(*order.pax));
    }
    if (order.tableData && order.tableData->id)
        m_table->setSelectedTable(*order.tableData);
    // The order's own round-off choice; an order that does not name it was rounded when it took something off.
    setIsRoundOffEnabled(order.roundOffEnabled.value_or(order.roundOff() != 0));
    if (order.forDate) {
        // Text that does not read as an ISO date is tried once more in the spaced form. If that
        // fails as well, both dates stay as they were, the order date being the moment set by the
        // reset.
        QDateTime d = QDateTime::fromString(*order.forDate, Qt::ISODateWithMs);
        if (!d.isValid())
            d = QDateTime::fromString(*order.forDate, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        if (d.isValid()) {
            m_payment->setSelectedDate(d);
            m_payment->setOrderDate(d);
        }
    }
}

QCoro::Task<> Sale::setOrderEditData(OrderModel order)
{
    // A line whose product is gone from the catalogue would leave the edited bill: the edit is refused,
    // naming the line, before the cart changes.
    QPointer<Sale> self(this);
    const std::optional<QString> gone = co_await goneLineOf(order);
    // The sale may be destroyed while the look-up waits. The pointer is then null, and no member
    // may be touched after that point.
    if (!self)
        co_return;
    // The toast tells the cashier, and the exception tells the awaiting caller that the edit did
    // not open. Nothing in the cart has changed so far.
    if (gone) {
        const QString refusal = LocalString::fill(LocalString::instance().text(QStringLiteral("edit_line_gone")), *gone);
        ToastBus::show(refusal);
        throw std::runtime_error(refusal.toStdString());
    }
    // Passing false drops the reservations and the edited order of an earlier edit, so this has to
    // come before the next two lines, which set both for this order.
    clearLinesAndState(false);
    m_orderBeingEdited = OrderModel::fromJson(order.toJson());
    co_await populateReservedQtyMapFromOrder(*m_orderBeingEdited);
    co_await fillFromOrder(order, true);
    m_table->setTableOrderId(order.id.value_or(0));
    // Set after the reset, which turns edit mode off.
    setIsEditMode(true);
    co_await setCartItems(m_cartProducts);
    // The order's own amount collected, not the recomputed grand total.
    co_await calculateGrandTotal(order.amountCollected.value_or(0));
}

QCoro::Task<> Sale::addPendingKotItemsToCart(BulkTables table)
{
    // A line whose product is gone from the catalogue would leave the table's bill without a word: the bill
    // is refused, naming the line, before the cart changes (as an edit from the invoice or Orders is).
    QPointer<Sale> self(this);
    const std::optional<QString> gone = co_await goneTableLineOf(table);
    if (!self)
        co_return;
    if (gone) {
        const QString refusal = LocalString::fill(LocalString::instance().text(QStringLiteral("table_line_gone")), *gone);
        ToastBus::show(refusal);
        throw std::runtime_error(refusal.toStdString());
    }
    // The bill's reservations are set before the load, and the load resets with keepReservations
    // true so that they survive. The unbilled tickets then add theirs on top. A table without an
    // order skips this step and goes into the load with edit mode off.
    const auto last = lastOrderOf(table);
    if (last) {
        m_orderBeingEdited = OrderModel::fromJson(last->toJson());
        co_await populateReservedQtyMapFromOrder(*m_orderBeingEdited);
        m_table->setTableOrderId(last->id.value_or(0));
    }
    co_await loadOrderOrTableDataIntoCart(last.has_value(), last, table);
}

QCoro::Task<> Sale::loadOrderOrTableDataIntoCart(bool editFlag, std::optional<OrderModel> order,
                                                           BulkTables table)
{
    m_customer->setName({});
    m_payment->setRemarkController({});
    setDiscountController({});
    m_payment->setAmountCollectedController({});
    // Lines must be gone before the fill, which adds quantities. Edit mode is set just below
    // because the reset turns it off.
    clearLinesAndState(true);
    setIsEditMode(editFlag);
    // A caller may leave the order out, and the table's last one is then used. The edit flag is
    // not changed by that: with false, the order's lines are loaded without being tied to their
    // order line ids.
    if (!order)
        order = lastOrderOf(table);
    if (order)
        co_await fillFromOrder(*order, editFlag);
    const std::optional<qint64> billId = order ? order->id : std::nullopt;
    const QList<KOT> kots = billedKotsOf(table);
    for (const KOT &k : kots) {
        // A ticket already billed with the order is in its lines.
        if (k.isVoid() || (billId && k.orderId == billId))
            continue;
        for (const KotItem &i : k.kotItems.value_or(QList<KotItem>{})) {
            if (i.isVoid)
                continue;
            bool ok = false;
            const qint64 pid = i.productId.toLongLong(&ok);
            if (!ok)
                continue;
            const auto product = co_await lineProduct(pid);
            if (product)
                putLoadedKotItem(i, *product);
        }
    }
    // Comes after fillFromOrder, which may have selected the table stored in the order, so the
    // table passed in is the one that stays selected. The table charges below replace the order's
    // in the same way.
    m_table->setSelectedTable(table);
    // Every table of a merged group brings its own charge and its tax.
    double charges = 0, chargesTax = 0;
    // Each member's tax is rounded before it is added. Charges of 100 at 5% and 50 at 18% give 150
    // in charges and 5 + 9 = 14 in tax.
    for (const BulkTables &member : billedTablesOf(table)) {
        const double charge = numberOf(tableField(member, "tableCharges"));
        charges += charge;
        chargesTax += round2(charge * numberOf(tableField(member, "tableChargesTaxRate")) / 100.0);
    }
    const bool group = billedTablesOf(table).size() > 1;
    m_table->setTableCharges(charges);
    // A group gets one blended rate: 14 of tax on 150 of charges makes about 9.33%. The test for
    // charges above 0 avoids dividing by zero and falls back to the table's own rate.
    m_table->setTableChargesTaxRate(group && charges > 0 ? chargesTax * 100.0 / charges
                                                : numberOf(tableField(table, "tableChargesTaxRate")));
    // A group keeps the summed tax instead of working it out again from the blended rate. A single
    // table's tax is computed from the rate read back here, so the rate must be set first.
    m_table->setTableChargesTax(round2(group ? chargesTax : charges * m_table->tableChargesTaxRate() / 100.0));
    co_await setCartItems(m_cartProducts);
}

// ---- resets ------------------------------------------------------------------------------------------

void Sale::clearLinesAndState(bool keepReservations)
{
    // This has to run while m_cartItems still holds the old lines, since they tell which listed
    // products may have been changed.
    if (auto *inv = CatalogListing::find()) {
        // Undo what the loose-item dialogs wrote into the listing's products.
        QList<Product> listed = inv->products();
        bool changed = false;
        for (const Cart &l : m_cartItems) {
            if (!l.isMeasured())
                continue;
            for (Product &p : listed)
                if (p.id == l.product.id && p.unitValue() != 1.0) {
                    // A product left at price 50 for a unit of 0.5 goes back to 100 for a unit of
                    // 1. A missing price falls back to the MRP, and a unit of 0 divides by 1.
                    // Price and unit change together, because the new price is for one whole unit.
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
    // The table path passes true because it fills the edited order and its reservations before it
    // asks for the reset. The other callers here pass false and start with neither.
    if (!keepReservations) {
        m_orderBeingEdited.reset();
        m_reservedQtyMap.clear();
    }
    m_editIds.clear();
    m_cartItems.clear();
    // Moves on whenever the lines are emptied, here and in clearCartItems, so a number noted
    // before the reset no longer matches.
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
    setDiscountType(QStringLiteral("amount"));
    setDiscountController({});
    setIsRoundOffEnabled(false);
    setIsUpdatingQuantity(false);
    setSpecialInstructions({});
    // The sale's table, payment and party start as new values: the next sale opens on cash, paid, collecting
    // its total, with no one's due (a credit sale before it leaves nothing behind), under no table.
    m_table->startNewSale(keepReservations);
    // SalePayment keeps the customer type across this call, so an edited bill's type would stay
    // without the step below. The exchange empties m_typeBeforeEdit, and later resets then leave
    // the type alone.
    m_payment->startNewSale();
    // The order type is kept from one sale to the next, but not an edited bill's: it goes back to the counter's.
    if (m_typeBeforeEdit)
        m_payment->setCustomerType(*std::exchange(m_typeBeforeEdit, std::nullopt));
    // What others keep of this sale goes (its customer suggestions among it); every customer field: the next
    // sale is never billed to this one's party.
    Q_EMIT cleared();
    // Runs after cleared() is emitted, so directly connected listeners can still read the old
    // customer's fields.
    m_customer->clear();
    setHasCharges(false);
    // The line and charge signals go out last, when the fields they concern have been reset.
    Q_EMIT linesChanged();
    Q_EMIT chargesChanged();
}

QCoro::Task<> Sale::clearCart()
{
    // There is no wait in this method, so the whole reset is done by the time the task is
    // returned.
    clearLinesAndState(false);
    scheduleGrandTotal();
    co_return;
}

void Sale::clearCartItems()
{
    // Empties the lines and charges but does not reset the customer, payment, table, edit mode or
    // reservations, as clearLinesAndState does. The discount amount goes to 0 while its entered
    // value and type are left in place for the scheduled total.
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
    Q_EMIT linesChanged();
    Q_EMIT chargesChanged();
    scheduleGrandTotal();
}

void Sale::startNewSale(const QString &orderType)
{
    clearLinesAndState(false);
    clearCustomerData();
    // The order type comes last because the reset may put back the type from before an edit, which
    // would replace it. An empty text keeps the type the reset left.
    if (!orderType.isEmpty())
        m_payment->setCustomerType(orderType);
}

void Sale::enterMode(int mode)
{
    // Choosing the mode already shown leaves the sale untouched; a real change empties it before
    // the new mode is set.
    if (cartViewMode() == mode)
        return;
    emptySale();
    setCartViewMode(mode);
}

void Sale::resumeAtCounter(const QString &orderStatus)
{
    // The lines stay in the cart; what goes is the customer and the payment fields that
    // clearCustomerData resets.
    clearCustomerData();
    if (!orderStatus.isEmpty())
        m_payment->setOrderStatus(orderStatus);
}

void Sale::emptySale()
{
    // A QCoro task starts running when called, and clearCart does not wait, so the sale is already
    // empty when this returns. enterMode relies on that order.
    QCoro::connect(clearCart(), this, [] {});
}

void Sale::clearCustomerData()
{
    m_customer->clear();
    m_payment->setRemarkController({});
    m_payment->setAmountCollected(0);
    m_payment->setAmountCollectedController(QStringLiteral("0"));
    m_payment->setDueAmount(0);
    m_table->setTableChargesTax(0);
    m_payment->setOrderDate(Clock::get().now());
    m_payment->setIsAmountCollected(true);
    scheduleGrandTotal();
}

void Sale::exitEditMode()
{
    // Leaves the cart lines as they are. A customer type held in m_typeBeforeEdit also stays there
    // until the next clearLinesAndState.
    setIsEditMode(false);
    m_orderBeingEdited.reset();
    m_reservedQtyMap.clear();
}

// ---- SaleLoader: the parts of a sale read from the server ---------------------------------------------

QCoro::Task<std::optional<OrderModel>> SaleLoader::orderById(qint64 orderId)
{
    // The overlay is shown and hidden once each. A std::exception from the request or from reading
    // the JSON is caught below, so the code still reaches hideLoading and returns none.
    Utils::showLoading();
    std::optional<OrderModel> out;
    try {
        const BaseResponse r = co_await OrderRepo().getOrderById(orderId);
        if (r.ok())
            out = OrderModel::fromJson(r.data);
    } catch (const std::exception &e) {
        qWarning().noquote() << "error " << e.what();
    }
    Utils::hideLoading();
    co_return out;
}

QCoro::Task<std::optional<Product>> SaleLoader::productById(qint64 productId)
{
    // The listing's own products are searched first, which saves a request when the product is
    // loaded.
    if (auto *listing = CatalogListing::find()) {
        for (const Product &p : listing->products())
            if (p.id && *p.id == productId)
                co_return p;
    }
    try {
        const BaseResponse r = co_await InventoryRepo().getProductById(productId);
        // An answer that is not ok, data that is not a JSON object and a caught exception all end
        // in none, so callers need no error handling of their own for these.
        if (r.ok() && r.data.is_object())
            co_return Product::fromJson(r.data);
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ Product lookup failed:" << e.what();
    }
    co_return std::nullopt;
}
