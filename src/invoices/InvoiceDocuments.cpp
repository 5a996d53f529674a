/*
 * Turns an order into what the app displays, prints and shares: invoice PDF links, item table
 * cells, receipt header parts and the lines of the price summary. An order arrives from QML as a
 * map, orderOf() makes it an OrderModel, and results go back as plain lists and maps that QML can
 * draw without further arithmetic. An empty map stands for the built-in sample order, so previews
 * run through the same code as real bills; shareInvoice() alone skips that substitution. Amounts
 * in the summary come from OrderPriceSummary, while the code here chooses which rows appear, in
 * what order and with what sign. The single instance is shared between C++ and the QML engine.
 */
#include "invoices/InvoiceDocuments.h"

#include "printing/InvoicePrinterService.h"
#include "orders/OrderPriceSummary.h"

#include "catalog/PriceTaxUtils.h"
#include "invoices/InvoiceController.h"
#include "catalog/UnitConverter.h"
#include "catalog/UnitHelper.h"
#include "core/QmlJson.h"
#include "core/Registry.h"
#include "i18n/LocalString.h"
#include "net/ApiRoutes.h"
#include "store/CurrentStore.h"
#include "ui/DateTimeUtils.h"
#include "ui/Utils.h"

#include <QColor>
#include <QDebug>
#include <QDateTime>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QUrl>
#include <cmath>

namespace {

// A word of the on-screen receipt in the window's language.
QString word(const char *key) { return LocalString::instance().tr(QString::fromLatin1(key)); }
// A code of the order ("CASH", "PAID") in the window's language.
QString codeWord(const QString &code) { return LocalString::instance().codeText(code, code); }

// Encodes reserved characters too, so a value holding "&", "#" or "=" stays inside its own query
// parameter instead of starting a new one.
QString enc(const QString &v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); }

QString money(double v) { return QString::number(v, 'f', 2); }

// Rounds to two decimals, halves away from zero. It also clears floating-point residue, so a
// difference such as 0.19999999999999 becomes 0.2 and a tiny leftover becomes 0; the "!= 0" tests
// on the round-off in summaryLines() depend on that.
double round2(double v) { return std::round(v * 100.0) / 100.0; }

// The one place where an empty map is swapped for the sample order. Callers that must not act on
// sample data have to call OrderModel::fromJson() themselves.
OrderModel orderOf(const QVariantMap &map)
{
    return OrderModel::fromJson(map.isEmpty() ? InvoiceDocuments::sampleOrderJson() : json::fromQml(map));
}

} // namespace

// Flattens the line into the keys a QML delegate reads. A divider carries the same keys as a row,
// with empty label and value, so the delegate can bind to them without checking the kind first.
QVariantMap SummaryLine::toVariant() const
{
    // Indexed by the numeric value of the kind, so the names must stay in the order of the enum's
    // declaration, and a new kind needs its entry at the matching position.
    static const char *kinds[] = {"row", "divider", "thickDivider", "heading", "caption"};
    return {{"kind", QString::fromLatin1(kinds[kind])}, {"label", label}, {"value", value}, {"bold", bold},
            {"color", color}, {"fontSize", fontSize}};
}

InvoiceDocuments &InvoiceDocuments::instance()
{
    // Created on first use and never deleted, so no destructor runs at program exit, when Qt
    // objects it might touch could already be gone.
    static auto *docs = new InvoiceDocuments;
    return *docs;
}

