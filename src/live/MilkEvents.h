#pragma once
// Milk distribution events: the 47 event names with their default texts, the screen each opens and
// the list each reloads; the handler that stores a milk notification, shows a toast, opens the screen
// one second later and reloads the list.

#include "core/Json.h"
#include "live/LiveServices.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class SocketController;

namespace live {

enum class MilkScreen {
    DemandDetail,
    DispatchDetail,
    ReturnDetail,
    PartnerDetail,
    ExpiryAlerts,
    PartnerDashboard,
    Batches
};

struct MilkEventInfo
{
    const char *name;
    const char *title;
    const char *message;
    MilkScreen screen;
    MilkList list;
};

// Every milk event, one entry per name.
const std::vector<MilkEventInfo> &milkEvents();
// The entry of a name, compared after lower-casing; none for any other name.
const MilkEventInfo *milkEvent(const QString &name);
bool isMilkDistributionEvent(const QString &name);
QString defaultMilkTitle(const QString &name);
QString defaultMilkMessage(const QString &name);

// Route of a screen, and the metadata keys tried for its "id" argument (empty: the screen takes none).
QString milkScreenRoute(MilkScreen screen);
QStringList milkScreenArgumentKeys(MilkScreen screen);

struct MilkDeepLink
{
    QString route;
    std::optional<QString> id; // the "id" argument, when the screen takes one
};
// Where an event opens with this metadata; none when the screen needs an id the metadata lacks.
std::optional<MilkDeepLink> milkDeepLink(const QString &event, const Json &metadata);

// The notification record of an event payload (raises JsonTypeError when "metadata" or "data" is
// present but not an object).
Json milkNotificationRecord(const QString &event, const Json &payload);

} // namespace live

class MilkEvents : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDeepLinkDelayMs = 1000;

    MilkEvents(SocketController *socket, std::shared_ptr<LiveServices> services, QObject *parent = nullptr);

    // "notification" and "store_notification": a milk event named by "event", "eventType" or "type".
    void handleMilkNotificationEvent(const Json &data, QObject *context);
    // Stores, toasts, opens the screen after a second and queues the list reload.
    void handleMilkDistributionEvent(const QString &event, const Json &data, QObject *context);
    // "DASHBOARD_UPDATE": a "demand_status" metric reloads the demands.
    void handleDashboardUpdate(const Json &data);

private:
    QPointer<SocketController> m_socket;
    std::shared_ptr<LiveServices> m_services;
};
