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
    QString discountType;
    QString paymentMethod, paymentStatus, orderStatus;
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
// One line of an order body; one line of a ticket.
Json orderLine(const Cart &line);
Json kotLine(const Cart &line);
// The tickets an order bills, "$"-joined: a table's billed tickets, else those the cashier selected.
Json kotIdsText(const OrderBodySale &sale);
// "yyyy-MM-dd HH:mm:ss.zzz".
QString forDateText(const QDateTime &date);

} // namespace orderbodies
