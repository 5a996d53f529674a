// The product form's quick variant editor.
#include "producteditor/ProductEditorForm.h"
#include "producteditor/ProductEditorText.h"

#include "cart/Sale.h"
#include "catalog/CatalogListing.h"
#include "catalog/CatalogUnits.h"
#include "catalog/UnitHelper.h"
#include "core/Navigator.h"
#include "core/QmlJson.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "catalog/InventoryRepo.h"
#include "db/DatabaseService.h"
#include "i18n/LocalString.h"
#include "sync/SyncSupport.h"
#include "ui/Utils.h"

#include <QDebug>
#include <QSet>
#include <QTimer>
#include <cmath>

// ---- quick variant editor -------------------------------------------------------------------------

void ProductEditorForm::openVariants(const QVariant &arguments)
{
    if (!m_s.form)
        return;
    // Both argument shapes end up in one map. In the list form a missing second entry counts as
    // true, so [product] alone opens as an edit.
    QVariantMap args;
    if (arguments.typeId() == QMetaType::QVariantList) {
        const QVariantList list = arguments.toList();
        args.insert(QStringLiteral("product"), list.value(0));
        args.insert(QStringLiteral("isEdit"), list.value(1, true));
    } else {
        args = arguments.toMap();
    }
    const QVariantMap productArg = args.value(QStringLiteral("product")).toMap();
    const Json record = json::fromQml(productArg);
    // An empty argument stores an empty map, so the product of an earlier opening does not linger.
    setProduct(productArg.isEmpty() ? QVariantMap{} : json::toVariant(record).toMap());
    // Edit mode needs a product: isEdit defaults to true, but without a product the result is
    // still false.
    setIsEdit(args.value(QStringLiteral("isEdit"), true).toBool() && !productArg.isEmpty());
    Q_EMIT modeChanged();
    // The reload runs detached, so the rows below are filled without waiting for it.
    if (m_s.units)
        kvsync::startDetached(m_s.units->reload(false), QStringLiteral("Unit list"));
    // Cleared before either path, because saveVariants deletes stored variants that have no row
    // only while this flag is true. The addRow path returns with it false; otherwise its single
    // new row would make every stored variant look removed.
    m_rowsFromProduct = false;
    if (args.value(QStringLiteral("addRow")).toBool()) {
        m_s.form->clearVariantControllerList();
        addVariantRow();
        return;
    }
    // The rows always come from this product (a form left filled by another opening is not reused).
    if (!productArg.isEmpty()) {
        try {
            fillFromProduct(Product::fromJson(record));
            // Set only after the fill has succeeded, so an exception leaves it false and no
            // variant can be deleted on the strength of half-filled rows.
            m_rowsFromProduct = true;
        } catch (const std::exception &e) {
            qWarning().noquote() << "❌ Variant editor: the product cannot be read: " + QString::fromUtf8(e.what());
            m_s.form->clearProductControllers();
            setProduct({});
            setIsEdit(false);
        }
    }
}

Json ProductEditorForm::quickVariantBody(int row, const Json &built) const
{
    // A row without a stored variant is a new one, and its built body goes out unchanged.
    const Json stored = storedVariant(row);
    if (!stored.is_object())
        return built;
    // The quick editor shows name, unit, MRP, purchase and discounted price; everything else of the
    // stored variant (stock, barcode, price-category prices, add-ons) stays as it is.
    Json v = stored;
    v.erase("currentStockCount");
    v.erase("unitDetails");
    v.erase("addons");
    // The store database keeps an absent description as empty text; it goes back as absent.
    if (const auto d = v.find("description"); d != v.end() && d->is_string() && d->get<std::string>().empty())
        *d = nullptr;
    // Only keys present in the built body overwrite the stored ones; a missing key keeps its
    // stored value.
    for (const char *key : {"name", "mrp", "price", "purchasePrice", "unitId", "unit"})
        if (built.contains(key))
            v[key] = built[key];
    // Stored add-ons are rewritten as id and price pairs. {"id": 7, "variantPrice": 20} becomes
    // {"addonId": 7, "variantPrice": 20}, and a bare 7 becomes {"addonId": 7, "variantPrice":
    // null}. Entries that are neither a number nor an object with an id are dropped.
    Json mapping = Json::array();
    if (const Json *addons = json::optArray(stored, "addons"))
        for (const Json &a : *addons) {
            const auto id = a.is_object() ? json::lenient::toOptInt(a, "id") : std::optional<qint64>();
            if (!id && !a.is_number())
                continue;
            Json entry = Json::object();
            entry["addonId"] = id ? Json(*id) : a;
            entry["variantPrice"] = a.is_object() && a.contains("variantPrice") ? a["variantPrice"] : Json();
            mapping.push_back(std::move(entry));
        }
    v["addons"] = std::move(mapping);
    return v;
}

QVariantMap ProductEditorForm::quickErrors() const
{
    QVariantMap e;
    const QVariantList list = rows();
    for (int i = 0; i < list.size(); ++i) {
        const QVariantMap row = list[i].toMap();
        // A passing field adds no entry, so an empty map means the rows may be saved, which is
        // what saveVariants tests. A failing price in the first row gets the key
        // "variant.0.price".
        auto put = [&](const char *field, const QString &message) {
            if (!message.isEmpty())
                e.insert(QStringLiteral("variant.%1.").arg(i) + QLatin1String(field), message);
        };
        put("name", validateVariantName(row.value(QStringLiteral("name")).toString()));
        put("mrp", validateVariantMrp(row.value(QStringLiteral("mrp")).toString()));
        put("price", validateQuickVariantPrice(row.value(QStringLiteral("price")).toString(),
                                               row.value(QStringLiteral("mrp")).toString()));
        put("purchasePrice", validateAmount(row.value(QStringLiteral("purchasePrice")).toString()));
    }
    return e;
}

