#pragma once
// What the order screens hold while they are open, on top of the process-wide OrderController:
// the order details (one order, its status actions, online-order acceptance, printing), the payment
// update form, the bill search and the order edit that hands an order to the cart.

#include "core/KeyedRecordModel.h"
#include "core/Property.h"
#include "orders/OrderModel.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

class OrderController;

class OrderDetailsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 orderId READ orderId WRITE setOrderId NOTIFY orderIdChanged)
    Q_PROPERTY(QVariantMap order READ order NOTIFY orderChanged)
    Q_PROPERTY(bool hasOrder READ hasOrder NOTIFY orderChanged)
    // The order's lines as the details show them (`OrderScreens::lineViews`), kept in step by place and name.
    Q_PROPERTY(KeyedRecordModel *lines READ lines CONSTANT)
    Q_PROPERTY(QString statusAction READ statusAction NOTIFY orderChanged)
    KV_PROPERTY(QString, selectedStatus, setSelectedStatus, QStringLiteral("PENDING"))
    KV_PROPERTY(QString, statusComments, setStatusComments, {})
    KV_PROPERTY(bool, toPrintKot, setToPrintKot, false)
    KV_PROPERTY(bool, isPrintOrder, setIsPrintOrder, false)
    KV_READONLY_PROPERTY(bool, busy, setBusy, false)
    // The last fetch found no such order.
    KV_READONLY_PROPERTY(bool, notFound, setNotFound, false)
    // What the last print of this screen sent: "receipt", "receiptAndKot", "kot" or "none".
    KV_READONLY_PROPERTY(QString, lastPrint, setLastPrint, {})

public:
    explicit OrderDetailsModel(QObject *parent = nullptr);

    qint64 orderId() const { return m_orderId; }
    void setOrderId(qint64 id);
    QVariantMap order() const { return m_orderMap; }
    bool hasOrder() const { return m_order.has_value(); }
    KeyedRecordModel *lines() const { return m_lines; }
    QString statusAction() const;
    const std::optional<OrderModel> &orderRecord() const { return m_order; }

    // Shows the passed record at once (when there is one), then the server's copy.
    Q_INVOKABLE void start(const QVariant &passed);
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void accept();
    Q_INVOKABLE void decline();
    // A direct change (with a reason for a cancellation or rejection).
    Q_INVOKABLE void changeStatus(const QString &status, const QString &reason);
    // The details' print button: under the loading overlay the store's print settings are read again, then
    // the receipt and/or KOT go by the order's type and those settings; printFinished() follows.
    Q_INVOKABLE void print();
    QCoro::Task<> printNow();
    Q_INVOKABLE void assignTable(qint64 tableId, qint64 tableNo, bool makePending);
    // Silences the looping order alert of a new online order.
    Q_INVOKABLE static void stopSound();

    QCoro::Task<> load(std::optional<OrderModel> passed);
    QCoro::Task<bool> refreshNow();
    // Accepting: the sound stops, the server is told; only when it accepts, the chosen tickets print
    // and the screen closes (acceptFinished(true)).
    QCoro::Task<bool> acceptOrder();
    QCoro::Task<bool> declineOrder();
    QCoro::Task<bool> changeStatusNow(QString status, QString reason);

Q_SIGNALS:
    void orderIdChanged();
    void orderChanged();
    void acceptFinished(bool ok);
    void declineFinished(bool ok);
    void statusChangeFinished(bool ok);
    void printFinished();

private:
    void setOrder(std::optional<OrderModel> order);
    void printAccepted(const OrderModel &order, const QString &what);
    OrderController *orders() const;

    qint64 m_orderId = 0;
    std::optional<OrderModel> m_order;
    QVariantMap m_orderMap;
    KeyedRecordModel *m_lines = new KeyedRecordModel(this);
};

