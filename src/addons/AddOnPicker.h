#pragma once
// The add-on picker's state and rules for one opening: which add-ons are offered, what is selected and in
// what quantity, and the stock guard (an add-on that manages stock can be chosen only while what the
// cart's lines and the selected table's pending KOTs have not taken covers its minimum, and raised only
// within its limits). The product-level selection is the registered `AddOnSelection`; the per-variant
// selection of the product editor is held here.

#include "catalog/AddOn.h"
#include "catalog/Product.h"
#include "core/KeyedRecordModel.h"
#include "stock/StockManager.h"

#include <QHash>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class AddOnsController;

class AddOnPicker : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // The offered add-ons as cards (by id): a card read again changes in place, so the grid keeps its current
    // card; `shownAddOnsVariant` is the same rows as a list.
    Q_PROPERTY(KeyedRecordModel *shownAddOns READ shownRows CONSTANT)
    Q_PROPERTY(QVariantList selectedIds READ selectedIdsVariant NOTIFY selectionChanged)
    Q_PROPERTY(QVariantMap quantities READ quantitiesVariant NOTIFY selectionChanged)
    Q_PROPERTY(int selectedCategoryFilter READ selectedCategoryFilter WRITE setSelectedCategoryFilter NOTIFY shownChanged)
    Q_PROPERTY(bool isAdd READ isAdd WRITE setIsAdd NOTIFY modeChanged)
    Q_PROPERTY(bool isCart READ isCart WRITE setIsCart NOTIFY modeChanged)
    Q_PROPERTY(bool isCartGiven READ isCartGiven WRITE setIsCartGiven NOTIFY modeChanged)
    Q_PROPERTY(bool isCartEdit READ isCartEdit WRITE setIsCartEdit NOTIFY modeChanged)
    // Editor mode for one variant row: its selection is its own list (see setVariantAddOns).
    Q_PROPERTY(bool variantFlag MEMBER variantFlag NOTIFY modeChanged)
    Q_PROPERTY(int variantIndex MEMBER variantIndex NOTIFY modeChanged)

