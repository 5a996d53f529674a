#pragma once

#include <QQmlApplicationEngine>
#include <QSGRendererInterface>
#include <QString>
#include <memory>

class QQuickWindow;

namespace kiravo {
// Registers the QML module's C++ types (the module has no plugin).
void registerQmlModule();
// Process-wide start-up before the window: error log, preferences, session, route table.
void initializeServices();
// Loads the main window (hidden) into a new engine; nullptr when it cannot be built.
std::unique_ptr<QQmlApplicationEngine> createMainWindow();
QQuickWindow *mainWindow(QQmlApplicationEngine &engine);
// Order sounds through `engine`, the notification settings and their auto-print switches (printing).
void installNotificationServices(QQmlEngine *engine);
// Shows the window centred, titled "Kiravo", maximised and focused, and opens the first route.
void showMainWindow(QQuickWindow *window);
// The scene graph a "renderer" setting names: "software" draws with Qt Quick's software adaptation (no
// OpenGL stack loaded, only the changed regions repainted); empty or "default" keeps the platform's own
// (OpenGL). Anything else is unknown: the platform's own, and `known` set false.
QSGRendererInterface::GraphicsApi rendererFor(const QString &setting, bool *known = nullptr);
// Before the first window: the renderer of KIRAVO_RENDERER when set, else of the "renderer" preference.
// Under the software adaptation pages open in the system browser (the in-app view needs OpenGL).
void applyRendererSetting();
// Organisation, application name and version, the bundled font.
void configureApplication();
// What `main()` runs before its event loop (the whole-app test runs the same): the composition root,
// the start-up sequence, the window shown on its first route. The engine holds the window.
std::unique_ptr<QQmlApplicationEngine> startApplication();
// The whole process: start-up sequence, window, event loop. Returns the exit code.
int runApplication(int argc, char *argv[]);
} // namespace kiravo
