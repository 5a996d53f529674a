#pragma once
// The product form's state (a service; no QML type: the screens reach the registered instance through the
// product editor's `fields` or the registry): the add/edit product form's fields as text, its switches, the
// variant rows (one map a row), the picked images, and what is made from them: the product's add/edit body,
// the batch data of a stock entry, the fill from a product and the clear. The product editor, the bill's
// new product and the catalogue's add fill it here.

#include "core/Json.h"
#include "core/KeyedRecordModel.h"
#include "core/Property.h"

#include <QCoroTask>
#include <QDate>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>

class AddOnSelection;
class CatalogCategories;
class Product;

// Every field as X(Type, name, setter).
#define KV_PRODUCT_FORM_FIELDS(X)                                                                                      \
    X(QString, categorySearchQuery, setCategorySearchQuery)                                                            \
    X(QVariant, failedSyncOperationId, setFailedSyncOperationId)                                                       \
    X(QString, productNameController, setProductNameController)                                                        \
    X(QString, descriptionController, setDescriptionController)                                                        \
    X(QString, hsnCodeController, setHsnCodeController)                                                                \
    X(QString, barcodeController, setBarcodeController)                                                                \
    X(QString, lowStockAlertController, setLowStockAlertController)                                                    \
    X(QString, sellingPriceController, setSellingPriceController)                                                      \
    X(QString, mrpController, setMrpController)                                                                        \
    X(QString, purchasePriceController, setPurchasePriceController)                                                    \
    X(QString, currentStockController, setCurrentStockController)                                                      \
    X(QString, gstRateController, setGstRateController)                                                                \
    X(QString, shelfLifeController, setShelfLifeController)                                                            \
    X(QString, serialNumberFormatController, setSerialNumberFormatController)                                          \
    X(QString, warrantyMonthsController, setWarrantyMonthsController)                                                  \
    X(QString, categoryNameController, setCategoryNameController)                                                      \
    X(bool, wantToManageStock, setWantToManageStock)                                                                   \
    X(bool, stockEntryInBaseUnit, setStockEntryInBaseUnit)                                                             \
    X(bool, isIncludeTax, setIsIncludeTax)                                                                             \
    X(bool, canOverallDiscountApply, setCanOverallDiscountApply)                                                       \
    X(bool, hideFromMainMenu, setHideFromMainMenu)                                                                     \
    X(double, discountPercentage, setDiscountPercentage)                                                               \
    X(QVariantMap, selectedGst, setSelectedGst)                                                                        \
    X(qint64, productCategoryId, setProductCategoryId)                                                                 \
    X(bool, isBottomSheetOpen, setIsBottomSheetOpen)                                                                   \
    X(bool, batchTrackingEnabled, setBatchTrackingEnabled)                                                             \
    X(QVariant, selectedBatchId, setSelectedBatchId)                                                                   \
    X(bool, createNewBatch, setCreateNewBatch)                                                                         \
    X(QString, batchNumberController, setBatchNumberController)                                                        \
    X(QString, batchManufacturingDateController, setBatchManufacturingDateController)                                  \
    X(QString, batchExpiryDateController, setBatchExpiryDateController)                                                \
    X(QDate, batchManufacturingDate, setBatchManufacturingDate)                                                        \
    X(QDate, batchExpiryDate, setBatchExpiryDate)                                                                      \
    X(bool, trackManufacturingDate, setTrackManufacturingDate)                                                         \
    X(bool, requiresSerialNumber, setRequiresSerialNumber)                                                             \
    X(bool, allowBatchSelection, setAllowBatchSelection)                                                               \
    X(bool, hasWarranty, setHasWarranty)                                                                               \
    X(int, warrantyPeriodMonths, setWarrantyPeriodMonths)                                                              \
    X(QString, warrantyType, setWarrantyType)                                                                          \
    X(bool, trackIMEI, setTrackIMEI)                                                                                   \
    X(bool, trackMACAddress, setTrackMACAddress)                                                                       \
    X(QString, serialNumberFormat, setSerialNumberFormat)                                                              \
    X(bool, isPerishable, setIsPerishable)                                                                             \
    X(QStringList, selectedTags, setSelectedTags)                                                                      \
    X(QString, productImageFile, setProductImageFile)                                                                  \
    X(QString, productImagePath, setProductImagePath)                                                                  \
    X(QStringList, additionalImageFiles, setAdditionalImageFiles)                                                      \
    X(QStringList, editAdditionalImageFiles, setEditAdditionalImageFiles)                                              \
    X(QStringList, galleryUrls, setGalleryUrls)                                                                        \
    X(bool, showAdditionalImages, setShowAdditionalImages)                                                             \
    X(QVariantList, variantRows, setVariantRows)

