/*
 * Sorts window widths into size classes and keeps one set of window measures for the whole
 * process. The first measure() call fills the stored values and sets a flag that turns later calls
 * away until resetForTesting() clears it.
 */
#include "ui/ResponsiveUtils.h"

#include "core/Responsive.h"

#include <QJSEngine>

ResponsiveUtils &ResponsiveUtils::instance()
{
    static ResponsiveUtils *r = new ResponsiveUtils; // lives as long as the process
    return *r;
}

ResponsiveUtils *ResponsiveUtils::create(QQmlEngine *, QJSEngine *)
{
    ResponsiveUtils *r = &instance();
    // C++ callers share this object through instance(), so the QML engine must not delete it.
    QJSEngine::setObjectOwnership(r, QJSEngine::CppOwnership);
    return r;
}

QString ResponsiveUtils::getPlatform(double windowWidth)
{
    return responsive::windowClass(windowWidth);
}

bool ResponsiveUtils::isMobile(double windowWidth)
{
    return getPlatform(windowWidth) == QLatin1String("mobile");
}

double ResponsiveUtils::textScale(double windowWidth)
{
    if (windowWidth < 600)
        return 0.85;
    if (windowWidth < 1024)
        return 0.95;
    return 1.0;
}

double ResponsiveUtils::adjustedWidth(double width, double height, double horizontalPadding, double verticalPadding)
{
    const double usableW = width - horizontalPadding;
    const double usableH = height - verticalPadding;
    // A usable width of zero or less skips the division. For 1000 × 812 without padding the ratio
    // is 0.812, so the width becomes 812 ÷ 13/6 ≈ 374.8; 375 × 812 gives about 2.17 and stays 375.
    if (usableW > 0 && usableH / usableW < kMinHeightRatio)
        return usableH / kPhoneHeightRatio + horizontalPadding;
    return width;
}

bool ResponsiveUtils::measure(double width, double height, double horizontalPadding, double verticalPadding)
{
    if (m_measured)
        return false;
    m_width = adjustedWidth(width, height, horizontalPadding, verticalPadding);
    m_height = height;
    m_hPad = horizontalPadding;
    m_vPad = verticalPadding;
    m_measured = true;
    Q_EMIT measured();
    return true;
}

void ResponsiveUtils::resetForTesting()
{
    m_width = m_height = m_hPad = m_vPad = 0;
    m_measured = false;
    Q_EMIT measured();
}
