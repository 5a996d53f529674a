// The milk distribution core: the REST client's every operation against the recording stand-in and
// its failure rules and file download; the access gate and the route guard; notifications; shift
// cut-offs; the masters' controllers; the list kit.

#include "Await.h"
#include "Screens.h"
#include "TestBackend.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "app/Application.h"
#include "core/Clock.h"
#include "core/KeyedRecordModel.h"
#include "core/Navigator.h"
#include "core/PagedListModel.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "live/MilkEvents.h"
#include "milk/MilkBindings.h"
#include "milk/MilkScreens.h"
#include "milk/analytics/ComprehensiveDashboardController.h"
#include "milk/analytics/FactoryDashboardController.h"
#include "milk/analytics/Leakage.h"
#include "milk/analytics/PartnerDashboardController.h"
#include "milk/analytics/PartnerPerformanceController.h"
#include "milk/core/MilkDistributionRepo.h"
#include "milk/core/MilkMasterController.h"
#include "milk/core/MilkNotifications.h"
#include "milk/core/MilkRouteGuard.h"
#include "milk/core/ShiftCutoff.h"
#include "milk/core/UserAccess.h"
#include "milk/demands/Demands.h"
#include "milk/demands/Subscriptions.h"
#include "milk/dispatch/Dispatch.h"
#include "milk/dispatch/Pickup.h"
#include "milk/grn/GrnController.h"
#include "milk/grn/GrnDisputeController.h"
#include "milk/kit/MilkDetailModel.h"
#include "milk/kit/MilkRecordSlot.h"
#include "milk/masters/DriverController.h"
#include "milk/masters/MilkMasters.h"
#include "milk/masters/RouteController.h"
#include "milk/masters/TerritoryController.h"
#include "milk/masters/VehicleController.h"
#include "milk/partners/Chains.h"
#include "milk/partners/PartnerController.h"
#include "milk/partners/Partners.h"
#include "milk/partners/Pricing.h"
#include "milk/stock/CrateController.h"
#include "milk/stock/ExpiryController.h"
#include "milk/stock/MilkBatchController.h"
#include "milk/stock/TransferController.h"
#include "net/BaseService.h"
#include "net/SessionManager.h"
#include "shell/MilkAccessSource.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QFile>
#include <QGuiApplication>
#include <QStyleHints>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

using kiravo::test::TestBackend;
using kiravo::test::await;
namespace demo = kiravo::test::demo;

namespace {

// The instance is built on the first call and shared by every test class in this program. What it
// holds carries over from one test to the next, which is why some tests call reset() first and
// others put back what they changed.
TestBackend &backend()
{
    static TestBackend b;
    return b;
}

Json parsed(const char *text) { return json::parse(QByteArray(text)); }

// Signs `mobile` in and selects the demo store; the registry holds the HTTP service.
void signIn(const QString &mobile)
{
    // Several tests sign in again, so a service that is already registered is kept rather than
    // replaced. The session values are then overwritten one by one: token, selected store, user
    // record.
    Registry &r = Registry::instance();
    if (!r.isRegistered<BaseService>())
        r.lazyPut<BaseService>([] { return new BaseService; });
    SessionManager session;
    session.saveToken(TestBackend::signInToken(mobile));
    session.setSelectedStoreId(QString::fromLatin1(demo::kStoreId));
    // The owner's mobile gets user id 1 and any other mobile gets id 7. keyedByStoreAndUser writes
    // the same two pairs by hand when it switches users, so the two places must agree.
    session.saveUserData(Json{{"id", mobile == QLatin1String(demo::kOwnerMobile) ? 1 : 7}, {"mobile", json::ss(mobile)}});
}

bool startBackend()
{
    // The lambda runs once for the whole program and its result is kept. Each later call returns
    // the same answer, so if the first start fails, every class that checks startBackend() in its
    // initTestCase fails there too instead of trying again.
    static bool started = [] {
        // Order matters here: the home is isolated before the server starts or a preference is
        // written, and the client is pointed at the server only after start() has succeeded.
        kiravo::test::isolateHome();
        if (!backend().start())
            return false;
        backend().pointClientHere();
        return true;
    }();
    return started;
}

// The last request the stand-in recorded: "METHOD path" and the sorted "key=value" pairs, and its body.
struct Seen
{
    QString line;
    QStringList query;
    // Null when the request carried no body text. A sent "{}" parses to an empty object, which is
    // not null, so a call without a body and a call with an empty body can be told apart.
    Json body;
};
Seen lastRequest()
{
    // Reads the whole record of requests and takes the newest. A test must therefore look before
    // anything else sends a request: a controller still loading in the background would put its
    // own call last.
    const Json all = backend().requests();
    Seen s;
    // With nothing recorded the result keeps its default values, so the caller's comparison fails
    // with a readable difference instead of back() being called on an empty array.
    if (!all.is_array() || all.empty())
        return s;
    const Json &r = all.back();
    s.line = json::qs(r["method"].get<std::string>()) + ' ' + json::qs(r["path"].get<std::string>());
    if (r.contains("query") && r["query"].is_object())
        for (const auto &[k, v] : r["query"].items()) {
            // A key sent more than once is recorded as an array and is spread out again here. For
            // example, partnerIds=1&partnerIds=2 gives the two entries "partnerIds=1" and
            // "partnerIds=2", while partnerIds=12,15 stays one entry.
            if (v.is_array())
                for (const Json &e : v)
                    s.query << json::qs(k) + '=' + json::textForm(e);
            else
                s.query << json::qs(k) + '=' + json::textForm(v);
        }
    // The order of query parameters is not part of what is tested, so the pairs are sorted here
    // and the expected pairs are sorted by the test as well.
    s.query.sort();
    // A request without "bodyText", or with one that is not a string, counts as having no body.
    // The empty text is caught before parsing, so json::parse is not given an empty input.
    const QString text = r.contains("bodyText") && r["bodyText"].is_string() ? json::qs(r["bodyText"].get<std::string>()) : QString();
    s.body = text.isEmpty() ? Json() : json::parse(text);
    return s;
}

// A JSON text with every object's keys sorted (the wire order of keys is not compared).
QString canonical(const Json &j)
{
    // Works from the outside in: object keys are sorted at each depth, array elements keep their
    // order because it carries meaning, and anything else is written by dump(). {"b":1,"a":[2]}
    // becomes {"a":[2],"b":1}. Numbers keep their kind, so 500 and 500.0 give different texts and
    // do not compare equal.
    if (j.is_object()) {
        std::vector<std::string> keys;
        for (const auto &[k, v] : j.items())
            keys.push_back(k);
        // Needed because Json keeps keys in the order they were inserted, as the tests that
        // compare a plain dump() with an unsorted key list show.
        std::sort(keys.begin(), keys.end());
        QStringList parts;
        // Each key goes through Json(k).dump() so that quotes and escapes are written just as JSON
        // would write them, and two different keys cannot produce the same text.
        for (const std::string &k : keys)
            parts << QString::fromStdString(Json(k).dump()) + ':' + canonical(j.at(k));
        return '{' + parts.join(',') + '}';
    }
    if (j.is_array()) {
        QStringList parts;
        for (const Json &e : j)
            parts << canonical(e);
        return '[' + parts.join(',') + ']';
    }
    return QString::fromStdString(j.dump());
}

// Waits until the controller's check and load have ended.
void settleAccess(UserAccessController *c)
{
    // The short wait gives a controller that was just registered the chance to begin its check.
    // Without it isLoading() could still be false because nothing has started, and the wait below
    // would end at once.
    QTest::qWait(20);
    // If this times out after ten seconds the running test is marked as failed, but the macro
    // returns only from this helper, so the caller goes on with its next line.
    QTRY_VERIFY_WITH_TIMEOUT(!c->isLoading(), 10000);
}

// One call of the client and the request it must produce. The arguments and the body are JSON
// texts, so a row can be read and written without any C++ for building values.
struct Row
{
    const char *operation;
    // The arguments as a JSON object. They also become part of the row's name, since the same
    // operation may appear with different arguments.
    const char *args;
    // The part up to the question mark is compared with the path as it was sent, so it is
    // percent-encoded: the id "T 1" appears as T%201. The query after it is compared in decoded
    // form, which is why the search of two spaces stands there as plain spaces.
    const char *line;
    // "-" means that no body may be sent at all; "{}" means that an empty object must be sent. Key
    // order does not matter.
    const char *body;
};
// Where an operation has more than one row, each shows another way its arguments shape the
// request. getRoutes sends an empty shift but leaves out a null status. getVehicles drops the
// filter value ALL, while getOwnerDashboard sends shift=ALL. In getDemands a dateFilter hides
// dateFrom and dateTo, and an empty one lets them through. Vehicle id 3.0 goes out as 3.
// getPartnerLedger asks for page 1 even when given page 3. deliverStop leaves out cratesReturned
// when it is 0.
const Row kRows[] = {
    {"getUserAccess", R"({})", "GET /api/distribution/getUserAccess", R"(-)"},
    {"checkMilkDistributionEnabled", R"({})", "GET /api/distribution/config/check", R"(-)"},
    {"getDistributionConfig", R"({"storeId":""})", "GET /api/distribution/config", R"(-)"},
    {"updateDistributionConfig", R"({"storeId":"s1","metadata":{"a":1}})", "PUT /api/distribution/config", R"({"metadata":{"a":1},"storeId":"s1"})"},
    {"reconcilePosSync", R"({"storeId":"s1","tolerance":0.01})", "POST /api/distribution/config/reconcile-pos-sync", R"({"storeId":"s1","tolerance":0.01})"},
    {"backfillPosSync", R"({"storeId":"s1"})", "POST /api/distribution/config/backfill-pos-sync", R"({"storeId":"s1"})"},
    {"getTerritories", R"({})", "GET /api/distribution/territories", R"(-)"},
    {"createTerritory", R"({"body":{"name":"N"}})", "POST /api/distribution/territories", R"({"name":"N"})"},
    {"updateTerritory", R"({"id":"T 1","body":{"name":"N"}})", "PUT /api/distribution/territories/T%201", R"({"name":"N"})"},
    {"deleteTerritory", R"({"id":"T1"})", "DELETE /api/distribution/territories/T1", R"(-)"},
    {"getRoutes", R"({"shift":"","status":null})", "GET /api/distribution/routes?shift=", R"(-)"},
    {"getRouteById", R"({"id":"R1"})", "GET /api/distribution/routes/R1", R"(-)"},
    {"createRoute", R"({"body":{"name":"N"}})", "POST /api/distribution/routes", R"({"name":"N"})"},
    {"updateRoute", R"({"id":"R1","body":{}})", "PUT /api/distribution/routes/R1", R"({})"},
    {"getRouteStops", R"({"id":"R1"})", "GET /api/distribution/routes/R1/stops", R"(-)"},
    {"createRouteStop", R"({"id":"R1","body":{"sequence":1}})", "POST /api/distribution/routes/R1/stops", R"({"sequence":1})"},
    {"updateRouteStop", R"({"id":"R1","stopId":"S2","body":{"sequence":2}})", "PUT /api/distribution/routes/R1/stops/S2", R"({"sequence":2})"},
    {"deleteRouteStop", R"({"id":"R1","stopId":"S2"})", "DELETE /api/distribution/routes/R1/stops/S2", R"(-)"},
    {"getVehicles", R"({"status":"ALL","vehicleType":"ALL"})", "GET /api/distribution/vehicles", R"(-)"},
    {"getVehicles", R"({"status":"AVAILABLE"})", "GET /api/distribution/vehicles?status=AVAILABLE", R"(-)"},
    {"getVehicleById", R"({"id":3})", "GET /api/distribution/vehicles/3", R"(-)"},
    {"createVehicle", R"({"body":{"capacity":5}})", "POST /api/distribution/vehicles", R"({"capacity":5})"},
    {"updateVehicle", R"({"id":3.0,"body":{}})", "PUT /api/distribution/vehicles/3", R"({})"},
    {"getDrivers", R"({"status":"ACTIVE","ownership":"ALL"})", "GET /api/distribution/drivers?status=ACTIVE", R"(-)"},
    {"getDriverById", R"({"id":4})", "GET /api/distribution/drivers/4", R"(-)"},
    {"createDriver", R"({"body":{"name":"D"}})", "POST /api/distribution/drivers", R"({"name":"D"})"},
    {"updateDriver", R"({"id":4,"body":{"name":"D"}})", "PUT /api/distribution/drivers/4", R"({"name":"D"})"},
    {"getAvailableDrivers", R"({"date":"2026-12-18","shift":"MORNING"})", "GET /api/distribution/drivers/available?date=2026-12-18&shift=MORNING", R"(-)"},
    {"getPartners", R"({"page":1})", "GET /api/distribution/partners?page=1&limit=20&includeBalance=true", R"(-)"},
    {"getPartners", R"({"type":"AGENT","search":"  ","page":2})", "GET /api/distribution/partners?type=AGENT&search=  &page=2&limit=20&includeBalance=true", R"(-)"},
    {"getPartnerById", R"({"id":7})", "GET /api/distribution/partners/7", R"(-)"},
    {"createPartner", R"({"body":{"name":"P"}})", "POST /api/distribution/partners", R"({"name":"P"})"},
    {"updatePartner", R"({"id":7,"body":{"name":"P"}})", "PUT /api/distribution/partners/7", R"({"name":"P"})"},
    {"deletePartner", R"({"id":7})", "DELETE /api/distribution/partners/7", R"(-)"},
    {"getPartnerCreditInfo", R"({"id":7,"storeId":"s1"})", "GET /api/distribution/partners/7/credit?storeId=s1", R"(-)"},
    {"getPartnerLedger", R"({"id":7,"page":3})", "GET /api/distribution/partners/7/ledger?page=1&limit=50", R"(-)"},
    {"recordPartnerLedgerPayment", R"({"id":7,"amount":250.5,"paymentMethod":"","note":""})", "POST /api/distribution/partners/7/ledger/payment", R"({"amount":250.5})"},
    {"recordPartnerLedgerPayment", R"({"id":7,"amount":10,"paymentMethod":"CASH","note":"n"})", "POST /api/distribution/partners/7/ledger/payment", R"({"amount":10,"note":"n","paymentMethod":"CASH"})"},
    {"getPartnerHistory", R"({"id":7})", "GET /api/distribution/partners/7/history?limit=50", R"(-)"},
    {"getPartnerPolicy", R"({"id":7})", "GET /api/distribution/partners/7/policy", R"(-)"},
    {"updatePartnerPolicy", R"({"id":7,"body":{"grnMode":"AUTO"}})", "PUT /api/distribution/partners/7/policy", R"({"grnMode":"AUTO"})"},
    {"getPartnerProducts", R"({"id":7})", "GET /api/distribution/partners/7/products", R"(-)"},
    {"getPartnerAssignedProducts", R"({"id":7})", "GET /api/distribution/partners/7/assigned-products", R"(-)"},
    {"updatePartnerAssignedProducts", R"({"id":7,"body":{"assignedProducts":[]}})", "PUT /api/distribution/partners/7/assigned-products", R"({"assignedProducts":[]})"},
    {"getDistributorHierarchy", R"({})", "GET /api/distribution/chains/hierarchy", R"(-)"},
    {"getChainPerformance", R"({"startDate":"2026-01-01"})", "GET /api/distribution/chains/performance?startDate=2026-01-01", R"(-)"},
    {"calculateCommissions", R"({"body":{"startDate":"a"}})", "POST /api/distribution/commissions/calculate", R"({"startDate":"a"})"},
    {"calculateProfitSharing", R"({"body":{"period":"2026-01"}})", "POST /api/distribution/profit-sharing/calculate", R"({"period":"2026-01"})"},
    {"getPricingPlans", R"({"storeId":"s1","status":null})", "GET /api/distribution/pricing/plans?storeId=s1", R"(-)"},
    {"getPricingPlanById", R"({"id":"PL1"})", "GET /api/distribution/pricing/plans/PL1", R"(-)"},
    {"createPricingPlan", R"({"body":{}})", "POST /api/distribution/pricing/plans", R"({})"},
    {"updatePricingPlan", R"({"id":"PL1","body":{}})", "PUT /api/distribution/pricing/plans/PL1", R"({})"},
    {"createPricingRule", R"({"body":{}})", "POST /api/distribution/pricing/rules", R"({})"},
    {"updatePricingRule", R"({"id":"RU1","body":{}})", "PUT /api/distribution/pricing/rules/RU1", R"({})"},
    {"calculatePrice", R"({"body":{"quantity":2}})", "POST /api/distribution/pricing/calculate", R"({"quantity":2})"},
    {"getDemands", R"({"partnerId":0,"dateFilter":"tomorrow","dateFrom":"a","dateTo":"b","page":1})", "GET /api/distribution/demands?partnerId=0&dateFilter=tomorrow&page=1&limit=20", R"(-)"},
    {"getDemands", R"({"dateFilter":"","dateFrom":"a","dateTo":"b","page":1})", "GET /api/distribution/demands?dateFrom=a&dateTo=b&page=1&limit=20", R"(-)"},
    {"getDemandsSummary", R"({"partnerId":0,"status":"ALL","shift":"ALL"})", "GET /api/distribution/demands/summary", R"(-)"},
    {"getDemandById", R"({"id":"D1"})", "GET /api/distribution/demands/D1", R"(-)"},
    {"createDemand", R"({"body":{"a":1}})", "POST /api/distribution/demands", R"({"a":1})"},
    {"updateDemand", R"({"id":"D1","body":{}})", "PUT /api/distribution/demands/D1", R"({})"},
    {"submitDemand", R"({"id":"D1"})", "PUT /api/distribution/demands/D1/submit", R"({})"},
    {"approveDemand", R"({"id":"D1","body":{"status":"APPROVED"}})", "PUT /api/distribution/demands/D1/approve", R"({"status":"APPROVED"})"},
    {"cancelDemand", R"({"id":"D1"})", "PUT /api/distribution/demands/D1/cancel", R"({})"},
    {"deleteDemand", R"({"id":"D1"})", "DELETE /api/distribution/demands/D1", R"(-)"},
    {"getSubscriptions", R"({"customerType":"ALL_X","productId":0,"page":1})", "GET /api/distribution/subscriptions?customerType=ALL_X&page=1&limit=20", R"(-)"},
    {"getSubscriptions", R"({"productId":7,"page":2})", "GET /api/distribution/subscriptions?productId=7&page=2&limit=20", R"(-)"},
    {"getSubscriptionById", R"({"id":5})", "GET /api/distribution/subscriptions/5", R"(-)"},
    {"createSubscription", R"({"body":{}})", "POST /api/distribution/subscriptions", R"({})"},
    {"activateSubscription", R"({"id":5})", "PUT /api/distribution/subscriptions/5/activate", R"({})"},
    {"suspendSubscription", R"({"id":5})", "PUT /api/distribution/subscriptions/5/suspend", R"({})"},
    {"deleteSubscription", R"({"id":5})", "DELETE /api/distribution/subscriptions/5", R"(-)"},
    {"getSubscriptionHistory", R"({"id":5})", "GET /api/distribution/subscriptions/5/history?limit=50", R"(-)"},
    {"getReturns", R"({"query":{"storeId":"s1","status":"OPEN"}})", "GET /api/distribution/returns?status=OPEN&storeId=s1", R"(-)"},
    {"getReturnById", R"({"id":9,"query":{"storeId":"s1"}})", "GET /api/distribution/returns/9?storeId=s1", R"(-)"},
    {"requestReturn", R"({"body":{"partnerId":1}})", "POST /api/distribution/returns/request", R"({"partnerId":1})"},
    {"approveReturn", R"({"id":"RT1","body":{}})", "PUT /api/distribution/returns/RT1/approve", R"({})"},
    {"rejectReturn", R"({"id":"RT1","body":{}})", "PUT /api/distribution/returns/RT1/reject", R"({})"},
    {"updateReturnTransit", R"({"id":"RT1","body":{}})", "PUT /api/distribution/returns/RT1/update-transit", R"({})"},
    {"arriveReturn", R"({"id":"RT1","body":{}})", "POST /api/distribution/returns/RT1/arrive", R"({})"},
    {"qcReturn", R"({"id":"RT1","body":{}})", "POST /api/distribution/returns/RT1/qc", R"({})"},
    {"closeReturn", R"({"id":"RT1","body":{}})", "PUT /api/distribution/returns/RT1/close", R"({})"},
    {"getTransfers", R"({"storeId":"s1","page":1})", "GET /api/distribution/transfers?storeId=s1&page=1&limit=20", R"(-)"},
    {"getTransferById", R"({"id":"TR1"})", "GET /api/distribution/transfers/TR1", R"(-)"},
    {"createTransfer", R"({"body":{}})", "POST /api/distribution/transfers", R"({})"},
    {"approveTransfer", R"({"id":"TR1","body":{}})", "PUT /api/distribution/transfers/TR1/approve", R"({})"},
    {"rejectTransfer", R"({"id":"TR1","body":{}})", "PUT /api/distribution/transfers/TR1/reject", R"({})"},
    {"executeTransfer", R"({"id":"TR1","body":{}})", "PUT /api/distribution/transfers/TR1/transfer", R"({})"},
    {"cancelTransfer", R"({"id":"TR1","body":{}})", "PUT /api/distribution/transfers/TR1/cancel", R"({})"},
    {"getCratePolicy", R"({})", "GET /api/distribution/crates/policy", R"(-)"},
    {"updateCratePolicy", R"({"body":{"a":1}})", "PUT /api/distribution/crates/policy", R"({"a":1})"},
    {"getCrateLedger", R"({"partnerId":12})", "GET /api/distribution/crates/ledger/12", R"(-)"},
    {"getCrateTransactions", R"({})", "GET /api/distribution/crates/transactions", R"(-)"},
    {"createCrateTransaction", R"({"body":{}})", "POST /api/distribution/crates/transactions", R"({})"},
    {"getCrateAging", R"({"autoChargeEligible":false})", "GET /api/distribution/crates/aging?autoChargeEligible=false", R"(-)"},
    {"getCratePendingBatch", R"({"partnerIds":[12,15]})", "GET /api/distribution/crates/pending?partnerIds=12,15", R"(-)"},
    {"getCrateInventory", R"({})", "GET /api/distribution/crates/inventory", R"(-)"},
    {"receiveCrateStock", R"({"quantity":5,"reason":""})", "POST /api/distribution/crates/inventory/receive", R"({"quantity":5})"},
    {"getMilkBatches", R"({"status":"ALL"})", "GET /api/distribution/batches", R"(-)"},
    {"getMilkBatchById", R"({"id":2})", "GET /api/distribution/batches/2", R"(-)"},
    {"createMilkBatch", R"({"body":{}})", "POST /api/distribution/batches", R"({})"},
    {"updateMilkBatch", R"({"id":2,"body":{}})", "PUT /api/distribution/batches/2", R"({})"},
    {"deleteMilkBatch", R"({"id":2})", "DELETE /api/distribution/batches/2", R"(-)"},
    {"getNearExpiry", R"({"hours":24})", "GET /api/distribution/expiry/near-expiry?hours=24", R"(-)"},
    {"getWastage", R"({})", "GET /api/distribution/expiry/wastage", R"(-)"},
    {"getGrns", R"({"storeId":"s1","page":1})", "GET /api/distribution/grns?storeId=s1&page=1&limit=20", R"(-)"},
    {"getGrnById", R"({"id":"G1","storeId":""})", "GET /api/distribution/grns/G1", R"(-)"},
    {"getGrnByPickupId", R"({"pickupId":"PK1"})", "GET /api/distribution/grns?pickupId=PK1", R"(-)"},
    {"receiveGrn", R"({"id":"G1","body":{}})", "POST /api/distribution/grns/G1/receive", R"({})"},
    {"autoReceiveGrn", R"({"id":"G1","body":{}})", "POST /api/distribution/grns/G1/auto-receive", R"({})"},
    {"sendGrnOtp", R"({"id":"G1","body":{}})", "POST /api/distribution/grns/G1/otp/send", R"({})"},
    {"forceGrn", R"({"id":"G1","body":{}})", "PUT /api/distribution/grns/G1/force", R"({})"},
    {"raiseDispute", R"({"id":"G1","body":{"a":1}})", "POST /api/distribution/grns/G1/dispute", R"({"a":1})"},
    {"getDispute", R"({"id":"G1"})", "GET /api/distribution/grns/G1/dispute", R"(-)"},
    {"resolveDispute", R"({"id":"G1","body":{}})", "PUT /api/distribution/grns/G1/dispute/resolve", R"({})"},
    {"reopenDispute", R"({"id":"G1","storeId":""})", "PUT /api/distribution/grns/G1/dispute/reopen", R"({})"},
    {"getGrnConfig", R"({})", "GET /api/distribution/grn-config", R"(-)"},
    {"updateGrnConfig", R"({"body":{}})", "PUT /api/distribution/grn-config", R"({})"},
    {"getDispatchesSummary", R"({"status":"ALL","shift":"ALL"})", "GET /api/distribution/dispatches/summary", R"(-)"},
    {"getDispatches", R"({"dateFilter":"tomorrow","date":"d","dateFrom":"a","dateTo":"b"})", "GET /api/distribution/dispatches?dateFilter=tomorrow", R"(-)"},
    {"getDispatchById", R"({"id":"DP1"})", "GET /api/distribution/dispatches/DP1", R"(-)"},
    {"getAvailableDispatchDemands", R"({"routeId":"R1","date":"d","shift":"MORNING"})", "GET /api/distribution/dispatches/available-demands?routeId=R1&date=d&shift=MORNING", R"(-)"},
    {"createDispatch", R"({"body":{}})", "POST /api/distribution/dispatches", R"({})"},
    {"startDispatchTrip", R"({"id":"DP1","body":{}})", "PUT /api/distribution/dispatches/DP1/start", R"({})"},
    {"completeDispatchTrip", R"({"id":"DP1","body":{}})", "PUT /api/distribution/dispatches/DP1/complete", R"({})"},
    {"cancelDispatch", R"({"id":"DP1"})", "PUT /api/distribution/dispatches/DP1/cancel", R"({})"},
    {"deleteDispatch", R"({"id":"DP1"})", "DELETE /api/distribution/dispatches/DP1", R"(-)"},
    {"optimizeRoute", R"({"id":"DP1"})", "POST /api/distribution/dispatches/DP1/optimize", R"({})"},
    {"arriveStop", R"({"id":"DP1","partnerId":3})", "PUT /api/distribution/dispatches/DP1/stops/arrive", R"({"partnerId":3})"},
    {"deliverStop", R"({"id":"DP1","partnerId":3,"items":[],"cratesReturned":0})", "POST /api/distribution/dispatches/DP1/stops/deliver", R"({"items":[],"partnerId":3})"},
    {"failedStop", R"({"id":"DP1","partnerId":3,"failureReason":"closed"})", "POST /api/distribution/dispatches/DP1/stops/failed", R"({"failureReason":"closed","partnerId":3})"},
    {"sendStopOtp", R"({"id":"DP1","partnerId":3})", "POST /api/distribution/dispatches/DP1/stops/otp/send", R"({"displayOnUi":true,"partnerId":3})"},
    {"getDeliveries", R"({"dispatchId":"DP1"})", "GET /api/distribution/deliveries?dispatchId=DP1", R"(-)"},
    {"arriveDelivery", R"({"id":"DL1"})", "PUT /api/distribution/deliveries/DL1/arrive", R"({})"},
    {"deliverDelivery", R"({"id":"DL1","body":{"cratesReturned":2}})", "PUT /api/distribution/deliveries/DL1/deliver", R"({"cratesReturned":2})"},
    {"sendDeliveryPodOtp", R"({"id":"DL1"})", "POST /api/distribution/deliveries/DL1/pod/otp/send", R"({"displayOnUi":true})"},
    {"recordCashForDelivery", R"({"id":"DL1","body":{}})", "POST /api/distribution/deliveries/DL1/cash", R"({})"},
    {"getPickups", R"({"status":"ALL"})", "GET /api/distribution/pickups", R"(-)"},
    {"getPickupQueue", R"({"date":"d"})", "GET /api/distribution/pickups/queue?date=d", R"(-)"},
    {"acknowledgePickup", R"({"body":{}})", "POST /api/distribution/pickups/acknowledge", R"({})"},
    {"verifyPickup", R"({"id":"PK1","body":{}})", "PUT /api/distribution/pickups/PK1/verify", R"({})"},
    {"recordGatePayment", R"({"id":"PK1","body":{}})", "POST /api/distribution/pickups/PK1/payment", R"({})"},
    {"getTripDetails", R"({"id":"TP1"})", "GET /api/distribution/trips/TP1/details", R"(-)"},
    {"processSettlement", R"({"id":"TP1","body":{}})", "POST /api/distribution/trips/TP1/settle", R"({})"},
    {"closeTrip", R"({"id":"TP1","body":{}})", "PUT /api/distribution/trips/TP1/close", R"({})"},
    {"getCashReconciliationReport", R"({"startDate":"a","endDate":"b"})", "GET /api/distribution/reports/cash-reconciliation?startDate=a&endDate=b", R"(-)"},
    {"getOwnerDashboard", R"({"storeId":"s1","shift":"ALL","partnerIds":["1","2"],"routeIds":[]})", "GET /api/distribution/dashboard/owner?storeId=s1&shift=ALL&partnerIds=1&partnerIds=2", R"(-)"},
    {"getPartnerDashboard", R"({"storeId":"s1","partnerId":""})", "GET /api/distribution/dashboard/partner?storeId=s1", R"(-)"},
    {"getFactoryDashboardReport", R"({"storeId":"s1","startDate":"a","endDate":"b"})", "GET /api/distribution/reports/factory?storeId=s1&startDate=a&endDate=b", R"(-)"},
    {"getPartnerDashboardReport", R"({"storeId":"s1","partnerId":3})", "GET /api/distribution/reports/partner?storeId=s1&partnerId=3", R"(-)"},
    {"getPartnerPerformanceReport", R"({"storeId":"s1","startDate":"a","endDate":"b"})", "GET /api/distribution/reports/partner-performance?storeId=s1&startDate=a&endDate=b", R"(-)"},
    {"getLeakageReport", R"({"storeId":"s1","startDate":"a","endDate":"b","partnerId":3})", "GET /api/distribution/reports/leakage?storeId=s1&startDate=a&endDate=b&partnerId=3", R"(-)"},
    {"getLeakageEvents", R"({"severity":"HIGH"})", "GET /api/distribution/leakage/events?severity=HIGH", R"(-)"},
    {"createLeakageEvent", R"({"body":{}})", "POST /api/distribution/leakage/events", R"({})"},
    {"getLeakageAnalyticsDashboard", R"({"timePeriod":"7d"})", "GET /api/distribution/analytics/leakage/dashboard?timePeriod=7d", R"(-)"},
    {"getLeakageTrends", R"({"startDate":"a","endDate":"b"})", "GET /api/distribution/analytics/leakage/trends?startDate=a&endDate=b", R"(-)"},
    {"getPredictiveInsights", R"({})", "GET /api/distribution/analytics/leakage/predictive", R"(-)"},
    {"getRootCauseAnalysis", R"({})", "GET /api/distribution/analytics/leakage/root-cause", R"(-)"},
    {"generateLeakageReport", R"({"body":{"reportType":"X"}})", "POST /api/distribution/analytics/leakage/generate-report", R"({"reportType":"X"})"},
};

} // namespace

