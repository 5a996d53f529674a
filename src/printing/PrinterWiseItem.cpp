/*
 * Converts one printer's share of a kitchen ticket between JSON and the structs, in both
 * directions, and builds the names and number lists a ticket shows. PrinterWiseItem::fromJson
 * reads the outer object, hands each line to PrinterItem::fromJson and the header to
 * KotDetails::fromJson, and the toJson methods mirror that nesting. Unusable numbers are softened
 * to 0 by safeParse or left absent by wholeNumber, while a list of the wrong kind throws
 * JsonTypeError. Writing puts out every key, with null for an absent optional, so a missing key
 * and a null one look the same after a round trip.
 */
#include "printing/PrinterWiseItem.h"

#include "catalog/UnitConverter.h"
#include "catalog/UnitHelper.h"

#include <cmath>

namespace printing {
// A result of 0 may be a real 0 or unusable input. Callers that need to keep "absent" apart test
// for a missing or null value first, as the quantity and printerId readers do.
qint64 safeParse(const Json &v)
{
    if (v.is_number_integer())
        return v.get<qint64>();
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // NaN and infinity have no integer form and converting them is undefined, so they become
        // 0. Truncation goes toward zero: 2.7 gives 2 and -2.7 gives -2.
        return std::isfinite(d) ? qint64(std::trunc(d)) : 0;
    }
    if (v.is_string()) {
        const QString t = QString::fromStdString(v.get<std::string>()).trimmed();
        if (t.isEmpty())
            return 0;
        bool ok = false;
        // The integer reading comes first so that long ids keep every digit. A double is exact for
        // whole numbers only up to 2^53, so "9007199254740993" would lose its last digit on the
        // path below.
        const qint64 n = t.toLongLong(&ok);
        if (ok)
            return n;
        const double d = t.toDouble(&ok);
        return ok && std::isfinite(d) ? qint64(std::trunc(d)) : 0;
    }
    return 0;
}
} // namespace printing

