/*
 * Turns what the product dialogs enter into calls on the catalogue, stock, category, selection and
 * print services. Entry points run on the caller's side: they check the input, then start a
 * detached coroutine and return at once, so their result tells what was accepted, not what was
 * saved. Services are looked up at call time and may be absent, in which case nothing is sent.
 * Coroutines hold guarded pointers and test them again after a wait, since screens and services
 * can go away meanwhile. The stock operations report their end through `finished`; toggles,
 * deletes, category writes, searches and label prints do not.
 */
#include "products/ProductActions.h"

#include "catalog/CatalogCategories.h"
#include "catalog/CatalogListing.h"
#include "catalog/CatalogWrites.h"
#include "catalog/InventoryRepo.h"
#include "core/QmlJson.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "producteditor/ProductFormState.h"
#include "printing/LabelPrint.h"
#include "printing/PaperSizePrintController.h"
#include "products/ProductCardRules.h"
#include "products/ProductSelection.h"
#include "stock/LowStock.h"
#include "stock/StockUpdates.h"
#include "sync/SyncSupport.h"
#include "ui/NumberRules.h"
#include "ui/Utils.h"
#include "ui/WriteRights.h"

#include <QDebug>
#include <QPointer>
#include <QRegularExpression>

namespace {

QString localText(const char *key) { return LocalString::instance().tr(QString::fromLatin1(key)); }

// Reads trimmed text as a number, with 0 for anything unreadable: " 2.5 " gives 2.5, "abc" and ""
// give 0. A caller that must tell a real 0 from bad input has to run `checkQuantity` first.
double parsedOrZero(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : 0;
}

// Parameters are taken by value because the coroutine can outlive the caller's variables;
// references to them would dangle after the first wait.
QCoro::Task<> printLabels(QPointer<PaperSizePrintController> printer, QString mode, LabelProduct product,
                          QString copies, std::optional<LabelVariant> variant)
{
    // No layout given: the label designer's (named, not defaulted inside the co_await: GCC 12).
    const std::optional<LabelSettings> layout;
    if (printer) {
        const auto outcome = co_await printer->startPrintingBarcodeExactMain(mode, product, copies, variant, layout);
        // A failed send is told by the dispatcher itself (with Retry in the failures bar).
        if (outcome.kind != PaperSizePrintController::LabelOutcome::Failed)
            ToastBus::showAsSent(outcome.message);
    }
}

} // namespace

ProductActions::ProductActions(QObject *parent) : QObject(parent) {}

Product ProductActions::productFrom(const QVariantMap &map) { return ProductCardRules::productFromMap(map); }

QString ProductActions::checkQuantity(const QString &text, bool required)
{
    // An empty field is an error only when `required` is set, which lets the variant dialog leave
    // rows blank.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return required ? localText("pl_sto_val") : QString();
    // A figure of 0 or more by the number fields' rule: "1e5" or "0x10" is no stock.
    return numberrules::error(t, localText("upd_st"), numberrules::named(QStringLiteral("stock")));
}

