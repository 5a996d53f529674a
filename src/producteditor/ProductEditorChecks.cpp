// The product form's field checks: each field's text against its rule, in the words shown under it.

#include "producteditor/ProductEditorForm.h"
#include "producteditor/ProductEditorText.h"

#include "billingscreen/BillingRules.h"
#include "ui/NumberRules.h"

#include <cmath>

using namespace producteditortext;

QString ProductEditorForm::validateName(const QString &text)
{
    return text.trimmed().isEmpty() ? trKey("pl_ent_prod_name") : QString();
}

QString ProductEditorForm::validateCategory(const QString &text) { return text.isEmpty() ? trKey("cat_is_req") : QString(); }

// A blank amount is allowed. Text that is no figure is passed on as NaN, so its message comes from
// amountBoundError, unlike validateMrp, which has its own.
QString ProductEditorForm::validateAmount(const QString &text)
{
    if (text.trimmed().isEmpty())
        return {};
    const auto v = figure(text);
    return v ? billingrules::amountBoundError(*v) : billingrules::amountBoundError(std::nan(""));
}

QString ProductEditorForm::validateMrp(const QString &text)
{
    if (text.trimmed().isEmpty())
        return {};
    const auto v = figure(text);
    return v ? billingrules::amountBoundError(*v) : trKey("ent_val_mrp");
}

// The checks run from form to meaning: a readable figure, then the general bounds, then the MRP.
// The first failure decides the message, and a price equal to the MRP passes.
QString ProductEditorForm::validateDiscountedPrice(const QString &price, const QString &mrp)
{
    if (price.trimmed().isEmpty())
        return {};
    const auto p = figure(price);
    if (!p)
        return trKey("ent_val_disc_pri");
    if (const QString bound = billingrules::amountBoundError(*p); !bound.isEmpty())
        return bound;
    // A blank MRP skips the comparison, but a filled one that cannot be read counts as 0: a price
    // of 90 against "abc" is then refused as above the MRP.
    if (!mrp.trimmed().isEmpty() && *p > number(mrp).value_or(0))
        return trKey("disc_less_mrp");
    return {};
}

// Works out the price with tax and compares it with the MRP. Price 100, rate "18%" and MRP 110
// give 118, so the text names 118.00 and 110.00; with includesTax the rate is 0 and 100 raises
// nothing. An unreadable price or MRP, or an MRP of 0 or less, gives no warning.
QString ProductEditorForm::mrpWarning(const QString &price, const QString &mrp, bool includesTax, const QString &gstRate)
{
    const auto p = number(price);
    const auto m = number(mrp);
    if (!p || !m || *m <= 0)
        return {};
    QString rateText = gstRate.trimmed();
    rateText.remove(QLatin1Char('%'));
    const double rate = includesTax ? 0 : number(rateText).value_or(0);
    const double withTax = *p + *p * rate / 100;
    // Compared in whole hundredths so that floating-point noise cannot trigger the warning:
    // 118.004 against 118 is 11800 on both sides, while 118.01 is above.
    if (std::llround(withTax * 100) <= std::llround(*m * 100))
        return {};
    return trKey("price_tax_above_mrp").arg(QString::number(withTax, 'f', 2), QString::number(*m, 'f', 2));
}

// Blank is accepted and so is 0; only unreadable text and negative figures are refused.
QString ProductEditorForm::validateStock(const QString &text)
{
    if (text.trimmed().isEmpty())
        return {};
    const auto v = figure(text);
    if (!v)
        return trKey("ent_val_sto");
    return *v < 0 ? QStringLiteral("Can not be Negative") : QString();
}

QString ProductEditorForm::validateLowStock(const QString &text)
{
    if (text.trimmed().isEmpty())
        return {};
    const auto v = figure(text);
    if (!v)
        return QStringLiteral("Please enter a valid number");
    return *v < 0 ? QStringLiteral("Can not be Negative") : QString();
}

QString ProductEditorForm::validateShelfLife(const QString &text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("Enter shelf life hours");
    bool ok = false;
    // Reads whole hours only, so "1.5" fails just as "0" does, and "1" is the smallest value
    // accepted.
    const qint64 hours = text.trimmed().toLongLong(&ok);
    return !ok || hours < 1 ? QStringLiteral("Invalid shelf life hours") : QString();
}

QString ProductEditorForm::validateVariantName(const QString &text)
{
    return text.trimmed().isEmpty() ? trKey("ent_var_name") : QString();
}

// Unlike validateMrp, a blank field is an error here.
QString ProductEditorForm::validateVariantMrp(const QString &text)
{
    if (text.trimmed().isEmpty())
        return trKey("ent_mrp");
    const auto v = figure(text);
    return v ? billingrules::amountBoundError(*v) : trKey("ent_val_mrp");
}

namespace {
// A variant's price against its MRP: none when empty; else a figure within the bounds, not above the MRP.
QString variantPriceError(const QString &price, const QString &mrp, const QString &notAFigure, const QString &aboveMrp)
{
    if (price.trimmed().isEmpty())
        return {};
    const auto p = figure(price);
    if (!p)
        return notAFigure;
    if (const QString bound = billingrules::amountBoundError(*p); !bound.isEmpty())
        return bound;
    // A blank or unreadable MRP counts as 0, so any price above 0 is refused until the MRP is
    // filled in. validateDiscountedPrice skips this comparison for a blank MRP.
    return *p > number(mrp).value_or(0) ? aboveMrp : QString();
}
} // namespace

QString ProductEditorForm::validateVariantPrice(const QString &price, const QString &mrp)
{
    // The third argument is the message for text that is no figure and the fourth the one for a
    // price above the MRP. Both are QString, so swapping them would still compile.
    return variantPriceError(price, mrp, QStringLiteral("Please enter valid discounted price"), trKey("ent_val_disc_pri"));
}

QString ProductEditorForm::validateQuickVariantPrice(const QString &price, const QString &mrp)
{
    return variantPriceError(price, mrp, trKey("ent_val_disc_pri"), trKey("disc_less_mrp"));
}

QString ProductEditorForm::validateUnitName(const QString &text)
{
    return text.trimmed().isEmpty() ? QStringLiteral("Please enter unit name") : QString();
}

// Blank text gets its own message here; anything else is left to the shared number rules, which
// receive the field's label.
QString ProductEditorForm::validateUnitValue(const QString &text)
{
    if (text.trimmed().isEmpty())
        return trKey("pl_ent_unit_val");
    // A unit's value is a figure above 0 ("1e3" or "0x10" is none).
    return numberrules::error(text, trKey("unit_val"), numberrules::named(QStringLiteral("quantity")));
}
