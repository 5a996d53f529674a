// The sale as the request bodies read it (the bodies: cart/OrderBodies), the order date and the permission module.
#include "cart/CartController.h"
#include "cart/OrderBodies.h"

#include "cart/CartRequests.h"
#include "net/SessionManager.h"

#include <QLocale>

using namespace cartrequests;

// Collects the controller's current sale into one OrderBodySale, from which the orderbodies
// functions build the create, edit and appointment JSON. Each build takes a new snapshot, so a
// body shows the sale as it stood at that call and a later cart change needs another build. Date
// parsing and the choice of permission module stand apart from that path.
QString CartController::selectedStoreId() const
{
    // With no store selected the id is an empty string, not an error, and it enters the body's
    // snapshot that way.
    return SessionManager().getSelectedStoreId().value_or(QString());
}

// ---- bodies --------------------------------------------------------------------------------------------

std::optional<QDateTime> CartController::parseOrderDate(const QString &dateText, const QString &timeText)
{
    const QString text = dateText + QLatin1Char(' ') + timeText;
    // The first format that fits wins, and the separator settles the field order: "03/04/2025
    // 01:15 PM" fails both dashed forms and reads month first, as 4 March 13:15. A 24-hour time
    // needs its seconds, so "2025-03-04 13:15" fits none and gives nullopt.
    static const char *formats[] = {"yyyy-MM-dd hh:mm AP", "dd-MM-yyyy hh:mm AP", "MM/dd/yyyy hh:mm AP",
                                    "yyyy/MM/dd hh:mm AP", "dd MMM yyyy hh:mm AP", "yyyy-MM-dd HH:mm:ss",
                                    "dd-MM-yyyy HH:mm:ss"};
    // The C locale keeps month names and AM/PM English whatever language the system uses.
    const QLocale c = QLocale::c();
    for (const char *f : formats) {
        const QDateTime d = c.toDateTime(text, QString::fromLatin1(f));
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

QString CartController::forDateText(const QDateTime &date) { return orderbodies::forDateText(date); }

QString CartController::orderPermissionModule() const
{
    QString type = customerType();
    // A selected table overrides the customer type with that of its last order; a table with no
    // order, or an order with no type, counts as DINE_IN and so ends at "order".
    if (tableId(m_selectedTable)) {
        const auto last = lastOrderOf(m_selectedTable);
        type = last && last->customerType ? *last->customerType : QStringLiteral("DINE_IN");
    }
    // The match is case-sensitive and by substring; delivery is tested first, so it wins if a type
    // holds both words.
    if (type.contains(QLatin1String("DELIVERY")))
        return QStringLiteral("deliverybill");
    if (type.contains(QLatin1String("PICKUP")))
        return QStringLiteral("pickupbill");
    return QStringLiteral("order");
}

OrderBodySale CartController::bodySale() const
{
    OrderBodySale s;
    s.lines = m_cartItems;
    s.editIds = m_editIds;
    s.table = m_selectedTable;
    // Billed tickets belong to a table, so without one the list stays empty; a ticket with no id
    // is skipped, since its optional must not be dereferenced.
    if (tableId(m_selectedTable))
        for (const KOT &k : billedKotsOf(m_selectedTable))
            if (k.id)
                s.billedKotIds << QString::number(*k.id);
    s.selectedOrderId = m_selectedOrderId;
    s.selectedKotIds = m_selectedKotIds;
    s.tableOrderId = tableOrderId();
    s.storeId = selectedStoreId();
    s.customerType = customerType();
    s.customerName = m_customer->name();
    s.customerMobile = m_customer->mobile();
    s.customerGst = m_customer->gstNumber();
    s.customerAddress = m_customer->addressLine1();
    s.customerBirthday = m_customer->birthday();
    s.discount = discount();
    s.discountValue = discountValue();
    s.discountType = discountType();
    s.tax = tax();
    s.cgst = cgstAmount();
    s.sgst = sgstAmount();
    s.grandTotal = grandTotal();
    s.roundOff = roundOffAmount();
    s.paymentMethod = paymentMethod();
    s.paymentStatus = paymentStatus();
    s.orderStatus = orderStatus();
    s.paymentSplit = m_paymentSplit;
    s.amountCollectedText = amountCollectedController();
    s.remarks = remarkController();
    s.dueAmount = dueAmount();
    s.selectedDate = selectedDate();
    s.otherCharges = buildOtherChargesPayload();
    s.tableCharges = tableCharges();
    s.tableChargesTax = tableChargesTax();
    s.tableChargesTaxRate = tableChargesTaxRate();
    s.pax = pax();
    s.assignedStaffName = assignedStaffName();
    s.assignedStaffId = assignedStaffId();
    s.tableNoText = tableNoController();
    s.kotRemark = kotRemarkController();
    return s;
}

Json CartController::buildOrderBody() const { return orderbodies::order(bodySale()); }

Json CartController::buildEditBody() const { return orderbodies::edit(bodySale()); }

Json CartController::buildAppointmentBody(const QString &appointmentId, const QString &amountCollectedText,
                                          const QStringList &attachmentUrls) const
{
    // The amount passed here is the caller's own text, separate from the cart's amount inside the
    // snapshot.
    return orderbodies::appointment(bodySale(), appointmentId, amountCollectedText, attachmentUrls);
}

