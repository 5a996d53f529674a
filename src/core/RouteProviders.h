#pragma once
// Features add their named routes here from a static registrar, so the route table needs no edit per
// feature:  static const RouteProvider routes(&StoreRoutes::routes);

#include "core/Navigator.h"

#include <vector>

using RouteListFn = std::vector<RouteEntry> (*)();

struct RouteProvider
{
    explicit RouteProvider(RouteListFn fn);
    // Every registered provider's routes, in registration order.
    static std::vector<RouteEntry> collect();
};
