#pragma once
// Milk stock after delivery: returns (request, factory decisions, quality check), partner-to-partner
// transfers, the returnable-crate ledger, milk batches and the expiry lists. Records are read into
// plain JSON maps for the screens; every figure is the server's. Each open record sits in a slot bound
// to the id the screen asked for, so a screen never shows another record's figures.

#include "core/Json.h"
#include "core/Property.h"
#include "milk/MilkMasters.h"
#include "milk/UserAccess.h"

#include <QDateTime>
#include <QMap>
#include <QStringList>

namespace milk {

// ---- records ------------------------------------------------------------------------------------

// A return and its lines, read leniently (a wrong type never fails a field); raises JsonTypeError when
// the return or one of its lines is not an object.
Json readReturn(const Json &json);
Json readReturnItem(const Json &json);
// A transfer: the read stops at the first key of a wrong kind, keeping what was read (the console
// names the key).
Json readTransfer(const Json &json);
// The crate records, strict: raises JsonTypeError for a value of another kind.
Json readCratePolicy(const Json &json);
Json readCrateLedger(const Json &json);
Json readCrateTransaction(const Json &json);
Json readCrateAging(const Json &json);
// A milk batch (strict; raises JsonTypeError), a near-expiry batch and a wastage record (lenient).
Json readMilkBatch(const Json &json);
Json readNearExpiry(const Json &json);
Json readWastage(const Json &json);

// A built request, or the reason none is sent.
struct Built
{
    Json body;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// The returns list query: storeId; the user's partner (partners only); the factory tab or the status
// filter; the reason; the dates. A partner without a partner id is refused (no store-wide list).
Built returnsQuery(const QString &storeId, bool factory, std::optional<qint64> partnerId, const QString &tab,
                   const QString &status, const QString &reason, const QString &startDate, const QString &endDate);
// The request body: storeId first, the given keys in order, the resolved partner id last as an integer.
Built returnRequestBody(const Json &given, const QString &storeId, bool factory, std::optional<qint64> accessPartner);
// "Invalid" for a quantity field holding a negative number or a text that is no number; "" otherwise.
QString qcFieldError(const QString &text);
// The variants a return line of this product may name: those of the partner's assigned entries for
// the product ("variantId" an integer or its text); every variant when no entry names one.
QVariantList assignedVariants(const QVariantMap &product, const QVariantList &assigned);
// The quality-check lines {"id", "quantityAccepted", "quantityRejected"} for a return's lines and the
// typed fields (by position); the error names the first line that fails.
Built qcItems(const Json &returnRecord, const QStringList &accepted, const QStringList &rejected);

// The partner keys of the transfer list requests for a user, one request each: the factory (or a user
// without a partner) asks once with none; a partner asks {"senderPartnerId": id}, {"recipientPartnerId": id},
// or both (two requests) for its transfers on either side.
std::vector<Json> transferPartnerKeys(const QString &accessLevel, std::optional<qint64> partnerId, const QString &direction);
// The rows of several transfer lists as one: each id once (its first row), newest request first.
std::vector<Json> mergeTransferRows(const std::vector<std::vector<Json>> &lists);
// The loaded rows whose transfer number (or id), sender or recipient name holds the text, case-blind.
std::vector<Json> searchTransfers(const std::vector<Json> &rows, const QString &query);
// The batches a transfer line may take: available quantity above 0, not expired at `now`, of the
// product (and the variant when one is chosen); oldest production first, undated last.
Json transferBatches(const Json &batches, qint64 productId, std::optional<qint64> variantId, const QDateTime &now);
// The credit block: {"show", "available", "exceeds", "warning", "over"}; a recipient without a credit
// limit counts as 0 available.
QVariantMap creditBlock(const QVariant &creditLimit, double used, double total, const QString &pricingMode,
                        bool recipientChosen);

// The pending crates of a "pending" answer: keys that are no whole number are skipped, values that are
// none count as 0.
QMap<qint64, int> pendingMap(const Json &data);
// The crate inventory count of one key: an integer, or a text of one; 0 otherwise.
int inventoryCount(const Json &data, const char *key);
// The hub's face for an access level once it has loaded: "owner" (factory side), "partner", or "".
QString crateHubFace(const QString &accessLevel, bool accessLoaded);
// A crate movement's body, the seven keys in order; or the first refusal of the form.
Built crateTransactionBody(std::optional<qint64> partnerId, const QString &type, const QString &quantity,
                           const QString &reason, const QString &referenceId, const QString &date);

// The expiry tests of a batch's expiry text at `now` (no zone: local time).
bool isExpired(const QString &expiry, const QDateTime &now);
bool isExpiringSoon(const QString &expiry, const QDateTime &now);

} // namespace milk

// ---- returns ----------------------------------------------------------------------------------------

class ReturnsController : public MilkMasterController
{
    Q_OBJECT
    Q_PROPERTY(QObject *list READ list CONSTANT)
    Q_PROPERTY(QObject *selected READ selected CONSTANT)
    Q_PROPERTY(bool isFactory READ isFactory NOTIFY accessChanged)
    KV_PROPERTY(QString, statusFilter, setStatusFilter, QStringLiteral("ALL"))
    KV_PROPERTY(QString, reasonFilter, setReasonFilter, QStringLiteral("ALL"))
    KV_PROPERTY(QString, startDate, setStartDate, QString())
    KV_PROPERTY(QString, endDate, setEndDate, QString())
    KV_PROPERTY(QString, factoryStatusTab, setFactoryStatusTab, QStringLiteral("REQUESTED"))
public:
    explicit ReturnsController(QObject *parent = nullptr);
    explicit ReturnsController(std::shared_ptr<MilkDistributionRepo> repo);
    void onInit();

