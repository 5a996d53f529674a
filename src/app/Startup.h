#pragma once
// The guarded start-up sequence: each step that fails is logged and start-up goes on, so the window
// opens even when a service failed to start.

#include <QCoroTask>
#include <QString>
#include <functional>

class QQmlApplicationEngine;
class QQuickWindow;

namespace startup {

// Steps that belong to subsystems built on top of this one; each is optional.
struct Hooks
{
    // Opens the selected store's database before any controller is registered.
    std::function<QCoro::Task<>(const QString &storeId)> openStoreDatabase;
    // Registrations of later subsystems, run at their place in the registration order.
    std::function<void()> registerControllers;
    // The home controller's cart-settings load, when the database opened.
    std::function<QCoro::Task<>()> loadCartSettings;
    // Reconnects every saved printer when the window is paused (minimised).
    std::function<void()> connectAllPrinters;
};
Hooks &hooks();

// The key-value boxes opened at start.
const QStringList &startupBoxes();

// Steps 9-17: boxes, preferences, session, store database, controllers, device identity.
QCoro::Task<> init();
// Whole process start before the window: error log, hooks, markers, init, dependency injection.
QCoro::Task<> performStartup();
// Routes framework (QML) warnings of the engine to the error log.
void watchEngine(QQmlApplicationEngine &engine);
// Pause / resume reaction of the window.
void watchWindow(QQuickWindow *window);

// Whether the store database was opened during start-up.
bool databaseReady();

} // namespace startup
