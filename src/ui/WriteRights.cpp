// The rights table (see WriteRights.h). A write route of the server without a row fails ui/tst_writerights, and
// so does a row whose right the server does not ask for.

#include "ui/WriteRights.h"

#include "core/Navigator.h"
#include "core/TavoConfig.h"
#include "i18n/LocalString.h"
#include "ui/Utils.h"

#include <QDebug>
#include <QStringList>
#include <array>

namespace writerights {
namespace {

// clang-format off
constexpr Row kRows[] = {
    // addons
    {"POST /api/addons/add", "product.add"},
    {"PUT /api/addons/edit", "product.edit"},
    {"DELETE /api/addons/delete/:id", "product.delete"},
    {"POST /api/addonCategory/add", "product.add"},
    {"PUT /api/addonCategory/edit", "product.edit"},
    {"DELETE /api/addonCategory/delete/:id", "product.delete"},
    {"PUT /api/cart-settings/:storeId", "open"},
    {"POST /api/cart-settings/:storeId/other-charges", "open"},
    {"PUT /api/cart-settings/:storeId/other-charges/:id", "open"},
    {"DELETE /api/cart-settings/:storeId/other-charges/:id", "open"},
    {"PATCH /api/cart-settings/:storeId/other-charges/:id/status", "open"},
    // appointments
    {"PUT /api/appointment/changeStatus/:id", "appointment.edit"},
    {"PUT /api/appointment/edit/:id", "appointment.edit"},
    {"DELETE /api/appointment/delete/:id", "appointment.delete"},
    {"POST /api/appointment/book", "appointment.add"},
    // auth
    {"POST /api/auth/sendOtp", "open"},
    {"POST /api/auth/validateOtp", "open"},
    {"POST /api/auth/refreshToken", "open"},
    {"POST /api/auth/logout", "open"},
    {"POST /api/auth/getRelatedStores", "open"},
    {"POST /api/auth/set-default-store", "open"},
    // catalog
    {"POST /api/product/getProductsByIds", "open"},
    {"POST /api/product", "product.add"},
    {"PUT /api/product/:id", "product.edit"},
    {"DELETE /api/product/:id", "product.delete"},
    {"PUT /api/product/changeFav/:id", "product.edit"},
    {"PUT /api/product/changeSortOrder/:id", "product.edit"},
    {"POST /api/product/changeOutOfStock/:id", "product.edit"},
    {"POST /api/product/bulkDeleteProduct", "product.delete"},
    {"POST /api/product/bulkUpdateOrResetStock", "product.edit"},
    {"POST /api/product/getLowStockAlertProducts", "open"},
    {"POST /api/product/bulkUpdatePrices", "product.edit"},
    {"POST /api/product/bulkTaxUpdate", "product.edit"},
    {"POST /api/variant", "product.add|product.edit"},
    {"PUT /api/variant/:id", "product.edit"},
    {"DELETE /api/variant/:id", "product.delete"},
    {"POST /api/productCategory", "category.add"},
    {"PUT /api/productCategory/:id", "category.edit"},
    {"DELETE /api/productCategory/:id", "category.delete"},
    {"POST /api/unit", "product.add"},
    {"PUT /api/unit/:id", "product.edit"},
    {"DELETE /api/unit/:id", "product.delete"},
    {"POST /api/additionalPriceCategory/add", "product.add"},
    {"PUT /api/additionalPriceCategory/edit", "product.edit"},
    {"DELETE /api/additionalPriceCategory/delete", "product.delete"},
    {"POST /api/stock", "product.edit"},
    {"POST /api/stock/update-bulk", "product.edit"},
    {"POST /api/bulkupload", "product.add"},
    {"POST /api/batch/create", "product.add|product.edit"},
    // contacts
    {"POST /api/customer", "contacts.add"},
    {"PUT /api/customer/:id", "contacts.edit"},
    {"DELETE /api/customer/:id", "contacts.delete"},
    {"POST /api/customer/updateCustomerDue", "contacts.edit"},
    {"PATCH /api/customer/updateCustomerDue/:id", "contacts.edit"},
    {"DELETE /api/customer/deleteCustomerDue/:id", "contacts.delete"},
    {"POST /api/suppliers/addSupplier", "supplier.add"},
    {"PUT /api/suppliers/editSupplier", "supplier.edit"},
    {"DELETE /api/suppliers/deleteSupplier", "supplier.delete"},
    {"POST /api/suppliers/createSupplierDue", "supplier.edit"},
    {"PUT /api/suppliers/updateSupplierDue/:id", "supplier.edit"},
    {"DELETE /api/suppliers/deleteSupplierDue/:id", "supplier.delete"},
    // discounts
    {"POST /api/discount-offers/apply", "open"},
    {"POST /api/discount-offers", "Discount_Setting.add"},
    {"PUT /api/discount-offers/:id", "Discount_Setting.edit"},
    {"PUT /api/discount-offers/:id/conditions", "Discount_Setting.edit"},
    {"PUT /api/discount-offers/:id/rules", "Discount_Setting.edit"},
    {"PATCH /api/discount-offers/:id/:action", "Discount_Setting.edit"},
    {"DELETE /api/discount-offers/:id", "Discount_Setting.delete"},
    {"POST /api/discount-offers/:id/coupons", "Discount_Setting.add"},
    {"PUT /api/discount-coupons/:id", "Discount_Setting.edit"},
    {"DELETE /api/discount-coupons/:id", "Discount_Setting.delete"},
    // expenses
    {"POST /api/expense", "expense.add"},
    {"PUT /api/expense/:id", "expense.edit"},
    {"DELETE /api/expense/:id", "expense.delete"},
    {"POST /api/expenseCategory", "expense.add"},
    {"PUT /api/expenseCategory/:id", "expense.edit"},
    {"DELETE /api/expenseCategory/:id", "expense.delete"},
    {"POST /api/banks/addBank", "website.edit|store.edit"},
    {"PUT /api/banks/editBank", "website.edit|store.edit"},
    // invoices
    {"POST /api/storeSetting/update/:storeId", "invoice.edit|invoiceSetting.edit|table.edit|website.edit|store.edit"},
    // marketplace
    {"POST /api/external/changeOrderStatus", "onlineorder.view"},
    {"DELETE /api/external/deleteOrder/:id", "order.delete"},
    {"POST /api/external/enableDisableVendalo", "open"},
    {"POST /api/external/disconnectVendaloIntegration", "open"},
    {"POST /api/external/connectWithVendalo", "open"},
    {"POST /api/document/create", "open"},
    // milk-core
    {"PUT /api/distribution/config", "milk"},
    {"POST /api/distribution/territories", "milk"},
    {"PUT /api/distribution/territories/:id", "milk"},
    {"DELETE /api/distribution/territories/:id", "milk"},
    {"POST /api/distribution/routes", "milk"},
    {"PUT /api/distribution/routes/:id", "milk"},
    {"POST /api/distribution/routes/:id/stops", "milk"},
    {"PUT /api/distribution/routes/:id/stops/:stopId", "milk"},
    {"DELETE /api/distribution/routes/:id/stops/:stopId", "milk"},
    {"POST /api/distribution/vehicles", "milk"},
    {"PUT /api/distribution/vehicles/:id", "milk"},
    {"POST /api/distribution/drivers", "milk"},
    {"PUT /api/distribution/drivers/:id", "milk"},
    {"POST /api/distribution/partners", "milk"},
    {"PUT /api/distribution/partners/:id", "milk"},
    {"DELETE /api/distribution/partners/:id", "milk"},
    {"POST /api/distribution/partners/:id/ledger/payment", "milk"},
    {"PUT /api/distribution/partners/:id/policy", "milk"},
    {"PUT /api/distribution/partners/:id/assigned-products", "milk"},
    // milk-demand
    {"POST /api/distribution/demands", "milk"},
    {"PUT /api/distribution/demands/:id", "milk"},
    {"PUT /api/distribution/demands/:id/submit", "milk"},
    {"PUT /api/distribution/demands/:id/approve", "milk"},
    {"PUT /api/distribution/demands/:id/cancel", "milk"},
    {"DELETE /api/distribution/demands/:id", "milk"},
    {"POST /api/distribution/subscriptions", "milk"},
    {"PUT /api/distribution/subscriptions/:id/activate", "milk"},
    {"PUT /api/distribution/subscriptions/:id/suspend", "milk"},
    {"DELETE /api/distribution/subscriptions/:id", "milk"},
    // milk-leakage
    {"POST /api/distribution/leakage/events", "milk"},
    {"POST /api/distribution/analytics/leakage/generate-report", "milk"},
    {"POST /api/distribution/commissions/calculate", "milk"},
    {"POST /api/distribution/profit-sharing/calculate", "milk"},
    // milk-pricing
    {"POST /api/distribution/pricing/plans", "milk"},
    {"PUT /api/distribution/pricing/plans/:id", "milk"},
    {"POST /api/distribution/pricing/rules", "milk"},
    {"PUT /api/distribution/pricing/rules/:id", "milk"},
    {"POST /api/distribution/pricing/calculate", "milk"},
    // milk-stock
    {"POST /api/distribution/returns/request", "milk"},
    {"PUT /api/distribution/returns/:id/approve", "milk"},
    {"PUT /api/distribution/returns/:id/reject", "milk"},
    {"PUT /api/distribution/returns/:id/update-transit", "milk"},
    {"POST /api/distribution/returns/:id/arrive", "milk"},
    {"POST /api/distribution/returns/:id/qc", "milk"},
    {"PUT /api/distribution/returns/:id/close", "milk"},
    {"POST /api/distribution/transfers", "milk"},
    {"PUT /api/distribution/transfers/:id/approve", "milk"},
    {"PUT /api/distribution/transfers/:id/reject", "milk"},
    {"PUT /api/distribution/transfers/:id/transfer", "milk"},
    {"PUT /api/distribution/transfers/:id/cancel", "milk"},
    {"PUT /api/distribution/crates/policy", "milk"},
    {"POST /api/distribution/crates/transactions", "milk"},
    {"POST /api/distribution/crates/inventory/receive", "milk"},
    {"POST /api/distribution/batches", "milk"},
    {"PUT /api/distribution/batches/:id", "milk"},
    {"DELETE /api/distribution/batches/:id", "milk"},
    // milk-trips
    {"POST /api/distribution/dispatches", "milk"},
    {"PUT /api/distribution/dispatches/:id/start", "milk"},
    {"PUT /api/distribution/dispatches/:id/complete", "milk"},
    {"PUT /api/distribution/dispatches/:id/cancel", "milk"},
    {"DELETE /api/distribution/dispatches/:id", "milk"},
    {"POST /api/distribution/dispatches/:id/optimize", "milk"},
    {"PUT /api/distribution/dispatches/:id/stops/arrive", "milk"},
    {"POST /api/distribution/dispatches/:id/stops/deliver", "milk"},
    {"POST /api/distribution/dispatches/:id/stops/failed", "milk"},
    {"POST /api/distribution/dispatches/:id/stops/otp/send", "milk"},
    {"PUT /api/distribution/deliveries/:id/arrive", "milk"},
    {"PUT /api/distribution/deliveries/:id/deliver", "milk"},
    {"POST /api/distribution/deliveries/:id/pod/otp/send", "milk"},
    {"POST /api/distribution/deliveries/:id/cash", "milk"},
    {"PUT /api/distribution/trips/:id/close", "milk"},
    {"POST /api/distribution/trips/:id/settle", "milk"},
    {"POST /api/distribution/pickups/acknowledge", "milk"},
    {"PUT /api/distribution/pickups/:id/verify", "milk"},
    {"POST /api/distribution/pickups/:id/payment", "milk"},
    {"POST /api/distribution/grns/:id/otp/send", "milk"},
    {"POST /api/distribution/grns/:id/receive", "milk"},
    {"POST /api/distribution/grns/:id/auto-receive", "milk"},
    {"PUT /api/distribution/grns/:id/force", "milk"},
    {"POST /api/distribution/grns/:id/dispute", "milk"},
    {"PUT /api/distribution/grns/:id/dispute/resolve", "milk"},
    {"PUT /api/distribution/grns/:id/dispute/reopen", "milk"},
    {"PUT /api/distribution/grn-config", "milk"},
    {"POST /api/distribution/config/reconcile-pos-sync", "milk"},
    {"POST /api/distribution/config/backfill-pos-sync", "milk"},
    // notify
    {"POST /api/notification/saveNotificationSettings", "open"},
    // orders
    {"DELETE /api/order/deleteOrder/:id", "order.delete"},
    {"POST /api/order/deleteBulkOrders", "order.delete"},
    {"POST /api/order/changeOrderStatus/:id", "order.edit"},
    {"POST /api/order/createOrder/new", "sale"},
    {"POST /api/order/editOrder", "order.edit"},
    {"POST /api/order/markTablePaid", "settle"},
    {"POST /api/order/switchOrderToTableDineIn", "order.edit"},
    {"POST /api/order/createOrderFromAppointment", "appointment.edit|order.add"},
    {"POST /api/kot/create", "kot.add|sale.add"},
    {"PUT /api/kot/update/:id", "kot.edit"},
    {"DELETE /api/kot/deleteItemFromKot/:id", "kot.delete"},
    // printing
    {"POST /api/printer/addPrinter", "printerSetting.add|printerSetting.edit"},
    {"PUT /api/printer/editPrinter/:id", "printerSetting.edit"},
    {"DELETE /api/printer/deletePrinter/:id", "printerSetting.delete|printerSetting.edit"},
    // promo
    {"POST /api/promoBuilder/prompt-suggestions", "promotion.view"},
    {"POST /api/promoBuilder/generate-background", "promotion.view"},
    // purchases
    {"POST /api/purchase", "purchase.add"},
    {"PUT /api/purchase/edit", "purchase.edit"},
    {"DELETE /api/purchase/:id", "purchase.delete"},
    {"POST /api/purchase/upload-purchase-ai", "purchase.add"},
    {"PUT /api/purchase/parsed-bills/:id", "purchase.edit"},
    {"DELETE /api/purchase/parsed-bills/:id", "purchase.delete"},
    {"POST /api/purchase/parsed-bills/:id/retry", "purchase.add"},
    {"POST /api/purchase/parsed-bills/:id/approve", "purchase.add"},
    {"POST /api/suppliers/similar-suppliers", "open"},
    {"POST /api/purchase/mapping-feedback", "purchase.add"},
    // reports
    {"POST /api/sales/upsertDailyReportSettings", "report.edit"},
    // staff
    {"POST /api/staff", "owner"},
    {"PUT /api/staff/:id", "owner"},
    {"DELETE /api/staff/blockStaff/:id", "owner"},
    {"DELETE /api/staff/unBlockStaff/:id", "owner"},
    {"DELETE /api/staff/:id", "owner"},
    {"POST /api/auth/updateUserPrivateData", "open"},
    // stock
    {"POST /api/serial-numbers/validate", "open"},
    {"POST /api/serial-numbers/create-manual", "product.add|product.edit"},
    {"POST /api/serial-numbers/bulk-generate", "product.add|product.edit"},
    {"DELETE /api/serial-numbers/delete/:id", "product.delete"},
    {"POST /api/serial-numbers/link-batch", "product.edit"},
    {"POST /api/serial-numbers/unlink-batch", "product.edit"},
    {"DELETE /api/batch/delete/:id", "product.delete"},
    // store
    {"POST /api/store/createStoreAndOwner", "owner"},
    {"POST /api/store/:id", "store.edit"},
    {"DELETE /api/store/:id", "owner"},
    {"POST /api/store/updateStoreStatus", "store.edit"},
    {"POST /api/store/updateStoreTiming", "store.edit"},
    {"PATCH /api/store/shop-settings/:id/toggle", "store.edit"},
    {"POST /api/store/data/bulk-soft-delete", "owner"},
    {"POST /api/auth/deleteData", "owner"},
    {"POST /api/storeSetting/updateDeliveryCharge", "website.edit"},
    {"POST /api/promotionalSetting", "website.edit"},
    {"POST /api/faq/contact-us", "open"},
    {"POST /api/helper/scan-qr", "open"},
    {"POST /api/ai/generate-image", "open"},
    // tables
    {"POST /api/tables/create", "tables.add"},
    {"POST /api/tables/createByCount/:storeId", "tables.add"},
    {"POST /api/tables/createTempTables", "open"},
    {"PUT /api/tables/edit/:id", "tables.edit"},
    {"DELETE /api/tables/delete/:id", "tables.delete"},
    {"POST /api/tables/assignTable/:id", "open"},
    {"POST /api/tables/merge", "open"},
    {"POST /api/tables/unmerge", "open"},
    {"POST /api/kot/moveTable", "kot.edit"},
    {"POST /api/tableCategory", "tables.add"},
    {"PUT /api/tableCategory/:id", "tables.edit"},
    {"DELETE /api/tableCategory/:id", "tables.delete"},
    // uploads
    {"POST /api/uploadFiles", "open"},
};
// clang-format on

// clang-format off
constexpr MenuRow kMenuRows[] = {
    {"DashboardScreen", "salesSummary.view"},
    {"ProductList", "product.view|category.view"},
    {"AllAddOnScreen", "product.view|category.view"},
    {"PriceCategoryScreen", "product.view"},
    {"OrderBottomPage", "order.view|onlineorder.view|salesSummary.view"},
    {"PurchaseHomeScreen", "purchase.view"},
    {"PurchaseAIScreen", "purchase.view"},
    {"MyAppointmentsScreen", "appointment.view"},
    {"VendaloScreen", "open"},
    {"MilkItemPage", "milk"},
    {"ExpenseHomeScreen", "expense.view"},
    {"ContactBottom", "contacts.view|supplier.view"},
    {"ReportHomeScreen", "report.view"},
    {"StaffListBottom", "staff.view"},
    {"EditStore", "setting.view|setting.edit"},
    {"InvoiceSettingsPage", "invoice.view+invoice.edit"},
    {"PrinterSettingsPage", "printerSetting.view"},
    {"DiscountCenterManagementScreen", "Discount_Setting.view"},
    // The store's charges and cart settings are store settings: the same right as the store's own.
    {"OtherChargesListScreen", "setting.view|setting.edit"},
    {"CartSettingScreen", "setting.view|setting.edit"},
    {"NotificationScreen", "notification.view"},
    // The label format is the store's: viewing products alone does not open it.
    {"CustomBarcodePage", "product.view+setting.view|product.view+setting.edit"},
    {"LanguageSelectionScreen", "open"},
    {"StoreWebsitePage", "website.view"},
    {"StoreTablesScreen", "tables.view"},
    {"PromoHomeScreen", "promotion.view"},
    // The rights map's key is "businessCard".
    {"BusinessCardHomeScreen", "businessCard.view"},
    {"HelpPage", "support.view"},
    {"EmptyBox", "open"}, // the sign-out entry
};
// clang-format on

QString routePath(const QString &path)
{
    // The query goes first, because a slash in front of "?" becomes a trailing one only after the
    // cut, and a slash inside a query value would otherwise count as a segment.
    // "/order/deleteOrder/7/?x=1" turns into "/order/deleteOrder/7/" here and
    // "order/deleteOrder/7" after the two loops.
    QString p = path.section(u'?', 0, 0);
    // Slashes at either end would give empty segments when rowFor splits the path, and the segment
    // count would no longer fit the row. Both loops also end on a path made of slashes alone,
    // since an empty text neither starts nor ends with one.
    while (p.startsWith(u'/'))
        p.remove(0, 1);
    while (p.endsWith(u'/'))
        p.chop(1);
    return p;
}

// Compares one table row with a request already cut into segments: same method, same number of
// segments, and each literal segment equal including its case. The segments come from a path
// without "/api/", as routePath leaves it, so a caller that kept the "api" segment would match
// nothing.
bool matches(const Row &row, const QByteArray &method, const QStringList &segments)
{
    const QString route = QString::fromLatin1(row.route);
    // Each row's text is the method, one blank and the route, and this first blank is what
    // separates them. A new row has to keep that form.
    const qsizetype space = route.indexOf(u' ');
    if (route.left(space).toLatin1() != method)
        return false;
    // For "PUT /api/product/:id" the blank is at 3, mid(4) gives "/api/product/:id", and dropping
    // five more characters leaves "product/:id", so the pattern is ["product", ":id"]. The five
    // characters are dropped without a look at them, so every route in the table must begin with
    // "/api/".
    const QStringList pattern = route.mid(space + 1).mid(5).split(u'/'); // after "/api/"
    // The size test also protects the loop below, which reads both lists with the same index.
    if (pattern.size() != segments.size())
        return false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        // A ":name" segment takes whatever stands in its place; the name itself plays no part in
        // matching.
        if (pattern[i].startsWith(u':'))
            continue;
        if (pattern[i] != segments[i])
            return false;
    }
    return true;
}

// A literal row before a row with a parameter in the same place ("staff/getAllStaffData" before "staff/:id").
int literalWeight(const Row &row)
{
    // Counts the parameters, so the smaller number is the more specific row: "POST
    // /api/store/updateStoreStatus" gives 0 and "POST /api/store/:id" gives 1. This works as long
    // as a colon appears in a route just as the start of a parameter.
    return int(QString::fromLatin1(row.route).count(u':'));
}

// Picks the module that the "sale" word stands for, from the kind of order in the request body. A
// missing body, a body that is no object, or a "customerType" that is absent or not a text ends as
// "order".
QString saleModule(const Json *body)
{
    QString type;
    // The order of these tests matters: the pointer is checked before it is used, and the key is
    // known to exist before it is read, because reading a missing key from a const Json object is
    // not allowed. The type test keeps get<std::string>() from throwing on a number or null.
    if (body && body->is_object() && body->contains("customerType") && (*body)["customerType"].is_string())
        type = QString::fromStdString((*body)["customerType"].get<std::string>());
    // The word may stand anywhere in the value, in upper case, so a longer value containing
    // "DELIVERY" counts too. A value with both words is a delivery, because this test comes first.
    if (type.contains(QLatin1String("DELIVERY")))
        return QStringLiteral("deliverybill");
    if (type.contains(QLatin1String("PICKUP")))
        return QStringLiteral("pickupbill");
    return QStringLiteral("order");
}

// Tells whether a table payment carries a discount, which makes pairsOf ask for a stronger right.
// Without a body or a "discount" key the answer is false.
bool writesOff(const Json *body)
{
    if (!body || !body->is_object() || !body->contains("discount"))
        return false;
    const Json &d = (*body)["discount"];
    // The value must be a JSON number above zero: 0 and negative numbers give false, 0.5 gives
    // true. The type test comes first because get<double>() throws on a text.
    return d.is_number() && d.get<double>() > 0;
}

// Tells whether the rights map applies to the current user at all. refusal() and permitted() both
// ask this before Utils::checkForPermission, which by its own contract denies an empty or unknown
// user type; without this step the requests made before a session exists would be refused.
bool restricted()
{
    const QString type = TavoConfig::instance().userType();
    // The comparison is exact and in upper case. Every other value, the empty text included,
    // counts as not restricted.
    return type == QLatin1String("STAFF") || type == QLatin1String("MANAGER");
}

} // namespace

