/*
 * Keeps the customer typed or picked for a sale, ties a previous due to that customer, and checks
 * names and mobiles. takeDueOwner copies the fields as they stand, so the form must be filled
 * before it is called; dueOfNamedCustomer then compares that copy with the live fields on every
 * call. The validators return an empty string for a pass.
 */
#include "checkout/CustomerForm.h"

#include "core/Registry.h"
#include "i18n/LocalString.h"

#include <QRegularExpression>

namespace {
QString tableText(const char *key) { return LocalString::instance().text(QString::fromLatin1(key)); }
} // namespace

CustomerForm *CustomerForm::current() { return Registry::instance().tryFind<CustomerForm>(); }

void CustomerForm::clear()
{
    setName({});
    setMobile({});
    setGstNumber({});
    setAddressLine1({});
    setBirthday({});
    // Without this reset, dueOfNamedCustomer would go on comparing the emptied fields with the
    // last sale's owner instead of answering nullopt.
    m_dueOwner.reset();
    m_ownerDue = 0;
}

void CustomerForm::pick(const Picked &picked)
{
    setMobile(picked.mobile);
    setAddressLine1(picked.addressLine1);
    setGstNumber(picked.gstNumber);
    setName(picked.name);
}

bool CustomerForm::shows(const Picked &picked) const
{
    // The mobile must match exactly and the name by case: "Asha " still shows "Asha", "asha" does
    // not.
    return m_mobile == picked.mobile && m_name.trimmed() == picked.name.trimmed();
}

void CustomerForm::takeDueOwner(double due)
{
    m_dueOwner = Picked{m_name, m_mobile, m_gstNumber, m_addressLine1};
    m_ownerDue = due;
}

std::optional<double> CustomerForm::dueOfNamedCustomer() const
{
    if (!m_dueOwner)
        return std::nullopt;
    return shows(*m_dueOwner) ? m_ownerDue : 0.0;
}

QString CustomerForm::nameError(const QString &name, const QString &mobile, double collected, double grandTotal)
{
    // 400 collected against 450 with both fields empty is refused; 450 against 450 passes.
    if (collected - grandTotal >= 0 || !mobile.isEmpty() || !name.isEmpty())
        return {};
    return tableText("amt_less_than_grd_tot");
}

QString CustomerForm::mobileError(const QString &name, const QString &mobile, double collected, double grandTotal)
{
    if (collected - grandTotal < 0 && name.isEmpty() && mobile.isEmpty())
        return QStringLiteral("Amount collected is less than grand total, Customer Mobile is required");
    static const QRegularExpression tenDigits(QStringLiteral("^[0-9]{10}$"));
    // Runs on a fully paid sale too, and blanks are not trimmed, so "98765 43210" is invalid.
    if (!mobile.isEmpty() && !tenDigits.match(mobile).hasMatch())
        return QStringLiteral("Invalid mobile number");
    return {};
}

QString CustomerForm::bookingNameError(const QString &text)
{
    const QString name = text.trimmed();
    if (name.isEmpty())
        return tableText("appt_name_required");
    if (name.size() < 2)
        return tableText("appt_name_short");
    return {};
}

QString CustomerForm::bookingMobileError(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    const QString mobile = text.trimmed();
    if (mobile.isEmpty())
        return tableText("appt_mobile_required");
    // Length is tested before content: "98765abc" is told about ten digits, "98765abcde" about
    // digits only.
    if (mobile.size() != 10)
        return tableText("appt_mobile_ten");
    if (!digits.match(mobile).hasMatch())
        return tableText("appt_mobile_digits");
    if (mobile.startsWith(QLatin1Char('0')))
        return tableText("appt_mobile_zero");
    return {};
}

QString CustomerForm::bookingRefusal(const QString &name, const QString &mobile)
{
    const QString why = bookingNameError(name);
    return why.isEmpty() ? bookingMobileError(mobile) : why;
}
