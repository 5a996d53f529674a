/*
 * Builds the Z report from its JSON in two forms, a variant map for the screen and a Document of
 * sections for printing, plus the file names and popup text that go with it. Both forms read the
 * data through the same small helpers, which replace missing or wrongly typed parts with empty
 * objects, zeros or placeholder text. They differ in how amounts are formatted and in strictness:
 * the screen accepts a missing GST list, while the document throws. Nothing is kept between calls,
 * and the JSON is only read.
 */
#include "reports/ZReport.h"
#include "i18n/LocalString.h"
#include "ui/Utils.h"

#include <QDateTime>
#include <cmath>

namespace zreport {
namespace {
const Json *at(const Json &obj, const char *key) { return json::present(obj, key); }

// Returns a shared empty object when the key is missing or holds another type, so callers can look
// up fields without checking. Otherwise the reference points into the caller's JSON and is valid
// only as long as that is.
const Json &objectAt(const Json &obj, const char *key)
{
    static const Json empty = Json::object();
    const Json *v = at(obj, key);
    return v && v->is_object() ? *v : empty;
}

const Json &arrayAt(const Json &obj, const char *key)
{
    static const Json empty = Json::array();
    const Json *v = at(obj, key);
    return v && v->is_array() ? *v : empty;
}

double real(const Json *v)
{
    if (!v)
        return 0;
    if (v->is_number())
        return v->get<double>();
    if (v->is_string()) {
        bool ok = false;
        const double d = json::qs(v->get<std::string>()).trimmed().toDouble(&ok);
        return ok && std::isfinite(d) ? d : 0;
    }
    return 0;
}

QString text(const Json *v)
{
    return v ? json::textForm(*v) : QString();
}

// Uses a point and no grouping whatever the locale: 1234.5 becomes "1234.50".
QString two(double d)
{
    return QString::number(d, 'f', 2);
}

QString rateText(const Json *rate)
{
    return (rate ? json::textForm(*rate) : QStringLiteral("0")) + QLatin1Char('%');
}

struct GstTotals
{
    double taxable = 0, cgst = 0, sgst = 0, igst = 0, tax = 0;
};

// Adds the unrounded values, and the total is rounded once when printed. Two rows of 0.004 each
// show 0.00 but total 0.01. The tax column is summed from taxValue, not worked out from the cgst,
// sgst and igst sums.
GstTotals gstTotals(const Json &rows)
{
    GstTotals t;
    for (const Json &r : rows) {
        t.taxable += real(at(r, "taxableValue"));
        t.cgst += real(at(r, "cgst"));
        t.sgst += real(at(r, "sgst"));
        t.igst += real(at(r, "igst"));
        t.tax += real(at(r, "taxValue"));
    }
    return t;
}

QVariantMap row(const QString &label, const QString &value, bool bold = false, bool large = false,
                const QString &tip = {})
{
    return {{QStringLiteral("kind"), QStringLiteral("row")}, {QStringLiteral("label"), label},
            {QStringLiteral("value"), value},                {QStringLiteral("bold"), bold},
            {QStringLiteral("large"), large},                {QStringLiteral("tip"), tip}};
}

// An entry with nothing but a kind, "gap" or "divider", placed between the figures; a reader of
// the list has to check the kind before expecting a label or value.
QVariantMap mark(const char *kind)
{
    return {{QStringLiteral("kind"), QString::fromLatin1(kind)}};
}

// One line per member, in the order the JSON object iterates, with the member name as the label.
QVariantList nameAmountRows(const Json &obj)
{
    QVariantList out;
    for (auto it = obj.begin(); it != obj.end(); ++it)
        out << QVariantMap{{QStringLiteral("label"), json::qs(it.key()) + QLatin1Char(':')},
                           {QStringLiteral("value"), f2(&*it)}};
    return out;
}

// Count first, then the amount: 3 and 150 give "3 (150.00)". The name of the count field is passed
// in because cancelled orders use "orderCount" and the other groups "count".
QString pair(const Json &obj, const char *countKey)
{
    return count(at(obj, countKey)) + QStringLiteral(" (") + f2(at(obj, "amount")) + QLatin1Char(')');
}

// Differs from pair only in using fmt, as the amounts in the document do.
QString pdfPair(const Json &obj, const char *countKey)
{
    return count(at(obj, countKey)) + QStringLiteral(" (") + fmt(at(obj, "amount")) + QLatin1Char(')');
}
} // namespace

// Yields two decimals for any input, so the numeric string "12.5" becomes "12.50" and a missing
// value "0.00".
QString f2(const Json *value)
{
    return two(real(value));
}

// Keeps the value's own text form, without forcing decimals on a bill count or a quantity.
QString count(const Json *value)
{
    return value ? json::textForm(*value) : QStringLiteral("0");
}

// Rounds only real JSON numbers. A string is not parsed as f2 would do, but goes through its text
// form, so the two can show the same field differently.
QString fmt(const Json *value)
{
    if (!value)
        return QStringLiteral("0.00");
    if (value->is_number())
        return two(value->get<double>());
    return json::textForm(*value);
}

QVariantMap screenView(const Json &data)
{
    const Json &b = objectAt(data, "billingSuccess");
    const Json &tips = objectAt(data, "fieldExplanations");
    // Explanations are stored under the same keys as the figures, so one key fetches both the
    // amount and its tip; a missing explanation gives an empty tip.
    auto tip = [&](const char *key) {
        const Json *t = at(tips, key);
        return t ? json::textForm(*t) : QString();
    };
    auto figure = [&](const QString &label, const char *key, bool bold = false, bool large = false) {
        return row(label, f2(at(b, key)), bold, large, tip(key));
    };
    // The minus sign is put in front of the formatted text, so discounts are expected as positive
    // amounts: 50 is shown as "-50.00".
    auto negated = [&](const QString &label, const char *key) {
        return row(label, QLatin1Char('-') + f2(at(b, key)), false, false, tip(key));
    };

    QVariantList summary;
    summary << row(QStringLiteral("Bill Count:"), count(at(b, "orderCount")))
            << row(QStringLiteral("Invoice Range:"),
                   at(b, "invoiceRange") ? text(at(b, "invoiceRange")) : QStringLiteral("N/A"))
            << mark("gap") << figure(QStringLiteral("Gross Sales:"), "grossSales")
            << negated(QStringLiteral("Item Discounts:"), "itemsDiscount")
            << negated(QStringLiteral("Order Discounts:"), "ordersDiscount")
            << figure(QStringLiteral("Taxable Value:"), "taxableValue")
            << figure(QStringLiteral("Net Sales:"), "netSales", true) << mark("gap")
            << figure(QStringLiteral("CGST:"), "cgst") << figure(QStringLiteral("SGST:"), "sgst");
    // The IGST line appears only for an amount above zero. Going through real() makes a numeric
    // string count as well, and a missing value leaves the line out.
    if (real(at(b, "igst")) > 0)
        summary << figure(QStringLiteral("IGST:"), "igst");
    summary << figure(QStringLiteral("Table Charges:"), "tableCharges")
            << figure(QStringLiteral("Other Charges:"), "otherCharges")
            << figure(QStringLiteral("Round Off:"), "roundOff") << figure(QStringLiteral("Waived Off:"), "waivedOff")
            << mark("divider") << figure(QStringLiteral("Grand Total:"), "grandTotal", true, true)
            << figure(QStringLiteral("Amount Collected:"), "amountCollected", true)
            << figure(QStringLiteral("Previous Due Collected:"), "previousDueCollected")
            << figure(QStringLiteral("Advance Collected:"), "advanceCollected") << mark("divider")
            << figure(QStringLiteral("Taxable Turnover:"), "taxableTurnover")
            << figure(QStringLiteral("Total Turnover:"), "totalTurnover", true);

    const Json &gst = arrayAt(data, "gstRateSummary");
    QVariantList gstRows;
    // Six cells in the order rate, taxable, CGST, SGST, IGST, tax. The gstTotal list below follows
    // the same order with "TOTAL" in the rate column, so change both together.
    for (const Json &r : gst)
        gstRows << QVariant(QStringList{rateText(at(r, "rate")), f2(at(r, "taxableValue")), f2(at(r, "cgst")),
                                        f2(at(r, "sgst")), f2(at(r, "igst")), f2(at(r, "taxValue"))});
    const GstTotals t = gstTotals(gst);

    const Json &products = arrayAt(data, "productWiseSale");
    QVariantList productRows;
    for (const Json &p : products)
        productRows << QVariantMap{
            {QStringLiteral("name"), at(p, "name") ? text(at(p, "name")) : QStringLiteral("N/A")},
            {QStringLiteral("qty"), count(at(p, "quantitySold"))},
            {QStringLiteral("total"), f2(at(p, "totalSales"))}};

    const QVariantList other{
        QVariantMap{{QStringLiteral("label"), QStringLiteral("Cancelled/Rejected Orders:")},
                    {QStringLiteral("value"), pair(objectAt(data, "billingCancel"), "orderCount")}},
        QVariantMap{{QStringLiteral("label"), QStringLiteral("Complimentary:")},
                    {QStringLiteral("value"), pair(objectAt(data, "complimentaryOrders"), "count")}},
        QVariantMap{{QStringLiteral("label"), QStringLiteral("Sales Returns:")},
                    {QStringLiteral("value"), pair(objectAt(data, "salesReturnOrders"), "count")}}};

    // The map has the same keys even for an empty report; "empty" is what tells the view that the
    // zeros beside it are not real figures. The subtitle counts list entries, not quantities: two
    // products sold 5 and 3 times give "2 items sold".
    return {{QStringLiteral("empty"), !data.is_object() || data.empty()},
            {QStringLiteral("summary"), summary},
            {QStringLiteral("hasGst"), !gst.empty()},
            {QStringLiteral("gstRows"), gstRows},
            {QStringLiteral("gstTotal"),
             QStringList{QStringLiteral("TOTAL"), two(t.taxable), two(t.cgst), two(t.sgst), two(t.igst), two(t.tax)}},
            {QStringLiteral("orderTypes"), nameAmountRows(objectAt(data, "orderType"))},
            {QStringLiteral("paymentModes"), nameAmountRows(objectAt(data, "paymentMode"))},
            {QStringLiteral("products"), productRows},
            {QStringLiteral("productsSubtitle"), QString::number(products.size()) + QStringLiteral(" items sold")},
            {QStringLiteral("otherDetails"), other}};
}

namespace {
// Has to run before sanitizeFileName, which deletes the trademark sign. Replaced first, "Shop™"
// becomes "Shop(TM)" and ends up as "ShopTM" in the file name.
QString printedName(const Store &store)
{
    return QString(store.name).replace(QStringLiteral("™"), QStringLiteral("(TM)"));
}

Document::Table simpleTable(const Json &obj)
{
    Document::Table t;
    t.headers = {QStringLiteral("Type"), QStringLiteral("Amount")};
    for (auto it = obj.begin(); it != obj.end(); ++it)
        t.rows << QStringList{json::qs(it.key()), fmt(&*it)};
    return t;
}
} // namespace

Document document(const Json &data, const Store &store)
{
    // The one part of the data that must be there: a missing or wrongly typed list throws
    // JsonTypeError, so callers have to be ready for it. An empty list is accepted and simply
    // leaves out section 2.
    const Json *gstValue = at(data, "gstRateSummary");
    if (!gstValue || !gstValue->is_array())
        throw JsonTypeError("gstRateSummary is not a list");
    const Json &gst = *gstValue;
    const Json &b = objectAt(data, "billingSuccess");

    // The labels in the session's language, as the expense receipt and the A4 kitchen ticket are.
    auto word = [](const char *label) { return LocalString::instance().text(QString::fromUtf8(label)); };
    Document d;
    d.storeName = printedName(store);
    d.address = store.address;
    d.phoneLine = word("Phone: ") + store.mobile;
    // The tax and licence lines stay unset when the store has no number, so no bare label is
    // produced; the phone line is filled in regardless.
    if (!store.gstNumber.isEmpty())
        d.gstLine = word("GSTIN: ") + store.gstNumber;
    if (!store.fssaiNumber.isEmpty())
        d.fssaiLine = word("FSSAI: ") + store.fssaiNumber;
    d.periodLine = word("Period: ") + text(at(data, "reportStartDate")) + word(" to ") +
                   text(at(data, "reportEndDate"));
    d.generatedLine = word("Generated: ") + Utils::localStamp(text(at(data, "reportGeneratedAt")));

    using Row = Document::Row;
    Document::Section summary{word("1. Sales Summary"), {}, {}};
    // Appends to the summary captured by reference, so the order of the calls is the order of the
    // printed lines.
    auto value = [&](const QString &label, const char *key, bool bold = false) {
        summary.rows << Row{label, fmt(at(b, key)), bold, false};
    };
    summary.rows << Row{word("Bill Count"), count(at(b, "orderCount"))}
                 << Row{word("Invoice Range"),
                        at(b, "invoiceRange") ? text(at(b, "invoiceRange")) : word("N/A")};
    value(word("Gross Sales"), "grossSales");
    summary.rows << Row{word("Item Discounts"), QLatin1Char('-') + fmt(at(b, "itemsDiscount"))}
                 << Row{word("Order Discounts"), QLatin1Char('-') + fmt(at(b, "ordersDiscount"))};
    value(word("Taxable Value"), "taxableValue");
    value(word("Net Sales"), "netSales", true);
    value(word("CGST"), "cgst");
    value(word("SGST"), "sgst");
    // Same condition as on the screen, so both forms agree on whether IGST is listed.
    if (real(at(b, "igst")) > 0)
        value(word("IGST"), "igst");
    // The order differs from the screen here, with other charges before table charges, and the
    // turnover figures are not part of the document.
    value(word("Other Charges"), "otherCharges");
    value(word("Table Charges"), "tableCharges");
    value(word("Round Off"), "roundOff");
    value(word("Waived Off"), "waivedOff");
    summary.rows << Row{word("Grand Total"), fmt(at(b, "grandTotal")), true, true};
    value(word("Amount Collected"), "amountCollected");
    value(word("Previous Due Collected"), "previousDueCollected");
    value(word("Advance Collected"), "advanceCollected");
    // The section is copied into the document, so a row added to summary after this point would
    // not be printed.
    d.sections << summary;

    // Section numbers are fixed in the titles, so leaving one out does not renumber the rest:
    // without GST rates, section 1 is followed by 3.
    if (!gst.empty()) {
        Document::Table t;
        t.headers = {word("Rate%"), word("Taxable"), word("CGST"),
                     word("SGST"),  word("IGST"),    word("Total Tax")};
        // One width per column, 300 in all; headers, widths and the cells of each row have to keep
        // the same count and order.
        t.widths = {40, 65, 45, 45, 45, 60};
        t.headerFontSize = 10;
        for (const Json &r : gst)
            t.rows << QStringList{rateText(at(r, "rate")),  fmt(at(r, "taxableValue")), fmt(at(r, "cgst")),
                                  fmt(at(r, "sgst")),       fmt(at(r, "igst")),         fmt(at(r, "taxValue"))};
        const GstTotals s = gstTotals(gst);
        // The totals are an ordinary last row, and only the flag set next marks it as such. Rows
        // added later would take its place.
        t.rows << QStringList{word("TOTAL"), two(s.taxable), two(s.cgst), two(s.sgst), two(s.igst),
                              two(s.tax)};
        t.lastRowIsTotal = true;
        d.sections << Document::Section{word("2. GST Rate Summary"), {}, t};
    }
    if (const Json &o = objectAt(data, "orderType"); !o.empty())
        d.sections << Document::Section{word("3. Order Type Summary"), {}, simpleTable(o)};
    if (const Json &o = objectAt(data, "paymentMode"); !o.empty())
        d.sections << Document::Section{word("4. Payment Mode Summary"), {}, simpleTable(o)};

    // Added even when all three groups are missing; each line then reads "0 (0.00)".
    Document::Section other{word("5. Other Details"), {}, {}};
    other.rows << Row{word("Cancelled/Rejected Orders"), pdfPair(objectAt(data, "billingCancel"), "orderCount")}
               << Row{word("Complimentary Orders"), pdfPair(objectAt(data, "complimentaryOrders"), "count")}
               << Row{word("Sales Returns"), pdfPair(objectAt(data, "salesReturnOrders"), "count")};
    d.sections << other;

    // Left out when there are no products. A product without a name gets an empty cell here, where
    // the screen shows "N/A".
    if (const Json &products = arrayAt(data, "productWiseSale"); !products.empty()) {
        Document::Table t;
        t.headers = {word("Item"), word("Qty"), word("Total")};
        for (const Json &p : products)
            t.rows << QStringList{text(at(p, "name")), count(at(p, "quantitySold")), fmt(at(p, "totalSales"))};
        d.sections << Document::Section{word("6. Product-wise Sales"), {}, t};
    }
    return d;
}

// Makes a string usable as a file name. Dots are kept, so the extension can be part of the input:
// "A: B/C (1).pdf" becomes "A BC 1.pdf".
QString sanitizeFileName(const QString &input)
{
    QString s = input;
    for (const QString &c : {QStringLiteral("\\"), QStringLiteral("/"), QStringLiteral(":"), QStringLiteral("*"),
                             QStringLiteral("?"), QStringLiteral("\""), QStringLiteral("<"), QStringLiteral(">"),
                             QStringLiteral("|"), QStringLiteral("™"), QStringLiteral("→")})
        s.remove(c);
    // Comes after the removals because they create double spaces: "A / B" turns into "A" and "B"
    // with two spaces between them, which this reduces to one.
    s.replace(QStringLiteral("  "), QStringLiteral(" "));
    s.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
    // The en dash and em dash become plain hyphens instead of being deleted, so the parts they
    // separate stay apart.
    s.replace(QChar(0x2013), QLatin1Char('-')).replace(QChar(0x2014), QLatin1Char('-'));
    s.replace(QStringLiteral("→"), QStringLiteral("-"));
    return s.trimmed();
}

// The colon after "Period" is stripped again by the clean-up: for "Shop™" and a period from X to Y
// the name is "Z-Report_ShopTM-Period X - Y.pdf". A missing date leaves its place empty.
QString reportFileName(const Json &data, const Store &store)
{
    return sanitizeFileName(QStringLiteral("Z-Report_") + printedName(store) + QStringLiteral("-Period: ") +
                            text(at(data, "reportStartDate")) + QStringLiteral(" - ") +
                            text(at(data, "reportEndDate")) + QStringLiteral(".pdf"));
}

QString shareFileName(const QDateTime &now)
{
    // Fractional seconds to six places (the clock gives milliseconds).
    const QString stamp = now.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QStringLiteral("000");
    // The clean-up removes the colons of the time, so 09:05:07.123 ends up as "090507.123000" in
    // the name. The time is used as passed in, without converting its zone.
    return sanitizeFileName(QStringLiteral("ZReport_") + stamp + QStringLiteral(".pdf"));
}

// Meant for display, so the store name and the arrow stay as they are, without the replacements
// made for file names. A missing invoice range shows "N/A", and a missing GST list does not matter
// here.
QStringList popupLines(const Json &data, const Store &store)
{
    const Json *range = at(objectAt(data, "billingSuccess"), "invoiceRange");
    return {QStringLiteral("Business: ") + store.name,
            QStringLiteral("Period: ") + text(at(data, "reportStartDate")) + QStringLiteral(" → ") +
                text(at(data, "reportEndDate")),
            QStringLiteral("Invoices: ") + (range ? json::textForm(*range) : QStringLiteral("N/A"))};
}

} // namespace zreport
