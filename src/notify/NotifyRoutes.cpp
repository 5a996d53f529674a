/*
 * Gives the assembly two notification screens, each a path paired with a QML page from one
 * resource folder; the list's entry also names the function that registers its controller.
 */
#include "notify/NotifyRoutes.h"

#include "core/Registry.h"
#include "core/Assembly.h"
#include "core/Modules.h"
#include "notify/NotificationController.h"

void modules::notify::compose(Assembly &a) { a.addRoutes("notify", NotifyRoutes::routes()); }

std::vector<RouteEntry> NotifyRoutes::routes()
{
    const QString base = QStringLiteral("qrc:/Kiravo/notify/qml/");
    // The settings entry has no binder because installNotifications registers that controller
    // lazily.
    return {
        {kNotificationHome, QUrl(base + QStringLiteral("NotificationHomeScreen.qml")), &NotifyRoutes::bindNotificationHome,
         {}},
        {kNotificationSettings, QUrl(base + QStringLiteral("NotificationScreen.qml")), {}, {}},
    };
}

void NotifyRoutes::bindNotificationHome()
{
    Registry::instance().put(std::make_unique<NotificationController>(), true);
}