    PagedListModel *list() const { return m_list; }
    MilkRecordSlot *selected() const { return m_selected; }
    bool isFactory() const;

    QCoro::Task<> getReturns();
    QCoro::Task<bool> getReturnById(QString id);
    QCoro::Task<bool> requestReturn(Json body);
    // "approve", "reject", "transit", "arrive", "qc", "close".
    QCoro::Task<bool> runAction(QString action, QString id, Json input);

    Q_INVOKABLE void reload();
    Q_INVOKABLE void open(const QString &id);
    Q_INVOKABLE void request(const QVariantMap &body);
    Q_INVOKABLE void act(const QString &action, const QString &id, const QString &reason = QString());
    Q_INVOKABLE QString fieldError(const QString &text) const { return milk::qcFieldError(text); }
    Q_INVOKABLE void submitQc(const QString &id, const QVariantMap &qc, const QStringList &accepted,
                              const QStringList &rejected);
    Q_INVOKABLE void uploadPhoto(const QString &path);
    // The partner's assigned products (their catalogue rows) through the partner controller; answered by assignedLoaded.
    Q_INVOKABLE void loadAssigned(const QVariant &partnerId);
    // The products of `products` (the inventory's list) among the assigned entries, in that list's order.
    Q_INVOKABLE QVariantList assignedProducts(const QVariantList &products, const QVariantList &assigned) const;

Q_SIGNALS:
    void accessChanged();
    void assignedLoaded(const QString &partnerId, const QVariantList &assigned);
    void requestFinished(bool ok);
    void actionFinished(const QString &action, bool ok);
    void photoUploaded(const QString &path, const QString &url);

private:
    QCoro::Task<std::optional<Json>> fetchReturn(QString id);
    PagedListModel *m_list;
    MilkRecordSlot *m_selected;
};

// ---- transfers --------------------------------------------------------------------------------------

class TransferController : public MilkMasterController
{
    Q_OBJECT
    Q_PROPERTY(QObject *list READ list CONSTANT)
    Q_PROPERTY(QObject *selected READ selected CONSTANT)
    Q_PROPERTY(QVariantList transfers READ transfers NOTIFY transfersChanged)
    Q_PROPERTY(QVariantList partners READ partners NOTIFY partnersChanged)
    Q_PROPERTY(bool isFactorySide READ isFactorySide NOTIFY accessChanged)
    Q_PROPERTY(QString ownPartnerId READ ownPartnerId NOTIFY accessChanged)
    KV_PROPERTY(QString, statusFilter, setStatusFilter, QStringLiteral("ALL"))
    KV_PROPERTY(QString, pricingModeFilter, setPricingModeFilter, QStringLiteral("ALL"))
    KV_PROPERTY(QString, directionFilter, setDirectionFilter, QStringLiteral("ALL"))
    KV_PROPERTY(QString, searchQuery, setSearchQuery, QString())
    KV_READONLY_PROPERTY(double, creditUsed, setCreditUsed, 0)
    KV_READONLY_PROPERTY(bool, isLoadingCredit, setIsLoadingCredit, false)
public:
    explicit TransferController(QObject *parent = nullptr);
    explicit TransferController(std::shared_ptr<MilkDistributionRepo> repo);
    void onInit();

