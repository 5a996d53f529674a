/*
 * Runs the booking side of the appointments: single bookings are fetched, moved between statuses,
 * printed and deleted, and the form together with the open sale becomes the JSON of a new or
 * changed booking, or goes on as a bill. save() validates and starts saveRun(), which for a
 * booking raises the ticket flag so that totals leave out bill discount and charges, sends the
 * request, reloads lists and reports through saveFinished. Sale, payment, table and customer are
 * shared objects looked up through SaleParts::current(), and again after an upload. m_amountTyped
 * decides whether the amount collected follows the balance.
 */
#include "appointments/AppointmentController.h"
#include "core/Detached.h"
#include "appointments/AppointmentControllerSupport.h"

#include "appointments/AttachmentController.h"
#include "cart/OrderSubmission.h"
#include "cart/Sale.h"
#include "cart/SaleLoyalty.h"
#include "cart/SalePayment.h"
#include "cart/SaleTable.h"
#include "catalog/CatalogListing.h"
#include "checkout/CustomerForm.h"
#include "core/Modules.h"
#include "core/MoneyText.h"
#include "core/QmlJson.h"
#include "core/Registry.h"
#include "core/Seam.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "ui/NumberRules.h"
#include "ui/WriteRights.h"
#include "db/CreateOnce.h"
#include "catalog/ProductLookup.h"
#include "tables/KotActions.h"
#include "tables/TableService.h"
#include "invoices/InvoiceController.h"
#include "catalog/UnitHelper.h"
#include "net/FileUploadRepo.h"
#include "net/SessionManager.h"
#include "orders/OrderCharges.h"
#include "orders/OrderController.h"
#include "orders/OrderRepo.h"
#include "printing/PaperSizePrintController.h"
#include "printing/PrinterManagerController.h"
#include "shell/HomeController.h"
#include "store/CurrentStore.h"
#include "ui/Utils.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <utility>

using namespace json;
using appointment::Appointment;

namespace appointment::controller_detail {
QString localText(const char *key) { return LocalString::instance().text(QString::fromLatin1(key)); }

// Same order as the five list models set up in the constructor, pending to missed.
const QStringList kStatuses{QStringLiteral("pending"), QStringLiteral("scheduled"), QStringLiteral("completed"),
                            QStringLiteral("canceled"), QStringLiteral("missed")};

// The default asks ProductLookup::fromStore; setProductLookup() puts another source in its place.
// Built once, at the first call.
Seam<QCoro::Task<std::optional<Product>>(qint64)> &productLookup()
{
    static Seam<QCoro::Task<std::optional<Product>>(qint64)> s = [] {
        Seam<QCoro::Task<std::optional<Product>>(qint64)> seam("AppointmentController.productLookup", SeamBase::Optional);
        seam = [](qint64 id) -> QCoro::Task<std::optional<Product>> {
            co_return co_await ProductLookup::fromStore(id);
        };
        return seam;
    }();
    return s;
}

// Created at first need and handed to the registry, which owns it from then on; the raw pointer is
// for use, not for deleting.
AttachmentController *attachments()
{
    Registry &r = Registry::instance();
    if (auto *a = r.tryFind<AttachmentController>())
        return a;
    return r.put(std::make_unique<AttachmentController>(), true);
}

// 500 → "500.0", 12.5 → "12.5".
QString decimalText(double v)
{
    // Text in exponent form, such as 1e+20, is left as it is; with ".0" behind it, it would no
    // longer be a number.
    QString t = QString::number(v, 'g', 15);
    if (!t.contains(QLatin1Char('.')) && !t.contains(QLatin1Char('e')))
        t += QStringLiteral(".0");
    return t;
}

// Only the first ten characters count, so a time behind the date does no harm. Text that is no ISO
// date gives an invalid QDate, which the caller has to test.
QDate appointmentDay(const QString &text)
{
    QDate d = QDate::fromString(text.left(10), Qt::ISODate);
    return d;
}
} // namespace appointment::controller_detail

using namespace appointment::controller_detail;

namespace {
// Gives a stop before any request the same shape as a server's refusal, so callers handle both
// alike.
BaseResponse refusal(const QString &message)
{
    BaseResponse r;
    r.status = false;
    r.message = message;
    return r;
}

// Has no default: while nothing is set, getAppointmentById() goes to the server.
Seam<QCoro::Task<std::optional<Appointment>>(QString)> &bookingLookup()
{
    static Seam<QCoro::Task<std::optional<Appointment>>(QString)> s("AppointmentController.bookingLookup", SeamBase::Optional);
    return s;
}

// An absent value is sent as null, a present but empty one as an empty string.
Json textOrNull(const std::optional<QString> &v) { return v ? Json(ss(*v)) : Json(nullptr); }

Json addOnsJson(const QList<AddOn> &list)
{
    Json a = Json::array();
    for (const AddOn &x : list)
        a.push_back(OrderAddon::fromAddOn(x).toJson());
    return a;
}

// The unit on the line wins over the variant's, and that over the product's; nullopt if none has
// one.
std::optional<QString> lineUnitId(const Cart &line)
{
    if (line.unitId)
        return line.unitId;
    if (line.variant && line.variant->unitId)
        return line.variant->unitId;
    return line.product.unitId;
}

// Also turns the word "null", which initAddress() writes for a missing coordinate, into JSON null.
Json numberOrNull(const QString &text)
{
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    return ok ? Json(d) : Json(nullptr);
}
} // namespace

void AppointmentController::setProductLookup(std::function<QCoro::Task<std::optional<Product>>(qint64)> lookup)
{
    productLookup() = std::move(lookup);
}

AppointmentController::AppointmentController(QObject *parent) : QObject(parent)
{
    // Index i joins m_rows[i] to its list, so this order is the order of the rows. The five models
    // share the one listsChanged signal and are given id as their key.
    const std::function<QVariantList()> lists[5] = {[this] { return pendingModel(); }, [this] { return scheduledModel(); },
                                                    [this] { return completedModel(); }, [this] { return canceledModel(); },
                                                    [this] { return missedModel(); }};
    for (int i = 0; i < 5; ++i)
        m_rows[i].follow(this, &AppointmentController::listsChanged, lists[i], QStringLiteral("id"));
    modules::cart::registerControllers();
    m_searchDebounce.setSingleShot(true);
    m_searchDebounce.setInterval(500);
    connect(&m_searchDebounce, &QTimer::timeout, this, [this] { detached::start(fetchAllAppointments()); });
    connect(this, &AppointmentController::endDateChanged, this, [] {});
    onInit();
}

AppointmentController::~AppointmentController() = default;

// Takes the invoice setting for automatic printing as the starting value; without an invoice
// controller the property keeps its default.
void AppointmentController::onInit()
{
    if (auto *invoices = Registry::instance().tryFind<InvoiceController>())
        setPrintBookingConfirmation(invoices->autoPrint());
}

