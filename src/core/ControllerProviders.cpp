#include "core/ControllerProviders.h"

#include <algorithm>
#include <vector>

namespace {
struct Provider
{
    int slot;
    std::function<void()> fn;
};

std::vector<Provider> &providers()
{
    static std::vector<Provider> list;
    return list;
}
} // namespace

ControllerProvider::ControllerProvider(int slot, std::function<void()> registerFn)
{
    auto &list = providers();
    // Stable: equal slots keep registration order.
    auto at = std::upper_bound(list.begin(), list.end(), slot, [](int s, const Provider &p) { return s < p.slot; });
    list.insert(at, Provider{slot, std::move(registerFn)});
}

void ControllerProvider::run(int from, int to)
{
    // Copy: a provider may register another provider's type but never a provider.
    const std::vector<Provider> list = providers();
    for (const Provider &p : list)
        if (p.slot >= from && p.slot < to && p.fn)
            p.fn();
}
