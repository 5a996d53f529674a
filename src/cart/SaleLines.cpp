// The sale's lines: every line change the queue runs, the lines rebuilt from the maps, the line maps' upkeep.
#include "cart/Sale.h"
#include "cart/CartStockState.h"
#include "cart/SalePayment.h"
#include "cart/SaleTable.h"

#include "catalog/CatalogListing.h"
#include "catalog/CatalogUnits.h"
#include "catalog/UnitHelper.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "stock/BatchSelectionOrchestrator.h"
#include "stock/StockManager.h"

#include <QDebug>
#include <QPointer>
#include <QVarLengthArray>
#include <algorithm>
#include <cmath>

using namespace cartmath;

namespace {


// A price that is set wins even when it is 0, so a record with price 0 and mrp 50 gives 0; the mrp
// counts when the price is absent. A variant stands in for the product entirely: with neither
// price nor mrp it gives 0, not the product's price. Negative values come out as 0.
double recordPrice(const Product &p, const std::optional<Variants> &v)
{
    double price = 0;
    if (v)
        price = v->price ? *v->price : v->mrp.value_or(0.0);
    else
        price = p.price ? *p.price : p.mrp.value_or(0.0);
    return std::max(0.0, price);
}

// The catalogue unit name of a product or variant line.
QString catalogueUnitName(const Product &p, const std::optional<Variants> &v)
{
    // An empty unit name on the variant falls through to the product's unit model, and from there
    // to the product's own unit name. Callers read an empty result as "no unit".
    if (v && v->unitModel && v->unitModel->unit_name && !v->unitModel->unit_name->isEmpty())
        return *v->unitModel->unit_name;
    if (p.unitModel && p.unitModel->unit_name && !p.unitModel->unit_name->isEmpty())
        return *p.unitModel->unit_name;
    return p.unitName.value_or(QString());
}

bool stockManaged(const Product &p, const std::optional<Variants> &v)
{
    if (p.wantToManageStockValue())
        return true;
    // The variant's own stock flag counts when the product says outright that its stock is not
    // kept per product. An unset isProductWiseStock is not enough, so such a product goes by its
    // own flag above.
    return v && p.isProductWiseStock.has_value() && !*p.isProductWiseStock && v->wantToManageStockValue();
}

UnitList storeUnits()
{
    if (auto *units = CatalogUnits::find())
        return units->units();
    return UnitHelper::storeUnits();
}

} // namespace

// 0 stands for no menu: menuPrice and addOnPrice then skip their menu lookup and use the record's
// prices.
int Sale::selectedMenu() const
{
    if (auto *listing = CatalogListing::find())
        return listing->selectedMenu();
    return 0;
}

// The price of one unit under the selected menu, falling back to recordPrice. `fromMenu` tells the
// two apart even when the amounts are equal, and setCartItems relies on that to choose between the
// new menu's price and the line's stored base price.
double Sale::menuPrice(const Product &product, const std::optional<Variants> &variant, bool *fromMenu) const
{
    if (fromMenu)
        *fromMenu = false;
    const int menu = selectedMenu();
    if (menu != 0) {
        QMap<QString, Json> prices;
        // When the price table can't be read, the exception leaves `prices` empty and the line
        // gets the record's price instead of failing the whole cart change.
        try {
            prices = variant ? variant->additionalPrice() : product.additionalPrice();
        } catch (const std::exception &) {
        }
        const Json v = prices.value(QString::number(menu));
        std::optional<double> price;
        if (v.is_number())
            price = v.get<double>();
        else if (v.is_string()) {
            // Numbers kept as text are accepted as well: "12.5" gives 12.5, while "abc" leaves
            // `price` unset and the record's price is used.
            bool ok = false;
            const double d = json::qs(v.get<std::string>()).toDouble(&ok);
            if (ok)
                price = d;
        }
        if (price) {
            if (fromMenu)
                *fromMenu = true;
            // A negative menu price becomes 0 but still counts as coming from the menu.
            return std::max(0.0, *price);
        }
    }
    return recordPrice(product, variant);
}

// The first match wins: the selected menu's entry for the add-on, then the variant price on a
// variant line, then the plain price, then 0. It asks for the current menu on each call, so add-on
// amounts follow a menu change although the lines don't store them.
double Sale::addOnPrice(const AddOn &a, bool variantLine) const
{
    const int menu = selectedMenu();
    if (menu != 0 && a.additionalPriceCategory.is_object()) {
        const std::string k = std::to_string(menu);
        if (a.additionalPriceCategory.contains(k) && a.additionalPriceCategory[k].is_number())
            return a.additionalPriceCategory[k].get<double>();
    }
    if (variantLine && a.variantPrice)
        return *a.variantPrice;
    return a.price.value_or(0.0);
}

// The key is the line's identity in the maps: the same product, add-ons, unit and tracking token
// lead to the same line. A change to any of these parts therefore means moving the line to another
// key, and a lookup has to pass the parts the line was stored with.
QString Sale::keyFor(const Product &p, const std::optional<Variants> &v, const QList<AddOn> &addons,
                               std::optional<double> unitValue, const QString &unitName,
                               const std::optional<QString> &token) const
{
    return v ? cartkeys::generateVariantKey(p, *v, addons, unitValue, unitName, token)
             : cartkeys::generateProductKey(p, addons, unitValue, unitName, token);
}

// The order matters: an id handed in, then the id the line already holds in either map, then a
// store unit with the same name, and the record's id last. A line that has an id therefore keeps
// it when it is changed without a new one. Blank ids count as absent.
std::optional<QString> Sale::resolveLineUnitId(const std::optional<QString> &unitId,
                                                         const std::optional<QString> &fallbackId,
                                                         const QString &key, const QString &unitName) const
{
    if (unitId && !unitId->trimmed().isEmpty())
        return unitId->trimmed();
    for (const auto *map : {&m_productLines, &m_variantLines})
        if (const CartLineState *s = map->find(key); s && s->unitId && !s->unitId->trimmed().isEmpty())
            return s->unitId->trimmed();
    const QString name = unitName.trimmed();
    // Names are compared trimmed and without regard to case, so " KG " finds the store's "kg". A
    // unit without an id is passed over and the search goes on.
    if (!name.isEmpty())
        for (const UnitModel &u : storeUnits())
            if (u.unit_name && u.unit_name->trimmed().compare(name, Qt::CaseInsensitive) == 0 && u.id)
                return *u.id;
    if (fallbackId && !fallbackId->trimmed().isEmpty())
        return fallbackId->trimmed();
    return std::nullopt;
}

// ---- line operations --------------------------------------------------------------------------------

