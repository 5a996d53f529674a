#pragma once
// The catalogue product record the whole application passes around: cart lines keep copies of it, the
// inventory screens list and edit it, the local repository turns stored rows into it, and the REST
// repository sends its JSON forms. Not the database row type.
//
// Fields hold what was read or set (std::nullopt / JSON null = absent). The accessors ending in "Value"
// apply the read defaults. A copy of the record (plain C++ copy) keeps every field; the JSON round trip
// through toJson/fromJson keeps only what toJson writes.

#include "catalog/AddOn.h"
#include "catalog/AdditionalProductImage.h"
#include "catalog/GSTValueModel.h"
#include "catalog/ProductCategory.h"
#include "catalog/UnitModel.h"
#include "catalog/Variants.h"
#include "core/Boxed.h"
#include "core/FieldTable.h"
#include "core/Json.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

class Product
{
public:
    std::optional<qint64> id;
    std::optional<QString> name;
    Json description;  // kept as received
    Json productImage; // main image URL, kept as received
    std::optional<qint64> productCategoryId;
    std::optional<QString> status;
    std::optional<QString> barcode;
    std::optional<double> price; // the base price of the tax rules
    std::optional<double> mrp;
    std::optional<double> unit; // unit factor; read as 1 when absent
    std::optional<QString> unitId;
    std::optional<QString> unitName;
    std::optional<bool> haveVariant;
    std::optional<QString> storeId;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    Json deletedAt;
    std::optional<double> currentStockCount;
    Boxed<ProductCategory> productCategory;
    std::optional<QList<Variants>> variants;
    std::optional<QStringList> additionalImageUrls;
    std::optional<QList<AdditionalProductImage>> gallery;
    std::optional<bool> isStockDailyWise;
    std::optional<bool> isOutOfStock;
    std::optional<QString> taxRateId;
    std::optional<double> taxRate;
    std::optional<QString> hsnCode;
    Boxed<UnitModel> unitModel;
    Boxed<GSTValueModel> gstModel;
    std::optional<bool> wantToManageStock;
    std::optional<bool> isFavorite;
    std::optional<QString> additionalPriceJson; // price category id -> price, as JSON object text
    // False when the server's record said nothing of prices (no "additionalPrice"): a catalogue refresh then
    // keeps the stored price-category prices instead of clearing them.
    bool additionalPriceGiven = true;
    Boxed<Variants> searchProductVariant; // set on a search hit by a variant barcode
    std::optional<bool> isProductWiseStock = true;
    std::optional<QList<AddOn>> addons;
    std::optional<QString> tagsString = QString(); // comma-separated or a JSON array's text
    std::optional<QString> remark;                 // cart-line fields
    std::optional<double> discountValue;
    std::optional<QString> discountType;
    std::optional<double> purchasePrice; // stored value; see purchasePriceValue()
    std::optional<bool> canOverallDiscountApply;
    std::optional<bool> hideFromMainMenu;
    std::optional<bool> isIncludeTax;
    std::optional<double> lowStockAlertQty;
    std::optional<bool> isPerishable;
    std::optional<qint64> shelfLife;
    std::optional<bool> requiresSerialNumber;
    std::optional<bool> allowBatchSelection;
    std::optional<qint64> warrantyPeriodMonths;
    std::optional<QString> warrantyType;
    std::optional<bool> trackIMEI;
    std::optional<bool> trackMACAddress;
    std::optional<QString> serialNumberFormat;
    std::optional<bool> batchTrackingEnabled;
    QList<Json> extraFields; // of an order line; always starts empty

    Product() = default;

    // Tolerant in some keys, strict in others: raises JsonTypeError when a typed key holds another JSON type,
    // when "productCategory", "unitDetail", "gst" or "searchProductVariant" is not an object, or when
    // "variants"/"gallery" is not a list of objects. "additionalPrice", "tags" and "addons" never raise.
    static Product fromJson(const Json &json);
    // The plain fields, listed once: key, store column, member and reading rule (the JSON reader and the
    // store's row reader both read them from it). Children, units, prices and tags are read beside it.
    static const fieldtable::Table<Product> &fields();
    Json toJson() const;
    Json toAddJson() const;
    Json toUpdateJson() const;
    Json toUpdateStockJson() const;

    // Sets `additionalImageUrls` from `gallery` (the constructor's rule).
    void setGallery(const std::optional<QList<AdditionalProductImage>> &images);
    // Prints a console line when the text changes on a named product.
    void setTagsString(const QString &text);

    // --- read defaults -----------------------------------------------------------------------
    double unitValue() const { return unit.value_or(1.0); }
    QString unitNameValue() const { return unitName.value_or(QString()); }
    bool haveVariantValue() const { return haveVariant.value_or(false); }
    double currentStockCountValue() const { return currentStockCount.value_or(0.0); }
    // The variants, or an empty list; a reference, so a loop over it copies (detaches) nothing.
    const QList<Variants> &variantsValue() const & { return variants ? *variants : noVariants(); }
    QList<Variants> variantsValue() const && { return variants.value_or(QList<Variants>{}); }
    bool wantToManageStockValue() const { return wantToManageStock.value_or(false); }
    bool isIncludeTaxValue() const { return isIncludeTax.value_or(false); }
    bool isProductWiseStockValue() const { return isProductWiseStock.value_or(true); }
    // The stored purchase price, else price, else mrp.
    std::optional<double> purchasePriceValue() const;

    // --- stock rules -------------------------------------------------------------------------
    bool isInStock() const;
    bool isAvailable() const;
    bool checkStock() const;
    bool isLowerStock() const;
    bool isVariantLowOnStockMap(const Variants &variant) const;

    // --- unit, tax, price --------------------------------------------------------------------
    // "(1.0/KG)"; empty without a unit detail and a unit name.
    QString getUnitName() const;
    QString getUnitNameQuantity(const QString &unitName, std::optional<double> quantity) const;
    // 0 while the store's GST is off; otherwise the stored rate (absent stays absent).
    std::optional<double> taxRateCurrent() const;
    double taxRateValue() const { return taxRate.value_or(0.0); }
    void setTaxRateValue(double rate) { taxRate = rate; }
    bool taxStatus() const;
    QString priceWithTaxRate() const;

    // --- tags, prices, images ----------------------------------------------------------------
    QStringList tagsList() const;
    // Never raises: anything but a JSON object text gives an empty map.
    QMap<QString, Json> additionalPrice() const;
    std::optional<QStringList> additionalImages() const;

    static const QList<Variants> &noVariants()
    {
        static const QList<Variants> empty;
        return empty;
    }

    // The store's GST switch (process-wide), set when the store list is loaded. Off until then.
    static bool storeGstEnabled();
    static void setStoreGstEnabled(bool enabled);
};
