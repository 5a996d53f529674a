// Loading a sale into the cart: an order to edit, a table's running tickets, the reservations.
#include "cart/CartController.h"
#include "catalog/CatalogListing.h"

#include "catalog/InventoryRepo.h"
#include "catalog/ProductLookup.h"
#include "catalog/UnitHelper.h"
#include "core/Clock.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "db/DatabaseService.h"
#include "db/daos/InDoubtDao.h"
#include "db/repositories/LocalOrderRepository.h"
#include "db/repositories/OrderRecord.h"
#include "i18n/LocalString.h"
#include "net/ApiRoutes.h"
#include "net/BaseService.h"
#include "net/ErrorLogger.h"
#include "net/HttpTypes.h"
#include "net/SessionManager.h"
#include "notify/NotifySetup.h"
#include "orders/OrderJson.h"
#include "orders/OrderRepo.h"
#include <QCryptographicHash>
#include <QSet>
#include <QUuid>
#include "stock/StockManager.h"
#include "cart/CartStockState.h"

#include <algorithm>
#include "store/StoreRepo.h"
#include "ui/Utils.h"
#include "cart/CartRequests.h"

#include <QCoreApplication>
#include <QLocale>
#include <QThread>
#include <QCoroSignal>
#include <QDir>
#include <QElapsedTimer>
#include <QMetaMethod>
#include <QPointer>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QSysInfo>
#include <climits>

using namespace cartmath;
using namespace cartrequests;

// ---- loading orders and tables ----------------------------------------------------------------------------

void CartController::putLoadedOrderLine(const OrderProduct &line, const Product &product, bool forEdit)
{
    // The outer check keeps a line without a variant from matching a variant that has no id. An id
    // the product does not list leaves this empty, and the line is then stored as one of the plain
    // product.
    std::optional<Variants> variant;
    if (line.variantId)
        for (const Variants &v : product.variantsValue())
            if (v.id == line.variantId)
                variant = v;
    const QString unitName = line.unitName.value_or(QString());
    const bool measured = !unitName.trimmed().isEmpty() && UnitHelper::isEditableUnit(unitName);
    qint64 qty = 0;
    double unitValue = 1, price = 0;
    // A measured line counts as one piece, with its amount in unitValue and its price for the
    // whole amount: 2.5 units at 40 each give quantity 1, unitValue 2.5 and price 100. Without a
    // positive price per unit, the line's own price is taken unmultiplied.
    if (measured) {
        qty = 1;
        unitValue = line.unit.value_or(1.0);
        price = line.pricePerUnit.value_or(0) > 0 ? *line.pricePerUnit * unitValue : line.price.value_or(0);
    } else {
        qty = line.quantity.value_or(0);
        // For counted lines a missing, zero or negative unit becomes 1.
        unitValue = line.unit.value_or(1.0) <= 0 ? 1.0 : line.unit.value_or(1.0);
        price = line.price.value_or(0);
    }
    const QList<AddOn> addons = line.addOnItems.value_or(QList<AddOn>{});
    // The batch, dates and serial numbers go into the key through this token, beside the product,
    // variant, add-ons and unit.
    const auto token = cartkeys::buildTrackingToken(line.batchId, line.batchNumber, line.expiryDate,
                                                    line.manufacturingDate, line.serialNumbers);
    const QString key = keyFor(product, variant, addons, unitValue, unitName, token);
    // Lines with and without a variant live in separate maps, so the lookup must use the same test
    // as the key. The entry is created when the key is new; a quantity of zero below marks one
    // that still needs its product and variant.
    CartLineState &s = mapFor(variant.has_value())[key];
    if (s.quantity == 0) {
        s.product = product;
        s.variant = variant;
    }
    // Lines that share a key are merged: quantities 2 and 3 make 5, while the price, unit,
    // discount, tax rate and batch fields come from the line loaded last.
    s.quantity += qty;
    s.price = price;
    s.priceMenu.reset();
    // An empty list does not wipe add-ons the entry already has.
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
    // Pairs the cart key with the stored line's id, which happens only while editing and only for
    // lines that have an id.
    if (forEdit && line.id)
        addOrderEditItem(key, *line.id);
}

