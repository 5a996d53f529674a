#pragma once
// Dispatches: one trip of a vehicle (or one partner pickup) over a route on a date and shift, carrying
// the approved demands of the route's partners. The records are read by the free functions of
// `milk::dispatch` (tables for the tests); `DispatchController` is the one state holder behind the
// dispatch list, creation, detail (stops and deliveries), trip close and settlement screens.
//
// Every record a screen acts on is bound to its id: the detail's dispatch sits in a record slot, the
// deliveries and trip details carry the id they were loaded for and an answer for another id is dropped.

#include "core/Json.h"
#include "core/KeyedRecordModel.h"
#include "core/Property.h"
#include "milk/core/MilkMasterController.h"
#include "milk/core/MilkQuantity.h"

#include <QVariantMap>
#include <optional>

namespace milk::dispatch {

// The dispatch record; never raises: the first value of the wrong kind ends the reading (logged) and
// the fields read before it are kept. "partial" is true when the reading stopped early.
Json readDispatch(const Json &json);
// One line (raises JsonTypeError).
Json readItem(const Json &json);
// The close-out view of a trip (raises JsonTypeError).
Json readTripDetails(const Json &json);

// A count read leniently: an integer, a whole real (3.0 counts 3) or the text of one; 0 otherwise.
qint64 count(const Json &value);
// Litres or rupees read leniently: a number or the text of one; 0 otherwise.
double amount(const Json &value);

// The crate key of a demand line: "<demandId>_<partnerId>_<productId>_<variantId or 0>".
QString crateKey(const QString &demandId, qint64 partnerId, qint64 productId, std::optional<qint64> variantId);
// The quantity of a demand as the server counts it: its approved total when above 0, else its total quantity, else 0.
double demandQuantity(const Json &demand);
// What a demand loads on a trip: each line's approved quantity (every line's requested one while none is approved)
// in its own unit, packs turned into litres by their size; a demand without lines, its total in litres.
milk::quantity::Load demandLoad(const Json &demand);
// What dispatch lines load ("quantity" or "quantityDispatched" in each line's "unit", the pack named by its variant
// or product).
milk::quantity::Load linesLoad(const Json &lines);

struct Capacity
{
    bool ok = true;
    double utilization = 0.0;
};
// The load against a vehicle's capacity; no capacity: within it at 0 %. Equality passes.
Capacity capacity(double total, std::optional<double> vehicleCapacity);

// The create request of a plan. `crates` maps crate keys to crates; "cratesPerPartner" only when a
// line carries crates.
struct Plan
{
    QString routeId, date, shift, mode;
    std::optional<qint64> vehicleId, driverId;
};
Json createBody(const Plan &plan, const Json &demands, const QVariantMap &crates);
// The cash a driver hands over for a trip, the one figure of the close and settlement screens: the server's
// "collectedCash" (what was paid, never an amount left "DUE"), less what the deliveries paid by another method
// than "CASH" collected (UPI or card went to the factory); never below 0, 0 when the server sends none.
double cashToHandOver(const Json &trip);
// A trip's details whose dispatch was closed (it carries its "closedAt"); its settlement done ("SETTLED").
bool tripClosed(const Json &trip);
bool tripSettled(const Json &trip);
// The dispatch a create whose reply was lost may have made, among the dispatch list's rows: of the body's
// route, date and shift, carrying every demand id sent (its lines' "demandId"). None when no row is.
std::optional<Json> madeByCreate(const Json &body, const QStringList &demandIds, const Json &rows);

// The cash a driver records for one delivery, from the screen's figures alone ("amountCollected", a number
// not below 0; "paymentMethod", "CASH" when none; "notes" when given); the refusal when it may not be sent.
Json deliveryCashBody(const Json &input, QString *refusal = nullptr);
// The driver's settlement of a trip from the screen's figures ("amount" not below 0, "settlementType";
// "referenceNumber" and "notes" when given); the refusal when it may not be sent.
Json settlementBody(const Json &input, QString *refusal = nullptr);

// The summary figures: {"count","liters","expectedToCollect","collected"} from the server's summary when
// given, else from the rows.
Json totals(const std::optional<Json> &summary, const std::vector<Json> &rows);
// What the listed trips load, as the "Total liters" chip says it: the lines of every row (a partner's own lines
// when `ownPartner` is given) in litres where they come to litres and in their own units where they do not
// ("9 L + 3 pcs"), while every row carries its lines; else the totals' litres ("12 L"), the server's figure.
// With `groupKey` ("status" or "shift") and `group`, the same for the rows of that status or shift, the server's
// figure then its "byStatus" or "byShift" entry's litres.
QString listLoad(const std::optional<Json> &summary, const std::vector<Json> &rows, const QString &ownPartner, int decimals = 0,
                 const QString &groupKey = {}, const QString &group = {});
// Per status {"status","count","liters"} in order of first appearance ("PLANNED" for none).
Json byStatus(const std::optional<Json> &summary, const std::vector<Json> &rows);

// Stop rules over the items of a stop.
bool canArrive(const Json &items);
bool canDeliver(const Json &items);
bool isOpen(const Json &items);
// The partner id of a stop's first item ("partnerId", else partner.id); none when unreadable.
std::optional<qint64> stopPartner(const Json &items);
// The deliver-at-stop items: {"deliveryId","quantityDelivered"} per eligible item with an id; an entry
// outside 0..dispatched (or unreadable) delivers the dispatched quantity.
Json deliverItems(const Json &items, const QVariantMap &entered);

// Cash checks: a discrepancy above ±1.00 needs a reason; an amount off the expected by more than 0.01
// asks for confirmation.
bool discrepancyNeedsReason(double discrepancy);
bool cashMismatch(double collected, double expected);
// A value read as JavaScript's `parseInt(value, 10)` reads it (its text form, leading white space, a sign,
// the digits up to the first other character); none when it reads NaN.
std::optional<double> parseIntLike(const Json &value);
// Whether a delivery is one the user sees: every one on the factory side; else those whose "partnerId"
// (or, when that is absent, null or "", its "partner"'s "id") reads as the user's own partner.
bool deliveryIsMine(const Json &delivery, bool factorySide, std::optional<qint64> ownPartner);
// The refusal of a trip close; empty when it may be sent.
QString closeRefusal(double discrepancy, const QString &reason, std::optional<qint64> startOdometer,
                     std::optional<qint64> endOdometer);

// The cash reconciliation report: totals from "summary" when it is an object (else the top level), the
// settlement rate from settled over closed trips when any closed, the trips from "dispatches" (else
// "trips"). Raises JsonTypeError on a whole-number key of another kind or a trip that is no object.
Json readCashReport(const Json &json);

// The records written back, keys in their order, null where the record holds none: the dispatch's own
// 18 keys (no names, details, lines or times); a trip's dispatch, lines, stops and status only when
// it holds them; a report's "trips" only when it holds a list.
Json dispatchToJson(const Json &dispatch);
Json itemToJson(const Json &item);
Json tripStatusToJson(const Json &status);
Json cashLineToJson(const Json &line);
Json tripDetailsToJson(const Json &trip);
Json cashTripToJson(const Json &trip);
Json cashReportToJson(const Json &report);

} // namespace milk::dispatch

