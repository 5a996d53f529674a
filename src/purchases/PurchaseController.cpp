#include "purchases/PurchaseController.h"

#include "contacts/SupplierController.h"
#include "core/Preferences.h"
#include "core/QmlJson.h"
#include "core/Registry.h"
#include "core/StoreFlags.h"
#include "core/Toast.h"
#include "db/DatabaseService.h"
#include "db/daos/InDoubtDao.h"
#include "db/repositories/LocalProductRepository.h"
#include "i18n/LocalString.h"
#include "net/FileUploadRepo.h"
#include "net/SessionManager.h"
#include "ui/DateRangeController.h"
#include "ui/NumberToWord.h"
#include "ui/Utils.h"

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

namespace {
void detach(QCoro::Task<> task) { QCoro::connect(std::move(task), QCoreApplication::instance(), [] {}); }
template <class T> void detachValue(QCoro::Task<T> task)
{
    QCoro::connect(std::move(task), QCoreApplication::instance(), [](const T &) {});
}
QString two(double v) { return QString::number(v, 'f', 2); }
void toast(const QString &t) { ToastBus::show(t); }
std::optional<QString> nonEmpty(const QString &t) { return t.isEmpty() ? std::nullopt : std::optional<QString>(t); }
} // namespace

PurchaseController::PurchaseController(QObject *parent)
    : QObject(parent)
{
    m_searchDebounce.setSingleShot(true);
    m_searchDebounce.setInterval(500);
    connect(&m_searchDebounce, &QTimer::timeout, this, [this] {
        setCurrentPage(1);
        detach(fetchPurchases(true));
    });
    // The item total and its text follow each other; a computed total ends with two decimals.
    connect(this, &PurchaseController::itemTotalControllerChanged, this, [this] {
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
        const QString t = two(itemTotal());
        if (itemTotalController() != t)
            setItemTotalController(t);
    });
    setTotalTaxController(QStringLiteral("0.0"));
    setPurchaseDateController(QDate::currentDate().toString(Qt::ISODate));
    setPurchaseTimeController(QTime::currentTime().toString(QStringLiteral("HH:mm")));
}

