/*
 * Loads, extends and shortens a notification list kept newest first in m_list and oldest first in
 * the preferences. Adding and deleting change the list, store it whole and then signal the change.
 * getNotificationList() throws on unusable stored data, so its caller has to handle that.
 */
#include "notify/NotificationListController.h"

#include "core/Preferences.h"

#include <QDebug>
#include <algorithm>
#include <stdexcept>

NotificationListController::NotificationListController(Preferences *prefs, QObject *parent)
    : QObject(parent), m_prefs(prefs)
{
}

Preferences &NotificationListController::prefs() { return m_prefs ? *m_prefs : Preferences::shared(); }

QVariantList NotificationListController::notificationListVariant() const { return json::toVariant(m_list).toList(); }

void NotificationListController::getNotificationList()
{
    const auto text = prefs().getString(kListKey);
    qDebug().noquote() << "jsonString:" << text.value_or(QString());
    if (!text)
        return;
    Json stored = json::parse(*text);
    if (!stored.is_array() || !std::all_of(stored.begin(), stored.end(), [](const Json &e) { return e.is_object(); }))
        throw std::runtime_error("stored notification list is not an array of objects");
    // The reversal undoes the one in store(); m_list is replaced only after the checks above have
    // passed.
    std::reverse(stored.begin(), stored.end());
    m_list = std::move(stored);
    Q_EMIT notificationListChanged();
}

void NotificationListController::saveNotification(const Json &data)
{
    const Json id = data.is_object() && data.contains("id") ? data["id"] : Json();
    // An entry with an equal id ends the call before anything is stored or signalled; the older
    // entry stays unchanged.
    for (const Json &entry : m_list)
        if ((entry.contains("id") ? entry["id"] : Json()) == id)
            return;
    m_list.insert(m_list.begin(), data);
    store();
    Q_EMIT notificationListChanged();
}

void NotificationListController::deleteNotification(int position)
{
    // Positions count from the newest entry: in [c, b, a] position 0 removes c, and store() then
    // writes [a, b].
    if (position < 0 || position >= int(m_list.size()))
        return;
    m_list.erase(m_list.begin() + position);
    store();
    Q_EMIT notificationListChanged();
}

void NotificationListController::store()
{
    Json oldestFirst = m_list;
    std::reverse(oldestFirst.begin(), oldestFirst.end());
    prefs().setString(kListKey, json::dumpText(oldestFirst));
}
