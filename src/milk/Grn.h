#pragma once
// Goods-received notes: the server makes one for each delivered stop (and each verified pickup); the
// partner receives it with the one-time password sent to it (STRICT) or at once (AUTO), the factory
// may force a pending one; a received AUTO GRN may be disputed within its window and the factory
// resolves the dispute (optionally locked against reopening).
//
// `GrnController` holds the list (the kit's list model: generations, de-duplicated pages) and the GRN
// opened by id in a record slot; every action names its GRN and is refused unless that GRN is loaded.
// The OTP state is kept per GRN. `GrnDisputeController` raises, resolves and reopens disputes;
// `GrnConfigController` holds the factory's receipt settings.

#include "core/Json.h"
#include "core/Property.h"
#include "milk/MilkMasters.h"

#include <QDateTime>
#include <QHash>
#include <QVariantMap>
#include <optional>

namespace milk::grn {

// The GRN record; never raises: the first value of the wrong kind ends the reading (logged), the
// fields read before it are kept and "partial" is true. Items and the dispute are read on their own.
Json readGrn(const Json &json);
Json readItem(const Json &json);
Json readDispute(const Json &json);
Json readConfig(const Json &json);
// The records written back: every key of the record in its order, null where it holds none; a GRN's
// "items" and "dispute" only when it holds them; its amounts and delivery are not written.
Json grnToJson(const Json &grn);
Json itemToJson(const Json &item);
Json disputeToJson(const Json &dispute);
Json configToJson(const Json &config);
// "26h 4m 5s" while the instant lies ahead (or now); empty once it has passed.
QString countdown(const QDateTime &until, const QDateTime &now);
// The dispute window left: "Xh Ym left", or empty once passed.
QString windowLeft(const QDateTime &receivedAt, qint64 hours, const QDateTime &now);
// The item entries of a receive: received/accepted/rejected per item, defaults from the dispatched quantity.
Json receiveItems(const Json &items, const QVariantMap &entered);

// An item's received quantity: quantityReceived, else quantityDispatched, else 0.
double receivedOf(const Json &item);
// The stock adjustment of a resolution, one entry per item: the rejected quantity typed (0..received)
// or the item's own, the rest accepted, the reason trimmed when not blank.
Json adjustmentItems(const Json &items, const QVariantMap &rejected, const QVariantMap &reasons);
// The resolve body: storeId, resolution, resolutionNotes, adjustStock, reopenDisabled and, with adjust
// stock on and entries, "adjustment": {"items"}.
Json resolveBody(const QString &storeId, const QString &resolution, const QString &notes, bool adjustStock,
                 const Json &items, bool reopenDisabled);
// "Dispute resolved successfully", with the ledger change the reply reports (|delta| > 0.001).
QString resolveToast(const Json &data);
// The result dialogs of the POS stock sync tools.
QString backfillText(const Json &result);
QString reconcileText(const Json &result);

} // namespace milk::grn

class GrnController : public MilkMasterController
{
    Q_OBJECT
    Q_PROPERTY(QObject *list READ list CONSTANT)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(QObject *selected READ selected CONSTANT)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY busyChanged)
    KV_PROPERTY(QString, statusFilter, setStatusFilter, QStringLiteral("ALL"))
    KV_PROPERTY(QString, modeFilter, setModeFilter, QStringLiteral("ALL"))
    KV_PROPERTY(QString, startDate, setStartDate, QString())
    KV_PROPERTY(QString, endDate, setEndDate, QString())
    // Narrow the loaded rows (the list request carries neither).
    KV_PROPERTY(QString, searchQuery, setSearchQuery, QString())
    KV_PROPERTY(QString, dispatchFilter, setDispatchFilter, QString())
public:
    static constexpr const char *kNoPartner = "Partner ID not found for current user";

    explicit GrnController(QObject *parent = nullptr);
    explicit GrnController(std::shared_ptr<MilkDistributionRepo> repo);
    void onInit();

    PagedListModel *list() const { return m_list; }
    QVariantList rows() const;
    MilkRecordSlot *selected() const { return m_selected; }
    bool isBusy() const { return m_acting; }

    // Only a loaded "FACTORY_OWNER" record sees every GRN.
    Q_INVOKABLE bool canViewAllGrns() const;
    Q_INVOKABLE bool canRaiseDispute(const QVariantMap &grn) const;
    // Whether the OTP of that GRN was sent in this session.
    Q_INVOKABLE bool otpSent(const QString &grnId) const { return m_otpSent.contains(grnId); }

    QCoro::Task<> getGrns();
    QCoro::Task<bool> getGrnById(QString id);
    // "sendOtp", "receive" ({otpCode, items}), "autoReceive" ({items}), "force".
    QCoro::Task<bool> act(QString action, QString id, Json input);
    QCoro::Task<std::optional<QString>> grnIdByPickup(QString pickupId);

    Q_INVOKABLE void reload();
    Q_INVOKABLE void open(const QString &id);
    Q_INVOKABLE void run(const QString &action, const QString &id, const QVariantMap &input = {});
    // The factory list's "Force": the GRN of that id is read, then forced (answers actionFinished "force").
    Q_INVOKABLE void forceFromList(const QString &id);
    Q_INVOKABLE QVariantList receiveItems(const QVariantList &items, const QVariantMap &entered) const;
    Q_INVOKABLE static QString countdownText(const QString &until);
    Q_INVOKABLE static QString windowText(const QString &receivedAt, const QVariant &hours);
    Q_INVOKABLE static QString timeText(const QString &iso, bool comma = false);
    // Whether the text reads as an ISO-8601 date-time.
    Q_INVOKABLE static bool readsAsTime(const QString &iso);
    // An evidence or delivery photo's address: a web address as it is, else under the web base address.
    Q_INVOKABLE static QString photoUrl(const QString &address);
    // What the file preview shows of one dispute evidence entry: {url, fileName, type ("pdf" | "image")},
    // or {error} when it has no address to show.
    Q_INVOKABLE static QVariantMap evidencePreview(const QString &entry);