// A view of the static table, not a copy; it stays valid for the whole run of the program.
std::span<const Row> rows() { return kRows; }

// Finds the row that governs a request, or nullptr when there is none. The path is given without
// "/api/" and may carry a query or outer slashes. The result points into the static table, so the
// caller may keep it and must not delete it.
const Row *rowFor(const QByteArray &method, const QString &path)
{
    // The table holds write routes, so reads are answered before any path work. The method is
    // compared as it is, in upper case.
    if (method == "GET")
        return nullptr;
    const QStringList segments = routePath(path).split(u'/');
    const Row *best = nullptr;
    // The whole table is searched because several rows can fit. "POST store/updateStoreStatus"
    // first meets "store/:id" with weight 1, then the later "store/updateStoreStatus" with weight
    // 0, which replaces it. The order of rows therefore matters just for equal weights, where "<"
    // keeps the earlier one.
    for (const Row &row : kRows)
        if (matches(row, method, segments) && (!best || literalWeight(row) < literalWeight(*best)))
            best = &row;
    return best;
}

// Turns the needs text of a row into (module, action) pairs, of which having one is enough. The
// body matters for "sale" and "settle" alone. The order of the pairs is kept, because refusal()
// names the first one to the user.
QList<QPair<QString, QString>> pairsOf(const Row &row, const Json *body)
{
    const QString needs = QString::fromLatin1(row.needs);
    // These words hold no pair to look up. The empty list is the same for all three, so a caller
    // that must tell "owner" from "open" has to test the word itself, as refusal() does. The words
    // are compared with the whole text: inside a list such as "owner|store.edit" the word would be
    // taken for a module with an empty action.
    if (needs == QLatin1String("owner") || needs == QLatin1String("open") || needs == QLatin1String("milk"))
        return {};
    // One pair, chosen by the body: a "customerType" containing "PICKUP" needs "pickupbill" with
    // "add", and a request without a body needs "order" with "add".
    if (needs == QLatin1String("sale"))
        return {{saleModule(body), QStringLiteral("add")}};
    if (needs == QLatin1String("settle")) {
        // A payment with a discount needs order "edit"; without one, "add" or "edit" will do. A
        // body with "discount": 20 thus refuses a user who holds just order "add", while
        // "discount": 0 lets the same user through.
        if (writesOff(body))
            return {{QStringLiteral("order"), QStringLiteral("edit")}};
        return {{QStringLiteral("order"), QStringLiteral("add")}, {QStringLiteral("order"), QStringLiteral("edit")}};
    }
    // The general form: "|" separates alternatives and "." the module from the action, so
    // "kot.add|sale.add" gives ("kot", "add") and ("sale", "add"). The "+" of the menu rows is not
    // understood here and would end up inside the action.
    QList<QPair<QString, QString>> pairs;
    for (const QString &pair : needs.split(u'|'))
        pairs << qMakePair(pair.section(u'.', 0, 0), pair.section(u'.', 1, 1));
    return pairs;
}

