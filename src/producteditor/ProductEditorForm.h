#pragma once
// The product editor's view model: opens the product form (producteditor/ProductFormState) in add, edit
// or correction mode, holds what the form keeps beside it (the product's unit, price-category prices, the
// stock direction), checks every field, turns the typed stock into the figure to save and hands the
// product to the catalogue's offline-first writes (catalog/CatalogWrites). One instance per editor opening.

#include "core/Json.h"
#include "core/Property.h"
#include "catalog/UnitHelper.h"
#include "catalog/PriceCategory.h"
#include "catalog/Product.h"
#include "producteditor/ProductEditorServices.h"
#include "producteditor/ProductFormState.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class ProductEditorForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The form's fields (ProductFormState) and the listing (CatalogListing: the stock shown per product).
    Q_PROPERTY(QObject *fields READ fields CONSTANT)
    Q_PROPERTY(QObject *listing READ listing CONSTANT)
    // The catalogue's lists the screens pick from (categories, units, price categories).
    Q_PROPERTY(QObject *inventory READ inventory CONSTANT)
    // The product's own add-ons (AddOnSelection: `addOns`, `ids`).
    Q_PROPERTY(QObject *addOnSelection READ addOnSelection CONSTANT)
    Q_PROPERTY(QString title READ title NOTIFY modeChanged)
    KV_READONLY_PROPERTY(bool, isEdit, setIsEdit, false)
    KV_READONLY_PROPERTY(bool, isCorrection, setIsCorrection, false)
    KV_READONLY_PROPERTY(bool, isFactorySynced, setIsFactorySynced, false)
    // The product being edited as its JSON map; empty while adding.
    KV_READONLY_PROPERTY(QVariantMap, product, setProduct, {})
    // The edited product as the store database holds it now (its stock figures); empty until read.
    KV_READONLY_PROPERTY(QVariantMap, stockProduct, setStockProduct, {})
    KV_READONLY_PROPERTY(bool, saving, setSaving, false)
    // Edit mode: the typed stock is added (true) or removed (false).
    KV_PROPERTY(bool, isStockIn, setIsStockIn, true)
    // The product's unit as a unit map ("id", "unit_name", "unit", "base_unit_id"...); empty for none.
    KV_PROPERTY(QVariantMap, selectedUnit, setSelectedUnit, {})
    // Price-category prices as typed: "<category id>" for the product, "<product id>_<row>_<category id>"
    // for the variant rows.
    KV_READONLY_PROPERTY(QVariantMap, priceCategoryPrices, setPriceCategoryPrices, {})
    // The product the last add saved: its id (the server's, or the temporary one when queued) and name;
    // 0 and empty until an add went through.
    KV_READONLY_PROPERTY(qint64, savedProductId, setSavedProductId, 0)
    KV_READONLY_PROPERTY(QString, savedProductName, setSavedProductName, {})

public:
    // Over the registered form and services.
    explicit ProductEditorForm(QObject *parent = nullptr);
    explicit ProductEditorForm(ProductEditorServices services, QObject *parent = nullptr);
#ifndef Q_MOC_RUN
    // Over the form and services a facade owns (its `editorServices()`).
    template <class Facade>
        requires requires(const Facade &f) { f.editorServices(); }
    explicit ProductEditorForm(Facade *facade, QObject *parent = nullptr)
        : ProductEditorForm(facade ? facade->editorServices() : ProductEditorServices{}, parent)
    {
    }