double PurchaseController::decimal(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

std::optional<int> PurchaseController::wholeQuantity(const QString &text)
{
    static const QRegularExpression whole(QStringLiteral("^\\+?\\d+$"));
    const QString t = text.trimmed();
    if (!whole.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const int q = t.toInt(&ok);
    return ok && q > 0 ? std::optional<int>(q) : std::nullopt;
}

QString PurchaseController::storeIdNow() const { return SessionManager().getSelectedStoreId().value_or(QString()); }

// ---- line form -----------------------------------------------------------------------------------

QStringList PurchaseController::formSerials() const
{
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

std::optional<PurchaseProduct> PurchaseController::lineFromForm(const QString &name, qint64 productId,
                                                                std::optional<qint64> variantId)
{
    const auto q = wholeQuantity(quantityController());
    if (!q) {
        setLineError(QStringLiteral("Quantity must be a whole number above 0"));
        toast(lineError());
        return std::nullopt;
    }
    // Batch dates, when given, are calendar dates and the expiry is not before the manufacture.
    const QString made = manufacturingDateController().trimmed(), expires = expiryDateController().trimmed();
    const QDate madeOn = QDate::fromString(made, Qt::ISODate), expiresOn = QDate::fromString(expires, Qt::ISODate);
    if ((!made.isEmpty() && !madeOn.isValid()) || (!expires.isEmpty() && !expiresOn.isValid())) {
        setLineError(QStringLiteral("Enter dates as yyyy-MM-dd"));
        toast(lineError());
        return std::nullopt;
    }
    if (madeOn.isValid() && expiresOn.isValid() && expiresOn < madeOn) {
        setLineError(QStringLiteral("Expiry date must be after manufacturing date"));
        toast(lineError());
        return std::nullopt;
    }
    setLineError({});
    const double p = decimal(purchasePriceController());
    const double r = decimal(taxRateController());
    PurchaseProduct line;
    line.productName = name;
    line.productId = productId;
    line.variantId = variantId;
    line.purchasePrice = p;
    line.quantity = *q;
    line.taxRate = rateText(r);
    line.mrp = p;
    line.totalPrice = *q * p + *q * p * r / 100;
    line.batchNumber = nonEmpty(batchNumberController().trimmed());
    line.manufacturingDate = nonEmpty(manufacturingDateController().trimmed());
    line.expiryDate = nonEmpty(expiryDateController().trimmed());
    const QStringList serials = formSerials();
    if (!serials.isEmpty())
        line.serialNumbers = serials;
    return line;
}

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
    const double mrp = !variant.isEmpty() && variant.value("mrp").toDouble() > 0 ? variant.value("mrp").toDouble()
                                                                                : product.value("mrp").toDouble();
    if (mrp > 0)
        line.mrp = mrp;
    const QString hsn = product.value("hsnCode").toString().trimmed();
    if (!hsn.isEmpty())
        line.hsnSac = hsn;
}
} // namespace

bool PurchaseController::addProduct(const QVariantMap &product)
{
    auto line = lineFromForm(product.value("name").toString(), product.value("id").toLongLong(), std::nullopt);
    if (!line)
        return false;
    takeCatalogueFigures(*line, product);
    m_products.append(*line);
    setQuantityController({});
    setPurchasePriceController({});
    setLineTotalController({});
    clearBatchControllers();
    clearSerialControllers();
    afterLinesChanged();
    return true;
}

bool PurchaseController::addVariant(const QVariantMap &product, const QVariantMap &variant)
{
    auto line = lineFromForm(variant.value("name").toString() + " - " + product.value("name").toString(),
                             product.value("id").toLongLong(), variant.value("id").toLongLong());
    if (!line)
        return false;
    takeCatalogueFigures(*line, product, variant);
    m_products.append(*line);
    setQuantityController({});
    setPurchasePriceController({});
    setLineTotalController({});
    clearBatchControllers();
    clearSerialControllers();
    afterLinesChanged();
    return true;
}

bool PurchaseController::updateProduct(int index)
{
    if (index < 0 || index >= m_products.size())
        return false;
    const PurchaseProduct old = m_products.at(index);
    auto line = lineFromForm(old.productName, old.productId, old.variantId);
    if (!line)
        return false;
    line->mrp = old.mrp;
    line->hsnSac = old.hsnSac;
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

void PurchaseController::setLines(const QList<PurchaseProduct> &lines)
{
    m_products = lines;
    Q_EMIT productsChanged();
    calculateTotal();
}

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

void PurchaseController::fillLineForm(int index)
{
    if (index < 0 || index >= m_products.size())
        return;
    const PurchaseProduct &l = m_products.at(index);
    setQuantityController(QString::number(l.quantity));
    setPurchasePriceController(l.purchasePrice && *l.purchasePrice != 0 ? Utils::shortestNumber(*l.purchasePrice)
                                                                          : QString());
    setTaxRateController(l.taxRate);
    setBatchNumberController(l.batchNumber.value_or(QString()));
    setManufacturingDateController(l.manufacturingDate.value_or(QString()));
    setExpiryDateController(l.expiryDate.value_or(QString()));
    setSerialNumbers(l.serialNumbers.value_or(QStringList()));
    setSerialNumbersController(l.serialNumbers.value_or(QStringList()).join(QStringLiteral(", ")));
    calculateTotalPrice();
}

void PurchaseController::fillFormForProduct(const QVariantMap &product, const QVariantMap &variant)
{
    setQuantityController({});
    setLineTotalController({});
    setLineError({});
    const QVariantMap &from = variant.isEmpty() ? product : variant;
    double price = 0;
    for (const char *key : {"purchasePrice", "price", "mrp"}) {
        price = from.value(key).toDouble();
        if (price != 0)
            break;
    }
    setPurchasePriceController(price != 0 ? Utils::shortestNumber(price) : QString());
    // The store's GST switch off: a line carries no tax, whatever rate the product keeps.
    const QVariant rate = product.value("taxRate");
    const bool taxed = storeflags::isGstEnabled() && rate.isValid() && !rate.isNull();
    setTaxRateController(taxed ? rateText(rate.toDouble()) : QStringLiteral("0.0"));
}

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

void PurchaseController::clearAllControllers()
{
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
    clearInventorySearch(false);
}

void PurchaseController::clearInventorySearch(bool reload)
{
    // The catalogue's list controller, reached by name: its search text and the local matches go.
    QObject *inventory = Registry::instance().get(QStringLiteral("InventoryController"));
    if (!inventory)
        return;
    inventory->setProperty("searchQuery", QString());
    QMetaObject::invokeMethod(inventory, "filterProductsLocally");
    if (reload)
        QMetaObject::invokeMethod(inventory, "loadProducts", Q_ARG(bool, false), Q_ARG(int, 1));
}

void PurchaseController::clearSearch() { clearInventorySearch(true); }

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
    clearAllControllers();
    setIsEdit(false);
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
    const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
    if (!d.isValid())
        return text;
    static const char *months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return QStringLiteral("%1 %2 %3").arg(d.day()).arg(QLatin1String(months[d.month() - 1])).arg(d.year());
}

QString PurchaseController::formatDateTime(const QString &iso)
{
    QDateTime t = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!t.isValid())
        t = QDateTime::fromString(iso, Qt::ISODate);
    if (!t.isValid())
        t = QDateTime::currentDateTime();
    return QLocale(QLocale::English).toString(t, QStringLiteral("dd MMM yyyy, hh:mm AP"));
}

// ---- totals --------------------------------------------------------------------------------------

double PurchaseController::calculateItemTax(const PurchaseProduct &line)
{
    const double p = line.purchasePrice.value_or(line.mrp.value_or(0));
    return p * line.quantity * decimal(line.taxRate) / 100;
}

double PurchaseController::calculateTotalTax()
{
    if (m_products.isEmpty())
        return decimal(totalTaxController());
    double s = 0;
    for (const PurchaseProduct &l : std::as_const(m_products))
        s += calculateItemTax(l);
    setTotalTaxController(two(s));
    return s;
}

