/*
 * Backs the dialogs that show, take off and edit a product's lines in the current sale. The chosen
 * row points into the catalogue listing; productAt copies that product, and the variant rows and
 * added entries are worked out from it and the sale's lines. Editing has two steps: openEdit
 * fetches the product and fills the fields, and submitEdit checks them and writes the line.
 * m_editBusy bars a second run of either step while one is under way, and m_alive tells a resumed
 * coroutine whether this object still exists.
 */
#include "appointments/AppointmentItemDialogs.h"

#include "billingscreen/BillingRules.h"
#include "cart/Cart.h"
#include "cart/Sale.h"
#include "cart/SaleLoader.h"
#include "catalog/CatalogListing.h"
#include "catalog/PriceTaxUtils.h"
#include "catalog/UnitHelper.h"
#include "core/Navigator.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "db/AppDatabase.h"
#include "db/DatabaseService.h"
#include "db/daos/PriceCategoryPricesDao.h"
#include "i18n/LocalString.h"
#include "stock/BatchSelectionOrchestrator.h"
#include "sync/SyncSupport.h"
#include "ui/NumberRules.h"
#include "ui/Utils.h"

#include <QDebug>
#include <algorithm>
#include <cmath>

namespace {
QString localText(const char *key) { return LocalString::instance().text(QString::fromLatin1(key)); }
// Puts the value in place of "%s" in the translated text; a text without that mark comes back
// unchanged.
QString withValue(const char *key, const QString &value)
{
    return localText(key).replace(QStringLiteral("%s"), value);
}
QString unitDetailName(const Boxed<UnitModel> &unit)
{
    return unit && unit->unit_name ? *unit->unit_name : QString();
}
// Compares an id with a value from QML. An absent id or a value that is no number matches nothing,
// so an empty QVariant, which stands for no variant, does not match a variant without an id.
bool sameId(const std::optional<qint64> &id, const QVariant &wanted)
{
    bool ok = false;
    const qint64 w = wanted.toLongLong(&ok);
    return id && ok && *id == w;
}
} // namespace

// The sale and the listing are looked up once, here. Either may be missing, which is why the
// methods below test them before use.
AppointmentItemDialogs::AppointmentItemDialogs(QObject *parent) : QObject(parent)
{
    m_sale = Sale::current();
    m_listing = CatalogListing::find();
    if (m_sale)
        connect(m_sale, &Sale::linesChanged, this, &AppointmentItemDialogs::rowsChanged);
    if (m_listing)
        connect(m_listing, &CatalogListing::selectedMenuChanged, this, &AppointmentItemDialogs::rowsChanged);
    // The variant model is filled from variantRows whenever rowsChanged is sent, with rows told
    // apart by id. Changes of the row, the sale's lines and the selected menu all send that
    // signal.
    m_variantRows.follow(this, &AppointmentItemDialogs::rowsChanged, [this] { return variantRows(); },
                         QStringLiteral("id"));
}

// Clears the flag shared with the running coroutines, so that one resuming later leaves without
// touching this object. A QPointer alone is emptied only in the QObject destructor, which runs
// after this one.
AppointmentItemDialogs::~AppointmentItemDialogs()
{
    *m_alive = false;
    if (m_editBusy)
        Utils::hideLoading();
}

// The row is not checked here; productAt turns one out of range into no product. The signal is
// sent even for the same row, which works the rows out afresh.
void AppointmentItemDialogs::setRow(int row)
{
    m_row = row;
    Q_EMIT rowsChanged();
}

// Returns a copy, so the caller's product stays as it was when the listing is replaced later.
std::optional<Product> AppointmentItemDialogs::productAt(int row) const
{
    if (!m_listing || row < 0 || row >= m_listing->products().size())
        return std::nullopt;
    return m_listing->products().at(row);
}

QString AppointmentItemDialogs::productName() const
{
    const auto p = productAt(m_row);
    return p ? billingrules::titleCase(p->name.value_or(QString())) : QString();
}

