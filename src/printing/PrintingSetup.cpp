/*
 * Connects printing to the rest of the program at start-up: it registers the controllers, adds the
 * route and the settings page, and fills the hooks through which other modules print. The hooks
 * and print calls look their controller up in the Registry when they run, so compose may install
 * them before the controllers are registered. A print call without a PrinterController throws,
 * while the connect-all hook does nothing without its manager.
 */
#include "printing/PrintingSetup.h"

#include "core/StartupSeams.h"
#include "core/Assembly.h"
#include "core/Modules.h"
#include "core/Navigator.h"
#include "core/Registry.h"
#include "marketplace/VendaloController.h"
#include "printing/PaperSizePrintController.h"
#include "printing/PdfPrinterController.h"
#include "printing/PrinterController.h"
#include "printing/PrinterManagerController.h"
#include "shell/ShellRoutes.h"

#include <stdexcept>

namespace {
QUrl screen(const char *file)
{
    return QUrl(QStringLiteral("qrc:/Kiravo/printing/qml/") + QLatin1String(file));
}

// Looked up on each call, so no pointer is held here between prints.
PrinterController &printer()
{
    auto *p = Registry::instance().tryFind<PrinterController>();
    if (!p)
        throw std::runtime_error("Printing is not set up");
    return *p;
}
} // namespace

namespace printing {
std::vector<RouteEntry> routes()
{
    return {{kPrinterSettingsRoute, screen("PrinterScreen.qml"), {}, {}}};
}

void installMarketplacePrinting()
{
    // The kot is taken by value so that it lives in the coroutine's frame; a reference could
    // dangle once printing suspends.
    VendaloController::printing().printKot = [](VendaloKot kot) -> QCoro::Task<> {
        co_await printer().startPrintingVendaloKot(kot.id, kot.dateText, kot.customerName, kot.items, kot.instructions);
    };
    VendaloController::printing().printBill = [](VendaloItem order) -> QCoro::Task<> {
        co_await printer().startPrintingVendaloBill(order);
    };
}

// The error for missing printing surfaces when the returned task is awaited, not at the call
// itself.
QCoro::Task<> printKotById(qint64 kotId)
{
    co_await printer().startPrintKOTbyId(kotId);
}

QCoro::Task<> printOrderById(qint64 orderId)
{
    co_await printer().startPrintOrderbyOrderId(orderId);
}
} // namespace printing

void modules::printing::registerPrinter()
{
    Registry::instance().put(std::make_unique<PrinterController>(), true);
    Registry::instance().put(std::make_unique<PdfPrinterController>(), true);
}

void modules::printing::registerPrinterManager()
{
    Registry::instance().put(std::make_unique<PrinterManagerController>(), true);
}

void modules::printing::registerPaperSize()
{
    Registry::instance().put(std::make_unique<PaperSizePrintController>(), true);
}

void modules::printing::compose(Assembly &a)
{
    // The leading :: is needed: inside this function a plain printing would mean
    // modules::printing.
    a.addRoutes("printing", ::printing::routes());
    a.addShellPage("printing", QStringLiteral("PrinterSettingsPage"), screen("PrinterSettingsPage.qml"));
    startup::hooks().connectAllPrinters = [] {
        if (auto *m = Registry::instance().tryFind<PrinterManagerController>())
            m->connectAllPrinters();
    };
    // The marketplace order card's KOT and bill.
    ::printing::installMarketplacePrinting();
}