// The payment update dialog's form. Every opening starts afresh (empty amount, "CASH"); a split
// ("CASH + UPI") must add up to the amount with no part below 0.
class PaymentUpdateForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    KV_PROPERTY(QString, amountText, setAmountText, {})
    KV_PROPERTY(QString, paymentMethod, setPaymentMethod, QStringLiteral("CASH"))
    KV_PROPERTY(QString, cashText, setCashText, {})
    KV_READONLY_PROPERTY(double, grandTotal, setGrandTotal, 0)
    Q_PROPERTY(double amount READ amount NOTIFY amountTextChanged)
    Q_PROPERTY(QString upiText READ upiText NOTIFY partsChanged)
    Q_PROPERTY(bool showSplitFields READ showSplitFields NOTIFY paymentMethodChanged)
    Q_PROPERTY(double difference READ difference NOTIFY amountTextChanged)
    Q_PROPERTY(QStringList paymentMethods READ paymentMethods CONSTANT)

public:
    explicit PaymentUpdateForm(QObject *parent = nullptr);

    double amount() const;
    QString upiText() const;
    bool showSplitFields() const;
    double difference() const { return amount() - grandTotal(); }
    static QStringList paymentMethods();

    // A fresh form for one order.
    Q_INVOKABLE void open(double grandTotal);
    // The translation key of what is wrong, or empty when the form may be sent.
    Q_INVOKABLE QString problem() const;
    // Why a typed figure is no figure the form may send (the amount above 0, a split's cash 0 or more), in the
    // shared rule's words naming the field; "" when both are figures. Asked before anything is sent.
    Q_INVOKABLE QString figuresError() const;
    // Sends the status with the payment; updated(true) on success, else the form stays as it is.
    Q_INVOKABLE void submit(qint64 orderId, const QString &status);
    QCoro::Task<bool> submitNow(qint64 orderId, QString status);

Q_SIGNALS:
    void partsChanged();
    void updated(bool ok);
};

// The bill search dialog: a search after a pause in typing (500 ms), results in reply order.
class BillSearchModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The bills found, kept by id: a search typed further keeps the rows of the bills still found.
    Q_PROPERTY(KeyedRecordModel *searchResults READ resultRows CONSTANT)
    KV_PROPERTY_MEMBERS(QVariantList, searchResults, setSearchResults, {})
    KV_READONLY_PROPERTY(bool, isSearching, setIsSearching, false)
    KV_READONLY_PROPERTY(QString, text, setText, {})

public:
    explicit BillSearchModel(QObject *parent = nullptr);

    // Every change of the field: restarts the delay; an empty text clears the results at once.
    Q_INVOKABLE void search(const QString &text);
    // The request itself (also without the delay).
    QCoro::Task<QVariantList> searchBills(QString text);
    // Fetches the chosen bill's order: orderReady(order or null, id), or a toast when it has no id.
    Q_INVOKABLE void select(const QVariantMap &bill);
    KeyedRecordModel *resultRows() { return &m_resultRows; }

Q_SIGNALS:
    void orderReady(const QVariant &order, qint64 orderId);

private:
    KeyedRecordModel m_resultRows;
    QTimer m_delay;
    QString m_pending;
};

// Loads an order into the cart for editing (the freshest copy when the server has one) and reports
// whether the admin PIN must be asked before the billing page opens.
class OrderEditing : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static OrderEditing &instance();
    static OrderEditing *create(class QQmlEngine *, class QJSEngine *);

    // Fetches the order fresh and reports it (`fetched`); the cart takes it only with begin(), after the
    // admin PIN where one is needed, so a refused PIN leaves the cart as it was.
    Q_INVOKABLE void load(const QVariantMap &order);
    Q_INVOKABLE void begin();
    Q_INVOKABLE void drop() { m_pending.reset(); }
    QCoro::Task<bool> fetchNow(std::optional<OrderModel> order, qint64 orderId);
    QCoro::Task<bool> beginNow();
    // fetchNow then beginNow.
    QCoro::Task<bool> loadNow(std::optional<OrderModel> order, qint64 orderId);
    // Leaving an order screen abandons an edit that was not finished.
    Q_INVOKABLE void abandonUnfinished();

Q_SIGNALS:
    // The order to edit: needsPin says whether the admin PIN must be entered before begin().
    void fetched(const QVariantMap &order, bool needsPin);
    // The cart holds the order.
    void loaded(const QVariantMap &order, bool needsPin);
    void failed();

private:
    OrderEditing() = default;
    std::optional<OrderModel> m_pending;
    bool m_pendingNeedsPin = false;
};
