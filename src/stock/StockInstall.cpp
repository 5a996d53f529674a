// Connects the stock engine to the store database service and the local product repository, and the sale-time
// batch choice to the window's dialogs.

#include "core/Modules.h"
#include "db/DatabaseService.h"
#include "catalog/LocalProductRepository.h"
#include "stock/BatchSelectionDialogHost.h"
#include "stock/SerialBatchService.h"
#include "stock/StockHistoryLogger.h"
#include "stock/StockManager.h"

void modules::stock::compose(Assembly &)
{
    DatabaseService::setSerialBatchFactory([](AppDatabase &db) { return std::make_shared<SerialBatchService>(db); });
    LocalProductRepository::hooks().logStockChange = &::stock::logStockChange;
    BatchSelectionOrchestrator::setPresenter(BatchSelectionDialogHost::presenter());
}
