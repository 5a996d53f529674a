#include "addons/AddOnForms.h"

#include "addons/AddOnsController.h"
#include "catalog/CatalogJson.h"
#include "core/KeyedRecordModel.h"
#include "core/QmlJson.h"
#include "core/Registry.h"
#include "i18n/LocalString.h"
#include "ui/NumberRules.h"
#include "ui/Utils.h"

#include <QRegularExpression>
#include <cmath>

namespace {
std::optional<double> number(const QString &text) { return catalogjson::parseDouble(text.trimmed()); }
QString plain(double v) { return Utils::shortestNumber(v); }
} // namespace

QList<AddOn> addonforms::filter(const QList<AddOn> &all, const QString &queryText, int categoryId)
{
    const QString query = queryText.trimmed().toLower();
    QList<AddOn> out;
    for (const AddOn &a : all) {
        if (categoryId == -1 && a.addOnCategoryId && *a.addOnCategoryId != 0)
            continue;
        if (categoryId > 0 && a.addOnCategoryId != categoryId)
            continue;
        if (!query.isEmpty()) {
            const bool hit = a.name.value_or(QString()).toLower().contains(query) ||
                             (a.price ? plain(*a.price) : QString()).contains(query) ||
                             a.hsnCode.value_or(QString()).toLower().contains(query);
            if (!hit)
                continue;
        }
        out.append(a);
    }
    return out;
}

QString addonforms::categoryDisplayName(const QList<AddOnCategory> &categories, std::optional<qint64> id)
{
    if (!id || *id == 0)
        return QString();
    for (const AddOnCategory &c : categories)
        if (c.id == id && !c.name.value_or(QString()).trimmed().isEmpty())
            return c.name->trimmed();
    return QString();
}

QVariantMap addonforms::card(const AddOn &a, const QList<AddOnCategory> &categories, int selectedMenu)
{
    const LocalString &ls = LocalString::instance();
    QVariantMap m = json::toVariant(a.toJson()).toMap();
    m.insert(QStringLiteral("shownName"), a.name.value_or(ls.tr(QStringLiteral("addon_unnamed"))));
    const double price = a.getPriceForCategory(selectedMenu == 0 ? std::nullopt : std::optional<qint64>(selectedMenu));
    m.insert(QStringLiteral("displayPrice"), QStringLiteral("₹") + a.getDisplayPrice(price, &a));
    const double rate = a.taxRate.value_or(0);
    QString badge;
    if (rate > 0) {
        const QString whole = QString::number(qint64(std::trunc(rate)));
        badge = ls.tr(a.isIncludeTax ? QStringLiteral("addon_tax_included") : QStringLiteral("addon_tax_added")).arg(whole);
    }
    m.insert(QStringLiteral("taxBadge"), badge);
    m.insert(QStringLiteral("stockTag"), a.wantToManageStock ? ls.tr(QStringLiteral("Stock: ")) + plain(a.currentStockCount)
                                                             : ls.tr(QStringLiteral("addon_stock_not_managed")));
    m.insert(QStringLiteral("stockPositive"), !a.wantToManageStock || a.currentStockCount > 0);
    const qint64 min = a.minQty.value_or(0), max = a.maxQty.value_or(1);
    m.insert(QStringLiteral("qtyTag"), min > 0 || max > 1 ? ls.tr(QStringLiteral("addon_qty_range")).arg(min).arg(max) : QString());
    m.insert(QStringLiteral("categoryName"), categoryDisplayName(categories, a.addOnCategoryId));
    return m;
}

namespace {
// A message of the add-on form in the language in force.
QString msg(const char *key) { return LocalString::instance().tr(QString::fromLatin1(key)); }
} // namespace

QString addonforms::priceError(const QString &text) { return AddOnsController::priceError(text); }