// The share grows in three steps with the number of variants: 2 give 0.25, 3 or 4 give 0.45, and 5
// or more give 0.65.
double AppointmentItemDialogs::variantDialogHeightShare(int variantCount)
{
    return variantCount <= 2 ? 0.25 : variantCount <= 4 ? 0.45 : 0.65;
}

QString AppointmentItemDialogs::plainDecimal(double value)
{
    // Whole numbers get ".0", so 12 becomes "12.0", while 12.25 stays "12.25". The limit keeps the
    // value well inside what qint64 holds and a double represents exactly; larger values take the
    // general form.
    if (value == std::floor(value) && std::abs(value) < 1e15)
        return QString::number(qint64(value)) + QStringLiteral(".0");
    return QString::number(value, 'g', 15);
}

// Going up, "3" gives "4" and unreadable text counts as 0, giving "1". Going down, "3" gives "2",
// "1" stays "1" and unreadable text gives "1". A value of 1 or less is not lowered further.
QString AppointmentItemDialogs::quantityStep(const QString &text, bool up)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    if (up)
        return QString::number((ok ? n : 0) + 1);
    const qint64 q = ok ? n : 1;
    return QString::number(q > 1 ? q - 1 : q);
}

// Returns the first complaint, quantity before price, or an empty text when both figures pass.
QString AppointmentItemDialogs::editFiguresError() const
{
    const LocalString &l = LocalString::instance();
    if (const QString said = NumberRules::error(m_editQuantity, l.tr(QStringLiteral("qty")), QStringLiteral("wholeQuantity"));
        !said.isEmpty())
        return said;
    // An empty price keeps the listed one.
    return m_editPrice.trimmed().isEmpty()
               ? QString()
               : NumberRules::error(m_editPrice, l.tr(QStringLiteral("ent_price")), QStringLiteral("amountOrZero"));
}

// Works out the price to write on the line. For a loose unit in GM the typed figure is divided by
// 1000 and multiplied by the unit factor: 200 typed with a factor of 500 gives 0.2 × 500 = 100.
// Other loose units skip the division.
double AppointmentItemDialogs::editLinePrice(bool looseUnit, const QString &unitText, double unitFactor,
                                             const QString &priceText, std::optional<double> variantPrice,
                                             std::optional<double> productPrice)
{
    bool ok = false;
    const double typed = priceText.trimmed().toDouble(&ok);
    if (looseUnit) {
        double p = ok ? typed : 0.0;
        if (unitText == QLatin1String("GM"))
            p /= 1000.0;
        return p * unitFactor;
    }
    // A typed 0 is a price and is kept. Only text that is no number falls back to the variant's
    // price, then the product's, then 0.
    if (ok)
        return typed;
    return variantPrice ? *variantPrice : productPrice ? *productPrice : 0.0;
}

// Looks up the variant's price in the selected price category. Menu 0 has no category price, and a
// failed database read is logged and treated as no price, so that the caller can fall back on the
// variant's own.
std::optional<double> AppointmentItemDialogs::categoryPrice(const Variants &v) const
{
    const int menu = m_listing ? m_listing->selectedMenu() : 0;
    if (menu == 0 || !v.id || !DatabaseService::isDatabaseInitialized())
        return std::nullopt;
    try {
        const auto row = PriceCategoryPricesDao(DatabaseService::database()).getVariantPriceForCategory(menu, *v.id);
        if (row)
            return row->price;
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ Variant price of the price category: " + QString::fromUtf8(e.what());
    }
    return std::nullopt;
}

