#pragma once
// The side menu: its entries and the builder that makes the whole list from plain inputs (store flags,
// cart display switches, the rights check and the milk access), so the list can be built and checked
// without any controller.

#include "shell/MilkMenu.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <vector>

// One menu entry. `page` names the page the shell shows for it (empty: none, as for a group);
// `denied` replaces that page by the permission-denied screen; `milkItem` marks a milk item whose page
// runs its own check each time it is shown.
struct MenuOptions
{
    QString title;
    QString icon;
    QString page;
    bool denied = false;
    QString milkItem;
    QStringList headerActions;
    bool showHeader = false;
    std::optional<std::vector<MenuOptions>> subMenu;

    bool hasSubMenu() const { return subMenu && !subMenu->empty(); }
    bool hasPage() const { return !page.isEmpty(); }
    // {title, icon, page, denied, milkItem, headerActions, showHeader, hasSubMenu, subMenu}
    QVariantMap toVariant() const;
};

using RightCheck = std::function<bool(const QString &module, const QString &action)>;

struct MenuInputs
{
    bool isServiceProvider = false;      // the store flag given by the caller: the appointments entry
    bool vendaloEnabled = true;          // the marketplace entry
    bool storeIsServiceProvider = false; // the store controller's own flag: "Services" titles
    bool hideTable = false;
    bool hideAddOns = false;
    bool hidePriceCategory = false;
    RightCheck hasRight;                 // unset: every right is missing
    // The milk access controller's state; none when no controller is registered.
    std::optional<MilkMenuAccess> milk;
};

namespace SideMenu {
inline const QString kPermissionDeniedPage = QStringLiteral("PermissionDeniedScreen");
inline const QString kEmptyPage = QStringLiteral("EmptyBox");

std::vector<MenuOptions> build(const MenuInputs &in);
// Every page an entry of these inputs may open, before the rights leave any out: each has its row in the
// rights table (writerights::menuRows), which decides whether the entry is offered.
QStringList pagesOffered(const MenuInputs &in);
QVariantList toVariantList(const std::vector<MenuOptions> &entries);
} // namespace SideMenu
