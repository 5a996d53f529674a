/*
 * Works out the backend addresses and turns path constants and ids into relative REST paths. The
 * build's environment name becomes an AppEnvironment at compile time, and hostUrlFor() and
 * socketUrlFor() map that value to configured hosts. hostUrl() and socketUrl() first look at one
 * process-wide override behind a mutex, so setHostOverride() changes what later calls return, not
 * strings already handed out. The string path builders go through appendId(), which encodes the
 * id; getCrateLedgerPath() formats a number instead. The outside_hosts functions choose between
 * this backend and public services by the build environment.
 */
#include "net/ApiRoutes.h"
#include "net/OutsideHosts.h"

#include "BuildConfig.h"

#include <QMutex>
#include <QMutexLocker>
#include <QUrl>
#include <optional>
#include <string_view>

namespace {

// The match is exact and case-sensitive: "DEV" gives AppEnvironment::DEV, "dev" gives an empty
// optional. It has to stay usable in a constant expression, because the assertion below checks its
// result while compiling.
constexpr std::optional<AppEnvironment> environmentFromName(std::string_view name)
{
    if (name == "PROD")
        return AppEnvironment::PROD;
    if (name == "DEV")
        return AppEnvironment::DEV;
    if (name == "DEV_TUNNEL")
        return AppEnvironment::DEV_TUNNEL;
    if (name == "DEV_LOCAL")
        return AppEnvironment::DEV_LOCAL;
    return std::nullopt;
}

constexpr std::optional<AppEnvironment> kBuildEnvironment = environmentFromName(KIRAVO_ENVIRONMENT_NAME);
// An unknown name stops the build here. environment() dereferences the optional without a check of
// its own and relies on this.
static_assert(kBuildEnvironment.has_value(), "KIRAVO_ENVIRONMENT must be PROD, DEV, DEV_TUNNEL or DEV_LOCAL");

// "host" becomes "host/", "host/" comes back unchanged and an empty string becomes "/". Callers
// then join the next part with no separator, as baseUrl() does with "api/".
QString withTrailingSlash(QString url)
{
    if (!url.endsWith(u'/'))
        url += u'/';
    return url;
}

QString withoutTrailingSlash(QString url)
{
    // Being a loop, it turns "host//" into "host". An empty string does not end in "/", so the
    // loop also stops when nothing is left.
    while (url.endsWith(u'/'))
        url.chop(1);
    return url;
}

// A developer running two local stand-ins side by side picks the ports at run time.
int localPort(const char *variable, int builtIn)
{
    bool ok = false;
    // The variable is read again on each call, so nothing is cached. An unset or non-numeric value
    // leaves ok false.
    const int port = qEnvironmentVariableIntValue(variable, &ok);
    // Port 0 and values outside 1 to 65535 count as unset: "8081" gives 8081, while "0", "70000"
    // and "abc" give builtIn.
    return ok && port > 0 && port < 65536 ? port : builtIn;
}

// The path must be empty or begin with "/", since QUrl treats a relative path after a host as
// invalid. With port 8081, the path "/" gives text ending in ":8081/" and an empty path gives text
// ending in ":8081".
QString localUrl(int port, const QString &path)
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QString::fromUtf8(KIRAVO_LOCAL_ADDRESS)); // brackets an IPv6 address
    url.setPort(port);
    url.setPath(path);
    return url.toString();
}

// The three fields after the mutex describe one setting and are read and written with it held, so
// a reader cannot see the flag set while the addresses are half replaced.
struct HostOverride
{
    QMutex mutex;
    // This flag alone decides whether the override applies; the getters do not test the strings
    // for emptiness.
    bool active = false;
    QString hostUrl;
    QString socketUrl;
};

// A function-local static is built on first use, and C++ makes that thread-safe. The override
// therefore exists even for a caller that runs during start-up, before other globals are ready.
HostOverride &hostOverride()
{
    static HostOverride instance;
    return instance;
}

} // namespace

// The switch has no default, so a compiler can warn when a new enumerator lacks a case.
// hostUrlFor() and socketUrlFor() are built the same way and need the same addition.
QString environmentName(AppEnvironment environment)
{
    switch (environment) {
    case AppEnvironment::PROD:
        return QStringLiteral("AppEnvironment.PROD");
    case AppEnvironment::DEV:
        return QStringLiteral("AppEnvironment.DEV");
    case AppEnvironment::DEV_TUNNEL:
        return QStringLiteral("AppEnvironment.DEV_TUNNEL");
    case AppEnvironment::DEV_LOCAL:
        return QStringLiteral("AppEnvironment.DEV_LOCAL");
    }
    // Reaching this point is undefined behaviour, so a number cast to AppEnvironment must be one
    // of the enumerators.
    Q_UNREACHABLE();
    return {};
}