QVariantList AppointmentItemDialogs::variantRows() const
{
    QVariantList out;
    const auto p = productAt(m_row);
    if (!p || !m_sale)
        return out;
    const QList<Variants> list = p->variantsValue();
    const auto lines = m_sale->cartVariantItem();
    // Goes from the last variant to the first, so the rows appear in the reverse of the product's
    // order.
    for (int i = int(list.size()) - 1; i >= 0; --i) {
        const Variants &v = list[i];
        const auto [qty, lineCount] = cartkeys::variantInCart(lines, p->id.value_or(0), v.id.value_or(0));
        // The base is the variant's price, or its MRP when it has none, or 0. A category price
        // replaces it before the displayed price is derived with the product's tax settings.
        const double base = v.price ? *v.price : v.mrp ? *v.mrp : 0.0;
        const double price = categoryPrice(v).value_or(base);
        const double shown = PriceTaxUtils::displayPriceFromBase(p->isIncludeTaxValue(), p->taxRate.value_or(0.0), price);
        const bool outOfStock = p->isVariantLowOnStockMap(v);
        QString stock, stockColor;
        // Being out of stock comes first, so a variant whose stock is counted shows its number
        // only while it can be sold. A variant without managed stock just reads as in stock.
        if (outOfStock) {
            stock = localText("out_of_stock");
            stockColor = QStringLiteral("#E53935");
        } else if (v.wantToManageStockValue()) {
            stock = withValue("appt_in_stock_n", plainDecimal(v.currentStockCountValue()));
            stockColor = QStringLiteral("#FB8C00");
        } else {
            stock = localText("in_stock");
            stockColor = billingrules::kGreen;
        }
        out << QVariantMap{{"id", v.id ? QVariant(*v.id) : QVariant()},
                           {"name", billingrules::titleCase(v.name.value_or(QString()))},
                           {"priceText", QStringLiteral("₹") + QString::number(shown, 'f', 2)},
                           {"stock", stock},
                           {"stockColor", stockColor},
                           {"outOfStock", outOfStock},
                           {"loose", UnitHelper::isEditableUnit(unitDetailName(v.unitModel))},
                           {"quantity", qty},
                           {"lines", lineCount}};
    }
    return out;
}

// Lists the cart lines of one variant of the current product, each with its add-ons as text ready
// to show. The list is empty when there is no product or no sale.
QVariantList AppointmentItemDialogs::addedEntries(const QVariant &variantId) const
{
    QVariantList out;
    const auto p = productAt(m_row);
    if (!p || !m_sale)
        return out;
    std::optional<Variants> variant;
    for (const Variants &v : p->variantsValue())
        if (sameId(v.id, variantId))
            variant = v;
    QList<const Cart *> lines;
    for (const Cart &l : m_sale->cartItems())
        if (l.product.id == p->id && l.variant && sameId(l.variant->id, variantId))
            lines << &l;
    // Sorted by unit name, then by unit value, so the sizes of one unit stand together in rising
    // order. The sort is stable, so equal lines keep their order in the cart.
    std::stable_sort(lines.begin(), lines.end(), [](const Cart *a, const Cart *b) {
        const QString ua = a->unitName.value_or(QString()), ub = b->unitName.value_or(QString());
        return ua != ub ? ua < ub : a->unitValue < b->unitValue;
    });
    for (const Cart *l : lines) {
        const QString unit = l->unitName.value_or(QString());
        // A unit value of 1 is the standard unit and gets its own wording. Any other is written
        // out, so 0.5 in KG reads "0.5 KG".
        const bool custom = l->unitValue != 1.0;
        QVariantList addons;
        for (const AddOn &a : l->variantAddons.value_or(QList<AddOn>{})) {
            QString text = a.name.value_or(QStringLiteral("Unknown"));
            // The count is added from 1 upwards, as in "Cheese X 1"; with a quantity of 0 the name
            // stands alone.
            if (a.selectedQuantity >= 1)
                text += QStringLiteral(" X ") + QString::number(a.selectedQuantity);
            QString price;
            // The add-on's variant price goes before its general one. With neither, the price text
            // stays empty instead of showing zero.
            if (a.variantPrice || a.price)
                price = QStringLiteral("₹") +
                        a.getDisplayPrice(a.variantPrice ? *a.variantPrice : *a.price, &a, variant ? &*variant : nullptr);
            addons << QVariantMap{{"text", text}, {"price", price}};
        }
        out << QVariantMap{{"key", l->lineKey},
                           {"title", custom ? plainDecimal(l->unitValue) + QLatin1Char(' ') + unit
                                            : withValue("appt_standard_unit", unit)},
                           {"quantity", withValue("appt_quantity_n", QString::number(l->quantity))},
                           {"addonCount", int(addons.size())},
                           {"addons", addons}};
    }
    return out;
}

