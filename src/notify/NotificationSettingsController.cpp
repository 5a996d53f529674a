/*
 * Keeps a settings record for each notification category and acts on live socket events by these
 * records. m_settings holds the values being edited and m_saved the baseline last defaulted,
 * loaded or saved; saveSettings() sends the difference. Loading goes from defaults to the cache to
 * the server, with later sources replacing earlier values. Events end in
 * handleSocketNotification(), which reaches sound, notification and printing through m_hooks.
 * onInit() registers the socket handlers, and cancelSocketListeners() must remove them before the
 * controller goes away.
 */
#include "notify/NotificationSettingsController.h"

#include "core/Clock.h"
#include "core/Preferences.h"
#include "core/QmlJson.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "net/SocketController.h"

#include <QDateTime>
#include <QDebug>
#include <exception>

namespace {
// The fields that are compared, filled and sent. A new field needs an entry here and a default in
// defaultRecord(), because filled records are read by these names.
const char *const kKeys[] = {"enabled", "sound", "printKot", "printOrder"};

QString what(const std::exception &e) { return QString::fromUtf8(e.what()); }

bool isCategory(const QString &name) { return NotificationSettingsController::categoryList().contains(name); }

// The record with its four fields, missing ones at their defaults.
Json filledRecord(const Json &src)
{
    // Starts from the defaults and copies known, non-null fields over them.
    // {"sound":"sound3","x":1} becomes enabled true, sound "sound3" and both print options false;
    // "x" is dropped.
    Json r = NotificationSettingsController::defaultRecord();
    if (src.is_object())
        for (const char *key : kKeys)
            if (src.contains(key) && !src[key].is_null())
                r[key] = src[key];
    return r;
}

std::optional<QString> textAt(const Json &obj, const char *key)
{
    // A null value counts as absent, which lets callers use one fallback for both cases. A
    // non-object gives nothing either, so payloads need no check beforehand.
    if (!obj.is_object() || !obj.contains(key) || obj[key].is_null())
        return std::nullopt;
    return json::textForm(obj[key]);
}

std::optional<QString> firstText(const Json &payload, const char *a, const char *b, const char *nested)
{
    // Top-level fields win over the nested "notification" object. An empty text counts as found
    // and ends the search.
    if (auto v = textAt(payload, a))
        return v;
    // Callers with a single top-level name pass a null pointer for b.
    if (b)
        if (auto v = textAt(payload, b))
            return v;
    if (payload.is_object() && payload.contains("notification"))
        return textAt(payload["notification"], nested);
    return std::nullopt;
}

QString actionCategory(const Json &payload, const QString &prefix)
{
    if (!payload.contains("action") && !payload.contains("event"))
        return prefix + QStringLiteral("_add");
    QString action;
    // "action" is preferred; "event" is read only when "action" is missing or null. An "action"
    // with an unknown word is not looked up again in "event".
    if (auto v = textAt(payload, "action"))
        action = *v;
    else if (auto e = textAt(payload, "event"))
        action = *e;
    action = action.toLower();
    // Matching is by part of the lower-case word, and the first hit wins. "Updated" contains
    // "update" and gives "_edit", "Removed" gives "_delete", and an unknown word falls through to
    // "_add".
    if (action.contains(QLatin1String("add")) || action.contains(QLatin1String("create")))
        return prefix + QStringLiteral("_add");
    if (action.contains(QLatin1String("edit")) || action.contains(QLatin1String("update")))
        return prefix + QStringLiteral("_edit");
    if (action.contains(QLatin1String("delete")) || action.contains(QLatin1String("remove")))
        return prefix + QStringLiteral("_delete");
    return prefix + QStringLiteral("_add");
}
} // namespace

NotificationSettingsController::NotificationSettingsController(std::shared_ptr<NotificationRepo> repo,
                                                               std::function<Json()> user, Preferences *prefs,
                                                               QObject *parent)
    : QObject(parent), m_repo(std::move(repo)), m_user(std::move(user)), m_prefs(prefs)
{
}

NotificationSettingsController::~NotificationSettingsController() { cancelSocketListeners(); }

const QStringList &NotificationSettingsController::categoryList()
{
    // The order here is also the order of the records changedRecords() produces. Names outside
    // this list are ignored when settings are loaded.
    static const QStringList list{"order_add", "order_edit", "order_delete", "kot_add",
                                  "kot_edit",  "kot_delete", "promo",        "online_order"};
    return list;
}

QStringList NotificationSettingsController::availableSounds() { return {"sound1", "sound2", "sound3", "sound4"}; }