public:
    explicit AddOnPicker(QObject *parent = nullptr);

    // ---- arguments (set before `open`) -----------------------------------------------------------
    bool isAdd() const { return m_isAdd; }
    void setIsAdd(bool v) { m_isAdd = v; Q_EMIT modeChanged(); }
    bool isCart() const { return m_isCart; }
    void setIsCart(bool v) { m_isCart = v; m_isCartGiven = true; Q_EMIT modeChanged(); }
    bool isCartGiven() const { return m_isCartGiven; }
    void setIsCartGiven(bool v) { m_isCartGiven = v; Q_EMIT modeChanged(); }
    bool isCartEdit() const { return m_isCartEdit; }
    void setIsCartEdit(bool v) { m_isCartEdit = v; Q_EMIT modeChanged(); }
    bool variantFlag = false;
    int variantIndex = 0;
    std::optional<QList<AddOn>> productAddons;
    std::optional<Product> product;
    std::optional<Variants> variant;
    // The cart's lines and the selected table's pending KOTs (the cart engine supplies it).
    std::function<StockCheckCart()> cartState;
    // The catalogue listing searched for the latest stock of an offered add-on.
    std::function<QList<Product>()> productList;

    // Loads what is missing, fixes the starting quantities and the locked limits.
    Q_INVOKABLE void open();

    // ---- what is shown -----------------------------------------------------------------------
    QList<AddOn> filteredAddOns() const;
    // filteredAddOns without repeated ids (except with offered add-ons in cart mode).
    QList<AddOn> shownAddOns() const;
    QVariantList shownAddOnsVariant() const;
    KeyedRecordModel *shownRows() { return &m_shownRows; }
    int selectedCategoryFilter() const { return m_categoryFilter; }
    void setSelectedCategoryFilter(int v);
    Q_INVOKABLE bool isCategoryInactive(const QVariantMap &addOn) const;
    bool isCategoryInactive(const AddOn &a) const;
    bool isSelected(const AddOn &a) const;
    Q_INVOKABLE bool isSelectedId(qint64 id) const;
    // "" when not stock-managed, "Out of Stock", else the stock figure in decimal form.
    static QString stockStatusText(const AddOn &a);
    Q_INVOKABLE QString stockStatusTextOf(const QVariantMap &addOn) const;

    // ---- rules -------------------------------------------------------------------------------
    // Selects (after the stock check) or deselects; false when refused (a toast says why).
    bool handleSelectionToggle(bool select, const AddOn &addOn);
    bool increaseQuantity(const AddOn &addOn);
    bool decreaseQuantity(const AddOn &addOn);
    Q_INVOKABLE bool toggle(const QVariantMap &addOn);
    Q_INVOKABLE bool increase(const QVariantMap &addOn);
    Q_INVOKABLE bool decrease(const QVariantMap &addOn);
    Q_INVOKABLE int quantityOf(const QVariantMap &addOn) const;

    // Stock the cart and pending KOTs leave for the add-on; with `lineQuantities`/`productQty` the line
    // being edited is left out of the usage. Unlimited when the add-on does not manage stock.
    double remainingStock(const AddOn &addOn, const QHash<qint64, qint64> *lineQuantities, double productQty) const;
    // The line being edited: its add-on quantities and its quantity (1 when no line matches).
    struct ItemContext
    {
        QHash<qint64, qint64> addonQuantities;
        double productQty = 1;
    };
    std::optional<ItemContext> currentItemContext() const;

    // ---- the selection -----------------------------------------------------------------------
    const QList<AddOn> &selectedAddOns() const { return m_selected; }
    const QList<qint64> &selectedAddOnIds() const { return m_selectedIds; }
    const QList<QList<AddOn>> &variantAddOns() const { return m_variantAddOns; }
    const QList<QList<qint64>> &variantAddOnIds() const { return m_variantIds; }
    void setSelection(QList<AddOn> addOns);
    void setVariantSelection(int index, QList<AddOn> addOns);
    // The variant row's selection as the caller holds it (add-on maps); variantAddOnsChanged gives it back.
    Q_INVOKABLE void setVariantAddOns(int index, const QVariantList &addOns);
    const QHash<qint64, qint64> &addonQuantities() const { return m_quantities; }
    const QHash<qint64, qint64> &lockedMaxQuantities() const { return m_locked; }
    QVariantList selectedIdsVariant() const;
    QVariantMap quantitiesVariant() const;

Q_SIGNALS:
    void shownChanged();
    void selectionChanged();
    void modeChanged();
    // Editor mode for a variant: the row's selection after each change.
    void variantAddOnsChanged(int index, const QVariantList &addOns);

private:
    bool cartMode() const { return m_isCart; }
    bool usesVariantLists() const { return !cartMode() && variantFlag; }
    bool canSelect(const AddOn &addOn) const;
    QList<AddOn> enrich(const QList<AddOn> &offered) const;
    std::optional<double> latestStockFromInventory(qint64 id) const;
    std::optional<double> variantPriceFromController(qint64 id) const;
    void updateQuantityInList(const AddOn &addOn, qint64 quantity);
    void initAddonStockLimits();
    void publish();
    AddOnsController *controller() const;
    AddOn fromVariant(const QVariantMap &m) const;

    bool m_isAdd = false;
    bool m_isCart = false;
    bool m_isCartGiven = false;
    bool m_isCartEdit = false;
    int m_categoryFilter = 0;
    KeyedRecordModel m_shownRows;
    void syncShown();
    QList<AddOn> m_selected;
    QList<qint64> m_selectedIds;
    QList<QList<AddOn>> m_variantAddOns;
    QList<QList<qint64>> m_variantIds;
    QHash<qint64, qint64> m_quantities;
    QHash<qint64, qint64> m_locked;
    // The edited line as found at opening (the selection changes afterwards).
    bool m_contextFixed = false;
    std::optional<ItemContext> m_context;
};
