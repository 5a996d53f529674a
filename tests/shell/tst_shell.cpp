/*
 * Drives the shell layer, from side menu and home controller to cart settings, PIN rules, update
 * check, menu state, actions and routes, without a server, mostly through data tables compared
 * with what the code returns. Fakes for milk access, home data, cart storage and the cart server
 * answer from public fields; a test sets the fields, installs the fake through a static provider
 * or a constructor, and then awaits or calls the real class. Providers, clock, locale, user type,
 * permissions, preferences and registry are shared by the whole process, so a test that installs
 * one has to take it out again before its fake dies. Tests of delays use a fake clock and move it
 * by hand, so exact milliseconds can be checked.
 */
#include "Await.h"
#include "TestMain.h"
#include "app/PageRoutes.h"
#include "core/Clock.h"
#include "core/Navigator.h"
#include "core/Registry.h"
#include "core/TavoConfig.h"
#include "core/Toast.h"
#include "net/ApiRoutes.h"
#include "net/SessionManager.h"
#include <QTemporaryDir>
#include "core/Preferences.h"
#include "i18n/LocalString.h"
#include "shell/AdminPinHelper.h"
#include "shell/CartSettingsSource.h"
#include "shell/HomeController.h"
#include "shell/HomeRepo.h"
#include "shell/MenuOptions.h"
#include "shell/MilkAccessSource.h"
#include "shell/ShellActions.h"
#include "shell/UpdateAnnouncement.h"
#include "shell/WebRootState.h"
#include "store/StoreController.h"
#include "ui/Utils.h"
#include "ui/WriteRights.h"

#include <QGuiApplication>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using kiravo::test::await;

namespace {

// Reduces a menu level to its titles in menu order, so one comparison checks which entries exist
// and where they stand. Sub-menus are not descended into; an empty level gives an empty list.
QStringList titles(const std::vector<MenuOptions> &list)
{
    QStringList out;
    for (const MenuOptions &m : list)
        out << m.title;
    return out;
}

// Returns the first entry whose title matches exactly, case included, or nullptr. The pointer
// leads into the caller's vector, so that vector must stay alive and unchanged for as long as the
// entry is read.
const MenuOptions *find(const std::vector<MenuOptions> &list, const QString &title)
{
    for (const MenuOptions &m : list)
        if (m.title == title)
            return &m;
    return nullptr;
}

// "Group: a, b | Group2: c" for the milk entry's groups.
QString milkTree(const std::vector<MenuOptions> &menu)
{
    // A menu without the milk entry gives "none", a word the tables use as an expected value of
    // its own. It differs from an entry with no groups, which would give an empty string.
    const MenuOptions *milk = find(menu, QStringLiteral("Milk Distribution"));
    if (!milk)
        return QStringLiteral("none");
    QStringList groups;
    // Both optionals are dereferenced without a test, so this helper presumes a milk entry with
    // groups, each of which has its own sub-menu. Two groups with titles "A" (x, y) and "B" (z)
    // come out as "A: x, y | B: z".
    for (const MenuOptions &g : *milk->subMenu)
        groups << g.title + QStringLiteral(": ") + titles(*g.subMenu).join(QStringLiteral(", "));
    return groups.join(QStringLiteral(" | "));
}

// Builds a rights check that grants exactly the "module/action" pairs listed. With "expense/view"
// granted, the question ("expense", "view") is joined to "expense/view" and found, while
// ("expense", "edit") is refused.
RightCheck rightsOf(const QStringList &granted)
{
    // The list is captured by value because the check is stored in MenuInputs and called later,
    // when a temporary list passed by the caller may be gone. The comparison is case-sensitive,
    // and the "business card" rows depend on that.
    return [granted](const QString &m, const QString &a) { return granted.contains(m + QLatin1Char('/') + a); };
}

// Grants whatever is asked, so that the shape of a menu depends on the switches under test and not
// on rights.
RightCheck everything()
{
    return [](const QString &, const QString &) { return true; };
}

// Fills the access record in field order: module switch, level, permissions. An absent level or
// permission map (nullopt) is a different input from an empty one, and the milk tables use the
// difference.
MilkMenuAccess access(bool enabled, std::optional<QString> level, std::optional<QVariantMap> permissions)
{
    return {enabled, std::move(level), std::move(permissions)};
}

// Milk access whose getters return the public fields as they are at the moment of the call.
// Changing a field announces nothing: a test that wants listeners to react must emit accessChanged
// or moduleEnabledChanged itself, after the change. Calls that would do work are only counted in
// checks or noted in bound, in call order.
class FakeMilkAccess : public MilkAccessSource
{
public:
    bool moduleEnabled() const override { return enabled; }
    std::optional<QString> accessLevel() const override { return level; }
    std::optional<QVariantMap> permissions() const override { return perms; }
    void checkMilkDistributionEnabled() override { ++checks; }
    void initBindings(const QString &name) override { bound << name; }
    bool enabled = true;
    int checks = 0;
    QStringList bound;
    // The default is an agent with a permission record that exists but grants nothing, which gives
    // a short but non-empty milk menu. Tests that need the "Chains" group switch to FACTORY_OWNER.
    std::optional<QString> level = QStringLiteral("AGENT");
    std::optional<QVariantMap> perms = QVariantMap{};
};

} // namespace

// --- side menu -----------------------------------------------------------------------------------

class SideMenuTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Lists the complete top level in order for three combinations of switches, with all rights
    // granted, so an entry added, dropped or moved shows up as a difference in the list.
    void topLevel_data()
    {
        QTest::addColumn<bool>("serviceProvider");
        QTest::addColumn<bool>("vendalo");
        QTest::addColumn<bool>("hideTable");
        QTest::addColumn<QStringList>("expected");
        // The two runs of entries that all rows share. What varies is put around them: "Vendalo"
        // comes just before tail, and "Store Table" stands between tail and end.
        const QStringList tail{"Expense", "Contacts", "Reports", "Manage Staff", "Settings", "Store Website"};
        const QStringList end{"Business Promotions", "Business Card", "Help & Support", "Logout"};
        QTest::newRow("retail, marketplace on")
            << false << true << false
            << (QStringList{"Dashboard", "Inventory", "Orders", "Purchase", "Vendalo"} + tail
                + QStringList{"Store Table"} + end);
        // With both switches against them, "Vendalo" and "Store Table" vanish and their neighbours
        // close up: "Purchase" is followed directly by "Expense", and "Store Website" by "Business
        // Promotions".
        QTest::newRow("marketplace off, tables hidden")
            << false << false << true
            << (QStringList{"Dashboard", "Inventory", "Orders", "Purchase"} + tail + end);
        // For a service provider "Services" stands where "Inventory" was, and "Appointments" is
        // added after "Purchase", so the positions of later entries shift by one.
        QTest::newRow("service provider")
            << true << true << false
            << (QStringList{"Dashboard", "Services", "Orders", "Purchase", "Appointments", "Vendalo"} + tail
                + QStringList{"Store Table"} + end);
    }
    void topLevel()
    {
        QFETCH(bool, serviceProvider);
        QFETCH(bool, vendalo);
        QFETCH(bool, hideTable);
        QFETCH(QStringList, expected);
        MenuInputs in;
        in.isServiceProvider = serviceProvider;
        // The two provider flags are set together, so this table does not cover a user and a store
        // that disagree.
        in.storeIsServiceProvider = serviceProvider;
        in.vendaloEnabled = vendalo;
        in.hideTable = hideTable;
        in.hasRight = everything();
        const auto menu = SideMenu::build(in);
        QCOMPARE(titles(menu), expected);
        // The last entry is "Logout" in all three rows. It carries the empty page because tapping
        // it asks for a log-out and shows no screen, which the taps test checks from the other
        // side.
        QCOMPARE(menu.back().page, SideMenu::kEmptyPage);
        // The entry before the last is "Help & Support" in all three rows, and it has to carry the
        // header flag.
        QVERIFY(menu[menu.size() - 2].showHeader);
        // The row with hidden tables has no such entry, so the pointer is tested before the header
        // action is compared. In the other rows the entry must offer exactly one action, the
        // table-ordering switch.
        const MenuOptions *table = find(menu, QStringLiteral("Store Table"));
        if (table)
            QCOMPARE(table->headerActions, QStringList{"tableOrderingToggle"});
    }

    // Covers the four combinations of the two hide switches. "Product" is a sub-entry only while
    // at least one other sub-entry is shown beside it.
    void inventorySubEntries_data()
    {
        QTest::addColumn<bool>("hideAddOns");
        QTest::addColumn<bool>("hidePriceCategory");
        QTest::addColumn<QStringList>("subs");
        QTest::addColumn<QString>("ownPage");
        QTest::newRow("both shown") << false << false << QStringList{"Product", "ADD-Ons", "Price Category"} << "";
        QTest::newRow("add-ons hidden") << true << false << QStringList{"Product", "Price Category"} << "";
        QTest::newRow("price categories hidden") << false << true << QStringList{"Product", "ADD-Ons"} << "";
        // With nothing but products left, a sub-menu would hold a single choice. The list is
        // therefore empty and "Inventory" opens the product list itself, so ownPage is
        // "ProductList" in this row and empty in the others.
        QTest::newRow("both hidden") << true << true << QStringList{} << "ProductList";
    }
    void inventorySubEntries()
    {
        QFETCH(bool, hideAddOns);
        QFETCH(bool, hidePriceCategory);
        QFETCH(QStringList, subs);
        QFETCH(QString, ownPage);
        MenuInputs in;
        in.hideAddOns = hideAddOns;
        in.hidePriceCategory = hidePriceCategory;
        in.hasRight = everything();
        const auto menu = SideMenu::build(in);
        // Index 1 holds because "Dashboard" comes first and all rights are granted. The reference
        // points into menu, which must outlive it.
        const MenuOptions &inv = menu[1];
        QCOMPARE(inv.title, QStringLiteral("Inventory"));
        // The sub-menu must be present even when it has no entries. That is why hasSubMenu() is
        // compared with the emptiness of the list: with both switches on, has_value() is true and
        // hasSubMenu() is false.
        QVERIFY(inv.subMenu.has_value());
        QCOMPARE(titles(*inv.subMenu), subs);
        QCOMPARE(inv.page, ownPage);
        QCOMPARE(inv.hasSubMenu(), !subs.isEmpty());
    }

    // A missing right leaves the entry out of the menu, and a group left without entries goes too.
    void rightsDecideThePage_data()
    {
        // The columns are the granted pairs, the path to an entry ("Top" or "Top/Sub"), and
        // whether that entry has to be absent. The rows come in pairs or small groups that differ
        // in one right, to show which right decides.
        QTest::addColumn<QStringList>("granted");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("denied");
        QTest::newRow("expense without right") << QStringList{} << "Expense" << true;
        QTest::newRow("expense with right") << QStringList{"expense/view"} << "Expense" << false;
        // "Orders" has several keys: the online order right or the sales summary right is enough
        // by itself, as this row and the next one show.
        QTest::newRow("orders through online orders") << QStringList{"onlineorder/view"} << "Orders" << false;
        QTest::newRow("orders through sales summary") << QStringList{"salesSummary/view"} << "Orders" << false;
        QTest::newRow("business card key") << QStringList{"businessCard/view"} << "Business Card" << false;
        QTest::newRow("business card lower-case key is not it") << QStringList{"businesscard/view"} << "Business Card"
                                                                 << true;
        // Here one right is not enough. View alone leaves "Invoice Settings" out, and the next row
        // adds edit to bring it in, whereas "Store Settings" appears with edit alone.
        QTest::newRow("invoice settings view only") << QStringList{"invoice/view"} << "Settings/Invoice Settings"
                                                    << true;
        QTest::newRow("invoice settings view and edit") << QStringList{"invoice/view", "invoice/edit"}
                                                        << "Settings/Invoice Settings" << false;
        QTest::newRow("store settings through edit") << QStringList{"setting/edit"} << "Settings/Store Settings"
                                                     << false;
        QTest::newRow("charges without settings right") << QStringList{"product/view"} << "Settings/Charges Settings"
                                                        << true;
        QTest::newRow("charges through setting view") << QStringList{"setting/view"} << "Settings/Charges Settings"
                                                      << false;
        QTest::newRow("cart settings without settings right") << QStringList{"order/edit"}
                                                              << "Settings/Additional Settings" << true;
        QTest::newRow("cart settings through setting edit") << QStringList{"setting/edit"}
                                                            << "Settings/Additional Settings" << false;
        // This entry needs rights from two modules at once. "product/view" alone leaves it out,
        // and adding "setting/view" in the next row brings it in.
        QTest::newRow("custom barcode with product view only") << QStringList{"product/view"}
                                                               << "Settings/Custom Barcode" << true;
        QTest::newRow("custom barcode with product and setting") << QStringList{"product/view", "setting/view"}
                                                                 << "Settings/Custom Barcode" << false;
        // The category right is enough for "ADD-Ons" but not for "Price Category". In the next row
        // "Inventory" itself stays, since it still has one entry, and only the sub-entry is
        // missing.
        QTest::newRow("add-ons through category") << QStringList{"category/view"} << "Inventory/ADD-Ons" << false;
        QTest::newRow("price category needs product") << QStringList{"category/view"} << "Inventory/Price Category"
                                                       << true;
        QTest::newRow("logout needs nothing") << QStringList{} << "Logout" << false;
        QTest::newRow("purchase group without right") << QStringList{} << "Purchase" << true;
        // "Language" asks for no right, so the "Settings" group keeps one entry even for a user
        // with none and does not disappear as "Purchase" does in the row above.
        QTest::newRow("settings keep the language") << QStringList{} << "Settings/Language" << false;
        QTest::newRow("dashboard without sales summary") << QStringList{"order/view"} << "Dashboard" << true;
    }
    // Builds the menu for the granted rights and walks the path down to its entry. Absence is the
    // expected form of denial, so what is compared is whether the walk ended on nullptr.
    void rightsDecideThePage()
    {
        QFETCH(QStringList, granted);
        QFETCH(QString, path);
        QFETCH(bool, denied);
        MenuInputs in;
        in.hasRight = rightsOf(granted);
        const auto menu = SideMenu::build(in);
        const QStringList parts = path.split(QLatin1Char('/'));
        const MenuOptions *entry = find(menu, parts[0]);
        // For "Settings/Invoice Settings" the first part finds the group and the second is looked
        // up in its sub-menu. A missing group, a group without a sub-menu and a missing sub-entry
        // all end as nullptr, and so all count as denied.
        if (parts.size() > 1 && entry)
            entry = entry->subMenu ? find(*entry->subMenu, parts[1]) : nullptr;
        QCOMPARE(entry == nullptr, denied);
        // An entry that is offered must really be usable: neither its flag nor the page it hands
        // on as a variant may point to the permission page.
        if (entry)
            QVERIFY(!entry->denied && entry->toVariant().value("page").toString() != SideMenu::kPermissionDeniedPage);
    }

    // Every page the menu may offer has its row in the rights table, which decides whether it is offered; an
    // entry without its row fails here (and is left out of the menu), and every row names a page the menu has.
    void everyMenuEntryHasItsRow()
    {
        QStringList offered;
        // Five yes/no switches give 32 combinations, one bit each. For example flags 5 (binary
        // 00101) is a service provider with the tables hidden, the marketplace off, and both
        // inventory sub-entries shown. The union over all combinations is needed because no single
        // menu holds all pages: "Inventory" and "Services", for instance, replace each other.
        for (int flags = 0; flags < 32; ++flags) {
            MenuInputs in;
            in.isServiceProvider = in.storeIsServiceProvider = flags & 1;
            in.vendaloEnabled = flags & 2;
            in.hideTable = flags & 4;
            in.hideAddOns = flags & 8;
            in.hidePriceCategory = flags & 16;
            // The module is on and no level is given, the input for which milkTrees expects the
            // full menu, so as many milk pages as possible enter the list.
            in.milk = access(true, std::nullopt, QVariantMap{});
            for (const QString &page : SideMenu::pagesOffered(in))
                if (!offered.contains(page))
                    offered << page;
        }
        // Mismatches are gathered and reported together, so one run names all the pages and rows
        // that need attention and not just the first.
        QStringList bad;
        for (const QString &page : offered)
            if (!writerights::menuRowFor(page))
                bad << page + QStringLiteral(": an entry without its row");
        // The opposite direction: a row whose page is never offered is left over or misspelt. The
        // page names are compared exactly.
        for (const writerights::MenuRow &row : writerights::menuRows())
            if (!offered.contains(QString::fromLatin1(row.page)))
                bad << QString::fromLatin1(row.page) + QStringLiteral(": a row no entry opens");
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(u'\n')));
        // Keeps the two loops above from passing on nothing: if the page list and the row table
        // were both empty, neither loop would find a mismatch.
        QVERIFY(offered.size() > 25);
        // Without its row the entry is not offered, whatever the rights.
        QVERIFY(!writerights::menuAllows(writerights::menuRowFor(QStringLiteral("NoSuchScreen")), everything()));
    }

    // Describes a milk access record and the whole milk tree it should give, as one line in the
    // form that milkTree writes. Both the order of the groups and the order of the items inside
    // them are part of the expectation.
    void milkTrees_data()
    {
        QTest::addColumn<QVariant>("accessValue");
        QTest::addColumn<QString>("expected");
        // Packs an access record into a plain list of three variants: switch, level, permissions.
        // A missing level or map becomes an invalid variant, and no record at all becomes an empty
        // list. milkTrees unpacks it by the same positions, so the two have to change together.
        auto v = [](std::optional<MilkMenuAccess> a) { return QVariant::fromValue(a ? QVariantList{a->moduleEnabled, a->accessLevel ? QVariant(*a->accessLevel) : QVariant(), a->permissions ? QVariant(*a->permissions) : QVariant()} : QVariantList{}); };
        QTest::newRow("no controller") << v(std::nullopt) << "none";
        QTest::newRow("module off") << v(access(false, "FACTORY_OWNER", QVariantMap{})) << "none";
        QTest::newRow("no level: full menu")
            << v(access(true, std::nullopt, QVariantMap{}))
            << "Daily operations: Demands, Dispatches, Batches, Pickups, GRNs, Returns, Transfers, Trip Closure, "
               "Notifications | Dashboards: Factory Dashboard, Partner Dashboard, Comprehensive Owner Dashboard, "
               "Comprehensive Partner Dashboard | Setup & configuration: Shift Cutoffs, Territories, Partners, "
               "Routes, Vehicles, Drivers, Pricing, GRN Config, Subscriptions | Returns & stock: Returns, Transfers, "
               "Crates, Expiry Alerts, Wastage | Reports: Leakage Report, Partner Performance, Notifications | "
               "Chains: Distributor Hierarchy, Commissions, Profit Sharing, Chain Performance";
        QTest::newRow("agent without grants")
            << v(access(true, "AGENT", QVariantMap{}))
            << "Daily operations: Pickups, GRNs, Returns, Notifications | Dashboards: Comprehensive Partner Dashboard";
        QTest::newRow("driver: no receipts, which need a partner")
            << v(access(true, "DRIVER", QVariantMap{})) << "Daily operations: Notifications";
        // The single grant canManagePartners is what brings in "Setup & configuration" with
        // "Partners" as its only item; the other groups follow from the level.
        QTest::newRow("distributor managing partners")
            << v(access(true, "DISTRIBUTOR", QVariantMap{{"canManagePartners", true}}))
            << "Daily operations: Dispatches, Pickups, GRNs, Returns, Transfers, Notifications | Dashboards: Partner "
               "Dashboard, Comprehensive Partner Dashboard | Setup & configuration: Partners | Returns & stock: Crates";
        // Shared by two rows: FACTORY_OWNER and "admin" must give the same tree, and the second
        // also proves that the level is compared without regard to case. The order differs from
        // the full menu above, with "Pickups" before "Batches" here.
        const QString factory =
            "Daily operations: Pickups, Batches, GRNs, Returns, Transfers, Trip Closure, Notifications | Dashboards: "
            "Factory Dashboard, Comprehensive Owner Dashboard, Partner Dashboard, Comprehensive Partner Dashboard | "
            "Setup & configuration: Shift Cutoffs, Pricing, GRN Config, Batches | Returns & stock: Crates, Expiry "
            "Alerts, Wastage | Reports: Leakage Report, Partner Performance | Chains: Distributor Hierarchy, "
            "Commissions, Profit Sharing, Chain Performance";
        QTest::newRow("factory owner") << v(access(true, "FACTORY_OWNER", QVariantMap{})) << factory;
        QTest::newRow("admin in lower case") << v(access(true, "admin", QVariantMap{})) << factory;
        // Two grants of different types. canCreateDemands is a real true and puts "Demands" first,
        // while canManagePartners holds the text "yes", which does not count as a grant: no "Setup
        // & configuration" group appears, unlike in the distributor row, where the value is true.
        QTest::newRow("booth in lower case gets crates")
            << v(access(true, "booth", QVariantMap{{"canCreateDemands", true}, {"canManagePartners", "yes"}}))
            << "Daily operations: Demands, Dispatches, Pickups, GRNs, Returns, Transfers, Notifications | "
               "Dashboards: Partner Dashboard, Comprehensive Partner Dashboard | Returns & stock: Crates";
    }
    // Rebuilds the access record from the packed list, builds the menu with all rights granted,
    // and compares the tree, so that level and permissions alone decide what is seen.
    void milkTrees()
    {
        QFETCH(QVariant, accessValue);
        QFETCH(QString, expected);
        const QVariantList a = accessValue.toList();
        MenuInputs in;
        in.hasRight = everything();
        // An empty list means no access controller, and in.milk keeps its default. Otherwise an
        // invalid second or third variant is turned back into nullopt; a plain toString() would
        // make a missing level into an empty text, which is a different input.
        if (!a.isEmpty())
            in.milk = MilkMenuAccess{a[0].toBool(), a[1].isNull() ? std::nullopt : std::optional<QString>(a[1].toString()),
                                     a[2].isNull() ? std::nullopt : std::optional<QVariantMap>(a[2].toMap())};
        const auto menu = SideMenu::build(in);
        QCOMPARE(milkTree(menu), expected);
        if (expected != QLatin1String("none")) {
            // After the marketplace entry, before "Expense".
            const QStringList t = titles(menu);
            // Demands that the two entries are neighbours, not merely in order: positions 5 and 6
            // pass, 5 and 7 do not.
            QCOMPARE(t.indexOf("Milk Distribution") + 1, t.indexOf("Expense"));
        }
    }

    // What an item's page shows; levels compare without regard to case, as in the menu.
    void milkPages_data()
    {
        // Each row names an item, the module switch, the level and the grants, with the screen
        // that should open. "denied" stands for any state other than a screen.
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QVariantMap>("perms");
        QTest::addColumn<QString>("expected");
        // The same item opens different screens by level: the factory owner gets the management
        // screen, agent and admin get the list, and a driver is refused. Admin and factory owner
        // share a menu tree, but not this page.
        QTest::newRow("grn factory") << "GRNs" << true << "FACTORY_OWNER" << QVariantMap{} << "GrnManagementScreen";
        QTest::newRow("grn agent") << "GRNs" << true << "AGENT" << QVariantMap{} << "GrnsListScreen";
        QTest::newRow("grn admin") << "GRNs" << true << "ADMIN" << QVariantMap{} << "GrnsListScreen";
        QTest::newRow("grn driver") << "GRNs" << true << "DRIVER" << QVariantMap{} << "denied";
        QTest::newRow("pickups factory") << "Pickups" << true << "FACTORY_OWNER" << QVariantMap{} << "PickupQueueScreen";
        QTest::newRow("pickups booth") << "Pickups" << true << "booth" << QVariantMap{} << "PickupsListScreen";
        QTest::newRow("pickups corporate") << "Pickups" << true << "CORPORATE" << QVariantMap{} << "denied";
        QTest::newRow("pricing lower-case admin") << "Pricing" << true << "admin" << QVariantMap{} << "PricingPlansScreen";
        QTest::newRow("module off") << "Notifications" << false << "ADMIN" << QVariantMap{} << "denied";
        // The grant alone opens "Demands", although the module is off. The row before shows the
        // usual case, where the switch refuses even an admin.
        QTest::newRow("demands skip the module flag")
            << "Demands" << false << "AGENT" << QVariantMap{{"canViewAllDemands", true}} << "DemandsListScreen";
        // The level does not replace the grant here: a factory owner without canManagePartners is
        // refused.
        QTest::newRow("partners need the grant") << "Partners" << true << "FACTORY_OWNER" << QVariantMap{} << "denied";
        QTest::newRow("vehicles by grant") << "Vehicles" << true << "AGENT" << QVariantMap{{"canManageVehicles", true}}
                                           << "VehiclesListScreen";
    }
    // Checks the state directly, with no menu and no controller. The screen name is read only when
    // the state is Screen; all other states are folded into "denied".
    void milkPages()
    {
        QFETCH(QString, item);
        QFETCH(bool, enabled);
        QFETCH(QString, level);
        QFETCH(QVariantMap, perms);
        QFETCH(QString, expected);
        const auto s = MilkMenu::pageState(item, access(enabled, level, perms));
        QCOMPARE(s.kind == MilkMenu::PageState::Screen ? s.screen : QStringLiteral("denied"), expected);
        // Without an access record the page has to wait and not refuse, whatever the item, since
        // the record may still arrive. This is checked again in each row.
        QCOMPARE(MilkMenu::pageState(item, std::nullopt).kind, MilkMenu::PageState::Loading);
    }

    // The feature bindings a page runs: some before its check, some only when it passes; none while
    // the module is off, except on the two pages that open without it.
    void milkPageBindings_data()
    {
        // The last column holds the bindings joined by commas in the order they must run; an empty
        // text means that none may run.
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QVariantMap>("perms");
        QTest::addColumn<QString>("bindings");
        const QVariantMap none;
        QTest::newRow("first, check passes") << "Pickups" << true << "AGENT" << none << "initDispatchBindings,initGrnBindings";
        // "Dispatches" is refused for an agent, yet its binding still runs because it comes before
        // the check. "Trip Closure" below is the opposite kind: its binding waits for the check,
        // so a refusal leaves the list empty.
        QTest::newRow("first, check fails") << "Dispatches" << true << "AGENT" << none << "initDispatchBindings";
        QTest::newRow("on success, passes") << "Returns" << true << "BOOTH" << none << "initReturnsBindings";
        QTest::newRow("on success, fails") << "Trip Closure" << true << "AGENT" << none << "";
        QTest::newRow("module off") << "GRNs" << false << "FACTORY_OWNER" << none << "";
        QTest::newRow("demands, module off, granted")
            << "Demands" << false << "AGENT" << QVariantMap{{"canCreateDemands", true}} << "initDemandBindings";
        // Three rows settle the "Demands" case: module off and granted binds, module off and not
        // granted does not, module on and not granted does. So its binding is skipped only when
        // both the switch and the grant are missing.
        QTest::newRow("demands, module off, not granted") << "Demands" << false << "AGENT" << none << "";
        QTest::newRow("demands, module on, not granted") << "Demands" << true << "AGENT" << none << "initDemandBindings";
        QTest::newRow("partners, module off, granted")
            << "Partners" << false << "AGENT" << QVariantMap{{"canManagePartners", true}} << "initPartnerBindings";
        QTest::newRow("owner dashboard binds nothing") << "Comprehensive Owner Dashboard" << true << "ADMIN" << none << "";
        QTest::newRow("chains") << "Commissions" << true << "FACTORY_OWNER" << none << "initChainBindings";
    }
    // Checks the same expectation twice: first the list that pageState returns, then the calls
    // which actually reach the access controller when the page is asked for through the home
    // controller.
    void milkPageBindings()
    {
        QFETCH(QString, item);
        QFETCH(bool, enabled);
        QFETCH(QString, level);
        QFETCH(QVariantMap, perms);
        QFETCH(QString, bindings);
        QCOMPARE(MilkMenu::pageState(item, access(enabled, level, perms)).bindings.join(QLatin1Char(',')), bindings);

        // Drawing the page through the home controller runs them on the access controller.
        FakeMilkAccess milk;
        milk.enabled = enabled;
        milk.level = level;
        milk.perms = perms;
        // The provider hands out the address of a local object, so it must not stay installed
        // beyond this function.
        MilkAccessSource::setProvider([&milk] { return &milk; });
        HomeController home;
        home.setLoadOnInit(false);
        home.milkPageState(item);
        // Taken out before the comparison, not after it: QCOMPARE returns from the function when
        // it fails, and a provider cleared later would then keep pointing to the destroyed local.
        MilkAccessSource::setProvider({});
        QCOMPARE(milk.bound.join(QLatin1Char(',')), bindings);
    }
};