void PurchaseController::calculateTotal()
{
    double a = 0, b = 0;
    if (!m_products.isEmpty()) {
        for (const PurchaseProduct &l : std::as_const(m_products)) {
            a += l.totalPrice.value_or(0);
            b += l.purchasePrice.value_or(0) * l.quantity;
        }
        setItemTotal(b);
    } else {
        a = b = decimal(itemTotalController());
    }
    setItemsTotalWithTax(a);
    double c = 0;
    for (const auto &ch : std::as_const(m_otherCharges))
        c += ch.amount;
    double t = a + c - discount();
    if (m_products.isEmpty())
        t += calculateTotalTax();
    setTotalAmountController(two(t));
    setTotalAmount(t);
}

void PurchaseController::calculateTotalPrice()
{
    const double q = decimal(quantityController());
    const double p = decimal(purchasePriceController());
    const double r = decimal(taxRateController());
    setLineTotalController(two(q * p + (r / 100) * (q * p)));
}

void PurchaseController::handleDiscount()
{
    const double base = decimal(itemTotalController());
    const double v = decimal(discountController());
    if (base <= 0) {
        setDiscount(0);
        setDiscountController({});
        setDiscountValue(0);
        calculateTotal();
        return;
    }
    double d = 0;
    if (discountType() == QLatin1String("amount"))
        d = v;
    else if (discountType() == QLatin1String("percentage"))
        d = v / 100 * base;
    // A stored or typed discount never goes below 0 nor above the item total.
    setDiscount(std::clamp(d, 0.0, base));
    calculateTotalTax();
    calculateTotal();
}

QString PurchaseController::applyDiscount(const QString &text, const QString &type)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QStringLiteral("Please enter discount");
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return QStringLiteral("Please enter valid discount");
    const double base = decimal(itemTotalController());
    const double money = type == QLatin1String("percentage") ? v / 100 * base : v;
    if (v < 0 || money > base + 1e-9 || (type == QLatin1String("percentage") && v > 100))
        return QStringLiteral("Discount must be between 0 and the item total");
    setDiscountController(t);
    setDiscountValue(v);
    setDiscountType(type);
    handleDiscount();
    return {};
}

QVariantMap PurchaseController::discountPreview(const QString &text, const QString &type) const
{
    const double v = decimal(text);
    const double base = decimal(itemTotalController());
    if (v <= 0 || base <= 0)
        return {};
    const double money = type == QLatin1String("percentage") ? base * v / 100 : v;
    const double percent = type == QLatin1String("percentage") ? v : v / base * 100;
    return {{"base", two(base)}, {"money", two(money)}, {"percent", two(percent)}};
}

void PurchaseController::updateAmountPaidFromCart()
{
    double w = 0;
    for (const PurchaseProduct &l : std::as_const(m_products)) {
        const double p = l.purchasePrice.value_or(0);
        w += p * l.quantity * decimal(l.taxRate) / 100 + p * l.quantity;
    }
    setItemsTotalWithTax(w);
    double c = 0;
    for (const auto &ch : std::as_const(m_otherCharges))
        c += ch.amount;
    setTotalAmountController(two(w + c));
    setTotalAmount(w + c);
}

bool PurchaseController::addOtherCharge(const QString &name, double amount)
{
    const QString n = name.trimmed();
    if (n.isEmpty() || !(amount > 0))
        return false;
    m_otherCharges.append({n, amount});
    Q_EMIT otherChargesChanged();
    saveChargeToPrefs(n);
    calculateTotal();
    return true;
}

void PurchaseController::saveChargeToPrefs(const QString &name)
{
    // Every name used goes once into the device's list (kept for other screens; the dialog offers chargeTypes).
    Preferences &prefs = Preferences::shared();
    QStringList used = prefs.getStringList(QString::fromLatin1(kChargeTypesKey)).value_or(QStringList());
    if (used.contains(name))
        return;
    used.append(name);
    prefs.setStringList(QString::fromLatin1(kChargeTypesKey), used);
}

void PurchaseController::removeOtherCharge(int index)
{
    if (index < 0 || index >= m_otherCharges.size())
        return;
    m_otherCharges.removeAt(index);
    Q_EMIT otherChargesChanged();
    calculateTotal();
}

void PurchaseController::itemTotalTyped(const QString &text)
{
    setItemTotalController(text);
    handleDiscount();
    calculateTotal();
}

// ---- saving ----------------------------------------------------------------------------------------

