/*
 * Gives callers the server addresses and the relative path text of the REST operations, through a
 * class of static members that needs no object. A request address is formed in two steps: take a
 * constant or a builder's result, then put baseUrl() in front of it. Collections get their id from
 * appendId(), templates with a name in braces get it from withId(), and both encode it through
 * encodeId(). The one piece of changeable state is the host override, shared by the whole process,
 * so it must be set before the addresses it should affect are read.
 */
#pragma once
// Where the backend lives and what its REST paths are.
//
// The environment is chosen at build time (KIRAVO_ENVIRONMENT). hostUrl() ends in "/", baseUrl() is hostUrl()
// followed by apiPrefix(), socketUrl() never ends in "/" and carries no API prefix. Tests point the client at a
// loopback server with setHostOverride(). In a DEV_LOCAL build imageBaseUrl() and invoiceBaseUrl() are the stand-in
// backend's root, hostUrl(), and follow the override (net/OutsideHosts.h); otherwise they never follow it.
//
// Paths are relative to baseUrl(): no leading "/" and, except getKotList (the caller appends an id), no trailing
// "/". The same text may stand in several constants, one per operation. Ids put into a path by the builders and
// by withId() are percent-encoded, so an id can never add a segment, a query or a fragment. Join the result to
// the base URL as text and keep it encoded (QUrl::path() decodes "%2F" back to "/").

#include <QString>
#include <QStringList>

// A new value needs a name in environmentFromName() and a case in environmentName(), hostUrlFor()
// and socketUrlFor(). The last three end in Q_UNREACHABLE(), so a forgotten case is undefined
// behaviour and not an error result.
enum class AppEnvironment { PROD, DEV, DEV_TUNNEL, DEV_LOCAL };

// "AppEnvironment.PROD", "AppEnvironment.DEV", ...
QString environmentName(AppEnvironment environment);

// The class holds constants and static functions; the changeable override lives in the source file
// behind a mutex. The constants are inline, so the header can be included in many files and still
// define one object for each name. Their text is a contract with the server: the mix of camel
// case, hyphens and lower case must be kept letter for letter.
class ApiRoutes
{
public:
    // Stays the same for the whole run. Code that must know whether requests are redirected cannot
    // learn it from here, because an override does not change this value.
    static AppEnvironment environment();
    // No leading "/" and one at the end, which fits between a host root that ends in "/" and a
    // path that begins without one.
    static QString apiPrefix();

    // Returns a copy made under the mutex, so it can be called while another thread sets or clears
    // the override. In a DEV_LOCAL build without an override the port variable is read on each
    // call.
    static QString hostUrl();
    // Worked out anew on each call, so a copy kept by a caller does not follow a later override.
    // With the override "host:9000" it gives "host:9000/api/", and adding sendOtp gives
    // "host:9000/api/auth/sendOtp".
    static QString baseUrl();
    // May name another server than hostUrl(): DEV_TUNNEL has its own socket host, DEV_LOCAL its
    // own port, and an override may carry a separate address.
    static QString socketUrl();
    // Ends in "/" and has no "api/", so an image path is joined without a leading slash. DEV and
    // DEV_TUNNEL builds get the production host here, not their own.
    static QString imageBaseUrl();
    // Ends in "/" like imageBaseUrl(), but outside DEV_LOCAL it comes from its own configured
    // host.
    static QString invoiceBaseUrl();

    // The rules of each environment, independent of the one in force and of any override.
    static QString hostUrlFor(AppEnvironment environment);
    // PROD and DEV derive it from hostUrlFor() by dropping the closing "/", so changing either
    // REST host moves its socket address as well.
    static QString socketUrlFor(AppEnvironment environment);

    // Replaces the host root and socket URL for the rest of the process (or until cleared). A missing trailing
    // "/" is added to hostUrl and one is removed from socketUrl; an empty socketUrl means hostUrl without its "/".
    // An empty hostUrl clears the override.
    static void setHostOverride(const QString &hostUrl, const QString &socketUrl = {});
    // An override outlives the code that set it, so a test should end with this call or the next
    // one in the same process inherits its server. Calling it twice does no harm.
    static void clearHostOverride();

    // The id as one path segment.
    static QString encodeId(const QString &id);
    // path + "/" + encoded id + suffix.
    static QString appendId(const QString &path, const QString &id, const QString &suffix = {});
    // Replaces placeholder ("{id}", "{billId}") in path by the encoded id.
    static QString withId(const QString &path, const QString &placeholder, const QString &id);

    // Must match the templates letter for letter, braces included, because withId() does a plain
    // text search. getParsedBill, updateParsedBill, approveParsedBill and retryParsedBill carry
    // it.
    static inline const QString idPlaceholder = QStringLiteral("{id}");
    // Belongs to parsedBillSmartSuggestions. Passing idPlaceholder for that path would find no
    // match, and the braces would stay in the request.
    static inline const QString billIdPlaceholder = QStringLiteral("{billId}");

    // Every path constant below, in declaration order.
    static const QStringList &allPaths();

    // Sign-in and session
    static inline const QString sendOtp = QStringLiteral("auth/sendOtp");
    // The segment after "auth/" repeats the constant's name here, but that is not a rule to build
    // paths by: deleteUserData and setDefaultStore below differ.
    static inline const QString validateOtp = QStringLiteral("auth/validateOtp");
    static inline const QString updateUserPrivateData = QStringLiteral("auth/updateUserPrivateData");
    static inline const QString getRelatedStores = QStringLiteral("auth/getRelatedStores");
    // The path says "deleteData", without the "User" of the constant's name.
    static inline const QString deleteUserData = QStringLiteral("auth/deleteData");
    static inline const QString logout = QStringLiteral("auth/logout");
    static inline const QString refreshToken = QStringLiteral("auth/refreshToken");
    // Hyphenated, while its neighbours under "auth/" use camel case.
    static inline const QString setDefaultStore = QStringLiteral("auth/set-default-store");

