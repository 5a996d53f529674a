/*
 * Starts a new booking or loads a stored one into the sale. startBooking launches startRun, which
 * checks rights and the booking's date, and stops with a question when the sale already has lines;
 * answerPark then parks those lines before carrying on. Both ways meet in proceed, which clears
 * the sale for a new booking or has addAppointmentItemToCart rebuild it from the stored one, and
 * then asks for the picker. The steps are coroutines working on the shared current sale, so the
 * controller is held in a QPointer and tested before it is used again after a wait.
 */
#include "appointments/AppointmentController.h"
#include "core/Detached.h"
#include "appointments/AppointmentControllerSupport.h"

#include "appointments/AttachmentController.h"
#include "cart/Sale.h"
#include "cart/SaleHolding.h"
#include "cart/SalePayment.h"
#include "cart/SaleTable.h"
#include "catalog/UnitHelper.h"
#include "checkout/CustomerForm.h"
#include "core/QmlJson.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "ui/Utils.h"
#include "ui/WriteRights.h"

#include <QDebug>
#include <QPointer>
#include <algorithm>
#include <utility>

using namespace json;
using appointment::Appointment;
using namespace appointment::controller_detail;

// ---- starting or loading a booking ---------------------------------------------------------------

void AppointmentController::startBooking(const QString &mode, const QVariantMap &appointmentMap)
{
    // Detached, so this call can return before the run has finished; a booking that cannot be used
    // is reported by a toast, not by a result.
    detached::start(startRun(mode, appointmentMap));
}

// The parameters are taken by value because the coroutine can outlive the caller's arguments;
// references would dangle after the first wait.
QCoro::Task<> AppointmentController::startRun(QString mode, QVariantMap appointmentMap)
{
    if (mode != QLatin1String("create")) {
        // The mode bill needs the add right, and a mode other than create and bill needs the edit
        // right. The mode create is not tested here.
        const QString permission = mode == QLatin1String("bill") ? QStringLiteral("add") : QStringLiteral("edit");
        if (!writerights::permitted(QStringLiteral("appointment"), permission))
            co_return;
        // The booking is checked before the sale is touched.
        try {
            // Parsed here only to test it, as proceed parses the same map again. An unreadable
            // booking throws and a date that gives no valid day is refused, both before the
            // question about parking is asked.
            const Appointment a = Appointment::fromJson(json::fromQml(appointmentMap));
            if (!appointmentDay(a.appointmentDate).isValid()) {
                ToastBus::show(localText("appt_bad_date"));
                co_return;
            }
        } catch (const std::exception &e) {
            qWarning().noquote() << "Unreadable booking: " + QString::fromUtf8(e.what());
            ToastBus::show(localText("appt_bad_booking"));
            co_return;
        }
    }
    // Going on would lose the lines already in the sale, because both paths of proceed clear the
    // cart. The mode and the booking are kept for answerPark, and this run ends here.
    if (SaleParts::current() && sale()->lineCount() > 0) {
        m_parkMode = mode;
        m_parkAppointment = appointmentMap;
        setParkQuestion(localText("appt_park_q"));
        co_return;
    }
    co_await proceed(mode, appointmentMap);
}

void AppointmentController::answerPark(bool yes)
{
    // The question's text is also the mark that an answer is awaited. It is emptied by the first
    // answer, so a second tap finds nothing to do.
    if (parkQuestion().isEmpty())
        return;
    setParkQuestion(QString());
    const QString mode = m_parkMode;
    const QVariantMap a = m_parkAppointment;
    m_parkAppointment.clear();
    // A no drops the kept booking and leaves the sale as it is.
    if (!yes)
        return;
    // The lambda captures nothing and takes its values as parameters. Parameters are copied into
    // the coroutine's frame, while captures would be gone with the lambda object after the first
    // wait.
    detached::start([](QPointer<AppointmentController> self, QString mode, QVariantMap a) -> QCoro::Task<> {
        QPointer<SaleHolding> holding = self ? SaleHolding::current() : nullptr;
        if (!holding)
            co_return;
        // The number of held carts before and after shows whether parking worked: with 2 held
        // before, 3 afterwards means the booking can be loaded, while 2 means the sale was not
        // parked and must not be cleared.
        const int before = holding->getHoldCartCount();
        co_await holding->holdCurrentCart(std::nullopt);
        if (!self || !holding)
            co_return;
        if (holding->getHoldCartCount() <= before)
            co_return; // nothing was parked: the sale stays
        ToastBus::show(localText("appt_parked"));
        co_await self->proceed(mode, a);
    }(QPointer<AppointmentController>(this), mode, a));
}