QVariantMap addonforms::validate(const QVariantMap &form, bool isEdit, const QVariantList &priceCategories)
{
    QVariantMap errors;
    const auto text = [&](const char *key) { return form.value(QLatin1String(key)).toString().trimmed(); };
    const QString name = text("name");
    if (name.isEmpty())
        errors.insert("name", msg("aov_name_req"));
    else if (name.size() < 2)
        errors.insert("name", msg("aov_name_short"));
    else if (name.size() > 100)
        errors.insert("name", msg("aov_name_long"));

    const QString price = text("price");
    if (price.isEmpty())
        errors.insert("price", msg("aov_price_req"));
    else if (const QString said = priceError(price); !said.isEmpty())
        errors.insert("price", said);
    else if (NumberRules::value(price, QStringLiteral("amountOrZero")) > 999999.99)
        errors.insert("price", msg("aov_price_max"));

    const QString hsn = text("hsnCode");
    if (!hsn.isEmpty()) {
        if (hsn.size() < 4 || hsn.size() > 8)
            errors.insert("hsnCode", msg("aov_hsn_len"));
        else if (!QRegularExpression(QStringLiteral("^\\d+$")).match(hsn).hasMatch())
            errors.insert("hsnCode", msg("aov_hsn_digits"));
    }

    const QString tax = text("taxRate");
    if (!tax.isEmpty()) {
        if (!number(tax))
            errors.insert("taxRate", msg("aov_tax_nan"));
        else if (*number(tax) < 0)
            errors.insert("taxRate", msg("aov_tax_neg"));
        else if (*number(tax) > 100)
            errors.insert("taxRate", msg("aov_tax_max"));
    }

    const QString minText = text("minQty");
    if (!minText.isEmpty()) {
        if (!number(minText))
            errors.insert("minQty", msg("aov_min_nan"));
        else if (*number(minText) < 0)
            errors.insert("minQty", msg("aov_min_neg"));
    }
    const QString maxText = text("maxQty");
    if (!maxText.isEmpty()) {
        const double min = number(minText).value_or(0);
        if (!number(maxText))
            errors.insert("maxQty", msg("aov_max_nan"));
        else if (*number(maxText) < 1)
            errors.insert("maxQty", msg("aov_max_min1"));
        else if (*number(maxText) > 9999)
            errors.insert("maxQty", msg("aov_max_max"));
        else if (*number(maxText) < min)
            errors.insert("maxQty", msg("aov_max_ge_min"));
    }

    if (form.value(QStringLiteral("wantToManageStock")).toBool()) {
        QString stock = text("stockQty");
        if (isEdit && stock.isEmpty())
            stock = QStringLiteral("0");
        if (stock.isEmpty())
            errors.insert("stockQty", msg("aov_stock_req"));
        else if (!number(stock))
            errors.insert("stockQty", msg("aov_stock_nan"));
        else if (*number(stock) < 0)
            errors.insert("stockQty", msg("aov_stock_neg"));
        else if (*number(stock) > 999999)
            errors.insert("stockQty", msg("aov_stock_max"));
        const QString low = text("lowStockAlertQty");
        if (!low.isEmpty()) {
            double limit = number(stock).value_or(0);
            if (isEdit)
                limit += std::max(0.0, form.value(QStringLiteral("currentStock")).toDouble());
            if (!number(low))
                errors.insert("lowStockAlertQty", msg("aov_low_nan"));
            else if (*number(low) < 0)
                errors.insert("lowStockAlertQty", msg("aov_low_neg"));
            else if (*number(low) > limit)
                errors.insert("lowStockAlertQty", msg("aov_low_max"));
        }
    }

    const QVariantList prices = form.value(QStringLiteral("priceCategoryPrices")).toList();
    for (qsizetype i = 0; i < std::min(prices.size(), priceCategories.size()); ++i) {
        const QString t = prices[i].toString().trimmed();
        if (t.isEmpty())
            continue;
        const QVariant n = priceCategories[i].toMap().value(QStringLiteral("name"));
        const QString cat = n.isNull() || !n.isValid() ? msg("aov_price_category") : n.toString();
        const QString key = QStringLiteral("pc_%1").arg(i);
        if (!number(t))
            errors.insert(key, msg("aov_pc_nan").arg(cat));
        else if (*number(t) < 0)
            errors.insert(key, msg("aov_pc_neg").arg(cat));
        else if (*number(t) > 999999.99)
            errors.insert(key, msg("aov_pc_max").arg(cat));
    }
    return errors;
}