    // Store, store settings and help
    static inline const QString getPaymentCategory = QStringLiteral("sales/getPaymentCategory");
    // A root of its own, not a part of "store"; parentStoreCategory extends it with one more
    // segment.
    static inline const QString storeCategory = QStringLiteral("storeCategory");
    // Equal to deleteStoreData, so the path alone does not separate an edit from a deletion. The
    // request method, or what the caller adds, has to do that.
    static inline const QString editOwnerAndStore = QStringLiteral("store");
    static inline const QString deleteStoreData = QStringLiteral("store");
    // A longer path than deleteStoreData and a different operation; swapping the two constants
    // would still produce a well-formed request.
    static inline const QString bulkSoftDeleteStoreData = QStringLiteral("store/data/bulk-soft-delete");
    // Reading and toggling use one text. The two constants let call sites name the operation and
    // let either path change without touching the other.
    static inline const QString getShopSettings = QStringLiteral("store/shop-settings");
    static inline const QString toggleShopSetting = QStringLiteral("store/shop-settings");
    static inline const QString createStoreAndOwner = QStringLiteral("store/createStoreAndOwner");
    // Also the root of updateStoreSetting and updateDeliveryCharge. It differs from "store", where
    // the status and timing updates below live.
    static inline const QString storeSetting = QStringLiteral("storeSetting");
    static inline const QString updateStoreSetting = QStringLiteral("storeSetting/update");
    static inline const QString updateDeliveryCharge = QStringLiteral("storeSetting/updateDeliveryCharge");
    // Has no group segment, so the request goes to "api/getAllInvoiceFormats" directly under the
    // host.
    static inline const QString getAllInvoiceFormats = QStringLiteral("getAllInvoiceFormats");
    static inline const QString scanQr = QStringLiteral("helper/scan-qr");
    static inline const QString getHelpAndSupport = QStringLiteral("faq/getHelpAndSupport");
    static inline const QString contactUs = QStringLiteral("faq/contact-us");
    static inline const QString promotionalSetting = QStringLiteral("promotionalSetting");
    // Stays under "store/", unlike updateStoreSetting, although both change the store's set-up.
    static inline const QString updateStoreStatus = QStringLiteral("store/updateStoreStatus");
    static inline const QString updateStoreTiming = QStringLiteral("store/updateStoreTiming");
    static inline const QString banner = QStringLiteral("banner");
    static inline const QString parentStoreCategory = QStringLiteral("storeCategory/parentCategory");

    // Catalogue: products, stock, categories, variants, units, tax codes, price categories, bulk upload
    static inline const QString getLowStockAlertProducts = QStringLiteral("product/getLowStockAlertProducts");
    // Here "product/" is followed by an action name. The same position can hold an id when
    // appendId() is used on product, so the two forms must not be mixed up.
    static inline const QString bulkDeleteProduct = QStringLiteral("product/bulkDeleteProduct");
    static inline const QString bulkUpdateOrResetStock = QStringLiteral("product/bulkUpdateOrResetStock");
    // Found under "stock/" with a hyphen, while bulkUpdateOrResetStock is a separate action under
    // "product/".
    static inline const QString updateStockBulk = QStringLiteral("stock/update-bulk");
    // Same text as product. Creation needs no id, while appendId(product, "7") gives "product/7".
    static inline const QString createProduct = QStringLiteral("product");
    static inline const QString product = QStringLiteral("product"); // one product by id
    static inline const QString bulkTaxUpdate = QStringLiteral("product/bulkTaxUpdate");
    static inline const QString bulkUpdatePrices = QStringLiteral("product/bulkUpdatePrices");
    static inline const QString productCategory = QStringLiteral("productCategory");
    // Not the same address as an id put after product: this one keeps the action name as a segment
    // of its own.
    static inline const QString getProductById = QStringLiteral("product/getProductById");
    // The plural form is a different endpoint from getProductById and differs from it by an inner
    // "s", which is easy to miss.
    static inline const QString getProductsByIds = QStringLiteral("product/getProductsByIds");
    static inline const QString variant = QStringLiteral("variant");
    static inline const QString stock = QStringLiteral("stock");
    static inline const QString changeOutOfStock = QStringLiteral("product/changeOutOfStock");
    static inline const QString unit = QStringLiteral("unit");
    // Extends unit with a fixed word, as the next two do. An id added to unit would take that same
    // position.
    static inline const QString storeUnits = QStringLiteral("unit/store");
    static inline const QString compatibleUnits = QStringLiteral("unit/compatible");
    static inline const QString convertUnit = QStringLiteral("unit/convert");
    static inline const QString hsn = QStringLiteral("hsn");
    static inline const QString changeSortOrder = QStringLiteral("product/changeSortOrder");
    static inline const QString gst = QStringLiteral("gst");
    // Written "bulkupload", all in lower case, though the constants use a capital U. The path part
    // of a URL is case-sensitive, so the spelling matters.
    static inline const QString downloadBulkUploadTemplate = QStringLiteral("bulkupload/download");
    static inline const QString bulkUpload = QStringLiteral("bulkupload");
    static inline const QString searchSuperCatalog = QStringLiteral("product/searchSuperCatalog");
    // Here "getall" is lower case, in contrast to "getAll" in getAllTables and getAllAppointments.
    static inline const QString getAllPriceCategories = QStringLiteral("additionalPriceCategory/getall");
    static inline const QString editPriceCategory = QStringLiteral("additionalPriceCategory/edit");
    static inline const QString addPriceCategory = QStringLiteral("additionalPriceCategory/add");
    static inline const QString deletePriceCategory = QStringLiteral("additionalPriceCategory/delete");
    // The longest action name in this group. The path names both ids but holds neither, so the
    // caller has to supply them with the request.
    static inline const QString getStockHistory = QStringLiteral("stock/getStockHistoryByProductIdVariantId");

    // Shared file upload
    static inline const QString uploadFiles = QStringLiteral("uploadFiles");

    // Generated images and promotion posters
    static inline const QString generateImage = QStringLiteral("ai/generate-image");
    // The poster paths share the "promoBuilder/" root, while generateImage sits under "ai/".
    static inline const QString promoBuilderOptions = QStringLiteral("promoBuilder/options");
    static inline const QString promoPromptSuggestions = QStringLiteral("promoBuilder/prompt-suggestions");
    static inline const QString promoGenerateBackground = QStringLiteral("promoBuilder/generate-background");
    static inline const QString promoDailySuggestions = QStringLiteral("promoBuilder/daily-suggestions");

