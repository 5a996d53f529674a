// The billing screen's adding: a card tapped, pressed, pencilled or stepped down, the variant rows, the
// choices asked on the way (loose measure, add-ons, batch), and a scanned code into the cart.
#include "billingscreen/CartScreenModel.h"

#include "addons/AddOnPicker.h"
#include "addons/AddOnSelection.h"
#include "billingscreen/BillingRules.h"
#include "billingscreen/LooseItemDialogs.h"
#include "cart/CartStockState.h"
#include "cart/Sale.h"
#include "catalog/CatalogListing.h"
#include "catalog/CatalogWrites.h"
#include "catalog/ProductLookup.h"
#include "catalog/PriceTaxUtils.h"
#include "catalog/UnitHelper.h"
#include "core/Navigator.h"
#include "core/QmlJson.h"
#include "core/Registry.h"
#include "core/StartupTrace.h"
#include "db/AppDatabase.h"
#include "db/CatalogueChanges.h"
#include "db/DatabaseService.h"
#include "db/daos/PendingSyncOperationsDao.h"
#include "db/daos/PriceCategoryPricesDao.h"
#include "db/daos/ProductDao.h"
#include "i18n/LocalString.h"
#include "stock/BatchSelectionOrchestrator.h"
#include "sync/SyncSupport.h"
#include "ui/Utils.h"

#include <QDebug>
#include <QFileInfo>
#include <QFuture>
#include <QPromise>
#include <QThread>
#include <QCoroFuture>
#include <QJSValue>
#include <QLocale>
#include <QRegularExpression>

#include "billingscreen/CartScreenTasks.h"

using namespace cartscreentasks;

namespace {

// An unset flag counts as false, so a product must carry the setting explicitly for a batch or
// serial step to be asked.
bool isTrue(const std::optional<bool> &b) { return b.value_or(false); }

// Reads the unit name from the nested unit record. A missing record and a record without a name
// both give an empty string, which callers test with isEmpty() to fall back to another source.
QString unitDetailName(const Product &p)
{
    return p.unitModel && p.unitModel->unit_name ? *p.unitModel->unit_name : QString();
}
QString unitDetailName(const Variants &v)
{
    return v.unitModel && v.unitModel->unit_name ? *v.unitModel->unit_name : QString();
}

// Started without waiting; a failure on the way is said with its text after `prefixKey`'s text.
void detachSaying(QCoro::Task<> task, const char *label, const char *prefixKey)
{
    // The lambda captures nothing and takes the task and the prefix as parameters. Parameters are
    // kept in the coroutine's frame until it ends, while captures would die with the temporary
    // lambda at its first suspension.
    kvsync::startDetached([](QCoro::Task<> t, QString prefix) -> QCoro::Task<> {
        try {
            co_await std::move(t);
        } catch (const std::exception &e) {
            // The log line gets the key itself, the toast the key's text in the language in force;
            // both end with the exception's own message.
            qWarning().noquote() << prefix + QString::fromUtf8(e.what());
            Utils::showToast(LocalString::instance().text(prefix) + QString::fromUtf8(e.what()));
        }
    }(std::move(task), QString::fromLatin1(prefixKey)), QLatin1String(label));
}

QList<AddOn> addOnsFrom(const QVariantList &list)
{
    QList<AddOn> out;
    for (const QVariant &v : list) {
        // The try stands inside the loop, so one unreadable entry is dropped and the add-ons
        // before and after it are still returned, in their order.
        try {
            out << AddOn::fromJson(json::fromQml(v));
        } catch (const std::exception &e) {
            qWarning().noquote() << "⚠️ Skipping an unreadable add-on: " + QString::fromUtf8(e.what());
        }
    }
    return out;
}

} // namespace

// ---- adding -------------------------------------------------------------------------------------

std::optional<Product> CartScreenModel::productAt(int row) const
{
    // The row comes from the screen and may be older than the listing, so it is checked against
    // the present size. The result is a copy and stays valid when the listing is replaced during a
    // later await.
    if (!m_listing || row < 0 || row >= m_listing->products().size())
        return std::nullopt;
    return m_listing->products().at(row);
}

QString CartScreenModel::productName(int row) const
{
    const auto p = productAt(row);
    return p ? p->name.value_or(QString()) : QString(); // as stored
}

std::optional<Variants> CartScreenModel::variantOf(const Product &p, const QVariant &variantId) const
{
    // A variant without an id never matches. An id that cannot be read as a number becomes 0 in
    // toLongLong(), so it finds nothing unless a variant has the id 0.
    for (const Variants &v : p.variantsValue())
        if (v.id && *v.id == variantId.toLongLong())
            return v;
    return std::nullopt;
}

