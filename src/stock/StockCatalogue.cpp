/*
 * Holds the installed catalogue provider and asks it again on each lookup; current() gives null
 * without a provider or when it throws.
 */
#include "stock/StockCatalogue.h"
#include "core/Seam.h"

namespace {
Seam<StockCatalogue *()> g_provider("StockCatalogue.provider");
Seam<StockCatalogue *()> &provider() { return g_provider; }
} // namespace

void StockCatalogue::setProvider(std::function<StockCatalogue *()> p)
{
    provider() = std::move(p);
}

StockCatalogue *StockCatalogue::current()
{
    try {
        return provider() ? provider()() : nullptr;
    } catch (...) {
        return nullptr;
    }
}