PurchasePayload PurchaseController::createPayload(const QString &storeId) const
{
    PurchasePayload b;
    b.supplierId = selectedSupplierId();
    b.itemsAmount = decimal(itemTotalController());
    b.totalTaxAmount = decimal(totalTaxController());
    b.amountPaid = decimal(amountPaidController());
    b.totalItems = int(m_products.size());
    b.discount = discount();
    b.discountValue = discountValue();
    b.discountType = discountType();
    b.products = m_products;
    b.otherCharges = m_otherCharges;
    b.paymentMode = paymentMode();
    b.remark = remarkController().trimmed();
    b.purchaseDate = purchaseDateController().trimmed();
    b.originalInvoiceNumber = originalInvoiceNumberController().trimmed();
    b.purchaseInvoiceNumber = purchaseInvoiceNumberController().trimmed();
    b.attachment = nonEmpty(attachmentUrl());
    b.storeId = storeId;
    bool ok = false;
    const double it = itemTotalController().trimmed().toDouble(&ok);
    b.itemTotal = ok ? std::optional<double>(it) : std::nullopt;
    const double tt = totalTaxController().trimmed().toDouble(&ok);
    b.totalTax = ok ? std::optional<double>(tt) : std::nullopt;
    return b;
}

PurchasePayload PurchaseController::editPayload(const QString &storeId) const
{
    PurchasePayload b;
    b.supplierId = selectedSupplierId();
    b.itemsAmount = decimal(totalAmountController());
    b.totalTaxAmount = decimal(totalTaxController());
    b.amountPaid = decimal(amountPaidController());
    b.totalItems = int(m_products.size());
    b.discount = discount();
    b.discountValue = discountValue();
    b.discountType = discountType();
    b.products = m_products;
    b.otherCharges = m_otherCharges;
    b.paymentMode = paymentMode();
    b.remark = remarkController();
    b.purchaseDate = purchaseDateController().trimmed();
    b.originalInvoiceNumber = nonEmpty(originalInvoiceNumberController());
    b.purchaseInvoiceNumber = nonEmpty(purchaseInvoiceNumberController());
    b.attachment = nonEmpty(attachmentUrl());
    b.storeId = storeId;
    return b;
}

void PurchaseController::save(const QJSValue &checkFields)
{
    if (isSaving() || isUploadingBill()) {
        if (isUploadingBill())
            toast(QStringLiteral("Please wait for the bill upload to finish"));
        return;
    }
    // The right of the action, whichever screen opened the form.
    if (!Utils::checkForPermission(QStringLiteral("purchase"), isEdit() ? QStringLiteral("edit") : QStringLiteral("add")))
        return toast(LocalString::instance().text(QStringLiteral("permission_denied")));
    if (selectedSupplierId().isEmpty())
        return toast(QStringLiteral("Please select a Supplier"));
    if (purchaseDateController().trimmed().isEmpty())
        return toast(QStringLiteral("Please enter Purchase Date"));
    if (m_products.isEmpty())
        return toast(QStringLiteral("Please add at least one Product"));
    if (decimal(itemTotalController()) <= 0)
        return toast(QStringLiteral("Total amount cannot be zero"));
    if (amountPaidController().trimmed().isEmpty())
        return toast(QStringLiteral("Please enter Amount Paid"));
    for (const PurchaseProduct &l : std::as_const(m_products))
        if (l.fractionalQuantity || l.quantity <= 0)
            return toast(QStringLiteral("Correct the quantity of ") + l.productName);
    if (checkFields.isCallable() && !checkFields.call().toBool())
        return toast(LocalString::instance().text(QStringLiteral("purchase_fix_fields")));
    setIsSaving(true);
    if (isEdit())
        detachValue(editPurchase(QString::number(editingPurchaseId()), editPayload(storeIdNow())));
    else
        detachValue(createPurchase());
}

QCoro::Task<bool> PurchaseController::createPurchase()
{
    QPointer<PurchaseController> self(this);
    setIsSaving(true);
    const PurchasePayload payload = createPayload(storeIdNow());
    const Json body = payload.toJson();
    qDebug().noquote() << "Purchase Payload:" << json::dumpText(body);
    bool saved = false;
    auto text = [](const char *key) { return LocalString::instance().text(QString::fromLatin1(key)); };
    try {
        if (purchaseInDoubt()) {
            // The last create may have reached the server: it is looked up before anything is sent again.
            const auto found = co_await lookUpSentPurchase(m_doubtBody);
            if (!self)
                co_return false;
            if (!found) {
                toast(text("purchase_unconfirmed"));
                setIsSaving(false);
                co_return false;
            }
            endDoubt();
            if (found->match == purchasereconcile::Match::Found) {
                // Named first: GCC 12 destroys a temporary of a co_await expression twice (a QString's data
                // then freed while the toast still shows it).
                QString message = text("purchase_found").arg(json::lenient::toInt(found->record, "id"));
                co_await purchaseSaved(std::move(message));
                if (self)
                    setIsSaving(false);
                co_return true;
            }
            if (found->match == purchasereconcile::Match::Undecided) {
                toast(text("purchase_undecided"));
                setIsSaving(false);
                co_return false;
            }
        }
        keepDoubt(body);
        const BaseResponse r = co_await m_repo.createPurchase(body);
        if (!self)
            co_return false;
        // In doubt: no answer (a drop, a time-out), a 5xx, or a 2xx whose purchase cannot be read.
        const bool readable = r.ok() && r.data.is_object() && r.data.contains("id") && r.data["id"].is_number_integer();
        const bool inDoubt = r.ok() ? !readable : (!r.httpStatus || *r.httpStatus >= 500);
        if (inDoubt) {
            qWarning().noquote() << "[Purchase] The create's reply was lost (" + r.message.value_or(QString())
                                        + "): looking the purchase up";
            setPurchaseInDoubt(true);
            const auto found = co_await lookUpSentPurchase(body);
            if (!self)
                co_return false;
            if (found && found->match == purchasereconcile::Match::Found) {
                endDoubt();
                saved = true;
                co_await purchaseSaved(QStringLiteral("Purchase created successfully"));
            } else if (!found) {
                toast(text("purchase_unconfirmed"));
            } else if (found->match == purchasereconcile::Match::Undecided) {
                endDoubt();
                toast(text("purchase_undecided"));
            } else {
                endDoubt();
                toast(text("purchase_not_reached"));
            }
        } else if (r.ok()) {
            endDoubt();
            saved = true;
            QString message = r.message.value_or(QString());
            if (message.isEmpty())
                message = QStringLiteral("Purchase created successfully");
            co_await purchaseSaved(std::move(message));
        } else {
            endDoubt();
            toast(r.message.value_or(QString()).isEmpty() ? QStringLiteral("Failed to create purchase") : *r.message);
        }
    } catch (const std::exception &e) {
        toast(QStringLiteral("Something went wrong: ") + QString::fromUtf8(e.what()));
    }
    if (self)
        self->setIsSaving(false);
    co_return saved;
}

