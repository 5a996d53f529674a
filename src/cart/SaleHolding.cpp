// Parking the sale and bringing a parked cart back; the stored list is cart/HeldCarts.

#include "cart/SaleHolding.h"
#include "cart/HeldCarts.h"
#include "cart/Sale.h"
#include "cart/SaleLoader.h"
#include "cart/SalePayment.h"
#include "checkout/CustomerForm.h"
#include "net/SessionManager.h"

#include "auth/CustomerRepo.h"
#include "catalog/UnitHelper.h"
#include "catalog/CatalogListing.h"
#include "contacts/CustomerModel.h"
#include "core/Clock.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"

#include <QDebug>
#include <QPointer>

namespace {
std::optional<QString> blankToNone(const QString &text)
{
    // Text of blanks only counts as absent; other text is stored trimmed. A restore then leaves
    // the matching field untouched instead of writing blanks into it.
    const QString t = text.trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}
std::optional<QString> unlessEmpty(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}
template <typename T>
std::optional<T> ifPositive(T value)
{
    // Zero and negative numbers are stored as absent, so a parked discount, due, pax or staff id
    // is above 0 whenever it is present.
    return value > 0 ? std::optional<T>(value) : std::nullopt;
}

// What the customer of this mobile number owes now, as the server keeps it (0 for a number it does not know);
// none when the server cannot be asked.
QCoro::Task<std::optional<double>> currentDueOf(QString mobile)
{
    try {
        CustomerRepo repo;
        const BaseResponse r = co_await repo.searchCustomer(mobile);
        // A refused answer or one that is not a list counts as "not known", which is different
        // from owing nothing: on none the restore keeps the parked due, on 0 it overwrites it.
        if (!r.ok() || !r.data.is_array())
            co_return std::nullopt;
        for (const Json &item : r.data) {
            const CustomerModel c = CustomerModel::fromJson(item);
            // Only an exact match of the whole number counts, so another customer in the search
            // result never lends this one a due.
            if (c.mobile.value_or(QString()).trimmed() == mobile)
                co_return c.due();
        }
        co_return 0.0;
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ Customer due not read: " + QString::fromUtf8(e.what());
        co_return std::nullopt;
    }
}

QString selectedStoreId() { return SessionManager().getSelectedStoreId().value_or(QString()); }

} // namespace

SaleHolding::SaleHolding(std::shared_ptr<Sale> sale, std::shared_ptr<SalePayment> payment,
                         std::shared_ptr<CustomerForm> customer, QObject *parent)
    : QObject(parent), m_sale(std::move(sale)), m_payment(std::move(payment)), m_customer(std::move(customer))
{
}

SaleHolding *SaleHolding::current() { return Registry::instance().tryFind<SaleHolding>(); }

QList<HoldCart> SaleHolding::heldCarts() const
{
    // Limited to the selected store, so the count and the look-up by id in a restore see that
    // store's carts only.
    return HeldCarts::ofStore(selectedStoreId());
}

int SaleHolding::getHoldCartCount()
{
    const int n = int(heldCarts().size());
    // The count is a stored property that does not follow the list by itself; the methods here
    // that add or remove parked carts call this afterwards to refresh it.
    setHoldCartCount(n);
    return n;
}