// A search still waiting out its 500 ms would otherwise fetch after the close.
void AppointmentController::onClose() { m_searchDebounce.stop(); }

QStringList AppointmentController::appointmentTypes()
{
    return {QStringLiteral("IN_STORE"), QStringLiteral("PICKUP"), QStringLiteral("DELIVERY"),
            QStringLiteral("HOME_VISIT"), QStringLiteral("CONSULTATION")};
}

// All four or none. The accessors below return plain pointers that may be null, so test this
// before using them.
std::optional<AppointmentController::SaleParts> AppointmentController::SaleParts::current()
{
    const Sale *s = Sale::current();
    const SalePayment *p = SalePayment::current();
    const SaleTable *t = SaleTable::current();
    const CustomerForm *c = CustomerForm::current();
    if (!s || !p || !t || !c)
        return std::nullopt;
    return SaleParts{*s, *p, *t, *c};
}

Sale *AppointmentController::sale() { return Sale::current(); }
SalePayment *AppointmentController::payment() { return SalePayment::current(); }
SaleTable *AppointmentController::saleTable() { return SaleTable::current(); }

QString AppointmentController::selectedStoreId() const
{
    // The session's saved id steps in while no current store is registered or its id is still
    // empty.
    if (auto *store = CurrentStore::find(); store && !store->id().isEmpty())
        return store->id();
    return SessionManager().getSelectedStoreId().value_or(QString());
}

// ---- one booking ---------------------------------------------------------------------------------

void AppointmentController::setBookingLookup(std::function<QCoro::Task<std::optional<Appointment>>(QString)> lookup)
{
    bookingLookup() = std::move(lookup);
}

QCoro::Task<std::optional<Appointment>> AppointmentController::getAppointmentById(QString referenceId)
{
    // An override replaces the server wholly: its nullopt is final and starts no request.
    if (bookingLookup())
        co_return co_await bookingLookup()(referenceId);
    co_return co_await fetchFromServer(referenceId);
}

QCoro::Task<std::optional<Appointment>> AppointmentController::fetchFromServer(QString referenceId)
{
    try {
        const BaseResponse r = co_await m_repo.getBookingByRefId(referenceId);
        // Thrown into the catch just below, so a refusal and a failed request end alike: logged,
        // and nullopt for the caller.
        if (!r.ok())
            throw std::runtime_error(r.message.value_or(QStringLiteral("no booking")).toStdString());
        co_return Appointment::fromJson(r.data);
    } catch (const std::exception &e) {
        qWarning().noquote() << "Error fetching appointments: " + QString::fromUtf8(e.what());
    }
    co_return std::nullopt;
}

QCoro::Task<> AppointmentController::changeStatus(QString status, QString appointmentId)
{
    // Stays empty if the request throws, which selects the general text at the end. The outcome
    // itself is not returned; callers reload the lists to learn what holds.
    QString message;
    try {
        const BaseResponse r = co_await m_repo.changeStatus(status, appointmentId);
        message = r.message.value_or(QString());
    } catch (const std::exception &e) {
        qWarning().noquote() << "Status change failed: " + QString::fromUtf8(e.what());
    }
    ToastBus::show(message.isEmpty() ? localText("appt_try_later") : message);
}

QCoro::Task<> AppointmentController::deleteBooking(QString appointmentId)
{
    QString message;
    try {
        const BaseResponse r = co_await m_repo.deleteBooking(appointmentId);
        message = r.message.value_or(QString());
    } catch (const std::exception &e) {
        qWarning().noquote() << "Delete failed: " + QString::fromUtf8(e.what());
    }
    ToastBus::show(message.isEmpty() ? localText("appt_delete_failed") : message);
}

void AppointmentController::accept(const QString &appointmentId, bool fromNotification)
{
    QPointer<AppointmentController> self(this);
    // A lambda without captures, its values passed as parameters: these are copied into the
    // coroutine frame and outlive the temporary closure. The pointer is tested after each wait,
    // before the next list is asked for.
    detached::start([](QPointer<AppointmentController> self, QString id, bool notify) -> QCoro::Task<> {
        // Without the right the permission page opens, as from the card's own buttons.
        if (writerights::permitted(QStringLiteral("appointment"), QStringLiteral("edit")))
            co_await self->changeStatus(QStringLiteral("scheduled"), id);
        if (!self) co_return;
        co_await self->getScheduledAppointment();
        if (!self) co_return;
        co_await self->getPendingAppointment();
        if (self)
            Q_EMIT self->bookingsChanged();
        if (self && notify)
            Q_EMIT self->notificationCloseRequested();
    }(self, appointmentId, fromNotification));
}

void AppointmentController::cancel(const QString &appointmentId)
{
    QPointer<AppointmentController> self(this);
    detached::start([](QPointer<AppointmentController> self, QString id) -> QCoro::Task<> {
        co_await self->changeStatus(QStringLiteral("canceled"), id);
        if (!self) co_return;
        // Canceled is loaded before scheduled, the two lists the booking moves between, and
        // bookingsChanged follows once both are done.
        co_await self->getCanceledAppointment();
        if (!self) co_return;
        co_await self->getScheduledAppointment();
        if (self)
            Q_EMIT self->bookingsChanged();
    }(self, appointmentId));
}

void AppointmentController::remove(const QString &appointmentId)
{
    QPointer<AppointmentController> self(this);
    detached::start([](QPointer<AppointmentController> self, QString id) -> QCoro::Task<> {
        co_await self->deleteBooking(id);
        if (!self) co_return;
        co_await self->getCanceledAppointment();
        if (!self) co_return;
        co_await self->getCompletedAppointment();
        if (self)
            Q_EMIT self->bookingsChanged();
    }(self, appointmentId));
}

void AppointmentController::askCancel(const QString &appointmentId)
{
    // Only remembered here; answerConfirm() carries it out. A second question replaces the first,
    // as there is one action and one id.
    m_confirmAction = QStringLiteral("cancel");
    m_confirmId = appointmentId;
    setConfirmQuestion(localText("appt_cancel_q"));
}

void AppointmentController::askDelete(const QString &appointmentId)
{
    m_confirmAction = QStringLiteral("delete");
    m_confirmId = appointmentId;
    setConfirmQuestion(localText("appt_delete_q"));
}

void AppointmentController::answerConfirm(bool yes)
{
    if (confirmQuestion().isEmpty())
        return;
    // Question, action and id are emptied before anything runs, so a repeated answer finds no
    // question and returns above.
    setConfirmQuestion(QString());
    const QString action = std::exchange(m_confirmAction, QString());
    const QString id = std::exchange(m_confirmId, QString());
    if (!yes)
        return;
    if (action == QLatin1String("cancel"))
        cancel(id);
    else if (action == QLatin1String("delete"))
        remove(id);
}

