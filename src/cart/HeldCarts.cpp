/*
 * Keeps the held carts of all stores as one JSON list under a single key. Each change reads the
 * whole list, edits that copy and writes it back, so two changes must not overlap or the later
 * write drops the earlier one. The changing methods work on raw JSON, and an entry that HoldCart
 * cannot parse therefore survives an add or a rename. Parsing happens only when a store's carts
 * are listed.
 */
#include "cart/HeldCarts.h"
#include "i18n/LocalString.h"

#include "core/BoxStore.h"
#include "core/Clock.h"
#include "core/Toast.h"

#include <QDebug>

namespace {
const QString kBox = QStringLiteral("hold_carts");
const QString kKey = QStringLiteral("hold_carts_list");

QString idOf(const Json &cart)
{
    return cart.is_object() && cart.contains("id") && cart["id"].is_string() ? json::qs(cart["id"].get<std::string>())
                                                                                : QString();
}

std::optional<QDateTime> createdOf(const Json &cart)
{
    if (!cart.is_object() || !cart.contains("createdAt") || !cart["createdAt"].is_string())
        return std::nullopt;
    const QDateTime d = QDateTime::fromString(json::qs(cart["createdAt"].get<std::string>()), Qt::ISODateWithMs);
    return d.isValid() ? std::optional<QDateTime>(d) : std::nullopt;
}
} // namespace

QList<Json> HeldCarts::readAll()
{
    QList<Json> out;
    const auto stored = BoxStore::instance().open(kBox).get(kKey);
    if (stored && stored->is_array())
        for (const Json &c : *stored)
            out << c;
    return out;
}

// Replaces the whole stored list. A failed write shows a toast here, so callers need not report
// it.
bool HeldCarts::writeAll(const QList<Json> &list)
{
    Json a = Json::array();
    for (const Json &c : list)
        a.push_back(c);
    const bool ok = BoxStore::instance().open(kBox).put(kKey, a);
    if (!ok)
        ToastBus::show(LocalString::instance().text(QStringLiteral("Held carts could not be saved")));
    return ok;
}

bool HeldCarts::add(const HoldCart &cart)
{
    QList<Json> list = readAll();
    list << cart.toJson();
    return writeAll(list);
}

QList<HoldCart> HeldCarts::ofStore(const QString &storeId)
{
    QList<HoldCart> out;
    for (const Json &c : readAll()) {
        const Json sid = c.is_object() ? c.value("storeId", Json()) : Json();
        // A cart without a storeId is listed for every store.
        if (!sid.is_null() && !(sid.is_string() && json::qs(sid.get<std::string>()) == storeId))
            continue;
        try {
            out << HoldCart::fromJson(c);
        } catch (const std::exception &e) {
            qWarning().noquote() << "[HoldCart] Unreadable held cart skipped:" << e.what();
        }
    }
    return out;
}

int HeldCarts::removeExpired()
{
    const QDateTime cutoff = Clock::get().now().addSecs(-HoldCart::kLifeSeconds);
    QList<Json> kept;
    int removed = 0;
    for (const Json &c : readAll()) {
        const auto created = createdOf(c);
        // A cart without a readable date is kept. One created exactly at the cutoff is removed.
        if (!created || *created > cutoff)
            kept << c;
        else
            ++removed;
    }
    if (removed > 0)
        writeAll(kept);
    return removed;
}

int HeldCarts::daysUntilExpiration(const QDateTime &createdAt)
{
    const QDateTime now = Clock::get().now();
    const QDateTime expiry = createdAt.addSecs(HoldCart::kLifeSeconds);
    if (expiry < now)
        return 0;
    // Part days are cut off: 36 hours left give 1, and under 24 hours gives 0, the same as
    // expired.
    return int(now.msecsTo(expiry) / (24LL * 3600 * 1000));
}

void HeldCarts::remove(const QStringList &ids)
{
    QList<Json> kept;
    // An entry without an id reads as empty text, so it stays unless ids contains an empty string.
    for (const Json &c : readAll())
        if (!ids.contains(idOf(c)))
            kept << c;
    writeAll(kept);
}

void HeldCarts::removeAllOf(const QString &storeId)
{
    QList<Json> kept;
    for (const Json &c : readAll()) {
        const Json sid = c.is_object() ? c.value("storeId", Json()) : Json();
        // Carts without a storeId go too, matching ofStore, which lists them for this store.
        if (sid.is_string() && json::qs(sid.get<std::string>()) != storeId)
            kept << c;
    }
    writeAll(kept);
}

// The id must not be empty: idOf returns empty text for entries that are not objects, and a name
// can be set only on an object.
void HeldCarts::rename(const QString &id, const QString &name)
{
    QList<Json> list = readAll();
    for (Json &c : list)
        if (idOf(c) == id)
            c["name"] = json::ss(name.trimmed());
    writeAll(list);
}