// Takes the variant off through the sale's removeItem. Nothing happens when the product no longer
// lists that variant.
void AppointmentItemDialogs::takeOne(const QVariant &variantId)
{
    const auto p = productAt(m_row);
    if (!p || !m_sale)
        return;
    std::optional<Variants> variant;
    for (const Variants &v : p->variantsValue())
        if (sameId(v.id, variantId))
            variant = v;
    if (!variant)
        return;
    std::optional<Cart> match;
    // The first line of this variant in cart order is the one passed on. If the cart has none,
    // match stays empty and removeItem is still called.
    for (const Cart &line : m_sale->cartItems())
        if (line.product.id == p->id && line.variant && sameId(line.variant->id, variantId)) {
            match = line;
            break;
        }
    // Runs detached, so the cart may still be unchanged when this method returns; the rows follow
    // when the sale reports its lines changed.
    kvsync::startDetached(m_sale->removeItem(*p, variant, match), QStringLiteral("Remove variant"));
}

// Chooses the dialog for a variant. An unavailable one gives a toast, one sold in an editable unit
// asks for the add dialog, where the measure is entered, and the others ask for the edit dialog.
void AppointmentItemDialogs::editVariant(const QVariant &variantId)
{
    const auto p = productAt(m_row);
    if (!p)
        return;
    for (const Variants &v : p->variantsValue())
        if (sameId(v.id, variantId)) {
            // Stock kept per variant: the product's own count says nothing, the variant's does.
            const bool available = p->isProductWiseStockValue() ? p->isAvailable()
                                                                : !p->isOutOfStock.value_or(false) && !p->isVariantLowOnStockMap(v);
            if (!available)
                ToastBus::show(QStringLiteral("Out of stock"));
            else if (UnitHelper::isEditableUnit(unitDetailName(v.unitModel)))
                Q_EMIT addRequested(m_row, variantId);
            else
                Q_EMIT editRequested(m_row, variantId);
            return;
        }
}

// Makes the same choice for a product without a variant, which the empty QVariant tells the
// receiver. The stock test is made only when the caller asks for it.
void AppointmentItemDialogs::editProduct(int row, bool checkAvailable)
{
    const auto p = productAt(row);
    if (!p)
        return;
    if (checkAvailable && !p->isAvailable()) {
        ToastBus::show(QStringLiteral("Out of stock"));
        return;
    }
    if (UnitHelper::isEditableUnit(unitDetailName(p->unitModel)))
        Q_EMIT addRequested(row, QVariant());
    else
        Q_EMIT editRequested(row, QVariant());
}

// Gives the quantity an edit starts from: that of the first matching plain line in the cart, or 1
// when there is none.
qint64 AppointmentItemDialogs::plainLineQuantity(const Product &p, const std::optional<Variants> &v) const
{
    // The product's (or variant's) line without add-ons, measure or batch: the line "+" adds to.
    if (m_sale)
        for (const Cart &l : m_sale->cartItems()) {
            // Both sides must have a variant or both must lack one, and two variants must share
            // their id. A line of the bare product is thus not taken for one of its variants.
            if (l.product.id != p.id || bool(l.variant) != bool(v) || (v && l.variant->id != v->id))
                continue;
            if (!l.lineAddons().isEmpty() || l.isMeasured() || l.batchSelection())
                continue;
            return l.quantity;
        }
    return 1;
}

QStringList AppointmentItemDialogs::editVariantNames() const
{
    QStringList out;
    if (!m_edit || !m_edit->haveVariantValue())
        return out;
    // Each variant gives exactly one name, with a placeholder for a missing one, so a position in
    // this list is the index that chooseEditVariant expects.
    for (const Variants &v : m_edit->variantsValue())
        out << (v.name && !v.name->isEmpty() ? *v.name : localText("appt_unnamed_variant"));
    return out;
}

