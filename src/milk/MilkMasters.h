#pragma once
// The milk master-data controllers: territories (with their tree), routes with their stops, vehicles,
// drivers and partners. Each runs every operation in one frame: the permission the operation names,
// the busy count (the loading flag stays on until the last operation ends), one repository call, the
// success or failure toast, and a reload after a write. Lists sit in the kit's list model; a record
// opened by a screen sits in a slot bound to its id.

#include "core/Json.h"
#include "core/Property.h"
#include "core/PagedListModel.h"
#include "milk/kit/MilkRecordSlot.h"
#include "net/BaseResponse.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <memory>

class MilkDistributionRepo;
class UserAccessController;

class MilkMasterController : public QObject
{
    Q_OBJECT
    KV_READONLY_PROPERTY(bool, isLoading, setIsLoading, false)
    KV_READONLY_PROPERTY(QString, errorMessage, setErrorMessage, QString())
public:
    struct Texts
    {
        const char *refusal = nullptr; // none: no permission check
        const char *success = nullptr;
        const char *failure = nullptr;
    };

protected:
    explicit MilkMasterController(QObject *parent = nullptr);
    // The repository given (tests) or a new one over the registered HTTP service.
    explicit MilkMasterController(std::shared_ptr<MilkDistributionRepo> repo, QObject *parent = nullptr);

    UserAccessController *access() const { return m_access; }
    // True when `right` holds; otherwise toasts the refusal (when there is one).
    bool permitted(bool right, const char *refusal) const;
    // One guarded call: the answer when it succeeded (with data for loads), none after its toast.
    QCoro::Task<std::optional<BaseResponse>> send(QString operation, Json args, Texts texts, bool needsData);
    // A write: permission, call, success toast, the reload, true; or the failure toast and false.
    QCoro::Task<bool> write(QString operation, Json args, Texts texts, bool right, std::function<QCoro::Task<>()> reload);
    void busy(int delta);
    static void toast(const QString &text);
    // A list model whose loads count in this controller's busy count.
    PagedListModel *makeList(const char *idKey);

    std::shared_ptr<MilkDistributionRepo> m_repo;
    QPointer<UserAccessController> m_access;

private:
    int m_busy = 0;
};

// ---- territories -----------------------------------------------------------------------------------

namespace milk {
// A territory record read leniently: the first value of another kind ends the reading, the fields read
// before it are kept.
Json readTerritory(const Json &json);
// The roots of the tree, each with "children" filled (only top-level records take part; an orphan is
// left out; a child listed before its parent is still attached).
Json buildTerritoryTree(const std::vector<Json> &territories);
} // namespace milk

class TerritoryController : public MilkMasterController
{
    Q_OBJECT
    Q_PROPERTY(QObject *list READ list CONSTANT)
    Q_PROPERTY(QVariantList territories READ territories NOTIFY treeChanged)
    Q_PROPERTY(QVariantList territoryTree READ territoryTree NOTIFY treeChanged)
    // The tree walked depth first: each row with "depth", "ancestors" (ids) and "childCount".
    Q_PROPERTY(QVariantList treeRows READ treeRows NOTIFY treeChanged)
public:
    explicit TerritoryController(QObject *parent = nullptr);
    explicit TerritoryController(std::shared_ptr<MilkDistributionRepo> repo);
    void onInit();

    PagedListModel *list() const { return m_list; }
    QVariantList territories() const { return m_list->items(); }
    QVariantList territoryTree() const { return json::toVariant(m_tree).toList(); }
    QVariantList treeRows() const;
    const Json &tree() const { return m_tree; }

    QCoro::Task<> getTerritories();
    QCoro::Task<bool> createTerritory(Json body);
    QCoro::Task<bool> updateTerritory(QString id, Json body);
    QCoro::Task<bool> deleteTerritory(QString id);