    // Add-ons
    static inline const QString addAddonCategory = QStringLiteral("addonCategory/add");
    // Categories use the singular root "addonCategory/"; the add-ons themselves use the plural
    // "addons/". Copying a line from one set to the other needs the root changed too.
    static inline const QString editAddonCategory = QStringLiteral("addonCategory/edit");
    static inline const QString deleteAddonCategory = QStringLiteral("addonCategory/delete");
    static inline const QString getAddonCategories = QStringLiteral("addonCategory/getAddonCategories");
    static inline const QString addAddon = QStringLiteral("addons/add");
    // Same action word as editAddonCategory, so the root is the whole difference between editing
    // an add-on and editing its category.
    static inline const QString editAddon = QStringLiteral("addons/edit");
    static inline const QString deleteAddon = QStringLiteral("addons/delete");
    static inline const QString getAddons = QStringLiteral("addons/getAddons");

    // Restaurant tables
    static inline const QString createTablesByCount = QStringLiteral("tables/createByCount");
    // The path stops at "getAll"; the constant's name adds the noun that the root already gives.
    static inline const QString getAllTables = QStringLiteral("tables/getAll");
    static inline const QString createTable = QStringLiteral("tables/create");
    static inline const QString createTempTables = QStringLiteral("tables/createTempTables");
    static inline const QString editTable = QStringLiteral("tables/edit");
    static inline const QString deleteTable = QStringLiteral("tables/delete");
    static inline const QString calculateTableCharges = QStringLiteral("tables/calculateTableCharges");
    // Listed with the tables, but its root is "kot/", like createKot and updateKot.
    static inline const QString moveKotTable = QStringLiteral("kot/moveTable");
    static inline const QString mergeTables = QStringLiteral("tables/merge");
    static inline const QString unmergeTables = QStringLiteral("tables/unmerge");
    static inline const QString assignTable = QStringLiteral("tables/assignTable");
    // A root of its own and not a child of "tables/", so appending to getAllTables or createTable
    // will not reach it.
    static inline const QString tableCategory = QStringLiteral("tableCategory");

    // Orders and kitchen order tickets
    static inline const QString createOrder = QStringLiteral("order/createOrder/new");
    // No final "/new" here, although createOrder has one; the two paths are not built to one
    // pattern.
    static inline const QString editOrder = QStringLiteral("order/editOrder");
    static inline const QString getOrderDateWise = QStringLiteral("order/getOrderDateWise");
    // Ends in an action name and not in an id. appendId(getOrderById, "31") would give
    // "order/getOrderById/31".
    static inline const QString getOrderById = QStringLiteral("order/getOrderById");
    // Its first part matches getOrderDateWise only loosely: this one says "getOrders" in the
    // plural.
    static inline const QString getOrdersDateWiseBillingAndOnlineTotal =
        QStringLiteral("order/getOrdersDateWiseBillingAndOnlineTotal");
    static inline const QString deleteOrder = QStringLiteral("order/deleteOrder");
    // The external orders have an action of the same name under "external/", so choose the
    // constant by where the order comes from.
    static inline const QString changeOrderStatus = QStringLiteral("order/changeOrderStatus");
    static inline const QString markTablePaid = QStringLiteral("order/markTablePaid");
    static inline const QString switchOrderToTableDineIn = QStringLiteral("order/switchOrderToTableDineIn");
    // Kitchen tickets have the root "kot/" and are not nested under the order they belong to.
    static inline const QString createKot = QStringLiteral("kot/create");
    // The closing "/" is part of the text: adding encodeId("15") gives "kot/getKotList/15", while
    // appendId() would put a second slash in.
    static inline const QString getKotList = QStringLiteral("kot/getKotList/"); // the caller appends an id
    static inline const QString updateKot = QStringLiteral("kot/update");
    static inline const QString deleteItemFromKot = QStringLiteral("kot/deleteItemFromKot");
    static inline const QString deleteBulkOrders = QStringLiteral("order/deleteBulkOrders");
    // The path has a small "b" in "searchOrderbyBillNumber", unlike the constant. Correcting it by
    // eye would change the address.
    static inline const QString searchOrderByBillNumber = QStringLiteral("order/searchOrderbyBillNumber");

    // Appointments
    static inline const QString createOrderFromAppointment = QStringLiteral("order/createOrderFromAppointment");
    // Booking starts the "appointment/" root; turning an appointment into an order is kept under
    // "order/" just above.
    static inline const QString bookAppointment = QStringLiteral("appointment/book");
    static inline const QString getAppointmentDetails = QStringLiteral("appointment/getAppointmentDetails");
    static inline const QString getAllAppointments = QStringLiteral("appointment/getAll");
    static inline const QString editAppointment = QStringLiteral("appointment/edit");
    // The action is plain "changeStatus". The constant adds the noun to stay distinct from
    // changeOrderStatus.
    static inline const QString changeAppointmentStatus = QStringLiteral("appointment/changeStatus");
    static inline const QString deleteAppointment = QStringLiteral("appointment/delete");
    // The dashboard calls go one level deeper, and the last segment alone separates the figures
    // here from the analytics below.
    static inline const QString appointmentDashboardStats = QStringLiteral("appointment/dashboard/stats");
    static inline const QString appointmentDashboardAnalytics = QStringLiteral("appointment/dashboard/analytics");