QCoro::Task<> AppointmentController::proceed(QString mode, QVariantMap appointmentMap)
{
    QPointer<AppointmentController> self(this);
    if (!SaleParts::current())
        co_return;
    // A new booking starts with cleared form data, a cleared address and an empty cart. The
    // customer type is set once clearCart has finished, and the picker is asked for with an empty
    // id because no stored booking exists.
    if (mode == QLatin1String("create")) {
        clearData();
        clearAddress();
        co_await sale()->clearCart();
        if (!self) co_return;
        payment()->setCustomerType(QStringLiteral("APPOINTMENT"));
        Q_EMIT openPickerRequested(mode, QString());
        co_return;
    }
    Appointment a;
    try {
        a = Appointment::fromJson(json::fromQml(appointmentMap));
    } catch (const std::exception &) {
        co_return;
    }
    m_loadedReference = a.referenceId;
    Utils::showLoading();
    const bool loaded = co_await addAppointmentItemToCart(a);
    // Called before self is tested, so the loading display also goes away when the controller was
    // destroyed during the load.
    Utils::hideLoading();
    if (self && loaded)
        Q_EMIT openPickerRequested(mode, a.id);
}

// Turns one raw booked line into typed fields, with a fallback for each value that is absent or of
// the wrong kind. Ids and numbers may come as text or as JSON numbers, and null counts as absent.
AppointmentController::BookedItem AppointmentController::readBookedItem(const Json &item)
{
    auto textOf = [&](const char *key) -> std::optional<QString> {
        if (!item.contains(key) || item[key].is_null())
            return std::nullopt;
        return item[key].is_string() ? qs(item[key].get<std::string>()) : textForm(item[key]);
    };
    // Absent and unreadable values are told apart: an absent or null key gives missing, text that
    // is no number gives bad. For unit, an absent key gives 0 while "abc" gives 1.
    auto number = [&](const char *key, double missing, double bad) {
        const std::optional<QString> t = textOf(key);
        if (!t)
            return missing;
        bool ok = false;
        const double v = t->trimmed().toDouble(&ok);
        return ok ? v : bad;
    };
    BookedItem b;
    bool ok = false;
    // An absent id becomes empty text, which fails to convert like any other bad id, so both end
    // as -1.
    const qint64 pid = textOf("productId").value_or(QString()).toLongLong(&ok);
    b.productId = ok ? pid : -1;
    if (item.contains("remark") && item["remark"].is_string())
        b.remark = qs(item["remark"].get<std::string>());
    b.variantId = textOf("variantId");
    b.price = number("price", 0, 0);
    b.unitName = item.contains("unitName") && item["unitName"].is_string() ? qs(item["unitName"].get<std::string>()) : QString();
    b.unit = number("unit", 0, 1);
    b.quantity = number("quantity", 1, 1);
    // Add-ons are kept all or none. If the third of three cannot be read, the two already taken
    // are dropped as well and the line goes on without add-ons.
    if (item.contains("addons") && item["addons"].is_array()) {
        try {
            for (const Json &x : item["addons"])
                b.addons.push_back(AddOn::fromJson(x));
        } catch (const std::exception &e) {
            qWarning().noquote() << "⚠️ Unreadable add-ons of a booked item: " + QString::fromUtf8(e.what());
            b.addons.clear();
        }
    }
    return b;
}

// Builds the add-on part of a cart key, to be compared with the keys the sale holds. Sorting by id
// makes the order of choice irrelevant, and an id is repeated as often as it was selected: id 7
// taken twice and id 3 once give "_3_7_7". An empty list, or an add-on with quantity 0, adds
// nothing.
QString AppointmentController::addOnKeyPart(const QList<AddOn> &addons)
{
    QList<AddOn> sorted = addons;
    std::sort(sorted.begin(), sorted.end(), [](const AddOn &a, const AddOn &b) { return a.id.value_or(0) < b.id.value_or(0); });
    QString part;
    for (const AddOn &a : std::as_const(sorted))
        for (qint64 i = 0; i < a.selectedQuantity; ++i)
            part += QLatin1Char('_') + QString::number(a.id.value_or(0));
    return part;
}

