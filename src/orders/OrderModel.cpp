/*
 * Reads an order from JSON, derives the texts and sums shown for it, and writes it out as JSON
 * again. fromJson() clears the constructor's defaults and has readFields() fill the model from top
 * to bottom; an exception there is logged and ends the reading, so the sequence of the reads
 * decides what a partly read order holds. The getters work on the stored fields, and some decode
 * the raw paymentSplit or mergedTableContext at each call. The store name provider is shared by
 * all orders and is consulted by assignedStaffName().
 */
#include "orders/OrderModel.h"
#include "orders/OrderPriceSummary.h"
#include "core/Seam.h"

#include "orders/OrderJson.h"

#include <QDebug>
#include <QSet>
#include <cmath>

using namespace orderjson;

namespace {
Seam<QString()> g_storeNameProvider("OrderModel.storeNameProvider");
Seam<QString()> &storeNameProvider() { return g_storeNameProvider; }

// The order's own member wins whenever it is not null, even as an empty text, and is taken
// untrimmed. Only without it does the nested walk-in customer supply the value, under its own key
// name and trimmed.
QString customerText(const Json &j, const char *key, const char *walkinKey)
{
    if (const Json *v = find(j, key))
        return textForm(*v);
    if (const Json *w = find(j, "walkin_customer"))
        return orderjson::safeString(find(*w, walkinKey));
    return {};
}

QString textWithDefault(const Json &j, const char *key, const QString &def)
{
    const Json *v = find(j, key);
    // Only a missing, null or zero-length text takes the default. A text of blanks passes this
    // test and is then trimmed to an empty one.
    if (!v || (v->is_string() && v->get<std::string>().empty()))
        return def;
    return orderjson::safeString(v);
}

// The result always holds a value, because safeDouble() gives 0 for a missing, null or blank
// member. Fields read through here are therefore 0, not unset, after reading; a member that is not
// numeric raises and ends the reading.
std::optional<double> num(const Json &j, const char *key)
{
    return orderjson::safeDouble(find(j, key));
}

// Split parts as a list: a JSON text of a list, or the list itself; nullopt for nothing to read.
Json splitList(const Json &value)
{
    // The split may arrive as a list or as a text holding one. Blank text counts as an empty list,
    // while text that does not decode to a list raises, which both callers catch.
    if (value.is_string()) {
        const QString text = json::qs(value.get<std::string>()).trimmed();
        if (text.isEmpty() || text == QLatin1String("[]"))
            return Json::array();
        Json decoded = json::parse(text);
        if (decoded.is_discarded())
            throw OrderReadError("paymentSplit is not JSON");
        if (!decoded.is_array())
            throw OrderReadError("paymentSplit is not a list");
        return decoded;
    }
    if (value.is_array())
        return value;
    // A number, a flag or an object is treated as no split at all instead of raising.
    return Json::array();
}

// Gives one of the two equal halves of a tax rate: 18 becomes "9.0%" and 5 becomes "2.5%".
QString halfRate(double rate)
{
    return shortest(rate / 2) + QLatin1Char('%');
}
} // namespace

// Replaces the provider for every order at once, including those already built, since the name is
// asked for at each use and not stored in the order.
void OrderModel::setSelectedStoreNameProvider(std::function<QString()> provider)
{
    storeNameProvider() = std::move(provider);
}

// These defaults belong to an order built in code. fromJson() resets the same fields first, so a
// default such as "PENDING" cannot pass for something read from the JSON.
OrderModel::OrderModel()
{
    billNoRaw = QStringLiteral("null");
    latitude = 0;
    longitude = 0;
    m_status = QStringLiteral("PENDING");
    customerGSTIN = QString();
    orderStatusHistory = QList<OrderStatusHistory>{};
}

qint64 OrderModel::safeInt(const Json *value)
{
    return orderjson::safeInt(value);
}
double OrderModel::safeDouble(const Json *value)
{
    return orderjson::safeDouble(value);
}
QString OrderModel::safeString(const Json *value)
{
    return orderjson::safeString(value);
}

