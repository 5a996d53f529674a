#pragma once
// The selected store as every feature reads it (a service; no QML registration): the store record, the
// login data, the default GST rate and the last applied settings map, with the flags the store list sets
// (GST, service provider, table ordering) and the store's website address. `StoreController` writes it
// and shows it to the screens under its old names; other features read it here. The table-ordering switch
// is owned here: whoever turns it writes it here, and the controller shows it.

#include "catalog/GSTValueModel.h"
#include "core/Json.h"
#include "store/StoreModels.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

class CurrentStore : public QObject
{
    Q_OBJECT

public:
    explicit CurrentStore(QObject *parent = nullptr);

    // The registered service: the registered store controller's, or null while none is registered.
    static CurrentStore *find();
    // The user type the login stands for ("" when nothing says).
    static QString userTypeOf(const LoginData &login, const QString &fallback = {});

    // --- the store record -------------------------------------------------------------------------------
    const Store &record() const { return m_store; }
    QString id() const { return m_store.idText(); }
    QString name() const { return m_store.name.value_or(QString()); }
    // The record as the screens read it.
    QVariantMap map() const;

    // --- the login, the GST rate, the applied settings --------------------------------------------------
    const LoginData &login() const { return m_login; }
    const GSTValueModel &gstValue() const { return m_gst; }
    // A flag of the last applied settings map; `fallback` when the map lacks it or it is null.
    bool settingFlag(const QString &key, bool fallback) const;
    const Json &settings() const { return m_settings; }
    int settingsRevision() const { return m_settingsRevision; }

    // --- flags of the selected store --------------------------------------------------------------------
    bool enableGST() const { return m_enableGST; }
    bool isServiceProvider() const { return m_isServiceProvider; }
    // The marketplace menu of the selected store (true until a store says otherwise).
    bool vendaloEnabled() const { return m_vendaloEnabled; }
    bool enableTableOrdering() const { return m_enableTableOrdering; }
    // The store's website link ("" when it has none).
    QString storeUrl() const { return m_storeUrl; }

    // --- writers (the store controller) -----------------------------------------------------------------
    void setRecord(const Store &store);
    // The record changed in place (a picture forgotten): tells the readers.
    Store &mutableRecord() { return m_store; }
    void notifyChanged() { Q_EMIT changed(); }
    void setLogin(const LoginData &login);
    void setGstValue(const GSTValueModel &gst);
    // A fetched settings map: kept and counted (settingFlagsChanged); announceSettings tells its readers.
    void applySettings(const Json &settings);
    void announceSettings(const QVariantMap &settings) { Q_EMIT settingsApplied(settings); }
    // One flag saved on its own.
    void setSettingFlag(const QString &key, bool value);
    // Sign-out: the settings map is forgotten (the record and login are set apart).
    void clearSettings() { m_settings = Json::object(); }
    void setEnableGST(bool on) { m_enableGST = on; }
    void setIsServiceProvider(bool on) { m_isServiceProvider = on; }
    void setVendaloEnabled(bool on) { m_vendaloEnabled = on; }
    // The table-ordering switch: the store settings, the table screens and the header write it here.
    void setEnableTableOrdering(bool on);
    void setStoreUrl(const QString &url) { m_storeUrl = url; }

Q_SIGNALS:
    // The selected store changed (another store, a sign-out, a picture forgotten).
    void changed();
    void loginChanged();
    void gstValueChanged();
    void settingFlagsChanged();
    void enableTableOrderingChanged();
    // The settings map just fetched and applied.
    void settingsApplied(const QVariantMap &settings);

private:
    Store m_store;
    LoginData m_login;
    GSTValueModel m_gst;
    Json m_settings = Json::object();
    int m_settingsRevision = 0;
    bool m_enableGST = false;
    bool m_isServiceProvider = false;
    bool m_vendaloEnabled = true;
    bool m_enableTableOrdering = false;
    QString m_storeUrl;
};