#endif

    QObject *fields() const;
    QObject *listing() const;
    QObject *inventory() const;
    QObject *addOnSelection() const;
    QString title() const;

    // Arguments: {isEdit|edit, product, syncPayload, pendingOperationId, isFactorySynced}, or a list
    // [product, isEdit] as the route passes them.
    Q_INVOKABLE void open(const QVariant &arguments);
    // Resets what the next opening must not inherit.
    Q_INVOKABLE void close();

    // ---- field checks: "" when the text passes ---------------------------------------------------
    Q_INVOKABLE static QString validateName(const QString &text);
    Q_INVOKABLE static QString validateCategory(const QString &text);
    // An amount field (purchase price, price-category price): empty, or a number from 0 to the amount bound.
    Q_INVOKABLE static QString validateAmount(const QString &text);
    Q_INVOKABLE static QString validateMrp(const QString &text);
    Q_INVOKABLE static QString validateDiscountedPrice(const QString &price, const QString &mrp);
    // A warning (not a refusal) when the price with its tax comes above the MRP: labels then show the MRP.
    Q_INVOKABLE static QString mrpWarning(const QString &price, const QString &mrp, bool includesTax, const QString &gstRate);
    Q_INVOKABLE static QString validateStock(const QString &text);
    Q_INVOKABLE static QString validateLowStock(const QString &text);
    Q_INVOKABLE static QString validateShelfLife(const QString &text);
    Q_INVOKABLE static QString validateVariantName(const QString &text);
    Q_INVOKABLE static QString validateVariantMrp(const QString &text);
    Q_INVOKABLE static QString validateVariantPrice(const QString &price, const QString &mrp);
    // The quick variant editor refuses a discounted price above the MRP too.
    Q_INVOKABLE static QString validateQuickVariantPrice(const QString &price, const QString &mrp);
    // Field name (or "variant.<row>.<field>") → message, for every field that fails now.
    Q_INVOKABLE QVariantMap formErrors() const;

    // ---- prices ------------------------------------------------------------------------------------
    // (MRP − price) / MRP × 100 when both parse and the MRP is above 0, else 0.
    Q_INVOKABLE static double discountPercent(const QString &mrp, const QString &price);
    // "12% OFF" (decimals 0) or "12.5% OFF" (decimals 1).
    Q_INVOKABLE static QString discountBadge(const QString &mrp, const QString &price, int decimals = 0);
    // A price re-expressed after the tax switch moved from `wasIncluded` to `isIncluded` at `rate`.
    static QString reexpressPrice(const QString &text, bool wasIncluded, bool isIncluded, double rate);
    Q_INVOKABLE void setIncludeTax(bool included);
    Q_INVOKABLE QString variantPriceKey(int row, const QVariant &categoryId) const;
    Q_INVOKABLE QString priceCategoryPrice(const QString &key) const;
    Q_INVOKABLE void setPriceCategoryPrice(const QString &key, const QString &text);
    Q_INVOKABLE QVariantList activePriceCategories() const;
    Q_INVOKABLE bool hasActivePriceCategory() const;
    Q_INVOKABLE void chooseCategory(const QVariantMap &category);
    // Creates (or selects, when the name exists) the category named `name` and selects it; false when
    // the user may not add categories.
    Q_INVOKABLE bool addCategory(const QString &name);
    Q_INVOKABLE void setGstText(const QString &text);
    Q_INVOKABLE void chooseGst(const QVariantMap &gst);
    Q_INVOKABLE bool taxDiffersFromDefault() const;

    // ---- units -------------------------------------------------------------------------------------
    Q_INVOKABLE void chooseUnit(const QVariantMap &unit);
    Q_INVOKABLE QString baseUnitLabel(const QVariantMap &unit) const;
    // The base unit's name when `unit` has one among the store's units, else "".
    Q_INVOKABLE QString baseUnitName(const QVariantMap &unit) const;
    Q_INVOKABLE bool isOwnUnit(const QVariantMap &unit) const;
    // The unit the stock is typed in: the stored unit of an edited product, else the chosen one.
    Q_INVOKABLE QVariantMap stockUnit() const;
    // The unit form: a new unit goes through the offline-first write; a store unit is changed or deleted
    // on the server (the list is reloaded from it). "" when started, else the form's refusal.
    Q_INVOKABLE static QString validateUnitName(const QString &text);
    Q_INVOKABLE static QString validateUnitValue(const QString &text);
    Q_INVOKABLE QString createUnit(const QString &name, const QString &value, const QString &category,
                                   const QString &baseUnitId);
    Q_INVOKABLE QString updateUnit(const QVariantMap &unit, const QString &name, const QString &value,
                                   const QString &category, const QString &baseUnitId);
    Q_INVOKABLE void deleteUnit(const QVariantMap &unit);

    // ---- stock -------------------------------------------------------------------------------------
    // The figure a typed quantity stands for, computed afresh from the text each time (the text is never
    // rewritten): converted to the main unit when typed in the base unit; in edit mode signed by the
    // direction (a change of stock).
    static double stockFigure(const QString &typed, bool enteredInBase, const QString &unitName, const UnitList &units,
                              bool isEdit, bool isStockIn);
    Q_INVOKABLE double productStockFigure() const;
    Q_INVOKABLE double currentStockValue() const;

    // ---- variant rows ------------------------------------------------------------------------------
    Q_INVOKABLE void addVariantRow();
    // Removes row `index`; the price-category prices of later rows move up with them.
    Q_INVOKABLE void removeVariantRow(int index);
    Q_INVOKABLE void setVariantField(int row, const QString &key, const QVariant &value);
    Q_INVOKABLE void chooseVariantUnit(int row, const QVariantMap &unit);
    // "" when done, else the refusal shown (a variant keeps stock only while the product does not).
    Q_INVOKABLE QString setVariantDontManageStock(int row, bool dontManage);
    // Whether row `row` stands for a variant the edited product already has.
    Q_INVOKABLE bool rowHasStoredVariant(int row) const;
    Q_INVOKABLE double storedVariantStock(int row) const;

    // ---- add-ons -----------------------------------------------------------------------------------
    // Row -1: the product's own add-ons (the inventory controller's selection).
    Q_INVOKABLE QVariantList mappedAddOns(int row) const;
    Q_INVOKABLE void toggleAddOn(int row, const QVariantMap &addOn);
    Q_INVOKABLE void removeAddOn(int row, const QVariant &addOnId);
    Q_INVOKABLE void setAddOnPrice(int row, const QVariant &addOnId, const QString &text);
    // Row `row`'s add-ons as the add-on picker left them (-1: the product's).
    Q_INVOKABLE void setMappedAddOns(int row, const QVariantList &addOns);

    // ---- tags, barcode -----------------------------------------------------------------------------
    Q_INVOKABLE void setFoodTag(const QString &tag, bool on);
    // "" when added, else the refusal ("Please enter a tag name", "Tag already exists").
    Q_INVOKABLE QString addCustomTag(const QString &text);
    Q_INVOKABLE void removeTag(const QString &tag);
    Q_INVOKABLE void setPerishable(bool on);
    // "" when a code was written, else the refusal.
    Q_INVOKABLE QString generateBarcode(int row = -1);
    // Labels of the product (row -1) or of a variant row on the printers assigned barcode printing;
    // nothing while the copies text is empty.
    Q_INVOKABLE bool printLabels(int row, const QString &mode, const QString &copies);

    // ---- images ------------------------------------------------------------------------------------
    // "Generate with AI" offered: name and category filled in.
    Q_INVOKABLE bool canGenerateImage() const;
    Q_INVOKABLE void generateImage(bool additional);
    Q_INVOKABLE void removeAdditionalImage(int index, bool uploaded);

    // ---- quick variant editor ----------------------------------------------------------------------
    // Arguments [product, isEdit] or {product, isEdit, addRow}: the product's variants become the rows
    // unless the caller already filled them; `addRow` starts from one empty row.
    Q_INVOKABLE void openVariants(const QVariant &arguments);
    // Quick editor fields: every row's name, MRP and price ("not a number", price above MRP refused).
    Q_INVOKABLE QVariantMap quickErrors() const;
    // Saves the rows (edits of stored variants, new ones created) or, with no row left, the product's
    // own MRP and price; the sale in progress is emptied only after a save that went through.
    Q_INVOKABLE void submitVariants();
    Q_INVOKABLE void submitWithoutVariants();
    QCoro::Task<bool> saveVariants();
    QCoro::Task<bool> saveWithoutVariants();

    // ---- saving ------------------------------------------------------------------------------------
    // Checks and saves; `closeAfter` false keeps the editor open with an emptied form after an add.
    // One save at a time: a second call while one runs does nothing.
    Q_INVOKABLE void submit(bool closeAfter = true);
    QCoro::Task<CatalogWriteResult> save(bool closeAfter = true);
    // The body handed to the inventory controller.
    Json buildBody() const;
    // An edit's typed stock change of each stored variant: "productId-variantId" → {wantToManageStock, stockCount}.
    QVariantMap variantStockChanges() const;