// ---- the client -----------------------------------------------------------------------------------------

class MilkClientTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_docs;

private Q_SLOTS:
    void initTestCase()
    {
        // A QVERIFY that fails in initTestCase keeps the tests of this class from running, so none
        // of them runs into a server that is not there.
        QVERIFY(startBackend());
        signIn(QString::fromLatin1(demo::kOwnerMobile));
        // Files saved by the download and export tests are not shown in a viewer: the replacement
        // opener ignores the path and reports success.
        MilkDistributionRepo::setFileOpener([](const QString &) { return true; });
    }

    void everyOperation_data()
    {
        // The four columns are filled by position in the loop below and fetched by name in the
        // test, so the order here must match the order of the streamed values.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("args");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QByteArray>("body");
        // The row name joins the operation and its arguments, because the operation alone would
        // give several rows the same name and make a failure hard to place.
        for (const Row &r : kRows)
            QTest::newRow(QByteArray(r.operation).append(' ').append(r.args).constData())
                << QString::fromLatin1(r.operation) << QByteArray(r.args) << QString::fromUtf8(r.line) << QByteArray(r.body);
    }
    // Sends one call and checks the request that went out, not the answer. Violations are expected
    // during the call and refused again afterwards, so the strict mode that the other tests rely
    // on is back before the checks begin.
    void everyOperation()
    {
        QFETCH(QString, operation);
        QFETCH(QByteArray, args);
        QFETCH(QString, line);
        QFETCH(QByteArray, body);
        // The rows carry placeholder values the server refuses: only the wire form is looked at here.
        QVERIFY(backend().expectViolations(true));
        MilkDistributionRepo repo;
        // The rows pass placeholder maps through unchanged: the stand-in refuses many of them on purpose.
        QVERIFY(backend().expectViolations(true));
        // The call has to finish before lastRequest() is read, or the newest recorded request
        // would be that of the row before.
        const BaseResponse answer = await(repo.call(operation, json::parse(args)));
        Q_UNUSED(answer)
        backend().takeViolations();
        // Switched back before the comparisons because a failed comparison leaves the function at
        // once, and the following tests would then run with violations allowed.
        QVERIFY(backend().expectViolations(false));
        const Seen seen = lastRequest();
        // Position of the question mark, or -1 when the expected line has no query. Both the path
        // and the query comparison depend on this one split.
        const int q = line.indexOf('?');
        QCOMPARE(seen.line, q < 0 ? line : line.left(q));
        // A line without a query needs a truly empty list. Splitting an empty text would give a
        // list holding one empty string, which does not equal the empty list that lastRequest()
        // returns.
        QStringList query = q < 0 ? QStringList() : line.mid(q + 1).split('&');
        query.sort();
        QCOMPARE(seen.query, query);
        // For "-" the body must be null, so a call that wrongly sends "{}" fails here. In the
        // other rows both sides pass through canonical(), which makes the comparison independent
        // of key order.
        if (body == "-")
            QVERIFY2(seen.body.is_null(), json::dump(seen.body).constData());
        else
            QCOMPARE(canonical(seen.body), canonical(json::parse(body)));
    }

    // Every operation of the client's table is in the table above.
    void tableCoversEveryOperation()
    {
        // Collects the operation names in a set, so an operation with several rows counts once.
        QSet<QString> tested;
        for (const Row &r : kRows)
            tested.insert(QString::fromLatin1(r.operation));
        // Operations with the Download verb are left out because they do not go through call() in
        // these tests; download() and the export test cover them. When a new operation of another
        // kind is added to the client, this test fails with its name until a row is written for
        // it.
        for (const milk::Operation &op : milk::operations())
            if (op.verb != milk::Verb::Download)
                QVERIFY2(tested.contains(QString::fromLatin1(op.name)), op.name);
    }

    // A list answer as one page (every milk list's loader): a refusal keeps the server's text, or the list's
    // own when there is none or it is empty; a paged list names its page, an unpaged one none.
    void aListAnswerAsAPage_data()
    {
        QTest::addColumn<QString>("answer"); // the envelope
        // The column holds an int, so 0 stands for "no page was asked for" and the test turns it
        // into an empty optional before calling pageOf.
        QTest::addColumn<int>("page");       // 0: an unpaged list
        QTest::addColumn<QString>("expected"); // "ok rows page/total", or "refused <text>"
        QTest::newRow("refused with a text") << R"({"status":false,"message":"No store"})" << 1 << "refused No store";
        QTest::newRow("refused with an empty text") << R"({"status":false,"message":""})" << 1 << "refused Failed";
        QTest::newRow("refused without a text") << R"({"status":false})" << 0 << "refused Failed";
        // A success without data is no list: pageOf treats it as refused and, as the answer has no
        // text either, uses the list's own text.
        QTest::newRow("ok without data") << R"({"status":true})" << 0 << "refused Failed";
        // The answer names neither page nor total. The current page is then the page that was
        // asked for, 3, and the total is taken as 1.
        QTest::newRow("paged, no page said") << R"({"status":true,"data":{"data":[{"id":1},{"id":2}]}})" << 3 << "ok 2 3/1";
        // The server's figures win over the request: page 1 was asked for, but the answer says
        // page 2 of 5, and that is what the result holds.
        QTest::newRow("paged, the server's page") << R"({"status":true,"data":{"data":[{"id":1}],"currentPage":2,"totalPages":5}})" << 1
                                                  << "ok 1 2/5";
        QTest::newRow("unpaged list") << R"({"status":true,"data":[{"id":1}]})" << 0 << "ok 1 -/-";
        // An unpaged list never takes a current page, even though this answer names page 2. The
        // total of 5 is still passed on, which gives "-/5".
        QTest::newRow("unpaged, a page said") << R"({"status":true,"data":{"data":[],"currentPage":2,"totalPages":5}})" << 0
                                              << "ok 0 -/5";
    }
    void aListAnswerAsAPage()
    {
        QFETCH(QString, answer);
        QFETCH(int, page);
        QFETCH(QString, expected);
        const BaseResponse r = BaseResponse::fromJson(json::parse(answer.toUtf8()));
        // The second argument is the text a list falls back on. The third tells pageOf whether the
        // list is paged, and that choice decides what happens to the current page.
        const ListPage p = milk::pageOf(r, QStringLiteral("Failed"), page ? std::optional<int>(page) : std::nullopt);
        const auto n = [](const std::optional<int> &v) { return v ? QString::number(*v) : QStringLiteral("-"); };
        // The whole result is folded into one line of text, so a single comparison covers the
        // outcome, the number of rows and both page figures. For example, two rows on page 3 of 1
        // read "ok 2 3/1".
        const QString got = p.ok ? QStringLiteral("ok %1 %2/%3").arg(p.rows.size()).arg(n(p.currentPage), n(p.totalPages))
                                 : QStringLiteral("refused ") + p.message;
        QCOMPARE(got, expected);
    }

    // The subsystems' call tables join the core's: every operation once, each subsystem's there.
    void everySubsystemsCallsJoinTheTableOnce()
    {
        QSet<QString> names;
        for (const milk::Operation &op : milk::operations()) {
            const QString name = QString::fromLatin1(op.name);
            // Looks before it inserts, so the second appearance of a name is the one that fails,
            // and the message shows which name two tables share.
            QVERIFY2(!names.contains(name), op.name);
            names.insert(name);
        }
        // One operation of the core and of each subsystem's table.
        for (const char *name : {"getUserAccess", "getTerritories", "getPartners", "getDemands", "getReturns", "getGrns",
                                 "getDispatches", "getOwnerDashboard"})
            QVERIFY2(names.contains(QString::fromLatin1(name)), name);
    }

    // Each row queues a raw failed answer and names the message the client must make of it. The
    // rules differ between groups of operations, so the same body can lead to different texts.
    void failureRules_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("message"); // "<own>": the client's own description; "<none>": absent
        // These three constants name one operation for each rule of turning a failed answer into a
        // message. The rows speak of the rule and not of the call, so another operation of the
        // same rule could take its place here.
        const char *shared = "getTerritories";
        const char *body = "getVehicles";
        const char *extracted = "getPickups";
        // An HTML page is recognised even after leading blanks and with a doctype in front, and
        // its markup never reaches the user. All four operations, whichever rule they follow, must
        // say "Server error".
        for (const char *op : {shared, body, extracted, "createDemand"})
            QTest::newRow(QByteArray(op).append(" html").constData())
                << op << 502 << QByteArray("  <!DOCTYPE html><p>bad gateway</p>") << "Server error";
        // The three rows with a blank body show where the rules part: the shared rule falls back
        // on the client's own description, while the other two give a message that is present but
        // empty.
        QTest::newRow("shared blank") << shared << 500 << QByteArray("") << "<own>";
        QTest::newRow("body blank") << body << 500 << QByteArray("") << "";
        QTest::newRow("extracted blank") << extracted << 500 << QByteArray("") << "";
        // Valid JSON that is not an object has no "message" to read, so the text of the body
        // itself becomes the message, here "[1,2]" and in the next row "42".
        QTest::newRow("shared non-text") << shared << 500 << QByteArray("[1,2]") << "[1,2]";
        QTest::newRow("body non-text") << body << 500 << QByteArray("42") << "42";
        // The shared rule trims the server's text, so "  no  " becomes "no". The next row sends
        // the same body under the body rule, which keeps the blanks.
        QTest::newRow("shared padded message") << shared << 400 << QByteArray(R"({"message":"  no  "})") << "no";
        QTest::newRow("body padded message") << body << 400 << QByteArray(R"({"message":"  no  "})") << "  no  ";
        // A message that is a list is not taken apart but shown as its JSON text.
        QTest::newRow("body message list") << body << 422 << QByteArray(R"({"message":["a","b"]})") << R"(["a","b"])";
        // An object without a message is treated like no message at all, so the client describes
        // the failure itself.
        QTest::newRow("body no message") << body << 400 << QByteArray(R"({"status":false})") << "<own>";
    }
    void failureRules()
    {
        QFETCH(QString, operation);
        QFETCH(int, status);
        QFETCH(QByteArray, raw);
        QFETCH(QString, message);
        // The operation is looked up by name and checked before its path is read, so a misspelt
        // name in a row fails cleanly and does not follow a null pointer.
        const milk::Operation *op = milk::operation(operation);
        QVERIFY(op);
        // The path from the client's table can be queued as it stands, because none of the
        // operations used in these rows has an id in its path.
        const QString path = op->path;
        QVERIFY(backend().queueRawAnswer(path, status, raw));
        MilkDistributionRepo repo;
        const BaseResponse answer = await(repo.call(operation, Json::object()));
        QVERIFY(!answer.ok()); // the error-body rule reads the body's envelope, which may carry no status
        if (message == QLatin1String("<own>"))
            QVERIFY2(answer.message && answer.message->contains(QString::number(status)), qPrintable(answer.message.value_or("none")));
        else
            QCOMPARE(answer.message.value_or(QStringLiteral("<none>")), message);
    }

    // A time-out has no answer: the client's own text, and the error-body rule carries no data.
    void timeOut_data()
    {
        QTest::addColumn<QString>("operation");
        for (const char *op : {"getTerritories", "getVehicles", "getPickups", "createDemand"})
            QTest::newRow(op) << op;
    }
    // Lowers the time limits for one call, delays the answer beyond them and checks what the
    // client reports when nothing came back in time.
    void timeOut()
    {
        QFETCH(QString, operation);
        // With a limit of 400 ms and an answer held back for 1500 ms, the call must end by the
        // limit long before the answer exists.
        BaseService::setTimeLimits(400, 400);
        QVERIFY(backend().queueAnswer(milk::operation(operation)->path, 200, Json{{"status", true}}, 1500));
        MilkDistributionRepo repo;
        const BaseResponse answer = await(repo.call(operation, Json::object()));
        // The usual limits return before the checks, since a failed check leaves the function at
        // once and would keep 400 ms in force for the tests that follow.
        BaseService::resetTimeLimits();
        // The status must be an explicit false. An absent status would also make ok() fail, but
        // code that reads the status itself would see a different state.
        QCOMPARE(answer.status, std::optional<bool>(false));
        QVERIFY(answer.message && !answer.message->isEmpty());
        QVERIFY(answer.data.is_null());
        // About 1100 ms of the 1500 are left when the limit strikes, so waiting 1200 ms covers the
        // rest. Otherwise the late answer could fall into the next row.
        QTest::qWait(1200); // the late answer arrives before the next case
    }

    // A repository outlives a sign-out that drops the registered HTTP service: its calls still go out.
    void callsWithoutARegisteredService()
    {
        Registry::instance().remove<BaseService>(true);
        MilkDistributionRepo repo;
        const BaseResponse answer = await(repo.call("getTerritories"));
        // The service is registered again before the checks run: a failed check returns at once,
        // and each later test of the program would be left without it.
        Registry::instance().lazyPut<BaseService>([] { return new BaseService; });
        QVERIFY(answer.ok());
        QCOMPARE(lastRequest().line, QStringLiteral("GET /api/distribution/territories"));
    }

    // Covers the two forms a refusal can take, an HTTP error with an envelope and an HTTP 200
    // whose envelope says false. In both the caller must get the text and the data untouched.
    void refusalAnswerPassesUnchanged()
    {
        // Here the data matters as much as the text: the id of the existing demand, D9, must
        // survive so that a caller can point to the record that is already there.
        QVERIFY(backend().queueAnswer("distribution/demands", 409,
                                      parsed(R"({"status":false,"message":"Duplicate","data":{"errorCode":"DUPLICATE_DEMAND","existingDemandId":"D9"}})")));
        MilkDistributionRepo repo;
        const BaseResponse duplicate = await(repo.call("createDemand", Json{{"body", Json::object()}}));
        QCOMPARE(duplicate.message, std::optional<QString>("Duplicate"));
        QCOMPARE(json::textForm(duplicate.data["existingDemandId"]), QStringLiteral("D9"));

        // The transport succeeded and only the envelope refuses. The data, [1], is handed over all
        // the same; it is up to the caller to look at the status first.
        QVERIFY(backend().queueAnswer("distribution/territories", 200, parsed(R"({"status":false,"message":"Closed","data":[1]})")));
        const BaseResponse refused = await(repo.call("getTerritories"));
        QCOMPARE(refused.status, std::optional<bool>(false));
        QCOMPARE(refused.message, std::optional<QString>("Closed"));
        QCOMPARE(refused.data, parsed("[1]"));
    }

    // Each row is one way a download can end. A queued answer, when there is one, takes the place
    // of what the server would send for the path by itself.
    void download_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("queued"); // a queued answer for the path, or empty
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QByteArray>("content"); // what the file starts with
        // Whether progress must be reported. It is tested in both directions: true demands at
        // least one fraction, false demands none.
        QTest::addColumn<bool>("progress");
        QTest::newRow("plain, with progress") << "distribution/dashboard/owner/export/pdf" << QByteArray() << true
                                              << QByteArray("%PDF-1.4") << true;
        // The saved file must hold the plain text, "partner,litres...", and not the packed bytes.
        // For such an answer the progress callback must stay silent.
        QTest::newRow("compressed, no progress") << "distribution/dashboard/owner/export/csv" << QByteArray() << true
                                                 << QByteArray("partner,litres") << false;
        QTest::newRow("404 saves nothing") << "distribution/dashboard/owner/export/pdf"
                                           << QByteArray("{\"status\":404,\"bodyText\":\"{\\\"message\\\":\\\"no report\\\"}\"}")
                                           << false << QByteArray() << false;
        QTest::newRow("500 saves nothing") << "distribution/dashboard/owner/export/pdf"
                                           << QByteArray(R"({"status":500,"bodyText":"boom"})") << false << QByteArray() << false;
        // The target names a host and a port instead of a bare path. @PORT@ is filled in by
        // download() once the server's port is known, so the row itself needs no running server.
        QTest::newRow("cross-origin redirect refused")
            << "distribution/dashboard/owner/export/pdf"
            << QByteArray("{\"status\":302,\"bodyText\":\"\",\"headers\":{\"Location\":\"http://localhost:@PORT@/api/distribution/dashboard/owner/export/excel\"}}")
            << false << QByteArray() << false;
        // The location is a path alone, so host and port stay the same and the client may follow
        // it. The query has to be written into it because the store id is part of the request.
        // "PK" opens a ZIP container and is not how the PDF starts, which proves that the file
        // came from the second address.
        QTest::newRow("same-origin redirect followed")
            << "distribution/dashboard/owner/export/pdf"
            << QByteArray(R"({"status":302,"bodyText":"","headers":{"Location":"/api/distribution/dashboard/owner/export/excel?storeId=@STORE@"}})")
            << true << QByteArray("PK") << true;
        // The header promises 1000 bytes but only the 13 of "%PDF-1.4 half" arrive before the
        // connection closes. A short body must count as a failure, or a broken report would be
        // left in the folder as if it were complete.
        QTest::newRow("cut mid-body") << "distribution/dashboard/owner/export/pdf"
                                      << QByteArray(R"({"status":200,"bodyText":"%PDF-1.4 half","headers":{"Content-Length":"1000","Connection":"close"}})")
                                      << false << QByteArray() << false;
    }
    // Runs one download into an empty folder and compares three things with the row: whether it
    // threw, what lies in the folder afterwards, and what progress was reported.
    void download()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, queued);
        QFETCH(bool, saved);
        QFETCH(QByteArray, content);
        QFETCH(bool, progress);
        const QString folder = MilkDistributionRepo::downloadsFolder();
        // Starting without the folder makes the file count below exact and shows that the download
        // creates the folder when it needs it.
        QDir(folder).removeRecursively();
        if (!queued.isEmpty()) {
            // The placeholders are replaced in the raw text, before parsing, because they stand
            // inside string values such as the Location header.
            Json answer = json::parse(queued.replace("@PORT@", QByteArray::number(backend().restPort())).replace("@STORE@", demo::kStoreId));
            // The path is added here from the row's own column, so the queued answer and the
            // request cannot drift apart.
            answer["path"] = json::ss(TestBackend::absolutePath(path));
            QVERIFY(backend().queue(answer));
        }
        MilkDistributionRepo repo;
        QList<double> fractions;
        QString file;
        bool raised = false;
        try {
            // downloadFile reports a failure by throwing, unlike call(), which returns a refused
            // answer. The exception is caught so the state of the folder can still be checked
            // after it.
            file = await(repo.downloadFile(path, "report.bin", [&](double f) { fractions << f; }, {{"storeId", demo::kStoreId}}));
        } catch (const std::runtime_error &) {
            raised = true;
        }
        // Every row must end in one of two ways: a file and no exception, or an exception and no
        // file.
        QCOMPARE(raised, !saved);
        QCOMPARE(QFile::exists(folder + "/report.bin"), saved);
        // Hidden files are counted too, so a temporary file under a dot name is noticed. If the
        // folder was never made, the listing is empty and the count is 0, as the failing rows
        // expect.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), saved ? 1 : 0); // no partial file
        if (saved) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // Only the beginning is compared, because the rest of a report depends on the server's
            // data.
            QVERIFY2(f.readAll().startsWith(content), qPrintable(file));
            QCOMPARE(!fractions.isEmpty(), progress);
            // The last fraction must be exactly 1.0, so a progress bar driven by this callback
            // ends full and does not stop a little short.
            if (progress)
                QCOMPARE(fractions.last(), 1.0);
        }
    }

    // The export wraps a download: it chooses the file name, and a failure comes back as an empty
    // optional instead of the exception downloadFile throws. A caller therefore has to test the
    // result before using the path.
    void exportNamesItsFileAndNeverThrows()
    {
        MilkDistributionRepo repo;
        // The format is given in capitals here, yet the file must end in ".pdf". The call below
        // passes "excel" in small letters, so either spelling has to work.
        const auto path = await(repo.exportOwnerDashboard("PDF", Json{{"storeId", demo::kStoreId}, {"shift", "ALL"}}));
        QVERIFY(path);
        QVERIFY(QFileInfo(*path).fileName().startsWith("owner-dashboard-"));
        QVERIFY(path->endsWith(".pdf"));
        // The query holds the store alone: shift ALL means no filter and is left out of an export.
        // The getOwnerDashboard row in the table above keeps shift=ALL, so the two calls differ in
        // this.
        QCOMPARE(lastRequest().query, QStringList{QStringLiteral("storeId=") + demo::kStoreId});
        // A 503 with plain text as its body stands for any server failure; the export must answer
        // with nothing rather than let the error escape.
        QVERIFY(backend().queueRawAnswer("distribution/dashboard/owner/export/excel", 503, "down"));
        QVERIFY(!await(repo.exportOwnerDashboard("excel", Json{{"storeId", demo::kStoreId}})));
    }
};