void AppointmentController::print(const QString &referenceId)
{
    detached::start(printAfterSave(referenceId));
}

QCoro::Task<> AppointmentController::printAfterSave(QString referenceId)
{
    QPointer<AppointmentController> self(this);
    // The print needs the whole booking, so it is read by reference even right after a save.
    const std::optional<Appointment> a = co_await getAppointmentById(referenceId);
    if (!self)
        co_return;
    if (!a) {
        ToastBus::show(localText("appt_try_later"));
        co_return;
    }
    // The saved printers are read once signed in by the billing screen; a print from the appointments
    // before it was ever opened reads them first, or it would print nowhere without a word.
    auto *manager = Registry::instance().tryFind<PrinterManagerController>();
    if (manager && manager->savedPrinterList().isEmpty()) {
        co_await manager->loadSavedPrinters(true);
        if (!self)
            co_return;
        // Looked up again because the registry may have changed during the wait.
        manager = Registry::instance().tryFind<PrinterManagerController>();
    }
    const QList<PrinterModel> printers = manager ? manager->savedPrinterList() : QList<PrinterModel>{};
    // At least one saved printer must have the APPOINTMENT operation; with none, or without a
    // printer manager, the user gets a message instead of a print.
    if (std::none_of(printers.begin(), printers.end(),
                     [](const PrinterModel &p) { return p.hasOperation(QStringLiteral("APPOINTMENT")); })) {
        ToastBus::show(localText("appt_no_printer"));
        co_return;
    }
    if (auto *printer = Registry::instance().tryFind<PaperSizePrintController>())
        co_await printer->printBookingConfirmationMain(a->toJson());
}

// ---- the booking form ----------------------------------------------------------------------------

QString AppointmentController::nameError(const QString &text) { return CustomerForm::bookingNameError(text); }

QString AppointmentController::mobileError(const QString &text) { return CustomerForm::bookingMobileError(text); }

namespace {
QString rupeeText(double v) { return moneytext::rupees(v); }
QVariantMap totalsRow(const QString &kind, const QString &label, const QString &value, const QString &color = {},
                      bool bold = false)
{
    return {{QStringLiteral("kind"), kind}, {QStringLiteral("label"), label}, {QStringLiteral("value"), value},
            {QStringLiteral("color"), color}, {QStringLiteral("bold"), bold}};
}
} // namespace

QVariantList AppointmentController::summaryRows(const SaleParts &parts, bool billing, const QString &bookingAmount)
{
    // A booking is priced without the bill discount and the extra charges; the bill shows both.
    const Sale &c = parts.sale;
    // Two switches shape the rows: hasLines drops the divider and the bill-level discount and
    // charges for an empty cart, and ticket drops the discounts, the charges total and the tax on
    // charges.
    const bool hasLines = !c.cartItems().isEmpty();
    const bool ticket = parts.table.isCreatingKot();
    QVariantList rows;
    rows << totalsRow(QStringLiteral("row"), localText("item_total_bt"), rupeeText(c.itemTotalWithoutTax()));
    if (!ticket && c.productDiscount() > 0)
        rows << totalsRow(QStringLiteral("row"), localText("prod_disc"), QStringLiteral("- ") + rupeeText(c.productDiscount()),
                          QStringLiteral("#D32F2F"));
    if (c.baseItemTax() > 0)
        rows << totalsRow(QStringLiteral("row"), localText("item_tax"), rupeeText(c.baseItemTax()));
    if (c.totalAddonTax() > 0)
        rows << totalsRow(QStringLiteral("row"), localText("appt_addon_tax"), rupeeText(c.totalAddonTax()));
    // Worked out as the remainder of the total tax: with 20 in all, 15 on items, 2 on add-ons and
    // none on table charges, 3 is shown. The clamp at 0 and the limit of half a paisa keep
    // rounding remainders from making a row of their own.
    const double chargeTax = std::max(0.0, c.tax() - c.baseItemTax() - c.totalAddonTax() - parts.table.tableChargesTax());
    if (!ticket && chargeTax >= 0.005)
        rows << totalsRow(QStringLiteral("row"), localText("other_chg_tax"), rupeeText(chargeTax));
    rows << totalsRow(QStringLiteral("row"), localText("total_tax"), rupeeText(c.tax()));
    if (hasLines)
        rows << totalsRow(QStringLiteral("divider"), {}, {});
    // A percentage discount names its rate in the label, 10% for instance; a fixed amount or a
    // value of 0 does not.
    if (hasLines && billing && !ticket && c.discount() > 0) {
        QString label = localText("total_disc");
        if (c.discountType() == QLatin1String("percentage") && c.discountValue() != 0)
            label += QLatin1Char(' ') + cartmath::numText(c.discountValue()) + QStringLiteral("%");
        rows << totalsRow(QStringLiteral("discount"), label, QStringLiteral("- ") + rupeeText(c.discount()),
                          QStringLiteral("#D32F2F"));
    }
    if (hasLines && billing && !ticket && !c.extraCharges().isEmpty() && c.totalOtherCharges() > 0)
        rows << totalsRow(QStringLiteral("charges"), localText("other_charges"), rupeeText(c.totalOtherCharges()));
    if (hasLines && billing)
        for (const ExtraCharge &e : c.extraCharges()) {
            QVariantMap m = totalsRow(QStringLiteral("charge"), e.name, rupeeText(e.amount));
            m[QStringLiteral("name")] = e.name;
            rows << m;
        }
    // Net items plus all tax; the booking's payment, an earlier due and the round-off are listed
    // after it and are not part of it.
    rows << totalsRow(QStringLiteral("row"), localText("sub_total_it"), rupeeText(c.netItemTotal() + c.tax()), {}, true);
    if (billing) {
        // What the booking paid comes off the bill: a deduction as the discounts show it, two decimals.
        bool ok = false;
        // Text such as "150" shows as a deduction of 150. Empty or unreadable text, and amounts
        // under half a paisa, show a plain zero without the minus.
        const double paid = bookingAmount.trimmed().toDouble(&ok);
        const bool some = ok && std::isfinite(paid) && paid >= 0.005;
        rows << totalsRow(QStringLiteral("booking"), localText("appt_booking_paid"),
                          some ? QStringLiteral("- ") + rupeeText(paid) : rupeeText(0), {}, true);
    }
    if (parts.payment.dueAmount() > 0)
        rows << totalsRow(QStringLiteral("due"), localText("previous_due"), rupeeText(parts.payment.dueAmount()), QStringLiteral("#E65100"));
    if (c.isRoundOffEnabled()) {
        const double r = c.roundOffAmount();
        // The sign is written separately and the amount formatted without it: -0.4 gives "-" and
        // then the text for 0.4.
        rows << totalsRow(QStringLiteral("row"), localText("round_off"),
                          (r >= 0 ? QStringLiteral("+") : QStringLiteral("-")) + rupeeText(std::abs(r)),
                          r > 0 ? QStringLiteral("#2E7D32") : QStringLiteral("#D32F2F"));
    }
    return rows;
}