// The index is -1 when the edited product has no variants, and the result is then empty.
std::optional<Variants> AppointmentItemDialogs::editVariantValue() const
{
    if (!m_edit)
        return std::nullopt;
    const QList<Variants> list = m_edit->variantsValue();
    if (m_editVariantIndex >= 0 && m_editVariantIndex < list.size())
        return list[m_editVariantIndex];
    return std::nullopt;
}

void AppointmentItemDialogs::setEditQuantity(const QString &text)
{
    // Unchanged text sends no signal, so a field that writes back what it has just read does not
    // go round in circles.
    if (text == m_editQuantity)
        return;
    m_editQuantity = text;
    Q_EMIT editChanged();
}

void AppointmentItemDialogs::setEditPrice(const QString &text)
{
    if (text == m_editPrice)
        return;
    m_editPrice = text;
    Q_EMIT editChanged();
}

// Fetches the product of a row and opens the edit dialog on it. A call while another fetch or
// write is running is ignored.
void AppointmentItemDialogs::openEdit(int row, const QVariant &variantId)
{
    const auto listed = productAt(row);
    if (!listed || !m_sale || m_editBusy)
        return;
    m_editBusy = true;
    Q_EMIT editChanged();
    Utils::showLoading();
    auto alive = m_alive;
    QPointer<AppointmentItemDialogs> self(this);
    QPointer<Sale> sale(m_sale);
    // The values go in as parameters and so live in the coroutine's frame. The listed product is
    // the copy taken at the tap, so a reload of the listing during the fetch does not change it.
    kvsync::startDetached([](QPointer<AppointmentItemDialogs> self, std::shared_ptr<bool> alive,
                             QPointer<Sale> sale, Product listed, QVariant variantId,
                             int row) -> QCoro::Task<> {
        std::optional<Product> fetched;
        if (sale)
            fetched = co_await SaleLoader::productById(listed.id.value_or(0));
        // Comes before the test for a living dialog, so the loading display is also taken down
        // when the object went away during the fetch.
        Utils::hideLoading();
        if (!*alive || !self)
            co_return;
        self->m_editBusy = false;
        // Without a product the dialog does not open; editChanged only makes the end of the busy
        // state known.
        if (!fetched) {
            Q_EMIT self->editChanged();
            co_return;
        }
        self->m_listed = listed;
        self->m_edit = fetched;
        self->m_editRow = row;
        // The given variant; the fetched product's of the same id, else its first, when it has variants.
        std::optional<Variants> given;
        // Looked for in the listed product, the one the user tapped, because the fetched copy may
        // lack this variant.
        for (const Variants &v : listed.variantsValue())
            if (sameId(v.id, variantId))
                given = v;
        self->m_editVariantIndex = -1;
        const QList<Variants> variants = fetched->variantsValue();
        if (fetched->haveVariantValue() && !variants.isEmpty()) {
            // The first variant is the default, kept when none was given or when the fetched
            // product has no variant with the given id.
            self->m_editVariantIndex = 0;
            for (int i = 0; i < variants.size(); ++i)
                if (given && variants[i].id == given->id)
                    self->m_editVariantIndex = i;
        } else if (given) {
            // A variant the fetched copy does not list: kept as the one edited.
            QList<Variants> kept{*given};
            self->m_edit->variants = kept;
            self->m_editVariantIndex = 0;
        }
        const auto v = self->editVariantValue();
        self->m_editQuantity = QString::number(self->plainLineQuantity(*self->m_edit, v));
        // The starting price is the first one present: the variant's price, the variant's MRP, the
        // product's price, the product's MRP, then 0. A price of 0 counts as present and ends the
        // search.
        const double price = v && v->price ? *v->price
                             : v && v->mrp ? *v->mrp
                             : fetched->price ? *fetched->price
                             : fetched->mrp ? *fetched->mrp : 0.0;
        self->m_editPrice = plainDecimal(price);
        // Sent before editOpened, so the fields already carry the new figures when the dialog
        // appears.
        Q_EMIT self->editChanged();
        Q_EMIT self->editOpened();
    }(self, alive, sale, *listed, variantId, row), QStringLiteral("Edit quantity and price"));
}