// ---- the gate ------------------------------------------------------------------------------------------

class MilkGateTest : public QObject
{
    Q_OBJECT

    // A fresh access controller after the answers of this case; null for "no controller".
    UserAccessController *freshController(const QString &module, const QString &level)
    {
        // The old controller is removed before answers are queued, so that they are left for the
        // new one. A controller asks by itself once it is registered and would otherwise use them
        // up.
        Registry::instance().remove<UserAccessController>(true);
        const QString store = QString::fromLatin1(demo::kStoreId);
        // The saved flag is cleared for each case. Otherwise a flag left by an "enabled" case
        // could make a later one look enabled without an answer from the server.
        Preferences::shared().remove(UserAccessController::enabledKey(store));
        if (module == QLatin1String("enabled")) {
            backend().queueAnswer("distribution/config/check", 200, Json{{"status", true}, {"data", {{"enabled", true}}}});
        } else if (module == QLatin1String("disabled")) {
            backend().queueAnswer("distribution/config/check", 200, Json{{"status", true}, {"data", {{"enabled", false}}}});
        } else if (module == QLatin1String("saved-offline")) {
            // The flag says enabled while the check itself fails with an HTML page. The controller
            // must then rely on the saved flag, so the guard treats this case like "enabled".
            Preferences::shared().setBool(UserAccessController::enabledKey(store), true);
            backend().queueRawAnswer("distribution/config/check", 503, "<html>down</html>");
        } else {
            // Leaves the registry without a controller, with no answer queued and no saved flag.
            // The caller gets null and tests what the guard does in that state.
            return nullptr; // no controller
        }
        // The access level is added only when the case has one, so an empty level means that the
        // key is absent from the record and not that it is sent as an empty text.
        Json access = Json{{"userType", "X"}, {"partnerId", 3}, {"permissions", Json::object()}};
        if (!level.isEmpty())
            access["accessLevel"] = json::ss(level);
        backend().queueAnswer("distribution/getUserAccess", 200, Json{{"status", true}, {"data", access}});
        // Registered after both answers are queued, because the controller starts its check
        // without being told to. settleAccess then waits until flag and record are both in, so the
        // caller sees a finished state.
        auto *c = Registry::instance().put(std::make_unique<UserAccessController>(), true);
        settleAccess(c);
        return c;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(startBackend());
        signIn(QString::fromLatin1(demo::kOwnerMobile));
    }
    // The controller of the last case holds made-up answers. It is dropped here so that the next
    // class begins with one that has asked for itself.
    void cleanupTestCase() { Registry::instance().remove<UserAccessController>(true); }

