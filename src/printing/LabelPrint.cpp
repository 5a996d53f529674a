#include "printing/LabelPrint.h"

#include "core/Registry.h"
#include "store/StoreController.h"

#include <algorithm>
#include <cmath>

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
    out.price = labels::formattedPrice(QString::number(price, 'g', QLocale::FloatingPointShortest), incl, rate);
    out.mrp = labels::formattedPrice(QString::number(mrp, 'g', QLocale::FloatingPointShortest), incl, rate);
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

QByteArray tspl(const LabelSettings &s, const LabelProduct &p, const std::optional<LabelVariant> &v, int copies,
                const LabelStore &store)
{
    const Values val = valuesOf(p, v);
    const int W = dots(s.labelWidth);
    const int S = dots(s.spacing);
    const int k = s.fontSize > 10 ? 2 : 1;
    QString out = QStringLiteral("SIZE %1 mm, %2 mm\n").arg(shortest(s.labelWidth), shortest(s.labelHeight));
    out += QStringLiteral("GAP 2 mm, 0 mm\nDIRECTION 0\nCLS\n");
    int y = 10;
    auto text = [&](const QString &t, int scale, bool bold) {
        const QString value = clean(t, true);
        const int x = std::max(0, int(std::round((W - double(value.size()) * scale * 8) / 2.0)));
        const QString line = QStringLiteral("TEXT %1,%2,\"2\",0,%3,%3,\"%4\"\n");
        out += line.arg(x).arg(y).arg(scale).arg(value);
        if (bold)
            out += line.arg(x + 1).arg(y).arg(scale).arg(value);
        return 16 * scale;
    };
    for (const QString &field : orderedFields(s.selectedItems)) {
        if (field == QLatin1String("Store Name"))
            y += text(store.name.toUpper(), k, true);
        else if (field == QLatin1String("Store Mobile")) {
            if (!store.mobile.isEmpty())
                y += text(QStringLiteral("PH: ") + store.mobile, 1, false);
        } else if (field == QLatin1String("Product Name"))
            y += text(val.itemTspl, k, false);
        else if (field == QLatin1String("Price"))
            y += text(QStringLiteral("RS.") + val.price, k, true);
        else if (field == QLatin1String("MRP"))
            y += text(QStringLiteral("MRP: ") + val.mrp, k, false);
        else if (field == QLatin1String("Unit"))
            y += text(QStringLiteral("UNIT: ") + val.unitTspl, k, false);
        else if (field == QLatin1String("Tax Rate"))
            y += text(QStringLiteral("TAX: ") + val.tax, k, false);
        else if (field == QLatin1String("Barcode")) {
            const QString data = clean(val.barcode, true);
            const double widthMm = std::min(s.barWidth, s.labelWidth - 6);
            const int Q = dots(widthMm);
            const int H = dots(s.barHeight);
            const int M = 11 * int(data.size()) + 33;
            const int n = std::clamp(int(std::round(double(Q) / M)), 1, 4);
            const int x = std::max(0, (W - M * n) / 2);
            out += QStringLiteral("BARCODE %1,%2,\"128\",%3,1,0,%4,%4,\"%5\"\n").arg(x).arg(y).arg(H).arg(n).arg(data);
            y += H + 30;
        }
        y += S;
    }
    out += QStringLiteral("PRINT %1\n").arg(copies);
    return out.toUtf8();
}

QByteArray cpcl(const LabelSettings &s, const LabelProduct &p, const std::optional<LabelVariant> &v, int copies,
                const LabelStore &store)
{
    const Values val = valuesOf(p, v);
    const double fs = s.fontSize;
    const int f = fs <= 6 ? 0 : fs <= 9 ? 4 : fs <= 12 ? 5 : 7;
    const int lineHeight = f == 0 ? 18 : f == 4 ? 25 : f == 5 ? 35 : f == 7 ? 45 : 24;
    const QString data = clean(val.barcode, false);
    const int n = std::clamp(int(std::floor(s.barWidth * 8 / (11.0 * double(data.size()) + 22))), 1, 4);
    const int H = dots(s.barHeight);
    const int S = dots(s.spacing);
    QString out = QStringLiteral("! 0 200 200 %1 %2\r\n").arg(dots(s.labelHeight)).arg(copies);
    out += QStringLiteral("PAGE-WIDTH %1\r\n").arg(dots(s.labelWidth));
    int y = 10;
    auto text = [&](const QString &t) {
        out += QStringLiteral("CENTER\r\nTEXT %1 0 0 %2 %3\r\nLEFT\r\n").arg(f).arg(y).arg(clean(t, false));
        return lineHeight;
    };
    for (const QString &field : orderedFields(s.selectedItems)) {
        if (field == QLatin1String("Store Name"))
            y += text(store.name.toUpper());
        else if (field == QLatin1String("Store Mobile")) {
            if (!store.mobile.isEmpty())
                y += text(QStringLiteral("Ph: ") + store.mobile);
        } else if (field == QLatin1String("Product Name"))
            y += text(val.itemCpcl);
        else if (field == QLatin1String("Price"))
            y += text(QStringLiteral("PRICE: RS.") + val.price);
        else if (field == QLatin1String("MRP"))
            y += text(QStringLiteral("MRP: ") + val.mrp);
        else if (field == QLatin1String("Unit"))
            y += text(QStringLiteral("UNIT: ") + val.unitCpcl);
        else if (field == QLatin1String("Tax Rate"))
            y += text(QStringLiteral("TAX: ") + val.tax);
        else if (field == QLatin1String("Barcode")) {
            out += QStringLiteral("CENTER\r\nBARCODE 128 %1 1 %2 0 %3 %4\r\nLEFT\r\n").arg(n).arg(H).arg(y).arg(data);
            y += H + 10;
        }
        y += S;
    }
    out += QStringLiteral("FORM\r\nPRINT\r\n");
    return out.toUtf8();
}

LabelStore currentStore()
{
    LabelStore out;
    try {
        if (auto *store = Registry::instance().tryFind<StoreController>()) {
            const Store &s = store->selectedStoreRecord();
            if (s.name && !s.name->isEmpty())
                out.name = *s.name;
            out.mobile = s.mobile.value_or(QString());
        }
    } catch (...) {
    }
    return out;
}
} // namespace labels
