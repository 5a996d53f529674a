#pragma once
// The "Session Expired" dialog: one at a time; the window shows it when `dialogRequested` fires and
// calls `login()` from its button. Its "Login" signs out and opens the phone login.

#include <QCoroTask>
#include <QObject>

class SessionExpiry : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool dialogOpen READ dialogOpen NOTIFY dialogOpenChanged)
public:
    static inline const QString kTitle = QStringLiteral("Session Expired");
    static inline const QString kText = QStringLiteral("Your session has expired. Please login again.");
    static inline const QString kButton = QStringLiteral("Login");
    static inline const QString kLoginRoute = QStringLiteral("/phoneScreen");

    static SessionExpiry &instance();

    // While true no dialog is shown. The button sets it; a successful login and the desktop shell clear it.
    static bool isTokenExpiredHandled();
    static void setTokenExpiredHandled(bool handled);

    bool dialogOpen() const { return m_open; }

    // Shows the dialog when allowed and finishes when it has been closed; at once when not shown.
    // Requests that end the session together share the one dialog.
    QCoro::Task<> showTokenExpiredDialog();

    // The dialog's "Login" button.
    Q_INVOKABLE void login();

Q_SIGNALS:
    void dialogRequested();
    void dialogClosed();
    void dialogOpenChanged();

private:
    QCoro::Task<> signOutAndOpenLogin();
    bool m_open = false;
};
