/*
 * Turns the template records of a JSON answer into InvoiceFormat values and back, and holds the
 * colour palette of the invoices with its hex codes. Reading never fails on a wrong type: such a
 * value becomes an absent field. toJson writes absent fields as null, which fromJson reads as
 * absent again, and toVariant goes through toJson, so both forms carry the same keys.
 */
#include "invoices/InvoiceFormat.h"

using namespace json;

namespace {
std::optional<QString> text(const Json &obj, const char *key)
{
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_string())
        return std::nullopt;
    return qs(it->get<std::string>());
}
Json orNull(const std::optional<QString> &v) { return v ? Json(ss(*v)) : Json(); }
} // namespace

InvoiceFormat InvoiceFormat::fromJson(const Json &json)
{
    InvoiceFormat f;
    if (!json.is_object())
        return f;
    f.name = text(json, "name");
    f.path = text(json, "path");
    f.samplePath = text(json, "samplePath");
    f.image = text(json, "image");
    f.slug = text(json, "slug");
    auto it = json.find("status");
    if (it != json.end() && it->is_boolean())
        f.status = it->get<bool>();
    return f;
}

Json InvoiceFormat::toJson() const
{
    Json j = Json::object();
    j["name"] = orNull(name);
    j["path"] = orNull(path);
    j["samplePath"] = orNull(samplePath);
    j["image"] = orNull(image);
    j["status"] = status ? Json(*status) : Json();
    j["slug"] = orNull(slug);
    return j;
}

QVariantMap InvoiceFormat::toVariant() const { return json::toVariant(toJson()).toMap(); }

std::vector<InvoiceFormat> InvoiceFormat::listFromJson(const Json &json)
{
    std::vector<InvoiceFormat> out;
    if (!json.is_array())
        return out;
    for (const Json &e : json) {
        if (e.is_object())
            out.push_back(fromJson(e));
    }
    return out;
}

namespace invoicecolors {
const std::vector<QColor> &all()
{
    static const std::vector<QColor> colors = [] {
        // setAlphaF replaces the 0xD0 alpha, so this entry differs from the plain 0xD0EC7138 one
        // below only in opacity. As code() drops alpha, both give "EC7138".
        QColor selection = QColor::fromRgba(0xD0EC7138);
        selection.setAlphaF(0.3f);
        return std::vector<QColor>{QColor::fromRgba(0xFF0E7CF4), QColor(Qt::white), QColor(Qt::black),
                                   QColor::fromRgba(0xFF04419E), QColor::fromRgba(0xFF4CAF50), selection,
                                   QColor::fromRgba(0xD0EC7138), QColor::fromRgba(0xFF9C27B0),
                                   QColor::fromRgba(0xFFF44336), QColor::fromRgba(0xFFFF9800)};
    }();
    return colors;
}

QString code(const QColor &color)
{
    // The mask removes alpha and the width of 6 keeps leading zeros: 0xFF0E7CF4 becomes 0x0E7CF4
    // and then "0E7CF4", where an unpadded number would give five digits.
    return QStringLiteral("%1").arg(color.rgba() & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

QString codeAt(int index)
{
    const auto &list = all();
    if (index < 0 || index >= int(list.size()))
        return {};
    return code(list[size_t(index)]);
}
} // namespace invoicecolors
