#pragma once
// The catalogue's repositories over the selected store's database: one of each per open database, held
// by `DatabaseService` and dropped with it on close or a store switch. Both throw DatabaseServiceError
// when no database is open.

#include "catalog/LocalCategoryRepository.h"
#include "catalog/LocalProductRepository.h"

namespace catalog {

LocalProductRepository &localProductRepository();
LocalCategoryRepository &localCategoryRepository();

} // namespace catalog