// Counterpart of putLoadedOrderLine for a kitchen ticket, whose ids and amounts arrive partly as
// text. It also adds the item's stock to the reserved map, which order lines get from
// populateReservedQtyMapFromOrder instead.
void CartController::putLoadedKotItem(const KotItem &item, const Product &product)
{
    std::optional<Variants> variant;
    bool ok = false;
    // A missing id or text that is not a whole number leaves ok false, so no variant is searched
    // for.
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
        // A ticket without a unit carries the measured amount in its quantity. A quantity of 0.5
        // at 200 per unit gives unitValue 0.5, price 100 and one piece.
        unitValue = item.unit ? *item.unit : textNumber(item.quantity);
        price = perUnit > 0 ? perUnit * unitValue : textNumber(item.price);
    } else {
        // The conversion cuts off any fraction, so 2.7 counts as 2. The price stays that of one
        // piece and unitValue remains 1.
        qty = qint64(textNumber(item.quantity));
        price = perUnit > 0 ? perUnit : textNumber(item.price);
    }
    // No tracking token is passed, and the batch, discount and tax fields of the entry are left as
    // they are.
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
    const UnitList units = UnitHelper::storeUnits();
    const QString stockUnit = StockManager::resolveProductUnitForStock(product, variant ? &*variant : nullptr, units);
    // Uses the quantity of this item, not the merged s.quantity, which would count earlier items
    // again.
    m_reservedQtyMap[getStockKey(product, variant)] +=
        UnitHelper::getStockValueForOrderProduct(unitName, stockUnit, qty, unitValue, units);
}

