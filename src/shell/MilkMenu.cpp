/*
 * Decides which milk items the side menu lists and what an item's page shows once opened. Both
 * sides meet on the item title: the menu stores it in milkItem, and pageState() uses it to find
 * the item's screen rule and its bindings. The two decisions are separate, so an item listed by
 * build() can still turn out denied when its page runs its own check. A title must therefore be
 * spelled the same in the item list, both menus and the bindings table.
 */
#include "shell/MilkMenu.h"

#include "shell/MenuOptions.h"

#include <QHash>

#include <functional>

bool MilkMenuAccess::permission(const QString &key) const
{
    if (!permissions)
        return false;
    const auto it = permissions->constFind(key);
    // The type is tested before the value because toBool() would also convert other types: a
    // stored 1 or the text "true" does not grant the permission here.
    return it != permissions->constEnd() && it->typeId() == QMetaType::Bool && it->toBool();
}

// For example " admin " becomes "ADMIN". An absent level and one made of blanks both give an empty
// string.
QString MilkMenuAccess::level() const { return accessLevel ? accessLevel->trimmed().toUpper() : QString(); }

// The level is already in upper case and the comparison is exact, so the names passed in must be
// upper case as well.
bool MilkMenuAccess::levelIn(std::initializer_list<const char *> levels) const
{
    // level() builds a new string on each call, so it is taken once before the loop.
    const QString mine = level();
    if (mine.isEmpty())
        return false;
    for (const char *l : levels)
        if (mine == QLatin1String(l))
            return true;
    return false;
}

