#pragma once
// The store editor's admin-PIN row over the invoice settings: what the row shows comes from the
// settings AdminPinHelper reads, and every change goes to one sink that the invoice-settings holder
// fills (it takes the values and saves its settings). For QML it has the shape the PIN dialog expects:
// adminPinController (also as adminPin), enableAdminPin, isPinVerified and saveInvoiceSetting().

#include "core/Seam.h"
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class QQmlEngine;
class QJSEngine;

struct AdminPinChange
{
    bool enableAdminPin = false;
    std::optional<QString> adminPin; // a new PIN, when one was entered (never logged)
    bool isPinVerified = false;
};

class StorePinSettings : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool enableAdminPin READ enableAdminPin WRITE setEnableAdminPin NOTIFY changed)
    Q_PROPERTY(QString adminPin READ adminPin WRITE setAdminPin NOTIFY changed)
    // The PIN dialog's name for the stored PIN (the invoice settings' own name for it).
    Q_PROPERTY(QString adminPinController READ adminPin WRITE setAdminPin NOTIFY changed)
    Q_PROPERTY(bool isPinVerified READ isPinVerified WRITE setIsPinVerified NOTIFY changed)
    Q_PROPERTY(bool hasPin READ hasPin NOTIFY changed)
public:
    static StorePinSettings &instance();
    static StorePinSettings *create(QQmlEngine *, QJSEngine *);
    // Filled by the invoice-settings holder: apply the change and start saving the settings.
    static Seam<void(const AdminPinChange &)> &sink();

    bool enableAdminPin() const;
    void setEnableAdminPin(bool on);
    QString adminPin() const;
    void setAdminPin(const QString &pin);
    bool isPinVerified() const { return m_pending.isPinVerified; }
    void setIsPinVerified(bool verified);
    bool hasPin() const { return !adminPin().isEmpty(); }

    // What moving the switch to `on` asks for: "validate" (the stored PIN first), "apply" (at once) or
    // "set" (a new PIN, which also switches the PIN on).
    Q_INVOKABLE QString switchAction(bool on) const;
    // Applies the switch: the flag, the settings saved, the PIN no longer counted as verified.
    Q_INVOKABLE void applySwitch(bool on);
    // Sends the values held (the PIN dialog's save).
    Q_INVOKABLE void saveInvoiceSetting();
    // Re-reads the settings (after the invoice settings changed).
    Q_INVOKABLE void refresh();

Q_SIGNALS:
    void changed();

private:
    StorePinSettings() = default;
    struct Pending
    {
        std::optional<bool> enable;
        std::optional<QString> pin;
        bool isPinVerified = false;
    } m_pending;
};
