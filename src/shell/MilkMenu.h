#pragma once
// The milk distribution branch of the side menu and the checks its item pages run when shown.
// The menu reads the access level trimmed and without regard to letter case ("admin" lists the items of
// "ADMIN"); the route guards and the access record compare it exactly as stored (UserAccess::level).

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <vector>

struct MenuOptions;

// What the milk access controller holds: its module-enabled flag and the access record.
struct MilkMenuAccess
{
    bool moduleEnabled = false;
    std::optional<QString> accessLevel;
    std::optional<QVariantMap> permissions;

    // A missing map or key, or a value that is not a true flag, is false.
    bool permission(const QString &key) const;
    // The level in upper case; empty when absent.
    QString level() const;
    bool levelIn(std::initializer_list<const char *> levels) const;
};

namespace MilkMenu {
// The "Milk Distribution" entry, or none (module off, or no group left).
std::optional<MenuOptions> build(const std::optional<MilkMenuAccess> &access);

bool isFactoryOrAdmin(const MilkMenuAccess &a);
bool canViewDemands(const MilkMenuAccess &a);
bool canViewDispatches(const MilkMenuAccess &a);
bool canViewPickups(const MilkMenuAccess &a);
bool canViewGrns(const MilkMenuAccess &a);
bool canViewTransfers(const MilkMenuAccess &a);
bool canViewPartnerDashboard(const MilkMenuAccess &a);
bool canViewComprehensivePartnerDashboard(const MilkMenuAccess &a);

// What an item's page shows at this moment.
struct PageState
{
    enum Kind { Loading, Denied, Screen } kind = Loading;
    QString screen; // the screen's name when kind is Screen
    // The milk module's binding operations the page runs now, in order (some run before the check,
    // some only when it passes).
    QStringList bindings;
};
// `access` none: no access controller registered (the page waits).
PageState pageState(const QString &item, const std::optional<MilkMenuAccess> &access);
} // namespace MilkMenu