namespace MilkMenu {

bool isFactoryOrAdmin(const MilkMenuAccess &a) { return a.levelIn({"FACTORY_OWNER", "ADMIN"}); }
// Depends on permissions alone: an ADMIN whose map has neither flag set to true is refused.
bool canViewDemands(const MilkMenuAccess &a)
{
    return a.permission(QStringLiteral("canCreateDemands")) || a.permission(QStringLiteral("canViewAllDemands"));
}
// The factory levels are not in the list, so a FACTORY_OWNER or ADMIN passes only through
// canManagePartners.
bool canViewDispatches(const MilkMenuAccess &a)
{
    return a.permission(QStringLiteral("canManagePartners")) || a.levelIn({"DISTRIBUTOR", "BOOTH"});
}
// Also governs Returns, both in the role menu and on its page.
bool canViewPickups(const MilkMenuAccess &a)
{
    return a.levelIn({"FACTORY_OWNER", "ADMIN", "DISTRIBUTOR", "BOOTH", "AGENT"});
}
// The receipts are the factory's and the partners': a driver acts for no partner and has none.
bool canViewGrns(const MilkMenuAccess &a)
{
    return a.levelIn({"FACTORY_OWNER", "ADMIN", "DISTRIBUTOR", "BOOTH", "CORPORATE", "RETAILER", "AGENT"});
}
bool canViewTransfers(const MilkMenuAccess &a) { return a.levelIn({"FACTORY_OWNER", "ADMIN", "DISTRIBUTOR", "BOOTH"}); }
bool canViewPartnerDashboard(const MilkMenuAccess &a)
{
    return a.levelIn({"FACTORY_OWNER", "ADMIN", "DISTRIBUTOR", "BOOTH", "CORPORATE"});
}
// Same levels as canViewPartnerDashboard() plus AGENT, so an agent is offered this dashboard but
// not the plain one.
bool canViewComprehensivePartnerDashboard(const MilkMenuAccess &a)
{
    return a.levelIn({"FACTORY_OWNER", "ADMIN", "DISTRIBUTOR", "BOOTH", "CORPORATE", "AGENT"});
}

namespace {

// One milk item. The menu takes the icon from it, while the page check uses the screen rule and
// the module requirement.
struct Item
{
    const char *title;
    const char *icon;
    // The screen for this access, or empty when the page is denied.
    std::function<QString(const MilkMenuAccess &)> screen;
    // When false, the page may open although the module flag is off, provided its own rule passes.
    // Demands and Partners are set this way.
    bool needsModule = true;
};

// Turns a condition into the convention of Item::screen, where an empty name means denied.
QString when(bool allowed, const char *screen) { return allowed ? QString::fromLatin1(screen) : QString(); }

// The list is built on first use and never changed afterwards, so the pointers findItem() hands
// out stay valid.
const std::vector<Item> &items()
{
    using A = const MilkMenuAccess &;
    static const std::vector<Item> list = {
        {"Demands", "shopping_cart_outlined", [](A a) { return when(canViewDemands(a), "DemandsListScreen"); }, false},
        {"Dispatches", "local_shipping_outlined",
         [](A a) { return when(canViewDispatches(a), "DispatchesListScreen"); }},
        {"Batches", "inventory_2_outlined",
         [](A a) { return when(a.permission(QStringLiteral("canManagePartners")), "BatchesListScreen"); }},
        {"Pickups", "inventory_2_outlined",
         [](A a) {
             // The two branches together cover the levels of canViewPickups(): the factory levels
             // get the queue, while DISTRIBUTOR, BOOTH and AGENT get the list.
             if (isFactoryOrAdmin(a))
                 return QStringLiteral("PickupQueueScreen");
             return when(a.levelIn({"DISTRIBUTOR", "BOOTH", "AGENT"}), "PickupsListScreen");
         }},
        {"GRNs", "receipt_long_outlined",
         [](A a) {
             // Has to come before the general rule, which admits FACTORY_OWNER too and would give
             // it the plain list. An ADMIN falls through and gets "GrnsListScreen".
             if (a.levelIn({"FACTORY_OWNER"}))
                 return QStringLiteral("GrnManagementScreen");
             return when(canViewGrns(a), "GrnsListScreen");
         }},
        {"Returns", "assignment_return", [](A a) { return when(canViewPickups(a), "ReturnsListScreen"); }},
        {"Transfers", "swap_horiz", [](A a) { return when(canViewTransfers(a), "TransfersListScreen"); }},
        {"Trip Closure", "route_outlined",
         [](A a) { return when(isFactoryOrAdmin(a), "TripClosureDashboardScreen"); }},
        {"Notifications", "notifications_active_outlined", [](A) { return QStringLiteral("MilkNotificationsScreen"); }},
        {"Factory Dashboard", "dashboard", [](A a) { return when(isFactoryOrAdmin(a), "FactoryDashboardScreen"); }},
        {"Partner Dashboard", "insights",
         [](A a) { return when(canViewPartnerDashboard(a), "PartnerDashboardScreen"); }},
        {"Comprehensive Owner Dashboard", "analytics_outlined",
         [](A a) { return when(isFactoryOrAdmin(a), "ComprehensiveOwnerDashboardScreen"); }},
        {"Comprehensive Partner Dashboard", "bar_chart_outlined",
         [](A a) { return when(canViewComprehensivePartnerDashboard(a), "ComprehensivePartnerDashboardScreen"); }},
        {"Shift Cutoffs", "schedule", [](A a) { return when(isFactoryOrAdmin(a), "ShiftCutoffSettingsScreen"); }},
        {"Territories", "map_outlined",
         [](A a) { return when(a.permission(QStringLiteral("canManageTerritories")), "TerritoryTreeScreen"); }},
        {"Partners", "people_outlined",
         [](A a) { return when(a.permission(QStringLiteral("canManagePartners")), "PartnersListScreen"); },
         false},
        {"Routes", "route_outlined",
         [](A a) { return when(a.permission(QStringLiteral("canManageRoutes")), "RoutesListScreen"); }},
        {"Vehicles", "local_shipping_outlined",
         [](A a) {
             // Either the level or the permission is enough here, whereas roleMenu() lists
             // Vehicles by the permission alone. Drivers works the same way.
             return when(isFactoryOrAdmin(a) || a.permission(QStringLiteral("canManageVehicles")),
                         "VehiclesListScreen");
         }},
        {"Drivers", "person_outline",
         [](A a) {
             return when(isFactoryOrAdmin(a) || a.permission(QStringLiteral("canManageDrivers")),
                         "DriversListScreen");
         }},
        {"Pricing", "price_change_outlined", [](A a) { return when(isFactoryOrAdmin(a), "PricingPlansScreen"); }},
        {"GRN Config", "settings_outlined", [](A a) { return when(isFactoryOrAdmin(a), "GrnConfigScreen"); }},
        {"Subscriptions", "subscriptions_outlined",
         [](A a) { return when(a.permission(QStringLiteral("canManageSubscriptions")), "SubscriptionsListScreen"); }},
        {"Crates", "inventory_outlined", [](A a) { return when(canViewTransfers(a), "CrateHubScreen"); }},
        {"Expiry Alerts", "notifications_active_outlined",
         [](A a) { return when(isFactoryOrAdmin(a), "NearExpiryScreen"); }},
        {"Wastage", "delete_outline", [](A a) { return when(isFactoryOrAdmin(a), "WastageScreen"); }},
        {"Leakage Report", "water_damage_outlined",
         [](A a) { return when(isFactoryOrAdmin(a), "LeakageReportScreen"); }},
        {"Partner Performance", "star_rate_outlined",
         [](A a) { return when(isFactoryOrAdmin(a), "PartnerPerformanceReportScreen"); }},
        {"Distributor Hierarchy", "account_tree_outlined",
         [](A a) { return when(isFactoryOrAdmin(a), "DistributorHierarchyScreen"); }},
        {"Commissions", "monetization_on_outlined",
         [](A a) { return when(isFactoryOrAdmin(a), "CommissionManagementScreen"); }},
        {"Profit Sharing", "savings_outlined", [](A a) { return when(isFactoryOrAdmin(a), "ProfitSharingScreen"); }},
        {"Chain Performance", "analytics_outlined",
         [](A a) { return when(isFactoryOrAdmin(a), "ChainPerformanceScreen"); }},
    };
    return list;
}

// Matches the exact title, letter case included; null when no item has it.
const Item *findItem(const QString &title)
{
    for (const Item &i : items())
        if (title == QLatin1String(i.title))
            return &i;
    return nullptr;
}

// Makes a menu entry that leads to the shared milk page. The title travels in milkItem so that the
// page can tell which item it stands for, and denied stays false because access is checked when
// the page is shown. A title without an Item still gives an entry, with an empty icon.
MenuOptions item(const char *title)
{
    const Item *i = findItem(QString::fromLatin1(title));
    MenuOptions m;
    m.title = QString::fromLatin1(title);
    m.icon = i ? QString::fromLatin1(i->icon) : QString();
    m.milkItem = m.title;
    m.page = QStringLiteral("MilkItemPage");
    return m;
}

MenuOptions group(const char *title, const char *icon, std::vector<MenuOptions> entries)
{
    MenuOptions g;
    g.title = QString::fromLatin1(title);
    g.icon = QString::fromLatin1(icon);
    g.subMenu = std::move(entries);
    return g;
}

// Makes menu entries in the order given. It shares its name with the overload without arguments,
// which returns the item definitions.
std::vector<MenuOptions> items(std::initializer_list<const char *> titles)
{
    std::vector<MenuOptions> out;
    for (const char *t : titles)
        out.push_back(item(t));
    return out;
}

// Lists the items without looking at level or permissions, for use when the access record is
// incomplete. Returns, Transfers and Notifications each appear in two groups.
std::vector<MenuOptions> fullMenu()
{
    return {
        group("Daily operations", "playlist_add_check_outlined",
              items({"Demands", "Dispatches", "Batches", "Pickups", "GRNs", "Returns", "Transfers", "Trip Closure",
                     "Notifications"})),
        group("Dashboards", "dashboard_outlined",
              items({"Factory Dashboard", "Partner Dashboard", "Comprehensive Owner Dashboard",
                     "Comprehensive Partner Dashboard"})),
        group("Setup & configuration", "settings_outlined",
              items({"Shift Cutoffs", "Territories", "Partners", "Routes", "Vehicles", "Drivers", "Pricing",
                     "GRN Config", "Subscriptions"})),
        group("Returns & stock", "inventory_2_outlined",
              items({"Returns", "Transfers", "Crates", "Expiry Alerts", "Wastage"})),
        group("Reports", "assessment_outlined", items({"Leakage Report", "Partner Performance", "Notifications"})),
        group("Chains", "account_tree_outlined",
              items({"Distributor Hierarchy", "Commissions", "Profit Sharing", "Chain Performance"})),
    };
}

// Adds the item when the condition holds.
void addIf(std::vector<MenuOptions> &list, bool condition, const char *title)
{
    if (condition)
        list.push_back(item(title));
}

// Builds the groups from the level and permissions. A BOOTH without any permission gets
// Dispatches, Pickups, GRNs, Returns, Transfers and Notifications under Daily operations, both
// partner dashboards, and Crates under Returns & stock; the other groups stay empty and are left
// out.
std::vector<MenuOptions> roleMenu(const MilkMenuAccess &a)
{
    const bool fa = isFactoryOrAdmin(a);
    std::vector<MenuOptions> groups;
    // Skips a group without entries, so no heading appears with nothing below it.
    auto keep = [&](const char *title, const char *icon, std::vector<MenuOptions> list) {
        if (!list.empty())
            groups.push_back(group(title, icon, std::move(list)));
    };

    std::vector<MenuOptions> daily;
    addIf(daily, canViewDemands(a), "Demands");
    addIf(daily, canViewDispatches(a), "Dispatches");
    addIf(daily, canViewPickups(a), "Pickups");
    addIf(daily, fa, "Batches");
    addIf(daily, canViewGrns(a), "GRNs");
    addIf(daily, canViewPickups(a), "Returns");
    addIf(daily, canViewTransfers(a), "Transfers");
    addIf(daily, fa, "Trip Closure");
    // Unconditional, so the daily group is kept for every role, even one with a blank level and no
    // permissions.
    addIf(daily, true, "Notifications");
    keep("Daily operations", "playlist_add_check_outlined", std::move(daily));

    // CORPORATE gets the two partner dashboards, AGENT only the comprehensive one, and the factory
    // levels all four.
    std::vector<MenuOptions> dash;
    addIf(dash, fa, "Factory Dashboard");
    addIf(dash, fa, "Comprehensive Owner Dashboard");
    addIf(dash, canViewPartnerDashboard(a), "Partner Dashboard");
    addIf(dash, canViewComprehensivePartnerDashboard(a), "Comprehensive Partner Dashboard");
    keep("Dashboards", "dashboard_outlined", std::move(dash));

    std::vector<MenuOptions> setup;
    addIf(setup, fa, "Shift Cutoffs");
    addIf(setup, fa, "Pricing");
    addIf(setup, fa, "GRN Config");
    // Listed a second time for the factory levels, who also have it under Daily operations.
    addIf(setup, fa, "Batches");
    addIf(setup, a.permission(QStringLiteral("canManageTerritories")), "Territories");
    addIf(setup, a.permission(QStringLiteral("canManagePartners")), "Partners");
    addIf(setup, a.permission(QStringLiteral("canManageRoutes")), "Routes");
    addIf(setup, a.permission(QStringLiteral("canManageSubscriptions")), "Subscriptions");
    addIf(setup, a.permission(QStringLiteral("canManageVehicles")), "Vehicles");
    addIf(setup, a.permission(QStringLiteral("canManageDrivers")), "Drivers");
    keep("Setup & configuration", "settings_outlined", std::move(setup));

    std::vector<MenuOptions> stock;
    // The same four levels as canViewTransfers(), the rule the Crates page itself applies.
    addIf(stock, fa || a.levelIn({"DISTRIBUTOR", "BOOTH"}), "Crates");
    addIf(stock, fa, "Expiry Alerts");
    addIf(stock, fa, "Wastage");
    keep("Returns & stock", "inventory_2_outlined", std::move(stock));

    std::vector<MenuOptions> reports;
    addIf(reports, fa, "Leakage Report");
    addIf(reports, fa, "Partner Performance");
    keep("Reports", "assessment_outlined", std::move(reports));

    if (fa)
        keep("Chains", "account_tree_outlined",
             items({"Distributor Hierarchy", "Commissions", "Profit Sharing", "Chain Performance"}));
    return groups;
}

} // namespace

std::optional<MenuOptions> build(const std::optional<MilkMenuAccess> &access)
{
    // With the module off the whole branch is hidden, including Demands and Partners, whose pages
    // could open without the flag.
    if (!access || !access->moduleEnabled)
        return std::nullopt;
    // Either part missing is enough for the full menu: level "ADMIN" without a permissions map
    // gets it too. An empty map counts as present and leads to the role menu, where each
    // permission is then false.
    std::vector<MenuOptions> groups =
        (!access->accessLevel || !access->permissions) ? fullMenu() : roleMenu(*access);
    if (groups.empty())
        return std::nullopt;
    MenuOptions entry;
    entry.title = QStringLiteral("Milk Distribution");
    entry.icon = QStringLiteral("local_shipping_outlined");
    entry.subMenu = std::move(groups);
    return entry;
}

namespace {
struct Bindings
{
    QStringList names;
    bool first = true; // before the page's own check; false: only when it passes
};

// A title without a row, such as either comprehensive dashboard, gets a default Bindings: no
// names, so nothing is bound for it.
Bindings bindingsOf(const QString &title)
{
    static const QHash<QString, Bindings> table = {
        {QStringLiteral("Demands"), {{QStringLiteral("initDemandBindings")}}},
        {QStringLiteral("Dispatches"), {{QStringLiteral("initDispatchBindings")}}},
        {QStringLiteral("Batches"), {{QStringLiteral("initBatchesBindings")}}},
        {QStringLiteral("Pickups"), {{QStringLiteral("initDispatchBindings"), QStringLiteral("initGrnBindings")}}},
        {QStringLiteral("GRNs"), {{QStringLiteral("initGrnBindings")}}},
        {QStringLiteral("Returns"), {{QStringLiteral("initReturnsBindings")}, false}},
        {QStringLiteral("Transfers"), {{QStringLiteral("initTransferBindings")}}},
        {QStringLiteral("Trip Closure"), {{QStringLiteral("initDispatchBindings")}, false}},
        {QStringLiteral("Notifications"), {{QStringLiteral("initMilkNotificationsBindings")}}},
        {QStringLiteral("Factory Dashboard"), {{QStringLiteral("initFactoryDashboardBindings")}, false}},
        {QStringLiteral("Partner Dashboard"), {{QStringLiteral("initPartnerDashboardBindings")}, false}},
        {QStringLiteral("Shift Cutoffs"), {{QStringLiteral("initShiftCutoffBindings")}, false}},
        {QStringLiteral("Territories"), {{QStringLiteral("initTerritoryBindings")}}},
        {QStringLiteral("Partners"), {{QStringLiteral("initPartnerBindings")}}},
        {QStringLiteral("Routes"), {{QStringLiteral("initRoutesBindings")}}},
        {QStringLiteral("Vehicles"), {{QStringLiteral("initVehicleBindings")}}},
        {QStringLiteral("Drivers"), {{QStringLiteral("initDriverBindings")}}},
        {QStringLiteral("Pricing"), {{QStringLiteral("initPricingBindings")}}},
        {QStringLiteral("GRN Config"), {{QStringLiteral("initGrnConfigBindings")}}},
        {QStringLiteral("Subscriptions"), {{QStringLiteral("initSubscriptionBindings")}}},
        {QStringLiteral("Crates"), {{QStringLiteral("initCrateBindings")}, false}},
        {QStringLiteral("Expiry Alerts"), {{QStringLiteral("initExpiryBindings")}, false}},
        {QStringLiteral("Wastage"), {{QStringLiteral("initExpiryBindings")}, false}},
        {QStringLiteral("Leakage Report"), {{QStringLiteral("initLeakageReportBindings")}, false}},
        {QStringLiteral("Partner Performance"), {{QStringLiteral("initPartnerPerformanceBindings")}, false}},
        {QStringLiteral("Distributor Hierarchy"), {{QStringLiteral("initChainBindings")}, false}},
        {QStringLiteral("Commissions"), {{QStringLiteral("initChainBindings")}, false}},
        {QStringLiteral("Profit Sharing"), {{QStringLiteral("initChainBindings")}, false}},
        {QStringLiteral("Chain Performance"), {{QStringLiteral("initChainBindings")}, false}},
    };
    return table.value(title);
}
} // namespace

// Works in a fixed order: missing access, unknown title, module flag, then the item's own rule.
// The first three return early without bindings; only the last can return them along with a
// denial.
PageState pageState(const QString &title, const std::optional<MilkMenuAccess> &access)
{
    if (!access)
        return {PageState::Loading, {}, {}};
    const Item *i = findItem(title);
    if (!i)
        return {PageState::Denied, {}, {}};
    // Must precede the screen rule, which looks only at level and permissions and could name a
    // screen while the module is off.
    if (i->needsModule && !access->moduleEnabled)
        return {PageState::Denied, {}, {}};
    const QString screen = i->screen(*access);
    const Bindings b = bindingsOf(title);
    // The pages open without the module flag bind only when the flag or their right is on.
    const bool bindNow = b.first ? (i->needsModule || access->moduleEnabled || !screen.isEmpty()) : !screen.isEmpty();
    const QStringList bindings = bindNow ? b.names : QStringList();
    if (screen.isEmpty())
        return {PageState::Denied, {}, bindings};
    return {PageState::Screen, screen, bindings};
}

} // namespace MilkMenu
