#pragma once
// The GRN list and the GRN opened by id; every action names its GRN and is refused unless that GRN is loaded.

#include "core/Json.h"
#include "core/KeyedRecordModel.h"
#include "core/Property.h"
#include "milk/core/MilkMasterController.h"
#include "milk/grn/Grn.h"

#include <QDateTime>
#include <QHash>
#include <QVariantMap>
#include <optional>

class GrnController : public MilkMasterController
{
    Q_OBJECT
    Q_PROPERTY(QObject *list READ list CONSTANT)
    // The loaded GRNs the filters leave, kept in step by id.
    Q_PROPERTY(KeyedRecordModel *rows READ rowsModel CONSTANT)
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
    KeyedRecordModel *rowsModel() { return &m_rowsModel; }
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
    KeyedRecordModel m_rowsModel;
};