// Decides a request and returns the text to show when it is denied; an empty text means it may go
// out. allows() relies on that, so a new denial added here must return a text that is not empty.
// The body should be the one that will be sent, since "sale" and "settle" are decided by it.
QString refusal(const QByteArray &method, const QString &path, const Json *body)
{
    const Row *row = rowFor(method, path);
    // A read or a route without a row is not held back here. menuAllows() takes the opposite
    // default: a page without a row is denied.
    if (!row)
        return {};
    if (!restricted())
        return {}; // the owner, or no session yet (the sign-in's own requests)
    // This has to come before pairsOf(), whose empty list for "owner" would otherwise pass as
    // "open" two steps below. At this point the user is known to be "STAFF" or "MANAGER", so no
    // right in the map can open such a route.
    if (QLatin1String(row->needs) == QLatin1String("owner"))
        return LocalString::instance().tr(QStringLiteral("owner_only"));
    const auto pairs = pairsOf(*row, body);
    // Reached with "open" and "milk", which ask for no right from the map.
    if (pairs.isEmpty())
        return {};
    // One granted pair is enough and ends the search. For "product.add|product.edit" a user with
    // just the edit right passes on the second round.
    for (const auto &[module, action] : pairs)
        if (Utils::checkForPermission(module, action))
            return {};
    // Names the first alternative alone, so the right listed first in a row is the one the user is
    // told about. The list cannot be empty here, because that case has returned above.
    return deniedText(pairs.first().first, pairs.first().second);
}

