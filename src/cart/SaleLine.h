#pragma once
// A line of the sale as the sale keeps it (`CartLineState`, one per line key, in `OrderedMap`s that keep
// the order lines were added in) and the options a line change takes.

#include "cart/Cart.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Insertion-ordered map of line key -> value; one entry per key.
template <class V> class OrderedMap
{
public:
    bool contains(const QString &k) const { return m_values.contains(k); }
    const V *find(const QString &k) const
    {
        auto it = m_values.constFind(k);
        return it == m_values.constEnd() ? nullptr : &it.value();
    }
    V *find(const QString &k)
    {
        auto it = m_values.find(k);
        return it == m_values.end() ? nullptr : &it.value();
    }
    V &operator[](const QString &k)
    {
        if (!m_values.contains(k))
            m_keys << k;
        return m_values[k];
    }
    void remove(const QString &k)
    {
        if (m_values.remove(k))
            m_keys.removeOne(k);
    }
    // Puts `newKey` with `value` where `oldKey` stood; nothing when `oldKey` is absent. A `newKey` already
    // present elsewhere is dropped from its old place.
    void replaceKeyPreserveOrder(const QString &oldKey, const QString &newKey, V value)
    {
        const int at = m_keys.indexOf(oldKey);
        if (at < 0)
            return;
        if (oldKey != newKey) {
            m_values.remove(oldKey);
            if (m_values.contains(newKey))
                m_keys.removeOne(newKey);
            m_keys[m_keys.indexOf(oldKey)] = newKey;
        }
        m_values[newKey] = std::move(value);
    }
    const QList<QString> &keys() const { return m_keys; }
    int size() const { return int(m_keys.size()); }
    bool isEmpty() const { return m_keys.isEmpty(); }
    void clear()
    {
        m_keys.clear();
        m_values.clear();
    }

private:
    QList<QString> m_keys;
    QHash<QString, V> m_values;
};

// Everything the maps keep under one line key.
struct CartLineState
{
    qint64 quantity = 0;
    std::optional<QList<AddOn>> addons;
    std::optional<double> price; // one count, or the whole measure
    std::optional<QString> unitName;
    std::optional<double> unitValue;
    std::optional<QString> unitId;
    std::optional<QString> remark;
    std::optional<qint64> batchId;
    std::optional<QString> batchNumber;
    std::optional<QDateTime> expiryDate, manufacturingDate;
    std::optional<QStringList> serialNumbers;
    std::optional<double> discountValue;
    std::optional<QString> discountType;
    std::optional<double> taxRate;
    Product product;
    std::optional<Variants> variant;
    QList<Json> extraFields;
    std::optional<int> priceMenu; // the menu the price came from; none = a fixed price
    double basePrice = 0;         // the record's price when it was priced
};

struct CartAddOptions
{
    std::optional<qint64> batchId;
    std::optional<QString> batchNumber;
    std::optional<QDateTime> expiryDate, manufacturingDate;
    std::optional<QStringList> serialNumbers;
    std::optional<QList<AddOn>> selectedProductAddons, selectedVariantAddons;
    bool checkStock = true;
    bool setItem = true;
};
struct CartUpdateOptions
{
    std::optional<double> price, mrp;
    std::optional<QString> unitId;
    std::optional<QString> discountType;
    std::optional<double> discountValue, taxRate;
    std::optional<QList<AddOn>> selectedProductAddons, selectedVariantAddons;
    std::optional<BatchSelectionResult> batchSerial;
    bool setItem = true;
};