void CartScreenModel::playTap()
{
    if (hooks().playSound.isSet())
        hooks().playSound(QStringLiteral("sound/tap.mp3"), 100);
}

// The common last step of a tap, a variant row, accepted add-ons and a scanned code. The arguments
// are taken by value because the coroutine may suspend in the batch dialog while the caller's
// copies go away or the listing changes.
QCoro::Task<> CartScreenModel::addWithChoices(Product product, std::optional<Variants> variant, QList<AddOn> addons)
{
    // Held weakly: the sale may be destroyed while the batch or serial choice is open, so it is
    // tested again after that await.
    QPointer<Sale> sale = m_sale;
    if (!sale)
        co_return;
    CartAddOptions options;
    // The chosen add-ons go into just one of the two option fields, the variant's when there is a
    // variant and the product's otherwise. With none chosen both fields stay unset.
    if (!addons.isEmpty()) {
        if (variant)
            options.selectedVariantAddons = addons;
        else
            options.selectedProductAddons = addons;
    }
    // One piece is added unless the batch step below answers with its own quantity.
    qint64 qty = 1;
    if (billingrules::needsBatchOrSerial(product)) {
        double price = 0;
        // The first price that is set wins: the variant's price, then its MRP, then the product's
        // base price. With no price and an MRP of 120 the dialog gets 120; a price set to 0 stays
        // 0 and does not fall through.
        if (variant)
            price = variant->price ? *variant->price : variant->mrp ? *variant->mrp : billingrules::basePrice(product);
        else
            price = billingrules::basePrice(product);
        // Both flags are needed: a product that tracks batches but does not allow choosing them is
        // passed on with batch selection off.
        const bool batchSel = isTrue(product.batchTrackingEnabled) && isTrue(product.allowBatchSelection);
        // Computed before the await: GCC 12 mishandles ?: and && inside a co_await expression.
        QString productName = product.name.value_or(QString());
        const std::optional<qint64> variantId = variant ? variant->id : std::nullopt;
        const auto line = co_await BatchSelectionOrchestrator::instance().handleProductAddToCart(
            product.id.value_or(0), std::move(productName), 1, price, batchSel, isTrue(product.requiresSerialNumber),
            variantId);
        // No line back means the choice gave nothing to add, so the cart is left as it was. The
        // batch, dates and serial numbers are copied only from a line that exists.
        if (!line || !sale)
            co_return;
        qty = line->quantity;
        options.batchId = line->batchId;
        options.batchNumber = line->batchNumber;
        options.expiryDate = line->expiryDate;
        options.manufacturingDate = line->manufacturingDate;
        options.serialNumbers = line->serialNumbers;
    }
    // Product and variant are moved away here, so neither may be read after this call.
    co_await sale->addItem(std::move(product), std::move(variant), qty, options);
}

// Decides which measure dialog a loose product or variant gets, opens it for a new line and hands
// it to the screen by a signal. Nothing is added to the cart here.
QCoro::Task<> CartScreenModel::openLooseEditor(Product product, std::optional<Variants> variant)
{
    QPointer<CartScreenModel> self(this);
    if (!m_listing)
        co_return;
    // The stored record decides between the weight dialog and the unit dialog.
    std::optional<QString> unit;
    // The listing's copy may lack the unit details, so the record is read from the store first. A
    // product without an id is looked up as 0.
    const auto stored = co_await ProductLookup::fromStore(product.id.value_or(0));
    if (!self)
        co_return;
    // With no stored record the unit comes from the copy the caller passed in, the variant's own
    // unit if there is one.
    if (!stored) {
        unit = variant ? unitDetailName(*variant) : unitDetailName(product);
    } else if (!variant) {
        unit = unitDetailName(*stored).isEmpty() ? unitDetailName(product) : unitDetailName(*stored);
    } else {
        // Only a stored variant with the same id and a non-empty unit name sets the unit. If none
        // does, the unit stays unset and the passed variant's name is taken below.
        for (const Variants &v : stored->variantsValue())
            if (v.id == variant->id && !unitDetailName(v).isEmpty())
                unit = unitDetailName(v);
        if (!unit)
            unit = unitDetailName(*variant);
    }
    // Kilogram and gram units go to the weight dialog; any other unit, an empty one included, goes
    // to the unit dialog.
    if (UnitHelper::isKgOrGm(unit)) {
        auto *dialog = co_await WeightDialogModel::openForNew(product, variant, this);
        // The screen may be gone after the await, and the opening may give no dialog; in both
        // cases no signal is sent.
        if (self && dialog)
            Q_EMIT weightDialogRequested(dialog);
    } else {
        auto *dialog = co_await UnitDialogModel::openForNew(product, variant, this);
        if (self && dialog)
            Q_EMIT unitDialogRequested(dialog);
    }
}