    Q_INVOKABLE void reload();
    Q_INVOKABLE bool canManage() const;
    // The parent candidates of a type (none chosen: the roots), the edited territory left out.
    Q_INVOKABLE QVariantList availableParents(const QString &type, const QString &editedId) const;
    Q_INVOKABLE QStringList allowedParentTypes(const QString &type) const;
    Q_INVOKABLE QVariantMap territory(const QString &id) const;
    // The form's save: validates, builds the body, sends; the result comes as saveFinished.
    Q_INVOKABLE void save(const QString &territoryId, const QVariantMap &form);
    Q_INVOKABLE void remove(const QString &territoryId);

Q_SIGNALS:
    void treeChanged();
    void saveFinished(bool ok);
    void removeFinished(bool ok);

private:
    PagedListModel *m_list;
    Json m_tree = Json::array();
};

// ---- routes ------------------------------------------------------------------------------------------

namespace milk {
// A route or stop record normalised for the screens; raises JsonTypeError for a value of another kind.
Json readRoute(const Json &json);
Json readRouteStop(const Json &json);
} // namespace milk

class RouteController : public MilkMasterController
{
    Q_OBJECT
    Q_PROPERTY(QObject *list READ list CONSTANT)
    Q_PROPERTY(QObject *route READ route CONSTANT)
    Q_PROPERTY(QObject *stops READ stops CONSTANT)
    KV_PROPERTY(QString, selectedShift, setSelectedShift, QStringLiteral("ALL"))
    KV_PROPERTY(QString, selectedStatus, setSelectedStatus, QStringLiteral("ALL"))
public:
    explicit RouteController(QObject *parent = nullptr);
    explicit RouteController(std::shared_ptr<MilkDistributionRepo> repo);
    void onInit();

    PagedListModel *list() const { return m_list; }
    MilkRecordSlot *route() const { return m_route; }
    PagedListModel *stops() const { return m_stops; }
    QString stopsRouteId() const { return m_stopsRouteId; }

    QCoro::Task<> getRoutes(bool refresh = false);
    QCoro::Task<> getRouteById(QString id);
    QCoro::Task<> getRouteStops(QString routeId);
    QCoro::Task<bool> createRoute(Json body);
    QCoro::Task<bool> updateRoute(QString id, Json body);
    QCoro::Task<bool> createRouteStop(QString routeId, Json body);
    QCoro::Task<bool> updateRouteStop(QString routeId, QString stopId, Json body, bool reload = true);
    QCoro::Task<bool> deleteRouteStop(QString routeId, QString stopId);
    // Renumbers the stops 1..n in the given order, one after another; false (naming the stops that
    // were not saved) when any failed.
    QCoro::Task<bool> updateRouteStopSequence(QString routeId, std::vector<Json> stops);

    Q_INVOKABLE void applyFilters();
    Q_INVOKABLE void clearFilters();
    Q_INVOKABLE bool canManage() const;
    Q_INVOKABLE void openRoute(const QString &routeId); // route and stops of that id
    Q_INVOKABLE void saveRoute(const QString &routeId, const QVariantMap &form);
    // A stop's add, edit and delete answer saveFinished; a tap while one is out is ignored.
    Q_INVOKABLE void addStop(const QString &routeId, const QVariantMap &form);
    Q_INVOKABLE void editStop(const QString &routeId, const QString &stopId, const QVariantMap &form);
    Q_INVOKABLE void removeStop(const QString &routeId, const QString &stopId);
    // Moves a stop and renumbers; the new order shows at once.
    Q_INVOKABLE void moveStop(const QString &routeId, int from, int to);

Q_SIGNALS:
    void saveFinished(bool ok);

private:
    QCoro::Task<std::optional<Json>> fetchRoute(QString id);

    PagedListModel *m_list;
    MilkRecordSlot *m_route;
    PagedListModel *m_stops;
    QString m_stopsRouteId;
    bool m_stopSaving = false; // a stop's add, edit or delete is out: another tap is ignored
};

// ---- vehicles and drivers ----------------------------------------------------------------------------

class VehicleController : public MilkMasterController
{
    Q_OBJECT
    Q_PROPERTY(QObject *list READ list CONSTANT)
    Q_PROPERTY(QObject *selected READ selected CONSTANT)
    Q_PROPERTY(QVariantList availableVehicles READ availableVehicles NOTIFY availableChanged)
    KV_PROPERTY(QString, selectedStatus, setSelectedStatus, QStringLiteral("ALL"))
    KV_PROPERTY(QString, selectedType, setSelectedType, QStringLiteral("ALL"))
public:
    explicit VehicleController(QObject *parent = nullptr);
    explicit VehicleController(std::shared_ptr<MilkDistributionRepo> repo);
    void onInit();