QVariantList AppointmentController::lineDetails(const Cart &l, bool billing)
{
    const Product &p = l.product;
    // A variant counts only if the product has variants too. The price comes first, then the MRP;
    // with neither, the price text is empty.
    const bool variantLine = l.variant && !p.variantsValue().isEmpty();
    const std::optional<double> price = variantLine ? (l.variant->price ? l.variant->price : l.variant->mrp)
                                                    : (p.price ? p.price : p.mrp);
    auto row = [](const QString &label, const QString &value) {
        return QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
    };
    QVariantList rows;
    // Labels are keys of the language tables, shown translated.
    rows << row(QStringLiteral("price"), price ? QString::number(*price, 'f', 2) : QString());
    const double rate = p.taxRateCurrent().value_or(0);
    // A rate of 18 on a price of 250 gives 18 / 100 * 250 = 45. This is per unit, without the
    // line's quantity.
    if (rate > 0)
        rows << row(QStringLiteral("tax"), cartmath::numText(rate) + QStringLiteral("% = ")
                                               + moneytext::number(cartmath::round2(rate / 100.0 * price.value_or(0))));
    // A rate in its shortest form, money with two decimals.
    if (billing && l.discountValue > 0) {
        const bool amount = l.discountType == QLatin1String("amount");
        QString v = (amount ? moneytext::number(l.discountValue) : cartmath::numText(l.discountValue)) + QLatin1Char(' ');
        if (!amount)
            v += QStringLiteral("% = ") + moneytext::number(l.discountValue * p.price.value_or(0) * double(l.quantity) / 100.0);
        rows << row(QStringLiteral("discount"), v);
    }
    return rows;
}

QVariantList AppointmentController::lineDetailsAt(int index, bool billing) const
{
    // A row number beyond the cart, such as one kept after a line was removed, gives no rows.
    if (!SaleParts::current() || index < 0 || index >= int(sale()->cartItems().size()))
        return {};
    return lineDetails(sale()->cartItems()[index], billing);
}

QVariantList AppointmentController::totalsRows(bool billing) const
{
    const std::optional<SaleParts> parts = SaleParts::current();
    return parts ? summaryRows(*parts, billing, bookingAmount()) : QVariantList{};
}

QString AppointmentController::customerRefusal(const QString &nameText, const QString &mobileText)
{
    return CustomerForm::bookingRefusal(nameText, mobileText);
}

Json AppointmentController::bookingItems(const Sale &sale, bool edit, bool gstEnabled)
{
    Json items = Json::array();
    for (const Cart &l : sale.cartItems()) {
        // Quantity and unit come as a pair from one conversion; taking either from the line itself
        // could send a number that does not fit its unit.
        const PayloadQuantity q = orderPayloadQuantityAndUnit(l);
        std::optional<QString> unitName = l.unitName;
        if (!unitName && l.product.unitModel)
            unitName = l.product.unitModel->unit_name;
        Json j = Json::object();
        j["name"] = ss(l.productFullName());
        j["productId"] = l.product.id ? Json(*l.product.id) : Json(nullptr);
        j["variantId"] = l.variant && l.variant->id ? Json(*l.variant->id) : Json(nullptr);
        j["quantity"] = q.quantity;
        j["price"] = l.priceWithOutTax;
        j["discount"] = l.discountValue;
        j["discountType"] = ss(l.discountType);
        j["tax"] = l.taxAmount;
        // The same keys go out for both kinds; an edit writes the remark before taxId, a new
        // booking after unitId.
        if (edit)
            j["remark"] = textOrNull(l.remark);
        j["taxId"] = textOrNull(l.product.taxRateId);
        // With GST off the rate goes out as 0; the tax amount above is sent as the line holds it.
        j["taxRate"] = gstEnabled ? l.product.taxRate.value_or(0.0) : 0.0;
        j["hsn"] = textOrNull(l.product.hsnCode);
        j["unitName"] = textOrNull(unitName);
        j["unit"] = q.unit;
        j["unitId"] = textOrNull(lineUnitId(l));
        if (!edit)
            j["remark"] = textOrNull(l.remark);
        j["addons"] = addOnsJson(l.lineAddons());
        j["batchId"] = l.batchId ? Json(*l.batchId) : Json(nullptr);
        j["batchNumber"] = textOrNull(l.batchNumber);
        // null means the line has no serial numbers, an empty array that it has a list without
        // entries.
        Json serials = nullptr;
        if (l.serialNumbers) {
            serials = Json::array();
            for (const QString &s : *l.serialNumbers)
                serials.push_back(ss(s));
        }
        j["serialNumbers"] = serials;
        items.push_back(j);
    }
    return items;
}

Json AppointmentController::commonBody(const SaleParts &sale, const QStringList &urls, bool edit,
                                       bool gstEnabled) const
{
    Json split = Json::array();
    const SalePayment &payment = sale.payment;
    // The parts are sent only for the combined method, compared without regard to case; with
    // another method, a split left over from an earlier choice goes out as an empty array.
    if (payment.paymentMethod().toUpper() == QLatin1String("CASH + UPI"))
        for (const SplitPaymentMethod &p : payment.paymentSplit())
            split.push_back(p.toJson());
    Json attachmentsJson = Json::array();
    for (const QString &u : urls)
        attachmentsJson.push_back(ss(u));
    Json b = Json::object();
    const CustomerForm &customer = sale.customer;
    // Trimmed for a new booking, sent as typed for an edit.
    b["customerName"] = ss(edit ? customer.name() : customer.name().trimmed());
    b["customerMobile"] = ss(edit ? customer.mobile() : customer.mobile().trimmed());
    b["birthday"] = ss(customer.birthday());
    b["gstNumber"] = ss(customer.gstNumber());
    if (edit) {
        b["appointmentDate"] = ss(dateText());
        b["appointmentStartTime"] = ss(startTimeText());
        b["appointmentEndTime"] = ss(endTimeText());
        b["productItems"] = bookingItems(sale.sale, true, gstEnabled);
        // A booking carries no bill discount or charges, whatever the sale holds; these belong to
        // the bill.
        b["discount"] = 0.0;
        b["otherCharges"] = Json::array();
    } else {
        b["discount"] = 0.0;
        b["otherCharges"] = Json::array();
        b["appointmentDate"] = ss(dateText());
        b["appointmentStartTime"] = ss(startTimeText());
        b["appointmentEndTime"] = ss(endTimeText());
        b["productItems"] = bookingItems(sale.sale, false, gstEnabled);
    }
    b["paymentMode"] = ss(payment.paymentMethod());
    b["paymentSplit"] = split;
    b["bookingAmount"] = ss(bookingAmount());
    b["assignedStaffId"] = payment.assignedStaffId();
    b["assignedStaffName"] = ss(payment.assignedStaffName());
    b["attachmentUrls"] = attachmentsJson;
    b["description"] = ss(descriptionController());
    b["appointmentType"] = ss(selectedAppointmentType());
    b["addressLine1"] = ss(addressLine1());
    b["addressLine2"] = ss(addressLine2());
    b["city"] = ss(city());
    b["state"] = ss(state());
    b["pincode"] = ss(pincode());
    b["country"] = ss(country());
    // Coordinates are kept as text in the form and sent as numbers; empty or unreadable text
    // becomes null.
    b["latitude"] = numberOrNull(latitude());
    b["longitude"] = numberOrNull(longitude());
    return b;
}

