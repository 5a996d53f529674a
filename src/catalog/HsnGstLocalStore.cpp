#include "catalog/HsnGstLocalStore.h"

namespace {
std::function<std::shared_ptr<HsnGstLocalStore>()> &provider()
{
    static std::function<std::shared_ptr<HsnGstLocalStore>()> p;
    return p;
}
} // namespace

void HsnGstLocalStore::setProvider(std::function<std::shared_ptr<HsnGstLocalStore>()> p)
{
    provider() = std::move(p);
}

std::shared_ptr<HsnGstLocalStore> HsnGstLocalStore::current()
{
    return provider() ? provider()() : nullptr;
}
