/*
 * Builds the JSON bodies for changing an order's status, with payment figures or without; sending
 * them is left to the caller.
 */
#include "orders/OrderRequests.h"

#include "orders/OrderJson.h"

// For a grandTotal of 100, collecting 99.996 gives "PAID" (100.001 covers it) and 99.99 gives
// "PENDING".
Json orderrequests::paymentUpdate(const PaymentUpdate &u)
{
    Json body = Json::object();
    body["status"] = json::ss(u.status);
    // Paid once what was collected covers the total (to the paisa).
    body["paymentStatus"] = u.amountCollected + 0.005 >= u.grandTotal ? "PAID" : "PENDING";
    body["paymentMethod"] = json::ss(u.paymentMethod);
    body["amountCollected"] = json::ss(orderjson::shortest(u.amountCollected));
    body["paymentSplit"] = paymentSplitList(u.paymentMethod, u.split);
    return body;
}

Json orderrequests::accept()
{
    Json body = Json::object();
    body["status"] = "ACCEPTED";
    return body;
}
