#pragma once
// The milk access controller as the side menu sees it: the module-enabled flag and the access record,
// each with a change signal. The milk module registers its controller through setProvider.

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

    MilkMenuAccess snapshot() const { return {moduleEnabled(), accessLevel(), permissions()}; }

    // The registered access controller, or null when none is registered.
    static MilkAccessSource *current();
    static void setProvider(std::function<MilkAccessSource *()> provider);

Q_SIGNALS:
    void moduleEnabledChanged();
    void accessChanged();
};