    // Sales reports and dashboard
    static inline const QString calculateProductWiseQuantitySoldToday =
        QStringLiteral("sales/calculateProductWiseQuantitySoldToday");
    // The report and dashboard calls in this group share the root "sales/", which
    // getPaymentCategory above uses too.
    static inline const QString getHomeData = QStringLiteral("sales/getHomeData");
    static inline const QString getAllReportTypes = QStringLiteral("sales/getAllReportTypes");
    static inline const QString getDailyReportSettings = QStringLiteral("sales/getDailyReportSettings");
    // Reading and saving the daily report settings have different action names here, unlike the
    // shop settings, where both use one text.
    static inline const QString upsertDailyReportSettings = QStringLiteral("sales/upsertDailyReportSettings");
    static inline const QString getSalesData = QStringLiteral("sales/getSalesData");
    // The number of months is part of the action's name, not of the path; the caller must send it
    // with the request.
    static inline const QString getSalesDataByMonthsNumber = QStringLiteral("sales/getSalesDataByMonthsNumber");
    static inline const QString getTotalSalesSummary = QStringLiteral("sales/getTotalSalesSummary");
    static inline const QString getSalesDataByWeekDays = QStringLiteral("sales/getSalesDataByWeekDays");
    static inline const QString getExcelReports = QStringLiteral("sales/getExcelReports");
    static inline const QString getSalesByCategory = QStringLiteral("sales/getSalesByCategory");
    static inline const QString generateZReportJson = QStringLiteral("sales/generateZReportJson");

    // Expenses
    static inline const QString expense = QStringLiteral("expense");
    // Stands directly under the API prefix without "expense/", although getExpenseCategoryWise
    // below has that root.
    static inline const QString getExpenseDateWise = QStringLiteral("getExpenseDateWise");
    // Begins with the same letters as expense but is a separate root, so a test by prefix should
    // compare whole segments.
    static inline const QString expenseCategory = QStringLiteral("expenseCategory");
    static inline const QString getExpenseCategoryWise = QStringLiteral("expense/getExpenseCategoryWise");

    // Customers, staff and dues
    static inline const QString updateCustomerDue = QStringLiteral("customer/updateCustomerDue");
    static inline const QString deleteCustomerDue = QStringLiteral("customer/deleteCustomerDue");
    // Shares its text with customerById. A list or an addition uses it as it stands, while
    // appendId(customerById, "12") gives "customer/12".
    static inline const QString customers = QStringLiteral("customer");    // add and list
    static inline const QString customerById = QStringLiteral("customer"); // edit, delete, read one
    static inline const QString searchCustomer = QStringLiteral("customer/searchCustomer");
    // Blocking, unblocking and listing add an action segment to this root.
    static inline const QString staff = QStringLiteral("staff");
    static inline const QString getAllStaffData = QStringLiteral("staff/getAllStaffData");
    static inline const QString exportCustomerData = QStringLiteral("customer/exportCustomerData");
    static inline const QString getOrdersByAssignStaffId = QStringLiteral("staff/getOrdersByAssignStaffId");
    static inline const QString dueReminderMessage = QStringLiteral("customer/dueReminderMessage");
    static inline const QString getDueTransactions = QStringLiteral("customer/getDueTransactions");
    // The action name mentions the customer id, but the path does not contain it;
    // getDueTransactions above is a different endpoint.
    static inline const QString dueTransactionsByCustomerId = QStringLiteral("customer/dueTransactionsByCustomerId");
    static inline const QString blockStaff = QStringLiteral("staff/blockStaff");
    // Written "unBlockStaff" with a capital B, unlike the constant's name.
    static inline const QString unblockStaff = QStringLiteral("staff/unBlockStaff");

    // Document registration
    static inline const QString getDocumentPricing = QStringLiteral("document/getDocumentPricing");
    static inline const QString createDocument = QStringLiteral("document/create");

    // Discounts
    static inline const QString getAllLoyaltyDiscounts = QStringLiteral("loyaltyDiscount/getAllDiscount");
    // The loyalty actions are spelled in the singular: "getAllDiscount" for the list and
    // "getDiscount" here.
    static inline const QString getLoyaltyDiscount = QStringLiteral("loyaltyDiscount/getDiscount");
    static inline const QString discountOffers = QStringLiteral("discount-offers");
    // The fixed word "apply" follows discountOffers in the position an id would take.
    static inline const QString applyDiscountOffer = QStringLiteral("discount-offers/apply");
    // Coupons and offers are separate hyphenated roots; neither contains the other.
    static inline const QString discountCoupons = QStringLiteral("discount-coupons");

    // Marketplace link
    static inline const QString getAllExternalOrders = QStringLiteral("external/getAllOrdersByStoreId");
    // Same final segment as changeOrderStatus but another root, which keeps marketplace orders
    // apart from the store's own.
    static inline const QString changeExternalOrderStatus = QStringLiteral("external/changeOrderStatus");
    static inline const QString getExternalOrderDetails = QStringLiteral("external/getOrderDetailsByOrderId");
    static inline const QString getAllConnections = QStringLiteral("external/getAllConnectionsByStoreId");
    static inline const QString connectWithVendalo = QStringLiteral("external/connectWithVendalo");
    // The constant and the action carry the same long name, while connectWithVendalo uses a
    // different word pattern.
    static inline const QString disconnectVendaloIntegration = QStringLiteral("external/disconnectVendaloIntegration");
    static inline const QString enableDisableVendalo = QStringLiteral("external/enableDisableVendalo");
    // The final segment is "deleteOrder", as for the store's own orders; "external/" is the
    // difference.
    static inline const QString deleteExternalOrder = QStringLiteral("external/deleteOrder");

    // Bank accounts
    static inline const QString getAllBanks = QStringLiteral("banks/getAllBanks");
    // The bank calls share the plural root "banks/" and end in an action name, so an id is not
    // part of the constant.
    static inline const QString editBank = QStringLiteral("banks/editBank");
    static inline const QString getBanksByStoreId = QStringLiteral("banks/getBanksByStoreId");
    static inline const QString addBank = QStringLiteral("banks/addBank");

