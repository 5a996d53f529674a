#pragma once
// The add-on management screen's rules: the list filter, each card's texts, the add and edit form
// checks, and the price-category prices shown and sent.

#include "catalog/AddOn.h"
#include "catalog/AddOnCategory.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace addonforms {
// categoryId: 0 all, -1 without a category, v > 0 that category. Query: name, plain-decimal price or
// HSN code contains it (case ignored).
QList<AddOn> filter(const QList<AddOn> &all, const QString &query, int categoryId);
// The trimmed name of the first category with the id and a non-empty name.
QString categoryDisplayName(const QList<AddOnCategory> &categories, std::optional<qint64> id);
// The card's texts: displayPrice ("₹…"), taxBadge, stockTag, stockPositive, qtyTag, categoryName, name.
QVariantMap card(const AddOn &a, const QList<AddOnCategory> &categories, int selectedMenu);
// One message per failing field (keys: name, price, hsnCode, taxRate, minQty, maxQty, stockQty,
// lowStockAlertQty, "pc_<index>"). `form` holds the texts; manage stock and the edit's stock on hand
// ("currentStock") decide the stock checks; priceCategories are {id, name} maps matched by index with
// the form's "priceCategoryPrices" list.
QVariantMap validate(const QVariantMap &form, bool isEdit, const QVariantList &priceCategories);
// Why a typed price is no price (0 or more), naming the field; "" when it is one. The writes ask it too.
QString priceError(const QString &text);
// The prices of the price-category fields to send: entries above 0, tax taken out when included.
Json preparePriceCategories(const QVariantList &texts, const QVariantList &priceCategories, bool includeTax,
                            double taxRate);
// The edit dialog's price-category texts (tax added back when included; 50 reads 50, 12.5 reads 12.50).
QVariantList loadPriceCategories(const AddOn &a, const QVariantList &priceCategories);
// The edit's stock change: the amount with its sign, in plain decimal form (-5.0; -0.0 out of stock).
QString stockChange(const QString &amount, bool stockIn);
} // namespace addonforms

// QML face of the rules above over the application's add-ons controller. Its price categories are the
// inventory's model (`InventoryController.priceCategories`) or a list of the same maps.
class AddOnScreenRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE QVariantList shownAddOns(const QString &query, int categoryId, int selectedMenu) const;
    Q_INVOKABLE QVariantMap validate(const QVariantMap &form, bool isEdit, const QVariant &priceCategories) const;
    Q_INVOKABLE QVariantMap preparePriceCategories(const QVariantList &texts, const QVariant &priceCategories,
                                                   bool includeTax, double taxRate) const;
    Q_INVOKABLE QVariantList loadPriceCategories(const QVariantMap &addOn, const QVariant &priceCategories) const;
    Q_INVOKABLE QString stockChange(const QString &amount, bool stockIn) const
    {
        return addonforms::stockChange(amount, stockIn);
    }
    // The edit dialog's price text: the display price of the stored price.
    Q_INVOKABLE QString editPriceText(const QVariantMap &addOn) const;
    Q_INVOKABLE QString plainDecimal(double value) const;
};