    PagedListModel *list() const { return m_list; }
    MilkRecordSlot *selected() const { return m_selected; }
    QVariantList transfers() const;
    QVariantList partners() const { return json::toVariant(m_partners).toList(); }
    bool isFactorySide() const;
    QString ownPartnerId() const;

    QCoro::Task<> getTransfers(bool refresh = false);
    QCoro::Task<bool> getTransferById(QString id);
    QCoro::Task<bool> createTransfer(Json body);
    // "approve", "reject", "execute", "cancel".
    QCoro::Task<bool> runAction(QString action, QString id, QString reason);
    // The credit position of the chosen recipient; an answer for an earlier choice is dropped.
    QCoro::Task<> loadCredit(std::optional<qint64> partnerId);

    Q_INVOKABLE void reload();
    Q_INVOKABLE void open(const QString &id);
    Q_INVOKABLE void act(const QString &action, const QString &id, const QString &reason = QString());
    Q_INVOKABLE void create(const QVariantMap &body);
    Q_INVOKABLE void chooseRecipient(const QVariant &partnerId);
    // The active partners a transfer may name (the server decides which the user sees).
    Q_INVOKABLE void loadPartners();
    Q_INVOKABLE QVariantMap credit(const QVariant &creditLimit, double total, const QString &mode, bool chosen) const
    {
        return milk::creditBlock(creditLimit, creditUsed(), total, mode, chosen);
    }
    Q_INVOKABLE QVariantList batchesFor(const QVariantList &batches, qint64 productId, const QVariant &variantId) const;

Q_SIGNALS:
    void accessChanged();
    void transfersChanged();
    void partnersChanged();
    void createFinished(bool ok);
    void actionFinished(const QString &action, bool ok);

private:
    QCoro::Task<std::optional<Json>> fetchTransfer(QString id);
    PagedListModel *m_list;
    MilkRecordSlot *m_selected;
    Json m_partners = Json::array();
    quint64 m_creditToken = 0;
};

// ---- crates -----------------------------------------------------------------------------------------

class CrateController : public MilkMasterController
{
    Q_OBJECT
    Q_PROPERTY(QVariantMap policy READ policy NOTIFY policyChanged)
    Q_PROPERTY(bool hasPolicy READ hasPolicy NOTIFY policyChanged)
    Q_PROPERTY(QVariantMap ledger READ ledger NOTIFY ledgerChanged)
    Q_PROPERTY(bool hasLedger READ hasLedger NOTIFY ledgerChanged)
    Q_PROPERTY(QString ledgerPartnerId READ ledgerPartnerId NOTIFY ledgerChanged)
    Q_PROPERTY(QVariantList transactions READ transactions NOTIFY transactionsChanged)
    Q_PROPERTY(QVariantMap agingReport READ agingReport NOTIFY agingChanged)
    Q_PROPERTY(bool hasAging READ hasAging NOTIFY agingChanged)
    Q_PROPERTY(bool isFactoryOwner READ isFactoryOwner NOTIFY accessChanged)
    Q_PROPERTY(QString hubFace READ hubFace NOTIFY accessChanged)
    Q_PROPERTY(QString currentPartnerId READ currentPartnerId NOTIFY accessChanged)
    KV_READONLY_PROPERTY(bool, isPolicyLoading, setIsPolicyLoading, false)
    KV_READONLY_PROPERTY(QString, policyError, setPolicyError, QString())
    KV_READONLY_PROPERTY(bool, isLedgerLoading, setIsLedgerLoading, false)
    KV_READONLY_PROPERTY(QString, ledgerError, setLedgerError, QString())
    KV_READONLY_PROPERTY(bool, isTransactionsLoading, setIsTransactionsLoading, false)
    KV_READONLY_PROPERTY(QString, transactionsError, setTransactionsError, QString())
    KV_READONLY_PROPERTY(bool, isAgingLoading, setIsAgingLoading, false)
    KV_READONLY_PROPERTY(QString, agingError, setAgingError, QString())
    KV_PROPERTY(bool, autoChargeEligibleOnly, setAutoChargeEligibleOnly, false)
    KV_READONLY_PROPERTY(int, availableQuantity, setAvailableQuantity, 0)
    KV_READONLY_PROPERTY(int, distributed, setDistributed, 0)
    KV_READONLY_PROPERTY(int, totalInCirculation, setTotalInCirculation, 0)
    KV_READONLY_PROPERTY(bool, isInventoryLoading, setIsInventoryLoading, false)
    KV_READONLY_PROPERTY(QString, inventoryError, setInventoryError, QString())
public:
    explicit CrateController(QObject *parent = nullptr);
    explicit CrateController(std::shared_ptr<MilkDistributionRepo> repo);
    void onInit() {}