// --- home controller: menu rebuilds ----------------------------------------------------------------

class MenuRebuildTest : public QObject
{
    Q_OBJECT
    FakeClock *m_clock = nullptr;
    // Owned by the test and made anew for each one. The tests change its fields and emit its
    // signals directly.
    FakeMilkAccess *m_milk = nullptr;
private Q_SLOTS:
    // Puts the fake clock in place before a test creates its controller, so the rebuild delay is
    // counted on time the test moves itself. The provider reads m_milk at each call and does not
    // keep the pointer it had when it was installed.
    void init()
    {
        m_clock = new FakeClock;
        Clock::install(m_clock);
        m_milk = new FakeMilkAccess;
        MilkAccessSource::setProvider([this] { return m_milk; });
        TavoConfig::instance().setUserType(QStringLiteral("OWNER"));
    }
    // Each global hook is cleared before the object behind it is deleted. In the other order the
    // provider or the clock would for a moment lead to freed memory. The controllers are locals of
    // the tests and are gone by now.
    void cleanup()
    {
        MilkAccessSource::setProvider({});
        delete m_milk;
        Clock::install(nullptr);
        delete m_clock;
    }

    // Shows that a rebuild waits for 150 ms of quiet after the latest change. The changes come at
    // 0, 50 and 100 ms; at 249 ms there is still one build, at 250 ms there are two. A delay
    // counted from the first change would have fired at 150 ms and made the count 2 too early.
    void burstOfChangesGivesOneRebuild()
    {
        HomeController home;
        home.setMenuOptions(false, true);
        // The direct call builds at once and counts as the first rebuild; only the changes
        // signalled afterwards are held back.
        QCOMPARE(home.menuRebuildCount(), 1);
        QVERIFY(home.milkMenuListenerAttached());
        // The field is changed before the signal, because the signal carries no data and the
        // listener has to read the new level from the getters.
        m_milk->level = QStringLiteral("FACTORY_OWNER");
        Q_EMIT m_milk->accessChanged();
        m_clock->advance(50);
        Q_EMIT m_milk->moduleEnabledChanged();
        m_clock->advance(50);
        Q_EMIT m_milk->accessChanged();
        m_clock->advance(149);
        QCOMPARE(home.menuRebuildCount(), 1);
        m_clock->advance(1);
        QCOMPARE(home.menuRebuildCount(), 2);
        // A long wait afterwards must not add another build: the three signals share one pending
        // rebuild and do not queue one each.
        m_clock->advance(1000);
        QCOMPARE(home.menuRebuildCount(), 2);
        // The rebuild used the new record and the remembered flags.
        QVERIFY(milkTree(home.menuEntries()).contains("Chains"));
        QVERIFY(find(home.menuEntries(), "Vendalo"));
    }

