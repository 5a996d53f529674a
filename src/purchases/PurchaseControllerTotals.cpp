/*
 * Works out the money figures of the purchase form: line total, tax, discount, other charges and
 * grand total. Two sources feed them: the lines in m_products when there are any, otherwise the
 * item total and tax typed into the form. Input is kept as field text and read back as numbers, so
 * a field is set before the method that reads it runs. A changed item total or discount goes
 * through handleDiscount, which settles the discount in money and then calls calculateTotal; a
 * changed charge goes straight to calculateTotal, which uses the discount already settled.
 */
#include "purchases/PurchaseController.h"
#include "purchases/PurchaseControllerSupport.h"
#include "i18n/LocalString.h"

#include "core/Preferences.h"
#include "ui/NumberRules.h"

#include <algorithm>
#include <cmath>
#include <optional>

using namespace purchase;
using purchase::request::PurchasePayload;
using purchase::request::PurchaseProduct;
using purchase::stored::PurchaseData;
using namespace purchase::controller_detail;

// ---- totals --------------------------------------------------------------------------------------

double PurchaseController::calculateItemTax(const PurchaseProduct &line)
{
    // mrp steps in only when no purchase price is set; a price set to 0 counts and gives no tax.
    // Price 200, quantity 3 and rate 5 give 30.
    const double p = line.purchasePrice.value_or(line.mrp.value_or(0));
    return p * line.quantity * decimal(line.taxRate) / 100;
}

double PurchaseController::calculateTotalTax()
{
    // Without lines the typed tax is the answer and its field stays as typed. With lines the field
    // is overwritten by the sum at two decimals, while the caller gets the sum unrounded.
    if (m_products.isEmpty())
        return decimal(totalTaxController());
    double s = 0;
    for (const PurchaseProduct &l : std::as_const(m_products))
        s += calculateItemTax(l);
    setTotalTaxController(two(s));
    return s;
}

void PurchaseController::calculateTotal()
{
    double a = 0, b = 0;
    if (!m_products.isEmpty()) {
        for (const PurchaseProduct &l : std::as_const(m_products)) {
            a += l.totalPrice.value_or(0);
            b += l.purchasePrice.value_or(0) * l.quantity;
        }
        // Set only when there are lines; without them the typed item total is the source and is
        // just read.
        setItemTotal(b);
    } else {
        a = b = decimal(itemTotalController());
    }
    setItemsTotalWithTax(a);
    double c = 0;
    for (const auto &ch : std::as_const(m_otherCharges))
        c += ch.amount;
    double t = a + c - discount();
    // Tax is added only to a typed item total: 1000 with a charge of 20, a discount of 100 and a
    // tax of 50 gives 970.
    if (m_products.isEmpty())
        t += calculateTotalTax();
    setTotalAmountController(two(t));
    setTotalAmount(t);
}

void PurchaseController::calculateTotalPrice()
{
    // A figure its field refuses (a price of -500, a tax of 150 %) gives no total: the form never shows one
    // worked out from what will not be taken. None typed counts as 0.
    const auto figure = [](const QString &text, const char *rule) -> std::optional<double> {
        if (text.trimmed().isEmpty())
            return 0.0;
        if (!NumberRules::error(text, {}, QLatin1String(rule)).isEmpty())
            return std::nullopt;
        return NumberRules::value(text, QLatin1String(rule));
    };
    const auto q = figure(quantityController(), "wholeQuantity"), p = figure(purchasePriceController(), "amountOrZero"),
               r = figure(taxRateController(), "percent");
    if (!q || !p || !r) {
        setLineTotalController({});
        return;
    }
    // Quantity 3 at 100 with 5 % tax gives 300 + 15, shown as 315.00.
    setLineTotalController(two(*q * *p + (*r / 100) * (*q * *p)));
}

void PurchaseController::handleDiscount()
{
    const double base = decimal(itemTotalController());
    const double v = decimal(discountController());
    // Nothing to discount clears text, value and money together. Leaving here also keeps the clamp
    // below valid, as its upper bound must not be under 0.
    if (base <= 0) {
        setDiscount(0);
        setDiscountController({});
        setDiscountValue(0);
        calculateTotal();
        return;
    }
    double d = 0;
    if (discountType() == QLatin1String("amount"))
        d = v;
    else if (discountType() == QLatin1String("percentage"))
        d = v / 100 * base;
    // A stored or typed discount never goes below 0 nor above the item total.
    setDiscount(std::clamp(d, 0.0, base));
    // With lines calculateTotal does not ask for the tax, so the tax field is refreshed here.
    calculateTotalTax();
    calculateTotal();
}

