#pragma once
// Partner-to-partner transfers: the list, the transfer opened and its steps.

#include "core/Json.h"
#include "core/KeyedRecordModel.h"
#include "core/Property.h"
#include "milk/core/MilkMasterController.h"
#include "milk/core/UserAccess.h"
#include "milk/stock/MilkStock.h"

#include <QDateTime>
#include <QMap>
#include <QStringList>

class TransferController : public MilkMasterController
{
    Q_OBJECT
    Q_PROPERTY(QObject *list READ list CONSTANT)
    Q_PROPERTY(QObject *selected READ selected CONSTANT)
    // The loaded transfers the search leaves, kept in step by id.
    Q_PROPERTY(KeyedRecordModel *transfers READ transfersModel CONSTANT)
    // The active partners a transfer may name (the sender's choices), and the same less the partner that
    // cannot receive (the chosen sender, or the user's own partner): kept in step by id.
    Q_PROPERTY(KeyedRecordModel *partners READ partnersModel CONSTANT)
    Q_PROPERTY(KeyedRecordModel *recipients READ recipientsModel CONSTANT)
    Q_PROPERTY(bool isFactorySide READ isFactorySide NOTIFY accessChanged)
    Q_PROPERTY(QString ownPartnerId READ ownPartnerId NOTIFY accessChanged)
    KV_PROPERTY(QString, statusFilter, setStatusFilter, QStringLiteral("ALL"))
    KV_PROPERTY(QString, pricingModeFilter, setPricingModeFilter, QStringLiteral("ALL"))
    KV_PROPERTY(QString, directionFilter, setDirectionFilter, QStringLiteral("ALL"))
    KV_PROPERTY(QString, searchQuery, setSearchQuery, QString())
    KV_READONLY_PROPERTY(double, creditUsed, setCreditUsed, 0)
    KV_READONLY_PROPERTY(bool, isLoadingCredit, setIsLoadingCredit, false)
    // The sending partner's stock by product id (text) → litres, from its day sheet; known once read.
    Q_PROPERTY(QVariantMap senderStock READ senderStock NOTIFY senderStockChanged)
    Q_PROPERTY(bool senderStockKnown READ senderStockKnown NOTIFY senderStockChanged)
public:
    explicit TransferController(QObject *parent = nullptr);
    explicit TransferController(std::shared_ptr<MilkDistributionRepo> repo);
    void onInit();

    PagedListModel *list() const { return m_list; }
    MilkRecordSlot *selected() const { return m_selected; }
    QVariantList transfers() const;
    KeyedRecordModel *transfersModel() { return &m_transfersModel; }
    KeyedRecordModel *partnersModel() { return &m_partnerRows; }
    KeyedRecordModel *recipientsModel() { return &m_recipientRows; }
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
    // Whether this user decides (approves or rejects) the transfer: the factory side, or the sending partner's
    // own user; the recipient is offered only what it may do (execute, cancel).
    Q_INVOKABLE bool decides(const QVariant &transfer) const;
    Q_INVOKABLE void create(const QVariantMap &body);
    Q_INVOKABLE void chooseRecipient(const QVariant &partnerId);
    // The active partners a transfer may name (the server decides which the user sees).
    Q_INVOKABLE void loadPartners();
    // The partner left out of the recipients (none for an empty or null id).
    Q_INVOKABLE void excludeRecipient(const QVariant &partnerId);
    // The loaded active partner of that id (empty when there is none).
    Q_INVOKABLE QVariantMap partner(const QVariant &partnerId) const;
    Q_INVOKABLE QVariantMap credit(const QVariant &creditLimit, double total, const QString &mode, bool chosen) const
    {
        return milk::creditBlock(creditLimit, creditUsed(), total, mode, chosen);
    }
    // The sender's stock, read for the form (none: forgotten); an answer for an earlier sender is dropped, a
    // failed read leaves it unknown (the server then says what it refuses).
    Q_INVOKABLE void loadSenderStock(const QVariant &partnerId);
    QVariantMap senderStock() const;
    bool senderStockKnown() const { return m_senderStock.has_value(); }
    // The form's words before sending: the first product the lines move beyond the sender's stock ("Not
    // enough stock of Toned Milk: 0.00 L held, 1.00 L to transfer"); empty when they fit or the stock is unknown.
    Q_INVOKABLE QString stockRefusal(const QVariantList &items) const;
    Q_INVOKABLE QVariantList batchesFor(const QVariantList &batches, qint64 productId, const QVariant &variantId) const;

Q_SIGNALS:
    void accessChanged();
    void transfersChanged();
    void partnersChanged();
    void senderStockChanged();
    void createFinished(bool ok);
    void actionFinished(const QString &action, bool ok);

private:
    QCoro::Task<std::optional<Json>> fetchTransfer(QString id);
    PagedListModel *m_list;
    MilkRecordSlot *m_selected;
    Json m_partners = Json::array();
    QString m_excludedRecipient;
    KeyedRecordModel m_partnerRows, m_recipientRows;
    void syncPartnerRows();
    quint64 m_creditToken = 0;
    std::optional<QMap<qint64, double>> m_senderStock;
    quint64 m_stockToken = 0;
    KeyedRecordModel m_transfersModel;
};