Json AppointmentController::createBody(const SaleParts &sale, const QStringList &attachmentUrls,
                                       const QString &storeId, bool gstEnabled) const
{
    Json b = Json::object();
    // The store id is set first and only here, and the common fields are copied in behind it.
    b["storeId"] = ss(storeId);
    const Json rest = commonBody(sale, attachmentUrls, false, gstEnabled);
    for (auto it = rest.begin(); it != rest.end(); ++it)
        b[it.key()] = it.value();
    return b;
}

Json AppointmentController::editBody(const SaleParts &sale, const QStringList &attachmentUrls, bool gstEnabled) const
{
    return commonBody(sale, attachmentUrls, true, gstEnabled);
}

// Files already uploaded come first, then the answers for those picked now. The wait happens only
// if something was picked, and nothing of the controller is used after it, so callers test their
// own pointer.
QCoro::Task<QStringList> AppointmentController::attachmentsToSend()
{
    AttachmentController *a = attachments();
    QStringList urls = a->uploadedUrls();
    const QStringList picked = a->pickedPaths();
    if (!picked.isEmpty()) {
        const QStringList uploaded = co_await FileUploadRepo().uploadMultipleFiles(picked);
        urls += uploaded;
    }
    co_return urls;
}

static bool gstOn()
{
    // No store counts as GST off.
    auto *store = CurrentStore::find();
    return store && store->enableGST();
}

QCoro::Task<BaseResponse> AppointmentController::createBooking()
{
    QPointer<AppointmentController> self(this);
    if (!SaleParts::current())
        co_return refusal(QStringLiteral("No sale"));
    // A negative total passes only if the due amount is negative too; editBooking() refuses it in
    // either case.
    if (sale()->grandTotal() < 0 && payment()->dueAmount() >= 0)
        co_return refusal(localText("gr_tot_neg"));
    // Checked before attachmentsToSend(), so a refused form uploads nothing.
    const QString why = customerRefusal(CustomerForm::current()->name(), CustomerForm::current()->mobile());
    if (!why.isEmpty()) {
        ToastBus::show(why);
        co_return refusal(why);
    }
    const QStringList urls = co_await attachmentsToSend();
    if (!self)
        co_return refusal(QString());
    // Read afresh after the upload, during which the sale may have been closed; the body also
    // takes its lines as they are now.
    const std::optional<SaleParts> parts = SaleParts::current();
    if (!parts)
        co_return refusal(QStringLiteral("No sale"));
    const Json body = createBody(*parts, urls, selectedStoreId(), gstOn());
    qDebug().noquote() << "createBooking: " + json::dumpText(body);
    // The booking is made once: a lost or unreadable reply is looked up before anything is sent again.
    // Named: GCC 12 destroys a closure temporary passed to a coroutine inside co_await twice.
    std::function<QCoro::Task<BaseResponse>()> post = [body]() -> QCoro::Task<BaseResponse> { co_return co_await OrderRepo().createBooking(body); };
    const createonce::Result once = co_await createonce::send(
        "createBooking", body, std::move(post));
    if (!self)
        co_return once.answer;
    // A refusal shows the server's own message; the other failures get their text from createonce,
    // built from the result.
    if (!once.saved()) {
        const QString text = once.outcome == createonce::Outcome::Refused ? once.answer.message.value_or(QString())
                                                                          : createonce::windowText("createBooking", once, "");
        ToastBus::show(text);
        co_return refusal(text);
    }
    // A booking found after a lost reply is treated as a success like a fresh one: status is set,
    // and the record replaces the data so that referenceId can be read below.
    BaseResponse r = once.answer;
    r.status = true;
    r.data = once.record;
    if (once.outcome == createonce::Outcome::Found)
        ToastBus::show(createonce::windowText("createBooking", once, ""));
    const QString reference = r.data.is_object() ? lenient::toString(r.data, "referenceId") : QString();
    // Printing comes before afterSuccess() and needs a reference; without one the booking counts
    // as made all the same.
    if (printBookingConfirmation() && !reference.isEmpty())
        co_await printAfterSave(reference);
    if (!self)
        co_return r;
    co_await afterSuccess(false);
    co_return r;
}

QCoro::Task<BaseResponse> AppointmentController::editBooking(QString identifier)
{
    QPointer<AppointmentController> self(this);
    if (!SaleParts::current())
        co_return refusal(QStringLiteral("No sale"));
    if (sale()->grandTotal() < 0)
        co_return refusal(localText("gr_tot_neg"));
    const QString why = customerRefusal(CustomerForm::current()->name(), CustomerForm::current()->mobile());
    if (!why.isEmpty()) {
        ToastBus::show(why);
        co_return refusal(why);
    }
    const QStringList urls = co_await attachmentsToSend();
    if (!self)
        co_return refusal(QString());
    const std::optional<SaleParts> parts = SaleParts::current();
    if (!parts)
        co_return refusal(QStringLiteral("No sale"));
    const Json body = editBody(*parts, urls, gstOn());
    BaseResponse r;
    // An edit goes out once, without the look-up that createBooking() has; a thrown error ends in
    // a refusal and leaves form and cart filled for another try.
    try {
        r = co_await m_repo.editBooking(body, identifier);
    } catch (const std::exception &e) {
        qWarning().noquote() << "editBooking: " + QString::fromUtf8(e.what());
        if (self)
            ToastBus::show(localText("appt_bad_reply"));
        co_return refusal(localText("appt_bad_reply"));
    }
    if (!self)
        co_return r;
    if (!r.ok()) {
        ToastBus::showAsSent(r.message.value_or(QString()));
        co_return r;
    }
    if (printBookingConfirmation()) {
        // The details are asked by the booking's reference, which the edit's answer carries.
        QString reference = r.data.is_object() ? lenient::toString(r.data, "referenceId") : QString();
        // The reference kept from loading serves when the answer has none.
        if (reference.isEmpty())
            reference = m_loadedReference;
        if (!reference.isEmpty())
            co_await printAfterSave(reference);
    }
    if (!self)
        co_return r;
    co_await afterSuccess(true);
    co_return r;
}