    PagedListModel *list() const { return m_list; }
    MilkRecordSlot *selected() const { return m_selected; }
    QVariantList availableVehicles() const { return json::toVariant(m_available).toList(); }

    QCoro::Task<> getVehicles(bool refresh = false);
    QCoro::Task<> getAvailableVehicles();
    QCoro::Task<> getVehicleById(qint64 id);
    QCoro::Task<bool> createVehicle(Json body);
    QCoro::Task<bool> updateVehicle(qint64 id, Json body);

    Q_INVOKABLE void applyFilters();
    Q_INVOKABLE void open(const QString &id); // empty: a new vehicle
    Q_INVOKABLE void loadAvailable();
    Q_INVOKABLE void save(const QString &id, const QVariantMap &form);

Q_SIGNALS:
    void availableChanged();
    void saveFinished(bool ok);

private:
    QCoro::Task<std::optional<Json>> fetchVehicle(QString id);

    PagedListModel *m_list;
    MilkRecordSlot *m_selected;
    Json m_available = Json::array();
};

class DriverController : public MilkMasterController
{
    Q_OBJECT
    Q_PROPERTY(QObject *list READ list CONSTANT)
    Q_PROPERTY(QObject *selected READ selected CONSTANT)
    Q_PROPERTY(QVariantList availableDrivers READ availableDrivers NOTIFY availableChanged)
    KV_PROPERTY(QString, selectedStatus, setSelectedStatus, QStringLiteral("ALL"))
    KV_PROPERTY(QString, selectedOwnership, setSelectedOwnership, QStringLiteral("ALL"))
public:
    explicit DriverController(QObject *parent = nullptr);
    explicit DriverController(std::shared_ptr<MilkDistributionRepo> repo);
    void onInit();

    PagedListModel *list() const { return m_list; }
    MilkRecordSlot *selected() const { return m_selected; }
    QVariantList availableDrivers() const { return json::toVariant(m_available).toList(); }
    const Json &availableDriversJson() const { return m_available; }

    QCoro::Task<> getDrivers(bool refresh = false);
    QCoro::Task<> getAvailableDrivers(QString date, QString shift);
    QCoro::Task<> getDriverById(qint64 id);
    QCoro::Task<bool> createDriver(Json body);
    QCoro::Task<bool> updateDriver(qint64 id, Json body);

    Q_INVOKABLE void applyFilters();
    Q_INVOKABLE void open(const QString &id);
    Q_INVOKABLE void save(const QString &id, const QVariantMap &form);
    Q_INVOKABLE void loadAvailable(const QString &date, const QString &shift);

Q_SIGNALS:
    void availableChanged();
    void saveFinished(bool ok);

private:
    QCoro::Task<std::optional<Json>> fetchDriver(QString id);

    PagedListModel *m_list;
    MilkRecordSlot *m_selected;
    Json m_available = Json::array();
};

// ---- partners ----------------------------------------------------------------------------------------

namespace milk {
// The partner record (raises JsonTypeError for a value of another kind).
Json readPartner(const Json &json);
// A vehicle or driver as the lists and forms hold it: "id" an integer (a text read as one; 12.0 and "A12"
// none), texts text or missing, counts integers; JsonTypeError for a value of the wrong kind.
Json readVehicleRecord(const Json &json);
Json readDriverRecord(const Json &json);
// The thirteen keys in order (null when empty), then "currentBalance" and "availableCredit" when set.
Json partnerToJson(const Json &partner);
// The nine policy keys: texts or null, flags or null (a flag written as text is refused with JsonTypeError);
// "canManagePartners" is read for a missing or null "allowPartnerManagement".
Json readPartnerPolicy(const Json &json);
Json partnerPolicyToJson(const Json &policy);
// The body a partner save sends: an agent holds no crates.
Json partnerBody(Json body);
// The partner form's body from its texts and choices ("name", "phone", "email", "address", "gstNumber",
// "partnerType", "status", "creditLimit", "crateLimit", "code", "ownershipModel", "parentPartnerId",
// "allowDriverManagement", "allowVehicleManagement"): trimmed texts, null for an empty optional text,
// numbers that do not read as 0, the booth keys only where they apply.
Json partnerFormBody(const QVariantMap &form);
// The form's refusals by field ("name", "phone", "address"); empty when the form may be saved.
QVariantMap partnerFormErrors(const QVariantMap &form);
// The policy body: the nine keys in order, each given or its default.
Json partnerPolicyBody(const QVariantMap &form);
// An assigned-product list without the entries of this product and variant (null matches null).
Json withoutAssigned(const Json &list, qint64 productId, const Json &variantId);
} // namespace milk