    // A home controller may build its menu before the access controller exists. It then shows no
    // milk entry and attaches no listener, and tries again at the next setMenuOptions.
    void watchersWaitForTheAccessController()
    {
        // Kept in a local so that the second provider can capture the pointer itself. The first
        // provider installed here returns nullptr and replaces the one from init.
        FakeMilkAccess *milk = m_milk;
        MilkAccessSource::setProvider([] { return nullptr; });
        HomeController home;
        home.setMenuOptions(false, false);
        QVERIFY(!home.milkMenuListenerAttached());
        QCOMPARE(milkTree(home.menuEntries()), QStringLiteral("none"));
        MilkAccessSource::setProvider([milk] { return milk; });
        home.setMenuOptions(false, false);
        QVERIFY(home.milkMenuListenerAttached());
        // The default record is an agent, whose first group begins with "Pickups".
        QVERIFY(milkTree(home.menuEntries()).startsWith("Daily operations: Pickups"));
    }

    // Cart settings pass through the controller into the menu: the hide switches set here remove
    // "Store Table" and leave "Inventory", at index 1, without sub-entries.
    void cartSwitchesShapeTheMenu()
    {
        HomeController home;
        // The arguments are positional. The first switch is hideAddOns, as loadsOnceFromTheRow
        // shows, where it is the only one that is true.
        home.updateCartSettings({}, true, false, false, true, 5, false, true, false);
        home.setMenuOptions(false, false);
        QVERIFY(!find(home.menuEntries(), "Store Table"));
        QVERIFY(!home.menuEntries()[1].hasSubMenu());
        QSignalSpy spy(&home, &HomeController::menuOptionsChanged);
        home.setMenuOptions(false, false);
        // The variant list and the typed list are two views of the same menu, so an entry must not
        // be lost on the way from one to the other.
        QCOMPARE(home.menuOptions().size(), qsizetype(home.menuEntries().size()));
    }
};

// --- home controller: figures, banners, payment categories ----------------------------------------

namespace {
// Answers the three requests from its fields. An answer stays in place until a test replaces it,
// so repeated calls give the same result. The payment query is kept because its dates are part of
// what is tested; the home query is ignored.
class FakeHomeRepo : public HomeRepo
{
public:
    BaseResponse home, banner, payment;
    QVariantMap lastPaymentQuery;
    QCoro::Task<BaseResponse> getHomeData(QVariantMap) override { co_return home; }
    QCoro::Task<BaseResponse> getBanner() override { co_return banner; }
    QCoro::Task<BaseResponse> getPaymentByCategory(QVariantMap query) override
    {
        lastPaymentQuery = query;
        co_return payment;
    }
};
// Makes a reply with just status and data set; the other fields keep their defaults. A null Json
// together with a false status is the form these tests use for a failed request.
BaseResponse answer(bool status, Json data)
{
    BaseResponse r;
    r.status = status;
    r.data = std::move(data);
    return r;
}
} // namespace

class HomeDataTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The values are JSON text, so a number and a quoted number can both be written: 12.5 in
    // escaped quotes is a string value, and it must be read as a number too.
    void numbers_data()
    {
        QTest::addColumn<QString>("value"); // JSON text
        QTest::addColumn<double>("asDouble");
        QTest::addColumn<int>("asInt");
        QTest::newRow("integer") << "4" << 4.0 << 4;
        QTest::newRow("fraction lexeme") << "4.0" << 4.0 << 4;
        QTest::newRow("decimal text") << "\"12.5\"" << 12.5 << 12;
        QTest::newRow("whole text with fraction") << "\"4.0\"" << 4.0 << 4;
        QTest::newRow("not a number") << "\"abc\"" << 0.0 << 0;
        QTest::newRow("null") << "null" << 0.0 << 0;
        // The whole part is kept and the rest cut off, towards zero: -3.7 gives -3, not -4, just
        // as 12.5 gives 12.
        QTest::newRow("negative") << "-3.7" << -3.7 << -3;
        // 1e12 fits a double but not a 32-bit int, whose largest value is 2147483647. As a count
        // it becomes 0 and not some wrapped value.
        QTest::newRow("too large for a count") << "1e12" << 1e12 << 0;
    }
    void numbers()
    {
        QFETCH(QString, value);
        QFETCH(double, asDouble);
        QFETCH(int, asInt);
        const Json v = json::parse(value);
        QCOMPARE(HomeController::parseDouble(v), asDouble);
        QCOMPARE(HomeController::parseInt(v), asInt);
    }

    // Follows one controller through good, malformed and failed summaries. In the first, readable
    // text becomes a number, unreadable text and a missing key become 0, and the count given as
    // 4.0 becomes the whole number 4.
    void summaryIsCopiedOrReset()
    {
        auto repo = std::make_shared<FakeHomeRepo>();
        HomeController home(repo);
        repo->home = answer(true, Json{{"yesterdaySale", 100}, {"todaySale", "12.5"}, {"totalDueAmount", "x"},
                                       {"todaySaleCount", 3}, {"customerWithDueCount", 4.0}});
        await(home.getHomeData());
        QCOMPARE(home.yesterdaySale(), 100.0);
        QCOMPARE(home.todaySale(), 12.5);
        QCOMPARE(home.totalDueAmount(), 0.0);
        QCOMPARE(home.yesterdaySaleCount(), 0.0); // missing key
        QCOMPARE(home.todaySaleCount(), 3.0);
        QCOMPARE(home.customerWithDueCount(), 4);
        QVERIFY(!home.isHomeDataLoading());

        // A data value that is no object, then a failed request, with no figures kept for the store: none shown
        // (never a zero standing for figures not read).
        QTemporaryDir prefs;
        // Figures that were read are kept in the preferences, so the shared preferences are moved
        // to a temporary file; otherwise figures kept earlier could be shown, and the state would
        // not be "unknown".
        Preferences::resetShared(prefs.filePath(QStringLiteral("prefs.json")));
        // Declared after the temporary directory, so it runs first when the function ends: the
        // shared preferences let go of the file before the directory is removed. It also runs when
        // a failed check returns early.
        auto back = qScopeGuard([] { Preferences::resetShared(); });
        SessionManager().setSelectedStoreId(QStringLiteral("store-without-figures"));
        // The reply reports success, but its data is a list and not an object. That is treated as
        // not read: the figures return to 0 and the state says that they are unknown, so a screen
        // can tell this from a real zero.
        repo->home = answer(true, Json::array({1, 2}));
        await(home.getHomeData());
        QCOMPARE(home.todaySale(), 0.0);
        QCOMPARE(home.customerWithDueCount(), 0);
        QCOMPARE(home.figuresState(), QStringLiteral("unknown"));
        repo->home = answer(true, Json{{"todaySale", 9}});
        await(home.getHomeData());
        QCOMPARE(home.figuresState(), QStringLiteral("known"));
        // After a failure the loading flag must still fall, or the page would go on showing that
        // it loads.
        repo->home = answer(false, Json());
        await(home.getHomeData());
        QVERIFY(!home.isHomeDataLoading());
    }

    // Offline (the summary cannot be read): the last figures read for the store, with their time; a new
    // controller (a start without the server) shows them at once; another store's are never shown.
    void offlineShowsTheLastFiguresKnown()
    {
        // The same repository serves both controllers, and its answer is switched from good to
        // failed between them, as if the server had gone away.
        auto repo = std::make_shared<FakeHomeRepo>();
        QTemporaryDir prefs;
        Preferences::resetShared(prefs.filePath(QStringLiteral("prefs.json")));
        auto back = qScopeGuard([] { Preferences::resetShared(); });
        SessionManager().setSelectedStoreId(QStringLiteral("store-a"));
        {
            // Lives in a block of its own so that it is destroyed before the second controller is
            // made. Whatever the later one shows must then come from the preferences, not from
            // memory.
            HomeController home(repo);
            repo->home = answer(true, Json{{"todaySale", 448.5}, {"todaySaleCount", 5}, {"totalDueAmount", 448.5}, {"customerWithDueCount", 1}});
            await(home.getHomeData());
            QCOMPARE(home.figuresState(), QStringLiteral("known"));
        }
        HomeController later(repo);
        // Creating the controller reads nothing yet. Only the failed request brings up the kept
        // figures and moves the state from "unread" to "kept".
        QCOMPARE(later.figuresState(), QStringLiteral("unread"));
        repo->home = answer(false, Json());
        await(later.getHomeData());
        QCOMPARE(later.figuresState(), QStringLiteral("kept"));
        QCOMPARE(later.todaySale(), 448.5);
        QCOMPARE(later.totalDueAmount(), 448.5);
        QCOMPARE(later.todaySaleCount(), 5.0);
        // The time belongs to the reading and so cannot lie in the future; one second of slack is
        // allowed.
        QVERIFY(later.figuresAt().isValid() && later.figuresAt() <= QDateTime::currentDateTime().addSecs(1));
        // Kept figures belong to a store. After the switch store-b has none, so the 448.5 of
        // store-a must give way to 0 and "unknown" and not remain on screen.
        SessionManager().setSelectedStoreId(QStringLiteral("store-b"));
        await(later.getHomeData());
        QCOMPARE(later.figuresState(), QStringLiteral("unknown"));
        QCOMPARE(later.todaySale(), 0.0);
        SessionManager().setSelectedStoreId(QStringLiteral("store-a"));
        // Back at store-a the kept figures can be shown without a request. The return value tells
        // whether there were any.
        QVERIFY(later.showKeptFigures());
        QCOMPARE(later.todaySale(), 448.5);
    }

    // Covers two loads that behave alike on failure: the old result is dropped, not kept, and the
    // load counts as finished.
    void bannersAndPaymentCategories()
    {
        auto repo = std::make_shared<FakeHomeRepo>();
        HomeController home(repo);
        repo->banner = answer(true, Json::array({Json{{"id", 1}, {"name", "A"}, {"mediaLink", "x.png"}}}));
        await(home.getBanner());
        QCOMPARE(home.banners().size(), 1);
        QCOMPARE(home.banners()[0].toMap().value("mediaLink").toString(), QStringLiteral("x.png"));
        QVERIFY(home.bannersLoaded());
        // After a failed request the banner list is empty but still counts as loaded, so "loaded"
        // means that an answer came and not that there is something to show.
        repo->banner = answer(false, Json());
        await(home.getBanner());
        QVERIFY(home.banners().isEmpty());
        QVERIFY(home.bannersLoaded());

        // Created after the banner loads, so that it counts the updates of the payment loads
        // alone.
        QSignalSpy updates(&home, &HomeController::update);
        // The payment reply is nested: the transport status is outside, and the body has a status
        // and data of its own. Both have to be true for the data to be used.
        repo->payment = answer(true, Json{{"status", true},
                                          {"data", {{"from", "2026-01-01"}, {"totalAmountCollected", "150.5"},
                                                    {"paymentsData", Json::array({Json{{"name", "Cash"}, {"amount", 100}}})}}}});
        // The time 23:59 must not matter: the query carries the bare date, 2026-03-04, as its
        // start.
        await(home.getPaymentMethodCategory(QDateTime(QDate(2026, 3, 4), QTime(23, 59))));
        QCOMPARE(repo->lastPaymentQuery.value("startDate").toString(), QStringLiteral("2026-03-04"));
        QVERIFY(repo->lastPaymentQuery.contains("endDate"));
        const QVariantMap data = home.paymentCategorySaleData().toMap();
        QCOMPARE(data.value("totalAmountCollected").toDouble(), 150.5);
        QCOMPARE(data.value("paymentsData").toList().size(), 1);
        QVERIFY(!home.isPaymentCategoryLoading());

        // The two ways to fail: a reply that arrives but says false in its body, and a request
        // that fails as a whole.
        for (const BaseResponse &r : {answer(true, Json{{"status", false}, {"data", {{"from", "x"}}}}),
                                      answer(false, Json())}) {
            // A good load comes first in each round, even if its data is an empty object. Without
            // it the result would already be invalid from the round before, and clearing it could
            // not be seen.
            repo->payment = answer(true, Json{{"status", true}, {"data", Json::object()}});
            await(home.getPaymentMethodCategory(QDateTime::currentDateTime()));
            QVERIFY(home.paymentCategorySaleData().isValid());
            repo->payment = r;
            await(home.getPaymentMethodCategory(QDateTime::currentDateTime()));
            QVERIFY(!home.paymentCategorySaleData().isValid());
            QVERIFY(!home.isPaymentCategoryLoading());
        }
        // One update for each load: one before the loop and two in each of its two rounds, 1 + 2 *
        // 2 = 5. Failed loads have to announce themselves too.
        QCOMPARE(updates.count(), 5);
    }
};

