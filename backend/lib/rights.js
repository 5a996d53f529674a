'use strict';
// Rights per role: owners may do everything; managers and staff hold a rights map (module → {add, edit,
// delete, view}) in their staff record and may only take the actions it grants. Some operations are the
// owner's alone. A blocked or removed staff member's session is refused outright.
//
//   const refused = rights.refusal(state, ctx, route); if (refused) return refused;
//
// RULES maps "METHOD /api/pattern" (as the router registers it) to what the operation needs: a list of
// [module, action] pairs of which one must be granted, OWNER, or a function of the request giving the
// pairs. A route without a rule is open to every signed-in user of the store.

const { fail } = require('./http');

const OWNER = Symbol('owner only');

const need = (module, action) => [[module, action]];
const anyOf = (...pairs) => pairs;

// The module a sale is billed under follows its customer type.
function saleModule(type) {
    const text = String(type ?? '');
    if (text.includes('DELIVERY')) return 'deliverybill';
    if (text.includes('PICKUP')) return 'pickupbill';
    return 'order';
}

function bodyOf(ctx) {
    return ctx.body && typeof ctx.body === 'object' && !Array.isArray(ctx.body) ? ctx.body : {};
}

const RULES = {
    // Staff management, store removal and bulk removal of store data are the owner's.
    'POST /api/staff': OWNER,
    'PUT /api/staff/:id': OWNER,
    'DELETE /api/staff/blockStaff/:id': OWNER,
    'DELETE /api/staff/unBlockStaff/:id': OWNER,
    'DELETE /api/staff/:id': OWNER,
    'GET /api/staff/getAllStaffData': need('staff', 'view'),
    'GET /api/staff/getOrdersByAssignStaffId': need('staff', 'view'),
    'DELETE /api/store/:id': OWNER,
    'POST /api/store/data/bulk-soft-delete': OWNER,
    'POST /api/auth/deleteData': OWNER,
    'POST /api/store/createStoreAndOwner': OWNER,

    // Store and its settings.
    'POST /api/store/:id': need('store', 'edit'),
    'POST /api/store/updateStoreStatus': need('store', 'edit'),
    'POST /api/store/updateStoreTiming': need('store', 'edit'),
    'PATCH /api/store/shop-settings/:id/toggle': need('store', 'edit'),
    'POST /api/storeSetting/update/:storeId': anyOf(['invoice', 'edit'], ['invoiceSetting', 'edit'], ['table', 'edit'],
        ['website', 'edit'], ['store', 'edit']),
    'POST /api/storeSetting/updateDeliveryCharge': need('website', 'edit'),
    'POST /api/banks/addBank': anyOf(['website', 'edit'], ['store', 'edit']),
    'PUT /api/banks/editBank': anyOf(['website', 'edit'], ['store', 'edit']),
    'POST /api/promotionalSetting': need('website', 'edit'),

    // Sales and orders.
    'POST /api/order/createOrder/new': (ctx) => [[saleModule(bodyOf(ctx).customerType), 'add']],
    'POST /api/order/createOrderFromAppointment': anyOf(['appointment', 'edit'], ['order', 'add']),
    'POST /api/order/editOrder': need('order', 'edit'),
    'POST /api/order/changeOrderStatus/:id': need('order', 'edit'),
    'POST /api/order/switchOrderToTableDineIn': need('order', 'edit'),
    // Settling a table bill takes the sale's right; writing part of it off (a discount) changes the bill: an edit.
    'POST /api/order/markTablePaid': (ctx) => (Number(bodyOf(ctx).discount) > 0 ? [['order', 'edit']]
        : anyOf(['order', 'add'], ['order', 'edit'])),
    'DELETE /api/order/deleteOrder/:id': need('order', 'delete'),
    'POST /api/order/deleteBulkOrders': need('order', 'delete'),
    'GET /api/order/getOrderDateWise': anyOf(['order', 'view'], ['onlineorder', 'view'], ['salesSummary', 'view']),
    'GET /api/order/getOrdersDateWiseBillingAndOnlineTotal': anyOf(['order', 'view'], ['onlineorder', 'view'],
        ['salesSummary', 'view']),
    'POST /api/kot/create': anyOf(['kot', 'add'], ['sale', 'add']),
    'PUT /api/kot/update/:id': need('kot', 'edit'),
    'DELETE /api/kot/deleteItemFromKot/:id': need('kot', 'delete'),
    'POST /api/kot/moveTable': need('kot', 'edit'),
    'POST /api/external/changeOrderStatus': need('onlineorder', 'view'),
    'DELETE /api/external/deleteOrder/:id': need('order', 'delete'),

    // Reports and the dashboard.
    'GET /api/sales/getAllReportTypes': need('report', 'view'),
    'GET /api/sales/getExcelReports': need('report', 'view'),
    'GET /api/sales/getDailyReportSettings': need('report', 'view'),
    'POST /api/sales/upsertDailyReportSettings': need('report', 'edit'),
    'GET /api/sales/getTotalSalesSummary': anyOf(['report', 'view'], ['salesSummary', 'view']),
    'GET /api/sales/generateZReportJson': anyOf(['report', 'view'], ['salesSummary', 'view']),
    'GET /api/sales/getSalesData': anyOf(['salesSummary', 'view'], ['report', 'view']),
    'GET /api/sales/getSalesDataByMonthsNumber': anyOf(['salesSummary', 'view'], ['report', 'view']),
    'GET /api/sales/getSalesDataByWeekDays': anyOf(['salesSummary', 'view'], ['report', 'view']),
    'GET /api/sales/getSalesByCategory': anyOf(['salesSummary', 'view'], ['report', 'view']),

    // Catalogue.
    'POST /api/product': need('product', 'add'),
    'PUT /api/product/:id': need('product', 'edit'),
    'DELETE /api/product/:id': need('product', 'delete'),
    'PUT /api/product/changeFav/:id': need('product', 'edit'),
    'PUT /api/product/changeSortOrder/:id': need('product', 'edit'),
    'POST /api/product/changeOutOfStock/:id': need('product', 'edit'),
    'POST /api/product/bulkDeleteProduct': need('product', 'delete'),
    'POST /api/product/bulkUpdateOrResetStock': need('product', 'edit'),
    'POST /api/product/bulkUpdatePrices': need('product', 'edit'),
    'POST /api/product/bulkTaxUpdate': need('product', 'edit'),
    'POST /api/bulkupload': need('product', 'add'),
    'POST /api/variant': anyOf(['product', 'add'], ['product', 'edit']),
    'PUT /api/variant/:id': need('product', 'edit'),
    'DELETE /api/variant/:id': need('product', 'delete'),
    'POST /api/stock': need('product', 'edit'),
    'POST /api/stock/update-bulk': need('product', 'edit'),
    'POST /api/batch/create': anyOf(['product', 'add'], ['product', 'edit']),
    'DELETE /api/batch/delete/:id': need('product', 'delete'),
    'POST /api/serial-numbers/create-manual': anyOf(['product', 'add'], ['product', 'edit']),
    'POST /api/serial-numbers/bulk-generate': anyOf(['product', 'add'], ['product', 'edit']),
    'DELETE /api/serial-numbers/delete/:id': need('product', 'delete'),
    'POST /api/serial-numbers/link-batch': need('product', 'edit'),
    'POST /api/serial-numbers/unlink-batch': need('product', 'edit'),
    'POST /api/productCategory': need('category', 'add'),
    'PUT /api/productCategory/:id': need('category', 'edit'),
    'DELETE /api/productCategory/:id': need('category', 'delete'),
    'POST /api/unit': need('product', 'add'),
    'PUT /api/unit/:id': need('product', 'edit'),
    'DELETE /api/unit/:id': need('product', 'delete'),
    'POST /api/additionalPriceCategory/add': need('product', 'add'),
    'PUT /api/additionalPriceCategory/edit': need('product', 'edit'),
    'DELETE /api/additionalPriceCategory/delete': need('product', 'delete'),
    'POST /api/addons/add': need('product', 'add'),
    'PUT /api/addons/edit': need('product', 'edit'),
    'DELETE /api/addons/delete/:id': need('product', 'delete'),
    'POST /api/addonCategory/add': need('product', 'add'),
    'PUT /api/addonCategory/edit': need('product', 'edit'),
    'DELETE /api/addonCategory/delete/:id': need('product', 'delete'),

    // Discounts.
    'POST /api/discount-offers': need('Discount_Setting', 'add'),
    'PUT /api/discount-offers/:id': need('Discount_Setting', 'edit'),
    'PUT /api/discount-offers/:id/conditions': need('Discount_Setting', 'edit'),
    'PUT /api/discount-offers/:id/rules': need('Discount_Setting', 'edit'),
    'PATCH /api/discount-offers/:id/:action': need('Discount_Setting', 'edit'),
    'DELETE /api/discount-offers/:id': need('Discount_Setting', 'delete'),
    'POST /api/discount-offers/:id/coupons': need('Discount_Setting', 'add'),
    'PUT /api/discount-coupons/:id': need('Discount_Setting', 'edit'),
    'DELETE /api/discount-coupons/:id': need('Discount_Setting', 'delete'),

    // Customers and their dues.
    'GET /api/customer/exportCustomerData': need('contacts', 'view'),
    'POST /api/customer': need('contacts', 'add'),
    'PUT /api/customer/:id': need('contacts', 'edit'),
    'DELETE /api/customer/:id': need('contacts', 'delete'),
    'POST /api/customer/updateCustomerDue': need('contacts', 'edit'),
    'PATCH /api/customer/updateCustomerDue/:id': need('contacts', 'edit'),
    'DELETE /api/customer/deleteCustomerDue/:id': need('contacts', 'delete'),

    // Suppliers and their dues.
    'POST /api/suppliers/addSupplier': need('supplier', 'add'),
    'PUT /api/suppliers/editSupplier': need('supplier', 'edit'),
    'DELETE /api/suppliers/deleteSupplier': need('supplier', 'delete'),
    'GET /api/suppliers/getSupplierDues': need('supplier', 'view'),
    'POST /api/suppliers/createSupplierDue': need('supplier', 'edit'),
    'PUT /api/suppliers/updateSupplierDue/:id': need('supplier', 'edit'),
    'DELETE /api/suppliers/deleteSupplierDue/:id': need('supplier', 'delete'),

    // Purchases.
    'GET /api/purchase': need('purchase', 'view'),
    'GET /api/purchase/:id': need('purchase', 'view'),
    'POST /api/purchase': need('purchase', 'add'),
    'PUT /api/purchase/edit': need('purchase', 'edit'),
    'DELETE /api/purchase/:id': need('purchase', 'delete'),
    'POST /api/purchase/upload-purchase-ai': need('purchase', 'add'),
    'GET /api/purchase/parsed-bills': need('purchase', 'view'),
    'GET /api/purchase/parsed-bills/:id': need('purchase', 'view'),
    'PUT /api/purchase/parsed-bills/:id': need('purchase', 'edit'),
    'DELETE /api/purchase/parsed-bills/:id': need('purchase', 'delete'),
    'POST /api/purchase/parsed-bills/:id/retry': need('purchase', 'add'),
    'POST /api/purchase/parsed-bills/:id/approve': need('purchase', 'add'),
    'POST /api/purchase/mapping-feedback': need('purchase', 'add'),

    // Expenses.
    'GET /api/expense/getExpenseDateWise': need('expense', 'view'),
    'GET /api/expense/getExpenseCategoryWise': need('expense', 'view'),
    'GET /api/expense/insights': need('expense', 'view'),
    'POST /api/expense': need('expense', 'add'),
    'PUT /api/expense/:id': need('expense', 'edit'),
    'DELETE /api/expense/:id': need('expense', 'delete'),
    'POST /api/expenseCategory': need('expense', 'add'),
    'PUT /api/expenseCategory/:id': need('expense', 'edit'),
    'DELETE /api/expenseCategory/:id': need('expense', 'delete'),

    // Appointments.
    'GET /api/appointment/getAll': need('appointment', 'view'),
    'GET /api/appointment/dashboard/stats': need('appointment', 'view'),
    'GET /api/appointment/dashboard/analytics': need('appointment', 'view'),
    'POST /api/appointment/book': need('appointment', 'add'),
    'PUT /api/appointment/edit/:id': need('appointment', 'edit'),
    'PUT /api/appointment/changeStatus/:id': need('appointment', 'edit'),
    'DELETE /api/appointment/delete/:id': need('appointment', 'delete'),

    // Tables.
    'POST /api/tables/create': need('tables', 'add'),
    'POST /api/tables/createByCount/:storeId': need('tables', 'add'),
    'PUT /api/tables/edit/:id': need('tables', 'edit'),
    'DELETE /api/tables/delete/:id': need('tables', 'delete'),
    'POST /api/tableCategory': need('tables', 'add'),
    'PUT /api/tableCategory/:id': need('tables', 'edit'),
    'DELETE /api/tableCategory/:id': need('tables', 'delete'),

    // Printers.
    'POST /api/printer/addPrinter': anyOf(['printerSetting', 'add'], ['printerSetting', 'edit']),
    'PUT /api/printer/editPrinter/:id': need('printerSetting', 'edit'),
    'DELETE /api/printer/deletePrinter/:id': anyOf(['printerSetting', 'delete'], ['printerSetting', 'edit']),

    // Promotions.
    'POST /api/promoBuilder/prompt-suggestions': need('promotion', 'view'),
    'POST /api/promoBuilder/generate-background': need('promotion', 'view'),
};

