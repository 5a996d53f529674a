// Order and KOT bodies in the form the cart sends them, for tests that put bills and tickets on the stand-in
// directly: every key the server's contract asks for, and figures that add up the way the server checks them.
//
//   Json bill = orderbodies::order({orderbodies::line(5, "Cola", 1, 40, 28)});
//   bill["customerType"] = "DINE_IN"; bill["tableId"] = 4; bill["tableNo"] = 4;
//   orderbodies::collect(bill, 0); // nothing collected yet
#pragma once

#include "TestBackend.h"
#include "core/Json.h"

#include <QDateTime>
#include <QString>
#include <cmath>
#include <initializer_list>

namespace orderbodies {

inline double round2(double v)
{
    return std::round((v + 1e-9) * 100.0) / 100.0;
}

// One counted line of `quantity` pieces at `price` before tax, taxed at `taxRate` percent.
inline Json line(qint64 productId, const QString &name, int quantity, double price, double taxRate = 0)
{
    const double tax = round2(price * quantity * taxRate / 100.0);
    Json l = Json::object();
    l["name"] = name.toStdString();
    l["productId"] = productId;
    l["variantId"] = nullptr;
    l["quantity"] = quantity;
    l["price"] = price;
    l["pricePerUnit"] = price;
    l["discount"] = 0;
    l["discountType"] = "amount";
    l["tax"] = tax;
    l["remark"] = nullptr;
    l["taxId"] = nullptr;
    l["description"] = "";
    l["taxRate"] = taxRate;
    l["hsn"] = nullptr;
    l["unitName"] = "PCS";
    l["unit"] = 1;
    l["unitId"] = nullptr;
    l["addons"] = Json::array();
    l["extraFields"] = "[]";
    l["lineTax"] = nullptr;
    l["lineTotal"] = round2(price * quantity + tax);
    l["batchId"] = nullptr;
    l["batchNumber"] = nullptr;
    l["expiryDate"] = nullptr;
    l["manufacturingDate"] = nullptr;
    l["serialNumbers"] = nullptr;
    return l;
}

// Sets the amount collected and the payment status it makes.
inline void collect(Json &order, double amount)
{
    order["amountCollected"] = amount;
    order["paymentStatus"] = amount + 0.005 >= order["grandTotal"].get<double>() ? "PAID" : "PENDING";
}

// A counter bill of the demo store with these lines, paid in cash in full.
inline Json order(std::initializer_list<Json> items)
{
    Json list = Json::array();
    double value = 0, tax = 0;
    for (const Json &l : items) {
        list.push_back(l);
        value += l["lineTotal"].get<double>() - l["tax"].get<double>();
        tax += l["tax"].get<double>();
    }
    tax = round2(tax);
    Json b = Json::object();
    b["items"] = list;
    b["discount"] = 0;
    b["discountType"] = "amount";
    b["discountValue"] = 0;
    b["tax"] = tax;
    b["storeId"] = kiravo::test::demo::kStoreId;
    b["paymentMethod"] = "CASH";
    b["customerType"] = "PICKUP";
    b["orderType"] = "ORDER";
    b["customerName"] = "";
    b["customerPhone"] = "";
    b["amountCollected"] = 0;
    b["previousDue"] = 0;
    b["remarks"] = "";
    b["forDate"] = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toStdString();
    b["kotIds"] = "";
    b["otherCharges"] = Json::array();
    b["tableCharges"] = 0;
    b["tableChargesTax"] = 0;
    b["pax"] = 1;
    b["tableChargesTaxRate"] = 0;
    b["tableId"] = nullptr;
    const qint64 paise = std::llround(tax * 100);
    b["cgstAmount"] = double(paise / 2) / 100.0;
    b["sgstAmount"] = double(paise - paise / 2) / 100.0;
    b["igstAmount"] = 0;
    b["gstNumber"] = "";
    b["tableNo"] = nullptr;
    b["orderId"] = nullptr;
    b["id"] = nullptr;
    b["assignedStaffName"] = nullptr;
    b["assignedStaffId"] = nullptr;
    b["addressLine1"] = "";
    b["status"] = "COMPLETED";
    b["birthday"] = "";
    b["paymentStatus"] = "PAID";
    b["paymentSplit"] = Json::array();
    b["grandTotal"] = round2(value + tax);
    b["roundOff"] = 0;
    collect(b, b["grandTotal"].get<double>());
    return b;
}

// One KOT line of `quantity` pieces at `price` (tax included).
inline Json kotLine(qint64 productId, const QString &name, int quantity, double price)
{
    Json l = Json::object();
    l["name"] = name.toStdString();
    l["quantity"] = QString::number(quantity).toStdString();
    l["amount"] = round2(price * quantity);
    l["productId"] = QString::number(productId).toStdString();
    l["variantId"] = nullptr;
    l["price"] = QString::number(price, 'f', 1).toStdString();
    l["pricePerUnit"] = price;
    l["priceWithOutTax"] = price;
    l["totalAmount"] = QString::number(round2(price * quantity), 'f', 1).toStdString();
    l["unit"] = 1;
    l["unitName"] = "PCS";
    l["unitId"] = nullptr;
    l["remark"] = nullptr;
    l["addOns"] = Json::array();
    l["batchId"] = nullptr;
    l["batchNumber"] = nullptr;
    l["expiryDate"] = nullptr;
    l["manufacturingDate"] = nullptr;
    l["serialNumbers"] = nullptr;
    return l;
}

// A KOT of the demo store for table `tableNo`.
inline Json kot(qint64 tableNo, std::initializer_list<Json> items)
{
    Json b = Json::object();
    b["storeId"] = kiravo::test::demo::kStoreId;
    b["kotNo"] = "4242";
    b["tableNo"] = tableNo;
    b["tableName"] = QString::number(tableNo).toStdString();
    b["remarks"] = "";
    Json list = Json::array();
    for (const Json &l : items)
        list.push_back(l);
    b["kotItems"] = list;
    return b;
}

} // namespace orderbodies