QCoro::Task<> PurchaseController::purchaseSaved(QString message)
{
    QPointer<PurchaseController> self(this);
    toast(message);
    co_await fetchPurchases(true);
    if (!self)
        co_return;
    Q_EMIT entryCloseRequested(true);
    setSyncRequired(true);
}

QCoro::Task<std::optional<purchasereconcile::Result>> PurchaseController::lookUpSentPurchase(Json body)
{
    QPointer<PurchaseController> self(this);
    toast(LocalString::instance().text(QStringLiteral("purchase_confirming")));
    constexpr int kMaxPages = 100, kPageSize = 20;
    const std::optional<QString> keyword = purchasereconcile::keywordOf(body);
    purchasereconcile::Result all;
    QSet<qint64> seen;
    for (int page = 1; page <= kMaxPages; ++page) {
        const BaseResponse r = co_await m_repo.getAllPurchaseByStoreId(keyword, page, std::nullopt);
        if (!self)
            co_return std::nullopt;
        const auto read = r.ok() ? purchasereconcile::readPage(body, r.data, page, kPageSize) : std::nullopt;
        if (!read) {
            qWarning().noquote() << QStringLiteral("[Purchase] The purchase list could not be read (page %1)").arg(page);
            co_return std::nullopt;
        }
        for (const Json &m : read->matches) {
            const qint64 id = json::lenient::toInt(m, "id");
            if (seen.contains(id))
                continue;
            seen.insert(id);
            if (++all.candidates == 1)
                all.record = m;
        }
        if (read->last) {
            all.match = all.candidates == 1 ? purchasereconcile::Match::Found
                        : all.candidates == 0 ? purchasereconcile::Match::NotFound
                                              : purchasereconcile::Match::Undecided;
            if (all.match != purchasereconcile::Match::Found)
                all.record = nullptr;
            qDebug().noquote() << QStringLiteral("[Purchase] Look-up of the purchase in doubt: %1 candidate(s)").arg(all.candidates);
            co_return all;
        }
    }
    qWarning().noquote() << "[Purchase] The purchase list is longer than the look-up reads: not checked";
    co_return std::nullopt;
}

QCoro::Task<> PurchaseController::resolveStoredDoubts()
{
    if (!DatabaseService::isDatabaseInitialized())
        co_return;
    std::vector<InDoubtCreate> rows;
    try {
        rows = InDoubtDao(DatabaseService::database()).ofKind(QStringLiteral("purchase"));
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ [Purchase] The purchases in doubt could not be read:" << e.what();
        co_return;
    }
    QPointer<PurchaseController> self(this);
    auto text = [](const char *key) { return LocalString::instance().text(QString::fromLatin1(key)); };
    for (const InDoubtCreate &row : rows) {
        if (row.id == m_doubtRow)
            continue;
        const auto found = co_await lookUpSentPurchase(row.body);
        if (!self)
            co_return;
        if (!found || found->match == purchasereconcile::Match::Undecided) {
            toast(text("purchase_doubt_pending"));
            continue;
        }
        try {
            InDoubtDao(DatabaseService::database()).remove(row.id);
        } catch (const std::exception &e) {
            qWarning().noquote() << "⚠️ [Purchase] The purchase's doubt could not be cleared:" << e.what();
        }
        if (found->match == purchasereconcile::Match::Found)
            toast(text("purchase_doubt_found").arg(json::lenient::toInt(found->record, "id")));
        else
            toast(text("purchase_doubt_absent"));
    }
}

void PurchaseController::keepDoubt(const Json &body)
{
    endDoubt();
    m_doubtBody = body;
    try {
        if (DatabaseService::isDatabaseInitialized())
            m_doubtRow = InDoubtDao(DatabaseService::database()).put(QStringLiteral("purchase"), body);
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ [Purchase] The purchase being sent could not be kept in the store file:" << e.what();
    }
}

