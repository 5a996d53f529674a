#pragma once
// When a sensitive action must first be confirmed with the store's admin PIN, and how a right name of
// the permission-aware controls is read.
//
// The PIN settings come from the invoice-settings controller; until the invoice module sets its
// provider, the protection counts as off.

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

struct AdminPinSettings
{
    bool enableAdminPin = false;
    QString adminPin; // the stored PIN (never logged)
};

class AdminPinHelper : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool shouldRequirePinToDisableAdminPin READ shouldRequirePinToDisableAdminPin)
public:
    static AdminPinHelper &instance();
    static AdminPinHelper *create(class QQmlEngine *, class QJSEngine *);

    static void setSettingsProvider(std::function<AdminPinSettings()> provider);
    // Tells the invoice-settings controller that the PIN was entered correctly.
    static void setVerifiedSink(std::function<void(bool)> sink);
    static AdminPinSettings settings();

    Q_INVOKABLE static bool shouldRequireAdminPinForAction();
    // Only a table status of "pending" (any letter case) with the protection on.
    Q_INVOKABLE static bool shouldRequireAdminPinForPendingTable(const QVariant &tableStatus);
    static bool shouldRequirePinToDisableAdminPin();
    // statusHistory: a list of entries with a "status" text (maps), or null; status: the order's status
    // ("PENDING" when it has none).
    Q_INVOKABLE static bool orderRequiresPinForEdit(const QVariantList &statusHistory, const QString &status);
    // Whether the entered PIN matches the stored one (compared in constant time); a match marks the
    // PIN as verified.
    Q_INVOKABLE static bool validatePin(const QString &entered);

    struct Right
    {
        QString module;
        QString action;
    };
    // "order" → (order, view); "order_add" → (order, add); "a_b_c" → (a, b).
    static Right splitRight(const QString &name);
    // The rights check of the permission-aware controls.
    Q_INVOKABLE static bool holdsRight(const QString &name, int revision = 0);
    // The module in upper case and the action: "PRODUCT (view)" (in Hindi and Bengali in their words).
    Q_INVOKABLE static QString deniedSuffix(const QString &name, int revision = 0);
    // A missing right's whole refusal as the language composes it (writerights::deniedText).
    Q_INVOKABLE static QString deniedText(const QString &name, int revision = 0);

private:
    AdminPinHelper() = default;
};
