#pragma once
// The ready-made catalogue shared by all stores: page-by-page name search, and taking an item over
// into the product form. Only the newest search's replies are kept.

#include "catalog/CatalogProduct.h"
#include "core/KeyedRecordModel.h"
#include "core/Property.h"

#include <QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class CatalogSearch : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The items found, kept by name and pack (the catalogue's items carry no id): a page appended keeps the
    // cards shown.
    Q_PROPERTY(KeyedRecordModel *catalogProducts READ catalogRows CONSTANT)
    KV_PROPERTY_MEMBERS(QVariantList, catalogProducts, setCatalogProducts, {})
    KV_PROPERTY(QString, catalogSearchQuery, setCatalogSearchQuery, {})
    KV_PROPERTY(int, catalogPage, setCatalogPage, 1)
    KV_READONLY_PROPERTY(int, catalogTotalPages, setCatalogTotalPages, 1)
    KV_READONLY_PROPERTY(bool, isCatalogLoading, setIsCatalogLoading, false)
    KV_READONLY_PROPERTY(bool, isCatalogLoadingMore, setIsCatalogLoadingMore, false)
public:
    static constexpr int kPageSize = 60;
    explicit CatalogSearch(QObject *parent = nullptr);

    QCoro::Task<> searchCatalogProductByName(QString text);
    Q_INVOKABLE void search(const QString &text);
    // The next page when there is one.
    Q_INVOKABLE void loadMore(const QString &text);
    // Fills the inventory controller's product form from the item.
    Q_INVOKABLE void catalogAddProduct(const QVariantMap &item);
    // What a card shows: {name, price, description, image}.
    Q_INVOKABLE static QVariantMap cardView(const QVariantMap &item);
    KeyedRecordModel *catalogRows() { return &m_catalogRows; }

private:
    KeyedRecordModel m_catalogRows;
    int m_generation = 0;
};
