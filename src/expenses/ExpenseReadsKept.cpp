/*
 * Keeps recent expense answers in one preference entry and hands them back with the time they were
 * read. keepExpenseRead loads the whole JSON text, replaces one answer of one store, prunes that
 * store and writes everything back; keptExpenseRead looks a single answer up. Text that cannot be
 * parsed and writes that fail are logged, not raised to the caller.
 */
#include "expenses/ExpenseReadsKept.h"

#include "core/Clock.h"
#include "core/Preferences.h"

#include <QDebug>

using namespace json;

// The last answers read, per store, for the screens to show while the server cannot be read:
// {"<store>": {"<what>": {"at": ISO time, "data": the answer's data}}}.
namespace {
const QString kKeptExpenseReadsKey = QStringLiteral("expenseReadsKept");

// Unparsable text or a root that is not an object counts as nothing kept, so the next write
// replaces it.
Json keptExpenseReads()
{
    try {
        const QString text = Preferences::shared().getString(kKeptExpenseReadsKey).value_or(QString());
        if (!text.isEmpty()) {
            Json all = json::parse(text);
            if (all.is_object())
                return all;
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ The kept expense lists cannot be read:" << e.what();
    }
    return Json::object();
}

} // namespace

void keepExpenseRead(const QString &store, const QString &what, const Json &data)
{
    // Without a store the answer would belong to nobody.
    if (store.isEmpty())
        return;
    try {
        Json all = keptExpenseReads();
        // A reference into `all`, so later changes land in what is saved. For a new store it
        // starts as null, hence the check.
        Json &ofStore = all[store.toStdString()];
        if (!ofStore.is_object())
            ofStore = Json::object();
        ofStore[what.toStdString()] =
            Json{{"at", Clock::get().now().toUTC().toString(Qt::ISODate).toStdString()}, {"data", data}};
        // At most kKeptPerStore answers per store: the oldest go first (searches and filters would grow it).
        constexpr size_t kKeptPerStore = 16;
        // Times are all UTC in one ISO format, so comparing text compares time; an entry without
        // one gives "" and goes first.
        auto atOf = [](const Json &kept) {
            return kept.is_object() && kept.contains("at") && kept["at"].is_string() ? kept["at"].get<std::string>()
                                                                                      : std::string();
        };
        // The answer just written and "categories" are exempt. With 17 entries, the oldest other
        // one goes.
        while (ofStore.size() > kKeptPerStore) {
            auto oldest = ofStore.end();
            for (auto it = ofStore.begin(); it != ofStore.end(); ++it)
                if (it.key() != what.toStdString() && it.key() != "categories"
                    && (oldest == ofStore.end() || atOf(it.value()) < atOf(oldest.value())))
                    oldest = it;
            if (oldest == ofStore.end())
                break;
            ofStore.erase(oldest);
        }
        Preferences::shared().setString(kKeptExpenseReadsKey, json::dumpText(all));
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ The expense list could not be kept:" << e.what();
    }
}

// The kept answer and its time; none when nothing readable is kept.
std::optional<std::pair<Json, QDateTime>> keptExpenseRead(const QString &store, const QString &what)
{
    const Json all = keptExpenseReads();
    const std::string s = store.toStdString(), w = what.toStdString();
    // Each contains() must precede its [], which may not be used on a const object for a missing
    // key.
    if (s.empty() || !all.contains(s) || !all[s].is_object() || !all[s].contains(w) || !all[s][w].is_object())
        return std::nullopt;
    const Json &kept = all[s][w];
    const QDateTime at = QDateTime::fromString(QString::fromStdString(kept.value("at", std::string())), Qt::ISODate);
    // Only object data is handed back.
    if (!at.isValid() || !kept.contains("data") || !kept["data"].is_object())
        return std::nullopt;
    return std::make_pair(kept["data"], at.toLocalTime());
}
