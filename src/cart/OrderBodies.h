#pragma once
// The order, edit, appointment and KOT request bodies, as sent, worked out from the sale alone (pure
// functions; no QML, no session, no registry): the engine fills an `OrderBodySale` and reads the body.
// Held to the server's contract by backend/lib/contracts/orders.js and tables.js.

#include "cart/Cart.h"
#include "core/Json.h"
#include "orders/BulkTableResponse.h"
#include "orders/OrderCharges.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

// The sale as the bodies read it: its lines and every field a body carries, at the moment it is sent.
struct OrderBodySale
{
    QList<Cart> lines;
    // The order's line ids of each line key (an edit names the lines it changes).
    QHash<QString, QList<qint64>> editIds;
    BulkTables table;
    // The ids of the running tickets of every table a bill on `table` covers (a merge group's too).
    QStringList billedKotIds;
    std::optional<qint64> selectedOrderId;
    QList<QPair<qint64, bool>> selectedKotIds;
    qint64 tableOrderId = 0;
    QString storeId;
    QString customerType, customerName, customerMobile, customerGst, customerAddress, customerBirthday;
    double discount = 0, discountValue = 0, tax = 0, cgst = 0, sgst = 0, grandTotal = 0, roundOff = 0;
    bool roundOffEnabled = false;
    QString discountType;
    QString paymentMethod, paymentStatus, orderStatus;
    // An edit: the bill opened was paid (its "Paid" box turned off now says it is owed again).
    bool editedBillWasPaid = false;
    QList<SplitPaymentMethod> paymentSplit;
    QString amountCollectedText, remarks;
    double dueAmount = 0;
    QDateTime selectedDate;
    Json otherCharges;
    double tableCharges = 0, tableChargesTax = 0, tableChargesTaxRate = 0;
    qint64 pax = 1;
    QString assignedStaffName;
    qint64 assignedStaffId = 0;
    QString tableNoText, kotRemark;
};

// A table's settlement as the cashier leaves it in the pending-payment dialog.
struct TableSettlement
{
    QString paymentMethod = QStringLiteral("CASH");
    // The parts of a "CASH + UPI" payment, or of one that took what the bill took when it was made with another
    // method than the rest: each part under the method it was taken with.
    QList<SplitPaymentMethod> split;
    double amountCollected = 0;
    // What the bill is let off at settlement: exactly the shortfall written off, to the paisa (0 for none).
    double writeOff = 0;
    // A temporary table is removed once it is settled.
    bool deleteTempTable = true;
};

namespace orderbodies {

// A new order (CREATE).
Json order(const OrderBodySale &sale);
// The edit of the order being edited (UPDATE).
Json edit(const OrderBodySale &sale);
// An appointment's order.
Json appointment(const OrderBodySale &sale, const QString &appointmentId, const QString &amountCollectedText,
                 const QStringList &attachmentUrls);
// A new kitchen ticket numbered `kotNo`.
Json kot(const OrderBodySale &sale, qint64 kotNo);
// The bill a line goes on: a new order, an edit of one, an appointment's bill.
enum class LineFor { Create, Edit, Appointment };
// What a line of an edit or an appointment's bill carries beside the line itself.
struct LineExtras
{
    std::optional<qint64> orderProductId; // an edit: the order's line this one changes (left out when none)
    QStringList attachmentUrls;           // an appointment's bill: the booking's files, on every line
};
// One line of an order body, the same for every bill; `use` only adds or leaves out the keys that bill's
// contract names ("name" and "description" on a new order, "orderProductId" on an edit, "id" and
// "attachmentUrls" on an appointment's bill, "extraFields" but there).
Json orderLine(const Cart &line, LineFor use, const LineExtras &extras = {});
// One line of a ticket.
Json kotLine(const Cart &line);
// The tickets an order bills, "$"-joined: a table's billed tickets, else those the cashier selected.
Json kotIdsText(const OrderBodySale &sale);
// The settlement of `table` ("order/markTablePaid"): its open bill paid as `settlement` says, in `storeId`.
Json settlement(const BulkTables &table, const QString &storeId, const TableSettlement &settlement);
// The settlement's parts as the server keeps them: a "CASH + UPI" payment's, or those of more than one method.
Json settlementSplit(const TableSettlement &settlement);
// The settlement that frees another table of a merged group: its tickets were on the main table's bill.
Json freeMergedTable(const BulkTables &table, const QString &storeId, const QString &paymentMethod);
// "yyyy-MM-dd HH:mm:ss.zzz".
QString forDateText(const QDateTime &date);

} // namespace orderbodies
