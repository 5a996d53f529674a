#pragma once
// The milk access controller as the side menu sees it: the module-enabled flag and the access record,
// each with a change signal. The milk module registers its controller through setProvider (the
// registered one) and setFactory (a new one, registered permanently).

#include "shell/MilkMenu.h"

#include <QObject>
#include <functional>

class MilkAccessSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool moduleEnabled() const = 0;
    virtual std::optional<QString> accessLevel() const = 0;
    virtual std::optional<QVariantMap> permissions() const = 0;

    // Asks the server whether the module is on, then loads the access record; never throws.
    virtual void checkMilkDistributionEnabled() {}
    // Registers the controllers of one feature's pages (a binding name such as "initGrnBindings").
    virtual void initBindings(const QString &name) { Q_UNUSED(name) }

    MilkMenuAccess snapshot() const { return {moduleEnabled(), accessLevel(), permissions()}; }

    // The registered access controller, or null when none is registered.
    static MilkAccessSource *current();
    static void setProvider(std::function<MilkAccessSource *()> provider);
    // Registers a new access controller permanently and returns it (null when the module is absent).
    static void setFactory(std::function<MilkAccessSource *()> factory);
    // The registered controller, or a new one from the factory; null without either.
    static MilkAccessSource *ensureRegistered();

Q_SIGNALS:
    void moduleEnabledChanged();
    void accessChanged();
};