void CartScreenModel::openAddOnPicker(const Product &product, const std::optional<Variants> &variant)
{
    if (!m_addOns)
        return;
    // The shared selection is emptied before the picker opens, so that choices left from an
    // earlier product cannot be added to this one.
    m_addOns->setAddOns({});
    m_addOns->setIds({});
    auto *picker = new AddOnPicker(this);
    picker->setIsAdd(false);
    picker->setIsCart(true);
    picker->product = product;
    picker->variant = variant;
    picker->productAddons = variant ? variant->addons : product.addons;
    // What the cart's lines and the table's KOTs already use of each add-on.
    picker->cartState = [] { return stockCheckCartOfSale(); };
    // The picker asks for the products later, when the listing may already be destroyed; the weak
    // pointer then gives it an empty list.
    QPointer<CatalogListing> listing = m_listing;
    picker->productList = [listing] { return listing ? listing->products() : QList<Product>{}; };
    // Remembered for addOnsAccepted(), which receives no product of its own. Opening another
    // picker overwrites both, so the acceptance belongs to the picker opened last.
    m_addOnProduct = product;
    m_addOnVariant = variant;
    Q_EMIT addOnPickerRequested(picker);
}

void CartScreenModel::addOnsAccepted()
{
    if (!m_addOnProduct || !m_addOns)
        return;
    // The selection is read before the add starts. addWithChoices() takes copies of the product
    // and variant, so the two members can be reset while it is still running.
    const QList<AddOn> chosen = addOnsFrom(m_addOns->addOns());
    detach(addWithChoices(*m_addOnProduct, m_addOnVariant, chosen), "Add with add-ons");
    // Cleared so that a second acceptance without a new picker returns at the top and does not add
    // the same item twice.
    m_addOnProduct.reset();
    m_addOnVariant.reset();
}

// The order of the tests decides the outcome: blocked serial products first, then variants, then
// add-ons, then the plain product. Each branch returns, so a product with both variants and
// add-ons goes to the variant dialog.
void CartScreenModel::tapProduct(int row)
{
    auto product = productAt(row);
    if (!product || !m_sale)
        return;
    Product p = *product;
    if (billingrules::serialBlocked(p)) {
        Utils::showToast(LocalString::instance().text(QStringLiteral("Batch tracking not available")));
        return;
    }
    // A listing row may come without its add-ons. If the map of all products has the same id with
    // add-ons, that whole record replaces the row's copy for the rest of the tap; otherwise the
    // row's copy is used.
    if (p.id && (!p.addons || p.addons->isEmpty())) {
        auto cached = m_listing->allProductMap().constFind(QString::number(*p.id));
        if (cached != m_listing->allProductMap().constEnd() && cached->addons && !cached->addons->isEmpty())
            p = *cached;
    }
    playTap();
    m_addOns->setAddOns({});
    m_addOns->setIds({});
    qDebug().noquote() << "CartFlow: tap on " + p.name.value_or(QString());
    // Worked out after the possible replacement above, so that it describes the record that will
    // really be added.
    const bool loose = UnitHelper::isEditableUnit(unitDetailName(p));
    // With variants the product itself is never added here. The dialog is asked for by row, and
    // its rows are then read through the same row number.
    if (!p.variantsValue().isEmpty()) {
        if (p.isInStock())
            Q_EMIT variantDialogRequested(row);
        else
            Utils::showToast(QStringLiteral("Out of stock"));
        return;
    }
    // Availability is tested before a dialog is opened. A loose product with add-ons goes to its
    // measure editor and not to the add-on picker.
    if (p.addons && !p.addons->isEmpty()) {
        if (!p.isAvailable())
            Utils::showToast(m_appointment ? QStringLiteral("Out of stock") : QStringLiteral("Stock Not Available"));
        else if (loose)
            detachSaying(openLooseEditor(p, std::nullopt), "Loose item", "err_prefix");
        else
            openAddOnPicker(p, std::nullopt);
        return;
    }
    // In this view mode a product without variants and add-ons is added at once: neither the stock
    // test nor the loose measure dialog below is reached.
    if (m_sale->cartViewMode() == 1) {
        detach(addWithChoices(p, std::nullopt, {}), "Add item");
        return;
    }
    if (!p.isAvailable()) {
        Utils::showToast(QStringLiteral("Out of stock"));
        return;
    }
    // The unit is looked up in two places, the nested unit record and the product's own unit name;
    // one editable unit among them is enough to ask for a measure.
    if (loose || UnitHelper::isEditableUnit(p.unitNameValue()))
        detach(openLooseEditor(p, std::nullopt), "Loose item");
    else
        detach(addWithChoices(p, std::nullopt, {}), "Add item");
}

