/*
 * Collects route functions while static registrars are constructed and calls them only when
 * collect() runs, so a provider's routes are built anew on each collect().
 */
#include "core/RouteProviders.h"

namespace {
std::vector<RouteListFn> &providers()
{
    // Built on first use, because a registrar in another source file may run before this file's
    // statics exist.
    static std::vector<RouteListFn> list;
    return list;
}
} // namespace

RouteProvider::RouteProvider(RouteListFn fn) { providers().push_back(fn); }

std::vector<RouteEntry> RouteProvider::collect()
{
    std::vector<RouteEntry> out;
    for (RouteListFn fn : providers())
        for (RouteEntry &r : fn())
            out.push_back(std::move(r));
    return out;
}
