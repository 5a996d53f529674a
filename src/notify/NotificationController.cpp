/*
 * Holds the notification list in memory newest first and writes it to the preferences oldest
 * first. Loading and storing each reverse the order, so both directions must stay in step. Every
 * change to m_list is followed by notificationListChanged, the signal handed to the entry model
 * together with the function that reads the list.
 */
#include "notify/NotificationController.h"

#include "core/Preferences.h"
#include "net/ErrorLogger.h"
#include "notify/OrderSounds.h"

#include <QDebug>
#include <algorithm>
#include <stdexcept>

NotificationController::NotificationController(Preferences *prefs, QObject *parent)
    : QObject(parent), m_prefs(prefs)
{
    m_entryModel.follow(this, &NotificationController::notificationListChanged, [this] { return notificationListVariant(); },
                        QStringLiteral("id"));
}

Preferences &NotificationController::prefs() { return m_prefs ? *m_prefs : Preferences::shared(); }

QVariantList NotificationController::notificationListVariant() const { return json::toVariant(m_list).toList(); }

void NotificationController::getNotificationList()
{
    const auto text = prefs().getString(kListKey);
    qDebug().noquote() << "jsonString:" << text.value_or(QString());
    if (!text)
        return;
    // Parsing and checking work on a local value, so a throw leaves m_list as it was. Stored
    // [{"id":1},{"id":2}] becomes [{"id":2},{"id":1}]; an empty array passes the check and empties
    // the list.
    Json stored = json::parse(*text);
    if (!stored.is_array() || !std::all_of(stored.begin(), stored.end(), [](const Json &e) { return e.is_object(); }))
        throw std::runtime_error("stored notification list is not an array of objects");
    std::reverse(stored.begin(), stored.end());
    m_list = std::move(stored);
    Q_EMIT notificationListChanged();
}

bool NotificationController::reload()
{
    try {
        getNotificationList();
        return true;
    } catch (const std::exception &e) {
        qWarning().noquote() << "Stored notifications unreadable:" << e.what();
        ErrorLogger::logError(e, {}, QStringLiteral("Notification List"));
        return false;
    }
}

void NotificationController::saveNotification(const Json &data)
{
    // A missing id counts as null, so an entry without an id is a duplicate of another one without
    // an id.
    const Json id = data.is_object() && data.contains("id") ? data["id"] : Json();
    for (const Json &entry : m_list)
        if ((entry.contains("id") ? entry["id"] : Json()) == id)
            return;
    m_list.insert(m_list.begin(), data);
    store();
    Q_EMIT notificationListChanged();
}

void NotificationController::deleteNotification(int position)
{
    if (position < 0 || position >= int(m_list.size()))
        return;
    m_list.erase(m_list.begin() + position);
    // Stored before the signal, so listeners that read the preferences find the shortened list.
    store();
    Q_EMIT notificationListChanged();
}

void NotificationController::store()
{
    // Reverses a copy, because m_list itself must stay newest first for positions passed to
    // deleteNotification().
    Json oldestFirst = m_list;
    std::reverse(oldestFirst.begin(), oldestFirst.end());
    prefs().setString(kListKey, json::dumpText(oldestFirst));
}

void NotificationController::stopOrderSound()
{
    if (auto *sounds = OrderSounds::shared())
        sounds->stopOrderSound();
}