class ProductFormState : public QObject
{
    Q_OBJECT
    // The category picker's search text.
    KV_PROPERTY(QString, categorySearchQuery, setCategorySearchQuery, {})
    // The queued operation a correction opened the form for (removed once its product is saved).
    KV_PROPERTY(QVariant, failedSyncOperationId, setFailedSyncOperationId, {})
    KV_PROPERTY(QString, productNameController, setProductNameController, {})
    KV_PROPERTY(QString, descriptionController, setDescriptionController, {})
    KV_PROPERTY(QString, hsnCodeController, setHsnCodeController, {})
    KV_PROPERTY(QString, barcodeController, setBarcodeController, {})
    KV_PROPERTY(QString, lowStockAlertController, setLowStockAlertController, {})
    KV_PROPERTY(QString, sellingPriceController, setSellingPriceController, {})
    KV_PROPERTY(QString, mrpController, setMrpController, {})
    KV_PROPERTY(QString, purchasePriceController, setPurchasePriceController, {})
    KV_PROPERTY(QString, currentStockController, setCurrentStockController, {})
    KV_PROPERTY(QString, gstRateController, setGstRateController, {})
    KV_PROPERTY(QString, shelfLifeController, setShelfLifeController, {})
    KV_PROPERTY(QString, serialNumberFormatController, setSerialNumberFormatController, {})
    KV_PROPERTY(QString, warrantyMonthsController, setWarrantyMonthsController, QStringLiteral("12"))
    KV_PROPERTY(QString, categoryNameController, setCategoryNameController, {})
    KV_PROPERTY(bool, wantToManageStock, setWantToManageStock, true)
    KV_PROPERTY(bool, stockEntryInBaseUnit, setStockEntryInBaseUnit, false)
    KV_PROPERTY(bool, isIncludeTax, setIsIncludeTax, false)
    KV_PROPERTY(bool, canOverallDiscountApply, setCanOverallDiscountApply, true)
    KV_PROPERTY(bool, hideFromMainMenu, setHideFromMainMenu, false)
    KV_PROPERTY(double, discountPercentage, setDiscountPercentage, 0)
    KV_PROPERTY(QVariantMap, selectedGst, setSelectedGst, {})
    KV_PROPERTY(qint64, productCategoryId, setProductCategoryId, 0)
    KV_PROPERTY(bool, isBottomSheetOpen, setIsBottomSheetOpen, false)
    KV_PROPERTY(bool, batchTrackingEnabled, setBatchTrackingEnabled, false)
    KV_PROPERTY(QVariant, selectedBatchId, setSelectedBatchId, {})
    KV_PROPERTY(bool, createNewBatch, setCreateNewBatch, false)
    KV_PROPERTY(QString, batchNumberController, setBatchNumberController, {})
    KV_PROPERTY(QString, batchManufacturingDateController, setBatchManufacturingDateController, {})
    KV_PROPERTY(QString, batchExpiryDateController, setBatchExpiryDateController, {})
    KV_PROPERTY(QDate, batchManufacturingDate, setBatchManufacturingDate, {})
    KV_PROPERTY(QDate, batchExpiryDate, setBatchExpiryDate, {})
    KV_PROPERTY(bool, trackManufacturingDate, setTrackManufacturingDate, true)
    KV_PROPERTY(bool, requiresSerialNumber, setRequiresSerialNumber, false)
    KV_PROPERTY(bool, allowBatchSelection, setAllowBatchSelection, false)
    KV_PROPERTY(bool, hasWarranty, setHasWarranty, true)
    KV_PROPERTY(int, warrantyPeriodMonths, setWarrantyPeriodMonths, 12)
    KV_PROPERTY(QString, warrantyType, setWarrantyType, QStringLiteral("MANUFACTURER"))
    KV_PROPERTY(bool, trackIMEI, setTrackIMEI, false)
    KV_PROPERTY(bool, trackMACAddress, setTrackMACAddress, false)
    KV_PROPERTY(QString, serialNumberFormat, setSerialNumberFormat, {})
    KV_PROPERTY(bool, isPerishable, setIsPerishable, false)
    KV_PROPERTY(QStringList, selectedTags, setSelectedTags, {})
    KV_PROPERTY(QString, productImageFile, setProductImageFile, {})
    KV_PROPERTY(QString, productImagePath, setProductImagePath, {})
    KV_PROPERTY(QStringList, additionalImageFiles, setAdditionalImageFiles, {})
    KV_PROPERTY(QStringList, editAdditionalImageFiles, setEditAdditionalImageFiles, {})
    KV_PROPERTY(QStringList, galleryUrls, setGalleryUrls, {})
    KV_PROPERTY(bool, showAdditionalImages, setShowAdditionalImages, false)
    // One map a variant row: id (0 = new), name, description, price, mrp, purchasePrice, barcode, stock,
    // unitId, unitFactor, wantToManageStock, isStockIn, stockInBaseUnit, discountPercentage, addOnIds, and
    // draftKey (the row's own key while the form is open). The view's rows are keyed by draftKey: adding or
    // editing a variant keeps the other rows' delegates.
    Q_PROPERTY(KeyedRecordModel *variantRows READ variantRowModel CONSTANT)
    // Counts the changes of the variant rows (a binding that reads whole rows depends on it).
    KV_READONLY_PROPERTY(int, variantRowsRevision, setVariantRowsRevision, 0)
    Q_PROPERTY(QStringList foodTypeTags READ foodTypeTags CONSTANT)

public:
    // `addOns`: the add-on selection the body names and the clear empties; `categories`: the category
    // names the AI picture is asked for. Either may be null.
    explicit ProductFormState(AddOnSelection *addOns = nullptr, CatalogCategories *categories = nullptr,
                              QObject *parent = nullptr);

