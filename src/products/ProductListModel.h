#pragma once
// The catalogue's listing (catalog/CatalogListing) as a list model for the product list view. A later page or a
// search's rows arrive as inserted rows, changed products as changed rows, and only an unrelated listing
// resets the model, so the view keeps its scroll position while pages load.

#include <QAbstractListModel>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class CatalogListing;
class LowStock;

class ProductListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // Another listing than the shared one (the low-stock list); empty follows the listing.
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
public:
    enum Roles { ProductRole = Qt::UserRole + 1, ProductIdRole };
    explicit ProductListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_rows.size()); }
    QString source() const { return m_source; }
    void setSource(const QString &source);

    // Follows another listing than the shared one (a picker's own); null shows nothing.
    void follow(CatalogListing *listing);
    // Applies a new listing as the smallest change (tests call it directly with lists of product maps).
    void apply(const QVariantList &rows);

Q_SIGNALS:
    void countChanged();
    void sourceChanged();

private:
    void reload();
    QPointer<CatalogListing> m_listing;
    QPointer<LowStock> m_lowStock;
    QString m_source;
    QVariantList m_rows;
    QList<qint64> m_ids;
};
