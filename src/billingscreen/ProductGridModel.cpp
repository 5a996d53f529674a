#include "billingscreen/ProductGridModel.h"

#include "billingscreen/BillingRules.h"
#include "i18n/LocalString.h"

ProductGridModel::ProductGridModel(QObject *parent) : QAbstractListModel(parent) {}

int ProductGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_products.size());
}

QHash<int, QByteArray> ProductGridModel::roleNames() const
{
    return {{ProductIdRole, "productId"},   {NameRole, "name"},           {PriceTextRole, "priceText"},
            {HasVariantRole, "hasVariant"}, {VariantsTextRole, "variantsText"}, {StockTextRole, "stockText"},
            {BadgeRole, "badge"},           {ShowBadgeRole, "showBadge"}, {StripRole, "strip"},
            {BackgroundRole, "background"}, {IndicatorsRole, "indicators"}, {FavoriteRole, "favorite"}};
}

QString ProductGridModel::priceText(const Product &p) const
{
    if (m_menu == 0 || !p.id)
        return billingrules::formatCurrency(billingrules::displayedPrice(p));
    auto it = m_menuPrices.find(*p.id);
    if (it == m_menuPrices.end())
        it = m_menuPrices.insert(*p.id, categoryPrice ? categoryPrice(m_menu, *p.id) : std::nullopt);
    return billingrules::formatCurrency(billingrules::displayedPrice(p, *it));
}

QVariant ProductGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_products.size())
        return {};
    const Product &p = m_products.at(index.row());
    switch (role) {
    case ProductIdRole: return p.id ? QVariant(*p.id) : QVariant();
    case NameRole: return billingrules::titleCase(p.name.value_or(QString()));
    case PriceTextRole: return priceText(p);
    case HasVariantRole: return p.haveVariantValue();
    case VariantsTextRole:
        return QString::number(p.variantsValue().size()) + QLatin1Char(' ') +
               LocalString::instance().text(QStringLiteral("variants_available"));
    case StockTextRole: return billingrules::badgeText(p, m_stockMap);
    case BadgeRole: return billingrules::badgeName(billingrules::badgeFor(p, m_stockMap));
    case ShowBadgeRole:
        return (p.haveVariantValue() || p.wantToManageStockValue()) &&
               billingrules::badgeFor(p, m_stockMap) != billingrules::Badge::None;
    case StripRole: return billingrules::stripColor(p);
    case BackgroundRole: return billingrules::backgroundColor(p, m_cartKeys);
    case IndicatorsRole: return billingrules::indicators(p);
    case FavoriteRole: return p.isFavorite.value_or(false);
    }
    return {};
}

QVariantMap ProductGridModel::card(int row) const
{
    QVariantMap out;
    const QModelIndex i = index(row);
    const auto names = roleNames();
    for (auto it = names.begin(); it != names.end(); ++it)
        out.insert(QString::fromLatin1(it.value()), data(i, it.key()));
    return out;
}

void ProductGridModel::setProducts(const QList<Product> &products)
{
    // Pages appended: the old rows are a prefix of the new list.
    bool prefix = products.size() >= m_products.size() && !m_products.isEmpty();
    for (int i = 0; prefix && i < m_products.size(); ++i)
        prefix = m_products[i].id == products[i].id;
    if (prefix) {
        const int old = int(m_products.size());
        if (products.size() > old) {
            beginInsertRows({}, old, int(products.size()) - 1);
            m_products = products;
            endInsertRows();
            Q_EMIT countChanged();
        } else {
            m_products = products;
        }
        refreshAll();
        return;
    }
    beginResetModel();
    m_products = products;
    endResetModel();
    Q_EMIT countChanged();
}

void ProductGridModel::setCartKeys(const QStringList &keys)
{
    if (keys == m_cartKeys)
        return;
    m_cartKeys = keys;
    refreshAll();
}

void ProductGridModel::setMenu(int menu)
{
    m_menuPrices.clear();
    m_menu = menu;
    refreshAll();
}

void ProductGridModel::setStockMap(const QVariantMap &stockMap)
{
    m_stockMap = stockMap;
    refreshAll();
}

void ProductGridModel::refreshAll()
{
    if (!m_products.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_products.size()) - 1));
}