QCoro::Task<bool> Sale::doAddItem(Product product, std::optional<Variants> variant, qint64 qty,
                                            AddOptions o)
{
    // Adds `qty` to the line with the same key, or starts a new line. The stock check comes before
    // the first write to the maps, so a refused add leaves the cart as it was.
    const QString unitName = catalogueUnitName(product, variant);
    const bool editable = !unitName.trimmed().isEmpty() && UnitHelper::isEditableUnit(unitName);
    // Only an editable unit takes its measure from the record. Other lines use 1.0, so the unit
    // value on their record doesn't end up in the key.
    const double unitValue = editable ? (variant ? variant->unit.value_or(1.0) : product.unitValue()) : 1.0;
    const auto token =
        cartkeys::buildTrackingToken(o.batchId, o.batchNumber, o.expiryDate, o.manufacturingDate, o.serialNumbers);
    const QList<AddOn> addons =
        (variant ? o.selectedVariantAddons : o.selectedProductAddons).value_or(QList<AddOn>{});
    const QString key = keyFor(product, variant, addons, unitValue, unitName, token);

    // The check is left out when the caller asks for that, when the view mode is 1, or when
    // neither product nor variant manages stock.
    if (o.checkStock && cartViewMode() != 1 && stockManaged(product, variant)) {
        const UnitList units = storeUnits();
        const Variants *vp = variant ? &*variant : nullptr;
        const QString stockUnit = StockManager::resolveProductUnitForStock(product, vp, units);
        const QString stockKey = getStockKey(product, variant);
        // What the cart already uses is read from the built lines, not from the maps. Lines added
        // with `setItem` off are therefore counted only once setCartItems has run. Each quantity
        // is converted to the stock unit first, so lines in different units can be summed.
        double inCart = 0;
        const qint64 productId = product.id.value_or(0);
        for (const Cart &l : m_cartItems) // another product's line never shares the stock key
            if (l.product.id.value_or(0) == productId && getStockKey(l.product, l.variant) == stockKey)
                inCart += UnitHelper::getStockValueForOrderProduct(l.unitName, stockUnit, l.quantity, l.unitValue, units);
        const double need = UnitHelper::getStockValueForOrderProduct(unitName, stockUnit, qty, unitValue, units);
        StockCheckInputs inputs;
        // The cart's state is read only for the add-ons chosen with the line.
        const auto chosen = [](const std::optional<QList<AddOn>> &a) { return a && !a->isEmpty(); };
        if (chosen(o.selectedProductAddons) || chosen(o.selectedVariantAddons))
            inputs.cart = stockCheckCartOf(*this);
        inputs.selectedProductAddons = o.selectedProductAddons;
        inputs.selectedVariantAddons = o.selectedVariantAddons;
        bool ok = false;
        // An order being edited already holds stock, so its reserved amount is passed along with
        // the demand. A stock key without a reservation counts as 0. In both branches the demand
        // is the whole need of the cart, what is in it plus what is being added.
        if (m_orderBeingEdited || !m_reservedQtyMap.isEmpty()) {
            double reserved = m_reservedQtyMap.value(stockKey);
            ok = co_await StockManager::validateStockWithReservedQty(product, stockUnit, variant, reserved,
                                                                     inCart + need, inputs);
        } else {
            ok = co_await StockManager::validateStock(false, cartViewMode(), product, stockUnit, 1.0, variant, 0,
                                                      inCart + need, inputs);
        }
        if (!ok) {
            QString text = LocalString::instance().text(QStringLiteral("Stock not available for ")) +
                           product.name.value_or(QStringLiteral("Product"));
            if (variant)
                text += QStringLiteral(" - ") + variant->name.value_or(QStringLiteral("Variant"));
            ToastBus::show(text);
            co_return false;
        }
    }

    // The map entry is looked up after the stock check's await, so no reference into the map is
    // held while other code may run.
    auto &map = mapFor(variant.has_value());
    const bool isNew = !map.contains(key);
    CartLineState &s = map[key];
    // Price and record snapshot are taken when the line starts. Adding more to an existing line
    // keeps its price, even if the catalogue or the menu price differs by now.
    if (isNew) {
        bool fromMenu = false;
        if (editable) {
            // `priceMenu` stays unset for an editable unit, which makes the price fixed:
            // setCartItems won't re-price the line when the menu changes.
            s.price = recordPrice(product, variant);
        } else {
            s.price = menuPrice(product, variant, &fromMenu);
            // The menu is noted even when it had no price of its own, and the record's price is
            // kept beside it. With a record price of 100 and 90 in menu 2, a line added under menu
            // 2 costs 90; after a switch to a menu without an entry, setCartItems puts it back to
            // 100.
            s.priceMenu = selectedMenu();
            s.basePrice = recordPrice(product, variant);
        }
        s.product = product;
        s.variant = variant;
        s.extraFields = variant ? variant->extraFields : product.extraFields;
    }
    // This is an amount to add, unlike in doUpdateQuantity: 2 in the cart and `qty` 3 make 5.
    s.quantity += qty;
    if (!addons.isEmpty())
        s.addons = addons;
    s.unitName = unitName.isEmpty() ? std::nullopt : std::optional<QString>(unitName);
    s.unitValue = unitValue;
    s.unitId = resolveLineUnitId(std::nullopt, variant ? variant->unitId : product.unitId, key, unitName);
    // Tracking values that were not given leave the stored ones alone.
    if (o.batchId)
        s.batchId = o.batchId;
    if (o.batchNumber)
        s.batchNumber = o.batchNumber;
    if (o.expiryDate)
        s.expiryDate = o.expiryDate;
    if (o.manufacturingDate)
        s.manufacturingDate = o.manufacturingDate;
    if (o.serialNumbers)
        s.serialNumbers = o.serialNumbers;
    double addOnSum = 0;
    for (const AddOn &a : addOnList(s.addons))
        addOnSum += addOnPrice(a, variant.has_value()) * a.selectedQuantity;
    // A running figure only: with price 100, an add-on of 10 taken twice and `qty` 3 it grows by
    // 360. setCartItems replaces it with a fresh sum over all entries.
    setCartTotal(cartTotal() + double(qty) * (s.price.value_or(0) + addOnSum));
    // setCartItems orders the lines by this product list, so the product has to be in it before
    // the rebuild.
    ensureCartProduct(product);
    getCartItem();
    // With `setItem` off the maps are changed but the built lines, the linesChanged signal and the
    // grand total wait, so a caller can make several changes and rebuild once.
    if (o.setItem)
        co_await setCartItems(m_cartProducts);
    co_return true;
}

