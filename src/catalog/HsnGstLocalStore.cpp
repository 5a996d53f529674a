/*
 * Finds the local store through a replaceable provider function, which is asked again on each
 * call; current() is null while no provider is set.
 */
#include "catalog/HsnGstLocalStore.h"
#include "core/Seam.h"

namespace {
Seam<std::shared_ptr<HsnGstLocalStore>()> g_provider("HsnGstLocalStore.provider");
Seam<std::shared_ptr<HsnGstLocalStore>()> &provider() { return g_provider; }
} // namespace

void HsnGstLocalStore::setProvider(std::function<std::shared_ptr<HsnGstLocalStore>()> p)
{
    provider() = std::move(p);
}

std::shared_ptr<HsnGstLocalStore> HsnGstLocalStore::current()
{
    return provider() ? provider()() : nullptr;
}