void PurchaseController::endDoubt()
{
    m_doubtBody = nullptr;
    setPurchaseInDoubt(false);
    if (!m_doubtRow)
        return;
    try {
        InDoubtDao(DatabaseService::database()).remove(std::exchange(m_doubtRow, 0));
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ [Purchase] The purchase's doubt could not be cleared:" << e.what();
    }
}

QCoro::Task<bool> PurchaseController::editPurchase(QString id, PurchasePayload payload)
{
    QPointer<PurchaseController> self(this);
    setIsSaving(true);
    Utils::showLoading();
    bool saved = false;
    try {
        const BaseResponse r = co_await m_repo.editPurchase(id, payload.toJson());
        if (self) {
            if (r.ok()) {
                toast(r.message.value_or(QString()).isEmpty() ? QStringLiteral("Purchase updated successfully") : *r.message);
                saved = true;
                co_await fetchPurchases(true);
                if (self) {
                    Q_EMIT entryCloseRequested(true);
                    setSyncRequired(true);
                }
            } else {
                toast(r.message.value_or(QString()).isEmpty() ? QStringLiteral("Failed to update purchase") : *r.message);
            }
        }
    } catch (const std::exception &e) {
        toast(QStringLiteral("Error updating purchase: ") + QString::fromUtf8(e.what()));
    }
    Utils::hideLoading();
    if (self)
        self->setIsSaving(false);
    co_return saved;
}

void PurchaseController::handleBillFilePicked(const QString &path) { detach(uploadBill(path)); }

QCoro::Task<> PurchaseController::uploadBill(QString path)
{
    QPointer<PurchaseController> self(this);
    if (path.startsWith(QLatin1String("file:")))
        path = QUrl(path).toLocalFile();
    setIsUploadingBill(true);
    const QString ext = path.section('.', -1).toLower();
    QString url;
    if (QStringList{"jpg", "jpeg", "png", "pdf"}.contains(ext)) {
        try {
            url = co_await FileUploadRepo().uploadFile(path);
        } catch (const std::exception &e) {
            qWarning() << "Bill upload failed:" << e.what();
        }
    } else {
        toast(QStringLiteral("Unsupported file type"));
    }
    if (!self)
        co_return;
    if (!url.isEmpty()) {
        setAttachmentUrl(url);
        setAttachmentType(ext);
        toast(QStringLiteral("Bill uploaded successfully"));
    } else {
        toast(QStringLiteral("Bill upload failed"));
    }
    setIsUploadingBill(false);
}

// ---- editing a stored purchase -------------------------------------------------------------------

QCoro::Task<> PurchaseController::fetchPurchaseAndFillControllers(PurchaseData p)
{
    QPointer<PurchaseController> self(this);
    qDebug().noquote() << "Purchase loaded:" << json::dumpText(p.toJson());
    auto *suppliers = Registry::instance().tryFind<SupplierController>();
    if (!suppliers)
        suppliers = Registry::instance().put(std::make_unique<SupplierController>(), true);
    QPointer<SupplierController> sup(suppliers);
    const QString name = p.supplier && p.supplier->name ? p.supplier->name->trimmed() : QString();
    suppliers->setSearchQuery(name);
    const auto reply = co_await suppliers->getAllSuppliers(true);
    if (!self)
        co_return;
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
    const double dv = p.discount ? std::max(0.0, p.discountValue) : 0;
    setDiscountController(p.discount ? two(dv) : QStringLiteral("0.00"));
    setDiscountValue(dv);
    // The stored date stays the purchase's date (yyyy-MM-dd).
    if (p.purchaseDate && !p.purchaseDate->isEmpty()) {
        const QDate d = QDate::fromString(p.purchaseDate->left(10), Qt::ISODate);
        setPurchaseDateController(d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : *p.purchaseDate);
    }
    m_products.clear();
    bool missing = false;
    for (const auto &i : std::as_const(p.items)) {
        PurchaseProduct l;
        l.productName = i.productName.value_or(QString());
        l.productId = i.productId;
        l.variantId = i.variantId;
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
        if (missing || l.productId <= 0)
            continue;
        const std::optional<Product> product = co_await DatabaseService::localProductRepository().getProductByServerId(l.productId);
        if (!self)
            co_return;
        if (!product)
            continue;
        const bool noSerials = !l.serialNumbers || l.serialNumbers->isEmpty();
        const bool noBatch = !l.batchNumber || l.batchNumber->trimmed().isEmpty();
        missing = (product->requiresSerialNumber.value_or(false) && noSerials)
                  || (product->batchTrackingEnabled.value_or(false) && noBatch);
    }
    setLinesMissingDetails(missing);
    Q_EMIT productsChanged();
    if (!m_products.isEmpty()) {
        setTotalTaxController(two(calculateTotalTax()));
    } else {
        setItemTotalController(Utils::shortestNumber(p.itemTotal));
        setTotalTaxController(Utils::shortestNumber(p.totalTax));
    }
    setAttachmentUrl(p.attachment.value_or(QString()));
    if (!p.otherCharges.isEmpty()) {
        m_otherCharges.clear();
        for (const auto &c : std::as_const(p.otherCharges))
            m_otherCharges.append({c.name.value_or(QStringLiteral("Unknown")), c.amount.value_or(0)});
        Q_EMIT otherChargesChanged();
    }
    calculateTotal();
    // The discount as an amount follows the item total now known.
    setDiscount(0);
    if (p.discount) {
        if (discountType() == QLatin1String("amount"))
            setDiscount(*p.discount);
        else if (discountType() == QLatin1String("percentage") && p.hasDiscountValue)
            setDiscount(dv / 100 * decimal(itemTotalController()));
        else if (discountType() == QLatin1String("percentage")) {
            // Stored without its percentage: the amount stands, and the percentage is read back from it.
            const double base = decimal(itemTotalController());
            const double percent = base > 0 ? *p.discount / base * 100 : 0;
            setDiscount(*p.discount);
            setDiscountValue(percent);
            setDiscountController(two(percent));
        }
    }
    calculateTotal();
}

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
    QCoro::connect(fetchPurchaseAndFillControllers(p), this, [self] {
        if (self)
            Q_EMIT self->editReady();
    });
}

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
        self->clearAllControllers();
        self->setIsEdit(true);
        self->setEditingPurchaseId(p->id.value_or(0));
        const qint64 opened = p->id.value_or(0);
        QCoro::connect(self->fetchPurchaseAndFillControllers(*p), self.data(), [self, opened] {
            if (self)
                Q_EMIT self->purchaseOpenedForEdit(opened);
        });
    });
}

