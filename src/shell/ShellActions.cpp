#include "shell/ShellActions.h"

#include "core/Navigator.h"
#include "core/Registry.h"
#include "net/SessionExpiry.h"
#include "net/SessionManager.h"
#include "net/SocketController.h"
#include "shell/ShellRoutes.h"

#include <QCoreApplication>
#include <QDebug>
#include <QQmlEngine>

ShellActions &ShellActions::instance()
{
    static ShellActions *a = new ShellActions;
    return *a;
}

ShellActions *ShellActions::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

void ShellActions::signOut()
{
    if (SessionManager *session = Registry::instance().tryFind<SessionManager>()) {
        [](SessionManager *s) -> QCoro::Task<> {
            try {
                co_await s->logout();
            } catch (const std::exception &e) {
                qWarning().noquote() << "❌ Sign-out failed:" << e.what();
            }
        }(session);
    }
    Navigator &nav = Navigator::instance();
    if (nav.match(ShellRoutes::kPhoneScreen))
        nav.offAllNamed(ShellRoutes::kPhoneScreen);
    else
        qWarning().noquote() << "⚠️ No phone screen route to return to";
}

void ShellActions::startSocketConnection(QObject *context)
{
    Registry &r = Registry::instance();
    SocketController *live = r.tryFind<SocketController>();
    if (!live) {
        qWarning().noquote() << "Error finding SocketController: not registered";
        live = r.put(std::make_unique<SocketController>());
    }
    live->connectAndListen(context);
}

void ShellActions::onResumed()
{
    if (SocketController *live = Registry::instance().tryFind<SocketController>(); live && !live->isConnected())
        live->manualRetry();
}

void ShellActions::clearSessionExpiredShown() { SessionExpiry::setTokenExpiredHandled(false); }

void ShellActions::quitApplication()
{
    if (m_quit)
        m_quit();
    else
        QCoreApplication::quit();
}