QCoro::Task<bool> Sale::doUpdateQuantity(Product product, std::optional<Variants> variant, qint64 qty,
                                                   QString remark, std::optional<double> unitValue,
                                                   std::optional<QString> unitName, UpdateOptions o)
{
    setIsUpdatingQuantity(true);
    // Clears the flag on each way out, including an exception after an await, since the object
    // lives in the coroutine's frame. It holds a plain pointer, so the sale must outlive this
    // call.
    struct Release
    {
        Sale *c;
        ~Release() { c->setIsUpdatingQuantity(false); }
    } release{this};

    const bool isVariant = variant.has_value();
    const QString name = unitName && !unitName->isEmpty() ? *unitName : catalogueUnitName(product, variant);
    const bool editable = !name.trimmed().isEmpty() && UnitHelper::isEditableUnit(name);
    const double recordUnit = isVariant ? variant->unit.value_or(1.0) : product.unitValue();
    const double value = unitValue.value_or(recordUnit);
    const QList<AddOn> addons =
        (isVariant ? o.selectedVariantAddons : o.selectedProductAddons).value_or(QList<AddOn>{});
    // Only an editable unit puts its measure into the key, rounded with round3 just as
    // doUpdateEditableUnit does, so both look for the same line.
    const QString key = keyFor(product, variant, addons, editable ? std::optional<double>(round3(value)) : std::nullopt,
                               name, cartkeys::tokenOf(o.batchSerial));
    auto &map = mapFor(isVariant);

    // The old values are read before `map[key]` below, which creates a missing entry and could
    // move the values this pointer leads to.
    const CartLineState *old = map.find(key);
    const qint64 oldQty = old ? old->quantity : 0;
    const double oldPrice = old ? old->price.value_or(0) : 0;
    setCartTotal(cartTotal() - double(oldQty) * oldPrice);

    // `qty` is the new quantity, not a difference. Zero or less removes the line, and the product
    // goes too unless another line still uses it.
    if (qty <= 0) {
        map.remove(key);
        dropProductIfUnused(product.id.value_or(0));
    } else {
        const bool isNew = old == nullptr;
        CartLineState &s = map[key];
        // An existing line keeps the product and variant it was started with; the records passed
        // in are used for its price comparison but don't replace the snapshot.
        if (isNew) {
            s.product = product;
            s.variant = variant;
            s.extraFields = isVariant ? variant->extraFields : product.extraFields;
        }
        s.quantity = qty;
        if (o.selectedProductAddons || o.selectedVariantAddons)
            s.addons = addons;
        const double record = recordPrice(product, variant);
        // The price given wins, with negatives raised to 0, then the price the line already has,
        // then the record's. Changing just the quantity therefore never changes the price here.
        double price = 0;
        if (o.price)
            price = std::max(0.0, *o.price);
        else if (s.price)
            price = *s.price;
        else
            price = record;
        // Compared before `s.price` is overwritten further down; after that the two would always
        // be equal.
        const bool samePrice = s.price && std::abs(*s.price - price) < 1e-9;
        if (editable) {
            s.priceMenu.reset();
        } else if (!(o.price && samePrice)) {
            // Decides whether the line goes on following the menu. With a menu price of 90, a
            // given 90.004 is within the tolerance and stays tied to the menu, while 85 becomes a
            // fixed price that later menu changes leave alone. Passing the line's present price
            // again skips this and keeps whatever was decided before.
            bool fromMenu = false;
            const double menu = menuPrice(product, variant, &fromMenu);
            if (std::abs(menu - price) < 0.005) {
                s.priceMenu = selectedMenu();
                s.basePrice = record;
            } else {
                s.priceMenu.reset();
            }
        }
        s.price = price;
        // Without a unit name an existing line keeps its unit, value and id, even if a unit value
        // was passed.
        if (unitName) {
            s.unitName = *unitName;
            s.unitValue = value;
            s.unitId = resolveLineUnitId(o.unitId, isVariant ? variant->unitId : product.unitId, key, *unitName);
        } else if (isNew) {
            s.unitName = name.isEmpty() ? std::nullopt : std::optional<QString>(name);
            s.unitValue = editable ? value : 1.0;
        }
        if (o.batchSerial) {
            s.batchId = o.batchSerial->batchId.value_or(0);
            s.batchNumber = o.batchSerial->batchNumber.value_or(QString());
            s.expiryDate = o.batchSerial->expiryDate;
            s.manufacturingDate = o.batchSerial->manufacturingDate;
            s.serialNumbers = o.batchSerial->serialNumbers;
        }
        // The remark is replaced on each update, and a blank one clears it. A caller that wants to
        // keep the remark has to pass it again; discount and tax below are different and stay when
        // not given.
        const QString trimmed = remark.trimmed();
        s.remark = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
        if (o.discountValue)
            s.discountValue = o.discountValue;
        if (o.discountType)
            s.discountType = o.discountType;
        if (o.taxRate)
            s.taxRate = o.taxRate;
        double addOnSum = 0;
        for (const AddOn &a : addOnList(s.addons))
            addOnSum += addOnPrice(a, isVariant) * a.selectedQuantity;
        setCartTotal(cartTotal() + double(qty) * (price + addOnSum));
        // The product list holds one entry per product, so it takes the remark, tax and discount
        // of the line updated last. Lines are not affected: buildLine reads the snapshot in the
        // map entry, not this list.
        bool found = false;
        for (Product &p : m_cartProducts) {
            if (p.id != product.id)
                continue;
            found = true;
            p.remark = s.remark;
            if (o.taxRate)
                p.taxRate = o.taxRate;
            if (o.discountType)
                p.discountType = o.discountType;
            if (o.discountValue)
                p.discountValue = o.discountValue;
        }
        // The product's first line: the list gets a copy with the line's price and unit, while the
        // entry's snapshot keeps the record's values for later pricing.
        if (!found) {
            Product copy = product;
            copy.price = price;
            if (o.mrp)
                copy.mrp = o.mrp;
            copy.unit = s.unitValue;
            copy.unitName = s.unitName;
            copy.remark = s.remark;
            copy.discountValue = o.discountValue ? o.discountValue : product.discountValue;
            copy.discountType = o.discountType ? o.discountType : product.discountType;
            if (o.taxRate)
                copy.taxRate = o.taxRate;
            m_cartProducts << copy;
        }
    }
    getCartItem();
    if (o.setItem) {
        // The rebuild comes first so that the bill discount is applied again on current lines and
        // totals.
        co_await setCartItems(m_cartProducts);
        reapplyBillDiscount();
    }
    co_return true;
}

QCoro::Task<bool> Sale::doUpdateEditableUnit(Product product, QList<AddOn> addons, QList<AddOn> variantAddons,
                                                       std::optional<QString> unitId, QString unitName,
                                                       double oldUnitValue, double newLinePrice, double newUnitValue,
                                                       std::optional<Variants> variant)
{
    setIsUpdatingQuantity(true);
    struct Release
    {
        Sale *c;
        ~Release() { c->setIsUpdatingQuantity(false); }
    } release{this};

    // Both values are rounded before use, because they become part of the keys and an unrounded
    // one would miss the stored line.
    const double oldValue = round3(oldUnitValue);
    const double newValue = round3(newUnitValue);
    const bool isVariant = variant.has_value();
    const QList<AddOn> &lineAddons = isVariant ? variantAddons : addons;
    auto &map = mapFor(isVariant);

    // The line's key: without a tracking token, else the key of a line carrying batch values.
    QString oldKey = keyFor(product, variant, lineAddons, oldValue, unitName, std::nullopt);
    std::optional<QString> token;
    if (!map.contains(oldKey)) {
        // Each line's own token is built into a candidate key, so a match also needs the same
        // product, add-ons, unit and old measure. If several batches match, the one added first is
        // taken. Its token is kept for the new key, so the line stays tied to its batch.
        for (const QString &k : map.keys()) {
            const CartLineState *s = map.find(k);
            const auto t = cartkeys::buildTrackingToken(s->batchId, s->batchNumber, s->expiryDate,
                                                        s->manufacturingDate, s->serialNumbers);
            if (t && keyFor(product, variant, lineAddons, oldValue, unitName, t) == k) {
                oldKey = k;
                token = t;
                break;
            }
        }
    }
    const CartLineState *found = map.find(oldKey);
    // No such line, or one without quantity: nothing has been changed yet, and the caller gets
    // false.
    if (!found || found->quantity <= 0)
        co_return false;
    const qint64 qty = found->quantity;

    const UnitList units = storeUnits();
    if (stockManaged(product, variant) && cartViewMode() != 1) {
        const Variants *vp = variant ? &*variant : nullptr;
        const QString stockUnit = StockManager::resolveProductUnitForStock(product, vp, units);
        const double usage = m_stockUsage.value(getStockKey(product, variant));
        const double oldStock = UnitHelper::getStockValueForOrderProduct(unitName, stockUnit, qty, oldValue, units);
        const double newStock = UnitHelper::getStockValueForOrderProduct(unitName, stockUnit, qty, newValue, units);
        // Only growth needs a check. `usage` includes this line, so its old share is taken out
        // first: with 5 in use and the line going from 2 to 3, the check gets 3 for the others and
        // 3 for this line.
        if (newStock - oldStock > 0) {
            StockCheckInputs inputs;
            inputs.cart.cartProductItem = cartProductItem();
            inputs.cart.cartVariantItem = cartVariantItem();
            inputs.selectedProductAddons = addons;
            inputs.selectedVariantAddons = variantAddons;
            const bool ok = co_await StockManager::validateStock(true, cartViewMode(), product, stockUnit, 1.0, variant,
                                                                 std::max(0.0, usage - oldStock),
                                                                 std::max(0.0, newStock), inputs);
            if (!ok) {
                ToastBus::show(LocalString::instance().text(QStringLiteral("Stock not available for ")) + product.name.value_or(QString()));
                co_return false;
            }
        }
        const QString sk = getStockKey(product, variant);
        // Swaps the line's old share for the new one, in the example above 5 - 2 + 3 = 6. An entry
        // that falls to 0 or below is removed, so the map holds positive amounts from here.
        const double next = m_stockUsage.value(sk) - oldStock + newStock;
        if (next > 0)
            m_stockUsage[sk] = next;
        else
            m_stockUsage.remove(sk);
    }

    CartLineState moved = *map.find(oldKey);
    setCartTotal(cartTotal() - moved.price.value_or(0) * double(qty));
    // A measure of 0 is how a line is removed through this method.
    if (newValue == 0) {
        map.remove(oldKey);
        dropProductIfUnused(product.id.value_or(0));
    } else {
        const QString newKey = keyFor(product, variant, lineAddons, newValue, unitName, token);
        // The new measure may belong to another line already. The two become one: a single 0.5
        // changed to 0.75 beside a 0.75 line with quantity 2 gives one line with quantity 3, at
        // the new line price and in the place of the edited line.
        if (newKey != oldKey) {
            if (const CartLineState *other = map.find(newKey))
                moved.quantity += other->quantity;
        }
        if (!lineAddons.isEmpty())
            moved.addons = lineAddons;
        moved.unitName = unitName.isEmpty() ? std::nullopt : std::optional<QString>(unitName);
        moved.unitValue = newValue;
        moved.unitId = resolveLineUnitId(unitId, isVariant ? variant->unitId : product.unitId, oldKey, unitName);
        moved.price = newLinePrice;
        // The price was given for this measure, so the line is fixed from now on and a menu change
        // doesn't touch it.
        moved.priceMenu.reset();
        map.replaceKeyPreserveOrder(oldKey, newKey, moved);
        moveEditIds(oldKey, newKey);
        setCartTotal(cartTotal() + double(moved.quantity) * newLinePrice);
    }
    getCartItem();
    co_await setCartItems(m_cartProducts);
    co_return true;
}