// Clears what the finished booking left in the shared sale, then asks the screens to reload. The
// sale may be gone by now, which skips the first part only; the form fields are cleared either
// way.
QCoro::Task<> AppointmentController::afterSuccess(bool edit)
{
    QPointer<AppointmentController> self(this);
    if (SaleParts::current()) {
        payment()->setPaymentSplit({});
        co_await sale()->clearCart();
        if (!self) co_return;
        payment()->setAssignedStaffName(QString());
        payment()->setAssignedStaffId(0);
        payment()->setStaffNameController(QString());
        CustomerForm::current()->setName(QString());
        CustomerForm::current()->setMobile(QString());
        // No ticket stays chosen for the next sale.
        const QList<QPair<qint64, bool>> kots = saleTable()->selectedKotIds();
        // A copy is walked, since setSelectedKot() may change the list it came from.
        for (const auto &k : kots)
            saleTable()->setSelectedKot(k.first, false);
    }
    clearAddress();
    clearData();
    setAppointmentTypeController(QString());
    setDescriptionController(QString());
    // The screens behind the picker read their figures again, without waiting.
    Registry &r = Registry::instance();
    if (auto *listing = CatalogListing::find())
        listing->refreshProducts(false);
    if (auto *home = r.tryFind<HomeController>())
        home->refreshHomeData();
    if (edit) {
        if (auto *orders = r.tryFind<OrderController>())
            orders->reloadOrders();
        if (auto *tables = r.tryFind<TableService>())
            detached::start(tables->reloadStoreTables());
        detached::start(KotActions::instance()->loadKotList());
    }
}

void AppointmentController::save(const QString &mode, const QString &appointmentId)
{
    // A second tap while a save runs sends nothing.
    if (isSaving())
        return;
    // A typed amount the shared rule refuses is said, naming its field, and nothing is sent (an empty one is
    // the booking's to leave out, the bill's to read as nothing collected).
    const bool bill = mode == QLatin1String("bill");
    const QString typed = bill ? amountCollectedController() : bookingAmount();
    if (!typed.trimmed().isEmpty())
        if (const QString said = bill ? amountCollectedError(typed) : bookingAmountError(typed); !said.isEmpty()) {
            ToastBus::show(said);
            return;
        }
    // Raised before the coroutine starts, so a second call sees it at once; saveRun() lowers it on
    // each way out.
    setIsSaving(true);
    detached::start(saveRun(mode, appointmentId));
}

QCoro::Task<> AppointmentController::saveRun(QString mode, QString appointmentId)
{
    QPointer<AppointmentController> self(this);
    // Whatever ends the run (an answer, an error thrown on the way), Save is given back.
    struct SavingGuard {
        // The destructor runs at each co_return and on an exception, and the QPointer keeps it
        // from touching a controller that is gone.
        QPointer<AppointmentController> c;
        ~SavingGuard() { if (c) c->setIsSaving(false); }
    } guard{self};
    bool ok = false;
    if (mode == QLatin1String("bill")) {
        if (SaleParts::current()) {
            if (amountCollectedController().trimmed().isEmpty()) {
                // An emptied field counts as nothing collected; text and number are both set, as
                // the order takes the text.
                setAmountCollectedController(QStringLiteral("0.0"));
                setAmountCollected(0);
            }
            const QStringList urls = co_await attachmentsToSend();
            if (!self) co_return;
            const int before = sale()->lineCount();
            co_await OrderSubmission::current()->createAppointmentOrder(appointmentId, amountCollectedController(), urls,
                                                                        printBookingConfirmation());
            if (!self) co_return;
            // createAppointmentOrder() gives no result here, so success is read from the cart: it
            // had lines before and has none after. An empty cart to begin with is therefore never
            // a success.
            ok = before > 0 && sale()->lineCount() == 0;
            if (ok) {
                clearData();
                co_await fetchAllAppointments();
                if (!self) co_return;
            }
        }
    } else {
        const bool edit = mode == QLatin1String("edit");
        // Raised before the body is built, so totals are those of a booking without bill discount
        // and charges; lowered again below whether the request went well or not.
        co_await setSummaryKot(true);
        if (!self) co_return;
        BaseResponse r;
        if (edit)
            r = co_await editBooking(appointmentId);
        else
            r = co_await createBooking();
        if (!self) co_return;
        ok = r.ok();
        // Answered, whatever it said: the totals take in the bill discount and the charges again (the
        // loyalty boxes show).
        co_await setSummaryKot(false);
        if (!self) co_return;
        if (ok) {
            if (r.message && !r.message->isEmpty())
                ToastBus::showAsSent(*r.message); // the server's message
            // An edit reloads the scheduled list only, a new booking the pending one as well.
            if (!edit)
                co_await getPendingAppointment();
            if (!self) co_return;
            co_await getScheduledAppointment();
            if (!self) co_return;
        }
    }
    // Lowered before the signal, so its handlers see a controller that is no longer saving.
    setIsSaving(false);
    if (ok)
        Q_EMIT saveFinished(true);
}

// Resets the form to a new booking's start: in store, now as date and both times, no amounts, no
// files. The amount flag is lowered so that the next amount collected follows the balance again.
void AppointmentController::clearData()
{
    setAddressLine1(QString());
    setAddressLine2(QString());
    setAddressLine1Controller(QString());
    setAddressLine2Controller(QString());
    setCity(QString());
    setState(QString());
    setPincode(QString());
    setCountry(QString());
    setLatitude(QString());
    setLongitude(QString());
    setBookingAmount(QString());
    setAppointmentTypeController(QString());
    setBookingAmountController(QString());
    setDescriptionController(QString());
    setSelectedAppointmentType(QStringLiteral("IN_STORE"));
    setSelectedStartTimeOfAppointment(QTime::currentTime());
    setSelectedEndTimeOfAppointment(QTime::currentTime());
    setSelectedAppointmentDate(QDateTime::currentDateTime());
    m_amountTyped = false;
    attachments()->clearAll();
}

void AppointmentController::clearAddress()
{
    // The lines every body sends: a later booking carries none of this one's address.
    setAddressLine1(QString());
    setAddressLine2(QString());
    setAddressLine1Controller(QString());
    setAddressLine2Controller(QString());
    setCity(QString());
    setState(QString());
    setPincode(QString());
    setCountry(QString());
    setLatitude(QString());
    setLongitude(QString());
}

