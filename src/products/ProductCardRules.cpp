#include "products/ProductCardRules.h"
#include "i18n/LocalString.h"
#include "core/KeyedRecordModel.h"
#include "core/QmlJson.h"

#include "catalog/AddOn.h"
#include "catalog/PriceTaxUtils.h"
#include "catalog/Variants.h"
#include "db/DatabaseService.h"
#include "db/daos/PriceCategoryPricesDao.h"
#include "ui/Utils.h"

#include <QDebug>
#include <cmath>

namespace {

const QString kInfinity = QStringLiteral("\u267E\uFE0F");

QString fixed(double v, int decimals) { return QString::number(v, 'f', decimals); }

std::optional<double> stockEntry(const QVariantMap &stockMap, const QString &key)
{
    auto it = stockMap.constFind(key);
    if (it == stockMap.constEnd() || !it->isValid() || it->isNull())
        return std::nullopt;
    bool ok = false;
    const double v = it->toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// A per-category price entry as a number: numbers unchanged, anything else read from its text.
std::optional<double> entryNumber(const Json &entry)
{
    if (entry.is_number())
        return entry.get<double>();
    bool ok = false;
    const double v = json::textForm(entry).trimmed().toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

Product productFrom(const QVariantMap &map) { return ProductCardRules::productFromMap(map); }

QString capitalizeFirst(const QString &text)
{
    if (text.isEmpty())
        return text;
    return text.left(1).toUpper() + text.mid(1);
}

} // namespace

Product ProductCardRules::productFromMap(const QVariantMap &map)
{
    try {
        return Product::fromJson(json::fromQml(map));
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ Product card: unreadable product: " + QString::fromUtf8(e.what());
        return {};
    }
}

QString ProductCardRules::stockKey(qint64 productId, std::optional<qint64> variantId)
{
    return variantId ? QString::number(productId) + QLatin1Char('-') + QString::number(*variantId)
                     : QString::number(productId);
}

double ProductCardRules::variantStock(const Product &p, const Variants &v, const QVariantMap &stockMap)
{
    if (!p.haveVariantValue() && p.variantsValue().isEmpty())
        return 0;
    if (!v.wantToManageStockValue())
        return 0;
    if (v.currentStockCount)
        return *v.currentStockCount;
    if (p.id && v.id)
        if (auto s = stockEntry(stockMap, stockKey(*p.id, *v.id)))
            return *s;
    return 0;
}

QString ProductCardRules::variantTotal(const Product &p, const QVariantMap &stockMap)
{
    double sum = 0;
    bool any = false;
    for (const Variants &v : p.variantsValue()) {
        if (!v.wantToManageStockValue())
            continue;
        any = true;
        sum += variantStock(p, v, stockMap);
    }
    return any ? fixed(sum, 2) : kInfinity;
}

QString ProductCardRules::stockFigure(const Product &p, const QVariantMap &stockMap)
{
    const bool hasVariants = !p.variantsValue().isEmpty();
    if (p.wantToManageStockValue()) {
        if (p.isProductWiseStockValue() || !hasVariants)
            return fixed(p.currentStockCountValue(), 2);
        return variantTotal(p, stockMap);
    }
    return hasVariants ? variantTotal(p, stockMap) : kInfinity;
}

QString ProductCardRules::unitText(const Product &p)
{
    const QString stock = LocalString::instance().text(QStringLiteral("stock"));
    if (!p.variantsValue().isEmpty() && !p.isProductWiseStockValue())
        return QLatin1Char(' ') + stock;
    QString name;
    if (p.unitModel && p.unitModel->unit_name && !p.unitModel->unit_name->isEmpty())
        name = *p.unitModel->unit_name;
    else
        name = p.unitNameValue();
    return QStringLiteral(" (") + Utils::shortestNumber(p.unitValue()) + QLatin1Char('/') + name +
           QStringLiteral(") ") + stock;
}

QString ProductCardRules::background(const Product &p, const QVariantList &selectedIds)
{
    if (p.id)
        for (const QVariant &id : selectedIds)
            if (id.toLongLong() == *p.id)
                return QStringLiteral("#4DEC7138");
    if (!p.isInStock() || p.isOutOfStock.value_or(false) ||
        (!p.batchTrackingEnabled.value_or(false) && p.requiresSerialNumber.value_or(false)))
        return QStringLiteral("#FACBDA");
    if (p.isLowerStock())
        return QStringLiteral("#F8E7BC");
    return QStringLiteral("#FFFFFF");
}

QString ProductCardRules::statusColor(const Product &p)
{
    if ((p.wantToManageStockValue() && p.currentStockCountValue() <= 0) || p.isOutOfStock.value_or(false))
        return QStringLiteral("#E53935");
    return QStringLiteral("#43A047");
}

QVariantMap ProductCardRules::taxSuffix(const Product &p)
{
    const double rate = p.taxRateValue();
    QVariantMap out;
    if (rate <= 0)
        return out;
    out.insert(QStringLiteral("text"), p.isIncludeTaxValue()
                                           ? LocalString::fill(LocalString::instance().text(QStringLiteral("tax_suffix_incl")), fixed(rate, 1))
                                           : QStringLiteral(" + ") + fixed(rate, 1) + QLatin1Char('%'));
    const bool struck = !Product::storeGstEnabled();
    out.insert(QStringLiteral("struck"), struck);
    out.insert(QStringLiteral("color"), struck ? QStringLiteral("#E53935") : QStringLiteral("#43A047"));
    return out;
}

QStringList ProductCardRules::categoryLines(const QMap<QString, Json> &prices, bool includesTax, double taxRate,
                                            const QVariantList &priceCategories)
{
    QStringList out;
    for (const QVariant &c : priceCategories) {
        const QVariantMap category = c.toMap();
        const QString id = category.value(QStringLiteral("id")).toString();
        auto it = prices.constFind(id);
        if (id.isEmpty() || it == prices.constEnd() || it->is_null())
            continue;
        const auto number = entryNumber(*it);
        const QString amount =
            number ? fixed(PriceTaxUtils::displayPriceFromBase(includesTax, taxRate, *number), 2) : QString();
        out.append(category.value(QStringLiteral("name")).toString() + QStringLiteral(": ₹") + amount +
                   QLatin1Char(','));
    }
    return out;
}

QVariantList ProductCardRules::actionEntries(const Product &p)
{
    auto entry = [](int code, const QString &text, const QString &right) {
        return QVariantMap{{QStringLiteral("code"), code}, {QStringLiteral("text"), text}, {QStringLiteral("right"), right}};
    };
    const bool batches = p.batchTrackingEnabled.value_or(false) || p.allowBatchSelection.value_or(false);
    const bool serials = p.requiresSerialNumber.value_or(false);
    const QString edit = QStringLiteral("edit"), view = QStringLiteral("view");
    QVariantList out;
    out << entry(1, QStringLiteral("edit"), edit) << entry(2, QStringLiteral("del"), QStringLiteral("delete"))
        << entry(4, QStringLiteral("upd_st"), edit)
        << entry(5, p.isOutOfStock.value_or(false) ? QStringLiteral("Mark In Stock") : QStringLiteral("Mark Out Of Stock"),
                 edit);
    if (p.haveVariantValue())
        out << entry(0, QStringLiteral("add_var"), QStringLiteral("add"));
    out << entry(7, QStringLiteral("Stock History"), view);
    if (batches)
        out << entry(8, QStringLiteral("View Batches"), view);
    if (batches || serials)
        out << entry(9, QStringLiteral("Serial & Batch Management"), view);
    if (!p.haveVariantValue())
        out << entry(6, QStringLiteral("Print Barcode"), view) << entry(10, QStringLiteral("Config Barcode"), view);
    return out;
}

QVariantMap ProductCardRules::tagSticker(const QString &tag)
{
    const QString key = tag.trimmed().toLower();
    QString text = tag.toUpper(), tone = QStringLiteral("grey"), icon = QStringLiteral("🏷");
    if (key == QLatin1String("milk_distribution")) {
        text = QStringLiteral("Milk distribution"), tone = QStringLiteral("teal"), icon = QStringLiteral("🚚");
    } else if (key == QLatin1String("no_longer_supplied")) {
        text = QStringLiteral("No longer supplied"), tone = QStringLiteral("amber"), icon = QStringLiteral("ⓘ");
    } else if (key == QLatin1String("veg")) {
        tone = QStringLiteral("green"), icon = QStringLiteral("veg");
    } else if (key == QLatin1String("non-veg")) {
        tone = QStringLiteral("red"), icon = QStringLiteral("nonveg");
    } else if (key == QLatin1String("egg")) {
        tone = QStringLiteral("orange"), icon = QStringLiteral("🥚");
    } else if (key == QLatin1String("special")) {
        tone = QStringLiteral("purple"), icon = QStringLiteral("★");
    } else if (key == QLatin1String("spicy")) {
        tone = QStringLiteral("redAccent"), icon = QStringLiteral("🔥");
    }
    static const QHash<QString, QPair<QString, QString>> tones{
        {QStringLiteral("teal"), {QStringLiteral("#E0F2F1"), QStringLiteral("#00695C")}},
        {QStringLiteral("amber"), {QStringLiteral("#FFF8E1"), QStringLiteral("#FF8F00")}},
        {QStringLiteral("green"), {QStringLiteral("#E8F5E9"), QStringLiteral("#2E7D32")}},
        {QStringLiteral("red"), {QStringLiteral("#FFEBEE"), QStringLiteral("#C62828")}},
        {QStringLiteral("orange"), {QStringLiteral("#FFF3E0"), QStringLiteral("#EF6C00")}},
        {QStringLiteral("purple"), {QStringLiteral("#F3E5F5"), QStringLiteral("#6A1B9A")}},
        {QStringLiteral("redAccent"), {QStringLiteral("#FFEBEE"), QStringLiteral("#D50000")}},
        {QStringLiteral("grey"), {QStringLiteral("#F5F5F5"), QStringLiteral("#424242")}},
    };
    const auto colours = tones.value(tone);
    return {{QStringLiteral("text"), text},   {QStringLiteral("tone"), tone},
            {QStringLiteral("icon"), icon},   {QStringLiteral("light"), colours.first},
            {QStringLiteral("dark"), colours.second}};
}

QVariantMap ProductCardRules::card(const QVariantMap &product, const QVariantMap &stockMap,
                                   const QVariantList &selectedIds, const QVariant &priceCategoryRows) const
{
    const auto *model = qobject_cast<KeyedRecordModel *>(priceCategoryRows.value<QObject *>());
    const QVariantList priceCategories = model ? model->records() : priceCategoryRows.toList();
    const Product p = productFrom(product);
    QVariantMap out;
    out.insert(QStringLiteral("name"), capitalizeFirst(p.name.value_or(QString())));
    out.insert(QStringLiteral("category"),
               p.productCategory && p.productCategory->name ? *p.productCategory->name : QString());
    out.insert(QStringLiteral("batchBadge"),
               p.batchTrackingEnabled.value_or(false) || p.allowBatchSelection.value_or(false));
    out.insert(QStringLiteral("serialBadge"), p.requiresSerialNumber.value_or(false));
    out.insert(QStringLiteral("stock"), stockFigure(p, stockMap));
    out.insert(QStringLiteral("unit"), unitText(p));
    out.insert(QStringLiteral("background"), background(p, selectedIds));
    out.insert(QStringLiteral("statusColor"), statusColor(p));
    out.insert(QStringLiteral("price"), QStringLiteral("₹") + p.priceWithTaxRate());
    out.insert(QStringLiteral("tax"), taxSuffix(p));
    out.insert(QStringLiteral("categoryLines"),
               categoryLines(p.additionalPrice(), p.isIncludeTaxValue(), p.taxRateValue(), priceCategories));
    out.insert(QStringLiteral("favorite"), p.isFavorite.value_or(false));
    out.insert(QStringLiteral("image"), p.productImage.is_string() ? json::qs(p.productImage.get<std::string>()) : QString());
    out.insert(QStringLiteral("description"),
               p.description.is_string() ? json::qs(p.description.get<std::string>()) : QString());
    // The tax line of a product with variants.
    QString variantTax;
    if (p.taxRateValue() > 0)
        variantTax = LocalString::fill(LocalString::instance().text(p.isIncludeTaxValue() ? QStringLiteral("tax_incl_rate")
                                                                                          : QStringLiteral("tax_rate_n")),
                                       fixed(p.taxRateValue(), 1));
    out.insert(QStringLiteral("variantTax"), variantTax);
    out.insert(QStringLiteral("variantTaxStruck"), p.taxRateValue() > 0 && !Product::storeGstEnabled());
    out.insert(QStringLiteral("variantTaxColor"), p.taxStatus() ? QStringLiteral("#43A047") : QStringLiteral("#E53935"));
    QVariantList variants;
    const QList<Variants> list = p.variantsValue();
    for (int i = 0; i < list.size(); ++i) {
        const Variants &v = list[i];
        QVariantMap row;
        row.insert(QStringLiteral("id"), v.id ? QVariant::fromValue(*v.id) : QVariant());
        row.insert(QStringLiteral("name"), capitalizeFirst(v.name.value_or(QString())));
        row.insert(QStringLiteral("panelName"),
                   v.name && !v.name->isEmpty() ? *v.name : QStringLiteral("Variant ") + QString::number(i + 1));
        QString stockText = v.wantToManageStockValue() ? fixed(variantStock(p, v, stockMap), 0) : QString();
        QString unit = QLatin1Char(' ') + LocalString::instance().text(QStringLiteral("In Stock"));
        if (v.wantToManageStockValue() && v.unitId && v.unitModel && v.unitModel->unit_name &&
            !v.unitModel->unit_name->isEmpty())
            unit = QStringLiteral("(") + Utils::shortestNumber(v.unit.value_or(1)) + QLatin1Char('/') +
                   *v.unitModel->unit_name + QStringLiteral(") ") + LocalString::instance().text(QStringLiteral("stock"));
        row.insert(QStringLiteral("stockText"), stockText + unit);
        row.insert(QStringLiteral("manages"), v.wantToManageStockValue());
        row.insert(QStringLiteral("currentStock"), fixed(v.currentStockCount.value_or(0), 2));
        row.insert(QStringLiteral("price"),
                   QStringLiteral("₹") + v.priceWithTaxRate(p.isIncludeTaxValue(), p.taxRate.value_or(0)));
        row.insert(QStringLiteral("categoryLines"), categoryLines(v.additionalPrice(), p.isIncludeTaxValue(),
                                                                  p.taxRateValue(), priceCategories));
        row.insert(QStringLiteral("description"), v.description.value_or(QString()));
        row.insert(QStringLiteral("barcode"), v.barcode.value_or(QString()));
        QStringList addOns;
        for (const AddOn &a : v.addons.value_or(QList<AddOn>{}))
            addOns << capitalizeFirst(a.name.value_or(QString()));
        row.insert(QStringLiteral("addOns"), addOns);
        variants << row;
    }
    out.insert(QStringLiteral("variants"), variants);
    QVariantList addOns;
    for (const AddOn &a : p.addons.value_or(QList<AddOn>{})) {
        QVariantMap row;
        row.insert(QStringLiteral("name"), capitalizeFirst(a.name.value_or(QString())));
        row.insert(QStringLiteral("price"),
                   QStringLiteral("₹") + a.getDisplayPrice(a.variantPrice.value_or(a.price.value_or(0))));
        row.insert(QStringLiteral("stock"), a.wantToManageStock
                                                ? QStringLiteral("Stock: ") + Utils::shortestNumber(a.currentStockCount)
                                                : QString());
        addOns << row;
    }
    out.insert(QStringLiteral("addOns"), addOns);
    QVariantList tags;
    for (const QString &t : p.tagsList())
        tags << tagSticker(t);
    out.insert(QStringLiteral("tags"), tags);
    out.insert(QStringLiteral("actions"), actionEntries(p));
    return out;
}

QString ProductCardRules::menuPrice(const QVariantMap &product, int menuId, const QVariant &variantId) const
{
    if (menuId == 0 || !DatabaseService::isDatabaseInitialized())
        return {};
    const Product p = productFrom(product);
    if (!p.id)
        return {};
    try {
        PriceCategoryPricesDao dao(DatabaseService::database());
        const auto row = variantId.isValid() && !variantId.isNull()
                             ? dao.getVariantPriceForCategory(menuId, variantId.toLongLong())
                             : dao.getProductPriceForCategory(menuId, *p.id);
        if (!row)
            return {};
        return QStringLiteral("₹") +
               fixed(PriceTaxUtils::displayPriceFromBase(p.isIncludeTaxValue(), p.taxRateValue(), row->price), 2);
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ Price-category price: " + QString::fromUtf8(e.what());
        return {};
    }
}

QVariantList ProductCardRules::actions(const QVariantMap &product) const { return actionEntries(productFrom(product)); }