QCoro::Task<> ProductEditorForm::clearSale()
{
    co_await Sale::clear();
}

QCoro::Task<bool> ProductEditorForm::saveVariants()
{
    if (saving() || !m_s.form || !quickErrors().isEmpty())
        co_return false;
    // The form can be destroyed while a write is awaited. The guarded pointer then turns null, and
    // the local copy of the services stays readable without touching a member.
    QPointer<ProductEditorForm> self(this);
    const ProductEditorServices s = m_s;
    if (!s.writes)
        co_return {};
    const qint64 productId = json::lenient::toInt(json::fromQml(product()), "id");
    const Json body = buildBody();
    // Rows and bodies are captured before the first await, so index i keeps meaning the same
    // variant in both even if the form's rows change during the save.
    const QVariantList list = rows();
    setSaving(true);
    bool allOk = true;
    QSet<qint64> kept;
    std::vector<Json> bodies;
    for (int i = 0; i < list.size() && i < int(body["variants"].size()); ++i) {
        Json v = quickVariantBody(i, body["variants"][size_t(i)]);
        v["productId"] = productId;
        bodies.push_back(std::move(v));
        // A new row contributes id 0, which the removal check below skips. With stored variants 4
        // and 5 and rows for 5 and a new one, kept is {5, 0} and only 4 is deleted.
        kept.insert(list[i].toMap().value(QStringLiteral("id")).toLongLong());
    }
    // A stored variant whose row was removed is deleted (only when the rows were the product's own; the
    // add-variant opening starts from one new row and keeps every stored variant).
    QList<qint64> removed;
    const Json opened = json::fromQml(product()); // held: optArray points into it
    if (isEdit() && m_rowsFromProduct)
        if (const Json *stored = json::optArray(opened, "variants"))
            for (const Json &v : *stored)
                if (const auto id = json::lenient::toOptInt(v, "id"); id && *id != 0 && !kept.contains(*id))
                    removed.append(*id);
    for (int i = 0; i < int(bodies.size()); ++i) {
        const qint64 variantId = list[i].toMap().value(QStringLiteral("id")).toLongLong();
        CatalogWriteResult r;
        // An id alone is not enough: outside edit mode a row with an id is still added as a new
        // variant.
        if (variantId != 0 && isEdit())
            r = co_await s.writes->editVariant(variantId, bodies[size_t(i)]);
        else
            r = co_await s.writes->addVariant(bodies[size_t(i)]);
        if (!self || !s.form)
            co_return false;
        // One failure sticks, while the remaining writes are still attempted.
        allOk = allOk && r.ok;
    }
    for (qint64 id : std::as_const(removed)) {
        const CatalogWriteResult r = co_await s.writes->deleteVariant(id);
        if (!self || !s.form)
            co_return false;
        allOk = allOk && r.ok;
    }
    // Released before the result is examined, so after a failed write the editor stays open with
    // its rows and can save again.
    setSaving(false);
    if (!allOk)
        co_return false;
    co_await clearSale();
    // The writes have already gone through here, so the result is true even if the form vanished
    // while the sale was being emptied.
    if (!self || !s.form)
        co_return true;
    s.form->clearVariantControllerList();
    clearPriceCategoryPrices();
    if (s.listing)
        s.listing->refreshProducts(false);
    Q_EMIT closeRequested();
    co_return true;
}

QCoro::Task<bool> ProductEditorForm::saveWithoutVariants()
{
    if (saving() || !m_s.form)
        co_return false;
    // Only the product's own MRP and price are checked, since the variant rows are about to be
    // dropped.
    if (!validateVariantMrp(m_s.form->mrpController()).isEmpty() ||
        !validateDiscountedPrice(m_s.form->sellingPriceController(), m_s.form->mrpController()).isEmpty())
        co_return false;
    QPointer<ProductEditorForm> self(this);
    const ProductEditorServices s = m_s;
    if (!s.writes)
        co_return {};
    // The rows must go before buildBody runs, because it turns them into the body's variants.
    s.form->clearVariantControllerList();
    const qint64 productId = json::lenient::toInt(json::fromQml(product()), "id");
    Json body = buildBody();
    // The stock figure is replaced by the opened product's own count, so a product holding 12 is
    // sent with 12; a missing count is sent as 0.
    body["currentStockCount"] = json::lenient::toDouble(json::fromQml(product()), "currentStockCount", 0);
    setSaving(true);
    const CatalogWriteResult r = co_await s.writes->editProduct(productId, body, QString());
    if (!self || !s.form)
        co_return r.ok;
    setSaving(false);
    if (!r.ok)
        co_return false;
    co_await clearSale();
    if (!self || !s.form)
        co_return true;
    if (s.listing)
        s.listing->refreshProducts(false);
    Q_EMIT closeRequested();
    co_return true;
}

QCoro::Task<> ProductEditorForm::variantsDetached(QPointer<ProductEditorForm> form, bool withoutVariants)
{
    // The form may be gone by the time this runs. The save's result is not passed on; a successful
    // save shows itself through closeRequested.
    if (!form)
        co_return;
    if (withoutVariants)
        co_await form->saveWithoutVariants();
    else
        co_await form->saveVariants();
}

void ProductEditorForm::submitVariants()
{
    // Returns at once; the guarded pointer lets the detached task outlive the form.
    kvsync::startDetached(variantsDetached(QPointer<ProductEditorForm>(this), false), QStringLiteral("Variant save"));
}

void ProductEditorForm::submitWithoutVariants()
{
    kvsync::startDetached(variantsDetached(QPointer<ProductEditorForm>(this), true), QStringLiteral("Variant delete"));
}
