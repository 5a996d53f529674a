#pragma once
// The dashboard's sales filters: the value, the controller holding the applied ones, and the working copy
// the filters dialog edits until Apply.

#include "core/KeyedRecordModel.h"
#include "core/Property.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>

struct SalesSummaryFilters
{
    QStringList customerTypes;
    QStringList paymentMethods;
    QList<qint64> categoryIds;
    QStringList productKeys;

    // "customerType", "paymentMethods", "categoryIds", "productKeys", each only for a non-empty list, joined by ",".
    QVariantMap toQueryParams() const;
    bool isEmpty() const;
    bool operator==(const SalesSummaryFilters &) const = default;

    QVariantMap toVariant() const;
    static SalesSummaryFilters fromVariant(const QVariantMap &map);

    static QString productKey(qint64 productId);
    static QString variantKey(qint64 productId, qint64 variantId);
};

class SalesSummaryFilterController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("found through the registry")
    Q_PROPERTY(QVariantMap filters READ filtersMap NOTIFY filtersChanged)
    Q_PROPERTY(int selectionCount READ selectionCount NOTIFY filtersChanged)

public:
    using QObject::QObject;

    const SalesSummaryFilters &filters() const { return m_filters; }
    QVariantMap filtersMap() const { return m_filters.toVariant(); }
    int selectionCount() const;
    void setFilters(SalesSummaryFilters filters);
    Q_INVOKABLE void setFiltersMap(const QVariantMap &filters) { setFilters(SalesSummaryFilters::fromVariant(filters)); }

    // The registered controller's query parameters; empty when none is registered.
    static QVariantMap registeredQueryParams();
    // The dashboard registers one permanently when absent.
    static SalesSummaryFilterController *ensureRegistered();

Q_SIGNALS:
    void filtersChanged();

private:
    SalesSummaryFilters m_filters;
};

// The filters dialog's working copy: insertion-ordered selections, the category and product lists it loads.
class SalesSummaryFiltersDraft : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList customerTypes READ customerTypes NOTIFY selectionChanged)
    Q_PROPERTY(QStringList paymentMethods READ paymentMethods NOTIFY selectionChanged)
    Q_PROPERTY(QVariantList categoryIds READ categoryIdList NOTIFY selectionChanged)
    Q_PROPERTY(QStringList productKeys READ productKeys NOTIFY selectionChanged)
    Q_PROPERTY(int selectionCount READ selectionCount NOTIFY selectionChanged)
    Q_PROPERTY(QString headerText READ headerText NOTIFY selectionChanged)
    Q_PROPERTY(QString applyText READ applyText NOTIFY selectionChanged)
    Q_PROPERTY(QStringList customerTypeChoices READ customerTypeChoices CONSTANT)
    Q_PROPERTY(QStringList paymentMethodChoices READ paymentMethodChoices CONSTANT)
    KV_PROPERTY(QString, categorySearch, setCategorySearch, {})
    KV_PROPERTY(QString, productSearch, setProductSearch, {})
    // The categories loaded (the screen reads whether there are any); the shown ones are `shownCategories`.
    KV_READONLY_PROPERTY(QVariantList, categories, setCategories, {})
    // The products found, kept by key.
    Q_PROPERTY(KeyedRecordModel *products READ productRows CONSTANT)
    KV_PROPERTY_MEMBERS(QVariantList, products, setProducts, {})
    KV_READONLY_PROPERTY(bool, categoriesLoading, setCategoriesLoading, false)
    KV_READONLY_PROPERTY(bool, categoriesLoaded, setCategoriesLoaded, false)
    KV_READONLY_PROPERTY(bool, productsLoading, setProductsLoading, false)
    // The categories matching the search, kept by id: a letter typed keeps the rows still shown.
    Q_PROPERTY(KeyedRecordModel *shownCategories READ shownCategoryRows CONSTANT)

public:
    explicit SalesSummaryFiltersDraft(QObject *parent = nullptr);

    static const QStringList &masterCustomerTypes();
    static const QStringList &paymentMethodList();
    // The cart's customer types; the master list while no cart provides any.
    static void setCustomerTypesProvider(std::function<QStringList()> provider);

    Q_INVOKABLE void open(const QVariantMap &filters);
    void open(const SalesSummaryFilters &filters);
    QStringList customerTypes() const { return m_customerTypes; }
    QStringList paymentMethods() const { return m_paymentMethods; }
    QVariantList categoryIdList() const;
    QStringList productKeys() const { return m_productKeys; }
    int selectionCount() const;
    QString headerText() const;
    QString applyText() const;
    QStringList customerTypeChoices() const;
    QStringList paymentMethodChoices() const { return paymentMethodList(); }
    QVariantList shownCategories() const;
    KeyedRecordModel *shownCategoryRows() { return &m_shownCategoryRows; }
    KeyedRecordModel *productRows() { return &m_productRows; }

    Q_INVOKABLE static QString chipLabel(const QString &type);
    Q_INVOKABLE void toggleCustomerType(const QString &type);
    Q_INVOKABLE void togglePaymentMethod(const QString &method);
    Q_INVOKABLE void toggleCategory(qint64 id);
    Q_INVOKABLE void toggleProductKey(const QString &key);
    Q_INVOKABLE bool isCategorySelected(qint64 id) const { return m_categoryIds.contains(id); }
    Q_INVOKABLE bool isProductKeySelected(const QString &key) const { return m_productKeys.contains(key); }
    Q_INVOKABLE void clearAll();
    SalesSummaryFilters result() const;
    Q_INVOKABLE QVariantMap resultMap() const { return result().toVariant(); }

    // The first 50 categories of the store (ignored while a load runs).
    Q_INVOKABLE void loadCategories();
    // The first 30 products, with the keyword when not empty (ignored while a load runs).
    Q_INVOKABLE void loadProducts(const QString &keyword = {});

Q_SIGNALS:
    void selectionChanged();
    void shownCategoriesChanged();

private:
    static void toggle(QStringList &list, const QString &value);
    QStringList m_customerTypes;
    QStringList m_paymentMethods;
    QList<qint64> m_categoryIds;
    QStringList m_productKeys;
    KeyedRecordModel m_shownCategoryRows;
    KeyedRecordModel m_productRows;
};
