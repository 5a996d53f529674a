#pragma once
// The order screens' money requests, each worked out from the figures its caller passes (pure functions: no
// controller, no screen state): a bill's payment update and the accept of an online order. Held to the
// server's contract by backend/lib/contracts/orders.js ("order/changeOrderStatus/<id>").

#include "core/Json.h"
#include "orders/OrderCharges.h"

#include <QList>
#include <QString>

// What a payment update says of one bill.
struct PaymentUpdate
{
    QString status;                   // the bill's status after the update
    double amountCollected = 0;       // everything collected on the bill so far
    QString paymentMethod = QStringLiteral("CASH");
    QList<SplitPaymentMethod> split;  // the parts of a "CASH + UPI" payment
    double grandTotal = 0;            // the bill's total: collecting it makes the bill paid
};

namespace orderrequests {

// {"status", "paymentStatus", "paymentMethod", "amountCollected" (text, 150 as "150.0"), "paymentSplit"}.
Json paymentUpdate(const PaymentUpdate &update);
// An online order accepted: only its status changes; the payment the order carries stays as the server
// holds it (its method, what was collected, its split).
Json accept();

} // namespace orderrequests