    void guard_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("factoryRoute");
        QTest::addColumn<bool>("partnerRoute");
        // The expected results for each access level while the module is on. The disabled module
        // needs no table of its own, since it closes both routes for every level.
        const struct
        {
            const char *level;
            bool factory;
            bool partner;
        } // Levels compare exactly as stored: one in lower case is neither a factory owner nor an agent. The admin,
          // on the factory side, passes the factory's guard.
        levels[] = {{"FACTORY_OWNER", true, true}, {"factory_owner", false, true}, {"ADMIN", true, true},
                    {"DISTRIBUTOR", false, true},  {"AGENT", false, false},        {"agent", false, true},
                    {" FACTORY_OWNER", false, true}, {"", false, true}};
        // Crosses three module states with eight levels, which gives 24 rows; the row without a
        // controller follows separately.
        for (const char *module : {"enabled", "saved-offline", "disabled"})
            for (const auto &l : levels) {
                // A saved flag with the server down counts as on, so "disabled" is the one state
                // in which both expectations become false whatever the level.
                const bool on = QByteArray(module) != "disabled";
                // Tests the first character of the level: an empty level would leave the row name
                // ending in a bare slash, so it is written as "none".
                QTest::newRow(QByteArray(module).append(" / ").append(*l.level ? l.level : "none").constData())
                    << module << l.level << (on && l.factory) << (on && l.partner);
            }
        // Even a factory owner's level cannot help here: with no controller there is no record to
        // read, so both routes stay shut on the first attempt.
        QTest::newRow("no controller") << "none" << "FACTORY_OWNER" << false << false;
    }
    // Puts a controller into the given state and tries both kinds of guarded route, checking where
    // the navigator ends up.
    void guard()
    {
        QFETCH(QString, module);
        QFETCH(QString, level);
        QFETCH(bool, factoryRoute);
        QFETCH(bool, partnerRoute);
        UserAccessController *c = freshController(module, level);
        if (c) {
            QCOMPARE(c->moduleEnabled(), module != QLatin1String("disabled"));
            // ADMIN passes the factory's guard but is not a factory owner. The two questions must
            // stay separate, since a change that made isFactoryOwner() true for ADMIN would still
            // pass the route checks below.
            QCOMPARE(c->isFactoryOwner(), level == QLatin1String("FACTORY_OWNER"));
        }
        Navigator nav;
        // The argument of the guard is what differs between the two guarded routes: with false the
        // partner side is kept out, with true a distributor gets in but an agent does not.
        // /permissionDenied has to exist as a route so that a refusal has somewhere to go.
        nav.setRoutes({{"/home", {}, {}, {}},
                       {"/permissionDenied", {}, {}, {}},
                       {"/milkDistribution/routes/list", {}, {}, {std::make_shared<MilkDistributionRouteGuard>(false)}},
                       {"/milkDistribution/notifications", {}, {}, {std::make_shared<MilkDistributionRouteGuard>(true)}}});
        nav.offAllNamed("/home");
        nav.pushNamed("/milkDistribution/routes/list");
        QCOMPARE(nav.currentRoute() == "/milkDistribution/routes/list", factoryRoute);
        // Going back to the home route clears what the first push left, so the second result does
        // not depend on the first.
        nav.offAllNamed("/home");
        nav.pushNamed("/milkDistribution/notifications");
        // Compares the question "are we on the page" with the expectation, so the same line checks
        // both opening and refusal.
        QCOMPARE(nav.currentRoute() == "/milkDistribution/notifications", partnerRoute);
        if (!c) // the refused guard left a controller for the next attempt
            QVERIFY(Registry::instance().isRegistered<UserAccessController>());
    }

    // The flag saved for one store says nothing about another.
    void savedFlagIsPerStore()
    {
        SessionManager session;
        // Sets a trap: another store's flag says enabled. Together with no flag for the current
        // store and a failing check, the only way to end up enabled would be to read the wrong
        // store's flag.
        Preferences::shared().setBool(UserAccessController::enabledKey("other-store"), true);
        if (auto *previous = Registry::instance().tryFind<UserAccessController>())
            settleAccess(previous); // its check must neither take the answer queued below nor save a flag
        Preferences::shared().remove(UserAccessController::enabledKey(QString::fromLatin1(demo::kStoreId)));
        Registry::instance().remove<UserAccessController>(true);
        // The check has to fail, because an answer from the server would decide the matter and the
        // saved flag would not be consulted.
        backend().queueRawAnswer("distribution/config/check", 503, "down");
        auto *c = Registry::instance().put(std::make_unique<UserAccessController>(), true);
        settleAccess(c);
        QVERIFY(!c->moduleEnabled());
    }

    // The answers of a check still out when the store (or the user) changes belong to the earlier session:
    // dropped, for the flag and for the record alike; the new session's own check is what counts.
    void anAnswerOfTheEarlierSessionIsDropped_data()
    {
        QTest::addColumn<QString>("late");
        // The two requests of one check are tested apart, since each has its own answer to drop.
        // The names are paths, used both for queueing and for watching the requests.
        QTest::newRow("access record") << "distribution/getUserAccess";
        QTest::newRow("module flag") << "distribution/config/check";
    }
    void anAnswerOfTheEarlierSessionIsDropped()
    {
        QFETCH(QString, late);
        Registry::instance().remove<UserAccessController>(true);
        signIn(QString::fromLatin1(demo::kOwnerMobile));
        // Only the answer under test is slow. With the flag as the late one it takes 1200 ms;
        // otherwise it comes at once, so that the controller goes on to ask for the record and
        // that answer can be the late one.
        backend().queueAnswer("distribution/config/check", 200, Json{{"status", true}, {"data", {{"enabled", true}}}},
                              late.endsWith("check") ? 1200 : 0);
        if (late.endsWith("Access")) // else the stand-in's own record of the owner, asked only without the mend
            backend().queueAnswer("distribution/getUserAccess", 200,
                                  parsed(R"({"status":true,"data":{"accessLevel":"FACTORY_OWNER","permissions":{"canManagePartners":true}}})"), 1200);
        auto *c = Registry::instance().put(std::make_unique<UserAccessController>(), true);
        QTRY_VERIFY_WITH_TIMEOUT(!backend().requests(late).empty(), 5000); // asked in the first store
        SessionManager session;
        // The store changes while an answer is still on its way. From here on whatever arrives for
        // the first store is out of date.
        session.setSelectedStoreId(QStringLiteral("another-store"));
        QTRY_VERIFY_WITH_TIMEOUT(!c->isLoading(), 10000); // the earlier store's answer has come
        // The record must be wholly untouched, with the level unset and not merely different: the
        // late answer said FACTORY_OWNER, which would have opened the factory's routes in the
        // wrong store.
        QVERIFY(!c->userAccess().accessLevel.has_value());
        QVERIFY(!c->isFactoryOwner());
        // Checked only where the flag was the late answer. In the other case the flag had answered
        // before the store changed, so it says nothing about dropping.
        if (late.endsWith("check"))
            QVERIFY(!c->moduleEnabled());
        // The new store's own check reads its own answers.
        backend().queueAnswer("distribution/config/check", 200, Json{{"status", true}, {"data", {{"enabled", true}}}});
        backend().queueAnswer("distribution/getUserAccess", 200, parsed(R"({"status":true,"data":{"accessLevel":"ADMIN","permissions":{}}})"));
        // The answers are queued first and then the check is started by the test. The level ADMIN
        // differs from the dropped FACTORY_OWNER, so the result shows which answer was used.
        c->checkMilkDistributionEnabled();
        settleAccess(c);
        QCOMPARE(c->userAccess().level(), QStringLiteral("ADMIN"));
        QVERIFY(c->moduleEnabled());
        // The demo store is selected again and the controller removed, because the following tests
        // assume the session that initTestCase set up.
        session.setSelectedStoreId(QString::fromLatin1(demo::kStoreId));
        Registry::instance().remove<UserAccessController>(true);
    }

    // Reads a record with one permission set, then offers one that cannot be read. The first must
    // remain in force as a whole.
    void accessRecordReading()
    {
        Registry::instance().remove<UserAccessController>(true);
        backend().queueAnswer("distribution/getUserAccess", 200,
                              parsed(R"({"status":true,"data":{"accessLevel":"DISTRIBUTOR","partnerId":4,"permissions":{"canManageRoutes":true}}})"));
        auto *c = Registry::instance().put(std::make_unique<UserAccessController>(), true);
        settleAccess(c);
        QVERIFY(c->canManageRoutes());
        // A permission that the record does not name reads as false, so a partial record grants no
        // more than it says.
        QVERIFY(!c->canManagePartners());
        QCOMPARE(c->userAccess().partnerId, std::optional<qint64>(4));
        // A permission that is not a boolean fails the load and keeps the record.
        backend().queueAnswer("distribution/getUserAccess", 200,
                              parsed(R"({"status":true,"data":{"accessLevel":"ADMIN","permissions":{"canManageRoutes":"yes"}}})"));
        // The second record has a valid level, ADMIN, next to a permission of the wrong kind. The
        // level staying DISTRIBUTOR shows that nothing is applied until the whole record has been
        // read.
        await(c->fetchUserAccess());
        QVERIFY(c->errorMessage().startsWith("Error: "));
        QCOMPARE(c->userAccess().level(), QStringLiteral("DISTRIBUTOR"));
        // The shell's seams find this controller.
        QCOMPARE(MilkAccessSource::current(), c);
    }

    // The chain binding registers its lazy controller and nothing of the core; the dispatch binding brings the
    // demand controller its screens find; the crate binding its controller and a partner controller.
    void bindingsAsTheTableHasThem()
    {
        Registry &r = Registry::instance();
        // What a binding registers can only be seen if it was not there before, so the controllers
        // and the repository are removed first.
        r.remove<ChainController>(true);
        r.remove<UserAccessController>(true);
        r.remove<MilkDistributionRepo>(true);
        QVERIFY(MilkDistributionBindings::run("initChainBindings"));
        // The checks are made before the chain controller is looked up as an object. Being lazy,
        // it may bring in what it needs when it is built, and then these two would no longer hold.
        QVERIFY(!r.isRegistered<MilkDistributionRepo>());
        QVERIFY(!r.isRegistered<UserAccessController>());
        QVERIFY(r.isRegistered<ChainController>());
        r.remove<ChainController>(true);

        // Removed once more so that its presence after the next binding can be due to that binding
        // alone.
        r.remove<DemandController>(true);
        QVERIFY(MilkDistributionBindings::run("initDispatchBindings"));
        QVERIFY(r.isRegistered<DemandController>());
        QVERIFY(r.isRegistered<RouteController>() && r.isRegistered<DispatchController>());
        QVERIFY(MilkDistributionBindings::run("initCrateBindings"));
        QVERIFY(r.isRegistered<CrateController>() && r.isRegistered<PartnerController>());
        // The access controller that came with the bindings starts its check by itself. Waiting
        // for it here keeps its requests from reaching into the next test and taking answers
        // queued there.
        settleAccess(r.tryFind<UserAccessController>());
        // The controllers are taken out again so that other tests do not find instances that
        // already hold lists or selections.
        r.remove<DispatchController>(true);
        r.remove<DemandController>(true);
        r.remove<RouteController>(true);
        r.remove<CrateController>(true);
    }

    // Checks that running a binding twice is harmless, as happens when a screen is opened again,
    // and that a name nobody knows is reported.
    void bindingsRegisterInOrderOnce()
    {
        Registry::instance().remove<UserAccessController>(true);
        Registry::instance().remove<MilkDistributionRepo>(true);
        QVERIFY(MilkDistributionBindings::run("initRoutesBindings"));
        QVERIFY(Registry::instance().isRegistered<MilkDistributionRepo>());
        QVERIFY(Registry::instance().isRegistered<UserAccessController>());
        // The controller is kept as a pointer so the second run can be compared by identity: an
        // equal but new object would have lost what the first one had loaded.
        auto *routes = Registry::instance().tryFind<RouteController>();
        QVERIFY(routes);
        QVERIFY(Registry::instance().isRegistered<TerritoryController>());
        QVERIFY(MilkDistributionBindings::run("initRoutesBindings"));
        QCOMPARE(Registry::instance().tryFind<RouteController>(), routes);
        // An unknown name returns false and does not throw, so a misspelt binding shows up only if
        // the caller looks at the result.
        QVERIFY(!MilkDistributionBindings::run("initNoSuchBindings"));
        // Waits for the check that the binding set off before this test hands over to the next
        // one.
        settleAccess(Registry::instance().tryFind<UserAccessController>());
        Registry::instance().remove<RouteController>(true);
        Registry::instance().remove<TerritoryController>(true);
    }
};

// ---- notifications -----------------------------------------------------------------------------------------

class MilkNotificationsTest : public QObject
{
    Q_OBJECT
    FakeClock *m_clock = nullptr;

    // Builds a record with the least that the tests need. Metadata is set only when it is given,
    // so a record made without it has none at all and belongs to no partner and no driver.
    static MilkNotification note(const QString &id, const QDateTime &at, const char *type = "demand_created",
                                 Json metadata = Json())
    {
        MilkNotification n;
        n.id = id;
        n.type = QString::fromLatin1(type);
        n.title = QStringLiteral("t");
        n.createdAt = at;
        if (!metadata.is_null())
            n.metadata = metadata;
        return n;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(startBackend());
        signIn(QString::fromLatin1(demo::kOwnerMobile));
        // Time stands still at 10:00 on 27 March 2025 for the whole class. dayGroups depends on
        // this date, and shownRowsAreDaysThenRecords on the hour: one minute earlier is still the
        // same day.
        m_clock = new FakeClock(QDateTime(QDate(2025, 3, 27), QTime(10, 0)));
        Clock::install(m_clock);
    }
    // The fake clock has to go before the next class, whose waits are meant to run in real time.
    void cleanupTestCase() { Clock::install(nullptr); }

    // Every milk event's default title and text, stored in English, shows in Hindi and in Bengali on the
    // notifications screen; a title the event carried stays as sent.
    void defaultNoticesInEveryLanguage()
    {
        // Texts without a translation are gathered and reported together at the end, so one run
        // shows the complete list and does not stop at the first.
        QStringList english;
        for (const char *locale : {"hi_IN", "bn_IN"}) {
            LocalString::instance().setLocale(QString::fromLatin1(locale));
            // A text counts as translated when noticeText returns something other than the English
            // it was given. This works only because the events' texts are stored in English.
            for (const live::MilkEventInfo &e : live::milkEvents())
                for (const char *text : {e.title, e.message})
                    if (MilkScreens::noticeText(QString::fromUtf8(text)) == QString::fromUtf8(text))
                        english << QString::fromLatin1(locale) + QStringLiteral(": ") + QString::fromUtf8(text);
            QCOMPARE(MilkScreens::noticeText(QStringLiteral("Truck 7 left late")), QStringLiteral("Truck 7 left late"));
        }
        // Back to English for the tests that follow; in this locale the default text must come
        // back unchanged.
        LocalString::instance().setLocale(QStringLiteral("en_US"));
        QCOMPARE(MilkScreens::noticeText(QStringLiteral("Demand Approved")), QStringLiteral("Demand Approved"));
        QVERIFY2(english.isEmpty(), qPrintable(english.join(QStringLiteral(" | "))));
    }

    // Saves one record more than the limit, then one with an id that exists, and follows the
    // order, the stored copy and the count of unread records.
    void limitIsFiveHundredNewestFirst()
    {
        MilkNotificationController c;
        // The list is kept in the preferences and outlives a controller, so it is emptied before
        // counting and again at the end.
        c.clearAllNotifications();
        const QDateTime start = m_clock->now();
        // Each record is one second younger than the one before, so record 500 is the newest and
        // record 0 the one that has to make room.
        for (int i = 0; i < 501; ++i)
            c.saveNotification(note(QString::number(i), start.addSecs(i)));
        QCOMPARE(int(c.notifications().size()), 500);
        QCOMPARE(c.notifications().front().id, QStringLiteral("500"));
        QCOMPARE(c.notifications().back().id, QStringLiteral("1")); // "0", the oldest, went
        // The stored list is read directly to show that the limit applies to what is written as
        // well, and not just to what the controller holds in memory.
        const Json stored = json::parse(*Preferences::shared().getString(MilkNotificationController::storageKey()));
        QCOMPARE(int(stored.size()), 500);
        // The same id replaces its record, placed by its own time.
        c.saveNotification(note("250", start.addSecs(1000)));
        QCOMPARE(int(c.notifications().size()), 500);
        // The new time is start + 1000 s, later than record 500 at start + 500 s, so the replaced
        // record moves to the front. The count stays at 500 because the old 250 is gone.
        QCOMPARE(c.notifications().front().id, QStringLiteral("250"));
        QCOMPARE(c.unreadCount(), 500);
        // One of 500 unread records is marked, which leaves 499.
        c.markAsRead("250");
        QCOMPARE(c.unreadCount(), 499);
        c.clearAllNotifications();
    }