    QVariantMap policy() const { return m_policy ? json::toVariant(*m_policy).toMap() : QVariantMap(); }
    bool hasPolicy() const { return m_policy.has_value(); }
    QVariantMap ledger() const { return m_ledger ? json::toVariant(*m_ledger).toMap() : QVariantMap(); }
    bool hasLedger() const { return m_ledger.has_value(); }
    QString ledgerPartnerId() const { return m_ledgerFor ? QString::number(*m_ledgerFor) : QString(); }
    QVariantList transactions() const { return json::toVariant(m_transactions).toList(); }
    QVariantMap agingReport() const { return m_aging ? json::toVariant(*m_aging).toMap() : QVariantMap(); }
    bool hasAging() const { return m_aging.has_value(); }
    bool isFactoryOwner() const;
    QString hubFace() const;
    QString currentPartnerId() const;

    QCoro::Task<> getPolicy();
    QCoro::Task<bool> updatePolicy(Json policy);
    // The ledger of this partner from now on: another partner's figures are dropped at once.
    QCoro::Task<> getLedger(qint64 partnerId);
    QCoro::Task<> getTransactions(std::optional<qint64> partnerId = std::nullopt);
    QCoro::Task<bool> createTransaction(Json body);
    QCoro::Task<> getAgingReport();
    QCoro::Task<> getCrateInventory();
    QCoro::Task<bool> receiveCrateStock(int quantity, QString reason);
    QCoro::Task<QMap<qint64, int>> getPendingForPartners(QList<qint64> partnerIds);

    Q_INVOKABLE void loadPolicy();
    // The owner hub's loads: the policy first, then the aging report and the stock (and the selected
    // partner's ledger and movements; on opening, the partner list) together.
    Q_INVOKABLE void loadOwnerHub(bool opening, const QVariant &selectedPartnerId);
    // After the policy screen closes: the policy, then the aging report.
    Q_INVOKABLE void reloadAfterPolicy();
    Q_INVOKABLE void savePolicy(const QVariantMap &policy);
    Q_INVOKABLE void loadLedger(const QVariant &partnerId);
    Q_INVOKABLE void loadAging();
    Q_INVOKABLE void loadInventory();
    Q_INVOKABLE void addStock(const QString &quantity, const QString &reason);
    // Checks the form; sends the movement or toasts the refusal. The outcome comes as transactionFinished.
    Q_INVOKABLE void record(const QVariant &partnerId, const QString &type, const QString &quantity,
                            const QString &reason, const QString &referenceId, const QString &date);

Q_SIGNALS:
    void accessChanged();
    void policyChanged();
    void ledgerChanged();
    void transactionsChanged();
    void agingChanged();
    void policySaved(bool ok);
    void transactionFinished(bool ok);

private:
    std::optional<Json> m_policy;
    std::optional<Json> m_ledger;
    std::optional<qint64> m_ledgerFor;
    quint64 m_ledgerToken = 0;
    Json m_transactions = Json::array();
    std::optional<Json> m_aging;
};

// ---- batches and expiry -----------------------------------------------------------------------------

namespace milk {

class MilkBatchController : public MilkMasterController
{
    Q_OBJECT
    Q_PROPERTY(QObject *list READ list CONSTANT)
    Q_PROPERTY(QObject *selected READ selected CONSTANT)
    KV_PROPERTY(QString, selectedStatus, setSelectedStatus, QStringLiteral("ALL"))
    KV_PROPERTY(qint64, selectedProductId, setSelectedProductId, 0)
    // The store's whole local catalogue, for the product choices of the batch and transfer forms
    // (the inventory's list holds one page only); empty until loadCatalogue answers.
    KV_PROPERTY(QVariantList, catalogue, setCatalogue, {})
public:
    explicit MilkBatchController(QObject *parent = nullptr);
    explicit MilkBatchController(std::shared_ptr<MilkDistributionRepo> repo);
    void onInit();

