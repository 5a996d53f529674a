// The sale as the request bodies read it (the bodies: cart/OrderBodies), the order date and the permission module.
#include "cart/OrderSubmission.h"
#include "cart/Sale.h"
#include "cart/SaleActions.h"
#include "cart/SalePayment.h"
#include "cart/SaleTable.h"
#include "checkout/CustomerForm.h"
#include "tables/TableFields.h"
#include "cart/OrderBodies.h"

#include "cart/CartRequests.h"
#include "net/SessionManager.h"

#include <QLocale>

using namespace cartrequests;

QString OrderSubmission::storeId()
{
    return SessionManager().getSelectedStoreId().value_or(QString());
}

// ---- bodies --------------------------------------------------------------------------------------------

std::optional<QDateTime> OrderSubmission::parseOrderDate(const QString &dateText, const QString &timeText)
{
    const QString text = dateText + QLatin1Char(' ') + timeText;
    static const char *formats[] = {"yyyy-MM-dd hh:mm AP", "dd-MM-yyyy hh:mm AP", "MM/dd/yyyy hh:mm AP",
                                    "yyyy/MM/dd hh:mm AP", "dd MMM yyyy hh:mm AP", "yyyy-MM-dd HH:mm:ss",
                                    "dd-MM-yyyy HH:mm:ss"};
    const QLocale c = QLocale::c();
    for (const char *f : formats) {
        const QDateTime d = c.toDateTime(text, QString::fromLatin1(f));
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

QString OrderSubmission::forDateText(const QDateTime &date) { return orderbodies::forDateText(date); }

QString OrderSubmission::orderPermissionModule() const
{
    QString type = m_payment->customerType();
    if (tableId(m_table->selectedTable())) {
        const auto last = lastOrderOf(m_table->selectedTable());
        type = last && last->customerType ? *last->customerType : QStringLiteral("DINE_IN");
    }
    if (type.contains(QLatin1String("DELIVERY")))
        return QStringLiteral("deliverybill");
    if (type.contains(QLatin1String("PICKUP")))
        return QStringLiteral("pickupbill");
    return QStringLiteral("order");
}

OrderBodySale OrderSubmission::bodySale() const
{
    OrderBodySale s;
    s.lines = m_sale->cartItems();
    s.editIds = m_sale->m_editIds;
    s.table = m_table->selectedTable();
    if (tableId(m_table->selectedTable()))
        for (const KOT &k : billedKotsOf(m_table->selectedTable()))
            if (k.id)
                s.billedKotIds << QString::number(*k.id);
    s.selectedOrderId = m_table->selectedOrderId();
    s.selectedKotIds = m_table->selectedKotIds();
    s.tableOrderId = m_table->tableOrderId();
    s.storeId = storeId();
    s.customerType = m_payment->customerType();
    s.customerName = m_customer->name();
    s.customerMobile = m_customer->mobile();
    s.customerGst = m_customer->gstNumber();
    s.customerAddress = m_customer->addressLine1();
    s.customerBirthday = m_customer->birthday();
    s.discount = m_sale->discount();
    s.discountValue = m_sale->discountValue();
    s.discountType = m_sale->discountType();
    s.tax = m_sale->tax();
    s.cgst = m_sale->cgstAmount();
    s.sgst = m_sale->sgstAmount();
    s.grandTotal = m_sale->grandTotal();
    s.roundOff = m_sale->roundOffAmount();
    s.roundOffEnabled = m_sale->isRoundOffEnabled();
    s.paymentMethod = m_payment->paymentMethod();
    s.paymentStatus = m_payment->paymentStatus();
    s.editedBillWasPaid = m_sale->editedBillWasPaid();
    s.orderStatus = m_payment->orderStatus();
    s.paymentSplit = m_payment->paymentSplit();
    s.amountCollectedText = m_payment->amountCollectedController();
    s.remarks = m_payment->remarkController();
    s.dueAmount = m_payment->dueAmount();
    s.selectedDate = m_payment->selectedDate();
    s.otherCharges = m_sale->charges().payload();
    s.tableCharges = m_table->tableCharges();
    s.tableChargesTax = m_table->tableChargesTax();
    s.tableChargesTaxRate = m_table->tableChargesTaxRate();
    s.pax = m_payment->pax();
    s.assignedStaffName = m_payment->assignedStaffName();
    s.assignedStaffId = m_payment->assignedStaffId();
    s.tableNoText = m_table->tableNoController();
    s.kotRemark = m_table->kotRemarkController();
    return s;
}

Json OrderSubmission::buildOrderBody() const { return orderbodies::order(bodySale()); }

Json OrderSubmission::buildEditBody() const { return orderbodies::edit(bodySale()); }

Json OrderSubmission::buildAppointmentBody(const QString &appointmentId, const QString &amountCollectedText,
                                          const QStringList &attachmentUrls) const
{
    return orderbodies::appointment(bodySale(), appointmentId, amountCollectedText, attachmentUrls);
}