// Adds only the serial check to the pencil's path; after it a long press and the pencil do the
// same.
void CartScreenModel::longPressProduct(int row)
{
    const auto p = productAt(row);
    if (!p)
        return;
    if (billingrules::serialBlocked(*p)) {
        Utils::showToast(LocalString::instance().text(QStringLiteral("Batch tracking not available")));
        return;
    }
    pencilProduct(row);
}

void CartScreenModel::pencilProduct(int row)
{
    const auto p = productAt(row);
    if (!p)
        return;
    // A product with variants has no single measure to edit, so the choice of variant comes first
    // and stock is judged for each variant later.
    if (p->haveVariantValue()) {
        Q_EMIT variantDialogRequested(row);
        return;
    }
    if (!p->isAvailable()) {
        Utils::showToast(QStringLiteral("Out of stock"));
        return;
    }
    // A loose product goes through openLooseEditor(), which can pick the weight dialog; the rest
    // get the unit dialog directly.
    if (UnitHelper::isEditableUnit(unitDetailName(*p))) {
        detach(openLooseEditor(*p, std::nullopt), "Loose item");
        return;
    }
    QPointer<CartScreenModel> self(this);
    // Screen and product are passed as parameters, not captured, so they live in the coroutine's
    // frame until the dialog is ready.
    detach([](QPointer<CartScreenModel> self, Product product) -> QCoro::Task<> {
        auto *dialog = co_await UnitDialogModel::openForNew(product, std::nullopt, self.data());
        if (self && dialog)
            Q_EMIT self->unitDialogRequested(dialog);
    }(self, *p), "Unit dialog");
}

void CartScreenModel::decreaseProduct(int row)
{
    const auto p = productAt(row);
    if (!p || !m_sale || !p->id)
        return;
    // Only a line without a variant matches, since variant lines are stepped down by
    // removeVariant(). The first match is taken and the loop is left at once, because the removal
    // may change the lines it walks over.
    for (const Cart &line : m_sale->cartItems())
        if (line.product.id == p->id && !line.variant) {
            detach(m_sale->removeItem(*p, std::nullopt, line), "Remove one");
            return;
        }
    // Reached when the cart holds no plain line of this product, so there is nothing to step down.
    Utils::showToast(trText(QStringLiteral("neg_qua_no")));
}

void CartScreenModel::toggleFavorite(int row)
{
    auto p = productAt(row);
    auto *writes = CatalogWrites::find();
    if (!p || !m_listing || !writes)
        return;
    if (!Utils::checkForPermission(QStringLiteral("product"), QStringLiteral("edit"))) {
        Navigator::instance().toNamed(Navigator::kPermissionDenied);
        return;
    }
    // The list is changed as a copy and set back whole, so the card shows the new state before the
    // write has finished.
    QList<Product> list = m_listing->products();
    // An unset favourite counts as not favourite, so the first toggle of such a product turns it
    // on.
    const bool value = !p->isFavorite.value_or(false);
    list[row].isFavorite = value;
    // Copied after the flag was changed, so the write receives the product with its new value.
    Product changed = list[row];
    m_listing->setProducts(list);
    detachValue(writes->changeFavorite(value, changed), "Favourite");
}

QVariantList CartScreenModel::variantRows(int row) const
{
    QVariantList out;
    const auto p = productAt(row);
    if (!p || !m_sale)
        return out;
    const QList<Variants> list = p->variantsValue();
    const auto lines = m_sale->cartVariantItem();
    // Walks from the last variant to the first: variants stored as A, B, C give the rows C, B, A.
    for (int i = int(list.size()) - 1; i >= 0; --i) {
        const Variants &v = list[i];
        // Sums up what the cart holds of this variant over its lines. The number of lines is given
        // beside the quantity because one variant can stand on several lines with different units
        // or add-ons.
        const auto [qty, lineCount] = cartkeys::variantInCart(lines, p->id.value_or(0), v.id.value_or(0));
        // The price wins over the MRP, and with neither the row shows the price of 0. The
        // product's tax settings are then applied to that base for display.
        const double base = v.price ? *v.price : v.mrp ? *v.mrp : 0.0;
        const double shown = PriceTaxUtils::displayPriceFromBase(p->isIncludeTaxValue(), p->taxRate.value_or(0.0), base);
        QString stock, stockColor;
        // The shortage test comes first. A count is shown only for a variant that keeps stock and
        // passed it, with three decimals, so 2.5 is shown as 2.500; a variant that keeps no stock
        // just reads as in stock.
        if (p->isVariantLowOnStockMap(v)) {
            stock = trText(QStringLiteral("out_of_stock"));
            stockColor = QStringLiteral("#E53935");
        } else if (v.wantToManageStockValue()) {
            stock = LocalString::instance().trFill(QStringLiteral("appt_in_stock_n"), QString::number(v.currentStockCountValue(), 'f', 3));
            stockColor = QStringLiteral("#FB8C00");
        } else {
            stock = trText(QStringLiteral("in_stock"));
            stockColor = billingrules::kGreen;
        }
        // Set for add-ons as well as for a loose unit, because in both cases handleAddItem() opens
        // a further choice and does not add a plain line.
        const bool loose = UnitHelper::isEditableUnit(unitDetailName(v)) || (v.addons && !v.addons->isEmpty());
        out << QVariantMap{{"id", v.id ? QVariant(*v.id) : QVariant()},
                           {"name", v.name ? *v.name : QStringLiteral("Variant")},
                           {"priceText", billingrules::formatCurrency(shown)},
                           {"stock", stock},
                           {"stockColor", stockColor},
                           {"loose", loose},
                           {"quantity", qty},
                           {"lines", lineCount}};
    }
    return out;
}

