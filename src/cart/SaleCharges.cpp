/*
 * Keeps the other charges of one sale in a list, finds them by name ignoring case, and works out
 * their amounts, tax and order payload. The sums and the payload read the stored amounts, so a
 * percentage charge follows the items only once rebase() has run on their present total. tax()
 * works on the share it is given and does not round, while taxOf() and the payload take the full
 * amount, rounded to two decimals. autoFits() touches no sale: it sorts definitions for its caller
 * to add or remove.
 */
#include "cart/SaleCharges.h"

#include "cart/Cart.h"

#include <algorithm>

using cartmath::round2;

namespace {
auto byName(const QString &name)
{
    return [wanted = name.toLower()](const ExtraCharge &c) { return c.name.toLower() == wanted; };
}
auto byTrimmedName(const QString &name)
{
    // Trims both names, so has() and remove() also find a charge stored with blanks around its
    // name.
    return [wanted = name.toLower().trimmed()](const ExtraCharge &c) { return c.name.toLower().trimmed() == wanted; };
}
} // namespace

void SaleCharges::put(QString name, std::optional<bool> isTaxable, const QString &type, double amount, double value,
                      double taxRate)
{
    name = name.trimmed();
    auto it = std::find_if(m_items.begin(), m_items.end(), byName(name));
    if (it == m_items.end()) {
        m_items << ExtraCharge(name, amount, taxRate, isTaxable.value_or(false), value, type);
    } else {
        // The stored type and value stay, so the next rebase() works a percentage charge out again
        // from its stored value.
        it->amount = amount;
        it->taxRate = taxRate;
        it->isTaxable = isTaxable.value_or(false);
    }
}

bool SaleCharges::update(const QString &name, std::optional<bool> isTaxable, double amount, double taxRate)
{
    auto it = std::find_if(m_items.begin(), m_items.end(), byName(name));
    if (it == m_items.end())
        return false;
    it->amount = amount;
    it->taxRate = taxRate;
    it->isTaxable = isTaxable.value_or(false);
    return true;
}

void SaleCharges::remove(const QString &name)
{
    m_items.erase(std::remove_if(m_items.begin(), m_items.end(), byTrimmedName(name)), m_items.end());
}

bool SaleCharges::has(const QString &name) const
{
    return std::any_of(m_items.begin(), m_items.end(), byTrimmedName(name));
}

double SaleCharges::rebase(double itemTotalWithoutTax)
{
    double charges = 0;
    for (ExtraCharge &c : m_items) {
        // 10 percent on items of 250.00 gives 25.00. With an item total of 0 or less the charge
        // keeps its last amount, which still counts in the sum.
        if (c.type == QLatin1String("percentage") && itemTotalWithoutTax > 0)
            c.amount = round2(c.value / 100.0 * itemTotalWithoutTax);
        charges += c.amount;
    }
    return charges;
}

double SaleCharges::total() const
{
    double t = 0;
    for (const ExtraCharge &c : m_items)
        t += c.amount;
    return t;
}

double SaleCharges::tax(double share) const
{
    double chargeTax = 0;
    // An amount of 100 at 18 percent with a share of 0.9 adds 16.2.
    for (const ExtraCharge &c : m_items)
        if (c.isTaxable && c.taxRate > 0)
            chargeTax += c.taxRate / 100.0 * c.amount * share;
    return chargeTax;
}

double SaleCharges::taxOf(const ExtraCharge &c)
{
    return c.isTaxable && c.taxRate > 0 ? round2(c.amount * c.taxRate / 100.0) : 0.0;
}

Json SaleCharges::payload() const
{
    Json list = Json::array();
    for (const ExtraCharge &c : m_items) {
        const double tax = taxOf(c);
        Json j = Json::object();
        j["name"] = json::ss(c.name);
        // A fixed charge sends its amount as the value, other types the stored value, such as the
        // percentage.
        j["value"] = c.type == QLatin1String("fixed") ? c.amount : c.value;
        j["baseAmount"] = round2(c.amount);
        j["isTaxable"] = c.isTaxable;
        j["taxRate"] = c.taxRate;
        // Money on the wire in paise: 8.79, never 8.790000000000001.
        j["taxAmount"] = round2(tax);
        j["totalAmount"] = round2(c.isTaxable ? c.amount + tax : c.amount);
        j["discountPortion"] = 0.0;
        j["type"] = json::ss(c.type);
        list.push_back(j);
    }
    return list;
}

std::pair<QList<Json>, QList<Json>> SaleCharges::autoFits(const Json &definitions, const QString &customerType)
{
    const QString type = customerType.toUpper();
    QList<Json> fits, misfits;
    for (const Json &d : definitions.is_array() ? definitions : Json::array()) {
        // A definition that is disabled or not automatic lands in neither list, so a caller
        // removing the misfits leaves its charge alone.
        if (!json::lenient::toBool(d, "enabled") || !json::lenient::toBool(d, "autoApply"))
            continue;
        bool fit = !json::lenient::toBool(d, "applyAccordingToCustomerType");
        const Json types = d.value("customerTypes", Json::array());
        // An empty or missing list of types limits nothing, even when the definition asks for a
        // type match.
        if (!types.is_array() || types.empty())
            fit = true;
        else if (!fit)
            for (const Json &t : types)
                if (t.is_string() && json::qs(t.get<std::string>()).toUpper() == type)
                    fit = true;
        (fit ? fits : misfits) << d;
    }
    return {fits, misfits};
}