// Builds the parked form from the sale, the payment and the customer form without changing any of
// them. restoreCart() is its counterpart: a field added here must be read back there, or it is
// lost when the cart returns.
HoldCart SaleHolding::heldFormOfCart(std::optional<QString> name) const
{
    QList<HoldCartItem> items;
    for (const Cart &l : m_sale->cartItems()) {
        // Lines with a quantity below 1 are not parked, so a cart holding only such lines comes
        // out empty and holdCurrentCart() refuses it.
        if (l.quantity < 1)
            continue;
        HoldCartItem i;
        i.name = l.productFullName();
        i.quantity = l.quantity;
        // A line without a product id gets an empty one; on restore it matches no product and is
        // reported as skipped.
        i.productId = l.product.id ? QString::number(*l.product.id) : QString();
        if (l.variant && l.variant->id)
            i.variantId = QString::number(*l.variant->id);
        // The line's own price, so a restore brings back what the cashier saw.
        i.price = l.itemPrice;
        i.totalAmount = l.totalAmount;
        i.batchId = l.batchId;
        i.batchNumber = l.batchNumber;
        i.expiryDate = l.expiryDate;
        i.manufacturingDate = l.manufacturingDate;
        i.serialNumbers = l.serialNumbers;
        i.addons = l.addons;
        i.variantAddons = l.variantAddons;
        i.discountValue = l.discountValue;
        i.discountType = l.discountType;
        i.unitValue = l.unitValue;
        i.unitName = l.unitName;
        i.unitId = l.unitId;
        i.remark = l.remark;
        i.taxRate = l.taxRate;
        items << i;
    }
    const QDateTime now = Clock::get().now();
    HoldCart c;
    // The id is the parking time in milliseconds, taken from the same clock reading as createdAt,
    // so the two agree.
    c.id = QString::number(now.toMSecsSinceEpoch());
    c.createdAt = now;
    c.items = items;
    c.name = name ? blankToNone(*name) : std::nullopt;
    c.customerName = blankToNone(m_customer->name());
    c.customerMobile = blankToNone(m_customer->mobile());
    c.customerGst = blankToNone(m_customer->gstNumber());
    c.customerAddress = blankToNone(m_customer->addressLine1());
    c.customerType = unlessEmpty(m_payment->customerType());
    c.staffName = unlessEmpty(m_payment->assignedStaffName());
    c.staffId = ifPositive(m_payment->assignedStaffId());
    c.cartRemark = blankToNone(m_payment->remarkController());
    c.paymentMethod = unlessEmpty(m_payment->paymentMethod());
    if (!m_payment->paymentSplit().isEmpty())
        c.splitPaymentMethods = m_payment->paymentSplit();
    c.pax = ifPositive(m_payment->pax());
    c.billDiscount = ifPositive(m_sale->discount());
    c.billDiscountType = unlessEmpty(m_sale->discountType());
    c.billDiscountValue = ifPositive(m_sale->discountValue());
    c.productDiscount = ifPositive(m_sale->productDiscount());
    if (!m_sale->charges().isEmpty())
        c.extraCharges = m_sale->charges().items();
    c.previousDue = ifPositive(m_payment->dueAmount());
    // Stored whether on or off, unlike the optional fields around it.
    c.roundOff = m_sale->isRoundOffEnabled();
    c.storeId = unlessEmpty(selectedStoreId());
    return c;
}

QCoro::Task<> SaleHolding::holdCurrentCart(std::optional<QString> name)
{
    // A parked cart is a new sale: an order being edited is never parked, or its restore would bill it twice.
    if (m_sale->isEditMode()) {
        ToastBus::show(LocalString::instance().text(QStringLiteral("hold_refused_editing")));
        co_return;
    }
    // The copy is taken before anything is cleared, because clearCart() below empties the sale it
    // is read from.
    HoldCart c = heldFormOfCart(name);
    if (c.items.isEmpty()) {
        ToastBus::show(LocalString::instance().text(QStringLiteral("No items in cart to hold")));
        co_return;
    }
    SaleActions *actions = m_sale->actions();
    if (!actions)
        co_return; // no engine to empty the cart: nothing is parked
    // Storing comes before clearing: when the list does not take the cart, the cashier still has
    // the lines on screen.
    if (!HeldCarts::add(c))
        co_return; // the cart stays as it is: nothing was parked
    co_await m_sale->clearCart();
    getHoldCartCount();
    ToastBus::show(LocalString::instance().text(QStringLiteral("cart_held_ok")));
}

int SaleHolding::cleanupExpiredCarts()
{
    // The count is read again only when something was removed.
    const int removed = HeldCarts::removeExpired();
    if (removed > 0) {
        getHoldCartCount();
        qDebug().noquote() << QStringLiteral("[HoldCart] Cleaned up %1 expired hold cart(s)").arg(removed);
    }
    return removed;
}

int SaleHolding::getCartDaysUntilExpiration(const QDateTime &createdAt)
{
    return HeldCarts::daysUntilExpiration(createdAt);
}

QCoro::Task<> SaleHolding::deleteHeldCartById(QString id)
{
    // Removing the entry leaves the current sale as it is, even if that sale was restored from
    // this cart.
    HeldCarts::remove({id});
    getHoldCartCount();
    ToastBus::show(LocalString::instance().text(QStringLiteral("Cart deleted")));
    co_return;
}

