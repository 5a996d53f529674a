#pragma once
// Barcode label jobs in TSPL and CPCL: the designer's settings, the product (and optional variant) on the
// label, and the command text of one job.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

struct LabelSettings
{
    double labelWidth = 50, labelHeight = 25; // millimetres
    double spacing = 2, barWidth = 35, barHeight = 12;
    double fontSize = 8;
    QStringList selectedItems{QStringLiteral("Barcode"), QStringLiteral("Product Name"), QStringLiteral("Price")};
};

struct LabelProduct
{
    std::optional<QString> name, barcode, unitName;
    std::optional<double> price, mrp, taxRate;
    std::optional<bool> isIncludeTax;
};

struct LabelVariant
{
    QString name;
    std::optional<double> price, mrp;
    std::optional<QString> unitName; // of its unit detail; absent when it has none
};

struct LabelStore
{
    QString name = QStringLiteral("Store Name");
    QString mobile;
};

namespace labels {
int itemPriority(const QString &field);
QString formattedPrice(const QString &price, bool includesTax, double taxRate);
// The price a label shows: the price with its tax, never above a set MRP (the MRP holds every tax).
QString shelfPrice(const QString &price, bool includesTax, double taxRate, double mrp);
QByteArray tspl(const LabelSettings &s, const LabelProduct &p, const std::optional<LabelVariant> &v, int copies,
                const LabelStore &store);
QByteArray cpcl(const LabelSettings &s, const LabelProduct &p, const std::optional<LabelVariant> &v, int copies,
                const LabelStore &store);
// The selected store's name and mobile; "Store Name" and empty without one.
LabelStore currentStore();
} // namespace labels