Q_SIGNALS:
    void rowsChanged();
    void busyChanged();
    void otpChanged();
    void actionFinished(const QString &action, bool ok);

private:
    QCoro::Task<std::optional<Json>> fetchGrn(QString id);
    std::optional<QString> storeId() const;
    // The next page not yet read, while a search is typed.
    void readNextPageForSearch();

    PagedListModel *m_list;
    MilkRecordSlot *m_selected;
    QHash<QString, QDateTime> m_otpSent; // GRN id -> when its OTP was sent
    bool m_acting = false;
};

class GrnDisputeController : public MilkMasterController
{
    Q_OBJECT
    Q_PROPERTY(QObject *dispute READ dispute CONSTANT)
    Q_PROPERTY(QVariantList photos READ photos NOTIFY photosChanged)
    Q_PROPERTY(bool isUploading READ isUploading NOTIFY photosChanged)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY busyChanged)
public:
    using Uploader = std::function<QCoro::Task<std::optional<QString>>(QString path)>;

    explicit GrnDisputeController(QObject *parent = nullptr);
    explicit GrnDisputeController(std::shared_ptr<MilkDistributionRepo> repo);

    MilkRecordSlot *dispute() const { return m_dispute; }
    // Each photo with its own address: [{path, url, uploading}].
    QVariantList photos() const;
    bool isUploading() const;
    bool isBusy() const { return m_acting; }

    // The upload of one evidence photo; replaced in tests.
    static void setUploader(Uploader uploader);

    QCoro::Task<bool> raise(QString grnId, Json body);
    // input: {resolution, resolutionNotes, adjustStock, reopenDisabled, items}.
    QCoro::Task<bool> resolve(QString grnId, Json input);
    QCoro::Task<bool> reopen(QString grnId);

    Q_INVOKABLE void open(const QString &grnId);
    Q_INVOKABLE void addPhoto(const QString &path);
    Q_INVOKABLE void removePhoto(const QString &path);
    Q_INVOKABLE void clearPhotos();
    Q_INVOKABLE void run(const QString &action, const QString &grnId, const QVariantMap &input = {});
    Q_INVOKABLE QVariantList adjustmentItems(const QVariantList &items, const QVariantMap &rejected, const QVariantMap &reasons) const;
    Q_INVOKABLE static double receivedOf(const QVariantMap &item);

Q_SIGNALS:
    void photosChanged();
    void busyChanged();
    void actionFinished(const QString &action, bool ok);

private:
    // The call with the client's own success toast.
    QCoro::Task<bool> sendFixed(QString operation, Json args, Texts texts);
    struct Photo
    {
        QString path;
        QString url;
        bool uploading = true;
    };
    QList<Photo> m_photos;
    MilkRecordSlot *m_dispute;
    bool m_acting = false;
};

class GrnConfigController : public MilkMasterController
{
    Q_OBJECT
    Q_PROPERTY(QVariantMap config READ config NOTIFY configChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY configChanged)
    KV_READONLY_PROPERTY(bool, posSyncEnabled, setPosSyncFlag, false)
    KV_READONLY_PROPERTY(bool, isPosSyncRunning, setIsPosSyncRunning, false)
public:
    explicit GrnConfigController(QObject *parent = nullptr);
    explicit GrnConfigController(std::shared_ptr<MilkDistributionRepo> repo);
    void onInit();

    QVariantMap config() const { return m_config ? json::toVariant(*m_config).toMap() : QVariantMap(); }
    bool loaded() const { return m_config.has_value(); }

    QCoro::Task<> load();
    QCoro::Task<bool> save(Json changes);

    // The POS stock sync: its flag in the distribution configuration's metadata (a change is merged over
    // the metadata last read), the backfill and the reconciliation.
    QCoro::Task<> loadPosSync();
    QCoro::Task<bool> setPosSync(bool enabled);
    QCoro::Task<std::optional<Json>> posSyncTool(bool reconcile, Json options);

    Q_INVOKABLE void reload();
    Q_INVOKABLE void update(const QVariantMap &changes);
    Q_INVOKABLE void reloadPosSync();
    Q_INVOKABLE void setPosSyncEnabled(bool enabled);
    Q_INVOKABLE void runBackfill();
    Q_INVOKABLE void runReconcile(bool createAdjustments, double tolerance);

Q_SIGNALS:
    void configChanged();
    void saveFinished(bool ok);
    void posSyncFinished(bool ok);
    // The tool's result as the dialog shows it.
    void posSyncResult(const QString &title, const QString &text);

private:
    std::optional<Json> m_config;
    std::optional<Json> m_metadata; // the distribution configuration's metadata, last read
    QString m_metadataStore;
    bool m_saving = false;
};