QCoro::Task<> SaleHolding::deleteMultipleHeldCarts(QStringList ids)
{
    HeldCarts::remove(ids);
    getHoldCartCount();
    ToastBus::show(QString::number(ids.size()) + QStringLiteral(" cart(s) deleted"));
    co_return;
}

QCoro::Task<> SaleHolding::deleteAllHeldCarts()
{
    // Only this store's carts (and those without a store) go; other stores keep theirs.
    HeldCarts::removeAllOf(selectedStoreId());
    getHoldCartCount();
    ToastBus::show(LocalString::instance().text(QStringLiteral("All hold carts deleted")));
    co_return;
}

void SaleHolding::updateHeldCartName(const QString &id, const QString &name)
{
    HeldCarts::rename(id, name);
    ToastBus::show(LocalString::instance().text(QStringLiteral("Cart renamed successfully")));
}

QCoro::Task<> SaleHolding::restoreHeldCartById(QString id)
{
    // The report of an earlier restore goes first, so after a full success or an early return no
    // old text is left to read.
    m_lastRestoreReport.clear();
    std::optional<HoldCart> found;
    for (const HoldCart &c : heldCarts())
        if (c.id == id) {
            // A copy, since heldCarts() returns a temporary list that is gone after the loop,
            // while the restore goes on across several awaits.
            found = c;
            break;
        }
    if (!found) {
        ToastBus::show(LocalString::instance().text(QStringLiteral("No hold cart found with id ")) + id);
        co_return;
    }
    SaleActions *actions = m_sale->actions();
    if (!actions)
        co_return;
    // The sale is emptied before anything is filled in, because restoreCart() sets only the fields
    // the parked cart has and adds its lines to whatever is there.
    co_await m_sale->clearCart();
    // The parked entry stays in the list; the id only records where the sale came from.
    // restoreCart() clears it again when no line could be brought back.
    setRestoredHoldCartId(id);
    co_await restoreCart(*found);
}

