/*
 * Turns the server's JSON for a saved printer into a PrinterModel and back, and writes a transport
 * device as JSON. Integer fields are read leniently, as numbers or as decimal text, while the two
 * list fields raise JsonTypeError when present in another shape. Writing puts out every key of the
 * record with null for an unset value, so a missing key comes back from a round trip as null.
 */
#include "printing/PrinterModel.h"

namespace printop {
const QStringList &all()
{
    // Built on the first call; the reference handed out stays good until the program ends.
    static const QStringList names{Order, Kot, Report, Vendalo, Appointment, LedgerData, Barcode};
    return names;
}
} // namespace printop

namespace {
std::optional<qint64> parseInt(const Json &v)
{
    // A number written as 5.0 is a float to the JSON library and gives nullopt. The text "12"
    // gives 12, while "12.5" or "" leaves ok false and gives nullopt too.
    if (v.is_number_integer())
        return v.get<qint64>();
    if (v.is_string()) {
        bool ok = false;
        const qint64 n = QString::fromStdString(v.get<std::string>()).toLongLong(&ok, 10);
        if (ok)
            return n;
    }
    return std::nullopt;
}

std::optional<qint64> intAt(const Json &j, const char *key)
{
    // An id that is missing and one that cannot be read look the same to the caller: both are
    // nullopt and neither raises.
    const auto it = j.find(key);
    return it == j.end() ? std::nullopt : parseInt(*it);
}

Json opt(const std::optional<QString> &v)
{
    // A default Json is null, which is how an unset field is written.
    return v ? Json(v->toStdString()) : Json();
}
Json opt(const std::optional<qint64> &v)
{
    return v ? Json(*v) : Json();
}
} // namespace

PrinterModel PrinterModel::fromJson(const Json &j)
{
    json::requireObject(j, "printer");
    PrinterModel p;
    p.id = intAt(j, "id");
    p.name = json::optString(j, "name");
    p.nickName = json::optString(j, "nickName");
    p.type = json::optString(j, "type");
    p.address = json::optString(j, "address");
    p.productId = json::optString(j, "productId");
    p.vendorId = json::optString(j, "vendorId");
    p.port = json::optString(j, "port");
    p.paperSize = json::optString(j, "paperSize");
    p.status = json::optBool(j, "status");
    p.storeId = json::optString(j, "storeId");
    p.ownerId = intAt(j, "ownerId");
    p.staffId = intAt(j, "staffId");
    p.createdAt = json::optString(j, "createdAt");
    p.updatedAt = json::optString(j, "updatedAt");
    // Kept as raw JSON of whatever type arrived, so toJson hands it back unchanged.
    if (const auto it = j.find("deletedAt"); it != j.end())
        p.deletedAt = *it;
    // A missing or null list stays unset, which is not the same as an empty one: toJson writes
    // null for the first and [] for the second.
    if (const auto it = j.find("assignedOperations"); it != j.end() && !it->is_null()) {
        if (!it->is_array())
            throw JsonTypeError("assignedOperations is not a list");
        QStringList ops;
        for (const Json &e : *it)
            ops << json::textForm(e);
        p.assignedOperations = ops;
    }
    if (const auto it = j.find("categories"); it != j.end() && !it->is_null()) {
        if (!it->is_array())
            throw JsonTypeError("categories is not a list");
        QList<qint64> ids;
        // Entries that are no integers are dropped without an error: [3, "4", "x"] gives 3 and 4.
        for (const Json &e : *it)
            if (const auto n = parseInt(e))
                ids << *n;
        p.categories = ids;
    }
    return p;
}

Json PrinterModel::toJson() const
{
    Json j = Json::object();
    j["id"] = opt(id);
    j["name"] = opt(name);
    j["nickName"] = opt(nickName);
    j["type"] = opt(type);
    j["address"] = opt(address);
    j["productId"] = opt(productId);
    j["vendorId"] = opt(vendorId);
    j["port"] = opt(port);
    j["paperSize"] = opt(paperSize);
    j["status"] = status ? Json(*status) : Json();
    j["storeId"] = opt(storeId);
    j["ownerId"] = opt(ownerId);
    j["staffId"] = opt(staffId);
    j["createdAt"] = opt(createdAt);
    j["updatedAt"] = opt(updatedAt);
    j["deletedAt"] = deletedAt;
    if (assignedOperations) {
        Json ops = Json::array();
        for (const QString &o : *assignedOperations)
            ops.push_back(o.toStdString());
        j["assignedOperations"] = ops;
    } else {
        j["assignedOperations"] = nullptr;
    }
    if (categories) {
        Json ids = Json::array();
        for (qint64 c : *categories)
            ids.push_back(c);
        j["categories"] = ids;
    } else {
        j["categories"] = nullptr;
    }
    return j;
}

QString PrinterModel::displayName() const
{
    // A nickname of spaces alone counts as filled and is shown.
    if (nickName && !nickName->isEmpty())
        return *nickName;
    return name.value_or(QString());
}

QString paperWidthText(PaperWidth width)
{
    return width == PaperWidth::mm58 ? QStringLiteral("PaperWidth.mm58") : QStringLiteral("PaperWidth.mm80");
}

Json PrinterDevice::toJson() const
{
    Json j = Json::object();
    j["name"] = name.toStdString();
    j["address"] = address.toStdString();
    // The last branch takes whatever is neither USB nor BLE, so a new connection kind would be
    // reported as NETWORK until it is given a branch.
    j["connectionType"] = kind == ConnectionKind::usb ? "USB" : kind == ConnectionKind::bluetoothLe ? "BLE" : "NETWORK";
    j["isConnected"] = connected ? Json(*connected) : Json();
    j["vendorId"] = vendorId.toStdString();
    j["productId"] = productId.toStdString();
    return j;
}