// Lists the separate cart lines of one variant, so that the screen can show and remove each by its
// key.
QVariantList CartScreenModel::variantLineEntries(int row, const QVariant &variantId) const
{
    QVariantList out;
    const auto p = productAt(row);
    if (!p || !m_sale)
        return out;
    QList<const Cart *> lines;
    for (const Cart &l : m_sale->cartItems())
        if (l.product.id == p->id && l.variant && l.variant->id && *l.variant->id == variantId.toLongLong())
            lines << &l;
    // Sorted by unit name, then by value, so 500 g, 1 kg and 250 g become 250 g, 500 g, 1 kg.
    // Lines equal in both keep their order in the cart.
    std::stable_sort(lines.begin(), lines.end(), [](const Cart *a, const Cart *b) {
        const QString ua = a->unitName.value_or(QString()), ub = b->unitName.value_or(QString());
        return ua != ub ? ua < ub : a->unitValue < b->unitValue;
    });
    for (const Cart *l : lines) {
        const QString unit = l->unitName.value_or(QString());
        // A value of exactly 1 is the standard measure and reads "Standard (1 kg)" for the unit
        // kg. Any other value is written as the number followed by the unit.
        const bool custom = l->unitValue != 1.0;
        QVariantList addons;
        for (const AddOn &a : l->variantAddons.value_or(QList<AddOn>{})) {
            QString text = a.name.value_or(QStringLiteral("Unknown"));
            // A quantity below 1 is left out of the text; a quantity of 2 gives "Cheese X 2".
            if (a.selectedQuantity >= 1)
                text += QStringLiteral(" X ") + QString::number(a.selectedQuantity);
            // The add-on's variant price wins over its plain price. With neither set the text ends
            // without an amount.
            if (a.variantPrice || a.price)
                text += QStringLiteral("  ₹") + a.getDisplayPrice(a.variantPrice ? *a.variantPrice : *a.price, &a,
                                                                  l->variant ? &*l->variant : nullptr);
            addons << text;
        }
        // The key is what removeLine() takes back to name exactly this line, where product and
        // variant ids alone could fit several.
        out << QVariantMap{{"key", l->lineKey},
                           {"title", custom ? cartmath::numText(l->unitValue) + QLatin1Char(' ') + unit
                                            : QStringLiteral("Standard (1 ") + unit + QLatin1Char(')')},
                           {"quantity", l->quantity},
                           {"addons", addons}};
    }
    return out;
}

void CartScreenModel::removeLine(const QString &key)
{
    if (m_sale)
        detach(m_sale->removeItemByKey(key), "Remove line");
}

void CartScreenModel::handleAddItem(const Product &product, const Variants &variant)
{
    playTap();
    qDebug().noquote() << "CartFlow: variant " + variant.name.value_or(QString());
    // The measure is asked before add-ons are considered, so a loose variant that also has add-ons
    // goes to the measure editor.
    if (UnitHelper::isEditableUnit(unitDetailName(variant))) {
        detachSaying(openLooseEditor(product, variant), "Loose item", "err_adding_item");
        return;
    }
    if (variant.addons && !variant.addons->isEmpty()) {
        openAddOnPicker(product, variant);
        return;
    }
    // Neither a measure nor an add-on is needed: the variant goes on with an empty selection, and
    // only a batch or serial step can still ask something.
    detachSaying(addWithChoices(product, variant, {}), "Add variant", "err_adding_item");
}

