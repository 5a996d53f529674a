/*
 * Reads stock batches, batch lists and history entries from server JSON, writes batches and
 * history entries back, and derives expiry state and display text. The tolerant readers at the top
 * give an empty optional for a missing or unreadable value, and Batch::fromJson builds on them, so
 * one odd field does not lose a batch. The list and history readers are stricter and raise on
 * wrongly typed envelope fields and ids. Expiry state is not stored: it is worked out from
 * expiryDate and Clock when asked for, so the answer can change between two calls.
 */
#include "catalog/Batch.h"

#include "catalog/CatalogJson.h"
#include "core/Clock.h"
#include "i18n/LocalString.h"

#include <QTimeZone>

using namespace catalogjson;

namespace {
std::optional<qint64> tolerantInt(const Json &json, const char *key)
{
    const Json *v = find(json, key);
    if (!v)
        return std::nullopt;
    // A JSON integer is taken as it is; anything else is parsed from its text, so "12" also gives
    // 12.
    if (v->is_number_integer())
        return v->get<qint64>();
    return parseInt(textOf(*v));
}

std::optional<double> tolerantReal(const Json &json, const char *key)
{
    const Json *v = find(json, key);
    if (!v)
        return std::nullopt;
    if (v->is_number())
        return v->get<double>();
    return parseDouble(textOf(*v));
}

std::optional<QDateTime> tolerantDate(const Json &json, const char *key)
{
    const Json *v = find(json, key);
    if (!v)
        return std::nullopt;
    return Batch::parseDateTime(textOf(*v));
}

// Day and month carry no leading zero: 5 March 2024 gives 5/3/2024. The conversion to local time
// comes first, so 22:00 UTC on the 5th shows as the 6th at UTC+3.
QString dayMonthYear(const QDateTime &d)
{
    const QDate date = d.toLocalTime().date();
    return QString::number(date.day()) + QLatin1Char('/') + QString::number(date.month()) + QLatin1Char('/') +
           QString::number(date.year());
}

// Month and day are padded to two digits. With a four-digit year that makes ten characters, the
// length parseDateTime needs to read the text back as a plain date.
QString isoDay(const QDateTime &d)
{
    const QDate date = d.toLocalTime().date();
    return QString::number(date.year()) + QLatin1Char('-') +
           QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0')) + QLatin1Char('-') +
           QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'));
}

// The nested object's "name" wins; the flat key is used when the object is missing, is not an
// object or has no name.
std::optional<QString> nameFrom(const Json &json, const char *objectKey, const char *textKey)
{
    if (const Json *o = find(json, objectKey); o && o->is_object())
        if (auto n = anyText(*o, "name"))
            return n;
    return anyText(json, textKey);
}
} // namespace

QString expiryStatusText(ExpiryStatus status)
{
    switch (status) {
    case ExpiryStatus::noExpiry:
        return QStringLiteral("ExpiryStatus.noExpiry");
    case ExpiryStatus::expired:
        return QStringLiteral("ExpiryStatus.expired");
    case ExpiryStatus::expiringSoon:
        return QStringLiteral("ExpiryStatus.expiringSoon");
    case ExpiryStatus::fresh:
        return QStringLiteral("ExpiryStatus.fresh");
    }
    // Reached only by a value outside the four enumerators, since each case above returns.
    return {};
}

std::optional<QDateTime> Batch::parseDateTime(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // QDate also accepts the leading date of a full timestamp. The length test keeps
    // "2024-03-05T10:30:00" from being cut down to midnight here.
    const QDate dateOnly = QDate::fromString(t, Qt::ISODate);
    if (dateOnly.isValid() && t.size() == 10)
        return QDateTime(dateOnly, QTime(0, 0));
    QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(t, Qt::ISODate);
    // Last attempt, for text with a space between date and time: "2024-03-05 10:30:00" is tried as
    // "2024-03-05T10:30:00".
    if (!dt.isValid()) {
        QString spaced = t;
        spaced.replace(QLatin1Char(' '), QLatin1Char('T'));
        dt = QDateTime::fromString(spaced, Qt::ISODateWithMs);
    }
    if (!dt.isValid())
        return std::nullopt;
    return dt;
}

Batch Batch::fromJson(const Json &json)
{
    json::requireObject(json, "batch");
    Batch b;
    b.id = tolerantInt(json, "id");
    b.productId = tolerantInt(json, "productId");
    b.variantId = tolerantInt(json, "variantId");
    b.addonId = tolerantInt(json, "addonId");
    b.batchNumber = anyText(json, "batchNumber");
    b.storeId = anyText(json, "storeId");
    b.expiryDate = tolerantDate(json, "expiryDate");
    b.manufacturingDate = tolerantDate(json, "manufacturingDate");
    b.purchasePrice = tolerantReal(json, "purchasePrice");
    // Quantities are plain numbers, so a missing or unreadable one becomes 0 and cannot be told
    // from a real zero afterwards.
    b.initialQuantity = tolerantReal(json, "initialQuantity").value_or(0.0);
    b.availableQty = tolerantReal(json, "availableQuantity").value_or(0.0);
    b.reservedQuantity = tolerantReal(json, "reservedQuantity").value_or(0.0);
    b.soldQuantity = tolerantReal(json, "soldQuantity").value_or(0.0);
    b.productName = nameFrom(json, "product", "productName");
    b.variantName = nameFrom(json, "variant", "variantName");
    return b;
}

