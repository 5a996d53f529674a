/*
 * Sends Inhibit to the desktop's screensaver service and keeps the cookie it answers with, since
 * UnInhibit releases a request by that number. The held flag ties the calls together: a repeated
 * enable() sends nothing more, and disable() without a hold does nothing.
 */
#include "app/WakeLock.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDebug>

namespace {
quint32 g_cookie = 0;
bool g_held = false;
} // namespace

bool WakeLock::enable()
{
    if (g_held)
        return true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusInterface saver(QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
                         QStringLiteral("org.freedesktop.ScreenSaver"), bus);
    if (!saver.isValid())
        return false;
    const QDBusReply<quint32> reply =
        saver.call(QStringLiteral("Inhibit"), QStringLiteral("Kiravo"), QStringLiteral("Point of sale is open"));
    if (!reply.isValid())
        return false;
    // Set only after a valid reply, so a failed attempt can be repeated later.
    g_cookie = reply.value();
    g_held = true;
    return true;
}

void WakeLock::disable()
{
    if (!g_held)
        return;
    QDBusInterface saver(QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
                         QStringLiteral("org.freedesktop.ScreenSaver"), QDBusConnection::sessionBus());
    saver.call(QStringLiteral("UnInhibit"), g_cookie);
    g_held = false;
}

bool WakeLock::isHeld() { return g_held; }
