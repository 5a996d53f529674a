#pragma once
// Purchase-bill reading reports: the three named events and the store and user room events (which also
// carry milk events). Each report reloads the parsed-bill list; completion and failure show a toast.

#include "core/Json.h"

#include <QObject>
#include <QPointer>
#include <memory>

class LiveServices;
class MilkEvents;
class SocketController;

class PurchaseBillEvents : public QObject
{
    Q_OBJECT
public:
    PurchaseBillEvents(SocketController *socket, std::shared_ptr<LiveServices> services, MilkEvents *milk,
                       QObject *parent = nullptr);

    void handleRoomNotification(const Json &data, QObject *context);
    void handleStatusUpdate(const Json &data);
    void handleCompleted(const Json &data, QObject *context);
    void handleFailed(const Json &data, QObject *context);

private:
    bool readerReady(const Json &data, const char *what);
    void toast(QObject *context, const QString &title, const QString &text);

    QPointer<SocketController> m_socket;
    std::shared_ptr<LiveServices> m_services;
    QPointer<MilkEvents> m_milk;
};