// Builds the readable name of a right, such as "ORDER (delete)", or the translated module and
// action when the language in force has its own name for the module.
QString deniedRight(const QString &module, const QString &action)
{
    const LocalString &tables = LocalString::instance();
    // Stays null when no table has the fallback locale's code. The test below then skips the
    // comparison with English and accepts whatever text is found.
    const LocalString::Table *english = nullptr;
    for (const auto &[code, table] : tables.tables())
        if (code == LocalString::kFallbackLocale)
            english = &table;
    QString name;
    // The module is tried as written, then in lower case: "Discount_Setting" looks for
    // "staff_module_Discount_Setting", then "staff_module_discount_setting". Getting the key
    // itself back counts as having no text, and a text equal to the English one counts as not
    // translated; in both cases the name stays empty.
    for (const QString &key : {QStringLiteral("staff_module_") + module, QStringLiteral("staff_module_") + module.toLower()})
        if (tables.text(key) != key && (!english || tables.text(key) != english->value(key))) {
            name = tables.text(key);
            break;
        }
    // The plain form keeps the action as it was passed: ("onlineorder", "view") becomes
    // "ONLINEORDER (view)".
    if (name.isEmpty()) // English in force, or a module the tables do not name
        return module.toUpper() + QStringLiteral(" (") + action + QLatin1Char(')');
    const QString actionKey = action.left(1).toUpper() + action.mid(1).toLower(); // "View", "Add", "Edit", "Delete"
    // Action texts are stored under a capitalised key, so "view" and "VIEW" both look up "View".
    // When the lookup just returns the key, the action is shown as the caller spelled it.
    const QString actionText = tables.text(actionKey);
    return name + QStringLiteral(" (") + (actionText == actionKey ? action : actionText) + QLatin1Char(')');
}