    // Two spellings of the same event must give the same record. The tests after that separate
    // what is filled in from what is refused.
    void alternateKeysReadAlike()
    {
        // The time is given once in milliseconds and once as text: 1742900000000 ms is 10:53:20
        // UTC on 25 March 2025, so both forms name the same moment.
        const MilkNotification a = MilkNotification::fromJson(
            parsed(R"({"id":"1","eventType":"demand_created","message":"m","timestamp":1742900000000,"metadata":{"demandId":42}})"));
        const MilkNotification b = MilkNotification::fromJson(
            parsed(R"({"id":"1","event":"demand_created","body":"m","createdAt":"2025-03-25T10:53:20.000Z","data":{"demandId":42}})"));
        QCOMPARE(b.type, a.type);
        QCOMPARE(b.body, a.body);
        QCOMPARE(b.createdAt.toMSecsSinceEpoch(), a.createdAt.toMSecsSinceEpoch());
        // Comparing the links as well shows that "data" is read as the metadata, since the
        // demand's id comes from there.
        QCOMPARE(b.deepLinkRoute(), a.deepLinkRoute());
        // An unreadable "timestamp" is forgiven and replaced by the present time, and a record
        // without a type becomes "unknown". Two lines down an unreadable "createdAt" is refused
        // instead, so the two keys are not treated alike.
        const MilkNotification c = MilkNotification::fromJson(parsed(R"({"timestamp":"soon"})"));
        QCOMPARE(c.createdAt, m_clock->now());
        QCOMPARE(c.type, QStringLiteral("unknown"));
        // Metadata must be an object. A list is refused when the record is read, so the code that
        // later looks up ids in it does not have to handle other kinds.
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, MilkNotification::fromJson(parsed(R"({"metadata":[1]})")));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, MilkNotification::fromJson(parsed(R"({"createdAt":"yesterday"})")));
    }

    // With the clock at 27 March, the 26th is "Yesterday" and the 25th already appears as a date.
    // Dates are written without leading zeros, as in 9/3/2025.
    void dayGroups()
    {
        const QDateTime now = m_clock->now();
        // The list is given newest first, and the groups come out in that same order.
        const std::vector<MilkNotification> list = {note("a", now), note("b", now.addDays(-1)),
                                                    note("c", QDateTime(QDate(2025, 3, 25), QTime(9, 0))),
                                                    note("d", QDateTime(QDate(2025, 3, 9), QTime(9, 0)))};
        QStringList keys;
        for (const auto &[key, items] : MilkNotificationController::groupNotificationsByDate(list))
            keys << key;
        QCOMPARE(keys, (QStringList{"Today", "Yesterday", "25/3/2025", "9/3/2025"}));
    }

    // Three sides read the same list of seven records. The ids tell whose a record is: p and u for
    // partners, d and t for drivers.
    void partnerFilter_data()
    {
        QTest::addColumn<bool>("factorySide");
        QTest::addColumn<int>("partnerId"); // 0: none
        QTest::addColumn<int>("driverId");  // 0: none
        QTest::addColumn<QStringList>("visible");
        // The factory side sees the complete list, including "none", which names neither a partner
        // nor a driver and is therefore hidden from everyone else.
        const QStringList all{"p7", "u7", "p8", "d1", "t1", "d2", "none"};
        QTest::newRow("factory side sees all") << true << 0 << 0 << all;
        QTest::newRow("partner 7") << false << 7 << 0 << QStringList{"p7", "u7"};
        // A driver acts for no partner: he reads his own trips' records (the id as a number or as text), never
        // another driver's nor a partner's.
        QTest::newRow("driver 1") << false << 0 << 1 << QStringList{"d1", "t1"};
        QTest::newRow("driver 2") << false << 0 << 2 << QStringList{"d2"};
        // Someone with neither id sees nothing, not even the record without metadata. No match
        // means hidden.
        QTest::newRow("acting for neither") << false << 0 << 0 << QStringList{};
    }
    void partnerFilter()
    {
        QFETCH(bool, factorySide);
        QFETCH(int, partnerId);
        QFETCH(int, driverId);
        QFETCH(QStringList, visible);
        const QDateTime now = m_clock->now();
        // Both ways of naming a partner occur, partnerId as a number and partner_id as text. A
        // filter reading just one of them would lose u7, and likewise t1 for the driver.
        const std::vector<MilkNotification> list = {note("p7", now, "demand_created", Json{{"partnerId", 7}}),
                                                    note("u7", now, "demand_created", Json{{"partner_id", "7"}}),
                                                    note("p8", now, "demand_created", Json{{"partnerId", 8}}),
                                                    note("d1", now, "vehicle_departed", Json{{"dispatchId", "DSP-1"}, {"driverId", 1}}),
                                                    note("t1", now, "dispatch_created", Json{{"dispatchId", "DSP-2"}, {"driverId", "1"}}),
                                                    note("d2", now, "vehicle_departed", Json{{"dispatchId", "DSP-3"}, {"driverId", 2}}),
                                                    note("none", now)};
        QStringList ids;
        // 0 in the test's columns is turned into an empty optional, since the filter itself has to
        // tell "no partner" from a partner's id.
        for (const MilkNotification &n : MilkNotificationController::visibleFor(
                 list, factorySide, partnerId ? std::optional<qint64>(partnerId) : std::nullopt,
                 driverId ? std::optional<qint64>(driverId) : std::nullopt))
            ids << n.id;
        QCOMPARE(ids, visible);
    }

    // The screen's rows: each day's title, then its records, "Today" first; a record read changes only its own
    // row, and a record deleted takes only its row (a day left empty takes its title too).
    void shownRowsAreDaysThenRecords()
    {
        // An administrator sees every record.
        Registry::instance().remove<UserAccessController>(true);
        // Both answers are queued before the controller is made, so its own check finds them.
        // ADMIN counts as the factory side, which means that no record is filtered out below.
        backend().queueAnswer("distribution/config/check", 200, Json{{"status", true}, {"data", {{"enabled", true}}}});
        backend().queueAnswer(
            "distribution/getUserAccess", 200,
            Json{{"status", true},
                 {"data", {{"userType", "X"}, {"accessLevel", "ADMIN"}, {"permissions", Json::object()}}}});
        auto *access = Registry::instance().put(std::make_unique<UserAccessController>(), true);
        settleAccess(access);
        QVERIFY(access->isFactorySide());
        MilkNotificationController c;
        c.clearAllNotifications();
        const QDateTime now = m_clock->now();
        // Saved from the oldest to the newest, while the screen shows the reverse: the order must
        // come from the records' times and not from the order of saving.
        c.saveNotification(note("old", now.addDays(-1)));
        c.saveNotification(note("a", now.addSecs(-60)));
        c.saveNotification(note("b", now));
        KeyedRecordModel *rows = c.shownModel();
        // The screen binds to the property, the test to shownModel(). Both must be the same
        // object, or the checks below would look at something the screen does not show.
        QCOMPARE(c.property("notifications").value<QObject *>(), static_cast<QObject *>(rows));
        const auto shown = [rows] {
            QStringList out;
            for (int i = 0; i < rows->rowCount(); ++i)
                out << rows->get(i).value("id").toString();
            return out.join(' ');
        };
        // Five rows come from three records, because each day's title is a row of its own. Title
        // ids start with "day:", which keeps them apart from the ids of records.
        QCOMPARE(shown(), QStringLiteral("day:Today b a day:Yesterday old"));
        QCOMPARE(c.property("recordCount").toInt(), 3);
        // Counts the rows the model has built so far. The difference after an action shows how
        // much work it caused, which the contents alone would not reveal.
        const qint64 built = rows->rowsBuilt();
        QSignalSpy inserted(rows, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(rows, &QAbstractItemModel::rowsRemoved);
        c.markAsRead("a");
        // Exactly one row was built anew. With no rows inserted or removed either, the list keeps
        // its place on the screen while a record is marked as read.
        QCOMPARE(rows->rowsBuilt(), built + 1);
        // Row 0 is the title of today, row 1 is "b", so row 2 is the record "a".
        QVERIFY(rows->get(2).value("isRead").toBool());
        QCOMPARE(inserted.size(), 0);
        QCOMPARE(removed.size(), 0);
        // "old" was the only record of its day, so its title disappears with it. No row is built
        // for that, and the counter stays where it was.
        c.deleteNotification("old");
        QCOMPARE(shown(), QStringLiteral("day:Today b a"));
        QCOMPARE(rows->rowsBuilt(), built + 1);
        c.clearAllNotifications();
        QCOMPARE(rows->rowCount(), 0);
        Registry::instance().remove<UserAccessController>(true);
    }

    // Each store and user has its own list.
    void keyedByStoreAndUser()
    {
        // Starts in the demo store as user 1, saves one record, then changes first the store and
        // then the user. The record must show up for the first pair only.
        MilkNotificationController c;
        c.clearAllNotifications();
        c.saveNotification(note("mine", m_clock->now()));
        SessionManager session;
        session.setSelectedStoreId("other-store");
        // The list is loaded by hand after each change, since what the controller holds belongs to
        // the session it was loaded in.
        c.loadNotifications();
        QVERIFY(c.notifications().empty());
        // The user is changed first and then the demo store selected again, so the second check
        // differs from the start by the user alone.
        session.saveUserData(Json{{"id", 7}, {"mobile", demo::kStaffMobile}});
        session.setSelectedStoreId(QString::fromLatin1(demo::kStoreId));
        c.loadNotifications();
        QVERIFY(c.notifications().empty());
        session.saveUserData(Json{{"id", 1}, {"mobile", demo::kOwnerMobile}});
        // Back to the first store and user. The single record is still there, so loading the empty
        // lists in between did not overwrite it.
        c.loadNotifications();
        QCOMPARE(int(c.notifications().size()), 1);
        c.clearAllNotifications();
    }

    // Each row gives an event's type and metadata and the screen it must open, with the argument
    // in exactly the form that screen receives.
    void links_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("metadata");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QVariant>("argument");
        // The demand's id is a number in the event and a text in the argument: 42 becomes "42",
        // inside a map under "id".
        QTest::newRow("demand") << "demand_created" << QByteArray(R"({"demandId":42})")
                                << "/milkDistribution/demands/detail" << QVariant(QVariantMap{{"id", "42"}});
        QTest::newRow("milk_ names have none") << "milk_demand_created" << QByteArray(R"({"demandId":42})") << ""
                                               << QVariant();
        // Here the id stays a 64-bit number. The event's own "id" of 3 must not be taken for the
        // partner's.
        QTest::newRow("credit limit") << "credit_limit_exceeded" << QByteArray(R"({"partnerId":7,"id":3})")
                                      << "/milkDistribution/partners/detail"
                                      << QVariant(QVariantMap{{"partnerId", qint64(7)}});
        // Without a partner there is no screen to open, so there is no link rather than one
        // leading to the wrong record.
        QTest::newRow("credit limit needs the partner") << "credit_limit_exceeded" << QByteArray(R"({"id":3})") << ""
                                                        << QVariant();
        // The type carries the prefix "ON_" and still finds its screen. The argument is the bare
        // id, not a map, unlike the rows above.
        QTest::newRow("return") << "ON_return_completed" << QByteArray(R"({"returnId":"R-9"})")
                                << "/milkDistribution/returns/detail" << QVariant(QStringLiteral("R-9"));
        QTest::newRow("stock") << "stock_below_threshold" << QByteArray("{}") << "/milkDistribution/dashboard/partner"
                               << QVariant();
    }
    void links()
    {
        QFETCH(QString, type);
        QFETCH(QByteArray, metadata);
        QFETCH(QString, route);
        QFETCH(QVariant, argument);
        MilkNotification n = note("x", m_clock->now(), type.toLatin1().constData(), json::parse(metadata));
        const auto link = n.deepLinkRoute();
        // An empty route in the row means that no link may be given. The test ends there, as there
        // is no target to compare.
        QCOMPARE(link.has_value(), !route.isEmpty());
        if (!link)
            return;
        // Two steps are joined here: the record yields a link, and linkTarget splits it into the
        // route and the argument for the navigator.
        const auto target = milk::linkTarget(*link);
        QVERIFY(target);
        QCOMPARE(target->route, route);
        QCOMPARE(target->argument, argument);
    }

    // A push with a type in capitals and the MILK_ prefix is accepted and leads to the dispatch.
    // The others are refused although they carry an id, so that pushes of other parts of the app
    // are left alone.
    void pushTargets()
    {
        QVERIFY(milk::pushTarget(parsed(R"({"type":"MILK_TRIP_CLOSED","dispatchId":"DP1"})")));
        QCOMPARE(milk::pushTarget(parsed(R"({"type":"MILK_TRIP_CLOSED","dispatchId":"DP1"})"))->route,
                 QStringLiteral("/milkDistribution/dispatches/detail"));
        QVERIFY(!milk::pushTarget(parsed(R"({"type":"order_created","id":"1"})")));
        QVERIFY(!milk::pushTarget(parsed(R"({"type":"credit_limit","id":"1"})")));
    }

    // The fake clock makes the delay exact. An accepted push starts one timer, which is still
    // waiting after 799 ms; a push that is not for this part of the app starts none, so the count
    // stays at 1.
    void pushTimer()
    {
        // The push opens its screen only after 800 ms.
        QCOMPARE(m_clock->activeTimers(), 0);
        milk::handleMilkDistributionPushDeepLink(parsed(R"({"type":"milk_grn_received"})"));
        QCOMPARE(m_clock->activeTimers(), 1);
        m_clock->advance(799);
        QCOMPARE(m_clock->activeTimers(), 1);
        milk::handleMilkDistributionPushDeepLink(parsed(R"({"type":"order_created"})"));
        QCOMPARE(m_clock->activeTimers(), 1);
    }
};

// ---- shift cut-offs ----------------------------------------------------------------------------------------

class MilkCutoffTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(startBackend());
        signIn(QString::fromLatin1(demo::kOwnerMobile));
        // The controllers of this class need the core objects in the registry. The access
        // controller begins its check as soon as it is there, so that is waited for before the
        // first test.
        MilkDistributionBindings::initCoreDependencies();
        settleAccess(Registry::instance().tryFind<UserAccessController>());
    }

    // The fallback is 03:30 in each row. Hour and minute are read one by one: "9" takes its hour
    // from the text and its minute from the fallback, giving 09:30, while "25:70" is cut to the
    // largest values, 23 and 59, and not replaced.
    void parseTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("parsed");
        QTest::newRow("7:5") << "7:5" << "07:05";
        QTest::newRow("25:70 clamps") << "25:70" << "23:59";
        QTest::newRow("hour only keeps the minute") << "9" << "09:30";
        QTest::newRow("no digits keeps the fallback") << "ab:cd" << "03:30";
        QTest::newRow("seconds ignored") << "12:30:45" << "12:30";
        QTest::newRow("negative clamps") << "-4:-1" << "00:00";
    }
    // Parses and formats in one go, so the row also fixes the output: two digits each, as in
    // "07:05" for "7:5".
    void parseTime()
    {
        QFETCH(QString, text);
        QFETCH(QString, parsed);
        QCOMPARE(ShiftCutoffController::formatTime(ShiftCutoffController::parseTime(text, QTime(3, 30))), parsed);
    }

    // The save merges the times into the metadata last loaded: the POS sync flag survives.
    void saveKeepsTheOtherSettings()
    {
        // After the reset nothing saved by an earlier test is left. Each reset in these tests is
        // followed by a new sign-in.
        backend().reset();
        signIn(QString::fromLatin1(demo::kOwnerMobile));
        ShiftCutoffController c;
        // The load has to come first, because the save builds on the metadata it brought. A save
        // without it is the subject of the next test.
        await(c.loadFromBackend());
        QCOMPARE(c.morningText(), QStringLiteral("03:30"));
        c.setTimes("MORNING", 4, 45);
        QVERIFY(await(c.saveToBackend()));
        MilkDistributionRepo repo;
        // Read through the client and not from the controller, so what is compared is what the
        // server holds.
        const BaseResponse config = await(repo.call("getDistributionConfig", Json{{"storeId", demo::kStoreId}}));
        const Json meta = config.data["metadata"];
        QCOMPARE(meta["posInventorySyncEnabled"], Json(true));
        QCOMPARE(meta["shiftCutoffs"]["MORNING"]["cutoffTime"], Json("04:45"));
        // Only the morning was changed, yet the evening must still be there with its own day. The
        // morning applies to the same day, the evening to the next one.
        QCOMPARE(meta["shiftCutoffs"]["EVENING"]["appliesFor"], Json("NEXT_DAY"));
        // A second controller starts without any memory of the first and has to find 04:45 on the
        // server.
        ShiftCutoffController again;
        await(again.loadFromBackend());
        QCOMPARE(again.morningText(), QStringLiteral("04:45"));
    }

    // A load that failed leaves the times unread: Save sends nothing (the defaults never overwrite the store's
    // own times), and a load that answers lets it save again.
    void saveAfterAFailedLoadSendsNothing()
    {
        backend().reset();
        signIn(QString::fromLatin1(demo::kOwnerMobile));
        {
            // The first controller sets times that differ from the defaults and then goes out of
            // scope. If a later save sent the defaults, the comparison further down would show it.
            ShiftCutoffController setUp;
            await(setUp.loadFromBackend());
            setUp.setTimes("MORNING", 5, 10);
            setUp.setTimes("EVENING", 16, 20);
            QVERIFY(await(setUp.saveToBackend()));
        }
        ShiftCutoffController c;
        // The queued failure is limited to GET. Were the save to send its PUT after all, it would
        // not meet this answer but change the store's times, and the test would see that.
        QVERIFY(backend().queueAnswer("distribution/config", 500, Json{{"status", false}, {"message", "down"}}, 0, "GET"));
        await(c.loadFromBackend());
        QVERIFY(!c.timesRead());
        // The default of 03:30 is shown although the server holds 05:10. That gap is why
        // timesRead() exists: the times on display are not the store's.
        QCOMPARE(c.morningText(), QStringLiteral("03:30"));
        // The number of requests to this path is taken before the save and compared after it,
        // which proves that nothing at all was sent. The read that follows makes a request of its
        // own and so has to come later.
        const size_t before = backend().requests(QStringLiteral("/api/distribution/config")).size();
        QVERIFY(!await(c.saveToBackend()));
        QCOMPARE(backend().requests(QStringLiteral("/api/distribution/config")).size(), before);
        MilkDistributionRepo repo;
        const BaseResponse kept = await(repo.call("getDistributionConfig", Json{{"storeId", demo::kStoreId}}));
        QCOMPARE(kept.data["metadata"]["shiftCutoffs"]["MORNING"]["cutoffTime"], Json("05:10"));
        QCOMPARE(kept.data["metadata"]["shiftCutoffs"]["EVENING"]["cutoffTime"], Json("16:20"));
        // This load meets no queued failure, so the times are read, and from then on saving is
        // allowed again.
        await(c.loadFromBackend());
        QVERIFY(c.timesRead());
        QCOMPARE(c.morningText(), QStringLiteral("05:10"));
        QVERIFY(await(c.saveToBackend()));
    }

    // The block of cut-offs is replaced as a whole, so the unknown shift X disappears, while a
    // setting next to it keeps its value, even when that value is false.
    void mergeReplacesOnlyTheCutoffs()
    {
        const Json merged = ShiftCutoffController::mergedMetadata(parsed(R"({"posInventorySyncEnabled":false,"shiftCutoffs":{"X":1}})"),
                                                                  QTime(4, 45), QTime(15, 0));
        QCOMPARE(merged["posInventorySyncEnabled"], Json(false));
        QVERIFY(!merged["shiftCutoffs"].contains("X"));
        QCOMPARE(merged["shiftCutoffs"]["MORNING"]["appliesFor"], Json("SAME_DAY"));
    }
};

// ---- masters -----------------------------------------------------------------------------------------------

class MilkMastersTest : public QObject
{
    Q_OBJECT

    static std::vector<Json> rows(const char *text)
    {
        const Json j = json::parse(QByteArray(text));
        return {j.begin(), j.end()};
    }
    // Writes a tree as text, with the children in brackets after their parent's id: r with the
    // child z reads "r(z)", and four levels read "T1(T2(T3(T4)))". This lets one comparison cover
    // shape and order.
    static QStringList names(const Json &nodes)
    {
        QStringList out;
        for (const Json &n : nodes) {
            QString s = json::qs(n["id"].get<std::string>());
            if (!n["children"].empty())
                s += '(' + names(n["children"]).join(',') + ')';
            out << s;
        }
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(startBackend());
        // Everything starts afresh here, because the tests below count partners and expect
        // particular ids. The access controller is rebuilt after the sign-in so that it holds the
        // owner's record.
        backend().reset();
        signIn(QString::fromLatin1(demo::kOwnerMobile));
        Registry::instance().remove<UserAccessController>(true);
        MilkDistributionBindings::initCoreDependencies();
        settleAccess(Registry::instance().tryFind<UserAccessController>());
        // The controllers of this class are used as the factory owner would; a different level
        // here would make later failures hard to explain.
        QVERIFY(Registry::instance().tryFind<UserAccessController>()->isFactoryOwner());
    }

    // The partner form's body and checks, the policy body and the removal of an assigned product.
    void partnerForm_data()
    {
        QTest::addColumn<QByteArray>("form");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("errors");
        // The shared part of the form. Blanks around the name and the address are there on
        // purpose, since the body must contain them trimmed.
        const QByteArray base = R"("name":" Asha ","phone":"9811122233","address":" Lane 4 ","status":"ACTIVE")";
        auto form = [&](const char *rest) { return "{" + base + "," + QByteArray(rest) + "}"; };
        // An agent holds no crates, so the typed limit of 25 is sent as 0. Empty texts and texts
        // of blanks are sent as null, so clearing a field clears it on the server.
        QTest::newRow("agent: crates 0, texts trimmed, empty optional texts null")
            << form(R"("partnerType":"AGENT","creditLimit":"5000","crateLimit":"25","email":"","gstNumber":" ","code":"")")
            << QByteArray(R"({"name":"Asha","phone":"9811122233","email":null,"address":"Lane 4","gstNumber":null,"partnerType":"AGENT","status":"ACTIVE","creditLimit":5000.0,"crateLimit":0,"code":null,"allowDriverManagement":false,"allowVehicleManagement":false})")
            << "";
        // "abc" is no number: the body holds 0.0, and the check reports it under creditLimit. The
        // two functions work apart from each other, so a form has to run the check before it sends
        // the body.
        QTest::newRow("owned booth: the parent chosen before is not sent")
            << form(R"("partnerType":"BOOTH","creditLimit":"abc","crateLimit":"12","ownershipModel":"OWNED","parentPartnerId":7,"allowVehicleManagement":true)")
            << QByteArray(R"({"name":"Asha","phone":"9811122233","email":null,"address":"Lane 4","gstNumber":null,"partnerType":"BOOTH","status":"ACTIVE","creditLimit":0.0,"crateLimit":12,"code":null,"ownershipModel":"OWNED","allowDriverManagement":false,"allowVehicleManagement":true})")
            << QString::fromUtf8("creditLimit=Credit Limit (₹): not a number; type digits, with one decimal point");
        // Only this kind of booth sends its parent. The id 7.0 is written as the whole number 7,
        // and the code " B1 " is trimmed.
        QTest::newRow("distributor-owned booth with its parent")
            << form(R"("partnerType":"BOOTH","creditLimit":"1.5","crateLimit":"x","ownershipModel":"DISTRIBUTOR_OWNED","parentPartnerId":7.0,"code":" B1 ")")
            << QByteArray(R"({"name":"Asha","phone":"9811122233","email":null,"address":"Lane 4","gstNumber":null,"partnerType":"BOOTH","status":"ACTIVE","creditLimit":1.5,"crateLimit":0,"code":"B1","ownershipModel":"DISTRIBUTOR_OWNED","parentPartnerId":7,"allowDriverManagement":false,"allowVehicleManagement":false})")
            << "crateLimit=Crate Limit: not a number; type digits, with one decimal point";
        // A distributor keeps the crate limit of 3 but loses ownershipModel and parentPartnerId,
        // which may still be in the form from an earlier choice of type.
        QTest::newRow("booth values of a distributor are dropped")
            << form(R"("partnerType":"DISTRIBUTOR","crateLimit":"3","ownershipModel":"DISTRIBUTOR_OWNED","parentPartnerId":7)")
            << QByteArray(R"({"name":"Asha","phone":"9811122233","email":null,"address":"Lane 4","gstNumber":null,"partnerType":"DISTRIBUTOR","status":"ACTIVE","creditLimit":0.0,"crateLimit":3,"code":null,"allowDriverManagement":false,"allowVehicleManagement":false})")
            << "";
        QTest::newRow("phone of 9, no name") << QByteArray(R"({"name":"","phone":"981112223","address":"x"})") << QByteArray()
                                              << "name=Name is required;phone=Phone must be 10 digits";
        // An address of two blanks passes the check, while an absent one is reported in the next
        // row. The phone has one digit too many, so both 9 and 11 digits are refused.
        QTest::newRow("phone of 11, blank address kept as typed")
            << QByteArray(R"({"name":"a","phone":"98111222334","address":"  "})") << QByteArray() << "phone=Phone must be 10 digits";
        // The errors come out in alphabetical order of their keys, because a QVariantMap is
        // sorted. The expected texts must follow that order and not the order of the fields on the
        // screen.
        QTest::newRow("nothing typed") << QByteArray(R"({})") << QByteArray()
                                       << "address=Address is required;name=Name is required;phone=Phone is required";
    }
    void partnerForm()
    {
        QFETCH(QByteArray, form);
        QFETCH(QByteArray, body);
        QFETCH(QString, errors);
        // The form is turned into a QVariantMap, the type in which a screen hands its values over.
        const QVariantMap map = QJsonDocument::fromJson(form).object().toVariantMap();
        QStringList shown;
        const QVariantMap found = milk::partnerFormErrors(map);
        for (auto it = found.begin(); it != found.end(); ++it)
            shown << it.key() + "=" + it.value().toString();
        QCOMPARE(shown.join(';'), errors);
        // An empty body column means that the row is about the errors only. Otherwise the raw dump
        // is compared, so the order of the keys counts here.
        if (!body.isEmpty())
            QCOMPARE(QString::fromStdString(milk::partnerFormBody(map).dump()), QString::fromUtf8(body));
    }

