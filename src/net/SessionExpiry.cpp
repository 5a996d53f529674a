/*
 * Lets several expired requests wait on one dialog, whose button closes it, releases them and
 * starts the sign-out.
 */
#include "net/SessionExpiry.h"

#include "core/Navigator.h"
#include "net/SessionManager.h"

#include <QCoroSignal>
#include <QDebug>

namespace {
bool g_handled = false;
}

SessionExpiry &SessionExpiry::instance()
{
    static SessionExpiry expiry;
    return expiry;
}

bool SessionExpiry::isTokenExpiredHandled() { return g_handled; }

void SessionExpiry::setTokenExpiredHandled(bool handled) { g_handled = handled; }

QCoro::Task<> SessionExpiry::showTokenExpiredDialog()
{
    if (Navigator::instance().depth() == 0 || g_handled)
        co_return;
    // A later caller skips the signals but still waits for the same close.
    if (!m_open) {
        m_open = true;
        Q_EMIT dialogOpenChanged();
        Q_EMIT dialogRequested();
    }
    co_await qCoro(this, &SessionExpiry::dialogClosed);
}

void SessionExpiry::login()
{
    if (!m_open)
        return;
    // Set before dialogClosed resumes the waiters, so an expiry reported from then on opens no
    // second dialog.
    g_handled = true;
    m_open = false;
    Q_EMIT dialogOpenChanged();
    Q_EMIT dialogClosed();
    QCoro::connect(signOutAndOpenLogin(), this, [] {});
}

QCoro::Task<> SessionExpiry::signOutAndOpenLogin()
{
    try {
        // The temporary lives until the awaited sign-out ends.
        co_await SessionManager().logout();
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ Sign-out after session expiry failed:" << e.what();
    }
    Navigator::instance().offAll(kLoginRoute);
}
