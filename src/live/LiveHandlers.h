#pragma once
// Installs the notification, purchase-bill and milk handlers on the live channel's controller. Call
// once per SocketController (the objects are its children); the handlers survive reconnections.

#include <memory>

class LiveServices;
class MilkEvents;
class NotificationEvents;
class PurchaseBillEvents;
class SocketController;

struct LiveHandlers
{
    NotificationEvents *notifications = nullptr;
    PurchaseBillEvents *purchaseBills = nullptr;
    MilkEvents *milk = nullptr;
};

// `services`: what the handlers call (the application's, or a test's recorder).
LiveHandlers installLiveHandlers(SocketController &socket, std::shared_ptr<LiveServices> services);
