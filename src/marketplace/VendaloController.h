#pragma once
// The store's link to the Vendalo marketplace and the marketplace's orders: connection state, the three
// order lists of the orders screen, the order that arrived last over the live channel, and the actions
// of the order card (accept with a preparation time, reject, ready, delete, KOT and bill printing).
// One instance for the process, found by type.

#include "core/KeyedRecordModel.h"
#include "core/Property.h"
#include "core/Seam.h"
#include "marketplace/VendaloModels.h"
#include "marketplace/VendaloRepo.h"

#include <QCoroTask>
#include <QJSValue>
#include <QList>
#include <QObject>
#include <QPair>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

// What a marketplace KOT carries.
struct VendaloKot
{
    qint64 id = 0;
    QString dateText;
    QString customerName;
    QList<QPair<QString, qint64>> items; // name -> quantity, first place kept for a repeated name
    QStringList instructions;
};

class VendaloController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found through the registry")
    KV_READONLY_PROPERTY(bool, isNewLoading, setIsNewLoading, false)
    KV_READONLY_PROPERTY(bool, isProgressLoading, setIsProgressLoading, false)
    KV_READONLY_PROPERTY(bool, isCompletedLoading, setIsCompletedLoading, false)
    KV_PROPERTY(bool, hasNewOrder, setHasNewOrder, false)
    KV_PROPERTY(QString, connectionIdController, setConnectionIdController, QString())
    KV_PROPERTY(QString, prepTimeController, setPrepTimeController, QStringLiteral("20"))
    KV_READONLY_PROPERTY(bool, isVendaloConnected, setIsVendaloConnected, false)
    KV_READONLY_PROPERTY(bool, isVendaloEnable, setIsVendaloEnable, false)
    // The three order lists as rows keyed by id: an order read again, or one more arriving, keeps the other cards.
    Q_PROPERTY(KeyedRecordModel *newOrders READ newOrderModel CONSTANT)
    Q_PROPERTY(KeyedRecordModel *progressOrders READ progressOrderModel CONSTANT)
    Q_PROPERTY(KeyedRecordModel *completedOrders READ completedOrderModel CONSTANT)
    Q_PROPERTY(QVariantMap currentOrder READ currentOrderMap NOTIFY currentOrderChanged)

public:
    // Printing of marketplace orders, provided by the printing feature (empty: nothing is printed).
    struct Printing
    {
        Seam<QCoro::Task<>(VendaloKot kot)> printKot{"Vendalo.printKot"};
        Seam<QCoro::Task<>(VendaloItem order)> printBill{"Vendalo.printBill"};
    };
    static Printing &printing();

    static inline const QString kUnableToConnect = QStringLiteral("Unable to Connect \n Try After Sometime");
    static inline const QString kUnableToChange = QStringLiteral("Unable to Cancel Accept\nTry After Sometimes");
    static inline const QString kSellerPrefix = QStringLiteral("https://vendalo.in/seller/");
    static constexpr int kAcceptPrepDefault = 20;

    explicit VendaloController(QObject *parent = nullptr);

#ifdef Q_MOC_RUN
    // QML starts these without waiting for them.
    Q_INVOKABLE void getAllConnectionsByStoreId();
    Q_INVOKABLE void disconnectWithVendalo();
    Q_INVOKABLE void getNewVendaloBooking();
