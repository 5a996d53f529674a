/*
 * Wires sounds, printing and local notifications into the settings controller at start-up. The
 * controller's hooks call the free functions below, which look up the shared OrderSounds on each
 * call instead of holding a pointer to it. installNotifications has to run first; until then those
 * sound functions do nothing.
 */
#include "notify/NotifySetup.h"

#include "core/Registry.h"
#include "live/LiveServices.h"
#include "net/SessionManager.h"
#include "notify/LocalNotifications.h"
#include "notify/NotificationSettingsController.h"
#include "notify/OrderSounds.h"
#include "notify/QmlSoundOutput.h"

#include <QCoreApplication>
#include <QDebug>

namespace {
// The hooks drop the returned task, so nobody awaits it and a failed print has to be caught and
// logged here. The parameters are taken by value: the coroutine frame then keeps its own reference
// to the services while the print is suspended.
QCoro::Task<> runPrint(std::shared_ptr<LiveServices> services, bool kot, qint64 id)
{
    try {
        if (kot)
            co_await services->printKotById(id);
        else
            co_await services->printOrderById(id);
    } catch (const std::exception &e) {
        qWarning().noquote() << "Error handling auto-print:" << e.what();
    }
}
} // namespace

void installNotifications(QQmlEngine *engine, std::function<bool()> orderSoundDisabled,
                          std::shared_ptr<LiveServices> printing)
{
    // A repeated call keeps the existing player set, and the new orderSoundDisabled is then not
    // used. The application object is the parent, so it deletes the sounds.
    if (!OrderSounds::shared()) {
        auto *sounds = new OrderSounds(std::make_shared<QmlSoundOutput>(engine), std::move(orderSoundDisabled),
                                       QCoreApplication::instance());
        OrderSounds::setShared(sounds);
    }
    Registry::instance().lazyPut<NotificationSettingsController>([printing] {
        auto *c = new NotificationSettingsController(std::make_shared<RestNotificationRepo>(),
                                                     [] { return SessionManager().getUserData(); });
        NotificationSettingsController::Hooks hooks;
        hooks.playSound = &playAudioSafely;
        hooks.stopOrderSound = &notifyStopOrderSound;
        // Without printing, both print hooks stay empty, which the controller takes as having no
        // printer.
        if (printing) {
            hooks.printKot = [printing](qint64 id) { runPrint(printing, true, id); };
            hooks.printOrder = [printing](qint64 id) { runPrint(printing, false, id); };
        }
        hooks.showNotification = [](int id, const QString &sound, bool isOrder, const QString &name) {
            showNotificationCustomSound({id, sound, isOrder, name});
        };
        c->setHooks(std::move(hooks));
        return c;
    }, /*recreate=*/true); // built on a route's first look-up and closed with it: the next look-up builds it again
}

void notifyStartOrderSound(const QString &asset)
{
    if (auto *s = OrderSounds::shared())
        s->startOrderSound(asset);
}

void playAudioSafely(const QString &asset, double volume)
{
    if (auto *s = OrderSounds::shared())
        s->playAudioSafely(asset, volume);
}

void notifyStopOrderSound()
{
    if (auto *s = OrderSounds::shared())
        s->stopOrderSound();
}

std::optional<Json> registeredNotificationSettings()
{
    if (!Registry::instance().isPrepared<NotificationSettingsController>())
        return std::nullopt;
    // The optional holds a copy, so later changes in the controller don't show in it.
    return Registry::instance().find<NotificationSettingsController>()->notificationSettings();
}