// Rebuilds the reserved map from the order's lines, adding up those that share a stock key. The
// order is taken by reference and read across suspensions, so the caller must keep it alive and
// unchanged until the task ends.
QCoro::Task<> CartController::populateReservedQtyMapFromOrder(const OrderModel &order)
{
    m_reservedQtyMap.clear();
    const UnitList units = UnitHelper::storeUnits();
    for (const OrderProduct &l : order.orderProducts.value_or(QList<OrderProduct>{})) {
        if (!l.productId)
            continue;
        // A product that holds only the id is the fallback. When neither the listing nor the local
        // store supplies the full record, the line is still entered under a key made from that id.
        Product product;
        product.id = l.productId;
        if (auto *listing = CatalogListing::find()) {
            const auto it = listing->allProductMap().constFind(QString::number(*l.productId));
            // The iterator is not used after the co_await, because other code can run and change
            // the map while the coroutine is suspended.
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

// Copies an order's lines and then its bill fields into the cart, without clearing old lines
// itself; both callers do that first. The order is a reference read after suspensions, so it must
// outlive the task.
QCoro::Task<> CartController::fillFromOrder(const OrderModel &order, bool forEdit)
{
    for (const OrderProduct &l : order.orderProducts.value_or(QList<OrderProduct>{})) {
        if (!l.productId)
            continue;
        std::optional<Product> product;
        // The product is sought in the loaded listing, then in the local store, and last from the
        // API. The local store is asked only when a listing exists.
        if (auto *listing = CatalogListing::find()) {
            const auto it = listing->allProductMap().constFind(QString::number(*l.productId));
            if (it != listing->allProductMap().constEnd())
                product = *it;
            else
                product = co_await ProductLookup::fromStore(*l.productId);
        }
        if (!product)
            product = co_await getProductFromApi(*l.productId);
        // A product found nowhere costs its own line only; the rest of the order still loads.
        if (!product) {
            qWarning().noquote() << "⚠️ Order line skipped, product not found:" << *l.productId;
            continue;
        }
        putLoadedOrderLine(l, *product, forEdit);
    }
    // Missing customer texts are written as empty strings so that those of an earlier sale do not
    // stay. The customer type and payment method, in contrast, change only when the order supplies
    // them.
    m_customer->setName(order.customerName.value_or(QString()));
    m_customer->setMobile(order.customerPhone.value_or(QString()));
    m_customer->setGstNumber(order.customerGst.value_or(QString()));
    m_customer->setAddressLine1(order.addressLine1.value_or(QString()));
    if (order.customerType)
        setCustomerType(*order.customerType);
    // Must come before the collected flag is set, since that reads paymentMethod() back: credit,
    // in any letter case, turns the flag off and other methods turn it on.
    if (order.paymentMethod.is_string())
        setPaymentMethod(json::qs(order.paymentMethod.get<std::string>()));
    // The amount collected follows the order's own method, not the one the last sale left behind.
    setIsAmountCollected(paymentMethod().toUpper() != QLatin1String("CREDIT"));
    setAmountCollected(order.amountCollected.value_or(0));
    setAmountCollectedController(QString::number(order.amountCollected.value_or(0), 'f', 2));
    setDueAmount(order.previousDue.value_or(0));
    if (order.discountType)
        setDiscountType(*order.discountType);
    // Without a discountValue the discount amount stands in for it. With neither the value is 0,
    // and the discount text field is not touched.
    setDiscountValue(order.discountValue.value_or(order.discount.value_or(0)));
    setDiscount(order.discount.value_or(0));
    if (discountValue() > 0)
        setDiscountController(QString::number(discountValue(), 'f', 2));
    m_charges.assign(order.otherCharges.value_or(QList<ExtraCharge>{}));
    setTableCharges(order.tableCharges());
    setTableChargesTaxRate(order.tableChargesTaxRate());
    setTableChargesTax(order.tableChargesTax());
    // The order's own staff field: the creator the order screens show when it is empty is no assignment.
    const QString storedStaff = order.m_assignedStaffName.value_or(QString());
    setAssignedStaffId(order.assignedStaffId.value_or(0));
    setAssignedStaffName(order.assignedStaffName() == storedStaff ? storedStaff : QString());
    setStaffNameController(assignedStaffName());
    setRemarkController(order.remarks());
    setPaymentStatus(order.paymentStatus());
    if (order.m_status)
        setOrderStatus(*order.m_status);
    m_paymentSplit = order.splitPaymentMethod();
    // A missing or zero pax keeps the current figure.
    if (order.pax && *order.pax > 0) {
        setPax(*order.pax);
        setPaxController(QString::number(*order.pax));
    }
    if (order.tableData && order.tableData->id)
        setSelectedTable(*order.tableData);
    // An order billed with round-off carries its round-off.
    setIsRoundOffEnabled(order.roundOff() != 0);
    if (order.forDate) {
        // Two date patterns are tried in turn. Text that neither can read leaves the selected date
        // and the order date as they were.
        QDateTime d = QDateTime::fromString(*order.forDate, Qt::ISODateWithMs);
        if (!d.isValid())
            d = QDateTime::fromString(*order.forDate, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        if (d.isValid()) {
            setSelectedDate(d);
            setOrderDate(d);
        }
    }
}

// Replaces the cart with a stored order for editing. The order is taken by value, so it lives in
// the coroutine's frame and stays valid through the awaits below.
QCoro::Task<> CartController::setOrderEditData(OrderModel order)
{
    clearLinesAndState(false);
    // The kept order is a separate object built through JSON, so it holds what toJson writes and
    // fromJson takes back.
    m_orderBeingEdited = OrderModel::fromJson(order.toJson());
    co_await populateReservedQtyMapFromOrder(*m_orderBeingEdited);
    co_await fillFromOrder(order, true);
    setTableOrderId(order.id.value_or(0));
    setIsEditMode(true);
    // Runs once the lines and bill fields are in place, and before the totals are computed.
    co_await setCartItems(m_cartProducts);
    // The order's own amount collected, not the recomputed grand total.
    co_await calculateGrandTotal(order.amountCollected.value_or(0));
}

// Opens a table's running sale. With a last order the cart goes into edit mode on it; without one
// the sale is built from the tickets as a new one.
QCoro::Task<> CartController::addPendingKotItemsToCart(BulkTables table)
{
    const auto last = lastOrderOf(table);
    if (last) {
        m_orderBeingEdited = OrderModel::fromJson(last->toJson());
        // This clears the reserved map, so it must run before the load below, where
        // putLoadedKotItem adds the tickets' stock. In the opposite order those additions would be
        // lost.
        co_await populateReservedQtyMapFromOrder(*m_orderBeingEdited);
        setTableOrderId(last->id.value_or(0));
    }
    co_await loadOrderOrTableDataIntoCart(last.has_value(), last, table);
}

// Fills the cart from an order, from a table's tickets, or from both, and then sets the table's
// charges. The order and table are by-value parameters, so references to them hold across the
// awaits.
QCoro::Task<> CartController::loadOrderOrTableDataIntoCart(bool editFlag, std::optional<OrderModel> order,
                                                           BulkTables table)
{
    m_customer->setName({});
    setRemarkController({});
    setDiscountController({});
    setAmountCollectedController({});
    clearLinesAndState(true);
    setIsEditMode(editFlag);
    // An order found this way still loads without line ids when editFlag is false, because the
    // flag is handed on to fillFromOrder.
    if (!order)
        order = lastOrderOf(table);
    if (order)
        co_await fillFromOrder(*order, editFlag);
    // Stays empty without an order, and the check in the loop then lets tickets that have no order
    // id through. With order 41, a ticket of order 41 is skipped while one with no order id or
    // another is loaded.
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
            // An empty or non-numeric product id cannot be looked up, so that item is passed over.
            if (!ok)
                continue;
            const auto product = co_await getProductFromApi(pid);
            if (product)
                putLoadedKotItem(i, *product);
        }
    }
    // Set after fillFromOrder, so this table replaces the one the order may have named.
    setSelectedTable(table);
    // Every table of a merged group brings its own charge and its tax.
    double charges = 0, chargesTax = 0;
    // Tax is rounded per table before it is summed. Charges of 100 at 5 percent and 200 at 18
    // percent give 5 + 36 = 41 tax on 300.
    for (const BulkTables &member : billedTablesOf(table)) {
        const double charge = numberOf(tableField(member, "tableCharges"));
        charges += charge;
        chargesTax += round2(charge * numberOf(tableField(member, "tableChargesTaxRate")) / 100.0);
    }
    const bool group = billedTablesOf(table).size() > 1;
    setTableCharges(charges);
    // A group gets the blended rate, here 41 * 100 / 300, about 13.67 percent. The test for
    // charges above zero prevents a division by zero; such a group falls back to the table's own
    // rate.
    setTableChargesTaxRate(group && charges > 0 ? chargesTax * 100.0 / charges
                                                : numberOf(tableField(table, "tableChargesTaxRate")));
    // For a group the summed tax is used directly, since working back from the blended rate could
    // shift the rounding. A single table uses the rate set just above, so the order of these calls
    // matters.
    setTableChargesTax(round2(group ? chargesTax : charges * tableChargesTaxRate() / 100.0));
    co_await setCartItems(m_cartProducts);
}

// ---- SaleLoader: the parts of a sale read from the server ---------------------------------------------

QCoro::Task<std::optional<OrderModel>> SaleLoader::orderById(qint64 orderId)
{
    // Paired with hideLoading below. The catch falls through instead of returning, so the
    // indicator is also taken down after a failed request or a reply that cannot be parsed.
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

// Looks through the loaded listing first and asks the server only on a miss. A failed request and
// an unknown product both come back as an empty result.
QCoro::Task<std::optional<Product>> SaleLoader::productById(qint64 productId)
{
    if (auto *listing = CatalogListing::find()) {
        for (const Product &p : listing->products())
            if (p.id && *p.id == productId)
                co_return p;
    }
    try {
        const BaseResponse r = co_await InventoryRepo().getProductById(productId);
        // A successful reply without an object in its data counts as not found.
        if (r.ok() && r.data.is_object())
            co_return Product::fromJson(r.data);
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ Product lookup failed:" << e.what();
    }
    co_return std::nullopt;
}