// A variant row's pencil: a loose variant goes to its measure editor, any other to the unit dialog for a new
// line; a variant that keeps stock and has none left is refused.
void CartScreenModel::pencilVariant(int row, const QVariant &variantId)
{
    const auto p = productAt(row);
    if (!p || !m_sale)
        return;
    const auto v = variantOf(*p, variantId);
    if (!v)
        return;
    // A missing count is read as 0, so a variant that keeps stock but has no count is refused like
    // an empty one.
    if (v->wantToManageStockValue() && !(v->currentStockCount.value_or(0) > 0)) {
        Utils::showToast(trText(QStringLiteral("out_of_stock")));
        return;
    }
    // Goes through addVariant(), so the tap sound and that method's own stock test apply to this
    // way in as well.
    if (UnitHelper::isEditableUnit(unitDetailName(*v))) {
        addVariant(row, variantId);
        return;
    }
    QPointer<CartScreenModel> self(this);
    detach([](QPointer<CartScreenModel> self, Product product, Variants variant) -> QCoro::Task<> {
        try {
            auto *dialog = co_await UnitDialogModel::openForNew(product, variant, self.data());
            if (self && dialog)
                Q_EMIT self->unitDialogRequested(dialog);
        } catch (const std::exception &e) {
            // A failure to open the dialog is only logged; the user gets no toast and the cart is
            // unchanged.
            qWarning().noquote() << "⚠️ Variant unit dialog: " + QString::fromUtf8(e.what());
        }
    }(self, *p, *v), "Variant unit dialog");
}

void CartScreenModel::addVariant(int row, const QVariant &variantId)
{
    const auto p = productAt(row);
    if (!p || !m_sale)
        return;
    const auto v = variantOf(*p, variantId);
    if (!v)
        return;
    playTap();
    // View mode 1 skips the stock test, as it does for plain products in tapProduct().
    if (m_sale->cartViewMode() == 1 || !p->isVariantLowOnStockMap(*v))
        handleAddItem(*p, *v);
    else
        Utils::showToast(trText(QStringLiteral("out_of_stock")));
}

void CartScreenModel::removeVariant(int row, const QVariant &variantId)
{
    const auto p = productAt(row);
    if (!p || !m_sale)
        return;
    const auto v = variantOf(*p, variantId);
    if (!v)
        return;
    playTap();
    // The first line of this product and variant is stepped down, whatever its unit. When there is
    // none the empty match is still passed on, unlike decreaseProduct(), which answers with a
    // toast.
    std::optional<Cart> match;
    for (const Cart &line : m_sale->cartItems())
        if (line.product.id == p->id && line.variant && line.variant->id == v->id) {
            match = line;
            break;
        }
    detach(m_sale->removeItem(*p, v, match), "Remove variant");
}

// ---- scanner ------------------------------------------------------------------------------------

void CartScreenModel::keepListing()
{
    // A scan's listing not yet back: the one kept is still the empty search's.
    if (std::exchange(m_listingDue, false))
        return;
    // The old copy is dropped before the tests, so a listing that cannot be kept leaves no
    // outdated one behind.
    m_keptListing.reset();
    // Only a listing of the empty search that has finished reading is kept.
    if (!m_listing || m_listingDeferred || !m_listing->searchQuery().isEmpty() || m_listing->isLoading() ||
        m_listing->isLoadingMore() || m_listing->products().isEmpty())
        return;
    // Pages, category and menu are kept with the products: showEmptyListing() compares category
    // and menu before using the copy, and restores the page numbers so that paging goes on from
    // where it stood.
    m_keptListing = KeptListing{m_listing->products(), m_listing->stockMap(), m_listing->currentPage(),
                                m_listing->totalPages(), m_listing->selectedCategoryId(), m_listing->selectedMenu()};
}

void CartScreenModel::showEmptyListing()
{
    if (!m_listing)
        return;
    // The copy is taken out of its member and so serves once; the next call without a new
    // keepListing() reads the listing again.
    const std::optional<KeptListing> kept = std::exchange(m_keptListing, std::nullopt);
    // A copy made under another category or menu would show the wrong products, so it is discarded
    // and the first page is read.
    if (!kept || kept->categoryId != m_listing->selectedCategoryId() || kept->menu != m_listing->selectedMenu()) {
        // Read again; the grid keeps its cards until the first page replaces them (never blank between).
        detach(m_listing->getProductList(false, 1), "Product list");
        return;
    }
    m_listing->setTotalPages(kept->totalPages);
    m_listing->setCurrentPage(kept->currentPage);
    if (m_listing->stockMap() != kept->stockMap)
        m_listing->setStockMap(kept->stockMap);
    m_listing->setProducts(kept->products);
}