// --- cart display settings ---------------------------------------------------------------------------

namespace {
// Holds a single settings row in memory and counts the calls, so the tests can tell a load from a
// call that did nothing. rowAfterEnsure = false makes a store which cannot create its row;
// failRead makes reading throw.
class FakeCartStore : public CartSettingsStore
{
public:
    std::optional<CartSettingsRow> row;
    bool rowAfterEnsure = true;
    int reads = 0;
    int ensures = 0;
    bool failRead = false;
    QStringList writtenLayout;
    QCoro::Task<> ensureRow() override
    {
        ++ensures;
        // An existing row is left as it is; a default one is made only when there is none, so a
        // row placed by a test survives the load.
        if (!row && rowAfterEnsure)
            row = CartSettingsRow{};
        co_return;
    }
    QCoro::Task<std::optional<CartSettingsRow>> getSettings() override
    {
        // Counted before the failure is raised, so a failed attempt is included in reads.
        ++reads;
        if (failRead)
            throw std::runtime_error("disk I/O error");
        co_return row;
    }
    // Keeps the first list alone. An empty writtenLayout is how the store-switch test sees that
    // nothing was written.
    QCoro::Task<> updateFromApiResponse(QStringList layout, QStringList) override
    {
        writtenLayout = layout;
        co_return;
    }
};
// Gives default settings for any store, or throws as if there were no connection. The error is
// raised inside the coroutine, so the caller meets it where it awaits the task.
class FakeRemote : public CartSettingsRemote
{
public:
    bool fail = false;
    QCoro::Task<std::optional<CartServerSettings>> getCartSettings(QString) override
    {
        if (fail)
            throw std::runtime_error("offline");
        co_return CartServerSettings{};
    }
};
} // namespace

class CartSettingsTest : public QObject
{
    Q_OBJECT
    FakeCartStore *m_store = nullptr;
    // False makes the provider return nullptr, the state in which no store file is open. It is
    // read at each call, so a test can open the store halfway through.
    bool m_open = false;
private Q_SLOTS:
    void init()
    {
        m_store = new FakeCartStore;
        m_open = true;
        CartSettingsSource::setStoreProvider([this]() -> CartSettingsStore * { return m_open ? m_store : nullptr; });
    }
    // Clears the provider before deleting the store it hands out, and drops the remote that
    // failuresFallBack registers, so that no later test reaches either of them.
    void cleanup()
    {
        CartSettingsSource::setStoreProvider({});
        CartSettingsSource::setRemote(nullptr);
        delete m_store;
    }

    // Three stages: with the store closed, the load leaves the settings marked as not loaded, so
    // it can be tried again; once open, the row replaces what was set before; after that, a
    // further load does nothing.
    void loadsOnceFromTheRow()
    {
        m_open = false;
        HomeController home;
        await(home.loadCartSettings());
        QVERIFY(!home.cartSettingsLoaded());
        m_open = true;
        CartSettingsRow row;
        row.hideTable = true;
        row.hideTag = true;
        row.defaultTaxRate = 18;
        row.defaultUnit = QStringLiteral("{\"id\":3,\"name\":\"KG\"}");
        m_store->row = row;
        // Sets many switches to true first, so that a later false, as for hideAddOns, is known to
        // come from the row and not from a default.
        home.updateCartSettings({}, true, true, true, true, 5, true, false, false); // overwritten by the load
        await(home.loadCartSettings());
        QVERIFY(home.cartSettingsLoaded());
        QVERIFY(home.hideTable());
        QVERIFY(!home.hideAddOns());
        QCOMPARE(home.defaultTaxRate(), 18.0);
        QCOMPARE(home.defaultUnit().toMap().value("name").toString(), QStringLiteral("KG"));
        // A change made after the load has to last: the second load must neither read again (reads
        // stays at 1) nor put the row's values back over it.
        home.updateCartSettings({}, true, false, false, false, 0, false, false, false);
        await(home.loadCartSettings());
        QCOMPARE(m_store->reads, 1);
        QVERIFY(home.hideAddOns());
    }

    // Texts that give no unit: empty, not JSON, and valid JSON that is a list and not an object.
    // The last row is about the settings row itself, which cannot be created.
    void badUnitAndMissingRow_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<bool>("rowAfterEnsure");
        QTest::newRow("empty unit") << "" << true;
        QTest::newRow("unit not JSON") << "{kg" << true;
        QTest::newRow("unit a list") << "[1]" << true;
        QTest::newRow("no row even after retry") << "" << false;
    }
    // Whatever is wrong with the unit, the load has to finish, leave the unit invalid, and still
    // apply the rest of the row; hideBatch proves the latter.
    void badUnitAndMissingRow()
    {
        QFETCH(QString, unit);
        QFETCH(bool, rowAfterEnsure);
        m_store->rowAfterEnsure = rowAfterEnsure;
        if (rowAfterEnsure) {
            CartSettingsRow row;
            row.hideBatch = true;
            row.defaultUnit = unit;
            m_store->row = row;
        }
        HomeController home;
        await(home.loadCartSettings());
        QVERIFY(home.cartSettingsLoaded());
        QVERIFY(!home.defaultUnit().isValid());
        QCOMPARE(home.hideBatch(), rowAfterEnsure);
        // With a row in place, one ensureRow call is enough. When the read finds nothing, the row
        // is ensured once more, which makes two calls, and after that the load goes on with
        // defaults instead of trying for ever.
        QCOMPARE(m_store->ensures, rowAfterEnsure ? 1 : 2);
    }

    // Two failures with different results: a failing server leaves the local row in force, while a
    // failing local read puts all settings back to their defaults.
    void failuresFallBack()
    {
        FakeRemote remote;
        remote.fail = true;
        CartSettingsSource::setRemote(&remote);
        CartSettingsRow row;
        row.hideSerial = true;
        m_store->row = row;
        HomeController home;
        await(home.loadCartSettings()); // the server failing changes nothing but the log
        QVERIFY(home.hideSerial());

        HomeController other;
        m_store->failRead = true;
        // Values other than the defaults are set beforehand, so that the false and the 0 checked
        // below can only come from the fallback. The failed load still counts as loaded.
        other.updateCartSettings({}, true, true, true, true, 5, true, true, true);
        await(other.loadCartSettings());
        QVERIFY(other.cartSettingsLoaded());
        QVERIFY(!other.hideSerial());
        QCOMPARE(other.defaultTaxRate(), 0.0);
    }

    // At a store switch nothing is read or written before the new store's file is open.
    void storeSwitchOnlyForgets()
    {
        CartSettingsRow first;
        first.hideTable = true;
        m_store->row = first;
        HomeController home;
        await(home.loadCartSettings());
        QCOMPARE(m_store->reads, 1);
        // The call just drops the loaded mark. The counter stays at 1 and nothing is written, so
        // the old store's values cannot reach the new store's file.
        home.refreshCartSettingsFromStoreSwitch();
        QVERIFY(!home.cartSettingsLoaded());
        QCOMPARE(m_store->reads, 1);
        QVERIFY(m_store->writtenLayout.isEmpty());
        // Stands for the newly opened store. The next load reads again because the mark was
        // dropped, and takes over the different value.
        CartSettingsRow second;
        second.hideTable = false;
        m_store->row = second;
        await(home.loadCartSettings());
        QVERIFY(!home.hideTable());
    }
};