QCoro::Task<bool> Sale::updateQuantityWithBatchSerial(Product product, std::optional<Variants> variant,
                                                                qint64 qty, std::optional<double> mrp,
                                                                std::optional<double> price, QString remark,
                                                                std::optional<double> unitValue,
                                                                std::optional<QString> unitId,
                                                                std::optional<QString> unitName, QList<AddOn> addons)
{
    // The choice of batch or serials can take a while, and the sale may be gone when it ends.
    // `self` is tested after the await, before any member is used.
    QPointer<Sale> self(this);
    // Computed before the await: GCC 12 mishandles ?: and && inside a co_await expression.
    QString productName = product.name.value_or(QString());
    const std::optional<qint64> variantId = variant ? variant->id : std::nullopt;
    const bool allowBatch = product.allowBatchSelection.value_or(false);
    const bool requiresSerial = product.requiresSerialNumber.value_or(false);
    const auto chosen = co_await BatchSelectionOrchestrator::instance().handleProductAddToCart(
        product.id.value_or(0), std::move(productName), qty, price.value_or(0), allowBatch, requiresSerial, variantId);
    // No choice made means no change: the line keeps its quantity and its tracking.
    if (!self || !chosen)
        co_return false;
    BatchSelectionResult selection{chosen->batchId, chosen->batchNumber, chosen->expiryDate, chosen->manufacturingDate,
                                   chosen->serialNumbers};
    UpdateOptions o;
    o.price = price;
    o.mrp = mrp;
    o.unitId = unitId;
    if (variant)
        o.selectedVariantAddons = addons;
    else
        o.selectedProductAddons = addons;
    // A choice holding neither a batch nor a serial is not passed on, so the line is keyed without
    // a tracking token.
    if (selection.hasBatch() || (selection.serialNumbers && !selection.serialNumbers->isEmpty()))
        o.batchSerial = selection;
    // Only this last step goes through the queue; waiting for the choice happens outside it and
    // doesn't occupy a queued change.
    co_return co_await updateQuantity(std::move(product), std::move(variant), qty, remark, unitValue, unitName, o);
}

QCoro::Task<> Sale::updateQuantity2(Product product, std::optional<Variants> variant, qint64 qty,
                                              std::optional<double> mrp, std::optional<double> price, QString remark,
                                              QList<AddOn> variantAddons, std::optional<double> unitValue,
                                              std::optional<QString> unitId, std::optional<QString> unitName)
{
    // Fills the gaps from the variant record. For a plain product they stay absent, and
    // doUpdateQuantity then uses the catalogue unit name for the key and leaves an existing line's
    // stored unit alone.
    if (variant) {
        if ((!unitName || unitName->trimmed().isEmpty()) && variant->unitModel)
            unitName = variant->unitModel->unit_name;
        if (!unitValue)
            unitValue = variant->unit;
        if (!unitId)
            unitId = variant->unitId;
    }
    UpdateOptions o;
    o.price = price;
    o.mrp = mrp;
    o.unitId = unitId;
    o.selectedVariantAddons = variantAddons;
    co_await updateQuantity(product, variant, qty, remark, unitValue, unitName, o);
}

// Half a step, not a full removal: the lines are not rebuilt and the product stays in the product
// list, which keeps its place for a line that follows. The caller has to make a change that
// rebuilds, as replaceCartLineUnit does.
void Sale::deleteItemIgnoreUnit(const QString &key)
{
    for (auto *map : {&m_productLines, &m_variantLines}) {
        if (const CartLineState *s = map->find(key)) {
            setCartTotal(cartTotal() - double(s->quantity) * s->price.value_or(0));
            map->remove(key);
        }
    }
}

