/*
 * Turns amounts written in mixed units into litres where that is possible and into display text.
 * Unit words are normalised first, then sorted into volumes, counts and the rest; a count becomes
 * litres only through a size parsed from a name. Totals of lines rest on the same conversion: each
 * line goes either into one litre sum or into a per-unit remainder, so nothing is counted twice.
 * Formatting keeps the two apart and joins them with a plus sign.
 */
#include "milk/core/MilkQuantity.h"

#include "i18n/LocalString.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace milk::quantity {

namespace {

QString bare(const QString &unit) { return unit.trimmed().toUpper(); }

// Expects a word already trimmed and upper-cased, since the lists are compared exactly. An empty
// word gives none here; callers that read a missing unit as litres must handle it first.
std::optional<double> volumeFactor(const QString &word)
{
    static const QStringList litre{QStringLiteral("L"),      QStringLiteral("LT"),     QStringLiteral("LTR"),
                                   QStringLiteral("LTRS"),   QStringLiteral("LITER"),  QStringLiteral("LITERS"),
                                   QStringLiteral("LITRE"),  QStringLiteral("LITRES"), QStringLiteral("LITRE(S)")};
    static const QStringList milli{QStringLiteral("ML"), QStringLiteral("MILLILITER"), QStringLiteral("MILLILITERS"),
                                   QStringLiteral("MILLILITRE"), QStringLiteral("MILLILITRES")};
    if (litre.contains(word))
        return 1.0;
    if (milli.contains(word))
        return 0.001;
    return std::nullopt;
}

QString local(const char *key) { return LocalString::instance().text(QString::fromLatin1(key)); }

} // namespace

std::optional<double> litresPerUnit(const QString &unit)
{
    const QString word = bare(unit);
    if (word.isEmpty())
        return 1.0;
    return volumeFactor(word);
}

bool isCount(const QString &unit)
{
    static const QStringList counts{QStringLiteral("PCS"),     QStringLiteral("PC"),     QStringLiteral("PIECE"),
                                    QStringLiteral("PIECES"),  QStringLiteral("PACK"),   QStringLiteral("PACKS"),
                                    QStringLiteral("PACKET"),  QStringLiteral("PACKETS"), QStringLiteral("POUCH"),
                                    QStringLiteral("POUCHES"), QStringLiteral("NOS"),    QStringLiteral("UNIT"),
                                    QStringLiteral("UNITS"),   QStringLiteral("BOTTLE"), QStringLiteral("BOTTLES")};
    return counts.contains(bare(unit));
}