AppEnvironment ApiRoutes::environment()
{
    // The value is fixed when the program is built; an override replaces addresses but leaves this
    // answer alone.
    return *kBuildEnvironment;
}

QString ApiRoutes::apiPrefix()
{
    return QStringLiteral("api/");
}

QString ApiRoutes::hostUrl()
{
    HostOverride &o = hostOverride();
    // The lock lasts until the returned copy is made. hostUrlFor() may run while it is held, so
    // that function must not call hostUrl() or socketUrl(): QMutex is not recursive and the thread
    // would wait for itself.
    QMutexLocker lock(&o.mutex);
    return o.active ? o.hostUrl : hostUrlFor(environment());
}

QString ApiRoutes::baseUrl()
{
    // hostUrl() has released the mutex before the prefix is added. Its closing "/" and the
    // prefix's own closing "/" let a path follow directly, as in "host/api/auth/sendOtp".
    return hostUrl() + apiPrefix();
}

QString ApiRoutes::socketUrl()
{
    HostOverride &o = hostOverride();
    QMutexLocker lock(&o.mutex);
    // The override keeps its own socket address because setHostOverride() accepts a socket server
    // that differs from the REST host.
    return o.active ? o.socketUrl : socketUrlFor(environment());
}

QString ApiRoutes::imageBaseUrl()
{
    // The choice rests on the build environment, so DEV and DEV_TUNNEL builds also take images
    // from the production host. No "api/" is added.
    return outside_hosts::areLocal() ? hostUrl() : withTrailingSlash(QString::fromUtf8(KIRAVO_PROD_HOST));
}

QString ApiRoutes::invoiceBaseUrl()
{
    // Same choice as for images, but builds other than DEV_LOCAL use a separately configured
    // invoice host.
    return outside_hosts::areLocal() ? hostUrl() : withTrailingSlash(QString::fromUtf8(KIRAVO_INVOICE_HOST));
}

QString ApiRoutes::hostUrlFor(AppEnvironment environment)
{
    switch (environment) {
    case AppEnvironment::PROD:
        return withTrailingSlash(QString::fromUtf8(KIRAVO_PROD_HOST));
    case AppEnvironment::DEV:
        return withTrailingSlash(QString::fromUtf8(KIRAVO_DEV_HOST));
    case AppEnvironment::DEV_TUNNEL:
        return withTrailingSlash(QString::fromUtf8(KIRAVO_TUNNEL_REST_HOST));
    case AppEnvironment::DEV_LOCAL:
        // The quoted name is an environment variable read at run time; the bare name is the
        // build-time port used when that variable gives no valid one. The path "/" already
        // supplies the closing slash.
        return localUrl(localPort("KIRAVO_LOCAL_REST_PORT", KIRAVO_LOCAL_REST_PORT), QStringLiteral("/"));
    }
    Q_UNREACHABLE();
    return {};
}

QString ApiRoutes::socketUrlFor(AppEnvironment environment)
{
    switch (environment) {
    case AppEnvironment::PROD:
    case AppEnvironment::DEV:
        // PROD and DEV use the REST host for sockets too. Going through hostUrlFor(), not
        // hostUrl(), keeps this result independent of the override.
        return withoutTrailingSlash(hostUrlFor(environment));
    case AppEnvironment::DEV_TUNNEL:
        return withoutTrailingSlash(QString::fromUtf8(KIRAVO_TUNNEL_SOCKET_HOST));
    case AppEnvironment::DEV_LOCAL:
        // REST and socket ports are set by different variables, so the two local servers can move
        // separately. The empty path leaves no slash to strip.
        return localUrl(localPort("KIRAVO_LOCAL_SOCKET_PORT", KIRAVO_LOCAL_SOCKET_PORT), QString());
    }
    Q_UNREACHABLE();
    return {};
}

