/*
 * Keeps the selected store's record, login, GST rate and settings map, and signals their changes.
 * Each writer here stores its value before it emits, so a directly connected slot that reads back
 * gets the new state. The two settings writers also raise the revision first.
 */
#include "store/CurrentStore.h"

#include "core/Registry.h"
#include "ui/Utils.h"

CurrentStore::CurrentStore(QObject *parent) : QObject(parent) {}

CurrentStore *CurrentStore::find() { return Registry::instance().tryFind<CurrentStore>(); }

QString CurrentStore::userTypeOf(const LoginData &login, const QString &fallback)
{
    if (login.type && !login.type->isEmpty())
        return *login.type;
    if (login.staffData && login.staffData->type && !login.staffData->type->isEmpty())
        return *login.staffData->type;
    // Staff without a type of their own come before the fallback: isStaff true with fallback
    // "MANAGER" gives "STAFF".
    if (login.isStaff.value_or(false))
        return QStringLiteral("STAFF");
    if (!fallback.isEmpty())
        return fallback;
    // A login that carries data but names no type counts as the owner's.
    if (!login.raw.empty())
        return QStringLiteral("OWNER");
    return {};
}

QVariantMap CurrentStore::map() const { return json::toVariant(m_store.toJson()).toMap(); }

bool CurrentStore::settingFlag(const QString &key, bool fallback) const
{
    const std::string k = json::ss(key);
    if (!m_settings.contains(k) || m_settings[k].is_null())
        return fallback;
    return Utils::parseBool(m_settings[k]);
}

void CurrentStore::setRecord(const Store &store)
{
    m_store = store;
    Q_EMIT changed();
}

void CurrentStore::setLogin(const LoginData &login)
{
    m_login = login;
    Q_EMIT loginChanged();
}

void CurrentStore::setGstValue(const GSTValueModel &gst)
{
    m_gst = gst;
    Q_EMIT gstValueChanged();
}

void CurrentStore::applySettings(const Json &settings)
{
    m_settings = settings;
    ++m_settingsRevision;
    Q_EMIT settingFlagsChanged();
}

void CurrentStore::setSettingFlag(const QString &key, bool value)
{
    m_settings[json::ss(key)] = value;
    ++m_settingsRevision;
    Q_EMIT settingFlagsChanged();
}

void CurrentStore::setEnableTableOrdering(bool on)
{
    // Writing the same value again emits nothing, so a screen that writes back on the signal does
    // not loop.
    if (m_enableTableOrdering == on)
        return;
    m_enableTableOrdering = on;
    Q_EMIT enableTableOrderingChanged();
}
