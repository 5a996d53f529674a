#pragma once
// Notifications of the device-token channels (personal and marketplace): de-duplication of a repeated
// id, automatic KOT and bill printing, and the action of each kind (table reload, appointment, report,
// online order, marketplace order, toast). Dialogs are requested through signals; the window reports
// their closing through notificationDialogClosed(), which stops the order sound.

#include "core/Json.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <memory>
#include <optional>

class LiveServices;
class SocketController;

namespace live {

// In declared order.
enum class NotificationType { Kot, Appointment, Report, OnlineOrder, Vendalo, Order, Unknown };
QString notificationTypeName(NotificationType type);

// The kind of a notification object: "type" and "customerType", trimmed and upper-cased.
NotificationType parseNotificationType(const Json &notification);
// A payload flag: a boolean; a text "true" or "1" (trimmed, any case); a number equal to 1.
bool parseFlag(const Json &value);
// The status index of an appointment status text (999 for an unknown one).
int mapTypeToStatus(const QString &status);
// The sound asset for a settings key ("online_order", "promo") and a notification.
QString notificationSound(const QString &typeKey, const Json &notification, const std::optional<Json> &settings);
// The text form of a member: a string's content, a number's lexeme; none when missing or null.
std::optional<QString> memberText(const Json &obj, const char *key);
// A positive integer id in a text; none (with a console warning naming `what`) when it does not parse.
std::optional<qint64> parseId(const QString &text, const char *what);

// A report link from the server: only http and https with a host.
std::optional<QUrl> reportUrl(const QString &link);
// The file name of a report link's last path segment with separators, "..", control characters and
// leading dots removed; "report" when nothing usable remains.
QString safeReportFileName(const QUrl &url);
// `folder` joined with `fileName`, or empty when the result would lie outside `folder`.
QString reportPathInside(const QString &folder, const QString &fileName);

} // namespace live

class NotificationEvents : public QObject
{
    Q_OBJECT
public:
    NotificationEvents(SocketController *socket, std::shared_ptr<LiveServices> services, QObject *parent = nullptr);

    // Entry of both channels; waits for the kind's handler (printing runs alongside, not waited for).
    QCoro::Task<> handleNotificationResponse(Json payload, QPointer<QObject> context);
    // Prints the KOT, then the bill, as asked; see the .cpp for the fallback.
    QCoro::Task<> startPrintingFromNotification(std::optional<QString> kotId, std::optional<QString> orderId,
                                                bool printKot, bool printBill);

    // A dialog opened by a notification has closed: the order sound stops.
    Q_INVOKABLE void notificationDialogClosed();

Q_SIGNALS:
    // AppointmentCard in the plain dialog page, 30 % × 60 % of the screen, closable by a tap outside.
    void appointmentDialogRequested(QObject *context, const QVariant &appointment, int statusIndex,
                                    bool fromNotification);
    // OrderDetailsScreen in the plain dialog page, not closable by a tap outside.
    void orderDetailsDialogRequested(QObject *context, qint64 orderId);
    // VendaloCard for the current marketplace order in the application dialog, 30 % × 40 %.
    void marketplaceDialogRequested(QObject *context, bool fromNotification);

private:
    QCoro::Task<> handleKot(Json n, QString title, QString body, QPointer<QObject> context);
    QCoro::Task<> handleAppointment(Json n, QString title, QString body, QPointer<QObject> context);
    QCoro::Task<> handleReport(Json n);
    QCoro::Task<> handleOnlineOrder(Json n, QString title, QString body, QPointer<QObject> context);
    QCoro::Task<> handleVendalo(Json n, QString title, QString body, QPointer<QObject> context);
    QString soundFor(const QString &typeKey, const Json &n);

    QPointer<SocketController> m_socket;
    std::shared_ptr<LiveServices> m_services;
};
