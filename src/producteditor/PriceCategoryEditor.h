#pragma once
// The price categories screen's list and actions over catalog/CatalogPriceCategories (offline-first
// writes): list, add, rename, switch on or off, delete. A blank name is refused before anything is sent
// or queued.

#include "catalog/CatalogCategories.h"
#include "catalog/PriceCategory.h"
#include "core/KeyedRecordModel.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class PriceCategoryEditor : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The categories as rows keyed by id: a change to one updates its card in place.
    Q_PROPERTY(KeyedRecordModel *priceCategories READ priceCategoryRows CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)

public:
    // The registered service's list (none while no inventory controller is registered).
    explicit PriceCategoryEditor(QObject *parent = nullptr);
    explicit PriceCategoryEditor(CatalogPriceCategories *service, QObject *parent = nullptr);

    QVariantList priceCategories() const;
    KeyedRecordModel *priceCategoryRows() { return &m_rows; }
    bool loading() const { return m_service && m_service->isLoading(); }

    // Grid columns for the width available: 1 below 600, 2 below 900, else 3.
    Q_INVOKABLE static int columnsFor(double width);
    // "" when the name may be saved, else the message shown under the field.
    Q_INVOKABLE static QString validateName(const QString &name);

    Q_INVOKABLE void refresh(bool force = false);
    // Start the write; false (with the message shown) when refused before sending.
    Q_INVOKABLE bool add(const QString &name, const QString &description);
    Q_INVOKABLE bool edit(const QVariantMap &category, const QString &name, const QString &description);
    Q_INVOKABLE void setActive(const QVariantMap &category, bool active);
    Q_INVOKABLE void remove(const QVariantMap &category);

    QCoro::Task<CatalogWriteResult> addCategory(QString name, QString description);
    QCoro::Task<CatalogWriteResult> editCategory(QVariantMap category, QString name, QString description);

Q_SIGNALS:
    void priceCategoriesChanged();
    void loadingChanged();

private:
    QPointer<CatalogPriceCategories> m_service;
    KeyedRecordModel m_rows;
};
