#include "shell/ShellRoutes.h"

#include "core/RootPage.h"
#include "core/Registry.h"
#include "core/Assembly.h"
#include "core/Modules.h"
#include "shell/HomeController.h"
#include "shell/UpdateAnnouncement.h"
#include "core/StartupSeams.h"
#include "auth/AuthController.h"
#include "auth/UserController.h"
#include "store/CurrentStore.h"
#include "store/StoreHooks.h"

#include <QHash>
#include <QQmlEngine>

namespace {
QUrl screen(const char *file) { return QUrl(QStringLiteral("qrc:/Kiravo/shell/qml/") + QLatin1String(file)); }

QCoro::Task<> loadCartSettings()
{
    if (HomeController *home = Registry::instance().tryFind<HomeController>())
        co_await home->loadCartSettings();
}
} // namespace

void modules::shell::compose(Assembly &a)
{
    a.addRoutes("shell", ShellRoutes::routes());
    a.addShellPage("shell", QStringLiteral("PermissionDeniedScreen"), screen("PermissionDeniedScreen.qml"));
    a.addShellPage("shell", QStringLiteral("HomeScreen"), screen("HomeScreen.qml"));
    // A page the menu puts together from parts of the help feature.
    a.addShellPage("shell", QStringLiteral("HelpPage"), screen("HelpPage.qml"));
    // Screens of other features the menu shows as they are: the staff dashboard and the notification
    // settings.
    a.addShellPage("shell", QStringLiteral("StaffListBottom"), QUrl(QStringLiteral("qrc:/Kiravo/auth/qml/StaffListBottom.qml")));
    a.addShellPage("shell", QStringLiteral("NotificationScreen"),
                   QUrl(QStringLiteral("qrc:/Kiravo/notify/qml/NotificationScreen.qml")));

    // The store controller rebuilds the side menu once it has applied a store and its rights; the menu
    // reads the store's own service-provider flag for its titles.
    storeHooks().setMenuOptions = [](bool isServiceProvider, bool vendaloEnabled) -> QCoro::Task<> {
        if (HomeController *home = Registry::instance().tryFind<HomeController>())
            home->setMenuOptions(isServiceProvider, vendaloEnabled);
        co_return;
    };
    HomeController::setStoreServiceProviderFlag([] {
        CurrentStore *store = CurrentStore::find();
        return store && store->isServiceProvider();
    });

    // Start-up, the splash screen and sign-in load the cart display settings once the store database is
    // open; a store switch only forgets them (its database is not open yet).
    startup::hooks().loadCartSettings = &loadCartSettings;
    startup::splashServices().loadCartSettings = &loadCartSettings;
    AuthController::Hooks &auth = AuthController::hooks();
    auth.loadCartSettings = &loadCartSettings;
    auth.refreshCartSettingsFromStoreSwitch = []() -> QCoro::Task<> {
        if (HomeController *home = Registry::instance().tryFind<HomeController>())
            home->refreshCartSettingsFromStoreSwitch();
        co_return;
    };
    auth.setSelectedBottomIndex = [](int index) {
        if (HomeController *home = Registry::instance().tryFind<HomeController>())
            home->setSelectedBottomIndex(index);
    };
}

ShellPages &ShellPages::instance()
{
    static ShellPages *p = new ShellPages;
    return *p;
}

ShellPages *ShellPages::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

QUrl ShellPages::url(const QString &name) { return Assembly::instance().shellPage(name); }

std::vector<RouteEntry> ShellRoutes::routes()
{
    return {
        {rootpage::kRootWeb, screen("WebRootPage.qml"), &ShellRoutes::bindShell, {}},
        {rootpage::kRoot, screen("RootPage.qml"), &ShellRoutes::bindShell, {}},
        {Navigator::kPermissionDenied, screen("PermissionDeniedScreen.qml"), {}, {}},
    };
}

void ShellRoutes::bindShell()
{
    // Start-up registers both with their first loads; a shell opened without start-up (a test's route
    // table) gets quiet instances, and the shell's own start loads the figures.
    Registry &r = Registry::instance();
    if (!r.isRegistered<HomeController>()) {
        auto home = std::make_unique<HomeController>();
        home->setLoadOnInit(false);
        r.put(std::move(home), true);
    }
    if (!r.isRegistered<UpdateAnnouncement>()) {
        auto updates = std::make_unique<UpdateAnnouncement>();
        updates->setLoadOnInit(false);
        r.put(std::move(updates), true);
    }
    // The "Manage Staff" page's controller lives for the process.
    if (!r.isRegistered<UserController>())
        r.put(std::make_unique<UserController>(), true);
}