void CartScreenModel::showEmptyListingAfterScan()
{
    if (!m_listing)
        return;
    // The line and totals are the scan's answer: the grid's listing follows in the next frame, if the
    // listing is still the one the scan left (no search, category or reading replaced it meanwhile).
    m_listingDue = true;
    // Holding this copy keeps its shared data alive. A replaced or changed list then has to live
    // at another address, so comparing addresses below is enough to notice it without comparing
    // products.
    const QList<Product> left = m_listing->products();
    // handleScan() raises the ticket, so a newer scan makes this pending return of the listing
    // void.
    const quint64 ticket = m_searchTicket;
    QTimer::singleShot(kListingAfterScanMs, this, [this, left, ticket] {
        // The due mark is cleared first, even when a later test stops the work. If keepListing()
        // has already cleared it, the timer does nothing.
        if (!std::exchange(m_listingDue, false) || !m_listing || ticket != m_searchTicket ||
            m_listing->products().constData() != left.constData() || !m_listing->searchQuery().isEmpty())
            return;
        showEmptyListing();
    });
}

namespace {
// Whether a live product of the open store is found for `code` (by name or code, as the listing's
// barcode search finds them), read on a worker with its own connection to the store file; none when
// the file cannot be read there.
QCoro::Task<std::optional<bool>> anyProductForCode(QString code, std::optional<qint64> category)
{
    if (!DatabaseService::isDatabaseInitialized())
        co_return std::nullopt;
    AppDatabase &db = DatabaseService::database();
    const QString path = db.connection().path();
    // The worker opens the store by its path, so a database without a file on disk cannot be read
    // there and the answer stays open.
    if (path.isEmpty() || !QFileInfo::exists(path))
        co_return std::nullopt;
    // Path and store id are read before the thread starts; the worker then uses only its copies
    // and its own connection, not the main thread's.
    const QString store = DatabaseService::storeId();
    QPromise<std::optional<bool>> promise;
    QFuture<std::optional<bool>> done = promise.future();
    QThread *worker = QThread::create(
        [path, store, code, category](QPromise<std::optional<bool>> p) {
            p.start();
            // Stays unset when opening or reading fails. The result is still added and the promise
            // finished, so the waiting coroutine always resumes and can tell "no answer" from "no
            // product".
            std::optional<bool> any;
            try {
                db::Database connection;
                connection.open(path);
                any = ProductDao::anyForCode(connection, category, code, store);
            } catch (const std::exception &e) {
                qWarning().noquote() << "⚠️ Code look-up on its worker failed: " + QString::fromUtf8(e.what());
            }
            p.addResult(any);
            p.finish();
        },
        std::move(promise));
    // The thread object has no parent, so it deletes itself after its run.
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
    co_return co_await done;
}
} // namespace

void CartScreenModel::handleScan(const QString &raw)
{
    QString code = raw;
    // Whitespace anywhere in the code is removed, including a line end sent by the scanner: "890
    // 123" followed by a newline becomes "890123".
    code.remove(QRegularExpression(QStringLiteral("\\s")));
    // The mark is taken and cleared in one step, so this scan alone has to bring the grid's
    // listing back.
    bool listingDeferred = std::exchange(m_listingDeferred, false);
    if (code.isEmpty()) {
        // Nothing to look up, but a listing put off earlier is still owed to the grid.
        if (listingDeferred)
            showEmptyListing();
        return;
    }
    // The scan's first keys may have started a search of their digits, or left one waiting: that search is void.
    m_burstSearch.stop();
    m_serverSearch.stop();
    ++m_searchTicket;
    if (!m_searchText.isEmpty()) {
        // The text and its records are cleared before the signal, so that whoever reads them on
        // the change sees the emptied field.
        m_searchText.clear();
        m_typingRecords.clear();
        Q_EMIT searchTextChanged();
        if (m_listing)
            m_listing->setSearchQuery(QString());
        // The grid showed that search: under the emptied field it shows the empty search's listing.
        listingDeferred = true;
    }
    detach(runScan(code, listingDeferred), "Scan");
}

