#pragma once
// Device authentication for the screen lock: the signed-in account's own password, checked by the
// system. On Linux the window asks for the password and PAM checks it (on a worker thread); on
// Windows the system's credential prompt asks and the system checks. A cancelled or failed check
// answers false; a build or session without a method throws DeviceAuthError("NotAvailable").
// The password is never logged or kept: the copy handed to PAM is wiped after the check.

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class QQmlEngine;
class QJSEngine;

class DeviceAuth : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The window's password prompt is open.
    Q_PROPERTY(bool prompting READ prompting NOTIFY promptingChanged)
    Q_PROPERTY(QString reason READ reason NOTIFY promptingChanged)
    Q_PROPERTY(QString userName READ userName CONSTANT)
public:
    static DeviceAuth &instance();
    static DeviceAuth *create(QQmlEngine *, QJSEngine *);

    // Asks for the password (the window's prompt on Linux, the system's on Windows) and checks it.
    static QCoro::Task<bool> authenticate(QString reason);

    // PAM's answer for `user` and `password` through `service` (a missing service file means PAM's
    // "other"); `confDir` replaces /etc/pam.d when given. False on any PAM error.
    static bool checkPassword(const QString &user, QString password, const QString &service = kPamService,
                              const QString &confDir = {});
    static inline const QString kPamService = QStringLiteral("kiravo");
    // Where the checks go; tests point it at their own PAM configuration folder.
    static void setPamConfDir(const QString &dir);

    static QString currentUser();
    bool prompting() const { return m_prompting; }
    QString reason() const { return m_reason; }
    QString userName() const { return currentUser(); }

    // The window's password prompt announces itself; without one (Linux) there is no method.
    Q_INVOKABLE void attachPrompt() { ++m_prompts; }
    Q_INVOKABLE void detachPrompt() { m_prompts = qMax(0, m_prompts - 1); }
    bool hasPrompt() const { return m_prompts > 0; }
    // The window's prompt answers: the typed password, or a cancel.
    Q_INVOKABLE void submitPassword(const QString &password);
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void promptingChanged();
    // Ends one prompt: the password, or none when cancelled.
    void answered(std::optional<QString> password);
    // The check of the last entered password failed (the prompt says so and stays open).
    void rejected();

private:
    DeviceAuth() = default;
    QCoro::Task<std::optional<QString>> askPassword(const QString &reason);
    static QCoro::Task<bool> checkOnWorker(QString user, QString password);

    int m_prompts = 0;
    bool m_prompting = false;
    QString m_reason;
};
