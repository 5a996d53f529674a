/*
 * Turns the text typed into a purchase form into purchase lines, keeps the totals in step with
 * them, and pours a stored purchase back into the same form for editing. Form text goes through
 * lineFromForm, which checks it and hands back a line or nothing; accepted lines land in
 * m_products, and the totals are then worked out again. Editing runs the other way: the form is
 * emptied, the stored purchase is copied in across awaited look-ups, and a signal tells when it is
 * ready. The fill sets optional fields just when they are present, so it relies on that emptying
 * first. Code that changes m_products or m_otherCharges directly emits the matching change signal
 * itself.
 */
#include "purchases/PurchaseController.h"
#include "ui/NumberRules.h"
#include "ui/DateTimeUtils.h"
#include "purchases/PurchaseControllerSupport.h"

#include "contacts/SupplierController.h"
#include "core/Preferences.h"
#include "core/QmlJson.h"
#include "core/Detached.h"
#include "core/Registry.h"
#include "core/StoreFlags.h"
#include "core/Toast.h"
#include "catalog/CatalogListing.h"
#include "catalog/LocalRepositories.h"
#include "db/DatabaseService.h"
#include "catalog/LocalProductRepository.h"
#include "i18n/LocalString.h"
#include "net/SessionManager.h"
#include "ui/NumberToWord.h"
#include "ui/Utils.h"

#include <tuple>
#include <QCoreApplication>
#include <QDate>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>
#include <cmath>

using namespace purchase;
using purchase::request::PurchasePayload;
using purchase::request::PurchaseProduct;
using purchase::stored::PurchaseData;

using namespace purchase::controller_detail;

PurchaseController::PurchaseController(QObject *parent)
    : QObject(parent)
{
    // The list models are tied to a change signal, a function that builds their rows and the name
    // of a key field. Changing the underlying list without emitting its signal would leave the
    // shown rows behind.
    m_groupModel.follow(this, &PurchaseController::groupedPurchasesChanged, [this] { return groupedPurchasesModel(); },
                        QStringLiteral("date"));
    m_productRows.follow(this, &PurchaseController::productsChanged, [this] { return productsModel(); },
                         QStringLiteral("lineKey"));
    m_chargeRows.follow(this, &PurchaseController::otherChargesChanged, [this] { return otherChargesModel(); },
                        QStringLiteral("name"));
    // Single shot with 500 ms: starting the timer again while it runs pushes the fetch back, so a
    // burst of typing ends in one request. The page returns to 1 because a narrower search may not
    // have the page now open.
    m_searchDebounce.setSingleShot(true);
    m_searchDebounce.setInterval(500);
    connect(&m_searchDebounce, &QTimer::timeout, this, [this] {
        setCurrentPage(1);
        detached::start(fetchPurchases(true));
    });
    // The item total and its text follow each other; a computed total ends with two decimals.
    connect(this, &PurchaseController::itemTotalControllerChanged, this, [this] {
        // The flag marks a change that began in the text. Typing 12.5 sets the number to 12.5, and
        // the handler below then stays out; without the flag it would rewrite the text to 12.50
        // under the user's cursor.
        if (m_syncingItemTotal)
            return;
        m_syncingItemTotal = true;
        const double v = decimal(itemTotalController());
        if (v != itemTotal())
            setItemTotal(v);
        m_syncingItemTotal = false;
    });
    connect(this, &PurchaseController::itemTotalChanged, this, [this] {
        if (m_syncingItemTotal)
            return;
        // This direction serves computed totals. A total of 10.456 gives the text 10.46, and the
        // text handler above then reads that back, so number and text both end at 10.46.
        const QString t = two(itemTotal());
        if (itemTotalController() != t)
            setItemTotalController(t);
    });
    setTotalTaxController(QStringLiteral("0.0"));
    setPurchaseDateController(QDate::currentDate().toString(Qt::ISODate));
    setPurchaseTimeController(QTime::currentTime().toString(QStringLiteral("HH:mm")));
}

