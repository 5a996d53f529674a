#pragma once
// Turns away users without the right access to the milk-distribution routes. The milk module must be
// enabled for the user; a factory owner passes every guard; other users pass only the partner guard,
// and not with the access level "AGENT".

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
    explicit MilkDistributionRouteGuard(bool allowPartners) : m_allowPartners(allowPartners) {}

    // The signed-in user's milk access (filled in by the milk module; until then nobody is enabled).
    static void setAccessProvider(std::function<MilkAccess()> provider);
    static MilkAccess currentAccess();

    bool allowPartners() const { return m_allowPartners; }
    std::optional<QString> redirect(const QString &route) override;

private:
    bool m_allowPartners;
};
