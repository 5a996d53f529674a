/*
 * Forwards each accessor to the `DatabaseService` lookup by repository type and keeps no instance
 * or reference of its own.
 */
#include "catalog/LocalRepositories.h"

#include "db/DatabaseService.h"

namespace catalog {

LocalProductRepository &localProductRepository() { return DatabaseService::repository<LocalProductRepository>(); }
LocalCategoryRepository &localCategoryRepository() { return DatabaseService::repository<LocalCategoryRepository>(); }

} // namespace catalog