    // Vehicles and drivers as the lists hold them: an id of text reads as its integer, 12.0 and "A12" as none;
    // a capacity reads from its text; a value of the wrong kind fails the record.
    void vehicleAndDriverReaders_data()
    {
        QTest::addColumn<bool>("driver");
        QTest::addColumn<QByteArray>("read");
        QTest::addColumn<QString>("held"); // empty: refused
        // Several rules at once: the id "12" becomes the number 12, registrationNumber fills in
        // for an absent vehicleNumber, the capacity "500" becomes 500.0, and the nested driver is
        // not kept.
        QTest::newRow("id text") << false << QByteArray(R"({"id":"12","registrationNumber":"KA01","capacity":"500","assignedDriver":{"id":1}})")
                                 << R"({"id":12,"vehicleNumber":"KA01","capacity":500.0})";
        // An id that is unusable is left out of the record and does not fail it, unlike the wrong
        // kinds further down.
        QTest::newRow("id real") << false << QByteArray(R"({"id":12.0,"vehicleNumber":"KA02"})") << R"({"vehicleNumber":"KA02"})";
        QTest::newRow("id A12") << false << QByteArray(R"({"id":"A12","capacity":500.5,"driverId":3})") << R"({"capacity":500.5,"driverId":3})";
        // When both names for the number are present, vehicleNumber wins. Metadata of the wrong
        // kind does no harm, as it is not read.
        QTest::newRow("number first") << false << QByteArray(R"({"id":1,"vehicleNumber":"A","registrationNumber":"B","metadata":[1]})") << R"({"id":1,"vehicleNumber":"A"})";
        QTest::newRow("capacity word") << false << QByteArray(R"({"id":1,"capacity":"big"})") << "";
        // The text "3" is refused for driverId although a text is accepted for the record's own
        // id, so the two are read by different rules.
        QTest::newRow("driverId text") << false << QByteArray(R"({"id":1,"driverId":"3"})") << "";
        QTest::newRow("status number") << false << QByteArray(R"({"id":1,"status":2})") << "";
        QTest::newRow("date object") << false << QByteArray(R"({"id":1,"createdAt":{}})") << "";
        // The territories decide, and the separate list of ids, ["x"], is ignored. The object
        // gives id "7" and the name North, the text "8" gives an id without a name, and the bare
        // number 9 is passed over.
        QTest::newRow("driver territories") << true << QByteArray(R"({"id":"4","name":"D","territories":[{"id":7,"name":"North"},"8",9],"territoryIds":["x"]})")
                                            << R"({"id":4,"name":"D","territoryNames":["North"],"territoryIds":["7","8"]})";
        QTest::newRow("driver ids") << true << QByteArray(R"({"id":4,"territoryIds":["1","2"],"parentPartner":{"name":"P"}})") << R"({"id":4,"territoryIds":["1","2"]})";
        // Inside territoryIds a number is refused, although the same kind of value is merely
        // skipped inside territories.
        QTest::newRow("driver id number") << true << QByteArray(R"({"id":4,"territoryIds":[1]})") << "";
        QTest::newRow("territory name") << true << QByteArray(R"({"id":4,"territories":[{"id":1,"name":5}]})") << "";
        QTest::newRow("parent text") << true << QByteArray(R"({"id":4,"parentPartnerId":"2"})") << "";
        QTest::newRow("parent name") << true << QByteArray(R"({"id":4,"parentPartnerName":3})") << "";
    }
    void vehicleAndDriverReaders()
    {
        QFETCH(bool, driver);
        QFETCH(QByteArray, read);
        QFETCH(QString, held);
        // Both outcomes are checked: a record that was read must equal the expected one, and a
        // refusal is right only when the row expects none.
        try {
            const Json record = driver ? milk::readDriverRecord(json::parse(read)) : milk::readVehicleRecord(json::parse(read));
            QCOMPARE(canonical(record), canonical(json::parse(held.toUtf8())));
        } catch (const JsonTypeError &) {
            QVERIFY2(held.isEmpty(), "refused a readable record");
        }
    }

    // The policy reader: texts and flags or null, "canManagePartners" only in place of a missing
    // "allowPartnerManagement", a flag written as text refused; written back as the nine keys.
    void partnerPolicyReader_data()
    {
        QTest::addColumn<QByteArray>("read");
        QTest::addColumn<QString>("written");
        // The policy with nothing set, as nine keys in their fixed order. The rows about partner
        // management differ only in the last value, which is filled in for %1.
        const QString nulls = QStringLiteral(R"({"grnMode":null,"invoiceTiming":null,"autoForceGrn":null,"autoForceInvoice":null,"canTransferToOtherPartners":null,"canCreateDemand":null,"allowDriverManagement":null,"allowVehicleManagement":null,"allowPartnerManagement":%1})");
        QTest::newRow("empty") << QByteArray("{}") << nulls.arg("null");
        QTest::newRow("canManagePartners") << QByteArray(R"({"canManagePartners":true})") << nulls.arg("true");
        // A value of false is still a value, so the older key cannot turn it into true. In the
        // next row the own key is null, which counts as not set, and the older key does apply.
        QTest::newRow("own key wins") << QByteArray(R"({"allowPartnerManagement":false,"canManagePartners":true})") << nulls.arg("false");
        QTest::newRow("null own key") << QByteArray(R"({"allowPartnerManagement":null,"canManagePartners":true})") << nulls.arg("true");
        QTest::newRow("all") << QByteArray(R"({"grnMode":"MANUAL","invoiceTiming":"WEEKLY","autoForceGrn":true,"autoForceInvoice":false,"canTransferToOtherPartners":true,"canCreateDemand":false,"allowDriverManagement":true,"allowVehicleManagement":false,"allowPartnerManagement":true,"extra":1})")
                             << QStringLiteral(R"({"grnMode":"MANUAL","invoiceTiming":"WEEKLY","autoForceGrn":true,"autoForceInvoice":false,"canTransferToOtherPartners":true,"canCreateDemand":false,"allowDriverManagement":true,"allowVehicleManagement":false,"allowPartnerManagement":true})");
        // The text "true" is not accepted as a flag, neither here nor through the key that fills
        // in. Taking it silently could hand out a right that nobody set.
        QTest::newRow("flag as text") << QByteArray(R"({"canCreateDemand":"true"})") << QString();
        QTest::newRow("fallback as text") << QByteArray(R"({"canManagePartners":"true"})") << QString();
        QTest::newRow("mode as number") << QByteArray(R"({"grnMode":1})") << QString();
        QTest::newRow("no object") << QByteArray("[]") << QString();
    }
    void partnerPolicyReader()
    {
        QFETCH(QByteArray, read);
        QFETCH(QString, written);
        try {
            const Json policy = milk::readPartnerPolicy(json::parse(read));
            // The plain dump is compared, so the nine keys must come in the expected order and
            // unknown ones such as "extra" must be gone.
            QCOMPARE(QString::fromStdString(milk::partnerPolicyToJson(policy).dump()), written);
        } catch (const JsonTypeError &) {
            QVERIFY2(written.isEmpty(), "refused a readable policy");
        }
    }

    // A partner written back: the thirteen keys in order, the two figures only when set.
    void partnerWrittenBack()
    {
        // An empty record still writes its thirteen keys, each as null. The balance and the
        // available credit are not among them.
        QCOMPARE(QString::fromStdString(milk::partnerToJson(milk::readPartner(Json::object())).dump()),
                 QStringLiteral(R"({"id":null,"name":null,"phone":null,"email":null,"address":null,"gstNumber":null,"partnerType":null,"creditLimit":null,"crateLimit":null,"status":null,"ownershipModel":null,"parentPartnerId":null,"code":null})"));
        const Json p = milk::readPartner(parsed(R"({"id":4,"name":"A","creditLimit":100,"currentBalance":"12.5","code":"P4"})"));
        const Json out = milk::partnerToJson(p);
        // The balance arrives as the text "12.5" and is written back as a number.
        QCOMPARE(out["currentBalance"], Json(12.5));
        QVERIFY(!out.contains("availableCredit"));
        QCOMPARE(out["code"], Json("P4"));
        // Thirteen fixed keys plus currentBalance make fourteen. availableCredit was not set and
        // so must not be there, not even as null.
        QCOMPARE(out.size(), size_t(14));
    }

    void partnerPolicyAndAssigned()
    {
        // An empty form gives the defaults, all nine keys in order.
        QCOMPARE(QString::fromStdString(milk::partnerPolicyBody({}).dump()),
                 QStringLiteral(R"({"grnMode":"AUTO","invoiceTiming":"IMMEDIATE","autoForceGrn":false,"autoForceInvoice":false,"canTransferToOtherPartners":false,"canCreateDemand":true,"allowDriverManagement":false,"allowVehicleManagement":false,"allowPartnerManagement":false})"));
        // Three values are chosen, the others keep their defaults. canCreateDemand is the one
        // whose default is true, so switching it off shows that a false from the form is
        // respected.
        const Json chosen = milk::partnerPolicyBody({{"grnMode", "MANUAL"}, {"canCreateDemand", false}, {"allowPartnerManagement", true}});
        QCOMPARE(chosen["grnMode"], Json("MANUAL"));
        QCOMPARE(chosen["canCreateDemand"], Json(false));
        QCOMPARE(chosen["allowPartnerManagement"], Json(true));
        QVERIFY(!chosen.contains("canManagePartners"));
        // Removing product 12 without a variant leaves its variants and the other products.
        const Json list = Json::parse(R"([{"productId":12,"variantId":null},{"productId":12,"variantId":5},{"productId":12},{"productId":13,"variantId":null}])");
        // An entry with a null variant and one without the key mean the same, "no variant", and
        // both go. The entry with variant 5 is a different choice and stays.
        QCOMPARE(QString::fromStdString(milk::withoutAssigned(list, 12, Json()).dump()),
                 QStringLiteral(R"([{"productId":12,"variantId":5},{"productId":13,"variantId":null}])"));
        // The other way round: naming variant 5 takes that entry alone and leaves both entries
        // without a variant.
        QCOMPARE(QString::fromStdString(milk::withoutAssigned(list, 12, Json(5)).dump()),
                 QStringLiteral(R"([{"productId":12,"variantId":null},{"productId":12},{"productId":13,"variantId":null}])"));
    }