// The spellings a module key is looked up under: itself, then without its final "s" or with one added.
function spellings(module) {
    return module.endsWith('s') ? [module, module.slice(0, -1)] : [module, `${module}s`];
}

// Whether a rights map grants `action` on `module`.
function grants(map, module, action) {
    if (!map || typeof map !== 'object') return false;
    for (const key of spellings(module)) {
        const entry = map[key];
        if (entry && typeof entry === 'object' && typeof entry[action] === 'boolean') return entry[action];
    }
    return false;
}

function rightsOf(member) {
    const value = member.assignedPermissions;
    if (typeof value !== 'string') return value ?? {};
    try {
        return JSON.parse(value) ?? {};
    } catch {
        return {};
    }
}

// null when the session's user may run the route, else the 403 refusal.
function refusal(state, ctx, route) {
    const session = ctx.session;
    if (!session || session.userKind !== 'staff') return null;
    if (route.method === 'POST' && route.pattern === '/api/auth/logout') return null;
    const member = state.staff.find((s) => s.id === session.userId);
    if (!member || member.deletedAt) return fail(403, 'Your staff account no longer exists');
    if (member.status === 'BLOCKED') return fail(403, 'Your account has been blocked. Please contact the store owner.');
    const rule = RULES[`${route.method} ${route.pattern}`];
    if (!rule) return null;
    if (rule === OWNER) return fail(403, 'Only the store owner can do this');
    const pairs = typeof rule === 'function' ? rule(ctx) : rule;
    const map = rightsOf(member);
    if (pairs.some(([module, action]) => grants(map, module, action))) return null;
    const [module, action] = pairs[0];
    return fail(403, `Permission Denied: ${module.toUpperCase()} (${action})`);
}

module.exports = { refusal, grants, RULES, OWNER, saleModule };