void AppointmentController::initAddress(const Appointment &a)
{
    // A booking without an address fills the fields from a default one, so nothing of the last
    // booking stays. A missing coordinate is written as the text "null", which numberOrNull()
    // later sends as JSON null.
    const appointment::ShippingAddress s = a.shippingAddress.value_or(appointment::ShippingAddress{});
    setAddressLine1Controller(s.address);
    setAddressLine2Controller(s.address2.value_or(QString()));
    setAddressLine1(s.address);
    setAddressLine2(s.address2.value_or(QString()));
    setCity(s.city);
    setState(s.state);
    setPincode(s.pincode);
    setCountry(s.country);
    setLatitude(s.latitude ? QString::number(*s.latitude, 'g', 12) : QStringLiteral("null"));
    setLongitude(s.longitude ? QString::number(*s.longitude, 'g', 12) : QStringLiteral("null"));
}

void AppointmentController::chooseType(const QString &type)
{
    // HOME_VISIT is kept for the request and shown as HOME VISIT.
    setSelectedAppointmentType(type);
    setAppointmentTypeController(QString(type).replace(QLatin1Char('_'), QLatin1Char(' ')));
}

void AppointmentController::followGrandTotal(double grandTotal)
{
    bool ok = false;
    const double booked = bookingAmount().trimmed().toDouble(&ok);
    // An emptied bill (the order made, behind its invoice) owes nothing: the booking's payment is not
    // left over as a negative total.
    const Sale *bill = sale();
    const bool empty = bill && bill->cartItems().isEmpty() && grandTotal == 0;
    // A total of 500 with 150 booked leaves 350, and an untouched amount collected becomes
    // "350.00". An unreadable booking amount counts as 0.
    setBalanceAmount(empty ? 0.0 : grandTotal - (ok ? booked : 0.0));
    // A typed amount collected stands: only an untouched one follows the balance.
    if (m_amountTyped)
        return;
    setAmountCollectedController(QString::number(balanceAmount(), 'f', 2));
    setAmountCollected(balanceAmount());
}

void AppointmentController::typeAmountCollected(const QString &text)
{
    // From here followGrandTotal() leaves the amount alone. The text stays as typed, while "12a"
    // or an empty field counts as 0.
    m_amountTyped = true;
    setAmountCollectedController(text);
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    setAmountCollected(ok ? v : 0.0);
}

void AppointmentController::summaryOpened(const QString &mode)
{
    m_amountTyped = false;
    detached::start(openSummaryRun(mode));
}

QCoro::Task<> AppointmentController::openSummaryRun(QString mode)
{
    // Watched across the waits, since the sale can be closed while they run; each wait is followed
    // by a test before sale() is used again.
    QPointer<Sale> c = SaleParts::current() ? sale() : nullptr;
    if (!c)
        co_return;
    if (mode == QLatin1String("bill")) {
        co_await SaleLoyalty::current()->fetchdiscountlist();
    } else {
        // A booking has no bill discount: amount, value, field text, next-time discount and
        // applied discount are each cleared before the totals are made again.
        sale()->setDiscount(0);
        sale()->setDiscountValue(0);
        sale()->setDiscountController(QString());
        SaleLoyalty::current()->applyNextTimeDiscount(std::nullopt);
        co_await SaleLoyalty::current()->applyDiscount(std::nullopt, 0);
        if (!c)
            co_return;
        co_await setSummaryKot(true);
    }
    if (!c)
        co_return;
    // The invoice settings are read again: the bill number below takes them as the server has them now.
    if (auto *invoices = Registry::instance().tryFind<InvoiceController>()) {
        co_await invoices->getInvoiceSetting();
        if (!c)
            co_return;
    }
    // An order being edited keeps its status; the rule below is for a new one only. Dine-in with a
    // table starts as PENDING, delivery as DELIVERED, and the rest, dine-in without a table
    // included, as COMPLETED.
    if (sale()->isEditMode()) {
        sale()->scheduleGrandTotal();
    } else {
        const QString type = payment()->customerType().toUpper();
        if (type == QLatin1String("DINE_IN") && saleTable()->selectedTable().tableNo)
            payment()->setOrderStatus(QStringLiteral("PENDING"));
        else
            payment()->setOrderStatus(type == QLatin1String("DELIVERY") ? QStringLiteral("DELIVERED")
                                                                        : QStringLiteral("COMPLETED"));
    }
    // The order's date field starts from the cart's picker date, the time field from now ("dd-MM-yyyy", "hh:mm AM").
    const QDateTime now = QDateTime::currentDateTime();
    const QDate day = payment()->pickerDate().isValid() ? payment()->pickerDate().date() : now.date();
    payment()->setOrderDateController(day.toString(QStringLiteral("dd-MM-yyyy")));
    // The C locale fixes the markers to AM and PM, whatever language the desktop uses.
    payment()->setOrderTimeController(QLocale::c().toString(now.time(), QStringLiteral("hh:mm AP")));
    // The bill number's prefix and serial, from the store's settings as they stand.
    if (auto *invoices = Registry::instance().tryFind<InvoiceController>()) {
        payment()->setBillNoPrefixController(invoices->billNoPrefix());
        payment()->setBillSerialController(QString::number(invoices->storeBillSerial()));
    }
    sale()->scheduleGrandTotal();
}

QCoro::Task<> AppointmentController::setSummaryKot(bool on)
{
    if (!SaleParts::current())
        co_return;
    // Remembers that the ticket flag was raised from here, so summaryClosed() lowers it only then.
    // The total is calculated after the flag is set, as it depends on it.
    m_summaryKot = on;
    saleTable()->setIsCreatingKot(on);
    co_await sale()->calculateGrandTotal();
}

void AppointmentController::summaryClosed()
{
    // No balance remains for the next opening, and its amount may follow the total from the start.
    setBalanceAmount(0);
    setAmountCollectedController(QString());
    setAmountCollected(0);
    m_amountTyped = false;
    // The picker closed: the address typed or loaded for this booking goes with it.
    clearAddress();
    // Without this test, closing would also clear a ticket flag that was raised elsewhere.
    if (!m_summaryKot)
        return;
    m_summaryKot = false;
    if (SaleParts::current()) {
        saleTable()->setIsCreatingKot(false);
        sale()->scheduleGrandTotal();
    }
}