    // Purchases, purchase-bill reading and suppliers
    // purchaseById: read and delete one; also the base of ".../parsed-bills/<id>" and ".../similar-products".
    static inline const QString purchaseById = QStringLiteral("purchase");
    // Equal to purchaseById. Using purchases for the collection and the other for one entry keeps
    // the intent visible, although the text does not change.
    static inline const QString purchases = QStringLiteral("purchase"); // create and list
    static inline const QString editPurchase = QStringLiteral("purchase/edit");
    static inline const QString uploadPurchaseAi = QStringLiteral("purchase/upload-purchase-ai");
    static inline const QString parsedBills = QStringLiteral("purchase/parsed-bills");
    // A template, not a finished path: withId(getParsedBill, idPlaceholder, "9") gives
    // "purchase/parsed-bills/9". appendId() would leave the braces in place and put the id after
    // them.
    static inline const QString getParsedBill = QStringLiteral("purchase/parsed-bills/{id}");
    // Same template as getParsedBill, so reading and updating one bill lead to the same address.
    static inline const QString updateParsedBill = QStringLiteral("purchase/parsed-bills/{id}");
    // The id belongs in the middle, which appendId() handles by a suffix and this template by its
    // placeholder: id "9" gives "purchase/parsed-bills/9/approve".
    static inline const QString approveParsedBill = QStringLiteral("purchase/parsed-bills/{id}/approve");
    static inline const QString retryParsedBill = QStringLiteral("purchase/parsed-bills/{id}/retry");
    // Takes billIdPlaceholder: id "9" gives "purchase/parsed-bills/9/smart-suggestions".
    static inline const QString parsedBillSmartSuggestions =
        QStringLiteral("purchase/parsed-bills/{billId}/smart-suggestions");
    // Sits beside "parsed-bills" and has no placeholder, so a bill's id has no place in this path.
    static inline const QString mappingFeedback = QStringLiteral("purchase/mapping-feedback");
    static inline const QString suppliers = QStringLiteral("suppliers");
    // Repeats the root's noun in the action, so it is a different address from suppliers even
    // though both concern suppliers.
    static inline const QString getSuppliersByStoreId = QStringLiteral("suppliers/getSuppliersByStoreId");
    static inline const QString createSupplierDue = QStringLiteral("suppliers/createSupplierDue");
    static inline const QString addSupplier = QStringLiteral("suppliers/addSupplier");
    // Reading the dues uses the plural, while creating, updating and deleting a due use the
    // singular.
    static inline const QString getSupplierDues = QStringLiteral("suppliers/getSupplierDues");
    static inline const QString updateSupplierDue = QStringLiteral("suppliers/updateSupplierDue");
    static inline const QString deleteSupplierDue = QStringLiteral("suppliers/deleteSupplierDue");
    static inline const QString getSupplierById = QStringLiteral("suppliers/getSupplierById");

    // Cart settings and other charges
    static inline const QString saveCartSettings = QStringLiteral("cart-settings");
    // The three constants of this group hold one text, so saving, reading and the other charges
    // meet at one address. If the server splits one off, just that constant has to change.
    static inline const QString getCartSettings = QStringLiteral("cart-settings");
    static inline const QString otherCharges = QStringLiteral("cart-settings");

    // Printers
    static inline const QString getAllPrinters = QStringLiteral("printer/getAllPrinters");
    // The root is the singular "printer/"; the constants' names are repeated after it.
    static inline const QString addPrinter = QStringLiteral("printer/addPrinter");
    static inline const QString editPrinter = QStringLiteral("printer/editPrinter");
    static inline const QString deletePrinter = QStringLiteral("printer/deletePrinter");
    // Differs from getPrinterItemsByKotId by the kind of id named at the end. The path cannot show
    // a mix-up, because both ids would be accepted as text.
    static inline const QString getPrinterItemsByOrderId = QStringLiteral("printer/getPrinterItemsByOrderId");
    static inline const QString getPrinterItemsByKotId = QStringLiteral("printer/getPrinterItemsByKotId");

    // Batches and serial numbers
    static inline const QString batchesByProduct = QStringLiteral("batch/byProduct");
    static inline const QString expiringBatches = QStringLiteral("batch/expiring");
    static inline const QString createBatch = QStringLiteral("batch/create");
    // The store's own batches start at "batch"; milk batches use "distribution/batches" further
    // down, so the two sets must not be exchanged.
    static inline const QString batch = QStringLiteral("batch");
    static inline const QString deleteBatch = QStringLiteral("batch/delete");
    static inline const QString createManualSerialNumber = QStringLiteral("serial-numbers/create-manual");
    // Serial numbers use hyphens in both root and action, unlike the camel case of the printer and
    // bank paths.
    static inline const QString bulkGenerateSerialNumbers = QStringLiteral("serial-numbers/bulk-generate");
    static inline const QString serialNumbersByProduct = QStringLiteral("serial-numbers/by-product");
    static inline const QString deleteSerialNumber = QStringLiteral("serial-numbers/delete");
    // Linking and unlinking are separate endpoints, so the direction is in the path and not in a
    // flag.
    static inline const QString linkSerialBatch = QStringLiteral("serial-numbers/link-batch");
    static inline const QString unlinkSerialBatch = QStringLiteral("serial-numbers/unlink-batch");
    // Already ends in "/", so encodeId("4") goes straight after it and gives
    // "batch-selection/available/4". appendId() would produce two slashes.
    static inline const QString availableBatches = QStringLiteral("batch-selection/available/");
    static inline const QString availableSerialsByProduct = QStringLiteral("serial-numbers/available/product/");
    // The same form as the product path above, with "batch/" as the last fixed segment; it says
    // which kind of id follows.
    static inline const QString availableSerialsByBatch = QStringLiteral("serial-numbers/available/batch/");
    static inline const QString validateSerialNumber = QStringLiteral("serial-numbers/validate");

    // Milk distribution: access and configuration
    static inline const QString getDistributionUserAccess = QStringLiteral("distribution/getUserAccess");
    // The check adds a segment to the address used for reading and updating the configuration.
    static inline const QString checkDistributionConfig = QStringLiteral("distribution/config/check");
    static inline const QString getDistributionConfig = QStringLiteral("distribution/config");
    static inline const QString updateDistributionConfig = QStringLiteral("distribution/config");
    // The two sync actions live below "distribution/config", but they are operations and not parts
    // of the configuration that updateDistributionConfig addresses.
    static inline const QString backfillPosSync = QStringLiteral("distribution/config/backfill-pos-sync");
    static inline const QString reconcilePosSync = QStringLiteral("distribution/config/reconcile-pos-sync");

