#pragma once
// Every request that creates a record the server keeps, one row each, keyed by the server's operation name:
// how a create whose reply was lost is looked up (the fields that tell it apart; the records the server held
// before the send are left out), where its doubt is kept and what the window says while it is in doubt.
// A create is sent again only after its look-up; a row without a look-up says so (`State::NoLookUp`).
// tests/db/tst_createtable walks the stand-in's create routes against this table.

#include <iterator>
#include <string_view>

namespace createtable {

enum class State {
    LookedUp, // kept in doubt and looked up before any resend
    NoLookUp, // a lost reply is not looked up yet
};

enum class Kept {
    StoreFile, // the store file's creates_in_doubt, under `kind` (survives a restart)
    Memory,    // the screen's own state only (the record it edits is read back)
    Queue,     // the offline queue's row in the store file, marked sent until a look-up decides it
    Nowhere,
};

struct Row
{
    const char *op;         // the server's operation
    State state;
    Kept kept;
    const char *kind;       // its kind in creates_in_doubt, else nullptr
    const char *tellApart;  // the fields that tell the lost create from other records
    const char *windowSays; // the language-table key shown while it cannot be checked; the queue's rows show
                            // their own waiting text on the sync screen (nullptr)
    // The look-up of a row sent through db/CreateOnce: the list route (relative to the API base; "{field}"
    // the compared body's field), its query ("key=value&…", "{store}" the selected store, "{field}" as in
    // the route), where the list's records are in its data ("" for data itself, "." for data as the one
    // record; a query with "page" is read page by page up to data.totalPages, a bare list with "pageSize" until a
    // page is not full), and the fields that must be
    // equal ("sent" or "sent=record", comma-separated; "sent^=record": the record's begins with the sent text; a
    // field sent empty (null) is left to the server; a rowsKey "key.*" reads lists grouped under data.key's keys).
    const char *listRoute = nullptr;
    const char *listQuery = nullptr;
    const char *rowsKey = "";
    const char *sameFields = nullptr;
    const char *idKey = "id";              // the record's identity in the list
    const char *replyKey = nullptr;        // the reply's data holds the record under it, or is the record (names idKey)
    const char *noLookUpBecause = nullptr; // a NoLookUp row that cannot be looked up: why
    bool listByPost = false;               // the list is read by a POST whose body holds the query's fields
};

inline constexpr const char *kNone = "";

// clang-format off
inline constexpr Row kRows[] = {
    // money: sales, tickets, purchases, payments, expenses
    {"createOrder", State::LookedUp, Kept::StoreFile, "order",
     "forDate to the second, grand total, customer type/phone/name, lines; orders listed before the send left out",
     "order_doubt_pending"},
    {"editOrder", State::LookedUp, Kept::Memory, nullptr,
     "the order read back by id: grand total, customer, remarks, lines", "edit_unconfirmed"},
    {"createKot", State::LookedUp, Kept::StoreFile, "kot",
     "table number or name, remarks, items, made after the send; tickets held before the send left out",
     "kot_doubt_pending"},
    {"createPurchase", State::LookedUp, Kept::StoreFile, "purchase",
     "supplier, day, amounts, invoice numbers, lines; purchases held before the send left out",
     "purchase_doubt_pending"},
    {"updateDue", State::LookedUp, Kept::StoreFile, "customer_due",
     "customer, amount, note; the ledger's entries before the send left out", "due_unconfirmed"},
    {"addExpense", State::LookedUp, Kept::StoreFile, "expense",
     "name, amount, category, note, day; expenses listed before the send left out (sent with no connection: kept in the "
     "offline queue, the queue's own look-up)", "expense_unconfirmed"},
    {"createDispatch", State::LookedUp, Kept::StoreFile, "milk_dispatch",
     "route, date, shift and the demands it carries (a demand is dispatched once)", "mt_dispatch_in_doubt"},
    {"recordPartnerLedgerPayment", State::LookedUp, Kept::StoreFile, "milk_ledger_payment",
     "the partner's ledger: entry type by sign, amount, method, note; entries before the send (moment, figures) left out",
     "mst_create_unchecked"},
    {"createCrateTransaction", State::LookedUp, Kept::StoreFile, "milk_crate_movement",
     "partner, type, quantity, reason, reference; the partner's movements before the send left out", "mst_create_unchecked"},
    {"createTransfer", State::LookedUp, Kept::StoreFile, "milk_transfer",
     "recipient, sender, pricing mode, notes, lines (product, variant, quantity); transfers before the send left out",
     "mst_create_unchecked"},
    {"requestReturn", State::LookedUp, Kept::StoreFile, "milk_return",
     "partner, reason, notes, lines (product, variant, quantity, condition); returns before the send left out",
     "mst_create_unchecked"},
    {"receiveCrateStock", State::LookedUp, Kept::StoreFile, "milk_crate_receipt",
     "the factory's crate stock receipts listed with its stock: quantity and reason; receipts listed before the send left out",
     "mst_create_unchecked", "distribution/crates/inventory", "", "receipts", "quantity,reason", "id", "receipt"},
    {"createSupplierDue", State::LookedUp, Kept::StoreFile, "supplier_due",
     "supplier, amount, method, remark; the supplier's entries before the send left out", "supplier_due_unconfirmed"},
    {"approveAndCreatePurchase", State::LookedUp, Kept::StoreFile, "bill_approval",
     "the bill read back: approved, naming a purchase it did not name before the send", "create_unchecked",
     "purchase/parsed-bills/{billId}", "storeId={store}", ".", "status", "purchaseId", "purchase"},
    {"processSettlement", State::LookedUp, Kept::StoreFile, "milk_settlement",
     "the trip's details: settled after the send (a trip settled before is left out) for the amount sent", "mst_create_unchecked"},
    {"receiveGrn", State::LookedUp, Kept::StoreFile, "milk_grn_receipt",
     "the GRN read back by id: received after the send (a receipt made before, by its moment, left out)",
     "mst_create_unchecked", "distribution/grns/{id}", "storeId={store}", ".", "id,status", "receivedAt"},
    {"recordCashForDelivery", State::LookedUp, Kept::StoreFile, "milk_delivery_cash",
     "the dispatch's deliveries: that delivery's cash of the amount and method sent, collected after the send (the cash it held "
     "before left out by its collection moment)", "mst_create_unchecked"},
    {"recordGatePayment", State::NoLookUp, Kept::Nowhere, nullptr, kNone, nullptr,
     nullptr, nullptr, "", nullptr, "id", nullptr,
     "the server sets the pickup's gate figures (sent again, the same ones) and lists no payment of its own, so "
     "nothing tells a lost payment from an equal one made before"},
    {"createAppointmentOrder", State::LookedUp, Kept::StoreFile, "appointment_order",
     "the day's appointment orders (listed with the online ones): the booking it bills; orders listed before the send left out", "create_unchecked",
     "order/getOrderDateWise",
     "storeId={store}&startDate={day}&endDate={day}&includeOnline=true&customerType=APPOINTMENT&page=1&pageSize=100", "data.*",
     "appointmentId", "id", "id"},
    {"createBooking", State::LookedUp, Kept::StoreFile, "booking",
     "customer's mobile and name, day, start time, description; bookings listed before the send left out",
     "create_unchecked", "appointment/getAll",
     "storeId={store}&startDate={appointmentDate}&endDate={appointmentDate}&status=pending", "",
     "customerMobile=walkin_customer.mobile,customerName=walkin_customer.name,appointmentDate,appointmentStartTime,description"},
    // stock: the screens send through the look-up, the offline queue through its own
    {"createBatch", State::LookedUp, Kept::StoreFile, "batch",
     "the product's batches (sold out too): number, variant, quantity, dates, price; batches listed before the send left out "
     "(offline, the queue's own look-up)", "create_unchecked",
     "batch/byProduct", "productId={productId}&storeId={store}&includeEmpty=true", "",
     "batchNumber,variantId,initialQuantity,expiryDate,manufacturingDate,purchasePrice", "id", "id"},
    {"addSerialNumber", State::LookedUp, Kept::StoreFile, "serial_number",
     "the product's serial numbers: the number, IMEI, MAC address, price; serial numbers listed before the send left out "
     "(offline, the queue's own look-up)", "create_unchecked",
     "serial-numbers/by-product", "productId={productId}&storeId={store}", "", "serialNumber,imei,macAddress,purchasePrice",
     "id", "id"},
    {"autoGenerateSerialNumbers", State::LookedUp, Kept::StoreFile, "serial_numbers",
     "the product's serial numbers beginning with the prefix; serial numbers listed before the send left out",
     "create_unchecked", "serial-numbers/by-product", "productId={productId}&storeId={store}", "",
     "prefix^=serialNumber", "id", "created"},
    {"createMilkBatch", State::LookedUp, Kept::StoreFile, "milk_batch",
     "the store's batches of the product: variant, dates, quantity, unit, batch number as typed; batches before the send left out",
     "mst_create_unchecked"},
    // people and offers
    {"addCustomer", State::LookedUp, Kept::StoreFile, "customer",
     "mobile and name; customers listed before the send left out", "create_unchecked",
     "customer/searchCustomer", "storeId={store}&keyWord={mobile}", "", "name,mobile"},
    {"createSupplier", State::LookedUp, Kept::StoreFile, "supplier",
     "mobile and name; suppliers listed before the send left out", "create_unchecked",
     "suppliers/getSuppliersByStoreId", "storeId={store}&keyword={mobile}&page=1&pageSize=50", "data", "name,mobile"},
    {"addStaff", State::LookedUp, Kept::StoreFile, "staff",
     "mobile and name; staff listed before the send left out", "create_unchecked",
     "staff/getAllStaffData", "storeId={store}&keyword={mobile}&page=1", "data", "name,mobile"},
    {"createOffer", State::LookedUp, Kept::StoreFile, "offer",
     "name, type, value type, value, priority, limits and switches; offers listed before the send left out", "create_unchecked",
     "discount-offers", "store_id={store}&page=1&limit=500&search={name}", "rows",
     "name,type,value_type,value,priority,max_discount,min_order_value,usage_limit,per_user_limit,allow_stacking,exclusive,"
     "auto_apply,is_active", "id", "offer"},
    {"createCouponForOffer", State::LookedUp, Kept::StoreFile, "coupon",
     "the code (one a store); coupons listed before the send left out", "create_unchecked",
     "discount-coupons", "store_id={store}&page=1&limit=500&search={code}", "rows", "code"},
    {"createDemand", State::LookedUp, Kept::StoreFile, "milk_demand",
     "the partner's demands of the day and shift (one each); demands before the send left out", "mst_create_unchecked"},
    {"createSubscription", State::LookedUp, Kept::StoreFile, "milk_subscription",
     "the active subscriptions of the customer type, product and frequency: customer, quantity, dates, delivery time, day; "
     "subscriptions before the send left out", "mst_create_unchecked"},
    {"createPartner", State::LookedUp, Kept::StoreFile, "milk_partner",
     "the partners found by the name typed: name, phone, type, code; partners before the send left out", "mst_create_unchecked"},
    {"createNewOwnerAndStore", State::LookedUp, Kept::StoreFile, "store",
     "the owner's stores (read by a POST of the owner's mobile): name and category; stores listed before the send left out",
     "create_unchecked", "auth/getRelatedStores", "mobile={ownerMobile}", "", "name,categoryId", "id", "id", nullptr, true},
    // the catalogue and the store's masters
    {"addProduct", State::LookedUp, Kept::StoreFile, "product",
     "name and barcode; products listed before the send left out (offline, the queue's own look-up)", "create_unchecked",
     "product", "storeId={store}&keyword={name}&page=1&pageSize=100", "data", "name,barcode"},
    {"addVariant", State::LookedUp, Kept::StoreFile, "variant",
     "the product's variants: name and barcode; variants listed before the send left out (offline, the queue's own look-up)",
     "create_unchecked", "product/getProductById/{productId}", "", "variants", "name,barcode"},
    {"addProductCategory", State::LookedUp, Kept::StoreFile, "product_category",
     "name; categories listed before the send left out (offline, the queue's own look-up)", "create_unchecked",
     "productCategory", "storeId={store}&selectedMenu=0&page=1&pageSize=500", "data", "name"},
    {"addUnit", State::LookedUp, Kept::StoreFile, "unit",
     "name, factor, kind and base unit; units listed before the send left out (offline, the queue's own look-up)",
     "create_unchecked", "unit/store", "storeId={store}&page=1&pageSize=500", "", "unit_name,unit,category,base_unit_id"},
    {"addPriceCategory", State::LookedUp, Kept::StoreFile, "price_category",
     "name; price categories listed before the send left out (offline, the queue's own look-up)", "create_unchecked",
     "additionalPriceCategory/getall", "storeId={store}", "", "name"},
    {"addAddons", State::LookedUp, Kept::StoreFile, "addon",
     "name; add-ons listed before the send left out (offline, the queue's own look-up)", "create_unchecked",
     "addons/getAddons", "storeId={store}&productId=", "", "name"},
    {"addAddOnCategory", State::LookedUp, Kept::StoreFile, "addon_category",
     "name; categories listed before the send left out (offline, the queue's own look-up)", "create_unchecked",
     "addonCategory/getAddonCategories", "storeId={store}", "", "name"},
    {"createOtherCharge", State::LookedUp, Kept::StoreFile, "other_charge",
     "name, value, type and tax; the store's charges before the send left out", "create_unchecked",
     "cart-settings/{storeId}/other-charges", "", "", "name,value,type,isTaxable,taxRate"},
    {"addExpenseCategory", State::LookedUp, Kept::StoreFile, "expense_category",
     "name (one a store); the store's categories before the send left out", "create_unchecked",
     "expense/getExpenseCategoryWise", "storeId={store}", "", "name", "expenseCategoryId"},
    {"addBank", State::LookedUp, Kept::StoreFile, "bank",
     "account number and IFSC; the store's accounts before the send left out", "create_unchecked",
     "banks/getBanksByStoreId", "storeId={store}", "", "accountNo,ifsc"},
    {"addPrinter", State::LookedUp, Kept::StoreFile, "printer",
     "address, type, port and name; the store's printers before the send left out", "create_unchecked",
     "printer/getAllPrinters", "storeId={store}", "", "address,type,port,name"},
    {"createTable", State::LookedUp, Kept::StoreFile, "table",
     "number (when typed), name, type, category; the store's tables before the send left out", "create_unchecked",
     "tables/getAll/{storeId}", "", "", "tableNo,tableName,tableType,tableCategoryId"},
    {"createTableByCount", State::NoLookUp, Kept::Nowhere, nullptr, kNone, nullptr,
     nullptr, nullptr, "", nullptr, "id", nullptr,
     "tables numbered by the server from a count: nothing typed tells them from tables another counter makes meanwhile"},
    {"createTempTable", State::NoLookUp, Kept::Nowhere, nullptr, kNone, nullptr,
     nullptr, nullptr, "", nullptr, "id", nullptr,
     "temporary tables numbered by the server from a count: nothing typed tells them from tables another counter makes meanwhile"},
    {"createTableCategory", State::LookedUp, Kept::StoreFile, "table_category",
     "name (one a store); categories listed before the send left out", "create_unchecked",
     "tableCategory", "storeId={store}", "", "name"},
    {"createTerritory", State::LookedUp, Kept::StoreFile, "milk_territory",
     "the territories: name, type, code, parent; territories before the send left out", "mst_create_unchecked"},
    {"createRoute", State::LookedUp, Kept::StoreFile, "milk_route",
     "the routes of the shift: name, territory, shift; routes before the send left out", "mst_create_unchecked"},
    {"createRouteStop", State::LookedUp, Kept::StoreFile, "milk_route_stop",
     "the route's stops: partner and sequence; stops before the send left out", "mst_create_unchecked"},
    {"createVehicle", State::LookedUp, Kept::StoreFile, "milk_vehicle",
     "the vehicles: number, type, capacity; vehicles before the send left out", "mst_create_unchecked"},
    {"createDriver", State::LookedUp, Kept::StoreFile, "milk_driver",
     "the drivers: name, phone, licence number, ownership; drivers before the send left out", "mst_create_unchecked"},
    {"createLeakageEvent", State::LookedUp, Kept::StoreFile, "milk_leakage_event",
     "type, severity, quantity, unit, notes, cause, product, batch, partner, route, driver, trip, delivery; events listed before "
     "the send left out",
     "mst_create_unchecked", "distribution/leakage/events", "", "data",
     "eventType,severity,quantity,unit,investigationNotes,rootCause,productId,batchId,partnerId,routeId,driverId,dispatchId,"
     "deliveryId"},
    {"createPricingPlan", State::LookedUp, Kept::StoreFile, "milk_pricing_plan",
     "the store's plans: name, description, status; plans before the send left out", "mst_create_unchecked"},
    {"createPricingRule", State::LookedUp, Kept::StoreFile, "milk_pricing_rule",
     "the rules of the store's plans: plan, type, priority, price and the figures typed; rules before the send left out", "mst_create_unchecked"},
    // requests and feedback
    {"createDocumentRequest", State::NoLookUp, Kept::Nowhere, nullptr, kNone, nullptr,
     nullptr, nullptr, "", nullptr, "id", nullptr,
     "no route lists the store's document requests"},
    {"recordMappingFeedback", State::NoLookUp, Kept::Nowhere, nullptr, kNone, nullptr,
     nullptr, nullptr, "", nullptr, "id", nullptr,
     "a vote on a bill line's product match: no route reads votes back, and a repeat only repeats the vote"},
    {"requestContactUs", State::NoLookUp, Kept::Nowhere, nullptr, kNone, nullptr,
     nullptr, nullptr, "", nullptr, "id", nullptr,
     "a message to the support desk: no route reads such messages back"},
};
// clang-format on

// The row's index, -1 for none.
constexpr int indexOf(std::string_view op)
{
    for (int i = 0; i < int(std::size(kRows)); ++i)
        if (op == kRows[i].op)
            return i;
    return -1;
}

inline const Row *find(std::string_view op)
{
    const int i = indexOf(op);
    return i < 0 ? nullptr : &kRows[i];
}

// The creates_in_doubt kind of a looked-up create kept in the store file; a compile error otherwise.
consteval const char *kindOf(std::string_view op)
{
    const int i = indexOf(op);
    if (i < 0 || kRows[i].state != State::LookedUp || kRows[i].kept != Kept::StoreFile || kRows[i].kind == nullptr)
        throw "no looked-up create of that name is kept in the store file";
    return kRows[i].kind;
}

} // namespace createtable
