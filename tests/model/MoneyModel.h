#pragma once
// The money of a shop's day worked out on its own: what every bill, customer due, stock figure, Z-report line
// and Dashboard card must read after a sequence of the shop's actions. It knows nothing of the application:
// it is fed the catalogue as the server lists it and the actions as a cashier takes them, and it answers
// figures. See README.md for where each rule comes from and where it holds a rule of its own.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace moneymodel {

// ---- numbers ----------------------------------------------------------------------------------------

// Money to the paisa, halves away from zero (a figure's nearest paisa, as a bill shows it).
inline double paise(double v)
{
    const double scaled = v * 100.0;
    const double r = std::round(scaled + (scaled >= 0 ? 1e-7 : -1e-7));
    return r / 100.0 + 0.0;
}
// The nearest whole rupee, halves away from zero.
inline double rupees(double v)
{
    return std::round(v + (v >= 0 ? 1e-9 : -1e-9)) + 0.0;
}
inline bool same(double a, double b, double within = 0.005)
{
    return std::abs(a - b) <= within + 1e-9;
}

// ---- the catalogue ------------------------------------------------------------------------------------

struct Item
{
    int64_t productId = 0;
    std::optional<int64_t> variantId;
    std::string name;
    double price = 0;   // the price before tax (the catalogue's prices in this model exclude tax)
    double taxRate = 0; // percent, in effect (the store's GST on)
    bool discountable = true; // the bill discount may apply to it
    bool managed = true;      // its stock is counted
    bool ownStock = false;    // a variant that holds its own stock (else the product's figure moves)
};

struct AddOn
{
    double price = 0;
    double taxRate = 0;
    int quantity = 1; // per unit of the line
};

// ---- a bill --------------------------------------------------------------------------------------------

struct LineIn
{
    Item item;
    int quantity = 1;
    double discount = 0;   // per unit: an amount, or a percentage of the price
    bool percentage = false;
    std::vector<AddOn> addOns;
    std::vector<int64_t> addOnIds; // the catalogue's id of each add-on (for the one who rings it up)
    double weight = 0; // a weighed line: its weight in the product's unit (KG); its quantity is then 1
};
// What a line takes from stock and is priced by: its weight when weighed, else its quantity.
inline double measureOf(const LineIn &l) { return l.weight > 0 ? l.weight : double(l.quantity); }

struct LineOut
{
    double unitNet = 0;     // one unit's price after its discount, to the paisa
    double value = 0;       // the line before tax: unitNet × quantity
    double discount = 0;    // the line's discount: (price − unitNet) × quantity
    double tax = 0;         // rate × value
    double addOnValue = 0;  // the add-ons before tax
    double addOnTax = 0;
    double total = 0;       // value + tax + add-ons with their tax
};

struct Split
{
    std::string method;
    double amount = 0;
};

// An extra charge on the bill (a dine-in service charge): a fixed amount, or a percentage of the item total.
struct Charge
{
    double value = 0;
    bool percentage = false;
    double taxRate = 0; // percent; 0 when the charge is not taxed
};

struct BillIn
{
    std::vector<LineIn> lines;
    std::vector<Charge> charges;
    double billDiscount = 0; // as typed: an amount, or a percentage of what it may apply to
    bool billPercentage = false;
    bool roundOff = false;
    double previousDue = 0;   // the picked customer's due (an advance is negative)
    std::string method = "CASH";
    std::optional<double> typed; // an amount collected typed by the cashier; none: the default
    bool paid = true;            // the checkout's "Paid" box (off: the bill is owed, settled later)
    std::vector<Split> split;    // a "CASH + UPI" bill's parts
    std::string customerPhone;   // empty: a walk-in
    std::string customerName;
};

struct BillOut
{
    std::vector<LineOut> lines;
    double itemTotal = 0;     // the lines and add-ons before tax and before the bill discount
    double itemDiscount = 0;  // the lines' own discounts
    double charges = 0;       // the extra charges before tax
    double discount = 0;      // the bill discount in money
    double tax = 0, cgst = 0, sgst = 0;
    double net = 0;           // lines less the bill discount (before tax)
    double payable = 0;       // what the screen's grand total reads: the bill, its tax and the previous due, rounded when asked
    double roundOff = 0;      // the unrounded figure less the rounded one
    double billTotal = 0;     // the bill alone (what the server keeps as the grand total): payable less the previous due
    double collected = 0;     // the amount collected
    std::string status;       // "PAID" or "PENDING"
    std::vector<Split> methods; // what was collected, by method
    double printedRoundOff = 0; // the paper's round-off: what was added to reach the grand total (signed)
};