    // Each row gives a flat list and the tree it must produce. Parents may come after their
    // children, and faulty entries must be left out without harm to the rest.
    void tree_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QString>("tree");
        QTest::newRow("child before parent") << QByteArray(R"([{"id":"z","parentId":"r"},{"id":"r"}])") << "r(z)";
        // Both ids occur twice. The later r replaces the earlier one, and its parent "0" means no
        // parent, so it remains a root; a hangs below it once and not twice.
        QTest::newRow("duplicates: last wins, one place")
            << QByteArray(R"([{"id":"r"},{"id":"a","parentId":"r"},{"id":"a","parentId":"r"},{"id":"r","parentId":"0"}])")
            << "r(a)";
        // The text "null" counts as no parent, as do "0" and the empty text in the other rows. The
        // record whose parent does not exist is not moved to the top but left out.
        QTest::newRow("orphan left out") << QByteArray(R"([{"id":"r","parentId":"null"},{"id":"o","parentId":"gone"}])") << "r";
        QTest::newRow("nested children ignored")
            << QByteArray(R"([{"id":"r","parentId":"","children":[{"id":"n"}]}])") << "r";
        // a and b name each other as parent, so neither can be reached from a root. They are left
        // out, and building the tree must come to an end.
        QTest::newRow("cycle unreachable") << QByteArray(R"([{"id":"a","parentId":"b"},{"id":"b","parentId":"a"},{"id":"r"}])")
                                           << "r";
        QTest::newRow("no id dropped") << QByteArray(R"([{"name":"x"},{"id":""},{"id":"r"}])") << "r";
    }
    void tree()
    {
        QFETCH(QByteArray, list);
        QFETCH(QString, tree);
        std::vector<Json> territories;
        // The records pass through the reader first, as they do when they come from the server, so
        // the row tests reader and tree together.
        for (const Json &t : json::parse(list))
            territories.push_back(milk::readTerritory(t));
        QCOMPARE(names(milk::buildTerritoryTree(territories)).join(','), tree);
        // A number where a text belongs ends the reading: the record has no id.
        QVERIFY(!milk::readTerritory(parsed(R"({"id":5,"name":"x"})")).contains("id"));
    }

    // REGION > ZONE > AREA > CITY through the controller, and a city route with three stops.
    void territoriesRoutesAndStops()
    {
        backend().reset();
        signIn(QString::fromLatin1(demo::kOwnerMobile));
        TerritoryController territories;
        // Holds the id of the territory created last. Each round hangs the next type below it, and
        // after the loop it is the city, which the route needs.
        QString parent;
        for (const char *type : {"REGION", "ZONE", "AREA", "CITY"}) {
            Json body{{"name", std::string("N ") + type}, {"type", type}, {"status", "ACTIVE"}};
            if (!parent.isEmpty())
                body["parentId"] = json::ss(parent);
            QVERIFY(await(territories.createTerritory(body)));
            // The list was read again as part of creating, so the new id can be looked up by type.
            // That works because each type occurs once after the reset.
            for (const Json &t : territories.list()->rows())
                if (t["type"] == type)
                    parent = json::qs(t["id"].get<std::string>());
        }
        // The ids T1 to T4 follow from the reset at the start, which makes the server number from
        // the beginning.
        QCOMPARE(names(territories.tree()).join(','), QStringLiteral("T1(T2(T3(T4)))"));
        // Of the four territories just one may be the parent of a city, so the choice is narrowed
        // by type and not the complete list.
        QCOMPARE(territories.availableParents("CITY", "").size(), 1);

        RouteController routes;
        QVERIFY(await(routes.createRoute(Json{{"name", "City 1"}, {"territoryId", json::ss(parent)}, {"shift", "MORNING"},
                                              {"status", "ACTIVE"}, {"operatingDays", {"MONDAY"}}, {"distance", nullptr},
                                              {"expectedTime", nullptr}})));
        QCOMPARE(routes.list()->count(), 1);
        // The route's id is taken from the list, since creating reports only success or failure.
        const QString routeId = routes.list()->idOf(routes.list()->rows().front());
        // Stops with sequences 3, 0, 1 come ordered 0, 1, 3.
        for (const auto &[partner, seq] : std::vector<std::pair<int, Json>>{{1, 3}, {2, 0}, {25, 1}}) {
            // 0 is a valid sequence and must be sent as such; treating it as "not set" would put
            // partner 2 in the wrong place.
            Json body{{"partnerId", partner}, {"sequence", seq}};
            QVERIFY(await(routes.createRouteStop(routeId, body)));
        }
        QStringList order;
        for (const Json &s : routes.stops()->rows())
            order << json::textForm(s["partnerId"]);
        QCOMPARE(order, (QStringList{"2", "25", "1"}));
        // The last moved first: 1..3 on the server in the new order.
        std::vector<Json> moved = routes.stops()->rows();
        // Rotating by one over the reversed range brings the last element to the front: 2, 25, 1
        // becomes 1, 2, 25.
        std::rotate(moved.rbegin(), moved.rbegin() + 1, moved.rend());
        QVERIFY(await(routes.updateRouteStopSequence(routeId, moved)));
        QStringList saved;
        // The server's own state is read, so the check does not depend on how the controller sorts
        // its list. Sequences now start at 1, whatever gaps there were before.
        const Json state = backend().state();
        for (const Json &s : state["milkRouteStops"])
            saved << json::textForm(s["partnerId"]) + '=' + json::textForm(s["sequence"]);
        // The order in which the server keeps the stops does not matter, so both lists are sorted
        // as text before they are compared.
        saved.sort();
        QStringList expected{"1=1", "2=2", "25=3"};
        expected.sort();
        QCOMPARE(saved, expected);
    }

    // A refusal in the server's own words is toasted as sent, so the window shows it in the language's words
    // where it fills one of the tables' texts (a Bengali session read the cut-off refusal in English).
    void aServerRefusalIsToastedAsSent()
    {
        TerritoryController territories;
        const QString refusal = QStringLiteral("Demand submission cutoff has passed (03:30).");
        QVERIFY(backend().queueAnswer("distribution/territories/T9", 400, Json{{"status", false}, {"message", json::ss(refusal)}}));
        QStringList asSent;
        // shownAsSent() is read inside the handler, while the toast is being requested, because
        // the property describes the current toast and could have changed afterwards.
        const auto watch = connect(&ToastBus::instance(), &ToastBus::toastRequested, this, [&](const QString &text) {
            if (ToastBus::instance().shownAsSent())
                asSent << text;
        });
        QVERIFY(!await(territories.deleteTerritory(QStringLiteral("T9"))));
        // The handler refers to a local list, so the connection ends before the checks, which
        // might leave the function.
        disconnect(watch);
        QCOMPARE(asSent, QStringList{refusal});
        // A separate object for Bengali leaves the program's own language alone. The time 03:30 is
        // carried over from the server's sentence into the translated one.
        const LocalString bengali(LocalString::keys(), QStringLiteral("bn_IN"));
        QCOMPARE(bengali.sentText(asSent.first()), QStringLiteral("চাহিদা জমার শেষ সময় (03:30) পেরিয়ে গেছে।"));
    }

    // A stop that fails is named and the run reports failure.
    void sequenceNamesTheFailedStop()
    {
        // Uses the route and the three stops that territoriesRoutesAndStops left on the server.
        // This test therefore has to stay behind that one, with no reset in between.
        RouteController routes;
        await(routes.getRoutes(true));
        QVERIFY(routes.list()->count() > 0);
        const QString routeId = routes.list()->idOf(routes.list()->rows().front());
        await(routes.getRouteStops(routeId));
        const std::vector<Json> stops = routes.stops()->rows();
        QCOMPARE(int(stops.size()), 3);
        const QString second = json::qs(stops[1]["id"].get<std::string>());
        // The middle stop is the one that fails, so there is a stop before it and one after it
        // whose saving works.
        QVERIFY(backend().queueAnswer("distribution/routes/" + routeId + "/stops/" + second, 500,
                                      Json{{"status", false}, {"message", "locked"}}));
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        QVERIFY(!await(routes.updateRouteStopSequence(routeId, stops)));
        // The last toast is the one that sums up the run. It must give the partner's name and not
        // the stop's id, as the id would tell the user nothing.
        const QString last = toasts.last().first().toString();
        QVERIFY2(last.startsWith("Route sequence not saved for: ") && last.contains(json::qs(stops[1]["partnerName"].get<std::string>())),
                 qPrintable(last));
        // A failed run must also lower the busy flag, or the screen would stay locked.
        QVERIFY(!routes.isLoading());
    }

    // Partner pages: ids 7, 9, 7 merge; the next page is the answered page + 1, so agents past 20 arrive.
    void partnerPaging()
    {
        PartnerController partners;
        // One queued page with a repeated id. The record keeps the place of its first appearance
        // and the contents of the last, so "7c" stands before "9b".
        QVERIFY(backend().queueAnswer("distribution/partners", 200,
                                      parsed(R"({"status":true,"data":{"data":[{"id":7,"name":"a"},{"id":9,"name":"b"},{"id":7,"name":"c"}],"currentPage":1,"totalPages":1}})")));
        await(partners.getPartners(true));
        QStringList seen;
        for (const Json &p : partners.list()->rows())
            seen << json::textForm(p["id"]) + json::qs(p["name"].get<std::string>());
        QCOMPARE(seen, (QStringList{"7c", "9b"}));

        // This refresh meets no queued answer and reads the server's 47 partners, in pages of 20,
        // 20 and 7. The argument true starts again from page 1; without it the next page is added.
        await(partners.getPartners(true));
        QCOMPARE(partners.list()->count(), 20);
        QVERIFY(partners.list()->hasMore());
        await(partners.getPartners());
        QCOMPARE(lastRequest().query.contains("page=2"), true);
        QCOMPARE(partners.list()->count(), 40);
        QCOMPARE(partners.list()->rows().back()["partnerType"], Json("AGENT"));
        await(partners.getPartners());
        QCOMPARE(partners.list()->count(), 47);
        // After the short third page there is nothing more, so the list stops asking.
        QVERIFY(!partners.list()->hasMore());
    }

    // The rule that an agent has no crates is also enforced in the controller, not just in the
    // form: 50 goes in, and 0 with crateLimitEnabled false goes out. The test adds a partner, so
    // it has to come after partnerPaging and its count of 47.
    void agentHoldsNoCrates()
    {
        PartnerController partners;
        QVERIFY(await(partners.createPartner(Json{{"name", "New agent"}, {"phone", "9810012345"}, {"email", nullptr}, {"address", "Sector 9"},
                                                  {"gstNumber", nullptr}, {"partnerType", "AGENT"}, {"status", "ACTIVE"},
                                                  {"creditLimit", 5000}, {"crateLimit", 50}, {"code", nullptr}})));
        // Other calls to the same path are recorded as well, such as reading the list, so the body
        // is taken from the last POST.
        const Json all = backend().requests("distribution/partners");
        Json sent;
        for (const Json &r : all)
            if (r["method"] == "POST")
                sent = json::parse(json::qs(r["bodyText"].get<std::string>()));
        QCOMPARE(sent["crateLimit"], Json(0));
        QCOMPARE(sent["crateLimitEnabled"], Json(false));
    }

    // Two quick changes to a partner's assigned products: the second waits for the first (each change is built
    // from the list the one before it leaves), so the first is never undone; once it answered both are kept.
    void aSecondAssignedChangeWaitsForTheFirst()
    {
        PartnerController partners;
        // The partner has to be opened before its products are loaded, since the controller
        // accepts data only for the partner it has open.
        await(partners.getPartnerById(1));
        await(partners.loadAssignedProducts(1));
        QCOMPARE(partners.assignedId(), qint64(1));
        // The list the server holds, read again.
        const auto assigned = [&] {
            // A controller of its own reads the list, so looking at the server does not change
            // what the controller under test holds.
            PartnerController reader;
            await(reader.getPartnerById(1));
            await(reader.loadAssignedProducts(1));
            QStringList out;
            for (const QVariant &a : reader.partnerAssignedProducts()) {
                const QVariantMap m = a.toMap();
                // An entry without a variant has an empty second half, so product 6 reads "6:".
                out << m.value(QStringLiteral("productId")).toString() + ":" + m.value(QStringLiteral("variantId")).toString();
            }
            return out;
        };
        const QStringList before = assigned();
        // Counted after the first reading, whose own request goes to the same path and would
        // otherwise spoil the sum below.
        const size_t sent = backend().requests(QStringLiteral("/api/distribution/partners/1/assigned-products")).size();
        // The server handles the request as usual ("pass") but 400 ms later. This keeps the first
        // change open long enough for the second to arrive in the meantime.
        QVERIFY(backend().queue(Json{{"path", "/api/distribution/partners/1/assigned-products"}, {"method", "PUT"}, {"delayMs", 400}, {"pass", true}}));
        QSignalSpy toasts(&ToastBus::instance(), &ToastBus::toastRequested);
        QSignalSpy done(&partners, &PartnerController::assignedFinished);
        partners.pickAssigned(1, 6, QVariant());
        QVERIFY(partners.isAssignedSaving());
        // The second change is turned away with a message, not put in a queue. The user has to
        // choose again once the first has finished.
        partners.pickAssigned(1, 5, QVariant());
        QVERIFY(!toasts.isEmpty());
        QCOMPARE(toasts.last().first().toString(), LocalString::instance().text(QStringLiteral("mpt_assigned_saving")));
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 10000);
        QVERIFY(!partners.isAssignedSaving());
        // One request more than before: the first change was sent, and the second one sent
        // nothing.
        QCOMPARE(backend().requests(QStringLiteral("/api/distribution/partners/1/assigned-products")).size(), sent + 1); // one PUT
        partners.pickAssigned(1, 5, QVariant());
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 2, 10000);
        // Repeating the second choice now works. The new products stand at the end in the order
        // they were chosen, so neither change has undone the other.
        const QStringList both = before + QStringList{QStringLiteral("6:"), QStringLiteral("5:")};
        QCOMPARE(assigned(), both);
        // The partner's catalogue back as it was for the tests after this one.
        partners.removeAssigned(1, 5, QVariant());
        // Each removal is waited for before the next begins, because a change made during a save
        // would be refused here too.
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 3, 10000);
        partners.removeAssigned(1, 6, QVariant());
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 4, 10000);
        QCOMPARE(assigned(), before);
    }

    // What a partner screen shows belongs to the partner it opened; a failed credit read is unavailable.
    void partnerDataBoundToItsId()
    {
        PartnerController partners;
        // The credit of partner 3 is held back for 600 ms, which is enough time to open partner 4
        // before it arrives.
        QVERIFY(backend().queueAnswer("distribution/partners/3/credit", 200,
                                      Json{{"status", true}, {"data", {{"currentBalance", 99}}}}, 600));
        // The call starts now and is waited for only further down. Keeping the task makes it
        // possible to open another partner in between.
        auto first = partners.loadPartnerCreditInfo(3);
        await(partners.getPartnerById(4));
        await(std::move(first));
        QCOMPARE(partners.openedId(), qint64(4));
        QCOMPARE(partners.credit().value("available").toBool(), false); // 3's late answer was dropped
        // A failed reading must say "not available". Showing a credit of 0 instead would look like
        // a real figure.
        QVERIFY(backend().queueAnswer("distribution/partners/4/credit", 500, Json{{"status", false}}));
        await(partners.loadPartnerCreditInfo(4));
        QCOMPARE(partners.credit().value("available").toBool(), false);
        // The queued failure was used up by the first try, so the second one reaches the server
        // and the credit becomes available.
        await(partners.loadPartnerCreditInfo(4));
        QCOMPARE(partners.credit().value("available").toBool(), true);
        QCOMPARE(partners.selected()->recordId(), QStringLiteral("4"));
    }

    // A form holding another id's record (or none yet) refuses to save.
    void formsSaveOnlyTheirRecord()
    {
        VehicleController vehicles;
        QSignalSpy finished(&vehicles, &VehicleController::saveFinished);
        // The slot is bound to record 99 while the form tries to save record 1. Nothing is sent,
        // and the form hears of it at once through saveFinished(false), so no waiting is needed.
        vehicles.selected()->bind("99");
        vehicles.save("1", QVariantMap{{"vehicleNumber", "X"}, {"capacity", "5"}});
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toBool(), false);
        // After the record has been read the slot holds id 1 and no other, which is the state in
        // which saving is allowed.
        await(vehicles.getVehicleById(1));
        QVERIFY(vehicles.selected()->holds("1"));
        QVERIFY(!vehicles.selected()->holds("2"));
    }

    // Creates a vehicle and a driver and looks for them in the lists a dispatch chooses from.
    void vehicleAndDriverAvailableTomorrow()
    {
        VehicleController vehicles;
        QVERIFY(await(vehicles.createVehicle(Json{{"vehicleNumber", "DL 9"}, {"vehicleType", "VAN"}, {"capacity", 500}, {"status", "AVAILABLE"}})));
        DriverController drivers;
        QVERIFY(await(drivers.createDriver(Json{{"name", "Ravi"}, {"phone", "9811111111"}, {"licenseNumber", nullptr},
                                                {"status", "ACTIVE"}, {"ownership", "FACTORY_OWNED"}})));
        // Uses the real date, since the server decides who is free on the day asked for and a
        // fixed day would soon lie in the past.
        const QString tomorrow = QDate::currentDate().addDays(1).toString("yyyy-MM-dd");
        await(drivers.getAvailableDrivers(tomorrow, "MORNING"));
        QStringList names;
        for (int i = 0; i < drivers.availableDrivers()->rowCount(); ++i)
            names << drivers.availableDrivers()->get(i).value("name").toString();
        QVERIFY(names.contains("Ravi"));
        await(vehicles.getAvailableVehicles());
        // At least two, because the store has a vehicle besides the one created here.
        QVERIFY(vehicles.availableVehicles()->rowCount() >= 2);
    }
};

// ---- the kit -----------------------------------------------------------------------------------------------

class MilkKitTest : public QObject
{
    Q_OBJECT

    // A loader whose answers the test releases in any order.
    struct Gate
    {
        QList<std::function<void()>> pending;
    };

    // The dairy's controllers, by class name, for the tables below.
    static const QMetaObject *controllerClass(const QString &name)
    {
        // The tables below name classes as text, and this map leads to their meta-objects. Their
        // properties can then be examined without creating a controller, which would need a
        // session and might send requests. The map is built once.
        static const QHash<QString, const QMetaObject *> classes{
            {QStringLiteral("ExpiryController"), &ExpiryController::staticMetaObject},
            {QStringLiteral("TransferController"), &TransferController::staticMetaObject},
            {QStringLiteral("CrateController"), &CrateController::staticMetaObject},
            {QStringLiteral("GrnController"), &GrnController::staticMetaObject},
            {QStringLiteral("GrnDisputeController"), &GrnDisputeController::staticMetaObject},
            {QStringLiteral("DispatchController"), &DispatchController::staticMetaObject},
            {QStringLiteral("PickupController"), &PickupController::staticMetaObject},
            {QStringLiteral("TerritoryController"), &TerritoryController::staticMetaObject},
            {QStringLiteral("DriverController"), &DriverController::staticMetaObject},
            {QStringLiteral("VehicleController"), &VehicleController::staticMetaObject},
            {QStringLiteral("PartnerController"), &PartnerController::staticMetaObject},
            {QStringLiteral("PricingController"), &PricingController::staticMetaObject},
            {QStringLiteral("DemandController"), &DemandController::staticMetaObject},
            {QStringLiteral("SubscriptionController"), &SubscriptionController::staticMetaObject},
            {QStringLiteral("MilkNotificationController"), &MilkNotificationController::staticMetaObject},
            {QStringLiteral("PartnerPerformanceController"), &PartnerPerformanceController::staticMetaObject},
            {QStringLiteral("PartnerDashboardController"), &PartnerDashboardController::staticMetaObject},
            {QStringLiteral("FactoryDashboardController"), &FactoryDashboardController::staticMetaObject},
            {QStringLiteral("ComprehensiveDashboardController"), &ComprehensiveDashboardController::staticMetaObject},
            {QStringLiteral("MilkDetailModel"), &MilkDetailModel::staticMetaObject},
            {QStringLiteral("LeakageReportController"), &LeakageReportController::staticMetaObject},
            {QStringLiteral("MilkBatchController"), &milk::MilkBatchController::staticMetaObject},
        };
        // An unknown name gives a null pointer, which the test checks, so a misspelt class fails
        // instead of passing with nothing examined.
        return classes.value(name);
    }

private Q_SLOTS:
    // The screens of this class are loaded from the program's QML, so its types must be registered
    // before the first one is shown.
    void initTestCase() { kiravo::registerQmlModule(); }

    // What a screen lays out in a list, grid, repeater or picker is an item model (rows keep their delegates
    // when a record is read again); only the small fixed choices named here stay arrays.
    void listsAreModels_data()
    {
        QTest::addColumn<QString>("controller");
        QTest::addColumn<QStringList>("lists");
        // The properties that may remain plain lists. It is empty in each row now, so a new
        // QVariantList property in one of these classes fails until it is named here or turned
        // into a model.
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("expiry") << "ExpiryController" << QStringList{"nearExpiry", "wastage"} << QStringList{};
        QTest::newRow("transfers") << "TransferController" << QStringList{"transfers", "partners", "recipients"}
                                   << QStringList{};
        QTest::newRow("crates") << "CrateController" << QStringList{"transactions"} << QStringList{};
        QTest::newRow("grns") << "GrnController" << QStringList{"rows"} << QStringList{};
        QTest::newRow("disputes") << "GrnDisputeController" << QStringList{"photos"} << QStringList{};
        QTest::newRow("dispatches") << "DispatchController"
                                    << QStringList{"rows", "statusRows", "summaryByStatus", "approvedDemands", "deliveries"}
                                    << QStringList{};
        QTest::newRow("pickups") << "PickupController" << QStringList{"pickups", "pickupQueue"} << QStringList{};
        QTest::newRow("territories") << "TerritoryController" << QStringList{"treeRows", "territories"} << QStringList{};
        QTest::newRow("drivers") << "DriverController" << QStringList{"availableDrivers"} << QStringList{};
        QTest::newRow("vehicles") << "VehicleController" << QStringList{"availableVehicles"} << QStringList{};
        QTest::newRow("partners") << "PartnerController"
                                  << QStringList{"ledgerEntries", "historyEntries", "partnerAssignedProducts"}
                                  << QStringList{};
        QTest::newRow("pricing") << "PricingController" << QStringList{"pricingPlans", "pricingRules", "priceBreakdown"}
                                 << QStringList{};
        QTest::newRow("demands") << "DemandController" << QStringList{"demandsSummary", "catalogue", "catalogueMatches"}
                                 << QStringList{};
        QTest::newRow("subscriptions") << "SubscriptionController" << QStringList{"history"} << QStringList{};
        QTest::newRow("notifications") << "MilkNotificationController" << QStringList{"notifications"} << QStringList{};
        QTest::newRow("partner performance")
            << "PartnerPerformanceController" << QStringList{"partners"} << QStringList{};
        QTest::newRow("partner dashboard")
            << "PartnerDashboardController" << QStringList{"closingStock", "expiringTomorrow"} << QStringList{};
        QTest::newRow("factory dashboard")
            << "FactoryDashboardController"
            << QStringList{"routeProfitability", "partnerRanking", "driverAccountability"} << QStringList{};
        QTest::newRow("owner dashboard") << "ComprehensiveDashboardController"
                                         << QStringList{"ownerCards", "partnerCards"} << QStringList{};
        QTest::newRow("details") << "MilkDetailModel" << QStringList{"actions"} << QStringList{};
        QTest::newRow("leakage") << "LeakageReportController"
                                 << QStringList{"byRoute", "byPartner", "events", "generatedReports"} << QStringList{};
        QTest::newRow("batches") << "MilkBatchController" << QStringList{"catalogue"} << QStringList{};
    }
    // Looks from both sides: no property may be a plain list unless the row names it, and each
    // list the row names must be a model.
    void listsAreModels()
    {
        QFETCH(QString, controller);
        QFETCH(QStringList, lists);
        QFETCH(QStringList, kept);
        const QMetaObject *mo = controllerClass(controller);
        QVERIFY(mo);
        QStringList arrays;
        // Inherited properties are included, so a plain list in a base class is found as well.
        for (int i = 0; i < mo->propertyCount(); ++i)
            if (mo->property(i).metaType() == QMetaType::fromType<QVariantList>())
                arrays << QString::fromLatin1(mo->property(i).name());
        QCOMPARE(arrays, kept);
        for (const QString &name : lists) {
            // Gives -1 when the property does not exist. That is checked first and reported by
            // name, since a renamed property would otherwise show up as a confusing difference of
            // types.
            const int at = mo->indexOfProperty(name.toLatin1().constData());
            QVERIFY2(at >= 0, qPrintable(name));
            QCOMPARE(mo->property(at).metaType(), QMetaType::fromType<KeyedRecordModel *>());
        }
    }

    // Starts two refreshes at once and lets the older one answer last. What the list shows must
    // follow the order of the questions, not that of the answers.
    void olderAnswersAreDropped()
    {
        PagedListModel list;
        int call = 0;
        list.setLoader([&call](int) -> QCoro::Task<ListPage> {
            // Each run keeps its own number, because the shared counter has moved on by the time
            // the run wakes up.
            const int mine = ++call;
            // The first run sleeps 300 ms and the second 20 ms, so the second is finished while
            // the first is still under way.
            co_await Clock::sleep(mine == 1 ? 300 : 20); // the first answer arrives last
            co_return ListPage{true, {}, {Json{{"id", mine}}}, {}, {}};
        });
        auto first = list.refresh();
        auto second = list.refresh();
        QVERIFY(list.isLoading());
        // The newer refresh reports true, the older one false: its answer was dropped, although
        // the loading itself went well.
        QVERIFY(await(std::move(second)));
        QVERIFY(list.isLoading()); // the first is still running
        QVERIFY(!await(std::move(first)));
        QVERIFY(!list.isLoading());
        QCOMPARE(list.count(), 1);
        // Record 2 is from the newer run and has not been replaced by the late record 1.
        QCOMPARE(list.rows().front()["id"], Json(2));
    }

    // Leads one list through loading, error, empty and content. The loader goes by the number of
    // the call: the first fails, the second finds nothing, and later ones give page after page.
    void bodyStates()
    {
        PagedListModel list;
        // A list that has never been asked counts as loading, so a screen does not flash "empty"
        // before its first answer.
        QCOMPARE(list.bodyState(), QStringLiteral("loading"));
        int call = 0;
        list.setLoader([&call](int page) -> QCoro::Task<ListPage> {
            ++call;
            co_await Clock::sleep(10);
            if (call == 1)
                co_return ListPage{false, QStringLiteral("offline"), {}, {}, {}};
            if (call == 2)
                co_return ListPage{true, {}, {}, 1, 1};
            // Page 1 holds id 1 twice and shows it once. Page 2 holds the ids 2 and 1, of which
            // only 2 is new, so the list ends with two records.
            co_return ListPage{true, {}, {Json{{"id", page}}, Json{{"id", 1}}}, page, 2};
        });
        QSignalSpy failed(&list, &PagedListModel::failed);
        QVERIFY(!await(list.refresh()));
        QCOMPARE(list.bodyState(), QStringLiteral("error"));
        QCOMPARE(failed.size(), 1);
        QVERIFY(await(list.refresh())); // Retry
        QCOMPARE(list.bodyState(), QStringLiteral("empty"));
        QVERIFY(await(list.refresh()));
        QCOMPARE(list.bodyState(), QStringLiteral("content"));
        QVERIFY(list.hasMore());
        QVERIFY(await(list.loadMore())); // page 2 appended, id 1 not twice
        QCOMPARE(list.count(), 2);
        // Page 2 of 2 has been read, so there is nothing more. A further loadMore() returns false
        // without changing the list.
        QVERIFY(!list.hasMore());
        QVERIFY(!await(list.loadMore()));
    }

