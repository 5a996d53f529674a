/*
 * Maps three width classes onto two shells: 599 opens kRoot, while 600 and 1024 both open
 * kRootWeb.
 */
#include "core/RootPage.h"

#include "core/Responsive.h"

namespace rootpage {

void open(double windowWidth, Navigator &navigator)
{
    const QString cls = responsive::windowClass(windowWidth);
    navigator.offAllNamed(cls == QLatin1String("mobile") ? kRoot : kRootWeb);
}

} // namespace rootpage
