#include "db/tables/TableSupport.h"

#include <QLocale>
#include <cmath>

namespace db {

namespace {

const char *sqlType(Kind k)
{
    switch (k) {
    case Kind::Real:
        return "REAL";
    case Kind::Text:
        return "TEXT";
    default:
        return "INTEGER";
    }
}

// Days of 86,400 s either side of 1970 beyond which a stored date-time is refused.
constexpr qint64 kMaxSeconds = qint64(100000000) * 86400;

[[noreturn]] void raiseConversion(const ColumnDef &c, const SqlValue &v, const char *what)
{
    throw DatabaseError(QStringLiteral("Column %1 holds %2, which is not %3")
                            .arg(QLatin1String(c.name), sqlValueText(v), QLatin1String(what)));
}

} // namespace

QString ColumnDef::schemaText() const
{
    QString out = QLatin1Char('"') + QLatin1String(name) + QStringLiteral("\" ") + QLatin1String(sqlType(kind));
    out += nullable ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL");
    if (defaultSql)
        out += QStringLiteral(" DEFAULT ") + QLatin1String(defaultSql);
    if (constraint)
        out += QLatin1Char(' ') + QLatin1String(constraint);
    if (kind == Kind::Boolean)
        out += QStringLiteral(" CHECK (\"") + QLatin1String(name) + QStringLiteral("\" IN (0, 1))");
    return out;
}

bool ColumnEntry::operator==(const ColumnEntry &o) const
{
    if (column != o.column || expr != o.expr)
        return false;
    if (value.index() != o.value.index())
        return false;
    if (std::holds_alternative<double>(value))
        return std::get<double>(value) == std::get<double>(o.value); // NaN never equals
    return value == o.value;
}

int TableInfo::indexOf(QStringView column) const
{
    for (size_t i = 0; i < columns.size(); ++i) {
        if (QLatin1String(columns[i].name) == column)
            return int(i);
    }
    return -1;
}

QString TableInfo::schemaText(const QString &aliasName) const
{
    QString out = QStringLiteral("CREATE TABLE IF NOT EXISTS \"") +
                  (aliasName.isEmpty() ? QString::fromLatin1(name) : aliasName) + QStringLiteral("\" (");
    for (size_t i = 0; i < columns.size(); ++i) {
        if (i > 0)
            out += QStringLiteral(", ");
        out += columns[i].schemaText();
    }
    for (const QString &c : extraConstraints)
        out += QStringLiteral(", ") + c;
    return out + QStringLiteral(");");
}

QString realText(double v)
{
    if (std::isnan(v))
        return QStringLiteral("NaN");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    QString s = QString::number(v, 'g', QLocale::FloatingPointShortest);
    if (!s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')))
        s += QStringLiteral(".0");
    return s;
}

QString dateTimeText(const QDateTime &v)
{
    QString s = v.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (v.timeSpec() == Qt::UTC)
        s += QLatin1Char('Z');
    return s;
}

qint64 readInteger(const SqlValue &v, const ColumnDef &c)
{
    switch (v.index()) {
    case 1:
        return std::get<qint64>(v);
    case 2:
        return qint64(std::trunc(std::get<double>(v)));
    default: {
        bool ok = false;
        const qint64 n = sqlValueText(v).trimmed().toLongLong(&ok);
        if (!ok)
            raiseConversion(c, v, "an integer");
        return n;
    }
    }
}

double readReal(const SqlValue &v, const ColumnDef &c)
{
    if (std::holds_alternative<double>(v))
        return std::get<double>(v);
    if (std::holds_alternative<qint64>(v))
        return double(std::get<qint64>(v));
    raiseConversion(c, v, "a number");
}

QString readText(const SqlValue &v)
{
    if (std::holds_alternative<double>(v))
        return realText(std::get<double>(v));
    return sqlValueText(v);
}

bool readBoolean(const SqlValue &v, const ColumnDef &c)
{
    if (std::holds_alternative<double>(v))
        return std::get<double>(v) != 0;
    return readInteger(v, c) != 0;
}

QDateTime readDateTime(const SqlValue &v, const ColumnDef &c, bool toleratesMilliseconds)
{
    if (std::holds_alternative<QString>(v) || std::holds_alternative<QByteArray>(v)) {
        bool ok = false;
        sqlValueText(v).trimmed().toLongLong(&ok);
        if (!ok)
            raiseConversion(c, v, "a date-time in seconds");
    }
    const qint64 n = readInteger(v, c);
    // Files upgraded by older releases hold some times in milliseconds; no time in seconds comes
    // near 10^11 (the year 5138).
    if (toleratesMilliseconds && (n > 100000000000LL || n < -100000000000LL))
        return QDateTime::fromMSecsSinceEpoch(n, Qt::LocalTime);
    if (n > kMaxSeconds || n < -kMaxSeconds)
        raiseConversion(c, v, "a date-time in range");
    return QDateTime::fromMSecsSinceEpoch(n * 1000, Qt::LocalTime);
}

void raiseNullRead(const TableInfo &t, const ColumnDef &c)
{
    throw DatabaseError(QStringLiteral("Column %1 of table %2 is not nullable, but the row holds no value for it")
                            .arg(QLatin1String(c.name), QLatin1String(t.name)));
}

size_t columnMapHash(const ColumnMap &map)
{
    size_t h = 0;
    for (const ColumnEntry &e : map) {
        size_t one = qHash(e.column);
        if (e.expr)
            one = mixHash(one, qHash(e.expr->sql));
        else
            one = mixHash(one, qHash(sqlValueText(e.value)) ^ e.value.index());
        h += one; // independent of entry order
    }
    return h;
}

IntegrityReport checkIntegrity(const TableInfo &t, const ColumnMap &map, bool inserting)
{
    IntegrityReport report;
    size_t next = 0;
    for (size_t i = 0; i < t.columns.size(); ++i) {
        const ColumnDef &c = t.columns[i];
        while (next < map.size() && map[next].column < int(i))
            ++next;
        const bool present = next < map.size() && map[next].column == int(i);
        if (present) {
            const ColumnEntry &e = map[next];
            if (!e.expr && isNull(e.value) && !c.nullable)
                report.emplace_back(QLatin1String(c.field), QLatin1String(kNotNullableMessage));
        } else if (inserting && c.requiredOnInsert()) {
            report.emplace_back(QLatin1String(c.field), QLatin1String(kRequiredMessage));
        }
    }
    if (t.extraCheck)
        t.extraCheck(t, map, report);
    return report;
}

void raiseIfInvalid(const IntegrityReport &report, const QString &valueText)
{
    if (report.empty())
        return;
    QString msg = QStringLiteral("Sorry, ") + valueText + QStringLiteral(" cannot be used for that because: \n");
    for (const auto &[field, failure] : report)
        msg += QStringLiteral("• ") + field + QStringLiteral(": ") + failure + QLatin1Char('\n');
    throw InvalidDataError(msg);
}

} // namespace db
