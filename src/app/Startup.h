#pragma once
// The guarded start-up sequence: each step that fails is logged and start-up goes on, so the window
// opens even when a service failed to start.

#include "core/Seam.h"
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
    Seam<QCoro::Task<>(const QString &storeId)> openStoreDatabase{"Startup.openStoreDatabase"};
    // The home controller's cart-settings load, when the database opened.
    Seam<QCoro::Task<>()> loadCartSettings{"Startup.loadCartSettings"};
    // Reconnects every saved printer when the window is paused (minimised).
    Seam<void()> connectAllPrinters{"Startup.connectAllPrinters"};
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