// The full sentence for the user: the "no_perm_tag" text filled with the name from deniedRight().
// refusal() uses it for each denial except the owner's routes, which have a text of their own.
QString deniedText(const QString &module, const QString &action)
{
    return LocalString::instance().trFill(QStringLiteral("no_perm_tag"), deniedRight(module, action));
}


// Like rows(), a view of a static table that needs no copy and no release.
std::span<const MenuRow> menuRows() { return kMenuRows; }

// Looks a page up by its exact name, case included. An unknown name gives nullptr, which can be
// handed straight to menuAllows() and is denied there, so a new menu page needs a row before it
// can appear.
const MenuRow *menuRowFor(const QString &page)
{
    for (const MenuRow &row : kMenuRows)
        if (page == QLatin1String(row.page))
            return &row;
    return nullptr;
}

// Decides whether a menu entry is allowed. The rights check comes in as a function, so this code
// reads neither the user type nor the rights map; whether an owner passes is up to the function
// given.
bool menuAllows(const MenuRow *row, const RightCheck &hasRight)
{
    if (!row)
        return false;
    const QString needs = QString::fromLatin1(row->needs);
    // Answered before hasRight is looked at, so these entries are allowed even when no check was
    // given. The other words of the route table, such as "owner" or "sale", have no meaning here
    // and would be read as a module with an empty action.
    if (needs == QLatin1String("open") || needs == QLatin1String("milk"))
        return true;
    // Calling an empty function would fail, so without a check each entry that needs a right is
    // denied.
    if (!hasRight)
        return false;
    // "|" is split before "+", so "+" binds tighter: one alternative is enough, but all its pairs
    // must be held. With product "view" and setting "edit",
    // "product.view+setting.view|product.view+setting.edit" fails on its first alternative and
    // passes on the second.
    for (const QString &alternative : needs.split(u'|')) {
        bool all = true;
        // Starting from true and joining with "&&" means one missing right settles the
        // alternative; hasRight is not called again for its remaining pairs.
        for (const QString &pair : alternative.split(u'+'))
            all = all && hasRight(pair.section(u'.', 0, 0), pair.section(u'.', 1, 1));
        if (all)
            return true;
    }
    return false;
}

// The check for an action the user has just started. A refusal has visible effects, a log line and
// the permission page, so code that merely decides whether to show or enable something should use
// a check without them, such as Utils::checkForPermission.
bool permitted(const QString &module, const QString &action, const QString &orAction)
{
    // restricted() is asked first, so users outside "STAFF" and "MANAGER" pass without a look at
    // the rights map. orAction is a second action on the same module that will do as well; when it
    // is empty it is skipped, not looked up as an empty action.
    if (!restricted() || Utils::checkForPermission(module, action) ||
        (!orAction.isEmpty() && Utils::checkForPermission(module, orAction)))
        return true;
    // The log names the main action even when orAction was tried too.
    qInfo().noquote() << "⛔ Refused by the rights: " + module + u'.' + action;
    Navigator::instance().toNamed(Navigator::kPermissionDenied);
    return false;
}

// The yes or no form of refusal(), with the same rules and no log line or navigation of its own. A
// caller that also needs the message should call refusal() once and test the text, instead of
// running the search twice.
bool allows(const QByteArray &method, const QString &path, const Json *body)
{
    return refusal(method, path, body).isEmpty();
}

} // namespace writerights