// Rebuilds the sale from a booking. The result is false without a current sale, with an invalid
// date, or when the controller goes away during a wait. A line whose product or variant is not
// found is logged and left out, and the result is still true.
QCoro::Task<bool> AppointmentController::addAppointmentItemToCart(Appointment a)
{
    QPointer<AppointmentController> self(this);
    // Tested before clearCart, so a refused booking leaves the present cart untouched.
    const QDate day = appointmentDay(a.appointmentDate);
    if (!SaleParts::current() || !day.isValid()) {
        ToastBus::show(localText("appt_bad_date"));
        co_return false;
    }
    AttachmentController *files = attachments();
    co_await sale()->clearCart();
    if (!self) co_return false;
    payment()->setCustomerType(QStringLiteral("APPOINTMENT"));
    CustomerForm::current()->setMobile(a.walkinCustomer.mobile);
    CustomerForm::current()->setName(a.walkinCustomer.name);
    payment()->setDueAmount(a.walkinCustomer.dueAmount);
    payment()->setOrderDateController(a.appointmentDate);
    payment()->setOrderTimeController(a.appointmentStartTime);
    payment()->setAssignedStaffId(a.assignedStaffId);
    payment()->setAssignedStaffName(a.assignedStaffName);
    payment()->setStaffNameController(a.assignedStaffName);
    setSelectedAppointmentDate(QDateTime(day, QTime(0, 0)));
    files->clearAll();
    files->setInitialUrls(a.attachmentUrls);
    // The two times are read independently. For one that cannot be parsed the setter is not
    // called, so the form keeps the time it had.
    const std::optional<QTime> start = parseTimeOfDay(a.appointmentStartTime);
    const std::optional<QTime> end = parseTimeOfDay(a.appointmentEndTime);
    if (start)
        setSelectedStartTimeOfAppointment(*start);
    else
        qWarning().noquote() << "⚠️ Start time not read: " + a.appointmentStartTime;
    if (end)
        setSelectedEndTimeOfAppointment(*end);
    else
        qWarning().noquote() << "⚠️ End time not read: " + a.appointmentEndTime.value_or(QString());
    qDebug().noquote() << "Booking times: raw " + a.appointmentStartTime + " - " + a.appointmentEndTime.value_or(QString())
                              + ", parsed " + (start ? start->toString(QStringLiteral("HH:mm")) : QStringLiteral("none")) + " - "
                              + (end ? end->toString(QStringLiteral("HH:mm")) : QStringLiteral("none")) + ", form "
                              + startTimeText() + " - " + endTimeText();
    chooseType(a.appointmentType);
    // Only these two types take over the booking's address.
    if (a.appointmentType == QLatin1String("HOME_VISIT") || a.appointmentType == QLatin1String("DELIVERY"))
        initAddress(a);
    setDescriptionController(a.description);
    // A booking is a sale (stock checked, loyalty looked up), never the invoice mode.
    sale()->setCartViewMode(0);

    for (const Json &raw : std::as_const(a.productItems)) {
        const BookedItem item = readBookedItem(raw);
        std::optional<Product> found = co_await productLookup()(item.productId);
        if (!self) co_return false;
        if (!found) {
            qWarning().noquote() << "Product not found in API for ID: " + QString::number(item.productId);
            continue;
        }
        Product product = *found;
        product.remark = item.remark;
        const bool hasVariants = !product.variantsValue().isEmpty();
        const bool editable = UnitHelper::isEditableUnit(item.unitName);
        // A line goes in as a plain product when it names no variant or when the product has none.
        // A variant id on a product without variants is therefore ignored, not refused.
        if (!item.variantId || !hasVariants) {
            if (editable) {
                // Goods in an editable unit join a cart line of the same product and add-ons. For
                // product 12 with the add-on part "_7", the key "12_7_1.5" is the stem plus its
                // own last part, so existing becomes 1.5, and a booked 0.5 then writes a unit
                // value of 2.
                const QString stem = QString::number(item.productId) + addOnKeyPart(item.addons);
                double existing = 0;
                for (const auto &[key, qty] : sale()->cartProductItem()) {
                    Q_UNUSED(qty)
                    if (!key.startsWith(QString::number(item.productId) + QLatin1Char('_')))
                        continue;
                    const QString last = key.section(QLatin1Char('_'), -1);
                    bool ok = false;
                    const double v = last.toDouble(&ok);
                    // Comparing the whole key rules out lines with other add-ons, and asking for a
                    // positive number rules out keys that end in a word.
                    if (ok && v > 0 && key == stem + QLatin1Char('_') + last) {
                        existing = v;
                        break;
                    }
                }
                CartUpdateOptions o;
                o.price = existing > 0 ? product.price.value_or(0) + item.price : item.price;
                o.mrp = product.mrp;
                o.selectedProductAddons = item.addons;
                o.setItem = false;
                // The arguments built before the await: GCC 12 mishandles temporaries inside a co_await expression.
                QString remark = item.remark.value_or(QString());
                QString unitName = item.unitName.toUpper();
                // The quantity stays 1, and the measure is carried by the unit value as the sum of
                // what the line held and what is booked.
                co_await sale()->updateQuantity(product, std::nullopt, 1, std::move(remark), existing + item.unit,
                                                std::move(unitName), o);
            } else {
                product.price = item.price;
                CartAddOptions o;
                o.checkStock = false;
                o.setItem = false;
                o.selectedProductAddons = item.addons;
                // Counted goods go in by whole quantity; the cast drops a fraction, so 2.7 becomes
                // 2.
                co_await sale()->addItem(product, std::nullopt, qint64(item.quantity), o);
            }
        } else {
            std::optional<Variants> variant;
            // Ids are compared as text because the booked id was read as text. A variant without
            // an id cannot match.
            for (const Variants &v : product.variantsValue())
                if (v.id && QString::number(*v.id) == *item.variantId)
                    variant = v;
            if (!variant) {
                qWarning().noquote() << "Variant ID " + *item.variantId + " not found in product variants";
                continue;
            }
            // The booked price replaces the catalogue's, in this copy of the variant only.
            variant->price = item.price;
            if (editable) {
                // A line of this variant and add-ons whose key carries no unit name is joined.
                const QString stem = QString::number(item.productId) + QLatin1Char('_') + *item.variantId + addOnKeyPart(item.addons);
                double existing = 0;
                for (const auto &[key, qty] : sale()->cartVariantItem()) {
                    Q_UNUSED(qty)
                    if (!key.startsWith(QString::number(item.productId) + QLatin1Char('_') + *item.variantId))
                        continue;
                    // The key is cut at its last underscore. For product 12 and variant 34 without
                    // add-ons, "12_34_1.5" leaves "12_34" and matches the stem, while "12_345_1.5"
                    // passes the prefix test above and is turned away here.
                    const int cut = key.lastIndexOf(QLatin1Char('_'));
                    if (cut < 0 || key.left(cut) != stem)
                        continue;
                    // Text that is no number converts to 0, so a key ending in a unit name is
                    // passed over.
                    const double v = key.mid(cut + 1).toDouble();
                    if (v > 0) {
                        existing = v;
                        break;
                    }
                }
                CartUpdateOptions o;
                o.price = existing > 0 ? variant->price.value_or(0) * (existing + item.unit) : item.price;
                o.mrp = variant->mrp;
                o.selectedVariantAddons = item.addons;
                o.setItem = false;
                QString remark = item.remark.value_or(QString());
                QString unitName = item.unitName.toUpper();
                co_await sale()->updateQuantity(product, variant, 1, std::move(remark), existing + item.unit,
                                                std::move(unitName), o);
            } else {
                variant->remark = item.remark;
                CartAddOptions o;
                o.checkStock = false;
                o.setItem = false;
                o.selectedVariantAddons = item.addons;
                co_await sale()->addItem(product, variant, qint64(item.quantity), o);
            }
        }
        if (!self) co_return false;
    }
    setBookingAmount(decimalText(a.bookingAmount));
    setBookingAmountController(decimalText(a.bookingAmount));
    // The lines above were written with setItem off, and setCartItems runs once for them all. It
    // has to finish before the bill discount is applied again.
    co_await sale()->setCartItems();
    if (!self) co_return false;
    // The bill discount follows the lines now in the cart.
    sale()->reapplyBillDiscount();
    co_return true;
}