#endif

    void onInit();

    QCoro::Task<> getAllConnectionsByStoreId();
    static std::vector<StoreConnection> parseStoreConnections(const Json &list);
    QCoro::Task<> getNewVendaloBooking();
    QCoro::Task<> getProgressVendaloBooking();
    QCoro::Task<> getCompletedVendaloBooking();
    QCoro::Task<> getOrderByOrderId(QString orderId);
    QCoro::Task<bool> changeStatus(QString status, QString id, std::optional<int> prepTime = std::nullopt);
    QCoro::Task<> deleteVendaloOrder(QString id);
    // Flips the enabled flag at once and sends it; without a store id nothing is sent (logged).
    Q_INVOKABLE void toggleVendalo();
    QCoro::Task<bool> connectWithVendalo(QString vendaloId);
    QCoro::Task<bool> disconnectWithVendalo();

    // Order card steps.
    QCoro::Task<> printKot(VendaloItem item);
    QCoro::Task<> acceptPlaced(VendaloItem item, bool fromNotification);
    // Why the typed preparation time may not be sent, naming the field ("" for whole minutes, or left empty for
    // the usual time). The accept asks it before anything is sent.
    Q_INVOKABLE QString prepTimeError() const;
    QCoro::Task<> rejectPlaced(VendaloItem item, bool fromNotification);
    QCoro::Task<> markReady(VendaloItem item);

    const std::vector<VendaloItem> &newOrders() const { return m_newOrders; }
    const std::vector<VendaloItem> &progressOrders() const { return m_progressOrders; }
    const std::vector<VendaloItem> &completedOrders() const { return m_completedOrders; }
    const VendaloItem &currentOrder() const { return m_currentOrder; }
    void setCurrentOrder(const VendaloItem &order);
    const std::optional<StoreConnection> &vendaloConnection() const { return m_vendaloConnection; }

    QVariantList newOrdersList() const { return listOf(m_newOrders); }
    QVariantList progressOrdersList() const { return listOf(m_progressOrders); }
    QVariantList completedOrdersList() const { return listOf(m_completedOrders); }
    KeyedRecordModel *newOrderModel() { return &m_newOrderModel; }
    KeyedRecordModel *progressOrderModel() { return &m_progressOrderModel; }
    KeyedRecordModel *completedOrderModel() { return &m_completedOrderModel; }
    QVariantMap currentOrderMap() const { return m_currentOrder.toVariant(); }

    // --- rules of the card ---------------------------------------------------------------------------
    // {badge, actions ("acceptReject" | "ready" | ""), icon ("kot" | "print" | "")} of a status.
    Q_INVOKABLE static QVariantMap statusLook(const QString &status);
    // The field's whole number, `fallback` when the text is not one.
    static int wholeOr(const QString &text, int fallback);
    Q_INVOKABLE static QString minusPrepTime(const QString &text);
    Q_INVOKABLE static QString plusPrepTime(const QString &text);
    static VendaloKot kotFor(const VendaloItem &item);
    // The bare seller id of a connect-form text.
    Q_INVOKABLE static QString bareVendaloId(const QString &text);

    // --- QML entry points: start the step, then call `done` (when callable) --------------------------
    Q_INVOKABLE void reloadList(int tab);
    Q_INVOKABLE void requestDelete(qint64 id, const QJSValue &done = {});
    Q_INVOKABLE void requestKot(qint64 id, const QJSValue &done = {});
    Q_INVOKABLE void requestBill(qint64 id, const QJSValue &done = {});
    Q_INVOKABLE void requestAccept(qint64 id, bool fromNotification, const QJSValue &done = {});
    Q_INVOKABLE void requestReject(qint64 id, bool fromNotification, const QJSValue &done = {});
    Q_INVOKABLE void requestReady(qint64 id, const QJSValue &done = {});
    // The connect form's submit: false (with the toast) for an empty field; else connects and calls done.
    Q_INVOKABLE bool submitConnect(const QJSValue &done = {});
    // The live-event dialog closed: a later order opens its own dialog again.
    Q_INVOKABLE void notificationDialogClosed();
    Q_INVOKABLE void stopOrderSound();

Q_SIGNALS:
    void newOrdersChanged();
    void progressOrdersChanged();
    void completedOrdersChanged();
    void currentOrderChanged();

private:
    enum class ListKind { New, Progress, Completed };
    QCoro::Task<> reload(ListKind kind);
    static QVariantList listOf(const std::vector<VendaloItem> &orders);
    std::optional<VendaloItem> findOrder(qint64 id) const;
    QString selectedStoreId() const;
    void applyConnection(const StoreConnection &c);
    void reloadOnceAStoreIsSelected(ListKind kind);

    VendaloRepo m_repo;
    QMetaObject::Connection m_waitForStore;
    QList<ListKind> m_waitingLists;
    std::vector<VendaloItem> m_newOrders;
    KeyedRecordModel m_newOrderModel, m_progressOrderModel, m_completedOrderModel;
    std::vector<VendaloItem> m_progressOrders;
    std::vector<VendaloItem> m_completedOrders;
    VendaloItem m_currentOrder;
    // The orders whose accept is on its way: a second press while one waits sends nothing.
    QSet<qint64> m_accepting;
    std::optional<StoreConnection> m_vendaloConnection;
    quint64 m_connectionWrites = 0; // connects, disconnects and switches answered: older list answers are dropped
};
