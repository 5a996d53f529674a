#pragma once
// The table sale's operations (a service): kitchen tickets made from the sale (a ticket whose reply
// was lost stays in doubt and is looked up before anything is sent again), a running ticket's line changed
// or removed, the table's charge, its settlement and an order seated at a table. Its state is the sale's
// (cart/Sale, cart/SalePayment, cart/SaleTable) and, for the open tickets, tables/KotActions'. The cart
// module registers it beside the sale; QML binds to it (`Registry.get("TableSale")`).

#include "cart/OrderBodies.h"
#include "cart/OrderReconcile.h"
#include "core/Json.h"
#include "core/Property.h"
#include "net/BaseResponse.h"
#include "orders/BulkTableResponse.h"
#include "orders/Kot.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class Sale;
class SalePayment;
class SaleTable;

class TableSale : public QObject
{
    Q_OBJECT
    // A ticket whose reply was lost: the kitchen may have it (looked up before it is sent again).
    KV_READONLY_PROPERTY(bool, kotInDoubt, setKotInDoubt, false)
    // The open tickets are loading (tables/KotActions).
    Q_PROPERTY(bool isKotListLoading READ isKotListLoading NOTIFY isKotListLoadingChanged)

public:
    TableSale(std::shared_ptr<Sale> sale, std::shared_ptr<SalePayment> payment, std::shared_ptr<SaleTable> table,
              QObject *parent = nullptr);

    // The registered service (nullptr before the cart module is up).
    static TableSale *current();

    // ---- tickets ---------------------------------------------------------------------------------
    // Sends the sale's lines as a ticket for the selected table; a second call while one is out sends nothing.
    QCoro::Task<BaseResponse> createKot();
    // The ticket's line `index` with a new remark and quantity (0 removes it), stock checked first; the
    // caller's ticket is unchanged unless the server took the change.
    QCoro::Task<BaseResponse> updateKot(KOT kot, int index, std::optional<QString> remark,
                                        std::optional<qint64> enteredQuantity = std::nullopt,
                                        bool refreshTableList = true);
    QCoro::Task<BaseResponse> deleteKotById(qint64 kotId, std::optional<qint64> variantId, qint64 productId,
                                            qint64 quantity);
    const QList<KOT> &kotList() const;
    bool isKotListLoading() const;
    QCoro::Task<> getKotList();
    // The ticket a create may have made; `known`: tickets listed before it was sent (never it). nullopt when
    // the list could not be read.
    QCoro::Task<std::optional<orderreconcile::Result>> lookUpSentKot(Json body, QDateTime sentAt, QSet<qint64> known);
    // The store file's rows of the tickets this run has in doubt (one at most per table).
    QSet<qint64> kotDoubtRows() const;
    // The tickets that existed before a ticket in doubt was sent, as its store file row keeps them.
    static QSet<qint64> knownKotIds(const Json &extra);
    // The key of the table a ticket's body names.
    static QString kotTableKey(const Json &body);
    Json buildKotBody(qint64 kotNo) const;
    static Json buildKotUpdateBody(const KOT &kot, const QString &storeId);
    static double calculateTotalKot(const BulkTables &table);

    // ---- the table's bill ------------------------------------------------------------------------
    // Settles the table as `settlement` says (a merged group's other tables freed with it); true when the
    // server took it. The body is built from the arguments alone (orderbodies::settlement).
    QCoro::Task<bool> markTablePaid(BulkTables table, TableSettlement settlement);
    void toggleCheckbox(std::optional<bool> value);
    void toggleDelCheckbox(std::optional<bool> value);
    QCoro::Task<bool> switchOrderToTableDineIn(bool needToMakeTablePending, qint64 orderId, qint64 tableId,
                                               qint64 tableNo);
    // The charge of the selected table (each table of a merged group at its own rate) becomes the sale's.
    QCoro::Task<double> tablecharges(QString tableId, QString storeId, qint64 tableNo);

Q_SIGNALS:
    void kotListChanged();
    void isKotListLoadingChanged();

private:
    // A ticket the server holds: the lists reloaded, the lines rebuilt, the envelope of the ticket.
    QCoro::Task<BaseResponse> kotCreated(Json kot);
    // A ticket whose reply was lost: its body, its fingerprint (without its random number), when it was
    // sent, the tickets the server held before (never it), its row in the store file.
    struct KotDoubt
    {
        Json body;
        QByteArray fingerprint;
        QDateTime sentAt;
        QSet<qint64> known;
        qint64 row = 0;
    };
    void keepKotDoubt(const QString &table, KotDoubt doubt);
    void endKotDoubt(const QString &table);
    // Every ticket of the server's list (nullopt when it could not be read whole).
    QCoro::Task<std::optional<std::vector<Json>>> readKotList();
    QCoro::Task<std::optional<QSet<qint64>>> kotIdsOnServer();

    std::shared_ptr<Sale> m_sale;
    std::shared_ptr<SalePayment> m_payment;
    std::shared_ptr<SaleTable> m_table;
    bool m_kotInFlight = false;
    // The tickets in doubt, by table.
    QHash<QString, KotDoubt> m_kotDoubts;
};