std::optional<double> packLitres(const QString &name)
{
    static const QRegularExpression size(QStringLiteral("(?:^|[^0-9.])(\\d+(?:\\.\\d+)?)\\s*([A-Za-z]+)\\s*$"));
    const auto m = size.match(name.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const auto factor = volumeFactor(m.captured(2).toUpper());
    bool ok = false;
    const double n = m.captured(1).toDouble(&ok);
    if (!factor || !ok || !std::isfinite(n) || n <= 0)
        return std::nullopt;
    return n * *factor;
}

// Eighteen "PCS" of a "500 ml" pack give 18 * 0.5 = 9 litres. The pack name is consulted for
// counts alone, so a weight stays none whatever the name says.
std::optional<double> litres(double amount, const QString &unit, const QString &packName)
{
    if (!std::isfinite(amount))
        return std::nullopt;
    if (const auto f = litresPerUnit(unit))
        return amount * *f;
    if (isCount(unit))
        if (const auto size = packLitres(packName))
            return amount * *size;
    return std::nullopt;
}

QString packNameOf(const Json &line)
{
    if (!line.is_object())
        return {};
    // A null `inner` means the key holds the text itself; otherwise the key must hold an object
    // with the text under `inner`. Other kinds of value yield an empty string.
    auto text = [&line](const char *key, const char *inner) -> QString {
        const auto it = line.find(key);
        if (it == line.end())
            return {};
        if (!inner)
            return it->is_string() ? json::textForm(*it) : QString();
        if (!it->is_object())
            return {};
        const auto name = it->find(inner);
        return name != it->end() && name->is_string() ? json::textForm(*name) : QString();
    };
    // The first name with a readable size wins, not the first one present: variant "Large" with
    // product "Milk 1 l" returns the product's name.
    for (const QString &name : {text("variantName", nullptr), text("variant", "name"), text("productName", nullptr),
                                text("product", "name")})
        if (packLitres(name))
            return name;
    return {};
}

QString unitWord(const QString &unit)
{
    const QString word = bare(unit);
    if (word.isEmpty())
        return local("munit_litre");
    // Comparing with 1.0 exactly is sound because volumeFactor returns the literals 1.0 or 0.001,
    // never a computed value.
    if (const auto f = volumeFactor(word))
        return local(*f == 1.0 ? "munit_litre" : "munit_millilitre");
    if (isCount(word))
        return local("munit_piece");
    if (word == QLatin1String("KG") || word == QLatin1String("KGS") || word == QLatin1String("KILOGRAM"))
        return local("munit_kilogram");
    if (word == QLatin1String("G") || word == QLatin1String("GM") || word == QLatin1String("GRAM") ||
        word == QLatin1String("GRAMS"))
        return local("munit_gram");
    return unit.trimmed();
}

QString text(double amount, const QString &unit)
{
    const double v = std::isfinite(amount) ? amount : 0.0;
    // The tolerance lets a sum that drifted slightly, such as 2.9999999999999996, still print as
    // "3".
    const bool whole = isCount(unit) && std::abs(v - std::round(v)) < 1e-9;
    return QString::number(v, 'f', whole ? 0 : 2) + QLatin1Char(' ') + unitWord(unit);
}

void Load::add(double amount, const QString &unit, const QString &packName)
{
    // The namespace is spelled out because the member `litres` hides the function of that name.
    if (const auto l = quantity::litres(amount, unit, packName)) {
        litres += *l;
        return;
    }
    // Keyed by the normalised unit, so "pcs" and "PCS " share one sum while the first spelling is
    // kept for display.
    auto &entry = other[bare(unit)];
    if (entry.second.isEmpty())
        entry.second = unit.trimmed();
    entry.first += std::isfinite(amount) ? amount : 0.0;
}

void Load::add(const Load &more)
{
    litres += more.litres;
    for (auto it = more.other.begin(); it != more.other.end(); ++it) {
        auto &entry = other[it.key()];
        if (entry.second.isEmpty())
            entry.second = it.value().second;
        entry.first += it.value().first;
    }
}

QString Load::text(int decimals) const
{
    QStringList parts;
    // Zero litres are left out when other units exist, but an empty load still prints a litre
    // figure.
    if (litres != 0.0 || other.isEmpty())
        parts << QString::number(litres, 'f', std::clamp(decimals, 0, 6)) + QLatin1Char(' ') + unitWord(QStringLiteral("L"));
    for (auto it = other.begin(); it != other.end(); ++it)
        parts << quantity::text(it.value().first, it.value().second);
    return parts.join(QStringLiteral(" + "));
}

Load linesLoad(const Json &lines)
{
    Load load;
    if (!lines.is_array())
        return load;
    auto amountOf = [](const Json *v) -> double {
        if (!v || v->is_null())
            return 0.0;
        if (v->is_number())
            return v->get<double>();
        if (v->is_string()) {
            bool ok = false;
            const double d = json::textForm(*v).trimmed().toDouble(&ok);
            return ok && std::isfinite(d) ? d : 0.0;
        }
        return 0.0;
    };
    for (const Json &l : lines) {
        if (!l.is_object())
            continue;
        const auto q = l.find("quantity");
        // Only a missing or null "quantity" falls back to "quantityDispatched"; a quantity of 0 is
        // kept as 0.
        const Json *quantity = q != l.end() && !q->is_null() ? &*q : nullptr;
        if (!quantity)
            if (const auto d = l.find("quantityDispatched"); d != l.end())
                quantity = &*d;
        const auto unit = l.find("unit");
        load.add(amountOf(quantity), unit != l.end() && unit->is_string() ? json::textForm(*unit) : QString(), packNameOf(l));
    }
    return load;
}

} // namespace milk::quantity
