#pragma once
// The first screen's decision, two seconds after it starts: the optional device lock, then the phone
// login (no token), the store sign-up (no store) or the preparation of the selected store and the
// root page.
//
// With a saved session and store and the lock off, the store's preparation (its database, the sync
// services, the cart settings, the store list, the queue push, master data, the product check) runs while
// the splash waits, out of sight: its loading flag, its offline notice and its failure show only once the
// two seconds are over, where the decision would have shown them, and the root page opens then.

#include "core/Seam.h"
#include "core/StartupSeams.h"
#include "core/Property.h"
#include "store/StoreInitializationException.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>


class SplashController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    KV_READONLY_PROPERTY(bool, loading, setLoading, false)
    // The screen lock refused: the splash offers to try again.
    KV_READONLY_PROPERTY(bool, locked, setLocked, false)
public:
    static inline const QString kLockReason = QStringLiteral("Please authenticate to show account balance");
    static inline const QString kLockRefused = QStringLiteral("You have exceeded the limit");
    static inline const QString kLockUnavailable = QStringLiteral("Device authentication is not available");
    static inline const QString kSomethingWrong = QStringLiteral("Something went wrong. Please try again.");

    // Process-wide services (later subsystems fill them in).
    static SplashServices &services() { return startup::splashServices(); }
    // The process-wide mirror of "ENABLE_LOCK".
    static bool screenLockEnabled();
    static void setScreenLockEnabled(bool enabled);

    explicit SplashController(QObject *parent = nullptr);

    // Writes the markers and schedules the decision after 2 s (on the injectable clock); starts the
    // store's preparation beside the wait when the decision will take the store path.
    Q_INVOKABLE void start();
    // Asks for the device authentication again after a refusal.
    Q_INVOKABLE void retryUnlock();
    // The decision itself (public for tests).
    QCoro::Task<> decide();
    QCoro::Task<bool> startScreenLock();
    QCoro::Task<> initializeAndNavigate();
    // The store path's steps up to the root page (database to product check); false when the session
    // ended on the way. Throws what the store path reports after the wait.
    QCoro::Task<bool> prepareStore();
    QCoro::Task<> checkAndSyncProductsOnFirstLaunch();
    // After a start on the stored store list: when the server answers, the store list, the reference data,
    // the catalogue pull and the queue catch up (again at the next answer while the list is still stored).
    static void catchUpWhenServerAnswers();

private:
    enum class Ahead { None, Running, Done };
    // The decision will take the store path: a session and a store saved, the lock off.
    static bool takesTheStorePath();
    QCoro::Task<> prepareAhead();
    // The loading flag as the store path sets it; shown only once the wait is over.
    void showLoading(bool on);

    bool m_offlineStart = false;
    bool m_offlineNoticeShown = false;
    bool m_waitOver = false;
    bool m_wantLoading = false;
    Ahead m_ahead = Ahead::None;
    bool m_aheadGoesOn = false;
    std::exception_ptr m_aheadFailure;

Q_SIGNALS:
    void decided(const QString &where);
    // The preparation started beside the wait has ended (done, stopped or failed).
    void storePrepared();
};