// Decides without sending anything, so the rules can be followed from the arguments alone. The
// branches run from invalid input, through switching management on or off, to a plain stock
// change. A refusal carries a toast and leaves both `manageStock` and `change` unset, which
// `submitProductStock` takes as nothing to do.
ProductActions::StockPlan ProductActions::planProductStock(const Product &p, bool manageStock, bool stockIn,
                                                           const QString &quantity, bool canEdit, bool inDialog)
{
    StockPlan plan;
    if (manageStock && !checkQuantity(quantity, true).isEmpty()) {
        plan.valid = false;
        return plan;
    }
    // With management off the quantity is ignored and counts as 0, so leftover text in the field
    // has no effect.
    double change = manageStock ? parsedOrZero(quantity) : 0;
    if (!stockIn)
        change = -change;
    const QString denied = QStringLiteral("Permission Denied");
    // The product does not manage stock yet: switching it on sends the management flag and the change.
    if (!p.wantToManageStockValue()) {
        if (!canEdit) {
            plan.toast = denied;
            return plan;
        }
        // The quantity is sent as the change without the below-zero check further down, which
        // applies only to products already managing stock.
        plan.manageStock = manageStock;
        plan.change = change;
        plan.close = inDialog ? 2 : 1;
        return plan;
    }
    // It manages stock and the box was ticked: management goes off, no stock change.
    if (!manageStock) {
        // `change` stays unset rather than 0; `runProductStock` relies on that to save the flag
        // alone.
        if (!canEdit) {
            plan.toast = denied;
            return plan;
        }
        plan.manageStock = false;
        plan.close = 1;
        return plan;
    }
    const double next = p.currentStockCountValue() + change;
    // The whole change is refused, not cut to what is left: 3 in stock with 5 taken out gives -2
    // and a toast.
    if (next < 0) {
        plan.toast = QStringLiteral("Stock can't be negative");
        return plan;
    }
    // Only a product marked out of stock needs the edit right on this path. The mark is lifted
    // first, and the mark that fits the new count follows.
    if (p.isOutOfStock.value_or(false)) {
        if (!canEdit) {
            plan.toast = denied;
            return plan;
        }
        plan.statusCalls << false;
        plan.manageStock = true;
    }
    // The last call must match the resulting count. A marked product with 5 in stock and 5 taken
    // out gets `false`, then `true`, and ends marked; an unmarked one gets just `true`.
    if (next == 0)
        plan.statusCalls << true;
    else if (next > 0)
        plan.statusCalls << false;
    plan.change = change;
    plan.close = inDialog ? 3 : 2;
    return plan;
}

QVariantMap ProductActions::collectVariantStock(const Product &p, const QVariantList &manage,
                                                const QVariantList &stockIn, const QVariantList &quantities,
                                                bool *made)
{
    QVariantMap record;
    bool any = false;
    const QList<Variants> variants = p.variantsValue();
    // The three lists run parallel to the product's variants by index, so a variant skipped for
    // its missing id still uses up its position. `value(i)` yields an empty value past the end, so
    // a shorter list reads as unticked or blank.
    for (int i = 0; i < variants.size(); ++i) {
        const Variants &v = variants[i];
        if (!p.id || !v.id)
            continue;
        const bool flag = manage.value(i).toBool();
        const QString text = quantities.value(i).toString().trimmed();
        // Only a ticked variant with some text counts as an entry, and a typed "0" is one.
        // Unticked variants still go into the record, with their flag off.
        if (flag && !text.isEmpty())
            any = true;
        double qty = parsedOrZero(text);
        // The direction comes from the switch alone and a typed sign is dropped: "4" with stock-in
        // off becomes -4.
        if (stockIn.value(i).toBool())
            qty = std::fabs(qty);
        else
            qty = -std::fabs(qty);
        QVariantMap entry;
        entry.insert(QStringLiteral("wantToManageStock"), flag);
        entry.insert(QStringLiteral("stockCount"), qty);
        entry.insert(QStringLiteral("variant"), json::toVariant(v.toJson()));
        record.insert(ProductCardRules::stockKey(*p.id, *v.id), entry);
    }
    if (made)
        *made = any;
    return record;
}