QString NotificationSettingsController::categoryName(const QString &category)
{
    static const QHash<QString, QString> names{
        {"order_add", "Create Order"}, {"order_edit", "Edit Order"}, {"order_delete", "Delete Order"},
        {"kot_add", "Create KOT"},     {"kot_edit", "Edit KOT"},     {"kot_delete", "Delete KOT"},
        {"promo", "Promotional"},      {"online_order", "Online Order"}};
    // An unknown category gives an empty string.
    return names.value(category);
}

Json NotificationSettingsController::defaultRecord()
{
    Json r = Json::object();
    r["enabled"] = true;
    r["sound"] = "sound1";
    r["printKot"] = false;
    r["printOrder"] = false;
    return r;
}

Preferences &NotificationSettingsController::prefs() { return m_prefs ? *m_prefs : Preferences::shared(); }

QVariantMap NotificationSettingsController::notificationSettingsMap() const
{
    return json::toVariant(m_settings).toMap();
}

void NotificationSettingsController::onInit()
{
    // The defaults come first so that each category has a record at once. reload() then runs up to
    // its first wait, which includes the cache, before the socket handlers are registered.
    initializeDefaultSettings();
    reload();
    setupSocketListeners();
}

void NotificationSettingsController::onClose() { cancelSocketListeners(); }

void NotificationSettingsController::initializeDefaultSettings()
{
    bool changed = false;
    for (const QString &c : categoryList()) {
        const std::string key = json::ss(c);
        // Existing records are left alone, so this may run after each load just to fill gaps.
        if (m_settings.contains(key))
            continue;
        m_settings[key] = defaultRecord();
        // The same defaults go into the baseline, otherwise an untouched category would be
        // reported as changed.
        if (!m_saved.contains(key))
            m_saved[key] = defaultRecord();
        changed = true;
    }
    if (changed)
        Q_EMIT notificationSettingsChanged();
}

void NotificationSettingsController::loadCachedSettings()
{
    try {
        if (auto text = prefs().getString(kCacheKey)) {
            // Unreadable or non-object text leaves this empty, and loading goes on with the
            // records already present plus defaults.
            Json cached = Json::object();
            try {
                Json decoded = json::parse(*text);
                if (decoded.is_object())
                    cached = std::move(decoded);
                else
                    qWarning() << "Error parsing settings JSON: not an object";
            } catch (const std::exception &e) {
                qWarning().noquote() << "Error parsing settings JSON:" << what(e);
            }
            for (auto it = cached.begin(); it != cached.end(); ++it) {
                if (it.value().is_object() && isCategory(json::qs(it.key()))) {
                    // The record goes into both maps, so a cached value does not count as an
                    // unsaved edit. It is taken as stored; missing fields are filled only when
                    // changedRecords() builds its output.
                    m_settings[it.key()] = it.value();
                    m_saved[it.key()] = it.value();
                }
            }
            Q_EMIT notificationSettingsChanged();
        }
        initializeDefaultSettings();
    } catch (const std::exception &e) {
        qWarning().noquote() << "Error loading cached settings:" << what(e);
    }
}

void NotificationSettingsController::saveCachedSettings()
{
    try {
        // Writes the whole of m_settings. A failure is only logged, so it does not break off the
        // load or save that called this.
        prefs().setString(kCacheKey, json::dumpText(m_settings));
    } catch (const std::exception &e) {
        qWarning().noquote() << "Error saving cached settings:" << what(e);
    }
}