// ---- list ------------------------------------------------------------------------------------------

std::optional<QString> PurchaseController::periodKey() const
{
    auto *range = Registry::instance().tryFind<DateRangeController>();
    if (!range)
        return std::nullopt;
    const QStringList keys = range->periodKeys();
    const int i = range->selectedPeriodIndex();
    if (i < 0 || i >= keys.size())
        return std::nullopt;
    const QString k = keys.at(i);
    if (k == QLatin1String("custom") || k == QLatin1String("overall"))
        return std::nullopt;
    return k;
}

void PurchaseController::refresh() { detach(fetchPurchases(true)); }

QCoro::Task<> PurchaseController::fetchPurchases(bool isRefresh)
{
    QPointer<PurchaseController> self(this);
    // A newer fetch supersedes an older one still on its way.
    const quint64 generation = ++m_fetchGeneration;
    if (isRefresh) {
        setCurrentPage(1);
        m_groups.clear();
        setPurchaseDates({});
        setTotalPeriodCount(0);
        setTotalPeriodAmount(0);
        Q_EMIT groupedPurchasesChanged();
    }
    ++m_busy;
    if (!isLoadingMore())
        setIsFetchingPurchases(true);
    try {
        // Arguments built before the await: GCC 12 mishandles temporaries inside a co_await expression.
        const std::optional<QString> query =
            purchaseSearchQuery().isEmpty() ? std::nullopt : std::optional<QString>(purchaseSearchQuery());
        const auto period = periodKey();
        const BaseResponse r = co_await m_repo.getAllPurchaseByStoreId(query, currentPage(), period);
        if (self && generation == m_fetchGeneration) {
            if (r.data.is_array())
                mergeFlat(r.data);
            else if (r.data.is_object())
                mergePaged(r.data, isRefresh);
        }
    } catch (const std::exception &e) {
        qWarning() << "fetchPurchases error:" << e.what();
    }
    if (!self)
        co_return;
    if (--m_busy <= 0) {
        m_busy = 0;
        setIsFetchingPurchases(false);
    }
    Q_EMIT groupedPurchasesChanged();
}

