#pragma once
// How web pages are shown. A build with QtWebEngine installs a backend that shows them inside the window;
// without it the system browser is used and the screen shows a card saying so.
//
// An in-app backend names a QML component (viewComponent). The screen loads it and sets its `controller`
// property to the screen's WebViewController; the component then
//   - loads controller.url,
//   - asks controller.allowNavigation(url) before every navigation and cancels it on false
//     (with "mailto" and "tel" registered as schemes the view offers to it),
//   - reports controller.onLoadStart(url), controller.onLoadError(url, code, text) and
//     controller.onProgressChanged(percent).

#include <QUrl>
#include <memory>

class WebViewBackend
{
public:
    virtual ~WebViewBackend() = default;

    // Whether pages are shown inside the application.
    virtual bool showsPagesInApp() const = 0;
    // The QML component of an in-app backend; empty for the others.
    virtual QUrl viewComponent() const = 0;
    // Shows a page outside the application (the external backend); false when it could not.
    virtual bool openOutside(const QUrl &url) = 0;

    // The process-wide backend (the system browser unless another was installed).
    static WebViewBackend &current();
    // Replaces it; nullptr restores the system browser.
    static void install(std::unique_ptr<WebViewBackend> backend);

    // Whether this build carries the in-app view (Qt WebEngine was found).
    static bool inAppBuilt();
    // Before the application object: what the in-app view needs of the process (shared GL contexts; no
    // Chromium sandbox when running as root, which it refuses). Loads nothing of WebEngine. With
    // `sceneInSoftware` (the window draws with Qt Quick's software adaptation) the shared context is made
    // without the platform's OpenGL, so no OpenGL driver is loaded; pages are then composited in software.
    static void prepareProcess(bool sceneInSoftware = false);
    // Just after the application object: takes back what prepareProcess set for it alone.
    static void applicationMade();
    // Whether the in-app view runs without Chromium's sandbox (run as root, or QTWEBENGINE_DISABLE_SANDBOX
    // set): the web view screen says so.
    static bool runsWithoutSandbox();
    // Installs the in-app backend when built; the system browser stays otherwise.
    static void useInAppWhenBuilt();
};

// Pages shown by Qt WebEngine in the window (start/webengine/InAppWebView.qml), created when a web-view
// screen first opens.
class WebEngineBackend : public WebViewBackend
{
public:
    bool showsPagesInApp() const override { return true; }
    QUrl viewComponent() const override;
    bool openOutside(const QUrl &url) override;
};

// Pages open in the system browser through ExternalOpener.
class SystemBrowserBackend : public WebViewBackend
{
public:
    bool showsPagesInApp() const override { return false; }
    QUrl viewComponent() const override { return {}; }
    bool openOutside(const QUrl &url) override;
};