// Drops the old line and puts one in the new unit in its stead. Tax, discount, add-ons and batch
// come from `line` unless `o` sets them, because the new entry starts without them.
QCoro::Task<> Sale::replaceCartLineUnit(Cart line, std::optional<double> mrp, std::optional<double> price,
                                                  QString remark, double newUnitValue, std::optional<QString> unitId,
                                                  QString unitName, UpdateOptions o)
{
    const bool isVariant = line.variant.has_value();
    const QString key = line.lineKey;
    // The old count is not carried over: a line of 4 becomes 1 in the new unit.
    qint64 qty = 1;
    deleteItemIgnoreUnit(key);
    // A line that lands on a key another line holds keeps both quantities.
    const QString target = keyFor(line.product, line.variant, o.selectedProductAddons || o.selectedVariantAddons
                                      ? (isVariant ? o.selectedVariantAddons : o.selectedProductAddons).value_or(QList<AddOn>{})
                                      : line.lineAddons(),
                                  newUnitValue, unitName, cartkeys::tokenOf(o.batchSerial ? o.batchSerial : line.batchSelection()));
    // updateQuantity sets the quantity instead of adding to it, so the other line's count must be
    // included here. If the target key already holds 2, the result is 3.
    if (const CartLineState *other = mapFor(isVariant).find(target))
        qty += other->quantity;
    o.price = price ? price : line.itemPrice;
    o.mrp = mrp ? mrp : line.itemPrice;
    o.unitId = unitId;
    if (!o.taxRate)
        o.taxRate = line.taxRate;
    if (!o.discountValue)
        o.discountValue = line.discountValue;
    if (!o.discountType)
        o.discountType = line.discountType;
    if (!o.selectedProductAddons && !o.selectedVariantAddons) {
        if (isVariant)
            o.selectedVariantAddons = line.lineAddons();
        else
            o.selectedProductAddons = line.lineAddons();
    }
    if (!o.batchSerial)
        o.batchSerial = line.batchSelection();
    o.setItem = true;
    // The order-product ids are lifted out while the line is away from its old key. Afterwards
    // they go back under that key, so that moveEditIds can merge them with ids the target already
    // has; when both keys are the same they simply stay.
    const QList<qint64> editIds = m_editIds.take(key);
    co_await updateQuantity(line.product, line.variant, qty, remark, newUnitValue, unitName, o);
    if (!editIds.isEmpty()) {
        m_editIds.insert(key, editIds);
        moveEditIds(key, target);
    }
    // Dates and serials of the batch choice stay with the line.
    if (o.batchSerial) {
        const QString k = keyFor(line.product, line.variant,
                                 (isVariant ? o.selectedVariantAddons : o.selectedProductAddons).value_or(QList<AddOn>{}),
                                 newUnitValue, unitName, cartkeys::tokenOf(o.batchSerial));
        if (CartLineState *s = mapFor(isVariant).find(k)) {
            s->expiryDate = o.batchSerial->expiryDate;
            s->manufacturingDate = o.batchSerial->manufacturingDate;
            s->serialNumbers = o.batchSerial->serialNumbers;
        }
    }
}

QCoro::Task<> Sale::setLineAddOns(Cart line, QList<AddOn> newAddons)
{
    const bool isVariant = line.variant.has_value();
    auto &map = mapFor(isVariant);
    const CartLineState *s = map.find(line.lineKey);
    if (!s)
        co_return;
    // A copy, because both the old entry and any entry under the new key are removed before it is
    // stored again.
    CartLineState kept = *s;
    // The token is built from the line's stored values, so the new key still carries its batch or
    // serials after the add-ons change.
    const QString token = cartkeys::buildTrackingToken(kept.batchId, kept.batchNumber, kept.expiryDate,
                                                       kept.manufacturingDate, kept.serialNumbers)
                              .value_or(QString());
    const QString newKey = keyFor(line.product, line.variant, newAddons,
                                  line.isMeasured() ? std::optional<double>(line.unitValue) : std::nullopt,
                                  line.unitName.value_or(QString()),
                                  token.isEmpty() ? std::nullopt : std::optional<QString>(token));
    kept.addons = newAddons;
    // If another line already has these add-ons, the quantities are added and everything else,
    // price included, comes from the edited line. Without the key comparison an unchanged key
    // would count the line twice.
    if (const CartLineState *other = map.find(newKey); other && newKey != line.lineKey)
        kept.quantity += other->quantity;
    // `s` points into the map, so it has to be read before the removal below.
    setCartTotal(cartTotal() - double(s->quantity) * s->price.value_or(0));
    // Removing and adding puts the line last in its map, so it shows after its product's other
    // lines of the same kind. replaceKeyPreserveOrder, used for a changed measure, keeps the place
    // instead.
    map.remove(line.lineKey);
    map.remove(newKey);
    map[newKey] = kept;
    moveEditIds(line.lineKey, newKey);
    getCartItem();
    co_await setCartItems(m_cartProducts);
}

QCoro::Task<> Sale::setLineBatchSerial(Cart line, BatchSelectionResult newSelection)
{
    const bool isVariant = line.variant.has_value();
    auto &map = mapFor(isVariant);
    const CartLineState *s = map.find(line.lineKey);
    if (!s)
        co_return;
    CartLineState kept = *s;
    // An empty selection is how tracking is taken off a line: all five values are cleared together
    // and the new key has no token.
    const bool pass = newSelection.hasBatch() || (newSelection.serialNumbers && !newSelection.serialNumbers->isEmpty());
    const std::optional<BatchSelectionResult> sel = pass ? std::optional<BatchSelectionResult>(newSelection) : std::nullopt;
    kept.batchId = sel ? sel->batchId : std::nullopt;
    kept.batchNumber = sel ? sel->batchNumber : std::nullopt;
    kept.expiryDate = sel ? sel->expiryDate : std::nullopt;
    kept.manufacturingDate = sel ? sel->manufacturingDate : std::nullopt;
    kept.serialNumbers = sel ? sel->serialNumbers : std::nullopt;
    const QString newKey = keyFor(line.product, line.variant, kept.addons.value_or(QList<AddOn>{}),
                                  line.isMeasured() ? std::optional<double>(line.unitValue) : std::nullopt,
                                  line.unitName.value_or(QString()), cartkeys::tokenOf(sel));
    // Choosing a batch that another matching line has joins the two: 1 moved to a batch that
    // already has 2 gives 3. Price, remark and discount are those of the edited line.
    if (const CartLineState *other = map.find(newKey); other && newKey != line.lineKey)
        kept.quantity += other->quantity;
    map.remove(line.lineKey);
    map.remove(newKey);
    map[newKey] = kept;
    moveEditIds(line.lineKey, newKey);
    getCartItem();
    co_await setCartItems(m_cartProducts);
}

// Takes one count off a line and removes the line when none is left. Without a usable `line`, the
// key is worked out from the product, its catalogue unit and no add-ons, so a line with add-ons is
// found only through `line`.
QCoro::Task<> Sale::removeItem(Product product, std::optional<Variants> variant, std::optional<Cart> line)
{
    QString key;
    bool isVariant = variant.has_value();
    if (line && (m_productLines.contains(line->lineKey) || m_variantLines.contains(line->lineKey))) {
        key = line->lineKey;
        // The line found decides which map is used, not the variant argument.
        isVariant = line->variant.has_value();
    } else {
        const QString name = line ? line->unitName.value_or(QString()) : catalogueUnitName(product, variant);
        const double value = line ? line->unitValue : product.unitValue();
        const QList<AddOn> addons = line ? line->lineAddons() : QList<AddOn>{};
        key = keyFor(product, variant, addons, value, name,
                     line ? cartkeys::tokenOf(line->batchSelection()) : std::nullopt);
    }
    auto &map = mapFor(isVariant);
    CartLineState *s = map.find(key);
    // Nothing to take off: a message is shown, and the quantity never goes below zero.
    if (!s || s->quantity <= 0) {
        ToastBus::show(LocalString::instance().text(QStringLiteral("neg_qua_no")));
        co_return;
    }
    s->quantity -= 1;
    setCartTotal(cartTotal() - s->price.value_or(0));
    if (s->quantity <= 0) {
        map.remove(key);
        dropProductIfUnused(product.id.value_or(0));
    }
    getCartItem();
    co_await setCartItems(m_cartProducts);
    reapplyBillDiscount();
}

// Removes the whole line whatever its quantity. The running total isn't touched here because
// setCartItems sums it anew.
QCoro::Task<> Sale::removeItemByKey(QString key)
{
    const QString pid = cartkeys::productIdOf(key);
    if (m_variantLines.contains(key))
        m_variantLines.remove(key);
    else
        m_productLines.remove(key);
    // Must follow the removal, since the product is kept as long as one key in either map belongs
    // to it.
    dropProductIfUnused(pid.toLongLong());
    getCartItem();
    co_await setCartItems(m_cartProducts);
    scheduleGrandTotal();
}