inline LineOut line(const LineIn &in)
{
    LineOut o;
    const double p = in.item.price;
    const double off = in.percentage ? in.discount / 100.0 * p : in.discount;
    o.unitNet = paise(std::max(0.0, p - off));
    o.value = paise(o.unitNet * measureOf(in));
    o.discount = paise((p - o.unitNet) * measureOf(in));
    o.tax = in.item.taxRate / 100.0 * o.value;
    for (const AddOn &a : in.addOns) {
        const double v = a.price * a.quantity * in.quantity;
        o.addOnValue += v;
        o.addOnTax += a.taxRate / 100.0 * v;
    }
    o.total = paise(o.value + o.tax + o.addOnValue + o.addOnTax);
    return o;
}

inline BillOut bill(const BillIn &in)
{
    BillOut b;
    double base = 0, items = 0;
    for (const LineIn &l : in.lines) {
        const LineOut o = line(l);
        b.lines.push_back(o);
        items += o.value + o.addOnValue;
        b.itemDiscount += o.discount;
        if (l.item.discountable)
            base += o.value + o.addOnValue;
    }
    b.itemTotal = paise(items);
    b.itemDiscount = paise(b.itemDiscount);
    if (b.lines.empty())
        return b;
    // The extra charges: a percentage one on the item total, to the paisa; the bill discount may apply to them.
    std::vector<double> chargeAmounts;
    for (const Charge &c : in.charges) {
        const double amount = c.percentage ? paise(c.value / 100.0 * b.itemTotal) : c.value;
        chargeAmounts.push_back(amount);
        b.charges += amount;
        base += amount;
    }
    b.charges = paise(b.charges);
    const double wanted = in.billPercentage ? in.billDiscount / 100.0 * base : in.billDiscount;
    b.discount = paise(std::clamp(wanted, 0.0, base));
    // The bill discount is shared over the lines it applies to in proportion to their values, before tax.
    const double share = base > 0 ? 1.0 - b.discount / base : 1.0;
    double tax = 0;
    for (size_t i = 0; i < in.lines.size(); ++i) {
        const double k = in.lines[i].item.discountable ? share : 1.0;
        tax += (b.lines[i].tax + b.lines[i].addOnTax) * k;
    }
    for (size_t i = 0; i < in.charges.size(); ++i)
        tax += in.charges[i].taxRate / 100.0 * chargeAmounts[i] * share;
    b.tax = paise(tax);
    // The halves of the tax in whole paise that add up to it.
    const auto p = static_cast<int64_t>(std::llround(b.tax * 100));
    b.cgst = double(p / 2) / 100.0;
    b.sgst = double(p - p / 2) / 100.0;
    b.net = paise(items + b.charges - b.discount);
    const double n = b.net + b.tax + in.previousDue;
    if (in.roundOff) {
        b.payable = rupees(n);
        b.roundOff = paise(n - b.payable);
    } else {
        b.payable = paise(n);
    }
    b.printedRoundOff = paise(-b.roundOff);
    b.billTotal = paise(b.payable - in.previousDue);

    const bool credit = in.method == "CREDIT";
    if (credit || b.payable <= 0)
        b.collected = 0;
    else if (in.method == "CASH + UPI" && !in.split.empty()) {
        for (const Split &s : in.split)
            b.collected += s.amount;
        b.collected = paise(b.collected);
    } else
        b.collected = in.typed ? (in.roundOff ? rupees(*in.typed) : paise(*in.typed)) : b.payable;
    // A bill marked unpaid took nothing, unless the cashier typed a part of what it asks.
    if (!in.paid && b.collected + 0.005 >= b.payable)
        b.collected = 0;
    // A bill put on credit or marked unpaid is pending; any other is paid when what was collected covers what it asks.
    b.status = in.paid && !credit && b.collected + 0.005 >= b.payable ? "PAID" : "PENDING";
    if (in.method == "CASH + UPI" && !in.split.empty())
        b.methods = in.split;
    else if (!credit && b.collected > 0)
        b.methods = {{in.method, b.collected}};
    return b;
}

// ---- the shop --------------------------------------------------------------------------------------------

// A bill the shop keeps, as the reports read it.
struct Kept
{
    BillIn in;
    BillOut out;
    double waivedOff = 0; // a settlement's write-off
    bool deleted = false;
};

