#pragma once
// The named routes of the milk screens (each behind the milk guard, with its feature's binding) and
// the screens the shell's milk menu shows by name.

#include "core/Navigator.h"

#include <QObject>
#include <QQmlEngine>
#include <utility>
#include <vector>

namespace MilkRoutes {
std::vector<RouteEntry> routes();
std::vector<std::pair<QString, QUrl>> shellPages();
// The routes a partner may open; every other milk route is factory-only.
const QStringList &partnerRoutes();
} // namespace MilkRoutes
