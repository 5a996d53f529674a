/*
 * Lays the values chosen in the editor over the stored admin-PIN settings: the getters answer from
 * m_pending first and fall back to AdminPinHelper::settings(). A setter just holds its value and
 * emits changed(); saveInvoiceSetting() hands the held values to the sink and then drops them, so
 * the getters read the stored settings again.
 */
#include "store/StorePinSettings.h"

#include "shell/AdminPinHelper.h"

#include <QDebug>
#include <QQmlEngine>

StorePinSettings &StorePinSettings::instance()
{
    static StorePinSettings s;
    return s;
}

StorePinSettings *StorePinSettings::create(QQmlEngine *, QJSEngine *)
{
    // Without this the QML engine would take ownership of the object and delete a function-local
    // static.
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

Seam<void(const AdminPinChange &)> &StorePinSettings::sink()
{
    static Seam<void(const AdminPinChange &)> s("StorePinSettings.sink");
    return s;
}

bool StorePinSettings::enableAdminPin() const
{
    return m_pending.enable.value_or(AdminPinHelper::settings().enableAdminPin);
}

void StorePinSettings::setEnableAdminPin(bool on)
{
    m_pending.enable = on;
    Q_EMIT changed();
}

QString StorePinSettings::adminPin() const { return m_pending.pin.value_or(AdminPinHelper::settings().adminPin); }

void StorePinSettings::setAdminPin(const QString &pin)
{
    m_pending.pin = pin;
    Q_EMIT changed();
}

void StorePinSettings::setIsPinVerified(bool verified)
{
    m_pending.isPinVerified = verified;
    Q_EMIT changed();
}

QString StorePinSettings::switchAction(bool on) const
{
    // With a PIN stored and enabled, either direction gives "validate"; stored but disabled gives
    // "apply". With no PIN, off gives "apply" and on gives "set".
    if (hasPin() || !on)
        return enableAdminPin() && hasPin() ? QStringLiteral("validate") : QStringLiteral("apply");
    return QStringLiteral("set");
}

void StorePinSettings::applySwitch(bool on)
{
    m_pending.enable = on;
    m_pending.isPinVerified = false;
    saveInvoiceSetting();
}

void StorePinSettings::saveInvoiceSetting()
{
    AdminPinChange change;
    change.enableAdminPin = enableAdminPin();
    change.adminPin = m_pending.pin;
    change.isPinVerified = m_pending.isPinVerified;
    if (!sink()) {
        // Kept for this run so the row shows the choice; nothing holds the invoice settings to save it.
        qWarning().noquote() << "⚠️ Admin PIN: no invoice settings in this build; the change is not saved";
        Q_EMIT changed();
        return;
    }
    sink()(change);
    // The invoice settings hold the values now.
    m_pending = {};
    Q_EMIT changed();
}

void StorePinSettings::refresh()
{
    Q_EMIT changed();
}
