/*
 * Turns amounts, bucket keys and sales rows into the texts, colours and lists that QML shows. The
 * functions are static and work from their arguments plus the language in force, so results that
 * hold translated text must be asked for again after a language change. The two bar colours both
 * follow the choice made by band(). Row functions parse their QVariant through the record types,
 * which answer an unreadable row with a default record instead of throwing.
 */
#include "reports/SalesFormat.h"

#include "core/KeyedRecordModel.h"
#include "core/MoneyText.h"
#include "i18n/LocalString.h"
#include "ui/DateTimeUtils.h"
#include "ui/GraphData.h"

#include <QApplication>
#include <QLocale>
#include <QQmlEngine>
#include <cmath>

namespace {
QString localText(const char *key) { return LocalString::instance().text(QString::fromLatin1(key)); }
} // namespace

SalesFormat *SalesFormat::create(QQmlEngine *, QJSEngine *)
{
    auto *f = new SalesFormat;
    // The engine owns the instance and deletes it; nothing else here keeps the pointer.
    QQmlEngine::setObjectOwnership(f, QQmlEngine::JavaScriptOwnership);
    return f;
}

QString SalesFormat::rupeesWhole(double amount)
{
    // Halves round away from zero before formatting: 2.5 gives 3 and -2.5 gives -3.
    return moneytext::rupees(std::round(amount), 0, moneytext::Grouping::Indian);
}

QString SalesFormat::rupees2(double amount)
{
    return moneytext::rupees(amount);
}

QString SalesFormat::tooltipHead(const QString &key)
{
    const int dash = key.indexOf(QLatin1Char('-'));
    return dash < 0 ? key : key.left(dash);
}

QString SalesFormat::chartLabel(const QString &period, const QString &key)
{
    // An hourly key such as "10-11" is labelled "10"; weekly keys, unknown periods and keys that
    // don't parse fall through to the raw key.
    if (period == QLatin1String("hourly"))
        return tooltipHead(key);
    if (period == QLatin1String("daily")) {
        const auto d = DateTimeUtils::parseIso(key);
        return d ? DateTimeUtils::shown(d->date(), QStringLiteral("dd MMM")) : key;
    }
    if (period == QLatin1String("monthly")) {
        const QStringList parts = key.split(QLatin1Char('-'));
        if (parts.size() == 2) {
            bool okYear = false;
            bool okMonth = false;
            const int year = parts[0].toInt(&okYear);
            const int month = parts[1].toInt(&okMonth);
            // A failed toInt() leaves 0, which makes the date invalid, so building it before the
            // checks does no harm. "2024-03" gives the first of March 2024; "2024-13" is invalid
            // and is shown as sent.
            const QDate first(year, month, 1);
            if (okYear && okMonth && first.isValid())
                return DateTimeUtils::shown(first, QStringLiteral("MMM yyyy"));
        }
    }
    return key;
}

// These words are also the keys that bandBottom() and bandTop() compare, so they stay untranslated
// and must change together with them. The upper limits are inclusive: 10 is still "Low", 30 still
// "Medium".
QString SalesFormat::band(qint64 orders)
{
    if (orders <= 0)
        return QStringLiteral("none");
    if (orders <= 10)
        return QStringLiteral("Low");
    if (orders <= 30)
        return QStringLiteral("Medium");
    return QStringLiteral("High");
}

QColor SalesFormat::bandBottom(qint64 orders)
{
    const QString b = band(orders);
    if (b == QLatin1String("Low"))
        return QColor::fromRgba(0xFFFB923C);
    // The first byte is alpha, so this band is translucent: 0x90 is 144 of 255 here and 0x58 is 88
    // of 255 at the top.
    if (b == QLatin1String("Medium"))
        return QColor::fromRgba(0x900E7CF4);
    if (b == QLatin1String("High"))
        return QColor::fromRgba(0xFF4ADE80);
    return QColor::fromRgba(0xFFD1D5DB);
}

QColor SalesFormat::bandTop(qint64 orders)
{
    const QString b = band(orders);
    if (b == QLatin1String("Low"))
        return QColor::fromRgba(0xFFFB8C00);
    if (b == QLatin1String("Medium"))
        return QColor::fromRgba(0x580E7CF4);
    if (b == QLatin1String("High"))
        return QColor::fromRgba(0xFF43A047);
    return QColor::fromRgba(0xFFD1D5DB);
}

double SalesFormat::chartWidth(int buckets, double windowWidth)
{
    // Each bucket gets 45 units, but the chart never gets narrower than half the window less 10.
    // In a window of 1000, 24 buckets give 1080, while 7 give 315 and are widened to 490.
    return std::max(buckets * 45.0, windowWidth / 2 - 10);
}

QString SalesFormat::typeName(const QString &key)
{
    QStringList words = QString(key).replace(QLatin1Char('_'), QLatin1Char(' ')).toLower().split(QLatin1Char(' '));
    // Two underscores in a row produce an empty word, which has no first letter to raise; the
    // check keeps w[0] in range.
    for (QString &w : words)
        if (!w.isEmpty())
            w[0] = w[0].toUpper();
    return LocalString::instance().codeText(key, words.join(QLatin1Char(' ')));
}

QColor SalesFormat::tileColor(int index, int count)
{
    // A count of 0 would divide by zero, so it takes hue 0. Tile 1 of 4 gets 90 degrees, and tile
    // 5 of 4 wraps from 450 to 90 as well.
    const double hue = count > 0 ? std::fmod(index * 360.0 / count, 360.0) : 0;
    const QColor base = QColor::fromHslF(float(hue / 360.0), 0.65f, 0.4f, 1.0f).toRgb();
    const QColor primary = QColor::fromRgba(0xFF0E7CF4);
    auto lerp = [](float a, float b) { return a + (b - a) * 0.2f; };
    return QColor::fromRgbF(lerp(base.redF(), primary.redF()), lerp(base.greenF(), primary.greenF()),
                            lerp(base.blueF(), primary.blueF()), 1.0f);
}