QCoro::Task<> Sale::deleteItem(Product product, std::optional<Variants> variant, Cart line)
{
    const bool isVariant = variant.has_value();
    auto &map = mapFor(isVariant);
    QString key = line.lineKey;
    // The line passed in may be older than the maps. If its key is gone, the key is built again
    // from its parts, with the unit name trimmed.
    if (!map.contains(key)) {
        const QString name = line.unitName.value_or(QString()).trimmed();
        key = keyFor(product, variant, line.lineAddons(), line.unitValue, name, cartkeys::tokenOf(line.batchSelection()));
    }
    const CartLineState *s = map.find(key);
    if (!s || s->quantity <= 0)
        co_return;
    double price = s->price.value_or(0);
    if (price <= 0) {
        price = recordPrice(product, variant);
        for (const AddOn &a : line.lineAddons())
            price += addOnPrice(a, isVariant) * a.selectedQuantity;
    }
    setCartTotal(cartTotal() - double(s->quantity) * price);
    map.remove(key);
    dropProductIfUnused(product.id.value_or(0));
    // An emptied cart is set to exactly 0, so no floating-point remainder of the subtractions is
    // left.
    if (m_productLines.isEmpty() && m_variantLines.isEmpty())
        setCartTotal(0);
    co_await setCartItems(m_cartProducts);
    reapplyBillDiscount();
    getCartItem();
}

// The entries a built line was made from, compared with the maps' entries now.
bool Sale::unchangedLine(const Cart &l, const CartLineState &s, bool variantLine)
{
    // Add-ons are compared by position, so the same ones in another order count as a change and
    // the line is built again.
    const QList<AddOn> now = s.addons.value_or(QList<AddOn>{});
    const QList<AddOn> built = l.lineAddons();
    if (now.size() != built.size())
        return false;
    for (int i = 0; i < now.size(); ++i)
        if (now[i].id != built[i].id || now[i].selectedQuantity != built[i].selectedQuantity ||
            now[i].price != built[i].price || now[i].taxRate != built[i].taxRate)
            return false;
    // The defaults for absent values must be those buildLine uses (0, "amount", 1.0); with others,
    // an untouched line would look changed on each rebuild. A field buildLine starts to use has to
    // be added here too, or a change to it alone leaves the old line showing.
    return l.quantity == s.quantity && l.itemPrice == s.price.value_or(0) && l.unitName == s.unitName &&
           l.unitValue == s.unitValue.value_or(1.0) && l.unitId == s.unitId && l.remark == s.remark &&
           l.discountValue == s.discountValue.value_or(0) &&
           l.discountType == s.discountType.value_or(QStringLiteral("amount")) && l.batchId == s.batchId &&
           l.batchNumber == s.batchNumber && l.expiryDate == s.expiryDate &&
           l.manufacturingDate == s.manufacturingDate && l.serialNumbers == s.serialNumbers &&
           (s.taxRate ? l.taxRate == *s.taxRate : true) && l.product.id == s.product.id &&
           l.product.name == s.product.name && l.product.taxRateId == s.product.taxRateId &&
           l.product.canOverallDiscountApply == s.product.canOverallDiscountApply &&
           (s.taxRate || l.taxRate == s.product.taxRateCurrent().value_or(0.0)) &&
           variantLine == l.variant.has_value() &&
           (!variantLine || (s.variant && l.variant->id == s.variant->id && l.variant->name == s.variant->name));
}

// Makes the shown line from a map entry. It writes into copies of the product and variant, so the
// entry's snapshot keeps the record's prices, which menuPrice needs when the menu changes.
Cart Sale::buildLine(const QString &key, const CartLineState &s, bool variantLine) const
{
    Cart line;
    line.lineKey = key;
    line.quantity = s.quantity;
    line.unitName = s.unitName;
    line.unitValue = s.unitValue.value_or(1.0);
    line.unitId = s.unitId;
    line.remark = s.remark;
    if (variantLine) {
        line.variantAddons = s.addons;
        line.variant = s.variant;
    } else {
        line.addons = s.addons;
    }
    line.discountValue = s.discountValue.value_or(0);
    line.discountType = s.discountType.value_or(QStringLiteral("amount"));
    line.product = s.product;
    line.taxRate = s.taxRate ? *s.taxRate : s.product.taxRateCurrent().value_or(0.0);
    // With GST off the line's rate is 0, even if the entry or the product has one.
    if (!Product::storeGstEnabled())
        line.taxRate = 0;
    line.itemPrice = s.price.value_or(0);
    line.batchId = s.batchId;
    line.batchNumber = s.batchNumber;
    line.expiryDate = s.expiryDate;
    line.manufacturingDate = s.manufacturingDate;
    line.serialNumbers = s.serialNumbers;
    line.product.price = line.itemPrice;
    line.product.unit = line.unitValue;
    line.product.unitName = line.unitName;
    line.product.remark = line.remark;
    line.product.discountValue = line.discountValue;
    line.product.discountType = line.discountType;
    line.product.taxRate = line.taxRate;
    // The extra fields go to the variant on a variant line and to the product otherwise, never to
    // both.
    line.product.extraFields = variantLine ? QList<Json>{} : s.extraFields;
    if (line.variant) {
        line.variant->price = line.itemPrice;
        line.variant->unit = line.unitValue;
        line.variant->extraFields = s.extraFields;
    }
    // For a measured line the stored price covers the whole measure, so it is spread over the
    // displayed quantity: price 30, quantity 2 and a displayed 1.5 give 40 per unit, and 40 x 1.5
    // is again 60. A displayed quantity of 0 keeps the stored price and avoids a division by zero.
    line.effQty = line.isMeasured() ? getDisplayQuantityInUnit(line) : double(line.quantity);
    if (line.isMeasured())
        line.priceWithOutTax = line.effQty != 0 ? line.itemPrice * double(line.quantity) / line.effQty : line.itemPrice;
    else
        line.priceWithOutTax = line.itemPrice;
    line.pricePerUnit = line.priceWithOutTax;
    // Needs the unit price, displayed quantity, discount and tax rate, so it comes after all of
    // them are set.
    fillLineFigures(line);
    line.revision = Cart::nextRevision();
    return line;
}

// Works out tax and total from the values already on the line. Price 100 with 10 percent off,
// quantity 2 and 5 percent tax gives a base of 180, tax of 9 and a total of 189.
void Sale::fillLineFigures(Cart &line) const
{
    const double p = line.priceWithOutTax;
    const double dUnit = isPercentage(line.discountType) ? p * line.discountValue / 100.0 : line.discountValue;
    // A discount above the price counts as the full price: 120 off 100 gives 0, not a negative
    // line.
    const double lineBase = std::max(0.0, p - dUnit) * line.effQty;
    // Add-ons are multiplied by the count on counted lines, but charged once on a measured line.
    const double m = line.isMeasured() ? 1.0 : double(line.quantity);
    double addOnAmount = 0, addOnTax = 0;
    // Add-ons are outside the line discount and taxed at their own rates. That tax goes into the
    // total but not into `taxAmount`, which covers the item alone.
    for (const AddOn &a : line.lineAddons()) {
        const double amount = addOnPrice(a, line.variant.has_value()) * double(a.selectedQuantity) * m;
        addOnAmount += amount;
        if (Product::storeGstEnabled())
            addOnTax += a.taxRate.value_or(0) / 100.0 * amount;
    }
    const double tax = round2(line.taxRate / 100.0 * lineBase);
    const double total = round2(lineBase + tax + addOnAmount + addOnTax);
    // The revision rises only when a figure really changed, so working the figures out again with
    // the same result leaves the line's revision alone.
    if (tax != line.taxAmount || total != line.totalAmount)
        line.revision = Cart::nextRevision();
    line.taxAmount = tax;
    line.totalAmount = total;
}

