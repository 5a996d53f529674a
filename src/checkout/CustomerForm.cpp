#include "checkout/CustomerForm.h"

#include "core/Registry.h"

#include <QRegularExpression>

CustomerForm *CustomerForm::current() { return Registry::instance().tryFind<CustomerForm>(); }

void CustomerForm::clear()
{
    setName({});
    setMobile({});
    setGstNumber({});
    setAddressLine1({});
    setBirthday({});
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
    return m_mobile == picked.mobile && m_name.trimmed() == picked.name.trimmed();
}

QString CustomerForm::nameError(const QString &name, const QString &mobile, double collected, double grandTotal)
{
    if (collected - grandTotal >= 0 || !mobile.isEmpty() || !name.isEmpty())
        return {};
    return QStringLiteral("Amount collected is less than grand total , Customer name is required ");
}

QString CustomerForm::mobileError(const QString &name, const QString &mobile, double collected, double grandTotal)
{
    if (collected - grandTotal < 0 && name.isEmpty() && mobile.isEmpty())
        return QStringLiteral("Amount collected is less than grand total, Customer Mobile is required");
    static const QRegularExpression tenDigits(QStringLiteral("^[0-9]{10}$"));
    if (!mobile.isEmpty() && !tenDigits.match(mobile).hasMatch())
        return QStringLiteral("Invalid mobile number");
    return {};
}