QString SalesFormat::dayLabel(const QDateTime &day)
{
    return DateTimeUtils::formattedDateInEnglish(day.toString(Qt::ISODate));
}

QString SalesFormat::rangeDisplay(const QDateTime &start, const QDateTime &end)
{
    const QString a = dayLabel(start).toUpper();
    // Only the calendar days are compared, so a range from morning to evening of one day gives a
    // single text.
    if (start.date() == end.date())
        return a;
    return a + QStringLiteral(" - ") + dayLabel(end).toUpper();
}

QVariantMap SalesFormat::productRow(const QVariant &row)
{
    const ProductSalesData p = ProductSalesData::fromVariant(row);
    return {{QStringLiteral("name"), p.getProductName()},
            {QStringLiteral("stockLine"), localText("stock_dash") + p.currentStockString() + localText("sold_dash") +
                                              p.soldCountString() + localText("left_dash") + p.leftStockString()},
            {QStringLiteral("sale"), QString::number(p.productWiseSale.value_or(0), 'f', 2)},
            {QStringLiteral("soldOne"), QString::number(p.soldCount.value_or(0), 'f', 1)},
            {QStringLiteral("soldDecimal"), QString::number(p.soldCount.value_or(0), 'f', 1)},
            {QStringLiteral("categoryId"), p.categoryId()}};
}

QVariantMap SalesFormat::categoryRow(const QVariant &row)
{
    const ProductCategoryWise c = ProductCategoryWise::fromVariant(row);
    return {{QStringLiteral("id"), c.categoryId},
            {QStringLiteral("name"), c.categoryName},
            {QStringLiteral("sales"), QString::number(c.totalSales, 'f', 2)},
            {QStringLiteral("unitsSold"), QString::number(c.totalUnitSold, 'f', 2)},
            {QStringLiteral("quantityBadge"), QString::number(double(c.quantity), 'f', 1)}};
}

QVariantList SalesFormat::productsOfCategory(const QVariant &products, qint64 categoryId)
{
    // For a plain list the cast yields null and the list itself is used.
    const auto *model = qobject_cast<KeyedRecordModel *>(products.value<QObject *>());
    const QVariantList rows = model ? model->records() : products.toList();
    QVariantList out;
    // Rows are parsed only to read their category, and the original value is passed on. Rows
    // without a category, or unreadable ones, count as category 0.
    for (const QVariant &v : rows)
        if (ProductSalesData::fromVariant(v).categoryId() == categoryId)
            out << v;
    return out;
}

namespace {
// A month or a day the server names in English ("Jan", "January", "Fri") in the language in force ("जन॰", "शुक्र");
// any other text as sent.
QString shownMonth(const QString &month)
{
    static const QStringList names{QStringLiteral("jan"), QStringLiteral("feb"), QStringLiteral("mar"),
                                   QStringLiteral("apr"), QStringLiteral("may"), QStringLiteral("jun"),
                                   QStringLiteral("jul"), QStringLiteral("aug"), QStringLiteral("sep"),
                                   QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dec")};
    // The trimmed lower-case copy serves only for matching; an unmatched text goes back unchanged.
    const QString m = month.trimmed().toLower();
    // "Feb" and "february" both match index 1 and become 1 February 2000, of which only the month
    // is shown. "Fri" finds no month and goes on to the weekdays, where Monday is 1, so it reads
    // weekday_short_5.
    for (int i = 0; i < names.size(); ++i)
        if (m.size() >= 3 && (m == names[i] || QLocale(QLocale::English).monthName(i + 1).toLower() == m))
            return DateTimeUtils::shown(QDate(2000, i + 1, 1), QStringLiteral("MMM"));
    // A day of the week ("Fri", "Friday"), as the sales trend's week names its bars.
    for (int day = 1; day <= 7; ++day)
        if (m.size() >= 3 && (m == QLocale(QLocale::English).dayName(day, QLocale::ShortFormat).toLower()
                              || m == QLocale(QLocale::English).dayName(day).toLower()))
            return LocalString::instance().text(QStringLiteral("weekday_short_%1").arg(day));
    return month;
}
} // namespace

QVariantList SalesFormat::points(const QVariant &series)
{
    QVariantList out;
    // The exact type is required as well, because a list of another type may also be convertible;
    // such a list goes to the loop below, which handles its elements one by one.
    if (series.canConvert<QList<GraphData>>() && series.metaType() == QMetaType::fromType<QList<GraphData>>()) {
        for (const GraphData &g : series.value<QList<GraphData>>())
            out << QVariantMap{{QStringLiteral("month"), shownMonth(g.month)}, {QStringLiteral("value"), g.value}};
        return out;
    }
    for (const QVariant &v : series.toList()) {
        if (v.metaType() == QMetaType::fromType<GraphData>()) {
            const GraphData g = v.value<GraphData>();
            out << QVariantMap{{QStringLiteral("month"), shownMonth(g.month)}, {QStringLiteral("value"), g.value}};
        } else {
            // A map without "month" gives an empty label, and one without a numeric "value" gives
            // 0.
            const QVariantMap m = v.toMap();
            out << QVariantMap{{QStringLiteral("month"), shownMonth(m.value(QStringLiteral("month")).toString())},
                               {QStringLiteral("value"), m.value(QStringLiteral("value")).toDouble()}};
        }
    }
    return out;
}

bool SalesFormat::chartsAvailable()
{
    // The cast fails for a plain QGuiApplication and for a missing application object, and both
    // mean no charts.
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}