// Switches the edit to another variant and replaces both figures with that variant's own, so
// anything typed for the one before is lost. An index out of range changes nothing.
void AppointmentItemDialogs::chooseEditVariant(int index)
{
    if (!m_edit || index < 0 || index >= m_edit->variantsValue().size())
        return;
    m_editVariantIndex = index;
    const Variants v = m_edit->variantsValue().at(index);
    m_editPrice = plainDecimal(v.price.value_or(0.0));
    m_editQuantity = QString::number(plainLineQuantity(*m_edit, v));
    Q_EMIT editChanged();
}

void AppointmentItemDialogs::stepEditQuantity(bool up)
{
    setEditQuantity(quantityStep(m_editQuantity, up));
}

// Drops both copies of the product, after which submitEdit does nothing until openEdit has filled
// them again.
void AppointmentItemDialogs::closeEdit()
{
    m_edit.reset();
    m_listed.reset();
    m_editRow = -1;
    m_editVariantIndex = -1;
    Q_EMIT editChanged();
}

// Writes the edited figures to the sale. Everything is checked first, then the price and unit are
// worked out and shown in the listing, and last a detached coroutine takes a batch or serials if
// needed and updates the line.
void AppointmentItemDialogs::submitEdit()
{
    // A second tap while the line is written (or its batch chosen) does nothing.
    if (!m_edit || !m_listed || !m_sale || m_editBusy)
        return;
    if (!Utils::checkForPermission(QStringLiteral("product"), QStringLiteral("edit"))) {
        Navigator::instance().toNamed(Navigator::kPermissionDenied);
        return;
    }
    // The typed figures, as the fields' own words say: nothing the rule refuses becomes the line.
    if (const QString said = editFiguresError(); !said.isEmpty()) {
        ToastBus::show(said);
        return;
    }
    // Read only after the check above has accepted the text, so the value is one the rule allows.
    const qint64 qty = qint64(NumberRules::value(m_editQuantity, QStringLiteral("wholeQuantity")));
    Product listed = *m_listed;
    std::optional<Variants> variant = editVariantValue();
    const double factor = listed.unitModel ? listed.unitModel->unit : 1.0;
    const QString unitName = unitDetailName(listed.unitModel);
    const QString unitText = unitName.isEmpty() ? QStringLiteral("GM") : unitName.toUpper();
    // The fetched product decides whether the unit is loose, while the factor and the unit name
    // come from the listed one. Without a unit name GM is assumed, and without a unit the factor
    // is 1.
    const bool loose = m_edit->unitId && UnitHelper::isEditableUnit(unitDetailName(m_edit->unitModel));
    const double c = editLinePrice(loose, unitText, listed.unitModel ? factor : 1.0, m_editPrice,
                                   variant ? variant->price : std::nullopt, m_edit->price);
    // The price goes into the product and the chosen variant alike, so both carry the figure that
    // is also set in the options.
    listed.price = c;
    if (variant)
        variant->price = c;
    std::optional<double> unitValue;
    std::optional<QString> lineUnit;
    // Only a loose line gets a unit value and a unit name of its own. The listed copy receives the
    // same unit, completed with the defaults when parts are missing.
    if (loose) {
        UnitModel unit = listed.unitModel.value_or(UnitModel{});
        unit.unit = listed.unitModel ? factor : 1.0;
        unit.unit_name = unitText;
        listed.unitModel = unit;
        unitValue = unit.unit;
        lineUnit = unitText;
    }
    // Otherwise the line keeps the catalogue's unit, so it is the line "+" adds to (no second line).
    CartUpdateOptions o;
    o.price = c;
    o.mrp = listed.mrp;
    // The variant's own unit goes before the product's.
    o.unitId = variant && variant->unitId ? variant->unitId : listed.unitId;
    // The written price stays in the listed product (and variant), so the tile shows it.
    if (m_listing && m_editRow >= 0 && m_editRow < m_listing->products().size()) {
        // The change is made in a copy of the list and handed back through setProducts, which
        // replaces the listing's own.
        QList<Product> list = m_listing->products();
        // The listing may have been reloaded since the dialog opened, and the row may now hold
        // another product; comparing ids keeps the price off that one.
        if (list[m_editRow].id == listed.id) {
            list[m_editRow].price = c;
            if (variant && list[m_editRow].variants)
                for (Variants &v : *list[m_editRow].variants)
                    if (v.id == variant->id)
                        v.price = c;
            m_listing->setProducts(list);
        }
    }
    // The variant inside the product is changed too, so the product handed to the sale does not
    // contradict the variant handed over beside it.
    if (variant && listed.variants)
        for (Variants &v : *listed.variants)
            if (v.id == variant->id)
                v.price = c;
    const QString remark = m_sale->specialInstructions();
    // A batch-tracked or serial product takes its batch or serials for the quantity first.
    const Product &fetched = *m_edit;
    const bool choose = billingrules::needsBatchOrSerial(fetched);
    const bool batchSelection = fetched.batchTrackingEnabled.value_or(false) && fetched.allowBatchSelection.value_or(false);
    const bool serials = fetched.requiresSerialNumber.value_or(false);
    // Set before the coroutine starts and cleared when it ends, which is what makes the second tap
    // harmless.
    m_editBusy = true;
    Q_EMIT editChanged();
    QPointer<AppointmentItemDialogs> self(this);
    auto alive = m_alive;
    kvsync::startDetached([](QPointer<AppointmentItemDialogs> self, std::shared_ptr<bool> alive,
                             QPointer<Sale> sale, Product listed, std::optional<Variants> variant,
                             qint64 qty, QString remark, std::optional<double> unitValue,
                             std::optional<QString> unitName, CartUpdateOptions o, bool choose,
                             bool batchSelection, bool serials) -> QCoro::Task<> {
        bool written = false;
        if (sale && choose) {
            // Computed before the await: GCC 12 mishandles ?: and && inside a co_await expression.
            QString productName = listed.name.value_or(QString());
            const std::optional<qint64> variantId = variant ? variant->id : std::nullopt;
            const auto line = co_await BatchSelectionOrchestrator::instance().handleProductAddToCart(
                listed.id.value_or(0), std::move(productName), qty, o.price.value_or(0.0), batchSelection, serials,
                variantId);
            // Without a result from the selection nothing is written and written stays false. The
            // sale is tested again because it may have gone while the user was choosing.
            if (line && sale) {
                BatchSelectionResult picked;
                picked.batchId = line->batchId;
                picked.batchNumber = line->batchNumber;
                picked.expiryDate = line->expiryDate;
                picked.manufacturingDate = line->manufacturingDate;
                picked.serialNumbers = line->serialNumbers;
                o.batchSerial = picked;
                // The quantity that came back with the choice replaces the typed one when it is
                // above 0; if 5 was typed and 3 came back, 3 is written.
                const auto quantity = line->quantity > 0 ? line->quantity : qty;
                written = co_await sale->updateQuantity(listed, variant, quantity, remark, unitValue, unitName, o);
            }
        } else if (sale) {
            written = co_await sale->updateQuantity(listed, variant, qty, remark, unitValue, unitName, o);
        }
        // Tested only after the write, so a line is still updated when the dialog was closed and
        // destroyed in the meantime.
        if (!*alive || !self)
            co_return;
        self->m_editBusy = false;
        // A batch or serial choice cancelled leaves the dialog open, nothing written.
        if (choose && !written) {
            Q_EMIT self->editChanged();
            co_return;
        }
        self->closeEdit();
        Q_EMIT self->editFinished();
    }(self, alive, m_sale, listed, variant, qty, remark, unitValue, lineUnit, o, choose, batchSelection, serials),
                          QStringLiteral("Update line"));
}
