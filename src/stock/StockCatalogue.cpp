#include "stock/StockCatalogue.h"

namespace {
std::function<StockCatalogue *()> &provider()
{
    static std::function<StockCatalogue *()> p;
    return p;
}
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
