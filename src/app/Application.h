#pragma once

#include <QQmlApplicationEngine>
#include <QSGRendererInterface>
#include <QString>
#include <functional>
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
// OpenGL stack loaded, only the changed regions repainted), "opengl" with OpenGL; empty or "default"
// leaves the choice to the measurement (Unknown). Anything else is unknown: measured, and `known` set false.
QSGRendererInterface::GraphicsApi rendererFor(const QString &setting, bool *known = nullptr);
// Whether an OpenGL renderer string (GL_RENDERER) names a software rasterizer: Mesa's llvmpipe, softpipe
// or swrast, Windows' GDI Generic and Basic Render Driver. An empty one (no usable OpenGL) counts as one.
bool isSoftwareRasterizer(const QString &glRenderer);
struct RendererChoice
{
    QSGRendererInterface::GraphicsApi api = QSGRendererInterface::Unknown; // Unknown: the platform's own
    QString reason;
};
// The renderer of the window: a setting that names one wins; QT_QUICK_BACKEND, when set, is Qt's to
// apply; otherwise `probe` reads this machine's OpenGL renderer (empty without usable OpenGL): a software
// rasterizer draws with the software adaptation (it repaints only what changed, where OpenGL through
// llvmpipe redraws the whole window), a GPU with OpenGL. Without a probe, the platform's own.
RendererChoice chooseRenderer(const QString &setting, const QString &qtQuickBackend, const std::function<QString()> &probe);
// GL_RENDERER of this machine's OpenGL, read through the process's shared context when there is one;
// empty when no OpenGL context can be made. Needs the application object.
QString openGLRenderer();
// Before the application object: whether the window is to draw with the software adaptation, read from
// what applyRendererSetting reads (KIRAVO_RENDERER, the stored "renderer" preference, QT_QUICK_BACKEND).
// "auto" is measured through OpenGL later, so it counts as not.
bool sceneInSoftwareBeforeStart();
// Before the first window: chooses the renderer (KIRAVO_RENDERER when set, else the "renderer"
// preference, else measured), applies it and logs it once.
RendererChoice applyRendererSetting();
// Organisation, application name and version, the bundled font.
void configureApplication();
// What `main()` runs before its event loop (the whole-app test runs the same): the composition root,
// the start-up sequence, the window shown on its first route. The engine holds the window.
std::unique_ptr<QQmlApplicationEngine> startApplication();
// The whole process: start-up sequence, window, event loop. Returns the exit code.
int runApplication(int argc, char *argv[]);
} // namespace kiravo
