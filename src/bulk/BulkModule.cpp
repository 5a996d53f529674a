// The bulk catalogue tools and labels: the bulk update page and the spreadsheet upload (opened from the
// product list), the label designer (from the product card) and the free-item label page (Settings).

#include "bulk/BarcodeController.h"
#include "bulk/BulkInventoryController.h"
#include "core/Assembly.h"
#include "core/Modules.h"
#include "core/Registry.h"

namespace {
QUrl screen(const char *file)
{
    return QUrl(QStringLiteral("qrc:/Kiravo/bulk/qml/") + QLatin1String(file));
}
} // namespace

void modules::bulk::compose(Assembly &a)
{
    a.addShellPage("bulk", QStringLiteral("CustomBarcodePage"), screen("CustomBarcodePage.qml"));
    a.addRoutes("bulk", {
        RouteEntry{QStringLiteral("/bulkInventoryUpdate"), screen("BulkInventoryUpdatePage.qml"),
                   [] { BulkInventoryController::ensureRegistered(); }, {}},
        RouteEntry{QStringLiteral("/inventoryBulkUpload"), screen("InventoryBulkUpload.qml"), {}, {}},
        RouteEntry{QStringLiteral("/barcodeDesigner"), screen("BarcodeDesignerView.qml"),
                   [] { BarcodeController::ensureRegistered(); }, {}},
    });
}

// The label layout is built on its first look-up (the designer, the free-item page or a label print).
void modules::bulk::registerControllers()
{
    Registry::instance().lazyPut<BarcodeController>([] { return new BarcodeController; }, true);
}