// Tries the sources in turn: a scale label, the search index, the store file on a worker, then the
// listing's own barcode search. The pointers are weak and tested again after awaits, because
// screen, listing or sale may go away meanwhile.
QCoro::Task<> CartScreenModel::runScan(QString code, bool listingDeferred)
{
    QPointer<CartScreenModel> self(this);
    QPointer<CatalogListing> listing = m_listing;
    QPointer<Sale> sale = m_sale;
    if (!listing || !sale)
        co_return;
    qInfo().noquote() << "🔖 Scan of " + QString::number(code.size()) + " characters";
    // The listing of the emptied field, read now unless the scan's product is to replace it.
    const bool showsProduct = !parseScaleBarcode(code, ScaleBarcodeRule::current()) && index().findBarcode(code);
    // Without an indexed product to show, the listing returns before any look-up. Clearing the
    // mark keeps the later branches from restoring it a second time.
    if (listingDeferred && !showsProduct) {
        showEmptyListing();
        listingDeferred = false;
    }
    // A weighing-scale label: the item code names the product, the rest its weight or price.
    if (const auto scale = parseScaleBarcode(code, ScaleBarcodeRule::current())) {
        std::optional<ProductSearchIndex::BarcodeHit> hit = index().findBarcode(scale->itemCode);
        if (!hit) {
            // Labels may pad the item code with zeros that the catalogue does not have: "00042" is
            // tried again as "42". The last character always stays, so "000" becomes "0" and never
            // an empty code.
            QString trimmed = scale->itemCode;
            while (trimmed.startsWith(QLatin1Char('0')) && trimmed.size() > 1)
                trimmed.remove(0, 1);
            hit = index().findBarcode(trimmed);
        }
        // A label whose item code is unknown is not given up: the full code goes on to the
        // ordinary look-ups below.
        if (hit) {
            const auto product = co_await ProductLookup::fromStore(hit->productId);
            // The index can name a product the store no longer returns; for a scale label the scan
            // then ends without adding a line.
            if (!self || !product)
                co_return;
            std::optional<Variants> variant = hit->variantId ? variantOf(*product, *hit->variantId) : std::nullopt;
            co_await WeightDialogModel::addScaleLine(*product, variant, scale->kilograms, scale->amount);
            co_return;
        }
    }
    if (const auto hit = index().findBarcode(code)) {
        const auto product = co_await ProductLookup::fromStore(hit->productId);
        if (!self || !listing || !sale)
            co_return;
        // The listing was held back because the index promised a product. As the store has none,
        // it is restored now and the code goes on to the worker's look-up.
        if (listingDeferred && !product)
            showEmptyListing();
        if (product) {
            std::optional<Variants> variant = hit->variantId ? variantOf(*product, *hit->variantId) : std::nullopt;
            // The code names a product but not which variant. The product is made the only row, so
            // that row 0 in the signal surely means it.
            if (!product->variantsValue().isEmpty() && !variant) {
                listing->setProducts({*product});
                Q_EMIT variantDialogRequested(0);
                co_return;
            }
            // Added at once: the grid gets back the whole listing of the empty search.
            if (listingDeferred)
                showEmptyListingAfterScan();
            co_await addWithChoices(*product, variant, {});
            co_return;
        }
    }
    // Not indexed. Whether the store file has a product for it is read on a worker: a code of no
    // product (the common case) never holds the main thread; one that finds some is read as the
    // listing's own barcode search.
    const std::optional<qint64> category =
        listing->selectedCategoryId() ? std::optional<qint64>(listing->selectedCategoryId()) : std::nullopt;
    // The answer has three states: found, not found, and unset when the file could not be read on
    // the worker.
    const std::optional<bool> any = co_await anyProductForCode(code, category);
    if (!self || !listing || !sale)
        co_return;
    // True only for a definite "not found". An unset answer does not equal false, so it goes on to
    // the listing's search like a find.
    if (any == false) {
        // The listing was never replaced on the way (the emptied field's was put back above).
        Utils::showToast(LocalString::instance().trFill(QStringLiteral("no_product_found_for"), code));
        co_return;
    }
    listing->setBarcodeQuery(code);
    co_await listing->searchByBarcode();
    if (!self || !listing || !sale)
        co_return;
    // Several matches are neither added nor cleared away: they stay in the grid for the user to
    // choose from.
    if (listing->products().size() == 1) {
        // One match: a product without variants, or the variant the code named; a product with variants
        // and no named variant is only listed.
        const Product p = listing->products().first();
        std::optional<Variants> variant;
        // The search can mark the variant whose code matched. Its id is looked up again among the
        // product's variants, so a mark that fits none of them leaves the variant unset and the
        // product only listed.
        if (!p.variantsValue().isEmpty() && p.searchProductVariant)
            variant = variantOf(p, QVariant::fromValue(p.searchProductVariant->id.value_or(0)));
        if (p.variantsValue().isEmpty() || variant) {
            // Added: the search is empty, so the grid shows the whole listing again.
            showEmptyListing();
            // The product was copied out of the listing above, so restoring the grid just before
            // does not affect what is added.
            co_await addWithChoices(p, variant, {});
        }
    } else if (listing->products().isEmpty()) {
        // No product has the code: the grid goes back to the empty search's listing.
        showEmptyListing();
        Utils::showToast(LocalString::instance().trFill(QStringLiteral("no_product_found_for"), code));
    }
}