class DispatchController : public MilkMasterController
{
    Q_OBJECT
    Q_PROPERTY(QObject *list READ list CONSTANT)
    // The loaded dispatches the route filter leaves, kept in step by id.
    Q_PROPERTY(KeyedRecordModel *rows READ rowsModel CONSTANT)
    // Those of them of the status filter (all of them for "ALL"): the trip closure's tab.
    Q_PROPERTY(KeyedRecordModel *statusRows READ statusRowsModel CONSTANT)
    Q_PROPERTY(QVariantMap summaryTotals READ summaryTotals NOTIFY summaryChanged)
    Q_PROPERTY(KeyedRecordModel *summaryByStatus READ summaryByStatusModel CONSTANT)
    Q_PROPERTY(QVariantMap summaryData READ summaryData NOTIFY summaryChanged)
    Q_PROPERTY(bool isSummaryLoading READ isSummaryLoading NOTIFY summaryChanged)
    KV_PROPERTY(QString, statusFilter, setStatusFilter, QStringLiteral("ALL"))
    KV_PROPERTY(QString, shiftFilter, setShiftFilter, QStringLiteral("ALL"))
    KV_PROPERTY(QString, dateFilter, setDateFilter, QString())
    KV_PROPERTY(QString, dateFrom, setDateFrom, QString())
    KV_PROPERTY(QString, dateTo, setDateTo, QString())
    // Narrows the loaded rows (the list request carries no route).
    KV_PROPERTY(QString, routeFilter, setRouteFilter, QString())

