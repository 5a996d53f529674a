#pragma once
// The guarded start-up sequence: each step that fails is logged and start-up goes on, so the window
// opens even when a service failed to start.

#include "core/StartupSeams.h"
#include <QCoroTask>
#include <QString>
#include <functional>

class QQmlApplicationEngine;
class QQuickWindow;

namespace startup {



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