class PartnerController : public MilkMasterController
{
    Q_OBJECT
    Q_PROPERTY(QObject *list READ list CONSTANT)
    Q_PROPERTY(QObject *selected READ selected CONSTANT)
    Q_PROPERTY(QVariantMap partnerPolicy READ partnerPolicy NOTIFY partnerDataChanged)
    Q_PROPERTY(QVariantMap credit READ credit NOTIFY partnerDataChanged)
    Q_PROPERTY(QVariantList ledgerEntries READ ledgerEntries NOTIFY partnerDataChanged)
    Q_PROPERTY(QVariantList historyEntries READ historyEntries NOTIFY partnerDataChanged)
    Q_PROPERTY(QVariantList partnerAssignedProducts READ partnerAssignedProducts NOTIFY partnerDataChanged)
    KV_PROPERTY(QString, selectedType, setSelectedType, QStringLiteral("ALL"))
    KV_PROPERTY(QString, selectedStatus, setSelectedStatus, QStringLiteral("ALL"))
    KV_PROPERTY(QString, selectedOwnership, setSelectedOwnership, QStringLiteral("ALL"))
    Q_PROPERTY(QVariantList partnerProductCatalog READ partnerProductCatalog NOTIFY partnerDataChanged)
    // The partner the assigned-product list was read for (0: none read).
    KV_READONLY_PROPERTY(qint64, assignedId, setAssignedId, 0)
    KV_READONLY_PROPERTY(double, ledgerTotalOutstanding, setLedgerTotalOutstanding, 0.0)
    KV_READONLY_PROPERTY(bool, isLedgerLoading, setIsLedgerLoading, false)
    KV_READONLY_PROPERTY(bool, isHistoryLoading, setIsHistoryLoading, false)
    KV_READONLY_PROPERTY(bool, isCreditLoading, setIsCreditLoading, false)
    KV_READONLY_PROPERTY(bool, isRecordingPayment, setIsRecordingPayment, false)
    KV_READONLY_PROPERTY(bool, isAssignedProductsLoading, setIsAssignedProductsLoading, false)
    KV_READONLY_PROPERTY(bool, isProductCatalogLoading, setIsProductCatalogLoading, false)
    // A partner or policy save is out: further saves are ignored.
    KV_READONLY_PROPERTY(bool, isSaving, setIsSaving, false)
    // The form's four loads for the opened partner ran (the form fills from them once).
    KV_READONLY_PROPERTY(qint64, formLoadedId, setFormLoadedId, 0)
public:
    explicit PartnerController(QObject *parent = nullptr);
    explicit PartnerController(std::shared_ptr<MilkDistributionRepo> repo);
    void onInit();

    PagedListModel *list() const { return m_list; }
    MilkRecordSlot *selected() const { return m_selected; }
    QVariantMap partnerPolicy() const;
    // {"available": bool, "currentBalance", "availableCredit", "creditLimit", "creditLimitPercentage"};
    // a failed read is "available": false (the screens show "unavailable", never 0).
    QVariantMap credit() const;
    QVariantList ledgerEntries() const { return json::toVariant(m_ledger).toList(); }
    QVariantList historyEntries() const { return json::toVariant(m_history).toList(); }
    QVariantList partnerAssignedProducts() const { return json::toVariant(m_assigned).toList(); }