    // The dispatch of the detail screen, bound to its id.
    Q_PROPERTY(QObject *selected READ selected CONSTANT)
    // The deliveries of `deliveriesFor` the user sees (deliveryIsMine), by id.
    Q_PROPERTY(KeyedRecordModel *deliveries READ deliveriesModel CONSTANT)
    Q_PROPERTY(QString deliveriesFor READ deliveriesFor NOTIFY deliveriesChanged)
    Q_PROPERTY(bool isDeliveriesLoading READ isDeliveriesLoading NOTIFY deliveriesChanged)
    Q_PROPERTY(QVariantMap tripDetails READ tripDetails NOTIFY tripDetailsChanged)
    Q_PROPERTY(QString tripDetailsFor READ tripDetailsFor NOTIFY tripDetailsChanged)
    Q_PROPERTY(bool isTripDetailsLoading READ isTripDetailsLoading NOTIFY tripDetailsChanged)
    // The failure of the last trip-details load, in the session's language; empty once one answers.
    Q_PROPERTY(QString tripError READ tripError NOTIFY tripDetailsChanged)
    Q_PROPERTY(bool isProcessing READ isProcessing NOTIFY processingChanged)
    Q_PROPERTY(QVariantMap savings READ savings NOTIFY savingsChanged)
    Q_PROPERTY(QVariantMap cashReport READ cashReport NOTIFY cashReportChanged)
    Q_PROPERTY(bool hasCashReport READ hasCashReport NOTIFY cashReportChanged)
    Q_PROPERTY(bool isReportLoading READ isReportLoading NOTIFY cashReportChanged)
    Q_PROPERTY(QString reportError READ reportError NOTIFY cashReportChanged)

    // Creation state.
    Q_PROPERTY(KeyedRecordModel *approvedDemands READ approvedDemandsModel CONSTANT)
    Q_PROPERTY(double totalQuantity READ totalQuantity NOTIFY creationChanged)
    // The load as the screen shows it: its litres, and any packs of no known size in their own units.
    Q_PROPERTY(QString totalLoad READ totalLoad NOTIFY creationChanged)
    Q_PROPERTY(bool isCapacityOk READ isCapacityOk NOTIFY creationChanged)
    Q_PROPERTY(double capacityUtilization READ capacityUtilization NOTIFY creationChanged)
    Q_PROPERTY(QVariantMap crateQuantities READ crateQuantities NOTIFY cratesChanged)
    Q_PROPERTY(QVariantMap partnerTypes READ partnerTypes NOTIFY creationChanged)
    Q_PROPERTY(int totalCrateQuantity READ totalCrateQuantity NOTIFY cratesChanged)
    Q_PROPERTY(bool demandsLoading READ demandsLoading NOTIFY creationChanged)
    Q_PROPERTY(QString demandsRoute READ demandsRoute NOTIFY creationChanged)
public:
    static constexpr const char *kNoAccess = "Only the factory owner can do this";
    static constexpr const char *kAgentCrates = "Agents cannot hold crates";

    explicit DispatchController(QObject *parent = nullptr);
    explicit DispatchController(std::shared_ptr<MilkDistributionRepo> repo);
    void onInit();

    PagedListModel *list() const { return m_list; }
    QVariantList rows() const;
    KeyedRecordModel *rowsModel() { return &m_rowsModel; }
    QVariantList statusRows() const;
    KeyedRecordModel *statusRowsModel() { return &m_statusRowsModel; }
    KeyedRecordModel *summaryByStatusModel() { return &m_byStatusModel; }
    KeyedRecordModel *approvedDemandsModel() { return &m_demandsModel; }
    QVariantMap summaryTotals() const;
    QVariantList summaryByStatus() const;
    QVariantMap summaryData() const;
    bool isSummaryLoading() const { return m_summaryLoading; }

    MilkRecordSlot *selected() const { return m_selected; }
    // The same as a list (for the screen's look-ups).
    Q_INVOKABLE QVariantList deliveryList() const;
    KeyedRecordModel *deliveriesModel() { return &m_deliveriesModel; }
    QString deliveriesFor() const { return m_deliveriesFor; }
    bool isDeliveriesLoading() const { return m_deliveriesLoading; }
    QVariantMap tripDetails() const;
    const std::optional<Json> &tripDetailsJson() const { return m_trip; }
    QString tripDetailsFor() const { return m_tripFor; }
    bool isTripDetailsLoading() const { return m_tripLoading; }
    QString tripError() const { return m_tripError; }
    // The trip's distance in km from the odometers its details carry (end above start), else null.
    Q_INVOKABLE QVariant calculateDistance() const;
    bool isProcessing() const { return m_processing; }
    QVariantMap savings() const { return json::toVariant(m_savings).toMap(); }
    QVariantMap cashReport() const { return m_cashReport ? json::toVariant(*m_cashReport).toMap() : QVariantMap(); }
    bool hasCashReport() const { return m_cashReport.has_value(); }
    bool isReportLoading() const { return m_reportLoading; }
    QString reportError() const { return m_reportError; }

