#pragma once
// The named routes of the milk screens (each behind the milk guard, with its feature's binding) and
// the screens the shell's milk menu shows by name.

#include "core/Navigator.h"
#include "milk/core/MilkRouteGuard.h"

#include <QObject>
#include <QQmlEngine>
#include <utility>
#include <vector>

namespace MilkRoutes {
std::vector<RouteEntry> routes();
// Who the guard of `route` admits.
MilkDistributionRouteGuard::Admits admits(const QString &route);
std::vector<std::pair<QString, QUrl>> shellPages();
// The routes a partner may open; every other milk route is the factory side's (owner and admin).
const QStringList &partnerRoutes();
// Of those, the ones an agent opens too (his demands, returns and pickups), and the ones every enabled user opens.
const QStringList &agentRoutes();
const QStringList &openRoutes();
} // namespace MilkRoutes
