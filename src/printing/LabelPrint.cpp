#include "printing/LabelPrint.h"

#include "core/Registry.h"
#include "store/CurrentStore.h"

#include <algorithm>
#include <cmath>
#include <QLocale>

namespace {
QString shortest(double v)
{
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(v, 'f', 1);
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

int dots(double mm)
{
    return int(mm * 8);
}

// A value never ends a command early: no line breaks, and TSPL quotes escaped.
QString clean(QString text, bool tsplQuoted)
{
    text.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    if (tsplQuoted)
        text.replace(QLatin1Char('"'), QLatin1String("\\[\"]"));
    return text;
}

QStringList orderedFields(const QStringList &selected)
{
    QStringList fields = selected;
    std::stable_sort(fields.begin(), fields.end(),
                     [](const QString &a, const QString &b) { return labels::itemPriority(a) < labels::itemPriority(b); });
    return fields;
}

struct Values
{
    QString price, mrp, tax, barcode, itemTspl, itemCpcl, unitTspl, unitCpcl;
};

Values valuesOf(const LabelProduct &p, const std::optional<LabelVariant> &v)
{
    Values out;
    const bool incl = p.isIncludeTax.value_or(false);
    const double rate = p.taxRate.value_or(0);
    const double price = v ? v->price.value_or(0) : p.price.value_or(0);
    const double mrp = v ? v->mrp.value_or(0) : p.mrp.value_or(0);
    out.price = labels::shelfPrice(QString::number(price, 'g', QLocale::FloatingPointShortest), incl, rate, mrp);
    // The MRP is printed as stored: it already holds its tax.
    out.mrp = QString::number(mrp, 'f', 2);
    out.tax = (incl ? QStringLiteral("incl. (") : QStringLiteral("+ (")) + shortest(rate) + QStringLiteral("%)");
    out.barcode = p.barcode.value_or(QStringLiteral("0000"));
    if (v) {
        const QString built = v->name + QStringLiteral(" (") + p.name.value_or(QString()) + QStringLiteral(")");
        out.itemTspl = built.toUpper();
        out.itemCpcl = built;
        const QString unit = v->unitName && !v->unitName->isEmpty() ? *v->unitName : QStringLiteral("UNIT");
        out.unitTspl = unit.toUpper();
        out.unitCpcl = unit.toUpper();
    } else {
        out.itemTspl = p.name.value_or(QStringLiteral("Item")).toUpper();
        out.itemCpcl = p.name ? p.name->toUpper() : QStringLiteral("Item");
        out.unitTspl = p.unitName.value_or(QString()).toUpper();
        out.unitCpcl = p.unitName.value_or(QString());
    }
    return out;
}
} // namespace

namespace labels {
int itemPriority(const QString &field)
{
    static const QStringList order{"Store Name", "Store Mobile", "Product Name", "Barcode", "Price", "MRP", "Unit", "Tax Rate"};
    const int at = int(order.indexOf(field));
    return at < 0 ? 99 : at + 1;
}

QString formattedPrice(const QString &price, bool includesTax, double taxRate)
{
    bool ok = false;
    double n = price.toDouble(&ok);
    if (!ok)
        n = 0;
    if (!includesTax)
        n = n + taxRate * n / 100;
    return QString::number(n, 'f', 2);
}

QString shelfPrice(const QString &price, bool includesTax, double taxRate, double mrp)
{
    const QString withTax = formattedPrice(price, includesTax, taxRate);
    if (mrp > 0 && std::isfinite(mrp) && std::llround(withTax.toDouble() * 100) > std::llround(mrp * 100))
        return QString::number(mrp, 'f', 2);
    return withTax;
}

} // namespace labels

namespace {
// One line of a label: a text, or the barcode.
struct Row
{
    QString text;
    bool barcode = false, bold = false;
    bool storeName = false; // drawn at the larger scale when the font asks for it
};

QList<Row> rowsOf(const LabelSettings &s, const Values &val, const LabelStore &store, bool cpclTexts)
{
    QList<Row> rows;
    for (const QString &field : orderedFields(s.selectedItems)) {
        if (field == QLatin1String("Store Name"))
            rows.push_back({store.name.toUpper(), false, true, true});
        else if (field == QLatin1String("Store Mobile")) {
            if (!store.mobile.isEmpty())
                rows.push_back({(cpclTexts ? QStringLiteral("Ph: ") : QStringLiteral("PH: ")) + store.mobile});
        } else if (field == QLatin1String("Product Name"))
            rows.push_back({cpclTexts ? val.itemCpcl : val.itemTspl});
        else if (field == QLatin1String("Price"))
            rows.push_back({(cpclTexts ? QStringLiteral("PRICE: RS.") : QStringLiteral("RS.")) + val.price, false, true});
        else if (field == QLatin1String("MRP"))
            rows.push_back({QStringLiteral("MRP: ") + val.mrp});
        else if (field == QLatin1String("Unit"))
            rows.push_back({QStringLiteral("UNIT: ") + (cpclTexts ? val.unitCpcl : val.unitTspl)});
        else if (field == QLatin1String("Tax Rate"))
            rows.push_back({QStringLiteral("TAX: ") + val.tax});
        else if (field == QLatin1String("Barcode"))
            rows.push_back({val.barcode, true});
    }
    return rows;
}

// The vertical plan of a label: every row inside the printable height. The designer's spacing, barcode
// height and text size are kept when they fit; otherwise the spacing narrows first, then the barcode gets
// shorter (not below kMinBar), then the texts take the small size, then the barcode's digits are left out.
struct Plan
{
    int textHeight = 0, barHeight = 0, readable = 0, gap = 0;
    bool small = false;
};

constexpr int kMargin = 8;  // dots kept clear at each edge
constexpr int kMinBar = 32; // the shortest barcode a scanner still reads well (4 mm)

Plan planOf(const QList<Row> &rows, int height, int spacing, int barHeight, int textHeight, int smallTextHeight,
            int readableHeight)
{
    Plan p{textHeight, barHeight, readableHeight, spacing, false};
    const int available = height - 2 * kMargin;
    int texts = 0;
    bool hasBar = false;
    for (const Row &r : rows)
        r.barcode ? void(hasBar = true) : void(++texts);
    const int gaps = std::max(0, int(rows.size()) - 1);
    auto total = [&] { return texts * p.textHeight + (hasBar ? p.barHeight + p.readable : 0) + gaps * p.gap; };
    auto fits = [&] { return total() <= available; };
    if (!fits() && gaps > 0)
        p.gap = std::max(2, std::min(p.gap, (available - (total() - gaps * p.gap)) / gaps));
    if (!fits() && hasBar)
        p.barHeight = std::max(kMinBar, p.barHeight - (total() - available));
    if (!fits() && p.textHeight > smallTextHeight) {
        p.textHeight = smallTextHeight;
        p.small = true;
        if (hasBar)
            p.barHeight = std::clamp(available - (total() - p.barHeight), kMinBar, barHeight);
    }
    if (!fits() && hasBar) {
        p.readable = 0;
        p.barHeight = std::clamp(available - (total() - p.barHeight), kMinBar, barHeight);
    }
    if (!fits() && gaps > 0)
        p.gap = std::max(0, (available - (total() - gaps * p.gap)) / gaps);
    if (!fits() && hasBar)
        p.barHeight = std::max(8, available - (total() - p.barHeight));
    return p;
}

// At most `width` dots of text in characters `charWidth` wide.
QString fitted(const QString &text, int width, int charWidth)
{
    const int most = std::max(1, width / std::max(1, charWidth));
    return text.size() <= most ? text : text.left(most);
}
} // namespace

namespace labels {
QByteArray tspl(const LabelSettings &s, const LabelProduct &p, const std::optional<LabelVariant> &v, int copies,
                const LabelStore &store)
{
    // Font "2" is 12 × 20 dots at scale 1.
    constexpr int kCharW = 12, kCharH = 20;
    const Values val = valuesOf(p, v);
    const int W = dots(s.labelWidth);
    const int H = dots(s.labelHeight);
    const int k = s.fontSize > 10 ? 2 : 1;
    const QList<Row> rows = rowsOf(s, val, store, false);
    const Plan plan = planOf(rows, H, dots(s.spacing), dots(s.barHeight), kCharH * k, kCharH, 24);
    const int scale = plan.small ? 1 : k;
    QString out = QStringLiteral("SIZE %1 mm, %2 mm\n").arg(shortest(s.labelWidth), shortest(s.labelHeight));
    out += QStringLiteral("GAP 2 mm, 0 mm\nDIRECTION 0\nCLS\n");
    int y = kMargin;
    for (const Row &row : rows) {
        if (row.barcode) {
            const QString data = clean(row.text, true);
            const int room = W - 2 * kMargin;
            const int Q = std::min(dots(s.barWidth), room);
            const int M = 11 * int(data.size()) + 35; // modules of a Code 128 symbol, start, check and stop
            const int n = std::clamp(int(std::round(double(Q) / M)), 1, std::max(1, std::min(4, room / M)));
            const int x = std::max(kMargin, (W - M * n) / 2);
            out += QStringLiteral("BARCODE %1,%2,\"128\",%3,%4,0,%5,%5,\"%6\"\n")
                       .arg(x).arg(y).arg(plan.barHeight).arg(plan.readable > 0 ? 1 : 0).arg(n).arg(data);
            y += plan.barHeight + plan.readable;
        } else {
            const int rowScale = row.storeName ? scale : (plan.small ? 1 : k);
            const QString value = fitted(clean(row.text, true), W - 2 * kMargin - (row.bold ? 1 : 0), kCharW * rowScale);
            const int x = std::max(kMargin, int(std::round((W - double(value.size()) * kCharW * rowScale) / 2.0)));
            const QString line = QStringLiteral("TEXT %1,%2,\"2\",0,%3,%3,\"%4\"\n");
            out += line.arg(x).arg(y).arg(rowScale).arg(value);
            if (row.bold)
                out += line.arg(x + 1).arg(y).arg(rowScale).arg(value);
            y += plan.textHeight;
        }
        y += plan.gap;
    }
    out += QStringLiteral("PRINT %1\n").arg(copies);
    return out.toUtf8();
}

QByteArray cpcl(const LabelSettings &s, const LabelProduct &p, const std::optional<LabelVariant> &v, int copies,
                const LabelStore &store)
{
    const Values val = valuesOf(p, v);
    const double fs = s.fontSize;
    const int chosen = fs <= 6 ? 0 : fs <= 9 ? 4 : fs <= 12 ? 5 : 7;
    auto heightOf = [](int font) { return font == 0 ? 18 : font == 4 ? 25 : font == 5 ? 35 : font == 7 ? 45 : 24; };
    const int W = dots(s.labelWidth);
    const QList<Row> rows = rowsOf(s, val, store, true);
    const Plan plan = planOf(rows, dots(s.labelHeight), dots(s.spacing), dots(s.barHeight), heightOf(chosen), heightOf(0), 0);
    const int f = plan.small ? 0 : chosen;
    // A character is about half as wide as the font is high.
    const int charW = std::max(8, heightOf(f) / 2);
    const QString data = clean(val.barcode, false);
    const int M = 11 * int(data.size()) + 35;
    const int room = W - 2 * kMargin;
    const int n = std::clamp(int(std::floor(s.barWidth * 8 / (11.0 * double(data.size()) + 22))), 1,
                             std::max(1, std::min(4, room / M)));
    QString out = QStringLiteral("! 0 200 200 %1 %2\r\n").arg(dots(s.labelHeight)).arg(copies);
    out += QStringLiteral("PAGE-WIDTH %1\r\n").arg(W);
    int y = kMargin;
    for (const Row &row : rows) {
        if (row.barcode) {
            out += QStringLiteral("CENTER\r\nBARCODE 128 %1 1 %2 0 %3 %4\r\nLEFT\r\n").arg(n).arg(plan.barHeight).arg(y).arg(data);
            y += plan.barHeight;
        } else {
            out += QStringLiteral("CENTER\r\nTEXT %1 0 0 %2 %3\r\nLEFT\r\n").arg(f).arg(y).arg(fitted(clean(row.text, false), room, charW));
            y += plan.textHeight;
        }
        y += plan.gap;
    }
    out += QStringLiteral("FORM\r\nPRINT\r\n");
    return out.toUtf8();
}

LabelStore currentStore()
{
    LabelStore out;
    try {
        if (auto *store = CurrentStore::find()) {
            const Store &s = store->record();
            if (s.name && !s.name->isEmpty())
                out.name = *s.name;
            out.mobile = s.mobile.value_or(QString());
        }
    } catch (...) {
    }
    return out;
}
} // namespace labels