// Raises only for JSON that is not an object. Any standard exception from the fields is logged
// instead, and the caller gets the order as far as it was read, so a returned order is no proof
// that all members were readable.
OrderModel OrderModel::fromJson(const Json &json, bool fromCreate)
{
    if (!json.is_object())
        throw OrderReadError("an order must be a JSON object");
    OrderModel m;
    // The values every field holds before reading.
    m.billNoRaw.reset();
    m.latitude.reset();
    m.longitude.reset();
    m.m_status.reset();
    m.customerGSTIN.reset();
    m.orderStatusHistory.reset();
    try {
        // Fields assigned before a failure keep their values and the later ones stay unset. A
        // wrongly typed "storeId", for example, still leaves the id and the totals above it, but
        // no products.
        m.readFields(json, fromCreate);
    } catch (const std::exception &e) {
        qWarning().noquote() << QStringLiteral("🔴 ERROR in OrderModel.fromJson: ") + QString::fromUtf8(e.what());
        qWarning().noquote() << QStringLiteral("🔴 StackTrace: (not available)");
    }
    return m;
}

// Moving a read changes which fields survive a bad member, because the first exception ends the
// whole method. Strict reads raise on a wrong JSON type and num() on text that is not numeric;
// safeInt() and safeString() do not raise.
void OrderModel::readFields(const Json &j, bool fromCreate)
{
    // Creation data carries the order's id under "orderId". A missing id is stored as 0, not left
    // unset.
    id = orderjson::safeInt(find(j, fromCreate ? "orderId" : "id"));
    // The presence of this one key marks an order that carries its totals ready-made; a value of 0
    // counts as present, null does not. totalOtherCharges() chooses its source by this flag.
    hasNewTotals = present(j, "nonTaxableItemTotal");
    grandTotal = num(j, "grandTotal");
    discount = num(j, "discount");
    tax = num(j, "tax");
    m_itemTotal = num(j, "itemTotal");
    m_tableCharges = num(j, "tableCharges");
    m_tableChargesTax = num(j, "tableChargesTax");
    m_tableChargesTaxRate = num(j, "tableChargesTaxRate");
    itemTotalBeforeBillDiscount = num(j, "itemTotalBeforeBillDiscount");
    tableNo = orderjson::safeInt(find(j, "tableNo"));
    // A missing bill number is stored as an empty text, not left unset, so billNo() then returns
    // that empty text and does not go on to the id.
    billNoRaw = orderjson::safeString(find(j, "billNo"));
    previousDue = num(j, "previousDue");
    waivedOff = num(j, "waivedOff");
    advancePaid = num(j, "advancePaid");
    latitude = num(j, "latitude");
    longitude = num(j, "longitude");

    storeId = strictText(j, "storeId");
    customerType = strictText(j, "customerType");
    discountType = textWithDefault(j, "discountType", QStringLiteral("amount"));
    discountValue = num(j, "discountValue");
    createdByName = orderjson::safeString(find(j, "createdByName"));
    editedByName = orderjson::safeString(find(j, "editedByName"));
    assignedStaffId = strictInt(j, "assignedStaffId");
    m_assignedStaffName = orderjson::safeString(find(j, "assignedStaffName"));
    paymentMethod = raw(j, "paymentMethod");
    forDate = strictText(j, "forDate");
    createdAt = strictText(j, "createdAt");
    updatedAt = strictText(j, "updatedAt");
    invoiceId = strictText(j, "invoiceId");
    deletedAt = raw(j, "deletedAt");
    m_status = strictText(j, "status");
    orderType = strictText(j, "orderType");
    customerId = orderjson::safeInt(find(j, "customerId"));
    amountCollected = num(j, "amountCollected");

    customerName = customerText(j, "customerName", "name");
    customerPhone = customerText(j, "customerPhone", "mobile");
    // Unlike customerGSTIN further down, which reads the same key, this field falls back to the
    // walk-in customer's number.
    customerGst = customerText(j, "customerGSTIN", "gstNumber");
    m_paymentStatus = textWithDefault(j, "paymentStatus", QStringLiteral("PENDING"));
    addressLine1 = orderjson::safeString(find(j, "addressLine1"));
    addressLine2 = orderjson::safeString(find(j, "addressLine2"));
    m_remarks = orderjson::safeString(find(j, "remarks"));
    taxableItemTotal = num(j, "taxableItemTotal");
    nonTaxableItemTotal = num(j, "nonTaxableItemTotal");

    // The list is set before the lines are read, so missing or non-list products give an empty
    // list. A line that raises ends the reading, and the lines before it stay in the order.
    orderProducts = QList<OrderProduct>{};
    if (const Json *lines = find(j, "orderProducts"); lines && lines->is_array())
        for (const Json &line : *lines)
            orderProducts->append(OrderProduct::fromJson(line));

    m_roundedGrandTotal = num(j, "roundedGrandTotal");
    m_roundOff = num(j, "roundOff");
    totalBeforeBillDiscount = num(j, "totalBeforeBillDiscount");
    totalTax = num(j, "totalTax");
    isB2B = strictFlag(j, "isB2B");
    roundOffEnabled = strictFlag(j, "roundOffEnabled");
    customerGSTIN = orderjson::safeString(find(j, "customerGSTIN"));
    m_paymentSplit = raw(j, "paymentSplit");
    kotIds = orderjson::safeString(find(j, "kotIds"));
    pax = strictInt(j, "pax");
    diningArea = raw(j, "diningArea");
    otherCharges = parseOtherCharges(raw(j, "otherCharges"));
    servedByStaffId = strictInt(j, "servedByStaffId");
    servedByStaffName = strictText(j, "servedByStaffName");
    billDateTime = strictText(j, "billDateTime");
    totalTaxableValue = num(j, "totalTaxableValue");
    totalNonTaxableValue = num(j, "totalNonTaxableValue");
    m_totalOtherCharges = num(j, "totalOtherCharges");
    m_totalOtherChargesTax = num(j, "totalOtherChargesTax");
    m_taxableOtherCharges = num(j, "taxableOtherCharges");

    // Without explicit amounts the total tax is split evenly: a totalTax of 18 gives 9 for
    // cgstAmount, 9 for sgstAmount and 0 for igstAmount. present() is tested first because num()
    // cannot tell a missing amount from an explicit 0, and an explicit 0 must stand.
    const double t = orderjson::safeDouble(find(j, "totalTax"));
    cgstAmount = present(j, "cgstAmount") ? num(j, "cgstAmount") : t / 2;
    sgstAmount = present(j, "sgstAmount") ? num(j, "sgstAmount") : t / 2;
    igstAmount = present(j, "igstAmount") ? num(j, "igstAmount") : 0.0;

    // Returns nullptr for a missing or null member, which leaves the optional part unset, and
    // raises for anything else that is not an object, before a nested reader sees it.
    auto nestedObject = [&](const char *key) -> const Json * {
        const Json *v = find(j, key);
        if (v && !v->is_object())
            throw OrderReadError(std::string("\"") + key + "\" must be an object");
        return v;
    };
    if (const Json *w = nestedObject("walkin_customer"))
        walkin_customer = WalkinCustomer::fromJson(w);
    if (const Json *t = nestedObject("tableData")) {
        // A type error in the table data is passed on as OrderReadError with its message, like the
        // other reading errors of this method.
        try {
            tableData = BulkTables::fromJson(*t);
        } catch (const JsonTypeError &e) {
            throw OrderReadError(e.what());
        }
    }
    if (const Json *s = nestedObject("store"))
        store = StoreModel::fromJson(*s);
    if (const Json *a = nestedObject("shippingAddress"))
        shippingAddress = ShippingAddress::fromJson(*a);

    // The list is looked for under three key names, and the first that is not null is used; the
    // others are then ignored, even if the chosen list is empty.
    const Json *kot = find(j, "kotNos");
    if (!kot)
        kot = find(j, "KotNo");
    if (!kot)
        kot = find(j, "kotNo");
    kotNos.clear();
    if (kot) {
        if (!kot->is_array())
            throw OrderReadError("KOT numbers must be a list");
        // The numbers are gathered aside and stored only once every entry has proved to be a text,
        // so a bad entry leaves kotNos empty and not half filled.
        QStringList numbers;
        for (const Json &n : *kot) {
            if (!n.is_string())
                throw OrderReadError("KOT numbers must be texts");
            numbers.append(json::qs(n.get<std::string>()));
        }
        kotNos = numbers;
    }

    if (const Json *history = find(j, "orderStatusHistory")) {
        if (!history->is_array())
            throw OrderReadError("orderStatusHistory must be a list");
        // Without a history the field stays unset; with one it is a list, possibly empty.
        orderStatusHistory = QList<OrderStatusHistory>{};
        for (const Json &entry : *history) {
            // Caught per entry, so an unreadable entry is logged and left out while the rest of
            // the history and the fields below are still read.
            try {
                orderStatusHistory->append(OrderStatusHistory::fromJson(entry));
            } catch (const std::exception &e) {
                qWarning().noquote() << QStringLiteral("Error parsing orderStatusHistory: ") + QString::fromUtf8(e.what());
                qWarning().noquote() << QStringLiteral("Error Data: ") + json::dumpText(entry);
            }
        }
    }

    // The context inside the order snapshot takes precedence over the one on the order itself. A
    // missing or null context in the snapshot, or a snapshot that is not an object, leads to the
    // second lookup.
    const Json *context = nullptr;
    if (const Json *snapshot = find(j, "orderSnapshot"); snapshot && snapshot->is_object())
        context = find(*snapshot, "mergedTableContext");
    if (!context)
        context = find(j, "mergedTableContext");
    if (context) {
        if (!context->is_object())
            throw OrderReadError("mergedTableContext must be an object");
        mergedTableContext = *context;
    }
}