InvoiceDocuments *InvoiceDocuments::create(QQmlEngine *, QJSEngine *)
{
    // A QML engine takes ownership of what a singleton factory returns and would delete it along
    // with itself. Marking the object as owned by C++ keeps instance() valid after an engine is
    // torn down.
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

// ---- invoice service -----------------------------------------------------------------------------------

QString InvoiceDocuments::serviceBaseUrl() { return InvoicePrinterService::serviceRoot(); }

void InvoiceDocuments::setServiceBaseOverride(const QString &url) { InvoicePrinterService::setServiceRootOverride(url); }

// Builds the export link. The path is appended without a slash, so serviceBaseUrl() has to end in
// one. All five variable parts pass through enc().
QString InvoiceDocuments::generateInvoiceUrlPdf(const QString &colorCode, const QString &paperSize,
                                                const QString &invoiceId, bool sample, const QString &slug,
                                                const QString &storeId)
{
    // The condition reads as (sample || invoiceId.isEmpty()), so the sample flag wins even when an
    // id is given. For store 42 the id sent is then "sample-42".
    const QString id = sample || invoiceId.isEmpty() ? QStringLiteral("sample-") + storeId : invoiceId;
    return serviceBaseUrl() + QStringLiteral("api/export-pdf?invoiceId=") + enc(id) + QStringLiteral("&slug=") +
           enc(slug) + QStringLiteral("&format=") + enc(paperSize) + QStringLiteral("&color=") + enc(colorCode) +
           QStringLiteral("&toolbar=false&enableButton=false");
}

// Fills in defaults before handing over to generateInvoiceUrlPdf(). Without a store there is no
// link at all, and callers get an empty string to test for.
QString InvoiceDocuments::finalInvoiceUrl(const QString &colorCode, const QString &paperSize, const QString &slug,
                                          const QString &invoiceId, const QString &storeId)
{
    if (storeId.isEmpty())
        return {};
    const QString s = slug.isEmpty() ? QStringLiteral("quick-retail-sales-invoice") : slug;
    const QString paper = paperSize.isEmpty() ? QStringLiteral("a4") : paperSize;
    // The literal text "null" counts as a missing id as well, so it leads to the store's sample
    // invoice rather than to a lookup of an invoice called "null".
    const bool sample = invoiceId.isEmpty() || invoiceId == QLatin1String("null");
    const QString color = colorCode.isEmpty() ? QStringLiteral("FFFFFF") : colorCode;
    return generateInvoiceUrlPdf(color, paper, invoiceId, sample, s, storeId);
}

QString InvoiceDocuments::a4PrintInvoiceUrl(const QString &colorCode, const QString &invoiceId, const QString &slug)
{
    // An empty id is passed on as "no value", which keeps "no invoice" distinct from an id that
    // happens to be blank.
    return InvoicePrinterService::generateA4PrintInvoiceUrl(
        colorCode, invoiceId.isEmpty() ? std::nullopt : std::optional<QString>(invoiceId), slug);
}

QString InvoiceDocuments::colorCodeString(const QColor &color)
{
    // The mask drops the alpha byte, and the padding keeps leading zeros: red 0, green 10, blue
    // 255 gives "000AFF". There is no "#" in front, the same form as the "FFFFFF" default used for
    // the links.
    return QStringLiteral("%1").arg(color.rgba() & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

// ---- receipt -----------------------------------------------------------------------------------------------

QStringList InvoiceDocuments::textLines(const QString &text)
{
    // Splitting an empty string would give a list with one empty entry, which would print as a
    // blank line; an empty list prints nothing.
    if (text.isEmpty())
        return {};
    QString t = text;
    // The first four replacements deal with line breaks spelled out as backslash and letter, the
    // last two with real control characters. In both groups the pairs must go before the single
    // characters: "a", spelled-out CR LF, "b" becomes two lines, whereas replacing the singles
    // first would leave a blank line between them.
    t.replace(QStringLiteral("\\r\\n"), QStringLiteral("\n"));
    t.replace(QStringLiteral("\\n\\r"), QStringLiteral("\n"));
    t.replace(QStringLiteral("\\r"), QStringLiteral("\n"));
    t.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.split(QLatin1Char('\n'));
}

// Moves one entry and returns a new list; the caller's list is untouched. newIndex is a gap in the
// list as it was before the move, so it may equal the size, meaning the end. Any index out of
// range returns the list unchanged.
QStringList InvoiceDocuments::reorder(const QStringList &list, int oldIndex, int newIndex)
{
    if (oldIndex < 0 || oldIndex >= list.size() || newIndex < 0 || newIndex > list.size())
        return list;
    // Taking the entry out shifts everything after it down by one. Moving A in [A, B, C] from 0 to
    // 2: the target becomes 1, the list without A is [B, C], and inserting at 1 gives [B, A, C],
    // with A just before C as asked.
    if (oldIndex < newIndex)
        --newIndex;
    QStringList out = list;
    const QString entry = out.takeAt(oldIndex);
    out.insert(newIndex, entry);
    return out;
}

// Widths are fractions rather than pixels. The four standard columns come to 0.12 + 0.42 + 0.18 +
// 0.24 = 0.96, and a name not listed here gets 0.20. "Services" shares the width of "Items"
// because it is the same column under another title.
double InvoiceDocuments::columnWidth(const QString &name)
{
    if (name == QLatin1String("Qty"))
        return 0.12;
    if (name == QLatin1String("Items") || name == QLatin1String("Services"))
        return 0.42;
    if (name == QLatin1String("Price"))
        return 0.18;
    if (name == QLatin1String("Amount"))
        return 0.24;
    return 0.20;
}

Json InvoiceDocuments::sampleOrderJson()
{
    struct Line
    {
        int id;
        double price;
        int qty;
        double rate, tax, discount;
        const char *description; // a key of the tables ("" none)
    };
    // The tax of each line is its rate applied to price times quantity before the line's discount:
    // 18% of 2 x 100 is 36, 12% of 150 is 18. The totals further down are literals too, so a
    // change here has to be carried through to them by hand.
    const Line lines[] = {{1, 100.0, 2, 18.0, 36.0, 0.0, "sample_product_desc_n"},
                          {2, 150.0, 1, 12.0, 18.0, 10.0, "sample_product_desc_n"},
                          {3, 200.0, 1, 5.0, 10.0, 0.0, ""},
                          {4, 80.0, 3, 0.0, 0.0, 0.0, "non_taxable_item"},
                          {5, 250.0, 1, 18.0, 45.0, 25.0, "sample_product_desc_n"}};
    // The preview's sample lines read in the session's language.
    const auto shown = [](const char *key, int id) {
        const QString text = LocalString::instance().tr(QString::fromLatin1(key));
        // Only texts with a "%1" marker are given the id; QString::arg() logs a warning when there
        // is no marker to replace.
        return json::ss(text.contains(QLatin1String("%1")) ? text.arg(id) : text);
    };
    Json products = Json::array();
    for (const Line &l : lines) {
        Json p = Json::object();
        p["id"] = l.id;
        p["productName"] = shown("sample_product_n", l.id);
        p["price"] = l.price;
        p["quantity"] = l.qty;
        p["taxRate"] = l.rate;
        p["tax"] = l.tax;
        p["discount"] = l.discount;
        p["discountType"] = "amount";
        // Tests the first character, so the "" entry leads to an empty description and no
        // translation lookup for an empty key.
        p["description"] = *l.description ? shown(l.description, l.id) : std::string();
        products.push_back(p);
    }
    // A full date and time, used for both date fields, so receiptDate() does not treat the
    // sample's date as a day without a time.
    const std::string now = json::ss(QDateTime::currentDateTime().toString(Qt::ISODate));
    Json o = Json::object();
    o["id"] = 999;
    o["billNo"] = "SAMPLE-001";
    o["customerName"] = json::ss(word("sample_customer"));
    o["customerPhone"] = "1234567890";
    o["addressLine1"] = json::ss(word("sample_address"));
    o["createdAt"] = now;
    o["forDate"] = now;
    // How the totals hang together: the lines sum to 200 + 150 + 200 + 240 + 250 = 1040, less the
    // line discounts 10 + 25 = 35 leaves 1005. Line taxes of 109 plus 9 on the other charges make
    // 118, halved into 59 and 59. The grand total is 1005 + 50 + 118 = 1173, and 765 taxable plus
    // 240 non-taxable is again 1005.
    o["itemTotal"] = 1005.0;
    o["itemTotalBeforeBillDiscount"] = 1040.0;
    o["discount"] = 35.0;
    o["discountType"] = "amount";
    o["discountValue"] = 0.0;
    o["tax"] = 118.0;
    o["totalTax"] = 118.0;
    o["roundedGrandTotal"] = 1173.0;
    o["roundOff"] = 0.0;
    o["totalBeforeBillDiscount"] = 1090.0;
    o["cgstAmount"] = 59.0;
    o["sgstAmount"] = 59.0;
    o["igstAmount"] = 0.0;
    o["taxableItemTotal"] = 765.0;
    o["nonTaxableItemTotal"] = 240.0;
    o["totalOtherCharges"] = 50.0;
    o["totalOtherChargesTax"] = 9.0;
    o["taxableOtherCharges"] = 50.0;
    o["tableCharges"] = 0.0;
    o["tableChargesTax"] = 0.0;
    o["tableChargesTaxRate"] = 0.0;
    o["amountCollected"] = 1173.0;
    o["previousDue"] = 0.0;
    o["customerType"] = "WALKIN";
    o["orderType"] = "WALKIN";
    o["paymentStatus"] = "PAID";
    o["paymentMethod"] = "CASH";
    o["orderProducts"] = products;
    return o;
}

QVariantMap InvoiceDocuments::sampleOrder() { return json::toVariant(sampleOrderJson()).toMap(); }

// Each call creates a new object without a parent. The JavaScript engine frees it once no script
// refers to it, so C++ code must not keep the pointer.
InvoiceOrder *InvoiceDocuments::invoiceOf(const QVariantMap &order)
{
    auto *invoice = new InvoiceOrder(orderOf(order));
    QQmlEngine::setObjectOwnership(invoice, QQmlEngine::JavaScriptOwnership);
    return invoice;
}

QString InvoiceDocuments::formatAmount(double amount, bool hideRupeeSymbol)
{
    // Infinity and NaN are shown as zero, so a failed division upstream does not print "nan" on a
    // bill. A negative amount keeps its sign after the symbol: -40 reads "₹-40.00".
    if (!std::isfinite(amount))
        amount = 0;
    return (hideRupeeSymbol ? QString() : QStringLiteral("₹")) + money(amount);
}

// Yields one column per name, in the order of the sequence; itemCells() walks the same sequence,
// which is what keeps headers and cells aligned. Only the title changes to "Services" for a
// service provider, while "name" stays the key that the cells are chosen by.
QVariantList InvoiceDocuments::itemColumns(const QStringList &sequence, bool isServiceProvider)
{
    QVariantList columns;
    for (const QString &name : sequence) {
        const QString title = name == QLatin1String("Items") && isServiceProvider ? QStringLiteral("Services") : name;
        columns << QVariantMap{{"name", name}, {"title", title}, {"width", columnWidth(name)},
                               {"alignEnd", name == QLatin1String("Amount")}};
    }
    return columns;
}

// Builds the cells of one order line, one per name in the sequence. An unknown name still gets a
// cell with empty text, because dropping it would shift the later cells under the wrong headers.
QVariantList InvoiceDocuments::itemCells(const OrderProduct &line, const QStringList &sequence, bool hideRupeeSymbol)
{
    const QString unitName = line.unitName.value_or(QString());
    const bool loose = UnitHelper::isEditableUnit(unitName);
    QVariantList cells;
    for (const QString &name : sequence) {
        QVariantMap cell{{"text", QString()}, {"bold", false}, {"alignEnd", false}};
        if (name == QLatin1String("Items") || name == QLatin1String("Services")) {
            QString item = line.productFullName() + QLatin1Char(' ') + line.extraFieldNames();
            const QList<AddOn> addOns = line.addOnItems.value_or(QList<AddOn>{});
            if (!addOns.isEmpty()) {
                QStringList parts;
                for (const AddOn &a : addOns) {
                    // The price of the chosen variant takes precedence over the add-on's own
                    // price, and a missing price counts as 0. The finished entry reads like
                    // "Cheese-20.00X2", and the entries share one pair of brackets on a new line
                    // below the item's name.
                    const double base = a.variantPrice ? *a.variantPrice : a.price.value_or(0);
                    const double shown = PriceTaxUtils::displayPriceFromBase(a.isIncludeTax, a.taxRate, base);
                    parts << a.name.value_or(QString()) + QLatin1Char('-') + money(shown) + QLatin1Char('X') +
                                 QString::number(a.selectedQuantity);
                }
                item += QStringLiteral("\n[") + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
            }
            cell["text"] = item;
            cell["remark"] = line.remark.value_or(QString());
            cell["batch"] = line.batchNumber.value_or(QString());
            const QStringList serials = line.serialNumbers.value_or(QStringList{});
            // The count goes into its own small literal before the pieces are joined, so a "%1"
            // inside a serial number is never taken for a marker. An empty string tells the view
            // there is nothing to show.
            cell["serials"] = serials.isEmpty() ? QString()
                                                : word("od_serials") + QStringLiteral(" (%1): ").arg(serials.size()) +
                                                      serials.join(QStringLiteral(", "));
            cell["description"] = line.description.value_or(QString());
        } else if (name == QLatin1String("Qty")) {
            QString qty;
            // Units that can be sold in part show their measured amount in bold. If the converter
            // returns nothing, or the unit is of another sort, the plain quantity is printed in
            // normal weight.
            if (loose) {
                qty = UnitConverter::formatForDisplay(line.unit.value_or(1), unitName);
                cell["bold"] = !qty.isEmpty();
            }
            if (qty.isEmpty())
                qty = QString::number(line.quantity.value_or(0));
            cell["text"] = qty;
        } else if (name == QLatin1String("Price")) {
            // Price and discount are passed as text with six decimals, so a price such as 33.3333
            // is not cut to 33.33 before the discount is worked out.
            const QString discounted =
                Utils::calculateTotalPrice(QString::number(line.price.value_or(0), 'f', 6),
                                           QString::number(line.discount.value_or(0), 'f', 6),
                                           line.discountType().value_or(QStringLiteral("0")), 1);
            // A unit name that is blank, "1" or "1.0" together with an amount of exactly 1 says
            // nothing worth printing, so such a line shows its price alone without a "per" suffix.
            const bool plainUnit = (unitName.isEmpty() || unitName == QLatin1String("1") ||
                                    unitName == QLatin1String("1.0")) &&
                                   line.unit.value_or(1) == 1.0;
            if (loose && !plainUnit) {
                // Falls back to the line's price when no price per unit is stored. With a price of
                // 40 and the unit "kg" the cell reads "40.00", the translated "per", then "kg".
                const double perUnit = line.pricePerUnit ? *line.pricePerUnit : line.price.value_or(0);
                cell["text"] = money(perUnit) + word(" per ") +
                               (unitName.trimmed().isEmpty() ? word("unit_word") : unitName);
            } else {
                cell["text"] = discounted;
            }
        } else if (name == QLatin1String("Amount")) {
            cell["text"] = (hideRupeeSymbol ? QString() : QStringLiteral("₹ ")) + money(line.displayTotalAfterTax());
            // Has to agree with the "alignEnd" that itemColumns() sets for this column, or the
            // amounts would not line up with their header.
            cell["alignEnd"] = true;
        }
        cells << cell;
    }
    return cells;
}

QVariantMap InvoiceDocuments::itemTable(const OrderModel &order, const QStringList &sequence, bool hideRupeeSymbol,
                                       bool isServiceProvider)
{
    QVariantList rows;
    // An order without a product list gives a table with columns and no rows. Wrapping the cells
    // in a QVariant matters: appending a QVariantList directly would join its elements onto "rows"
    // one by one and lose the row structure.
    if (order.orderProducts)
        for (const OrderProduct &line : *order.orderProducts)
            rows << QVariant(itemCells(line, sequence, hideRupeeSymbol));
    return {{"columns", itemColumns(sequence, isServiceProvider)}, {"rows", rows}};
}

QVariantMap InvoiceDocuments::itemTableOf(const QVariantMap &order, const QStringList &sequence, bool hideRupeeSymbol,
                                         bool isServiceProvider)
{
    return itemTable(orderOf(order), sequence, hideRupeeSymbol, isServiceProvider);
}

// The time in milliseconds keeps two prints of the same bill from sharing a file name. Bill number
// and invoice id follow each other directly: "A1" and "77" at time 1000 give
// "Invoice_A177_1000.pdf".
QString InvoiceDocuments::printDocumentName(const QString &billNo, const QString &invoiceId, qint64 msSinceEpoch)
{
    return QStringLiteral("Invoice_") + billNo + invoiceId + QLatin1Char('_') + QString::number(msSinceEpoch) +
           QStringLiteral(".pdf");
}

// Expects a fraction from 0 to 1 and rounds to whole percents: 0.456 shows 46. The completion text
// depends on the fraction itself, so 0.997 still shows 100 percent and not yet "complete".
QString InvoiceDocuments::progressText(double progress)
{
    if (progress >= 1.0)
        return word("inv_download_complete");
    return LocalString::fill(word("inv_percent_complete"), QString::number(qRound(progress * 100)));
}

QString InvoiceDocuments::receiptDate(const QString &forDate, const QString &createdAt)
{
    // A date without a time (a booking's bill) shows the creation's time, never midnight.
    const bool dayOnly = forDate.trimmed().size() == 10 && !createdAt.trimmed().isEmpty();
    // The creation time steps in when forDate is empty or holds just a day of ten characters such
    // as "2024-05-01". A bare day is still used if there is no creation time to replace it, and
    // with both empty the current time is printed.
    const QString text = !forDate.isEmpty() && !dayOnly ? forDate : createdAt;
    if (text.isEmpty())
        return DateTimeUtils::getFormattedDateTime(QDateTime::currentDateTime());
    // A text that cannot be converted is printed as it came, so an odd date does not stop the
    // receipt.
    try {
        return DateTimeUtils::formatDateTimeToServer(text);
    } catch (const std::exception &) {
        return text;
    }
}

QString InvoiceDocuments::runningImageUrl(const QString &link)
{
    // A link with "http" anywhere in it counts as complete. Others are appended to the host
    // directly, so the slash between them must come from one of the two sides.
    if (link.isEmpty() || link.contains(QLatin1String("http")))
        return link;
    return ApiRoutes::hostUrl() + link;
}

// The logo chosen for printing wins over the store's general one. The two resolve relative links
// against different roots, the API host and the image host, so the branches cannot be merged. An
// empty result means there is no logo.
QString InvoiceDocuments::receiptLogoUrl(const QString &printStoreLogoUrl, const QString &storeLogo)
{
    if (!printStoreLogoUrl.isEmpty())
        return runningImageUrl(printStoreLogoUrl);
    if (!storeLogo.isEmpty())
        return storeLogo.contains(QLatin1String("http")) ? storeLogo : InvoiceController::imageHostRoot() + storeLogo;
    return {};
}

// Picks the QR source by priority: the alternate text if enabled and filled in, then a ready-made
// image, then the payment text, then the website. At most one of "image" and "text" is filled, so
// the view knows whether to load a picture or to draw a code itself.
QVariantMap InvoiceDocuments::receiptQr(bool enableAlternate, const QString &alternate, const QString &qrImageLink,
                                        const QString &paymentQrText, const QString &websiteUrl)
{
    if (enableAlternate && !alternate.isEmpty())
        return {{"image", QString()}, {"text", alternate}};
    if (!qrImageLink.isEmpty())
        return {{"image", runningImageUrl(qrImageLink)}, {"text", QString()}};
    return {{"image", QString()}, {"text", paymentQrText.isEmpty() ? websiteUrl : paymentQrText}};
}

QString InvoiceDocuments::billNoOf(const QVariantMap &order)
{
    if (order.isEmpty())
        return orderOf(order).billNo();
    // Only the fields the bill number reads: the whole order with its lines was converted for it.
    QVariantMap head;
    // Null and invalid values are left out, so they reach the model as absent fields. If
    // OrderModel::billNo() comes to read another field, its key has to be added here.
    for (const QString &key : {QStringLiteral("billNo"), QStringLiteral("id")})
        if (const auto it = order.constFind(key); it != order.constEnd() && it->isValid() && !it->isNull())
            head.insert(key, *it);
    return OrderModel::fromJson(json::fromQml(head)).billNo();
}

// Gathers customer, store, dates and link into one message and passes it on. Called from QML, it
// logs exceptions instead of letting them escape into the engine.
void InvoiceDocuments::shareInvoice(const QVariantMap &orderMap, bool viaWhatsapp)
{
    try {
        // Calls fromJson() directly and not orderOf(), since an empty map would otherwise send the
        // sample customer's invoice.
        const OrderModel order = OrderModel::fromJson(json::fromQml(orderMap));
        const auto *holder = Registry::instance().tryFind<InvoiceController>();
        // The invoice settings may not be registered yet; the link then uses white and an empty
        // format name.
        const QString color = holder ? invoicecolors::codeAt(holder->selectedColorIndex()) : QStringLiteral("FFFFFF");
        const QString slug = holder ? holder->defaultInvoiceFormat() : QString();
        const auto *store = CurrentStore::find();
        Utils::InvoiceShare share;
        share.customerName = order.customerName.value_or(QString());
        share.customerPhone = order.customerPhone.value_or(QString());
        share.storeName = store ? store->name() : QString();
        share.billNo = order.billNo();
        share.forDate = order.forDate.value_or(QString());
        share.createdAt = order.createdAt.value_or(QString());
        share.invoiceLink = Utils::generateInvoiceUrl(color, order.invoiceId.value_or(QString()), slug);
        Utils::shareInvoiceMessage(share, viaWhatsapp);
    } catch (const std::exception &e) {
        qWarning().noquote() << "❌ Invoice not shared: " + QString::fromUtf8(e.what());
    }
}

// ---- price summary ------------------------------------------------------------------------------------------

double InvoiceDocuments::addonTax(const OrderModel &order)
{
    double total = 0;
    for (const OrderProduct &line : order.orderProducts.value_or(QList<OrderProduct>{})) {
        for (const AddOn &a : line.addOnItems.value_or(QList<AddOn>{})) {
            const double rate = a.taxRate.value_or(0);
            if (rate <= 0)
                continue;
            const double gross = a.price.value_or(0) * double(a.selectedQuantity);
            // A price that includes tax has the tax taken out of it: 118 at 18% holds 118 * 18 /
            // 118 = 18. A price without tax has it put on top: 100 at 18% also gives 18.
            total += a.isIncludeTax ? gross * rate / (rate + 100) : gross * rate / 100;
        }
    }
    return total;
}

// Produces the summary from top to bottom; the order of the calls below is the order on the
// receipt. The settings hide or show rows and never change an amount, so the grand total still
// includes a tax whose row is hidden.
QList<SummaryLine> InvoiceDocuments::summaryLines(const OrderModel &o, const SummarySettings &s, bool expanded)
{
    auto fmt = [&](double v) { return formatAmount(v, s.hideRupeeSymbol); };
    // The amounts are the order details' own (one derivation, one round-off convention).
    const OrderPriceSummary f = OrderPriceSummary::of(o);
    const double itemsTotal = f.items;
    const double discount = f.discount;
    const double otherTotal = f.other;
    const double tableTotal = f.table;
    const double tableTax = f.tableTax;
    const double otherTax = f.otherTax;
    const double itemsCgst = f.itemsCgst;
    const double itemsSgst = f.itemsSgst;
    const double itemsIgst = f.igst;
    const double tax = f.totalTax;
    const double taxableItems = f.taxableItems;
    const double nonTaxableItems = f.nonTaxableItems;
    const double taxableOther = f.taxableOther;
    const double taxableTable = f.taxableTable;
    const double itemsShare = f.itemsDiscount;
    const double otherShare = f.otherDiscount;
    const double itemsNet = f.itemsNet;
    const double otherNet = f.otherNet;
    const double netAmount = f.netTotal;
    // What rounding added to reach the grand total (signed), as the paper prints it: 268.80 rounded to 269 adds
    // +0.20, 100.40 rounded to 100 adds -0.40; the order keeps the opposite (the unrounded total less the rounded one).
    const double roundOff = round2(-f.roundOff);
    const double grand = f.grandTotal;
    const double paid = f.paid;
    const double previousDue = f.previousDue;
    const double payable = f.payable;
    const double remainingDue = f.remainingDue;
    const double returnAmount = f.returnAmount;
    const double addOnTax = addonTax(o);

    QList<SummaryLine> out;
    auto row = [&](const QString &label, const QString &value, bool bold = false, const QString &color = {},
                   int size = 13) { out.append({SummaryLine::Row, label, value, bold, color, size}); };
    // For everything that is not a label with a value: headings are bold, captions are not, and
    // dividers leave the text empty.
    auto line = [&](SummaryLine::Kind k, const QString &text = {}) { out.append({k, text, {}, k == SummaryLine::Heading, {}, 13}); };

    line(SummaryLine::Heading, word("ps_price_summary"));
    line(SummaryLine::ThickDivider);
    row(word("ps_item_total_excl_tax"), fmt(itemsTotal), true);
    if (otherTotal > 0)
        row(word("ps_other_charges"), fmt(otherNet));
    if (tableTotal > 0)
        row(word("ps_table_charges"), fmt(tableTotal));
    if (discount > 0)
        row(word("discount"), QStringLiteral("-") + fmt(discount), true, QStringLiteral("green"));
    row(word("ps_net_amount"), fmt(netAmount), true, {}, 14);
    if (tax > 0 && !s.hideCgstSgst) {
        row(word("ps_total_tax"), QStringLiteral("+") + fmt(tax), true, QStringLiteral("blue"));
        line(SummaryLine::Divider);
    }
    // A negative amount brings its own minus sign, so only the plus is added by hand: "+₹0.20"
    // when rounding up, "₹-0.40" when rounding down.
    if (roundOff != 0)
        row(word("ps_round_off"), (roundOff > 0 ? QStringLiteral("+") : QString()) + fmt(roundOff), false,
            QStringLiteral("purple"));
    row(word("ps_grand_total"), fmt(grand), true, QStringLiteral("#212529"), 15);
    line(SummaryLine::ThickDivider);
    // A previous due, or an advance (below 0) the bill takes from: the paper prints both.
    if (std::abs(previousDue) >= 0.005) {
        row(word("ps_previous_due"), fmt(previousDue), true, QStringLiteral("orange"));
        row(word("ps_total_payable"), fmt(payable), true, QStringLiteral("#FF5722"), 15);
    }
    if (!s.hideAmountPaid) {
        row(word("amt_paid"), fmt(paid), true);
        line(SummaryLine::Divider);
    }
    if (s.showPaymentMethod || s.showPaymentStatus) {
        if (s.showPaymentMethod) {
            // The payment method is a raw JSON value and is read only if it is a string; any other
            // type leaves the text empty.
            QString method = o.paymentMethod.is_string() ? json::qs(o.paymentMethod.get<std::string>()) : QString();
            QString squeezed = method;
            squeezed.remove(QRegularExpression(QStringLiteral("\\s")));
            // Blanks and letter case are ignored for this comparison only, so "Cash + UPI"
            // matches. A split payment then takes its text from paymentMethodsString(); other
            // methods go to the translation exactly as stored.
            if (squeezed.toUpper() == QLatin1String("CASH+UPI"))
                method = o.paymentMethodsString();
            row(word("mpk_payment_method"), codeWord(method), true);
        }
        if (s.showPaymentStatus)
            row(word("pay_stat"), codeWord(o.paymentStatus()), true);
        line(SummaryLine::Divider);
    }
    // Half of the smallest printed amount is the threshold: a residue of 0.004 would appear as a
    // due of 0.00, so it counts as settled.
    if (remainingDue >= 0.005)
        row(word("ps_remaining_due"), fmt(remainingDue), true, QStringLiteral("red"), 14);
    // Shown only for a settled bill. Without a previous due it reads as paid, with one, say 200
    // carried over and now cleared, as fully paid. When an advance was used (previous due below
    // 0), neither status is printed.
    if (remainingDue < 0.005 && s.showBillStatus) {
        if (previousDue == 0)
            row(word("ps_status"), word("ps_paid"), true, QStringLiteral("green"));
        else if (previousDue > 0)
            row(word("ps_status"), word("ps_fully_paid"), true, QStringLiteral("green"));
    }
    if (returnAmount >= 0.005 && !s.hideAmountReturned)
        row(word("ps_return_amount"), fmt(returnAmount), true, QStringLiteral("teal"), 14);

    // The short summary is exactly the beginning of the long one, so expanding it only appends
    // lines.
    if (!expanded)
        return out;

    line(SummaryLine::ThickDivider);
    line(SummaryLine::Heading, QStringLiteral("📋 ") + word("ps_detailed_breakdown"));
    if (discount > 0) {
        line(SummaryLine::Heading, QStringLiteral("💰 ") + word("ps_discount_distribution") + QLatin1Char(':'));
        if (itemsShare > 0)
            row(QStringLiteral("  • ") + word("ps_items_discount"), QStringLiteral("-") + fmt(itemsShare));
        if (otherShare > 0)
            row(QStringLiteral("  • ") + word("ps_other_charges_discount"), QStringLiteral("-") + fmt(otherShare));
    }
    line(SummaryLine::Heading, QStringLiteral("📊 ") + word("ps_net_amount_breakdown") + QLatin1Char(':'));
    row(QStringLiteral("  • ") + word("ps_items_net"), fmt(itemsNet));
    if (otherNet > 0)
        row(QStringLiteral("  • ") + word("ps_other_charges_net"), fmt(otherNet));
    if (tableTotal > 0)
        row(QStringLiteral("  • ") + word("ps_table_charges_net"), fmt(tableTotal));
    row(QStringLiteral("  • ") + word("ps_total_net"), fmt(netAmount), true);
    // The heading appears if at least one of the four values is above zero. The row for taxable
    // items then follows even at 0.00, while the other three are printed only when they have an
    // amount.
    if (taxableItems > 0 || nonTaxableItems > 0 || taxableOther > 0 || taxableTable > 0) {
        line(SummaryLine::Heading, QStringLiteral("📈 ") + word("ps_taxable_values_title") + QLatin1Char(':'));
        row(QStringLiteral("  • ") + word("ps_taxable_items"), fmt(taxableItems));
        if (nonTaxableItems > 0)
            row(QStringLiteral("  • ") + word("ps_non_taxable_items"), fmt(nonTaxableItems));
        if (taxableOther > 0)
            row(QStringLiteral("  • ") + word("ps_taxable_other_charges"), fmt(taxableOther));
        if (taxableTable > 0)
            row(QStringLiteral("  • ") + word("ps_taxable_table_charges"), fmt(taxableTable));
    }
    line(SummaryLine::Heading, QStringLiteral("🧾 ") + word("ps_tax_breakdown_title") + QLatin1Char(':'));
    // Decides whether the tax can be listed by its parts. If no part is known, or the total is
    // zero, the total is split into two equal halves under the order's own tax labels, so 118
    // shows as 59 and 59.
    const bool components = (itemsCgst > 0 || itemsSgst > 0 || itemsIgst > 0 || otherTax > 0 || tableTax > 0) && tax > 0;
    if (components) {
        if (itemsCgst > 0 || itemsSgst > 0) {
            line(SummaryLine::Caption, QStringLiteral("  ") + word("ps_items_tax") + QLatin1Char(':'));
            if (itemsCgst > 0)
                row(QStringLiteral("    • CGST"), fmt(itemsCgst));
            if (itemsSgst > 0)
                row(QStringLiteral("    • SGST"), fmt(itemsSgst));
        }
        if (itemsIgst > 0)
            row(QStringLiteral("  • ") + word("ps_items_igst"), fmt(itemsIgst));
        // These taxes are known only as one sum, so each is shown as equal CGST and SGST shares:
        // 9.00 becomes 4.50 and 4.50. A sum of zero or less returns before the caption, which
        // would otherwise stand with nothing under it.
        auto halves = [&](const QString &caption, double amount) {
            if (amount <= 0)
                return;
            line(SummaryLine::Caption, caption);
            row(QStringLiteral("    • CGST"), fmt(amount / 2));
            row(QStringLiteral("    • SGST"), fmt(amount / 2));
        };
        halves(QStringLiteral("  ") + word("ps_addon_tax") + QLatin1Char(':'), addOnTax);
        halves(QStringLiteral("  ") + word("ps_other_charges_tax") + QLatin1Char(':'), otherTax);
        halves(QStringLiteral("  ") + word("ps_table_charges_tax") + QLatin1Char(':'), tableTax);
    } else {
        row(o.getCGST(), fmt(tax / 2));
        row(o.getSGST(), fmt(tax / 2));
    }
    row(QStringLiteral("  ") + word("ps_total_tax"), fmt(tax), true, QStringLiteral("#0D47A1"));
    line(SummaryLine::Heading, QStringLiteral("🔢 ") + word("ps_calculation_flow") + QLatin1Char(':'));
    // Starts from the amounts before discount, which is why the discount, when there is one, comes
    // as the next step and shows the net amount reached.
    row(QStringLiteral("  1. ") + word("ps_subtotal"), fmt(itemsTotal + otherTotal + tableTotal));
    // Numbers are handed out as rows are added, so skipped steps leave no gap: with a discount,
    // tax is step 3 and rounding step 4; without one they are 2 and 3.
    int step = 2;
    if (discount > 0)
        row(QStringLiteral("  %1. ").arg(step++) + word("ps_after_discount"), fmt(netAmount));
    row(QStringLiteral("  %1. ").arg(step++) + word("ps_add_tax"), fmt(tax));
    if (roundOff != 0)
        row(QStringLiteral("  %1. ").arg(step++) + word("ps_round_off"), fmt(roundOff));
    row(QStringLiteral("  = ") + word("ps_grand_total"), fmt(grand), true);
    return out;
}

// Entry point for QML; through orderOf() an empty order gives the summary of the sample.
QVariantList InvoiceDocuments::summaryLinesOf(const QVariantMap &order, const QVariantMap &settings, bool expanded)
{
    return summaryLinesOf(orderOf(order), settings, expanded);
}

// Takes an order that is already converted, which spares C++ callers the trip through a map.
QVariantList InvoiceDocuments::summaryLinesOf(const OrderModel &order, const QVariantMap &settings, bool expanded)
{
    SummarySettings s;
    // A key that is absent reads as false. With empty settings the tax, paid and return rows and
    // the rupee symbol are therefore shown, while payment method, payment status and bill status
    // stay out until they are switched on.
    s.hideCgstSgst = settings.value("hideCgstSgst").toBool();
    s.hideAmountPaid = settings.value("hideAmountPaid").toBool();
    s.showPaymentMethod = settings.value("showPaymentMethod").toBool();
    s.showPaymentStatus = settings.value("showPaymentStatus").toBool();
    s.showBillStatus = settings.value("showBillStatus").toBool();
    s.hideAmountReturned = settings.value("hideAmountReturned").toBool();
    s.hideRupeeSymbol = settings.value("hideRupeeSymbol").toBool();
    QVariantList out;
    for (const SummaryLine &l : summaryLines(order, s, expanded))
        out << l.toVariant();
    return out;
}
