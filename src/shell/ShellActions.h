#pragma once
// The shells' actions that reach outside the screen: sign-out, the live channel, the session-expired
// dialog flag and leaving the application.

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>

class ShellActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static ShellActions &instance();
    static ShellActions *create(class QQmlEngine *, class QJSEngine *);

    // Starts the sign-out without waiting and at once replaces the stack by the phone screen.
    Q_INVOKABLE void signOut();
    // Opens the live channel (the registered controller, or a new registered one).
    Q_INVOKABLE void startSocketConnection(QObject *context = nullptr);
    // Back in the foreground: one manual retry when the channel is down.
    Q_INVOKABLE void onResumed();
    // Lets a later expired session show its dialog again.
    Q_INVOKABLE void clearSessionExpiredShown();
    // Ends the application (the compact shell's exit prompt).
    Q_INVOKABLE void quitApplication();
    void setQuitHandler(std::function<void()> handler) { m_quit = std::move(handler); }

private:
    ShellActions() = default;
    std::function<void()> m_quit;
};
