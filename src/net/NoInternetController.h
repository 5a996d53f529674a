#pragma once
// The retry flow of the no-internet dialog the splash screen shows when the store list cannot be loaded.
//
// show() opens the dialog (the window's popup listens to dialogRequested) and subscribes to connectivity
// changes: every change that reports a connection retries by itself. A retry that loads the stores closes the
// dialog, waits 150 ms and hands over to the caller's onSuccess (once). A failed or raising retry leaves the
// dialog open for the next try. restart() closes the dialog and starts again at the splash screen.
//
// The retry step and the connectivity source are injectable; the waits come from the process Clock.

#include "core/Property.h"

#include <QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class ConnectivitySource;
class Navigator;

class NoInternetController : public QObject
{
    Q_OBJECT
    // A retry is running; it stays true after a successful one (the dialog is closing).
    KV_READONLY_PROPERTY(bool, isRetrying, setIsRetrying, false)

public:
    using RetryFn = std::function<QCoro::Task<bool>()>;
    using SourceFn = std::function<ConnectivitySource *()>;

    static inline const QString kSplashRoute = QStringLiteral("/splashScreen");
    static constexpr int kCloseDelayMs = 150;

    // An empty `retry` reports every retry as failed. An empty `source` takes the registered
    // NetworkController's connectivity at each show(); a null navigator takes Navigator::instance().
    explicit NoInternetController(RetryFn retry = {}, SourceFn source = {}, Navigator *navigator = nullptr,
                                  QObject *parent = nullptr);
    ~NoInternetController() override;

    // Opens the dialog for a new wait: resets the retrying flag, keeps `onSuccess` and starts the listener.
    void show(std::function<void()> onSuccess);
    // The dialog went away by other means: the listener stops.
    Q_INVOKABLE void dismiss();

    // "Retry" (and each connectivity change with a connection): ignored while a retry runs.
    Q_INVOKABLE void retry();
    QCoro::Task<> retryInitialization();
    // "Restart Application".
    Q_INVOKABLE void restart();
    QCoro::Task<> restartApplication();

    void setRetryFunction(RetryFn retry) { m_retry = std::move(retry); }
    bool listening() const { return static_cast<bool>(m_subscription); }

Q_SIGNALS:
    void dialogRequested();
    // The window closes the dialog the card sits in.
    void closeRequested();

private:
    void startConnectivityListener();
    void cancelSubscription();

    RetryFn m_retry;
    SourceFn m_source;
    Navigator *m_navigator;
    std::function<void()> m_onSuccess;
    QMetaObject::Connection m_subscription;
};
