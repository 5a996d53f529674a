#pragma once
// The shells' actions that reach outside the screen: sign-out, the live channel, the session-expired
// dialog flag, leaving the application, the store-table switch, the refresh buttons and the milk
// access check.

#include "core/Seam.h"
#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>

class ShellActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    // Steps of features outside the shell; an empty function means the feature is not there.
    struct Hooks
    {
        // The invoice settings holder: takes the table-ordering value, then starts saving it (not awaited).
        Seam<void(bool on)> updateInvoiceTableOrdering{"ShellActions.updateInvoiceTableOrdering"};
        // Empties the sale in progress (not awaited).
        Seam<void()> clearCart{"ShellActions.clearCart"};
        // Scans for printers and connects them (not awaited).
        Seam<void()> scanPrinters{"ShellActions.scanPrinters"};
        // Reloads the receipt and invoice settings.
        Seam<QCoro::Task<>()> reloadInvoiceSettings{"ShellActions.reloadInvoiceSettings"};
    };
    static Hooks &hooks();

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

    // The store-table switch: needs "table"/"edit"; false (and a toast) when refused.
    Q_INVOKABLE bool handleTableOrderingToggle(bool on);
    // The dashboard refresh button: two seconds of waiting, nothing else.
    Q_INVOKABLE void refreshDashboard();
    QCoro::Task<> refreshDashboardTask();
    Q_INVOKABLE void refreshPrinters();
    Q_INVOKABLE void refreshInvoiceSettings();
    QCoro::Task<> refreshInvoiceSettingsTask();
    // The compact shell's start: a milk access controller registered when none is (through the milk
    // module's factory), then its module check.
    Q_INVOKABLE void startMilkAccessCheck();
    // The device location report on the registered location controller (one is registered with the
    // shell's route when missing); `delayed`: the compact shell's start, 10 s later.
    Q_INVOKABLE void startLocationReport(bool delayed);

Q_SIGNALS:
    void dashboardRefreshFinished();
    void invoiceSettingsRefreshed();

private:
    ShellActions() = default;
    std::function<void()> m_quit;
};