    // The registered form, or null before the inventory is composed.
    static ProductFormState *find();

    QStringList foodTypeTags() const;
    Q_INVOKABLE void clearProductControllers();
    Q_INVOKABLE void clearVariantControllerList();
    Q_INVOKABLE void toggleBottomSheet(bool open) { setIsBottomSheetOpen(open); }
    // The product's add/edit body from the form.
    Json createProduct() const;
    Q_INVOKABLE QVariantMap productBody() const;
    std::optional<Json> getBatchDataForStockUpdate() const;
    void setEditInitialValue(const Product &product);
    // Prices in the form are shown as the customer sees them (tax added when the product's price
    // includes tax). `shownPrice` gives the text for a stored base price and remembers it under `key`;
    // `basePrice` turns a typed text back into the base price to store: the remembered base while the
    // text, the tax switch and the rate are as they were filled, else the text converted.
    QString shownPrice(const QString &key, std::optional<double> base);
    Json basePrice(const QString &key, const QString &text) const;
    double formTaxRate() const;
    Q_INVOKABLE void addVariantController(const QVariantMap &variant = {});
    Q_INVOKABLE void removeVariantController(int index);
    // A variant row's discount from its price and MRP, in percent.
    Q_INVOKABLE double calculateDiscountPercentage(int index);
    Q_INVOKABLE double calculateProductDiscountPercentage();
    // EAN-13 from the millisecond clock.
    Q_INVOKABLE static QString generateNumericCode();

    QVariantList variantRows() const { return m_variantRows; }
    // A row without a draft key is given a new one.
    void setVariantRows(const QVariantList &rows);
    KeyedRecordModel *variantRowModel() { return &m_variantRowModel; }
    Q_SIGNAL void variantRowsChanged();

    // The object holding the catalogue's lists the form's screens pick from (categories, units, price
    // categories: the inventory controller), or null.
    QObject *lists() const { return m_lists; }
    void setLists(QObject *lists) { m_lists = lists; }

    // ---- images ------------------------------------------------------------------------------------
    // A picked (and cropped) main image; an empty path means nothing was taken.
    Q_INVOKABLE void setPickedProductImage(const QString &path);
    Q_INVOKABLE void addPickedAdditionalImage(const QString &path, bool isEdit = false);
    // The AI picture's file, for the cropper; none when the form lacks a name or a category, or no
    // `aiPicture` is set.
    QCoro::Task<std::optional<QString>> generateProductImageWithAi(bool additional = false);
    // Makes the picture of product `name` in `category`: the main one, or the additional one at `index`.
    // Set by the owner (the store's AI service is a view model this folder does not include).
    std::function<QCoro::Task<std::optional<QString>>(QString name, QString category, bool additional, int index)>
        aiPicture;

private:
    QString categoryName() const;
    // Adds a row of the variant list and works out its discount.
    void appendVariantRow(const QVariantMap &row);

    QVariantList m_variantRows;
    KeyedRecordModel m_variantRowModel;
    qint64 m_lastDraftKey = 0;
    QPointer<AddOnSelection> m_addOns;
    QPointer<CatalogCategories> m_categories;
    QPointer<QObject> m_lists;
    struct PriceFill
    {
        QString text;
        double base = 0;
    };
    QHash<QString, PriceFill> m_priceFill;
    bool m_fillIncludeTax = false;
    double m_fillRate = 0;
};