Q_SIGNALS:
    // A generated picture, to be offered for cropping (the main image already holds it).
    void aiImageGenerated(const QString &path, bool additional);
    void modeChanged();
    void closeRequested();
    // A save ended; `ok` false keeps the form as it was.
    void saved(bool ok, bool queued);

private:
    static QCoro::Task<> unitWrite(ProductEditorServices s, QString unitId, bool remove, QString name,
                                   QString value, QString category, QString baseUnitId);
    static QCoro::Task<> addCategoryDetached(QPointer<ProductEditorForm> form, QString name);
    static QCoro::Task<> generateDetached(QPointer<ProductEditorForm> self, QPointer<ProductFormState> inv,
                                          bool additional, bool isEdit);
    static QCoro::Task<> variantsDetached(QPointer<ProductEditorForm> form, bool withoutVariants);
    QCoro::Task<> clearSale();
    static QCoro::Task<> saveDetached(QPointer<ProductEditorForm> form, bool closeAfter);
    // After a save: an edit's stock change as a stock change (or, queued offline, in the queued edit);
    // a new product's opening stock as its first batch.
    QCoro::Task<> keepStockEntry(ProductEditorServices s, bool edit, qint64 id, bool queued, Json body,
                                 double figure, std::optional<Json> batch);
    static QCoro::Task<> refreshStock(QPointer<ProductEditorForm> form, qint64 id);
    // The stock the edited product holds: the store database's copy, else the one the editor was given.
    double storedStock() const;
    UnitList units() const;
    QList<PriceCategory> priceCategoryList() const;
    QVariantList rows() const;
    Json storedVariant(int row) const;
    // What the quick editor sends for row `row`: the stored variant with the values it shows.
    Json quickVariantBody(int row, const Json &built) const;
    void resetNewProductDefaults();
    void fillFromProduct(const Product &product);
    void clearPriceCategoryPrices();

    ProductEditorServices m_s;
    bool m_rowsFromProduct = false; // the quick editor's rows are the opened product's variants
};
