/*
 * Builds the side menu as a tree of MenuOptions and converts it to variants. Builder makes the
 * complete tree from the inputs and marks, but keeps, the entries whose right fails. build() then
 * prunes the marked ones, while pagesOffered() walks the unpruned tree to collect page names. The
 * milk branch comes ready-made from MilkMenu::build(); its entries skip the rights table here,
 * because their pages check access when shown.
 */
#include "shell/MenuOptions.h"

#include "ui/WriteRights.h"

QVariantMap MenuOptions::toVariant() const
{
    // The original page name stays in the struct and only the exported value is swapped. Lists
    // from build() hold no denied entries, so the swap matters for entries converted without that
    // pruning.
    QVariantMap m{
        {QStringLiteral("title"), title},
        {QStringLiteral("icon"), icon},
        {QStringLiteral("page"), denied ? SideMenu::kPermissionDeniedPage : page},
        {QStringLiteral("denied"), denied},
        {QStringLiteral("milkItem"), milkItem},
        {QStringLiteral("headerActions"), headerActions},
        {QStringLiteral("showHeader"), showHeader},
        {QStringLiteral("hasSubMenu"), hasSubMenu()},
    };
    // Written for an empty submenu too: such an entry exports hasSubMenu false together with an
    // empty "subMenu" list. The key is missing only when no submenu was set.
    if (subMenu)
        m.insert(QStringLiteral("subMenu"), SideMenu::toVariantList(*subMenu));
    return m;
}

namespace SideMenu {

QVariantList toVariantList(const std::vector<MenuOptions> &entries)
{
    QVariantList out;
    out.reserve(qsizetype(entries.size()));
    for (const MenuOptions &e : entries)
        out.append(e.toVariant());
    return out;
}

namespace {

class Builder
{
public:
    explicit Builder(const MenuInputs &in) : m_in(in) {}

    // An entry with a page, offered when the rights table's row of the page allows it (denied: no row, or its
    // right fails).
    MenuOptions page(const QString &title, const char *icon, const char *page, QStringList headerActions = {}) const
    {
        MenuOptions m;
        m.title = title;
        m.icon = QString::fromLatin1(icon);
        m.page = QString::fromLatin1(page);
        // The rights row is found by page name, so m.page has to be filled in before this line.
        m.denied = !writerights::menuAllows(writerights::menuRowFor(m.page), m_in.hasRight);
        m.headerActions = std::move(headerActions);
        return m;
    }
    // A group has no page and its denied flag stays false, so whether it survives the pruning
    // depends on its entries alone.
    static MenuOptions group(const QString &title, const char *icon, std::vector<MenuOptions> entries)
    {
        MenuOptions m;
        m.title = title;
        m.icon = QString::fromLatin1(icon);
        m.subMenu = std::move(entries);
        return m;
    }

    MenuOptions dashboard() const
    {
        return page(QStringLiteral("Dashboard"), "dashboard_outlined", "DashboardScreen", {QStringLiteral("dashboardRefresh")});
    }

    MenuOptions inventory() const
    {
        const bool services = m_in.storeIsServiceProvider;
        const QString title = services ? QStringLiteral("Services") : QStringLiteral("Inventory");
        // With both extras hidden the product list would be the only child, so the entry opens it
        // directly. If just one is hidden, for example the add-ons, the result is a group with
        // Product and Price Category.
        if (m_in.hideAddOns && m_in.hidePriceCategory) {
            MenuOptions m = page(title, "inventory_2_outlined", "ProductList");
            // Present but empty on purpose of behaviour: hasSubMenu() is false, and dropDenied()
            // judges the entry by its own right instead of removing it as an emptied group.
            m.subMenu = std::vector<MenuOptions>{};
            return m;
        }
        std::vector<MenuOptions> subs;
        subs.push_back(page(services ? QStringLiteral("Services") : QStringLiteral("Product"),
                            "production_quantity_limits", "ProductList"));
        if (!m_in.hideAddOns)
            subs.push_back(page(QStringLiteral("ADD-Ons"), "add_box_outlined", "AllAddOnScreen"));
        if (!m_in.hidePriceCategory)
            subs.push_back(page(QStringLiteral("Price Category"), "currency_rupee", "PriceCategoryScreen"));
        return group(title, "inventory_2_outlined", std::move(subs));
    }

    MenuOptions orders() const
    {
        return page(QStringLiteral("Orders"), "assignment_outlined", "OrderBottomPage");
    }

    MenuOptions purchase() const
    {
        return group(QStringLiteral("Purchase"), "shopping_cart_outlined",
                     {page(QStringLiteral("Purchase"), "shopping_cart_outlined", "PurchaseHomeScreen"),
                      page(QStringLiteral("AI"), "smart_toy_outlined", "PurchaseAIScreen")});
    }

