#pragma once
// The sale sent as an order (a service): CREATE and UPDATE of a sale and of an appointment's order,
// the question the road waits on, the one idempotency key per sale, the create in doubt and its look-up
// (also the doubts an earlier run left in the store file), the invoice, printing and the reloads after, and
// the request bodies. The cart module registers it beside the sale; QML binds to it
// (`Registry.get("OrderSubmission")`).

#include "cart/OrderBodies.h"
#include "cart/OrderReconcile.h"
#include "core/Json.h"
#include "core/Property.h"
#include "invoices/InvoiceOrder.h"
#include "net/BaseResponse.h"
#include "orders/OrderModel.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class CustomerForm;
class Sale;
class SaleActions;
class SalePayment;
class SaleTable;
struct StockCartLine;

class OrderSubmission : public QObject
{
    Q_OBJECT
    // false while an order or an edit is out (a second tap sends nothing)
    KV_PROPERTY(bool, isOrderButtonEnabled, setIsOrderButtonEnabled, true)
    // the question the order road waits on ("" when none is open)
    KV_PROPERTY(QString, confirmationQuestion, setConfirmationQuestion, {})
    // the invoice shown after an order or an edit (the road waits until closeInvoice)
    KV_PROPERTY(bool, invoiceOpen, setInvoiceOpen, false)
    // a create whose reply was lost: the sale may be on the server and is looked up before any resend
    KV_PROPERTY(bool, orderInDoubt, setOrderInDoubt, false)
    // the last look-up of the sale in doubt was complete and found nothing: the next CREATE sends it again
    KV_PROPERTY(bool, orderNotReached, setOrderNotReached, false)
    // what the look-up of a sale left in doubt by an earlier run found ("" until one ran)
    KV_PROPERTY(QString, storedDoubtNotice, setStoredDoubtNotice, {})
    // the look-up of a sale in doubt is running
    KV_PROPERTY(bool, orderConfirming, setOrderConfirming, false)

public:
    OrderSubmission(std::shared_ptr<Sale> sale, std::shared_ptr<SalePayment> payment, std::shared_ptr<SaleTable> table,
                    std::shared_ptr<CustomerForm> customer, QObject *parent = nullptr);
    ~OrderSubmission() override;

    // The registered submission (nullptr before the cart module is up).
    static OrderSubmission *current();

    // ---- the order road ------------------------------------------------------------------------
    // The order button: validates, sends the create (or the edit in edit mode), then prints, shows the
    // invoice and reloads the screens' data (`printMode`: 0 bill, 1 bill and KOT, 2 KOT, 3 none).
    QCoro::Task<> createOrderButtonTap(bool isFromCartPage, int printMode);
    // Why the typed amount collected may not be sent, naming the field ("" for an empty text or a figure of 0 or
    // more), and the same for the parts of a split payment. The order road asks it before anything is sent.
    static QString amountCollectedError(const QString &text);
    QString paymentFiguresError() const;
    QCoro::Task<BaseResponse> createOrder();
    QCoro::Task<BaseResponse> editOrder();
    // Asks when less than the bill is collected; true to go on.
    QCoro::Task<bool> checkForAmountCollected();
    Q_INVOKABLE void answerConfirmation(bool yes);
    // The invoice view after an order was closed: the road goes on (reloads, leaving an edit).
    Q_INVOKABLE void closeInvoice();
    // `printBill`: the booking form's Print box (it starts as the store's automatic printing).
    QCoro::Task<> createAppointmentOrder(QString appointmentId, QString amountCollectedText = {},
                                         QStringList attachmentUrls = {}, bool printBill = false);
    QCoro::Task<> performAppointmentBackgroundTasks(Json data, bool hasCustomer, bool printBill);
    // A sale the store file keeps in doubt (the app ended while it was sent, or before its look-up decided
    // it) is looked up: found, the order is kept locally and named; absent, its cart comes back to be sent
    // again; not decided, its cart comes back in doubt (looked up again before any resend). Tickets left in
    // doubt are looked up too.
    QCoro::Task<> resolveStoredDoubts();
    // The cashier has read what the look-up at the start found.
    Q_INVOKABLE void dismissStoredDoubtNotice() { setStoredDoubtNotice({}); }
    // The cart holds a sale an earlier run left in flight, brought back by the look-up at the start and not
    // yet sent: "Create Sale" keeps it (its notice says to press CREATE) rather than starting a new one.
    Q_INVOKABLE bool keepsRestoredCart() const;
    // The sale's key and fingerprint forgotten: the next create is a new sale.
    void forgetOrderKey();

