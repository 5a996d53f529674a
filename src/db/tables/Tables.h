#pragma once
// Every table of the store database, and the schema order of the twenty tables.

#include "db/tables/AddonTables.h"
#include "db/tables/CartSettingsTable.h"
#include "db/tables/MasterTables.h"
#include "db/tables/OrderTables.h"
#include "db/tables/ProductTables.h"
#include "db/tables/StockTables.h"
#include "db/tables/SyncTables.h"

namespace db {

// The twenty tables in schema order (creation order).
const std::vector<const TableInfo *> &allSchemaEntities();

// The 33 index statements of a new file, in order.
const QStringList &creationIndexStatements();

} // namespace db