struct ZReport
{
    int orderCount = 0;
    double grossSales = 0, itemsDiscount = 0, ordersDiscount = 0, netSales = 0;
    double cgst = 0, sgst = 0, roundOff = 0, waivedOff = 0;
    double grandTotal = 0, amountCollected = 0, previousDueCollected = 0, advanceCollected = 0;
    std::map<std::string, double> paymentMode; // what came in by method; "CREDIT": what the bills still owe
};

struct Dashboard
{
    double todaySale = 0;
    int todaySaleCount = 0;
    double totalDueAmount = 0; // what customers owe (the sum of the positive dues)
    int customerWithDueCount = 0;
    double todayExpense = 0, todayPurchase = 0;
    double todayProfit = 0; // today's sale less its expense and purchase
};

// Keys: "productId" or "productId/variantId" for a variant with its own stock.
inline std::string stockKey(const Item &i)
{
    return i.variantId && i.ownStock ? std::to_string(i.productId) + "/" + std::to_string(*i.variantId)
                                     : std::to_string(i.productId);
}

class Shop
{
public:
    // The shop as the day starts: each stock figure and each customer's due (by mobile number).
    std::map<std::string, double> stock;
    std::map<std::string, double> dues;
    std::map<int64_t, Kept> bills; // by the server's id
    std::vector<Split> duesPaid;   // dues paid outside a bill (the Contacts screen)
    double expenses = 0, purchases = 0;
    std::map<std::string, double> supplierDues; // what the shop owes each supplier (by the supplier's id)

    // A bill made: its customer's due moves by what it leaves unpaid (an amount beyond the bill pays the
    // earlier due), its lines take their stock.
    const BillOut &sell(int64_t id, const BillIn &in)
    {
        Kept &k = bills[id];
        k.in = in;
        k.out = bill(in);
        take(in, -1);
        owe(in.customerPhone, k.out.billTotal - k.out.collected);
        return k.out;
    }
    // A bill edited: the old lines' stock back, the new ones taken; the due moves by the difference.
    const BillOut &edit(int64_t id, const BillIn &in)
    {
        Kept &k = bills.at(id);
        take(k.in, +1);
        owe(k.in.customerPhone, -(k.out.billTotal - k.out.collected - k.waivedOff));
        k.in = in;
        k.out = bill(in);
        take(in, -1);
        owe(in.customerPhone, k.out.billTotal - k.out.collected - k.waivedOff);
        return k.out;
    }
    // A bill deleted: its stock comes back and what it left owing leaves the customer's due.
    void remove(int64_t id)
    {
        Kept &k = bills.at(id);
        take(k.in, +1);
        owe(k.in.customerPhone, -(k.out.billTotal - k.out.collected - k.waivedOff));
        k.deleted = true;
    }
    // A bill's payment changed afterwards (method, amount, split): the due follows; a write-off stays written off.
    void payment(int64_t id, const std::string &method, double collected, std::vector<Split> split = {})
    {
        Kept &k = bills.at(id);
        owe(k.in.customerPhone, -(k.out.billTotal - k.out.collected - k.waivedOff));
        k.in.method = method;
        k.out.collected = method == "CREDIT" ? 0 : paise(collected);
        k.out.methods = !split.empty() ? split : method == "CREDIT" || collected <= 0
                                                     ? std::vector<Split>{}
                                                     : std::vector<Split>{{method, k.out.collected}};
        k.out.status = k.out.collected + k.waivedOff + 0.005 >= k.out.billTotal ? "PAID" : "PENDING";
        owe(k.in.customerPhone, k.out.billTotal - k.out.collected - k.waivedOff);
    }
    // A table's bill settled: what was collected now, the rest written off.
    void settle(int64_t id, const std::string &method, double collected, double writeOff, std::vector<Split> split = {})
    {
        payment(id, method, collected, std::move(split));
        Kept &k = bills.at(id);
        owe(k.in.customerPhone, k.waivedOff - paise(writeOff));
        k.waivedOff = paise(writeOff);
        k.out.status = "PAID";
    }
    // A customer pays (part of) a due at the Contacts screen.
    void collectDue(const std::string &phone, double amount, const std::string &method = "CASH")
    {
        owe(phone, -amount);
        duesPaid.push_back({method, paise(amount)});
    }
    // A purchase adds its quantities to stock.
    void buy(const Item &i, double quantity, double amount)
    {
        if (i.managed)
            stock[stockKey(i)] = paise(stock[stockKey(i)] + quantity);
        purchases = paise(purchases + amount);
    }
    void spend(double amount) { expenses = paise(expenses + amount); }

