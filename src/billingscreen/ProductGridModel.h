#pragma once
// The billing grid's cards: one row per product of the catalogue listing, with what its card shows.
// A new listing keeps the rows it shares with the old one at its head and tail (pages appended insert
// rows; a narrowed search removes the rows between; a listing sharing no row refills the cards in
// place); a cart change refreshes only the cards whose product gained or lost its last line;
// price-category changes refresh the rows. The grid keeps its scroll position and current card.

#include "catalog/Product.h"

#include <QAbstractListModel>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

class ProductGridModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role {
        ProductIdRole = Qt::UserRole + 1,
        NameRole,
        PriceTextRole,
        HasVariantRole,
        VariantsTextRole,
        StockTextRole,
        BadgeRole,
        ShowBadgeRole,
        StripRole,
        BackgroundRole,
        IndicatorsRole,
        FavoriteRole,
    };

    explicit ProductGridModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // A price category's price for a product (none: no stored row, or no store database).
    std::function<std::optional<double>(int menu, qint64 productId)> categoryPrice;

    void setProducts(const QList<Product> &products);
    void setCartKeys(const QStringList &keys);
    void setMenu(int menu);
    void setStockMap(const QVariantMap &stockMap);
    // The appointment picker's colours: the strip green when the product passes the stock check, else red;
    // the card white or, with a cart line, light green (no serial-blocked pink).
    void setAppointmentColours(bool on);
    // The picker's low-stock bound (the inventory's lowStockLimit).
    static constexpr double kPickerLowStock = 5;
    const QList<Product> &products() const { return m_products; }

    // The card's values as a map (tests, and the card's rules in one place).
    Q_INVOKABLE QVariantMap card(int row) const;

Q_SIGNALS:
    void countChanged();
    // The listing was replaced by one that shares no row with it: the grid shows it from its start.
    void replaced();

private:
    void refreshAll();
    QString priceText(const Product &p) const;

    QList<Product> m_products;
    QStringList m_cartKeys;
    QSet<qint64> m_inCart; // products of m_cartKeys
    QVariantMap m_stockMap;
    int m_menu = 0;
    bool m_appointmentColours = false;
    mutable QHash<qint64, std::optional<double>> m_menuPrices; // for m_menu
};