    QVariantList approvedDemands() const { return json::toVariant(m_demands).toList(); }
    const Json &approvedDemandsJson() const { return m_demands; }
    double totalQuantity() const { return m_total; }
    QString totalLoad() const { return m_load.text(); }
    bool isCapacityOk() const { return m_capacity.ok; }
    double capacityUtilization() const { return m_capacity.utilization; }
    QVariantMap crateQuantities() const { return m_crates; }
    QVariantMap partnerTypes() const;
    int totalCrateQuantity() const;
    bool demandsLoading() const { return m_demandsLoading; }
    QString demandsRoute() const { return m_demandsRoute; }

    // Whether the signed-in user sees the factory view: only a loaded access record of "FACTORY_OWNER".
    Q_INVOKABLE bool isFactorySide() const;

    QCoro::Task<> getDispatches();
    QCoro::Task<> fetchSummary();
    QCoro::Task<bool> loadDispatch(QString id);
    QCoro::Task<> loadDeliveries(QString id);
    QCoro::Task<> loadTripDetails(QString id);
    QCoro::Task<> loadApprovedDemands(QString routeId, QString date, QString shift);
    QCoro::Task<bool> createDispatch(Json body);
    // One action on the dispatch `id` (refused unless it is the one loaded): "start", "cancel", "delete",
    // "complete", "optimize", "arriveStop", "deliverStop", "failedStop", "stopOtp", "arriveDelivery",
    // "deliverDelivery", "deliveryOtp", "recordCash", "closeTrip", "settle". The answer's data (the OTP
    // for the OTP actions) comes back in `result`.
    QCoro::Task<bool> act(QString action, QString id, Json input, Json *result = nullptr);

    Q_INVOKABLE void applyFilters();
    Q_INVOKABLE void reload() { applyFilters(); }
    Q_INVOKABLE void open(const QString &id);
    Q_INVOKABLE void reloadDeliveries(const QString &id);
    Q_INVOKABLE void reloadTripDetails(const QString &id);
    Q_INVOKABLE void run(const QString &action, const QString &id, const QVariantMap &input = {});
    Q_INVOKABLE void loadCashReport(const QString &startDate, const QString &endDate);

    // Creation.
    Q_INVOKABLE void loadDemands(const QString &routeId, const QString &date, const QString &shift);
    Q_INVOKABLE void selectVehicle(const QVariantMap &vehicle);
    Q_INVOKABLE bool isPartnerAgent(const QVariant &partnerId) const;
    Q_INVOKABLE int crateQuantity(const QString &demandId, const QVariant &partnerId, const QVariant &productId,
                                  const QVariant &variantId) const;
    // False (with the toast) when an agent is given crates.
    Q_INVOKABLE bool setCrateQuantity(const QString &demandId, const QVariant &partnerId, const QVariant &productId,
                                      const QVariant &variantId, int crates);
    // The crates typed for a demand's line: a whole number of 0 or more (NumberRules' "count") sets the line's crates;
    // a text the rule refuses leaves them as they were and is kept, in its words naming the field (`name`), so the
    // create says it and sends nothing until a figure replaces it. False when refused, or an agent is given crates.
    Q_INVOKABLE bool typeCrates(const QString &demandId, const QVariant &partnerId, const QVariant &productId,
                                const QVariant &variantId, const QString &text, const QString &name);
    // The first crate text refused, "" when none.
    Q_INVOKABLE QString crateRefusal() const;
    Q_INVOKABLE bool validateCrates() const;
    // The form's create: plan {routeId, date, shift, mode, vehicleId, driverId}; answers createFinished.
    Q_INVOKABLE void create(const QVariantMap &plan);
    Q_INVOKABLE void resetCreation();