// Available, reserved and sold quantities and the product and variant names are not written. A
// batch sent through toJson and back through fromJson has them at 0 or empty.
Json Batch::toJson() const
{
    Json j = Json::object();
    if (id)
        j["id"] = *id;
    if (batchNumber)
        j["batchNumber"] = batchNumber->toStdString();
    if (productId)
        j["productId"] = *productId;
    if (variantId)
        j["variantId"] = *variantId;
    if (addonId)
        j["addonId"] = *addonId;
    if (expiryDate)
        j["expiryDate"] = isoDay(*expiryDate).toStdString();
    if (manufacturingDate)
        j["manufacturingDate"] = isoDay(*manufacturingDate).toStdString();
    if (purchasePrice)
        j["purchasePrice"] = *purchasePrice;
    j["initialQuantity"] = initialQuantity;
    if (storeId)
        j["storeId"] = storeId->toStdString();
    return j;
}

bool Batch::isExpired() const
{
    // The moment of expiry itself counts as expired. A date alone is read as local midnight, so
    // "2024-03-05" is expired from 00:00 on 5 March.
    return expiryDate && *expiryDate <= Clock::get().now();
}

bool Batch::isExpiringSoon() const
{
    // The comparison is strict: an expiry exactly 2,592,000 seconds ahead is still fresh, one
    // second less is expiring soon.
    return expiryDate && *expiryDate < Clock::get().now().addSecs(30LL * 24 * 3600) && !isExpired();
}

// The missing date must be tested first, because both checks below answer false for it and the
// batch would end up as fresh.
ExpiryStatus Batch::expiryStatus() const
{
    if (!expiryDate)
        return ExpiryStatus::noExpiry;
    if (isExpired())
        return ExpiryStatus::expired;
    if (isExpiringSoon())
        return ExpiryStatus::expiringSoon;
    return ExpiryStatus::fresh;
}

QString Batch::displayName() const
{
    // An empty number is treated like a missing one, so the name falls back to the id, or to "New"
    // for a batch without an id.
    if (batchNumber && !batchNumber->isEmpty())
        return *batchNumber;
    return LocalString::instance().text(QStringLiteral("Batch #")) + (id ? QString::number(*id) : QStringLiteral("New"));
}

std::optional<QString> Batch::formattedExpiryDate() const
{
    if (!expiryDate)
        return std::nullopt;
    return dayMonthYear(*expiryDate);
}

std::optional<QString> Batch::formattedManufacturingDate() const
{
    if (!manufacturingDate)
        return std::nullopt;
    return dayMonthYear(*manufacturingDate);
}

QString Batch::toString() const
{
    const QString null = QStringLiteral("null");
    return QStringLiteral("Batch{id: ") + (id ? QString::number(*id) : null) + QStringLiteral(", batchNumber: ") +
           batchNumber.value_or(null) + QStringLiteral(", availableQty: ") + shortest(availableQty) +
           QStringLiteral(", expiry: ") + formattedExpiryDate().value_or(null) + QStringLiteral("}");
}

BatchResponse BatchResponse::fromJson(const Json &json)
{
    json::requireObject(json, "batch list");
    BatchResponse r;
    // data stays unset when "data" is missing or not a list, which differs from a list that is
    // present but empty. One item that is not an object raises and ends the whole read.
    if (const Json *d = find(json, "data"); d && d->is_array()) {
        QList<Batch> list;
        for (const Json &item : *d)
            list.append(Batch::fromJson(item));
        r.data = list;
    }
    // A missing status counts as failure. The paging counters below are read only for their type
    // check; their values are dropped.
    r.status = json::optBool(json, "status").value_or(false);
    r.message = json::optString(json, "message");
    (void)json::optInt(json, "totalCount");
    (void)json::optInt(json, "currentPage");
    (void)json::optInt(json, "totalPages");
    return r;
}

BatchHistoryItem BatchHistoryItem::fromJson(const Json &json)
{
    json::requireObject(json, "batch history item");
    BatchHistoryItem h;
    h.id = json::optInt(json, "id");
    h.orderId = json::optInt(json, "orderId");
    h.type = json::optString(json, "type");
    // A missing quantity is read as 0, while text that is not a number leaves it empty.
    h.quantity = parseDouble(anyText(json, "quantity").value_or(QStringLiteral("0")));
    if (auto t = anyText(json, "createdAt"))
        h.createdAt = Batch::parseDateTime(*t);
    (void)json::optInt(json, "batchId");
    (void)json::optInt(json, "purchaseId");
    (void)json::optString(json, "notes");
    return h;
}

// Absent values are written as null, so all five keys are present, unlike Batch::toJson, which
// leaves absent ones out.
Json BatchHistoryItem::toJson() const
{
    Json j = Json::object();
    j["id"] = orNull(id);
    j["type"] = orNull(type);
    j["quantity"] = orNull(quantity);
    j["orderId"] = orNull(orderId);
    j["createdAt"] = createdAt ? Json(createdAt->toString(Qt::ISODateWithMs).toStdString()) : Json(nullptr);
    return j;
}