double PurchaseController::decimal(const QString &text) { return purchase::request::typedAmount(text); }

// Reads a quantity strictly, with no rounding: "5" and "+5" give 5, while "2.5", "-1", "0" and
// blank text give nothing.
std::optional<int> PurchaseController::wholeQuantity(const QString &text)
{
    static const QRegularExpression whole(QStringLiteral("^\\+?\\d+$"));
    const QString t = text.trimmed();
    if (!whole.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    // The pattern puts no limit on the number of digits, so a figure too large for an int is
    // caught here, by ok being false.
    const int q = t.toInt(&ok);
    return ok && q > 0 ? std::optional<int>(q) : std::nullopt;
}

// Gives an empty string when no store is selected.
QString PurchaseController::storeIdNow() const { return SessionManager().getSelectedStoreId().value_or(QString()); }

// ---- line form -----------------------------------------------------------------------------------

QStringList PurchaseController::formSerials() const
{
    // The list of serials wins over the typed text, which is read when the list is empty. Text
    // splits at commas and line breaks and blank pieces are dropped: "A1, ,B2" gives A1 and B2.
    // Repeated serials are kept.
    if (!serialNumbers().isEmpty())
        return serialNumbers();
    QStringList out;
    if (serialNumbersController().trimmed().isEmpty())
        return out;
    static const QRegularExpression sep(QStringLiteral("[,\\n]"));
    for (const QString &piece : serialNumbersController().split(sep)) {
        const QString t = piece.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

// Checks the form in the order quantity, dates, price and tax, and stops at the first failure,
// leaving the reason in lineError and in a toast. It does not touch m_products, so a caller that
// gets nothing can return with the purchase unchanged.
std::optional<PurchaseProduct> PurchaseController::lineFromForm(const QString &name, qint64 productId,
                                                                std::optional<qint64> variantId)
{
    const auto q = wholeQuantity(quantityController());
    if (!q) {
        setLineError(LocalString::instance().text(QStringLiteral("Quantity must be a whole number above 0")));
        toast(lineError());
        return std::nullopt;
    }
    // Batch dates, when given, are calendar dates and the expiry is not before the manufacture.
    const QString made = manufacturingDateController().trimmed(), expires = expiryDateController().trimmed();
    const QDate madeOn = QDate::fromString(made, Qt::ISODate), expiresOn = QDate::fromString(expires, Qt::ISODate);
    // A blank date is allowed; text that is present has to parse, so 2024-02-30 is refused just
    // like free text.
    if ((!made.isEmpty() && !madeOn.isValid()) || (!expires.isEmpty() && !expiresOn.isValid())) {
        setLineError(LocalString::instance().text(QStringLiteral("Enter dates as yyyy-MM-dd")));
        toast(lineError());
        return std::nullopt;
    }
    // The comparison runs when both dates are given; the same day for both passes.
    if (madeOn.isValid() && expiresOn.isValid() && expiresOn < madeOn) {
        setLineError(LocalString::instance().text(QStringLiteral("Expiry date must be after manufacturing date")));
        toast(lineError());
        return std::nullopt;
    }
    // The price and the tax (none typed: 0) are figures of their rules, or the line is not made.
    const LocalString &l = LocalString::instance();
    // Blank becomes "0" before the checks, so the rule and the later conversion work on the same
    // text.
    auto orZero = [](const QString &t) { return t.trimmed().isEmpty() ? QStringLiteral("0") : t; };
    const QString priceText = orZero(purchasePriceController()), taxText = orZero(taxRateController());
    for (const auto &[text, name, rule] :
         {std::tuple{priceText, l.text(variantId ? QStringLiteral("Price") : QStringLiteral("Purchase Price")), "amountOrZero"},
          std::tuple{taxText, l.text(QStringLiteral("Tax (%)")), "percent"}}) {
        // The rule names used here are the ones the conversions below use. Change them together,
        // or a text could pass one rule and be converted under another.
        if (const QString why = numberrules::error(text, name, numberrules::named(QLatin1String(rule))); !why.isEmpty()) {
            setLineError(why);
            toast(why);
            return std::nullopt;
        }
    }
    // Cleared once the checks have passed, so a message from an earlier attempt does not outlive a
    // good line.
    setLineError({});
    const double p = NumberRules::value(priceText, QStringLiteral("amountOrZero"));
    const double r = NumberRules::value(taxText, QStringLiteral("percent"));
    PurchaseProduct line;
    line.productName = name;
    line.productId = productId;
    line.variantId = variantId;
    line.purchasePrice = p;
    line.quantity = *q;
    line.taxRate = rateText(r);
    // The price stands in as MRP for now: takeCatalogueFigures may replace it on a new line, and
    // updateProduct puts the old line's MRP back.
    line.mrp = p;
    // The line total includes tax: 3 pieces at 100 with 18 percent give 300 + 54 = 354.
    line.totalPrice = *q * p + *q * p * r / 100;
    // Blank text becomes an absent value, not an empty string. updateProduct depends on this to
    // tell which fields were left blank.
    line.batchNumber = nonEmpty(batchNumberController().trimmed());
    line.manufacturingDate = nonEmpty(manufacturingDateController().trimmed());
    line.expiryDate = nonEmpty(expiryDateController().trimmed());
    const QStringList serials = formSerials();
    if (!serials.isEmpty())
        line.serialNumbers = serials;
    return line;
}

// The follow-up to adding or updating a line. The rows are announced first and the discount is
// handled last, after the total; removeProduct ends in the same order. setLines and replaceLine do
// not come through here: they emit the signal and call calculateTotal.
void PurchaseController::afterLinesChanged()
{
    Q_EMIT productsChanged();
    updateAmountPaidFromCart();
    setTotalTaxController(two(calculateTotalTax()));
    calculateTotal();
    handleDiscount();
}

namespace {
// The catalogue's MRP and HSN code go on the line (the MRP stays the price when the product has none).
void takeCatalogueFigures(PurchaseProduct &line, const QVariantMap &product, const QVariantMap &variant = {})
{
    // The variant's MRP counts when it is above 0, else the product's. With a price of 100, a
    // variant MRP of 0 and a product MRP of 120, the line gets 120; if both are 0 it keeps 100.
    const double mrp = !variant.isEmpty() && variant.value("mrp").toDouble() > 0 ? variant.value("mrp").toDouble()
                                                                                : product.value("mrp").toDouble();
    if (mrp > 0)
        line.mrp = mrp;
    // The HSN code is read from the product even for a variant line.
    const QString hsn = product.value("hsnCode").toString().trimmed();
    if (!hsn.isEmpty())
        line.hsnSac = hsn;
}
} // namespace

// False means the form was refused: nothing was added, and the typed fields stay so the user can
// correct them.
bool PurchaseController::addProduct(const QVariantMap &product)
{
    auto line = lineFromForm(product.value("name").toString(), product.value("id").toLongLong(), std::nullopt);
    if (!line)
        return false;
    takeCatalogueFigures(*line, product);
    appendFormLine(*line);
    return true;
}

bool PurchaseController::addVariant(const QVariantMap &product, const QVariantMap &variant)
{
    // The line is named variant first, as in "Red - Shirt", and keeps the product's id beside the
    // variant's.
    auto line = lineFromForm(variant.value("name").toString() + " - " + product.value("name").toString(),
                             product.value("id").toLongLong(), variant.value("id").toLongLong());
    if (!line)
        return false;
    takeCatalogueFigures(*line, product, variant);
    appendFormLine(*line);
    return true;
}

// A line made from the form joins the purchase, and the form's line fields start empty for the next.
void PurchaseController::appendFormLine(const PurchaseProduct &line)
{
    // The line is stored before the fields are emptied, and the totals are worked out after that,
    // on the list with the new line in it.
    m_products.append(line);
    setQuantityController({});
    setPurchasePriceController({});
    setLineTotalController({});
    clearBatchControllers();
    clearSerialControllers();
    afterLinesChanged();
}

// Rebuilds the line at index from the form, keeping its name and ids. A refused form or an index
// out of range returns false and leaves the old line in place.
bool PurchaseController::updateProduct(int index)
{
    if (index < 0 || index >= m_products.size())
        return false;
    const PurchaseProduct old = m_products.at(index);
    auto line = lineFromForm(old.productName, old.productId, old.variantId);
    if (!line)
        return false;
    // lineFromForm has just set the MRP to the typed price and knows no HSN code, so both come
    // back from the old line. A price changed from 100 to 90 therefore leaves an MRP of 120 at
    // 120.
    line->mrp = old.mrp;
    line->hsnSac = old.hsnSac;
    // For batch, dates and serials a blank field means unchanged, not removed: the old line's
    // value is carried over.
    if (!line->batchNumber)
        line->batchNumber = old.batchNumber;
    if (!line->manufacturingDate)
        line->manufacturingDate = old.manufacturingDate;
    if (!line->expiryDate)
        line->expiryDate = old.expiryDate;
    if (!line->serialNumbers)
        line->serialNumbers = old.serialNumbers;
    m_products[index] = *line;
    afterLinesChanged();
    return true;
}

// Replaces the whole list at once. The lines are taken as given, without the checks of
// lineFromForm.
void PurchaseController::setLines(const QList<PurchaseProduct> &lines)
{
    m_products = lines;
    Q_EMIT productsChanged();
    calculateTotal();
}

// Puts a ready-made line in place, past the form and its checks; an index out of range is ignored.
void PurchaseController::replaceLine(int index, const PurchaseProduct &line)
{
    if (index < 0 || index >= m_products.size())
        return;
    m_products[index] = line;
    Q_EMIT productsChanged();
    calculateTotal();
}

void PurchaseController::removeProduct(int index)
{
    if (index < 0 || index >= m_products.size())
        return;
    m_products.removeAt(index);
    // Item total and tax are summed afresh from the lines that remain, the item total without tax:
    // 2 at 50 and 1 at 30 give 130. A line without a price counts as 0. Removing the last line
    // brings both sums to 0.
    double items = 0, tax = 0;
    for (const PurchaseProduct &l : std::as_const(m_products)) {
        items += l.purchasePrice.value_or(0) * l.quantity;
        tax += calculateItemTax(l);
    }
    setItemTotal(items);
    setTotalTaxController(two(tax));
    Q_EMIT productsChanged();
    updateAmountPaidFromCart();
    calculateTotal();
    handleDiscount();
}

// The reverse of lineFromForm: loads a line into the form so that updateProduct can read it back
// for the same index.
void PurchaseController::fillLineForm(int index)
{
    if (index < 0 || index >= m_products.size())
        return;
    const PurchaseProduct &l = m_products.at(index);
    setQuantityController(QString::number(l.quantity));
    // A price of 0 or none shows as a blank field, which lineFromForm reads as 0 again.
    setPurchasePriceController(l.purchasePrice && *l.purchasePrice != 0 ? Utils::shortestNumber(*l.purchasePrice)
                                                                          : QString());
    setTaxRateController(l.taxRate);
    setBatchNumberController(l.batchNumber.value_or(QString()));
    setManufacturingDateController(l.manufacturingDate.value_or(QString()));
    setExpiryDateController(l.expiryDate.value_or(QString()));
    // Both serial fields are filled: formSerials reads the list first, and the text holds the same
    // serials joined by commas.
    setSerialNumbers(l.serialNumbers.value_or(QStringList()));
    setSerialNumbersController(l.serialNumbers.value_or(QStringList()).join(QStringLiteral(", ")));
    calculateTotalPrice();
}

// Prepares the form for a newly picked product. With a variant, the price comes from the variant's
// figures alone, while the tax rate still comes from the product.
void PurchaseController::fillFormForProduct(const QVariantMap &product, const QVariantMap &variant)
{
    setQuantityController({});
    setLineTotalController({});
    setLineError({});
    const QVariantMap &from = variant.isEmpty() ? product : variant;
    double price = 0;
    // The first figure that is not 0 wins, and a missing key reads as 0: with no purchasePrice, a
    // price of 80 and an MRP of 100, the form shows 80.
    for (const char *key : {"purchasePrice", "price", "mrp"}) {
        price = from.value(key).toDouble();
        if (price != 0)
            break;
    }
    setPurchasePriceController(price != 0 ? Utils::shortestNumber(price) : QString());
    // The store's GST switch off: a line carries no tax, whatever rate the product keeps.
    const QVariant rate = product.value("taxRate");
    const bool taxed = storeflags::isGstEnabled() && rate.isValid() && !rate.isNull();
    // Set in both cases, because appendFormLine does not clear the tax rate and the previous
    // line's rate would otherwise carry over.
    setTaxRateController(taxed ? rateText(rate.toDouble()) : QStringLiteral("0.0"));
}

// Text and list go together: formSerials falls back from one to the other, so clearing just one
// could carry old serials into the next line.
void PurchaseController::clearSerialControllers()
{
    setSerialNumbersController({});
    setSerialNumbers({});
}

void PurchaseController::clearBatchControllers()
{
    setBatchNumberController({});
    setManufacturingDateController({});
    setExpiryDateController({});
}

// Empties the purchase but leaves the edit flag, the edited id, the discount type and the item
// total alone. Callers set what they need of these afterwards; a date or payment mode set before
// this call would be lost.
void PurchaseController::clearAllControllers()
{
    setDoubtIsEarlier(purchaseInDoubt());
    setSelectedSupplier({});
    setSelectedSupplierId({});
    setPaymentMode(QStringLiteral("CASH"));
    setOriginalInvoiceNumberController({});
    setAmountPaidController({});
    setPurchaseInvoiceNumberController({});
    setRemarkController({});
    setDiscountController({});
    setPurchaseDateController({});
    m_otherCharges.clear();
    Q_EMIT otherChargesChanged();
    setDiscountValue(0);
    setQuantityController({});
    setPurchasePriceController({});
    setLineTotalController({});
    clearBatchControllers();
    clearSerialControllers();
    setTotalAmountController({});
    setTotalTaxController({});
    setItemsTotalWithTax(0);
    m_products.clear();
    Q_EMIT productsChanged();
    setTotalAmount(0);
    setAttachmentUrl({});
    setDiscount(0);
    setLinesMissingDetails(false);
    setLineError({});
    // Clears the product search without reloading the list; clearSearch is the variant that
    // reloads.
    clearInventorySearch(false);
}

void PurchaseController::clearInventorySearch(bool reload)
{
    // The catalogue's listing: its search text goes.
    CatalogListing *listing = CatalogListing::find();
    // The listing may not exist, in which case there is no search text to clear.
    if (!listing)
        return;
    listing->setSearchQuery(QString());
    if (reload)
        detached::start(listing->getProductList(false, 1), QStringLiteral("Product list"));
}

void PurchaseController::clearSearch() { clearInventorySearch(true); }

// Takes hours and minutes on the 24-hour clock and pads them: "9:5" becomes "09:05". Other shapes
// or ranges, such as "9", "24:00" or "09:05:00", are ignored and the time already set stays.
void PurchaseController::selectCreatedAtTime(const QString &chosen)
{
    const QStringList parts = chosen.trimmed().split(QLatin1Char(':'));
    bool okH = false, okM = false;
    const int h = parts.size() == 2 ? parts.at(0).toInt(&okH) : 0;
    const int m = parts.size() == 2 ? parts.at(1).toInt(&okM) : 0;
    if (!okH || !okM || h < 0 || h > 23 || m < 0 || m > 59)
        return;
    setPurchaseTimeController(QStringLiteral("%1:%2").arg(h, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0')));
}

void PurchaseController::startNewPurchase()
{
    // Comes first, because it blanks the date, the total tax and other fields that are given their
    // starting values below.
    clearAllControllers();
    setIsEdit(false);
    // An id of 0 goes with a purchase that is not stored yet.
    setEditingPurchaseId(0);
    setDiscountType(QStringLiteral("amount"));
    setPurchaseDateController(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    setPurchaseTimeController(QTime::currentTime().toString(QStringLiteral("HH:mm")));
    setItemTotal(0);
    setItemTotalController(QStringLiteral("0.00"));
    setTotalTaxController(QStringLiteral("0.00"));
    setPaymentMode(QStringLiteral("CASH"));
}

QString PurchaseController::formatDateOnly(const QString &text)
{
    // The first ten characters are the calendar date, so a time or zone behind them cannot shift
    // the day: "2024-03-05T23:30:00Z" stays 5 March. Text that is not a date comes back unchanged.
    const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
    if (!d.isValid())
        return text;
    return DateTimeUtils::shown(d, QStringLiteral("d MMM yyyy"));
}

QString PurchaseController::formatDateTime(const QString &iso)
{
    // Tries the form with milliseconds, then the one without. Text that neither can read, empty
    // text included, is shown as the current moment, whereas formatDateOnly returns it as it is.
    QDateTime t = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!t.isValid())
        t = QDateTime::fromString(iso, Qt::ISODate);
    if (!t.isValid())
        t = QDateTime::currentDateTime();
    return DateTimeUtils::shown(t, QStringLiteral("dd MMM yyyy, hh:mm a"));
}

// ---- editing a stored purchase -------------------------------------------------------------------

QCoro::Task<> PurchaseController::fetchPurchaseAndFillControllers(PurchaseData p)
{
    // The controller can be destroyed while a reply is awaited, so self is tested after the awaits
    // before any member is used. The purchase is taken by value for the same reason: the caller's
    // copy may be gone by then.
    QPointer<PurchaseController> self(this);
    qDebug().noquote() << "Purchase loaded:" << json::dumpText(p.toJson());
    auto *suppliers = Registry::instance().tryFind<SupplierController>();
    if (!suppliers)
        suppliers = Registry::instance().put(std::make_unique<SupplierController>(), true);
    // The supplier controller has its own lifetime, so it is watched separately and tested again
    // after the reply.
    QPointer<SupplierController> sup(suppliers);
    const QString name = p.supplier && p.supplier->name ? p.supplier->name->trimmed() : QString();
    // Searching by the supplier's name narrows the list, which makes it likelier that the loaded
    // page holds the supplier looked for below.
    suppliers->setSearchQuery(name);
    const auto reply = co_await suppliers->getAllSuppliers(true);
    if (!self)
        co_return;
    // The id inside the supplier summary comes before the separate supplierId. Both sides are
    // trimmed and lowercased, so " AB-1 " matches "ab-1"; an empty id matches nothing.
    const QString wanted = p.supplier && p.supplier->id ? p.supplier->id->trimmed().toLower()
                                                        : p.supplierId.value_or(QString()).trimmed().toLower();
    bool found = false;
    if (reply && sup) {
        for (const QVariant &v : sup->suppliersVariant()) {
            const QVariantMap s = v.toMap();
            if (s.value("id").toString().trimmed().toLower() == wanted && !wanted.isEmpty()) {
                setSelectedSupplier(s);
                setSelectedSupplierId(s.value("id").toString());
                found = true;
                break;
            }
        }
    }
    if (!found && p.supplier && p.supplier->id) {
        // Not in the loaded page: the stored summary is enough to keep the purchase's supplier.
        setSelectedSupplier(json::toVariant(p.supplier->toJson()).toMap());
        setSelectedSupplierId(*p.supplier->id);
        qDebug() << "Supplier not in the loaded list:" << name;
    }
    // Fields the stored purchase lacks keep what clearAllControllers left, for example CASH as the
    // payment mode.
    if (p.paymentMode)
        setPaymentMode(*p.paymentMode);
    if (p.remark)
        setRemarkController(*p.remark);
    if (p.originalInvoiceNumber)
        setOriginalInvoiceNumberController(*p.originalInvoiceNumber);
    if (p.purchaseInvoiceNumber)
        setPurchaseInvoiceNumberController(*p.purchaseInvoiceNumber);
    if (p.amountPaid)
        setAmountPaidController(two(*p.amountPaid));
    setTotalTaxController(two(p.totalTax));
    setDiscountType(p.discountType.value_or(QStringLiteral("amount")));
    // A negative value counts as 0, and so does any value stored without a discount amount.
    const double dv = p.discount ? std::max(0.0, p.discountValue) : 0;
    setDiscountController(p.discount ? two(dv) : QStringLiteral("0.00"));
    setDiscountValue(dv);
    // The stored date stays the purchase's date (yyyy-MM-dd).
    if (p.purchaseDate && !p.purchaseDate->isEmpty()) {
        const QDate d = QDate::fromString(p.purchaseDate->left(10), Qt::ISODate);
        setPurchaseDateController(d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : *p.purchaseDate);
    }
    // The list is filled directly, and productsChanged waits until the look-ups below are done.
    m_products.clear();
    bool missing = false;
    for (const auto &i : std::as_const(p.items)) {
        PurchaseProduct l;
        l.productName = i.productName.value_or(QString());
        l.productId = i.productId;
        // A stored line without a variant reads 0: it goes back as null, as it came.
        l.variantId = i.variantId > 0 ? std::optional<qint64>(i.variantId) : std::nullopt;
        // Without a purchase price the MRP stands in, and without either the price is 0.
        l.purchasePrice = i.purchasePrice ? *i.purchasePrice : i.mrp.value_or(0);
        l.quantity = i.quantity;
        l.taxRate = rateText(i.taxRate);
        l.mrp = i.mrp;
        l.totalPrice = i.totalPrice;
        l.batchNumber = i.batchNumber;
        l.expiryDate = i.expiryDate;
        l.manufacturingDate = i.manufacturingDate;
        l.hsnSac = i.hsnSac;
        l.serialNumbers = i.serialNumbers;
        m_products.append(l);
    }
    // Only a line of a batch- or serial-tracked product lacks what its product asks for.
    for (const PurchaseProduct &l : QList<PurchaseProduct>(m_products)) {
        // The loop walks a copy, since other methods may change m_products during an awaited
        // look-up and spoil the iteration. Once one line is found lacking, no further products are
        // looked up.
        if (missing || l.productId <= 0)
            continue;
        const std::optional<Product> product = co_await catalog::localProductRepository().getProductByServerId(l.productId);
        if (!self)
            co_return;
        // A product that is not in the local catalogue cannot say what it tracks, so its line is
        // not reported.
        if (!product)
            continue;
        const bool noSerials = !l.serialNumbers || l.serialNumbers->isEmpty();
        const bool noBatch = !l.batchNumber || l.batchNumber->trimmed().isEmpty();
        missing = (product->requiresSerialNumber.value_or(false) && noSerials)
                  || (product->batchTrackingEnabled.value_or(false) && noBatch);
    }
    setLinesMissingDetails(missing);
    Q_EMIT productsChanged();
    // With lines present the tax is worked out from them and replaces the stored figure; a
    // purchase without lines shows its stored totals instead.
    if (!m_products.isEmpty()) {
        setTotalTaxController(two(calculateTotalTax()));
    } else {
        setItemTotalController(Utils::shortestNumber(p.itemTotal));
        setTotalTaxController(Utils::shortestNumber(p.totalTax));
    }
    setAttachmentUrl(p.attachment.value_or(QString()));
    if (!p.otherCharges.isEmpty()) {
        // The stored charges replace those in the form. A charge without a name is listed as
        // Unknown, one without an amount as 0.
        m_otherCharges.clear();
        for (const auto &c : std::as_const(p.otherCharges))
            m_otherCharges.append({c.name.value_or(QStringLiteral("Unknown")), c.amount.value_or(0)});
        Q_EMIT otherChargesChanged();
    }
    // Needed before the discount, because a percentage is taken of the item total text; the total
    // is worked out once more at the end, when the discount is known.
    calculateTotal();
    // The discount as an amount follows the item total now known.
    setDiscount(0);
    if (p.discount) {
        // An amount is taken as stored. A stored percentage is applied to the item total: 10
        // percent of 500 gives 50. For other discount types the discount stays 0.
        if (discountType() == QLatin1String("amount"))
            setDiscount(*p.discount);
        else if (discountType() == QLatin1String("percentage") && p.hasDiscountValue)
            setDiscount(dv / 100 * decimal(itemTotalController()));
        else if (discountType() == QLatin1String("percentage")) {
            // Stored without its percentage: the amount stands, and the percentage is read back from it.
            const double base = decimal(itemTotalController());
            // A stored discount of 50 on items of 500 reads back as 10 percent; an item total of 0
            // gives 0 instead of a division by zero.
            const double percent = base > 0 ? *p.discount / base * 100 : 0;
            setDiscount(*p.discount);
            setDiscountValue(percent);
            setDiscountController(two(percent));
        }
    }
    calculateTotal();
}

// Opens a purchase from the list row's own data, without fetching it again. The permission and the
// row are checked before the form is cleared, so a refusal leaves the current entry as it was.
void PurchaseController::editFromList(const QVariantMap &purchase)
{
    if (!Utils::checkForPermission(QStringLiteral("purchase"), QStringLiteral("edit")))
        return toast(QStringLiteral("Permission Denied"));
    PurchaseData p;
    try {
        p = PurchaseData::fromJson(json::fromQml(purchase));
    } catch (const std::exception &e) {
        return toast(QStringLiteral("Purchase not found"));
    }
    QPointer<PurchaseController> self(this);
    clearAllControllers();
    setIsEdit(true);
    setEditingPurchaseId(p.id.value_or(0));
    // editReady is emitted after the fill has run to its end, supplier and product look-ups
    // included, so listeners find a filled form.
    QCoro::connect(fetchPurchaseAndFillControllers(p), this, [self] {
        if (self)
            Q_EMIT self->editReady();
    });
}

// Opens a purchase by its id, fetching it first. The id may come as a number or as text, but has
// to read as a whole number; blank text ends with the same message as an unknown purchase.
void PurchaseController::openPurchaseForEdit(const QVariant &id)
{
    if (!Utils::checkForPermission(QStringLiteral("purchase"), QStringLiteral("edit")))
        return toast(LocalString::instance().text(QStringLiteral("permission_denied")));
    bool ok = false;
    const qint64 n = id.toString().trimmed().toLongLong(&ok);
    if (!ok)
        return toast(QStringLiteral("Purchase not found"));
    QPointer<PurchaseController> self(this);
    QCoro::connect(getPurchaseById(n), this, [self](const std::optional<PurchaseData> &p) {
        if (!self)
            return;
        if (!p)
            return toast(QStringLiteral("Purchase not found"));
        // The form is cleared after the purchase has arrived, so a failed fetch does not cost the
        // user what was typed.
        self->clearAllControllers();
        self->setIsEdit(true);
        self->setEditingPurchaseId(p->id.value_or(0));
        // Copied out because p is valid just during this callback, while the signal goes out
        // later, when the fill has finished.
        const qint64 opened = p->id.value_or(0);
        QCoro::connect(self->fetchPurchaseAndFillControllers(*p), self.data(), [self, opened] {
            if (self)
                Q_EMIT self->purchaseOpenedForEdit(opened);
        });
    });
}