    // Milk distribution: partners
    static inline const QString getPartners = QStringLiteral("distribution/partners");
    // The partner constants all hold "distribution/partners". The operation is told by the request
    // method and by what the caller adds, not by the constant, so a wrong constant here would not
    // show in the address.
    static inline const QString createPartner = QStringLiteral("distribution/partners");
    static inline const QString updatePartner = QStringLiteral("distribution/partners");
    static inline const QString getPartnerById = QStringLiteral("distribution/partners");
    static inline const QString getPartnerAssignedProducts = QStringLiteral("distribution/partners");
    static inline const QString updatePartnerAssignedProducts = QStringLiteral("distribution/partners");
    static inline const QString getPartnerProducts = QStringLiteral("distribution/partners");
    // The credit position needs more than this base: the partner's id at least has to be added
    // before the path means one partner.
    static inline const QString getPartnerCreditInfo = QStringLiteral("distribution/partners");
    static inline const QString partnerLedger = QStringLiteral("distribution/partners"); // ledger and its payments
    static inline const QString getPartnerHistory = QStringLiteral("distribution/partners");
    // With no id added this is the address of the whole collection, so the caller must make sure
    // an id is present.
    static inline const QString deletePartner = QStringLiteral("distribution/partners");
    static inline const QString getPartnerPolicy = QStringLiteral("distribution/partners");
    static inline const QString updatePartnerPolicy = QStringLiteral("distribution/partners");

    // Milk distribution: masters
    static inline const QString getTerritories = QStringLiteral("distribution/territories");
    // Territories and routes repeat one collection path for each operation, in the same way as the
    // partners above.
    static inline const QString createTerritory = QStringLiteral("distribution/territories");
    static inline const QString updateTerritory = QStringLiteral("distribution/territories");
    static inline const QString deleteTerritory = QStringLiteral("distribution/territories");
    static inline const QString getRoutes = QStringLiteral("distribution/routes");
    static inline const QString createRoute = QStringLiteral("distribution/routes");
    static inline const QString updateRoute = QStringLiteral("distribution/routes");
    static inline const QString getRouteById = QStringLiteral("distribution/routes");
    // Stops have no root of their own; their constants start from the routes collection, so the
    // route comes first in the path.
    static inline const QString getRouteStops = QStringLiteral("distribution/routes");
    static inline const QString createRouteStop = QStringLiteral("distribution/routes");
    static inline const QString updateRouteStop = QStringLiteral("distribution/routes");
    static inline const QString deleteRouteStop = QStringLiteral("distribution/routes");

    // Milk distribution: demands and customer subscriptions
    static inline const QString getDemands = QStringLiteral("distribution/demands");
    // Apart from demandSummary, the demand constants are equal. Submit, approve and cancel are
    // told apart by what is added to this base.
    static inline const QString createDemand = QStringLiteral("distribution/demands");
    static inline const QString getDemandById = QStringLiteral("distribution/demands");
    static inline const QString updateDemand = QStringLiteral("distribution/demands");
    static inline const QString submitDemand = QStringLiteral("distribution/demands");
    static inline const QString approveDemand = QStringLiteral("distribution/demands");
    static inline const QString cancelDemand = QStringLiteral("distribution/demands");
    static inline const QString deleteDemand = QStringLiteral("distribution/demands");
    // "summary" stands where a demand's id would, so it is written out in full as a fixed path.
    static inline const QString demandSummary = QStringLiteral("distribution/demands/summary");
    static inline const QString getSubscriptions = QStringLiteral("distribution/subscriptions");
    static inline const QString createSubscription = QStringLiteral("distribution/subscriptions");
    static inline const QString getSubscriptionById = QStringLiteral("distribution/subscriptions");
    static inline const QString getSubscriptionHistory = QStringLiteral("distribution/subscriptions");
    // Suspending and activating start from one text although they are opposites; the difference
    // has to come from the caller's side.
    static inline const QString suspendSubscription = QStringLiteral("distribution/subscriptions");
    static inline const QString activateSubscription = QStringLiteral("distribution/subscriptions");
    static inline const QString deleteSubscription = QStringLiteral("distribution/subscriptions");

    // Milk distribution: dispatches, vehicles, drivers
    static inline const QString getDispatches = QStringLiteral("distribution/dispatches");
    // Equal to getDispatches, so listing and creating share the collection address.
    static inline const QString createDispatch = QStringLiteral("distribution/dispatches");
    // One dispatch by id; also the base of its stop actions (one-time password, failed, delivered, arrival).
    static inline const QString getDispatchById = QStringLiteral("distribution/dispatches");
    // Starting, completing and cancelling a trip begin from this same base; the constant's name is
    // the sole sign of the step until the caller completes the path.
    static inline const QString startDispatchTrip = QStringLiteral("distribution/dispatches");
    static inline const QString completeDispatchTrip = QStringLiteral("distribution/dispatches");
    static inline const QString cancelDispatch = QStringLiteral("distribution/dispatches");
    static inline const QString optimizeDispatchRoute = QStringLiteral("distribution/dispatches");
    static inline const QString deleteDispatch = QStringLiteral("distribution/dispatches");
    static inline const QString dispatchSummary = QStringLiteral("distribution/dispatches/summary");
    // A fixed word after the collection, like "summary" above, and therefore not to be passed
    // through appendId() as if it were an id.
    static inline const QString availableDemands = QStringLiteral("distribution/dispatches/available-demands");
    static inline const QString getVehicles = QStringLiteral("distribution/vehicles");
    static inline const QString createVehicle = QStringLiteral("distribution/vehicles");
    static inline const QString getVehicleById = QStringLiteral("distribution/vehicles");
    static inline const QString updateVehicle = QStringLiteral("distribution/vehicles");
    static inline const QString getDrivers = QStringLiteral("distribution/drivers");
    static inline const QString createDriver = QStringLiteral("distribution/drivers");
    static inline const QString getDriverById = QStringLiteral("distribution/drivers");
    static inline const QString updateDriver = QStringLiteral("distribution/drivers");
    // Extends the drivers collection by the word "available". Vehicles have no matching constant
    // in this group.
    static inline const QString availableDrivers = QStringLiteral("distribution/drivers/available");

    // Milk distribution: milk batches
    static inline const QString getMilkBatches = QStringLiteral("distribution/batches");
    // The root is "distribution/batches"; the word "milk" is in the constants and not in the path.
    static inline const QString createMilkBatch = QStringLiteral("distribution/batches");
    static inline const QString getMilkBatchById = QStringLiteral("distribution/batches");
    static inline const QString updateMilkBatch = QStringLiteral("distribution/batches");
    static inline const QString deleteMilkBatch = QStringLiteral("distribution/batches");

