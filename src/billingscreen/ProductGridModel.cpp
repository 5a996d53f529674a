#include "billingscreen/ProductGridModel.h"

#include "billingscreen/BillingRules.h"
#include "i18n/LocalString.h"

#include <algorithm>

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
    case NameRole: return p.name.value_or(QString()); // as stored
    case PriceTextRole: return priceText(p);
    case HasVariantRole: return p.haveVariantValue();
    case VariantsTextRole:
        return QString::number(p.variantsValue().size()) + QLatin1Char(' ') +
               LocalString::instance().text(QStringLiteral("variants_available"));
    case StockTextRole:
        if (m_appointmentColours) {
            const auto s = billingrules::pickerStock(p);
            return s ? QString::number(*s, 'f', 1) : QString();
        }
        return billingrules::badgeText(p, m_stockMap);
    case BadgeRole:
        if (m_appointmentColours) {
            const auto s = billingrules::pickerStock(p);
            return s ? billingrules::badgeName(billingrules::pickerBadge(*s, kPickerLowStock)) : QString();
        }
        return billingrules::badgeName(billingrules::badgeFor(p, m_stockMap));
    case ShowBadgeRole:
        if (m_appointmentColours)
            return !p.haveVariantValue() && p.wantToManageStockValue() && billingrules::pickerStock(p).has_value();
        return (p.haveVariantValue() || p.wantToManageStockValue()) &&
               billingrules::badgeFor(p, m_stockMap) != billingrules::Badge::None;
    case StripRole: return m_appointmentColours ? billingrules::pickerStripColor(p) : billingrules::stripColor(p);
    case BackgroundRole:
        return m_appointmentColours ? (p.id && m_inCart.contains(*p.id) ? billingrules::kLightGreen : billingrules::kWhite)
                                    : billingrules::backgroundColorOf(p, m_inCart);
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
    // The listing the grid already shows (the same list, not a copy: a changed product makes the listing's
    // its own) leaves every card as it is: a screen shown again over its kept listing rebinds no card.
    if (m_products.isSharedWith(products))
        return;
    // The rows of the same products at the head and at the tail stay (their cards refreshed); the rows
    // between are removed and the new ones inserted.
    const qsizetype oldCount = m_products.size(), newCount = products.size();
    qsizetype head = 0;
    while (head < oldCount && head < newCount && m_products[head].id == products[head].id)
        ++head;
    qsizetype tail = 0;
    while (tail < oldCount - head && tail < newCount - head &&
           m_products[oldCount - 1 - tail].id == products[newCount - 1 - tail].id)
        ++tail;
    if (head + tail == 0 && oldCount > 0 && newCount > 0) {
        // A listing that shares nothing with the last one: the cards there are refilled in place (no
        // delegate made again), the rows beyond removed or added, and the grid goes back to its start.
        const qsizetype keep = std::min(oldCount, newCount);
        if (oldCount > keep) {
            beginRemoveRows({}, int(keep), int(oldCount - 1));
            m_products.remove(keep, oldCount - keep);
            endRemoveRows();
        }
        for (qsizetype i = 0; i < keep; ++i)
            m_products[i] = products[i];
        Q_EMIT dataChanged(index(0), index(int(keep) - 1));
        if (newCount > keep) {
            beginInsertRows({}, int(keep), int(newCount - 1));
            m_products.append(products.mid(keep));
            endInsertRows();
        }
        m_products = products;
        if (oldCount != newCount)
            Q_EMIT countChanged();
        Q_EMIT replaced();
        return;
    }
    if (oldCount - tail > head) {
        beginRemoveRows({}, int(head), int(oldCount - tail - 1));
        m_products.remove(head, oldCount - tail - head);
        endRemoveRows();
    }
    if (newCount - tail > head) {
        beginInsertRows({}, int(head), int(newCount - tail - 1));
        m_products.insert(head, newCount - tail - head, Product());
        for (qsizetype i = head; i < newCount - tail; ++i)
            m_products[i] = products[i];
        endInsertRows();
    }
    // Equal now: held as the listing's own list, so the same listing again is known at once.
    m_products = products;
    if (head > 0)
        Q_EMIT dataChanged(index(0), index(int(head) - 1));
    if (tail > 0)
        Q_EMIT dataChanged(index(int(newCount - tail)), index(int(newCount) - 1));
    if (oldCount != newCount)
        Q_EMIT countChanged();
}

void ProductGridModel::setCartKeys(const QStringList &keys)
{
    if (keys == m_cartKeys)
        return;
    m_cartKeys = keys;
    QSet<qint64> inCart = billingrules::productsOfKeys(keys);
    std::swap(m_inCart, inCart);
    // Only the cards whose product gained its first line or lost its last one change colour.
    for (qsizetype i = 0; i < m_products.size(); ++i) {
        const qint64 id = m_products[i].id.value_or(0);
        if (m_inCart.contains(id) != inCart.contains(id))
            Q_EMIT dataChanged(index(int(i)), index(int(i)), {BackgroundRole});
    }
}

void ProductGridModel::setMenu(int menu)
{
    m_menuPrices.clear();
    m_menu = menu;
    refreshAll();
}

void ProductGridModel::setAppointmentColours(bool on)
{
    if (m_appointmentColours == on)
        return;
    m_appointmentColours = on;
    refreshAll();
}

void ProductGridModel::setStockMap(const QVariantMap &stockMap)
{
    // The same map again (a screen shown again) changes no card.
    if (m_stockMap.isSharedWith(stockMap))
        return;
    m_stockMap = stockMap;
    refreshAll();
}

void ProductGridModel::refreshAll()
{
    if (!m_products.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_products.size()) - 1));
}