// --- admin PIN rules and right names ------------------------------------------------------------------

class PinRulesTest : public QObject
{
    Q_OBJECT
    AdminPinSettings m_settings;
private Q_SLOTS:
    // The provider returns the settings as they are when asked, so a test can change m_settings
    // between two checks without installing it again.
    void init()
    {
        AdminPinHelper::setSettingsProvider([this] { return m_settings; });
    }
    void cleanup() { AdminPinHelper::setSettingsProvider({}); }

    // Status values for a table, with the protection on or off. "Pending" in any case asks for the
    // PIN; another status, or an invalid variant for no status, does not.
    void pendingTable_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<QVariant>("status");
        QTest::addColumn<bool>("needed");
        QTest::newRow("Pending") << true << QVariant("Pending") << true;
        QTest::newRow("PENDING") << true << QVariant("PENDING") << true;
        QTest::newRow("occupied") << true << QVariant("occupied") << false;
        QTest::newRow("no status") << true << QVariant() << false;
        QTest::newRow("protection off") << false << QVariant("pending") << false;
    }
    void pendingTable()
    {
        QFETCH(bool, on);
        QFETCH(QVariant, status);
        QFETCH(bool, needed);
        m_settings.enableAdminPin = on;
        QCOMPARE(AdminPinHelper::shouldRequireAdminPinForPendingTable(status), needed);
        // The general rule looks at the switch alone. In the "occupied" row an ordinary action
        // therefore needs the PIN while the table rule does not.
        QCOMPARE(AdminPinHelper::shouldRequireAdminPinForAction(), on);
    }

    // Sets an order's past states against its present one. Having once been delivered is enough to
    // ask for the PIN, even if the order is pending again.
    void orderEdit_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<QStringList>("history");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("needed");
        QTest::newRow("completed lower case") << true << QStringList{} << "completed" << true;
        QTest::newRow("delivered once") << true << QStringList{"PENDING", "DELIVERED"} << "PENDING" << true;
        QTest::newRow("never done") << true << QStringList{"PENDING", "", "ACCEPTED"} << "PENDING" << false;
        QTest::newRow("protection off") << false << QStringList{"COMPLETED"} << "COMPLETED" << false;
    }
    void orderEdit()
    {
        QFETCH(bool, on);
        QFETCH(QStringList, history);
        QFETCH(QString, status);
        QFETCH(bool, needed);
        m_settings.enableAdminPin = on;
        QVariantList entries;
        // An empty string in the table becomes an entry without a status key, so the "never done"
        // row also checks that such an entry is passed over.
        for (const QString &s : history)
            entries.append(s.isEmpty() ? QVariantMap{} : QVariantMap{{"status", s}});
        QCOMPARE(AdminPinHelper::orderRequiresPinForEdit(entries, status), needed);
    }

    // Goes through the stored PIN's states: protection on without a PIN, on with one, and off with
    // one still stored. Only the middle state asks for the PIN before the protection can be
    // switched off; asking in the first would leave no way to answer.
    void disablingAndValidation()
    {
        m_settings = {true, {}};
        QVERIFY(!AdminPinHelper::shouldRequirePinToDisableAdminPin());
        QVERIFY(!AdminPinHelper::validatePin(QString())); // no stored PIN never validates
        m_settings = {true, QStringLiteral("4821")};
        QVERIFY(AdminPinHelper::shouldRequirePinToDisableAdminPin());
        bool verified = false;
        // The sink writes to a local by reference, which is why it is removed again below, before
        // that local goes out of scope.
        AdminPinHelper::setVerifiedSink([&](bool v) { verified = v; });
        // The whole PIN has to match: neither one digit too few nor one too many passes, and the
        // sink must not have reported a success by then.
        QVERIFY(!AdminPinHelper::validatePin(QStringLiteral("482")));
        QVERIFY(!AdminPinHelper::validatePin(QStringLiteral("48210")));
        QVERIFY(!verified);
        QVERIFY(AdminPinHelper::validatePin(QStringLiteral("4821")));
        QVERIFY(verified);
        AdminPinHelper::setVerifiedSink({});
        m_settings = {false, QStringLiteral("4821")};
        QVERIFY(!AdminPinHelper::shouldRequirePinToDisableAdminPin());
    }

    // A right is written as module, underscore, action. Without an action it means "view", and
    // pieces after the second are dropped, so "a_b_c" is read as "a" with "b".
    void rightNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("action");
        QTest::newRow("module alone") << "order" << "order" << "view";
        QTest::newRow("module and action") << "order_add" << "order" << "add";
        QTest::newRow("extra pieces ignored") << "a_b_c" << "a" << "b";
    }
    void rightNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, module);
        QFETCH(QString, action);
        const auto r = AdminPinHelper::splitRight(name);
        QCOMPARE(r.module, module);
        QCOMPARE(r.action, action);
        QCOMPARE(AdminPinHelper::deniedSuffix(QStringLiteral("product")), QStringLiteral("PRODUCT (view)"));
    }
    // In Hindi and Bengali the permission page names the module and the action in the language's words, as the
    // staff form does, never the code ("BOOKINGPRINTER (view)").
    void deniedRightInTheLanguage()
    {
        // The language is shared by the whole process, so the old one is noted and restored by the
        // guard, also when a comparison fails and returns early. Later tests expect the English
        // wording.
        const QString before = LocalString::instance().locale();
        const auto back = qScopeGuard([&] { LocalString::instance().setLocale(before); });
        LocalString::instance().setLocale(QStringLiteral("hi_IN"));
        QCOMPARE(AdminPinHelper::deniedSuffix(QStringLiteral("bookingPrinter")), QStringLiteral("प्रिंटर बुकिंग (देखें)"));
        LocalString::instance().setLocale(QStringLiteral("bn_IN"));
        // The expected text is put together from the language table, by the module's label key and
        // the word for "Add". The check below it makes sure that the result does not contain the
        // bare code in capitals.
        QCOMPARE(AdminPinHelper::deniedSuffix(QStringLiteral("report_add")), LocalString::instance().text(QStringLiteral("staff_module_report")) + QStringLiteral(" (") + LocalString::instance().text(QStringLiteral("Add")) + QLatin1Char(')'));
        QVERIFY(!AdminPinHelper::deniedSuffix(QStringLiteral("report_add")).contains(QLatin1String("REPORT")));
    }

    // A missing right's tag and refusal read as each language composes them: English as the server words it, Hindi
    // and Bengali a short label before the right, never a sentence's full stop ("।", ".") before the colon.
    void deniedTextInEachLanguage_data()
    {
        // Full refusal texts for a language and a right. A right without an action shows the word
        // for "view", as splitRight fills it in.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("text");
        QTest::newRow("English") << "en_US" << "product"
                                 << "You dont have permission to access this feature.: PRODUCT (view)";
        QTest::newRow("English, an action") << "en_US" << "order_delete"
                                            << "You dont have permission to access this feature.: ORDER (delete)";
        QTest::newRow("Hindi") << "hi_IN" << "product" << QString::fromUtf8("अनुमति नहीं: उत्पाद (देखें)");
        QTest::newRow("Hindi, notifications") << "hi_IN" << "notification" << QString::fromUtf8("अनुमति नहीं: सूचनाएँ (देखें)");
        QTest::newRow("Bengali") << "bn_IN" << "product" << QString::fromUtf8("অনুমতি নেই: পণ্য (দেখুন)");
    }
    // Two functions compose this text, one from the whole right and one from module and action
    // apart. Both are compared with the same expectation, so that the menu side and the write side
    // cannot drift apart.
    void deniedTextInEachLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QString, right);
        QFETCH(QString, text);
        const QString before = LocalString::instance().locale();
        const auto back = qScopeGuard([&] { LocalString::instance().setLocale(before); });
        LocalString::instance().setLocale(locale);
        QCOMPARE(AdminPinHelper::deniedText(right), text);
        const auto r = AdminPinHelper::splitRight(right);
        QCOMPARE(writerights::deniedText(r.module, r.action), text);
        // English is left out because its sentence does end in a full stop before the colon
        // ("feature.:"), which is exactly what the loop forbids in the other languages.
        if (locale != QLatin1String("en_US"))
            for (const char *stop : {"।:", "।", ".:"})
                QVERIFY2(!text.contains(QString::fromUtf8(stop)), qPrintable(text));
    }

    // For staff the assigned map decides: view is granted and add is false, so "order" is held and
    // "order_add" is not. After the change to OWNER the same map is still assigned, yet the
    // refused right is held, so an owner is not bound by it.
    void rightsFollowTheUser()
    {
        TavoConfig::instance().setUserType(QStringLiteral("STAFF"));
        // The map says "orders" while the right asks for "order"; the plural key has to answer for
        // the singular name.
        Utils::setAssignedPermissions(Json{{"orders", {{"view", true}, {"add", false}}}});
        QVERIFY(AdminPinHelper::holdsRight(QStringLiteral("order")));
        QVERIFY(!AdminPinHelper::holdsRight(QStringLiteral("order_add")));
        TavoConfig::instance().setUserType(QStringLiteral("OWNER"));
        QVERIFY(AdminPinHelper::holdsRight(QStringLiteral("order_add")));
        Utils::clearAssignedPermissions();
    }
};

// --- version check ----------------------------------------------------------------------------------

class VersionTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // All rows are compared with an installed version 2.0.7; true means that the announced version
    // is offered.
    void compare_data()
    {
        QTest::addColumn<QString>("announced");
        QTest::addColumn<bool>("offered");
        QTest::newRow("same") << "2.0.7" << false;
        QTest::newRow("older") << "2.0.6" << false;
        QTest::newRow("patch newer") << "2.0.8" << true;
        // The parts are compared as numbers: 10 is greater than 7, whereas a comparison as text
        // would place "10" before "7" and offer nothing.
        QTest::newRow("two-digit part") << "2.0.10" << true;
        // A shorter version is not newer just because it matches as far as it goes. In the next
        // row the second part already decides, 1 against 0, and the missing third part plays no
        // role.
        QTest::newRow("shorter equal") << "2.0" << false;
        QTest::newRow("minor newer, shorter") << "2.1" << true;
        QTest::newRow("with v") << "v3.0.0" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("not a version") << "latest" << false;
    }
    void compare()
    {
        QFETCH(QString, announced);
        QFETCH(bool, offered);
        QCOMPARE(UpdateAnnouncement::isNewer(announced, QStringLiteral("2.0.7")), offered);
    }

    // Feeds three answers to one object. Each replaces the one before completely: the second has
    // no link, so the link from the first must not remain, and the third has no version, so there
    // is nothing left to offer.
    void answerIsRead()
    {
        UpdateAnnouncement a;
        QVERIFY(!a.updateAvailable());
        a.applyAnswer(Json{{"windowsAppVersion", "2.1.0"}, {"windowsAppLink", "https://example.invalid/k.exe"}});
        QVERIFY(a.updateAvailable());
        QVERIFY(!a.windowsForceUpdate()); // no flag: optional
        QCOMPARE(a.latestVersion(), QStringLiteral("2.1.0"));
        a.applyAnswer(Json{{"windowsAppVersion", "2.1.0"}, {"windowsForceUpdate", true}});
        QVERIFY(a.windowsForceUpdate());
        QVERIFY(a.windowsAppLink().isEmpty());
        a.applyAnswer(Json::object()); // no version: nothing to offer
        QVERIFY(!a.updateAvailable());
        // Answers are counted as they arrive, the one without a version included.
        QCOMPARE(a.answerCount(), 3);
    }

    // Shows the limits of the item reader: markup inside an item is kept as it stands, an item
    // that spans a line break is skipped while the next is still found, and upper-case tags are
    // not recognised.
    void releaseItems_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("two items") << "<ul><li>Faster bills</li><li>New <b>report</b></li></ul>"
                                   << QStringList{"Faster bills", "New <b>report</b>"};
        QTest::newRow("no list") << "<p>Fixes</p>" << QStringList{};
        QTest::newRow("line break inside an item") << "<li>one\ntwo</li><li>three</li>" << QStringList{"three"};
        QTest::newRow("upper-case tags do not count") << "<LI>x</LI>" << QStringList{};
    }
    void releaseItems()
    {
        QFETCH(QString, html);
        QFETCH(QStringList, items);
        QCOMPARE(UpdateAnnouncement::listItems(html), items);
    }
};

// --- desktop shell menu state -------------------------------------------------------------------

class WebRootStateTest : public QObject
{
    Q_OBJECT
    FakeMilkAccess m_milk;
private Q_SLOTS:
    // A factory owner gets all the milk groups, and taps needs at least two of them, the second
    // with three items or more. The fake is a member of the test object and is therefore still
    // alive when cleanup removes the provider.
    void init()
    {
        TavoConfig::instance().setUserType(QStringLiteral("OWNER"));
        m_milk.level = QStringLiteral("FACTORY_OWNER");
        MilkAccessSource::setProvider([this] { return &m_milk; });
    }
    void cleanup() { MilkAccessSource::setProvider({}); }

    // One long walk through the menu in which each step builds on the last: the choices made under
    // "Inventory" are still looked at after other entries have been opened. Steps cannot be moved
    // without changing what the later checks expect.
    void taps()
    {
        HomeController home;
        home.setMenuOptions(false, true);
        WebRootState s;
        s.setHome(&home);
        // Positions with the marketplace and the milk module on: Dashboard 0, Inventory 1, Orders
        // 2, Purchase 3, Vendalo 4, Milk Distribution 5, Expense 6. The next line confirms one of
        // them before the others are relied upon.
        const int inventory = 1, milk = 5, expense = 6;
        QCOMPARE(home.menuEntries()[milk].title, QStringLiteral("Milk Distribution"));

        // Plain sub-entries: opens, first highlighted and shown; a second tap closes and keeps the page.
        QCOMPARE(s.handleMenuTap(inventory), QString());
        QCOMPARE(s.expandedMenuIndex(), inventory);
        QCOMPARE(home.selectedBottomIndex(), inventory);
        QVERIFY(s.isSubSelected(inventory, 0));
        QCOMPARE(s.pageEntry(inventory).value("title").toString(), QStringLiteral("Product"));
        s.handleSubMenuTap(inventory, 2);
        QCOMPARE(s.pageEntry(inventory).value("title").toString(), QStringLiteral("Price Category"));
        // The second tap on an open entry only folds it up; the choice of "Price Category" is
        // remembered, and the third tap brings it back, not the first sub-entry.
        s.handleMenuTap(inventory);
        QCOMPARE(s.expandedMenuIndex(), -1);
        s.handleMenuTap(inventory); // remembered choice shown again
        QVERIFY(s.isSubSelected(inventory, 2));

        // Groups: the first group opens with its first nested entry.
        s.handleMenuTap(milk);
        QVERIFY(s.isGroupOpen(milk, 0));
        QVERIFY(s.isNestedSelected(milk, 0, 0));
        QCOMPARE(s.pageEntry(milk).value("milkItem").toString(), QStringLiteral("Pickups"));
        // Indexes are entry, group, item. Group 1 is "Dashboards", whose item 2 for a factory
        // owner is "Partner Dashboard". The selection moves there, while the first group stays
        // open until it is toggled.
        s.handleNestedSubMenuTap(milk, 1, 2);
        QVERIFY(s.groupHasSelection(milk, 1));
        s.toggleGroup(milk, 0);
        QVERIFY(!s.isGroupOpen(milk, 0));

        // An entry without a sub-menu closes the open one and forgets only its own choice.
        s.handleMenuTap(expense);
        QCOMPARE(s.expandedMenuIndex(), -1);
        QVERIFY(s.isSubSelected(inventory, 2));
        QCOMPARE(s.pageEntry(expense).value("title").toString(), QStringLiteral("Expense"));
        // Purchase has no page of its own until a sub-entry is chosen.
        QCOMPARE(s.pageEntry(3).value("page").toString(), QStringLiteral("SelectSubmenu"));

        // Collapsed: choosing a sub-entry closes the sub-menu.
        s.setIsCollapsed(true);
        s.handleMenuTap(3);
        s.handleSubMenuTap(3, 1);
        QCOMPARE(s.expandedMenuIndex(), -1);

        // The last entry asks to log out and changes nothing.
        const int before = home.selectedBottomIndex();
        QCOMPARE(s.handleMenuTap(int(home.menuEntries().size()) - 1), QStringLiteral("logout"));
        QCOMPARE(home.selectedBottomIndex(), before);

        // Unlike a tap on an entry without a sub-menu, this also forgets the choice remembered for
        // "Inventory".
        s.goToDashboard();
        QCOMPARE(home.selectedBottomIndex(), 0);
        QVERIFY(!s.isSubSelected(inventory, 2));
    }

    // Milk access arrives after the first menu and inserts its entry above Settings: the open sub-menu and its
    // chosen entry stay with Settings (they stayed at the old index, on the entry above it).
    void aRebuildKeepsChoicesWithTheirEntry()
    {
        // Replaces the provider from init, so the first menu is built without the milk entry.
        MilkAccessSource::setProvider([] { return nullptr; });
        HomeController home;
        home.setMenuOptions(false, true);
        WebRootState s;
        s.setHome(&home);
        // Looks the title up in the current menu at each call, so the same helper gives the
        // position before and after the rebuild. It returns -1 for a title that is not there.
        const auto indexOf = [&](const QString &title) {
            const auto &entries = home.menuEntries();
            for (int i = 0; i < int(entries.size()); ++i)
                if (entries[i].title == title)
                    return i;
            return -1;
        };
        const int before = indexOf(QStringLiteral("Settings"));
        QVERIFY(before > 0);
        s.handleMenuTap(before);
        s.handleSubMenuTap(before, 1);
        QCOMPARE(s.expandedMenuIndex(), before);

        // The second build adds one entry above "Settings". In the order topLevel lists, with the
        // marketplace on, that moves it from 9 to 10.
        MilkAccessSource::setProvider([this] { return &m_milk; });
        home.setMenuOptions(false, true);
        const int after = indexOf(QStringLiteral("Settings"));
        QCOMPARE(after, before + 1);
        QCOMPARE(s.expandedMenuIndex(), after);
        QVERIFY(s.isSubSelected(after, 1));
        // The old index now belongs to another entry, which must not inherit the choice. Together
        // with the check above, this shows that the choice was moved and not copied.
        QVERIFY(!s.isSubSelected(before, 1));
    }
};

// --- shell actions: store-table switch, refresh buttons, milk access check, expiry alert ---------------