// Accepts a list, a text holding a list, or such a text encoded once more. Standard exceptions do
// not leave this method: an unreadable whole gives an empty list and an unreadable charge is left
// out, so bad charges do not end the reading of the order.
QList<ExtraCharge> OrderModel::parseOtherCharges(const Json &value)
{
    QList<ExtraCharge> out;
    try {
        Json list;
        if (value.is_null() || (value.is_string() && json::qs(value.get<std::string>()).trimmed().isEmpty())) {
            qInfo().noquote() << QStringLiteral("⚠️ otherCharges is null or empty");
            return out;
        }
        if (value.is_array()) {
            list = value;
        } else if (value.is_string()) {
            const QString text = json::qs(value.get<std::string>()).trimmed();
            if (text == QLatin1String("[]"))
                return out;
            list = json::parse(text);
            // A list encoded twice decodes to a text first, and only the second parse yields the
            // list. One extra layer is undone, no more.
            if (list.is_string())
                list = json::parse(json::qs(list.get<std::string>()));
            if (!list.is_array())
                throw OrderReadError("otherCharges is not a list");
        } else {
            qInfo().noquote() << QStringLiteral("Unexpected otherCharges type: ") + QString::fromLatin1(value.type_name());
            return out;
        }
        for (const Json &e : list) {
            if (!e.is_object())
                continue;
            // The inner catch limits the loss to one charge: with amounts 20, "abc" and 30, the
            // first and third are kept.
            try {
                const Json *name = find(e, "name");
                const Json *taxable = find(e, "isTaxable");
                // True and the text "true" in any letter case count as taxable. The number 1 has
                // the text form "1" and does not.
                const bool isTaxable = taxable && ((taxable->is_boolean() && taxable->get<bool>()) ||
                                                   textForm(*taxable).toLower() == QLatin1String("true"));
                const Json *type = find(e, "type");
                const Json *rawValue = find(e, "rawValue");
                // The cart sends a charge's amount as "baseAmount".
                const Json *amount = find(e, "amount") ? find(e, "amount") : find(e, "baseAmount");
                // Missing figures become 0, a missing type becomes "fixed", and "value" stands in
                // when "rawValue" is missing or null. An amount that is present but not numeric
                // raises and drops the charge.
                out.append(ExtraCharge(name ? textForm(*name) : QString(), orderjson::safeDouble(amount),
                                       orderjson::safeDouble(find(e, "taxRate")), isTaxable,
                                       orderjson::safeDouble(rawValue ? rawValue : find(e, "value")),
                                       type ? textForm(*type) : QStringLiteral("fixed")));
            } catch (const std::exception &err) {
                qInfo().noquote() << QStringLiteral("⚠️ Error parsing individual charge: ") + QString::fromUtf8(err.what());
            }
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << QStringLiteral("❌ Error parsing otherCharges: ") + QString::fromUtf8(e.what());
        qWarning().noquote() << QStringLiteral("Raw data: ") + json::dumpText(value);
        return {};
    }
    return out;
}

// The result is not held at zero: a payable of 500 with 200 collected, 50 waived and 100 in
// advance leaves 150, and with 400 collected it would be -50.
double OrderModel::dueAmount() const
{
    // What the customer still owes: the payable figure of the price summary less what was collected and the
    // credits the bill was given (a settlement's write-off, a booking's advance).
    return OrderPriceSummary::of(*this).payable - amountCollected.value_or(0) - waivedOff.value_or(0)
           - advancePaid.value_or(0);
}

// The id is used only while billNoRaw is unset, for instance when reading broke off before the
// bill number. An order made by the constructor returns the text "null".
QString OrderModel::billNo() const
{
    if (billNoRaw)
        return *billNoRaw;
    return id ? QString::number(*id) : QStringLiteral("null");
}

// Repeats are dropped after trimming and the first-seen order is kept. Up to two numbers are
// listed in full; beyond that two are shown with a count of the rest, so 1, 2, 2, 3, 4 gives "1,2
// +2".
QString OrderModel::kotNosString() const
{
    QStringList distinct;
    for (const QString &n : kotNos) {
        const QString t = n.trimmed();
        if (!distinct.contains(t))
            distinct.append(t);
    }
    if (distinct.size() < 3)
        return distinct.join(QLatin1Char(','));
    return distinct.mid(0, 2).join(QLatin1Char(',')) + QStringLiteral(" +") + QString::number(distinct.size() - 2);
}

QString OrderModel::tableName() const
{
    // Once table data exists it alone decides: its name, else its non-zero integer number, else an
    // empty text. The order's own tableNo is used only when there is no table data.
    if (tableData) {
        const Json &t = tableData->raw;
        if (const Json *name = find(t, "tableName"); name && name->is_string() && !name->get<std::string>().empty())
            return json::qs(name->get<std::string>());
        if (const Json *no = find(t, "tableNo"); no && no->is_number_integer() && no->get<qint64>() != 0)
            return QString::number(no->get<qint64>());
        return {};
    }
    return tableNo ? QString::number(*tableNo) : QString();
}

QString OrderModel::assignedStaffName() const
{
    const QString s = storeNameProvider() ? storeNameProvider()() : QString();
    const QString a = m_assignedStaffName.value_or(QString());
    // A staff name equal to the store's name is not shown. With neither a store name nor a staff
    // name, both are empty and match here, so the creator's name below is reached only when the
    // store name is not empty.
    if (a == s)
        return {};
    if (!a.isEmpty())
        return a;
    // The creator stands in for missing staff except on online orders, matched in capitals, and
    // except for the creator "OWNER", matched in any letter case.
    if (customerType.value_or(QString()).contains(QLatin1String("ONLINE")))
        return {};
    const QString creator = createdByName.value_or(QString());
    if (creator.toUpper() == QLatin1String("OWNER"))
        return {};
    return creator;
}

// Returns a reference into this order, so changes made through it reach the order's own charges
// when there are any. Without charges it refers to a scratch list that is emptied on each such
// call; what is added there does not become part of otherCharges.
QList<ExtraCharge> &OrderModel::getExtraCharges()
{
    if (otherCharges && !otherCharges->isEmpty())
        return *otherCharges;
    m_emptyCharges.clear();
    return m_emptyCharges;
}

double OrderModel::totalOtherChargesOld() const
{
    double sum = 0;
    for (const ExtraCharge &c : otherCharges.value_or(QList<ExtraCharge>{}))
        sum += c.amount;
    return sum;
}

// Orders with ready-made totals use the figure they carry; for others the charge amounts are added
// up, so 20 and 30 give 50. The amounts are summed as stored, without their tax.
double OrderModel::totalOtherCharges() const
{
    return hasNewTotals ? m_totalOtherCharges.value_or(0) : totalOtherChargesOld();
}

QString OrderModel::getTaxString(const QString &label) const
{
    QString out = label + QStringLiteral(" @ ");
    // Each rate once, in the order the lines first carry it: "CGST @ 2.5%, 6.0%" for lines at 5 %, 12 % and 5 %.
    QStringList parts;
    // Repeats are found by comparing the formatted halves, not the rates. Lines with no rate or a
    // rate of 0 are passed over, and if none is left the label ends in "0%".
    for (const OrderProduct &p : orderProducts.value_or(QList<OrderProduct>{}))
        if (p.taxRate.value_or(0) > 0 && !parts.contains(halfRate(*p.taxRate)))
            parts.append(halfRate(*p.taxRate));
    if (parts.isEmpty())
        return out + QStringLiteral("0%");
    return out + parts.join(QStringLiteral(", "));
}

// Decodes the raw split at each call. Entries that are not objects are skipped, but an exception
// from any entry discards the whole list, including the parts already decoded.
QList<SplitPaymentMethod> OrderModel::splitPaymentMethod() const
{
    if (m_paymentSplit.is_null())
        return {};
    try {
        QList<SplitPaymentMethod> out;
        for (const Json &e : splitList(m_paymentSplit))
            if (e.is_object())
                out.append(SplitPaymentMethod::fromJson(e));
        return out;
    } catch (const std::exception &e) {
        qInfo().noquote() << QStringLiteral("⚠️ Error parsing _paymentSplit: ") + QString::fromUtf8(e.what());
        return {};
    }
}

QString OrderModel::paymentMethodsString(const std::function<QString(const QString &)> &nameOf) const
{
    // A payment method that is not a text is treated as empty. It is the answer when there is no
    // split or when the split yields no named part, passed through nameOf if one was given.
    const QString method = paymentMethod.is_string() ? json::qs(paymentMethod.get<std::string>()) : QString();
    if (m_paymentSplit.is_null())
        return nameOf && !method.isEmpty() ? nameOf(method) : method;
    try {
        QStringList pieces;
        for (const Json &e : splitList(m_paymentSplit)) {
            // Inside the loop this name hides the order's own method, which is needed again after
            // the loop.
            const Json *method = find(e, "paymentMethod");
            if (!method)
                continue;
            const QString name = textForm(*method).trimmed();
            if (name.isEmpty())
                continue;
            const double amount = orderjson::safeDouble(find(e, "amount"));
            QString amountText;
            // Whole amounts are shown without decimals and others with two: 250 gives "(250)" and
            // 99.5 gives "(99.50)". A missing amount counts as 0 and shows as "(0)".
            if (amount == std::floor(amount)) {
                // Infinity equals its own floor and reaches this branch. The bound lies just under
                // the largest qint64, since converting a larger double to qint64 is undefined. The
                // exception makes the whole result empty, without falling back to the order's
                // method.
                if (!std::isfinite(amount) || std::fabs(amount) > 9.2e18)
                    throw OrderReadError("amount too large");
                amountText = QString::number(qint64(amount));
            } else {
                amountText = QString::number(amount, 'f', 2);
            }
            pieces.append((nameOf ? nameOf(name) : name) + QStringLiteral(" (") + amountText + QLatin1Char(')'));
        }
        // An empty split (an order made in the app carries "paymentSplit": []) is no split: the method.
        return pieces.isEmpty() ? (nameOf && !method.isEmpty() ? nameOf(method) : method) : pieces.join(QStringLiteral(", "));
    } catch (const std::exception &e) {
        qInfo().noquote() << QStringLiteral("⚠️ Error parsing paymentSplit: ") + QString::fromUtf8(e.what());
        return {};
    }
}

std::optional<qint64> OrderModel::mainTableId() const
{
    if (!mergedTableContext)
        return std::nullopt;
    auto it = mergedTableContext->find("mainTableId");
    // A context without a main table gives nullopt, just like a context that is not there at all.
    if (it == mergedTableContext->end() || it->is_null())
        return parseWhole(QString(), false);
    if (it->is_number_integer())
        return it->get<qint64>();
    // Text is accepted as well as a number, but decimal only: "12" gives 12, while "0x1F" gives
    // nullopt.
    return parseWhole(textForm(*it), false);
}

QList<qint64> OrderModel::mergedTableIds() const
{
    QList<qint64> out;
    if (!mergedTableContext)
        return out;
    auto it = mergedTableContext->find("mergedTableIds");
    if (it == mergedTableContext->end() || !it->is_array())
        return out;
    for (const Json &e : *it) {
        // An unreadable entry becomes 0, and the test below drops it together with zero and
        // negative ids: 3, "7", "x", -1 gives 3 and 7. Order and repeats are kept.
        const qint64 v = e.is_number_integer() ? e.get<qint64>() : parseWhole(textForm(e), false).value_or(0);
        if (v > 0)
            out.append(v);
    }
    return out;
}

// Takes the last entry by position in the list; dates are not compared, so the result relies on
// the order in which the history was delivered.
std::optional<OrderStatusHistory> OrderModel::lastOrderStatusValue() const
{
    if (!orderStatusHistory || orderStatusHistory->isEmpty())
        return std::nullopt;
    return orderStatusHistory->last();
}

// Unset fields are written in three ways: as null through orNull(), as 0 through sd(), or by
// leaving the key out. The output is not a full copy of the order: the status, payment status, KOT
// numbers, status history and merged table context are among the fields it does not carry, so
// reading it back does not restore them.
Json OrderModel::toJson() const
{
    auto sd = [](const std::optional<double> &v) { return v.value_or(0); };
    Json j = Json::object();
    j["id"] = orNull(id);
    j["grandTotal"] = orNull(grandTotal);
    j["discount"] = orNull(discount);
    j["tax"] = orNull(tax);
    j["itemTotal"] = orNull(m_itemTotal);
    j["storeId"] = orNull(storeId);
    if (otherCharges) {
        Json charges = Json::array();
        for (const ExtraCharge &c : *otherCharges)
            charges.push_back(c.toJson());
        j["otherCharges"] = charges;
    }
    j["tableCharges"] = orNull(m_tableCharges);
    j["tableChargesTax"] = sd(m_tableChargesTax);
    j["tableChargesTaxRate"] = sd(m_tableChargesTaxRate);
    j["customerType"] = orNull(customerType);
    j["discountType"] = orNull(discountType);
    j["discountValue"] = orNull(discountValue);
    j["tableNo"] = orNull(tableNo);
    j["paymentMethod"] = paymentMethod;
    j["createdByName"] = orNull(createdByName);
    j["forDate"] = orNull(forDate);
    j["createdAt"] = orNull(createdAt);
    // customerGst is written under a key that readFields() does not read at the top level; the
    // "customerGSTIN" key below is filled from the separate customerGSTIN field.
    j["gstNumber"] = orNull(customerGst);
    j["updatedAt"] = orNull(updatedAt);
    j["deletedAt"] = deletedAt;
    j["orderType"] = orNull(orderType);
    j["remarks"] = orNull(m_remarks);
    if (orderProducts) {
        Json lines = Json::array();
        for (const OrderProduct &p : *orderProducts)
            lines.push_back(p.toJson());
        j["orderProducts"] = lines;
    }
    j["amountCollected"] = orNull(amountCollected);
    j["previousDue"] = orNull(previousDue);
    // Both credits are left out only while unset. After a complete fromJson() they hold at least 0
    // from num(), so such an order writes both keys.
    if (waivedOff)
        j["waivedOff"] = *waivedOff;
    if (advancePaid)
        j["advancePaid"] = *advancePaid;
    j["customerName"] = orNull(customerName);
    j["customerPhone"] = orNull(customerPhone);
    // An order made by the constructor writes the text "null" here, while one whose bill number is
    // unset writes a JSON null.
    j["billNo"] = orNull(billNoRaw);
    j["addressLine1"] = orNull(addressLine1);
    j["addressLine2"] = orNull(addressLine2);
    j["latitude"] = orNull(latitude);
    j["longitude"] = orNull(longitude);
    j["assignedStaffName"] = orNull(m_assignedStaffName);
    j["assignedStaffId"] = orNull(assignedStaffId);
    j["walkin_customer"] = walkin_customer ? walkin_customer->toJson() : Json(nullptr);
    if (tableData)
        j["tableData"] = tableData->toJson();
    j["store"] = store ? store->toJson() : Json(nullptr);
    j["shippingAddress"] = shippingAddress ? shippingAddress->toJson() : Json(nullptr);
    j["invoiceId"] = orNull(invoiceId);
    j["roundedGrandTotal"] = sd(m_roundedGrandTotal);
    j["roundOff"] = sd(m_roundOff);
    j["totalBeforeBillDiscount"] = sd(totalBeforeBillDiscount);
    j["totalTax"] = sd(totalTax);
    j["isB2B"] = orNull(isB2B);
    if (roundOffEnabled)
        j["roundOffEnabled"] = *roundOffEnabled;
    j["customerGSTIN"] = orNull(customerGSTIN);
    // Written in the form it was received, as a list or as a text holding one; splitList() copes
    // with both when it is read again.
    j["paymentSplit"] = m_paymentSplit;
    j["kotIds"] = orNull(kotIds);
    j["pax"] = orNull(pax);
    j["diningArea"] = diningArea;
    j["servedByStaffId"] = orNull(servedByStaffId);
    j["servedByStaffName"] = orNull(servedByStaffName);
    j["billDateTime"] = orNull(billDateTime);
    j["totalTaxableValue"] = sd(totalTaxableValue);
    j["totalNonTaxableValue"] = sd(totalNonTaxableValue);
    j["totalOtherCharges"] = sd(m_totalOtherCharges);
    j["totalOtherChargesTax"] = sd(m_totalOtherChargesTax);
    j["taxableOtherCharges"] = sd(m_taxableOtherCharges);
    j["cgstAmount"] = sd(cgstAmount);
    j["sgstAmount"] = sd(sgstAmount);
    j["igstAmount"] = sd(igstAmount);
    j["taxableItemTotal"] = sd(taxableItemTotal);
    // This key is always written, with 0 for an unset value, so an order read back from this JSON
    // has hasNewTotals set and takes its other charges from the stored total.
    j["nonTaxableItemTotal"] = sd(nonTaxableItemTotal);
    j["itemTotalBeforeBillDiscount"] = sd(itemTotalBeforeBillDiscount);
    return j;
}