namespace {
using printing::safeParse;

// The value's text form read as a whole number; absent otherwise (12.0 is absent).
std::optional<qint64> wholeNumber(const Json &j, const char *key)
{
    const auto it = j.find(key);
    if (it == j.end() || it->is_null())
        return std::nullopt;
    QString text = it->is_string() ? QString::fromStdString(it->get<std::string>()) : json::dumpText(*it);
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    // A malformed id becomes absent rather than 0, so toJson writes null for it and not an id of
    // 0.
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

std::optional<double> optNumber(const Json &j, const char *key)
{
    return json::optDouble(j, key);
}

// A missing or null key gives an absent list, while [] gives a present, empty one. An exception
// from read leaves through here, so no partly read list is returned.
template <class T, class F> std::optional<QList<T>> optList(const Json &j, const char *key, F read)
{
    const auto it = j.find(key);
    if (it == j.end() || it->is_null())
        return std::nullopt;
    if (!it->is_array())
        throw JsonTypeError(std::string(key) + " is not a list");
    QList<T> out;
    for (const Json &e : *it)
        out << read(e);
    return out;
}

Json text(const std::optional<QString> &v)
{
    // A default Json is null, so absent text is written as null and empty text as "".
    return v ? Json(v->toStdString()) : Json();
}

Json textList(const std::optional<QStringList> &v)
{
    if (!v)
        return nullptr;
    Json a = Json::array();
    for (const QString &s : *v)
        a.push_back(s.toStdString());
    return a;
}

// The list wins when it holds at least one non-blank entry; otherwise the single value is used.
// For example "12", " 12 ", "" and "14" give "12, 14", and a list of blanks only falls back to
// single.
QString firstDistinct(const std::optional<QStringList> &list, const std::optional<QString> &single)
{
    if (list && !list->isEmpty()) {
        QStringList taken;
        for (const QString &e : *list) {
            const QString t = e.trimmed();
            // Duplicates are compared after trimming and with case, so "Asha" and "asha" both
            // stay. First-seen order is kept.
            if (!t.isEmpty() && !taken.contains(t))
                taken << t;
        }
        if (!taken.isEmpty())
            return taken.join(QStringLiteral(", "));
    }
    return single ? single->trimmed() : QString();
}

// Builds name, then variant, then measure: "Tea" with variant "Large" and a measure of "250 ML"
// becomes "Tea (Large) - 250 ML". An empty measure adds no suffix.
QString fullName(const PrinterItem &item, bool measured)
{
    const QString part = measured ? UnitConverter::formatForProductName(item.unit, item.unitName) : QString();
    const QString name = item.productName.value_or(QString());
    // A name that already contains " (Large)" does not get the variant a second time. The match
    // may be anywhere in the name and is case-sensitive.
    const bool variantShown = item.variantName && name.contains(QStringLiteral(" (") + *item.variantName + QLatin1Char(')'));
    QString out = item.variantName && !variantShown ? name + QStringLiteral(" (") + *item.variantName + QStringLiteral(")") : name;
    // A weighed line's name carries its measure already ("Grapes 1.250 KG"): never twice on the KOT.
    if (!part.isEmpty() && !name.endsWith(QLatin1Char(' ') + part, Qt::CaseInsensitive))
        out += QStringLiteral(" - ") + part;
    return out;
}
} // namespace

KotDetails KotDetails::fromJson(const Json &j)
{
    json::requireObject(j, "kotDetails");
    KotDetails d;
    d.kotId = wholeNumber(j, "kotId");
    d.kotNo = json::optString(j, "kotNo");
    d.billNo = json::optString(j, "billNo");
    // tableNo is held as text whatever JSON kind it arrives in, so it goes through textForm and
    // not optString.
    if (const auto it = j.find("tableNo"); it != j.end() && !it->is_null())
        d.tableNo = json::textForm(*it);
    d.tableId = wholeNumber(j, "tableId");
    d.remarks = json::optString(j, "remarks");
    d.tableName = json::optString(j, "tableName");
    d.createdAt = json::optString(j, "createdAt");
    d.createdBy = json::optString(j, "createdBy");
    d.createdByName = json::optString(j, "createdByName");
    d.kotIds = optList<qint64>(j, "kotIds", [](const Json &e) {
        // Stricter than the single kotId: "12" or 12.0 inside this list throws, while kotId
        // accepts "12" and leaves 12.0 absent.
        if (!e.is_number_integer())
            throw JsonTypeError("kotIds element is not an integer");
        return e.get<qint64>();
    });
    auto texts = [](const Json &e) {
        if (!e.is_string())
            throw JsonTypeError("list element is not text");
        return QString::fromStdString(e.get<std::string>());
    };
    if (auto l = optList<QString>(j, "kotNos", texts))
        d.kotNos = QStringList(*l);
    if (auto l = optList<QString>(j, "createdByNames", texts))
        d.createdByNames = QStringList(*l);
    return d;
}

Json KotDetails::toJson() const
{
    Json j = Json::object();
    j["kotId"] = kotId ? Json(*kotId) : Json();
    j["kotNo"] = text(kotNo);
    j["billNo"] = text(billNo);
    j["tableNo"] = text(tableNo);
    j["tableId"] = tableId ? Json(*tableId) : Json();
    j["remarks"] = text(remarks);
    j["tableName"] = text(tableName);
    j["createdAt"] = text(createdAt);
    j["createdBy"] = text(createdBy);
    j["createdByName"] = text(createdByName);
    // Absent ids are written as null and an empty list as [], the same distinction optList makes
    // when reading.
    if (kotIds) {
        Json a = Json::array();
        for (qint64 v : *kotIds)
            a.push_back(v);
        j["kotIds"] = a;
    } else {
        j["kotIds"] = nullptr;
    }
    j["kotNos"] = textList(kotNos);
    j["createdByNames"] = textList(createdByNames);
    return j;
}

QString KotDetails::displayKotNos() const
{
    return firstDistinct(kotNos, kotNo);
}

QString KotDetails::displayCreatedBy() const
{
    return firstDistinct(createdByNames, createdByName);
}

PrinterItem PrinterItem::fromJson(const Json &j)
{
    json::requireObject(j, "item");
    PrinterItem p;
    // The end check must come before the dereference. Missing and null both give 0, so toJson
    // later writes 0 for them.
    auto num = [&](const char *key) { const auto it = j.find(key); return it == j.end() ? 0 : safeParse(*it); };
    p.productId = num("productId");
    p.productName = json::optString(j, "productName");
    p.variantId = num("variantId");
    p.variantName = json::optString(j, "variantName");
    // Only a missing or null quantity stays absent. Text that is no number becomes 0, and "2.9"
    // becomes 2.
    if (const auto it = j.find("quantity"); it != j.end() && !it->is_null())
        p.quantity = safeParse(*it);
    p.unit = optNumber(j, "unit");
    p.unitName = json::optString(j, "unitName");
    if (const auto it = j.find("addons"); it != j.end() && !it->is_null()) {
        if (!it->is_array())
            throw JsonTypeError("addons is not a list");
        // Only the outer list is checked; its elements are kept as raw JSON and toJson writes them
        // back as they came.
        p.addons = *it;
    }
    p.addOnTotal = optNumber(j, "addOnTotal");
    p.remark = json::optString(j, "remark");
    p.description = json::optString(j, "description");
    p.productCategoryId = num("productCategoryId");
    return p;
}

Json PrinterItem::toJson() const
{
    Json j = Json::object();
    j["productId"] = productId;
    j["productName"] = text(productName);
    j["variantId"] = variantId;
    j["variantName"] = text(variantName);
    j["quantity"] = quantity ? Json(*quantity) : Json();
    j["unit"] = unit ? Json(*unit) : Json();
    j["unitName"] = text(unitName);
    j["addons"] = addons ? *addons : Json();
    j["addOnTotal"] = addOnTotal ? Json(*addOnTotal) : Json();
    j["remark"] = text(remark);
    j["description"] = text(description);
    j["productCategoryId"] = productCategoryId;
    return j;
}

QString PrinterItem::productFullName() const
{
    return fullName(*this, true);
}

// Differs from productFullName only in the measure, which appears here just for units that
// UnitHelper counts as editable.
QString PrinterItem::productFullNameKotPrint() const
{
    return fullName(*this, UnitHelper::isEditableUnit(unitName));
}

PrinterWiseItem PrinterWiseItem::fromJson(const Json &j)
{
    json::requireObject(j, "printer-wise item");
    PrinterWiseItem p;
    if (const auto it = j.find("printerId"); it != j.end() && !it->is_null())
        p.printerId = safeParse(*it);
    p.name = json::optString(j, "name");
    p.type = json::optString(j, "type");
    p.address = json::optString(j, "address");
    p.paperSize = json::optString(j, "paperSize");
    // A line that fails to parse throws out of the whole call, so a share is never returned with
    // some of its lines missing.
    p.items = optList<PrinterItem>(j, "items", [](const Json &e) { return PrinterItem::fromJson(e); });
    if (const auto it = j.find("kotDetails"); it != j.end() && !it->is_null())
        p.kotDetails = KotDetails::fromJson(*it);
    return p;
}

Json PrinterWiseItem::toJson() const
{
    Json j = Json::object();
    j["printerId"] = printerId ? Json(*printerId) : Json();
    j["name"] = text(name);
    j["type"] = text(type);
    j["address"] = text(address);
    j["paperSize"] = text(paperSize);
    if (items) {
        Json a = Json::array();
        for (const PrinterItem &i : *items)
            a.push_back(i.toJson());
        j["items"] = a;
    } else {
        j["items"] = nullptr;
    }
    j["kotDetails"] = kotDetails ? kotDetails->toJson() : Json();
    return j;
}