Json addonforms::preparePriceCategories(const QVariantList &texts, const QVariantList &priceCategories,
                                        bool includeTax, double taxRate)
{
    Json map = Json::object();
    for (qsizetype i = 0; i < std::min(texts.size(), priceCategories.size()); ++i) {
        const QString t = texts[i].toString().trimmed();
        if (t.isEmpty())
            continue;
        double v = number(t).value_or(0);
        if (v <= 0)
            continue;
        if (includeTax && taxRate > 0)
            v = v * 100 / (taxRate + 100);
        map[priceCategories[i].toMap().value(QStringLiteral("id")).toString().toStdString()] = v;
    }
    return map;
}

QVariantList addonforms::loadPriceCategories(const AddOn &a, const QVariantList &priceCategories)
{
    QVariantList out;
    const Json map = a.additionalPriceCategoryMap();
    for (const QVariant &pc : priceCategories) {
        const std::string key = pc.toMap().value(QStringLiteral("id")).toString().toStdString();
        auto it = map.find(key);
        std::optional<double> v;
        if (it != map.end())
            v = it->is_number() ? std::optional<double>(it->get<double>()) : number(catalogjson::textOf(*it));
        if (!v || *v <= 0) {
            out.append(QString());
            continue;
        }
        double value = *v;
        if (a.isIncludeTax && a.taxRate.value_or(0) > 0)
            value += value * *a.taxRate / 100;
        value = std::round(value * 100) / 100;
        if (std::fabs(value - std::round(value)) < 0.000001)
            out.append(QString::number(qint64(std::round(value))));
        else
            out.append(QString::number(value, 'f', 2));
    }
    return out;
}

QString addonforms::stockChange(const QString &amount, bool stockIn)
{
    const double v = number(amount).value_or(0);
    const double signed_ = stockIn ? v : -v;
    QString t = plain(signed_);
    if (!stockIn && v == 0)
        t = QStringLiteral("-0.0");
    return t;
}

QVariantList AddOnScreenRules::shownAddOns(const QString &query, int categoryId, int selectedMenu) const
{
    QVariantList out;
    auto *c = Registry::instance().tryFind<AddOnsController>();
    if (!c)
        return out;
    for (const AddOn &a : addonforms::filter(c->allAddOnList(), query, categoryId))
        out.append(addonforms::card(a, c->categoryList(), selectedMenu));
    return out;
}

namespace {
// The price categories a screen hands over: the records of a keyed record model, or a list of them.
QVariantList addOnPriceCategoriesOf(const QVariant &given)
{
    if (const auto *model = qobject_cast<KeyedRecordModel *>(given.value<QObject *>()))
        return model->records();
    return given.toList();
}
} // namespace

QVariantMap AddOnScreenRules::validate(const QVariantMap &form, bool isEdit, const QVariant &priceCategories) const
{
    return addonforms::validate(form, isEdit, addOnPriceCategoriesOf(priceCategories));
}

QVariantMap AddOnScreenRules::preparePriceCategories(const QVariantList &texts, const QVariant &priceCategories,
                                                     bool includeTax, double taxRate) const
{
    return json::toVariant(addonforms::preparePriceCategories(texts, addOnPriceCategoriesOf(priceCategories), includeTax,
                                                              taxRate))
        .toMap();
}

QVariantList AddOnScreenRules::loadPriceCategories(const QVariantMap &addOn, const QVariant &priceCategories) const
{
    return addonforms::loadPriceCategories(AddOn::fromJson(json::fromQml(addOn)), addOnPriceCategoriesOf(priceCategories));
}

QString AddOnScreenRules::editPriceText(const QVariantMap &addOn) const
{
    const AddOn a = AddOn::fromJson(json::fromQml(addOn));
    return a.getDisplayPrice(a.price.value_or(0), &a);
}

QString AddOnScreenRules::plainDecimal(double value) const { return plain(value); }
