/*
 * Carries out what the shell asks of the rest of the program, either on controllers looked up in
 * the Registry or through functions installed in one shared Hooks object. A feature that is absent
 * costs only its own step, which is skipped or logged. Work that has to wait runs as a coroutine
 * started by a plain method that returns at once; the two refresh tasks tell their end by a
 * signal.
 */
#include "shell/ShellActions.h"

#include <QPointer>

#include "auth/MetaDataController.h"
#include "core/Clock.h"
#include "core/Navigator.h"
#include "core/Registry.h"
#include "net/SessionExpiry.h"
#include "net/SessionManager.h"
#include "net/SocketController.h"
#include "shell/MilkAccessSource.h"
#include "shell/ShellRoutes.h"
#include "store/CurrentStore.h"
#include "ui/Utils.h"

#include <QCoreApplication>
#include <QDebug>
#include <QQmlEngine>

ShellActions::Hooks &ShellActions::hooks()
{
    // One object for the whole process, returned by reference, so a function assigned at
    // composition is the one later actions call.
    static Hooks h;
    return h;
}

ShellActions &ShellActions::instance()
{
    static ShellActions *a = new ShellActions;
    return *a;
}

ShellActions *ShellActions::create(QQmlEngine *, QJSEngine *)
{
    // A QML engine takes ownership of what a singleton factory returns unless told otherwise; it
    // would then delete the object that instance() still hands out to C++ callers.
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

void ShellActions::signOut()
{
    if (SessionManager *session = Registry::instance().tryFind<SessionManager>()) {
        // The session goes in as a parameter because parameters are copied into the coroutine
        // frame, while captures would vanish with the temporary lambda at the first suspension.
        [](SessionManager *s) -> QCoro::Task<> {
            try {
                co_await s->logout();
            } catch (const std::exception &e) {
                // Nobody awaits this task, so a failure has to be logged here; the way back to the
                // phone screen does not depend on it.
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
        // Made anew after a sign-out: kept for the process as the first one is (not owned by the route that
        // asked), and registered so that screens kept across the switch follow it.
        qInfo().noquote() << "🔌 No live channel controller after the user switch: a new one is made";
        live = r.put(std::make_unique<SocketController>(), true);
    }
    live->connectAndListen(context);
}

void ShellActions::onResumed()
{
    // Coming back never creates a controller: with none registered, or with a connected one,
    // nothing happens.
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

bool ShellActions::handleTableOrderingToggle(bool on)
{
    // Checked before any change, so a refusal leaves the store, the invoice settings and the cart
    // as they were.
    if (!Utils::checkForPermission(QStringLiteral("table"), QStringLiteral("edit"))) {
        Utils::showToast(QStringLiteral("Permission Denied"));
        return false;
    }
    if (CurrentStore *store = CurrentStore::find())
        store->setEnableTableOrdering(on);
    // The two hooks are independent: a missing settings holder does not stop the cart from being
    // cleared, and the result is still true.
    const Hooks &h = hooks();
    if (h.updateInvoiceTableOrdering)
        h.updateInvoiceTableOrdering(on);
    else
        qWarning().noquote() << "⚠️ No invoice settings holder: table ordering not saved";
    if (h.clearCart)
        h.clearCart();
    else
        qWarning().noquote() << "❌ Error clearing cart: no cart controller registered";
    return true;
}

QCoro::Task<> ShellActions::refreshDashboardTask()
{
    const QPointer<ShellActions> self(this); // the shell may close meanwhile
    co_await Clock::sleep(2000);
    if (self)
        Q_EMIT self->dashboardRefreshFinished();
}

void ShellActions::refreshDashboard() { refreshDashboardTask(); }

void ShellActions::refreshPrinters()
{
    if (const auto &scan = hooks().scanPrinters)
        scan();
    Utils::showToast(QStringLiteral("Scanning for printers..."));
}

QCoro::Task<> ShellActions::refreshInvoiceSettingsTask()
{
    // Held by value, so the function being run stays in the coroutine frame across the wait even
    // if the hook is assigned anew meanwhile.
    if (const auto reload = hooks().reloadInvoiceSettings) {
        try {
            co_await reload();
        } catch (const std::exception &e) {
            qWarning().noquote() << "❌ Invoice settings reload failed:" << e.what();
        }
    }
    // Raised after a success, after a logged failure and when there is no hook, so a screen
    // waiting for the end of the refresh is released in each case.
    Q_EMIT invoiceSettingsRefreshed();
}

void ShellActions::refreshInvoiceSettings() { refreshInvoiceSettingsTask(); }

void ShellActions::startMilkAccessCheck()
{
    if (MilkAccessSource *access = MilkAccessSource::ensureRegistered())
        access->checkMilkDistributionEnabled();
}

void ShellActions::startLocationReport(bool delayed)
{
    try {
        Registry &r = Registry::instance();
        MetaDataController *meta = r.tryFind<MetaDataController>();
        if (!meta)
            meta = r.put(std::make_unique<MetaDataController>());
        if (delayed)
            meta->fetchAndUpdateLocation();
        else
            meta->startUpdateUserPrivateData();
    } catch (const std::exception &e) {
        qWarning().noquote() << "Error fetching location:" << e.what();
    }
}
