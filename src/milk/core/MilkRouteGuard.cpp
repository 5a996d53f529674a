/*
 * Decides whether the signed-in user may enter a milk route, asking a replaceable provider for the
 * access record at each check, so a changed record counts from the next navigation.
 */
#include "milk/core/MilkRouteGuard.h"
#include "core/Seam.h"

namespace {
Seam<MilkAccess()> g_provider("MilkDistributionRouteGuard.accessProvider");
}

void MilkDistributionRouteGuard::setAccessProvider(std::function<MilkAccess()> provider)
{
    g_provider = std::move(provider);
}

// Without a provider the default record has `enabled` false, which admitted() refuses for every
// kind of guard.
MilkAccess MilkDistributionRouteGuard::currentAccess() { return g_provider ? g_provider() : MilkAccess{}; }

bool MilkDistributionRouteGuard::admitted(Admits admits, const MilkAccess &access)
{
    if (!access.enabled)
        return false;
    // Must come before the switch, whose Factory case refuses everyone who gets that far.
    if (access.factoryOwner || access.accessLevel == QLatin1String("ADMIN"))
        return true;
    const bool agent = access.accessLevel == QLatin1String("AGENT");
    const bool driver = access.accessLevel == QLatin1String("DRIVER");
    switch (admits) {
    case Admits::Factory:
        return false;
    case Admits::Partners:
        return !agent && !driver;
    case Admits::PartnersAndAgents:
        return !driver;
    case Admits::Everyone:
        return true;
    }
    return false;
}

std::optional<QString> MilkDistributionRouteGuard::redirect(const QString &)
{
    if (admitted(m_admits, currentAccess()))
        return std::nullopt;
    return Navigator::kPermissionDenied;
}