    // A record the reader refuses, or one without an id, fails the whole answer; the list shown stays.
    void anUnreadableRecordFailsTheLoad_data()
    {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QString>("error");
        // Records are counted from 1 in the messages. Here the reader's own error is shown with
        // "Error: " in front; in the other rows the list itself finds the id absent or empty.
        QTest::newRow("refused by the reader") << QByteArray(R"([{"id":1},{"id":2,"bad":true},{"id":3}])")
                                                << "Error: record 2 is refused";
        QTest::newRow("no id") << QByteArray(R"([{"id":1},{"name":"x"}])") << "Error: record 2 has no \"id\"";
        QTest::newRow("empty id") << QByteArray(R"([{"id":""}])") << "Error: record 1 has no \"id\"";
    }
    void anUnreadableRecordFailsTheLoad()
    {
        QFETCH(QByteArray, rows);
        QFETCH(QString, error);
        PagedListModel list;
        // The transform stands for the reader of a real list. It refuses by throwing, which the
        // list must catch and turn into a failed load.
        list.setTransform([](const Json &r) {
            if (r.contains("bad"))
                throw JsonTypeError("record 2 is refused");
            return r;
        });
        // Switches the loader between the faulty rows and a good one, so the same list can be
        // taken from failure to success and back.
        bool broken = true;
        list.setLoader([&](int) -> QCoro::Task<ListPage> {
            ListPage page{true, {}, {}, 1, 2};
            for (const Json &r : broken ? json::parse(rows) : Json::parse(R"([{"id":7}])"))
                page.rows.push_back(r);
            co_return page;
        });
        QSignalSpy failed(&list, &PagedListModel::failed);
        QVERIFY(!await(list.refresh()));
        QCOMPARE(list.error(), error);
        QCOMPARE(list.bodyState(), QStringLiteral("error"));
        // The first record of the first two rows could be read, but it is not shown: a partial
        // list would look complete to the user.
        QCOMPARE(list.count(), 0);
        QCOMPARE(failed.size(), 1);
        // A list shown stays whole: a broken refresh or next page takes nothing of its answer.
        broken = false;
        QVERIFY(await(list.refresh()));
        broken = true;
        QVERIFY(!await(list.refresh()));
        QCOMPARE(list.error(), error);
        // After the broken refresh the earlier record 7 is still there. The error is set beside it
        // and does not take its place.
        QCOMPARE(list.count(), 1);
        QCOMPARE(list.rows().front()["id"], Json(7));
        // Page 1 of 2 still counts as the last one read, since a failed load does not move the
        // list on. The same page can be asked for again.
        QVERIFY(list.hasMore());
        QVERIFY(!await(list.loadMore()));
        QCOMPARE(list.count(), 1);
    }

    // Typing must not send a request for each letter. The pause starts again with each change, so
    // three quick changes lead to one load, with the text as it is at the end.
    void searchRefreshesAfterAPause()
    {
        FakeClock clock;
        Clock::install(&clock);
        PagedListModel list;
        QStringList searched;
        list.setLoader([&](int) -> QCoro::Task<ListPage> {
            searched << list.search();
            co_return ListPage{true, {}, {}, {}, {}};
        });
        list.setSearch("s");
        list.setSearch("sh");
        list.setSearch("sha");
        // One millisecond before the pause is over nothing may have been asked; the next advance
        // completes it exactly.
        clock.advance(PagedListModel::kSearchPauseMs - 1);
        QVERIFY(searched.isEmpty());
        clock.advance(1);
        QCOMPARE(searched, QStringList{"sha"});
        // The fake clock is a local object, so it must be taken out before the function ends and
        // the clock ceases to exist.
        Clock::install(nullptr);
    }

    // Two records are asked for one after the other, and the first answer comes last. The slot
    // must end up with the record asked for last.
    void slotRefusesAnotherIdsAction()
    {
        MilkRecordSlot slot;
        // The id is taken by value, so it lives on in the coroutine while the function sleeps. A
        // reference could point to a text that is gone by then.
        slot.setFetch([](QString id) -> QCoro::Task<std::optional<Json>> {
            co_await Clock::sleep(id == "A" ? 200 : 10);
            co_return Json{{"id", json::ss(id)}};
        });
        auto a = slot.load("A");
        QVERIFY(await(slot.load("B")));
        QVERIFY(!await(std::move(a))); // A's answer came after B was asked for
        QCOMPARE(slot.recordMap().value("id").toString(), QStringLiteral("B"));
        // holds() answers whether a form for this id may act on the slot. It follows the record
        // that is bound and not the one that arrived most recently.
        QVERIFY(slot.holds("B"));
        QVERIFY(!slot.holds("A"));
        QVERIFY(slot.holds("")); // a new record
    }

    // A detail bound to "A" runs A's actions and reloads after each; once the shared model holds "B"
    // (another screen opened it) an action for "A" is refused and nothing is sent.
    void detailRefusesAnotherIdsAction()
    {
        // The server's side of the story in miniature: a status for each record, which the actions
        // change and the next fetch reads.
        QHash<QString, QString> status{{"A", "PENDING"}, {"B", "PENDING"}};
        QStringList sent;
        int fetches = 0;
        MilkDetailModel detail;
        detail.setFetch([&](QString id) -> QCoro::Task<std::optional<Json>> {
            ++fetches;
            co_await Clock::sleep(10);
            co_return Json{{"id", json::ss(id)}, {"status", json::ss(status.value(id))}};
        });
        detail.setAction([&](QString id, QString action, Json) -> QCoro::Task<bool> {
            // Written down before the action does anything, so the list shows each action that got
            // through to here. A refused one leaves no trace.
            sent << id + ' ' + action;
            co_await Clock::sleep(10);
            status[id] = action == QLatin1String("approve") ? QStringLiteral("APPROVED") : QStringLiteral("DISPATCHED");
            co_return true;
        });
        // "pending" in small letters must match the status PENDING. An action is either a map with
        // a name and a label, or a plain text that serves as both, as "reject" shows below.
        detail.setActionTable({{"pending", QVariantList{QVariantMap{{"name", "approve"}, {"label", "Approve"}}, "reject"}},
                               {"APPROVED", QVariantList{"dispatch"}}});
        // Without a record the status is unknown, and so is what may be done; the action is
        // refused.
        QVERIFY(!await(detail.run("A", "approve"))); // nothing loaded yet
        QVERIFY(await(detail.load("A")));
        QCOMPARE(detail.actions().size(), 2);
        QCOMPARE(detail.actions()[1].toMap().value("label").toString(), QStringLiteral("reject"));

        auto view = kiravo::test::showScreen(QUrl(QStringLiteral("qrc:/Kiravo/milk/kit/qml/MilkDetailShell.qml")));
        QVERIFY(view);
        QQuickItem *shell = view->rootObject();
        shell->setProperty("model", QVariant::fromValue<QObject *>(&detail));
        // The screen remembers which record it was opened for, independently of what the shared
        // model holds. The refusals further down rest on this difference.
        shell->setProperty("recordId", QStringLiteral("A"));
        shell->setProperty("headerTitle", QStringLiteral("Demand A"));
        // The item is looked for before its visibility is read, because the lookup gives null
        // until the button has been created.
        QTRY_VERIFY(kiravo::test::findItem(shell, "detailAction_approve")
                    && kiravo::test::findItem(shell, "detailAction_approve")->isVisible());
        QCOMPARE(kiravo::test::findItem(shell, "detailStatus")->property("status").toString(), QStringLiteral("PENDING"));
        const int before = fetches;
        QTest::qWait(200); // laid out
        QVERIFY(kiravo::test::click(*view, "detailAction_approve"));
        QTRY_COMPARE(sent, QStringList{"A approve"});
        QTRY_COMPARE(detail.status(), QStringLiteral("APPROVED")); // read again after the action
        // Exactly one fetch follows the action. It brings the new status, and with that the
        // buttons change from approve to dispatch.
        QCOMPARE(fetches, before + 1);
        QTRY_VERIFY(kiravo::test::findItem(shell, "detailAction_dispatch")
                    && kiravo::test::findItem(shell, "detailAction_dispatch")->isVisible());
        QVERIFY(!await(detail.run("A", "approve"))); // APPROVED offers no approve

        // Another screen opens record B in the same model, while the visible screen still belongs
        // to A.
        QVERIFY(await(detail.load("B")));
        QSignalSpy refused(&detail, &MilkDetailModel::refused);
        // Goes through the screen's own function, as a tap on a button would. The arguments are
        // QVariant because functions written in QML take them in that form.
        QMetaObject::invokeMethod(shell, "run", Q_ARG(QVariant, QStringLiteral("dispatch")), Q_ARG(QVariant, QVariant()));
        QTRY_COMPARE(refused.size(), 1);
        QVERIFY(!await(detail.run("A", "dispatch")));
        // The buttons disappear as well, so the user is not offered something that would be
        // refused.
        QVERIFY(!kiravo::test::findItem(shell, "detailActions")->isVisible()); // A's screen offers nothing now
        QCOMPARE(sent, QStringList{"A approve"});
        // For B itself the action is allowed: the refusal depends on the pair of id and record,
        // and does not lock the model.
        QVERIFY(await(detail.run("B", "approve")));
        QCOMPARE(sent, (QStringList{"A approve", "B approve"}));
    }

    // A reload after an action keeps the buttons of the actions that stay (the ones every status offers):
    // the same items, not a bar built again.
    void detailKeepsTheButtonsThatStay()
    {
        QString status = QStringLiteral("PENDING");
        MilkDetailModel detail;
        detail.setFetch([&](QString id) -> QCoro::Task<std::optional<Json>> {
            co_await Clock::sleep(10);
            co_return Json{{"id", json::ss(id)}, {"status", json::ss(status)}};
        });
        detail.setAction([&](QString, QString, Json) -> QCoro::Task<bool> {
            co_await Clock::sleep(10);
            // The action changes what the next fetch will report, so the reload after it finds a
            // different status and has to change the buttons.
            status = QStringLiteral("APPROVED");
            co_return true;
        });
        // The key "*" adds its actions to those of the current status. "note" is therefore offered
        // before and after the change, while "approve" belongs to PENDING alone.
        detail.setActionTable({{"pending", QVariantList{"approve"}}, {"*", QVariantList{"note"}}});
        QVERIFY(await(detail.load("A")));
        auto view = kiravo::test::showScreen(QUrl(QStringLiteral("qrc:/Kiravo/milk/kit/qml/MilkDetailShell.qml")));
        QVERIFY(view);
        QQuickItem *shell = view->rootObject();
        shell->setProperty("model", QVariant::fromValue<QObject *>(&detail));
        shell->setProperty("recordId", QStringLiteral("A"));
        QTRY_VERIFY(kiravo::test::findItem(shell, "detailAction_note")
                    && kiravo::test::findItem(shell, "detailAction_approve"));
        // A QPointer becomes null when its item is destroyed. A plain pointer could by chance
        // equal a new button created at the same address, and the test would pass wrongly.
        const QPointer<QQuickItem> note = kiravo::test::findItem(shell, "detailAction_note");
        QVERIFY(await(detail.run("A", "approve")));
        QTRY_COMPARE(detail.status(), QStringLiteral("APPROVED"));
        // Waits until approve is gone. Only then has the bar been brought up to date, and only
        // then does it mean something that note is still the same item.
        QTRY_VERIFY(!kiravo::test::findItem(shell, "detailAction_approve"));
        QVERIFY2(note && kiravo::test::findItem(shell, "detailAction_note") == note.data(), "the button was built again");
    }

    // While a save runs the form's button is grey and a second tap sends nothing; a failure leaves it open.
    void busyFormIgnoresASecondTap()
    {
        auto view = kiravo::test::showScreen(QUrl(QStringLiteral("qrc:/Kiravo/milk/kit/qml/MilkFormShell.qml")));
        QVERIFY(view);
        QQuickItem *form = view->rootObject();
        // The signal is declared in QML and has no C++ member to point to, so the spy uses its
        // name as text.
        QSignalSpy submitted(form, SIGNAL(submit()));
        QVERIFY(kiravo::test::click(*view, "milkFormSave"));
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100); // a tap, not a double click
        QVERIFY(kiravo::test::click(*view, "milkFormSave"));
        // The second click came while the form was busy and was ignored. The form stays busy until
        // it is told the result.
        QCOMPARE(submitted.size(), 1);
        QVERIFY(form->property("busy").toBool());
        QCOMPARE(kiravo::test::findItem(form, "milkFormSave")->property("color").value<QColor>(), QColor("#9E9E9E"));
        // Reports a failure to the form. It must accept a tap again, since the user will correct
        // something and retry.
        QMetaObject::invokeMethod(form, "finished", Q_ARG(QVariant, false));
        QVERIFY(!form->property("busy").toBool());
        QVERIFY(kiravo::test::click(*view, "milkFormSave"));
        QCOMPARE(submitted.size(), 2);
        // missing() is how a page names a field that has not been filled in; the form shows the
        // text it is given, word for word.
        QMetaObject::invokeMethod(form, "missing", Q_ARG(QVariant, QStringLiteral("Please select a territory type")));
        QVERIFY(kiravo::test::findItem(form, "milkFormSnackbar")->isVisible());
        QCOMPARE(kiravo::test::findItem(form, "milkFormSnackbarText")->property("text").toString(),
                 QStringLiteral("Please select a territory type"));
    }

    // The values come as numbers, texts or nothing, as records deliver them. Money, litres and
    // percent show something for each of them, while a distance that is not known stays empty.
    void formats_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("money") << "money" << QVariant(1500) << "₹1500.00";
        QTest::newRow("money as text") << "money" << QVariant("12.345") << "₹12.35";
        QTest::newRow("money none") << "money" << QVariant() << "₹0.00";
        // The minus sign goes before the currency sign. The next row shows the exception: -0.001
        // rounds to zero and then carries no sign.
        QTest::newRow("money below zero: the sign first") << "money" << QVariant(-409) << "-₹409.00";
        QTest::newRow("money rounding to zero") << "money" << QVariant(-0.001) << "₹0.00";
        // 1500.25 lies exactly between two values with one decimal and is rounded up to 1500.3,
        // not to the even digit.
        QTest::newRow("litres") << "litres" << QVariant(1500.25) << "1500.3 L";
        QTest::newRow("litres whole") << "litres" << QVariant(40) << "40.0 L";
        QTest::newRow("km") << "km" << QVariant(12.3) << "12.30 km";
        QTest::newRow("km none") << "km" << QVariant() << "";
        QTest::newRow("percent") << "percent" << QVariant(12.345) << "12.3%";
        // A text that is no number counts as zero, so a bad value in a record does not spread an
        // error across the screen.
        QTest::newRow("percent garbage") << "percent" << QVariant("abc") << "0.0%";
    }
    void formats()
    {
        QFETCH(QString, kind);
        QFETCH(QVariant, value);
        QFETCH(QString, shown);
        // Percent is what remains when no other kind matches, so a misspelt kind in a row would be
        // formatted as a percentage.
        const QString got = kind == "money"    ? MilkScreens::money(value)
                            : kind == "litres" ? MilkScreens::litres(value)
                            : kind == "km"     ? MilkScreens::km(value)
                                               : MilkScreens::percent(value);
        QCOMPARE(got, shown);
        // The number of decimals can be chosen; without it there is one, so 12.345 gives 12.3% or,
        // with 0 decimals, 12%.
        if (kind == "percent" && value == QVariant(12.345))
            QCOMPARE(MilkScreens::percent(value, 0), QStringLiteral("12%"));
    }

    // Colours carry meaning across the screens: green for what is in order, orange for what waits
    // or is being worked on, red for inactive or rejected. Upper and lower case make no
    // difference.
    void statusColours_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("colour");
        QTest::newRow("active") << "ACTIVE" << "#4CAF50";
        QTest::newRow("lower case") << "available" << "#4CAF50";
        QTest::newRow("in use") << "IN_USE" << "#2196F3";
        QTest::newRow("maintenance") << "MAINTENANCE" << "#FF9800";
        QTest::newRow("retired") << "RETIRED" << "#9E9E9E";
        QTest::newRow("inactive") << "INACTIVE" << "#F44336";
        // A status that the table does not know must not look like a failure, so it gets a neutral
        // grey that also differs from the grey of RETIRED and CANCELLED.
        QTest::newRow("unknown: mid grey, never red") << "SOMETHING" << "#757575";
        QTest::newRow("created") << "CREATED" << "#2196F3";
        QTest::newRow("ready for approval") << "READY_FOR_APPROVAL" << "#FF9800";
        QTest::newRow("approved") << "APPROVED" << "#4CAF50";
        QTest::newRow("dispatched") << "DISPATCHED" << "#009688";
        QTest::newRow("fulfilled") << "FULFILLED" << "#2E7D32";
        QTest::newRow("rejected") << "REJECTED" << "#F44336";
        QTest::newRow("cancelled") << "CANCELLED" << "#9E9E9E";
    }
    void statusColours()
    {
        QFETCH(QString, status);
        QFETCH(QString, colour);
        QCOMPARE(MilkScreens::statusColor(status), colour);
        // The faint form puts an opacity in front of the colour, in Qt's order #AARRGGBB. 1A is 26
        // of 255, about ten percent.
        QCOMPARE(MilkScreens::faint(colour).left(3), QStringLiteral("#1A"));
    }

    // The rows fix an order of precedence: held data wins and stays visible, then loading, then an
    // error, and "empty" is left when none of these applies.
    void reportBodyStates_data()
    {
        QTest::addColumn<bool>("loading");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("hasData");
        QTest::addColumn<QString>("state");
        QTest::newRow("first load") << true << "" << false << "loading";
        QTest::newRow("failed, nothing held") << false << "down" << false << "error";
        // A retry after a failure shows that it is loading and no longer the old error, although
        // the error text is still set.
        QTest::newRow("loading after a failure") << true << "down" << false << "loading";
        QTest::newRow("nothing") << false << "" << false << "empty";
        QTest::newRow("reload keeps content") << true << "" << true << "content";
        // A report already on the screen stays there when a reload fails. The caller has to show
        // the error in another way, as this state does not reveal it.
        QTest::newRow("failure keeps content") << false << "down" << true << "content";
    }
    void reportBodyStates()
    {
        QFETCH(bool, loading);
        QFETCH(QString, error);
        QFETCH(bool, hasData);
        QFETCH(QString, state);
        QCOMPARE(MilkScreens::reportBodyState(loading, error, hasData), state);
    }
};

// The classes are named here once more, and a class that is not listed is not run. They share one
// process, and with it the server, the registry, the preferences and the session, so each class
// prepares what it needs in its own initTestCase.
KIRAVO_TEST_MAIN(QGuiApplication, MilkClientTest, MilkGateTest, MilkNotificationsTest, MilkCutoffTest, MilkMastersTest,
                 MilkKitTest)

#include "tst_milk.moc"