void AppointmentController::choosePayment(const QString &method)
{
    if (!SaleParts::current())
        return;
    // Read before the method is replaced below; afterwards the change away from credit could no
    // longer be seen.
    const bool fromCredit = payment()->paymentMethod().toUpper() == QLatin1String("CREDIT");
    payment()->setPaymentMethod(method);
    if (method.toUpper() == QLatin1String("CREDIT")) {
        payment()->setIsAmountCollected(false);
        // Marks the zero as typed, which stops later changes of the total from filling in the
        // balance.
        m_amountTyped = true;
        setAmountCollectedController(QStringLiteral("0"));
        setAmountCollected(0);
        return;
    }
    payment()->setIsAmountCollected(true);
    // Leaving credit collects the balance again; an amount the cashier typed stands through other changes.
    if (fromCredit)
        m_amountTyped = false;
    sale()->scheduleGrandTotal();
    followGrandTotal(sale()->grandTotal());
}

// What cash leaves over: 500 with 200 in cash gives "300.00". Unreadable text counts as 0. More
// cash than the total gives a negative text, which splitRefusal() turns down.
QString AppointmentController::splitUpi(const QString &source, const QString &cash)
{
    bool ok = false;
    double s = source.trimmed().toDouble(&ok);
    if (!ok) s = 0;
    double c = cash.trimmed().toDouble(&ok);
    if (!ok) c = 0;
    return QString::number(s - c, 'f', 2);
}

QString AppointmentController::splitRefusal(const QString &cashText, const QString &upiText, const QString &sourceText)
{
    // The typed cash part first, in the shared rule's words naming the field.
    if (const QString said = NumberRules::error(cashText, localText("cash"), QStringLiteral("amountOrZero")); !said.isEmpty())
        return said;
    bool okCash = false, okUpi = false, okSource = false;
    const double cash = cashText.trimmed().toDouble(&okCash);
    const double upi = upiText.trimmed().toDouble(&okUpi);
    double source = sourceText.trimmed().toDouble(&okSource);
    // Unreadable parts give no words here; submitSplit() tests the numbers itself and stores
    // nothing.
    if (!okCash || !okUpi)
        return {};
    if (!okSource)
        source = 0;
    // Compared in whole paise, as sums of doubles may miss by a trace: 0.1 + 0.2 is not equal to
    // 0.3, but 10 + 20 is 30.
    const auto paise = [](double v) { return std::llround(v * 100); };
    if (paise(cash) < 0 || paise(upi) < 0)
        return localText("appt_split_negative");
    if (paise(cash) + paise(upi) != paise(source))
        return localText("appt_split_total");
    return {};
}

bool AppointmentController::submitSplit(const QString &cashText, const QString &upiText, const QString &sourceText)
{
    if (const QString why = splitRefusal(cashText, upiText, sourceText); !why.isEmpty()) {
        ToastBus::show(why);
        return false;
    }
    bool okCash = false, okUpi = false;
    const double cash = cashText.trimmed().toDouble(&okCash);
    const double upi = upiText.trimmed().toDouble(&okUpi);
    if (!okCash || !okUpi || !SaleParts::current())
        return false;
    // Cash comes first, UPI second; commonBody() sends the two for the combined method only.
    SplitPaymentMethod a, b;
    a.paymentMethod = QStringLiteral("CASH");
    a.amount = cash;
    b.paymentMethod = QStringLiteral("UPI");
    b.amount = upi;
    payment()->setPaymentSplit({a, b});
    return true;
}

void AppointmentController::setDateText(const QString &t)
{
    // Changes the day and keeps the time of day; text that is no ISO date leaves the old date.
    const QDate d = QDate::fromString(t, Qt::ISODate);
    if (d.isValid())
        setSelectedAppointmentDate(QDateTime(d, selectedAppointmentDate().time()));
}

void AppointmentController::setStartTimeText(const QString &t)
{
    // Unreadable text leaves the former time in place.
    if (auto v = parseTimeOfDay(t))
        setSelectedStartTimeOfAppointment(*v);
}

void AppointmentController::setEndTimeText(const QString &t)
{
    if (auto v = parseTimeOfDay(t))
        setSelectedEndTimeOfAppointment(*v);
}

// Brings typed text into 24-hour form: "9:05" gives "09:05" and "9:05 PM" gives "21:05". An empty
// result means it was not understood.
QString AppointmentController::clockText(const QString &typed)
{
    const std::optional<QTime> t = parseTimeOfDay(typed.trimmed());
    return t ? t->toString(QStringLiteral("HH:mm")) : QString();
}

QString AppointmentController::twelveHour(const QString &hhmm)
{
    const std::optional<QTime> t = parseTimeOfDay(hhmm);
    if (!t)
        return hhmm;
    // A 12-hour clock has no zero hour: 00:15 gives 0 and so 12:15 AM, 13:05 gives 01:05 PM.
    // Unreadable text has already gone back unchanged.
    int h = t->hour() % 12;
    if (h == 0)
        h = 12;
    return QStringLiteral("%1:%2 %3").arg(h, 2, 10, QLatin1Char('0')).arg(t->minute(), 2, 10, QLatin1Char('0'))
        .arg(t->hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

QString AppointmentController::bookingAmountError(const QString &text)
{
    // save() lets a blank amount through without asking here; the message is for callers that need
    // one.
    if (text.trimmed().isEmpty())
        return localText("appt_amount_required");
    return NumberRules::error(text, localText("appt_booking_amount"), QStringLiteral("amount"));
}

QString AppointmentController::amountCollectedError(const QString &text)
{
    if (text.trimmed().isEmpty())
        return localText("amt_coll_req");
    return NumberRules::error(text, localText("amt_coll"), QStringLiteral("amountOrZero"));
}

QString AppointmentController::addressError(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return localText("appt_address_required");
    // Counted after trimming: "MG 1" has 4 characters and is refused, "MG 12" passes.
    if (t.size() < 5) return localText("appt_address_short");
    return {};
}

// Tries 24-hour text first. "9:05 PM" splits at the colon as well, but "05 PM" is no number, so it
// goes on to the patterns below. Seconds are dropped: 14:30:15 gives 14:30.
std::optional<QTime> AppointmentController::parseTimeOfDay(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    const QString t = text->trimmed();
    if (t.contains(QLatin1Char(':'))) {
        const QStringList parts = t.split(QLatin1Char(':'));
        bool okH = false, okM = false;
        const int h = parts.value(0).toInt(&okH);
        const int m = parts.value(1).toInt(&okM);
        if (parts.size() >= 2 && okH && okM)
            return QTime(h, m);
    }
    // English is set here, so AM and PM are read the same on a desktop in another language.
    const QLocale en(QLocale::English);
    for (const char *pattern : {"h:mm AP", "h:mm ap", "hh:mm AP", "h:mmAP"}) {
        const QTime v = en.toTime(t, QString::fromLatin1(pattern));
        if (v.isValid())
            return QTime(v.hour(), v.minute());
    }
    qWarning().noquote() << "❌ parseTimeOfDay() error for \"" + t + "\": no time of day";
    return std::nullopt;
}
