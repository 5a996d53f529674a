/*
 * Turns JSON members and plain text into typed values for the order records, and turns such values
 * back into JSON or text. The keyed readers look members up through find(), so to them a missing
 * key and a null are the same. The lenient readers lean on textForm() and the two parsers and fall
 * back to 0 or an empty text, while the strict ones refuse a member of another JSON type with
 * OrderReadError. No state is kept between calls.
 */
#include "orders/OrderJson.h"

#include <QTimeZone>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace orderjson {

QString textForm(const Json &value)
{
    // A text comes back without its JSON quotes, so the member "12" and the member 12 give the
    // same characters to the parsers.
    if (value.is_string())
        return json::qs(value.get<std::string>());
    return json::dumpText(value);
}

const Json *find(const Json &obj, const char *key) { return json::present(obj, key); }

bool present(const Json &obj, const char *key)
{
    return find(obj, key) != nullptr;
}

Json raw(const Json &obj, const char *key)
{
    const Json *v = find(obj, key);
    return v ? *v : Json(nullptr);
}

// Strips the sign, then the prefix, then checks the digits: "-0x10" loses "-" and "0x", and 10 in
// base 16 gives -16. A fraction, an inner blank or a sign on its own gives nullopt.
std::optional<qint64> parseWhole(const QString &input, bool allowHex)
{
    QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool negative = false;
    if (text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-'))) {
        negative = text.startsWith(QLatin1Char('-'));
        text = text.mid(1);
    }
    int base = 10;
    if (allowHex && (text.startsWith(QLatin1String("0x")) || text.startsWith(QLatin1String("0X")))) {
        base = 16;
        text = text.mid(2);
    }
    if (text.isEmpty())
        return std::nullopt;
    for (QChar c : text) {
        const bool digit = base == 10 ? c.isDigit() : (c.isDigit() || QString("abcdefABCDEF").contains(c));
        // QChar::isDigit() also accepts the digits of other scripts; the code point test keeps to
        // ASCII.
        if (!digit || c.unicode() > 127)
            return std::nullopt;
    }
    bool ok = false;
    const quint64 magnitude = text.toULongLong(&ok, base);
    if (!ok)
        return std::nullopt;
    // The negative side reaches one further: 9223372036854775808 is accepted only after a minus.
    // That one value is returned as the qint64 minimum directly, because its magnitude does not
    // fit a qint64 that could then be negated.
    const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                                   : quint64(std::numeric_limits<qint64>::max());
    if (magnitude > limit)
        return std::nullopt;
    if (negative)
        return magnitude == limit ? std::numeric_limits<qint64>::min() : -qint64(magnitude);
    return qint64(magnitude);
}

std::optional<double> parseDouble(const QString &input)
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (text == QLatin1String("NaN"))
        return std::numeric_limits<double>::quiet_NaN();
    if (text == QLatin1String("Infinity") || text == QLatin1String("+Infinity"))
        return std::numeric_limits<double>::infinity();
    if (text == QLatin1String("-Infinity"))
        return -std::numeric_limits<double>::infinity();
    // Only the decimal literal form: digits, one point, an exponent, a leading sign.
    for (QChar c : text) {
        // strtod would also take hexadecimal floats, "inf" and "nan"; this filter keeps them out.
        if (!(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('e') || c == QLatin1Char('E') ||
              c == QLatin1Char('+') || c == QLatin1Char('-')) ||
            c.unicode() > 127)
            return std::nullopt;
    }
    const QByteArray bytes = text.toLatin1();
    char *end = nullptr;
    errno = 0;
    const double v = std::strtod(bytes.constData(), &end);
    // strtod stops at the first character it cannot use, so "1.2.3" ends early and is refused
    // instead of being read as 1.2.
    if (end != bytes.constData() + bytes.size() || end == bytes.constData())
        return std::nullopt;
    return v;
}

qint64 safeInt(const Json *value)
{
    if (!value || value->is_null())
        return 0;
    const QString text = textForm(*value).trimmed();
    if (text.isEmpty() || text.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
        return 0;
    // Text that is not a whole number counts as 0, and that includes the number 12.0, whose text
    // form keeps the ".0".
    return parseWhole(text).value_or(0);
}

double safeDouble(const Json *value)
{
    if (!value || value->is_null())
        return 0;
    if (value->is_number())
        return value->get<double>();
    const QString text = textForm(*value).trimmed();
    if (text.isEmpty())
        return 0;
    // Only a text is parsed here; true, a list or an object falls through to the throw, as does a
    // text like "abc".
    if (value->is_string()) {
        if (auto v = parseDouble(text))
            return *v;
    }
    throw OrderReadError("not a number: " + text.toStdString());
}

QString safeString(const Json *value)
{
    if (!value || value->is_null())
        return {};
    return textForm(*value).trimmed();
}

std::optional<QString> strictText(const Json &obj, const char *key)
{
    const Json *v = find(obj, key);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        throw OrderReadError(std::string("\"") + key + "\" must be text, got " + v->type_name());
    return json::qs(v->get<std::string>());
}

std::optional<qint64> strictInt(const Json &obj, const char *key)
{
    const Json *v = find(obj, key);
    if (!v)
        return std::nullopt;
    // The JSON type decides, not the value: 5.0 is a floating-point number and is refused although
    // it is whole.
    if (!v->is_number_integer())
        throw OrderReadError(std::string("\"") + key + "\" must be an integer, got " + textForm(*v).toStdString());
    return v->get<qint64>();
}

std::optional<bool> strictFlag(const Json &obj, const char *key)
{
    const Json *v = find(obj, key);
    if (!v)
        return std::nullopt;
    if (!v->is_boolean())
        throw OrderReadError(std::string("\"") + key + "\" must be true or false, got " + v->type_name());
    return v->get<bool>();
}

std::optional<double> strictNumber(const Json &obj, const char *key)
{
    const Json *v = find(obj, key);
    if (!v)
        return std::nullopt;
    if (!v->is_number())
        throw OrderReadError(std::string("\"") + key + "\" must be a number, got " + v->type_name());
    return v->get<double>();
}

Json orNull(const std::optional<QString> &value)
{
    return value ? Json(value->toStdString()) : Json(nullptr);
}

QString isoText(const QDateTime &value)
{
    if (value.timeSpec() == Qt::UTC)
        return value.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
    return value.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

std::optional<QDateTime> parseIsoDateTime(const QString &input)
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    QString t = text;
    // A blank between date and time, as in "2024-05-01 10:30:00", is turned into the "T" of the
    // ISO form before parsing.
    if (t.size() > 10 && t.at(10) == QLatin1Char(' '))
        t[10] = QLatin1Char('T');
    QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(t, Qt::ISODate);
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(t, Qt::ISODate);
        if (!d.isValid())
            return std::nullopt;
        dt = d.startOfDay();
    }
    if (dt.timeSpec() == Qt::OffsetFromUTC || dt.timeSpec() == Qt::UTC || dt.timeSpec() == Qt::TimeZone)
        return dt.toUTC();
    return dt;
}

QString shortest(double value)
{
    // Whole values below 1e15 are written in full, so 5 gives "5.0"; 2.5 stays "2.5", and 1e15
    // itself takes the exponent form "1e+15".
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(value, 'f', 0) + QStringLiteral(".0");
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace orderjson
