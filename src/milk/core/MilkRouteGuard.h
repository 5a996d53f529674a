#pragma once
// Turns away users without the right access to the milk-distribution routes. The milk module must be
// enabled for the user. The access record decides, as the menu does: the factory side (levels
// "FACTORY_OWNER" and "ADMIN", which hold every right) passes every guard, so an admin opens the
// factory's pages the menu offers him rather than a guard that admits the owner alone. The partner
// guard admits the partner levels, not "AGENT" nor "DRIVER"; the agent guard adds the agent (his
// demands, returns and pickups); the open guard admits every enabled user (notifications). Levels
// compare exactly as stored.

#include "core/Navigator.h"

#include <functional>

struct MilkAccess
{
    bool enabled = false;
    bool factoryOwner = false;
    QString accessLevel;
};

class MilkDistributionRouteGuard : public RouteGuard
{
public:
    enum class Admits { Factory, Partners, PartnersAndAgents, Everyone };
    explicit MilkDistributionRouteGuard(bool allowPartners)
        : m_admits(allowPartners ? Admits::Partners : Admits::Factory)
    {}
    explicit MilkDistributionRouteGuard(Admits admits) : m_admits(admits) {}

    // The signed-in user's milk access (filled in by the milk module; until then nobody is enabled).
    static void setAccessProvider(std::function<MilkAccess()> provider);
    static MilkAccess currentAccess();

    bool allowPartners() const { return m_admits != Admits::Factory; }
    Admits admits() const { return m_admits; }
    // Whether `access` passes a guard of this kind.
    static bool admitted(Admits admits, const MilkAccess &access);
    std::optional<QString> redirect(const QString &route) override;

private:
    Admits m_admits;
};