    MenuOptions settings() const
    {
        std::vector<MenuOptions> subs;
        subs.push_back(page(QStringLiteral("Store Settings"), "storefront", "EditStore"));
        subs.push_back(page(QStringLiteral("Invoice Settings"), "settings_outlined", "InvoiceSettingsPage"));
        subs.push_back(page(QStringLiteral("Printer Settings"), "print_outlined", "PrinterSettingsPage"));
        subs.push_back(page(QStringLiteral("Discount Center"), "discount", "DiscountCenterManagementScreen"));
        subs.push_back(page(QStringLiteral("Charges Settings"), "price_change_outlined", "OtherChargesListScreen"));
        subs.push_back(page(QStringLiteral("Additional Settings"), "settings_applications_sharp", "CartSettingScreen"));
        subs.push_back(page(QStringLiteral("Notification Setting"), "notifications", "NotificationScreen"));
        subs.push_back(page(QStringLiteral("Custom Barcode"), "barcode_reader", "CustomBarcodePage"));
        subs.push_back(page(QStringLiteral("Language"), "translate", "LanguageSelectionScreen"));
        return group(QStringLiteral("Settings"), "settings", std::move(subs));
    }

    MenuOptions help() const
    {
        MenuOptions m = page(QStringLiteral("Help & Support"), "help_outline_outlined", "HelpPage");
        m.showHeader = true;
        return m;
    }

    std::vector<MenuOptions> all() const
    {
        std::vector<MenuOptions> out;
        out.push_back(dashboard());
        out.push_back(inventory());
        out.push_back(orders());
        out.push_back(purchase());
        // This flag is independent of storeIsServiceProvider, which picks the titles in
        // inventory(). With only this one set, the menu shows Appointments next to "Inventory".
        if (m_in.isServiceProvider)
            out.push_back(page(QStringLiteral("Appointments"), "book_online", "MyAppointmentsScreen"));
        if (m_in.vendaloEnabled)
            out.push_back(page(QStringLiteral("Vendalo"), "shopify", "VendaloScreen"));
        // No value comes back when the milk module is off or its access is absent, and the menu
        // then has no milk entry.
        if (auto milk = MilkMenu::build(m_in.milk))
            out.push_back(std::move(*milk));
        out.push_back(page(QStringLiteral("Expense"), "outbond_outlined", "ExpenseHomeScreen"));
        out.push_back(page(QStringLiteral("Contacts"), "contacts_outlined", "ContactBottom"));
        out.push_back(page(QStringLiteral("Reports"), "bar_chart", "ReportHomeScreen"));
        out.push_back(page(QStringLiteral("Manage Staff"), "manage_accounts_outlined", "StaffListBottom"));
        out.push_back(settings());
        out.push_back(page(QStringLiteral("Store Website"), "store_outlined", "StoreWebsitePage"));
        if (!m_in.hideTable)
            out.push_back(page(QStringLiteral("Store Table"), "table", "StoreTablesScreen",
                               {QStringLiteral("tableOrderingToggle")}));
        out.push_back(page(QStringLiteral("Business Promotions"), "business_outlined", "PromoHomeScreen"));
        out.push_back(page(QStringLiteral("Business Card"), "business_center_outlined", "BusinessCardHomeScreen"));
        out.push_back(help());
        // Goes through the rights table like the other pages, so without a row for "EmptyBox" the
        // Logout entry would be marked denied and pruned.
        out.push_back(page(QStringLiteral("Logout"), "logout_outlined", "EmptyBox"));
        return out;
    }

private:
    // A reference, not a copy: the inputs must outlive the Builder. build() and pagesOffered()
    // meet this by using a temporary Builder within one expression.
    const MenuInputs &m_in;
};

} // namespace

namespace {
// A role is offered only what it may open: an entry whose right fails is left out, and so is a group left
// without entries. (Its screen still refuses a navigation that reaches it another way.)
void dropDenied(std::vector<MenuOptions> &entries)
{
    std::erase_if(entries, [](MenuOptions &e) {
        if (e.denied)
            return true;
        // Only a submenu that had entries beforehand can cause removal. Children are pruned first,
        // then counted: Purchase disappears when both its pages are denied and stays when one is
        // allowed.
        if (e.subMenu && !e.subMenu->empty()) {
            dropDenied(*e.subMenu);
            return e.subMenu->empty();
        }
        return false;
    });
}
} // namespace

namespace {
void collectPages(const std::vector<MenuOptions> &entries, QStringList &pages)
{
    for (const MenuOptions &e : entries) {
        // Keeps the order of first appearance and drops repeats: the milk items share one page
        // name, which is therefore listed once. The denied flag is ignored.
        if (e.hasPage() && !pages.contains(e.page))
            pages << e.page;
        if (e.subMenu)
            collectPages(*e.subMenu, pages);
    }
}
} // namespace

QStringList pagesOffered(const MenuInputs &in)
{
    QStringList pages;
    collectPages(Builder(in).all(), pages);
    return pages;
}

std::vector<MenuOptions> build(const MenuInputs &in)
{
    std::vector<MenuOptions> out = Builder(in).all();
    dropDenied(out);
    return out;
}

} // namespace SideMenu