void PurchaseController::mergePaged(const Json &d, bool isRefresh)
{
    if (d.contains("totalPages") && d["totalPages"].is_number_integer())
        setTotalPages(d["totalPages"].get<int>());
    if (d.contains("totalPeriodCount") && d["totalPeriodCount"].is_number())
        setTotalPeriodCount(int(d["totalPeriodCount"].get<double>()));
    if (d.contains("totalPeriodAmount") && d["totalPeriodAmount"].is_number())
        setTotalPeriodAmount(d["totalPeriodAmount"].get<double>());
    if (d.contains("currentPage") && d["currentPage"].is_number_integer())
        setCurrentPage(d["currentPage"].get<int>());
    const Json data = d.value("data", Json());
    if (data.is_null())
        return;
    if (!data.is_object())
        throw JsonTypeError("purchase list data is not an object");
    if (isRefresh)
        m_groups.clear();
    for (auto it = data.begin(); it != data.end(); ++it) {
        if (!it.value().is_array())
            throw JsonTypeError("purchase group is not a list");
        const QString key = json::qs(it.key());
        auto g = std::find_if(m_groups.begin(), m_groups.end(), [&](const auto &x) { return x.first == key; });
        if (g == m_groups.end()) {
            m_groups.append({key, {}});
            g = m_groups.end() - 1;
        }
        for (const Json &e : it.value()) {
            const PurchaseData p = PurchaseData::fromJson(e);
            const bool dup = std::any_of(g->second.cbegin(), g->second.cend(), [&](const PurchaseData &x) { return x.id == p.id; });
            if (!dup)
                g->second.append(p);
        }
    }
    std::sort(m_groups.begin(), m_groups.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QStringList dates;
    for (const auto &g : std::as_const(m_groups))
        dates << g.first;
    setPurchaseDates(dates);
}

void PurchaseController::mergeFlat(const Json &data)
{
    for (const Json &e : data) {
        const PurchaseData p = PurchaseData::fromJson(e);
        QString text = p.purchaseDate.value_or(p.createdAt.value_or(QString()));
        QString key = text.section(' ', 0, 0);
        if (key.isEmpty())
            key = QStringLiteral("Unknown");
        auto g = std::find_if(m_groups.begin(), m_groups.end(), [&](const auto &x) { return x.first == key; });
        if (g == m_groups.end())
            m_groups.append({key, {p}});
        else
            g->second.append(p);
    }
    QStringList dates;
    for (const auto &g : std::as_const(m_groups))
        dates << g.first;
    setPurchaseDates(dates);
}

void PurchaseController::loadMorePurchases()
{
    if (isLoadingMore() || currentPage() >= totalPages())
        return;
    setIsLoadingMore(true);
    setCurrentPage(currentPage() + 1);
    QPointer<PurchaseController> self(this);
    QCoro::connect(fetchPurchases(false), this, [self] {
        if (self)
            self->setIsLoadingMore(false);
    });
}

void PurchaseController::onPurchaseSearchChanged(const QString &text)
{
    setPurchaseSearchQuery(text);
    m_searchDebounce.start();
}

void PurchaseController::clearPurchaseSearch()
{
    setPurchaseSearchQuery({});
    setCurrentPage(1);
    detach(fetchPurchases(true));
}

void PurchaseController::deletePurchase(const QVariant &id)
{
    detach(removePurchase(id.toString()));
}

QCoro::Task<> PurchaseController::removePurchase(QString id)
{
    QPointer<PurchaseController> self(this);
    Utils::showLoading();
    BaseResponse r;
    try {
        r = co_await m_repo.deletePurchase(id);
    } catch (const std::exception &e) {
        // A refusal the client cannot read (its message is no text): refused all the same.
        qWarning().noquote() << "[Purchase] The delete's answer cannot be read:" << e.what();
        r = BaseResponse();
        r.status = false;
    }
    Utils::hideLoading();
    if (!self)
        co_return;
    if (r.ok()) {
        toast(r.message.value_or(QString()).isEmpty() ? QStringLiteral("Purchase deleted successfully") : *r.message);
        detach(self->fetchPurchases(true));
    } else {
        toast(r.message.value_or(QString()).isEmpty() ? QStringLiteral("Failed to delete purchase") : *r.message);
    }
}

QCoro::Task<std::optional<PurchaseData>> PurchaseController::getPurchaseById(qint64 id)
{
    try {
        const BaseResponse r = co_await m_repo.getPurchaseById(id);
        if (r.data.is_object())
            co_return PurchaseData::fromJson(r.data);
        qDebug() << "Purchase" << id << "not found";
    } catch (const std::exception &e) {
        qWarning() << "Purchase" << id << "could not be read:" << e.what();
    }
    co_return std::nullopt;
}

void PurchaseController::showPurchaseSuccessPopup(const QVariantMap &purchase) { setPopupPurchase(purchase); }

QString PurchaseController::popupMessage() const
{
    const QVariantMap p = popupPurchase();
    const QVariantMap s = p.value("supplier").toMap();
    const QString name = s.value("name").toString().isEmpty() ? QStringLiteral("NA") : s.value("name").toString();
    const QString inv = p.value("purchaseInvoiceNumber").toString();
    const double amount = p.value("amount").toDouble();
    return QStringLiteral("The purchase from \"%1\" (Inv: %2) of ₹%3 has been successfully Created.")
        .arg(name, inv, QLocale(QLocale::English, QLocale::UnitedStates).toString(amount, 'f', 2));
}

// ---- models ----------------------------------------------------------------------------------------

QVariantList PurchaseController::productsModel() const
{
    QVariantList out;
    for (const PurchaseProduct &l : m_products)
        out.append(l.toMap());
    return out;
}

QVariantList PurchaseController::otherChargesModel() const
{
    QVariantList out;
    for (const auto &c : m_otherCharges)
        out.append(QVariantMap{{"name", c.name}, {"amount", c.amount}});
    return out;
}

QVariantList PurchaseController::groupedPurchasesModel() const
{
    QVariantList out;
    for (const auto &g : m_groups) {
        QVariantList list;
        for (const PurchaseData &p : g.second)
            list.append(p.toMap());
        out.append(QVariantMap{{"date", g.first}, {"label", formatDateOnly(g.first)}, {"purchases", list}});
    }
    return out;
}
