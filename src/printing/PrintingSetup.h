#pragma once
// The printing subsystem's start-up registrations, its route and page, and the calls the live events
// make into printing.

#include <QCoroTask>
#include <QString>
#include <vector>

struct RouteEntry;

namespace printing {
inline const QString kPrinterSettingsRoute = QStringLiteral("/printer_settings");
std::vector<RouteEntry> routes();

// Live events: print one KOT by its id, one order's bill by its id. Raise when printing is not set up.
QCoro::Task<> printKotById(qint64 kotId);
// Fills the marketplace's printing seam (its order card's KOT and bill).
void installMarketplacePrinting();
QCoro::Task<> printOrderById(qint64 orderId);
} // namespace printing