    // Milk distribution: pickups and deliveries
    static inline const QString acknowledgePickup = QStringLiteral("distribution/pickups/acknowledge");
    // The queue and the acknowledgement have fixed addresses without an id, whereas the three
    // constants after this one give the bare collection.
    static inline const QString pickupQueue = QStringLiteral("distribution/pickups/queue");
    static inline const QString getPickups = QStringLiteral("distribution/pickups");
    static inline const QString verifyPickup = QStringLiteral("distribution/pickups");
    static inline const QString recordGatePayment = QStringLiteral("distribution/pickups");
    static inline const QString getDeliveries = QStringLiteral("distribution/deliveries");
    // Arrival and delivery share the base with getDeliveries, so neither constant by itself marks
    // anything.
    static inline const QString markDeliveryArrival = QStringLiteral("distribution/deliveries");
    static inline const QString markDelivered = QStringLiteral("distribution/deliveries");
    // deliveryPodSendOtpPath() completes this one: id "6" gives
    // "distribution/deliveries/6/pod/otp/send".
    static inline const QString deliveryPodSendOtp = QStringLiteral("distribution/deliveries");
    static inline const QString recordCash = QStringLiteral("distribution/deliveries");

    // Milk distribution: returns and expiry
    static inline const QString requestReturn = QStringLiteral("distribution/returns/request");
    // A new return goes to the "request" address above; listing uses the bare collection, which is
    // also the base for the steps of one return.
    static inline const QString getReturns = QStringLiteral("distribution/returns");
    static inline const QString getReturnById = QStringLiteral("distribution/returns");
    static inline const QString approveReturn = QStringLiteral("distribution/returns");
    static inline const QString rejectReturn = QStringLiteral("distribution/returns");
    static inline const QString updateReturnTransit = QStringLiteral("distribution/returns");
    static inline const QString arriveReturn = QStringLiteral("distribution/returns");
    // The steps from approval to closing differ by the suffix their builders add; for id "5" this
    // one becomes "distribution/returns/5/qc".
    static inline const QString qcReturn = QStringLiteral("distribution/returns");
    static inline const QString closeReturn = QStringLiteral("distribution/returns");
    // Expiry has its own root beside "returns", though both stand in one group here.
    static inline const QString nearExpiry = QStringLiteral("distribution/expiry/near-expiry");
    static inline const QString recordWastage = QStringLiteral("distribution/expiry/wastage");

    // Milk distribution: goods receipts
    static inline const QString getGrns = QStringLiteral("distribution/grns"); // also read by pickup
    // Shared by the constants down to resolveOrReopenDispute. The builders put in the id and the
    // action, so using the bare constant would address the collection.
    static inline const QString getGrnById = QStringLiteral("distribution/grns");
    static inline const QString sendGrnOtp = QStringLiteral("distribution/grns");
    static inline const QString receiveGrn = QStringLiteral("distribution/grns");
    static inline const QString autoReceiveGrn = QStringLiteral("distribution/grns");
    static inline const QString forceGrn = QStringLiteral("distribution/grns");
    static inline const QString raiseDispute = QStringLiteral("distribution/grns");
    static inline const QString getDispute = QStringLiteral("distribution/grns");
    // One constant serves two builders: resolveDisputePath() ends in "/dispute/resolve" and
    // reopenDisputePath() in "/dispute/reopen".
    static inline const QString resolveOrReopenDispute = QStringLiteral("distribution/grns");
    // "grn-config" is a separate root and not a child of "distribution/grns", so it cannot be
    // mistaken for a receipt's id.
    static inline const QString getGrnConfig = QStringLiteral("distribution/grn-config");
    static inline const QString updateGrnConfig = QStringLiteral("distribution/grn-config");

    // Milk distribution: transfers
    static inline const QString getTransfers = QStringLiteral("distribution/transfers");
    // The transfer constants are identical. Each step of an existing transfer has a builder that
    // adds the id, while listing and creating use the bare text.
    static inline const QString createTransfer = QStringLiteral("distribution/transfers");
    static inline const QString getTransferById = QStringLiteral("distribution/transfers");
    static inline const QString approveTransfer = QStringLiteral("distribution/transfers");
    static inline const QString executeTransfer = QStringLiteral("distribution/transfers");
    static inline const QString cancelTransfer = QStringLiteral("distribution/transfers");
    static inline const QString rejectTransfer = QStringLiteral("distribution/transfers");

    // Milk distribution: pricing
    static inline const QString calculatePrice = QStringLiteral("distribution/pricing/calculate");
    // Plans and rules are sibling collections under "distribution/pricing", and neither is nested
    // in the other.
    static inline const QString getPricingPlans = QStringLiteral("distribution/pricing/plans");
    static inline const QString createPricingPlan = QStringLiteral("distribution/pricing/plans");
    static inline const QString getPricingPlanById = QStringLiteral("distribution/pricing/plans");
    static inline const QString updatePricingPlan = QStringLiteral("distribution/pricing/plans");
    static inline const QString createPricingRule = QStringLiteral("distribution/pricing/rules");
    // updatePricingRulePath() adds just the rule's id, so the path does not tell which plan the
    // rule belongs to.
    static inline const QString updatePricingRule = QStringLiteral("distribution/pricing/rules");

    // Milk distribution: returnable crates
    static inline const QString getCratePolicy = QStringLiteral("distribution/crates/policy");
    // Reading and updating the crate policy share a text that takes no id.
    static inline const QString updateCratePolicy = QStringLiteral("distribution/crates/policy");
    // getCrateLedgerPath() adds the id; the other crate constants have no builder of their own.
    static inline const QString getCrateLedger = QStringLiteral("distribution/crates/ledger");
    static inline const QString getCrateTransactions = QStringLiteral("distribution/crates/transactions");
    static inline const QString createCrateTransaction = QStringLiteral("distribution/crates/transactions");
    static inline const QString crateAging = QStringLiteral("distribution/crates/aging");
    static inline const QString pendingCrates = QStringLiteral("distribution/crates/pending");
    static inline const QString crateInventory = QStringLiteral("distribution/crates/inventory");
    // One level below crateInventory, which keeps recording a receipt apart from reading the stock
    // of crates.
    static inline const QString receiveCrateInventory = QStringLiteral("distribution/crates/inventory/receive");

