#pragma once
// The stored notifications ("NOTIFICATION_LIST", a JSON array kept oldest first), shown newest first.

#include "core/Json.h"
#include "core/KeyedRecordModel.h"

#include <QObject>
#include <QVariantList>

class Preferences;

class NotificationController : public QObject
{
    Q_OBJECT
    // The entries newest first, keyed by id: a new one is inserted at the top, a deleted one removed, the
    // others kept as they are.
    Q_PROPERTY(KeyedRecordModel *notificationList READ entryModel CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY notificationListChanged)

public:
    static inline const QString kListKey = QStringLiteral("NOTIFICATION_LIST");

    explicit NotificationController(Preferences *prefs = nullptr, QObject *parent = nullptr);

    // Registry hook: loads the stored list (a damaged one is logged and leaves the list empty).
    void onInit() { reload(); }

    // Replaces the list with the stored one, newest first; a missing key leaves it unchanged.
    // A stored value that is not an array of objects raises and leaves the list unchanged.
    void getNotificationList();
    // The screens' load: getNotificationList() with a failure written to the error log instead of raised.
    Q_INVOKABLE bool reload();
    // Adds `data` as the newest entry unless an entry has the same "id"; stores the list.
    void saveNotification(const Json &data);
    // Removes the entry at `position` (newest first); other positions do nothing.
    Q_INVOKABLE void deleteNotification(int position);
    // Ends the looping order alert (a card's action on a booking or order answered the alert).
    Q_INVOKABLE void stopOrderSound();

    const Json &notificationList() const { return m_list; }
    int count() const { return int(m_list.size()); }
    QVariantList notificationListVariant() const;
    KeyedRecordModel *entryModel() { return &m_entryModel; }

Q_SIGNALS:
    void notificationListChanged();

private:
    void store();
    Preferences &prefs();

    Preferences *m_prefs;
    Json m_list = Json::array();
    KeyedRecordModel m_entryModel;
};
