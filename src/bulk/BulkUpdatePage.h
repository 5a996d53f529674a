#pragma once
// The state of the bulk update screen: the product table of the current listing page (one page at a
// time, each product followed by its variants), the selection (kept apart from the rows, so it survives
// paging), the tax and price cards, and the rules that turn them into one bulk request.

#include "bulk/BulkInventoryController.h"
#include "bulk/NamedRecordModel.h"
#include "catalog/Product.h"
#include "core/Property.h"

#include <QAbstractListModel>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <variant>

class CatalogListing;
class CatalogCategories;

// The rows of the table: a product row followed by one row per variant.
class BulkRowsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the page's rows")
public:
    enum Role { Kind = Qt::UserRole + 1, ProductId, VariantId, Name, Price, Mrp, Tax, Purchase, Selected, VariantCount, Block };
    struct Row
    {
        bool variant = false;
        qint64 productId = 0, variantId = 0;
        QString name, price, mrp, tax, purchase;
        int variantCount = 0;
    };
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setRows(QList<Row> rows);
    void selectionChanged();
    const QList<Row> &rows() const { return m_rows; }
    std::function<bool(const Row &)> isSelected;

private:
    QList<Row> m_rows;
};

class BulkUpdatePage : public QObject
{
    Q_OBJECT
    QML_ELEMENT
public:
    enum Scope { Selected, AllProducts, AllVariants, AllCatalog };
    Q_ENUM(Scope)
    enum Mode { Absolute, RelativePercent, RelativeAmount };
    Q_ENUM(Mode)

private:
    KV_PROPERTY(QString, searchText, setSearchText, {})
    KV_PROPERTY(QString, sellingPriceText, setSellingPriceText, {})
    KV_PROPERTY(QString, mrpText, setMrpText, {})
    KV_PROPERTY(QString, purchasePriceText, setPurchasePriceText, {})
    KV_PROPERTY(QString, taxRateText, setTaxRateText, {})
    KV_PROPERTY(QString, adjustmentText, setAdjustmentText, {})
    KV_READONLY_PROPERTY(bool, selectAll, setSelectAllFlag, false)
    KV_READONLY_PROPERTY(int, scope, setScopeValue, 0)
    KV_PROPERTY(int, mode, setMode, 0)
    KV_PROPERTY(bool, taxStatus, setTaxStatus, true)
    KV_READONLY_PROPERTY(bool, isIncludeTax, setIsIncludeTaxValue, false)
    KV_PROPERTY(bool, convertToExclusive, setConvertToExclusive, false)
    KV_PROPERTY(bool, updateSellingPrice, setUpdateSellingPrice, true)
    KV_PROPERTY(bool, updateMrp, setUpdateMrp, true)
    KV_PROPERTY(bool, updatePurchasePrice, setUpdatePurchasePrice, false)
    KV_READONLY_PROPERTY(qint64, selectedCategoryId, setSelectedCategoryIdValue, 0)
    KV_READONLY_PROPERTY(bool, busy, setBusy, false)
    // An update the server applied whose catalogue pull failed: "Sync again" is offered.
    KV_READONLY_PROPERTY(bool, syncFailed, setSyncFailed, false)
    KV_READONLY_PROPERTY(QString, lastMessage, setLastMessage, {})
    Q_PROPERTY(QObject *rows READ rowsObject CONSTANT)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)
    Q_PROPERTY(int variantKeyCount READ variantKeyCount NOTIFY selectionChanged)
    Q_PROPERTY(QString badgeText READ badgeText NOTIFY selectionChanged)
    Q_PROPERTY(QString fieldsText READ fieldsText NOTIFY fieldsTextChanged)
    Q_PROPERTY(int currentPage READ currentPage NOTIFY listingChanged)
    Q_PROPERTY(int totalPages READ totalPages NOTIFY listingChanged)
    Q_PROPERTY(int loadedCount READ loadedCount NOTIFY listingChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY listingChanged)
    // "All categories", then the categories: rows keyed by id, with `id` and `name` roles for the box.
    Q_PROPERTY(KeyedRecordModel *categories READ categoryRows CONSTANT)

public:
    explicit BulkUpdatePage(QObject *parent = nullptr);
    // Without a window: the products the table shows (tests), and the listing it pages through and the
    // categories it offers (the registered ones unless given; null shows none).
    void follow(CatalogListing *listing, CatalogCategories *categories);
    void setPageProducts(QList<Product> products);

    QObject *rowsObject() { return &m_rows; }
    int selectedCount() const { return int(m_productIds.size()); }
    int variantKeyCount() const { return int(m_variantKeys.size()); }
    QString badgeText() const;
    QString fieldsText() const;
    int currentPage() const;
    int totalPages() const;
    int loadedCount() const;
    bool loading() const;
    QVariantList categories() const;
    KeyedRecordModel *categoryRows() { return &m_categoryRows; }

    const QList<qint64> &selectedProductIds() const { return m_productIds; }
    const QStringList &selectedVariantKeys() const { return m_variantKeys; }
    const BulkRowsModel &rowsModel() const { return m_rows; }

    // Selection.
    void applyProductSelection(const Product &product, bool selected);
    Q_INVOKABLE void toggleProduct(qint64 productId);
    Q_INVOKABLE void toggleVariant(qint64 productId, qint64 variantId);
    Q_INVOKABLE void setSelectAllChip(bool on);
    Q_INVOKABLE void clearSelection();
    Q_INVOKABLE void chooseScope(int scope);
    Q_INVOKABLE void setIsIncludeTax(bool on);
    Q_INVOKABLE bool isProductSelected(qint64 productId) const;
    Q_INVOKABLE bool isVariantSelected(qint64 productId, qint64 variantId) const;
    QList<qint64> effectiveSelectedProductIds() const;
    QList<BulkPriceUpdateItem> buildItemsForSelectedRows(std::optional<double> mrp, std::optional<double> price,
                                                         std::optional<double> purchasePrice) const;

    // The listing.
    Q_INVOKABLE void open();
    Q_INVOKABLE void chooseCategory(qint64 categoryId);
    Q_INVOKABLE void nextPage();
    Q_INVOKABLE void prevPage();

    // The cards: the request, or the message that refuses it.
    std::variant<BulkPriceRequest, QString> priceRequest() const;
    std::variant<BulkTaxRequest, QString> taxRequest() const;
    Q_INVOKABLE void applyPrices();
    Q_INVOKABLE void applyTax();
    Q_INVOKABLE void syncAgain();
    void resetAfterSuccessfulBulkUpdate();

    // Cell texts.
    static QString formatSellingDisplayPrice(const Product &p, std::optional<double> amount);
    static QString formatTax(bool inclusive, double rate);
    static QString formatPrice(std::optional<double> amount);

Q_SIGNALS:
    void selectionChanged();
    void fieldsTextChanged();
    void listingChanged();
    // A finished run: `ok` when the update and its pull both went through.
    void finished(bool ok, const QString &message);

private:
    void rebuildRows();
    void loadPage(int page);
    void takeOutcome(const BulkOutcome &outcome);
    const Product *productById(qint64 id) const;
    void removeVariantKeysFor(qint64 productId);

    QPointer<CatalogCategories> m_categories; // the categories
    NamedRecordModel m_categoryRows{QByteArrayList{"id", "name"}};
    QPointer<CatalogListing> m_listing;        // the listing it pages through
    bool m_ownPage = false; // products given by setPageProducts
    QList<Product> m_page;
    QList<qint64> m_productIds;
    QStringList m_variantKeys;
    BulkRowsModel m_rows;
};