std::optional<qint64> ProductActions::parseBulkNumber(const QString &text)
{
    static const QRegularExpression whole(QStringLiteral("^-?\\d+$"));
    const QString t = text.trimmed();
    // The pattern refuses forms such as "+5" or "1.0" before conversion; the conversion then
    // catches numbers too large for 64 bits. Both cases give no value.
    if (!whole.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

int ProductActions::submitProductStock(const QVariantMap &product, bool manageStock, bool stockIn,
                                       const QString &quantity, bool inDialog)
{
    const Product p = productFrom(product);
    // The detached part dereferences the id, so a product without one must stop here.
    if (!p.id)
        return 0;
    const StockPlan plan =
        planProductStock(p, manageStock, stockIn, quantity, Utils::checkForPermission(QStringLiteral("product"), QStringLiteral("edit")), inDialog);
    qInfo().noquote() << "📦 Stock dialog: valid " + QString::number(plan.valid) + ", change " +
                             (plan.change ? QString::number(*plan.change) : QStringLiteral("none"));
    if (!plan.toast.isEmpty())
        ToastBus::show(plan.toast);
    // A refused plan has neither a change nor a flag, so its toast is shown and 0 keeps the dialog
    // open.
    if (!plan.valid || (!plan.change && !plan.manageStock))
        return 0;
    kvsync::startDetached(runProductStock(p, plan), QStringLiteral("Product stock update"));
    return plan.close;
}

// Sends a plan in a fixed order: out-of-stock marks, then the management flag, then the count.
// `p.id` must be set. A plan with both a flag and a change emits `finished` twice, first as
// "manage" and then as "stock".
QCoro::Task<> ProductActions::runProductStock(Product p, StockPlan plan)
{
    QPointer<ProductActions> self(this);
    QPointer<CatalogWrites> writes = CatalogWrites::find();
    QPointer<StockUpdates> stock = StockUpdates::find();
    if (!writes || !stock)
        co_return;
    const qint64 id = *p.id;
    // Management switched off: only the flag is saved.
    if (plan.manageStock && !*plan.manageStock && !plan.change) {
        co_await saveManageStock(p, false, false);
        co_return;
    }
    if (!self)
        co_return;
    for (bool mark : plan.statusCalls) {
        co_await writes->updateStockStatus(mark, id);
        // The service can vanish during each wait, so it is tested before the next mark is sent.
        if (!writes)
            co_return;
    }
    if (plan.manageStock && self)
        co_await self->saveManageStock(p, *plan.manageStock, false);
    if (!stock || !plan.change)
        co_return;
    const bool ok = co_await stock->updateStockCount(id, *plan.change);
    // The listing is refreshed even when the change failed, and `finished` comes after it, so a
    // listener acts once the list call has ended.
    if (QPointer<CatalogListing> listing = CatalogListing::find())
        co_await listing->getProductList(true);
    if (self)
        Q_EMIT self->finished(QStringLiteral("stock"), ok);
}

QCoro::Task<> ProductActions::saveManageStock(Product p, bool manage, bool closeAfter)
{
    Q_UNUSED(closeAfter)
    QPointer<ProductActions> self(this);
    // `p` is this coroutine's own copy, so setting the flag changes what is sent and not the
    // caller's product.
    p.wantToManageStock = manage;
    BaseResponse r;
    try {
        r = co_await InventoryRepo().editProductWantToManageStock(p);
    } catch (const std::exception &e) {
        // An exception becomes an ordinary failed response, so the toast, the form reset, the
        // listing call and `finished` happen on failure as well.
        r.status = false;
        r.message = QString::fromUtf8(e.what());
    }
    ToastBus::show(r.ok() ? QStringLiteral("Product edited successfully")
                       : r.message.value_or(QStringLiteral("Failed to edit product")));
    if (ProductFormState *form = ProductFormState::find())
        form->clearProductControllers();
    if (QPointer<CatalogListing> listing = CatalogListing::find())
        co_await listing->getProductList(false, 1);
    if (self)
        Q_EMIT self->finished(QStringLiteral("manage"), r.ok());
}

bool ProductActions::submitVariantStock(const QVariantMap &product, const QVariantList &manage,
                                        const QVariantList &stockIn, const QVariantList &quantities)
{
    const Product p = productFrom(product);
    // Each typed quantity a figure of 0 or more, or nothing is sent ("1e5" was sent as 100000).
    for (const QVariant &q : quantities)
        if (const QString why = checkQuantity(q.toString(), false); !why.isEmpty()) {
            ToastBus::show(why);
            return false;
        }
    bool made = false;
    const QVariantMap record = collectVariantStock(p, manage, stockIn, quantities, &made);
    if (!made) {
        Q_EMIT requiredNotice(QStringLiteral("Required"), QStringLiteral("Please enter stock value for at least one variant"));
        return false;
    }
    qInfo().noquote() << "Collected Stock Data: " + json::dumpText(json::fromVariant(record));
    kvsync::startDetached(runVariantStock(record), QStringLiteral("Variant stock update"));
    return true;
}

QCoro::Task<> ProductActions::runVariantStock(QVariantMap record)
{
    QPointer<ProductActions> self(this);
    // A plain pointer is enough here: it is used before the first wait and not again afterwards.
    StockUpdates *stock = StockUpdates::find();
    if (!stock)
        co_return;
    const bool ok = co_await stock->addVariantStockAndCloseForm(record, 2); // the bulk form and its list
    if (self)
        Q_EMIT self->finished(QStringLiteral("variantStock"), ok);
}

bool ProductActions::toggleOutOfStock(const QVariantMap &product)
{
    const Product p = productFrom(product);
    // A missing mark counts as in stock, so the first toggle marks the product as out of stock.
    const bool mark = !p.isOutOfStock.value_or(false);
    qInfo().noquote() << "update stock " + QString::number(p.currentStockCountValue());
    // The lambda captures nothing and takes its data as parameters. These are copied into the
    // coroutine, while captures would die with the temporary lambda at the end of this statement.
    // The same pattern is used for the other detached calls below.
    if (CatalogWrites *writes = CatalogWrites::find(); writes && p.id)
        kvsync::startDetached([](QPointer<CatalogWrites> c, bool m, qint64 id) -> QCoro::Task<> {
            if (c)
                co_await c->updateStockStatus(m, id);
        }(writes, mark, *p.id), QStringLiteral("Stock status"));
    return mark;
}

bool ProductActions::toggleFavorite(const QVariantMap &product)
{
    Product p = productFrom(product);
    const bool value = !p.isFavorite.value_or(false);
    // Set on the copy before sending, so the product passed along agrees with the new value.
    p.isFavorite = value;
    if (CatalogWrites *writes = CatalogWrites::find())
        kvsync::startDetached([](QPointer<CatalogWrites> c, bool v, Product prod) -> QCoro::Task<> {
            if (c)
                co_await c->changeFavorite(v, prod);
        }(writes, value, p), QStringLiteral("Favourite"));
    return value;
}

void ProductActions::deleteProduct(qint64 productId)
{
    if (CatalogWrites *writes = CatalogWrites::find())
        kvsync::startDetached([](QPointer<CatalogWrites> c, qint64 id) -> QCoro::Task<> {
            if (c)
                co_await c->deleteProduct(id);
        }(writes, productId), QStringLiteral("Delete product"));
}

void ProductActions::deleteVariant(qint64 variantId)
{
    if (CatalogWrites *writes = CatalogWrites::find())
        kvsync::startDetached([](QPointer<CatalogWrites> c, qint64 id) -> QCoro::Task<> {
            if (c)
                co_await c->deleteVariant(id);
        }(writes, variantId), QStringLiteral("Delete variant"));
}

bool ProductActions::bulkStock(const QString &mode, const QString &text, bool doNotManage)
{
    if (doNotManage) {
        // Value and text play no part here: 0 and "reset" go along with the do-not-manage flag.
        kvsync::startDetached(runBulkStock(0, QStringLiteral("reset"), true), QStringLiteral("Bulk stock"));
        return false; // the dialog stays open
    }
    // A new value is a whole number of 0 or more, a change one of either sign.
    const bool change = mode == QLatin1String("change");
    const QString why = numberrules::error(text, localText(change ? "new_stock_value" : "stock_update_by"),
                                           numberrules::named(change ? QStringLiteral("count") : QStringLiteral("signedWhole")));
    // Parsed only after the field rule passed. A number that passes the rule but does not fit 64
    // bits has no `why`, hence the general message below.
    const auto n = why.isEmpty() ? parseBulkNumber(text) : std::nullopt;
    if (!n) {
        ToastBus::show(why.isEmpty() ? QStringLiteral("Please enter a valid number") : why);
        return false;
    }
    kvsync::startDetached(runBulkStock(double(*n), change ? QStringLiteral("reset") : QStringLiteral("change"), false),
                          QStringLiteral("Bulk stock"));
    return true;
}

QCoro::Task<> ProductActions::runBulkStock(double value, QString type, bool doNotManage)
{
    QPointer<ProductActions> self(this);
    QPointer<ProductSelection> selection = ProductSelection::find();
    if (!selection)
        co_return;
    const bool ok = co_await selection->bulkStock(value, type, doNotManage);
    // Runs whether or not the bulk change succeeded, and before `finished`, as after a single
    // product's change.
    if (QPointer<CatalogListing> listing = CatalogListing::find())
        co_await listing->getProductList(true);
    if (self)
        Q_EMIT self->finished(QStringLiteral("bulkStock"), ok);
}

void ProductActions::bulkDelete()
{
    // Checked before the selection is looked up, so a refused user starts no work.
    if (!writerights::permitted(QStringLiteral("product"), QStringLiteral("delete")))
        return;
    if (ProductSelection *selection = ProductSelection::find())
        kvsync::startDetached([](QPointer<ProductSelection> s) -> QCoro::Task<> {
            if (s)
                co_await s->bulkDelete();
        }(selection), QStringLiteral("Bulk delete"));
}

void ProductActions::addCategory(const QString &name)
{
    if (!Utils::checkForPermission(QStringLiteral("category"), QStringLiteral("add"))) {
        ToastBus::show(QStringLiteral("Permission Denied"));
        return;
    }
    // The name is copied into the coroutine, since the caller's string may be gone before the
    // write ends.
    if (CatalogCategories *categories = CatalogCategories::find())
        kvsync::startDetached([](QPointer<CatalogCategories> c, QString n) -> QCoro::Task<> {
            if (c)
                co_await c->add(n);
        }(categories, name), QStringLiteral("Add category"));
}

void ProductActions::editCategory(qint64 id, const QString &name)
{
    if (!Utils::checkForPermission(QStringLiteral("category"), QStringLiteral("edit"))) {
        ToastBus::show(QStringLiteral("Permission Denied"));
        return;
    }
    if (CatalogCategories *categories = CatalogCategories::find())
        kvsync::startDetached([](QPointer<CatalogCategories> c, qint64 i, QString n) -> QCoro::Task<> {
            if (c)
                co_await c->edit(i, n);
        }(categories, id, name), QStringLiteral("Edit category"));
}

void ProductActions::deleteCategory(qint64 id)
{
    if (CatalogCategories *categories = CatalogCategories::find())
        kvsync::startDetached([](QPointer<CatalogCategories> c, qint64 i) -> QCoro::Task<> {
            if (c)
                co_await c->remove(i);
        }(categories, id), QStringLiteral("Delete category"));
}

void ProductActions::prepareEdit(const QVariantMap &product)
{
    if (ProductFormState *form = ProductFormState::find())
        form->setEditInitialValue(productFrom(product));
}

bool ProductActions::printLabel(const QString &mode, const QVariantMap &product, const QString &copies,
                                const QVariantMap &variant)
{
    // Empty copies are turned away silently, while a malformed number gets a toast.
    if (copies.isEmpty())
        return false;
    if (const QString why = numberrules::error(copies, localText("No. of Copies"), numberrules::named(QStringLiteral("wholeQuantity")));
        !why.isEmpty()) {
        ToastBus::show(why);
        return false;
    }
    PaperSizePrintController *printer = Registry::instance().tryFind<PaperSizePrintController>();
    if (!printer)
        return false;
    const Product p = productFrom(product);
    LabelProduct label;
    label.name = p.name;
    label.barcode = p.barcode;
    // The name from the unit model is preferred; the product's own `unitName` serves when the
    // model or its name is missing.
    label.unitName = p.unitModel && p.unitModel->unit_name ? p.unitModel->unit_name : p.unitName;
    label.price = p.price;
    label.mrp = p.mrp;
    label.taxRate = p.taxRate;
    label.isIncludeTax = p.isIncludeTax;
    std::optional<LabelVariant> lv;
    if (!variant.isEmpty()) {
        try {
            // Reading the QML map can throw. The label is then given up rather than printed with
            // only the product's data.
            const Variants v = Variants::fromJson(json::fromQml(variant));
            LabelVariant l;
            l.name = v.name.value_or(QString());
            l.price = v.price;
            l.mrp = v.mrp;
            if (v.unitModel && v.unitModel->unit_name)
                l.unitName = v.unitModel->unit_name;
            lv = l;
        } catch (const std::exception &e) {
            qWarning().noquote() << "⚠️ Label variant unreadable: " + QString::fromUtf8(e.what());
            return false;
        }
    } else if (p.haveVariantValue()) {
        return false;
    }
    // `true` means the job was started; how it went is told by the toast in `printLabels`.
    kvsync::startDetached(printLabels(printer, mode, label, copies, lv), QStringLiteral("Label print"));
    return true;
}

void ProductActions::search(const QString &text)
{
    if (CatalogListing *listing = CatalogListing::find())
        kvsync::startDetached([](QPointer<CatalogListing> c, QString t) -> QCoro::Task<> {
            if (c)
                co_await c->searchProductByName(t);
        }(listing, text), QStringLiteral("Product search"));
}

void ProductActions::loadLowStock()
{
    if (LowStock *lowStock = LowStock::find())
        lowStock->loadDetached();
}

void ProductActions::batchStockChange(qint64 productId, const QVariant &batchId, const QString &direction,
                                      const QString &quantity)
{
    bool ok = false;
    const double q = quantity.trimmed().toDouble(&ok);
    ProductFormState *form = ProductFormState::find();
    StockUpdates *stock = StockUpdates::find();
    // Bad text, a quantity of 0 or less, or a missing service ends this without a toast or a
    // `finished` signal.
    if (!ok || q <= 0 || !form || !stock)
        return;
    // Only the exact word "REMOVE" takes stock out and any other direction adds: "REMOVE" with "3"
    // gives -3.
    const double change = direction == QLatin1String("REMOVE") ? -q : q;
    kvsync::startDetached([](QPointer<ProductActions> self, QPointer<ProductFormState> c, QPointer<StockUpdates> s,
                             qint64 pid, QVariant batch, double delta) -> QCoro::Task<> {
        if (!c || !s)
            co_return;
        // The stock request carries the batch of the product form; the form is given back afterwards.
        const bool tracking = c->batchTrackingEnabled();
        const QVariant selected = c->selectedBatchId();
        c->setBatchTrackingEnabled(true);
        c->setSelectedBatchId(batch);
        const bool done = co_await s->updateStockCount(pid, delta);
        // The form may have been destroyed during the request, and then there is nothing to
        // restore.
        if (c) {
            c->setBatchTrackingEnabled(tracking);
            c->setSelectedBatchId(selected);
        }
        if (done)
            ToastBus::show(delta > 0 ? QStringLiteral("Stock added successfully") : QStringLiteral("Stock removed successfully"));
        if (self)
            Q_EMIT self->finished(QStringLiteral("batchStock"), done);
    }(this, form, stock, productId, batchId, change), QStringLiteral("Batch stock"));
}