// Returns the refusal's text, or an empty string once the discount is in force. The checks come
// before the first setter, so a refused entry leaves the former discount in place.
QString PurchaseController::applyDiscount(const QString &text, const QString &type)
{
    const QString t = text.trimmed();
    auto refusal = [](const char *key) { return LocalString::instance().text(QString::fromLatin1(key)); };
    if (t.isEmpty())
        return refusal("ent_disc");
    // Plain digits with one point and a sign, as the field's rule reads them ("1e5" or "0x10" is no discount).
    const std::optional<double> read = numberrules::read(t, numberrules::named(QStringLiteral("signedAmount")));
    if (!read)
        return refusal("ent_valid_disc");
    const double v = *read;
    const double base = decimal(itemTotalController());
    const double money = type == QLatin1String("percentage") ? v / 100 * base : v;
    // The small margin lets an amount equal to the item total pass despite floating-point error.
    // The test on 100 is needed as well: with an item total of 0, 150 % comes to 0 in money and
    // would pass the other two.
    if (v < 0 || money > base + 1e-9 || (type == QLatin1String("percentage") && v > 100))
        return refusal("purchase_disc_range");
    setDiscountController(t);
    setDiscountValue(v);
    setDiscountType(type);
    handleDiscount();
    return {};
}

QVariantMap PurchaseController::discountPreview(const QString &text, const QString &type) const
{
    const double v = decimal(text);
    const double base = decimal(itemTotalController());
    if (v <= 0 || base <= 0)
        return {};
    const double money = type == QLatin1String("percentage") ? base * v / 100 : v;
    // Gives the same discount both ways without changing the form: 200 on a base of 800 is 25.00
    // %. The test on base above also prevents a division by zero.
    const double percent = type == QLatin1String("percentage") ? v : v / base * 100;
    return {{"base", two(base)}, {"money", two(money)}, {"percent", two(percent)}};
}

void PurchaseController::updateAmountPaidFromCart()
{
    // Works each line out again from price, quantity and rate instead of reading its stored
    // totalPrice.
    double w = 0;
    for (const PurchaseProduct &l : std::as_const(m_products)) {
        const double p = l.purchasePrice.value_or(0);
        w += p * l.quantity * decimal(l.taxRate) / 100 + p * l.quantity;
    }
    setItemsTotalWithTax(w);
    double c = 0;
    for (const auto &ch : std::as_const(m_otherCharges))
        c += ch.amount;
    setTotalAmountController(two(w + c));
    setTotalAmount(w + c);
}

bool PurchaseController::addOtherCharge(const QString &name, double amount)
{
    const QString n = name.trimmed();
    if (n.isEmpty() || !numberrules::sendable(amount, numberrules::named(QStringLiteral("amount"))))
        return false;
    m_otherCharges.append({n, amount});
    Q_EMIT otherChargesChanged();
    saveChargeToPrefs(n);
    calculateTotal();
    return true;
}

bool PurchaseController::addOtherChargeText(const QString &name, const QString &amount)
{
    const QString why = numberrules::error(amount, LocalString::instance().text(QStringLiteral("Amount")),
                                           numberrules::named(QStringLiteral("amount")));
    if (!why.isEmpty()) {
        toast(why);
        return false;
    }
    return addOtherCharge(name, NumberRules::value(amount, QStringLiteral("amount")));
}

// Gives the message of the first refused total and, if field is not null, its key; "-5" as tax
// gives "totalTax". When nothing is refused, *field is left untouched.
QString PurchaseController::totalsRefusal(QString *field) const
{
    const LocalString &l = LocalString::instance();
    // Typed where no line gives them; an empty tax is none. The amount paid has its own word when left empty.
    const struct { QString text; const char *key, *name; bool optional; } totals[] = {
        {itemTotalController(), "itemTotal", "ps_item_total_excl_tax", true},
        {totalTaxController(), "totalTax", "Total Tax", true},
        {amountPaidController(), "amountPaid", "Amount Paid", true}};
    for (const auto &t : totals) {
        if (t.optional && t.text.trimmed().isEmpty())
            continue;
        if (const QString why = numberrules::error(t.text, l.text(QString::fromLatin1(t.name)), numberrules::named(QStringLiteral("amountOrZero")));
            !why.isEmpty()) {
            if (field)
                *field = QString::fromLatin1(t.key);
            return why;
        }
    }
    return {};
}

void PurchaseController::saveChargeToPrefs(const QString &name)
{
    // Every name used goes once into the device's list (kept for other screens; the dialog offers chargeTypes).
    Preferences &prefs = Preferences::shared();
    QStringList used = prefs.getStringList(QString::fromLatin1(kChargeTypesKey)).value_or(QStringList());
    // The comparison is exact, so "Freight" and "freight" are kept as two names.
    if (used.contains(name))
        return;
    used.append(name);
    prefs.setStringList(QString::fromLatin1(kChargeTypesKey), used);
}

void PurchaseController::removeOtherCharge(int index)
{
    if (index < 0 || index >= m_otherCharges.size())
        return;
    m_otherCharges.removeAt(index);
    Q_EMIT otherChargesChanged();
    calculateTotal();
}

void PurchaseController::itemTotalTyped(const QString &text)
{
    // Stored first because handleDiscount reads the base from this field: at 10 %, going from 500
    // to 800 moves the discount from 50 to 80.
    setItemTotalController(text);
    handleDiscount();
    calculateTotal();
}