class ShellActionsTest : public QObject
{
    Q_OBJECT
    QStringList m_toasts;
    // Each value passed on to the invoice settings, in order, so that both a missing and a
    // repeated save would show.
    QList<bool> m_saved;
    int m_cartCleared = 0;
    // Not owned here: the registry holds the controller and destroys it at the reset in cleanup.
    // The pointer is valid from init to cleanup, within one test.
    StoreController *m_store = nullptr;
    // Lives as long as the test object, because the preferences file inside it is used by all
    // tests of this class.
    QTemporaryDir m_prefs;
private Q_SLOTS:
    void initTestCase()
    {
        // The store controller's start loads go to a closed loopback port, under a session (without one
        // they would not be sent at all).
        ApiRoutes::setHostOverride(QStringLiteral("http://127.0.0.1:9/"));
        // Has to come before the token is saved, so that the token goes into the temporary file
        // and not into the real preferences.
        Preferences::resetShared(m_prefs.filePath(QStringLiteral("prefs.json")));
        SessionManager().saveToken(QStringLiteral("shell-test"));
        connect(&ToastBus::instance(), &ToastBus::toastRequested, this, [this](const QString &t) { m_toasts << t; });
    }
    // Starts each test with empty records and a new store controller. Hooks that write to the
    // members take the place of the cart and the invoice settings, so their calls can be counted.
    void init()
    {
        m_toasts.clear();
        m_saved.clear();
        m_cartCleared = 0;
        m_store = Registry::instance().put(std::make_unique<StoreController>(), true);
        ShellActions::Hooks &h = ShellActions::hooks();
        h.updateInvoiceTableOrdering = [this](bool on) { m_saved << on; };
        h.clearCart = [this] { ++m_cartCleared; };
    }
    // Clears what the tests installed. The hooks go first, as they refer to this object, and the
    // registry reset ends the store controller. The user type returns to OWNER because the switch
    // test changes it.
    void cleanup()
    {
        ShellActions::hooks() = {};
        Utils::clearAssignedPermissions();
        TavoConfig::instance().setUserType(QStringLiteral("OWNER"));
        Registry::instance().reset();
        MilkAccessSource::setProvider({});
        MilkAccessSource::setFactory({});
        HomeController::setExpiringBatchesProvider({});
    }

    // Who may use the table-ordering switch. An owner needs no grant, staff need edit under
    // "table" or "tables", and an empty user type is refused.
    void tableOrderingSwitch_data()
    {
        QTest::addColumn<QString>("userType");
        QTest::addColumn<QString>("rights"); // JSON
        QTest::addColumn<bool>("allowed");
        QTest::newRow("owner") << "OWNER" << "{}" << true;
        QTest::newRow("staff with table edit") << "STAFF" << R"({"table":{"edit":true}})" << true;
        QTest::newRow("staff with tables edit") << "STAFF" << R"({"tables":{"edit":true}})" << true;
        QTest::newRow("staff with table view only") << "STAFF" << R"({"table":{"view":true,"edit":false}})" << false;
        QTest::newRow("no user type") << "" << "{}" << false;
    }
    // Checks that an allowed change takes effect everywhere and a refused one nowhere. Allowed:
    // the store is switched on, the value saved once, the cart cleared once, and no message shown.
    // Refused: none of these, and one message instead.
    void tableOrderingSwitch()
    {
        QFETCH(QString, userType);
        QFETCH(QString, rights);
        QFETCH(bool, allowed);
        TavoConfig::instance().setUserType(userType);
        Utils::setAssignedPermissions(Json::parse(rights.toStdString()));
        QCOMPARE(ShellActions::instance().handleTableOrderingToggle(true), allowed);
        QCOMPARE(m_store->enableTableOrdering(), allowed);
        QCOMPARE(m_saved, allowed ? QList<bool>{true} : QList<bool>{});
        QCOMPARE(m_cartCleared, allowed ? 1 : 0);
        QCOMPARE(m_toasts, allowed ? QStringList{} : QStringList{QStringLiteral("Permission Denied")});
    }

    // With no hooks set, the switch still has to work in both directions, so the action must cope
    // with an absent cart or invoice module and not call an empty function.
    void tableOrderingWithoutCartOrInvoices()
    {
        ShellActions::hooks() = {};
        QVERIFY(ShellActions::instance().handleTableOrderingToggle(true));
        QVERIFY(m_store->enableTableOrdering());
        QVERIFY(ShellActions::instance().handleTableOrderingToggle(false));
        QVERIFY(!m_store->enableTableOrdering());
    }

    // Covers three buttons: the dashboard reports back after a fixed delay, the printer scan goes
    // through a hook and shows a message, and the invoice refresh waits for its reload.
    void refreshButtons()
    {
        FakeClock clock;
        Clock::install(&clock);
        QSignalSpy dashboard(&ShellActions::instance(), &ShellActions::dashboardRefreshFinished);
        ShellActions::instance().refreshDashboard();
        // The delay is 2000 ms: after 1999 nothing has been reported, and one more millisecond
        // brings exactly one signal.
        clock.advance(1999);
        QCOMPARE(dashboard.count(), 0);
        clock.advance(1);
        QCOMPARE(dashboard.count(), 1);
        // The fake clock is a local and must be taken out before it dies. The reload below also
        // sleeps, and nothing would move the fake clock forward for it.
        Clock::install(nullptr);

        int scans = 0;
        ShellActions::hooks().scanPrinters = [&scans] { ++scans; };
        ShellActions::instance().refreshPrinters();
        QCOMPARE(scans, 1);
        QCOMPARE(m_toasts, QStringList{QStringLiteral("Scanning for printers...")});

        // The invoice refresh finishes only after the reload, also when the reload fails.
        int reloads = 0;
        // Suspends once before it throws, so the failure arrives later and not during the call.
        // The captured reference lives in the lambda object, which has to remain in the hooks
        // while the coroutine runs.
        ShellActions::hooks().reloadInvoiceSettings = [&reloads]() -> QCoro::Task<> {
            ++reloads;
            co_await Clock::sleep(10);
            throw std::runtime_error("offline");
        };
        await(ShellActions::instance().refreshInvoiceSettingsTask());
        QCOMPARE(reloads, 1);
    }

    // The first check finds no access controller and has the factory make one; the second finds it
    // registered. So one object is created and asked twice.
    void compactShellMilkCheck()
    {
        FakeMilkAccess made;
        int created = 0;
        MilkAccessSource *registered = nullptr;
        // Both lambdas share the variable by reference: what the factory stores is what the
        // provider returns at the next call.
        MilkAccessSource::setProvider([&registered] { return registered; });
        MilkAccessSource::setFactory([&] {
            ++created;
            registered = &made;
            return registered;
        });
        ShellActions::instance().startMilkAccessCheck();
        ShellActions::instance().startMilkAccessCheck();
        QCOMPARE(created, 1);
        QCOMPARE(made.checks, 2);

        // Without the milk module nothing is registered and nothing is asked.
        MilkAccessSource::setProvider({});
        MilkAccessSource::setFactory({});
        QCOMPARE(MilkAccessSource::ensureRegistered(), nullptr);
        ShellActions::instance().startMilkAccessCheck();
    }

    void expiryAlert_data()
    {
        QTest::addColumn<int>("expired");
        QTest::addColumn<int>("soon");
        QTest::addColumn<QString>("line");
        QTest::newRow("both") << 2 << 3 << "2 expired, 3 expiring soon";
        QTest::newRow("none expired") << 0 << 4 << "4 expiring soon";
    }
    // Checks the wording, then the counts in three situations: no provider, a provider with
    // numbers, and a provider that fails.
    void expiryAlert()
    {
        QFETCH(int, expired);
        QFETCH(int, soon);
        QFETCH(QString, line);
        QCOMPARE(HomeController::expiryAlertLine(expired, soon), line);
        HomeController home;
        home.setLoadOnInit(false);
        await(home.fetchExpiringBatches());
        QCOMPARE(home.expiredBatchCount() + home.expiringSoonBatchCount(), 0);
        HomeController::setExpiringBatchesProvider([=]() -> QCoro::Task<HomeController::ExpiringBatchCounts> {
            co_return HomeController::ExpiringBatchCounts{expired, soon};
        });
        await(home.fetchExpiringBatches());
        QCOMPARE(home.expiredBatchCount(), expired);
        QCOMPARE(home.expiringSoonBatchCount(), soon);
        // A failed look-up shows no alert.
        HomeController::setExpiringBatchesProvider([]() -> QCoro::Task<HomeController::ExpiringBatchCounts> {
            throw std::runtime_error("database closed");
            co_return {};
        });
        await(home.fetchExpiringBatches());
        // The counts from the load before, for example 2 and 3, must be back at 0; old numbers
        // must not survive a failed look-up.
        QCOMPARE(home.expiredBatchCount() + home.expiringSoonBatchCount(), 0);
    }
};

// --- routes -------------------------------------------------------------------------------------------

class ShellRoutesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Opening a shell leaves entries in both singletons, so they are emptied after each row and
    // the next width starts from nothing.
    void cleanup()
    {
        Navigator::instance().reset();
        Registry::instance().reset();
    }
    void windowWidthPicksTheShell_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<QString>("route");
        QTest::newRow("narrow") << 599.0 << "/rootScreen";
        // The limit itself belongs to the wide shell: 600 opens the web root, 599 the narrow one.
        QTest::newRow("at the limit") << 600.0 << "/rootWebScreen";
        QTest::newRow("wide") << 1366.0 << "/rootWebScreen";
    }
    void windowWidthPicksTheShell()
    {
        QFETCH(double, width);
        QFETCH(QString, route);
        // The routes have to be set after the reset and before the navigation, since names are
        // matched against that table.
        Navigator::instance().reset();
        Navigator::instance().setRoutes(PageRoutes::getPageRoutes());
        // Both shells and the permission page must be known and name a screen, whichever width the
        // row uses. The route's name is printed when one of them is missing.
        for (const QString &name : {PageRoutes::kRoot, PageRoutes::kRootWeb, Navigator::kPermissionDenied}) {
            const RouteEntry *entry = Navigator::instance().match(name);
            QVERIFY2(entry && !entry->screen.isEmpty(), qPrintable(name));
        }
        PageRoutes::navigateToRootPage(width);
        QCOMPARE(Navigator::instance().currentRoute(), route);
        // The root page stands alone on the stack, so there is nothing to go back to beneath it.
        QCOMPARE(Navigator::instance().depth(), 1);
        // The shell's binding leaves the process-wide controllers registered.
        QVERIFY(Registry::instance().isRegistered<HomeController>());
        QVERIFY(Registry::instance().isRegistered<UpdateAnnouncement>());
    }
};

// Names the test classes to run. They are declared in this source with Q_OBJECT, so the generated
// moc code has to be included at the end, after their definitions.
KIRAVO_TEST_MAIN(QGuiApplication, ShellRoutesTest, SideMenuTest, MenuRebuildTest, HomeDataTest, CartSettingsTest, PinRulesTest,
                 VersionTest, WebRootStateTest, ShellActionsTest)
#include "tst_shell.moc"
