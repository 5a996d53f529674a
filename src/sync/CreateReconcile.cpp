#include "sync/CreateReconcile.h"

namespace createreconcile {
namespace {

QString textOf(const Json &obj, const char *key)
{
    if (!obj.is_object())
        return {};
    const auto it = obj.find(key);
    if (it == obj.end() || it->is_null())
        return {};
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>()).trimmed();
    return QString::fromStdString(it->dump());
}

bool deleted(const Json &record)
{
    const auto it = record.find("deletedAt");
    return it != record.end() && !it->is_null();
}

const char *nameKey(Kind kind)
{
    return kind == Kind::Unit ? "unit_name" : "name";
}

} // namespace

QList<Json> recordsOf(Kind kind, const Json &data)
{
    QList<Json> out;
    const Json *list = &data;
    if (kind == Kind::Variant && data.is_object() && data.contains("variants"))
        list = &data["variants"];
    else if (data.is_object() && data.contains("data"))
        list = &data["data"];
    if (list->is_object() && list->contains("data")) // a page inside the envelope's data
        list = &(*list)["data"];
    if (list->is_array())
        for (const Json &r : *list)
            if (r.is_object())
                out << r;
    return out;
}

bool holdsRecordList(Kind kind, const Json &data)
{
    if (kind == Kind::Variant)
        return data.is_object() && (!data.contains("variants") || data["variants"].is_array());
    const Json *list = &data;
    if (data.is_object() && data.contains("data"))
        list = &data["data"];
    if (list->is_object() && list->contains("data"))
        list = &(*list)["data"];
    return list->is_array();
}

Result find(Kind kind, const Json &sent, const QList<Json> &records,
            const std::function<bool(const Json &id)> &knownElsewhere)
{
    Result r;
    const QString name = textOf(sent, nameKey(kind));
    const QString barcode = kind == Kind::Product || kind == Kind::Variant ? textOf(sent, "barcode") : QString();
    if (name.isEmpty())
        return r;
    for (const Json &record : records) {
        if (deleted(record) || textOf(record, nameKey(kind)) != name)
            continue;
        if (!barcode.isEmpty() && textOf(record, "barcode") != barcode)
            continue;
        const auto id = record.find("id");
        if (id == record.end() || id->is_null() || (knownElsewhere && knownElsewhere(*id)))
            continue;
        if (++r.candidates == 1)
            r.record = record;
    }
    r.match = r.candidates == 1 ? Match::Found : r.candidates == 0 ? Match::NotFound : Match::Undecided;
    if (r.match != Match::Found)
        r.record = nullptr;
    return r;
}

QString undecidedText()
{
    return QStringLiteral("In doubt: may already be on the server: check and confirm");
}

} // namespace createreconcile