// Brings the built lines and the totals in step with the two maps, which are the source. The list
// is taken by value because callers pass m_cartProducts, and ensureCartProduct may append to that
// very list while this runs.
QCoro::Task<> Sale::setCartItems(QList<Product> products)
{
    // Product order: the given list, then the products of keys it lacks (from their snapshots).
    QList<qint64> ordered;
    QSet<qint64> seen;
    ordered.reserve(products.size());
    for (const Product &p : std::as_const(products)) // a non-const loop would copy the shared list
        if (!seen.contains(p.id.value_or(0))) {
            // A product listed twice keeps its first place.
            seen.insert(p.id.value_or(0));
            ordered << p.id.value_or(0);
        }

    // One pass over the entries: re-price the menu-priced counted lines after a menu change, sum the
    // cart total, and group the shown lines by product (product lines, then variant lines, each in
    // insertion order), so a rebuild stays linear in the lines.
    struct Entry
    {
        // These point into the maps, so nothing may add or remove entries while they are in use.
        // All of that work is done before the one await at the end.
        const QString *key;
        const CartLineState *state;
        bool variantLine;
    };
    const int menu = selectedMenu();
    QHash<qint64, QVarLengthArray<Entry, 2>> byProduct;
    byProduct.reserve(m_productLines.size() + m_variantLines.size());
    double total = 0;
    for (auto *map : {&m_productLines, &m_variantLines}) {
        const bool variantLine = map == &m_variantLines;
        for (const QString &k : map->keys()) {
            CartLineState *s = map->find(k);
            const qint64 pid = cartkeys::productIdOf(k).toLongLong();
            // A line whose product isn't in the list still shows: its product goes to the end of
            // the order and into m_cartProducts.
            if (!seen.contains(pid)) {
                seen.insert(pid);
                ordered << pid;
                ensureCartProduct(s->product);
            }
            // A line without `priceMenu` has a fixed price and is skipped. The others take the new
            // menu's price, or their base price if the menu has none, and note the menu either way
            // so this happens once per change.
            if (s->priceMenu && *s->priceMenu != menu) {
                bool fromMenu = false;
                const double menuValue = menuPrice(s->product, s->variant, &fromMenu);
                s->price = fromMenu ? menuValue : s->basePrice;
                s->priceMenu = menu;
            }
            double addOnSum = 0;
            for (const AddOn &a : addOnList(s->addons))
                addOnSum += addOnPrice(a, variantLine) * double(a.selectedQuantity);
            // Add-ons are included, line discounts and tax are not.
            total += double(s->quantity) * (s->price.value_or(0) + addOnSum);
            if (s->quantity > 0)
                byProduct[pid].append(Entry{&k, s, variantLine});
        }
    }
    QList<Entry> entries;
    entries.reserve(m_productLines.size() + m_variantLines.size());
    for (const qint64 id : ordered)
        if (const auto it = byProduct.constFind(id); it != byProduct.constEnd())
            for (const Entry &e : *it)
                entries << e;

    // Lines whose entries did not change stay as built: those at the same place are kept where they are
    // (the common case, one line changed or one appended), the others are moved over from the last build.
    const bool gst = Product::storeGstEnabled();
    // The menu sets add-on prices and GST sets tax, and neither shows in a map entry. After a
    // change of either, no old line can be trusted to match and all are built again.
    const bool reuse = m_builtMenu == menu && m_builtGst == gst;
    qsizetype common = 0;
    // With lines A B C and entries A B C D, `common` is 3 and only D remains to be built.
    while (common < m_cartItems.size() && common < entries.size() &&
           m_cartItems[common].lineKey == *entries[common].key)
        ++common;
    for (qsizetype i = 0; i < common; ++i) {
        const Entry &e = entries[i];
        if (!reuse || !unchangedLine(m_cartItems[i], *e.state, e.variantLine))
            m_cartItems[i] = buildLine(*e.key, *e.state, e.variantLine);
    }
    // A common end as well: one line added, removed or replaced between them (a line of a product already
    // in the cart) is put in its place, and the lines after it stay where they are.
    qsizetype end = 0;
    // Taking `common` off both limits keeps the two runs from overlapping. A B C becoming A X B C
    // gives `common` 1 and `end` 2, with X between them.
    while (end < m_cartItems.size() - common && end < entries.size() - common &&
           m_cartItems[m_cartItems.size() - 1 - end].lineKey == *entries[entries.size() - 1 - end].key)
        ++end;
    if (m_cartItems.size() - end - common > 1 || entries.size() - end - common > 1)
        end = 0; // more than one line between: the general case below
    for (qsizetype t = 0; t < end; ++t) {
        const Entry &e = entries[entries.size() - end + t];
        Cart &line = m_cartItems[m_cartItems.size() - end + t];
        if (!reuse || !unchangedLine(line, *e.state, e.variantLine))
            line = buildLine(*e.key, *e.state, e.variantLine);
    }
    // Computed after `end` may have been set back to 0. From `common` up to these bounds lies at
    // most one old and one new line when `end` is above 0.
    const qsizetype oldEnd = m_cartItems.size() - end, newEnd = entries.size() - end;
    if (end > 0) {
        // An old and a new line in the gap mean a replaced line, only a new one an insertion, only
        // an old one a removal. With neither, the lines are in place already.
        if (oldEnd > common && newEnd > common) {
            const Entry &e = entries[common];
            m_cartItems[common] = buildLine(*e.key, *e.state, e.variantLine); // another key: a new line
        } else if (newEnd > common) {
            const Entry &e = entries[common];
            m_cartItems.insert(common, buildLine(*e.key, *e.state, e.variantLine));
        } else if (oldEnd > common) {
            m_cartItems.remove(common);
        }
    } else if (common < m_cartItems.size() || common < entries.size()) {
        // Old lines past the common start are looked up by key, so a reordered line can be moved
        // instead of built again.
        QHash<QString, qsizetype> previous;
        for (qsizetype i = common; i < m_cartItems.size(); ++i)
            previous.insert(m_cartItems[i].lineKey, i);
        QList<Cart> tail;
        tail.reserve(entries.size() - common);
        for (qsizetype i = common; i < entries.size(); ++i) {
            const Entry &e = entries[i];
            const auto it = previous.constFind(*e.key);
            // The comparison must come before the move, which empties the old line. What is left
            // of the old tail is erased below.
            if (reuse && it != previous.constEnd() && unchangedLine(m_cartItems[*it], *e.state, e.variantLine))
                tail << std::move(m_cartItems[*it]);
            else
                tail << buildLine(*e.key, *e.state, e.variantLine);
        }
        m_cartItems.erase(m_cartItems.begin() + common, m_cartItems.end());
        for (Cart &line : tail)
            m_cartItems << std::move(line);
    }
    m_builtMenu = menu;
    m_builtGst = gst;
    // Tells itemTotalWithoutTax that its stored sum is out of date. It has to rise before
    // linesChanged is emitted, as a listener may read that total at once.
    ++m_linesGeneration;
    // One flag per line position: new ones start as false, and surplus ones are dropped from the
    // end.
    while (m_showMoreDetails.size() < m_cartItems.size())
        m_showMoreDetails << false;
    while (m_showMoreDetails.size() > m_cartItems.size())
        m_showMoreDetails.removeLast();
    // Replaces the running figure the line operations kept, so small differences don't build up
    // from one change to the next.
    setCartTotal(total);
    getCartItem();
    Q_EMIT linesChanged();
    co_await calculateGrandTotal();
}

