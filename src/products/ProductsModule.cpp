// The product screens' entry points into the composition root: the menu's "Product" page, the store's
// expiring-batches page and the batch list route (compose), and the app-wide batch and stock-history
// controllers (start-up, after the inventory controller).

#include "core/Assembly.h"
#include "core/Modules.h"
#include "products/BatchController.h"
#include "products/StockController.h"

namespace {
QUrl screen(const char *file)
{
    return QUrl(QStringLiteral("qrc:/Kiravo/products/qml/") + QLatin1String(file));
}
} // namespace

void modules::products::compose(Assembly &a)
{
    a.addShellPage("products", QStringLiteral("ProductList"), screen("ProductList.qml"));
    a.addShellPage("products", QStringLiteral("ExpiringBatchesScreen"), screen("ExpiringBatchesScreen.qml"));
    a.addRoutes("products", {RouteEntry{QStringLiteral("/batchListScreen"), screen("BatchListRoute.qml"),
                                        [] { BatchController::ensureRegistered(); }, {}},
                             // The ready-made catalogue as a page of its own (the product list opens it
                             // as a dialog); no binding.
                             RouteEntry{QStringLiteral("/readyMadeCatalog"), screen("ReadyMadeCatalog.qml"), {}, {}}});
}

void modules::products::registerControllers()
{
    BatchController::ensureRegistered();
    StockController::ensureRegistered();
}