// Fills the sale in a fixed order: customer, payment and discount fields, the due, the charges,
// then the products and the lines one by one, and setCartItems() once at the end. A line that
// cannot be restored is noted and skipped instead of ending the restore. The cart is taken by
// value so that it lives through every await.
QCoro::Task<> SaleHolding::restoreCart(HoldCart c)
{
    if (c.customerName)
        m_customer->setName(*c.customerName);
    if (c.customerMobile)
        m_customer->setMobile(*c.customerMobile);
    if (c.customerGst)
        m_customer->setGstNumber(*c.customerGst);
    if (c.customerAddress)
        m_customer->setAddressLine1(*c.customerAddress);
    if (c.customerType)
        m_payment->setCustomerType(*c.customerType);
    if (c.staffName) {
        m_payment->setAssignedStaffName(*c.staffName);
        m_payment->setStaffNameController(*c.staffName);
    }
    if (c.staffId)
        m_payment->setAssignedStaffId(*c.staffId);
    if (c.cartRemark)
        m_payment->setRemarkController(*c.cartRemark);
    if (c.paymentMethod) {
        m_payment->setPaymentMethod(*c.paymentMethod);
        // A sale on credit starts as not collected; every other method counts as collected. The
        // comparison ignores case.
        m_payment->setIsAmountCollected(c.paymentMethod->toUpper() != QLatin1String("CREDIT"));
    }
    if (c.splitPaymentMethods && !c.splitPaymentMethods->isEmpty())
        m_payment->setPaymentSplit(*c.splitPaymentMethods);
    if (c.pax) {
        m_payment->setPax(*c.pax);
        m_payment->setPaxController(QString::number(*c.pax));
    }
    if (c.billDiscountType)
        m_sale->setDiscountType(*c.billDiscountType);
    if (c.billDiscountValue) {
        m_sale->setDiscountValue(*c.billDiscountValue);
        m_sale->setDiscountController(QString::number(*c.billDiscountValue, 'f', 2));
    }
    if (c.billDiscount && *c.billDiscount > 0)
        m_sale->setDiscount(*c.billDiscount);
    if (c.productDiscount)
        m_sale->setProductDiscount(*c.productDiscount);
    // Only switches rounding on; a parked "off" leaves the setting as the cleared sale has it.
    if (c.roundOff)
        m_sale->setIsRoundOffEnabled(true);
    if (c.previousDue && *c.previousDue > 0) {
        m_payment->setDueAmount(*c.previousDue);
        m_customer->takeDueOwner(*c.previousDue);
    }
    // The parked due is what the customer owed when the cart was held: what the server holds now counts, so a
    // due paid since is not charged again (and one run up since is).
    if (const QString mobile = m_customer->mobile().trimmed(); mobile.size() == 10) {
        // The server is asked only for a number of exactly 10 characters. This object may be
        // destroyed during the await, so no member may be touched before the check after it.
        QPointer<SaleHolding> self(this);
        const std::optional<double> due = co_await currentDueOf(mobile);
        if (!self)
            co_return;
        // With 500 parked and 300 paid since, the server says 200 and 200 replaces the 500.
        // Without an answer the parked 500 stays.
        if (due) {
            m_payment->setDueAmount(*due);
            m_customer->takeDueOwner(*due);
        }
    }
    SaleActions *actions = m_sale->actions();
    if (!actions)
        co_return;
    // The parked charges, none when it had none: an automatic charge read under way keeps off the parked cart.
    m_sale->replaceExtraCharges(c.extraCharges.value_or(QList<ExtraCharge>{}));

    QList<qint64> ids;
    for (const HoldCartItem &i : c.items) {
        // An empty or non-numeric id converts to 0 and is not looked up; its line is reported as
        // gone in the loop below.
        const qint64 pid = i.productId.trimmed().toLongLong();
        if (pid != 0)
            ids << pid;
    }
    // The catalogue listing is asked for all ids at once. Those it does not return, or all of them
    // when there is no listing, are then read one at a time.
    QList<Product> products;
    if (auto *listing = CatalogListing::find())
        products = co_await listing->getProductListById(ids);
    for (qint64 pid : ids) {
        // Two lines of one product put its id in the list twice. Once the first pass has added the
        // product, this check spares a second read.
        const bool have = std::any_of(products.begin(), products.end(), [&](const Product &p) { return p.id == pid; });
        if (!have)
            if (auto p = co_await SaleLoader::productById(pid))
                products << *p;
    }

    QStringList issues;
    int restored = 0, skipped = 0;
    for (const HoldCartItem &i : c.items) {
        actions = m_sale->actions(); // the engine may have gone while the products were read
        if (!actions)
            co_return;
        // A copy: the parked price never reaches the catalogue's own product record.
        std::optional<Product> product;
        for (const Product &p : products)
            if (p.id && QString::number(*p.id) == i.productId.trimmed()) {
                product = p;
                break;
            }
        if (!product) {
            issues << LocalString::instance().trFill(QStringLiteral("restore_product_gone"), i.name);
            ++skipped;
            continue;
        }
        std::optional<Variants> variant;
        // Also taken when the line was parked with a variant but the product has none now: it
        // returns as the plain product at the parked price.
        if (!i.variantId || !product->haveVariantValue() || product->variantsValue().isEmpty()) {
            product->price = i.price;
        } else {
            const qint64 vid = i.variantId->toLongLong();
            for (const Variants &v : product->variantsValue())
                if (v.id && *v.id == vid)
                    variant = v;
            // The line is skipped rather than added without its variant, which would sell a
            // different article under the parked price.
            if (!variant) {
                issues << LocalString::instance().trFill(QStringLiteral("restore_variant_gone"), i.name);
                ++skipped;
                continue;
            }
            variant->price = i.price;
        }
        // Stays empty when the line has no batch, date or serial detail, so an ordinary line is
        // not given an empty selection.
        std::optional<BatchSelectionResult> selection;
        if (i.batchId || (i.batchNumber && !i.batchNumber->isEmpty()) || i.expiryDate || i.manufacturingDate ||
            (i.serialNumbers && !i.serialNumbers->isEmpty()))
            selection = BatchSelectionResult{i.batchId, i.batchNumber, i.expiryDate, i.manufacturingDate, i.serialNumbers};
        CartUpdateOptions u;
        u.price = i.price;
        u.unitId = i.unitId;
        u.discountValue = i.discountValue;
        u.discountType = i.discountType;
        u.taxRate = i.taxRate;
        // Add-ons go to one side only: a variant line passes its variant add-ons, any other line
        // its product add-ons.
        u.selectedProductAddons = variant ? std::optional<QList<AddOn>>() : i.addons;
        u.selectedVariantAddons = variant ? i.variantAddons : std::optional<QList<AddOn>>();
        u.batchSerial = selection;
        // Both option sets turn this off; setCartItems() runs once after the loop for all lines
        // together.
        u.setItem = false;
        const QString remark = i.remark.value_or(QString());
        try {
            // A line counts as loose when it has a unit value and a name that UnitHelper lets the
            // cashier edit. It then goes in by a single updateQuantity() with its parked measure;
            // other lines are added first and updated afterwards.
            const bool loose = i.unitValue && i.unitName && UnitHelper::isEditableUnit(i.unitName);
            if (loose) {
                product->unit = i.unitValue;
                product->unitName = i.unitName;
                if (variant)
                    variant->unit = i.unitValue;
                co_await m_sale->updateQuantity(*product, variant, i.quantity, remark, i.unitValue, i.unitName, u);
            } else {
                CartAddOptions a;
                a.batchId = i.batchId;
                a.batchNumber = i.batchNumber;
                a.expiryDate = i.expiryDate;
                a.manufacturingDate = i.manufacturingDate;
                a.serialNumbers = i.serialNumbers;
                a.selectedProductAddons = variant ? std::nullopt : i.addons;
                a.selectedVariantAddons = variant ? i.variantAddons : std::nullopt;
                // Restoring skips the stock check, so a line is not turned away here because stock
                // ran low while the cart was parked.
                a.checkStock = false;
                a.setItem = false;
                co_await m_sale->addItem(*product, variant, i.quantity, a);
                // The parked price, discount, remark and tax rate go onto the line just added.
                co_await m_sale->updateQuantity(*product, variant, i.quantity, remark, std::nullopt, std::nullopt, u);
            }
            // Reached only when every call for the line went through; an exception lands below,
            // counts the line as skipped and lets the next one run.
            ++restored;
        } catch (const std::exception &e) {
            qWarning().noquote() << "[HoldCart] Error restoring item " + i.name + ": " << e.what();
            issues << LocalString::instance().trFill(QStringLiteral("restore_item_error"), i.name) + QString::fromUtf8(e.what());
            ++skipped;
        }
    }
    // Asked for again because the engine may also have gone during the awaits of the last line.
    actions = m_sale->actions();
    if (!actions)
        co_return;
    co_await m_sale->setCartItems();
    // Full success needs at least one line and no skips, and shows only a short toast. Of three
    // lines with one product gone, restored is 2 and skipped is 1, which leads to the partial
    // report below.
    if (restored >= 1 && skipped == 0) {
        ToastBus::show(LocalString::instance().text(QStringLiteral("cart_restored_ok")));
        co_return;
    }
    // A parked cart without lines ends here too, as nothing was restored.
    const bool failed = restored == 0;
    const QString title = LocalString::instance().text(failed ? QStringLiteral("restore_failed_title") : QStringLiteral("restore_partial_title"));
    const LocalString &words = LocalString::instance();
    const QString summary = failed ? words.text(QStringLiteral("restore_all_skipped"))
                                   : words.trFill(QStringLiteral("restore_n_restored"), QString::number(restored)) +
                                         words.trFill(QStringLiteral("restore_n_skipped"), QString::number(skipped));
    // The sale no longer points at the parked cart, which stays held for another try. After a
    // partial restore the id is kept.
    if (failed)
        setRestoredHoldCartId({});
    QString text = summary;
    if (!issues.isEmpty())
        text += QLatin1Char('\n') + words.text(QStringLiteral("restore_issues_found")) + QLatin1Char('\n') + issues.join(QLatin1Char('\n'));
    if (failed)
        text += QLatin1Char('\n') + words.text(QStringLiteral("restore_remains_held"));
    // The same report goes out twice: as one text kept for later reading, and in parts through the
    // signal.
    m_lastRestoreReport = title + QLatin1Char('\n') + text;
    Q_EMIT restoreReportRequested(title, summary, issues, failed);
}
