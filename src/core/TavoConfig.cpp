/*
 * Holds the process-wide user type and a text size computed once, and builds a few fixed colours
 * and message texts that depend on their arguments alone.
 */
#include "core/TavoConfig.h"

#include "BuildConfig.h"

TavoConfig &TavoConfig::instance()
{
    static TavoConfig config;
    return config;
}

void TavoConfig::setUserType(const QString &type)
{
    // Setting the same type again emits nothing, so listeners run only on a real change.
    if (m_userType == type)
        return;
    m_userType = type;
    Q_EMIT userTypeChanged();
}

QColor TavoConfig::selectionColor()
{
    QColor c(0xEC, 0x71, 0x38);
    c.setAlphaF(0.3f);
    return c;
}

double TavoConfig::normaltext(double windowWidth)
{
    // A negative value means not computed yet. The first width decides: 375 gives 3.0, and a later
    // call with 750 still returns 3.0.
    if (m_normaltext < 0)
        m_normaltext = 3.0 * windowWidth / 375.0;
    return m_normaltext;
}

QString TavoConfig::getCatalogText(const QString &link)
{
    return QStringLiteral("\nCheck out my product catalog created on *Kiravo*\n") + link;
}

QString TavoConfig::generateDiscountOffer(const QString &discount, const QString &maxDiscount,
                                          const QString &minBillAmount, const QString &days)
{
    // The minimum bill is printed before the maximum discount, the reverse of the parameter order.
    return QStringLiteral("(1). Get ") + discount + QStringLiteral(" Discount on next visit\n") +
           QStringLiteral("(2).Minimum Bill Amount Rs. ") + minBillAmount + QLatin1Char('\n') +
           QStringLiteral("(3).Maximum discount Rs. ") + maxDiscount + QLatin1Char('\n') +
           QStringLiteral("(4).Next visit should be in ") + days + QStringLiteral(" days\n") +
           QStringLiteral("(5).Offer subject to scheme available, please check with us before availing discount");
}

void TavoConfig::resetForTesting()
{
    m_userType.clear();
    // Makes the next normaltext() call compute the size again.
    m_normaltext = -1;
}

QString TavoConfig::buildNumber() { return QStringLiteral(KIRAVO_BUILD_NUMBER); }