    PagedListModel *list() const { return m_list; }
    MilkRecordSlot *selected() const { return m_selected; }

    // A refresh supersedes every load before it; a plain load appends without doubles.
    QCoro::Task<> getBatches(bool refresh = false, std::optional<QString> storeId = std::nullopt,
                             std::optional<qint64> variantId = std::nullopt);
    QCoro::Task<bool> getBatchById(qint64 id);
    QCoro::Task<bool> createBatch(Json body);
    QCoro::Task<bool> updateBatch(qint64 id, Json body);
    QCoro::Task<bool> deleteBatch(qint64 id);

    Q_INVOKABLE void applyFilters();
    Q_INVOKABLE void open(const QString &id);
    Q_INVOKABLE void save(const QString &id, const QVariantMap &body);
    Q_INVOKABLE void remove(const QString &id);
    // The available batches of a product (and variant) for an item dialog; the answer comes as
    // batchesFor(token, rows) and an older token's answer is dropped by the dialog.
    Q_INVOKABLE int loadAvailable(qint64 productId, const QVariant &variantId);
    Q_INVOKABLE bool expired(const QVariant &expiry) const;
    Q_INVOKABLE bool expiringSoon(const QVariant &expiry) const;
    Q_INVOKABLE void loadCatalogue();

Q_SIGNALS:
    void saveFinished(bool ok);
    void removeFinished(bool ok);
    void batchesFor(int token, const QVariantList &rows);

private:
    QCoro::Task<std::optional<Json>> fetchBatch(QString id);
    QCoro::Task<ListPage> fetchBatches();
    PagedListModel *m_list;
    MilkRecordSlot *m_selected;
    std::optional<QString> m_storeArg;
    std::optional<qint64> m_variantArg;
    int m_token = 0;
};

} // namespace milk

class ExpiryController : public MilkMasterController
{
    Q_OBJECT
    Q_PROPERTY(QVariantList nearExpiry READ nearExpiry NOTIFY nearExpiryChanged)
    Q_PROPERTY(QVariantList wastage READ wastage NOTIFY wastageChanged)
    KV_PROPERTY(int, hours, setHours, 6)
public:
    explicit ExpiryController(QObject *parent = nullptr);
    explicit ExpiryController(std::shared_ptr<MilkDistributionRepo> repo);
    void onInit();

    QVariantList nearExpiry() const { return json::toVariant(m_near).toList(); }
    QVariantList wastage() const { return json::toVariant(m_wastage).toList(); }

    // The window of the moment; an answer for an earlier window is dropped.
    QCoro::Task<> fetchNearExpiry();
    QCoro::Task<> fetchWastage();

    Q_INVOKABLE void reloadNearExpiry();
    Q_INVOKABLE void chooseHours(int hours);
    Q_INVOKABLE void reloadWastage();

Q_SIGNALS:
    void nearExpiryChanged();
    void wastageChanged();

private:
    Json m_near = Json::array();
    Json m_wastage = Json::array();
    quint64 m_nearToken = 0;
};

namespace milk {
// The live events' reload of the returns or batch list; false when that controller is not registered.
QCoro::Task<bool> reloadStockList(bool returns);
} // namespace milk