    // ---- the request bodies --------------------------------------------------------------------
    Json buildOrderBody() const;
    Json buildEditBody() const;
    Json buildAppointmentBody(const QString &appointmentId, const QString &amountCollectedText,
                              const QStringList &attachmentUrls) const;
    // The sale as those bodies read it (cart/OrderBodies).
    OrderBodySale bodySale() const;
    // The first of the seven order date formats that parses the date and time texts.
    static std::optional<QDateTime> parseOrderDate(const QString &dateText, const QString &timeText);
    static QString forDateText(const QDateTime &date);
    // The permission module of the order's customer type.
    QString orderPermissionModule() const;
    static QString storeId();
    // The order of the create in doubt on the server: Found with its record, NotFound, Undecided; nullopt
    // when the list could not be read. `sentAt` (when the send started: its row in the store file was written;
    // invalid: every page is read) ends the read at the first page older than the send.
    QCoro::Task<std::optional<orderreconcile::Result>> lookUpSentOrder(Json body, QDateTime sentAt);

Q_SIGNALS:
    void confirmationAnswered(bool yes);
    // The invoice view for a created or edited order; `invoice` holds the order (this object owns it until
    // the next invoice).
    void invoiceRequested(InvoiceOrder *invoice, bool wasEditMode);
    void invoiceClosed();
    // A table's bill is done: its billing page goes before the invoice shows (over the table board).
    void tablePageLeaveRequested();
    // An edit is saved and its invoice closed: the billing page the edit was opened in goes.
    void editBillingCloseRequested();

private:
    // The engine's operations of the other sections (throws once the engine is gone).
    SaleActions &engine() const;
    QCoro::Task<> handleOrderSuccess(bool isFromCartPage, bool wasEditMode, bool hasCustomer, BaseResponse response,
                                     int printMode);
    QCoro::Task<> handlePrinting(OrderModel order, int printMode);
    QCoro::Task<> refreshAppData(bool isFromCartPage, bool hasCustomer);
    // The sale's stock moves after the order the server made (queued with the stock engine: it runs on
    // while the invoice shows).
    void queueStockAfterOrder(const Json &data);
    // (the order as read once from the answer: 1,000 lines took a second reading)
    QCoro::Task<> showInvoice(OrderModel order, bool wasEditMode);
    // Whether anyone listens to invoiceRequested (the road then waits for closeInvoice; nothing listens in
    // a test of the sale alone).
    bool invoiceWatched() const;
    QList<std::optional<StockCartLine>> stockLines() const;
    void nameEditedLines(Json &order) const;
    // Replaces the temporary ids of products and variants made offline by the server's (the push's mapping);
    // the name of the first line the server has no record of yet, else "".
    static QString mapTemporaryIds(Json &body);
    void keepDoubt(const Json &body);
    void forgetDoubt();

    std::shared_ptr<Sale> m_sale;
    std::shared_ptr<SalePayment> m_payment;
    std::shared_ptr<SaleTable> m_table;
    std::shared_ptr<CustomerForm> m_customer;
    QPointer<InvoiceOrder> m_invoice; // the last invoice shown
    QByteArray m_orderKey, m_orderFingerprint; // one order per sale, also when a reply was lost
    Json m_orderInDoubtBody; // the body of the create in doubt (its "forDate" is kept for a resend)
    qint64 m_orderDoubtRow = 0; // its row in the store file (written before the create is sent)
    QDateTime m_orderSentAt;    // when the create in doubt was sent (its row's created_at in the store file)
    bool m_restoredCart = false; // keepsRestoredCart: the start put an earlier run's sale into the cart
    bool m_resolvingStored = false;
};