    // Cash rules for the screens.
    Q_INVOKABLE static bool needsReason(double discrepancy) { return milk::dispatch::discrepancyNeedsReason(discrepancy); }
    Q_INVOKABLE static double handOver(const QVariant &trip);
    Q_INVOKABLE static bool tripClosed(const QVariant &trip);
    Q_INVOKABLE static bool tripSettled(const QVariant &trip);
    // A demand's load as the dispatch takes it (the approved lines, else the requested ones), in litres where its
    // lines come to litres and in their own units where they do not ("9.00 L", "9.00 L + 3 pcs").
    Q_INVOKABLE static QString demandLoad(const QVariant &demand);
    // The load of dispatch or delivery lines, the same way.
    Q_INVOKABLE static QString linesLoad(const QVariant &lines, int decimals = 2);
    // The listed trips' load for the summary chip (milk::dispatch::listLoad); `ownPartner` empty for the factory.
    // With `groupKey` "status" or "shift", the load of the listed trips of that `group`, as its chip shows it.
    Q_INVOKABLE QString summaryLoad(const QString &ownPartner, const QString &groupKey = {}, const QString &group = {}) const;
    // The crates each partner holds, read for the completion dialog: answers pendingCratesLoaded with a
    // map partner id (text) → crates; an empty map on any failure.
    Q_INVOKABLE void loadPendingCrates(const QVariantList &partnerIds);
    Q_INVOKABLE static bool mismatch(double collected, double expected) { return milk::dispatch::cashMismatch(collected, expected); }
    Q_INVOKABLE static QString closeRefusal(double discrepancy, const QString &reason, const QVariant &start,
                                            const QString &end);
    // Stop rules for the screens.
    Q_INVOKABLE static bool stopCanArrive(const QVariant &items);
    Q_INVOKABLE static bool stopCanDeliver(const QVariant &items);
    Q_INVOKABLE static bool stopIsOpen(const QVariant &items);

Q_SIGNALS:
    void rowsChanged();
    void summaryChanged();
    void deliveriesChanged();
    void tripDetailsChanged();
    // A load of a trip's details has answered with new details (a failed load does not).
    void tripDetailsLoaded(const QString &dispatchId);
    void processingChanged();
    void savingsChanged();
    void cashReportChanged();
    void creationChanged();
    void cratesChanged();
    void createFinished(bool ok);
    void pendingCratesLoaded(const QVariantMap &pending);
    void actionFinished(const QString &action, bool ok, const QVariant &result);

private:
    // A create sent without an answer: the server may hold it. Looked up before anything is sent again.
    enum class Lookup { Found, NotFound, Failed };
    QCoro::Task<Lookup> lookUpCreate();
    QCoro::Task<> fetchPendingCrates(QVariantList partnerIds);
    struct CreateInDoubt
    {
        Json body;
        QStringList demandIds;
        qint64 row = 0; // its row in the store file's creates in doubt, 0 when none
    };
    // The doubt is kept in the store file from before the send until a reply or a look-up decides it.
    std::optional<CreateInDoubt> m_createInDoubt;
    static std::optional<CreateInDoubt> storedDoubt();
    void keepDoubt(CreateInDoubt doubt);
    void dropDoubt();
    Json listArgs(bool withDate) const;
    QCoro::Task<std::optional<Json>> fetchDispatch(QString id);
    QCoro::Task<> resolvePartnerTypes(quint64 generation);
    void setProcessing(bool on);
    void recompute();

    PagedListModel *m_list;
    MilkRecordSlot *m_selected;
    std::optional<Json> m_summary;
    bool m_summaryLoading = false;
    quint64 m_summaryGeneration = 0;

    Json m_deliveries = Json::array();
    QString m_deliveriesFor;
    bool m_deliveriesLoading = false;
    quint64 m_deliveriesGeneration = 0;
    std::optional<Json> m_trip;
    QString m_tripFor;
    bool m_tripLoading = false;
    QString m_tripError;
    quint64 m_tripGeneration = 0;
    bool m_processing = false;
    Json m_savings = Json::object();
    std::optional<Json> m_cashReport;
    bool m_reportLoading = false;
    QString m_reportError;
    quint64 m_reportGeneration = 0;

    Json m_demands = Json::array();
    QString m_demandsRoute;
    bool m_demandsLoading = false;
    quint64 m_demandsGeneration = 0;
    double m_total = 0.0;
    milk::quantity::Load m_load;
    std::optional<double> m_vehicleCapacity;
    milk::dispatch::Capacity m_capacity;
    QVariantMap m_crates;
    QHash<QString, QString> m_crateRefusals; // by the crates' key
    QHash<qint64, QString> m_partnerTypes;
    bool m_creating = false;
    KeyedRecordModel m_rowsModel;
    KeyedRecordModel m_statusRowsModel;
    KeyedRecordModel m_byStatusModel;
    KeyedRecordModel m_demandsModel;
    KeyedRecordModel m_deliveriesModel;
};