    // Milk distribution: trips and cash
    static inline const QString getTripDetails = QStringLiteral("distribution/trips");
    // The three trip constants are equal and their builders end in "/details", "/close" and
    // "/settle".
    static inline const QString closeTrip = QStringLiteral("distribution/trips");
    static inline const QString processSettlement = QStringLiteral("distribution/trips");
    static inline const QString cashReconciliationReport = QStringLiteral("distribution/reports/cash-reconciliation");

    // Milk distribution: leakage analytics
    static inline const QString getLeakageEvents = QStringLiteral("distribution/leakage/events");
    // Events are kept under "distribution/leakage", but the figures drawn from leakage are under
    // "distribution/analytics/leakage".
    static inline const QString createLeakageEvent = QStringLiteral("distribution/leakage/events");
    static inline const QString leakageTrends = QStringLiteral("distribution/analytics/leakage/trends");
    static inline const QString leakagePredictive = QStringLiteral("distribution/analytics/leakage/predictive");
    static inline const QString leakageRootCause = QStringLiteral("distribution/analytics/leakage/root-cause");
    static inline const QString leakageDashboard = QStringLiteral("distribution/analytics/leakage/dashboard");
    // Different from leakageReport below, which lies under "distribution/reports".
    static inline const QString generateLeakageReport =
        QStringLiteral("distribution/analytics/leakage/generate-report");

    // Milk distribution: chains, commissions and dashboards
    static inline const QString chainHierarchy = QStringLiteral("distribution/chains/hierarchy");
    // Commissions and profit sharing each end in "calculate", so the middle segment is what tells
    // them apart.
    static inline const QString calculateCommissions = QStringLiteral("distribution/commissions/calculate");
    static inline const QString calculateProfitSharing = QStringLiteral("distribution/profit-sharing/calculate");
    static inline const QString chainPerformance = QStringLiteral("distribution/chains/performance");
    static inline const QString factoryReport = QStringLiteral("distribution/reports/factory");
    static inline const QString partnerReport = QStringLiteral("distribution/reports/partner");
    static inline const QString ownerDashboard = QStringLiteral("distribution/dashboard/owner");
    // Owner and partner dashboards differ in the last segment; the exports that follow extend the
    // owner's path.
    static inline const QString partnerDashboard = QStringLiteral("distribution/dashboard/partner");
    // The export paths differ in the final format word, so a new format would mean a new constant
    // and not a parameter here.
    static inline const QString exportOwnerDashboardExcel = QStringLiteral("distribution/dashboard/owner/export/excel");
    static inline const QString exportOwnerDashboardCsv = QStringLiteral("distribution/dashboard/owner/export/csv");
    static inline const QString exportOwnerDashboardPdf = QStringLiteral("distribution/dashboard/owner/export/pdf");
    static inline const QString leakageReport = QStringLiteral("distribution/reports/leakage");
    static inline const QString partnerPerformanceReport = QStringLiteral("distribution/reports/partner-performance");

    // Notification settings
    static inline const QString getNotificationSettings = QStringLiteral("notification/getNotificationSettings");
    // Reading and saving have different action names, so unlike the shop settings these constants
    // cannot stand in for each other.
    static inline const QString saveNotificationSettings = QStringLiteral("notification/saveNotificationSettings");

    // Milk-distribution builders: constant + "/" + encoded id + suffix.
    static QString getTransferByIdPath(const QString &id);
    // Give these builders the raw id, since they encode it. An id of "a/b" stays one segment:
    // "distribution/transfers/a%2Fb/approve".
    static QString approveTransferPath(const QString &id);
    // The step's word in the address is "transfer", so searching server logs for "execute" would
    // not find it.
    static QString executeTransferPath(const QString &id);
    static QString cancelTransferPath(const QString &id);
    static QString rejectTransferPath(const QString &id);
    // The one builder here that takes a number; the others take text, which may need encoding.
    static QString getCrateLedgerPath(qint64 id);
    static QString getTripDetailsPath(const QString &id);
    static QString closeTripPath(const QString &id);
    // Ends in "/settle" on the trip's address, so the id expected is the trip's own.
    static QString processSettlementPath(const QString &id);
    // Takes a delivery's id, while sendGrnOtpPath() takes a goods receipt's. Both accept a plain
    // string, so the compiler cannot catch a swap.
    static QString deliveryPodSendOtpPath(const QString &id);
    static QString recordCashPath(const QString &id);
    static QString getGrnByIdPath(const QString &id);
    static QString sendGrnOtpPath(const QString &id);
    static QString receiveGrnPath(const QString &id);
    // Receiving, automatic receiving and forcing are separate endpoints with the suffixes
    // "/receive", "/auto-receive" and "/force".
    static QString autoReceiveGrnPath(const QString &id);
    static QString forceGrnPath(const QString &id);
    static QString raiseDisputePath(const QString &id);
    // Equal to raiseDisputePath() for the same id; the caller's request method has to carry the
    // difference.
    static QString getDisputePath(const QString &id);
    static QString resolveDisputePath(const QString &id);
    static QString reopenDisputePath(const QString &id);
    static QString getPricingPlanByIdPath(const QString &id);
    // Adds no action word, so it returns what getPricingPlanByIdPath() returns for the same id.
    static QString updatePricingPlanPath(const QString &id);
    static QString updatePricingRulePath(const QString &id);
    static QString getReturnByIdPath(const QString &id);
    static QString approveReturnPath(const QString &id);
    static QString rejectReturnPath(const QString &id);
    // The builders below add one action each to a return's address but do not check that the
    // return is ready for that step; that order has to be kept elsewhere.
    static QString updateReturnTransitPath(const QString &id);
    static QString arriveReturnPath(const QString &id);
    static QString qcReturnPath(const QString &id);
    static QString closeReturnPath(const QString &id);
};
