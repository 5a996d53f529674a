#pragma once
// Milk notifications: the records of milk live events kept on the device (at most 500, newest first),
// one list per store and user, with their links to milk screens; and the push-message helpers.

#include "core/Json.h"
#include "core/KeyedRecordModel.h"
#include "core/Property.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QVariantList>
#include <optional>
#include <vector>

struct MilkNotification
{
    QString id;
    QString type;
    QString title;
    QString body;
    QDateTime createdAt;
    std::optional<Json> metadata; // an object when present
    bool isRead = false;

    // Accepts the stored form and the alternate keys ("event", "body", "createdAt", "data"); raises
    // JsonTypeError for a "metadata"/"data" that is not a map or a "createdAt" that is no date-time.
    static MilkNotification fromJson(const Json &json);
    Json toJson() const;
    MilkNotification copyWith() const; // read
    // The route text of the record's screen, or none.
    std::optional<QString> deepLinkRoute() const;
    // The partner the record names ("partnerId", else "partner_id"), as text; empty when none.
    QString partnerText() const;
    // The driver the record names ("driverId"), as text; empty when none.
    QString driverText() const;
    QVariantMap toVariant() const;
};

namespace milk {
// Icon name and colour of a type (the bell in the default blue for the "milk_" names and any other).
struct NotificationLook
{
    const char *icon;
    quint32 color;
};
NotificationLook notificationLook(const QString &type);

// The route and argument a link opens: "?id=" is turned into the argument its route reads.
struct LinkTarget
{
    QString route;
    QVariant argument;
};
std::optional<LinkTarget> linkTarget(const QString &link);

bool isMilkDistributionPushType(const QString &type);
// The target a push message opens, or none.
std::optional<LinkTarget> pushTarget(const Json &data);
// Opens the push message's screen 800 ms later (nothing for other messages).
void handleMilkDistributionPushDeepLink(const Json &data);
inline constexpr int kPushDelayMs = 800;
} // namespace milk

class MilkNotificationController : public QObject
{
    Q_OBJECT
    // The rows the screen shows, kept in step: per day of the visible records a title row {kind "day", id
    // "day:<key>", title}, then that day's records {kind "note", ...}.
    Q_PROPERTY(KeyedRecordModel *notifications READ shownModel CONSTANT)
    // Every record kept (visible or not).
    Q_PROPERTY(int recordCount READ recordCount NOTIFY notificationsChanged)
    KV_READONLY_PROPERTY(int, unreadCount, setUnreadCount, 0)
public:
    static constexpr int kLimit = 500;
    static inline const QString kListKey = QStringLiteral("MILK_NOTIFICATIONS_LIST");

    explicit MilkNotificationController(QObject *parent = nullptr);

    void onInit();

    const std::vector<MilkNotification> &notifications() const { return m_list; }
    QVariantList notificationsModel() const;
    int recordCount() const { return int(m_list.size()); }
    KeyedRecordModel *shownModel() { return &m_shown; }
    // The shown rows again (the signed-in user's access changed what is visible).
    Q_INVOKABLE void refreshShown();

    Q_INVOKABLE void loadNotifications();
    void saveNotification(const MilkNotification &notification);
    Q_INVOKABLE void markAsRead(const QString &id);
    Q_INVOKABLE void markAllAsRead();
    Q_INVOKABLE void deleteNotification(const QString &id);
    Q_INVOKABLE void clearAllNotifications();

    // What the signed-in user may see: all for the factory side, the records naming the user's partner
    // for a partner user, the records naming the user's driver for a driver (his own trips), none for a
    // user who acts for neither.
    static std::vector<MilkNotification> visibleFor(const std::vector<MilkNotification> &list, bool factorySide,
                                                    std::optional<qint64> partnerId,
                                                    std::optional<qint64> driverId = std::nullopt);
    // Day groups of the visible records: [{title, items: [...]}], "Today", "Yesterday", then newest first.
    Q_INVOKABLE QVariantList visibleGroups() const;
    Q_INVOKABLE bool hasVisible() const;
    // Marks the record read and opens its link when the user may go there (a link whose route would turn the
    // user away opens nothing); false when the link could not be opened.
    Q_INVOKABLE bool openNotification(const QString &id);

    static QString getDateKey(const QDateTime &when);
    // Date keys in first-occurrence order, each with its records in list order.
    static std::vector<std::pair<QString, std::vector<MilkNotification>>>
    groupNotificationsByDate(const std::vector<MilkNotification> &list);

    // The preference key of the signed-in store and user.
    static QString storageKey();

Q_SIGNALS:
    void notificationsChanged();

private:
    void follow(); // switches to the signed-in store and user's list
    void changed();
    void persist();

    std::vector<MilkNotification> m_list;
    QString m_key;
    // The stored text of each record by id and read state, so a save serialises only what changed.
    QHash<QString, std::string> m_texts;
    KeyedRecordModel m_shown;
};

namespace milk {
// The live channel's record of a milk event reaches the registered controller (a permanent one is
// registered when none is).
void saveLiveNotification(const Json &record);
} // namespace milk