void NotificationSettingsController::parseApiResponse(const Json &data)
{
    try {
        // Accepts known categories only and sets the baseline to the same filled record, so server
        // values replace local edits of that category.
        auto store = [this](const QString &category, const Json &src) {
            if (!isCategory(category))
                return;
            const std::string key = json::ss(category);
            m_settings[key] = filledRecord(src);
            m_saved[key] = m_settings[key];
        };
        // Two shapes are understood. [{"category":"promo","enabled":false}] and
        // {"promo":{"enabled":false}} both give promo a disabled record with the other fields at
        // their defaults. Categories absent from the reply keep what they had.
        if (data.is_array()) {
            for (const Json &el : data)
                if (el.is_object() && el.contains("category") && !el["category"].is_null())
                    store(json::textForm(el["category"]), el);
        } else if (data.is_object()) {
            for (auto it = data.begin(); it != data.end(); ++it)
                if (it.value().is_object())
                    store(json::qs(it.key()), it.value());
        }
        initializeDefaultSettings();
        for (const QString &c : categoryList()) {
            const std::string key = json::ss(c);
            // Gives a baseline to a category that has settings but none yet; existing baselines
            // stay.
            if (!m_saved.contains(key))
                m_saved[key] = m_settings.contains(key) ? m_settings[key] : Json::object();
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "Error parsing API response:" << what(e);
    }
    // Placed after the catch so that records stored before an error are shown as well.
    Q_EMIT notificationSettingsChanged();
}

QCoro::Task<> NotificationSettingsController::fetchSettings()
{
    setIsLoading(true);
    try {
        // The cache is applied before the request, so its values are available while the server is
        // still answering and remain when the request fails.
        loadCachedSettings();
        const Json user = m_user ? m_user() : Json::object();
        const QString userId = textAt(user, "id").value_or(QString());
        if (userId.isEmpty()) {
            ToastBus::show(QStringLiteral("User ID not found"));
            // The early return bypasses the last line, so the loading flag has to be cleared here
            // too.
            setIsLoading(false);
            co_return;
        }
        const QString type = textAt(user, "type").value_or(QStringLiteral("Owner"));
        BaseResponse r = co_await m_repo->getNotificationSettings(type, userId);
        // A missing status counts as failure. Only an accepted reply is written back to the cache.
        if (r.status.value_or(false) && !r.data.is_null()) {
            parseApiResponse(r.data);
            saveCachedSettings();
        } else {
            ToastBus::show(LocalString::instance().text(r.message.value_or(QStringLiteral("Failed to fetch settings"))));
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "Error fetching notification settings:" << what(e);
        ToastBus::show(QStringLiteral("Error loading settings"));
    }
    setIsLoading(false);
}

Json NotificationSettingsController::changedRecords() const
{
    Json changes = Json::array();
    for (const QString &c : categoryList()) {
        const std::string key = json::ss(c);
        if (!m_settings.contains(key))
            continue;
        const Json &current = m_settings[key];
        // Without a baseline there is nothing to compare with, and the category is always
        // reported.
        if (m_saved.contains(key)) {
            const Json &saved = m_saved[key];
            bool same = true;
            for (const char *k : kKeys) {
                // A missing field is compared as null on both sides. The contains() checks are
                // needed because these records are const and indexing a missing key would not be
                // valid.
                const Json a = current.is_object() && current.contains(k) ? current[k] : Json();
                const Json b = saved.is_object() && saved.contains(k) ? saved[k] : Json();
                same = same && a == b;
            }
            if (same)
                continue;
        }
        // One differing field sends the whole record: changing only promo's sound from "sound1" to
        // "sound2" yields one entry with the category and all four fields.
        const Json filled = filledRecord(current);
        Json change = Json::object();
        change["category"] = key;
        for (const char *k : kKeys)
            change[k] = filled[k];
        changes.push_back(std::move(change));
    }
    return changes;
}

QCoro::Task<> NotificationSettingsController::saveSettings()
{
    setIsSaving(true);
    try {
        const Json user = m_user ? m_user() : Json::object();
        const auto userId = textAt(user, "id");
        // An absent or null id ends the save before the changes are worked out.
        if (!userId) {
            ToastBus::show(QStringLiteral("User ID not found"));
            setIsSaving(false);
            co_return;
        }
        const Json changes = changedRecords();
        // No request is made when nothing differs; the flag is cleared here because of the early
        // return.
        if (changes.empty()) {
            ToastBus::show(QStringLiteral("No changes to save"));
            setIsSaving(false);
            co_return;
        }
        const QString type = textAt(user, "type").value_or(QStringLiteral("Owner"));
        BaseResponse r = co_await m_repo->saveNotificationSettings(changes, type, userId->toLongLong());
        if (r.status.value_or(false)) {
            // Moves the baseline forward for the sent categories only after the server accepted
            // them. After a refusal the old baseline stays, so the next save reports the changes
            // again.
            for (const Json &change : changes) {
                const std::string key = change["category"].get<std::string>();
                if (m_settings.contains(key))
                    m_saved[key] = m_settings[key];
            }
            saveCachedSettings();
            ToastBus::show(QStringLiteral("Settings saved successfully"));
        } else {
            ToastBus::show(LocalString::instance().text(r.message.value_or(QStringLiteral("Failed to save settings"))));
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "Error saving notification settings:" << what(e);
        ToastBus::show(QStringLiteral("Error saving settings"));
    }
    setIsSaving(false);
}

void NotificationSettingsController::reload()
{
    // The controller is passed as an argument and not captured: arguments are kept in the
    // coroutine frame, while captures belong to the temporary lambda, which is gone once this
    // statement ends. Errors are handled inside fetchSettings().
    [](NotificationSettingsController *self) -> QCoro::Task<> { co_await self->fetchSettings(); }(this);
}

void NotificationSettingsController::save()
{
    // Uses the same argument passing as reload(), for the same reason.
    [](NotificationSettingsController *self) -> QCoro::Task<> { co_await self->saveSettings(); }(this);
}

void NotificationSettingsController::updateSettingJson(const QString &category, const QString &key, const Json &value)
{
    const std::string c = json::ss(category);
    // An unknown category is ignored, so an edit cannot create one.
    if (!m_settings.contains(c) || !m_settings[c].is_object())
        return;
    // Only m_settings changes; the difference from m_saved marks the edit as unsaved. A key
    // outside kKeys is kept in the record but changedRecords() neither compares nor sends it.
    m_settings[c][json::ss(key)] = value;
    Q_EMIT notificationSettingsChanged();
}

void NotificationSettingsController::updateSetting(const QString &category, const QString &key, const QVariant &value)
{
    updateSettingJson(category, key, json::fromQml(value));
}

bool NotificationSettingsController::hasPrintOptions(const QString &category) const
{
    return hasPrintOption(category, QStringLiteral("printKot")) || hasPrintOption(category, QStringLiteral("printOrder"));
}

bool NotificationSettingsController::hasPrintOption(const QString &category, const QString &option) const
{
    // Categories without an entry, such as promo or kot_delete, yield an empty list and therefore
    // false.
    static const QHash<QString, QStringList> options{{"order_add", {"printKot", "printOrder"}},
                                                     {"order_edit", {"printKot", "printOrder"}},
                                                     {"kot_add", {"printKot"}},
                                                     {"kot_edit", {"printKot"}},
                                                     {"online_order", {"printKot", "printOrder"}}};
    return options.value(category).contains(option);
}

void NotificationSettingsController::playSoundPreview(const QString &soundName)
{
    try {
        // Ends a preview that is still running before the next one starts.
        if (!currentlyPlayingSound().isEmpty() && m_hooks.stopOrderSound)
            m_hooks.stopOrderSound();
        setCurrentlyPlayingSound(soundName);
        if (m_hooks.playSound)
            m_hooks.playSound(QStringLiteral("sound/") + soundName + QStringLiteral(".mp3"), 1.0);
        // Each preview takes a new number that its timer remembers. If preview 4 starts while the
        // timer of preview 3 is pending, that timer finds 4, returns and leaves the newer sound
        // playing.
        const int generation = ++m_previewGeneration;
        Clock::singleShot(kPreviewMs, this, [this, generation] {
            // Only the latest preview's window ends it.
            if (generation != m_previewGeneration)
                return;
            if (m_hooks.stopOrderSound)
                m_hooks.stopOrderSound();
            setCurrentlyPlayingSound({});
        });
    } catch (const std::exception &e) {
        qWarning().noquote() << "Error playing sound preview:" << what(e);
        ToastBus::show(QStringLiteral("Error playing sound"));
    }
}

void NotificationSettingsController::stopSoundPreview()
{
    // Makes a pending preview timer outdated, so it cannot stop a sound started later.
    ++m_previewGeneration;
    if (m_hooks.stopOrderSound)
        m_hooks.stopOrderSound();
    setCurrentlyPlayingSound({});
}

void NotificationSettingsController::setupSocketListeners()
{
    // Removing the old handlers first keeps a repeated setup from handling each event twice.
    cancelSocketListeners();
    auto *live = Registry::instance().tryFind<SocketController>();
    if (!live)
        return;
    // The handlers hold a guarded pointer, which turns null when the controller is destroyed; a
    // late event then does nothing.
    QPointer<NotificationSettingsController> self(this);
    for (const QString &c : categoryList())
        m_handlerIds.push_back(live->addHandler(c, [self, c](const Json &data, QObject *) {
            if (self)
                self->handleSocketNotification(c, data);
        }));
    // The general event carries its category in the payload and is sorted by
    // handleGenericNotification().
    m_handlerIds.push_back(live->addHandler(QStringLiteral("notification"), [self](const Json &data, QObject *) {
        if (self)
            self->handleGenericNotification(data);
    }));
}

void NotificationSettingsController::cancelSocketListeners()
{
    // Makes repeated calls harmless, as when onClose() is followed by the destructor.
    if (m_handlerIds.empty())
        return;
    if (auto *live = Registry::instance().tryFind<SocketController>())
        for (int id : m_handlerIds)
            live->removeHandler(id);
    // The ids are dropped even if the socket controller no longer exists, since they have no
    // meaning without it.
    m_handlerIds.clear();
}

QString NotificationSettingsController::mapTypeToCategory(const QString &type, const Json &payload)
{
    // The first matching word decides, whatever the case of the type. Type "KOT" with action
    // "Updated" gives "kot_edit"; a type without a known word gives an empty string, which is not
    // a category.
    const QString t = type.toLower();
    if (t.contains(QLatin1String("order")))
        return actionCategory(payload, QStringLiteral("order"));
    if (t.contains(QLatin1String("kot")))
        return actionCategory(payload, QStringLiteral("kot"));
    if (t.contains(QLatin1String("promo")))
        return QStringLiteral("promo");
    if (t.contains(QLatin1String("online")))
        return QStringLiteral("online_order");
    return {};
}

QString NotificationSettingsController::extractTitle(const Json &payload)
{
    return firstText(payload, "title", nullptr, "title").value_or(QStringLiteral("Notification"));
}

QString NotificationSettingsController::extractBody(const Json &payload)
{
    if (auto v = firstText(payload, "body", "message", "body"))
        return *v;
    return QStringLiteral("You have a new notification");
}

std::optional<QString> NotificationSettingsController::extractOrderId(const Json &payload)
{
    // Looks for "orderId", then "order_id", then "orderId" inside "notification".
    return firstText(payload, "orderId", "order_id", "orderId");
}

std::optional<QString> NotificationSettingsController::extractKotId(const Json &payload)
{
    return firstText(payload, "kotId", "kot_id", "kotId");
}

void NotificationSettingsController::handleGenericNotification(const Json &payload)
{
    try {
        if (!payload.is_object())
            return;
        const QString category = mapTypeToCategory(textAt(payload, "type").value_or(QString()), payload);
        // Drops types that match nothing; the others are handled exactly like an event named after
        // the category.
        if (isCategory(category))
            handleSocketNotification(category, payload);
    } catch (const std::exception &e) {
        qWarning().noquote() << "Error handling generic notification:" << what(e);
    }
}

void NotificationSettingsController::handleSocketNotification(const QString &category, const Json &payload)
{
    try {
        const std::string key = json::ss(category);
        if (!m_settings.contains(key))
            return;
        // A copy, so the sound, notification and print steps work with the same values even if a
        // hook changes the settings meanwhile.
        const Json record = m_settings[key];
        // Only a boolean true enables the category; a missing field, the number 1 or the text
        // "true" does not.
        if (!record.is_object() || !record.contains("enabled") || record["enabled"] != Json(true))
            return;
        qDebug().noquote() << "Notification:" << extractTitle(payload) << "-" << extractBody(payload);
        const QString sound = textAt(record, "sound").value_or(QStringLiteral("sound1"));
        // The sound has its own handler so that a failing player does not prevent the notification
        // and the prints.
        try {
            if (m_hooks.playSound)
                m_hooks.playSound(QStringLiteral("sound/") + sound + QStringLiteral(".mp3"), 1.0);
        } catch (const std::exception &e) {
            qWarning().noquote() << "Error playing notification sound:" << what(e);
        }
        if (m_hooks.showNotification)
            m_hooks.showNotification(int(QDateTime::currentMSecsSinceEpoch() % 100000), sound,
                                     category.contains(QLatin1String("order")), categoryName(category));
        // Printing comes last and catches its own standard exceptions.
        handleAutoPrint(payload, record);
    } catch (const std::exception &e) {
        qWarning().noquote() << "Error handling socket notification:" << what(e);
    }
}

void NotificationSettingsController::handleAutoPrint(const Json &payload, const Json &record)
{
    try {
        // As with "enabled", only a boolean true switches a print on.
        const bool printKot = record.contains("printKot") && record["printKot"] == Json(true);
        const bool printOrder = record.contains("printOrder") && record["printOrder"] == Json(true);
        if (printKot && m_hooks.printKot) {
            const auto id = extractKotId(payload);
            // An absent or empty id means there is nothing to name to the printer hook, so the
            // print is skipped.
            if (id && !id->isEmpty())
                m_hooks.printKot(id->toLongLong());
        }
        // Checked independently of the KOT print, so one event can start both when its payload
        // carries both ids.
        if (printOrder && m_hooks.printOrder) {
            const auto id = extractOrderId(payload);
            if (id && !id->isEmpty())
                m_hooks.printOrder(id->toLongLong());
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "Error handling auto-print:" << what(e);
    }
}