    // A purchase from a supplier: each line's cost is its price times its quantity with its tax,
    // to the paisa; the bill is the lines less its discount; each line's quantity comes into stock; what was not
    // paid is owed to the supplier. Answers the purchase's amount.
    struct PurchaseLine
    {
        Item item;
        int quantity = 1;
        double price = 0;   // the purchase price of one unit, before tax
        double taxRate = 0; // percent
    };
    static double purchaseLineTotal(const PurchaseLine &l)
    {
        return paise(l.price * l.quantity * (1 + l.taxRate / 100.0));
    }
    double purchase(const std::string &supplier, const std::vector<PurchaseLine> &lines, double discount, double paid)
    {
        double amount = 0;
        for (const PurchaseLine &l : lines) {
            amount += purchaseLineTotal(l);
            buy(l.item, l.quantity, 0);
        }
        amount = paise(amount - discount);
        purchases = paise(purchases + amount);
        supplierDues[supplier] = paise(supplierDues[supplier] + amount - paid);
        return amount;
    }

    // The day's Z-report: every bill kept (not deleted), what it collected by method, what it still owes.
    ZReport zReport() const
    {
        ZReport z;
        for (const auto &[id, k] : bills) {
            if (k.deleted)
                continue;
            const BillOut &o = k.out;
            ++z.orderCount;
            for (size_t i = 0; i < k.in.lines.size(); ++i)
                z.grossSales += k.in.lines[i].item.price * measureOf(k.in.lines[i]);
            z.itemsDiscount += o.itemDiscount;
            z.ordersDiscount += o.discount;
            z.cgst += o.cgst;
            z.sgst += o.sgst;
            z.roundOff += o.roundOff;
            z.waivedOff += k.waivedOff;
            // What the bill sold: its total less what its settlement wrote off.
            z.grandTotal += o.billTotal - k.waivedOff;
            double in = 0;
            for (const Split &s : o.methods) {
                z.paymentMode[s.method] += s.amount;
                in += s.amount;
            }
            z.amountCollected += in;
            const double beyond = std::max(0.0, in - o.billTotal);
            const double due = std::min(beyond, std::max(0.0, k.in.previousDue));
            z.previousDueCollected += due;
            z.advanceCollected += beyond - due;
            const double owing = paise(o.billTotal - std::max(0.0, in) - k.waivedOff);
            if (owing > 0.005)
                z.paymentMode["CREDIT"] += owing;
        }
        for (const Split &d : duesPaid) {
            z.paymentMode[d.method] += d.amount;
            z.amountCollected += d.amount;
            z.previousDueCollected += d.amount;
        }
        for (double *f : {&z.grossSales, &z.itemsDiscount, &z.ordersDiscount, &z.cgst, &z.sgst, &z.roundOff,
                          &z.waivedOff, &z.grandTotal, &z.amountCollected, &z.previousDueCollected, &z.advanceCollected})
            *f = paise(*f);
        for (auto &[m, v] : z.paymentMode)
            v = paise(v);
        z.netSales = paise(z.grossSales - z.itemsDiscount - z.ordersDiscount);
        return z;
    }

    // The Dashboard's summary card: today's bills and what the customers owe.
    Dashboard dashboard() const
    {
        Dashboard d;
        for (const auto &[id, k] : bills)
            if (!k.deleted) {
                d.todaySale += k.out.billTotal - k.waivedOff;
                ++d.todaySaleCount;
            }
        d.todaySale = paise(d.todaySale);
        for (const auto &[phone, due] : dues)
            if (due > 0.005) {
                d.totalDueAmount += due;
                ++d.customerWithDueCount;
            }
        d.totalDueAmount = paise(d.totalDueAmount);
        d.todayExpense = expenses;
        d.todayPurchase = purchases;
        d.todayProfit = paise(d.todaySale - d.todayExpense - d.todayPurchase);
        return d;
    }

    double dueOf(const std::string &phone) const
    {
        const auto it = dues.find(phone);
        return it == dues.end() ? 0 : it->second;
    }
    double stockOf(const Item &i) const
    {
        const auto it = stock.find(stockKey(i));
        return it == stock.end() ? 0 : it->second;
    }

private:
    void take(const BillIn &in, int sign)
    {
        for (const LineIn &l : in.lines)
            if (l.item.managed)
                stock[stockKey(l.item)] = paise(stock[stockKey(l.item)] + sign * measureOf(l));
    }
    void owe(const std::string &phone, double amount)
    {
        if (phone.empty())
            return;
        dues[phone] = paise(dues[phone] + amount);
    }
};

} // namespace moneymodel