// Run after a change of price category: setCartItems re-prices the lines that follow a menu. An
// empty cart needs only its grand total, and a failure is logged instead of reaching the caller.
QCoro::Task<> Sale::recalculateCartForPriceCategory()
{
    try {
        if (!m_cartProducts.isEmpty())
            co_await setCartItems(m_cartProducts);
        else
            co_await calculateGrandTotal();
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ Price category recalculation failed:" << e.what();
    }
}

double Sale::itemTotalWithoutTax() const
{
    // Read by every summary row and charge: the lines are walked once per change of them (or of the menu
    // that prices their add-ons).
    const int menu = selectedMenu();
    if (m_preTaxTotal.generation != m_linesGeneration || m_preTaxTotal.menu != menu)
        m_preTaxTotal = {m_linesGeneration, menu, sumItemTotalWithoutTax()};
    return m_preTaxTotal.value;
}

// Uses the same discount and add-on rules as fillLineFigures, without tax and without rounding, so
// the two must be changed together. Price 100 with 10 off, quantity 2 and one add-on of 5 gives
// 180 + 10 = 190.
double Sale::sumItemTotalWithoutTax() const
{
    double total = 0;
    for (const Cart &l : m_cartItems) {
        const double p = l.priceWithOutTax;
        const double dUnit = isPercentage(l.discountType) ? p * l.discountValue / 100.0 : l.discountValue;
        const double m = l.isMeasured() ? 1.0 : double(l.quantity);
        double addOnAmount = 0;
        for (const AddOn &a : l.lineAddons())
            addOnAmount += addOnPrice(a, l.variant.has_value()) * double(a.selectedQuantity) * m;
        total += std::max(0.0, p - dUnit) * l.effQty + addOnAmount;
    }
    return total;
}

double Sale::pendingAmount() const
{
    // Never negative: 600 collected on a total of 500 leaves 0 pending, not -100.
    return std::max(0.0, grandTotal() - m_payment->amountCollected());
}

// ---- the line maps' upkeep ------------------------------------------------------------------------------

void Sale::ensureCartProduct(const Product &product)
{
    // Matched by id alone, and a product already listed is not refreshed with the values passed
    // in.
    for (const Product &p : m_cartProducts)
        if (p.id == product.id)
            return;
    m_cartProducts << product;
}

void Sale::dropProductIfUnused(qint64 productId)
{
    // Call it after the line's key is gone from its map; one remaining key of the product, with or
    // without a variant, keeps the product listed. A product without an id is treated as id 0.
    const QString pid = QString::number(productId);
    for (const auto *map : {&m_productLines, &m_variantLines})
        for (const QString &k : map->keys())
            if (cartkeys::productIdOf(k) == pid)
                return;
    m_cartProducts.erase(std::remove_if(m_cartProducts.begin(), m_cartProducts.end(),
                                        [&](const Product &p) { return p.id.value_or(0) == productId; }),
                         m_cartProducts.end());
}

void Sale::getCartItem()
{
    // A copy of the product lines' keys, without the variant lines, so it has to be taken again
    // after each change to that map.
    m_cartProductKeys = m_productLines.keys();
}

// A line of an order being edited that changes its key (add-ons, batch, unit) keeps its order-product id.
void Sale::moveEditIds(const QString &oldKey, const QString &newKey)
{
    // Lines without ids return here, so no empty entry is created for them.
    if (oldKey == newKey || !m_editIds.contains(oldKey))
        return;
    // Taken out before the target is looked up, since adding the new key could move the stored
    // lists. When two lines merge, their ids are joined without repeats: 7 moved onto 7 and 9
    // leaves 7 and 9.
    const QList<qint64> ids = m_editIds.take(oldKey);
    QList<qint64> &target = m_editIds[newKey];
    for (qint64 id : ids)
        if (!target.contains(id))
            target << id;
}

void Sale::addOrderEditItem(const QString &key, qint64 orderProductId)
{
    // The entry is created even when the id is 0 or negative, so the key is present with an empty
    // list.
    QList<qint64> &ids = m_editIds[key];
    if (orderProductId > 0 && !ids.contains(orderProductId))
        ids << orderProductId;
}

// ---- the queue --------------------------------------------------------------------------------------

QCoro::Task<bool> Sale::addItem(Product product, std::optional<Variants> variant, qint64 qty,
                                          AddOptions options)
{
    // The arguments are captured by copy because the change may start only after the caller's own
    // values are gone. doAddItem takes them by value in turn, so its coroutine doesn't depend on
    // the lambda staying alive.
    return runQueued([this, product, variant, qty, options]() { return doAddItem(product, variant, qty, options); });
}

QCoro::Task<bool> Sale::updateQuantity(Product product, std::optional<Variants> variant, qint64 qty,
                                                 QString remark, std::optional<double> unitValue,
                                                 std::optional<QString> unitName, UpdateOptions options)
{
    // The remove, merge and price steps of doUpdateQuantity read the maps when the change runs,
    // not when it was queued, so `qty` replaces whatever quantity is there by then.
    return runQueued([this, product, variant, qty, remark, unitValue, unitName, options]() {
        return doUpdateQuantity(product, variant, qty, remark, unitValue, unitName, options);
    });
}

QCoro::Task<bool> Sale::updateEditableUnit(Product product, QList<AddOn> addons, QList<AddOn> variantAddons,
                                                     std::optional<QString> unitId, QString unitName,
                                                     double oldUnitValue, double newLinePrice, double newUnitValue,
                                                     std::optional<Variants> variant)
{
    // Copies the arguments but holds the sale by pointer, so the sale must still exist when the
    // change runs.
    return runQueued([=, this]() {
        return doUpdateEditableUnit(product, addons, variantAddons, unitId, unitName, oldUnitValue, newLinePrice,
                                    newUnitValue, variant);
    });
}

QVariantList Sale::cartItemsVariant() const
{
    // A list of plain values in display order. It is a copy, so it has to be fetched again after
    // linesChanged.
    QVariantList out;
    for (const Cart &l : m_cartItems) {
        QVariantMap m;
        m[QStringLiteral("name")] = l.productFullName();
        m[QStringLiteral("quantity")] = l.quantity;
        m[QStringLiteral("unitName")] = l.unitName.value_or(QString());
        m[QStringLiteral("unitValue")] = l.unitValue;
        // The price per displayed unit before discount and tax, while `totalAmount` below covers
        // the whole line with discount, tax and add-ons. Price times quantity therefore need not
        // equal the total.
        m[QStringLiteral("price")] = l.priceWithOutTax;
        m[QStringLiteral("taxAmount")] = l.taxAmount;
        m[QStringLiteral("totalAmount")] = l.totalAmount;
        m[QStringLiteral("remark")] = l.remark.value_or(QString());
        m[QStringLiteral("lineKey")] = l.lineKey;
        out << m;
    }
    return out;
}