void ApiRoutes::setHostOverride(const QString &hostUrl, const QString &socketUrl)
{
    // This case must be handled before the lock is taken, because clearHostOverride() locks the
    // same mutex and would otherwise deadlock.
    if (hostUrl.isEmpty()) {
        clearHostOverride();
        return;
    }
    HostOverride &o = hostOverride();
    QMutexLocker lock(&o.mutex);
    o.active = true;
    o.hostUrl = withTrailingSlash(hostUrl);
    // With hostUrl "host:9000" and no socketUrl, hostUrl() then returns "host:9000/" and
    // socketUrl() returns "host:9000". An explicit socketUrl of "host:9001/" is kept as
    // "host:9001".
    o.socketUrl = withoutTrailingSlash(socketUrl.isEmpty() ? hostUrl : socketUrl);
}

void ApiRoutes::clearHostOverride()
{
    HostOverride &o = hostOverride();
    QMutexLocker lock(&o.mutex);
    // Dropping the flag is what brings back the build's own hosts. Calling this with no override
    // set changes nothing.
    o.active = false;
    o.hostUrl.clear();
    o.socketUrl.clear();
}

QString ApiRoutes::encodeId(const QString &id)
{
    // Letters, digits, "-", ".", "_" and "~" stay as they are; other characters become percent
    // codes of their UTF-8 bytes, so "a/b" gives "a%2Fb". Pass the raw id: "%" itself becomes
    // "%25", so an encoded id would be encoded twice. The output is plain ASCII, which makes
    // fromLatin1() lossless.
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

QString ApiRoutes::appendId(const QString &path, const QString &id, const QString &suffix)
{
    // The suffix is added unencoded and must bring its own "/". A path that already ends in "/"
    // would get two, and an empty id leaves an empty segment.
    return path + u'/' + encodeId(id) + suffix;
}

QString ApiRoutes::withId(const QString &path, const QString &placeholder, const QString &id)
{
    // replace() edits in place, so it works on a copy and the shared constant stays intact. Each
    // occurrence is replaced; if the placeholder does not occur, the path comes back unchanged.
    QString result = path;
    return result.replace(placeholder, encodeId(id));
}

const QStringList &ApiRoutes::allPaths()
{
    // Built once, on the first call, and kept for the life of the process, so the returned
    // reference stays valid. The list is kept by hand: a new constant appears here only when it is
    // added. Equal texts are not merged, so "distribution/partners" stands in it many times, and
    // templates keep their "{id}" or "{billId}".
    static const QStringList paths = {
        // Sign-in and session
        sendOtp, validateOtp, updateUserPrivateData, getRelatedStores, deleteUserData, logout, refreshToken,
        setDefaultStore,
        // Store, store settings and help
        getPaymentCategory, storeCategory, editOwnerAndStore, deleteStoreData, bulkSoftDeleteStoreData, getShopSettings,
        toggleShopSetting, createStoreAndOwner, storeSetting, updateStoreSetting, updateDeliveryCharge,
        getAllInvoiceFormats, scanQr, getHelpAndSupport, contactUs, promotionalSetting, updateStoreStatus,
        updateStoreTiming, banner, parentStoreCategory,
        // Catalogue: products, stock, categories, variants, units, tax codes, price categories, bulk upload
        getLowStockAlertProducts, bulkDeleteProduct, bulkUpdateOrResetStock, updateStockBulk, createProduct, product,
        bulkTaxUpdate, bulkUpdatePrices, productCategory, getProductById, getProductsByIds, variant, stock,
        changeOutOfStock, unit, storeUnits, compatibleUnits, convertUnit, hsn, changeSortOrder, gst,
        downloadBulkUploadTemplate, bulkUpload, searchSuperCatalog, getAllPriceCategories, editPriceCategory,
        addPriceCategory, deletePriceCategory, getStockHistory,
        // Shared file upload
        uploadFiles,
        // Generated images and promotion posters
        generateImage, promoBuilderOptions, promoPromptSuggestions, promoGenerateBackground, promoDailySuggestions,
        // Add-ons
        addAddonCategory, editAddonCategory, deleteAddonCategory, getAddonCategories, addAddon, editAddon, deleteAddon,
        getAddons,
        // Restaurant tables
        createTablesByCount, getAllTables, createTable, createTempTables, editTable, deleteTable, calculateTableCharges,
        moveKotTable, mergeTables, unmergeTables, assignTable, tableCategory,
        // Orders and kitchen order tickets
        createOrder, editOrder, getOrderDateWise, getOrderById, getOrdersDateWiseBillingAndOnlineTotal, deleteOrder,
        changeOrderStatus, markTablePaid, switchOrderToTableDineIn, createKot, getKotList, updateKot, deleteItemFromKot,
        deleteBulkOrders, searchOrderByBillNumber,
        // Appointments
        createOrderFromAppointment, bookAppointment, getAppointmentDetails, getAllAppointments, editAppointment,
        changeAppointmentStatus, deleteAppointment, appointmentDashboardStats, appointmentDashboardAnalytics,
        // Sales reports and dashboard
        calculateProductWiseQuantitySoldToday, getHomeData, getAllReportTypes, getDailyReportSettings,
        upsertDailyReportSettings, getSalesData, getSalesDataByMonthsNumber, getTotalSalesSummary,
        getSalesDataByWeekDays, getExcelReports, getSalesByCategory, generateZReportJson,
        // Expenses
        expense, getExpenseDateWise, expenseCategory, getExpenseCategoryWise,
        // Customers, staff and dues
        updateCustomerDue, deleteCustomerDue, customers, customerById, searchCustomer, staff, getAllStaffData,
        exportCustomerData, getOrdersByAssignStaffId, dueReminderMessage, getDueTransactions,
        dueTransactionsByCustomerId, blockStaff, unblockStaff,
        // Document registration
        getDocumentPricing, createDocument,
        // Discounts
        getAllLoyaltyDiscounts, getLoyaltyDiscount, discountOffers, applyDiscountOffer, discountCoupons,
        // Marketplace link
        getAllExternalOrders, changeExternalOrderStatus, getExternalOrderDetails, getAllConnections, connectWithVendalo,
        disconnectVendaloIntegration, enableDisableVendalo, deleteExternalOrder,
        // Bank accounts
        getAllBanks, editBank, getBanksByStoreId, addBank,
        // Purchases, purchase-bill reading and suppliers
        purchaseById, purchases, editPurchase, uploadPurchaseAi, parsedBills, getParsedBill, updateParsedBill,
        approveParsedBill, retryParsedBill, parsedBillSmartSuggestions, mappingFeedback, suppliers,
        getSuppliersByStoreId, createSupplierDue, addSupplier, getSupplierDues, updateSupplierDue, deleteSupplierDue,
        getSupplierById,
        // Cart settings and other charges
        saveCartSettings, getCartSettings, otherCharges,
        // Printers
        getAllPrinters, addPrinter, editPrinter, deletePrinter, getPrinterItemsByOrderId, getPrinterItemsByKotId,
        // Batches and serial numbers
        batchesByProduct, expiringBatches, createBatch, batch, deleteBatch, createManualSerialNumber,
        bulkGenerateSerialNumbers, serialNumbersByProduct, deleteSerialNumber, linkSerialBatch, unlinkSerialBatch,
        // Milk distribution: access and configuration
        getDistributionUserAccess, checkDistributionConfig, getDistributionConfig, updateDistributionConfig,
        backfillPosSync, reconcilePosSync,
        // Milk distribution: partners
        getPartners, createPartner, updatePartner, getPartnerById, getPartnerAssignedProducts,
        updatePartnerAssignedProducts, getPartnerProducts, getPartnerCreditInfo, partnerLedger, getPartnerHistory,
        deletePartner, getPartnerPolicy, updatePartnerPolicy,
        // Milk distribution: masters
        getTerritories, createTerritory, updateTerritory, deleteTerritory, getRoutes, createRoute, updateRoute,
        getRouteById, getRouteStops, createRouteStop, updateRouteStop, deleteRouteStop,
        // Milk distribution: demands and customer subscriptions
        getDemands, createDemand, getDemandById, updateDemand, submitDemand, approveDemand, cancelDemand, deleteDemand,
        demandSummary, getSubscriptions, createSubscription, getSubscriptionById, getSubscriptionHistory,
        suspendSubscription, activateSubscription, deleteSubscription,
        // Milk distribution: dispatches, vehicles, drivers
        getDispatches, createDispatch, getDispatchById, startDispatchTrip, completeDispatchTrip, cancelDispatch,
        optimizeDispatchRoute, deleteDispatch, dispatchSummary, availableDemands, getVehicles, createVehicle,
        getVehicleById, updateVehicle, getDrivers, createDriver, getDriverById, updateDriver, availableDrivers,
        // Milk distribution: milk batches
        getMilkBatches, createMilkBatch, getMilkBatchById, updateMilkBatch, deleteMilkBatch,
        // Milk distribution: pickups and deliveries
        acknowledgePickup, pickupQueue, getPickups, verifyPickup, recordGatePayment, getDeliveries, markDeliveryArrival,
        markDelivered, deliveryPodSendOtp, recordCash,
        // Milk distribution: returns and expiry
        requestReturn, getReturns, getReturnById, approveReturn, rejectReturn, updateReturnTransit, arriveReturn,
        qcReturn, closeReturn, nearExpiry, recordWastage,
        // Milk distribution: goods receipts
        getGrns, getGrnById, sendGrnOtp, receiveGrn, autoReceiveGrn, forceGrn, raiseDispute, getDispute,
        resolveOrReopenDispute, getGrnConfig, updateGrnConfig,
        // Milk distribution: transfers
        getTransfers, createTransfer, getTransferById, approveTransfer, executeTransfer, cancelTransfer, rejectTransfer,
        // Milk distribution: pricing
        calculatePrice, getPricingPlans, createPricingPlan, getPricingPlanById, updatePricingPlan, createPricingRule,
        updatePricingRule,
        // Milk distribution: returnable crates
        getCratePolicy, updateCratePolicy, getCrateLedger, getCrateTransactions, createCrateTransaction, crateAging,
        pendingCrates, crateInventory, receiveCrateInventory,
        // Milk distribution: trips and cash
        getTripDetails, closeTrip, processSettlement, cashReconciliationReport,
        // Milk distribution: leakage analytics
        getLeakageEvents, createLeakageEvent, leakageTrends, leakagePredictive, leakageRootCause, leakageDashboard,
        generateLeakageReport,
        // Milk distribution: chains, commissions and dashboards
        chainHierarchy, calculateCommissions, calculateProfitSharing, chainPerformance, factoryReport, partnerReport,
        ownerDashboard, partnerDashboard, exportOwnerDashboardExcel, exportOwnerDashboardCsv, exportOwnerDashboardPdf,
        leakageReport, partnerPerformanceReport,
        // Notification settings
        getNotificationSettings, saveNotificationSettings};
    return paths;
}

QString ApiRoutes::getTransferByIdPath(const QString &id)
{
    return appendId(getTransferById, id);
}

QString ApiRoutes::approveTransferPath(const QString &id)
{
    // For id "42" the result is "distribution/transfers/42/approve". The constant holds just the
    // collection, so the suffix is what names the step.
    return appendId(approveTransfer, id, QStringLiteral("/approve"));
}

QString ApiRoutes::executeTransferPath(const QString &id)
{
    // The last segment is "/transfer", not "/execute": id "42" gives
    // "distribution/transfers/42/transfer".
    return appendId(executeTransfer, id, QStringLiteral("/transfer"));
}

QString ApiRoutes::cancelTransferPath(const QString &id)
{
    return appendId(cancelTransfer, id, QStringLiteral("/cancel"));
}

QString ApiRoutes::rejectTransferPath(const QString &id)
{
    return appendId(rejectTransfer, id, QStringLiteral("/reject"));
}

QString ApiRoutes::getCrateLedgerPath(qint64 id)
{
    // A number's decimal text holds nothing that needs encoding, so encodeId() is skipped; 17
    // gives "distribution/crates/ledger/17".
    return getCrateLedger + u'/' + QString::number(id);
}

QString ApiRoutes::getTripDetailsPath(const QString &id)
{
    return appendId(getTripDetails, id, QStringLiteral("/details"));
}

QString ApiRoutes::closeTripPath(const QString &id)
{
    return appendId(closeTrip, id, QStringLiteral("/close"));
}

QString ApiRoutes::processSettlementPath(const QString &id)
{
    return appendId(processSettlement, id, QStringLiteral("/settle"));
}

QString ApiRoutes::deliveryPodSendOtpPath(const QString &id)
{
    return appendId(deliveryPodSendOtp, id, QStringLiteral("/pod/otp/send"));
}

QString ApiRoutes::recordCashPath(const QString &id)
{
    return appendId(recordCash, id, QStringLiteral("/cash"));
}

QString ApiRoutes::getGrnByIdPath(const QString &id)
{
    return appendId(getGrnById, id);
}

QString ApiRoutes::sendGrnOtpPath(const QString &id)
{
    return appendId(sendGrnOtp, id, QStringLiteral("/otp/send"));
}

QString ApiRoutes::receiveGrnPath(const QString &id)
{
    return appendId(receiveGrn, id, QStringLiteral("/receive"));
}

QString ApiRoutes::autoReceiveGrnPath(const QString &id)
{
    return appendId(autoReceiveGrn, id, QStringLiteral("/auto-receive"));
}

QString ApiRoutes::forceGrnPath(const QString &id)
{
    return appendId(forceGrn, id, QStringLiteral("/force"));
}

QString ApiRoutes::raiseDisputePath(const QString &id)
{
    return appendId(raiseDispute, id, QStringLiteral("/dispute"));
}

QString ApiRoutes::getDisputePath(const QString &id)
{
    // Gives the same text as raiseDisputePath() for the same id, so raising and reading a dispute
    // cannot be told apart by path.
    return appendId(getDispute, id, QStringLiteral("/dispute"));
}

QString ApiRoutes::resolveDisputePath(const QString &id)
{
    // Resolving and reopening share one constant and part ways in the suffix; id "8" gives
    // "distribution/grns/8/dispute/resolve" here.
    return appendId(resolveOrReopenDispute, id, QStringLiteral("/dispute/resolve"));
}

QString ApiRoutes::reopenDisputePath(const QString &id)
{
    return appendId(resolveOrReopenDispute, id, QStringLiteral("/dispute/reopen"));
}

QString ApiRoutes::getPricingPlanByIdPath(const QString &id)
{
    return appendId(getPricingPlanById, id);
}

QString ApiRoutes::updatePricingPlanPath(const QString &id)
{
    // Same text as getPricingPlanByIdPath() for the same id; the path does not say whether the
    // plan is read or changed.
    return appendId(updatePricingPlan, id);
}

QString ApiRoutes::updatePricingRulePath(const QString &id)
{
    return appendId(updatePricingRule, id);
}

QString ApiRoutes::getReturnByIdPath(const QString &id)
{
    return appendId(getReturnById, id);
}

QString ApiRoutes::approveReturnPath(const QString &id)
{
    return appendId(approveReturn, id, QStringLiteral("/approve"));
}

QString ApiRoutes::rejectReturnPath(const QString &id)
{
    return appendId(rejectReturn, id, QStringLiteral("/reject"));
}

QString ApiRoutes::updateReturnTransitPath(const QString &id)
{
    // Id "5" gives "distribution/returns/5/update-transit", the two-word suffix being hyphenated.
    return appendId(updateReturnTransit, id, QStringLiteral("/update-transit"));
}

QString ApiRoutes::arriveReturnPath(const QString &id)
{
    return appendId(arriveReturn, id, QStringLiteral("/arrive"));
}

QString ApiRoutes::qcReturnPath(const QString &id)
{
    return appendId(qcReturn, id, QStringLiteral("/qc"));
}

QString ApiRoutes::closeReturnPath(const QString &id)
{
    return appendId(closeReturn, id, QStringLiteral("/close"));
}

namespace outside_hosts {

bool areLocal()
{
    // A host override does not count: a PROD build pointed at a loopback server still answers
    // false and keeps using the public hosts below.
    return ApiRoutes::environment() == AppEnvironment::DEV_LOCAL;
}

QList<QUrl> connectivityProbeUrls()
{
    // The probe sits at the host root, outside "api/". Since it is built from hostUrl(), it
    // follows an override in a DEV_LOCAL build.
    if (areLocal())
        return {QUrl(ApiRoutes::hostUrl() + QStringLiteral("generate_204"))};
    // These addresses belong to separate services, so one of them being down does not by itself
    // mean the network is down.
    return {QUrl(QStringLiteral("https://www.google.com/generate_204")),
            QUrl(QStringLiteral("https://www.cloudflare.com/cdn-cgi/trace")), QUrl(QStringLiteral("https://example.com/"))};
}

QString dnsProbeHost()
{
    // This is a bare host name for a lookup, with no scheme, port or path, unlike the URLs above.
    return areLocal() ? QStringLiteral("localhost") : QStringLiteral("google.com");
}

QString videoThumbnailHost()
{
    // Neither result ends in "/", so the path put after it must begin with one.
    return areLocal() ? withoutTrailingSlash(ApiRoutes::hostUrl()) : QStringLiteral("https://img.youtube.com");
}

} // namespace outside_hosts