    QCoro::Task<> getPartners(bool refresh = false);
    // Opens a partner: its record, policy, credit and lists are bound to this id from now on.
    QCoro::Task<> getPartnerById(qint64 id);
    QCoro::Task<> loadPartnerCreditInfo(qint64 id, std::optional<QString> storeId = std::nullopt);
    QCoro::Task<> loadPartnerLedger(qint64 id);
    QCoro::Task<> loadPartnerHistory(qint64 id);
    QCoro::Task<> getPartnerPolicy(qint64 id);
    // One partner's card in the list read again in place (after a payment), the pages and scroll kept.
    QCoro::Task<> refreshListRow(qint64 id);
    QCoro::Task<> loadAssignedProducts(qint64 id);
    QCoro::Task<bool> createPartner(Json body);
    QCoro::Task<bool> updatePartner(qint64 id, Json body);
    QCoro::Task<bool> deletePartner(qint64 id);
    QCoro::Task<bool> recordPartnerLedgerPayment(qint64 id, std::optional<QString> note, QString paymentMethod,
                                                 double amount);
    QCoro::Task<bool> updatePartnerPolicy(qint64 id, Json body);
    QCoro::Task<> loadPartnerProductCatalog(qint64 id);
    QCoro::Task<bool> updateAssignedProducts(qint64 id, Json list);
    QVariantList partnerProductCatalog() const { return json::toVariant(m_catalog).toList(); }

    // The screens' entry points; each acts on the partner of the id it names.
    // The detail: the record and the credit figures (with the selected store), the lists emptied.
    Q_INVOKABLE void openDetail(qint64 id);
    // The form: record, assigned products, catalogue and policy, one after another.
    Q_INVOKABLE void openForm(qint64 id);
    Q_INVOKABLE void openPolicy(qint64 id);
    Q_INVOKABLE void loadLedger(qint64 id);
    Q_INVOKABLE void loadHistory(qint64 id);
    // Saves the form (id 0: a new partner); an edit runs only on the loaded record of that id. The result
    // comes as saveFinished; a save while one is out is ignored.
    Q_INVOKABLE void savePartner(qint64 id, const QVariantMap &form);
    Q_INVOKABLE QVariantMap formErrors(const QVariantMap &form) const { return milk::partnerFormErrors(form); }
    Q_INVOKABLE void savePolicy(qint64 id, const QVariantMap &form);
    Q_INVOKABLE void removePartner(qint64 id);
    // "CREDIT" or "DEBIT" (sent negative); the amount as typed.
    Q_INVOKABLE void recordPayment(qint64 id, const QString &amount, const QString &type, const QString &method,
                                   const QString &note);
    // Assigned products of the opened partner, sent whole; refused until that partner's list was read.
    Q_INVOKABLE void addAssigned(qint64 id, const QString &productId, const QString &variantId);
    Q_INVOKABLE void pickAssigned(qint64 id, const QVariant &productId, const QVariant &variantId);
    Q_INVOKABLE void removeAssigned(qint64 id, const QVariant &productId, const QVariant &variantId);
    // The factory product picker over the inventory's catalogue pages.
    Q_INVOKABLE void preparePicker();
    Q_INVOKABLE void searchPicker(const QString &text);
    Q_INVOKABLE void pickerNextPage();

    Q_INVOKABLE void applyFilters();
    Q_INVOKABLE void clearFilters();
    Q_INVOKABLE void loadFirstPage();
    qint64 openedId() const { return m_opened; }

Q_SIGNALS:
    void partnerDataChanged();
    void saveFinished(bool ok);
    void policySaveFinished(bool ok);
    void deleteFinished(bool ok);
    void paymentFinished(qint64 id, bool ok);
    void assignedFinished(qint64 id, bool ok);

private:
    void open(qint64 id);
    QCoro::Task<> formLoads(qint64 id);
    void sendAssigned(qint64 id, Json list, bool clearFields);
    QCoro::Task<std::optional<Json>> fetchPartner(QString id);

    PagedListModel *m_list;
    MilkRecordSlot *m_selected;
    qint64 m_opened = 0;
    Json m_policy;
    qint64 m_policyFor = 0; // the partner whose policy m_policy is (0: none read)
    std::optional<Json> m_credit;
    Json m_ledger = Json::array();
    Json m_history = Json::array();
    Json m_assigned = Json::array();
    Json m_catalog = Json::array();
    QString m_pickerSearch;
};
