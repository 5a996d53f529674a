#pragma once
// The sale's other charges (a service; plain C++): the charges by name (case-insensitive), percentage charges
// at their share of the items, their tax and the order body's payload, which of the store's automatic
// charges fit a customer type, and the charges the session offers. The sale (cart/Sale) owns one and
// recomputes the totals after each change.

#include "core/Json.h"
#include "orders/OrderCharges.h"

#include <QList>
#include <QString>
#include <optional>
#include <utility>

class SaleCharges
{
public:
    const QList<ExtraCharge> &items() const { return m_items; }
    bool isEmpty() const { return m_items.isEmpty(); }
    void clear() { m_items.clear(); }
    void assign(QList<ExtraCharge> items) { m_items = std::move(items); }
    void append(const ExtraCharge &charge) { m_items << charge; }

    // A new charge, or the amount, tax rate and taxability of the one of that name.
    void put(QString name, std::optional<bool> isTaxable, const QString &type, double amount, double value,
             double taxRate);
    // Changes the one of that name; false when there is none.
    bool update(const QString &name, std::optional<bool> isTaxable, double amount, double taxRate);
    void remove(const QString &name);
    bool has(const QString &name) const;

    // Sets each percentage charge to its share of `itemTotalWithoutTax` (when above 0); the sum of the charges.
    double rebase(double itemTotalWithoutTax);
    double total() const;
    // The charges' tax, each taxable charge at `share` of its amount (what the bill discount leaves).
    double tax(double share) const;
    static double taxOf(const ExtraCharge &charge);
    Json payload() const;

    // The store's automatic charge definitions that apply to `customerType` (first) and those that do not.
    static std::pair<QList<Json>, QList<Json>> autoFits(const Json &definitions, const QString &customerType);

    // The charges the session's settings offer.
    const QList<ExtraCharge> &available() const { return m_available; }
    void setAvailable(QList<ExtraCharge> list) { m_available = std::move(list); }

private:
    QList<ExtraCharge> m_items, m_available;
};
