/*
 * Refuses or lets through a navigation by asking the installed provider for the user's access on
 * every call, so nothing is cached here and the route text plays no part.
 */
#include "milk/MilkRouteGuard.h"
#include "core/Seam.h"

namespace {
Seam<MilkAccess()> g_provider("MilkDistributionRouteGuard.accessProvider");
}

void MilkDistributionRouteGuard::setAccessProvider(std::function<MilkAccess()> provider)
{
    g_provider = std::move(provider);
}

MilkAccess MilkDistributionRouteGuard::currentAccess() { return g_provider ? g_provider() : MilkAccess{}; }

std::optional<QString> MilkDistributionRouteGuard::redirect(const QString &)
{
    const MilkAccess access = currentAccess();
    // A disabled factory owner is refused too, since enabled is tested first.
    const bool pass = access.enabled &&
                      (access.factoryOwner ||
                       (m_allowPartners && access.accessLevel != QLatin1String("AGENT")));
    if (pass)
        return std::nullopt;
    return Navigator::kPermissionDenied;
}
